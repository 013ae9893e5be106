// GetFileServerAddress: host, port and path of the file server, 0 on success.
// The answer comes from section [FileServer] (Host, Port, Path, Result) of an INI file:
// "WebService.ini" beside the library unless WEBSERVICE_CONFIG names another one. Without
// a file the answer is the stand-in server of this machine. Each call is appended as a line
// "GetFileServerAddress" to the file WEBSERVICE_LOG names, when it names one.
#include <afx.h>
#include <string>

#include <LibraryStandIn.h>

namespace {

CString Read(const std::string& config, const char* key, const char* fallback) {
    char text[1024] = {0};
    GetPrivateProfileStringA("FileServer", key, fallback, text, sizeof text, config.c_str());
    return CString(text);
}

}  // namespace

extern "C" __declspec(dllexport) int __cdecl GetFileServerAddress(CString* host, CString* port, CString* path) {
    standin::RecordCall("WEBSERVICE_LOG", "GetFileServerAddress");
    if (!host || !port || !path) return 1;
    std::string config = standin::ConfigPath("WEBSERVICE_CONFIG");
    int result = GetPrivateProfileIntA("FileServer", "Result", 0, config.c_str());
    if (result != 0) return result;
    *host = Read(config, "Host", "127.0.0.1");
    *port = Read(config, "Port", "80");
    *path = Read(config, "Path", "download");
    return 0;
}
