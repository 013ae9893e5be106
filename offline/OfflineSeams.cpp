/*
 * Carries out the dialog's requests for real: a skinned message, a modal restart prompt and a
 * reboot. AcquireShutdownPrivilege must succeed before RestartWindows, because Windows refuses a
 * restart to a process without that privilege enabled.
 */
#include "OfflineSeams.h"
#include "RebootDlg.h"
#include "SkinMessageBox.h"

void COfflineUser::ShowMessage(LPCTSTR text)
{
    ShowSkinMessage(text);
}

INT_PTR COfflineUser::AskRestart(CWnd* parent, int failedRows)
{
    CRebootDlg dlg(parent);
    dlg.SetFailedCount(failedRows);
    return dlg.DoModal();
}

namespace {

class TokenHandle {
public:
    TokenHandle() : h_(NULL) {}
    ~TokenHandle()
    {
        if (h_)
            CloseHandle(h_);
    }
    HANDLE* out() { return &h_; }
    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

}  // namespace

BOOL CWindowsRestarter::AcquireShutdownPrivilege()
{
    TokenHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token.out()))
        return FALSE;
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (!LookupPrivilegeValueA(NULL, "SeShutdownPrivilege", &privileges.Privileges[0].Luid))
        return FALSE;
    AdjustTokenPrivileges(token.get(), FALSE, &privileges, 0, NULL, NULL);
    // AdjustTokenPrivileges can return success without granting the privilege; only the last error
    // tells, so it is read at once.
    return GetLastError() == ERROR_SUCCESS;
}

void CWindowsRestarter::RestartWindows()
{
    ExitWindowsEx(EWX_REBOOT, 0);
}
