// A registry key handle that closes itself.
#pragma once
#include <windows.h>
#include <afx.h>

class CRegKeyHandle {
public:
    CRegKeyHandle() : m_hKey(NULL) {}
    explicit CRegKeyHandle(HKEY key) : m_hKey(key) {}
    ~CRegKeyHandle() { Close(); }

    LONG Open(HKEY parent, const char* subKey, REGSAM access)
    {
        Close();
        return RegOpenKeyExA(parent, subKey, 0, access, &m_hKey);
    }
    void Attach(HKEY key)
    {
        Close();
        m_hKey = key;
    }
    void Close()
    {
        if (m_hKey != NULL && m_hKey != (HKEY)INVALID_HANDLE_VALUE)
            RegCloseKey(m_hKey);
        m_hKey = NULL;
    }
    BOOL IsOpen() const { return m_hKey != NULL && m_hKey != (HKEY)INVALID_HANDLE_VALUE; }
    operator HKEY() const { return m_hKey; }

    // A string value read into a buffer of bufferSize bytes, as the system stores it; FALSE
    // when it is missing, not a string, or does not fit.
    BOOL QueryString(const char* name, DWORD bufferSize, CString& value) const;

    // The name of sub-key i (names up to nameSize bytes); the RegEnumKeyEx result.
    LONG EnumSubKey(DWORD index, DWORD nameSize, CString& name) const;

private:
    CRegKeyHandle(const CRegKeyHandle&);
    CRegKeyHandle& operator=(const CRegKeyHandle&);
    HKEY m_hKey;
};
