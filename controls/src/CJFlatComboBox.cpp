/*
 * Gives a combo box a flat frame and arrow button that react to hover, press and focus, completes
 * typed text from the list and tells the parent about a new selection. A mouse move starts a short
 * timer, and OnTimer compares the cursor with the window and redraws when the look must change.
 * m_bPainted remembers that the raised look was drawn from there, so that repeated ticks do not
 * redraw it. OnPaint builds the whole control in memory and uses DrawItem for the selected row, as
 * the open list does for its rows.
 */
#include "CJFlatComboBox.h"

#include "ControlsShared.h"
#include "MemDC.h"
#include "resource.h"

namespace {
const UINT_PTR kHoverTimer = 1;
}

IMPLEMENT_DYNAMIC(CCJFlatComboBox, CComboBox)

BEGIN_MESSAGE_MAP(CCJFlatComboBox, CComboBox)
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_TIMER()
  ON_WM_PAINT()
  ON_CONTROL_REFLECT(CBN_SETFOCUS, &CCJFlatComboBox::OnSetFocus)
  ON_CONTROL_REFLECT(CBN_KILLFOCUS, &CCJFlatComboBox::OnKillFocus)
  ON_CONTROL_REFLECT(CBN_EDITUPDATE, &CCJFlatComboBox::OnEditUpdate)
  ON_CONTROL_REFLECT(CBN_SELCHANGE, &CCJFlatComboBox::OnSelchange)
END_MESSAGE_MAP()

CCJFlatComboBox::CCJFlatComboBox()
    : m_bLBtnDown(FALSE), m_bPainted(FALSE), m_bHasFocus(FALSE), m_bAutoComp(TRUE),
      m_clrBtnHilight(::GetSysColor(COLOR_BTNHIGHLIGHT)), m_clrBtnShadow(::GetSysColor(COLOR_BTNSHADOW)),
      m_clrBtnFace(RGB(239, 235, 239)), m_clrArrow(RGB(0, 0, 0)), m_clrBkgnd(RGB(255, 255, 255)),
      m_clrDisabledBkgnd(RGB(239, 235, 239)) {
  controls::CreateSimpleFont(m_font, -12, FW_NORMAL, controls::IsNtSixOrLater() ? "微软雅黑" : "Tahoma");
  CAfxResourceScope scope(controls::LibraryModule());
  HBITMAP hBitmap = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_COMBO_ARROWS));
  if (hBitmap) {
    BITMAP info = {};
    ::GetObject(hBitmap, sizeof(info), &info);
    // The bitmap is a strip of four equal arrows: one 64 wide gives images of 16. The image list
    // copies the pixels, so the bitmap is deleted right after.
    if (m_arrows.Create(info.bmWidth / 4, info.bmHeight, ILC_COLOR24, 4, 1))
      ImageList_AddMasked(m_arrows.GetSafeHandle(), hBitmap, RGB(0, 0, 0));
    ::DeleteObject(hBitmap);
  }
}

CCJFlatComboBox::~CCJFlatComboBox() { m_arrows.DeleteImageList(); }

void CCJFlatComboBox::EnableAutoCompletion(int bEnable) { m_bAutoComp = bEnable != 0; }

void CCJFlatComboBox::PreSubclassWindow() {
  CComboBox::PreSubclassWindow();
  // With CBS_HASSTRINGS an owner-drawn box still stores its texts, and DrawItem relies on that to
  // read them back with GetLBText.
  ModifyStyle(WS_BORDER, CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
  ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
  // Index -1 means the selection field, not a list row; 14 matches the row height from
  // MeasureItem.
  SendMessage(CB_SETITEMHEIGHT, (WPARAM)-1, 14);
}

void CCJFlatComboBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) { lpMeasureItemStruct->itemHeight = 14; }

BOOL CCJFlatComboBox::PreTranslateMessage(MSG* pMsg) {
  // Alt+key would otherwise reach menus and mnemonics behind the open list.
  if (pMsg->message == WM_SYSCHAR)
    return TRUE;
  return CComboBox::PreTranslateMessage(pMsg);
}

BOOL CCJFlatComboBox::CursorInside() {
  CPoint cursor;
  ::GetCursorPos(&cursor);
  CRect window;
  // Both the cursor and this rectangle are in screen coordinates, so no conversion is needed. The
  // window rectangle also covers an edit child, over which this control gets no mouse moves.
  GetWindowRect(&window);
  return window.PtInRect(cursor);
}

// ---------------------------------------------------------------------------------------------
// Hover, press and focus.

void CCJFlatComboBox::OnMouseMove(UINT, CPoint) {
  // Setting a timer with an id already in use restarts it, so many moves still leave one timer.
  // The direct call shows the hover look without waiting for a tick.
  SetTimer(kHoverTimer, 10, NULL);
  OnTimer(kHoverTimer);
  Default();
}

void CCJFlatComboBox::OnLButtonDown(UINT, CPoint) {
  // Set before Default, because the native handling may open the list and cause painting that
  // reads this flag.
  m_bLBtnDown = TRUE;
  Default();
}

void CCJFlatComboBox::OnLButtonUp(UINT, CPoint) {
  m_bLBtnDown = FALSE;
  Invalidate();
  Default();
}

void CCJFlatComboBox::OnTimer(UINT_PTR) {
  CClientDC dc(this);
  // A press comes before the hover test. Both the pressed and the left state stop the timer, and
  // the next mouse move starts it again; focus alone keeps the box raised after the cursor has
  // gone.
  if (m_bLBtnDown) {
    KillTimer(kHoverTimer);
    if (m_bPainted) {
      DrawCombo(&dc, pressed);
      m_bPainted = FALSE;
    }
  } else if (!CursorInside() && !m_bHasFocus) {
    KillTimer(kHoverTimer);
    if (m_bPainted) {
      DrawCombo(&dc, normal);
      m_bPainted = FALSE;
    }
  } else if (!m_bPainted) {
    m_bPainted = TRUE;
    DrawCombo(&dc, raised);
  }
}

void CCJFlatComboBox::OnSetFocus() {
  m_bHasFocus = TRUE;
  CClientDC dc(this);
  DrawCombo(&dc, raised);
}

void CCJFlatComboBox::OnKillFocus() {
  m_bHasFocus = FALSE;
  CClientDC dc(this);
  DrawCombo(&dc, normal);
}

// ---------------------------------------------------------------------------------------------
// Painting.

void CCJFlatComboBox::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CMemDC memDC(client.Width(), client.Height());
  memDC.FillSolidRect(&client, IsWindowEnabled() ? m_clrBkgnd : m_clrDisabledBkgnd);
  // Follows the same order of tests as OnTimer, so a full repaint does not undo the look the timer
  // drew.
  STATE state = m_bLBtnDown ? pressed : ((!CursorInside() && !m_bHasFocus) ? normal : raised);
  DrawCombo(&memDC, state);

  int nSel = GetCurSel();
  if (nSel != CB_ERR) {
    CRect arrow;
    GetArrowRect(&arrow);
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_COMBOBOX;
    dis.CtlID = (UINT)GetDlgCtrlID();
    dis.itemID = (UINT)nSel;
    dis.itemAction = ODA_DRAWENTIRE;
    // Without ODS_SELECTED the closed box shows the row in plain window colours, not highlighted.
    dis.itemState = ODS_DEFAULT;
    dis.hwndItem = m_hWnd;
    dis.hDC = memDC.GetSafeHdc();
    // Stays inside the frame and stops where the arrow begins. For a client area of 100 by 22 with
    // arrow images, the arrow starts at 83 and the row covers x 3 to 83 and y 2 to 20.
    dis.rcItem = CRect(client.left + 3, client.top + 2, arrow.left, client.bottom - 2);
    dis.itemData = GetItemData(nSel);
    // hwndItem is this control itself, so MFC passes the message on to its own DrawItem.
    SendMessage(WM_DRAWITEM, (WPARAM)dis.CtlID, (LPARAM)&dis);
  }
  paint.BitBlt(0, 0, client.Width(), client.Height(), &memDC, 0, 0, SRCCOPY);
}

void CCJFlatComboBox::GetArrowRect(CRect* pRect) {
  GetClientRect(pRect);
  // The frame is one pixel thinner beside the image arrow, so that arrow sits one pixel further
  // right.
  pRect->DeflateRect(HasArrowImages() ? 1 : 2, 2);
  pRect->left = pRect->right - 16;
}

void CCJFlatComboBox::DrawCombo(CDC* pDC, STATE eState) {
  CRect rect;
  GetClientRect(&rect);
  if (HasArrowImages()) {
    // Draw3dRect paints only outlines. These nested rings leave the text untouched, which lets the
    // timer and focus handlers call this without redrawing the row.
    pDC->Draw3dRect(&rect, RGB(123, 158, 189), RGB(123, 158, 189));
    rect.DeflateRect(1, 1);
    pDC->Draw3dRect(&rect, RGB(255, 255, 255), RGB(255, 255, 255));
  } else {
    pDC->Draw3dRect(&rect, m_clrBtnShadow, m_clrBtnHilight);
    rect.DeflateRect(1, 1);
    pDC->Draw3dRect(&rect, m_clrBtnFace, m_clrBtnFace);
  }
  rect.DeflateRect(1, 1);
  COLORREF inner = IsWindowEnabled() ? RGB(255, 255, 255) : m_clrBtnFace;
  pDC->Draw3dRect(&rect, inner, inner);
  DrawArrow(pDC, eState);
}

void CCJFlatComboBox::DrawArrow(CDC* pDC, STATE eState) {
  CRect arrow;
  GetArrowRect(&arrow);
  pDC->FillSolidRect(&arrow, m_clrBtnFace);
  if (HasArrowImages()) {
    // The strip order is normal, raised, pressed; the fourth image is not used here.
    int image = eState == raised ? 1 : (eState == pressed ? 2 : 0);
    m_arrows.Draw(pDC, image, arrow.TopLeft(), ILD_NORMAL);
    return;
  }
  pDC->Draw3dRect(&arrow, m_clrBtnHilight, m_clrBtnShadow);
  // Moved after the button's edge is drawn, so only the triangle shifts.
  if (eState == pressed)
    arrow.OffsetRect(1, 1);
  int cx = arrow.left + arrow.Width() / 2;
  int cy = arrow.top + arrow.Height() / 2 - 2;
  // A triangle pointing down. For an arrow area at x 80, y 2, 16 wide and 18 high, cx is 88 and cy
  // is 9, giving the corners (84, 9), (90, 9) and (87, 12).
  POINT points[3] = {{cx - 4, cy}, {cx + 2, cy}, {cx - 1, cy + 3}};
  CBrush brush(m_clrArrow);
  CPen pen(PS_SOLID, 1, m_clrArrow);
  CBrush* pOldBrush = pDC->SelectObject(&brush);
  CPen* pOldPen = pDC->SelectObject(&pen);
  pDC->Polygon(points, 3);
  // The old pen and brush go back before the local ones are destroyed, since GDI does not delete
  // an object that is still selected.
  pDC->SelectObject(pOldPen);
  pDC->SelectObject(pOldBrush);
}

void CCJFlatComboBox::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  if (lpDIS->CtlType != ODT_COMBOBOX)
    return;
  CDC* pDC = CDC::FromHandle(lpDIS->hDC);
  COLORREF text, back;
  if (!IsWindowEnabled()) {
    text = ::GetSysColor(COLOR_WINDOWTEXT);
    back = m_clrBtnFace;
  } else if (lpDIS->itemState & ODS_SELECTED) {
    text = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    back = ::GetSysColor(COLOR_HIGHLIGHT);
  } else {
    text = ::GetSysColor(COLOR_WINDOWTEXT);
    back = ::GetSysColor(COLOR_WINDOW);
  }
  CRect rect(lpDIS->rcItem);
  pDC->FillSolidRect(&rect, back);
  // An item id of -1 means there is no row, as in an empty box: the background is filled but there
  // is no text to fetch.
  if ((int)lpDIS->itemID < 0)
    return;
  CString item;
  GetLBText((int)lpDIS->itemID, item);
  COLORREF oldText = pDC->SetTextColor(text);
  int oldMode = pDC->SetBkMode(TRANSPARENT);
  CFont* pOldFont = pDC->SelectObject(&m_font);
  pDC->DrawText(item, &rect, DT_SINGLELINE | DT_VCENTER);
  pDC->SelectObject(pOldFont);
  pDC->SetBkMode(oldMode);
  pDC->SetTextColor(oldText);
}

// ---------------------------------------------------------------------------------------------
// Auto-completion and selection.

void CCJFlatComboBox::OnEditUpdate() {
  if (!m_bAutoComp)
    return;
  CString text;
  GetWindowText(text);
  int n = text.GetLength();
  // Read before SelectString, which replaces the text and moves the selection. The low word is the
  // start and the high word the end.
  DWORD sel = GetEditSel();
  int start = (short)LOWORD(sel), end = (short)HIWORD(sel);
  BOOL valid = sel != (DWORD)CB_ERR;
  // Finds the first row that begins with the text, ignoring case, and puts it into the edit field.
  // Without a match the typed text and caret are put back.
  if (SelectString(-1, text) == CB_ERR) {
    SetWindowText(text);
    if (valid)
      SetEditSel(start, end);
  }
  if (valid && end < n)
    SetEditSel(start, end);
  else
    SetEditSel(n, -1);
}

void CCJFlatComboBox::OnSelchange() {
  CWnd* pFocus = GetFocus();
  if (pFocus && pFocus->GetSafeHwnd() == m_hWnd) {
    CWnd* pFrame = GetParentFrame();
    // Moves the focus off the box after a choice. A dialog without a frame window above it has no
    // parent frame, and the focus then stays.
    if (pFrame)
      pFrame->SetFocus();
  }
  // The reflected handler uses up CBN_SELCHANGE, so the parent learns of the change from this
  // message, with the control's pointer in lParam. SendMessage returns only after the parent has
  // handled it.
  CWnd* pParent = GetParent();
  if (pParent)
    pParent->SendMessage(WM_FLATCOMBO_SELCHANGE, 0, (LPARAM)this);
}
