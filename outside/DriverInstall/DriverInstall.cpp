// Stand-in for the maker's INF installer: "DriverInstall.exe /i <inf path> [arguments]".
// It installs nothing. It appends one line to the file named by DRIVERINSTALL_LOG (else
// "DriverInstall.log" beside itself):
//     switch=<first argument>|inf=<second argument>|rest=<the others>|cwd=<working folder>
// and ends with the code in DRIVERINSTALL_EXIT (default 0). With DRIVERINSTALL_CHILD_MS it
// first starts a copy of itself with "/child" and ends at once, as installers that hand over
// to another process do; the copy waits that long, then appends "child-done".
#include <windows.h>
#include <stdlib.h>
#include <string>

namespace {

std::string Env(const char* name)
{
    char value[MAX_PATH * 2] = {0};
    DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n > 0 && n < sizeof value ? std::string(value) : std::string();
}

std::string ProgramPath()
{
    char path[MAX_PATH * 2] = {0};
    GetModuleFileNameA(NULL, path, sizeof path);
    return path;
}

void Record(const std::string& line)
{
    std::string log = Env("DRIVERINSTALL_LOG");
    if (log.empty()) {
        log = ProgramPath();
        log = log.substr(0, log.rfind('\\') + 1) + "DriverInstall.log";
    }
    std::string text = line + "\r\n";
    // Several installers may finish at once: retry while another one holds the file.
    for (int attempt = 0; attempt < 100; ++attempt) {
        HANDLE file = CreateFileA(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, NULL, OPEN_ALWAYS, 0, NULL);
        if (file != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            WriteFile(file, text.data(), (DWORD)text.size(), &written, NULL);
            CloseHandle(file);
            return;
        }
        Sleep(20);
    }
}

// The next argument of a command line: quoted ("..." without its quotes) or up to a blank.
std::string NextArgument(const char*& p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    std::string arg;
    if (*p == '"') {
        ++p;
        while (*p && *p != '"')
            arg += *p++;
        if (*p)
            ++p;
    } else {
        while (*p && *p != ' ' && *p != '\t')
            arg += *p++;
    }
    return arg;
}

void HandOver(const std::string& program)
{
    std::string command = "\"" + program + "\" /child";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION pi = {};
    if (CreateProcessA(program.c_str(), &command[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup, &pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    const char* p = GetCommandLineA();
    NextArgument(p);  // the program itself
    std::string first = NextArgument(p);
    int childMs = atoi(Env("DRIVERINSTALL_CHILD_MS").c_str());
    if (first == "/child") {
        Sleep(childMs);
        Record("child-done");
        return 0;
    }
    std::string inf = NextArgument(p);
    while (*p == ' ' || *p == '\t')
        ++p;
    char cwd[MAX_PATH * 2] = {0};
    GetCurrentDirectoryA(sizeof cwd, cwd);
    Record("switch=" + first + "|inf=" + inf + "|rest=" + p + "|cwd=" + cwd);
    if (childMs > 0)
        HandOver(ProgramPath());
    return atoi(Env("DRIVERINSTALL_EXIT").c_str());
}
