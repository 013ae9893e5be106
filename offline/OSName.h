// The operating-system name that the catalogue's System lists are matched against.
#pragma once
#include <windows.h>

// What the version query reports; the index depends on nothing else.
struct OSVersionFacts {
    BOOL queried;        // FALSE when the version could not be read
    DWORD platformId;    // VER_PLATFORM_WIN32_NT, VER_PLATFORM_WIN32_WINDOWS, ...
    DWORD major;
    DWORD minor;
    BYTE productType;    // VER_NT_WORKSTATION, VER_NT_SERVER, ... (0 when unknown)
    BOOL wow64;          // a 32-bit process on a 64-bit system
};

// Index 0 "Windows 3.x" ... 17 "Windows 8.1 64-bit".
int ChooseOSIndex(const OSVersionFacts& facts);
const char* OSNameOfIndex(int index);

BOOL IsWow64();
OSVersionFacts QueryOSVersionFacts();
int GetOSIndex();
const char* GetOSName();
