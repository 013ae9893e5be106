/*
 * Ends running processes by executable name in a single pass over one snapshot of the process
 * list. The two public functions differ only in when a name is struck off the list.
 */
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>

#include "FileHandle.h"
#include "SystemRoutines.h"

namespace {

ProcessOpener g_openProcess = &OpenProcess;

enum class NameLeaves { AfterAnyTry, AfterOpen };

void EndListedProcesses(std::vector<std::wstring> names, NameLeaves when) {
    KernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (snapshot.Get() == INVALID_HANDLE_VALUE) {
        snapshot.Reset();
        return;
    }
    PROCESSENTRY32W entry = {sizeof entry};
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more && !names.empty();
         more = Process32NextW(snapshot.Get(), &entry)) {
        auto it = std::find(names.begin(), names.end(), std::wstring(entry.szExeFile));
        if (it == names.end()) continue;
        KernelHandle process(g_openProcess(PROCESS_ALL_ACCESS, FALSE, entry.th32ProcessID));
        if (process) TerminateProcess(process.Get(), 0);
        // If two processes share a name and the first cannot be opened, AfterOpen keeps the name
        // and tries the second, while AfterAnyTry leaves the second alone.
        if (process || when == NameLeaves::AfterAnyTry) names.erase(it);
    }
}

}  // namespace

void TerminateProcessesByName(std::vector<std::wstring> names) {
    EndListedProcesses(std::move(names), NameLeaves::AfterAnyTry);
}

void TerminateOpenableProcessesByName(std::vector<std::wstring> names) {
    EndListedProcesses(std::move(names), NameLeaves::AfterOpen);
}

void SetProcessOpener(ProcessOpener opener) {
    // NULL restores the system's OpenProcess.
    g_openProcess = opener != NULL ? opener : &OpenProcess;
}
