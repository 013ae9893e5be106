// GetFileDownAddress (ordinal 5): the base address of the maker's file server,
// "http://host:port/path/", or an empty string when none is available. Blocks while the
// parameter store and the address library answer.
#pragma once
#include <afx.h>

extern "C" CString __cdecl GetFileDownAddress(void);
typedef CString(__cdecl* PFN_GetFileDownAddress)(void);
