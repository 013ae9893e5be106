/*
 * Draws a vertical scroll bar inside its owner's window and turns mouse drags into scroll events.
 * Draw also records the thumb's rectangle, which HitThumb uses to decide whether a press starts a
 * drag. While dragging, DragBy only reports the new position to the callback; m_nPos itself
 * changes in SetRangeInfo. Mouse handlers return TRUE when the bar has used the message.
 */
#include "XWScrollBar.h"

#include <algorithm>

namespace {
const COLORREF kBarColour = 0x373737;
const COLORREF kThumbColour = 0x5F5F5F;
const int kMinThumb = 10;
}  // namespace

CXWScrollBar::CXWScrollBar(CWnd* owner)
    : m_pOwner(owner), m_pCallback(NULL), m_ptStart(0, 0), m_nThumbLength(0), m_nRange(0), m_nPage(0),
      m_nPos(0), m_nStartPos(0), m_bDragging(FALSE), m_rcThumb(0, 0, 0, 0), m_rcBar(0, 0, 0, 0) {}

void CXWScrollBar::SetBarRect(int x, int y, int width, int height) { m_rcBar.SetRect(x, y, x + width, y + height); }

int CXWScrollBar::SetRangeInfo(int range, int page, int position, UINT mask) {
  if (mask & RANGE_MASK) m_nRange = range;
  if (mask & PAGE_MASK) m_nPage = page;
  if (mask & POS_MASK) {
    // The range is stored first, so a position given in the same call is capped by the new range.
    m_nPos = std::min(position, m_nRange);
    return m_nPos;
  }
  return 0;
}

void CXWScrollBar::InvalidateBar() {
  if (m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->InvalidateRect(&m_rcBar, TRUE);
}

int CXWScrollBar::ThumbLength() const {
  if (m_nRange <= 0) return 0;
  // The page's share of the range, computed in 64 bits against overflow: height 200, page 200 and
  // range 1000 give 40.
  int length = (int)((long long)m_rcBar.Height() * m_nPage / m_nRange);
  return std::max(length, kMinThumb);
}

int CXWScrollBar::ThumbTop() const {
  int travel = m_nRange - m_nPage;
  if (m_nRange <= 0 || travel <= 0) return 0;
  // The thumb's free way is mapped to range less page: with those numbers, position 400 gives (200
  // - 40) * 400 / 800 = 80, and 800 gives 160, the bottom.
  return (int)((long long)(m_rcBar.Height() - ThumbLength()) * m_nPos / travel);
}

void CXWScrollBar::Draw(CDC* pDC) {
  if (!HasThumb() || m_rcBar.IsRectEmpty()) return;
  CDC mem;
  mem.CreateCompatibleDC(pDC);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(pDC, m_rcBar.Width(), m_rcBar.Height());
  CBitmap* old = mem.SelectObject(&bitmap);
  mem.FillSolidRect(0, 0, m_rcBar.Width(), m_rcBar.Height(), kBarColour);
  if (m_nRange > 0) {
    m_nThumbLength = ThumbLength();
    int top = ThumbTop();
    mem.FillSolidRect(1, top, m_rcBar.Width() - 2, m_nThumbLength, kThumbColour);
    // Kept in the owner's coordinates, as the mouse points are; the drawing above is relative to
    // the bar.
    m_rcThumb.SetRect(m_rcBar.left, m_rcBar.top + top, m_rcBar.right, m_rcBar.top + top + m_nThumbLength);
  }
  pDC->BitBlt(m_rcBar.left, m_rcBar.top, m_rcBar.Width(), m_rcBar.Height(), &mem, 0, 0, SRCCOPY);
  // The bitmap is destroyed before the DC, so it has to be deselected first.
  mem.SelectObject(old);
}

BOOL CXWScrollBar::HitThumb(int x, int y) const { return HasThumb() && m_rcThumb.PtInRect(CPoint(x, y)); }

BOOL CXWScrollBar::OnLButtonDown(UINT, int x, int y) {
  if (!HitThumb(x, y)) return FALSE;
  if (!m_bDragging) {
    if (m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->SetCapture();
    // Moves are measured from this point and position, so rounding does not add up during a drag.
    m_ptStart = CPoint(x, y);
    m_nStartPos = m_nPos;
    m_nThumbLength = ThumbLength();
    m_bDragging = TRUE;
  }
  return TRUE;
}

BOOL CXWScrollBar::OnMouseMove(UINT flags, int, int y) {
  if (flags & MK_LBUTTON) {
    if (m_bDragging && DragBy(y - m_ptStart.y)) InvalidateBar();
    return TRUE;
  }
  // The button is up although no release ended the drag, so it ends here.
  if (m_bDragging) EndDrag();
  return FALSE;
}

BOOL CXWScrollBar::OnLButtonUp(UINT, int x, int y) {
  if (!m_bDragging) return HitThumb(x, y);
  EndDrag();
  m_nStartPos = 0;
  InvalidateBar();
  return TRUE;
}

void CXWScrollBar::EndDrag() {
  // Cleared first, because ReleaseCapture notifies the window before it returns.
  m_bDragging = FALSE;
  if (m_pOwner && m_pOwner->GetSafeHwnd() && ::GetCapture() == m_pOwner->GetSafeHwnd()) ::ReleaseCapture();
}

BOOL CXWScrollBar::DragBy(int dy) {
  int travel = m_nRange - m_nPage;
  // A bar no taller than its thumb has nowhere to move the thumb to.
  int span = m_rcBar.Height() - ThumbLength();
  if (travel <= 0 || span <= 0) return FALSE;
  // The inverse of ThumbTop: 40 pixels down give 40 * 800 / 160 = 200, so a drag begun at 400
  // reports 600.
  long long moved = (long long)dy * travel / span;
  int position = (int)std::max(0LL, std::min((long long)travel, moved + m_nStartPos));
  if (position == m_nPos) return FALSE;
  if (m_pCallback) m_pCallback->OnScrollEvent(this, SCROLL_EVENT_DRAG, position);
  return TRUE;
}
