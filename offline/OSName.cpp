/*
 * Turns the running Windows version into one name from a fixed table: the facts are queried, an
 * index is chosen from them, and the index is looked up. The choice depends on the facts passed in
 * alone, so it can be tried with versions other than this computer's. Index 0 also stands for a
 * version that could not be read or has no entry.
 */
#include "OSName.h"

namespace {

// The order is part of the arithmetic in NtIndex: from index 10 on, the 32-bit name of a version
// comes directly before its 64-bit name.
const char* const kNames[] = {
    "Windows 3.x",          "Windows 95",           "Windows 98",         "Windows 98SE",
    "Windows Me",           "Windows NT",           "Windows 2000",       "Windows 2003",
    "Windows XP",           "Windows XP 64-bit",    "Windows Vista 32-bit", "Windows Vista 64-bit",
    "Windows 7 32-bit",     "Windows 7 64-bit",     "Windows 8 32-bit",   "Windows 8 64-bit",
    "Windows 8.1 32-bit",   "Windows 8.1 64-bit",
};

int NtIndex(const OSVersionFacts& f)
{
    const int bits = f.wow64 ? 1 : 0;
    if (f.major == 4 && f.minor == 0)
        return 5;
    if (f.major == 5 && f.minor == 0)
        return 6;
    if (f.major == 5 && f.minor == 1)
        return 8 + bits;
    // 64-bit XP reports 5.2 like Server 2003; only the product type tells them apart.
    if (f.major == 5 && f.minor == 2)
        return f.productType == VER_NT_WORKSTATION ? 9 : 7;
    // Each minor version takes two places: 6.1 on a 64-bit system gives 10 + 2 + 1 = 13, "Windows
    // 7 64-bit", and 6.3 gives at most 17, the last entry.
    if (f.major == 6 && f.minor <= 3)
        return 10 + 2 * (int)f.minor + bits;
    return 0;
}

}  // namespace

int ChooseOSIndex(const OSVersionFacts& f)
{
    if (!f.queried)
        return 0;
    if (f.platformId == VER_PLATFORM_WIN32_WINDOWS) {
        if (f.major == 4 && f.minor == 10)
            return 2;
        if (f.major == 4 && f.minor == 90)
            return 4;
        return 1;
    }
    if (f.platformId == VER_PLATFORM_WIN32_NT)
        return NtIndex(f);
    return 0;
}

const char* OSNameOfIndex(int index)
{
    if (index < 0 || index >= (int)(sizeof kNames / sizeof kNames[0]))
        index = 0;
    return kNames[index];
}

BOOL IsWow64()
{
    typedef BOOL(WINAPI * IsWow64ProcessFn)(HANDLE, PBOOL);
    IsWow64ProcessFn isWow64 =
        (IsWow64ProcessFn)GetProcAddress(GetModuleHandleA("kernel32"), "IsWow64Process");
    BOOL wow64 = FALSE;
    // A system without this function, or a failed call, counts as not being WOW64.
    if (isWow64 && !isWow64(GetCurrentProcess(), &wow64))
        wow64 = FALSE;
    return wow64;
}

OSVersionFacts QueryOSVersionFacts()
{
    OSVersionFacts facts = {};
    // GetVersionEx reports 6.2 on 8.1 to programs without a compatibility manifest; the
    // kernel's own query reports the true version.
    typedef LONG(WINAPI * RtlGetVersionFn)(OSVERSIONINFOEXW*);
    RtlGetVersionFn rtlGetVersion =
        (RtlGetVersionFn)GetProcAddress(GetModuleHandleA("ntdll"), "RtlGetVersion");
    OSVERSIONINFOEXW info = {};
    info.dwOSVersionInfoSize = sizeof info;
    if (rtlGetVersion && rtlGetVersion(&info) == 0) {
        facts.queried = TRUE;
    } else {
        // The values are copied into the wide structure so that the assignments below serve both
        // queries. If this one fails too, queried stays FALSE and ChooseOSIndex answers 0.
        OSVERSIONINFOEXA infoA = {};
        infoA.dwOSVersionInfoSize = sizeof infoA;
        if (GetVersionExA((OSVERSIONINFOA*)&infoA)) {
            facts.queried = TRUE;
            info.dwPlatformId = infoA.dwPlatformId;
            info.dwMajorVersion = infoA.dwMajorVersion;
            info.dwMinorVersion = infoA.dwMinorVersion;
            info.wProductType = infoA.wProductType;
        }
    }
    facts.platformId = info.dwPlatformId;
    facts.major = info.dwMajorVersion;
    facts.minor = info.dwMinorVersion;
    facts.productType = info.wProductType;
    facts.wow64 = IsWow64();
    return facts;
}

int GetOSIndex()
{
    return ChooseOSIndex(QueryOSVersionFacts());
}

const char* GetOSName()
{
    return OSNameOfIndex(GetOSIndex());
}
