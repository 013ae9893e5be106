// Conversions of catalogue texts at the edge of the library.
#pragma once
#include <afx.h>

// UTF-8 (the catalogue's encoding) to the ANSI code page the rest of the program uses.
// Characters the code page lacks become its default character ("?").
CString Utf8ToAnsi(const char* utf8);
