/*
 * Takes the program from its command line to a modal main window and cleans up afterwards. A start
 * is either handed to the elevation program, passed on to an instance already running, or carried
 * through settings and an optional wizard to the main window. System-dependent steps go through
 * m_pHost, which can be exchanged before InitInstance. The ini file supplies the running window's
 * handle, the proxy, the notice setting and the remembered login.
 */
#include "TessaroApp.h"

#include <commctrl.h>
#include <gdiplus.h>

#include <memory>

#include <DownloadUtility.h>
#include <GlobalData.h>

#include "AccountRequests.h"
#include "BackgroundThreads.h"
#include "OwnedHandles.h"
#include "ServerIni.h"
#include "SharedHelpers.h"
#include "SingleInstance.h"
#include "StartupHost.h"

namespace {

const char kElevationProgram[] = "OrsenaUAC.exe";
const char kElevationParameters[] = "/YoqbukJPW";
// Marks a start that is not to be handed off again; without this test the two programs would keep
// starting each other.
const char kAlreadyElevated[] = "/UACBoot";
const char kWizardSwitch[] = "/modex";
const char kStillRunning[] = "程序进程未结束，请重新打开软件。";
const char kElevationMissing[] = "找不到程序文件 OrsenaUAC.exe，请重新安装软件。";
const int kWizardMode = 3;

}  // namespace

CTessaroApp* TessaroApp() { return dynamic_cast<CTessaroApp*>(AfxGetApp()); }

CString StartupCountKey() {
  return CGlobalData::Instance()->IsWow64() ? "Software\\Wow6432Node\\Orsena\\DriverInstaller"
                                            : "Software\\Orsena\\DriverInstaller";
}

CTessaroApp::CTessaroApp()
    : m_nPackageNotice(1), m_hMutex(NULL), m_gdiplusToken(0), m_nVersion{3, 5, 0, 1225}, m_nStartWizard(0),
      m_pHost(NULL), m_pRealHost(new CStartupHost) {
  m_pHost = m_pRealHost;
  m_strVersion.Format("%d.%d.%d.%d", m_nVersion[0], m_nVersion[1], m_nVersion[2], m_nVersion[3]);
}

CTessaroApp::~CTessaroApp() {
  if (m_hMutex)
    ::CloseHandle(m_hMutex);
  delete m_pRealHost;
}

// A host given here stays the caller's: the destructor deletes just the real one. NULL brings the
// real host back.
void CTessaroApp::SetStartupHost(IStartupHost* host) { m_pHost = host ? host : m_pRealHost; }

BOOL CTessaroApp::InitInstance() {
  INITCOMMONCONTROLSEX controls = {sizeof controls, 0xFF};
  ::InitCommonControlsEx(&controls);
  Gdiplus::GdiplusStartupInput gdiplus;
  Gdiplus::GdiplusStartup(&m_gdiplusToken, &gdiplus, NULL);
  CWinApp::InitInstance();
  AfxEnableControlContainer();

  const CString commandLine = m_lpCmdLine ? m_lpCmdLine : "";
  CGlobalData* global = CGlobalData::Instance();
  // Decided before the mutex is created, so that this process does not hold the name when its
  // elevated successor looks for it.
  if (m_pHost->IsHandOffSystem() && commandLine.Find(kAlreadyElevated) < 0) {
    HandOff(commandLine);
    return FALSE;
  }

  const CString folder = m_pHost->ProgramFolder();
  m_imgButton1.Load(folder + "Skins\\commonbutton.bmp");
  m_imgButton2.Load(folder + "Skins\\mybutton.bmp");
  m_font.CreateFont(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0,
                    global->GetOSversion() < OS_VISTA_32 ? "宋体" : "微软雅黑");

  const CString ini = ServerIniPath(folder);
  // Read before the mutex is created, because a call between CreateMutexA and GetLastError could
  // overwrite the error code tested there.
  const CString storedWindow = ReadIniText(ini, "HWND", "Value", "0");
  // Created without being owned: its existence is the signal. The handle stays open until the
  // destructor, which keeps the name taken for the whole run.
  m_hMutex = ::CreateMutexA(NULL, FALSE, kInstanceMutexName);
  if (::GetLastError() == ERROR_ALREADY_EXISTS) {
    // The handle is stored as decimal text. Missing or unreadable text gives 0, which leads to the
    // message instead of an activation.
    HWND running = (HWND)(ULONG_PTR)strtoul(storedWindow, NULL, 10);
    if (!running || !ActivateRunningInstance(running, kActivateTimeoutMs))
      m_pHost->ShowMessage(kStillRunning);
    return FALSE;
  }

  // LoadStartupSettings reads this to decide on the wizard, so it has to be set before that call.
  m_nStartWizard = commandLine.Find(kWizardSwitch) >= 0;
  // The main window's template names this class, so the dialog could not be created without the
  // registration.
  RegisterMainWindowClass();
  // Set before the wizard, so that whatever is reported while it runs carries the version.
  global->m_strClientVersion = m_strVersion;
  std::unique_ptr<IStartupMainWindow> mainWindow(m_pHost->CreateMainWindow());
  if (!LoadStartupSettings(mainWindow.get(), commandLine)) {
    m_pHost->EndProcessNow();
    // Reached when a host's EndProcessNow returns; the real one ends the process there, without
    // ExitInstance.
    return FALSE;
  }
  m_pMainWnd = mainWindow->GetWnd();
  mainWindow->RunModal();
  // Cleared before mainWindow goes out of scope and deletes the window it points to. FALSE then
  // sends MFC to ExitInstance without a message loop, since the modal run was the program's whole
  // life.
  m_pMainWnd = NULL;
  return FALSE;
}

void CTessaroApp::HandOff(const CString& commandLine) {
  const CString program = m_pHost->ProgramFolder() + kElevationProgram;
  if (::GetFileAttributesA(program) == INVALID_FILE_ATTRIBUTES) {
    m_pHost->ShowMessage(kElevationMissing);
    return;
  }
  // The wizard switch goes along: the elevation program hands its own arguments on.
  CString parameters = kElevationParameters;
  if (commandLine.Find(kWizardSwitch) >= 0) {
    parameters += " ";
    parameters += kWizardSwitch;
  }
  m_pHost->StartProgram(program, parameters);
}

BOOL CTessaroApp::LoadStartupSettings(IStartupMainWindow* mainWindow, const CString& commandLine) {
  (void)commandLine;
  const CString ini = ServerIniPath(m_pHost->ProgramFolder());
  CGlobalData* global = CGlobalData::Instance();
  // The proxy is set before the wizard runs, so that it already applies there.
  global->SetProxy(ReadIniInt(ini, "Proxy", "Use", 0), ReadIniText(ini, "Proxy", "Address", ""),
                   (UINT)atoi(ReadIniText(ini, "Proxy", "Port", "0")));
  m_nPackageNotice = ReadIniInt(ini, "Notice", "Package", 1);
  RememberedLogin remembered = ReadRememberedLogin(ini);

  CString machineType;
  // A cancelled wizard returns before the machine type and the login are passed on. Without the
  // wizard switch the machine type is set to an empty text.
  if (m_nStartWizard && !m_pHost->RunStartupWizard(kWizardMode, kWizardMode, machineType))
    return FALSE;
  global->SetMachineType(machineType);
  if (mainWindow)
    mainWindow->SetRememberedLogin(remembered.name, remembered.password, remembered.mode);
  return TRUE;
}

DWORD CTessaroApp::IncrementStartupCount() {
  const CString key = StartupCountKey();
  CRegistryKey opened;
  DWORD count = 0;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_ALL_ACCESS, opened.Out()) == ERROR_SUCCESS) {
    DWORD value = 0, size = sizeof value, type = 0;
    // A stored 4 becomes 5; a key without the value starts at 1. The function returns 0 when the
    // count could not be stored.
    count = ::RegQueryValueExA(opened.Get(), "StartupCount", NULL, &type, (BYTE*)&value, &size) == ERROR_SUCCESS
                ? value + 1
                : 1;
  } else {
    // Created through the plain name in the 32-bit view, which on Windows is the same key as the
    // Wow6432Node name: Wine's redirector files a key created through that name elsewhere, so the
    // open below would never find it on a machine where the maker's key did not exist yet.
    const REGSAM view = CGlobalData::Instance()->IsWow64() ? KEY_WOW64_32KEY : 0;
    CRegistryKey created;
    if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Orsena\\DriverInstaller", 0, NULL, 0, KEY_ALL_ACCESS | view,
                          NULL, created.Out(), NULL) != ERROR_SUCCESS)
      return 0;
    created.Reset();
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_ALL_ACCESS, opened.Out()) != ERROR_SUCCESS)
      return 0;
    count = 1;
  }
  if (::RegSetValueExA(opened.Get(), "StartupCount", 0, REG_DWORD, (const BYTE*)&count, sizeof count) != ERROR_SUCCESS)
    return 0;
  return count;
}

void CTessaroApp::QuietSharedState() {
  // The window is detached first, then the downloads are stopped, then the threads are waited for.
  // The pointers are read directly, and an object that does not exist is skipped.
  if (CGlobalData::m_pGlobalData)
    CGlobalData::m_pGlobalData->SetMainWnd(NULL);
  if (CDownloadUtility::m_pDownloadUtility)
    CDownloadUtility::m_pDownloadUtility->StopAllDownloadTask();
  CBackgroundThreads::Instance().StopAll(kExitThreadWaitMs);
}

int CTessaroApp::ExitInstance() {
  // Must come before Destory: a thread still running could otherwise use the global data after its
  // end.
  QuietSharedState();
  CGlobalData::Destory();
  if (m_gdiplusToken)
    Gdiplus::GdiplusShutdown(m_gdiplusToken);
  m_gdiplusToken = 0;
  return CWinApp::ExitInstance();
}
