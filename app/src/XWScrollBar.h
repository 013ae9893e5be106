// CXWScrollBar: the thin scroll bar the main window draws beside each list. It is not a window:
// the owner places it, paints it and hands it its mouse events; a drag of the thumb reports the
// wanted position through IScrollEventCallback, and the owner moves the list and then the bar.
#pragma once

#include <afxwin.h>

class CXWScrollBar;

#define SCROLL_EVENT_DRAG 17

class IScrollEventCallback {
 public:
  virtual ~IScrollEventCallback() {}
  virtual void OnScrollEvent(CXWScrollBar* bar, int event, int position) = 0;
};

class CXWScrollBar {
 public:
  enum { RANGE_MASK = 1, PAGE_MASK = 2, POS_MASK = 4 };

  explicit CXWScrollBar(CWnd* owner);
  virtual ~CXWScrollBar() {}

  void SetCallback(IScrollEventCallback* callback) { m_pCallback = callback; }
  void SetBarRect(int x, int y, int width, int height);
  int SetRangeInfo(int range, int page, int position, UINT mask);
  int GetPos() const { return m_nPos; }
  int GetRange() const { return m_nRange; }
  int GetPage() const { return m_nPage; }
  CRect GetBarRect() const { return m_rcBar; }
  CRect GetThumbRect() const { return m_rcThumb; }
  BOOL IsDragging() const { return m_bDragging; }
  void InvalidateBar();

  void Draw(CDC* pDC);
  BOOL OnLButtonDown(UINT flags, int x, int y);
  BOOL OnMouseMove(UINT flags, int x, int y);
  BOOL OnLButtonUp(UINT flags, int x, int y);
  BOOL HitThumb(int x, int y) const;
  BOOL DragBy(int dy);

  // The thumb's length and top inside the bar for the current figures (as Draw places it).
  int ThumbLength() const;
  int ThumbTop() const;

 private:
  BOOL HasThumb() const { return m_nPage < m_nRange; }
  void EndDrag();

  CWnd* m_pOwner;
  IScrollEventCallback* m_pCallback;
  CPoint m_ptStart;
  int m_nThumbLength;
  int m_nRange;
  int m_nPage;
  int m_nPos;
  int m_nStartPos;
  BOOL m_bDragging;
  CRect m_rcThumb;
  CRect m_rcBar;
};
