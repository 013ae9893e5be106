/*
 * Draws a check box as an owner-drawn button and keeps the checked state in its own member instead
 * of asking the system control. A mouse release flips the state, invalidates the box and notifies
 * the parent, and DrawItem later paints from the stored state.
 */
#include "NewCheckBox.h"

#include "ControlsShared.h"
#include "resource.h"

IMPLEMENT_DYNAMIC(CNewCheckBox, CButton)

BEGIN_MESSAGE_MAP(CNewCheckBox, CButton)
  ON_CONTROL_REFLECT(BN_CLICKED, &CNewCheckBox::OnBnClicked)
  ON_WM_LBUTTONUP()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CNewCheckBox::CNewCheckBox() { Init(0); }
CNewCheckBox::CNewCheckBox(int bReadOnly) { Init(bReadOnly); }

void CNewCheckBox::Init(int bReadOnly) {
  m_crBkgnd = RGB(255, 255, 255);
  m_crTextEnabled = RGB(255, 255, 255);
  m_crTextDisabled = RGB(180, 180, 180);
  m_crCheckEnabled = RGB(255, 0, 0);
  m_crCheckDisabled = RGB(80, 80, 80);
  m_bReadOnly = bReadOnly;
  m_nBoxSize = 13;
  m_nCheck = 0;
  controls::CreateSimpleFont(m_font, -12, FW_NORMAL, controls::IsNtSixOrLater() ? "微软雅黑" : "Arial");
  // While this scope lives, AfxGetResourceHandle returns the library's module, so the bitmap is
  // looked up there and not in the program.
  CAfxResourceScope scope(controls::LibraryModule());
  HBITMAP hBitmap = ::LoadBitmapA(AfxGetResourceHandle(),
                                  MAKEINTRESOURCEA(bReadOnly ? IDB_READONLY_CHECK : IDB_DEFAULT_CHECK));
  if (hBitmap)
    m_checkImage.Attach(hBitmap);
}

CNewCheckBox::~CNewCheckBox() {}

int CNewCheckBox::GetCheck() { return m_nCheck; }

// Before the window exists only the state is stored, and the first paint picks it up.
void CNewCheckBox::SetCheck(int nCheck, int bRedraw) {
  m_nCheck = nCheck;
  if (bRedraw && ::IsWindow(m_hWnd)) {
    CRect box = BoxRect();
    InvalidateRect(&box);
  }
}

void CNewCheckBox::SetBkgndColor(COLORREF cr) { m_crBkgnd = cr; }
void CNewCheckBox::SetTextColor_Enabled(COLORREF cr) { m_crTextEnabled = cr; }
void CNewCheckBox::SetTextColor_Disabled(COLORREF cr) { m_crTextDisabled = cr; }
void CNewCheckBox::SetCheckColor_Enabled(COLORREF cr) { m_crCheckEnabled = cr; }
void CNewCheckBox::SetCheckColor_Disabled(COLORREF cr) { m_crCheckDisabled = cr; }

void CNewCheckBox::PreSubclassWindow() {
  // The low five bits hold the button type. They are replaced by owner-draw, without which
  // DrawItem would not be called.
  DWORD style = GetStyle();
  ::SetWindowLong(m_hWnd, GWL_STYLE, (LONG)((style & ~0x1FUL) | BS_OWNERDRAW));
  ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  CButton::PreSubclassWindow();
}

BOOL CNewCheckBox::PreTranslateMessage(MSG* pMsg) { return CButton::PreTranslateMessage(pMsg); }

CRect CNewCheckBox::BoxRect() {
  CRect client;
  GetClientRect(&client);
  // Centres the box vertically: a client height of 33 gives top 10 and bottom 23.
  int top = (client.Height() - m_nBoxSize) / 2;
  return CRect(0, top, m_nBoxSize, top + m_nBoxSize);
}

void CNewCheckBox::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  CDC* pDC = CDC::FromHandle(lpDIS->hDC);
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, m_crBkgnd);
  if (!m_checkImage.IsNull()) {
    // The bitmap holds two cells side by side, unchecked then checked. At a width of 26 the
    // checked cell starts at x = 13.
    int cell = m_checkImage.GetWidth() / 2;
    HDC hSrc = m_checkImage.GetDC();
    ::TransparentBlt(pDC->GetSafeHdc(), 0, (client.Height() - 13) / 2, 13, 13, hSrc, m_nCheck ? cell : 0, 0, cell,
                     cell, controls::kTransparentKey);
    m_checkImage.ReleaseDC();
  }
  CString text;
  GetWindowText(text);
  if (text.IsEmpty())
    return;
  CFont* pOldFont = pDC->SelectObject(&m_font);
  int oldMode = pDC->SetBkMode(TRANSPARENT);
  COLORREF oldColor = pDC->SetTextColor(RGB(0, 0, 0));
  // Text starts at x = 19, which leaves 6 pixels after the 13 pixel box.
  CRect textRect(13 + 6, 0, client.Width(), client.Height());
  pDC->DrawText(text, &textRect, DT_SINGLELINE | DT_VCENTER);
  pDC->SetTextColor(oldColor);
  pDC->SetBkMode(oldMode);
  pDC->SelectObject(pOldFont);
}

void CNewCheckBox::OnBnClicked() {}

void CNewCheckBox::OnLButtonUp(UINT, CPoint) {
  if (!m_bReadOnly) {
    SetFocus();
    // The state changes before the parent is notified, so a handler that calls GetCheck sees the
    // new value. A read-only box still notifies, with its state unchanged.
    m_nCheck = !m_nCheck;
    CRect box = BoxRect();
    InvalidateRect(&box);
  }
  CWnd* pParent = GetParent();
  if (pParent)
    pParent->SendMessage(WM_NEWCHECKBOX_CLICK, 0, (LPARAM)this);
  Default();
}

// DrawItem fills the whole client area, so a separate erase would only add flicker.
BOOL CNewCheckBox::OnEraseBkgnd(CDC*) { return TRUE; }
