// The downloaded package is installed with administrator rights: it must be the maker's.
#pragma once

#include <windows.h>

#include <string>

#include "SuiteSettings.h"

// Lower-case hex SHA-256 of a file, empty when it cannot be read.
std::wstring FileSha256(LPCWSTR path);

// The file carries a valid Authenticode signature made by the certificate with this SHA-1
// thumbprint (hex, any case, blanks allowed). An empty thumbprint trusts no one.
bool IsSignedBy(LPCWSTR path, const std::wstring& thumbprint);

// With an expected SHA-256, the file must have it; without one, it must be signed by the
// expected publisher. A valid signature of anyone else is not enough: the package runs elevated.
bool IsPackageTrusted(LPCWSTR path, const SuiteSettings& settings);
