/*
 * Enables the shutdown privilege for this process and then restarts through the object g_restart
 * points to. That pointer is never null, because SetWindowsRestart turns NULL into the real
 * restart.
 */
#include "WindowsRestart.h"

#include "OwnedHandles.h"

namespace {

class CRealRestart : public IWindowsRestart {
 public:
  void RestartWindows() override { ::ExitWindowsEx(EWX_REBOOT, 0); }
};

CRealRestart g_realRestart;
IWindowsRestart* g_restart = &g_realRestart;

}  // namespace

IWindowsRestart& WindowsRestart() { return *g_restart; }

IWindowsRestart* SetWindowsRestart(IWindowsRestart* restart) {
  IWindowsRestart* previous = g_restart;
  g_restart = restart ? restart : &g_realRestart;
  return previous;
}

void RestartComputer() {
  CKernelHandle token;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token.Out()))
    return;
  TOKEN_PRIVILEGES privileges = {};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  if (!::LookupPrivilegeValueA(NULL, "SeShutdownPrivilege", &privileges.Privileges[0].Luid))
    return;
  ::AdjustTokenPrivileges(token.Get(), FALSE, &privileges, 0, NULL, NULL);
  // AdjustTokenPrivileges can return success without granting the privilege; only the last error
  // tells, so no other call may come between.
  if (::GetLastError() != ERROR_SUCCESS)
    return;
  WindowsRestart().RestartWindows();
}
