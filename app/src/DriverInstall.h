// CDriverInstall: the worker that installs downloaded packages one after the other. For each
// item it unpacks the archive with 7-Zip, runs the item's setup hidden (a Windows Installer
// package through msiexec, an INF driver through the INF installer program, anything else as
// a program), waits for it and for the first process it started, and reports the item to the
// driver list that owns it.
#pragma once

#include <afxmt.h>

#include "DriverListItem.h"
#include "NotifyWapper.h"

// Per-item codes of WM_WORKER_NOTIFY to the record's list control (lParam: the item's row).
#define NOTIFY_ITEM_INSTALLED 700   // done, no install check
#define NOTIFY_ITEM_FAILED 706      // not installed: the row goes back to "downloaded"
#define NOTIFY_ITEM_VERIFIED 707    // single-item run, the install check confirms it
#define NOTIFY_ITEM_INSTALLING 710  // unpacked, the setup starts now

class CDriverInstall : public INotifyWapper {
public:
    CDriverInstall(CWnd* owner, UINT message, CDriverInstallParameter* parameter);
    ~CDriverInstall() override;

    int Run() override;
    void OnFinished() override { SendReport(); }
    // Drops the items not yet taken; the item in hand is finished.
    void Stop() override;
    HANDLE Start() override;

    // TRUE while a running installer worker still has the item to install: between its start
    // and the item's final code, unless a stop dropped it.
    static BOOL IsItemHeld(const DriverListItem* item);

private:
    int InstallItem(DriverListItem* item, size_t count);
    void UnpackArchive(const CString& archive, const CString& packageFolder, const CString& mainFile);
    void SendToList(UINT code, int row);
    DriverListItem* TakeNextItem();

    CDriverInstallParameter* m_pInstallParameter;
    CCriticalSection m_csQueue;
};
