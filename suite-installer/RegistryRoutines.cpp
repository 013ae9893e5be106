/*
 * Reads and writes registry values under a root given by name, and removes an uninstall key while
 * reporting the folder it pointed to. Both readers share one query routine and leave their output
 * untouched on failure. Reading and writing answer 1 for success and 0 for failure.
 */
#include <stdlib.h>

#include "RegistryKey.h"
#include "SystemRoutines.h"

namespace {

HKEY RootByName(LPCWSTR name) {
    if (name == NULL) return NULL;
    if (lstrcmpW(name, L"HKEY_CURRENT_USER") == 0) return HKEY_CURRENT_USER;
    if (lstrcmpW(name, L"HKEY_CLASSES_ROOT") == 0) return HKEY_CLASSES_ROOT;
    if (lstrcmpW(name, L"HKEY_LOCAL_MACHINE") == 0) return HKEY_LOCAL_MACHINE;
    return NULL;
}

int QueryText(HKEY root, LPCWSTR keyPath, LPCWSTR valueName, std::wstring& out) {
    RegistryKey key;
    if (key.Open(root, keyPath, KEY_READ) != ERROR_SUCCESS) return 0;
    WCHAR buf[261] = {};
    // One character of the buffer is held back because registry text need not end in a zero;
    // buf[260] then ends it. Longer data makes the query fail, and nothing is returned.
    DWORD size = 260 * sizeof(WCHAR);
    if (RegQueryValueExW(key.Get(), valueName, NULL, NULL, (BYTE*)buf, &size) != ERROR_SUCCESS) return 0;
    buf[260] = 0;
    out = buf;
    return 1;
}

}  // namespace

int ReadRegistryString(LPCWSTR rootName, LPCWSTR keyPath, LPCWSTR valueName, std::wstring& out) {
    HKEY root = RootByName(rootName);
    return root ? QueryText(root, keyPath, valueName, out) : 0;
}

int ReadHklmString(LPCWSTR rootName, LPCWSTR keyPath, LPCWSTR valueName, std::wstring& out) {
    if (rootName == NULL || lstrcmpW(rootName, L"HKEY_LOCAL_MACHINE") != 0) return 0;
    return QueryText(HKEY_LOCAL_MACHINE, keyPath, valueName, out);
}

int WriteRegistryValue(LPCWSTR rootName, LPCWSTR keyPath, LPCWSTR valueName, LPCWSTR data, int asDword) {
    HKEY root = RootByName(rootName);
    if (root == NULL) return 1;  // an unknown root writes nothing, and that is not a failure
    RegistryKey key;
    if (key.Create(root, keyPath, KEY_WRITE) != ERROR_SUCCESS) return 0;
    if (data == NULL) data = L"";
    const BYTE* bytes = (const BYTE*)data;
    // The size is in bytes and includes the final zero: "ab" takes (2 + 1) * 2 = 6.
    DWORD size = (DWORD)(lstrlenW(data) + 1) * sizeof(WCHAR);
    DWORD type;
    DWORD number = 0;
    // Only under HKEY_LOCAL_MACHINE does asDword store a number; the other two roots store text in
    // either case.
    if (root == HKEY_LOCAL_MACHINE) {
        type = asDword ? REG_DWORD : REG_EXPAND_SZ;
    } else if (root == HKEY_CURRENT_USER) {
        type = REG_SZ;
    } else {
        type = asDword ? REG_SZ : REG_EXPAND_SZ;
    }
    if (type == REG_DWORD) {
        // Text that does not start with a decimal number becomes 0.
        number = (DWORD)wcstoul(data, NULL, 10);
        bytes = (const BYTE*)&number;
        size = sizeof number;
    }
    return RegSetValueExW(key.Get(), valueName, 0, type, bytes, size) == ERROR_SUCCESS ? 1 : 0;
}

void RemoveUninstallEntry(LPCWSTR keyPath, std::wstring& outFolder) {
    {
        RegistryKey key;
        if (key.Open(HKEY_LOCAL_MACHINE, keyPath, KEY_READ) != ERROR_SUCCESS) return;
    }
    std::wstring command, folder;
    if (ReadHklmString(L"HKEY_LOCAL_MACHINE", keyPath, L"UninstallString", command)) {
        size_t slash = command.rfind(L'\\');
        if (slash != std::wstring::npos) folder = command.substr(0, slash);
    }
    // The uninstall string is often quoted: the folder must not keep the opening quote.
    if (!folder.empty() && folder[0] == L'"') folder.erase(0, 1);
    // outFolder changes only if the key was really deleted; a key that has subkeys is not.
    if (RegDeleteKeyW(HKEY_LOCAL_MACHINE, keyPath) == ERROR_SUCCESS) {
        outFolder = folder.substr(0, 260);
    }
}
