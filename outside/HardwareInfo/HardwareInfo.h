// The maker's system-information library: one function that describes the machine as text.
#pragma once

#ifdef HARDWAREINFO_BUILD
#define HARDWAREINFO_API extern "C" __declspec(dllexport)
#else
#define HARDWAREINFO_API extern "C" __declspec(dllimport)
#endif

// Fills buffer (size bytes) with a zero-terminated text; the result is 0 when nothing fits.
HARDWAREINFO_API int __stdcall GetSystemString(char* buffer, int size);
