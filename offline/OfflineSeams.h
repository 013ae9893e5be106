// What the main dialog asks of the machine and the user beyond its own window: each has a
// real default, and tests give their own so that nothing restarts and no modal box waits.
#pragma once
#include <afxwin.h>
#include "DeviceSource.h"
#include "ProcessRunner.h"

class IOfflineUser {
public:
    virtual ~IOfflineUser() {}
    virtual void ShowMessage(LPCTSTR text) = 0;                   // ShowSkinMessage
    virtual INT_PTR AskRestart(CWnd* parent, int failedRows) = 0; // CRebootDlg, IDOK restarts
};

class IRestarter {
public:
    virtual ~IRestarter() {}
    // Enables the shutdown privilege in the process token; FALSE when it is not granted.
    virtual BOOL AcquireShutdownPrivilege() = 0;
    virtual void RestartWindows() = 0;
};

struct OfflineSeams {
    IDeviceSource* devices = NULL;   // SetupAPI
    const char* osName = NULL;       // GetOSName()
    IProcessRunner* runner = NULL;   // real processes
    IOfflineUser* user = NULL;       // skinned message box and restart prompt
    IRestarter* restarter = NULL;    // token privilege and ExitWindowsEx
    CString programFolder;           // empty: the folder of the program file
};

class COfflineUser : public IOfflineUser {
public:
    void ShowMessage(LPCTSTR text) override;
    INT_PTR AskRestart(CWnd* parent, int failedRows) override;
};

class CWindowsRestarter : public IRestarter {
public:
    BOOL AcquireShutdownPrivilege() override;
    void RestartWindows() override;
};
