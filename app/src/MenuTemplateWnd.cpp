/*
 * Shows a small pop-up menu that paints its own rows and reports a chosen one to its owner. The
 * caller adds items while the window exists; each one enlarges the stored width and height, which
 * ShowAt then applies. Painting lays the rows out and records their rectangles, and the mouse
 * handlers find rows through those rectangles. Releasing the left button, losing the capture or
 * switching programs hides the window without destroying it, so it can be shown again.
 */
#include "MenuTemplateWnd.h"

#include <algorithm>

#include <MemDC1.h>

namespace {
const COLORREF kMenuBack = RGB(240, 240, 240);
const COLORREF kMenuLine = RGB(224, 224, 224);
const COLORREF kMenuHover = RGB(200, 200, 200);
const COLORREF kMenuFrame = RGB(200, 200, 200);

// The old pen goes back before the local pen is destroyed, because a GDI object must not be
// deleted while selected. LineTo leaves out the end point.
void Line(CDC* pDC, int x1, int y1, int x2, int y2, COLORREF colour) {
  CPen pen(PS_SOLID, 1, colour);
  CPen* old = pDC->SelectObject(&pen);
  pDC->MoveTo(x1, y1);
  pDC->LineTo(x2, y2);
  pDC->SelectObject(old);
}
}  // namespace

CMenuListCtrl::CMenuListCtrl() : m_nRowHeight(22), m_nHover(-1), m_pMenu(NULL) {
  ::SetRectEmpty(&m_rcList);
  LOGFONTA lf = {};
  // A negative height asks for characters 13 units high; a positive one would mean the whole cell.
  lf.lfHeight = -13;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = 0;
  lstrcpynA(lf.lfFaceName, "微软雅黑", LF_FACESIZE);
  m_font.CreateFontIndirect(&lf);
}

void CMenuListCtrl::Paint(CDC* pDC) {
  pDC->FillSolidRect(&m_rcList, kMenuBack);
  const RECT& r = m_rcList;
  // A grey line beside a white one gives an engraved groove; item text starts to its right, at 30.
  Line(pDC, r.left + 24, r.top + 5, r.left + 24, r.bottom - 5, kMenuLine);
  Line(pDC, r.left + 25, r.top + 5, r.left + 25, r.bottom - 5, RGB(255, 255, 255));
  int y = r.top;
  for (size_t i = 0; i < m_items.size(); ++i) {
    // A separator takes half a row, the same amounts AddMenuItem adds to the window height. With
    // the list top at 5, text, separator, text occupy 5 to 27, 27 to 38 and 38 to 60.
    int height = m_items[i].id != 0 ? m_nRowHeight : m_nRowHeight / 2;
    RECT item = {r.left, y, r.right, y + height};
    DrawItem(pDC, (int)i, item);
    m_items[i].rect = item;
    y += height;
  }
}

void CMenuListCtrl::DrawItem(CDC* pDC, int index, const RECT& rect) {
  if (index < 0 || index >= (int)m_items.size()) return;
  const MENUITEMREC& item = m_items[index];
  if (item.id == 0) {
    // A quarter of 22 is 5, so the two lines fall at 5 and 6, the middle of the 11 pixel separator
    // row.
    int y = rect.top + m_nRowHeight / 4;
    Line(pDC, rect.left + 30, y, rect.right, y, kMenuLine);
    Line(pDC, rect.left + 30, y + 1, rect.right, y + 1, RGB(255, 255, 255));
    return;
  }
  // Separators have returned by now, so they show no highlight even when the hover index points at
  // one.
  if (index == m_nHover)
    pDC->FillSolidRect(rect.left + 2, rect.top, rect.right - rect.left - 6, rect.bottom - rect.top, kMenuHover);
  CFont* old = pDC->SelectObject(&m_font);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(RGB(0, 0, 0));
  CRect text(rect);
  text.left += 30;
  pDC->DrawText(item.text, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  pDC->SelectObject(old);
}

// Before the first paint the rectangles are empty and nothing is hit. A separator is found like
// any other row; its id 0 is what keeps it from being chosen.
int CMenuListCtrl::ItemFromPoint(int x, int y) const {
  POINT pt = {x, y};
  for (size_t i = 0; i < m_items.size(); ++i)
    if (::PtInRect(&m_items[i].rect, pt)) return (int)i;
  return -1;
}

int CMenuListCtrl::GetItemId(int index) const {
  return index >= 0 && index < (int)m_items.size() ? m_items[index].id : 0;
}

int CMenuListCtrl::GetTextWidth(CDC* pDC, const CString& text) {
  CFont* old = pDC->SelectObject(&m_font);
  CSize size = pDC->GetTextExtent(text);
  pDC->SelectObject(old);
  // The 50 covers the 30 pixels left of the text and 20 to its right: a text 80 wide needs 130.
  return size.cx + 50;
}

BEGIN_MESSAGE_MAP(CMenuTemplateWnd, CDialog)
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_CAPTURECHANGED()
  ON_WM_ACTIVATEAPP()
END_MESSAGE_MAP()

CMenuTemplateWnd::CMenuTemplateWnd(UINT templateId, CWnd* pOwner, CWnd* pParent)
    : CDialog(templateId, pParent), m_pOwner(pOwner), m_nWidth(50), m_nHeight(10) {
  m_list.m_pMenu = this;
}

BOOL CMenuTemplateWnd::OnInitDialog() {
  CDialog::OnInitDialog();
  UpdateListRect();
  return TRUE;
}

void CMenuTemplateWnd::UpdateListRect() {
  GetClientRect(&m_list.m_rcList);
  // Half of the initial height of 10 lies above the rows; the other half remains below them.
  m_list.m_rcList.top += 5;
}

void CMenuTemplateWnd::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  UpdateListRect();
}

// Text is measured with a device context of this window. Id 0 marks a separator for drawing and
// clicking, so a text item needs another id.
void CMenuTemplateWnd::AddMenuItem(const CString& text, CImage* icon, int id) {
  MENUITEMREC item;
  item.icon = icon;
  ::SetRectEmpty(&item.rect);
  if (id == -1) {
    item.text = MENU_SEPARATOR_TEXT;
    item.id = 0;
    m_list.m_items.push_back(item);
    m_nWidth = std::max(m_nWidth, 60);
    m_nHeight += m_list.m_nRowHeight / 2;
    return;
  }
  item.text = text;
  item.id = id;
  m_list.m_items.push_back(item);
  CClientDC dc(this);
  m_nWidth = std::max(m_nWidth, m_list.GetTextWidth(&dc, text));
  m_nHeight += m_list.m_nRowHeight;
}

void CMenuTemplateWnd::ClearMenuItems() {
  m_list.m_items.clear();
  // An old hover index could highlight a row of the next set of items.
  m_list.m_nHover = -1;
  m_nWidth = 50;
  m_nHeight = 10;
}

void CMenuTemplateWnd::ShowAt(int x, int y) {
  SetWindowPos(&CWnd::wndTopMost, x, y, m_nWidth, m_nHeight, SWP_NOACTIVATE);
  ShowWindow(SW_SHOWNOACTIVATE);
}

// OnPaint covers the whole client area, so erasing it first would only add flicker.
BOOL CMenuTemplateWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CMenuTemplateWnd::OnPaint() {
  CPaintDC paint(this);
  CMemDC1 dc(&paint);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, kMenuBack);
  m_list.Paint(&dc);
  // The frame comes last because the list's background reaches the side and bottom edges and would
  // paint over it.
  dc.Draw3dRect(&client, kMenuFrame, kMenuFrame);
}

void CMenuTemplateWnd::OnMouseMove(UINT nFlags, CPoint point) {
  if (::PtInRect(&m_list.m_rcList, point)) {
    int index = m_list.ItemFromPoint(point.x, point.y);
    // Repainting only on a change avoids a redraw for every mouse move. Below the last row the
    // index is -1, which clears the highlight.
    if (index != m_list.m_nHover) {
      if (m_list.m_nHover != -1) {
        m_list.m_nHover = -1;
        Invalidate();
      }
      m_list.m_nHover = index;
      Invalidate();
    }
  }
  CDialog::OnMouseMove(nFlags, point);
}

void CMenuTemplateWnd::OnLButtonUp(UINT nFlags, CPoint point) {
  // The row is looked up first. Releasing a held capture runs OnCaptureChanged inside the call,
  // which already hides the menu; the Hide that follows then does nothing.
  int index = m_list.ItemFromPoint(point.x, point.y);
  ::ReleaseCapture();
  Hide();
  int id = index != -1 ? m_list.GetItemId(index) : 0;
  // The menu is hidden before this call, which waits for the owner's handler. A release outside
  // the rows or on a separator gives id 0 and sends nothing.
  if (id != 0 && m_pOwner && m_pOwner->GetSafeHwnd())
    m_pOwner->SendMessage(WM_MENU_COMMAND, (WPARAM)id, 0);
  CDialog::OnLButtonUp(nFlags, point);
}

// A menu that lost the mouse (another window took it, the user switched programs) would stay
// on top with nothing to close it: it closes as a click outside would.
void CMenuTemplateWnd::OnCaptureChanged(CWnd* pWnd) {
  if (pWnd != this) Hide();
  CDialog::OnCaptureChanged(pWnd);
}

void CMenuTemplateWnd::OnActivateApp(BOOL bActive, DWORD dwThreadID) {
  if (!bActive) Hide();
  CDialog::OnActivateApp(bActive, dwThreadID);
}

void CMenuTemplateWnd::Hide() {
  if (GetSafeHwnd() && IsWindowVisible()) ShowWindow(SW_HIDE);
}
