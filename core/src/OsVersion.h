// The operating-system index table and the mapping from version numbers to it.
#pragma once
#include <windows.h>

// The index for a platform id (VER_PLATFORM_*), major and minor version, whether the process
// runs under WOW64 and whether the registry says 8.1.
int MapOsIndex(DWORD platformId, DWORD major, DWORD minor, BOOL wow64, BOOL windows81);

// Name and the two service-side identifiers of an index; NULL and -1 outside the table.
const char* OsIndexName(int index);
int OsDiskSystemItem(int index);
int OsDiskSystemItemXXX(int index);
