// The whole download-check-install-register run with a real package from the server stand-in,
// installed by this platform's Windows Installer; the response file of the silent mode.
#include <gtest/gtest.h>
#include <windows.h>
#include <msi.h>

#include <StandIn.h>

#include <string>

#include "DownloadEngine.h"
#include "PackageCheck.h"
#include "RegistryKey.h"
#include "SetupController.h"
#include "SetupFakes.h"
#include "SuiteSettings.h"
#include "SuiteState.h"
#include "SuiteTestSupport.h"
#include "SystemRoutines.h"

namespace {

// Drives one setup controller through download, package check, installation and registration, then
// reads the outcome back from the registry, the disk and the recorders standing in for window,
// host, view and installer. The flow tests share process-wide settings and run state, which SetUp
// points at the local server and TearDown puts back, so each case begins from known values.
// Between them, IsSignedBy and IsPackageTrusted are tried directly on signed and unsigned
// packages. The last group calls WriteResponseLog and GetSuiteVersion on a hand-made suite folder,
// without any installation. Products really are installed on the machine, so the order of install,
// query and uninstall within a case matters.
const wchar_t kProductCode[] = L"{2C9A3180-95F0-4CDD-B02C-A0ABCAAE3413}";
const wchar_t kUninstallKey[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{2C9A3180-95F0-4CDD-B02C-A0ABCAAE3413}";
const wchar_t kInstallError[] = L"安装过程发生错误，点击确定，退出安装，请稍后重试。";
// SetUp publishes the fixture here but leaves Settings().packagePath alone, so the request counts
// taken on this path mean something only while the default setting names the same path.
const std::string kPackagePath = "/bellwickr/kelm/download/OrsenaService/3111261804/OrsenaSetup.msi";

// A 32-bit system has no "(x86)" variable; the empty text then selects the plain program folder.
std::wstring ProgramFilesX86() {
    std::wstring pf = GetEnvironmentText(L"PROGRAMFILES(x86)");
    return pf.empty() ? GetEnvironmentText(L"PROGRAMFILES") : pf;
}

// Reads one value as text so that a table row can compare it directly. A missing key gives "<no
// key>" and an unreadable value "<no value>", both of which start with "<no". The type is written
// only on success: after a failure the caller's variable keeps what it held before.
std::wstring Reg(HKEY root, const std::wstring& key, LPCWSTR value, DWORD* type = NULL) {
    RegistryKey k;
    if (k.Open(root, key.c_str(), KEY_READ) != ERROR_SUCCESS) return L"<no key>";
    BYTE buf[2048] = {};
    // The two bytes held back stay zero, so a string stored without its terminator still ends
    // inside the buffer. A value longer than 2046 bytes fails the query and reads as "<no value>".
    DWORD size = sizeof buf - 2, t = 0;
    if (RegQueryValueExW(k.Get(), value, NULL, &t, buf, &size) != ERROR_SUCCESS) return L"<no value>";
    if (type) *type = t;
    // Numbers come back in decimal, so a DWORD of 0 compares equal to L"0".
    if (t == REG_DWORD) return std::to_wstring(*(DWORD*)buf);
    return (wchar_t*)buf;
}

// Fixture for runs that reach the real Windows Installer. The controller is handed the addresses
// of the recorders, which are declared before it and therefore are destroyed after it.
class SuiteInstallFlow : public ::testing::Test {
protected:
    RecordingWindow window;
    FakeHost host;
    FakeView view;
    WatchingInstaller msi;
    CSetupController controller;
    SuiteSettings saved;
    std::wstring downloads, installDir, fixture;

    void SetUp() override {
        // Taken before anything is changed and before the first assertion, because TearDown runs
        // even when SetUp stops early and would otherwise restore an empty copy.
        saved = Settings();
        DownloadTimings().taskIdPauseMs = 10;
        fixture = BinFolder() + L"suite-fixtures\\OrsenaSetup.msi";
        ASSERT_TRUE(Exists(fixture));
        std::string www = StandIn::WwwDir();
        std::string dir = www;
        // CreateDirectoryA makes one level at a time, so the path grows part by part. A level left
        // by an earlier test makes the call fail, which does no harm here.
        for (const char* part : {"\\bellwickr", "\\kelm", "\\download", "\\OrsenaService", "\\3111261804"}) {
            dir += part;
            CreateDirectoryA(dir.c_str(), NULL);
        }
        WriteAll(Wide(dir) + L"\\OrsenaSetup.msi", ReadAll(fixture));

        downloads = OwnTempFolder(L"suite_flow_") + L"\\";
        // A leftover temporary file would be resumed or taken as complete, which would change the
        // request counts and the progress the tests expect.
        DeleteFileW((downloads + L"OrsenaSetup.msi").c_str());
        DeleteFileW((downloads + L"OrsenaSetup.msitmp").c_str());
        SuiteSettings& s = Settings();
        s.packageServer = Wide(StandIn::Url(""));
        s.downloadFolder = downloads;
        // The checksum of the published file is the default; cases about other packages replace or
        // clear it.
        s.packageSha256 = FileSha256(fixture.c_str());
        for (auto& p : s.portals) p = L"127.0.0.1";  // port 80 refused here: the network works

        controller.SetHost(&host);
        controller.SetView(&view);
        controller.SetInstaller(&msi);
        controller.Init(window.Handle());
        // The process id keeps test programs running at the same time out of each other's
        // installation folder.
        installDir = ProgramFilesX86() + L"\\OrsenaFlowTest" + Pid();
        controller.m_folder = installDir;
        RunState() = SuiteState();
    }
    void TearDown() override {
        Settings() = saved;
        RunState() = SuiteState();
        // Whatever a failed case left installed goes.
        MsiSetInternalUI(INSTALLUILEVEL_NONE, NULL);
        // Asked first, since most cases have already uninstalled the product or never got as far
        // as installing it.
        if (MsiQueryProductStateW(kProductCode) == INSTALLSTATE_DEFAULT) {
            MsiConfigureProductW(kProductCode, 0, INSTALLSTATE_ABSENT);
        }
        // This key lies in the user's hive and is written by the registration step, so it needs
        // its own removal besides the product's.
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Orsena\\OrsenaHome");
    }
    // Looks through all messages recorded so far, in no particular order. Passing -1 as w accepts
    // any wParam, for messages whose progress value is not predictable.
    bool SawMessage(UINT msg, WPARAM w) {
        for (auto& m : window.Messages()) {
            if (m.msg == msg && (w == (WPARAM)-1 || m.w == w)) return true;
        }
        return false;
    }
};

// Follows a single package through its whole life. The later checks rely on the earlier steps: the
// registry rows need the installation, and the uninstall at the end needs the registered product.
TEST_F(SuiteInstallFlow, InstallsRegistersAndUninstallsThePackage) {
    // The package is already complete under its temporary name: moved, not fetched again.
    WriteAll(downloads + L"OrsenaSetup.msitmp", ReadAll(fixture));
    // The server's count runs on across tests, so only the difference belongs to this one.
    int before = StandIn::RequestCount(kPackagePath);

    // The installation runs between BeginTransaction and EndTransaction(1); the product state is
    // queried only after the transaction has ended.
    ASSERT_EQ((UINT)ERROR_SUCCESS, controller.BeginTransaction(L"SetupKelm"));
    ASSERT_EQ(1, controller.InstallPackage(0));
    EXPECT_EQ((UINT)ERROR_SUCCESS, controller.EndTransaction(1));

    // The one request is the size query. It shows the temporary file to be complete, so no data
    // request follows.
    EXPECT_EQ(1, StandIn::RequestCount(kPackagePath) - before);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_TRUE(host.endCodes.empty());
    EXPECT_EQ(0, controller.m_installing);
    EXPECT_EQ(0, controller.m_cancel);
    EXPECT_EQ(INSTALLSTATE_DEFAULT, MsiQueryProductStateW(kProductCode));
    EXPECT_TRUE(Exists(installDir + L"\\orsena home\\WebService.cfg"));
    // The positions are counted from the number of "begin" calls, and the command line comes
    // directly after the entry carrying "OrsenaInstall". The folder is quoted because a path under
    // the program folder usually contains blanks.
    EXPECT_EQ(L"TARGETDIR=\"" + installDir + L"\"", msi.calls[msi.Count(L"begin") + 2].arg);
    EXPECT_EQ(L"OrsenaInstall", msi.calls[msi.Count(L"begin") + 1].arg);

    // The window saw the download's end and the installer's own progress.
    EXPECT_TRUE(SawMessage(1026, 100));
    EXPECT_TRUE(SawMessage(1030, (WPARAM)-1));
    // Stops the test here if nothing was shown, because the next line reads the first element.
    ASSERT_FALSE(view.statusTexts.empty());
    EXPECT_EQ(L"正在下载......", view.statusTexts[0]);
    // No data is transferred, so the display jumps straight to 100 with no steps in between.
    EXPECT_EQ(std::vector<double>{100.0}, view.positions);
    EXPECT_EQ(std::vector<std::wstring>{L"100%"}, view.percentTexts);

    // Registration.
    std::wstring qzv = installDir + L"\\orsena home\\Uninstall.exe";
    DWORD type = 0;
    // The Installer\Products keys hold the product code in Windows Installer's packed form: the
    // first three groups are reversed, the remaining bytes have their two digits swapped. So
    // 2C9A3180 becomes 0813A9C2, 95F0 becomes 0F59, B02C becomes 0BC2, and the whole gives
    // 0813A9C20F59DDC40BC20ABAACEA4331. A new product code means changing these rows as well.
    struct Row { const char* name; HKEY root; std::wstring key; LPCWSTR value; std::wstring data; DWORD type; } rows[] = {
        {"icon", HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayIcon", qzv, REG_EXPAND_SZ},
        {"uninstall", HKEY_LOCAL_MACHINE, kUninstallKey, L"UninstallString", L"\"" + qzv + L"\"", REG_EXPAND_SZ},
        {"modify", HKEY_LOCAL_MACHINE, kUninstallKey, L"ModifyPath", L"", REG_EXPAND_SZ},
        {"package", HKEY_LOCAL_MACHINE, kUninstallKey, L"LocalPackage", L"\"" + qzv + L"\"", REG_EXPAND_SZ},
        {"not by the installer", HKEY_LOCAL_MACHINE, kUninstallKey, L"WindowsInstaller", L"0", REG_DWORD},
        {"hidden from the product list", HKEY_CLASSES_ROOT,
         L"Installer\\Products\\0813A9C20F59DDC40BC20ABAACEA4331", L"ProductName", L"", REG_EXPAND_SZ},
        {"machine version", HKEY_LOCAL_MACHINE, L"SOFTWARE\\Orsena\\OrsenaHome", L"DisplayVersion", L"3.1.1126.1804", REG_EXPAND_SZ},
        {"machine name", HKEY_LOCAL_MACHINE, L"SOFTWARE\\Orsena\\OrsenaHome", L"DisplayName", L"orsenaservice", REG_EXPAND_SZ},
        {"user version", HKEY_CURRENT_USER, L"SOFTWARE\\Orsena\\OrsenaHome", L"DisplayVersion", L"3.1.1126.1804", REG_SZ},
        {"user name", HKEY_CURRENT_USER, L"SOFTWARE\\Orsena\\OrsenaHome", L"DisplayName", L"orsenaservice", REG_SZ},
        {"aged version", HKEY_LOCAL_MACHINE, L"SOFTWARE\\Orsena\\AgedApplications\\Bellwick", L"DisplayVersion", L"3.1.1126.1804", REG_EXPAND_SZ},
        {"aged folder", HKEY_LOCAL_MACHINE, L"SOFTWARE\\Orsena\\AgedApplications\\Bellwick", L"InstallDir", installDir, REG_EXPAND_SZ},
        {"aged launch", HKEY_LOCAL_MACHINE, L"SOFTWARE\\Orsena\\AgedApplications\\Bellwick", L"Launch", installDir + L"\\orsena home\\Ferrandel.exe", REG_EXPAND_SZ},
        {"aged parameter", HKEY_LOCAL_MACHINE, L"SOFTWARE\\Orsena\\AgedApplications\\Bellwick", L"Parameter", L"", REG_EXPAND_SZ},
        {"aged guid", HKEY_LOCAL_MACHINE, L"SOFTWARE\\Orsena\\AgedApplications\\Bellwick", L"GUID", kProductCode, REG_EXPAND_SZ},
        {"source", HKEY_CLASSES_ROOT, L"Installer\\Products\\0813A9C20F59DDC40BC20ABAACEA4331\\SourceList", L"LastUsedSource", L"n;1;C:\\Windows\\Installer", REG_EXPAND_SZ},
        {"net source", HKEY_CLASSES_ROOT, L"Installer\\Products\\0813A9C20F59DDC40BC20ABAACEA4331\\SourceList\\Net", L"1", L"C:\\Windows\\Installer", REG_EXPAND_SZ},
    };
    for (auto& r : rows) {
        // Reg fills in type during this comparison, so it has to come before the type check. If
        // the value is missing, the next line compares the type left by the previous row.
        EXPECT_EQ(r.data, Reg(r.root, r.key, r.value, &type)) << r.name;
        EXPECT_EQ(r.type, type) << r.name;
    }

    // The overwrite flow removes the installed product first.
    EXPECT_EQ(1, controller.UninstallPreviousProduct());
    // The entry with "OrsenaUninstall" is the last but one, because one more installer call
    // follows it during the removal.
    EXPECT_EQ(L"OrsenaUninstall", msi.calls[msi.calls.size() - 2].arg);
    EXPECT_NE(INSTALLSTATE_DEFAULT, MsiQueryProductStateW(kProductCode));
    // The package's own registry value goes with it (its files stay where a folder given only
    // on the command line put them: the package does not remember TARGETDIR).
    EXPECT_EQ(0u, Reg(HKEY_LOCAL_MACHINE, kUninstallKey, L"qzv").find(L"<no"));
    EXPECT_TRUE(host.endCodes.empty());
}

// Guards against treating the wake signal itself as proof of a finished download: installing at
// that moment would hand over a truncated package.
TEST_F(SuiteInstallFlow, EarlyWakeDuringAnInterruptedDownloadWaitsForTheWholePackage) {
    // The first data answer breaks off; the retry resumes. The display wakes the installer at
    // the first progress message, long before the package is whole.
    StandIn::SetFault(kPackagePath, "cut", 3000, 2);
    // Has to be set before InstallPackage starts, as the window reacts while the download is
    // running.
    window.signalDownloadOnProgress = true;
    ASSERT_EQ(1, controller.InstallPackage(0));
    StandIn::ClearFault(kPackagePath);
    EXPECT_TRUE(host.boxes.empty());
    // The byte comparison also covers the seam where the retry continued the interrupted file; a
    // lost or doubled piece would show up here.
    EXPECT_EQ(ReadAll(fixture), ReadAll(downloads + L"OrsenaSetup.msi"));
    EXPECT_EQ(INSTALLSTATE_DEFAULT, MsiQueryProductStateW(kProductCode));
    controller.UninstallPreviousProduct();
}

TEST_F(SuiteInstallFlow, SilentRunSendsNoProgressAndWritesTheResponseFile) {
    // Set after SetUp has reset the run state and before InstallPackage, which decides from it
    // whether progress is reported.
    RunState().silent = 1;
    std::wstring response = downloads + L"silent-result.ini";
    // Removes the file of an earlier run, whose rows could otherwise satisfy the checks below.
    DeleteFileW(response.c_str());
    RunState().responseFilePath = response;
    ASSERT_EQ(1, controller.InstallPackage(0));
    EXPECT_FALSE(SawMessage(1026, 100));  // the download reports nothing in silent mode
    EXPECT_TRUE(view.statusTexts.empty());
    // Reading the version leaves the installation folder as it was for the later steps.
    EXPECT_EQ(installDir, controller.m_folder);
    for (auto& r : kSilentSuccessResponse) EXPECT_EQ(std::wstring(r.value), Ini(response, r.section, r.key)) << r.key;
    EXPECT_EQ(L"<none>", Ini(response, L"init", L"initialization"));  // a given path gets no mark
    controller.UninstallPreviousProduct();
}

// Runs the failures one after another on the same controller. Three stop before the installer and
// end the process; the fourth gets past the checksum and fails in the installer, which sets
// m_cancel instead.
TEST_F(SuiteInstallFlow, DownloadFailuresAndUntrustedPackagesEndInTheErrorPath) {
    std::string corrupt = ReadAll(fixture);
    // Half a package still downloads without trouble but is no longer a usable installer database.
    corrupt.resize(corrupt.size() / 2);
    std::string www = StandIn::WwwDir() + "\\suite";
    CreateDirectoryA(www.c_str(), NULL);
    WriteAll(Wide(www) + L"\\corrupt.msi", corrupt);
    // With its own checksum as the expected one, the damaged file passes the package check, which
    // is the only way the last row can reach the installer.
    std::wstring corruptHash = FileSha256((Wide(www) + L"\\corrupt.msi").c_str());

    struct Row {
        const char* name;
        std::wstring path;
        std::wstring sha256;  // empty: the fixture's
        bool unsignedNoHash;
        int installCalls;     // the installer is reached only with a package it may trust
        bool endsProcess;
        int cancelAfter;
    } rows[] = {
        {"package missing (404)", L"/suite/no-such-package.msi", L"", false, 0, true, 0},
        {"package differs from its checksum", L"/suite/corrupt.msi", L"", false, 0, true, 0},
        {"no checksum and no signature", Wide(kPackagePath), L"", true, 0, true, 0},
        {"corrupt package the installer rejects", L"/suite/corrupt.msi", corruptHash, false, 1, false, 1},
    };
    for (auto& r : rows) {
        // The recorders and m_cancel carry over between rows. Without these resets the second row
        // would find two boxes and the first row's exit code.
        host.boxes.clear();
        host.endCodes.clear();
        msi.calls.clear();
        controller.m_cancel = 0;
        Settings().packagePath = r.path;
        // Three cases: no checksum at all, the fixture's when the row leaves it empty, or the
        // row's own. Row two therefore expects the fixture's checksum for corrupt.msi and fails,
        // while row four expects corruptHash and passes.
        Settings().packageSha256 = r.unsignedNoHash ? L"" : (r.sha256.empty() ? FileSha256(fixture.c_str()) : r.sha256);

        EXPECT_EQ(0, controller.InstallPackage(0)) << r.name;
        ASSERT_EQ(1u, host.boxes.size()) << r.name;
        EXPECT_EQ(kInstallError, host.boxes[0].text) << r.name;
        EXPECT_EQ(L"系统提示", host.boxes[0].caption) << r.name;
        EXPECT_EQ(r.installCalls, msi.Count(L"install")) << r.name;
        EXPECT_EQ(r.endsProcess ? std::vector<UINT>{kExitFailed} : std::vector<UINT>{}, host.endCodes) << r.name;
        EXPECT_EQ(r.cancelAfter, controller.m_cancel) << r.name;
        // A refused package must not remain under its final name. The last row is left out because
        // its file was accepted before the installer turned it down.
        if (r.installCalls == 0) {
            EXPECT_FALSE(Exists(downloads + L"OrsenaSetup.msi")) << r.name;
        }
    }
    EXPECT_NE(INSTALLSTATE_DEFAULT, MsiQueryProductStateW(kProductCode));
}

// Packages signed at build time by the expected publisher's test certificate and by another's.
// (A package changed after signing is not among the cases: Wine's trust provider does not
// compare a package's digest with its signature, Windows' does.)
std::wstring SignedFixture(const wchar_t* signer) {
    return BinFolder() + L"suite-fixtures\\OrsenaSetup-" + signer + L".msi";
}
std::wstring Thumbprint(const wchar_t* signer) {
    return Wide(ReadAll(BinFolder() + L"test-certs\\suite_" + signer + L".thumbprint"));
}

// Asks IsSignedBy and IsPackageTrusted the same question for each file, so the direct check and
// the one driven by settings cannot drift apart unnoticed.
TEST(SuitePackageCheck, OnlyTheExpectedPublishersSignatureCounts) {
    std::wstring maker = Thumbprint(L"maker"), stranger = Thumbprint(L"stranger");
    // A SHA-1 thumbprint is 40 hexadecimal digits. The exact length also catches a missing file or
    // a trailing line break, either of which would spoil the rows below.
    ASSERT_EQ(40u, maker.size());
    ASSERT_NE(maker, stranger);
    std::wstring spaced;  // as the certificate dialog shows it
    // Puts a blank after every second digit, so "AB12" becomes "ab 12 ", including one at the end.
    // The comparison has to ignore both letter case and blanks.
    for (size_t i = 0; i < maker.size(); ++i) {
        spaced += (wchar_t)towlower(maker[i]);
        if (i % 2) spaced += L' ';
    }

    struct Row {
        const char* name;
        std::wstring file, thumbprint;
        bool trusted;
    } rows[] = {
        {"signed by the expected publisher", SignedFixture(L"maker"), maker, true},
        {"thumbprint in lower case with blanks", SignedFixture(L"maker"), spaced, true},
        {"signed by another publisher", SignedFixture(L"stranger"), maker, false},
        {"unsigned", BinFolder() + L"suite-fixtures\\OrsenaSetup.msi", maker, false},
        {"no publisher set", SignedFixture(L"maker"), L"", false},
        {"missing file", BinFolder() + L"suite-fixtures\\none.msi", maker, false},
    };
    for (auto& r : rows) {
        EXPECT_EQ(r.trusted, IsSignedBy(r.file.c_str(), r.thumbprint)) << r.name;
        // Only the thumbprint is set on this fresh object, so the settings changed by other tests
        // play no part.
        SuiteSettings settings;
        settings.publisherThumbprint = r.thumbprint;
        EXPECT_EQ(r.trusted, IsPackageTrusted(r.file.c_str(), settings)) << r.name;
    }
}

TEST_F(SuiteInstallFlow, WithoutAChecksumOnlyThePublishersPackageIsInstalled) {
    // With the checksum gone, the publisher's signature alone decides whether a package may be
    // installed.
    Settings().packageSha256.clear();
    Settings().publisherThumbprint = Thumbprint(L"maker");
    std::string dir = StandIn::WwwDir() + "\\suite";
    CreateDirectoryA(dir.c_str(), NULL);
    for (const wchar_t* signer : {L"maker", L"stranger"}) {
        WriteAll(Wide(dir) + L"\\OrsenaSetup-" + signer + L".msi", ReadAll(SignedFixture(signer)));
    }

    // The refused package goes first, while the product is not installed and no installer call is
    // recorded, so the zero count below is meaningful.
    Settings().packagePath = L"/suite/OrsenaSetup-stranger.msi";
    EXPECT_EQ(0, controller.InstallPackage(0));
    ASSERT_EQ(1u, host.boxes.size());
    EXPECT_EQ(kInstallError, host.boxes[0].text);
    EXPECT_EQ(std::vector<UINT>{kExitFailed}, host.endCodes);
    EXPECT_EQ(0, msi.Count(L"install"));
    EXPECT_FALSE(Exists(downloads + L"OrsenaSetup.msi"));

    // The recorders still hold the refusal, and the next checks expect an empty list of boxes.
    host.boxes.clear();
    host.endCodes.clear();
    Settings().packagePath = L"/suite/OrsenaSetup-maker.msi";
    EXPECT_EQ(1, controller.InstallPackage(0));
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(INSTALLSTATE_DEFAULT, MsiQueryProductStateW(kProductCode));
    controller.UninstallPreviousProduct();
}

TEST_F(SuiteInstallFlow, NoNetworkStopsBeforeTheDownload) {
    // Names under .invalid are reserved and never resolve, so every portal fails without depending
    // on the machine's real connection. TearDown restores the list.
    for (auto& p : Settings().portals) p = L"no-portal.invalid";
    int before = StandIn::RequestCount(kPackagePath);
    EXPECT_EQ(0, controller.InstallPackage(0));
    ASSERT_EQ(1u, host.boxes.size());
    EXPECT_EQ(L"下载安装包失败，请检查网络！\r\n点击确定，退出安装。", host.boxes[0].text);
    EXPECT_EQ(1, controller.m_cancel);
    EXPECT_EQ(0, controller.m_installing);
    // The package server itself is reachable, so a count of zero shows that the portal check came
    // first and stopped the run.
    EXPECT_EQ(0, StandIn::RequestCount(kPackagePath) - before);
}

// Where the response file goes, and what the suite's version library gives.
class SuiteResponseLog : public ::testing::Test {
protected:
    CSetupController controller;
    std::wstring home;
    void SetUp() override {
        // Lies under the program folder because GetSuiteVersion accepts the version library only
        // from such a place.
        home = ProgramFilesX86() + L"\\OrsenaResponseTest" + Pid();
        CreateDirectoryW(home.c_str(), NULL);
        CreateDirectoryW((home + L"\\orsena home").c_str(), NULL);
        // The library stays loaded, so the folder outlives its process; an earlier process with
        // the same id may have left one here.
        DeleteFileW((home + L"\\orsena home\\Dunmore.dll").c_str());
        // FALSE lets the copy replace a file left in the folder by an earlier process with the
        // same id.
        CopyFileW((BinFolder() + L"suite-fixtures\\WebService.cfg").c_str(),
                  (home + L"\\orsena home\\WebService.cfg").c_str(), FALSE);
        RunState() = SuiteState();
    }
    void TearDown() override {
        RunState() = SuiteState();
        // Removes the user key holding "InstallDir", so a later run cannot pick up a folder that
        // is already gone.
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Orsena\\OrsenaHome");
        // The DLL directory applies to the whole process; NULL brings back the default search
        // order for the tests that follow.
        SetDllDirectoryW(NULL);
        DeleteFolderTree(home.c_str());
    }
};

// Covers the three ways to choose the target: a file name is used as it is, an existing folder
// gets "Setup.log" added, and an empty path leads to the installed suite's folder. Only the last
// one writes the "initialization" mark.
TEST_F(SuiteResponseLog, PathsAndRows) {
    WCHAR temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring t = std::wstring(temp) + L"suite_resp_" + Pid();
    CreateDirectoryW(t.c_str(), NULL);
    CreateDirectoryW((t + L"\\logs").c_str(), NULL);
    // Without a path: the installed suite's folder, read from the user's "InstallDir".
    WriteRegistryValue(L"HKEY_CURRENT_USER", L"Software\\Orsena\\OrsenaHome", L"InstallDir", (home + L"\\").c_str(), 0);
    struct Row {
        const char* name;
        std::wstring given;
        std::wstring written;
        bool mark;
    } rows[] = {
        {"file name", t + L"\\result.ini", t + L"\\result.ini", false},
        {"folder", t + L"\\logs", t + L"\\logs\\Setup.log", false},
        {"nothing given", L"", home + L"\\Orsena Home\\setup.log", true},
    };
    for (auto& r : rows) {
        // Whatever is read afterwards must have been written by this row's call.
        DeleteFileW(r.written.c_str());
        RunState().responseFilePath = r.given;
        // Set again for each row, so that a row does not depend on what the previous call left in
        // m_folder.
        controller.m_folder = home;
        controller.WriteResponseLog(1);
        EXPECT_EQ(L"0", Ini(r.written, L"ResponseResult", L"ResultCode")) << r.name;
        EXPECT_EQ(L"3.1.1126.1804", Ini(r.written, L"Application", L"Version")) << r.name;
        EXPECT_EQ(L"Orsena服务", Ini(r.written, L"Application", L"Name")) << r.name;
        EXPECT_EQ(r.mark ? L"1" : L"<none>", Ini(r.written, L"init", L"initialization")) << r.name;
        DeleteFileW(r.written.c_str());
    }
    DeleteFileW((t + L"\\logs\\Setup.log").c_str());
    // RemoveDirectoryW takes empty folders only, so the inner one goes before its parent.
    RemoveDirectoryW((t + L"\\logs").c_str());
    RemoveDirectoryW(t.c_str());
}

// Tries names that depend on the current folder and names that must be refused. A refusal shows
// twice: in the return value 0 and in RunState().responseFailed.
TEST_F(SuiteResponseLog, GivenPathsAreTakenFromTheCurrentFolderOrRefused) {
    std::wstring t = OwnTempFolder(L"suite_resp_cwd_");
    WCHAR previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    // The current folder belongs to the whole process, hence the saved value that is put back at
    // the end.
    SetCurrentDirectoryW(t.c_str());
    CreateDirectoryW(L"sub", NULL);
    WCHAR windows[MAX_PATH];
    // The Windows profile functions place a file given without a folder in the Windows directory.
    // This path lets the test prove that the bare name did not end up there.
    GetWindowsDirectoryW(windows, MAX_PATH);
    std::wstring bare = L"suite_bare_" + Pid() + L".ini";
    // Windows reserves device names even with an extension, so "con.ini" still means the console.
    // The text after the colon in "result.ini:hidden" names an alternate stream of result.ini.
    struct Row {
        const char* name;
        std::wstring given;
        std::wstring written;  // empty: refused
    } rows[] = {
        {"bare name", bare, t + L"\\" + bare},
        {"relative path", L"sub\\result.ini", t + L"\\sub\\result.ini"},
        {"device name", L"NUL", L""},
        {"device name with a folder", t + L"\\con.ini", L""},
        {"missing folder", t + L"\\missing\\result.ini", L""},
        {"stream name", t + L"\\result.ini:hidden", L""},
    };
    for (auto& r : rows) {
        // Clears responseFailed as well; otherwise the flag of one refused row would still be set
        // for the next.
        RunState() = SuiteState();
        RunState().responseFilePath = r.given;
        controller.m_folder = home;
        EXPECT_EQ(r.written.empty() ? 0 : 1, controller.WriteResponseLog(1)) << r.name;
        EXPECT_EQ(r.written.empty() ? 1 : 0, RunState().responseFailed) << r.name;
        if (!r.written.empty()) {
            EXPECT_EQ(L"0", Ini(r.written, L"ResponseResult", L"ResultCode")) << r.name;
        }
        // For a refused row the path is empty and the call simply fails.
        DeleteFileW(r.written.c_str());
    }
    EXPECT_FALSE(Exists(std::wstring(windows) + L"\\" + bare));
    // Writing to the stream would have created result.ini as its carrier, so its absence shows
    // that nothing was written at all.
    EXPECT_FALSE(Exists(t + L"\\result.ini"));
    // The name is relative and only works while the test folder is still the current one.
    RemoveDirectoryW(L"sub");
    SetCurrentDirectoryW(previous);
}

// Tries three states in a fixed order: no library, one in the program folder, one in the temporary
// folder. The missing case must come first, because the library stays loaded once it has been
// found.
TEST_F(SuiteResponseLog, VersionLibraryIsLoadedOnlyFromAProgramFolder) {
    std::wstring first, second;
    controller.m_folder = home;
    EXPECT_EQ(0, controller.GetSuiteVersion(first, second));  // no library there
    EXPECT_EQ(home, controller.m_folder);

    CopyFileW((BinFolder() + L"suite-fixtures\\Dunmore.dll").c_str(), (home + L"\\orsena home\\Dunmore.dll").c_str(), FALSE);
    controller.m_folder = home;
    // An assertion that stops the test, since the texts compared next are filled in only on
    // success.
    ASSERT_EQ(1, controller.GetSuiteVersion(first, second));
    EXPECT_EQ(L"3.1.1126.1804", first);
    EXPECT_EQ(L"3.1.1126.1804", second);

    // The same library in a folder any user may write to is not loaded into this process.
    WCHAR temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring planted = std::wstring(temp) + L"suite_planted_" + Pid();
    CreateDirectoryW(planted.c_str(), NULL);
    CreateDirectoryW((planted + L"\\orsena home").c_str(), NULL);
    CopyFileW((BinFolder() + L"suite-fixtures\\Dunmore.dll").c_str(), (planted + L"\\orsena home\\Dunmore.dll").c_str(), FALSE);
    controller.m_folder = planted;
    // The return value is what counts here: first and second may still hold the version read from
    // the program folder.
    EXPECT_EQ(0, controller.GetSuiteVersion(first, second));
    // A loaded library could not be deleted; this copy was refused, so file and folders can go,
    // innermost first.
    DeleteFileW((planted + L"\\orsena home\\Dunmore.dll").c_str());
    RemoveDirectoryW((planted + L"\\orsena home").c_str());
    RemoveDirectoryW(planted.c_str());
}

}  // namespace
