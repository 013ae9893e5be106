// CCheckListBox: an owner-drawn list box with a tick box in front of each row.
//
// The list box's own item data points at a RowState that holds the tick, the enabled flag and
// the caller's item data; rows added with LB_ADDSTRING directly start unticked.
#include "AfxState.h"

IMPLEMENT_DYNAMIC(CCheckListBox, CListBox)

struct CCheckListBox::RowState {
  DWORD_PTR dwData = 0;
  int nCheck = 0;
  // Matches what IsEnabled reports for a row without a RowState, so creating one does not change
  // the row.
  BOOL bEnabled = TRUE;
};

BEGIN_MESSAGE_MAP(CCheckListBox, CListBox)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

namespace {
const int kBoxSize = 13;
const int kBoxMargin = 2;

void RedrawRow(CListBox* pList, int nIndex) {
  CRect rc;
  // No background erase is requested, because drawing the row fills both the box strip and the
  // text area.
  if (pList->GetItemRect(nIndex, &rc) != LB_ERR)
    pList->InvalidateRect(&rc, FALSE);
}
}  // namespace

CCheckListBox::CCheckListBox() {}

CCheckListBox::~CCheckListBox() {}

BOOL CCheckListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // The tick boxes need an owner-drawn list that keeps its strings.
  if (!(dwStyle & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)))
    dwStyle |= LBS_OWNERDRAWFIXED;
  // DrawItem fetches the row's text with GetText, which needs the list box to store the strings.
  return CListBox::Create(dwStyle | LBS_HASSTRINGS, rect, pParentWnd, nID);
}

void CCheckListBox::PreSubclassWindow() {
  CListBox::PreSubclassWindow();
}

// A NULL result means a bad index or, with bCreate FALSE, a row still at its defaults. With
// bCreate TRUE the new state is stored in the row and belongs to it until DeleteItem frees it.
CCheckListBox::RowState* CCheckListBox::GetRow(int nIndex, BOOL bCreate) const {
  if (nIndex < 0 || nIndex >= GetCount())
    return NULL;
  // The message is sent directly because this class's GetItemData returns the caller's value, not
  // the RowState pointer.
  LRESULT data = SendMessage(LB_GETITEMDATA, nIndex);
  if (data == LB_ERR)
    return NULL;
  RowState* pRow = (RowState*)data;
  if (!pRow && bCreate) {
    pRow = new RowState();
    SendMessage(LB_SETITEMDATA, nIndex, (LPARAM)pRow);
  }
  return pRow;
}

// Repaints the row but does not notify the parent; CLBN_CHKCHANGE is sent only by the mouse and
// keyboard paths.
void CCheckListBox::SetCheck(int nIndex, int nCheck) {
  RowState* pRow = GetRow(nIndex, TRUE);
  if (!pRow)
    return;
  pRow->nCheck = nCheck;
  RedrawRow(this, nIndex);
}

int CCheckListBox::GetCheck(int nIndex) const {
  RowState* pRow = GetRow(nIndex, FALSE);
  return pRow ? pRow->nCheck : 0;
}

void CCheckListBox::Enable(int nIndex, BOOL bEnabled) {
  RowState* pRow = GetRow(nIndex, TRUE);
  if (!pRow)
    return;
  pRow->bEnabled = bEnabled;
  RedrawRow(this, nIndex);
}

BOOL CCheckListBox::IsEnabled(int nIndex) const {
  RowState* pRow = GetRow(nIndex, FALSE);
  return pRow ? pRow->bEnabled : TRUE;
}

DWORD_PTR CCheckListBox::GetItemData(int nIndex) const {
  RowState* pRow = GetRow(nIndex, FALSE);
  return pRow ? pRow->dwData : 0;
}

// The value goes into the RowState. Sending LB_SETITEMDATA with it instead would overwrite the
// pointer that GetRow and DeleteItem cast back.
int CCheckListBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
  RowState* pRow = GetRow(nIndex, TRUE);
  if (!pRow)
    return LB_ERR;
  pRow->dwData = dwItemData;
  return 0;
}

CRect CCheckListBox::OnGetCheckPosition(CRect rectItem, CRect rectCheckBox) {
  (void)rectCheckBox;
  // The box shrinks in low rows to leave a pixel above and below. A row 20 high gets a box of 13
  // starting 3 below its top; a row 12 high gets a box of 10 starting 1 below.
  int size = rectItem.Height() - 2 < kBoxSize ? rectItem.Height() - 2 : kBoxSize;
  int top = rectItem.top + (rectItem.Height() - size) / 2;
  return CRect(rectItem.left + kBoxMargin, top, rectItem.left + kBoxMargin + size, top + size);
}

void CCheckListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  // Called with the area right of the tick box; draws the row's text.
  if ((int)lpDrawItemStruct->itemID < 0)
    return;
  CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
  BOOL bSelected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
  BOOL bEnabled = IsWindowEnabled() && IsEnabled((int)lpDrawItemStruct->itemID);
  COLORREF bk = bSelected ? ::GetSysColor(COLOR_HIGHLIGHT) : ::GetSysColor(COLOR_WINDOW);
  // Disabled wins over selected for the text colour, while the background still shows the
  // selection.
  COLORREF fg = !bEnabled ? ::GetSysColor(COLOR_GRAYTEXT)
                          : bSelected ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : ::GetSysColor(COLOR_WINDOWTEXT);
  CRect rc(lpDrawItemStruct->rcItem);
  pDC->FillSolidRect(&rc, bk);
  CString text;
  GetText((int)lpDrawItemStruct->itemID, text);
  COLORREF oldText = pDC->SetTextColor(fg);
  int oldMode = pDC->SetBkMode(TRANSPARENT);
  rc.left += 2;
  pDC->DrawText(text, &rc, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  // The device context belongs to the sender of the message, so its mode and colour are put back.
  pDC->SetBkMode(oldMode);
  pDC->SetTextColor(oldText);
  if (lpDrawItemStruct->itemState & ODS_FOCUS)
    pDC->DrawFocusRect(&lpDrawItemStruct->rcItem);
}

void CCheckListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  CClientDC dc(this);
  TEXTMETRIC tm;
  dc.GetTextMetrics(&tm);
  int h = tm.tmHeight + 2;
  // The minimum of 15 lets OnGetCheckPosition use the full box size. A text height of 11 gives 13,
  // raised to 15; a text height of 16 gives 18.
  lpMeasureItemStruct->itemHeight = h < kBoxSize + 2 ? kBoxSize + 2 : h;
}

void CCheckListBox::DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct) {
  // A row that never got a RowState holds a null pointer here, which delete ignores.
  delete (RowState*)lpDeleteItemStruct->itemData;
}

// Paints the tick box itself and hands DrawItem only the rest of the row, so a derived class can
// replace the text drawing without handling the box.
BOOL CCheckListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM) {
    // Works on a copy, so the changed rectangle and item data do not reach the sender's structure.
    DRAWITEMSTRUCT dis = *(LPDRAWITEMSTRUCT)lParam;
    if ((int)dis.itemID >= 0) {
      CDC* pDC = CDC::FromHandle(dis.hDC);
      CRect rcItem(dis.rcItem);
      CRect rcBox = OnGetCheckPosition(rcItem, CRect(0, 0, kBoxSize, kBoxSize));
      // With a full-size box the strip is 17 wide: margin 2, box 13, margin 2. It keeps the window
      // colour even when the row is selected, and the text area starts where it ends.
      pDC->FillSolidRect(rcItem.left, rcItem.top, rcBox.right + kBoxMargin - rcItem.left, rcItem.Height(),
                         ::GetSysColor(COLOR_WINDOW));
      // Painting does not allocate state; a row without one is drawn unticked and enabled.
      RowState* pRow = GetRow((int)dis.itemID, FALSE);
      UINT state = DFCS_BUTTONCHECK | DFCS_FLAT;
      if (pRow && pRow->nCheck)
        state |= DFCS_CHECKED;
      if (!IsWindowEnabled() || (pRow && !pRow->bEnabled))
        state |= DFCS_INACTIVE;
      pDC->DrawFrameControl(&rcBox, DFC_BUTTON, state);
      // The row's own data, as the caller set it, for DrawItem of a derived class.
      dis.itemData = pRow ? pRow->dwData : 0;
      dis.rcItem.left = rcBox.right + kBoxMargin;
    }
    DrawItem(&dis);
    if (pResult)
      *pResult = TRUE;
    return TRUE;
  }
  if (message == WM_DELETEITEM) {
    DeleteItem((LPDELETEITEMSTRUCT)lParam);
    if (pResult)
      *pResult = TRUE;
    return TRUE;
  }
  return CListBox::OnChildNotify(message, wParam, lParam, pResult);
}

void CCheckListBox::ToggleAt(CPoint point) {
  BOOL bOutside = TRUE;
  int nIndex = (int)ItemFromPoint(point, bOutside);
  if (bOutside || nIndex < 0 || nIndex >= GetCount())
    return;
  CRect rcItem;
  GetItemRect(nIndex, &rcItem);
  CRect rcBox = OnGetCheckPosition(rcItem, CRect(0, 0, kBoxSize, kBoxSize));
  // The margin right of the box still counts as the box. With rcItem.left at 0 and a full-size
  // box, x up to 17 toggles and 18 does not.
  if (point.x > rcBox.right + kBoxMargin || !IsEnabled(nIndex))
    return;
  int nCheck = GetCheck(nIndex);
  // Two states cycle 0, 1, 0; three states cycle 0, 1, 2, 0.
  int nStates = (m_nStyle == BS_AUTO3STATE || m_nStyle == BS_3STATE) ? 3 : 2;
  // The new state is stored before the parent is notified, so its handler can read it with
  // GetCheck.
  SetCheck(nIndex, (nCheck + 1) % nStates);
  ::SendMessage(::GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CLBN_CHKCHANGE), (LPARAM)m_hWnd);
}

void CCheckListBox::OnLButtonDown(UINT nFlags, CPoint point) {
  SetFocus();
  // The tick changes and the parent is notified before the base class handles the click, so the
  // selection may not have moved yet when CLBN_CHKCHANGE arrives.
  ToggleAt(point);
  CListBox::OnLButtonDown(nFlags, point);
}

void CCheckListBox::OnLButtonDblClk(UINT nFlags, CPoint point) {
  // The second press of a quick pair arrives as a double click instead of a button-down; without
  // this call it would not toggle the box.
  ToggleAt(point);
  CListBox::OnLButtonDblClk(nFlags, point);
}

void CCheckListBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_SPACE) {
    // Space acts on the row with the caret, whether or not it is selected. The key is still passed
    // to the base class afterwards.
    int nIndex = GetCaretIndex();
    if (nIndex >= 0 && IsEnabled(nIndex)) {
      int nStates = (m_nStyle == BS_AUTO3STATE || m_nStyle == BS_3STATE) ? 3 : 2;
      SetCheck(nIndex, (GetCheck(nIndex) + 1) % nStates);
      ::SendMessage(::GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CLBN_CHKCHANGE), (LPARAM)m_hWnd);
    }
  }
  CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
}
