// afxgeom.h - CPoint, CSize and CRect: the Win32 POINT, SIZE and RECT with arithmetic.
//
// Included by afx.h; include that instead. Each class derives from its Win32 struct, so a
// CRect* can be passed wherever a RECT* is expected.
#pragma once

#include <windows.h>

// Holds coordinate arithmetic for window and mouse code as inline value types that own no
// resources. Points and sizes convert into each other only explicitly, and the distance between
// two points comes out as a size. Rectangles build on both: moves go through OffsetRect, most
// margin changes through InflateRect, while overlap, union and hit tests are passed to the Win32
// functions. Nothing keeps a rectangle's edges in order, so code that may build one backwards
// calls NormalizeRect before relying on its width, height or hit tests.
class CPoint;
class CRect;

class CSize : public tagSIZE {
 public:
  CSize() noexcept { cx = cy = 0; }
  CSize(int x, int y) noexcept { cx = x; cy = y; }
  CSize(SIZE s) noexcept { cx = s.cx; cy = s.cy; }
  // Explicit, so a point is not silently taken where a size is meant.
  explicit CSize(POINT p) noexcept { cx = p.x; cy = p.y; }
  // The casts to short keep the sign of each half: 0xFFFB0003 gives cx = 3 and cy = -5, where
  // plain words would give cy = 65531.
  explicit CSize(DWORD packed) noexcept { cx = (short)LOWORD(packed); cy = (short)HIWORD(packed); }

  bool operator==(SIZE s) const noexcept { return cx == s.cx && cy == s.cy; }
  bool operator!=(SIZE s) const noexcept { return !(*this == s); }
  void operator+=(SIZE s) noexcept { cx += s.cx; cy += s.cy; }
  void operator-=(SIZE s) noexcept { cx -= s.cx; cy -= s.cy; }
  CSize operator+(SIZE s) const noexcept { return CSize(cx + s.cx, cy + s.cy); }
  CSize operator-(SIZE s) const noexcept { return CSize(cx - s.cx, cy - s.cy); }
  CSize operator-() const noexcept { return CSize(-cx, -cy); }
  void SetSize(int x, int y) noexcept { cx = x; cy = y; }
};

class CPoint : public tagPOINT {
 public:
  CPoint() noexcept { x = y = 0; }
  CPoint(int ix, int iy) noexcept { x = ix; y = iy; }
  CPoint(POINT p) noexcept { x = p.x; y = p.y; }
  explicit CPoint(SIZE s) noexcept { x = s.cx; y = s.cy; }
  // From an lParam or GetMessagePos() value: signed 16-bit coordinates.
  explicit CPoint(LPARAM packed) noexcept { x = (short)LOWORD(packed); y = (short)HIWORD(packed); }

  void Offset(int dx, int dy) noexcept { x += dx; y += dy; }
  void Offset(POINT p) noexcept { Offset(p.x, p.y); }
  void Offset(SIZE s) noexcept { Offset(s.cx, s.cy); }
  void SetPoint(int ix, int iy) noexcept { x = ix; y = iy; }

  bool operator==(POINT p) const noexcept { return x == p.x && y == p.y; }
  bool operator!=(POINT p) const noexcept { return !(*this == p); }
  void operator+=(SIZE s) noexcept { Offset(s); }
  void operator-=(SIZE s) noexcept { Offset(-s.cx, -s.cy); }
  void operator+=(POINT p) noexcept { Offset(p); }
  void operator-=(POINT p) noexcept { Offset(-p.x, -p.y); }
  CPoint operator+(SIZE s) const noexcept { return CPoint(x + s.cx, y + s.cy); }
  CPoint operator-(SIZE s) const noexcept { return CPoint(x - s.cx, y - s.cy); }
  CPoint operator+(POINT p) const noexcept { return CPoint(x + p.x, y + p.y); }
  // Subtracting a point yields a size, not a point: (7, 9) - (2, 4) is a CSize of 5 by 5.
  // Subtracting a size moves the point instead.
  CSize operator-(POINT p) const noexcept { return CSize(x - p.x, y - p.y); }
  CPoint operator-() const noexcept { return CPoint(-x, -y); }
};

class CRect : public tagRECT {
 public:
  CRect() noexcept { left = top = right = bottom = 0; }
  CRect(int l, int t, int r, int b) noexcept { SetRect(l, t, r, b); }
  CRect(const RECT& r) noexcept { CopyRect(&r); }
  CRect(LPCRECT r) noexcept { CopyRect(r); }
  // The size is added to the corner, so right and bottom lie one past the last covered pixel: (10,
  // 20) with 30 by 40 gives (10, 20, 40, 60).
  CRect(POINT topLeft, SIZE size) noexcept {
    SetRect(topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy);
  }
  CRect(POINT topLeft, POINT bottomRight) noexcept {
    SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
  }

  // Negative while left is greater than right.
  int Width() const noexcept { return right - left; }
  int Height() const noexcept { return bottom - top; }
  CSize Size() const noexcept { return CSize(Width(), Height()); }
  // Views left and top in place as a point, so writing through the reference changes the
  // rectangle. This relies on the two adjacent LONGs matching POINT's layout; adding a data member
  // or virtual function to CPoint would break it.
  CPoint& TopLeft() noexcept { return *reinterpret_cast<CPoint*>(&left); }
  CPoint& BottomRight() noexcept { return *reinterpret_cast<CPoint*>(&right); }
  const CPoint& TopLeft() const noexcept { return *reinterpret_cast<const CPoint*>(&left); }
  const CPoint& BottomRight() const noexcept { return *reinterpret_cast<const CPoint*>(&right); }
  // Integer division rounds toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
  CPoint CenterPoint() const noexcept { return CPoint((left + right) / 2, (top + bottom) / 2); }

  operator LPRECT() noexcept { return this; }
  operator LPCRECT() const noexcept { return this; }

  // True for any zero or negative width or height, so (5, 5, 5, 9) is empty although IsRectNull
  // denies it.
  BOOL IsRectEmpty() const noexcept { return ::IsRectEmpty(this); }
  BOOL IsRectNull() const noexcept { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  // Left and top edges count as inside, right and bottom do not: (0, 0, 10, 10) contains (9, 9)
  // but not (10, 10).
  BOOL PtInRect(POINT p) const noexcept { return ::PtInRect(this, p); }
  BOOL EqualRect(LPCRECT r) const noexcept { return ::EqualRect(this, r); }

  void SetRect(int l, int t, int r, int b) noexcept { left = l; top = t; right = r; bottom = b; }
  void SetRectEmpty() noexcept { SetRect(0, 0, 0, 0); }
  // A null pointer gives the all-zero rectangle; the constructor taking LPCRECT inherits this.
  void CopyRect(LPCRECT r) noexcept {
    if (r) SetRect(r->left, r->top, r->right, r->bottom);
    else SetRectEmpty();
  }

  void OffsetRect(int dx, int dy) noexcept { left += dx; right += dx; top += dy; bottom += dy; }
  void OffsetRect(POINT p) noexcept { OffsetRect(p.x, p.y); }
  void OffsetRect(SIZE s) noexcept { OffsetRect(s.cx, s.cy); }
  // The right edge must be set first, while Width() still sees the old left. Moving 10..30 to 5
  // gives right = 25, then left = 5.
  void MoveToX(int x) noexcept { right = x + Width(); left = x; }
  void MoveToY(int y) noexcept { bottom = y + Height(); top = y; }
  void MoveToXY(int x, int y) noexcept { MoveToX(x); MoveToY(y); }
  void MoveToXY(POINT p) noexcept { MoveToXY(p.x, p.y); }

  // Each side moves outward, so the width grows by twice dx: (10, 10, 20, 20) inflated by 3, 2
  // becomes (7, 8, 23, 22). Negative values shrink it.
  void InflateRect(int dx, int dy) noexcept { left -= dx; top -= dy; right += dx; bottom += dy; }
  void InflateRect(SIZE s) noexcept { InflateRect(s.cx, s.cy); }
  // The fields of r are four separate margins, not a position; r must not be null.
  void InflateRect(LPCRECT r) noexcept { left -= r->left; top -= r->top; right += r->right; bottom += r->bottom; }
  void InflateRect(int l, int t, int r, int b) noexcept { left -= l; top -= t; right += r; bottom += b; }
  void DeflateRect(int dx, int dy) noexcept { InflateRect(-dx, -dy); }
  void DeflateRect(SIZE s) noexcept { InflateRect(-s.cx, -s.cy); }
  void DeflateRect(LPCRECT r) noexcept { left += r->left; top += r->top; right -= r->right; bottom -= r->bottom; }
  void DeflateRect(int l, int t, int r, int b) noexcept { InflateRect(-l, -t, -r, -b); }
  void NormalizeRect() noexcept {
    if (left > right) { LONG t = left; left = right; right = t; }
    if (top > bottom) { LONG t = top; top = bottom; bottom = t; }
  }

  // Without an overlap the result is FALSE and this rectangle becomes all zero.
  BOOL IntersectRect(LPCRECT a, LPCRECT b) noexcept { return ::IntersectRect(this, a, b); }
  // An empty source is ignored, so the union with it is the other rectangle.
  BOOL UnionRect(LPCRECT a, LPCRECT b) noexcept { return ::UnionRect(this, a, b); }
  // Cuts b out of a only where b spans a fully in one direction; otherwise the result is a
  // unchanged, since the remainder would not be a rectangle.
  BOOL SubtractRect(LPCRECT a, LPCRECT b) noexcept { return ::SubtractRect(this, a, b); }

  bool operator==(const RECT& r) const noexcept { return ::EqualRect(this, &r) != FALSE; }
  bool operator!=(const RECT& r) const noexcept { return !(*this == r); }
  void operator+=(POINT p) noexcept { OffsetRect(p); }
  void operator-=(POINT p) noexcept { OffsetRect(-p.x, -p.y); }
  void operator+=(SIZE s) noexcept { OffsetRect(s); }
  void operator-=(SIZE s) noexcept { OffsetRect(-s.cx, -s.cy); }
  // Works from a copy, so the source stays intact while this rectangle receives the result.
  void operator&=(const RECT& r) noexcept { CRect a(*this); IntersectRect(&a, &r); }
  void operator|=(const RECT& r) noexcept { CRect a(*this); UnionRect(&a, &r); }
  CRect operator+(POINT p) const noexcept { CRect r(*this); r.OffsetRect(p); return r; }
  CRect operator-(POINT p) const noexcept { CRect r(*this); r.OffsetRect(-p.x, -p.y); return r; }
  CRect operator&(const RECT& o) const noexcept { CRect r; r.IntersectRect(this, &o); return r; }
  CRect operator|(const RECT& o) const noexcept { CRect r; r.UnionRect(this, &o); return r; }
};
