/*
 * Lets control tests draw into memory and read exact colours back, run the message queue for a
 * while, and count GDI objects to detect leaks. Canvas owns its bitmap and DC, and drawing done
 * through dc() is read from the bitmap's own memory by Pixel. The file helpers give a test one
 * temporary folder per process and find the Skins folder beside the executable.
 */
#include "TestSupport.h"

#include <stdio.h>

namespace controls_test {

Canvas::Canvas(int w, int h, COLORREF fill) : m_hBitmap(NULL), m_hOld(NULL), m_pBits(NULL), m_w(w), m_h(h) {
  BITMAPINFO bmi = {};
  bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
  bmi.bmiHeader.biWidth = w;
  // A negative height makes the rows run from the top down, so Pixel can find row y at y * m_w.
  bmi.bmiHeader.biHeight = -h;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  m_dc.Attach(::CreateCompatibleDC(NULL));
  m_hBitmap = ::CreateDIBSection(m_dc.GetSafeHdc(), &bmi, DIB_RGB_COLORS, (void**)&m_pBits, NULL, 0);
  m_hOld = ::SelectObject(m_dc.GetSafeHdc(), m_hBitmap);
  Fill(fill);
}

// GDI does not delete a bitmap that is still selected into a DC, so the old one goes back first.
Canvas::~Canvas() {
  ::SelectObject(m_dc.GetSafeHdc(), m_hOld);
  ::DeleteObject(m_hBitmap);
}

void Canvas::Fill(COLORREF cr) {
  CRect all(0, 0, m_w, m_h);
  m_dc.FillSolidRect(&all, cr);
}

// GDI batches its calls, so they are flushed before the memory is read. The coordinates are not
// checked.
COLORREF Canvas::Pixel(int x, int y) const {
  ::GdiFlush();
  // A pixel is stored as 0x00RRGGBB while COLORREF has red in the low byte: 0x00C82828 becomes
  // RGB(200, 40, 40).
  DWORD v = m_pBits[y * m_w + x];
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

void PumpFor(DWORD ms) {
  DWORD start = ::GetTickCount();
  // The queue is emptied at least once, even for 0 ms. Unsigned subtraction keeps the elapsed time
  // right when the tick count wraps.
  do {
    MSG msg;
    while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
    ::Sleep(1);
  } while (::GetTickCount() - start < ms);
}

int GdiObjectCount() {
  DWORD n = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
  if (n)
    return (int)n;
  // Wine answers 0 there; its handle table takes a handle's index alone (high word 0).
  int count = 0;
  for (UINT_PTR i = 0x20; i < 0x10000; ++i) {
    if (::GetObjectType((HGDIOBJ)i))
      ++count;
  }
  return count;
}

CString TempFolder() {
  // One folder per process, made new: Wine reuses small process ids, and a folder named after
  // the id alone can hold an earlier process's files.
  static CString folder;
  if (!folder.IsEmpty())
    return folder;
  char base[MAX_PATH] = {};
  ::GetTempPathA(MAX_PATH, base);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    folder.Format("%scontrols_test_%lu_%lu_%d\\", base, ::GetCurrentProcessId(), ::GetTickCount(), attempt);
    if (::CreateDirectoryA(folder, NULL))
      break;
  }
  return folder;
}

void WriteBytes(const CString& path, const std::string& bytes) {
  FILE* f = fopen(path, "wb");
  // Failure is silent; the test notices only when it uses the file.
  if (!f)
    return;
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

std::string ResourceBytes(UINT id, LPCSTR type) {
  HMODULE hModule = ::GetModuleHandleA(NULL);
  HRSRC hRes = ::FindResourceA(hModule, MAKEINTRESOURCEA(id), type);
  // An unknown resource gives an empty string.
  if (!hRes)
    return std::string();
  HGLOBAL hData = ::LoadResource(hModule, hRes);
  return std::string((const char*)::LockResource(hData), ::SizeofResource(hModule, hRes));
}

CString SkinsFolder() {
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(NULL, path, MAX_PATH);
  CString folder(path);
  // Keeps the path up to and including the last backslash: C:\a\t.exe gives C:\a\Skins\.
  return folder.Left(folder.ReverseFind('\\') + 1) + "Skins\\";
}

BOOL HostWnd::CreateHost(int x, int y, int w, int h) {
  return CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW)), "host", WS_POPUP, x, y, w, h,
                  NULL, NULL);
}

std::string ColourText(COLORREF cr) {
  char text[32];
  snprintf(text, sizeof(text), "(%d,%d,%d)", GetRValue(cr), GetGValue(cr), GetBValue(cr));
  return text;
}

}  // namespace controls_test
