// Everything one installation run needs: its window, folder, flags, progress state, the
// Windows Installer transaction and the download task.
#pragma once

#include <windows.h>
#include <msi.h>

#include <string>

#include "WindowsInstaller.h"

// The controls of the skin window "setup_window" that the installation itself touches.
class ISetupView {
public:
    virtual ~ISetupView() {}
    virtual void ShowPage(int page) = 0;
    virtual void SetStatusText(LPCWSTR text) = 0;    // "progress_setup_static", redrawn
    virtual void SetProgressPos(double pos) = 0;     // "progress_setup", redrawn
    virtual void SetPercentText(LPCWSTR text) = 0;   // "progress_setup_percent", redrawn
    // The first two buttons of "button_setup_layout" ("快速安装", "自定义安装").
    virtual void EnableInstallButtons(int enabled) { (void)enabled; }
    virtual void SetErrorText(LPCWSTR text) { (void)text; }  // "Staup_Error_Info", redrawn
    // Shows "choose_setup_layout" with the folder in its text.
    virtual void ShowFolder(LPCWSTR folder) { (void)folder; }
    // Disables "button_3" and "setup_close" once the older product was removed.
    virtual void DisableClosing() {}
};

// What the machine does for a run that tests must answer themselves: the system message
// boxes and the end of the process.
class ISetupHost {
public:
    virtual ~ISetupHost() {}
    virtual int MessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style, WORD language) = 0;
    virtual void EndProcess(UINT code) = 0;
    // The system's folder browser; 1 with a file-system path chosen, else 0.
    virtual int BrowseForFolder(HWND owner, LPCWSTR title, LPCWSTR initial, std::wstring& chosen) = 0;
    // Free space of a volume in whole megabytes; 0 when its volume information is unreadable.
    virtual int FreeMegabytes(LPCWSTR root, LONGLONG& megabytes) = 0;
    // The operating system's major version (the low byte of the version word).
    virtual int OsMajorVersion() = 0;
};

ISetupHost& SystemSetupHost();

// Wakes a waiting InstallPackage (the progress display calls it when the download's share of
// the bar is full); the wait goes on until the download task itself has ended.
void SetDownloadEvent();
ISetupView& NoSetupView();

// The installed suite's folder, the user's "InstallDir"; 0 when it is not there or empty (an
// empty folder would put files beside the current folder).
int ReadSuiteInstallDir(std::wstring& folder);
// The 32-bit program-files folder, as the installer's environment names it.
std::wstring ProgramFilesFolder();

// The suite's own sub-folder "orsena home\" of an installation folder, with its backslash.
std::wstring SuiteHomeFolder(const std::wstring& folder);

class CSetupController {
public:
    CSetupController();
    ~CSetupController();
    CSetupController(const CSetupController&) = delete;
    CSetupController& operator=(const CSetupController&) = delete;

    // The controller constructed last: the Windows Installer handler reaches its window here.
    static CSetupController* Current();

    void Init(HWND window);
    int SetupPage(int page);
    void OnAgreeToggled(int checked);
    void OnProgress(int ticks);
    void ShowRollbackStep(int final);
    void SetCancel(int value);
    int ChooseFolder();
    int CheckDiskSpace();
    int RunCommand(LPCWSTR programPath, LPCWSTR arguments, int wait);
    int StartBackup();
    void LaunchSuite(int separator, int startContainer);
    void LaunchSuiteAfterReinstall(int separator, int silentContainer);
    // Ends the process with an exit code of SuiteState.h; a silent run first leaves its
    // outcome in the response file.
    void EndRun(UINT code);
    // A silent run that failed leaves "-3" in the response file that "/f2" named.
    void WriteFailureResponse();

    int InstallPackage(int uninstallFirst);
    int UninstallPreviousProduct();
    UINT BeginTransaction(LPCWSTR name);
    UINT EndTransaction(int commit);
    // 1 when the response file (or the mark file) was written; 0 when its path cannot be.
    int WriteResponseLog(int success);
    int GetSuiteVersion(std::wstring& first, std::wstring& second);

    IWindowsInstaller& Installer() { return *m_msi; }
    ISetupHost& Host() { return *m_host; }

    // Seams; the defaults are the system's.
    void SetView(ISetupView* view) { m_view = view ? view : &NoSetupView(); }
    void SetHost(ISetupHost* host) { m_host = host ? host : &SystemSetupHost(); }
    void SetInstaller(IWindowsInstaller* msi) { m_msi = msi ? msi : &SystemWindowsInstaller(); }

    DWORD m_taskId = 0;
    HWND m_window = NULL;
    std::wstring m_folder;
    int m_cancel = 0;
    int m_agreed = 1;
    int m_installing = 0;
    int m_confirmationOpen = 0;
    int m_phase = 0;
    int m_progressOff = 0;
    int m_progressShown = 0;
    MSIHANDLE m_transaction = 0;
    HANDLE m_ownerEvent = NULL;
    int m_currentPercent = 0;
    float m_base = 0;
    int m_mode = 1;
    float m_lastShown = 0;

private:
    void WriteSourceList();
    int RegisterProduct();
    void WriteSuiteValues();
    std::wstring ReadSuiteVersion() const;
    int FailDownload();
    std::wstring SuiteProgram(int separator, LPCWSTR file) const;
    void HoldLaunchMutex();

    ISetupView* m_view;
    ISetupHost* m_host;
    IWindowsInstaller* m_msi;
};
