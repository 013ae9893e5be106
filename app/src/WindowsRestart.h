// The system restart behind a seam: tests give their own, so that a test never restarts the
// machine it runs on.
#pragma once

#include <windows.h>

class IWindowsRestart {
 public:
  virtual ~IWindowsRestart() {}
  // Asks Windows to restart; the shutdown privilege is already enabled.
  virtual void RestartWindows() = 0;
};

// The restart in use (the real one unless a test set another); SetWindowsRestart(NULL) puts
// the real one back and returns the previous one.
IWindowsRestart& WindowsRestart();
IWindowsRestart* SetWindowsRestart(IWindowsRestart* restart);

// Enables the shutdown privilege and, when that works, restarts; silent on every failure.
void RestartComputer();
