// A setup program for tests: appends one line describing how it was started to the file named
// by OSTRAND_SETUP_LOG, then ends with the code in OSTRAND_SETUP_EXIT (default 0).
// With OSTRAND_SETUP_CHILD_MS it first starts a copy of itself with "/child" and ends at once,
// as installers that hand over to another process do; the copy sleeps that long, then
// appends "child-done".
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void AppendLine(const char* line)
{
    char log[MAX_PATH];
    if (!GetEnvironmentVariableA("OSTRAND_SETUP_LOG", log, MAX_PATH))
        return;
    for (int attempt = 0; attempt < 100; ++attempt) {
        HANDLE h = CreateFileA(log, FILE_APPEND_DATA, FILE_SHARE_READ, NULL, OPEN_ALWAYS, 0, NULL);
        if (h != INVALID_HANDLE_VALUE) {
            DWORD put = 0;
            WriteFile(h, line, (DWORD)strlen(line), &put, NULL);
            WriteFile(h, "\n", 1, &put, NULL);
            CloseHandle(h);
            return;
        }
        Sleep(20);
    }
}

static int EnvNumber(const char* name, int fallback)
{
    char text[32];
    return GetEnvironmentVariableA(name, text, sizeof text) ? atoi(text) : fallback;
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    const char* command = GetCommandLineA();
    int childMs = EnvNumber("OSTRAND_SETUP_CHILD_MS", 0);
    if (strstr(command, " /child")) {
        Sleep(childMs);
        AppendLine("child-done");
        return 0;
    }

    char exe[MAX_PATH] = {0}, cwd[MAX_PATH] = {0};
    GetModuleFileNameA(NULL, exe, MAX_PATH);
    GetCurrentDirectoryA(MAX_PATH, cwd);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    GetStartupInfoA(&si);
    int show = (si.dwFlags & STARTF_USESHOWWINDOW) ? si.wShowWindow : -1;
    static char line[4096];
    _snprintf(line, sizeof line - 1, "exe=%s|cmd=%s|cwd=%s|show=%d", exe, command, cwd, show);
    AppendLine(line);

    if (childMs > 0) {
        char childCommand[MAX_PATH + 16];
        _snprintf(childCommand, sizeof childCommand - 1, "\"%s\" /child", exe);
        STARTUPINFOA childStart = {};
        childStart.cb = sizeof childStart;
        PROCESS_INFORMATION pi = {};
        if (CreateProcessA(exe, childCommand, NULL, NULL, FALSE, 0, NULL, NULL, &childStart, &pi)) {
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);
        }
    }
    return EnvNumber("OSTRAND_SETUP_EXIT", 0);
}
