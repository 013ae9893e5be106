/*
 * Wraps menu handles and keeps a per-handle cache of temporary wrappers in the shared state,
 * reached under AfxStateLock. FromHandle fills the cache, and DestroyMenu drops another object's
 * entry before destroying the menu. Attach accepts a handle only while the object is empty.
 */
#include "AfxState.h"

IMPLEMENT_DYNAMIC(CMenu, CObject)

CMenu* PASCAL CMenu::FromHandle(HMENU hMenu) {
  if (!hMenu)
    return NULL;
  AfxStateLock state;
  auto it = state->temporaryMenus.find(hMenu);
  if (it != state->temporaryMenus.end())
    return it->second;
  CMenu* pMenu = new CMenu();
  pMenu->m_hMenu = hMenu;
  state->temporaryMenus[hMenu] = pMenu;
  return pMenu;
}

BOOL CMenu::Attach(HMENU hMenu) {
  if (!hMenu || m_hMenu)
    return FALSE;
  m_hMenu = hMenu;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  m_hMenu = NULL;
  return h;
}

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName) {
  HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_MENU);
  return Attach(::LoadMenu(hInst, lpszResourceName));
}

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu)
    return FALSE;
  HMENU h = Detach();
  {
    AfxStateLock state;
    auto it = state->temporaryMenus.find(h);
    if (it != state->temporaryMenus.end() && it->second != this) {
      // Emptied first, so deleting the wrapper cannot destroy the menu a second time.
      it->second->m_hMenu = NULL;
      delete it->second;
      state->temporaryMenus.erase(it);
    }
  }
  return ::DestroyMenu(h);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
  // Text beyond 511 characters is cut off, and a failed call leaves the zeroed buffer, hence an
  // empty string.
  char buffer[512] = {0};
  int n = ::GetMenuString(m_hMenu, nIDItem, buffer, sizeof buffer, nFlags);
  rString = buffer;
  return n;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
  return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd->GetSafeHwnd(), lpRect);
}
