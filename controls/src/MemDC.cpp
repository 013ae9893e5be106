/*
 * Provides an off-screen device context that draws into its own screen-compatible bitmap.
 */
#include "MemDC.h"

CMemDC::CMemDC(int nWidth, int nHeight) : m_hOldBitmap(NULL), m_nWidth(nWidth), m_nHeight(nHeight) {
  HWND hDesktop = ::GetDesktopWindow();
  HDC hScreen = ::GetDC(hDesktop);
  Attach(::CreateCompatibleDC(hScreen));
  m_bitmap.Attach(::CreateCompatibleBitmap(hScreen, nWidth, nHeight));
  m_hOldBitmap = ::SelectObject(m_hDC, m_bitmap.GetSafeHandle());
  ::ReleaseDC(hDesktop, hScreen);
}

CMemDC::~CMemDC() {
  ::SelectObject(m_hDC, m_hOldBitmap);
  // The bitmap can be deleted only after the old one has been selected back.
  m_bitmap.DeleteObject();
  DeleteDC();
}
