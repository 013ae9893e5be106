// Owns one open registry key.
#pragma once

#include <windows.h>

class RegistryKey {
public:
    RegistryKey() = default;
    ~RegistryKey() { Close(); }
    // A copy would close the same key twice.
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    LONG Open(HKEY root, LPCWSTR path, REGSAM access) {
        // Drops a key still held, so one object can be opened repeatedly without leaking. The
        // result is the Win32 error code itself.
        Close();
        return RegOpenKeyExW(root, path, 0, access, &m_key);
    }
    LONG Create(HKEY root, LPCWSTR path, REGSAM access) {
        Close();
        return RegCreateKeyExW(root, path, 0, NULL, 0, access, NULL, &m_key, NULL);
    }
    void Close() {
        if (m_key) RegCloseKey(m_key);
        // Makes a further Close, including the destructor's, do nothing.
        m_key = NULL;
    }
    HKEY Get() const { return m_key; }
    explicit operator bool() const { return m_key != NULL; }

private:
    HKEY m_key = NULL;
};
