/*
 * Lets tests lay out files byte for byte, run programs on them and read the results back. Paths
 * are plain ANSI strings, and folders come back with a trailing backslash, so callers append file
 * names directly. No state is shared between calls except the counter that keeps folder names
 * apart.
 */
#include "TestFiles.h"
#include <vector>

namespace offline_test {

std::string MakeTempFolder(const char* tag)
{
    // Wine reuses small process ids, and folders of earlier runs stay in the temp folder: only
    // a folder this call creates itself is known to be empty.
    static LONG counter = 0;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    char name[MAX_PATH];
    for (int attempt = 0; attempt < 1000; ++attempt) {
        wsprintfA(name, "%sostrand_%s_%lu_%lu_%ld\\", temp, tag, GetCurrentProcessId(), GetTickCount(),
                  InterlockedIncrement(&counter));
        // Fails when the folder already exists; the next round then tries a name with a higher
        // counter.
        if (CreateDirectoryA(name, NULL))
            break;
    }
    return name;
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD put = 0;
    WriteFile(h, bytes.data(), (DWORD)bytes.size(), &put, NULL);
    CloseHandle(h);
}

// A missing file reads as empty. Sharing for writing lets a log be read while another process
// still has it open.
std::string ReadBytes(const std::string& path)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return std::string();
    std::string out;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, NULL) && got)
        out.append(buf, got);
    CloseHandle(h);
    return out;
}

bool FileExists(const std::string& path)
{
    DWORD attrs = GetFileAttributesA(path.c_str());
    return attrs != INVALID_FILE_ATTRIBUTES && !(attrs & FILE_ATTRIBUTE_DIRECTORY);
}

// Goes through UTF-16, calling each conversion once for the length and once for the text. Four
// Chinese characters are 8 bytes in code page 936, 4 UTF-16 units and 12 bytes in UTF-8.
std::string AnsiToUtf8(const std::string& ansi)
{
    // Both conversion calls treat a length of 0 as an error.
    if (ansi.empty())
        return ansi;
    int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), (int)ansi.size(), NULL, 0);
    std::vector<WCHAR> w(n);
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), (int)ansi.size(), w.data(), n);
    int m = WideCharToMultiByte(CP_UTF8, 0, w.data(), n, NULL, 0, NULL, NULL);
    std::string out(m, 0);
    WideCharToMultiByte(CP_UTF8, 0, w.data(), n, &out[0], m, NULL, NULL);
    return out;
}

std::string BinFolder()
{
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, MAX_PATH);
    std::string p = path;
    return p.substr(0, p.rfind('\\') + 1);
}

int RunCommand(const std::string& commandLine)
{
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION pi = {};
    std::vector<char> cmd(commandLine.begin(), commandLine.end());
    cmd.push_back(0);
    // With no separate program name, Windows takes the program from the start of the command line,
    // so a path with blanks must come quoted.
    if (!CreateProcessA(NULL, cmd.data(), NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi))
        return -1;
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return (int)code;
}

}  // namespace offline_test
