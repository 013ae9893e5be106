/*
 * Starts a program, waits for it, and can then wait once more for a process that program started.
 * The child is looked up by parent id in a snapshot taken after the first wait has ended, whether
 * by exit or by time-out. The result describes the started program only; nothing about the child
 * is reported.
 */
#include "ProcessRunner.h"
#include <windows.h>
#include <tlhelp32.h>
#include <vector>

namespace {

// Owns a kernel handle that is closed with CloseHandle.
class ScopedHandle {
public:
    explicit ScopedHandle(HANDLE h = NULL) : h_(h) {}
    ~ScopedHandle()
    {
        // Both failure values must be skipped: CreateToolhelp32Snapshot fails with
        // INVALID_HANDLE_VALUE, OpenProcess with NULL.
        if (h_ && h_ != INVALID_HANDLE_VALUE)
            CloseHandle(h_);
    }
    HANDLE get() const { return h_; }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;

private:
    HANDLE h_;
};

}  // namespace

DWORD CProcessRunner::FindFirstChildProcess(DWORD parentPid)
{
    ScopedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (snapshot.get() == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32 entry = {};
    // Process32First fails unless dwSize is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot.get(), &entry); more; more = Process32Next(snapshot.get(), &entry)) {
        // The second test keeps an entry that names itself as its parent from being returned as
        // its own child.
        if (entry.th32ParentProcessID == parentPid && entry.th32ProcessID != parentPid)
            return entry.th32ProcessID;
    }
    return 0;
}

RunResult CProcessRunner::RunAndWait(const ProcessLaunch& launch, DWORD waitMs, BOOL waitForChild)
{
    RunResult result;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    if (launch.hideWindow) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_HIDE;
    }
    // CreateProcess may write into the command line: give it a buffer of its own.
    std::vector<char> command((LPCTSTR)launch.commandLine, (LPCTSTR)launch.commandLine + launch.commandLine.GetLength() + 1);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(launch.application, command.data(), NULL, NULL, launch.inheritHandles, 0, NULL,
                        launch.directory.IsEmpty() ? NULL : (LPCTSTR)launch.directory, &startup, &pi))
        return result;
    ScopedHandle process(pi.hProcess);
    CloseHandle(pi.hThread);

    if (WaitForSingleObject(process.get(), waitMs) == WAIT_OBJECT_0) {
        result.outcome = RUN_EXITED;
        GetExitCodeProcess(process.get(), &result.exitCode);
    } else {
        result.outcome = RUN_STILL_RUNNING;
    }
    if (waitForChild) {
        // The process handle is still open here, so Windows cannot have given the id to another
        // process. With waitMs 60000 both waits together can take 120 seconds.
        DWORD child = FindFirstChildProcess(pi.dwProcessId);
        if (child) {
            ScopedHandle childProcess(OpenProcess(SYNCHRONIZE, FALSE, child));
            if (childProcess.get())
                WaitForSingleObject(childProcess.get(), waitMs);
        }
    }
    return result;
}
