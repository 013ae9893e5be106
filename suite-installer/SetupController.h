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
};

// What the machine does for a run that tests must answer themselves: the system message
// boxes and the end of the process.
class ISetupHost {
public:
    virtual ~ISetupHost() {}
    virtual int MessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style, WORD language) = 0;
    virtual void EndProcess(UINT code) = 0;
};

ISetupHost& SystemSetupHost();

// Wakes a waiting InstallPackage (the progress display calls it when the download's share of
// the bar is full); the wait goes on until the download task itself has ended.
void SetDownloadEvent();
ISetupView& NoSetupView();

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

    int InstallPackage(int uninstallFirst);
    int UninstallPreviousProduct();
    UINT BeginTransaction(LPCWSTR name);
    UINT EndTransaction(int commit);
    void WriteResponseLog(int success);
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

    ISetupView* m_view;
    ISetupHost* m_host;
    IWindowsInstaller* m_msi;
};
