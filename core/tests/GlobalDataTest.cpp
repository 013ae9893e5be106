// CGlobalData: operating-system table, task map, download notifications, installed programs,
// the install check and the hardware listing.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <memory>
#include <string>
#include <vector>
#include "DownloadTestSupport.h"
#include "DownloadUtility.h"
#include "FakeMachine.h"
#include "GlobalData.h"
#include "OsVersion.h"
#include "RegKey.h"
#include "RegistrySoftwareSource.h"

namespace {

using coredl::NewTask;

// Checks the platform mapping as a plain function and drives the rest through the one CGlobalData
// object. Inputs come from tables, FakeMachine or keys seeded in the real registry; results are
// read from return values, public fields or the messages a recorder window collects. Because the
// object outlives each test, its tasks, system index, run mode and main window carry over unless a
// test puts them back. Task tests therefore delete their own records, and the notification fixture
// registers and withdraws the window around each test.
TEST(CoreOsVersion, MapsPlatformVersionAndBitnessToTheIndex)
{
    const DWORD k9x = VER_PLATFORM_WIN32_WINDOWS, kNT = VER_PLATFORM_WIN32_NT;
    // On NT the windows81 flag outranks the version: 5.1 with the flag still gives 16, and 6.2
    // gives 16 or 17 by wow64. On the 9x platform the flag changes nothing, so 4.10 stays 2.
    // Unlisted 9x versions such as 4.3 and 5.10 fall back to 1, while NT 6.3, NT 10.0 and an
    // unknown platform give 0. NT 5.2 is 7 with or without wow64.
    struct Row {
        DWORD platform, major, minor;
        BOOL wow64, windows81;
        int index;
    } rows[] = {
        {k9x, 4, 0, FALSE, FALSE, 1},  {k9x, 4, 10, FALSE, FALSE, 2}, {k9x, 4, 90, FALSE, FALSE, 4},
        {k9x, 4, 3, FALSE, FALSE, 1},  {k9x, 5, 10, FALSE, FALSE, 1}, {k9x, 4, 10, FALSE, TRUE, 2},
        {kNT, 4, 0, FALSE, FALSE, 5},  {kNT, 5, 0, FALSE, FALSE, 6},  {kNT, 5, 1, FALSE, FALSE, 8},
        {kNT, 5, 1, TRUE, FALSE, 9},   {kNT, 5, 2, FALSE, FALSE, 7},  {kNT, 5, 2, TRUE, FALSE, 7},
        {kNT, 6, 0, FALSE, FALSE, 10}, {kNT, 6, 0, TRUE, FALSE, 11},  {kNT, 6, 1, FALSE, FALSE, 12},
        {kNT, 6, 1, TRUE, FALSE, 13},  {kNT, 6, 2, FALSE, FALSE, 14}, {kNT, 6, 2, TRUE, FALSE, 15},
        {kNT, 6, 2, FALSE, TRUE, 16},  {kNT, 6, 2, TRUE, TRUE, 17},   {kNT, 5, 1, FALSE, TRUE, 16},
        {kNT, 6, 3, FALSE, FALSE, 0},  {kNT, 10, 0, TRUE, FALSE, 0},  {0, 6, 1, FALSE, FALSE, 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(MapOsIndex(r.platform, r.major, r.minor, r.wow64, r.windows81), r.index)
            << "platform " << r.platform << " " << r.major << "." << r.minor << " wow64 " << r.wow64
            << " 8.1 " << r.windows81;
    }
}

TEST(CoreOsVersion, NamesAndServiceIdentifiersOfTheStoredIndex)
{
    CGlobalData* data = CGlobalData::Instance();
    // The index is kept in the shared object, so the value found here is put back after the loop.
    int saved = data->m_nSystemId;
    // The rows -1 and 18 lie just outside the named range and must give an empty name, not read
    // past the table. Indexes 0 and 7 have a name but no service identifiers, so both lookups give
    // -1 there.
    struct Row {
        int index;
        const char* name;
        int item, itemXXX;
    } rows[] = {
        {-1, "", -1, -1},
        {0, "Windows 3.x", -1, -1},
        {7, "Windows 2003", -1, -1},
        {8, "Windows XP", 1, 234},
        {12, "Windows 7 32-bit", 25, 231},
        {13, "Windows 7 64-bit", 26, 233},
        {17, "Windows 8.1 64-bit", 34, 243},
        {18, "", -1, -1},
    };
    for (const Row& r : rows) {
        data->SetSystemId(r.index);
        EXPECT_STREQ(data->GetSystem(), r.name) << r.index;
        EXPECT_EQ(data->GetDiskSystemItem(), r.item) << r.index;
        EXPECT_EQ(data->GetDiskSystemItemXXX(), r.itemXXX) << r.index;
    }
    data->SetSystemId(saved);
}

// AddDriverTask takes over the record it is given, so the test never frees one itself. The type,
// the third argument of NewTask, decides the batch count: types 1 and 2 count and type 0 does not.
// Had the second record of 9101 replaced the first, the count would be 3 instead of 2.
TEST(CoreTaskMap, KeepsTheFirstRecordOfAnIdAndCountsBatchDownloads)
{
    CGlobalData* data = CGlobalData::Instance();
    data->AddDriverTask(NewTask(9101, 3, 0));
    data->AddDriverTask(NewTask(9101, 4, 1));  // freed: the first record stays
    data->AddDriverTask(NewTask(9102, 5, 1));
    data->AddDriverTask(NewTask(9103, 6, 2));
    EXPECT_EQ(data->GetDriverTaskIndex(9101), 3);
    EXPECT_EQ(data->GetDriverTaskType(9101), 0u);
    EXPECT_EQ(data->GetAssembleTaskCount(), 2u);
    EXPECT_EQ(data->GetDriverTaskIndex(9999), -1);
    // An unknown task gives type 0, the same as the known task 9101, so only the index -1 tells
    // that an id is absent.
    EXPECT_EQ(data->GetDriverTaskType(9999), 0u);
    for (DWORD id = 9101; id <= 9103; ++id)
        data->DeleteDriverTask(id);
    data->DeleteDriverTask(9101);  // absent: nothing happens
    EXPECT_EQ(data->GetAssembleTaskCount(), 0u);
    // This looks at the whole map, so it also depends on earlier tests in the process having
    // removed their tasks.
    EXPECT_TRUE(data->m_mapTasks.empty());
}

// The download messages the main window stand-in received.
std::vector<coredl::Message>& g_received = coredl::Received();

// Gives each test a newly created main window and an empty message list. RecorderWindow registers
// itself with CGlobalData and clears the list in its constructor, so the fixture only has to
// control its lifetime.
class CoreDownloadNotifications : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = CGlobalData::Instance();
        m_recorder.reset(new coredl::RecorderWindow);
        m_hwnd = m_recorder->hwnd;
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // window to receive its messages.
        ASSERT_TRUE(m_hwnd != NULL);
    }
    void TearDown() override
    {
        // Destroying the recorder also withdraws the main window from CGlobalData. The cancelled
        // rows are cleared as well, because a row left there would suppress the not-started
        // message of a later test using the same row.
        m_recorder.reset();
        CDownloadUtility::Instance()->ClearCancelDownloadArray();
    }
    CGlobalData* data = nullptr;
    std::unique_ptr<coredl::RecorderWindow> m_recorder;
    HWND m_hwnd = NULL;
};

TEST_F(CoreDownloadNotifications, StatusTextsOfTheCodes)
{
    // The sent text is a number, a bar and a detail. Code 17777 gives 7 and code 0 gives 1, both
    // followed by the caller's text; the other rows give 0 followed by the code itself. For 28700
    // the caller's "10" is therefore dropped. The last field tells whether the code also ends the
    // task, so that its index reads -1 afterwards.
    struct Row {
        WORD code;
        const char* text;
        const char* sent;
        bool removed;
    } rows[] = {
        {17777, "5", "7|5", false},
        {350, NULL, "0|350", false},
        {0, "1.50 K/S", "1|1.50 K/S", false},
        {28700, "10", "0|28700", true},
        {20000, NULL, "0|20000", true},
    };
    for (const Row& r : rows) {
        g_received.clear();
        data->AddDriverTask(NewTask(9201, 7, 1));
        data->OnMyDownloadCallback(9201, r.code, r.text);
        // The list is read straight after the callback without pumping messages, so the message
        // must be sent and handled before the callback returns, not posted.
        ASSERT_EQ(g_received.size(), 1u) << r.code;
        EXPECT_EQ(g_received[0].message, (UINT)WM_DOWNLOAD_PROGRESS);
        EXPECT_EQ(g_received[0].wParam, 9201u);
        EXPECT_EQ(g_received[0].text, r.sent) << r.code;
        EXPECT_EQ(data->GetDriverTaskIndex(9201) == -1, r.removed) << r.code;
        // Codes that keep the task leave it in the map, and a record left there would win over the
        // next row's. For the codes that removed it this call does nothing.
        data->DeleteDriverTask(9201);
    }
}

// Code 21700 ends the task and reports twice: first the progress text, then a message that the
// download did not start. A row the user cancelled beforehand gets only the progress text, and its
// cancel mark is used up by that.
TEST_F(CoreDownloadNotifications, NotStartedTellsTheRowUnlessTheUserCancelledIt)
{
    data->AddDriverTask(NewTask(9301, 12, 1));
    data->OnMyDownloadCallback(9301, 21700, NULL);
    ASSERT_EQ(g_received.size(), 2u);
    EXPECT_EQ(g_received[0].text, "0|21700");
    EXPECT_EQ(g_received[1].message, (UINT)WM_DOWNLOAD_NOT_STARTED);
    // This message carries the row, 12, in wParam, whereas the progress message carries the task
    // id.
    EXPECT_EQ(g_received[1].wParam, 12u);
    EXPECT_EQ(data->GetDriverTaskIndex(9301), -1);

    g_received.clear();
    // The cancel list holds rows, not task ids, so 13 here must equal the row of task 9302 below.
    CDownloadUtility::Instance()->AddCancelDownloadArray(13);
    data->AddDriverTask(NewTask(9302, 13, 1));
    data->OnMyDownloadCallback(9302, 21700, NULL);
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].text, "0|21700");
    // The mark is gone after one use, so it cannot silence a later download in the same row.
    EXPECT_FALSE(CDownloadUtility::Instance()->FindCancelDownloadArray(13));
    EXPECT_EQ(data->GetDriverTaskIndex(9302), -1);
}

// Covers the two cases in which the callback must stay silent, then the stop notice, which removes
// the task in either case but sends its message only when a window is registered.
TEST_F(CoreDownloadNotifications, NothingIsSentForUnknownTasksOrWithoutAWindow)
{
    data->OnMyDownloadCallback(9401, 500, NULL);
    EXPECT_TRUE(g_received.empty());
    data->AddDriverTask(NewTask(9402, 1, 0));
    data->SetMainWnd(NULL);
    // With a window, code 20000 removes the task, as the status table shows. Here the task must
    // survive, so the window is checked before the map is changed.
    data->OnMyDownloadCallback(9402, 20000, NULL);
    EXPECT_EQ(data->GetDriverTaskIndex(9402), 1) << "without a window nothing happens at all";
    data->OnNotifyDownloadStoped(9402);
    EXPECT_EQ(data->GetDriverTaskIndex(9402), -1) << "the stop removes the task with or without a window";

    // The fixture's window still exists and was only withdrawn above, so registering it again is
    // enough to receive messages.
    data->SetMainWnd(CWnd::FromHandle(m_hwnd));
    data->AddDriverTask(NewTask(9403, 2, 0));
    data->OnNotifyDownloadStoped(9403);
    // The list has not been cleared since SetUp, so a single entry also shows that the earlier
    // calls in this test added nothing.
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].message, (UINT)WM_DOWNLOAD_STOPPED);
    EXPECT_EQ(g_received[0].wParam, 9403u);
}

// The 64-bit view is listed before the 32-bit one, and a program found in both, like Alpha, is
// kept twice. A key that could not be opened appears by its key name with a failure mark but is
// not counted. An entry without a version is neither shown nor counted, which leaves Alpha, Beta
// and Alpha: 3 records.
TEST(CoreInstalledPrograms, ListsBothViewsWithTheirListing)
{
    FakeMachine machine;
    // Only the key name is filled in; unlike the entries FakeProgram makes, this one is not marked
    // as opened.
    UNINSTALLENTRY locked;
    locked.strKeyName = "Locked";
    machine.software.view64 = {FakeProgram("Alpha", "1.0"), locked, FakeProgram("NoVersion", NULL)};
    machine.software.view32 = {FakeProgram("Beta", "2.0"), FakeProgram("Alpha", "1.0")};
    CGlobalData* data = CGlobalData::Instance();
    // Index 13 supplies the system name in the first line of the expected listing.
    data->SetSystemId(13);
    CString text;
    EXPECT_EQ(data->LoadSoftwares(text), 3u);
    EXPECT_STREQ(text, "当前操作系统:Windows 7 64-bit<br>[64位]<BR>[Alpha|1.0]<BR>Locked失败<BR>"
                       "[32位]<BR>[Beta|2.0]<BR>[Alpha|1.0]<BR>");
    ASSERT_EQ(data->m_vecSoftwares.size(), 3u);
    EXPECT_STREQ(data->m_vecSoftwares[1].strDisplayName, "Beta");

    machine.software.opens32 = FALSE;  // records of the first view stay
    // The result is 0 although one record remains, so it is not the size of the vector in this
    // case. The size falls from 3 to 1, which also shows that each load starts the list afresh
    // instead of appending.
    EXPECT_EQ(data->LoadSoftwares(text), 0u);
    EXPECT_EQ(data->m_vecSoftwares.size(), 1u);
}

// Uninstall keys of our own in one registry view, removed again by the destructor.
class SeededUninstallKey {
public:
    // Both keys are created with the same view flag, because the same path leads to different keys
    // in the 64-bit and 32-bit views. Writing under HKEY_LOCAL_MACHINE needs the matching rights,
    // so the process must run with them.
    SeededUninstallKey(REGSAM view, const char* name, const char* displayName, const char* version)
        : m_view(view), m_name(name)
    {
        HKEY root = NULL;
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, UNINSTALL_KEY, 0, NULL, 0, KEY_ALL_ACCESS | view, NULL, &root, NULL);
        m_root.Attach(root);
        HKEY key = NULL;
        RegCreateKeyExA(m_root, name, 0, NULL, 0, KEY_ALL_ACCESS | view, NULL, &key, NULL);
        CRegKeyHandle owned(key);
        // The size of a REG_SZ value includes the terminating zero, hence the added 1.
        RegSetValueExA(key, "DisplayName", 0, REG_SZ, (const BYTE*)displayName, (DWORD)strlen(displayName) + 1);
        RegSetValueExA(key, "DisplayVersion", 0, REG_SZ, (const BYTE*)version, (DWORD)strlen(version) + 1);
    }
    // The deletion must name the view used at creation. m_root is still open here, since members
    // are destroyed after this body, and the values go with the key.
    ~SeededUninstallKey() { RegDeleteKeyExA(m_root, m_name, m_view, 0); }

private:
    REGSAM m_view;
    CString m_name;
    CRegKeyHandle m_root;
};

// No fake is installed, so LoadSoftwares reads the real registry. Other programs may be listed
// there too, so the test compares positions in the text and not the whole text or the count.
TEST(CoreInstalledPrograms, ReadsTheUninstallKeysOfBothRegistryViews)
{
    SeededUninstallKey only64(KEY_WOW64_64KEY, "CoreTest.Only64", "Core Test 64", "6.4");
    SeededUninstallKey only32(KEY_WOW64_32KEY, "CoreTest.Only32", "Core Test 32", "3.2");
    CGlobalData* data = CGlobalData::Instance();
    CString text;
    data->LoadSoftwares(text);
    int mark64 = text.Find("[64位]<BR>");
    int mark32 = text.Find("[32位]<BR>");
    int at64 = text.Find("[Core Test 64|6.4]<BR>");
    int at32 = text.Find("[Core Test 32|3.2]<BR>");
    ASSERT_GE(mark64, 0);
    ASSERT_GT(mark32, mark64);
    // Find gives -1 for a missing text, and mark64 is at least 0 by now, so this also fails when
    // the program is not listed at all.
    EXPECT_GT(at64, mark64);
    EXPECT_LT(at64, mark32) << "a program of the 64-bit view is listed in the first pass";
    EXPECT_GT(at32, mark32) << "a program of the 32-bit view is listed in the second pass";
    // The search starts at the 32-bit heading, so a second listing of the 64-bit program there
    // would be found.
    EXPECT_EQ(text.Find("[Core Test 64|6.4]<BR>", mark32), -1);
}

// A driver key matches a device by the vendor and device codes after the "@": "ANY@8086_1E3B"
// finds PCI\VEN_8086&DEV_1E3B whatever stands before the sign. A match counts as finished only if
// the provider is not the system's maker and the problem code is not 28. A program key needs the
// exact name and an equal version.
TEST(CoreInstallCheck, DriverAndProgramKeys)
{
    FakeMachine machine;
    machine.devices.devices = {
        FakeDevice("PCI\\VEN_8086&DEV_1E3A", "Generic", "Microsoft", "6.1"),
        FakeDevice("PCI\\VEN_8086&DEV_1E3B", "Vendor", "Intel", "9.3"),
        FakeDevice("PCI\\VEN_8086&DEV_1E3C", "Missing", "Intel", "9.3"),
        FakeDevice("PCI\\VEN_8086&DEV_1E3D", "Version 28", "Intel", "28.1.0.5"),
        FakeDevice("PCI\\VEN_8086&DEV_1E3E", "Long name", "Microsoft Corporation", "10.0"),
    };
    machine.status.problems["PCI\\VEN_8086&DEV_1E3B"] = 10;
    machine.status.problems["PCI\\VEN_8086&DEV_1E3C"] = 28;
    machine.software.view64 = {FakeProgram("Orsena Help", "1.2.0.0"), FakeProgram("Orsena Tools", "1.2.1")};
    // The same name with version 9.9 would not equal 1.2. The expected TRUE therefore holds only
    // if the record of the 64-bit view is found first.
    machine.software.view32 = {FakeProgram("Orsena Help", "9.9")};
    CGlobalData* data = CGlobalData::Instance();
    struct Row {
        BOOL driver;
        const char* key;
        BOOL finished;
    } rows[] = {
        {TRUE, "PCI@8086_1E3A", FALSE},        // provider of the system's maker
        {TRUE, "ANY@8086_1E3B", TRUE},         // another maker, problem other than 28
        {TRUE, "PCI@8086_1E3C", FALSE},        // drivers not installed
        {TRUE, "PCI@8086_1E3D", TRUE},         // a version beginning with 28 is not problem 28
        {TRUE, "PCI@8086_1E3E", FALSE},        // the system's maker under a longer name
        {TRUE, "PCI@8086_1e3b", FALSE},        // the identifier's case counts
        {TRUE, "PCI@8086_FFFF", FALSE},
        {TRUE, "PCI8086_1E3B", FALSE},         // no "@"
        {FALSE, "Orsena Help@1.2", TRUE},      // 1.2 equals 1.2.0.0; the first record decides
        {FALSE, "Orsena Tools@1.2", FALSE},
        {FALSE, "orsena help@1.2", FALSE},     // names compare exactly
        {FALSE, "Nothing@1.0", FALSE},
    };
    for (const Row& r : rows)
        EXPECT_EQ(data->IsDriverFinished(r.driver, r.key), r.finished) << r.key;
}

// Uses one class with one faulty device, so any record returned can only come from that device.
// The same machine is asked in offline mode and then in the normal mode, which shows that the mode
// alone empties the listing.
TEST(CoreHardwareInfo, NotListedInOfflineMode)
{
    FakeMachine machine;
    DEVICECLASS net;
    net.strGuid = "{AAAAAAAA-0000-0000-0000-000000000009}";
    net.strName = "Net";
    // Both flags are set so that the class counts as readable; the device below carries the same
    // GUID and is therefore listed under it.
    net.bDeviceListOpens = net.bClassKeyOpens = TRUE;
    machine.devices.classes = {net};
    machine.devices.devices = {FakeDevice("PCI\\VEN_1&DEV_2", "Broken", NULL, NULL, net.strGuid)};
    machine.status.problems["PCI\\VEN_1&DEV_2"] = 22;
    CGlobalData* data = CGlobalData::Instance();
    std::vector<_HARDWAREINFO> devices;
    data->SetTessaroType(TESSARO_TYPE_OFFLINE);
    EXPECT_EQ(data->GetHardwareInfo(devices), 0u);
    EXPECT_TRUE(devices.empty());
    // Besides enabling the listing, this leaves the shared object out of offline mode for the
    // tests that follow.
    data->SetTessaroType(TESSARO_TYPE_THIS_PC);
    EXPECT_EQ(data->GetHardwareInfo(devices), 1u);
    EXPECT_STREQ(devices[0].strProblemCode, "22");
    // The second call finds the same single device again, so the returned 2 is the size of the
    // vector and not the number of devices added by the call.
    EXPECT_EQ(data->GetHardwareInfo(devices), 2u) << "appends to what the vector holds";
}

}  // namespace
