// The program's start: elevation, the checks that turn a start away, the command-line
// switches and the message loop of the main window.
#include "SetupWindows.h"

#include <shellapi.h>
#include <shlobj.h>

#include <vector>

#include "SuiteSettings.h"
#include "SuiteState.h"
#include "SystemRoutines.h"

namespace {

const wchar_t kCaption[] = L"系统提示";

// Windows before version 6 has no UAC. A key or value that cannot be read, or a value that is not
// a DWORD, counts as switched off.
bool IsUacEnabled() {
    if (LOBYTE(LOWORD(GetVersion())) <= 5) return false;
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System\\", 0,
                      KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    DWORD value = 0, size = sizeof value, type = 0;
    LONG r = RegQueryValueExW(key, L"EnableLUA", NULL, &type, (BYTE*)&value, &size);
    RegCloseKey(key);
    return r == ERROR_SUCCESS && type == REG_DWORD && value != 0;
}

// The command line after the program's own name.
std::wstring ArgumentsOf(LPCWSTR line) {
    // Both `"C:\a b\x.exe" /S` and `x.exe /S` give `/S`. Only one blank is skipped, so further
    // blanks stay in the result.
    LPCWSTR p = line;
    if (*p == L'"') {
        LPCWSTR close = wcschr(p + 1, L'"');
        if (close == NULL) return L"";
        p = close + 1;
        if (*p == L' ') ++p;
        return p;
    }
    LPCWSTR blank = wcschr(p, L' ');
    return blank ? blank + 1 : L"";
}

// 1 when this process may go on; 0 when an elevated copy was asked to take over.
int EnsureElevated(int& exitCode) {
    // With UAC off no elevation is tried, and the process goes on with the rights it has.
    if (IsUserAnAdmin() || !IsUacEnabled()) return 1;
    WCHAR self[MAX_PATH];
    GetModuleFileNameW(NULL, self, MAX_PATH);
    // Passing the arguments on lets the elevated copy see the same /S and /f2 switches.
    std::wstring arguments = ArgumentsOf(GetCommandLineW());
    SHELLEXECUTEINFOW info = {sizeof(info)};
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"runas";
    info.lpFile = self;
    info.lpParameters = arguments.c_str();
    info.nShow = SW_SHOW;
    BOOL started = ShellExecuteExW(&info);
    // The handle is closed without waiting, so success here means that the copy was started, not
    // that it installed anything.
    if (info.hProcess != NULL) CloseHandle(info.hProcess);
    exitCode = started ? kExitSuccess : kExitNotStarted;
    return 0;
}

BOOL CALLBACK FindInstaller(HWND hwnd, LPARAM found) {
    // The window property marks an installer's main window. Returning FALSE ends the enumeration
    // at the first match, and the caller reads the result from found.
    if (GetPropW(hwnd, L"OrsenaHomeInstall") == (HANDLE)1) {
        *(HWND*)found = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND FindRunningInstance() {
    HWND found = NULL;
    EnumWindows(&FindInstaller, (LPARAM)&found);
    return found;
}

}  // namespace

// Turns `/S /f2 c:\r.txt` into silent = 1 and responseFile = `c:\r.txt`. Tokens end at every blank
// and quotes have no meaning. The match is case-sensitive, and /f2 counts only after /S.
CommandLineSwitches ParseCommandLine(LPCWSTR tail) {
    std::vector<std::wstring> tokens;
    std::wstring text = tail ? tail : L"";
    size_t start = 0;
    for (;;) {
        size_t blank = text.find(L' ', start);
        tokens.push_back(text.substr(start, blank == std::wstring::npos ? std::wstring::npos : blank - start));
        if (blank == std::wstring::npos) break;
        start = blank + 1;
    }
    CommandLineSwitches switches;
    size_t i = 0;
    while (i < tokens.size() && tokens[i] != L"/S") ++i;
    if (i == tokens.size()) return switches;
    switches.silent = 1;
    while (++i < tokens.size()) {
        if (tokens[i] == L"/f2") {
            if (i + 1 < tokens.size()) switches.responseFile = tokens[i + 1];
            break;
        }
    }
    return switches;
}

// Maps the version to a small code: 5.1 (Windows XP) gives 3 and 6.1 gives 6. A version without a
// code gives 0, a failed query -1.
int GetOsKind() {
    OSVERSIONINFOW v = {sizeof(v)};
    if (!GetVersionExW(&v)) return -1;
    if (v.dwPlatformId != VER_PLATFORM_WIN32_NT) return 0;
    if (v.dwMajorVersion <= 4) return 1;
    if (v.dwMajorVersion == 5) return v.dwMinorVersion == 0 ? 2 : v.dwMinorVersion == 1 ? 3 : v.dwMinorVersion == 2 ? 4 : 0;
    if (v.dwMajorVersion == 6) return v.dwMinorVersion == 0 ? 5 : v.dwMinorVersion == 1 ? 6 : v.dwMinorVersion == 2 ? 7 : 0;
    return 0;
}

// File version 3.1 counts as too old, 4.5 and 5.0 do not. When the version cannot be read the
// answer is 0, so the start is not turned away on a guess.
int IsMsiTooOld() {
    std::wstring path = GetEnvironmentText(L"SYSTEMROOT") + L"\\system32\\msi.dll";
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) return 0;
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return 0;
    VS_FIXEDFILEINFO* info = NULL;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\", (void**)&info, &length) || info == NULL) return 0;
    return HIWORD(info->dwFileVersionMS) <= 4 && LOWORD(info->dwFileVersionMS) < 5;
}

void OpenUrl(LPCWSTR url) {
    // ShellExecuteW reports success with a value above 32. Each further way of opening the address
    // is tried only when the one before it failed.
    if ((INT_PTR)ShellExecuteW(NULL, L"open", url, NULL, NULL, SW_SHOWNORMAL) > 32) return;
    std::wstring quoted = std::wstring(L"\"") + url + L"\"";
    if ((INT_PTR)ShellExecuteW(NULL, L"open", L"iexplore.exe", quoted.c_str(), NULL, SW_SHOWNORMAL) > 32) return;
    std::wstring handler = L"url.dll,FileProtocolHandler " + std::wstring(url);
    ShellExecuteW(NULL, L"open", SystemProgramPath(L"rundll32.exe").c_str(), handler.c_str(), NULL, SW_SHOWNORMAL);
}

// The loop is registered before the dialog is created and unregistered on both ways out, since it
// lives on this stack frame. The command line is not needed here because the switches are already
// in RunState.
int Run(LPCWSTR, int show) {
    ATL::CMessageLoop loop;
    _Module.AddMessageLoop(&loop);
    CMainDlg main;
    if (main.CreateEx() == NULL) {
        _Module.RemoveMessageLoop();
        return kExitFailed;
    }
    // A silent run never shows the window here; the posted message waits in the queue until
    // loop.Run dispatches it.
    if (RunState().silent) main.PostMessage(WM_SILENT_INSTALL);
    else main.ShowWindow(show);
    int result = loop.Run();
    _Module.RemoveMessageLoop();
    return result;
}

// Elevation comes first, so the later checks run only in the process that stays. Each refusal
// returns before DirectUI and COM are set up and so has nothing to undo.
int BrennoxMain(HINSTANCE instance, LPCWSTR tail, int show) {
    int exitCode = kExitSuccess;
    if (!EnsureElevated(exitCode)) return exitCode;
    // The switches first, so that a silent start never waits on a message box.
    CommandLineSwitches switches = ParseCommandLine(tail);
    RunState().silent = switches.silent;
    RunState().responseFilePath = switches.responseFile;

    if (FindWindowW(L"OrsenaUninstall-714DC61A-80B8-407A-85DA-915141834Qzv", L"714DC61A-80B8-407A-85DA-915141834Qzv")) {
        SystemSetupHost().MessageBox(NULL, L"正在进行卸载，请等待卸载完成", kCaption, MB_OK, 0);
        return kExitNotStarted;
    }
    if (HWND running = FindRunningInstance()) {
        // Brings the open installer to the front instead of starting a second one.
        ShowWindow(running, SW_SHOWNORMAL);
        SetForegroundWindow(running);
        return kExitAnotherInstance;
    }
    if (GetOsKind() == 3 && IsMsiTooOld()) {
        int answer = SystemSetupHost().MessageBox(
            NULL,
            L"您需要安装“Windows Install 4.5”,才可以安装“Orsena服务”,\r\n点击“是”下载“Windows Install 4.5”，点击“否”退出安装。",
            kCaption, MB_YESNO, 0);
        if (answer == IDYES) {
            OpenUrl((Settings().updateServer +
                     L"/download/2/6/1/261fca42-22c0-4f91-9451-0e0f2e08356d/WindowsXP-KB942288-v3-x86.exe")
                        .c_str());
        }
        // Either answer ends this start; after updating, the user has to run the installer again.
        return kExitNotStarted;
    }

    InitDirectUI(instance);
    CoInitialize(NULL);
    ATL::AtlInitCommonControls(ICC_BAR_CLASSES);
    _Module.Init(NULL, instance);
    int result = Run(tail, show);
    // Torn down in the reverse order of the setup above.
    _Module.Term();
    CoUninitialize();
    return result;
}
