/*
 * Paints wizard pages and passes their OK and Cancel to the parent window as messages, so the
 * parent decides when a page closes. OnPaint fills the client area and then calls the page's
 * DrawPage, while OnCtlColor gives the controls a matching shared brush.
 */
#include "CommonDlg.h"

HBRUSH PageWhiteBrush() {
  // Created on first use and shared by every caller, so none of them may delete it.
  static HBRUSH brush = ::CreateSolidBrush(RGB(255, 255, 255));
  return brush;
}

HBRUSH PageGreyBrush() {
  static HBRUSH brush = ::CreateSolidBrush(RGB(225, 225, 225));
  return brush;
}

BEGIN_MESSAGE_MAP(CCommonDlg, CDialog)
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CCommonDlg::CCommonDlg(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

void CCommonDlg::DrawPage(CDC*) {}
void CCommonDlg::SetDefaultFocus() {}

void CCommonDlg::OnOK() {
  if (GetParent())
    GetParent()->SendMessage(WM_PAGE_DONE, 0, (LPARAM)this);
}

void CCommonDlg::OnCancel() {
  if (GetParent())
    GetParent()->SendMessage(WM_PAGE_DONE, 1, (LPARAM)this);
}

// TRUE says the background is already erased; OnPaint fills the whole client area itself, so
// erasing here would only add flicker.
BOOL CCommonDlg::OnEraseBkgnd(CDC*) { return TRUE; }

void CCommonDlg::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  dc.FillSolidRect(&rc, RGB(255, 255, 255));
  DrawPage(&dc);
}

HBRUSH CCommonDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH brush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  if (nCtlColor == CTLCOLOR_STATIC || nCtlColor == CTLCOLOR_EDIT) {
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetBkColor(RGB(255, 255, 255));
    return PageWhiteBrush();
  }
  return brush;
}

HBRUSH PageFieldBrush(CDC* pDC, UINT nCtlColor, BOOL greyStatics) {
  // Windows reports read-only and disabled edits as CTLCOLOR_STATIC, so those turn grey only with
  // greyStatics.
  if (nCtlColor == CTLCOLOR_EDIT || (greyStatics && nCtlColor == CTLCOLOR_STATIC)) {
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetBkColor(RGB(225, 225, 225));
    return PageGreyBrush();
  }
  if (nCtlColor == CTLCOLOR_STATIC) {
    pDC->SetBkMode(TRANSPARENT);
    return PageWhiteBrush();
  }
  return NULL;
}
