/*
 * Carries one installation from folder choice and disk check through progress and cancellation to
 * starting the installed programs. Ticks enter through OnProgress, which turns them into a bar
 * position and moves m_phase on; that phase in turn selects the status text and, in mode 1, the
 * weight of later ticks. Once progress has been shown, a cancellation stops the download, rolls
 * back an open transaction and ends the process through EndRun, which settles a silent run's
 * response first. Screen and machine are reached through m_view and m_host, and Init must supply
 * the window before SetupPage or ChooseFolder will act.
 */
#include "SetupController.h"

#include <shlobj.h>
#include <stdio.h>

#include "Cleanup.h"
#include "DownloadEngine.h"
#include "FileHandle.h"
#include "InstallUiHandler.h"
#include "SuiteSettings.h"
#include "SuiteState.h"
#include "SystemRoutines.h"

namespace {

CSetupController* g_current = NULL;

const wchar_t kCaption[] = L"系统提示";

// Cuts the given characters from both ends only. Text made up entirely of them yields an empty
// string; without the early return, substr would throw on npos.
std::wstring Trimmed(const std::wstring& s, LPCWSTR chars) {
    size_t first = s.find_first_not_of(chars);
    if (first == std::wstring::npos) return L"";
    return s.substr(first, s.find_last_not_of(chars) - first + 1);
}

// The folder browser starts on the folder the controller holds.
int CALLBACK BrowseCallback(HWND hwnd, UINT message, LPARAM, LPARAM data) {
    // TRUE says that the data is a path string, not an item list; it is the lParam that
    // BrowseForFolder filled in.
    if (message == BFFM_INITIALIZED) SendMessageW(hwnd, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
}

class SystemHost : public ISetupHost {
public:
    // In a silent run a yes/no question counts as answered "no" and a plain message as
    // acknowledged.
    int MessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style, WORD language) override {
        // Nobody sits at a silent installation: a box would hold it for ever.
        if (RunState().silent) return (style & MB_YESNO) ? IDNO : IDOK;
        return MessageBoxExW(owner, text, caption, style, language);
    }
    void EndProcess(UINT code) override { ExitProcess(code); }
    int BrowseForFolder(HWND owner, LPCWSTR title, LPCWSTR initial, std::wstring& chosen) override {
        WCHAR display[261] = {};
        BROWSEINFOW info = {};
        info.hwndOwner = owner;
        info.pszDisplayName = display;
        info.lpszTitle = title;
        info.ulFlags = BIF_NEWDIALOGSTYLE;
        info.lpfn = &BrowseCallback;
        info.lParam = (LPARAM)initial;
        PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&info);
        if (item == NULL) return 0;
        WCHAR path[MAX_PATH] = {};
        BOOL ok = SHGetPathFromIDListW(item, path);
        // The item list belongs to the caller, so it is freed before the checks. A virtual folder
        // has no file-system path and leaves `chosen` untouched.
        CoTaskMemFree(item);
        if (!ok || path[0] == 0) return 0;
        chosen = path;
        return 1;
    }
    int FreeMegabytes(LPCWSTR root, LONGLONG& megabytes) override {
        if (!GetVolumeInformationW(root, NULL, 0, NULL, NULL, NULL, NULL, 0)) return 0;
        ULARGE_INTEGER available, total, free;
        if (!GetDiskFreeSpaceExW(root, &available, &total, &free)) return 0;
        // Rounds down: 524,287,999 free bytes, one short of 500 MB, give 499.
        megabytes = (LONGLONG)(free.QuadPart / 1048576);
        return 1;
    }
    int OsMajorVersion() override { return LOBYTE(LOWORD(GetVersion())); }
};

class NullView : public ISetupView {
public:
    void ShowPage(int) override {}
    void SetStatusText(LPCWSTR) override {}
    void SetProgressPos(double) override {}
    void SetPercentText(LPCWSTR) override {}
};

}  // namespace

ISetupHost& SystemSetupHost() {
    static SystemHost host;
    return host;
}

ISetupView& NoSetupView() {
    static NullView view;
    return view;
}

// The three collaborators start as shared defaults that the controller does not own, and the
// setters turn null back into them, so methods call them unchecked.
CSetupController::CSetupController()
    : m_view(&NoSetupView()), m_host(&SystemSetupHost()), m_msi(&SystemWindowsInstaller()) {
    g_current = this;
}

CSetupController::~CSetupController() {
    // A newer controller may have taken the place already; destroying an older one must not unhook
    // it.
    if (g_current == this) g_current = NULL;
}

CSetupController* CSetupController::Current() { return g_current; }

int ReadSuiteInstallDir(std::wstring& folder) {
    return ReadRegistryString(L"HKEY_CURRENT_USER", L"Software\\Orsena\\OrsenaHome", L"InstallDir", folder) &&
           !folder.empty();
}

std::wstring ProgramFilesFolder() {
    // Only 64-bit Windows defines the (x86) variable; on a 32-bit system the plain one names the
    // same kind of folder.
    std::wstring folder = GetEnvironmentText(L"PROGRAMFILES(x86)");
    return folder.empty() ? GetEnvironmentText(L"PROGRAMFILES") : folder;
}

void CSetupController::Init(HWND window) {
    m_window = window;
    if (!ReadSuiteInstallDir(m_folder)) m_folder = ProgramFilesFolder() + L"\\Orsena";
}

int CSetupController::SetupPage(int page) {
    if (m_window == NULL) return 0;
    m_view->ShowPage(page);
    return 1;
}

void CSetupController::OnAgreeToggled(int checked) {
    m_agreed = checked ? 1 : 0;
    m_view->EnableInstallButtons(m_agreed);
}

void CSetupController::OnProgress(int ticks) {
    int total = HandlerState().totalTicks;
    // Rejecting a zero total prevents a division by zero, and rejecting ticks above it keeps x
    // within 100. The bar stands still while the cancel question is open.
    if (m_confirmationOpen || m_progressOff || ticks <= 0 || total <= 0 || ticks > total) return;
    double x = (double)ticks / total * 100.0;
    // The share of the bar that one full tick sequence fills: in mode 1, 40 points for the first
    // phase and 30 for each later one; otherwise 20 throughout.
    double weight = m_mode == 1 ? (m_phase == 0 ? 0.4 : 0.3) : 0.2;
    float f = (float)(x * weight);
    // A new progress sequence continues from where the bar stands.
    if (m_lastShown > m_base + f) m_base = m_lastShown - f;
    // Example in mode 1 with a total of 100: the first sequence ends at 40. Tick 1 of the next
    // gives f = 0.3, so m_base becomes 39.7 and v stays 40; its tick 100 gives 69.7. The bar never
    // jumps back when ticks restart.
    float v = f + m_base;
    m_lastShown = v;

    m_view->SetProgressPos(v);
    if (v >= 0 && v <= 100) {
        m_currentPercent = (int)v;
        if (m_phase == 1) m_view->SetStatusText(L"正在解压......");
        if (m_phase == 2) m_view->SetStatusText(L"正在安装......");
        WCHAR percent[16];
        swprintf(percent, 16, L"%d%%", m_currentPercent);
        m_view->SetPercentText(percent);
        // From now on SetCancel does more than record the flag: it rolls back and ends the
        // process.
        m_progressShown = 1;
    }

    // The phase changes after the texts were set, so a new status text first shows on the
    // following tick.
    if (m_mode == 1) {
        if (v >= 40 && v < 70) {
            m_phase = 1;
            SetDownloadEvent();
        } else if (v > 70 && v < 100) {
            m_phase = 2;
        }
    } else {
        if (v >= 20 && v < 40) SetDownloadEvent();
        else if (v >= 40 && v < 60) m_phase = 1;
        else if (v >= 60 && v < 100) m_phase = 2;
    }
}

// Counts the bar down by one percent a call, for example 42 to 41; the final step goes straight to
// 0 and holds it for a second. Below 1 percent nothing is redrawn.
void CSetupController::ShowRollbackStep(int final) {
    if (m_currentPercent < 1) return;
    m_currentPercent = final ? 0 : m_currentPercent - 1;
    m_view->SetProgressPos(m_currentPercent);
    m_view->SetStatusText(L"正在撤销安装......");
    WCHAR percent[16];
    swprintf(percent, 16, L"%d%%", m_currentPercent);
    m_view->SetPercentText(percent);
    if (final) Sleep(1000);
}

void CSetupController::SetCancel(int value) {
    m_cancel = value;
    if (value) RunState().userCancelled = 1;
    if (value == 0 || !m_progressShown) return;
    StopDownloadTask(m_taskId);
    // The rollback has to come before EndRun, since the process does not outlive it.
    if (m_transaction != 0) EndTransaction(0);
    ShowRollbackStep(1);
    EndRun(kExitCancelled);
}

// A silent success is logged even when no response file was named, in the default place that
// ResponseTarget picks; a failure is logged only to a named file. WriteResponseLog sets
// responseWritten even if writing failed, so there is no second attempt.
void CSetupController::EndRun(UINT code) {
    if (code == kExitSuccess) {
        if (RunState().silent && !RunState().responseWritten) WriteResponseLog(1);
    } else {
        WriteFailureResponse();
    }
    m_host->EndProcess(code);
}

void CSetupController::WriteFailureResponse() {
    if (RunState().silent && !RunState().responseWritten && !RunState().responseFilePath.empty()) {
        WriteResponseLog(0);
    }
}

int CSetupController::ChooseFolder() {
    if (m_window == NULL) return 0;
    std::wstring chosen;
    if (!m_host->BrowseForFolder(m_window, L"请选择路径", m_folder.c_str(), chosen)) return 0;
    m_folder = chosen;
    m_view->ShowFolder(m_folder.c_str());
    return 1;
}

// Requires 500 MB on the system drive and 200 MB on the target drive. A shortage goes to the view
// as error text, an unreadable drive to a message box; both return 0.
int CSetupController::CheckDiskSpace() {
    // SystemDrive holds "C:" without a backslash, and the volume functions need a root such as
    // "C:\".
    std::wstring systemRoot = GetEnvironmentText(L"SystemDrive") + L"\\";
    LONGLONG megabytes = 0;
    if (!m_host->FreeMegabytes(systemRoot.c_str(), megabytes)) {
        m_host->MessageBox(NULL, L"检索驱动器信息失败！", kCaption, MB_OK, 0);
        return 0;
    }
    WCHAR text[256];
    if ((int)megabytes < 500) {
        swprintf(text, 256, L"安装“Orsena服务”需要系统磁盘有500MB以上的空余空间，请清理 \"%c\" 盘！",
                 systemRoot[0]);
        m_view->SetErrorText(text);
        return 0;
    }
    // The first three characters are the drive root: "D:\Apps" gives "D:\".
    std::wstring targetRoot = m_folder.substr(0, 3);
    if (!m_host->FreeMegabytes(targetRoot.c_str(), megabytes)) {
        m_host->MessageBox(NULL, L"检索驱动器信息失败！", kCaption, MB_OK, 0);
        return 0;
    }
    if ((int)megabytes < 200) {
        swprintf(text, 256, L"指定的安装磁盘空间不足，请清理 \"%c\"盘！", m_folder.empty() ? L' ' : m_folder[0]);
        m_view->SetErrorText(text);
        return 0;
    }
    return 1;
}

// Returns 1 once the program has started or, with `wait`, has ended in time; its exit code does
// not alter the result.
int CSetupController::RunCommand(LPCWSTR programPath, LPCWSTR arguments, int wait) {
    // Accepts a path with or without quotes, as StartBackup passes a quoted one. An empty path,
    // SuiteProgram's refusal, fails the file check below.
    std::wstring path = Trimmed(Trimmed(programPath ? programPath : L"", L" "), L"\"");
    // A program that is not there is reported, never searched for elsewhere.
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        OutputDebugStringW((L"suite program missing: " + path).c_str());
        return 0;
    }
    // No application name is passed to CreateProcessW, so the quotes keep a path with spaces from
    // being split.
    std::wstring commandLine = L"\"" + path + L"\"";
    if (arguments != NULL && arguments[0] != 0) commandLine += std::wstring(L" ") + arguments;
    STARTUPINFOW startup = {sizeof(startup)};
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(NULL, &commandLine[0], NULL, NULL, FALSE, CREATE_NEW_PROCESS_GROUP, NULL, NULL, &startup,
                        &process)) {
        OutputDebugStringW((L"suite program not started: " + path).c_str());
        return 0;
    }
    KernelHandle processHandle(process.hProcess), threadHandle(process.hThread);
    if (!wait) return 1;
    // On a timeout the program is left running; only the waiting stops.
    if (WaitForSingleObject(process.hProcess, Settings().suiteProgramWaitMs) != WAIT_OBJECT_0) {
        OutputDebugStringW((L"suite program did not end in time: " + path).c_str());
        return 0;
    }
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    return 1;
}

// The suite's programs start from the installation folder only when it is a program-files
// folder: the installer runs elevated, and the folder may come from a registry value.
std::wstring CSetupController::SuiteProgram(int separator, LPCWSTR file) const {
    if (!IsInsideProgramFiles(m_folder.c_str())) return L"";
    // A folder without its closing backslash gets one whatever the caller assumed: a fresh
    // silent installation's folder is the default one, which has none.
    bool joined = separator == 1 || (!m_folder.empty() && m_folder.back() != L'\\');
    // With "C:\Program Files (x86)\Orsena" and separator 0, the missing backslash is still added,
    // giving "...\Orsena\Orsena Home\" and the file.
    return m_folder + (joined ? L"\\" : L"") + L"Orsena Home\\" + file;
}

int CSetupController::StartBackup() {
    std::wstring folder;
    if (!ReadSuiteInstallDir(folder)) folder = ProgramFilesFolder() + L"\\Orsena\\";
    if (!IsInsideProgramFiles(folder.c_str())) return 0;
    return RunCommand((L"\"" + folder + L"Orsena Home\\BackUP.exe\"").c_str(), L"", 1);
}

void CSetupController::HoldLaunchMutex() {
    static HANDLE held = NULL;  // owned until the process ends, so the suite sees it
    // Later calls find the mutex held and only pause.
    if (held == NULL) held = CreateMutexW(NULL, TRUE, L"RunMainProgram");
    Sleep(Settings().launchPauseMs);
}

// Gallimore.exe is waited for before Ferrandel.exe starts; the latter is not, so the installer can
// finish while it runs. "/A" is passed from major version 6, Windows Vista, upwards.
void CSetupController::LaunchSuite(int separator, int startContainer) {
    HoldLaunchMutex();
    if (startContainer) RunCommand(SuiteProgram(separator, L"Gallimore.exe").c_str(), L" /S", 1);
    RunCommand(SuiteProgram(separator, L"Ferrandel.exe").c_str(), m_host->OsMajorVersion() >= 6 ? L"/A" : L"", 0);
}

// Each step before the last is waited for, so the programs do not overlap, but a failed or overdue
// one does not stop those after it.
void CSetupController::LaunchSuiteAfterReinstall(int separator, int silentContainer) {
    HoldLaunchMutex();
    RunCommand(SuiteProgram(separator, L"BackUP.exe").c_str(), L"", 1);
    RunCommand(SuiteProgram(separator, L"Gallimore.exe").c_str(), L"/Log:u", 1);
    if (silentContainer) RunCommand(SuiteProgram(separator, L"Gallimore.exe").c_str(), L"/S", 1);
    RunCommand(SuiteProgram(separator, L"Ferrandel.exe").c_str(), m_host->OsMajorVersion() >= 6 ? L"/A" : L"", 0);
}
