/*
 * Gets the suite's other programs out of the way and removes an older product.
 * CloseSiblingPrograms asks known windows to close, then ends processes by name.
 * RemoveOldRemoteProduct calls it before stopping the service and deleting anything, because
 * Windows does not delete a program file that is still running.
 */
#include "Cleanup.h"
#include "SuiteSettings.h"
#include "SuiteState.h"
#include "SystemRoutines.h"

namespace {

// A NULL field is a wildcard for FindWindowW, so a row can match by class, by title or by both.
struct SuiteWindow {
    LPCWSTR windowClass;
    LPCWSTR title;
};

const SuiteWindow kSuiteWindows[] = {
    {L"OrsenaToolexExpand-1BA623E8-1B32-42B5-9BCC-0B8F6DA76FDC", NULL},
    {L"OrsenaMsgWnd-714DC61A-80B8-407A-85DA-915C1A41834F", L"714DC61A-80B8-407A-85DA-915C1A41834F"},
    {L"OsrenaNewFeatrueWnd-AA3CBF20-5EAA-46D0-80CA-23579F7E10C3", NULL},
    {NULL, L"Olvenn"},
};

struct OldProductForm {
    LPCWSTR uninstallKey;
    LPCWSTR startMenuFolder;
};

const OldProductForm kOldForms[] = {
    {L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orsena远程软件服务",
     L"\\Orsena\\Orsena远程软件服务"},
    {L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orsena远程服务", L"\\Orsena\\Orsena远程服务"},
};

}  // namespace

void CloseSiblingPrograms() {
    for (const SuiteWindow& w : kSuiteWindows) {
        HWND hwnd = FindWindowW(w.windowClass, w.title);
        if (hwnd == NULL) continue;
        // A hung program must not hold the installer forever.
        DWORD_PTR answer = 0;
        // The limit applies per window: at the default 5000 ms, four slow programs cost at most 20
        // seconds.
        SendMessageTimeoutW(hwnd, WM_CLOSE, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG,
                            Settings().siblingCloseTimeoutMs, &answer);
    }
    TerminateOpenableProcessesByName({L"Meskar.exe", L"Quondel.exe", L"OrsenaNewFeature.exe"});
}

// Returns 1 when nothing was found as well; only oldProductRemoved tells the two cases apart. The
// uninstall string just proves that a form is registered, and the first match wins.
int RemoveOldRemoteProduct() {
    const OldProductForm* form = NULL;
    std::wstring command;
    for (const OldProductForm& f : kOldForms) {
        if (ReadHklmString(L"HKEY_LOCAL_MACHINE", f.uninstallKey, L"UninstallString", command)) {
            form = &f;
            break;
        }
    }
    if (form == NULL) return 1;

    std::vector<std::wstring> names = {L"Meskar.exe", L"Quondel.exe", L"Ferrandel.exe",
                                       L"OrsenaNewFeature.exe"};
    CloseSiblingPrograms();
    if (StopServiceByName(L"Meskar") == 0) StopServiceByName(L"Meskar");
    Sleep(100);
    TerminateProcessesByName(names);
    Sleep(100);

    std::wstring desktop;
    GetDesktopFolder(desktop);
    // With an empty folder the joined path would start at the drive's root.
    if (!desktop.empty()) {
        DeleteByShell((desktop + L"\\Orsena远程软件服务.lnk").c_str());
        DeleteByShell((desktop + L"\\Orsena远程服务.lnk").c_str());
    }
    std::wstring folder;
    // Fills in the folder that the next line deletes, so it has to come first.
    RemoveUninstallEntry(form->uninstallKey, folder);
    if (!folder.empty()) DeleteFolderTree(folder.c_str());  // refuses anything but a program folder
    std::wstring programs;
    GetCommonProgramsFolder(programs);
    if (!programs.empty()) DeleteByShell((programs + form->startMenuFolder).c_str());
    RunState().oldProductRemoved = 1;
    return 1;
}
