// The downloaded package is installed with administrator rights: it must be the maker's.
#pragma once

#include <windows.h>

#include <string>

// Lower-case hex SHA-256 of a file, empty when it cannot be read.
std::wstring FileSha256(LPCWSTR path);

// With an expected SHA-256, the file must have it; without one, the file must carry a valid
// Authenticode signature.
bool IsPackageTrusted(LPCWSTR path, const std::wstring& expectedSha256);
