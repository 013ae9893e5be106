/*
 * Fills a settings object from the [WebService] section of an INI file and works out where that
 * file lies. Each default already in the object is passed as the fallback, so a missing key
 * changes nothing; proxyKey is not read here and keeps its default.
 */
#include "CorvaneSettings.h"

namespace {

const char kSection[] = "WebService";

std::string ReadText(const std::string& ini, const char* key, const std::string& fallback) {
    // Windows cuts a longer value to 1023 characters plus the terminator.
    char buf[1024] = {0};
    GetPrivateProfileStringA(kSection, key, fallback.c_str(), buf, sizeof buf, ini.c_str());
    return buf;
}

// A key that is present but does not start with a number gives 0, not the fallback.
DWORD ReadNumber(const std::string& ini, const char* key, DWORD fallback) {
    return GetPrivateProfileIntA(kSection, key, (INT)fallback, ini.c_str());
}

}  // namespace

CorvaneSettings LoadCorvaneSettings(const std::string& iniPath) {
    CorvaneSettings s;
    s.host = ReadText(iniPath, "Host", s.host);
    s.nameSpace = ReadText(iniPath, "Namespace", s.nameSpace);
    s.accessValue = ReadText(iniPath, "AccessValue", s.accessValue);
    s.timeoutMs = ReadNumber(iniPath, "TimeoutMs", s.timeoutMs);
    s.retryPauseMs = ReadNumber(iniPath, "RetryPauseMs", s.retryPauseMs);
    s.queuePauseMs = ReadNumber(iniPath, "QueuePauseMs", s.queuePauseMs);
    s.maxAnswerBytes = ReadNumber(iniPath, "MaxAnswerBytes", s.maxAnswerBytes);
    return s;
}

std::string CorvaneSettingsPath() {
    static const char kInThisModule = 0;
    HMODULE self = NULL;
    // An address inside this module finds the library rather than the host program; the reference
    // count is unchanged, so no FreeLibrary is due.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       &kInThisModule, &self);
    char path[MAX_PATH] = {0};
    DWORD n = GetModuleFileNameA(self, path, MAX_PATH);
    std::string folder(path, n);
    size_t slash = folder.find_last_of("\\/");
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
    return folder + "Corvane.ini";
}
