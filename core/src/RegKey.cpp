/*
 * Reads string values and sub-key names into buffers one byte larger than the size told to the
 * system, and changes the caller's string only on success.
 */
#include "RegKey.h"
#include <vector>

BOOL CRegKeyHandle::QueryString(const char* name, DWORD bufferSize, CString& value) const
{
    if (!IsOpen() || bufferSize == 0)
        return FALSE;
    std::vector<char> buffer(bufferSize + 1, '\0');
    DWORD type = 0;
    DWORD size = bufferSize;
    if (RegQueryValueExA(m_hKey, name, NULL, &type, (BYTE*)&buffer[0], &size) != ERROR_SUCCESS)
        return FALSE;
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return FALSE;
    // The registry may hold a string without its closing zero, so one is written here; a value of
    // exactly bufferSize bytes is ended in the spare byte.
    buffer[size < bufferSize ? size : bufferSize] = '\0';
    value = &buffer[0];
    return TRUE;
}

LONG CRegKeyHandle::EnumSubKey(DWORD index, DWORD nameSize, CString& name) const
{
    std::vector<char> buffer(nameSize + 1, '\0');
    DWORD size = nameSize;
    LONG result = RegEnumKeyExA(m_hKey, index, &buffer[0], &size, NULL, NULL, NULL, NULL);
    if (result == ERROR_SUCCESS)
        name = &buffer[0];
    return result;
}
