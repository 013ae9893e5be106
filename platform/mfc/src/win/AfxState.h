// The process-wide state of the window layer, shared by every module of the process.
//
// Each module (the program and each DLL) links this layer statically, so each has its own
// copy of the code; the data must still be one: a window subclassed by code in a DLL has to be
// found by FromHandle in the program, and a DLL's resources have to join the program's chain.
// The first module that asks creates the block and publishes its address in a named mapping
// private to this process; the others find it there. Only plain data lives in the block, and
// every module uses the same heap (msvcrt), so any module may add to or remove from it.
#pragma once

#include "afxwin.h"

#include <map>
#include <set>
#include <string>
#include <vector>

struct AfxHostedItem;

// Per thread: the message being handled (for Default) and the window being created.
struct AfxThreadState {
  MSG lastSent = {};
  CWnd* pWndInit = NULL;
  HHOOK hHookCbt = NULL;
  int nModalDepth = 0;
};

struct AfxProcessState {
  DWORD cbSize;
  DWORD dwVersion;
  CRITICAL_SECTION lock;
  DWORD tlsIndex;
  HINSTANCE hInstance;
  HINSTANCE hResource;
  CWinApp* pApp;
  BOOL bControlContainer;
  std::map<HWND, CWnd*> permanentWnds;
  std::map<HWND, CWnd*> temporaryWnds;
  std::map<HGDIOBJ, CGdiObject*> temporaryGdi;
  std::map<HDC, CDC*> temporaryDCs;
  std::map<HMENU, CMenu*> temporaryMenus;
  CDynLinkLibrary* pFirstDLL;
  std::set<std::string> registeredClasses;
  std::map<std::string, AFX_OLE_CONTROL_FACTORY> controlFactories;
};

AfxProcessState* AfxGetProcessState();
AfxThreadState* AfxGetThreadState();

// A WM_DRAWITEM reflected to a control that draws itself: the control's DrawItem paints it.
template <typename Control>
BOOL AfxReflectDrawItem(Control* pCtrl, UINT message, LPARAM lParam, LRESULT* pResult) {
  if (message != WM_DRAWITEM)
    return FALSE;
  pCtrl->DrawItem((LPDRAWITEMSTRUCT)lParam);
  if (pResult)
    *pResult = TRUE;
  return TRUE;
}

// Holds the process lock for a scope.
class AfxStateLock {
 public:
  AfxStateLock() : m_state(AfxGetProcessState()) { EnterCriticalSection(&m_state->lock); }
  ~AfxStateLock() { LeaveCriticalSection(&m_state->lock); }
  AfxProcessState* operator->() const { return m_state; }

 private:
  AfxProcessState* m_state;
};

// Class name of the site windows of hosted controls.
#define AFX_OLE_SITE_CLASS "AfxOleControlSite"
// Window property that marks a window as subclassed by us (value: the previous procedure).
#define AFX_OLD_PROC_PROP "AfxOldWndProc"

inline WNDPROC AfxGetOldProc(HWND hWnd) { return (WNDPROC)(UINT_PTR)::GetPropA(hWnd, AFX_OLD_PROC_PROP); }
inline void AfxSetOldProc(HWND hWnd, WNDPROC proc) { ::SetPropA(hWnd, AFX_OLD_PROC_PROP, (HANDLE)(UINT_PTR)proc); }
inline void AfxRemoveOldProc(HWND hWnd) { ::RemovePropA(hWnd, AFX_OLD_PROC_PROP); }
