// The application object and the program entry point. WinMain lives here, with CWinApp, so that
// only programs that have an application object get it from the library; a program without
// one (a stand-in with its own WinMain) can still use the rest of the layer.
#include "AfxState.h"

#include <string.h>

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

// ---------------------------------------------------------------------------------------------
// Message loop of programs whose main window is not a modal dialog.

BOOL CWinThread::OnIdle(LONG lCount) {
  (void)lCount;
  // Returning FALSE ends the idle phase, so the sweep runs once each time Run finds the queue
  // empty.
  AfxSweepTemporaryObjects();
  return FALSE;
}

// While the queue is empty, OnIdle is called with 0, 1, 2 and so on until it returns FALSE or a
// message arrives. Handling a message restarts the count.
int CWinThread::Run() {
  LONG lIdleCount = 0;
  MSG msg;
  for (;;) {
    while (!::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(lIdleCount++))
        break;
    }
    // The queue is checked again because a message may have arrived during OnIdle; the thread
    // sleeps only if there is still none.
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
    // The pointer refers to text owned by m_strAppName, so it must be set again whenever that
    // string changes.
    m_pszAppName = m_strAppName;
  }
  AfxStateLock state;
  // For a global application object this happens before WinMain runs, which AfxWinMain needs: it
  // returns -1 when AfxGetApp finds nothing.
  state->pApp = this;
}

CWinApp::~CWinApp() {
  AfxStateLock state;
  // Clears the entry only if it is still this object, so a later application object stays
  // registered.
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

// The profile methods work on the INI file named by m_pszProfileName, which AfxWinMain fills in
// before InitInstance if it is still null.
UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
  return ::GetPrivateProfileInt(lpszSection, lpszEntry, nDefault, m_pszProfileName);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
  // The longest value, "-2147483648", takes 12 bytes with its terminator.
  char text[16];
  wsprintfA(text, "%d", nValue);
  return ::WritePrivateProfileString(lpszSection, lpszEntry, text, m_pszProfileName);
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
  // Values longer than 4095 characters are cut to fit.
  char buffer[4096] = {0};
  ::GetPrivateProfileString(lpszSection, lpszEntry, lpszDefault ? lpszDefault : "", buffer, sizeof buffer,
                            m_pszProfileName);
  return CString(buffer);
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
  // A null lpszValue makes the API delete the entry.
  return ::WritePrivateProfileString(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
}

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) {
  (void)nIDPrompt;
  CWnd* pOwner = CWnd::GetSafeOwner(NULL);
  HWND hOwner = pOwner->GetSafeHwnd();
  // A hidden window is not used as owner; the box is then shown without one.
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
    // The inner scope releases the lock before any application code such as InitInstance runs.
    AfxStateLock state;
    state->hInstance = hInstance;
    state->hResource = hInstance;
  }
  char path[MAX_PATH] = {0};
  ::GetModuleFileName(hInstance, path, MAX_PATH);
  // For "C:\Tools\Demo.exe", name becomes "Demo.exe" and, once the dot is overwritten, "Demo".
  // Both point into path, which now reads "C:\Tools\Demo"; the profile step below turns it into
  // "C:\Tools\Demo.INI".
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
  // A name given to the constructor wins; the program's file name is only the fallback.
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
    // FALSE need not mean failure: a program whose main window is a modal dialog can finish inside
    // InitInstance and return FALSE to skip Run. A main window that still exists is destroyed
    // first.
    if (pApp->m_pMainWnd && pApp->m_pMainWnd->GetSafeHwnd())
      pApp->m_pMainWnd->DestroyWindow();
    return pApp->ExitInstance();
  }
  return pApp->Run();
}

extern "C" int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
  return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}

