// Download, check, install and register the suite's package inside the caller's transaction.
#include <windows.h>

#include "Cleanup.h"
#include "DownloadEngine.h"
#include "FileHandle.h"
#include "InstallUiHandler.h"
#include "PackageCheck.h"
#include "RegistryKey.h"
#include "SetupController.h"
#include "SuiteSettings.h"
#include "SuiteState.h"
#include "SystemRoutines.h"

namespace {

const wchar_t kProductCode[] = L"{2C9A3180-95F0-4CDD-B02C-A0ABCAAE3413}";
const wchar_t kPackedProductCode[] = L"0813A9C20F59DDC40BC20ABAACEA4331";
const wchar_t kProductName[] = L"Orsena服务";
const wchar_t kDisplayName[] = L"orsenaservice";
const wchar_t kUninstallKey[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{2C9A3180-95F0-4CDD-B02C-A0ABCAAE3413}";
const wchar_t kInstallError[] = L"安装过程发生错误，点击确定，退出安装，请稍后重试。";
const wchar_t kCaption[] = L"系统提示";
const wchar_t kInstallContext[] = L"OrsenaInstall";
const wchar_t kUninstallContext[] = L"OrsenaUninstall";

const int kDownloadPending = -1;

// The download task's end, as the engine reports it on its own thread.
struct DownloadWait {
    KernelHandle event;
    volatile LONG result = kDownloadPending;
    volatile LONG taskId = 0;
};

DownloadWait& Wait() {
    static DownloadWait* wait = new DownloadWait;  // the engine's threads may outlive main
    return *wait;
}

void OnDownloadEnded(DWORD taskId, int result) {
    DownloadWait& w = Wait();
    // Only the package's own task counts; its id is known before the task can end because
    // the engine takes the id before it queues the task.
    if (w.taskId != 0 && (DWORD)w.taskId != taskId) return;
    InterlockedExchange(&w.result, result);
    if (w.event) SetEvent(w.event.Get());
}

std::wstring SourceListKey() {
    return std::wstring(L"Installer\\Products\\") + kPackedProductCode + L"\\SourceList";
}

std::wstring Quoted(const std::wstring& s) { return L"\"" + s + L"\""; }

// The installer shows no window but its source-resolution dialog; every message kind comes
// to our handler.
void RouteInstallerUi(IWindowsInstaller& msi, LPCWSTR context) {
    msi.SetInternalUI((INSTALLUILEVEL)0x102);
    msi.SetExternalUI(&InstallUiHandler, 0x7FFF, (LPVOID)context);
}

}  // namespace

void SetDownloadEvent() {
    if (Wait().event) SetEvent(Wait().event.Get());
}

void CSetupController::WriteSourceList() {
    WriteRegistryValue(L"HKEY_CLASSES_ROOT", SourceListKey().c_str(), L"LastUsedSource",
                       L"n;1;C:\\Windows\\Installer", 0);
    WriteRegistryValue(L"HKEY_CLASSES_ROOT", (SourceListKey() + L"\\Net").c_str(), L"1",
                       L"C:\\Windows\\Installer", 0);
}

std::wstring CSetupController::ReadSuiteVersion() const {
    WCHAR version[260] = {};
    GetPrivateProfileStringW(L"Version", L"VersionNumber", L"", version, 260,
                             (SuiteHomeFolder(m_folder) + L"WebService.cfg").c_str());
    return version;
}

// The suite's uninstall entry points at its own uninstaller, and the product is hidden from
// the Windows Installer's list so that only that entry shows.
int CSetupController::RegisterProduct() {
    std::wstring qzv;
    if (!ReadHklmString(L"HKEY_LOCAL_MACHINE", kUninstallKey, L"qzv", qzv)) return 1;
    WriteRegistryValue(L"HKEY_LOCAL_MACHINE", kUninstallKey, L"DisplayIcon", qzv.c_str(), 0);
    WriteRegistryValue(L"HKEY_LOCAL_MACHINE", kUninstallKey, L"UninstallString", Quoted(qzv).c_str(), 0);
    WriteRegistryValue(L"HKEY_LOCAL_MACHINE", kUninstallKey, L"ModifyPath", L"", 0);
    WriteRegistryValue(L"HKEY_LOCAL_MACHINE", kUninstallKey, L"LocalPackage", Quoted(qzv).c_str(), 0);
    WriteRegistryValue(L"HKEY_LOCAL_MACHINE", kUninstallKey, L"WindowsInstaller", L"0", 1);

    RegistryKey products;
    if (products.Open(HKEY_CLASSES_ROOT, L"Installer\\Products", KEY_ALL_ACCESS) != ERROR_SUCCESS) return 0;
    DWORD count = 0;
    if (RegQueryInfoKeyW(products.Get(), NULL, NULL, NULL, &count, NULL, NULL, NULL, NULL, NULL, NULL,
                         NULL) != ERROR_SUCCESS) {
        return 0;
    }
    for (DWORD i = 0; i < count; ++i) {
        WCHAR name[1024];
        if (RegEnumKeyW(products.Get(), i, name, 1024) != ERROR_SUCCESS) continue;
        std::wstring sub = std::wstring(L"Installer\\Products\\") + name;
        std::wstring productName;
        if (ReadRegistryString(L"HKEY_CLASSES_ROOT", sub.c_str(), L"ProductName", productName) &&
            productName == kProductName) {
            WriteRegistryValue(L"HKEY_CLASSES_ROOT", sub.c_str(), L"ProductName", L"", 0);
            break;
        }
    }
    return 1;
}

void CSetupController::WriteSuiteValues() {
    std::wstring version = ReadSuiteVersion();
    for (LPCWSTR root : {L"HKEY_LOCAL_MACHINE", L"HKEY_CURRENT_USER"}) {
        WriteRegistryValue(root, L"SOFTWARE\\Orsena\\OrsenaHome", L"DisplayVersion", version.c_str(), 0);
        WriteRegistryValue(root, L"SOFTWARE\\Orsena\\OrsenaHome", L"DisplayName", kDisplayName, 0);
    }
    const wchar_t bellwick[] = L"SOFTWARE\\Orsena\\AgedApplications\\Bellwick";
    WriteRegistryValue(L"HKEY_LOCAL_MACHINE", bellwick, L"DisplayVersion", version.c_str(), 0);
    WriteRegistryValue(L"HKEY_LOCAL_MACHINE", bellwick, L"DisplayName", kDisplayName, 0);
    WriteRegistryValue(L"HKEY_LOCAL_MACHINE", bellwick, L"InstallDir", m_folder.c_str(), 0);
    WriteRegistryValue(L"HKEY_LOCAL_MACHINE", bellwick, L"Launch",
                       (m_folder + L"\\orsena home\\Ferrandel.exe").c_str(), 0);
    WriteRegistryValue(L"HKEY_LOCAL_MACHINE", bellwick, L"Parameter", L"", 0);
    WriteRegistryValue(L"HKEY_LOCAL_MACHINE", bellwick, L"GUID", kProductCode, 0);
}

int CSetupController::FailDownload() {
    StopDownloadTask(m_taskId);
    m_host->MessageBox(NULL, kInstallError, kCaption, MB_OK, 0);
    EndRun(kExitFailed);
    return 0;
}

int CSetupController::InstallPackage(int uninstallFirst) {
    if (!ProbeConnectivity()) {
        m_host->MessageBox(NULL, L"下载安装包失败，请检查网络！\r\n点击确定，退出安装。", kCaption, MB_OK, 0);
        m_cancel = 1;
        return 0;
    }
    m_installing = 1;
    if (!RunState().silent) m_view->SetStatusText(L"正在下载......");
    std::wstring commandLine = L"TARGETDIR=" + Quoted(m_folder);

    std::wstring lastUsed;
    if (ReadRegistryString(L"HKEY_CLASSES_ROOT", SourceListKey().c_str(), L"LastUsedSource", lastUsed)) {
        WriteSourceList();
    }

    // The event and the result are cleared before the task exists, so that a download that
    // ends at once is still seen.
    DownloadWait& w = Wait();
    w.event.Reset(CreateEventW(NULL, FALSE, FALSE, L"download event"));
    ResetEvent(w.event.Get());
    InterlockedExchange(&w.result, kDownloadPending);
    InterlockedExchange(&w.taskId, 0);
    if (m_cancel) {
        EndRun(kExitCancelled);
        return 0;
    }
    const SuiteSettings& settings = Settings();
    std::wstring packagePath = settings.downloadFolder + settings.packageFileName;
    // An older package under the same name must never pass for this run's download.
    DeleteFileW(packagePath.c_str());
    SetDownloadTaskEndHook(&OnDownloadEnded);
    m_taskId = AddDownloadTask(settings.PackageUrl().c_str(), settings.downloadFolder.c_str(),
                               settings.packageFileName.c_str(), &DownloadProgressCallback);
    InterlockedExchange(&w.taskId, (LONG)m_taskId);
    if (m_taskId != 0) {
        // The display may signal the event early (when the bar's download share is full);
        // only the task's own end counts.
        while (w.result == kDownloadPending) WaitForSingleObject(w.event.Get(), INFINITE);
    }
    bool downloaded = m_taskId != 0 && w.result == 0;
    if (!downloaded && !m_cancel) return FailDownload();
    if (!downloaded) return 0;  // stopped by a cancel: nothing to install
    if (!IsPackageTrusted(packagePath.c_str(), settings)) {
        DeleteFileW(packagePath.c_str());
        return FailDownload();
    }

    if (uninstallFirst) {
        SetupPage(2);
        CloseSiblingPrograms();
        UninstallPreviousProduct();
    }
    RouteInstallerUi(*m_msi, kInstallContext);
    UINT result = m_msi->InstallProduct(packagePath.c_str(), commandLine.c_str());
    if (result != ERROR_SUCCESS) {
        m_host->MessageBox(NULL, kInstallError, kCaption, MB_OK, 0);
        m_cancel = 1;
        return 0;
    }
    m_installing = 0;
    if (!RegisterProduct()) return 0;
    if (!RunState().silent) {
        m_view->SetProgressPos(100.0);
        m_view->SetPercentText(L"100%");
    }
    WriteSuiteValues();
    if (RunState().silent) WriteResponseLog(1);
    WriteSourceList();
    return 1;
}

int CSetupController::UninstallPreviousProduct() {
    m_installing = 1;
    RouteInstallerUi(*m_msi, kUninstallContext);
    m_msi->ConfigureProduct(kProductCode, 0, INSTALLSTATE_ABSENT);
    m_installing = 0;
    if (m_cancel) EndRun(kExitCancelled);
    return 1;
}

UINT CSetupController::BeginTransaction(LPCWSTR name) {
    return m_msi->BeginTransaction(name, 0, &m_transaction, &m_ownerEvent);
}

UINT CSetupController::EndTransaction(int commit) {
    if (m_transaction == 0) return 1653;
    return m_msi->EndTransaction(commit ? MSITRANSACTIONSTATE_COMMIT : MSITRANSACTIONSTATE_ROLLBACK);
}
