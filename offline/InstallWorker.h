// Installs the queued rows one after the other on a thread of its own.
#pragma once
#include <afx.h>
#include "NotifyThread.h"
#include "OfflineTypes.h"
#include "ProcessRunner.h"

// What the worker asks of its owner besides the window that takes its reports.
class IInstallOwner {
public:
    virtual ~IInstallOwner() {}
    // The program folder, the catalogue number and "\".
    virtual CString GetPackageFolder() const = 0;
};

class CInstallWorker : public CNotifyThread {
public:
    // runner: for tests; by default processes are really started.
    CInstallWorker(HWND owner, UINT messageId, tagINSTALLTASK* task, const IInstallOwner* folders,
                   IProcessRunner* runner = NULL);
    ~CInstallWorker() override;

    int Run() override;
    void OnFinished() override;
    void Stop() override;

    CString GetPackageFolder() const;

    // The commands of one row (public so that tests can check them whole).
    static ProcessLaunch MakeExtractLaunch(const CString& sevenZip, const CString& archive, const CString& target);
    static ProcessLaunch MakeSetupLaunch(const CString& setupPath, const CString& commandLine, BOOL single);
    static CString MsiexecPath();

private:
    BOOL InstallRow(const tagINSTALLROW& row, const CString& sevenZip, const CString& packageFolder,
                    unsigned total, unsigned index);
    tagINSTALLROW* TakeNextRow();

    tagINSTALLTASK* m_pTask;
    unsigned m_nTotal;  // rows queued when the worker was made
    CRITICAL_SECTION m_lock;
    const IInstallOwner* m_pOwner;
    IProcessRunner* m_pRunner;
    CProcessRunner m_realRunner;
};
