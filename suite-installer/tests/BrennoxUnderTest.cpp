// Brennox.exe for tests: the same program, pointed by a settings file (named in the
// environment variable BRENNOX_TEST_SETTINGS) at the server stand-in and the test's folders.
#include <windows.h>

#include "DownloadEngine.h"
#include "SetupWindows.h"
#include "SuiteSettings.h"

namespace {

HHOOK g_paintHook = NULL;
WCHAR g_benchReport[MAX_PATH];

const WPARAM kPainted = 0x5A5A;

FILETIME g_entered;  // when the program's own code began

// Milliseconds (with tenths) from the process's creation to `at`.
int SinceStart(FILETIME at, char* out) {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    ULARGE_INTEGER a = {{created.dwLowDateTime, created.dwHighDateTime}};
    ULARGE_INTEGER b = {{at.dwLowDateTime, at.dwHighDateTime}};
    ULONGLONG tenths = (b.QuadPart - a.QuadPart) / 1000;  // 100 ns units to tenths of a ms
    return wsprintfA(out, "%u.%u ", (unsigned)(tenths / 10), (unsigned)(tenths % 10));
}

// "<first paint> <program entry>", both from the process's creation.
void WriteBenchReport() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    char text[64];
    int n = SinceStart(now, text);
    n += SinceStart(g_entered, text + n);
    HANDLE f = CreateFileW(g_benchReport, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD written;
    WriteFile(f, text, n, &written, NULL);
    CloseHandle(f);
}

// For the start-up benchmark: the setup window's first WM_PAINT is taken from the queue; a
// message posted then arrives once that paint was dispatched, and the time is written then.
LRESULT CALLBACK OnMessage(int code, WPARAM removed, LPARAM lParam) {
    MSG* m = (MSG*)lParam;
    if (code == HC_ACTION && removed == PM_REMOVE && g_benchReport[0] &&
        GetPropW(m->hwnd, L"OrsenaHomeInstall") == (HANDLE)1) {
        if (m->message == WM_PAINT) {
            PostMessageW(m->hwnd, WM_NULL, kPainted, 0);
        } else if (m->message == WM_NULL && m->wParam == kPainted) {
            WriteBenchReport();
            g_benchReport[0] = 0;
            PostMessageW(m->hwnd, WM_CLOSE, 0, 0);
        }
    }
    return CallNextHookEx(g_paintHook, code, removed, lParam);
}

std::wstring Value(LPCWSTR file, LPCWSTR key, LPCWSTR fallback) {
    WCHAR buf[1024] = {};
    GetPrivateProfileStringW(L"Settings", key, fallback, buf, 1024, file);
    return buf;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR tail, int show) {
    GetSystemTimeAsFileTime(&g_entered);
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
    if (GetEnvironmentVariableW(L"BRENNOX_BENCH_REPORT", g_benchReport, MAX_PATH)) {
        g_paintHook = SetWindowsHookExW(WH_GETMESSAGE, &OnMessage, NULL, GetCurrentThreadId());
    }
    return BrennoxMain(instance, tail, show);
}
