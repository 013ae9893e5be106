// The installer worker end to end: real archives unpacked by the real 7-Zip, recording setup
// programs, Windows Installer packages through the real msiexec and INF drivers through the
// INF installer stand-in; the codes that the owner and the list receive, in order.
#include <gtest/gtest.h>

#include <windows.h>
#include <msi.h>
#include <shlobj.h>

#include "DriverInstall.h"
#include "GlobalData.h"
#include "ListTestSupport.h"
#include "SetupRunner.h"
#include "SharedHelpers.h"
#include "TessaroProcessor.h"

using namespace app_test;

namespace {

const char kPackageCode[] = "{6F1D2C4A-3B5E-4E7F-8A9B-0C1D2E3F4A5B}";
const char kPackageKey[] = "Software\\OrsenaTests\\Package";

CString Fixture(const char* name) { return GetModuleDirectory() + "app-fixtures\\" + name; }

std::string PackageMarker()
{
    char value[256] = {0};
    DWORD size = sizeof value;
    if (RegGetValueA(HKEY_CURRENT_USER, kPackageKey, "Marker", RRF_RT_REG_SZ, NULL, value, &size) != ERROR_SUCCESS)
        return std::string();
    return value;
}

void RemoveTestPackage()
{
    MsiSetInternalUI(INSTALLUILEVEL_NONE, NULL);
    MsiConfigureProductA(kPackageCode, INSTALLLEVEL_DEFAULT, INSTALLSTATE_ABSENT);
    RegDeleteKeyA(HKEY_CURRENT_USER, kPackageKey);
}

// One catalogue entry of a test and how its archive is made.
struct Item {
    std::string id;
    std::string mainFile;
    std::string commandLine;
    CString setupSource;  // file packed into the archive; empty: no archive at all
    std::string key;
    int programFlag;
};

class InstallerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RemoveTestPackage();
        // The download folder holds a space, as users' folders often do.
        downloads = UseDownloadFolder("down loads");
        packages = downloads + "P1001\\";
        CreateDirectoryA(packages, NULL);
        setupLog = TempFolder("logs") + "setup.log";
        infLog = TempFolder("logs") + "inf.log";
        DeleteFileA(setupLog);
        DeleteFileA(infLog);
        SetEnvironmentVariableA("OSTRAND_SETUP_LOG", setupLog);
        SetEnvironmentVariableA("DRIVERINSTALL_LOG", infLog);
    }
    void TearDown() override
    {
        SetEnvironmentVariableA("OSTRAND_SETUP_LOG", NULL);
        SetEnvironmentVariableA("DRIVERINSTALL_LOG", NULL);
        SetEnvironmentVariableA("DRIVERINSTALL_CHILD_MS", NULL);
        RemoveTestPackage();
        for (size_t i = 0; i < entries.size(); ++i)
            delete entries[i];
    }

    // Fills the host's list with the items and packs their archives; rows 1.. are the items.
    void Prepare(ListHostWindow& host, const std::vector<Item>& items)
    {
        for (size_t i = 0; i < items.size(); ++i) {
            const Item& item = items[i];
            tagCONFIGITEM* entry = NewEntry(item.id.c_str(), ("http://127.0.0.1:1/P1001/Driver/" + item.id + ".bin").c_str(),
                                            item.mainFile.c_str());
            entry->CommandLine = item.commandLine.c_str();
            entry->Key = item.key.c_str();
            entry->RestartCount = item.programFlag;
            entries.push_back(entry);
            if (item.setupSource.IsEmpty())
                continue;
            CString stage = TempFolder(("stage-" + item.id).c_str());
            CString name = item.mainFile.c_str();
            name = name.Mid(name.ReverseFind('\\') + 1);
            ASSERT_TRUE(CopyFileA(item.setupSource, stage + name, FALSE)) << item.id;
            ASSERT_TRUE(MakeArchive(stage, name, packages + item.id.c_str() + ".bin")) << item.id;
        }
        host.list.FillDriverList(entries);
    }

    // Runs one installer worker over the rows, with the host as its owner, and waits for it.
    CDriverInstall* Install(ListHostWindow& host, const std::vector<int>& rows)
    {
        CDriverInstallParameter* record = new CDriverInstallParameter(&host.list);
        for (size_t i = 0; i < rows.size(); ++i) {
            DriverListItem* item = host.list.GetItem(rows[i]);
            item->row = rows[i];
            record->items.push_back(item);
        }
        CDriverInstall* worker = new CDriverInstall(&host, WM_WORKER_NOTIFY, record);
        record->worker = worker;
        worker->Start();
        EXPECT_TRUE(PumpUntil(120000, [&] { return !host.notes.empty() && host.notes.back().wParam == 500; }));
        host.finished.push_back(worker);
        return worker;
    }

    CString downloads, packages, setupLog, infLog;
    std::vector<tagCONFIGITEM*> entries;
};

// The list's codes as (code, row) pairs.
std::vector<std::pair<UINT, int> > ListCodes(ListHostWindow& host)
{
    std::vector<std::pair<UINT, int> > codes;
    for (size_t i = 0; i < host.list.notes.size(); ++i)
        if (host.list.notes[i].wParam != 500)
            codes.push_back(std::make_pair((UINT)host.list.notes[i].wParam, (int)host.list.notes[i].lParam));
    return codes;
}

typedef std::vector<std::pair<UINT, int> > Codes;

int CountLines(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(SetupWait, CatalogueTimeOutsAreHeldToASaneRange)
{
    struct Case {
        int seconds;
        DWORD ms;
    } cases[] = {{0, 600000}, {-5, 600000}, {30, 30000}, {86400, 86400000}, {100000000, 86400000}};
    for (const Case& c : cases)
        EXPECT_EQ(SetupWaitMs(c.seconds), c.ms) << c.seconds;
}

TEST_F(InstallerTest, BatchUnpacksAndRunsEachKindOfSetup)
{
    ListHostWindow host;
    Prepare(host, {
        {"exe", "A\\SignedSetup.exe", "/S /D=x", Fixture("SignedSetup.exe"), "", 0},
        {"inf", "B\\drv.inf", "/quiet", Fixture("SignedSetup.exe"), "", 0},
        {"msi", "C\\RecordingPackage-signed.MSI", "/qn MARKER=batch", Fixture("RecordingPackage-signed.msi"), "", 0},
    });
    CDriverInstall* worker = Install(host, {1, 2, 3});
    EXPECT_TRUE(worker->Succeeded());
    std::vector<WPARAM> owner;
    for (size_t i = 0; i < host.notes.size(); ++i)
        owner.push_back(host.notes[i].wParam);
    EXPECT_EQ(owner, std::vector<WPARAM>({510, 510, 510, 500}));
    EXPECT_EQ(host.notes[1].lParam, MAKELPARAM(1, 3));
    EXPECT_EQ(ListCodes(host), Codes({{710, 1}, {700, 1}, {710, 2}, {700, 2}, {710, 3}, {700, 3}}));

    std::string log = ReadBytes(setupLog);
    EXPECT_NE(log.find("cmd=\"" + std::string(packages) + "A\\SignedSetup.exe\" /S /D=x"), std::string::npos) << log;
    EXPECT_NE(log.find("cwd=" + std::string(packages) + "A"), std::string::npos) << log;
    std::string inf = ReadBytes(infLog);
    EXPECT_EQ(inf.find("switch=/i|inf=" + std::string(packages) + "B\\drv.inf|rest=/quiet|"), 0u) << inf;
    EXPECT_EQ(PackageMarker(), "batch");
}

TEST_F(InstallerTest, SetupsThatCannotRunAreNeverReportedInstalled)
{
    // Sentinels beside and above the package folder: nothing outside an item's own unpack
    // folder is ever removed.
    WriteBytes(packages + "keep.bin", "keep");
    WriteBytes(downloads + "keep.txt", "keep");
    CString altered = TempFolder("altered") + "SignedSetup.exe";
    std::string bytes = ReadBytes(Fixture("SignedSetup.exe"));
    size_t at = bytes.find("This program cannot");
    ASSERT_NE(at, std::string::npos);
    bytes[at + 5] ^= 0x20;
    WriteBytes(altered, bytes);

    ListHostWindow host;
    Prepare(host, {
        {"unsigned", "U\\RecordingSetup.exe", "", GetModuleDirectory() + "RecordingSetup.exe", "", 0},
        {"altered", "V\\SignedSetup.exe", "", altered, "", 0},
        {"unsignedmsi", "W\\RecordingPackage.msi", "/qn MARKER=unsigned", Fixture("RecordingPackage.msi"), "", 0},
        {"failingmsi", "X\\FailingPackage-signed.msi", "/qn", Fixture("FailingPackage-signed.msi"), "", 0},
        {"noarchive", "Y\\setup.exe", "", "", "", 0},
        {"rooted", "\\Z\\SignedSetup.exe", "", Fixture("SignedSetup.exe"), "", 0},
        {"climbing", "..\\SignedSetup.exe", "", Fixture("SignedSetup.exe"), "", 0},
    });
    // The last two entries would be refused by the catalogue reader already; here they come
    // straight from the list.
    CDriverInstall* worker = Install(host, {1, 2, 3, 4, 5, 6, 7});
    EXPECT_TRUE(worker->Succeeded());
    EXPECT_EQ(ListCodes(host), Codes({{710, 1}, {706, 1}, {710, 2}, {706, 2}, {710, 3}, {706, 3}, {710, 4}, {706, 4},
                                      {706, 5}, {706, 6}, {706, 7}}));
    for (int row = 1; row <= 7; ++row)
        EXPECT_EQ(host.list.GetItem(row)->state, ITEM_DOWNLOADED) << row;
    EXPECT_EQ(ReadBytes(setupLog), "") << "no refused setup ran";
    EXPECT_EQ(PackageMarker(), "");
    EXPECT_EQ(ReadBytes(packages + "keep.bin"), "keep");
    EXPECT_EQ(ReadBytes(downloads + "keep.txt"), "keep");
    EXPECT_NE(GetFileAttributesA(packages + "rooted.bin"), INVALID_FILE_ATTRIBUTES);
}

// A single row: the install check decides between 707 and 706; a stale unpack folder is
// removed before the archive is unpacked.
TEST_F(InstallerTest, SingleItemIsCheckedAfterItsSetup)
{
    struct Case {
        const char* name;
        const char* key;
        UINT code;
    } cases[] = {
        {"the package is installed in its version", "OrsenaTestPackage@1.0.0", NOTIFY_ITEM_VERIFIED},
        {"another version is asked for", "OrsenaTestPackage@2.0", NOTIFY_ITEM_FAILED},
        {"no key", "", NOTIFY_ITEM_INSTALLED},
    };
    for (const Case& c : cases) {
        RemoveTestPackage();
        ListHostWindow host;
        entries.clear();
        Prepare(host, {{"single", "S\\RecordingPackage-signed.msi", "/qn MARKER=single",
                        Fixture("RecordingPackage-signed.msi"), c.key, 1}});
        CreateDirectoryA(packages + "S", NULL);
        WriteBytes(packages + "S\\stale.txt", "stale");
        Install(host, {1});
        EXPECT_EQ(ListCodes(host), Codes({{710, 1}, {c.code, 1}})) << c.name;
        EXPECT_EQ(GetFileAttributesA(packages + "S\\stale.txt"), INVALID_FILE_ATTRIBUTES) << c.name;
        EXPECT_EQ(PackageMarker(), "single") << c.name;
    }
}

// The INF installer hands over to a child and ends at once: the worker waits for the child.
TEST_F(InstallerTest, WaitsForTheProcessTheSetupStarted)
{
    SetEnvironmentVariableA("DRIVERINSTALL_CHILD_MS", "1500");
    ListHostWindow host;
    Prepare(host, {{"handover", "H\\drv.inf", "", Fixture("SignedSetup.exe"), "", 0}});
    std::string logAtReport;
    host.list.SetAutoInstallDelay(1000);
    Install(host, {1});
    EXPECT_EQ(ListCodes(host), Codes({{710, 1}, {700, 1}}));
    EXPECT_NE(ReadBytes(infLog).find("child-done"), std::string::npos) << "the report came before the child ended";
}

// A row that completes its own download while a batch install still has it to do is left to
// the batch: the automatic install does not start a second worker on it.
TEST_F(InstallerTest, AutomaticInstallLeavesRowsTheBatchHolds)
{
    SetEnvironmentVariableA("DRIVERINSTALL_CHILD_MS", "1500");
    ListHostWindow host;
    host.list.SetAutoInstallDelay(100);
    Prepare(host, {
        {"slow", "L\\drv.inf", "", Fixture("SignedSetup.exe"), "", 0},
        {"held", "M\\drv.inf", "", Fixture("SignedSetup.exe"), "", 0},
    });
    host.onWorkerNotify = [&](WPARAM code, LPARAM lParam) {
        if (code != NOTIFY_INSTALL_PROGRESS || LOWORD(lParam) != 0)
            return;
        // Row 2 completes a download started from its button while the batch works on row 1.
        AddTask(0x7500001, 2, 0);
        host.list.OnDownloadStatus(0x7500001, DOWNLOAD_CODE_COMPLETE, NULL);
    };
    Install(host, {1, 2});
    EXPECT_EQ(ListCodes(host), Codes({{710, 1}, {700, 1}, {710, 2}, {700, 2}}));
    for (size_t i = 0; i < host.list.notes.size(); ++i)
        EXPECT_NE(host.list.notes[i].wParam, (WPARAM)NOTIFY_INSTALL_PROGRESS) << "a second worker ran";
    EXPECT_EQ(CountLines(ReadBytes(infLog), "switch=/i"), 2);
}

// A stop during the second of three items: the second is finished, the third is not taken.
TEST_F(InstallerTest, StopFinishesTheItemInHand)
{
    SetEnvironmentVariableA("DRIVERINSTALL_CHILD_MS", "800");
    ListHostWindow host;
    Prepare(host, {
        {"first", "F\\drv.inf", "", Fixture("SignedSetup.exe"), "", 0},
        {"second", "G\\drv.inf", "", Fixture("SignedSetup.exe"), "", 0},
        {"third", "T\\drv.inf", "", Fixture("SignedSetup.exe"), "", 0},
    });
    CDriverInstall* running = NULL;
    host.onWorkerNotify = [&](WPARAM code, LPARAM lParam) {
        if (code == NOTIFY_INSTALL_PROGRESS && LOWORD(lParam) == 1 && running)
            running->Stop();
    };
    CDriverInstallParameter* record = new CDriverInstallParameter(&host.list);
    for (int row = 1; row <= 3; ++row) {
        host.list.GetItem(row)->row = row;
        record->items.push_back(host.list.GetItem(row));
    }
    running = new CDriverInstall(&host, WM_WORKER_NOTIFY, record);
    record->worker = running;
    running->Start();
    ASSERT_TRUE(PumpUntil(60000, [&] { return !host.notes.empty() && host.notes.back().wParam == 500; }));
    host.finished.push_back(running);
    EXPECT_FALSE(running->Succeeded());
    EXPECT_EQ(ListCodes(host), Codes({{710, 1}, {700, 1}, {710, 2}, {700, 2}}));
    EXPECT_FALSE(CDriverInstall::IsItemHeld(host.list.GetItem(3)));
}

}  // namespace
