// The outcome of a silent installation, for whoever started it with "/f2".
#include <windows.h>

#include "SetupController.h"
#include "SuiteState.h"
#include "SystemRoutines.h"

namespace {

typedef const wchar_t* (*GetCurVersionFn)();

// A folder that an administrator-only place holds; a library is loaded from nowhere else.
bool IsTrustedLibraryFolder(const std::wstring& folder) { return IsInsideProgramFiles(folder.c_str()); }

std::wstring ResponseTarget(std::wstring& markFile) {
    const std::wstring& given = RunState().responseFilePath;
    if (given.size() < 2) {
        std::wstring folder;
        if (!ReadRegistryString(L"HKEY_CURRENT_USER", L"Software\\Orsena\\OrsenaHome", L"InstallDir", folder)) {
            folder = GetEnvironmentText(L"PROGRAMFILES(x86)");
            if (folder.empty()) folder = GetEnvironmentText(L"PROGRAMFILES");
            folder += L"\\Orsena\\";
        }
        if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
        markFile = folder + L"Orsena Home\\setup.log";
        return markFile;
    }
    markFile.clear();
    size_t slash = given.find(L'\\');
    std::wstring tail = slash == std::wstring::npos ? given : given.substr(slash + 1);
    bool isFile = tail.size() >= 2 && tail.find(L'.', 1) != std::wstring::npos;
    return isFile ? given : given + L"\\Setup.log";
}

}  // namespace

int CSetupController::GetSuiteVersion(std::wstring& first, std::wstring& second) {
    m_folder += L"\\orsena home\\";
    if (!IsTrustedLibraryFolder(m_folder)) return 0;
    SetDllDirectoryW(m_folder.c_str());
    HMODULE library = LoadLibraryExW((m_folder + L"Dunmore.dll").c_str(), NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (library == NULL) return 0;  // stays loaded when found, as the suite expects
    GetCurVersionFn get = (GetCurVersionFn)GetProcAddress(library, "GetCurVersion");
    if (get == NULL) return 0;
    const wchar_t* texts = get();
    if (texts == NULL) return 0;
    first = texts;
    second = texts + first.size() + 1;
    return 1;
}

void CSetupController::WriteResponseLog(int success) {
    std::wstring first, second;
    GetSuiteVersion(first, second);
    std::wstring markFile;
    std::wstring file = ResponseTarget(markFile);
    WCHAR version[260] = {};
    GetPrivateProfileStringW(L"Version", L"VersionNumber", L"", version, 260,
                             (m_folder + L"WebService.cfg").c_str());
    LPCWSTR f = file.c_str();
    WritePrivateProfileStringW(L"MSI Silent", L"Version", L"1.0.814.1000", f);
    WritePrivateProfileStringW(L"MSI Silent", L"File", L"Log File", f);
    WritePrivateProfileStringW(L"ResponseResult", L"ResultCode", success ? L"0" : L"-3", f);
    WritePrivateProfileStringW(L"Application", L"Name", L"Orsena服务", f);
    WritePrivateProfileStringW(L"Application", L"Version", version, f);
    WritePrivateProfileStringW(L"Application", L"Company", L"Orsena", f);
    if (success && !markFile.empty()) {
        WritePrivateProfileStringW(L"init", L"initialization", L"1", markFile.c_str());
    }
}
