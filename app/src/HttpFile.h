// One GET through a session of its own with the system's settings, for the small files of the
// maker's servers that the program only reads.
#pragma once

#include <afxwin.h>

#include <string>

// The body of a 200 answer: at most limit bytes, or, with availableOnly, no more than the
// server has made available at once. proxy ("host:port") goes through that proxy. FALSE on any
// other status, on a failure and when the proxy cannot be set.
BOOL FetchHttpFile(const CString& url, const CString* proxy, UINT limit, bool availableOnly, std::string& bytes);
