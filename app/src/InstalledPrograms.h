// The programs of the uninstall list, for the software report.
#pragma once

#include <afxwin.h>

#include <vector>

struct InstalledProgram {
  CString name;
  CString version;
};

// The programs under HKEY_LOCAL_MACHINE's uninstall key, in the 64-bit view when wow64 is set,
// else in the 32-bit view; none when the key cannot be opened.
std::vector<InstalledProgram> ListInstalledPrograms(BOOL wow64);
// The same from an open uninstall key: every subkey with both a "DisplayName" and a
// "DisplayVersion" that fit 256 bytes, in enumeration order.
std::vector<InstalledProgram> ListInstalledProgramsUnder(HKEY uninstall);
