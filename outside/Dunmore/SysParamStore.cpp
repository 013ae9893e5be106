#include "SysParamStore.h"

namespace dunmore {

namespace {
std::string Environment(const char* name) {
    char value[MAX_PATH * 2] = {0};
    DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n && n < sizeof value ? std::string(value) : std::string();
}

const char kMarker = 0;  // any address inside this module

HMODULE ThisModule() {
    HMODULE module = NULL;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       &kMarker, &module);
    return module;
}
}  // namespace

std::string StorePath() {
    std::string path = Environment("DUNMORE_STORE");
    if (!path.empty()) return path;
    char module[MAX_PATH] = {0};
    GetModuleFileNameA(ThisModule(), module, MAX_PATH);
    path = module;
    size_t dot = path.find_last_of('.');
    return (dot == std::string::npos ? path : path.substr(0, dot)) + ".ini";
}

void LogCall(const std::string& line) {
    std::string log = Environment("DUNMORE_LOG");
    if (log.empty()) return;
    HANDLE h = CreateFileA(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS, 0, NULL);
    if (h == INVALID_HANDLE_VALUE) return;
    std::string text = line + "\r\n";
    DWORD put = 0;
    WriteFile(h, text.data(), (DWORD)text.size(), &put, NULL);
    CloseHandle(h);
}

}  // namespace dunmore
