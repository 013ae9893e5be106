/*
 * Lists installed programs by walking the subkeys of an uninstall key. ListInstalledPrograms opens
 * the machine's key in the wanted view and hands it to ListInstalledProgramsUnder, which keeps the
 * entries for which ReadText gets both name and version.
 */
#include "InstalledPrograms.h"

#include "OwnedHandles.h"

namespace {

BOOL ReadText(HKEY key, const char* name, CString& text) {
  char buffer[257] = {0};
  DWORD size = sizeof buffer - 1;  // 256 bytes read, one more kept for the terminator a value may lack
  DWORD type = 0;
  // A value longer than 256 bytes fails here with ERROR_MORE_DATA, which leaves its program out of
  // the list.
  if (::RegQueryValueExA(key, name, NULL, &type, (BYTE*)buffer, &size) != ERROR_SUCCESS) return FALSE;
  text = buffer;
  return TRUE;
}

}  // namespace

std::vector<InstalledProgram> ListInstalledProgramsUnder(HKEY uninstall) {
  std::vector<InstalledProgram> programs;
  for (DWORD index = 0;; ++index) {
    char name[256];
    // Set again on each pass, because the call overwrites it with the length of the name found.
    DWORD length = sizeof name;
    LONG result = ::RegEnumKeyExA(uninstall, index, name, &length, NULL, NULL, NULL, NULL);
    if (result == ERROR_MORE_DATA) continue;  // a name longer than the buffer: skipped
    if (result != ERROR_SUCCESS) break;
    CRegistryKey entry;
    if (::RegOpenKeyExA(uninstall, name, 0, KEY_READ, entry.Out()) != ERROR_SUCCESS) continue;
    InstalledProgram program;
    if (ReadText(entry.Get(), "DisplayName", program.name) && ReadText(entry.Get(), "DisplayVersion", program.version))
      programs.push_back(program);
  }
  return programs;
}

std::vector<InstalledProgram> ListInstalledPrograms(BOOL wow64) {
  CRegistryKey uninstall;
  // Naming the view explicitly keeps the program's own bitness from deciding which list is read.
  const REGSAM view = wow64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", 0,
                      KEY_READ | view, uninstall.Out()) != ERROR_SUCCESS)
    return std::vector<InstalledProgram>();
  return ListInstalledProgramsUnder(uninstall.Get());
}
