// The application object, the program entry point and the resource chain.
#include "AfxState.h"

#include <string.h>

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)
IMPLEMENT_DYNAMIC(CDynLinkLibrary, CCmdTarget)

// ---------------------------------------------------------------------------------------------
// Message loop of programs whose main window is not a modal dialog.

BOOL CWinThread::OnIdle(LONG lCount) {
  (void)lCount;
  AfxSweepTemporaryObjects();
  return FALSE;
}

int CWinThread::Run() {
  LONG lIdleCount = 0;
  MSG msg;
  for (;;) {
    while (!::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(lIdleCount++))
        break;
    }
    if (!::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
      ::WaitMessage();
    if (!PumpMessage())
      return ExitInstance();
    lIdleCount = 0;
  }
}

// ---------------------------------------------------------------------------------------------
// CWinApp.

CWinApp::CWinApp(LPCTSTR lpszAppName) {
  if (lpszAppName) {
    m_strAppName = lpszAppName;
    m_pszAppName = m_strAppName;
  }
  AfxStateLock state;
  state->pApp = this;
}

CWinApp::~CWinApp() {
  AfxStateLock state;
  if (state->pApp == this)
    state->pApp = NULL;
}

int CWinApp::ExitInstance() {
  MSG msg;
  ::PeekMessage(&msg, NULL, WM_QUIT, WM_QUIT, PM_NOREMOVE);
  return msg.message == WM_QUIT ? (int)msg.wParam : 0;
}

HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const {
  return ::LoadIcon(AfxFindResourceHandle(lpszResourceName, RT_GROUP_ICON), lpszResourceName);
}

HCURSOR CWinApp::LoadCursor(LPCTSTR lpszResourceName) const {
  return ::LoadCursor(AfxFindResourceHandle(lpszResourceName, RT_GROUP_CURSOR), lpszResourceName);
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
  m_strRegistryKey = lpszRegistryKey;
  m_pszRegistryKey = m_strRegistryKey;
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
  return ::GetPrivateProfileInt(lpszSection, lpszEntry, nDefault, m_pszProfileName);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
  char text[16];
  wsprintfA(text, "%d", nValue);
  return ::WritePrivateProfileString(lpszSection, lpszEntry, text, m_pszProfileName);
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
  char buffer[4096] = {0};
  ::GetPrivateProfileString(lpszSection, lpszEntry, lpszDefault ? lpszDefault : "", buffer, sizeof buffer,
                            m_pszProfileName);
  return CString(buffer);
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
  return ::WritePrivateProfileString(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
}

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) {
  (void)nIDPrompt;
  CWnd* pOwner = CWnd::GetSafeOwner(NULL);
  HWND hOwner = pOwner->GetSafeHwnd();
  if (hOwner && !::IsWindowVisible(hOwner))
    hOwner = NULL;
  return ::MessageBox(hOwner, lpszPrompt, AfxGetAppName(), nType);
}

// ---------------------------------------------------------------------------------------------
// Entry point.

int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
  (void)hPrevInstance;
  CWinApp* pApp = AfxGetApp();
  if (!pApp)
    return -1;
  {
    AfxStateLock state;
    state->hInstance = hInstance;
    state->hResource = hInstance;
  }
  char path[MAX_PATH] = {0};
  ::GetModuleFileName(hInstance, path, MAX_PATH);
  char* name = strrchr(path, '\\');
  name = name ? name + 1 : path;
  char* dot = strrchr(name, '.');
  if (dot)
    *dot = 0;
  pApp->m_hInstance = hInstance;
  pApp->m_lpCmdLine = lpCmdLine;
  pApp->m_nCmdShow = nCmdShow;
  pApp->m_strExeName = name;
  pApp->m_pszExeName = pApp->m_strExeName;
  if (!pApp->m_pszAppName) {
    pApp->m_strAppName = name;
    pApp->m_pszAppName = pApp->m_strAppName;
  }
  if (!pApp->m_pszProfileName) {
    // The INI file beside the program, named after it.
    if (dot)
      strcpy(dot, ".INI");
    pApp->m_strProfileName = path;
    pApp->m_pszProfileName = pApp->m_strProfileName;
  }
  pApp->m_hThread = ::GetCurrentThread();
  pApp->m_nThreadID = ::GetCurrentThreadId();
  int nReturnCode = -1;
  if (!pApp->InitApplication()) {
    return nReturnCode;
  }
  if (!pApp->InitInstance()) {
    if (pApp->m_pMainWnd && pApp->m_pMainWnd->GetSafeHwnd())
      pApp->m_pMainWnd->DestroyWindow();
    return pApp->ExitInstance();
  }
  return pApp->Run();
}

extern "C" int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
  return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}

// ---------------------------------------------------------------------------------------------
// Process-wide accessors.

CWinApp* AFXAPI AfxGetApp() { return AfxGetProcessState()->pApp; }

CWnd* AFXAPI AfxGetMainWnd() {
  CWinApp* pApp = AfxGetApp();
  return pApp ? pApp->GetMainWnd() : NULL;
}

HINSTANCE AFXAPI AfxGetInstanceHandle() { return AfxGetProcessState()->hInstance; }

HINSTANCE AfxGetResourceHandle() { return AfxGetProcessState()->hResource; }

void AfxSetResourceHandle(HINSTANCE hInstResource) {
  AfxStateLock state;
  state->hResource = hInstResource ? hInstResource : state->hInstance;
}

LPCTSTR AFXAPI AfxGetAppName() {
  CWinApp* pApp = AfxGetApp();
  return pApp && pApp->m_pszAppName ? pApp->m_pszAppName : "";
}

void AFXAPI AfxEnableControlContainer(void* pCreator) {
  (void)pCreator;
  AfxStateLock state;
  state->bControlContainer = TRUE;
}

int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) {
  CWinApp* pApp = AfxGetApp();
  if (pApp)
    return pApp->DoMessageBox(lpszText, nType, nIDHelp);
  return ::MessageBox(NULL, lpszText, "", nType);
}

int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
  CString text;
  text.LoadString(nIDPrompt);
  return AfxMessageBox(text, nType, nIDHelp == (UINT)-1 ? nIDPrompt : nIDHelp);
}

void AFXAPI AfxPostQuitMessage(int nExitCode) { ::PostQuitMessage(nExitCode); }

BOOL AFXAPI AfxInitRichEdit2() { return ::LoadLibraryA("riched20.dll") != NULL; }

// ---------------------------------------------------------------------------------------------
// Resource chain.

HINSTANCE AFXAPI AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType) {
  AfxStateLock state;
  if (::FindResource(state->hResource, lpszName, lpszType))
    return state->hResource;
  for (CDynLinkLibrary* pDLL = state->pFirstDLL; pDLL; pDLL = pDLL->m_pNextDLL) {
    if (pDLL->m_hResource && ::FindResource(pDLL->m_hResource, lpszName, lpszType))
      return pDLL->m_hResource;
  }
  return state->hResource;
}

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem)
    : m_hModule(state.hModule), m_hResource(state.hResource), m_bSystem(bSystem) {
  AfxStateLock lock;
  CDynLinkLibrary** ppLast = &lock->pFirstDLL;
  while (*ppLast)
    ppLast = &(*ppLast)->m_pNextDLL;
  *ppLast = this;
}

CDynLinkLibrary::CDynLinkLibrary(HINSTANCE hModule, HINSTANCE hResource)
    : m_hModule(hModule), m_hResource(hResource), m_bSystem(FALSE) {
  AfxStateLock lock;
  CDynLinkLibrary** ppLast = &lock->pFirstDLL;
  while (*ppLast)
    ppLast = &(*ppLast)->m_pNextDLL;
  *ppLast = this;
}

CDynLinkLibrary::~CDynLinkLibrary() {
  AfxStateLock lock;
  for (CDynLinkLibrary** pp = &lock->pFirstDLL; *pp; pp = &(*pp)->m_pNextDLL) {
    if (*pp == this) {
      *pp = m_pNextDLL;
      break;
    }
  }
}

BOOL AFXAPI AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule) {
  if (!hModule)
    return FALSE;
  state.hModule = hModule;
  state.hResource = hModule;
  state.bInitialized = TRUE;
  return TRUE;
}

void AFXAPI AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll) {
  (void)bAll;
  if (!state.bInitialized)
    return;
  std::vector<CDynLinkLibrary*> mine;
  {
    AfxStateLock lock;
    for (CDynLinkLibrary* p = lock->pFirstDLL; p; p = p->m_pNextDLL) {
      if (p->m_hModule == state.hModule)
        mine.push_back(p);
    }
    if (lock->hResource == state.hResource)
      lock->hResource = lock->hInstance;
  }
  for (CDynLinkLibrary* p : mine)
    delete p;
  state.bInitialized = FALSE;
}
