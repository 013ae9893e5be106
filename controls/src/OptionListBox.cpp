/*
 * Draws a list box with its own row height, colours and frame, and keeps a number beside each
 * text. Each row exists twice, in the window's list and in m_items, and both are addressed by the
 * same index. Rows must therefore be added through AddItem, and the window must not sort them.
 */
#include "OptionListBox.h"

#include "ControlsShared.h"

BEGIN_MESSAGE_MAP(COptionListBox, CListBox)
  ON_WM_ERASEBKGND()
  ON_WM_NCPAINT()
END_MESSAGE_MAP()

COptionListBox::COptionListBox(int bFlat) : m_bFlat(bFlat) {
  if (controls::IsNtSixOrLater())
    controls::CreateSimpleFont(m_font, -13, FW_NORMAL, "微软雅黑");
  else
    controls::CreateSimpleFont(m_font, 13, FW_NORMAL, "宋体");
}

COptionListBox::~COptionListBox() {
  for (POSITION pos = m_items.GetHeadPosition(); pos;)
    delete m_items.GetNext(pos);
  m_items.RemoveAll();
}

int COptionListBox::AddItem(LPCTSTR lpszText, int nValue) {
  int row = (int)SendMessage(LB_ADDSTRING, 0, (LPARAM)lpszText);
  _LISTBOXITEM* pItem = new _LISTBOXITEM;
  pItem->nValue = nValue;
  pItem->strText = lpszText;
  m_items.AddTail(pItem);
  return row;
}

// A negative row and one past the end both give -1, which a caller cannot tell from a stored value
// of -1.
int COptionListBox::GetItemValue(int nRow) const {
  POSITION pos = nRow >= 0 ? m_items.FindIndex(nRow) : NULL;
  return pos ? m_items.GetAt(pos)->nValue : -1;
}

void COptionListBox::PreSubclassWindow() { CListBox::PreSubclassWindow(); }

void COptionListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) { lpMeasureItemStruct->itemHeight = 28; }

BOOL COptionListBox::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, RGB(255, 255, 255));
  return TRUE;
}

void COptionListBox::OnNcPaint() {
  // A flat list has no frame at all, so default border painting is skipped as well.
  if (m_bFlat)
    return;
  Default();
  CWindowDC dc(this);
  CRect window;
  GetWindowRect(&window);
  CRect rect(0, 0, window.Width(), window.Height());
  dc.Draw3dRect(&rect, RGB(255, 255, 255), RGB(255, 255, 255));
  // The second ring lies one pixel further in, giving a white outer line and a pale blue inner
  // one.
  rect.DeflateRect(1, 1);
  dc.Draw3dRect(&rect, RGB(158, 206, 226), RGB(158, 206, 226));
}

void COptionListBox::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  // An empty list box can still be asked to draw, with an item number of -1 that matches no row.
  if (GetCount() <= 0 || (int)lpDIS->itemID < 0)
    return;
  // Changes of focus alone are ignored, as no focus mark is drawn.
  if (!(lpDIS->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
    return;
  POSITION pos = m_items.FindIndex((INT_PTR)lpDIS->itemID);
  if (!pos)
    return;
  _LISTBOXITEM* pItem = m_items.GetAt(pos);
  CRect row;
  SendMessage(LB_GETITEMRECT, lpDIS->itemID, (LPARAM)&row);
  CDC* pDC = CDC::FromHandle(lpDIS->hDC);
  CFont* pOldFont = pDC->SelectObject(&m_font);
  BOOL selected = (lpDIS->itemState & ODS_SELECTED) != 0;
  COLORREF back = RGB(255, 255, 255), text = RGB(55, 55, 55);
  // A flat list shows its selected row like the others.
  if (selected && !m_bFlat) {
    back = RGB(200, 0, 0);
    text = RGB(255, 255, 255);
  }
  pDC->FillSolidRect(&row, back);
  int oldMode = pDC->SetBkMode(TRANSPARENT);
  COLORREF oldColor = pDC->SetTextColor(text);
  CRect textRect(row.left + 10, row.top, row.right, row.bottom);
  pDC->DrawText(pItem->strText, &textRect, DT_SINGLELINE | DT_VCENTER);
  pDC->SetTextColor(oldColor);
  pDC->SetBkMode(oldMode);
  pDC->SelectObject(pOldFont);
}
