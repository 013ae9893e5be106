// GetFileServerAddress: host, port and path of the file server, 0 on success.
// The answer comes from section [FileServer] (Host, Port, Path, Result) of an INI file:
// "WebService.ini" beside the library unless WEBSERVICE_CONFIG names another one. Without
// a file the answer is the stand-in server of this machine. Each call is appended as a line
// "GetFileServerAddress" to the file WEBSERVICE_LOG names, when it names one.
#include <afx.h>
#include <string>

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

std::string ConfigPath() {
    std::string path = Environment("WEBSERVICE_CONFIG");
    if (!path.empty()) return path;
    char module[MAX_PATH] = {0};
    GetModuleFileNameA(ThisModule(), module, MAX_PATH);
    path = module;
    size_t dot = path.find_last_of('.');
    return (dot == std::string::npos ? path : path.substr(0, dot)) + ".ini";
}

CString Read(const std::string& config, const char* key, const char* fallback) {
    char text[1024] = {0};
    GetPrivateProfileStringA("FileServer", key, fallback, text, sizeof text, config.c_str());
    return CString(text);
}

void LogCall() {
    std::string log = Environment("WEBSERVICE_LOG");
    if (log.empty()) return;
    HANDLE h = CreateFileA(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS, 0, NULL);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD put = 0;
    WriteFile(h, "GetFileServerAddress\r\n", 22, &put, NULL);
    CloseHandle(h);
}

}  // namespace

extern "C" __declspec(dllexport) int __cdecl GetFileServerAddress(CString* host, CString* port, CString* path) {
    LogCall();
    if (!host || !port || !path) return 1;
    std::string config = ConfigPath();
    int result = GetPrivateProfileIntA("FileServer", "Result", 0, config.c_str());
    if (result != 0) return result;
    *host = Read(config, "Host", "127.0.0.1");
    *port = Read(config, "Port", "80");
    *path = Read(config, "Path", "download");
    return 0;
}
