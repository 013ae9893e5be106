// CGlobalData: operating-system detection.
#include "GlobalData.h"
#include "OsVersion.h"
#include "RegKey.h"

// Returns an index into the table of OsVersion.cpp. When Windows gives no version the answer is
// OS_WIN3X, the same as for an unrecognised system.
int CGlobalData::GetOSversion()
{
    OSVERSIONINFOA version;
    memset(&version, 0, sizeof version);
    // GetVersionExA() fails unless the structure's size is set first.
    version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExA(&version))
        return OS_WIN3X;
#pragma GCC diagnostic pop
    BOOL nt = version.dwPlatformId == VER_PLATFORM_WIN32_NT;
    return MapOsIndex(version.dwPlatformId, version.dwMajorVersion, version.dwMinorVersion,
                      IsWow64(), nt && IsWindows8Point1());
}

// Detects the system and stores its index as a side effect; GetSystem() only names the stored
// index, which SetSystemId() may have changed since.
CString CGlobalData::GetSystemX()
{
    int index = GetOSversion();
    const char* name = OsIndexName(index);
    if (name == NULL)
        return CString();
    m_nSystemId = index;
    return CString(name);
}

CString CGlobalData::GetSystem()
{
    const char* name = OsIndexName(m_nSystemId);
    return name != NULL ? CString(name) : CString();
}

int CGlobalData::GetDiskSystemItem()
{
    return OsDiskSystemItem(m_nSystemId);
}

int CGlobalData::GetDiskSystemItemXXX()
{
    return OsDiskSystemItemXXX(m_nSystemId);
}

BOOL CGlobalData::IsWow64()
{
    typedef BOOL(WINAPI * PFN_IsWow64Process)(HANDLE, PBOOL);
    // Looked up at run time because old kernel32 versions lack the function; a direct import would
    // keep the program from starting there.
    PFN_IsWow64Process isWow64Process =
        (PFN_IsWow64Process)GetProcAddress(GetModuleHandleA("kernel32"), "IsWow64Process");
    if (isWow64Process == NULL)
        return FALSE;
    BOOL wow64 = FALSE;
    if (!isWow64Process(GetCurrentProcess(), &wow64))
        return FALSE;
    return wow64;
}

// Reads the version from the registry, since GetVersionExA() may report 8.1 as 6.2. A key or value
// that cannot be read counts as "not 8.1".
BOOL CGlobalData::IsWindows8Point1()
{
    const char* path = IsWow64() ? "SOFTWARE\\Wow6432Node\\Microsoft\\Windows NT\\CurrentVersion"
                                 : "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
    CRegKeyHandle key;
    if (key.Open(HKEY_LOCAL_MACHINE, path, KEY_READ) != ERROR_SUCCESS)
        return FALSE;
    CString version;
    if (!key.QueryString("CurrentVersion", 50, version))
        return FALSE;
    version.Trim();
    return version.Find("6.3") >= 0;
}
