// Process-wide accessors and the resource chain.
#include "AfxState.h"

// Reads and changes one shared process state: the application, its instance, the handle resources
// load from, and the list of extension modules searched after it. A CDynLinkLibrary links itself
// into that list when constructed and out of it when destroyed. AfxInitExtensionModule has to fill
// the AFX_EXTENSION_MODULE before a library is built from it, because the constructor copies its
// handles, and AfxTermExtensionModule later deletes the libraries of that module.
IMPLEMENT_DYNAMIC(CDynLinkLibrary, CCmdTarget)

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
  // NULL means back to the program's own resources, so hResource is not cleared by this call.
  state->hResource = hInstResource ? hInstResource : state->hInstance;
}

LPCTSTR AFXAPI AfxGetAppName() {
  CWinApp* pApp = AfxGetApp();
  // A missing application or name gives an empty string, so callers need no NULL test.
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
  // A help ID of -1 means none was given, and the prompt's string ID then serves as the help
  // context.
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
  // Nothing found still yields the primary handle, so the caller's own load call is what reports
  // the failure.
  return state->hResource;
}

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem)
    : m_hModule(state.hModule), m_hResource(state.hResource), m_bSystem(bSystem) {
  AfxStateLock lock;
  CDynLinkLibrary** ppLast = &lock->pFirstDLL;
  // Appending at the tail keeps the search in the order of construction: the library linked first
  // wins when two hold the same resource.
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
  // Walking the links rather than the nodes lets the head and a middle entry be removed by the
  // same assignment.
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
  // The destructor edits the list being walked, so the matches are collected first and deleted
  // after the walk. They must have been created with new.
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
