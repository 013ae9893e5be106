// atlimage.h - CImage: a DIB section with a memory DC, loaded by GDI+ and drawn with GDI.
//
// Loading (Load from a file or an IStream) decodes with GDI+ into a DIB section of the
// image's own depth: 32 bits for images with an alpha channel (or 32-bit colour), 24 bits
// otherwise. Colours are stored as decoded, not premultiplied; callers that blend with per-pixel
// alpha premultiply the bits themselves. DIB sections made here are bottom-up, so GetPitch is
// negative and GetBits points to the top row, as for any bottom-up DIB: address pixels with
// GetPixelAddress(x, y) rather than by assuming an order.
//
// Draw blends by per-pixel alpha for 32-bit images with an alpha channel, uses the transparent
// colour when one is set, and otherwise stretches a plain copy.
#pragma once

#include <windows.h>
#include <objidl.h>

#ifndef CLR_INVALID
#define CLR_INVALID 0xFFFFFFFF
#endif

namespace ATL {

class CImage {
 public:
  enum DIBOrientation { DIBOR_DEFAULT, DIBOR_BOTTOMUP, DIBOR_TOPDOWN };
  static const DWORD createAlphaChannel = 0x01;

  CImage() noexcept;
  ~CImage() noexcept;
  CImage(const CImage&) = delete;
  CImage& operator=(const CImage&) = delete;

  // Replaces what the image holds; E_FAIL (and an empty image) when the file cannot be decoded.
  HRESULT Load(LPCSTR pszFileName) noexcept;
  HRESULT Load(LPCWSTR pszFileName) noexcept;
  HRESULT Load(IStream* pStream) noexcept;
  // A BITMAP resource of the module.
  void LoadFromResource(HINSTANCE hInstance, LPCSTR pszResourceName) noexcept;
  void LoadFromResource(HINSTANCE hInstance, UINT nIDResource) noexcept;

  // A new DIB section; a negative height makes it top-down. createAlphaChannel marks a 32-bit
  // image as having alpha, so that Draw blends it.
  BOOL Create(int nWidth, int nHeight, int nBPP, DWORD dwFlags = 0) noexcept;
  // Takes ownership of a bitmap (a DIB section or a device-dependent bitmap).
  void Attach(HBITMAP hBitmap, DIBOrientation eOrientation = DIBOR_DEFAULT) noexcept;
  HBITMAP Detach() noexcept;
  void Destroy() noexcept;

  bool IsNull() const noexcept { return m_hBitmap == NULL; }
  operator HBITMAP() const noexcept { return m_hBitmap; }
  int GetWidth() const noexcept { return m_nWidth; }
  int GetHeight() const noexcept { return m_nHeight; }
  int GetBPP() const noexcept { return m_nBPP; }
  bool IsDIBSection() const noexcept { return m_bIsDIBSection; }
  // The top row; NULL for a device-dependent bitmap.
  void* GetBits() noexcept { return m_pBits; }
  const void* GetBits() const noexcept { return m_pBits; }
  // Bytes from one row to the one below it (negative for bottom-up DIBs).
  int GetPitch() const noexcept { return m_nPitch; }
  void* GetPixelAddress(int x, int y) noexcept;
  const void* GetPixelAddress(int x, int y) const noexcept;
  COLORREF GetPixel(int x, int y) const noexcept;
  void SetPixel(int x, int y, COLORREF color) noexcept;
  bool HasAlphaChannel() const noexcept { return m_bHasAlphaChannel; }
  void SetHasAlphaChannel(bool bHasAlphaChannel) noexcept { m_bHasAlphaChannel = bHasAlphaChannel; }
  LONG GetTransparentColor() const noexcept { return m_nTransparentColor; }
  // An index into the colour table, or -1 for none; on images without a table, a COLORREF
  // through SetTransparentRGB.
  LONG SetTransparentColor(LONG iTransparentColor) noexcept;
  COLORREF SetTransparentRGB(COLORREF color) noexcept;
  static BOOL IsTransparencySupported() noexcept { return TRUE; }

  // A memory DC with the bitmap selected; nested calls share it until the last ReleaseDC.
  HDC GetDC() const noexcept;
  void ReleaseDC() const noexcept;

  BOOL Draw(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc, int nSrcWidth,
            int nSrcHeight) const noexcept;
  BOOL Draw(HDC hDestDC, const RECT& rectDest, const RECT& rectSrc) const noexcept;
  BOOL Draw(HDC hDestDC, int xDest, int yDest) const noexcept;
  BOOL Draw(HDC hDestDC, const POINT& pointDest) const noexcept;
  BOOL Draw(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight) const noexcept;
  BOOL Draw(HDC hDestDC, const RECT& rectDest) const noexcept;

  BOOL BitBlt(HDC hDestDC, int xDest, int yDest, DWORD dwROP = SRCCOPY) const noexcept;
  BOOL BitBlt(HDC hDestDC, const POINT& pointDest, DWORD dwROP = SRCCOPY) const noexcept;
  BOOL BitBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc,
              DWORD dwROP = SRCCOPY) const noexcept;
  BOOL BitBlt(HDC hDestDC, const RECT& rectDest, const POINT& pointSrc, DWORD dwROP = SRCCOPY) const noexcept;

  BOOL StretchBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight,
                  DWORD dwROP = SRCCOPY) const noexcept;
  BOOL StretchBlt(HDC hDestDC, const RECT& rectDest, DWORD dwROP = SRCCOPY) const noexcept;
  BOOL StretchBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc,
                  int nSrcWidth, int nSrcHeight, DWORD dwROP = SRCCOPY) const noexcept;
  BOOL StretchBlt(HDC hDestDC, const RECT& rectDest, const RECT& rectSrc, DWORD dwROP = SRCCOPY) const noexcept;

  // Copies leaving crTransparent out (CLR_INVALID: the image's transparent colour).
  BOOL TransparentBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight,
                      UINT crTransparent = CLR_INVALID) const noexcept;
  BOOL TransparentBlt(HDC hDestDC, const RECT& rectDest, UINT crTransparent = CLR_INVALID) const noexcept;
  BOOL TransparentBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc,
                      int nSrcWidth, int nSrcHeight, UINT crTransparent = CLR_INVALID) const noexcept;
  BOOL TransparentBlt(HDC hDestDC, const RECT& rectDest, const RECT& rectSrc,
                      UINT crTransparent = CLR_INVALID) const noexcept;

  // Blends by per-pixel alpha (which must be premultiplied) and the constant bSrcAlpha.
  BOOL AlphaBlend(HDC hDestDC, int xDest, int yDest, BYTE bSrcAlpha = 0xff, BYTE bBlendOp = AC_SRC_OVER) const noexcept;
  BOOL AlphaBlend(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc,
                  int nSrcWidth, int nSrcHeight, BYTE bSrcAlpha = 0xff, BYTE bBlendOp = AC_SRC_OVER) const noexcept;
  BOOL AlphaBlend(HDC hDestDC, const RECT& rectDest, const RECT& rectSrc, BYTE bSrcAlpha = 0xff,
                  BYTE bBlendOp = AC_SRC_OVER) const noexcept;

 private:
  void UpdateBitmapInfo(DIBOrientation eOrientation) noexcept;
  COLORREF TransparentRGB() const noexcept;

  HBITMAP m_hBitmap;
  void* m_pBits;
  int m_nWidth;
  int m_nHeight;
  int m_nPitch;
  int m_nBPP;
  bool m_bIsDIBSection;
  bool m_bHasAlphaChannel;
  LONG m_nTransparentColor;
  COLORREF m_clrTransparent;
  mutable HDC m_hDC;
  mutable int m_nDCRefCount;
  mutable HBITMAP m_hOldBitmap;
};

}  // namespace ATL

using ATL::CImage;
