/*
 * Keeps the list box items in step with the rows in m_rows and draws from the rows, not from the
 * item text. A change goes to the model first, then to the matching item or its repaint, and last
 * to Changed, so the callback sees the finished state. The row methods skip the window work while
 * there is no list box handle. The link is only painted text: HitTestViewLink finds it by geometry
 * for both the cursor and the clicks.
 */
#include "MsgCenterListCtrl.h"

#include <GlobalData.h>

namespace {
// The link cell starts 20 + 1 + 250 + 1 + 130 + 1 = 403 pixels after the first column, and
// DrawItem shifts the columns by the icon's width plus 5. A 16 pixel icon puts the link at 424,
// within the clickable 419 to 449, so the widths and kLinkLeft must change together.
const int kColumnWidths[] = {20, 250, 130, 50};
const COLORREF kSelectedBack = RGB(255, 220, 150);
const COLORREF kTextColour = RGB(55, 55, 55);
const COLORREF kLinkColour = RGB(80, 160, 220);
const COLORREF kFrameColour = RGB(200, 220, 255);

void CellText(CDC* dc, const CString& text, const CRect& rect, COLORREF colour) {
  dc->SetTextColor(colour);
  CRect cell = rect;
  dc->DrawText(text, &cell, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
}
}  // namespace

const char* MessageFontFace() {
  return CGlobalData::Instance()->GetOSversion() >= OS_VISTA_32 ? "微软雅黑" : "Arial";
}

BEGIN_MESSAGE_MAP(CMsgCenterListCtrl, CListBox)
  ON_WM_NCPAINT()
  ON_WM_SETCURSOR()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CMsgCenterListCtrl::CMsgCenterListCtrl(const CString& storePath)
    : m_rows(storePath), m_pUnreadIcon(NULL), m_pReadIcon(NULL), m_nPressedRow(-1) {
  m_font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, MessageFontFace());
}

CMsgCenterListCtrl::~CMsgCenterListCtrl() {}

void CMsgCenterListCtrl::SetIcons(CImage* unread, CImage* read) {
  m_pUnreadIcon = unread;
  m_pReadIcon = read;
  if (GetSafeHwnd()) Invalidate();
}

void CMsgCenterListCtrl::Changed() {
  if (m_rowsChanged) m_rowsChanged();
}

void CMsgCenterListCtrl::MirrorNewTopRow() {
  // The count check adds an item only while the model is ahead, so an item without a row is not
  // created here.
  if (GetSafeHwnd() && GetCount() < (int)m_rows.Rows().size()) InsertString(0, m_rows.Rows()[0].title);
}

void CMsgCenterListCtrl::RepaintRow(int row) {
  CRect rect;
  if (GetSafeHwnd() && GetItemRect(row, &rect) != LB_ERR) InvalidateRect(&rect, FALSE);
}

void CMsgCenterListCtrl::LoadStored() {
  std::vector<MessageRecord> messages;
  std::vector<int> readFlags;
  m_rows.Store().Load(messages, readFlags);
  // Each new row goes on top, so the message stored last ends at index 0.
  for (size_t i = 0; i < messages.size(); ++i) InsertMessage(messages[i], (WORD)readFlags[i]);
}

int CMsgCenterListCtrl::InsertMessage(const MessageRecord& message, WORD read) {
  size_t before = m_rows.Rows().size();
  int row = m_rows.InsertRow(message, read);
  // InsertRow returns an index either way; only a grown row count tells a new row, which needs an
  // item, from an updated one, which needs just a repaint.
  if (m_rows.Rows().size() > before)
    MirrorNewTopRow();
  else
    RepaintRow(row);
  Changed();
  return row;
}

BOOL CMsgCenterListCtrl::TakeReply(const CString& reply, MessageRecord& message) {
  BOOL taken = m_rows.TakeReply(reply, message);
  if (taken) {
    MirrorNewTopRow();
    Changed();
  }
  return taken;
}

void CMsgCenterListCtrl::OpenRow(int row) {
  if (!ValidRow(row)) return;
  m_rows.OpenRow(row);
  RepaintRow(row);
  Changed();
}

void CMsgCenterListCtrl::DeleteRow(int row) {
  if (!ValidRow(row)) return;
  m_rows.DeleteRow(row);
  if (GetSafeHwnd()) DeleteString(row);
  Changed();
}

void CMsgCenterListCtrl::UpdateDateLabels() {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  m_rows.UpdateDateLabels(now);
  if (GetSafeHwnd()) Invalidate(FALSE);
}

int CMsgCenterListCtrl::RowId(int row) const { return ValidRow(row) ? m_rows.Rows()[row].id : 0; }
CString CMsgCenterListCtrl::RowUrl(int row) const { return ValidRow(row) ? m_rows.Rows()[row].url : CString(); }
int CMsgCenterListCtrl::RowUnread(int row) const { return ValidRow(row) ? m_rows.Rows()[row].read : 0; }

int CMsgCenterListCtrl::HitTestViewLink(CPoint point) {
  if (!GetSafeHwnd() || GetCount() == 0) return -1;
  BOOL outside = TRUE;
  int row = (int)ItemFromPoint(point, outside);
  CRect rect;
  // ItemFromPoint names the nearest item even for a point below the last one, hence the outside
  // flag.
  if (outside || GetItemRect(row, &rect) == LB_ERR) return -1;
  // In a 24 pixel row the 20 pixel link starts (24 - 20) / 2 = 2 pixels down.
  int top = rect.top + (rect.Height() - kLinkHeight) / 2;
  CRect link(rect.left + kLinkLeft, top, rect.left + kLinkLeft + kLinkWidth, top + kLinkHeight);
  return link.PtInRect(point) ? row : -1;
}

void CMsgCenterListCtrl::MeasureItem(LPMEASUREITEMSTRUCT measure) { measure->itemHeight = kRowHeight; }

void CMsgCenterListCtrl::DrawItem(LPDRAWITEMSTRUCT item) {
  int row = (int)item->itemID;
  // An empty list box can ask for item -1, which ValidRow rejects. A change of focus alone draws
  // nothing.
  if (!ValidRow(row) || !(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return;
  const MSGITEM& message = m_rows.Rows()[row];
  CDC* dc = CDC::FromHandle(item->hDC);
  CRect rect(item->rcItem);
  dc->FillSolidRect(&rect, (item->itemState & ODS_SELECTED) ? kSelectedBack : RGB(255, 255, 255));

  // A non-zero read flag means unread, as RowUnread also has it.
  CImage* icon = message.read ? m_pUnreadIcon : m_pReadIcon;
  int x = rect.left;
  if (icon && !icon->IsNull()) {
    icon->AlphaBlend(item->hDC, rect.left + 3, rect.top + (rect.Height() - icon->GetHeight()) / 2);
    x = rect.left + icon->GetWidth() + 5;
  }
  CFont* old = dc->SelectObject(&m_font);
  dc->SetBkMode(TRANSPARENT);
  const CString texts[] = {CString(), message.title,
                           message.dateLabel.IsEmpty() ? message.datetime : message.dateLabel, CString("查看")};
  for (int column = 0; column < 4; ++column) {
    CRect cell(x, rect.top, x + kColumnWidths[column], rect.bottom);
    CellText(dc, texts[column], cell, column == 3 ? kLinkColour : kTextColour);
    x += kColumnWidths[column] + 1;
  }
  dc->SelectObject(old);
}

void CMsgCenterListCtrl::OnNcPaint() {
  // The default painting comes first, as it would cover the frame. A CWindowDC counts from the
  // window's own corner, so the screen rectangle is shifted to 0, 0.
  Default();
  CWindowDC dc(this);
  CRect frame;
  GetWindowRect(&frame);
  frame.OffsetRect(-frame.left, -frame.top);
  CBrush outer(kFrameColour), inner(RGB(255, 255, 255));
  dc.FrameRect(&frame, &outer);
  frame.DeflateRect(1, 1);
  dc.FrameRect(&frame, &inner);
}

BOOL CMsgCenterListCtrl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  CPoint cursor;
  ::GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  if (HitTestViewLink(cursor) >= 0) {
    ::SetCursor(::LoadCursor(NULL, IDC_HAND));
    // TRUE ends the handling here; the base class would set its own cursor again.
    return TRUE;
  }
  return CListBox::OnSetCursor(pWnd, nHitTest, message);
}

void CMsgCenterListCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  m_nPressedRow = HitTestViewLink(point);
  CListBox::OnLButtonDown(nFlags, point);
}

void CMsgCenterListCtrl::OnLButtonUp(UINT nFlags, CPoint point) {
  // The link opens only when pressed and released on the same row: down on row 2 and up on row 3
  // does nothing. Clearing the member at once makes each press count for one release.
  int pressed = m_nPressedRow;
  m_nPressedRow = -1;
  CListBox::OnLButtonUp(nFlags, point);
  int row = HitTestViewLink(point);
  if (row >= 0 && row == pressed) OpenRow(row);
}
