// The message poll: a background thread of the main window that asks the update server for a
// new message every 50 seconds and hands a reply to the window. It only asks and reports:
// parsing, storing and showing happen on the window's thread.
#pragma once

#include <afxwin.h>

// The server-reply message of the main window; wParam WEB_REPLY_MESSAGE with lParam the reply
// text (const char*, valid while the message is handled) is a poll's message.
#define WM_WEB_REPLY 0x1425
enum { WEB_REPLY_MESSAGE = 7 };

// Sent by the poll thread before each request: the window fills the MessagePollIdentity that
// lParam points to and answers non-zero. The thread never reads the window's members itself.
#define WM_MESSAGE_POLL_IDENTITY 0x1426
struct MessagePollIdentity {
  CString userName;   // empty when nobody is logged in
  CString machineSn;  // the window's machine identification
};

const DWORD kMessagePollMs = 50000;

// Starts the poll for the window (through CBackgroundThreads, so it ends with the program).
// programFolder: where "Server.ini" is read (empty: the program's folder). FALSE when the
// thread could not be started or the program is ending.
BOOL StartMessagePoll(HWND window, const CString& programFolder = CString(), DWORD periodMs = kMessagePollMs);
