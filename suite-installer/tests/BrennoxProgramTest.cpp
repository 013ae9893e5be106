// Brennox as a process of its own: one installer at a time, and the silent installation from
// the server stand-in to its exit code and response file.
#include <gtest/gtest.h>
#include <windows.h>
#include <msi.h>

#include <StandIn.h>

#include <string>

#include "PackageCheck.h"
#include "SuiteTestSupport.h"
#include "SystemRoutines.h"

namespace {

const wchar_t kProductCode[] = L"{2C9A3180-95F0-4CDD-B02C-A0ABCAAE3413}";
const std::string kPackagePath = "/bellwickr/kelm/download/OrsenaService/3111261804/OrsenaSetup.msi";

// A NULL process means that the launch failed or that WaitEnd has already closed the handle.
struct Started {
    HANDLE process = NULL;
    DWORD exitCode = STILL_ACTIVE;
    bool ended = false;
};

Started Start(const std::wstring& arguments) {
    // CreateProcessW may write into its command line, so it gets this local, writable string.
    std::wstring line = L"\"" + BinFolder() + L"BrennoxUnderTest.exe\" " + arguments;
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    Started s;
    if (!CreateProcessW(NULL, &line[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi)) return s;
    CloseHandle(pi.hThread);
    s.process = pi.hProcess;
    return s;
}

// Waits for the process to end by itself, up to `ms`.
void WaitEnd(Started& s, DWORD ms) {
    if (s.process == NULL) return;
    s.ended = WaitForSingleObject(s.process, ms) == WAIT_OBJECT_0;
    // Code 99 marks a process stopped from here. Tests check `ended` as well, since it tells an
    // exit of its own from a forced one.
    if (!s.ended) TerminateProcess(s.process, 99);
    GetExitCodeProcess(s.process, &s.exitCode);
    CloseHandle(s.process);
    s.process = NULL;
}

BOOL CALLBACK FindInstaller(HWND hwnd, LPARAM found) {
    // The window is known by its property, not by title or class. Returning FALSE ends the
    // enumeration at the first match.
    if (GetPropW(hwnd, L"OrsenaHomeInstall") == (HANDLE)1) {
        *(HWND*)found = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND InstallerWindow() {
    HWND found = NULL;
    // The result is ignored: EnumWindows also returns FALSE when the callback stops it after a
    // match.
    EnumWindows(&FindInstaller, (LPARAM)&found);
    return found;
}

class BrennoxProgram : public ::testing::Test {
protected:
    std::wstring settings, downloads, response;
    void SetUp() override {
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Orsena\\OrsenaHome");
        std::wstring fixture = BinFolder() + L"suite-fixtures\\OrsenaSetup.msi";
        ASSERT_TRUE(Exists(fixture));
        std::string dir = StandIn::WwwDir();
        // CreateDirectoryA makes one level at a time, so the path grows part by part. Levels that
        // exist already just fail.
        for (const char* part : {"\\bellwickr", "\\kelm", "\\download", "\\OrsenaService", "\\3111261804"}) {
            dir += part;
            CreateDirectoryA(dir.c_str(), NULL);
        }
        WriteAll(Wide(dir) + L"\\OrsenaSetup.msi", ReadAll(fixture));
        downloads = OwnTempFolder(L"brennox_program_") + L"\\";
        response = downloads + L"response.ini";
        settings = downloads + L"settings.ini";
        DeleteFileW(settings.c_str());  // the folder is the same for every test of this process
        Set(L"PackageServer", Wide(StandIn::Url("")));
        Set(L"DownloadFolder", downloads);
        // The hash is taken from the same fixture that was copied to the server.
        Set(L"PackageSha256", FileSha256(fixture.c_str()));
        Set(L"Portal", L"127.0.0.1");  // port 80 refused here: the network works
        SetEnvironmentVariableW(L"BRENNOX_TEST_SETTINGS", settings.c_str());
    }
    void TearDown() override {
        SetEnvironmentVariableW(L"BRENNOX_TEST_SETTINGS", NULL);
        if (MsiQueryProductStateW(kProductCode) == INSTALLSTATE_DEFAULT) {
            MsiSetInternalUI(INSTALLUILEVEL_NONE, NULL);
            MsiConfigureProductW(kProductCode, 0, INSTALLSTATE_ABSENT);
        }
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Orsena\\OrsenaHome");
    }
    void Set(LPCWSTR key, const std::wstring& value) {
        WritePrivateProfileStringW(L"Settings", key, value.c_str(), settings.c_str());
    }
};

TEST_F(BrennoxProgram, SecondInstanceEndsWith333) {
    Started first = Start(L"");
    ASSERT_TRUE(first.process != NULL);
    HWND window = NULL;
    // Waits up to 500 x 20 ms = 10 s, so that the first instance is established before the second
    // starts.
    for (int i = 0; i < 500 && (window = InstallerWindow()) == NULL; ++i) Sleep(20);
    ASSERT_TRUE(window != NULL);

    Started second = Start(L"");
    WaitEnd(second, 30000);
    EXPECT_TRUE(second.ended);
    EXPECT_EQ(333u, second.exitCode);

    // Closed by the user before installing: not a success.
    PostMessageW(window, WM_CLOSE, 0, 0);
    WaitEnd(first, 30000);
    EXPECT_TRUE(first.ended);
    EXPECT_EQ(2u, first.exitCode);
}

TEST_F(BrennoxProgram, SilentInstallationEndToEnd) {
    Started run = Start(L"/S /f2 " + response);
    WaitEnd(run, 120000);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(0u, run.exitCode);
    EXPECT_EQ(INSTALLSTATE_DEFAULT, MsiQueryProductStateW(kProductCode));
    for (auto& r : kSilentSuccessResponse) EXPECT_EQ(std::wstring(r.value), Ini(response, r.section, r.key)) << r.key;
}

TEST_F(BrennoxProgram, SilentFailuresEndByThemselvesWithTheirCode) {
    struct Row {
        const char* name;
        LPCWSTR key;
        std::wstring value;
        DWORD exitCode;
    } rows[] = {
        {"no network", L"Portal", L"no-portal.invalid", 3},
        {"package missing (404)", L"PackagePath", L"/suite/no-such-package.msi", 1},
    };
    for (auto& r : rows) {
        // Both settings go back to working values, because the file outlives a row. Otherwise the
        // unreachable portal of the first row would still be set in the 404 row.
        Set(L"Portal", L"127.0.0.1");
        Set(L"PackagePath", Wide(kPackagePath));
        Set(r.key, r.value);
        // A result of -3 left by the previous row must not pass for this one's.
        DeleteFileW(response.c_str());
        Started run = Start(L"/S /f2 " + response);
        WaitEnd(run, 120000);
        EXPECT_TRUE(run.ended) << r.name;
        EXPECT_EQ(r.exitCode, run.exitCode) << r.name;
        EXPECT_EQ(L"-3", Ini(response, L"ResponseResult", L"ResultCode")) << r.name;
        EXPECT_NE(INSTALLSTATE_DEFAULT, MsiQueryProductStateW(kProductCode)) << r.name;
    }
}

TEST_F(BrennoxProgram, ResponseFileThatCannotBeWrittenIsAnExitCode) {
    // The installation itself succeeds here, so code 4 reports the response file alone and the
    // product stays installed.
    Started run = Start(L"/S /f2 " + downloads + L"no-such-folder\\response.ini");
    WaitEnd(run, 120000);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(4u, run.exitCode);
    EXPECT_EQ(INSTALLSTATE_DEFAULT, MsiQueryProductStateW(kProductCode));
}

}  // namespace
