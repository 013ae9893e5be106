/*
 * Gives the main window a class of its own and uses that class name to recognise a stored handle
 * before anything is sent to it. ActivateRunningInstance checks the class, grants the foreground
 * right and then waits for the agreed answer.
 */
#include "SingleInstance.h"

#include <string.h>

const char kInstanceMutexName[] = "orsenatessaro19841027";
const char kMainWindowClass[] = "OrsenaTessaroMainWnd";

BOOL RegisterMainWindowClass() {
  HINSTANCE instance = ::GetModuleHandleA(NULL);
  WNDCLASSA wc;
  if (::GetClassInfoA(instance, kMainWindowClass, &wc))
    return TRUE;
  // 32770 is the system dialog class. Copying it keeps the dialog window procedure and extra bytes
  // that a dialog template relies on.
  if (!::GetClassInfoA(NULL, MAKEINTRESOURCEA(32770), &wc))
    return FALSE;
  wc.hInstance = instance;
  wc.lpszClassName = kMainWindowClass;
  return ::RegisterClassA(&wc) != 0;
}

BOOL IsMainWindowOfThisProgram(HWND hwnd) {
  if (!hwnd || !::IsWindow(hwnd))
    return FALSE;
  char name[64] = {0};
  ::GetClassNameA(hwnd, name, sizeof name);
  return _stricmp(name, kMainWindowClass) == 0;
}

BOOL ActivateRunningInstance(HWND hwnd, UINT timeoutMs) {
  if (!IsMainWindowOfThisProgram(hwnd))
    return FALSE;
  // The running instance brings its window to the front: let it take the foreground from us.
  DWORD process = 0;
  ::GetWindowThreadProcessId(hwnd, &process);
  ::AllowSetForegroundWindow(process);
  DWORD_PTR answer = 0;
  if (!::SendMessageTimeoutA(hwnd, WM_ACTIVATE_INSTANCE, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, timeoutMs, &answer))
    return FALSE;
  return answer == ACTIVATE_INSTANCE_ANSWER;
}
