// The standard controls: creation and the reflection of owner-draw messages to the control.
#include "AfxState.h"

// Creates the standard Windows controls and routes owner-draw messages, which Windows sends to the
// parent, back to the control they concern. Creation passes the system class name to CWnd. When a
// parent reflects a message, OnChildNotify offers it first to the control's drawing methods and
// falls back to CWnd if it is not one of theirs. Statics and buttons use the shared
// AfxReflectDrawItem, while list boxes and combo boxes share a template that also covers
// measuring, comparing and deleting items. The same two share a helper for reading item text.
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}

// TRUE tells the caller that the message is dealt with and that pResult, if given, holds the
// answer.
BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (AfxReflectDrawItem(this, message, lParam, pResult))
    return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (AfxReflectDrawItem(this, message, lParam, pResult))
    return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("EDIT", NULL, dwStyle, rect, pParentWnd, nID);
}

// Takes both ends packed in one value, start in the low word and end in the high word: 0x00050002
// selects from position 2 up to 5. Positions above 65535 do not fit and need the two-integer
// overload.
void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll) {
  SendMessage(EM_SETSEL, LOWORD(dwSelection), HIWORD(dwSelection));
  // EM_SETSEL alone does not move the view, so the caret is scrolled into sight unless the caller
  // declines.
  if (!bNoScroll)
    SendMessage(EM_SCROLLCARET);
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll) {
  SendMessage(EM_SETSEL, nStartChar, nEndChar);
  if (!bNoScroll)
    SendMessage(EM_SCROLLCARET);
}

// The buffer's first WORD tells the control how many characters fit, hence the minimum of 2. The
// control adds no terminator, so the caller must use the returned count.
int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const {
  if (nMaxLength < 2)
    return 0;
  *(WORD*)lpszBuffer = (WORD)nMaxLength;
  return (int)SendMessage(EM_GETLINE, nIndex, (LPARAM)lpszBuffer);
}

namespace {

// An item's text of a list box or combo box: the length message, then the text message; a
// missing item (LB_ERR and CB_ERR are both -1) gives an empty text.
void ReadItemText(const CWnd* pCtrl, UINT lenMsg, UINT textMsg, int nIndex, CString& rString) {
  int nLen = (int)pCtrl->SendMessage(lenMsg, nIndex);
  if (nLen == LB_ERR) {
    rString.Empty();
    return;
  }
  // The length excludes the terminator: a text of 5 characters needs a buffer of 6. ReleaseBuffer
  // then sets the string's length from the terminator the control wrote.
  pCtrl->SendMessage(textMsg, nIndex, (LPARAM)rString.GetBuffer(nLen + 1));
  rString.ReleaseBuffer();
}

}  // namespace

// WS_CHILD is added here, so callers may leave it out of dwStyle.
BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::CreateEx(0, "LISTBOX", NULL, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

void CListBox::GetText(int nIndex, CString& rString) const {
  ReadItemText(this, LB_GETTEXTLEN, LB_GETTEXT, nIndex, rString);
}

// The answer is packed: the low word is the index of the item nearest to pt, the high word is
// nonzero when pt lies outside the client area. The index alone is therefore no proof of a hit.
UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const {
  DWORD dw = (DWORD)SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
  bOutside = HIWORD(dw) != 0;
  return LOWORD(dw);
}

namespace {

// The owner-draw messages every list-like control takes for itself.
template <typename Control>
BOOL OwnerDrawNotify(Control* pCtrl, UINT message, LPARAM lParam, LRESULT* pResult) {
  // TRUE is the answer for a handled message, except for WM_COMPAREITEM, where the result is the
  // sort order itself: negative, zero or positive.
  LRESULT lResult = TRUE;
  switch (message) {
    case WM_DRAWITEM:
      pCtrl->DrawItem((LPDRAWITEMSTRUCT)lParam);
      break;
    case WM_MEASUREITEM:
      pCtrl->MeasureItem((LPMEASUREITEMSTRUCT)lParam);
      break;
    case WM_COMPAREITEM:
      lResult = pCtrl->CompareItem((LPCOMPAREITEMSTRUCT)lParam);
      break;
    case WM_DELETEITEM:
      pCtrl->DeleteItem((LPDELETEITEMSTRUCT)lParam);
      break;
    default:
      // Leaves pResult untouched, so the base class can still supply the result.
      return FALSE;
  }
  if (pResult)
    *pResult = lResult;
  return TRUE;
}

}  // namespace

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (OwnerDrawNotify(this, message, lParam, pResult))
    return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::CreateEx(0, "COMBOBOX", NULL, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

void CComboBox::GetLBText(int nIndex, CString& rString) const {
  ReadItemText(this, CB_GETLBTEXTLEN, CB_GETLBTEXT, nIndex, rString);
}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (OwnerDrawNotify(this, message, lParam, pResult))
    return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("SCROLLBAR", NULL, dwStyle, rect, pParentWnd, nID);
}

// Overwrites cbSize and fMask, so the caller need not prepare the structure; only the fields that
// nMask asks for are filled in.
BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask) {
  lpScrollInfo->cbSize = sizeof(SCROLLINFO);
  lpScrollInfo->fMask = nMask;
  return ::GetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo);
}
