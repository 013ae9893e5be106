// Kept in a file of their own: called as pWnd->GetSafeHwnd() on a NULL pointer, these must
// not be inlined where the optimiser would take `this` for non-NULL and drop the test.
#include <afxwin.h>

__attribute__((noinline)) HWND AFXAPI AfxSafeHwnd(const CWnd* pWnd) { return pWnd ? pWnd->m_hWnd : NULL; }
__attribute__((noinline)) HDC AFXAPI AfxSafeHdc(const CDC* pDC) { return pDC ? pDC->m_hDC : NULL; }
__attribute__((noinline)) HGDIOBJ AFXAPI AfxSafeHandle(const CGdiObject* pObject) {
  return pObject ? pObject->m_hObject : NULL;
}
__attribute__((noinline)) HMENU AFXAPI AfxSafeHmenu(const CMenu* pMenu) { return pMenu ? pMenu->m_hMenu : NULL; }
