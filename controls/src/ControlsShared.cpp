/*
 * Answers questions about the running system and module, and supplies the controls with fonts and
 * cached brushes. A brush handed out by the cache stays owned by it and is destroyed by the next
 * call with another colour, so callers must not delete it.
 */
#include "ControlsShared.h"

namespace controls {

BOOL IsNtSixOrLater() {
  OSVERSIONINFOA info = {};
  info.dwOSVersionInfoSize = sizeof(info);
  if (!::GetVersionExA(&info))
    return FALSE;
  return info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion >= 6;
}

HINSTANCE LibraryModule() {
  // Only its address matters: it lies inside this module, so the lookup by address below can find
  // the module.
  static const char s_anchor = 0;
  HMODULE hModule = ::GetModuleHandleA("Controls.dll");
  if (!hModule) {
    // Under another file name: the module that holds this code.
    ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         &s_anchor, &hModule);
  }
  return hModule;
}

CString ProgramFolder() {
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(NULL, path, MAX_PATH);
  CString folder(path);
  int slash = folder.ReverseFind('\\');
  // The + 1 keeps the backslash, so C:\App\x.exe gives C:\App\, and a path with no backslash gives
  // an empty string.
  folder = slash >= 0 ? folder.Left(slash + 1) : CString();
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '\\')
    folder += '\\';
  return folder;
}

void CreateSimpleFont(CFont& font, int nHeight, int nWeight, LPCTSTR lpszFace, BOOL bUnderline,
                      BYTE nPitchAndFamily) {
  font.CreateFont(nHeight, 0, 0, 0, nWeight, FALSE, (BYTE)bUnderline, FALSE, 0, 0, 0, 0, nPitchAndFamily,
                  lpszFace);
}

HBRUSH CachedBrush::Get(COLORREF cr) {
  if (!m_hBrush || m_cr != cr) {
    if (m_hBrush)
      ::DeleteObject(m_hBrush);
    m_hBrush = ::CreateSolidBrush(cr);
    m_cr = cr;
  }
  return m_hBrush;
}

}  // namespace controls
