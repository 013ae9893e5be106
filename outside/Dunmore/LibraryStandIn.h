// Shared by the maker's 8-bit library stand-ins (this one and the file-server address
// library) and its small programs (the elevation program, the updater): where a library finds
// its INI file, where a stand-in records its calls (both chosen by environment variables, so
// that a test can point them at files of its own), and a program's arguments and folder.
#pragma once
#include <windows.h>
#include <string>

namespace standin {

// The variable's value; empty when it is not set or does not fit.
inline std::string Environment(const char* name) {
    char value[MAX_PATH * 2] = {0};
    DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n && n < sizeof value ? std::string(value) : std::string();
}

// The library this code is linked into, not the program that loaded it.
inline HMODULE ThisModule() {
    static const char marker = 0;
    HMODULE module = NULL;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       &marker, &module);
    return module;
}

// The file the variable names, else "<library name>.ini" beside the library.
inline std::string ConfigPath(const char* variable) {
    std::string path = Environment(variable);
    if (!path.empty()) return path;
    char module[MAX_PATH] = {0};
    GetModuleFileNameA(ThisModule(), module, MAX_PATH);
    path = module;
    size_t dot = path.find_last_of('.');
    return (dot == std::string::npos ? path : path.substr(0, dot)) + ".ini";
}

// The program's command line after its own name.
inline std::string ProgramArguments() {
    const char* p = GetCommandLineA();
    if (*p == '"') {
        ++p;
        while (*p && *p != '"') ++p;
        if (*p) ++p;
    } else {
        while (*p && *p != ' ' && *p != '\t') ++p;
    }
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

// The folder of the running program, ending in a backslash.
inline std::string ProgramFolder() {
    char path[MAX_PATH * 2] = {0};
    GetModuleFileNameA(NULL, path, sizeof path);
    std::string folder = path;
    return folder.substr(0, folder.rfind('\\') + 1);
}

// Appends the line to the file the variable names, when it names one.
inline void RecordCall(const char* variable, const std::string& line) {
    std::string log = Environment(variable);
    if (log.empty()) return;
    HANDLE h = CreateFileA(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS, 0, NULL);
    if (h == INVALID_HANDLE_VALUE) return;
    std::string text = line + "\r\n";
    DWORD put = 0;
    WriteFile(h, text.data(), (DWORD)text.size(), &put, NULL);
    CloseHandle(h);
}

}  // namespace standin
