// CImage: GDI+ decodes, GDI holds and draws.
#include "atlimage.h"

#include <gdiplus.h>
#include <string.h>

#include <vector>

namespace ATL {

namespace {

// GDI+ is started once per module on first use and left running: shutting it down from a
// module's exit path could run under the loader lock.
bool EnsureGdiplus() {
  // The static initialiser runs once even when threads race for it. A failed start is remembered
  // too, so later calls return false without trying again.
  static const bool started = [] {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    return Gdiplus::GdiplusStartup(&token, &input, NULL) == Gdiplus::Ok;
  }();
  return started;
}

bool PaletteHasAlpha(Gdiplus::Bitmap& bitmap) {
  // The size is in bytes and covers the palette header as well as its entries, hence a byte buffer
  // viewed as a ColorPalette.
  const INT size = bitmap.GetPaletteSize();
  if (size <= 0) return false;
  std::vector<BYTE> buf((size_t)size);
  Gdiplus::ColorPalette* palette = reinterpret_cast<Gdiplus::ColorPalette*>(buf.data());
  if (bitmap.GetPalette(palette, size) != Gdiplus::Ok) return false;
  return (palette->Flags & Gdiplus::PaletteFlagsHasAlpha) != 0;
}

// Not every GDI keeps the sign of a DIB section's height, so ask the bitmap itself: paint its
// top-left pixel through a DC and see whether the first row in memory changed.
bool IsTopDown(HBITMAP bitmap, const DIBSECTION& dib, bool reportedBottomUp) {
  const int bytes = dib.dsBm.bmBitsPixel / 8;
  // With one row both orientations share the same memory, and below 8 bits a pixel has no byte of
  // its own to compare, so the reported orientation stands.
  if (dib.dsBm.bmHeight < 2 || bytes < 1) return !reportedBottomUp;
  BYTE* first = static_cast<BYTE*>(dib.dsBm.bmBits);
  BYTE saved[4];
  memcpy(saved, first, (size_t)bytes);
  HDC dc = ::CreateCompatibleDC(NULL);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  // The probe paints black, or white if the pixel is already black, so the colour written differs
  // from the one there. GdiFlush must run before the memory is compared, because GDI may batch
  // drawing calls.
  const COLORREF before = ::GetPixel(dc, 0, 0);
  ::SetPixel(dc, 0, 0, before == RGB(0, 0, 0) ? RGB(255, 255, 255) : RGB(0, 0, 0));
  ::GdiFlush();
  const bool changed = memcmp(saved, first, (size_t)bytes) != 0;
  ::SetPixel(dc, 0, 0, before);
  ::GdiFlush();
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  // Putting back the raw bytes restores what a COLORREF cannot carry, such as the fourth byte of a
  // 32-bit pixel.
  if (changed) memcpy(first, saved, (size_t)bytes);
  return changed;
}

}  // namespace

// An empty image has no bitmap and no DC. Index -1 together with CLR_INVALID stands for "no
// transparent colour", the state Detach returns to.
CImage::CImage() noexcept
    : m_hBitmap(NULL),
      m_pBits(NULL),
      m_nWidth(0),
      m_nHeight(0),
      m_nPitch(0),
      m_nBPP(0),
      m_bIsDIBSection(false),
      m_bHasAlphaChannel(false),
      m_nTransparentColor(-1),
      m_clrTransparent(CLR_INVALID),
      m_hDC(NULL),
      m_nDCRefCount(0),
      m_hOldBitmap(NULL) {}

CImage::~CImage() noexcept { Destroy(); }

// Widens the path and hands over to the wide overload. The previous image is dropped first, so a
// failed load leaves the object empty rather than unchanged.
HRESULT CImage::Load(LPCSTR pszFileName) noexcept {
  Destroy();
  if (!pszFileName) return E_INVALIDARG;
  // A source length of -1 makes the count include the terminating null, so the converted buffer
  // can be passed on as it is.
  const int n = ::MultiByteToWideChar(CP_ACP, 0, pszFileName, -1, NULL, 0);
  if (n <= 0) return E_INVALIDARG;
  std::vector<wchar_t> wide((size_t)n);
  ::MultiByteToWideChar(CP_ACP, 0, pszFileName, -1, wide.data(), n);
  return Load(wide.data());
}

namespace {

// Copies the decoded pixels into a new DIB section of the right depth.
HRESULT ToImage(Gdiplus::Bitmap& bitmap, CImage& image) {
  // GDI+ constructors cannot return an error, so a file or stream that failed to decode first
  // shows up in this status.
  if (bitmap.GetLastStatus() != Gdiplus::Ok) return E_FAIL;
  const UINT width = bitmap.GetWidth();
  const UINT height = bitmap.GetHeight();
  // The ceiling of 32767 also keeps the stride arithmetic in UpdateBitmapInfo small: 32767 * 32 is
  // 1,048,544 bits, far inside an int.
  if (width == 0 || height == 0 || width > 0x7FFF || height > 0x7FFF) return E_FAIL;
  const Gdiplus::PixelFormat format = bitmap.GetPixelFormat();
  const bool alpha = Gdiplus::IsAlphaPixelFormat(format) ||
                     ((format & PixelFormatIndexed) && PaletteHasAlpha(bitmap));
  // Alpha sources and 32-bit RGB become 32 bits per pixel; other formats, such as an opaque 8-bit
  // palette image, become 24. LockBits does the conversion into lockFormat.
  const bool thirtyTwo = alpha || format == PixelFormat32bppRGB;
  const int bpp = thirtyTwo ? 32 : 24;
  // PixelFormat32bppARGB is straight (not premultiplied) alpha, as the image must keep it.
  const Gdiplus::PixelFormat lockFormat = alpha ? PixelFormat32bppARGB : thirtyTwo ? PixelFormat32bppRGB : PixelFormat24bppRGB;

  Gdiplus::Rect rect(0, 0, (INT)width, (INT)height);
  Gdiplus::BitmapData data;
  if (bitmap.LockBits(&rect, Gdiplus::ImageLockModeRead, lockFormat, &data) != Gdiplus::Ok) return E_FAIL;
  // Preset so that a failed Create skips the copy and still reaches UnlockBits below with the
  // right error.
  HRESULT hr = E_OUTOFMEMORY;
  if (image.Create((int)width, (int)height, bpp, alpha ? CImage::createAlphaChannel : 0)) {
    // Pixels without row padding. At 24 bits a width of 5 copies 15 bytes although the DIB row
    // occupies 16; source and target strides need not agree, which is why rows are copied one at a
    // time.
    const size_t rowBytes = (size_t)width * (bpp / 8);
    for (UINT y = 0; y < height; ++y) {
      // The destination is bottom-up, so its row addresses must come from GetPixelAddress. The
      // INT_PTR cast keeps the source offset signed; multiplying the unsigned y by a negative
      // Stride directly would wrap.
      memcpy(image.GetPixelAddress(0, (int)y), static_cast<const BYTE*>(data.Scan0) + (INT_PTR)y * data.Stride, rowBytes);
    }
    if (lockFormat == PixelFormat32bppRGB) {
      // Colour without alpha: the fourth byte says "opaque" to anyone who blends these bits.
      for (UINT y = 0; y < height; ++y) {
        BYTE* row = static_cast<BYTE*>(image.GetPixelAddress(0, (int)y));
        for (UINT x = 0; x < width; ++x) row[x * 4 + 3] = 0xFF;
      }
    }
    hr = S_OK;
  }
  bitmap.UnlockBits(&data);
  return hr;
}

}  // namespace

HRESULT CImage::Load(LPCWSTR pszFileName) noexcept {
  Destroy();
  if (!pszFileName || !EnsureGdiplus()) return E_FAIL;
  Gdiplus::Bitmap bitmap(pszFileName, FALSE);
  const HRESULT hr = ToImage(bitmap, *this);
  if (FAILED(hr)) Destroy();
  return hr;
}

// The pixels are copied into the DIB section before the GDI+ bitmap goes out of scope, so the
// image holds no reference to the stream after this returns.
HRESULT CImage::Load(IStream* pStream) noexcept {
  Destroy();
  if (!pStream) return E_INVALIDARG;
  if (!EnsureGdiplus()) return E_FAIL;
  Gdiplus::Bitmap bitmap(pStream, FALSE);
  const HRESULT hr = ToImage(bitmap, *this);
  if (FAILED(hr)) Destroy();
  return hr;
}

// There is no return value: if the resource cannot be loaded the image is simply left empty.
// LR_CREATEDIBSECTION asks for a DIB section, whose pixels can be addressed directly, instead of a
// device-dependent bitmap.
void CImage::LoadFromResource(HINSTANCE hInstance, LPCSTR pszResourceName) noexcept {
  Destroy();
  HBITMAP h = (HBITMAP)::LoadImageA(hInstance, pszResourceName, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
  if (h) Attach(h);
}

void CImage::LoadFromResource(HINSTANCE hInstance, UINT nIDResource) noexcept {
  LoadFromResource(hInstance, MAKEINTRESOURCEA(nIDResource));
}

// Makes a DIB section; a positive nHeight means bottom-up and a negative one top-down. The old
// bitmap is destroyed before the arguments are checked, so a rejected call empties the image as
// well.
BOOL CImage::Create(int nWidth, int nHeight, int nBPP, DWORD dwFlags) noexcept {
  Destroy();
  if (nWidth <= 0 || nHeight == 0) return FALSE;
  if (nBPP != 1 && nBPP != 4 && nBPP != 8 && nBPP != 16 && nBPP != 24 && nBPP != 32) return FALSE;
  // BITMAPINFO declares room for a single colour, so this lays out the same header followed by the
  // 256 entries an 8-bit image needs.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
  } info = {};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = nWidth;
  info.header.biHeight = nHeight;
  info.header.biPlanes = 1;
  info.header.biBitCount = (WORD)nBPP;
  info.header.biCompression = BI_RGB;
  if (nBPP <= 8) {
    // A grey ramp, so that an indexed image made here shows something sensible.
    const int n = 1 << nBPP;
    for (int i = 0; i < n; ++i) {
      // Spreads the indices over 0 to 255: at 4 bits n is 16, so index 1 gives 17 and index 15
      // gives 255; at 1 bit the two entries are black and white.
      const BYTE v = (BYTE)(i * 255 / (n - 1));
      info.colors[i].rgbRed = info.colors[i].rgbGreen = info.colors[i].rgbBlue = v;
    }
    info.header.biClrUsed = (DWORD)n;
  }
  void* bits = NULL;
  HBITMAP h = ::CreateDIBSection(NULL, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, NULL, 0);
  if (!h) return FALSE;
  // The orientation is known here, so it is passed explicitly and UpdateBitmapInfo has no need to
  // probe by painting.
  Attach(h, nHeight < 0 ? DIBOR_TOPDOWN : DIBOR_BOTTOMUP);
  // Must follow Attach, because UpdateBitmapInfo clears the flag.
  m_bHasAlphaChannel = nBPP == 32 && (dwFlags & createAlphaChannel) != 0;
  return TRUE;
}

// Takes ownership: the handle will be deleted by Destroy unless Detach hands it back. It must not
// be the handle the image already holds, since Destroy would delete that one first.
void CImage::Attach(HBITMAP hBitmap, DIBOrientation eOrientation) noexcept {
  Destroy();
  m_hBitmap = hBitmap;
  UpdateBitmapInfo(eOrientation);
}

void CImage::UpdateBitmapInfo(DIBOrientation eOrientation) noexcept {
  DIBSECTION dib = {};
  m_bHasAlphaChannel = false;
  // GetObject fills a whole DIBSECTION just for DIB sections; for a device-dependent bitmap it
  // returns a smaller size and the code falls through to the BITMAP query.
  if (::GetObjectA(m_hBitmap, sizeof(dib), &dib) == sizeof(DIBSECTION) && dib.dsBm.bmBits) {
    m_bIsDIBSection = true;
    m_nWidth = dib.dsBm.bmWidth;
    m_nHeight = dib.dsBm.bmHeight;
    m_nBPP = dib.dsBm.bmBitsPixel;
    // DIB rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 is 4, so
    // the stride is 16 bytes.
    const int stride = ((m_nWidth * m_nBPP + 31) / 32) * 4;
    bool bottomUp = dib.dsBmih.biHeight > 0;
    if (eOrientation == DIBOR_BOTTOMUP) bottomUp = true;
    if (eOrientation == DIBOR_TOPDOWN) bottomUp = false;
    // An orientation named by the caller wins over the header; the default is settled by the
    // painting test.
    if (eOrientation == DIBOR_DEFAULT) bottomUp = !IsTopDown(m_hBitmap, dib, bottomUp);
    if (bottomUp) {
      m_nPitch = -stride;
      // Points at the visual top row, which a bottom-up DIB stores last. With 10 rows of 16 bytes
      // the offset is 144 and the pitch -16, so row 9 lands on offset 0. Thanks to this, y counts
      // downwards from the top in either orientation.
      m_pBits = static_cast<BYTE*>(dib.dsBm.bmBits) + (INT_PTR)stride * (m_nHeight - 1);
    } else {
      m_nPitch = stride;
      m_pBits = dib.dsBm.bmBits;
    }
    return;
  }
  BITMAP bm = {};
  if (::GetObjectA(m_hBitmap, sizeof(bm), &bm)) {
    m_bIsDIBSection = false;
    m_nWidth = bm.bmWidth;
    m_nHeight = bm.bmHeight;
    m_nBPP = bm.bmBitsPixel;
    m_nPitch = 0;
    // A device-dependent bitmap has no addressable pixels; the null pointer makes GetPixelAddress
    // return NULL, while drawing through a DC still works.
    m_pBits = NULL;
  }
}

// Gives the bitmap to the caller, who must then delete it. All outstanding GetDC references are
// dropped first, since a bitmap still selected into a DC cannot be deleted or selected elsewhere;
// a DC obtained earlier is invalid afterwards.
HBITMAP CImage::Detach() noexcept {
  while (m_nDCRefCount > 0) ReleaseDC();
  HBITMAP h = m_hBitmap;
  m_hBitmap = NULL;
  m_pBits = NULL;
  m_nWidth = m_nHeight = m_nPitch = m_nBPP = 0;
  m_bIsDIBSection = m_bHasAlphaChannel = false;
  m_nTransparentColor = -1;
  m_clrTransparent = CLR_INVALID;
  return h;
}

void CImage::Destroy() noexcept {
  HBITMAP h = Detach();
  if (h) ::DeleteObject(h);
}

void* CImage::GetPixelAddress(int x, int y) noexcept {
  if (!m_pBits || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return NULL;
  // Below 8 bits this is the byte that contains the pixel: x = 5 at 4 bits gives byte 2, and the
  // caller must pick out the nibble.
  return static_cast<BYTE*>(m_pBits) + (INT_PTR)y * m_nPitch + ((INT_PTR)x * m_nBPP) / 8;
}

const void* CImage::GetPixelAddress(int x, int y) const noexcept {
  return const_cast<CImage*>(this)->GetPixelAddress(x, y);
}

// Goes through a DC rather than memory, so GDI deals with depth, palette and orientation, and
// device-dependent bitmaps work too.
COLORREF CImage::GetPixel(int x, int y) const noexcept {
  HDC dc = GetDC();
  const COLORREF c = ::GetPixel(dc, x, y);
  ReleaseDC();
  return c;
}

void CImage::SetPixel(int x, int y, COLORREF color) noexcept {
  HDC dc = GetDC();
  ::SetPixel(dc, x, y, color);
  ReleaseDC();
}

LONG CImage::SetTransparentColor(LONG iTransparentColor) noexcept {
  const LONG old = m_nTransparentColor;
  m_nTransparentColor = iTransparentColor;
  m_clrTransparent = CLR_INVALID;
  // The index is stored regardless, but a colour is looked up just for palette images. Above 8
  // bits m_clrTransparent stays CLR_INVALID, so drawing treats the image as having no transparent
  // colour.
  if (iTransparentColor >= 0 && m_nBPP <= 8 && m_hBitmap) {
    RGBQUAD q;
    HDC dc = GetDC();
    // Reads the table of the DIB section selected into the DC, which is why GetDC has to come
    // first.
    if (::GetDIBColorTable(dc, (UINT)iTransparentColor, 1, &q) == 1) m_clrTransparent = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    ReleaseDC();
  }
  return old;
}

COLORREF CImage::SetTransparentRGB(COLORREF color) noexcept {
  const COLORREF old = m_clrTransparent;
  m_clrTransparent = color;
  // The index 0 merely marks a colour as set, since TransparentRGB tests for zero or more; it does
  // not refer to palette entry 0.
  m_nTransparentColor = color == CLR_INVALID ? -1 : 0;
  return old;
}

COLORREF CImage::TransparentRGB() const noexcept { return m_nTransparentColor >= 0 ? m_clrTransparent : CLR_INVALID; }

// Reference counted: the first call creates a memory DC and selects the bitmap, nested calls share
// it. Each successful call needs one ReleaseDC. Without a bitmap it returns NULL and takes no
// reference.
HDC CImage::GetDC() const noexcept {
  if (!m_hBitmap) return NULL;
  if (m_nDCRefCount++ == 0) {
    m_hDC = ::CreateCompatibleDC(NULL);
    m_hOldBitmap = (HBITMAP)::SelectObject(m_hDC, m_hBitmap);
  }
  return m_hDC;
}

void CImage::ReleaseDC() const noexcept {
  // An unmatched release does nothing, so callers may release after a GetDC that returned NULL. At
  // zero the old bitmap is selected back before the DC is deleted, which frees m_hBitmap for other
  // DCs.
  if (m_nDCRefCount <= 0) return;
  if (--m_nDCRefCount == 0) {
    ::SelectObject(m_hDC, m_hOldBitmap);
    ::DeleteDC(m_hDC);
    m_hDC = NULL;
    m_hOldBitmap = NULL;
  }
}

// --- drawing ---

BOOL CImage::Draw(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc,
                  int nSrcWidth, int nSrcHeight) const noexcept {
  // Picks one path: an alpha channel takes precedence over a transparent colour, and with neither
  // the image is copied opaquely.
  if (!m_hBitmap || !hDestDC) return FALSE;
  if (m_bHasAlphaChannel && m_nBPP == 32)
    return AlphaBlend(hDestDC, xDest, yDest, nDestWidth, nDestHeight, xSrc, ySrc, nSrcWidth, nSrcHeight);
  if (TransparentRGB() != CLR_INVALID)
    return TransparentBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, xSrc, ySrc, nSrcWidth, nSrcHeight);
  return StretchBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, xSrc, ySrc, nSrcWidth, nSrcHeight);
}

BOOL CImage::Draw(HDC hDestDC, const RECT& d, const RECT& s) const noexcept {
  return Draw(hDestDC, d.left, d.top, d.right - d.left, d.bottom - d.top, s.left, s.top, s.right - s.left, s.bottom - s.top);
}

// Draws the whole image at its own size, without scaling.
BOOL CImage::Draw(HDC hDestDC, int xDest, int yDest) const noexcept {
  return Draw(hDestDC, xDest, yDest, m_nWidth, m_nHeight, 0, 0, m_nWidth, m_nHeight);
}

BOOL CImage::Draw(HDC hDestDC, const POINT& p) const noexcept { return Draw(hDestDC, p.x, p.y); }

BOOL CImage::Draw(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight) const noexcept {
  return Draw(hDestDC, xDest, yDest, nDestWidth, nDestHeight, 0, 0, m_nWidth, m_nHeight);
}

BOOL CImage::Draw(HDC hDestDC, const RECT& d) const noexcept {
  return Draw(hDestDC, d.left, d.top, d.right - d.left, d.bottom - d.top);
}

BOOL CImage::BitBlt(HDC hDestDC, int xDest, int yDest, DWORD dwROP) const noexcept {
  return BitBlt(hDestDC, xDest, yDest, m_nWidth, m_nHeight, 0, 0, dwROP);
}

BOOL CImage::BitBlt(HDC hDestDC, const POINT& p, DWORD dwROP) const noexcept { return BitBlt(hDestDC, p.x, p.y, dwROP); }

// The BitBlt overloads end up here. They copy without scaling, so the one width and height serve
// both source and destination.
BOOL CImage::BitBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc,
                    DWORD dwROP) const noexcept {
  HDC src = GetDC();
  if (!src) return FALSE;
  const BOOL ok = ::BitBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, src, xSrc, ySrc, dwROP);
  ReleaseDC();
  return ok;
}

BOOL CImage::BitBlt(HDC hDestDC, const RECT& d, const POINT& s, DWORD dwROP) const noexcept {
  return BitBlt(hDestDC, d.left, d.top, d.right - d.left, d.bottom - d.top, s.x, s.y, dwROP);
}

BOOL CImage::StretchBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, DWORD dwROP) const noexcept {
  // The source defaults to the entire image, which is stretched or shrunk to the destination size.
  return StretchBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, 0, 0, m_nWidth, m_nHeight, dwROP);
}

BOOL CImage::StretchBlt(HDC hDestDC, const RECT& d, DWORD dwROP) const noexcept {
  return StretchBlt(hDestDC, d.left, d.top, d.right - d.left, d.bottom - d.top, dwROP);
}

BOOL CImage::StretchBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc,
                        int nSrcWidth, int nSrcHeight, DWORD dwROP) const noexcept {
  HDC src = GetDC();
  if (!src) return FALSE;
  const BOOL ok = ::StretchBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, src, xSrc, ySrc, nSrcWidth, nSrcHeight, dwROP);
  ReleaseDC();
  return ok;
}

BOOL CImage::StretchBlt(HDC hDestDC, const RECT& d, const RECT& s, DWORD dwROP) const noexcept {
  return StretchBlt(hDestDC, d.left, d.top, d.right - d.left, d.bottom - d.top, s.left, s.top, s.right - s.left,
                    s.bottom - s.top, dwROP);
}

BOOL CImage::TransparentBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight,
                            UINT crTransparent) const noexcept {
  return TransparentBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, 0, 0, m_nWidth, m_nHeight, crTransparent);
}

BOOL CImage::TransparentBlt(HDC hDestDC, const RECT& d, UINT crTransparent) const noexcept {
  return TransparentBlt(hDestDC, d.left, d.top, d.right - d.left, d.bottom - d.top, crTransparent);
}

BOOL CImage::TransparentBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc,
                            int nSrcWidth, int nSrcHeight, UINT crTransparent) const noexcept {
  // CLR_INVALID as argument means "use the image's own colour"; if that is unset too, nothing can
  // be left out and a plain stretch is done.
  if (crTransparent == CLR_INVALID) crTransparent = TransparentRGB();
  if (crTransparent == CLR_INVALID)
    return StretchBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, xSrc, ySrc, nSrcWidth, nSrcHeight);
  HDC src = GetDC();
  if (!src) return FALSE;
  const BOOL ok = ::TransparentBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, src, xSrc, ySrc, nSrcWidth,
                                   nSrcHeight, crTransparent);
  ReleaseDC();
  return ok;
}

BOOL CImage::TransparentBlt(HDC hDestDC, const RECT& d, const RECT& s, UINT crTransparent) const noexcept {
  return TransparentBlt(hDestDC, d.left, d.top, d.right - d.left, d.bottom - d.top, s.left, s.top, s.right - s.left,
                        s.bottom - s.top, crTransparent);
}

BOOL CImage::AlphaBlend(HDC hDestDC, int xDest, int yDest, BYTE bSrcAlpha, BYTE bBlendOp) const noexcept {
  return AlphaBlend(hDestDC, xDest, yDest, m_nWidth, m_nHeight, 0, 0, m_nWidth, m_nHeight, bSrcAlpha, bBlendOp);
}

BOOL CImage::AlphaBlend(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc,
                        int nSrcWidth, int nSrcHeight, BYTE bSrcAlpha, BYTE bBlendOp) const noexcept {
  HDC src = GetDC();
  if (!src) return FALSE;
  // bSrcAlpha scales the whole image: 255 leaves it at full strength, 128 gives about half. The
  // last field turns on per-pixel alpha, and stays 0 for images without an alpha channel.
  BLENDFUNCTION blend = {bBlendOp, 0, bSrcAlpha, (BYTE)(m_bHasAlphaChannel ? AC_SRC_ALPHA : 0)};
  const BOOL ok = ::AlphaBlend(hDestDC, xDest, yDest, nDestWidth, nDestHeight, src, xSrc, ySrc, nSrcWidth, nSrcHeight, blend);
  ReleaseDC();
  return ok;
}

BOOL CImage::AlphaBlend(HDC hDestDC, const RECT& d, const RECT& s, BYTE bSrcAlpha, BYTE bBlendOp) const noexcept {
  return AlphaBlend(hDestDC, d.left, d.top, d.right - d.left, d.bottom - d.top, s.left, s.top, s.right - s.left,
                    s.bottom - s.top, bSrcAlpha, bBlendOp);
}

}  // namespace ATL
