// Brennox.exe for tests: the same program, pointed by a settings file (named in the
// environment variable BRENNOX_TEST_SETTINGS) at the server stand-in and the test's folders.
#include <windows.h>

#include "DownloadEngine.h"
#include "SetupWindows.h"
#include "SuiteSettings.h"

namespace {

std::wstring Value(LPCWSTR file, LPCWSTR key, LPCWSTR fallback) {
    WCHAR buf[1024] = {};
    GetPrivateProfileStringW(L"Settings", key, fallback, buf, 1024, file);
    return buf;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR tail, int show) {
    WCHAR file[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"BRENNOX_TEST_SETTINGS", file, MAX_PATH)) {
        SuiteSettings& s = Settings();
        s.packageServer = Value(file, L"PackageServer", s.packageServer.c_str());
        s.packagePath = Value(file, L"PackagePath", s.packagePath.c_str());
        s.downloadFolder = Value(file, L"DownloadFolder", s.downloadFolder.c_str());
        s.packageSha256 = Value(file, L"PackageSha256", L"");
        for (auto& p : s.portals) p = Value(file, L"Portal", p.c_str());
        s.launchPauseMs = 0;
        DownloadTimings().taskIdPauseMs = 10;
    }
    return BrennoxMain(instance, tail, show);
}
