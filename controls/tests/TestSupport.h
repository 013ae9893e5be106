// Helpers of the control tests: a 32-bit memory canvas to read pixels back, message pumping,
// GDI object counting, files of the test's own.
#pragma once

#include <afxwin.h>

#include <string>

namespace controls_test {

// A top-down 32-bit DIB selected into a memory DC.
class Canvas {
 public:
  Canvas(int w, int h, COLORREF fill = RGB(1, 2, 3));
  ~Canvas();
  CDC* dc() { return &m_dc; }
  COLORREF Pixel(int x, int y) const;
  void Fill(COLORREF cr);
  int width() const { return m_w; }
  int height() const { return m_h; }

 private:
  CDC m_dc;
  HBITMAP m_hBitmap;
  HGDIOBJ m_hOld;
  DWORD* m_pBits;
  int m_w, m_h;
};

// Dispatches this thread's messages for about ms milliseconds.
void PumpFor(DWORD ms);
// Dispatches messages until pred() holds or ms milliseconds pass; the last pred().
template <typename Pred>
bool PumpUntil(DWORD ms, Pred pred) {
  DWORD start = ::GetTickCount();
  while (!pred()) {
    if (::GetTickCount() - start > ms)
      return pred();
    PumpFor(10);
  }
  return true;
}

// GDI objects of this process (GetGuiResources where it answers, else a walk of the handle table).
int GdiObjectCount();

// A folder of this test run's own (removed by nobody: it lives under the temp folder).
CString TempFolder();
void WriteBytes(const CString& path, const std::string& bytes);
std::string ResourceBytes(UINT id, LPCSTR type);
// The program's Skins\ folder.
CString SkinsFolder();

// A plain hidden popup window (hiding or destroying a shown window costs Wine a wait for the
// window manager; tests that need the screen show their window themselves).
class HostWnd : public CWnd {
 public:
  BOOL CreateHost(int x, int y, int w, int h);
};

inline bool Near(COLORREF a, COLORREF b, int tolerance = 2) {
  return abs((int)GetRValue(a) - (int)GetRValue(b)) <= tolerance && abs((int)GetGValue(a) - (int)GetGValue(b)) <= tolerance &&
         abs((int)GetBValue(a) - (int)GetBValue(b)) <= tolerance;
}

std::string ColourText(COLORREF cr);

}  // namespace controls_test
