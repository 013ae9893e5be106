// Shared by the suite's stand-in programs: append one line to "suite-calls.log" beside the
// program, as "<program file name>|<command-line tail>", in UTF-8.
#pragma once

#include <windows.h>

#include <string>

inline std::wstring StandInPath() {
    WCHAR path[MAX_PATH] = {};
    GetModuleFileNameW(NULL, path, MAX_PATH);
    return path;
}

inline std::wstring StandInFolder() {
    std::wstring s = StandInPath();
    return s.substr(0, s.rfind(L'\\') + 1);
}

inline std::wstring StandInName() {
    std::wstring s = StandInPath();
    return s.substr(s.rfind(L'\\') + 1);
}

inline void StandInRecord(const std::wstring& text) {
    std::wstring line = StandInName() + L"|" + text + L"\r\n";
    int n = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), (int)line.size(), NULL, 0, NULL, NULL);
    std::string utf8(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), (int)line.size(), &utf8[0], n, NULL, NULL);
    std::wstring log = StandInFolder() + L"suite-calls.log";
    // Several stand-ins may write at once: retry while another one holds the file.
    for (int i = 0; i < 50; ++i) {
        HANDLE f = CreateFileW(log.c_str(), FILE_APPEND_DATA, 0, NULL, OPEN_ALWAYS, 0, NULL);
        if (f != INVALID_HANDLE_VALUE) {
            DWORD written;
            WriteFile(f, utf8.data(), (DWORD)utf8.size(), &written, NULL);
            CloseHandle(f);
            return;
        }
        Sleep(20);
    }
}

// The command line after the program's own name.
inline std::wstring StandInArguments() {
    LPCWSTR p = GetCommandLineW();
    if (*p == L'"') {
        ++p;
        while (*p && *p != L'"') ++p;
        if (*p) ++p;
    } else {
        while (*p && *p != L' ' && *p != L'\t') ++p;
    }
    while (*p == L' ' || *p == L'\t') ++p;
    return p;
}
