/*
 * Paints a push button from a skin bitmap of four equal cells side by side, with an optional icon
 * and the window text on top. The mouse handlers keep a hover flag and ask for a repaint; Windows
 * then sends the request to DrawItem, which passes DC, rectangle and item state to Draw. Draw
 * picks the cell from hover, press and check state, composes the picture in a memory bitmap and
 * copies it out in one step. Both constructors go through Init, which loads a default skin that
 * LoadBtnBitmap can replace and SetImageNull can drop.
 */
#include "OwnerDrawButton.h"

#include "ButtonUtility.h"
#include "ControlsShared.h"

IMPLEMENT_DYNAMIC(COwnerDrawButton, CButton)

BEGIN_MESSAGE_MAP(COwnerDrawButton, CButton)
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_MOUSEHOVER()
  ON_WM_TIMER()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

COwnerDrawButton::COwnerDrawButton() { Init(0); }
COwnerDrawButton::COwnerDrawButton(int bCheckable) { Init(bCheckable); }

void COwnerDrawButton::Init(int bCheckable) {
  m_bHover = FALSE;
  m_bTracking = FALSE;
  m_nItemState = 0;
  m_nSkinStyle = 1;
  m_nIconAlpha = 255;
  m_bCheckable = bCheckable;
  m_bChecked = FALSE;
  m_bCheck = FALSE;
  m_crBkgnd = RGB(255, 255, 255);
  m_crText = RGB(81, 81, 81);
  m_pIcon = NULL;
  m_nTextAlign = 0;
  m_nTextLen = 0;
  controls::CreateSimpleFont(m_font, -12, FW_NORMAL, controls::IsNtSixOrLater() ? "微软雅黑" : "宋体");
  m_skin.Load((LPCTSTR)(controls::ProgramFolder() + "Skins\\CommonButton.bmp"));
}

COwnerDrawButton::~COwnerDrawButton() {
  m_skin.Destroy();
  delete m_pIcon;
}

void COwnerDrawButton::Repaint() {
  // Setters may run before the window exists, and InvalidateRect on a null handle would invalidate
  // every window on the desktop.
  if (::IsWindow(m_hWnd))
    Invalidate();
}

BOOL COwnerDrawButton::LoadBtnBitmap(LPCTSTR lpszPath) {
  m_skin.Destroy();
  m_skin.Load(lpszPath);
  return TRUE;
}

BOOL COwnerDrawButton::SetIconImage(LPCTSTR lpszPath, UINT nTextAlign) {
  if (!m_pIcon)
    m_pIcon = new CImage();
  // The old icon and alignment are given up before the load, so after a failed load there is no
  // icon but the new alignment holds.
  m_pIcon->Destroy();
  m_nTextAlign = (int)nTextAlign;
  return CButtonUtility::LoadPngX(lpszPath, *m_pIcon);
}

void COwnerDrawButton::SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }
void COwnerDrawButton::SetBkgndColor(COLORREF cr) { m_crBkgnd = cr; }
void COwnerDrawButton::SetTextColor(COLORREF cr) { m_crText = cr; }
void COwnerDrawButton::SetTextAlign(int nAlign) { m_nTextAlign = nAlign; }
int COwnerDrawButton::GetTextLen() { return m_nTextLen; }

void COwnerDrawButton::SetChecked(int bChecked) {
  if (m_bChecked == bChecked)
    return;
  m_bChecked = bChecked;
  Repaint();
}

int COwnerDrawButton::GetChecked() { return m_bChecked; }
void COwnerDrawButton::SetCheck(int bCheck) { m_bCheck = bCheck; }
int COwnerDrawButton::GetCheck() { return m_bCheck; }

void COwnerDrawButton::SetSkinStyle(int nStyle) {
  m_nSkinStyle = nStyle;
  Repaint();
}

CSize COwnerDrawButton::GetImageSize() {
  if (m_skin.IsNull())
    return CSize(0, 0);
  return CSize(m_skin.GetWidth() / 4, m_skin.GetHeight());
}

void COwnerDrawButton::SetImageNull() { m_skin.Destroy(); }
int COwnerDrawButton::IsValidIcon() { return m_pIcon && !m_pIcon->IsNull(); }
void COwnerDrawButton::SetToolTipText(LPCTSTR, int) {}

// MFC calls this for created and for subclassed windows, so a button from a dialog template
// becomes owner-drawn too. The low five style bits are cleared first, or the old button type would
// mix with BS_OWNERDRAW.
void COwnerDrawButton::PreSubclassWindow() {
  CButton::PreSubclassWindow();
  DWORD style = GetStyle();
  ::SetWindowLong(m_hWnd, GWL_STYLE, (LONG)((style & ~0x1FUL) | BS_OWNERDRAW));
}

BOOL COwnerDrawButton::PreTranslateMessage(MSG* pMsg) { return CButton::PreTranslateMessage(pMsg); }

// ---------------------------------------------------------------------------------------------
// Hover.

void COwnerDrawButton::OnMouseMove(UINT, CPoint) {
  // Tracking is requested once per visit, and OnMouseLeave clears the flag so the next move arms
  // it again. A failed request leaves it FALSE and is retried on the next move.
  if (!m_bTracking) {
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_HOVER | TME_LEAVE, m_hWnd, 1};
    m_bTracking = _TrackMouseEvent(&tme);
  }
  Default();
}

void COwnerDrawButton::OnMouseHover(UINT, CPoint) {
  m_bHover = TRUE;
  m_bTracking = TRUE;
  Repaint();
}

void COwnerDrawButton::OnMouseLeave() {
  m_bHover = FALSE;
  m_bTracking = FALSE;
  Repaint();
}

void COwnerDrawButton::OnTimer(UINT_PTR) { Default(); }
BOOL COwnerDrawButton::OnEraseBkgnd(CDC*) { return TRUE; }
void COwnerDrawButton::OnLButtonDown(UINT, CPoint) { Default(); }

// ---------------------------------------------------------------------------------------------
// Painting.

void COwnerDrawButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  m_nItemState = lpDIS->itemState;
  Draw(CDC::FromHandle(lpDIS->hDC), CRect(lpDIS->rcItem), lpDIS->itemState);
}

// The caps keep their width and the middle slice stretches. With a 120-pixel skin a cell is 30 and
// a slice 10, so state 2 reads from x = 60 and a 100-pixel button gets 10 + 80 + 10. At a width of
// 20 or less the middle is left out.
void COwnerDrawButton::DrawButton(CDC* pDC, CRect rect, int nState) {
  if (m_skin.IsNull())
    return;
  int c = m_skin.GetWidth() / 4, s = c / 3, h = m_skin.GetHeight();
  int xSrc = nState * c;
  HDC hDest = pDC->GetSafeHdc();
  HDC hSrc = m_skin.GetDC();
  int height = rect.Height();
  if (s > 0 && height > 0) {
    const COLORREF key = controls::kTransparentKey;
    ::TransparentBlt(hDest, rect.left, rect.top, s, height, hSrc, xSrc, 0, s, h, key);
    if (rect.Width() - 2 * s > 0)
      ::TransparentBlt(hDest, rect.left + s, rect.top, rect.Width() - 2 * s, height, hSrc, xSrc + s, 0, s, h, key);
    ::TransparentBlt(hDest, rect.right - s, rect.top, s, height, hSrc, xSrc + 2 * s, 0, s, h, key);
  }
  m_skin.ReleaseDC();
}

void COwnerDrawButton::Draw(CDC* pDC, CRect rect, UINT nItemState) {
  // A press shows only while hovered: held by the keyboard with the cursor elsewhere, the button
  // stays at cell 0. Checked and checkable gives cell 2 whatever the mouse does.
  int state = m_bHover ? ((nItemState & ODS_SELECTED) ? 2 : 1) : 0;
  if (m_bCheckable && m_bChecked)
    state = 2;

  CDC memDC;
  memDC.Attach(::CreateCompatibleDC(pDC->GetSafeHdc()));
  HBITMAP hBitmap = ::CreateCompatibleBitmap(pDC->GetSafeHdc(), rect.Width(), rect.Height());
  HGDIOBJ hOld = ::SelectObject(memDC.GetSafeHdc(), hBitmap);
  CRect local(0, 0, rect.Width(), rect.Height());
  memDC.FillSolidRect(&local, m_crBkgnd);
  DrawButton(&memDC, local, state);

  int iconWidth = 0;
  if (IsValidIcon()) {
    int iw = m_pIcon->GetWidth(), ih = m_pIcon->GetHeight();
    iconWidth = iw;
    int h = m_skin.IsNull() ? local.Height() : m_skin.GetHeight();
    int c = m_skin.IsNull() ? local.Width() : m_skin.GetWidth() / 4;
    // Without alignment 2 the icon is centred in one skin cell, not in the button: 8 pixels in a
    // cell of 30 start at (30 - 8) / 2 - 2 = 9.
    CPoint at = m_nTextAlign == 2 ? CPoint(6, (h - ih) / 2) : CPoint((c - iw) / 2 - 2, 2);
    BYTE alpha = IsWindowEnabled() ? m_nIconAlpha : 80;
    m_pIcon->AlphaBlend(memDC.GetSafeHdc(), at.x, at.y, iw, ih, 0, 0, iw, ih, alpha, AC_SRC_OVER);
  }

  CString text;
  GetWindowText(text);
  CFont* pOldFont = memDC.SelectObject(&m_font);
  memDC.SetBkMode(TRANSPARENT);
  memDC.SetTextColor(RGB(255, 255, 255));
  m_nTextLen = memDC.GetTextExtent(text).cx;
  CRect textRect(local);
  if (state == 2)
    textRect.top += 1;
  if (m_nTextAlign == 0) {
    memDC.DrawText(text, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  } else if (m_nTextAlign == 2) {
    textRect.left += IsValidIcon() ? iconWidth + 9 : 3;
    memDC.DrawText(text, &textRect, DT_SINGLELINE | DT_VCENTER);
  }
  memDC.SelectObject(pOldFont);

  // The copy comes before the bitmap is deselected, and deselecting before DeleteObject, because
  // GDI does not delete a bitmap that is still selected into a DC.
  pDC->BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &memDC, 0, 0, SRCCOPY);
  ::SelectObject(memDC.GetSafeHdc(), hOld);
  ::DeleteObject(hBitmap);
}
