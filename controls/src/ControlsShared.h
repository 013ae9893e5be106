// Small helpers shared inside the library (not exported).
#pragma once

#include <afxwin.h>

namespace controls {

// The colour the library's bitmaps paint where the background shows through.
const COLORREF kTransparentKey = RGB(255, 0, 255);

// TRUE on the NT platform from major version 6 on: fonts switch to the newer UI face there.
BOOL IsNtSixOrLater();
// This library's own module (its bitmaps live there).
HINSTANCE LibraryModule();
// The running program's folder, with a trailing backslash.
CString ProgramFolder();

// A font with only height, weight, underline, pitch-and-family and face set.
void CreateSimpleFont(CFont& font, int nHeight, int nWeight, LPCTSTR lpszFace, BOOL bUnderline = FALSE,
                      BYTE nPitchAndFamily = 0);

// Keeps one solid brush per colour slot and replaces it only when the colour changes, so a
// control-colour handler can answer with a brush on every message without creating one each time.
class CachedBrush {
 public:
  CachedBrush() : m_hBrush(NULL), m_cr(0) {}
  ~CachedBrush() { if (m_hBrush) ::DeleteObject(m_hBrush); }
  HBRUSH Get(COLORREF cr);

 private:
  HBRUSH m_hBrush;
  COLORREF m_cr;
  CachedBrush(const CachedBrush&) = delete;
  CachedBrush& operator=(const CachedBrush&) = delete;
};

}  // namespace controls
