// Diagnostics of the library go to the debugger output as "[%d]%s" lines.
#pragma once
#include <windows.h>

void DebugTrace(const wchar_t* format, ...);

// Seam for tests: receives every formatted line instead of (as well as) the debugger.
typedef void (*DebugTraceSink)(const wchar_t* line);
void SetDebugTraceSink(DebugTraceSink sink);
