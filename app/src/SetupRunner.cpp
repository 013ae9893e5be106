#include "SetupRunner.h"

#include <windows.h>
#include <softpub.h>
#include <tlhelp32.h>
#include <wintrust.h>

#include <vector>

#include "OwnedHandles.h"
#include "SharedHelpers.h"

namespace {

// A setup whose entry gives no time-out (or a nonsense one) gets ten minutes; none gets more
// than a day, so that the next setup does not start while this one runs.
const int kDefaultTimeoutSeconds = 600;
const int kLongestTimeoutSeconds = 86400;

BOOL EndsWithNoCase(const CString& text, const char* ending)
{
    int n = (int)strlen(ending);
    return text.GetLength() >= n && text.Right(n).CompareNoCase(ending) == 0;
}

// Authenticode check of an open file, without user interface.
BOOL IsSignatureTrusted(const CString& path, HANDLE file)
{
    CStringW widePath = AnsiToWide(path);
    WINTRUST_FILE_INFO fileInfo = {};
    fileInfo.cbStruct = sizeof fileInfo;
    fileInfo.pcwszFilePath = widePath;
    fileInfo.hFile = file;
    WINTRUST_DATA data = {};
    data.cbStruct = sizeof data;
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &fileInfo;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    LONG status = WinVerifyTrust((HWND)INVALID_HANDLE_VALUE, &action, &data);
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust((HWND)INVALID_HANDLE_VALUE, &action, &data);
    return status == ERROR_SUCCESS;
}

DWORD FirstChildOf(DWORD parent)
{
    CKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.Valid())
        return 0;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot.Get(), &entry); more; more = Process32Next(snapshot.Get(), &entry)) {
        if (entry.th32ParentProcessID == parent && entry.th32ProcessID != parent)
            return entry.th32ProcessID;
    }
    return 0;
}

CString SystemFolder()
{
    char folder[MAX_PATH + 1] = {0};
    UINT n = GetSystemDirectoryA(folder, MAX_PATH);
    CString text(n > 0 && n <= MAX_PATH ? folder : "");
    if (!text.IsEmpty() && text.Right(1) != "\\")
        text += "\\";
    return text;
}

CString Quoted(const CString& path)
{
    return "\"" + path + "\"";
}

}  // namespace

DWORD SetupWaitMs(int timeoutSeconds)
{
    if (timeoutSeconds <= 0)
        timeoutSeconds = kDefaultTimeoutSeconds;
    if (timeoutSeconds > kLongestTimeoutSeconds)
        timeoutSeconds = kLongestTimeoutSeconds;
    return (DWORD)timeoutSeconds * 1000;
}

BOOL IsSetupSuccess(const SetupResult& result)
{
    if (result.outcome == SETUP_REFUSED || result.outcome == SETUP_NOT_STARTED)
        return FALSE;
    if (result.isPackage && result.outcome == SETUP_ENDED)
        return result.exitCode == ERROR_SUCCESS || result.exitCode == ERROR_SUCCESS_REBOOT_INITIATED ||
               result.exitCode == ERROR_SUCCESS_REBOOT_REQUIRED;
    return TRUE;
}

SetupResult RunItemSetup(const CString& setupPath, const CString& arguments, int timeoutSeconds)
{
    SetupResult result = {SETUP_NOT_STARTED, 0, FALSE};
    CString folder = setupPath.Left(setupPath.ReverseFind('\\') + 1);
    CString tail = Quoted(setupPath);
    if (!arguments.IsEmpty())
        tail += " " + arguments;

    // Every program is named with its whole path and quoted: the download folder is the
    // user's choice and often holds spaces.
    CString program, command;
    BOOL checkSignature = TRUE;
    if (EndsWithNoCase(setupPath, ".msi")) {
        result.isPackage = TRUE;
        program = SystemFolder() + "msiexec.exe";
        command = Quoted(program) + " /i " + tail;
    } else if (EndsWithNoCase(setupPath, ".inf")) {
        // The system checks the driver package's signature when it installs it.
        checkSignature = FALSE;
        program = GetModuleDirectory() + "DriverInstall.exe";
        command = Quoted(program) + " /i " + tail;
    } else {
        program = setupPath;
        command = tail;
    }

    // The checked file stays open, shared for reading only, until its setup has ended: it can
    // be neither changed nor replaced between the check and the run.
    CKernelHandle checked(checkSignature ? CreateFileA(setupPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL)
                                        : NULL);
    if (checkSignature && (!checked.Valid() || !IsSignatureTrusted(setupPath, checked.Get()))) {
        result.outcome = SETUP_REFUSED;
        return result;
    }

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process = {};
    std::vector<char> buffer((const char*)command, (const char*)command + command.GetLength() + 1);
    if (!CreateProcessA(program, buffer.data(), NULL, NULL, FALSE, 0, NULL, folder.IsEmpty() ? NULL : (const char*)folder,
                        &startup, &process))
        return result;
    CKernelHandle setup(process.hProcess);
    CloseHandle(process.hThread);

    DWORD waitMs = SetupWaitMs(timeoutSeconds);
    result.outcome = WaitForSingleObject(setup.Get(), waitMs) == WAIT_OBJECT_0 ? SETUP_ENDED : SETUP_TIMED_OUT;
    DWORD child = FirstChildOf(process.dwProcessId);
    if (child != 0) {
        CKernelHandle childProcess(OpenProcess(SYNCHRONIZE, FALSE, child));
        if (childProcess.Valid())
            WaitForSingleObject(childProcess.Get(), waitMs);
    }
    GetExitCodeProcess(setup.Get(), &result.exitCode);
    return result;
}
