// The outcome of a silent installation, for whoever started it with "/f2".
#include <windows.h>

#include "SetupController.h"
#include "SuiteState.h"
#include "SystemRoutines.h"

namespace {

typedef const wchar_t* (*GetCurVersionFn)();

// A folder that an administrator-only place holds; a library is loaded from nowhere else.
bool IsTrustedLibraryFolder(const std::wstring& folder) { return IsInsideProgramFiles(folder.c_str()); }

// The full path of a file that the response may be written to, or empty: a relative path is
// taken from the current folder, and devices, streams and missing folders are refused (the
// profile functions would send a bare name to the Windows folder and drop the others).
std::wstring WritableFile(const std::wstring& path) {
    WCHAR full[MAX_PATH];
    DWORD n = GetFullPathNameW(path.c_str(), MAX_PATH, full, NULL);
    if (n == 0 || n >= MAX_PATH) return L"";
    std::wstring f = full;
    if (f.compare(0, 4, L"\\\\.\\") == 0 || f.compare(0, 4, L"\\\\?\\") == 0) return L"";
    if (f.find(L':', 2) != std::wstring::npos) return L"";
    size_t slash = f.rfind(L'\\');
    if (slash == std::wstring::npos || slash + 1 == f.size()) return L"";
    DWORD parent = GetFileAttributesW(f.substr(0, slash == 2 ? 3 : slash).c_str());
    if (parent == INVALID_FILE_ATTRIBUTES || !(parent & FILE_ATTRIBUTE_DIRECTORY)) return L"";
    DWORD self = GetFileAttributesW(f.c_str());
    if (self != INVALID_FILE_ATTRIBUTES && (self & FILE_ATTRIBUTE_DIRECTORY)) return L"";
    return f;
}

std::wstring ResponseTarget(std::wstring& markFile) {
    const std::wstring& given = RunState().responseFilePath;
    if (given.size() < 2) {
        std::wstring folder;
        if (!ReadSuiteInstallDir(folder)) folder = ProgramFilesFolder() + L"\\Orsena\\";
        if (folder.back() != L'\\') folder += L'\\';
        markFile = WritableFile(folder + L"Orsena Home\\setup.log");
        return markFile;
    }
    markFile.clear();
    size_t slash = given.find(L'\\');
    std::wstring tail = slash == std::wstring::npos ? given : given.substr(slash + 1);
    bool isFile = tail.size() >= 2 && tail.find(L'.', 1) != std::wstring::npos;
    return WritableFile(isFile ? given : given + L"\\Setup.log");
}

}  // namespace

std::wstring SuiteHomeFolder(const std::wstring& folder) {
    std::wstring home = folder;
    if (home.size() >= 13 && lstrcmpiW(home.c_str() + home.size() - 13, L"\\orsena home\\") == 0) return home;
    if (!home.empty() && home.back() == L'\\') home.pop_back();
    return home + L"\\orsena home\\";
}

int CSetupController::GetSuiteVersion(std::wstring& first, std::wstring& second) {
    std::wstring home = SuiteHomeFolder(m_folder);
    if (!IsTrustedLibraryFolder(home)) return 0;
    SetDllDirectoryW(home.c_str());
    HMODULE library = LoadLibraryExW((home + L"Dunmore.dll").c_str(), NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (library == NULL) return 0;  // stays loaded when found, as the suite expects
    GetCurVersionFn get = (GetCurVersionFn)GetProcAddress(library, "GetCurVersion");
    if (get == NULL) return 0;
    const wchar_t* texts = get();
    if (texts == NULL) return 0;
    first = texts;
    second = texts + first.size() + 1;
    return 1;
}

int CSetupController::WriteResponseLog(int success) {
    std::wstring first, second;
    GetSuiteVersion(first, second);
    std::wstring markFile;
    std::wstring file = ResponseTarget(markFile);
    std::wstring version = ReadSuiteVersion();
    LPCWSTR f = file.c_str();
    bool ok = !file.empty();
    struct Row { LPCWSTR section, key, value; } rows[] = {
        {L"MSI Silent", L"Version", L"1.0.814.1000"},
        {L"MSI Silent", L"File", L"Log File"},
        {L"ResponseResult", L"ResultCode", success ? L"0" : L"-3"},
        {L"Application", L"Name", L"Orsena服务"},
        {L"Application", L"Version", version.c_str()},
        {L"Application", L"Company", L"Orsena"},
    };
    for (const Row& r : rows) {
        if (ok && !WritePrivateProfileStringW(r.section, r.key, r.value, f)) ok = false;
    }
    if (success && ok && !markFile.empty()) {
        WritePrivateProfileStringW(L"init", L"initialization", L"1", markFile.c_str());
    }
    RunState().responseWritten = 1;
    RunState().responseFailed = ok ? 0 : 1;
    return ok ? 1 : 0;
}
