/*
 * Draws push buttons, check boxes, radio buttons, links and labels that have no window of their
 * own, and tracks the mouse for them. The owner window passes on its mouse messages, WM_TIMER and
 * a DC to draw on; m_rect is in the owner's client coordinates. The mouse handlers move m_nState
 * between 0 (rest), 1 (hover) and 2 (pressed) and invalidate the rectangle, and the next Draw
 * picks the picture or font from that state. While a button is hovered or pressed, a timer shared
 * by the buttons of one owner checks whether the cursor has left. Images are either borrowed from
 * the caller or owned, and a flag next to each pointer tells which.
 */
#include "ButtonUtility.h"

#include <map>

#include "ControlsShared.h"
#include <com/BoundedMemoryStream.h>
#include "resource.h"

namespace {

// Timer 1279 belongs to the owner window, not to one button: count the buttons that watch
// through it and kill it only when the last of them is done, so one button going back to
// normal does not freeze the hover and press watch of its neighbours.
std::map<HWND, int>& TimerUsers() {
  // A local static is built on the first call, so a button created during static initialization
  // finds a working map.
  static std::map<HWND, int> users;
  return users;
}

// Draws a title in a font and colour over what is already there, leaving the DC as it was.
void DrawTitle(CDC* pDC, const CString& title, CRect* pRect, CFont* pFont, COLORREF color, UINT format) {
  // The old font must go back before the DC is used further: a font that is still selected cannot
  // be deleted properly by its owner.
  CFont* pOldFont = pDC->SelectObject(pFont);
  int oldMode = pDC->SetBkMode(TRANSPARENT);
  COLORREF oldColor = pDC->SetTextColor(color);
  pDC->DrawText(title, pRect, format);
  pDC->SetTextColor(oldColor);
  pDC->SetBkMode(oldMode);
  pDC->SelectObject(pOldFont);
}

}  // namespace

CButtonUtility::CButtonUtility(CWnd* pOwner)
    : m_nBtlMode(0), m_nTextAlign(0), m_nTextOffset(0), m_nTextLength(0), m_nGroupId(-1), m_bEnabled(TRUE),
      m_pOwner(pOwner), m_pStrip(NULL), m_pCheckImage(NULL), m_pIcon(NULL), m_bKeyed(TRUE), m_bOwnStrip(FALSE),
      m_bOwnCheck(FALSE), m_nState(0), m_bChecked(FALSE), m_bCheckStyle(FALSE), m_nIconPos(0),
      m_bTimerRunning(FALSE), m_bVisible(TRUE), m_nCellWidth(0), m_nCellHeight(0), m_bMouseDown(FALSE),
      m_nStyle(0), m_crText(RGB(0, 0, 0)), m_crCheckedText(RGB(0, 0, 0)), m_hWatchWnd(NULL) {
  ::SetRectEmpty(&m_rect);
  if (controls::IsNtSixOrLater()) {
    controls::CreateSimpleFont(m_linkFont, -13, FW_NORMAL, "微软雅黑", TRUE, FF_SWISS);
    controls::CreateSimpleFont(m_textFont, -13, FW_NORMAL, "微软雅黑");
  } else {
    controls::CreateSimpleFont(m_linkFont, 12, FW_NORMAL, "宋体", TRUE, FF_SWISS);
    controls::CreateSimpleFont(m_textFont, 12, FW_NORMAL, "宋体");
  }
}

CButtonUtility::~CButtonUtility() {
  // Gives back this button's share of the timer. Otherwise the count for the owner would never
  // reach zero and its timer would run on.
  StopWatch();
  ReleaseStrip();
  ReleaseCheck();
}

void CButtonUtility::ReleaseStrip() {
  // A strip passed in as a pointer belongs to the caller and is only forgotten here; one loaded
  // from a path was created by this object and is deleted.
  if (m_bOwnStrip)
    delete m_pStrip;
  m_pStrip = NULL;
  m_bOwnStrip = FALSE;
}

void CButtonUtility::ReleaseCheck() {
  if (m_bOwnCheck)
    delete m_pCheckImage;
  m_pCheckImage = NULL;
  m_bOwnCheck = FALSE;
}

// ---------------------------------------------------------------------------------------------
// Mouse and timer.

void CButtonUtility::Repaint() {
  // The window check lets setters run before the owner has a window. TRUE asks for the background
  // to be erased, which the titles need because they are drawn transparently and would otherwise
  // pile up over the old ones.
  if (m_pOwner && ::IsWindow(m_pOwner->GetSafeHwnd()))
    ::InvalidateRect(m_pOwner->GetSafeHwnd(), &m_rect, TRUE);
}

void CButtonUtility::StartWatch() {
  if (!m_pOwner)
    return;
  HWND hOwner = m_pOwner->GetSafeHwnd();
  // If the owner's window was created anew, the old handle's count is given back before the new
  // one is counted.
  if (m_bTimerRunning && m_hWatchWnd != hOwner)
    StopWatch();
  if (m_bTimerRunning || !::IsWindow(hOwner))
    return;
  int& users = TimerUsers()[hOwner];
  // Only the first user sets the timer. With two buttons watching, the count goes 0, 1, 2 and
  // SetTimer runs once. No callback is given, so the ticks reach the owner as WM_TIMER and it must
  // pass them to OnTimer of its buttons.
  if (users++ == 0)
    ::SetTimer(hOwner, BUTTON_UTILITY_TIMER, 200, NULL);
  m_bTimerRunning = TRUE;
  m_hWatchWnd = hOwner;
}

void CButtonUtility::StopWatch() {
  if (!m_bTimerRunning)
    return;
  m_bTimerRunning = FALSE;
  // Works with the handle saved by StartWatch, not with m_pOwner, because the count is stored
  // under that handle and the owner's window may be gone or replaced by now.
  HWND hOwner = m_hWatchWnd;
  m_hWatchWnd = NULL;
  std::map<HWND, int>& all = TimerUsers();
  std::map<HWND, int>::iterator it = all.find(hOwner);
  if (it == all.end())
    return;
  // The entry is dropped even when the window no longer exists, so a later window that gets the
  // same handle value starts from zero.
  if (--it->second <= 0) {
    all.erase(it);
    if (::IsWindow(hOwner))
      ::KillTimer(hOwner, BUTTON_UTILITY_TIMER);
  }
}

int CButtonUtility::HitTest(CPoint point) {
  // Labels pass this test too, although the mouse handlers ignore them.
  return m_bEnabled && m_bVisible && ::PtInRect(&m_rect, point);
}

void CButtonUtility::OnMouseMove(int, CPoint point) {
  if (m_nStyle == 4 || !m_bEnabled || !m_bVisible)
    return;
  if (::PtInRect(&m_rect, point)) {
    // Only the step from rest to hover does work: further moves inside neither repaint nor count
    // the button twice, and a pressed button stays pressed.
    if (m_nState == 0) {
      m_nState = 1;
      Repaint();
      StartWatch();
    }
  } else if (m_nState != 0) {
    // A press dragged off the button is lost; coming back shows hover, not pressed.
    m_nState = 0;
    m_bMouseDown = FALSE;
    Repaint();
  }
}

void CButtonUtility::OnLButtonDown(int, CPoint point) {
  if (m_nStyle == 4 || !m_bEnabled || !m_bVisible)
    return;
  if (!::PtInRect(&m_rect, point)) {
    // A press elsewhere clears a flag left over from an earlier click on this button.
    m_bMouseDown = FALSE;
    return;
  }
  m_nState = 2;
  Repaint();
  StartWatch();
  m_bMouseDown = TRUE;
}

void CButtonUtility::OnLButtonUp(int, CPoint point) {
  if (m_nStyle == 4 || !m_bEnabled || !m_bVisible || !::PtInRect(&m_rect, point))
    return;
  // After a full click m_bMouseDown is left TRUE on purpose of the check that follows: the owner
  // can call IsMouseDown after this handler to learn that the release completed a click. Radio
  // buttons (style 2) are not toggled here; the owner has to set their marks.
  if (m_nState == 2) {
    if (m_nStyle == 1 || (m_nStyle == 0 && m_bCheckStyle)) {
      m_bChecked = !m_bChecked;
      Repaint();
    }
  } else {
    // A release without a press on this button (the flag may be left from an earlier press
    // whose timer tick never came): it must not be taken for a click.
    m_bMouseDown = FALSE;
  }
  m_nState = 0;
  Repaint();
}

void CButtonUtility::OnTimer(UINT nIDEvent) {
  if (nIDEvent != BUTTON_UTILITY_TIMER)
    return;
  if (m_pOwner && ::IsWindow(m_pOwner->GetSafeHwnd())) {
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ::ScreenToClient(m_pOwner->GetSafeHwnd(), &cursor);
    // Catches what OnMouseMove cannot: a cursor that left the owner's window altogether sends it
    // no more moves, and a button may be disabled or hidden while hovered. The position is asked
    // for afresh, since a timer message carries none.
    if ((!m_bEnabled || !m_bVisible || !::PtInRect(&m_rect, cursor)) && (m_nState == 1 || m_nState == 2)) {
      m_nState = 0;
      Repaint();
      m_bMouseDown = FALSE;
      StopWatch();
    }
  }
  // Ends the watch after a move or a release has already put the state back to 0. After the branch
  // above, the second StopWatch returns at once.
  if (m_nState == 0) {
    m_bMouseDown = FALSE;
    StopWatch();
  }
}

// ---------------------------------------------------------------------------------------------
// Drawing.

void CButtonUtility::Draw(CDC* pDC) {
  if (!m_bVisible || !pDC)
    return;
  CRect rect(m_rect);
  switch (m_nStyle) {
    case 0: DrawButton(pDC, rect); break;
    case 1:
    case 2: DrawCheckBox(pDC, rect); break;
    case 3: DrawTextLink(pDC, rect); break;
    case 4: DrawTextLabel(pDC, rect); break;
    default: break;
  }
}

void CButtonUtility::DrawPiece(CDC* pDC, CImage* pImage, int xDest, int yDest, int cxDest, int cyDest, int xSrc,
                               int cxSrc, int cySrc) {
  // Lets callers pass sizes without checking them. A button narrower than its two end slices gives
  // a middle of zero or negative width, which is skipped.
  if (cxDest <= 0 || cyDest <= 0 || cxSrc <= 0 || cySrc <= 0)
    return;
  if (m_bKeyed) {
    // GetDC selects the bitmap into a DC, and ReleaseDC must follow before the image is used
    // elsewhere.
    HDC hSrc = pImage->GetDC();
    ::TransparentBlt(pDC->GetSafeHdc(), xDest, yDest, cxDest, cyDest, hSrc, xSrc, 0, cxSrc, cySrc,
                     controls::kTransparentKey);
    pImage->ReleaseDC();
  } else {
    pImage->Draw(pDC->GetSafeHdc(), xDest, yDest, cxDest, cyDest, xSrc, 0, cxSrc, cySrc);
  }
}

void CButtonUtility::DrawButton(CDC* pDC, CRect rect) {
  if (!m_pStrip || m_pStrip->IsNull())
    return;
  // The strip holds four cells side by side and the state is the cell index; a checked button
  // borrows the pressed cell, 2. With a strip 360 wide, c is 90 and the hover cell starts at x 90.
  int c = m_pStrip->GetWidth() / 4;
  int h = m_pStrip->GetHeight();
  int cell = m_bEnabled ? m_nState : 0;
  COLORREF crText = m_crText;
  if (m_bCheckStyle && m_bChecked) {
    cell = 2;
    crText = m_crCheckedText;
  }
  int xSrc = cell * c;
  int height = rect.Height();
  if (m_nBtlMode == 1) {
    DrawPiece(pDC, m_pStrip, rect.left, rect.top, c, height, xSrc, c, h);
  } else {
    // The ends keep their width and only the middle is stretched, so rounded corners are not
    // distorted. With c = 90, s is 30, and a button 120 wide gets ends of 30 and a middle
    // stretched from 30 to 60.
    int s = c / 3;
    DrawPiece(pDC, m_pStrip, rect.left, rect.top, s, height, xSrc, s, h);
    DrawPiece(pDC, m_pStrip, rect.left + s, rect.top, rect.Width() - 2 * s, height, xSrc + s, s, h);
    DrawPiece(pDC, m_pStrip, rect.right - s, rect.top, s, height, xSrc + 2 * s, s, h);
  }

  if (IsValidIcon()) {
    int iw = m_pIcon->GetWidth(), ih = m_pIcon->GetHeight();
    CPoint at(rect.left, rect.top);
    if (m_nIconPos == 0)
      at.Offset((c - iw) / 2 - 2, 2);
    else if (m_nIconPos == 2)
      at.Offset(0, (height - ih) / 2);
    else if (m_nIconPos == 1)
      at.Offset((rect.Width() - iw) / 2, (height - ih) / 2);
    m_pIcon->Draw(pDC->GetSafeHdc(), at.x, at.y);
  }

  // An icon centred in the button (position 1) takes the place of the title.
  if (m_nIconPos != 0 && m_nIconPos != 2)
    return;
  CRect text(rect);
  UINT format = DT_SINGLELINE | DT_VCENTER;
  if (m_nIconPos == 0) {
    if (m_nTextAlign == 1)
      text.left += m_nTextOffset;
    else
      format |= DT_CENTER;
  } else {
    // Leaves 9 pixels after the icon: with one 16 wide the text starts 25 from the left edge,
    // without one it starts at 3.
    text.left += IsValidIcon() ? m_pIcon->GetWidth() + 9 : 3;
  }
  // Tests the real state, not the cell, so a button that only looks pressed because it is checked
  // keeps its text in place.
  if (m_nState == 2)
    text.OffsetRect(1, 1);
  DrawTitle(pDC, m_strTitle, &text, &m_textFont, crText, format);
}

void CButtonUtility::DrawCheckBox(CDC* pDC, CRect rect) {
  if (!m_pCheckImage || m_pCheckImage->IsNull())
    return;
  // The picture is two square cells, unchecked then checked. A 32-pixel-wide image gives s = 16;
  // in a rectangle 20 high the mark is drawn 2 down and the title starts 22 from the left.
  int s = m_pCheckImage->GetWidth() / 2;
  int y = rect.top + (rect.Height() - s) / 2;
  DrawPiece(pDC, m_pCheckImage, rect.left, y, s, s, m_bChecked ? s : 0, s, s);
  if (m_strTitle.IsEmpty())
    return;
  CRect text(rect.left + s + 6, rect.top, rect.right, rect.bottom);
  DrawTitle(pDC, m_strTitle, &text, &m_textFont, m_crText, DT_SINGLELINE | DT_VCENTER);
}

void CButtonUtility::DrawTextLink(CDC* pDC, CRect rect) {
  CFont* pFont = m_nState == 0 ? &m_textFont : &m_linkFont;
  DrawTitle(pDC, m_strTitle, &rect, pFont, m_crText, DT_SINGLELINE | DT_VCENTER);
}

void CButtonUtility::DrawTextLabel(CDC* pDC, CRect rect) {
  DrawTitle(pDC, m_strTitle, &rect, &m_textFont, m_crText, DT_SINGLELINE | DT_VCENTER);
}

// ---------------------------------------------------------------------------------------------
// Images.

void CButtonUtility::Premultiply(CImage& image) {
  // Alpha blending in GDI expects colours already multiplied by alpha, and only 32-bit images
  // carry an alpha byte. Run it once per loaded image: a second pass would darken translucent
  // pixels again.
  if (image.IsNull() || image.GetBPP() != 32)
    return;
  for (int y = 0; y < image.GetHeight(); ++y) {
    // The address is taken afresh for each row because a bitmap may be stored bottom-up, with rows
    // running backwards in memory.
    BYTE* p = (BYTE*)image.GetPixelAddress(0, y);
    if (!p)
      return;
    for (int x = 0; x < image.GetWidth(); ++x, p += 4) {
      // Blue, green and red are scaled by the fourth byte: 200 at alpha 128 becomes 200 * 128 /
      // 255 = 100, and alpha 0 gives black.
      p[0] = (BYTE)(p[0] * p[3] / 255);
      p[1] = (BYTE)(p[1] * p[3] / 255);
      p[2] = (BYTE)(p[2] * p[3] / 255);
    }
  }
}

BOOL CButtonUtility::LoadPngX(LPCTSTR lpszPath, CImage& image) {
  image.Load(lpszPath);
  if (image.IsNull())
    return FALSE;
  Premultiply(image);
  return TRUE;
}

BOOL CButtonUtility::LoadImageFromResource(CImage* pImage, UINT nID, LPCTSTR lpszType) {
  if (!pImage)
    return FALSE;
  // Load needs an empty CImage, so a picture from an earlier call is freed first.
  if (!pImage->IsNull())
    pImage->Destroy();
  // Searches whichever module MFC currently uses for resources, so a caller that wants the
  // library's own pictures must switch to it first, as LoadDefaultRadioImage does.
  HINSTANCE hModule = AfxGetResourceHandle();
  HRSRC hRes = ::FindResourceA(hModule, MAKEINTRESOURCEA(nID), lpszType);
  if (!hRes)
    return FALSE;
  DWORD size = ::SizeofResource(hModule, hRes);
  HGLOBAL hData = ::LoadResource(hModule, hRes);
  const void* pData = hData ? ::LockResource(hData) : NULL;
  if (!pData || !size)
    return FALSE;
  // The resource stays mapped while the module is loaded, so the stream reads it in place.
  IStream* pStream = BoundedMemoryStream::Create(pData, size);
  if (!pStream)
    return TRUE;
  pImage->Load(pStream);
  pStream->Release();
  Premultiply(*pImage);
  return TRUE;
}

void CButtonUtility::LoadButtonImage(CImage* pImage, int nBlitMode) {
  ReleaseStrip();
  // The caller keeps ownership and must keep the image alive while this button can draw. Mode 0
  // draws it as it is; other modes leave out the key colour.
  m_pStrip = pImage;
  m_bKeyed = nBlitMode != 0;
  m_nCellWidth = pImage && !pImage->IsNull() ? pImage->GetWidth() / 4 : 0;
  m_nCellHeight = pImage && !pImage->IsNull() ? pImage->GetHeight() : 0;
}

void CButtonUtility::LoadButtonImage(LPCTSTR lpszPath, int nPlain) {
  ReleaseStrip();
  m_pStrip = new CImage();
  m_bOwnStrip = TRUE;
  // A nonzero nPlain loads the pixels untouched; zero also multiplies them by their alpha. If
  // loading fails, the image stays empty, the cell size is 0 and DrawButton draws nothing.
  if (nPlain)
    m_pStrip->Load(lpszPath);
  else
    LoadPngX(lpszPath, *m_pStrip);
  m_nCellWidth = m_pStrip->IsNull() ? 0 : m_pStrip->GetWidth() / 4;
  m_nCellHeight = m_pStrip->IsNull() ? 0 : m_pStrip->GetHeight();
}

void CButtonUtility::LoadCheckImage(CImage* pImage, int nBlitMode) {
  ReleaseCheck();
  m_pCheckImage = pImage;
  // One flag serves both the strip and the check picture, so this mode also decides how the strip
  // is drawn.
  m_bKeyed = nBlitMode != 0;
}

void CButtonUtility::LoadCheckImage(LPCTSTR lpszPath, int nPlain) {
  ReleaseCheck();
  m_pCheckImage = new CImage();
  m_bOwnCheck = TRUE;
  if (nPlain)
    m_pCheckImage->Load(lpszPath);
  else
    LoadPngX(lpszPath, *m_pCheckImage);
}

void CButtonUtility::LoadDefaultCheckImage() {
  ReleaseCheck();
  m_pCheckImage = new CImage();
  m_bOwnCheck = TRUE;
  CAfxResourceScope scope(controls::LibraryModule());
  HBITMAP hBitmap = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_DEFAULT_CHECK));
  // Attach hands the bitmap to the CImage, which frees it later, so it must not be deleted here.
  if (hBitmap)
    m_pCheckImage->Attach(hBitmap);
}

void CButtonUtility::LoadDefaultRadioImage() {
  ReleaseCheck();
  // The PNG has its own alpha, so it is blended by CImage::Draw and not drawn with the key colour.
  m_bKeyed = FALSE;
  m_pCheckImage = new CImage();
  m_bOwnCheck = TRUE;
  CAfxResourceScope scope(controls::LibraryModule());
  LoadImageFromResource(m_pCheckImage, IDR_DEFAULT_RADIO, "PNG");
}

void CButtonUtility::SetImageIcon(CImage* pIcon, int nPosition) {
  // Borrowed, never deleted here: the caller keeps the icon alive until it is replaced or the
  // button is gone.
  m_pIcon = pIcon;
  m_nIconPos = nPosition;
  Repaint();
}

BOOL CButtonUtility::IsValidIcon() { return m_pIcon && !m_pIcon->IsNull(); }

// ---------------------------------------------------------------------------------------------
// Accessors.

void CButtonUtility::MoveWnd(int x, int y, int nWidth, int nHeight) { ::SetRect(&m_rect, x, y, x + nWidth, y + nHeight); }
void CButtonUtility::MoveWnd(CRect rect) { m_rect = rect; }
CRect CButtonUtility::GetRect() { return CRect(m_rect); }

void CButtonUtility::SetTitle(LPCTSTR lpszTitle, int nMeasure) {
  m_strTitle = lpszTitle;
  Repaint();
  // The width in pixels is measured only on request and needs the owner's window. Otherwise
  // GetTextLength keeps the result of the last measurement, even though the title has changed.
  if (nMeasure && m_pOwner && ::IsWindow(m_pOwner->GetSafeHwnd())) {
    HDC hDC = ::GetDC(m_pOwner->GetSafeHwnd());
    HGDIOBJ hOld = ::SelectObject(hDC, m_textFont.GetSafeHandle());
    SIZE size = {};
    ::GetTextExtentPoint32A(hDC, m_strTitle, m_strTitle.GetLength(), &size);
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(m_pOwner->GetSafeHwnd(), hDC);
    m_nTextLength = (UINT)size.cx;
  }
}

CString CButtonUtility::GetTitle() { return m_strTitle; }
UINT CButtonUtility::GetTextLength() { return m_nTextLength; }
// Sets both colours, so SetCheckedTextColor has to be called after it to have an effect.
void CButtonUtility::SetTextColor(COLORREF cr) { m_crText = m_crCheckedText = cr; }
void CButtonUtility::SetCheckedTextColor(COLORREF cr) { m_crCheckedText = cr; }
void CButtonUtility::SetTextAlign(UINT nAlign, UINT nOffset) { m_nTextAlign = nAlign; m_nTextOffset = nOffset; }
void CButtonUtility::SetBtlMode(int nMode) { m_nBtlMode = nMode; }
void CButtonUtility::SetPushButtonStyle() { m_nStyle = 0; }

void CButtonUtility::SetCheckButtonStyle() {
  m_nStyle = 1;
  // A picture loaded earlier is kept, so a custom one may be set before or after choosing the
  // style.
  if (!m_pCheckImage)
    LoadDefaultCheckImage();
}

void CButtonUtility::SetRadioButtonStyle() {
  m_nStyle = 2;
  if (!m_pCheckImage)
    LoadDefaultRadioImage();
}

void CButtonUtility::SetTextLinkStyle() { m_nStyle = 3; }
void CButtonUtility::SetTextLabelStyle() { m_nStyle = 4; }
int CButtonUtility::IsLable() { return m_nStyle == 4; }
void CButtonUtility::SetCheckStyle(int bCheckStyle) { m_bCheckStyle = bCheckStyle; }

void CButtonUtility::SetCheck(int bCheck) {
  if (m_bChecked == bCheck)
    return;
  m_bChecked = bCheck;
  Repaint();
}

int CButtonUtility::GetCheck() { return m_bChecked; }

void CButtonUtility::EnableWindow(int bEnable) {
  // m_nState is not reset here. DrawButton shows cell 0 for a disabled button, and the next timer
  // tick clears a leftover hover or press.
  m_bEnabled = bEnable;
  Repaint();
}

void CButtonUtility::SetVisible(int bVisible) {
  if (m_bVisible == bVisible)
    return;
  m_bVisible = bVisible;
  Repaint();
}

int CButtonUtility::IsVisible() { return m_bVisible; }
void CButtonUtility::SetGroupId(int nId) { m_nGroupId = nId; }
int CButtonUtility::GetGroupId() { return m_nGroupId; }
// The size of one cell, not of the whole strip.
int CButtonUtility::GetImageWidth() { return m_nCellWidth; }
int CButtonUtility::GetImageHeight() { return m_nCellHeight; }
int CButtonUtility::IsMouseDown() { return m_bMouseDown; }
