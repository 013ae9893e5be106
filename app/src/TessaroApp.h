// CTessaroApp: the application object of the driver manager. Its start-up decides whether
// this process may run (elevation hand-off, one instance at a time), prepares what every
// window shares (button strips, UI font, version), reads the start-up settings, runs the
// start-up wizard when asked and then the main window. It also keeps the start counter.
#pragma once

#include <afxwin.h>
#include <atlimage.h>

class IStartupHost;
class IStartupMainWindow;

class CTessaroApp : public CWinApp {
 public:
  CTessaroApp();
  ~CTessaroApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;

  BOOL LoadStartupSettings(IStartupMainWindow* mainWindow, const CString& commandLine);
  DWORD IncrementStartupCount();

  // Tests choose the machine; NULL puts the real one back.
  void SetStartupHost(IStartupHost* host);

  CString m_strOfflineConfigPath;
  int m_nPackageNotice;
  CString m_strVersion;
  HANDLE m_hMutex;
  CString m_strBannerVersion;
  ULONG_PTR m_gdiplusToken;
  int m_nVersion[4];  // major, minor, build, revision
  CFont m_font;
  int m_nStartWizard;
  CImage m_imgButton1;  // Skins\commonbutton.bmp
  CImage m_imgButton2;  // Skins\mybutton.bmp

 private:
  void HandOff(const CString& commandLine);
  // Before the shared state goes: nothing may still call into it or be called from it.
  void QuietSharedState();

  IStartupHost* m_pHost;
  IStartupHost* m_pRealHost;
};

// The application object of the process; NULL when there is none (tests of single windows).
CTessaroApp* TessaroApp();

// The registry key of the start counter under HKEY_LOCAL_MACHINE.
CString StartupCountKey();
// Time the program's exit gives its background threads to end.
const DWORD kExitThreadWaitMs = 2000;
