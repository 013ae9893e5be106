/*
 * Runs a background loop that waits, asks the window who is using it, requests the message list
 * and sends a long enough reply back to the window.
 */
#include "MessagePoll.h"

#include <memory>

#include "BackgroundThreads.h"
#include "MessageStore.h"

namespace {

struct PollSettings {
  HWND window;
  CString programFolder;
  DWORD periodMs;
};

// A reply this short holds no message record.
const int kShortestMessage = 9;

DWORD WINAPI MessagePollThread(LPVOID argument) {
  std::unique_ptr<PollSettings> settings((PollSettings*)argument);
  CBackgroundThreads& threads = CBackgroundThreads::Instance();
  // The wait is both the pause and the stop check: a timeout leads to a poll, a signalled stop
  // event ends the loop. The first request therefore comes one full period after the start.
  while (::WaitForSingleObject(threads.StopEvent(), settings->periodMs) == WAIT_TIMEOUT) {
    // A window that is gone has nobody to tell.
    if (!::IsWindow(settings->window)) break;
    MessagePollIdentity identity;
    // A zero answer skips this request; the next attempt follows after another period.
    if (!::SendMessage(settings->window, WM_MESSAGE_POLL_IDENTITY, 0, (LPARAM)&identity)) continue;
    CString reply = RequestMessageList(settings->programFolder, identity.userName, identity.machineSn);
    if (reply.GetLength() > kShortestMessage && !threads.IsStopping())
      ::SendMessage(settings->window, WM_WEB_REPLY, WEB_REPLY_MESSAGE, (LPARAM)(LPCSTR)reply);
  }
  return 0;
}

}  // namespace

BOOL StartMessagePoll(HWND window, const CString& programFolder, DWORD periodMs) {
  PollSettings* settings = new PollSettings{window, programFolder, periodMs};
  if (CBackgroundThreads::Instance().Start(MessagePollThread, settings)) return TRUE;
  // The thread takes ownership of the settings only when it runs, so a failed start frees them
  // here.
  delete settings;
  return FALSE;
}
