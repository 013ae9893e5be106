// GDI objects and device contexts.
#include "AfxState.h"

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

// ---------------------------------------------------------------------------------------------
// GDI objects.

CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ hObject) {
  if (!hObject)
    return NULL;
  // The lookup and the insertion happen under one lock, so a handle gets a single temporary
  // wrapper and later calls return that same object while its entry remains.
  AfxStateLock state;
  auto it = state->temporaryGdi.find(hObject);
  if (it != state->temporaryGdi.end())
    return it->second;
  CGdiObject* pObject = new CGdiObject();
  pObject->m_hObject = hObject;
  state->temporaryGdi[hObject] = pObject;
  return pObject;
}

// Takes over the handle and destroys the one held before. A null handle is refused before that, so
// the result of a failed create call can be passed straight in: the old object stays and FALSE
// comes back.
BOOL CGdiObject::Attach(HGDIOBJ hObject) {
  if (!hObject)
    return FALSE;
  DeleteObject();
  m_hObject = hObject;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  m_hObject = NULL;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject)
    return FALSE;
  // The member is cleared first, so this object no longer names the handle while it is being
  // destroyed.
  HGDIOBJ h = Detach();
  // A temporary wrapper for this handle must not outlive it.
  {
    AfxStateLock state;
    auto it = state->temporaryGdi.find(h);
    if (it != state->temporaryGdi.end() && it->second != this) {
      // The wrapper is emptied before its deletion because DeleteObject does nothing on an empty
      // object; the handle itself is destroyed once, by the call at the end.
      it->second->m_hObject = NULL;
      delete it->second;
      state->temporaryGdi.erase(it);
    }
  }
  return ::DeleteObject(h);
}

CBrush::CBrush(CBitmap* pBitmap) { CreatePatternBrush(pBitmap); }

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap) {
  return Attach(::CreatePatternBrush((HBITMAP)pBitmap->GetSafeHandle()));
}

// The size is in tenths of a point, so 120 asks for a 12 point font. It travels in lfHeight until
// CreatePointFontIndirect converts it.
BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC) {
  LOGFONT lf = {};
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfHeight = nPointSize;
  lstrcpyn(lf.lfFaceName, lpszFaceName, LF_FACESIZE);
  return CreatePointFontIndirect(&lf, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC) {
  // Without a DC the screen's is borrowed, and only that borrowed one is released below.
  HDC hDC = pDC ? pDC->m_hAttribDC : ::GetDC(NULL);
  LOGFONT lf = *lpLogFont;
  // 720 is 72 points per inch times ten. At 96 pixels per inch a size of 120 gives 96 * 120 / 720
  // = 16 pixels.
  POINT pt = {0, ::MulDiv(::GetDeviceCaps(hDC, LOGPIXELSY), lf.lfHeight, 720)};
  ::DPtoLP(hDC, &pt, 1);
  POINT ptOrg = {0, 0};
  ::DPtoLP(hDC, &ptOrg, 1);
  // Subtracting the converted origin removes any window or viewport offset, leaving a pure
  // distance. The negative sign makes GDI match the character height instead of the cell height,
  // and abs covers mapping modes whose y axis points up.
  lf.lfHeight = -abs(pt.y - ptOrg.y);
  if (!pDC)
    ::ReleaseDC(NULL, hDC);
  return CreateFontIndirect(&lf);
}

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName) {
  HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_BITMAP);
  // Attach deletes a bitmap held earlier, but only when the load succeeded.
  return Attach(::LoadBitmap(hInst, lpszResourceName));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
  return Attach(::CreateCompatibleBitmap(pDC->GetSafeHdc(), nWidth, nHeight));
}

// This is the size stored by SetBitmapDimensionEx, not the size in pixels; it stays 0, 0 if none
// was set.
CSize CBitmap::GetBitmapDimension() const {
  SIZE size = {0, 0};
  ::GetBitmapDimensionEx((HBITMAP)m_hObject, &size);
  return CSize(size.cx, size.cy);
}

// ---------------------------------------------------------------------------------------------
// Device contexts.

CDC* PASCAL CDC::FromHandle(HDC hDC) {
  if (!hDC)
    return NULL;
  AfxStateLock state;
  auto it = state->temporaryDCs.find(hDC);
  if (it != state->temporaryDCs.end())
    return it->second;
  CDC* pDC = new CDC();
  // Both handles start out equal: drawing and setters go through m_hDC, while most queries read
  // m_hAttribDC.
  pDC->m_hDC = pDC->m_hAttribDC = hDC;
  state->temporaryDCs[hDC] = pDC;
  return pDC;
}

BOOL CDC::Attach(HDC hDC) {
  // Unlike CGdiObject::Attach, this refuses when a DC is already held, so nothing is released
  // here; Detach must come first.
  if (!hDC || m_hDC)
    return FALSE;
  m_hDC = m_hAttribDC = hDC;
  return TRUE;
}

HDC CDC::Detach() {
  HDC hDC = m_hDC;
  m_hDC = m_hAttribDC = NULL;
  return hDC;
}

BOOL CDC::DeleteDC() {
  if (!m_hDC)
    return FALSE;
  return ::DeleteDC(Detach());
}

CWnd* CDC::GetWindow() const { return CWnd::FromHandle(::WindowFromDC(m_hDC)); }

CGdiObject* CDC::SelectGdiObject(HGDIOBJ hObject) {
  if (!hObject)
    return NULL;
  // The result wraps the object that was selected before, so the caller can select it back later.
  // The wrapper is a temporary one unless the map already had an entry.
  return CGdiObject::FromHandle(::SelectObject(m_hDC, hObject));
}

CPoint CDC::SetBrushOrg(int x, int y) {
  POINT pt = {0, 0};
  ::SetBrushOrgEx(m_hDC, x, y, &pt);
  return CPoint(pt.x, pt.y);
}

CPoint CDC::GetViewportOrg() const {
  POINT pt = {0, 0};
  ::GetViewportOrgEx(m_hAttribDC, &pt);
  return CPoint(pt.x, pt.y);
}

// Like the other origin setters, this returns the previous origin, which a caller can use to
// restore it.
CPoint CDC::SetViewportOrg(int x, int y) {
  POINT pt = {0, 0};
  ::SetViewportOrgEx(m_hDC, x, y, &pt);
  return CPoint(pt.x, pt.y);
}

CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight) {
  POINT pt = {0, 0};
  ::OffsetViewportOrgEx(m_hDC, nWidth, nHeight, &pt);
  return CPoint(pt.x, pt.y);
}

CPoint CDC::GetWindowOrg() const {
  POINT pt = {0, 0};
  ::GetWindowOrgEx(m_hAttribDC, &pt);
  return CPoint(pt.x, pt.y);
}

CPoint CDC::SetWindowOrg(int x, int y) {
  POINT pt = {0, 0};
  ::SetWindowOrgEx(m_hDC, x, y, &pt);
  return CPoint(pt.x, pt.y);
}

CPoint CDC::OffsetWindowOrg(int nWidth, int nHeight) {
  POINT pt = {0, 0};
  ::OffsetWindowOrgEx(m_hDC, nWidth, nHeight, &pt);
  return CPoint(pt.x, pt.y);
}

void CDC::DPtoLP(LPSIZE lpSize) const {
  // A size has no position, so two points are converted and subtracted to cancel the origins. With
  // a viewport origin of 10, 10 in MM_TEXT, a size of 30, 20 becomes the points -10, -10 and 20,
  // 10, whose difference is again 30, 20. Where the y axis points up, cy changes sign.
  POINT pts[2] = {{0, 0}, {lpSize->cx, lpSize->cy}};
  ::DPtoLP(m_hAttribDC, pts, 2);
  lpSize->cx = pts[1].x - pts[0].x;
  lpSize->cy = pts[1].y - pts[0].y;
}

void CDC::LPtoDP(LPSIZE lpSize) const {
  POINT pts[2] = {{0, 0}, {lpSize->cx, lpSize->cy}};
  ::LPtoDP(m_hAttribDC, pts, 2);
  lpSize->cx = pts[1].x - pts[0].x;
  lpSize->cy = pts[1].y - pts[0].y;
}

int CDC::ExcludeUpdateRgn(CWnd* pWnd) { return ::ExcludeUpdateRgn(m_hDC, pWnd->GetSafeHwnd()); }

CPoint CDC::GetCurrentPosition() const {
  POINT pt = {0, 0};
  ::GetCurrentPositionEx(m_hAttribDC, &pt);
  return CPoint(pt.x, pt.y);
}

CPoint CDC::MoveTo(int x, int y) {
  POINT pt = {0, 0};
  ::MoveToEx(m_hDC, x, y, &pt);
  return CPoint(pt.x, pt.y);
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
  // Opaque text output with no characters fills the rectangle with the background colour, so no
  // brush has to be created. The old colour is put back afterwards.
  COLORREF old = ::SetBkColor(m_hDC, clr);
  ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, lpRect, NULL, 0, NULL);
  ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
  RECT rc = {x, y, x + cx, y + cy};
  FillSolidRect(&rc, clr);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight) {
  Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
             clrTopLeft, clrBottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight) {
  FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
  FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
  // The extent of -1 makes a rectangle reaching back inside the frame. For x = 0, y = 0, cx = 10,
  // cy = 8 the edges are {10, 0, 9, 8}, which is column 9, and the next call covers row 7. The top
  // and left lines stop one pixel short, so the shared corners take the bottom-right colour.
  FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
  FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const {
  SIZE size = {0, 0};
  ::GetTextExtentPoint32(m_hAttribDC, lpszString, nCount, &size);
  return CSize(size.cx, size.cy);
}

// Measures with the font of the output DC, whereas GetTextExtent uses the attribute DC; the two
// can differ when the handles do.
CSize CDC::GetOutputTextExtent(LPCTSTR lpszString, int nCount) const {
  SIZE size = {0, 0};
  ::GetTextExtentPoint32(m_hDC, lpszString, nCount, &size);
  return CSize(size.cx, size.cy);
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd()) {
  Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC() {
  ::EndPaint(m_hWnd, &m_ps);
  // EndPaint has already released the DC, so the object only lets go of the handle.
  Detach();
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd()) { Attach(::GetDC(m_hWnd)); }

// Detach empties the object and hands its handle to ReleaseDC in one step, since a DC from GetDC
// must be released and not deleted.
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd()) { Attach(::GetWindowDC(m_hWnd)); }

CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }
