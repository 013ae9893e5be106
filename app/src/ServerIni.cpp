/*
 * Wraps the Windows INI calls and holds the process-wide settings folder, which is the program
 * folder while none is set.
 */
#include "ServerIni.h"

#include <vector>

#include "SharedHelpers.h"

// Plain joining: the folder must end with a backslash.
CString ServerIniPath(const CString& programFolder) { return programFolder + "Server.ini"; }

CString ReadIniText(const CString& ini, const char* section, const char* key, const char* fallback) {
  // GetPrivateProfileString cuts silently: grow the buffer until the value fits.
  for (DWORD size = 512;; size *= 2) {
    std::vector<char> buffer(size);
    DWORD n = ::GetPrivateProfileStringA(section, key, fallback, buffer.data(), size, ini);
    // A cut value returns size - 1, so 511 characters from 512 bytes cause another round with
    // 1024. The limit of 1 MiB ends the loop.
    if (n < size - 1 || size >= 1024 * 1024)
      return CString(buffer.data(), (int)n);
  }
}

int ReadIniInt(const CString& ini, const char* section, const char* key, int fallback) {
  return (int)::GetPrivateProfileIntA(section, key, fallback, ini);
}

namespace {
CString g_settingsFolder;
}

CString SettingsFolder() { return g_settingsFolder.IsEmpty() ? GetModuleDirectory() : g_settingsFolder; }

void SetSettingsFolder(const CString& folder) { g_settingsFolder = folder; }
