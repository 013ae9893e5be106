// One driver manager at a time: a second start asks the running one's main window to come to
// the front. The main window's dialog class has a name of its own, so that a handle left in
// "Server.ini" by an ended instance, now reused by some other window, is never sent to.
#pragma once

#include <windows.h>

#define WM_ACTIVATE_INSTANCE 0x44EE
#define ACTIVATE_INSTANCE_ANSWER 1000

extern const char kInstanceMutexName[];
// The window class of the main window: a dialog class (its template names it with CLASS).
extern const char kMainWindowClass[];

// Registers kMainWindowClass as a copy of the system dialog class for this program.
BOOL RegisterMainWindowClass();
BOOL IsMainWindowOfThisProgram(HWND hwnd);

// Sends WM_ACTIVATE_INSTANCE to the stored window when it is a main window of this program;
// TRUE when it answered ACTIVATE_INSTANCE_ANSWER within timeoutMs. A window that hangs or
// does not answer in time counts as not answering.
BOOL ActivateRunningInstance(HWND hwnd, UINT timeoutMs);
const UINT kActivateTimeoutMs = 3000;
