// Small file and process helpers shared by the suite's tests.
#pragma once

#include <windows.h>

#include <map>
#include <string>

// Server paths and URLs are ASCII.
inline std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// Names of keys, folders and products that are this test process's own.
inline std::wstring Pid() { return std::to_wstring(GetCurrentProcessId()); }

// The folder of the test program, with its closing backslash.
inline std::wstring BinFolder() {
    WCHAR path[MAX_PATH];
    GetModuleFileNameW(NULL, path, MAX_PATH);
    std::wstring s = path;
    return s.substr(0, s.rfind(L'\\') + 1);
}

// A folder under %TEMP% that is this test process's own, without a closing backslash; the
// same one for the same prefix within the process. It is made new: Wine reuses small process
// ids, and a folder named after the id alone can hold an earlier process's files.
inline std::wstring OwnTempFolder(const wchar_t* prefix) {
    static std::map<std::wstring, std::wstring>* made = new std::map<std::wstring, std::wstring>;
    std::map<std::wstring, std::wstring>::iterator it = made->find(prefix);
    if (it != made->end()) return it->second;
    WCHAR temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        folder = std::wstring(temp) + prefix + Pid() + L"_" + std::to_wstring(GetTickCount()) + L"_" +
                 std::to_wstring(attempt);
        if (CreateDirectoryW(folder.c_str(), NULL)) break;
    }
    (*made)[prefix] = folder;
    return folder;
}

// A value of an INI file, "<none>" where it has none.
inline std::wstring Ini(const std::wstring& file, LPCWSTR section, LPCWSTR key) {
    WCHAR buf[260] = {};
    GetPrivateProfileStringW(section, key, L"<none>", buf, 260, file.c_str());
    return buf;
}

// What the response file of a successful silent installation of the test package holds, both
// when the program runs it and when the flow is driven directly.
struct IniEntry {
    LPCWSTR section, key, value;
};
const IniEntry kSilentSuccessResponse[] = {
    {L"MSI Silent", L"Version", L"1.0.814.1000"},
    {L"MSI Silent", L"File", L"Log File"},
    {L"ResponseResult", L"ResultCode", L"0"},
    {L"Application", L"Name", L"Orsena服务"},
    {L"Application", L"Version", L"3.1.1126.1804"},
    {L"Application", L"Company", L"Orsena"},
};

inline bool Exists(const std::wstring& p) { return GetFileAttributesW(p.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The whole file; empty when it cannot be opened with the given sharing.
inline std::string ReadAll(const std::wstring& path, DWORD share = FILE_SHARE_READ) {
    std::string data;
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, share, NULL, OPEN_EXISTING, 0, NULL);
    if (f == INVALID_HANDLE_VALUE) return data;
    char buf[65536];
    DWORD n;
    while (ReadFile(f, buf, sizeof buf, &n, NULL) && n) data.append(buf, n);
    CloseHandle(f);
    return data;
}

inline void WriteAll(const std::wstring& path, const std::string& data) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD n;
    WriteFile(f, data.data(), (DWORD)data.size(), &n, NULL);
    CloseHandle(f);
}
