// The driver list's row states, its own row downloads with the automatic install, and the
// download-queue worker, against the stand-in server through the real Zarvil.dll.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>

#include "DownloadEveryDriver.h"
#include "DriverInstall.h"
#include "GlobalData.h"
#include "ListTestSupport.h"
#include "SharedHelpers.h"
#include "StandIn.h"
#include "TessaroProcessor.h"

using namespace app_test;

namespace {

// Owns the entries of one test and deletes them at its end. Copying it would delete them twice.
// Tests declare it after the host, so the entries go before the list window does.
struct Entries {
    std::vector<tagCONFIGITEM*> all;
    ~Entries()
    {
        for (size_t i = 0; i < all.size(); ++i)
            delete all[i];
    }
    void Add(tagCONFIGITEM* entry) { all.push_back(entry); }
};

// A list filled with `count` entries to install: row 0 is the group header, rows 1.. the entries.
void Fill(ListHostWindow& host, Entries& entries, const std::vector<std::string>& urls)
{
    // All entries get the same default state and so share one group with one header. That is why
    // entry i ends up in row i + 1, which the tests count on.
    for (size_t i = 0; i < urls.size(); ++i)
        entries.Add(NewEntry(("E" + std::to_string(i)).c_str(), urls[i].c_str()));
    host.list.FillDriverList(entries.all);
}

int StateOf(ListHostWindow& host, int row)
{
    DriverListItem* item = host.list.GetItem(row);
    // A missing row gives -1, so a wait on its state runs into its time limit instead of reading
    // through a null pointer.
    return item ? item->state : -1;
}

class ListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The run mode is global and some tests switch it to offline. It is set before each test
        // and put back afterwards, so that a failed test cannot pass its mode on.
        CGlobalData::Instance()->SetTessaroType(TESSARO_TYPE_THIS_PC);
        folder = UseDownloadFolder("downloads");
    }
    void TearDown() override { CGlobalData::Instance()->SetTessaroType(TESSARO_TYPE_THIS_PC); }
    CString folder;
};

// ---- every state transition of a row -----------------------------------------------------

enum Event {
    EV_PROGRESS, EV_SPEED, EV_ATTEMPT_FAILED, EV_COMPLETE, EV_NOT_STARTED, EV_FAILED, EV_BUTTON, EV_STOPPED,
    EV_INSTALLED, EV_VERIFIED, EV_CHECK_FAILED, EV_OTHER_LIST,
};

TEST_F(ListTest, EveryStateTransitionAndItsButtonText)
{
    // Each case forces a row into a state, lets one event happen and checks the new state with its
    // button text. The names describe the situation; from and to are the contract.
    struct Case {
        const char* name;
        int from;
        Event event;
        int to;
        const char* button;
    } cases[] = {
        {"queued, first progress", ITEM_QUEUED, EV_PROGRESS, ITEM_DOWNLOADING, "停止下载"},
        {"queued, first speed text", ITEM_QUEUED, EV_SPEED, ITEM_DOWNLOADING, "停止下载"},
        {"one failed attempt changes nothing", ITEM_DOWNLOADING, EV_ATTEMPT_FAILED, ITEM_DOWNLOADING, "停止下载"},
        {"batch download complete", ITEM_DOWNLOADING, EV_COMPLETE, ITEM_DOWNLOADED, "安  装"},
        {"complete while still queued", ITEM_QUEUED, EV_COMPLETE, ITEM_DOWNLOADED, "安  装"},
        {"not started", ITEM_QUEUED, EV_NOT_STARTED, ITEM_TO_DOWNLOAD, "下  载"},
        {"failed for good", ITEM_DOWNLOADING, EV_FAILED, ITEM_TO_DOWNLOAD, "下  载"},
        {"stop button", ITEM_DOWNLOADING, EV_BUTTON, ITEM_STOPPING, "正在停止"},
        {"stop ended", ITEM_STOPPING, EV_STOPPED, ITEM_TO_DOWNLOAD, "下  载"},
        {"install button", ITEM_DOWNLOADED, EV_BUTTON, ITEM_INSTALLING, "正在安装"},
        {"installed", ITEM_INSTALLING, EV_INSTALLED, ITEM_INSTALL_COMPLETE, "安装完成"},
        {"installed in a batch", ITEM_DOWNLOADED, EV_INSTALLED, ITEM_INSTALL_COMPLETE, "安装完成"},
        {"verified", ITEM_INSTALLING, EV_VERIFIED, ITEM_INSTALL_COMPLETE, "安装完成"},
        {"install check failed", ITEM_INSTALLING, EV_CHECK_FAILED, ITEM_DOWNLOADED, "安  装"},
        {"queued button does nothing", ITEM_QUEUED, EV_BUTTON, ITEM_QUEUED, "准备下载"},
        {"installed button does nothing", ITEM_INSTALLED, EV_BUTTON, ITEM_INSTALLED, "已安装"},
        {"a program-list task", ITEM_DOWNLOADING, EV_OTHER_LIST, ITEM_DOWNLOADING, "停止下载"},
    };
    // The id grows with each case, so a late message about an earlier task cannot match the row of
    // a later case.
    DWORD id = 0x7100000;
    for (const Case& c : cases) {
        ListHostWindow host;
        Entries entries;
        Fill(host, entries, {"http://127.0.0.1:1/p/none-" + RunId() + ".bin"});
        DriverListItem* item = host.list.GetItem(1);
        ASSERT_TRUE(item != NULL) << c.name;
        ++id;
        // The state is set directly instead of being reached through a real download, so each
        // transition is tested by itself.
        item->state = (BYTE)c.from;
        item->taskId = id;
        // The last argument tells the two kinds of task apart: 1 for a batch, 0 for a row's own
        // download, which would start the automatic install when complete. The offset moves the
        // row number into the range of the program list, so this list must ignore the task's
        // messages.
        AddTask(id, c.event == EV_OTHER_LIST ? 1 + kProgramRowOffset : 1, 1);
        switch (c.event) {
        // One call carries several meanings. A number without text is progress, 0 with a text is a
        // speed text, another number with a text is one failed attempt, and the DOWNLOAD_CODE
        // values end the task.
        case EV_PROGRESS: host.list.OnDownloadStatus(id, 350, NULL); break;
        case EV_SPEED: host.list.OnDownloadStatus(id, 0, "12.5KB/S"); break;
        case EV_ATTEMPT_FAILED: host.list.OnDownloadStatus(id, 7, "404"); break;
        case EV_COMPLETE: host.list.OnDownloadStatus(id, DOWNLOAD_CODE_COMPLETE, NULL); break;
        case EV_NOT_STARTED: host.list.OnDownloadStatus(id, DOWNLOAD_CODE_NOT_STARTED, NULL); break;
        case EV_FAILED: host.list.OnDownloadStatus(id, DOWNLOAD_CODE_FAILED, NULL); break;
        case EV_BUTTON: host.list.OnItemButton(1); break;
        case EV_STOPPED: host.list.OnDownloadStopped(id); break;
        // The last parameter is the row, not the task id. The message is sent, not posted, so the
        // row has already changed when the checks run.
        case EV_INSTALLED: host.list.SendMessage(WM_WORKER_NOTIFY, NOTIFY_ITEM_INSTALLED, 1); break;
        case EV_VERIFIED: host.list.SendMessage(WM_WORKER_NOTIFY, NOTIFY_ITEM_VERIFIED, 1); break;
        case EV_CHECK_FAILED: host.list.SendMessage(WM_WORKER_NOTIFY, NOTIFY_ITEM_FAILED, 1); break;
        case EV_OTHER_LIST: host.list.OnDownloadStatus(id, DOWNLOAD_CODE_FAILED, NULL); break;
        }
        EXPECT_EQ(item->state, c.to) << c.name;
        EXPECT_STREQ(host.list.GetStateButtonText(item->state), c.button) << c.name;
        if (c.event == EV_SPEED) {
            EXPECT_STREQ(item->statusText, "12.5KB/S") << c.name;
        }
        if (c.event == EV_PROGRESS) {
            EXPECT_EQ(item->progress, 350) << c.name;
        }
        // A finished install alters the totals the host shows, so the list must ask for a recount,
        // and exactly once.
        if (c.event == EV_INSTALLED || c.event == EV_VERIFIED) {
            EXPECT_EQ(host.recounts, 1) << c.name;
        }
        // Let the stop thread or the installer worker finish before the next case.
        PumpUntil(10000, [&] { return item->state != ITEM_STOPPING && item->state != ITEM_INSTALLING; });
        // The task table is global; a task left in it would still be there in the next case.
        CGlobalData::Instance()->DeleteDriverTask(id);
    }
}

// Filling: one header before each non-empty group (to install, upgrade, installed), entries in
// catalogue order within their group, categories from either table, the installed version
// from the device text.
TEST_F(ListTest, FillGroupsTheEntriesUnderTheirHeaders)
{
    ListHostWindow host;
    Entries entries;
    // Added as installed, install, upgrade and 5, to show that the groups decide the order of the
    // rows and not the order of the entries. State 5 has no group of its own and falls under the
    // entries to install.
    entries.Add(NewEntry("i1", "http://127.0.0.1:1/p/i1.bin", "", CONFIGITEM_STATE_CURRENT));
    entries.Add(NewEntry("n1", "http://127.0.0.1:1/p/n1.bin", "", CONFIGITEM_STATE_INSTALL));
    entries.Add(NewEntry("u1", "http://127.0.0.1:1/p/u1.bin", "", CONFIGITEM_STATE_UPGRADE));
    entries.Add(NewEntry("n2", "http://127.0.0.1:1/p/n2.bin", "", 5));
    // The category comes from this text: the first gives 1, the second 5, and a text in neither
    // table gives 10. The entry that keeps its default text gets 2.
    entries.all[1]->Part = "显示卡";
    entries.all[2]->Part = "蓝牙模块";
    entries.all[3]->Part = "不在表中";
    // The part before the bar becomes the device name and the part after it the installed version,
    // as checked on row 4 below.
    entries.all[2]->DeviceInfo = "设备甲|2.0.1";
    EXPECT_EQ(host.list.FillDriverList(entries.all), 1);
    // A header row has no id, counts as installed, has category 10 and is never included in the
    // work.
    struct Row {
        int entryState;
        const char* id;
        int state;
        int category;
    } rows[] = {
        {HEADER_TO_INSTALL, "", ITEM_INSTALLED, 10}, {CONFIGITEM_STATE_INSTALL, "n1", ITEM_TO_DOWNLOAD, 1},
        {5, "n2", ITEM_TO_DOWNLOAD, 10},             {HEADER_UPGRADE, "", ITEM_INSTALLED, 10},
        {CONFIGITEM_STATE_UPGRADE, "u1", ITEM_TO_DOWNLOAD, 5}, {HEADER_INSTALLED, "", ITEM_INSTALLED, 10},
        {CONFIGITEM_STATE_CURRENT, "i1", ITEM_INSTALLED, 2},
    };
    // Four entries and three headers.
    ASSERT_EQ(host.list.GetCount(), 7);
    for (int row = 0; row < 7; ++row) {
        DriverListItem* item = host.list.GetItem(row);
        EXPECT_EQ(item->entryState, rows[row].entryState) << row;
        EXPECT_STREQ(item->id, rows[row].id) << row;
        EXPECT_EQ(item->state, rows[row].state) << row;
        EXPECT_EQ(item->category, rows[row].category) << row;
        EXPECT_EQ(item->included, item->IsHeader() ? 0 : 1) << row;
    }
    EXPECT_STREQ(host.list.GetItem(4)->deviceName, "设备甲");
    EXPECT_STREQ(host.list.GetItem(4)->installedVersion, "2.0.1");
    int count = 0, upgrades = 0, toInstall = 0;
    // Headers are left out of the totals: four entries, of which one is an upgrade and two are to
    // install.
    host.list.GetStateCounts(&count, &upgrades, &toInstall);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(upgrades, 1);
    EXPECT_EQ(toInstall, 2);
    // Changing the state alone does not move the totals; they are computed anew by RecountStates.
    // The finished upgrade then drops out, while the two rows to install stay.
    host.list.GetItem(4)->state = ITEM_INSTALL_COMPLETE;
    host.list.RecountStates();
    host.list.GetStateCounts(&count, &upgrades, &toInstall);
    EXPECT_EQ(upgrades, 0);
    EXPECT_EQ(toInstall, 2);

    // Without entries there are no headers either, so the list has no row at all and shows its
    // note instead.
    ListHostWindow empty;
    EXPECT_EQ(empty.list.FillDriverList(std::vector<tagCONFIGITEM*>()), 0);
    EXPECT_TRUE(empty.list.IsEmptyNoteShown());
    EXPECT_EQ(empty.list.GetCount(), 0);
}

// Clicks: the row's button (80 px wide, ending 30 px from the right edge) and the ignore link
// left of it, which is not offered while the batch download runs or for installed entries.
TEST_F(ListTest, ClicksOnTheButtonAndTheIgnoreLink)
{
    struct Case {
        const char* name;
        // The button covers the distances from 30 to 110 pixels. So 70 hits it, 20 falls in the
        // margin to its right, and 150 lies left of it on the ignore link.
        int x;  // from the row's right edge
        // 3 is the state in which the batch download runs; then the link must not respond.
        int workflow;
        // An ignored row keeps its link, which turns it back on, but its button is dead.
        int included;
        int state;
        int includedAfter;
        int stateAfter;
    } cases[] = {
        {"the button", 70, 2, 1, ITEM_DOWNLOADING, 1, ITEM_STOPPING},
        {"the button of an ignored row", 70, 2, 0, ITEM_DOWNLOADING, 0, ITEM_DOWNLOADING},
        {"beside the button", 20, 2, 1, ITEM_DOWNLOADING, 1, ITEM_DOWNLOADING},
        {"the ignore link", 150, 2, 1, ITEM_TO_DOWNLOAD, 0, ITEM_TO_DOWNLOAD},
        {"the ignore link again", 150, 2, 0, ITEM_TO_DOWNLOAD, 1, ITEM_TO_DOWNLOAD},
        {"the ignore link while the batch runs", 150, 3, 1, ITEM_TO_DOWNLOAD, 1, ITEM_TO_DOWNLOAD},
    };
    for (const Case& c : cases) {
        ListHostWindow host;
        host.workflowState = c.workflow;
        Entries entries;
        Fill(host, entries, {"http://127.0.0.1:1/p/click.bin"});
        DriverListItem* item = host.list.GetItem(1);
        item->included = c.included;
        item->state = (BYTE)c.state;
        // The stop needs a task to act on, so the row gets an id that is also entered in the
        // global table.
        item->taskId = 0x7400001;
        AddTask(item->taskId, 1, 1);
        CRect row;
        host.list.GetItemRect(1, &row);
        host.list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(row.right - c.x, row.top + row.Height() / 2));
        EXPECT_EQ(item->included, c.includedAfter) << c.name;
        EXPECT_EQ(item->state, c.stateAfter) << c.name;
        // The stop goes on after the click has returned. Without this wait the host could be
        // destroyed while it is still under way.
        PumpUntil(10000, [&] { return item->state != ITEM_STOPPING; });
        CGlobalData::Instance()->DeleteDriverTask(0x7400001);
    }
}

TEST_F(ListTest, ButtonTextsOfTheOfflineRunMode)
{
    ListHostWindow host;
    // The mode is switched while the list exists, to show that the text is chosen at each call and
    // not stored.
    CGlobalData::Instance()->SetTessaroType(TESSARO_TYPE_OFFLINE);
    EXPECT_STREQ(host.list.GetStateButtonText(ITEM_TO_DOWNLOAD), "联网下载");
    EXPECT_STREQ(host.list.GetStateButtonText(ITEM_DOWNLOADED), "安  装");
    // 8 is a number without a button text; it must give an empty string, not a null pointer or the
    // text of another state.
    EXPECT_STREQ(host.list.GetStateButtonText(8), "");
    CGlobalData::Instance()->SetTessaroType(TESSARO_TYPE_THIS_PC);
    EXPECT_STREQ(host.list.GetStateButtonText(ITEM_TO_DOWNLOAD), "下  载");
}

// In offline use a row that fails before it ever started asks once whether to set up the
// network, after the sent status message has returned.
TEST_F(ListTest, NoNetworkQuestionIsAskedOnceAfterTheMessage)
{
    ListHostWindow host;
    // The answer the host gives to the question. Because it is yes, one message must follow, which
    // is checked at the end.
    host.answerYes = TRUE;
    Entries entries;
    Fill(host, entries, {"http://127.0.0.1:1/p/a.bin", "http://127.0.0.1:1/p/b.bin", "http://127.0.0.1:1/p/c.bin"});
    CGlobalData::Instance()->SetTessaroType(TESSARO_TYPE_OFFLINE);
    DWORD ids[3] = {0x7200001, 0x7200002, 0x7200003};
    // The third row was already downloading, so its failure says nothing about a missing network.
    // The first two both qualify, one by failing and one by not starting, and still share a single
    // question.
    int states[3] = {ITEM_QUEUED, ITEM_QUEUED, ITEM_DOWNLOADING};
    for (int i = 0; i < 3; ++i) {
        host.list.GetItem(i + 1)->state = (BYTE)states[i];
        AddTask(ids[i], i + 1, 1);
        host.list.OnDownloadStatus(ids[i], i == 1 ? DOWNLOAD_CODE_NOT_STARTED : DOWNLOAD_CODE_FAILED, NULL);
        EXPECT_EQ(StateOf(host, i + 1), ITEM_TO_DOWNLOAD);
        CGlobalData::Instance()->DeleteDriverTask(ids[i]);
    }
    EXPECT_EQ(host.questions, 0) << "never inside the status message";
    // Only pumping messages lets the delayed question run, so the count is 0 before this line and
    // 1 after it.
    PumpUntil(500, [&] { return !host.notes.empty(); });
    EXPECT_EQ(host.questions, 1);
    ASSERT_EQ(host.notes.size(), 1u);
    EXPECT_EQ(host.notes[0].message, 0x04D1u);
    EXPECT_EQ(host.notes[0].wParam, 113u);
}

// Two row downloads completing one after the other: only the first waits for the automatic
// install; and a row that changed in the second before the install is left alone.
TEST_F(ListTest, AutomaticInstallTakesOneRowStillDownloaded)
{
    ListHostWindow host;
    // Shortened from the normal second; the idle wait at the end of the test has to be longer than
    // this.
    host.list.SetAutoInstallDelay(100);
    Entries entries;
    Fill(host, entries, {"http://127.0.0.1:1/p/a.bin", "http://127.0.0.1:1/p/b.bin"});
    // The 0 marks both tasks as the rows' own downloads, the kind that leads to an automatic
    // install.
    AddTask(0x7300001, 1, 0);
    AddTask(0x7300002, 2, 0);
    host.list.OnDownloadStatus(0x7300001, DOWNLOAD_CODE_COMPLETE, NULL);
    // Arrives while row 1 is still waiting for its install, so row 2 stays downloaded and is not
    // put in a queue behind it.
    host.list.OnDownloadStatus(0x7300002, DOWNLOAD_CODE_COMPLETE, NULL);
    EXPECT_EQ(StateOf(host, 1), ITEM_DOWNLOADED);
    EXPECT_EQ(StateOf(host, 2), ITEM_DOWNLOADED);
    // Row 1 has no archive: its install reports 706 and it is downloaded again.
    ASSERT_TRUE(PumpUntil(10000, [&] { return !host.list.notes.empty() && host.list.notes.back().wParam == 500; }));
    // The list owns its single-row workers: it also gets their progress code, and ignores it.
    EXPECT_EQ(host.list.Codes(), std::vector<UINT>({NOTIFY_INSTALL_PROGRESS, NOTIFY_ITEM_FAILED, NOTIFY_INSTALL_DONE}));
    // The failure names row 1, the one that waited; row 2 must not have been touched.
    EXPECT_EQ(host.list.notes[1].lParam, 1);
    EXPECT_EQ(StateOf(host, 1), ITEM_DOWNLOADED);
    EXPECT_EQ(StateOf(host, 2), ITEM_DOWNLOADED);

    // Queued again, then installed by other means before the timer fires.
    host.list.notes.clear();
    AddTask(0x7300003, 2, 0);
    host.list.OnDownloadStatus(0x7300003, DOWNLOAD_CODE_COMPLETE, NULL);
    // The timer is already running for this row. When it fires, the row must be looked at again,
    // and no longer being downloaded it is skipped.
    host.list.GetItem(2)->state = ITEM_INSTALL_COMPLETE;
    // The condition is never true, so this pumps messages for the full 600 milliseconds, well past
    // the 100 of the timer.
    PumpUntil(600, [] { return false; });
    EXPECT_TRUE(host.list.notes.empty());
    EXPECT_EQ(StateOf(host, 2), ITEM_INSTALL_COMPLETE);
}

// Catalogue texts that would name a folder or file outside the download folder: the row is
// kept out of every download, and no folder is made for it.
TEST_F(ListTest, RowsWhoseNamesLeaveTheDownloadFolderAreRefused)
{
    // The catalogue number becomes a folder and the text after the last slash of the address
    // becomes the file name. So "get?file=a.bin" fails for its question mark, "..\a.bin" for its
    // backslash, and an address that ends in a slash for having no name.
    struct Case {
        const char* name;
        const char* diskNum;
        const char* url;
    } cases[] = {
        {"catalogue number climbing up", "..", "http://127.0.0.1:1/p/a.bin"},
        {"catalogue number with a folder", "P1\\..\\..\\x", "http://127.0.0.1:1/p/a.bin"},
        {"catalogue number with a drive", "C:", "http://127.0.0.1:1/p/a.bin"},
        {"package named by a query", "P1001", "http://127.0.0.1:1/p/get?file=a.bin"},
        {"package name with a backslash", "P1001", "http://127.0.0.1:1/p/..\\a.bin"},
        {"no package name", "P1001", "http://127.0.0.1:1/p/"},
    };
    for (const Case& c : cases) {
        ListHostWindow host;
        Entries entries;
        entries.Add(NewEntry("bad", c.url));
        entries.all[0]->DiskNum = c.diskNum;
        host.list.FillDriverList(entries.all);
        // The refusal happens when the list is filled. The calls that follow check that starting
        // the row by hand or asking for its folder does not get round it, and that no task is left
        // behind.
        EXPECT_EQ(host.list.IsItemIncluded(1), 0) << c.name;
        EXPECT_EQ(host.list.StartItemDownload(1, 1), 0) << c.name;
        CString folder;
        EXPECT_FALSE(host.list.GetItemFolder(1, folder)) << c.name;
        EXPECT_EQ(StateOf(host, 1), ITEM_TO_DOWNLOAD) << c.name;
        EXPECT_EQ(CGlobalData::Instance()->GetAssembleTaskCount(), 0u) << c.name;
    }
}

// ---- real row downloads -------------------------------------------------------------------

// The row's own button downloads the package from the stand-in; one second after it completes
// the row installs alone: the archive holds a signed recording setup.
TEST_F(ListTest, RowButtonDownloadsThenInstallsAutomatically)
{
    CString setupLog = TempFolder("rowsetup") + "setup.log";
    // Set before the install starts, because a new process takes its environment from this one.
    // The setup writes its command line and window mode to the file named here.
    SetEnvironmentVariableA("OSTRAND_SETUP_LOG", setupLog);
    // The archive: "SignedSetup.exe" at its root, unpacked into "Pkg\".
    CString stage = TempFolder("rowstage");
    ASSERT_TRUE(CopyFileA(GetModuleDirectory() + "app-fixtures\\SignedSetup.exe", stage + "SignedSetup.exe", FALSE));
    std::string wwwPath = "/app-" + RunId() + "/P1001/Driver/";
    std::string archiveName = "row1.bin";
    CString served = CString(StandIn::WwwDir().c_str()) + wwwPath.c_str();
    served.Replace('/', '\\');
    ASSERT_TRUE(MakeArchive(stage, "SignedSetup.exe", served + archiveName.c_str()));

    ListHostWindow host;
    Entries entries;
    entries.Add(NewEntry("row1", StandIn::Url(wwwPath + archiveName).c_str(), "Pkg\\SignedSetup.exe"));
    entries.all[0]->CommandLine = "/S";
    host.list.FillDriverList(entries.all);
    ASSERT_EQ(StateOf(host, 1), ITEM_TO_DOWNLOAD);

    // One press is all the test does; the download, the waiting and the install follow from it.
    host.list.OnItemButton(1);
    EXPECT_EQ(host.browseCalls, 0) << "the download folder was chosen already";
    EXPECT_EQ(StateOf(host, 1), ITEM_QUEUED);
    // The row stays in this state for the second before its install, long enough for the polling
    // to see it.
    ASSERT_TRUE(PumpUntil(20000, [&] { return StateOf(host, 1) == ITEM_DOWNLOADED; }));
    ASSERT_TRUE(PumpUntil(20000, [&] { return StateOf(host, 1) == ITEM_INSTALL_COMPLETE; }));
    // The wait ended as soon as the row turned complete, so the closing code of the installer is
    // not expected yet.
    EXPECT_EQ(host.list.Codes(),
              std::vector<UINT>({NOTIFY_INSTALL_PROGRESS, NOTIFY_ITEM_INSTALLING, NOTIFY_ITEM_INSTALLED}));
    std::string log = ReadBytes(setupLog);
    EXPECT_NE(log.find("SignedSetup.exe\" /S"), std::string::npos) << log;
    EXPECT_NE(log.find("show=0"), std::string::npos) << "hidden: " << log;
    // Removed again so that processes started by later tests do not inherit it.
    SetEnvironmentVariableA("OSTRAND_SETUP_LOG", NULL);
}

TEST_F(ListTest, RowButtonStopsItsDownload)
{
    ListHostWindow host;
    Entries entries;
    // A slow answer keeps the download running long enough for the second press to come in the
    // middle of it.
    Fill(host, entries, {StandIn::Url("/slow/8000/65536/stop-" + RunId() + ".bin")});
    host.list.OnItemButton(1);
    ASSERT_TRUE(PumpUntil(10000, [&] { return StateOf(host, 1) == ITEM_DOWNLOADING; }));
    host.list.OnItemButton(1);
    // The press only asks for the stop. The row shows this state at once and becomes free when the
    // end of the download is reported.
    EXPECT_EQ(StateOf(host, 1), ITEM_STOPPING);
    ASSERT_TRUE(PumpUntil(10000, [&] { return StateOf(host, 1) == ITEM_TO_DOWNLOAD; }));
    // Once stopped, the row has let go of its task and the global table is empty, so it can be
    // started afresh.
    EXPECT_EQ(host.list.GetItem(1)->taskId, 0u);
    EXPECT_EQ(CGlobalData::Instance()->GetAssembleTaskCount(), 0u);
}

// ---- the download-queue worker ------------------------------------------------------------

struct Batch {
    // Builds the worker and its record but does not start it, so a test can first hook up its
    // callback. Declare it after the host and the entries: it is then destroyed before them, while
    // both can still be used by the thread.
    explicit Batch(ListHostWindow& host, const std::vector<int>& rows)
    {
        parameter = new CDownloadParameter;
        parameter->rows = rows;
        parameter->pListCtrl = &host.list;
        worker = new CDownloadEveryDriver(&host, WM_WORKER_NOTIFY, parameter);
        parameter->worker = worker;
        worker->SetPauses(10, 100);
    }
    ~Batch()
    {
        // Deleting is allowed only after the thread has ended. The worker goes before the record
        // it points to.
        PumpUntil(20000, [this] { return worker->HasEnded() != FALSE; });
        delete worker;
        delete parameter;
    }
    CDownloadParameter* parameter;
    CDownloadEveryDriver* worker;
};

int CountReports(ListHostWindow& host, WPARAM code)
{
    int n = 0;
    for (size_t i = 0; i < host.notes.size(); ++i)
        n += host.notes[i].wParam == code;
    // The comparison gives 1 or 0, so the sum is the number of reports with this code.
    return n;
}

TEST_F(ListTest, BatchKeepsAtMostThreeDownloadsRunning)
{
    ListHostWindow host;
    Entries entries;
    std::vector<std::string> urls;
    // The run id and the index make each address and file name unique, so no package is already
    // there from an earlier run.
    for (int i = 0; i < 5; ++i)
        urls.push_back(StandIn::Url("/slow/1500/16384/three-" + RunId() + "-" + std::to_string(i) + ".bin"));
    Fill(host, entries, urls);
    Batch batch(host, {1, 2, 3, 4, 5});
    batch.worker->Start();
    UINT most = 0;
    bool fourthWaited = false;
    // The condition doubles as a sampler: each time it is polled it notes the highest number of
    // tasks and whether row 4 was still waiting while three ran.
    ASSERT_TRUE(PumpUntil(60000, [&] {
        UINT running = CGlobalData::Instance()->GetAssembleTaskCount();
        most = std::max(most, running);
        if (running == 3 && StateOf(host, 4) == ITEM_TO_DOWNLOAD)
            fourthWaited = true;
        return CountReports(host, NOTIFY_DOWNLOADS_DONE) == 1;
    }));
    EXPECT_LE(most, 3u);
    // The upper limit alone would also hold if only one download ran at a time; this shows that
    // three really did run together.
    EXPECT_TRUE(fourthWaited);
    EXPECT_TRUE(batch.worker->Succeeded());
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(StateOf(host, row), ITEM_DOWNLOADED) << row;
    EXPECT_TRUE(host.list.notes.empty()) << "batch rows are not installed automatically";
}

// Three runs: each repeats the rows of the one before; a complete package is marked at once,
// and a package that appears on the server only before the third run is downloaded then.
TEST_F(ListTest, BatchRunsThreeTimesOnTheRowsItStarted)
{
    std::string base = "/app-" + RunId() + "/three/";
    CString www = CString(StandIn::WwwDir().c_str()) + base.c_str();
    www.Replace('/', '\\');
    SHCreateDirectoryExA(NULL, www, NULL);
    // Only the first package is on the server at the start; the second gets its file from the
    // callback below.
    WriteBytes(www + "a.bin", std::string(3000, 'a'));

    ListHostWindow host;
    Entries entries;
    Fill(host, entries, {StandIn::Url(base + "a.bin"), StandIn::Url(base + "b.bin")});
    Batch batch(host, {1, 2});
    // Called for each report. After run 1 it just restarts; after run 2 it first puts the second
    // package on the server and then restarts; after run 3 it returns. The file must be written
    // before Restart, or the third run could ask for it too early.
    host.onWorkerNotify = [&](WPARAM code, LPARAM) {
        if (code != NOTIFY_DOWNLOADS_DONE || batch.worker->GetRunCount() >= 3)
            return;
        if (batch.worker->GetRunCount() == 2)
            WriteBytes(www + "b.bin", std::string(5000, 'b'));
        batch.worker->Restart();
    };
    batch.worker->Start();
    ASSERT_TRUE(PumpUntil(60000, [&] { return CountReports(host, NOTIFY_DOWNLOADS_DONE) == 3; }));
    EXPECT_EQ(batch.worker->GetRunCount(), 3);
    EXPECT_EQ(StateOf(host, 1), ITEM_DOWNLOADED);
    EXPECT_EQ(StateOf(host, 2), ITEM_DOWNLOADED);
    EXPECT_EQ(StandIn::RequestCount(base + "a.bin") > 0, true);
    // The missing package is asked for in each of the three runs, so there are at least three
    // requests, while the first package needs no more than its one download.
    EXPECT_GE(StandIn::RequestCount(base + "b.bin"), 3);
    // The content proves that the row was marked for the real package and not for an error page of
    // the earlier runs.
    EXPECT_EQ(ReadBytes(folder + "P1001\\b.bin"), std::string(5000, 'b'));
}

// The stop drops the queued rows and stops the started ones; a row's own download goes on.
TEST_F(ListTest, StopDropsQueuedRowsAndStopsStartedOnesButNotARowDownload)
{
    ListHostWindow host;
    // Ten minutes, far beyond the length of the test, so row 1 stays downloaded and no install
    // interferes.
    host.list.SetAutoInstallDelay(600000);
    Entries entries;
    std::vector<std::string> paths;
    for (int i = 0; i < 5; ++i)
        paths.push_back("/slow/" + std::string(i == 0 ? "2500" : "20000") + "/16384/stop-" + RunId() + "-" +
                        std::to_string(i) + ".bin");
    std::vector<std::string> urls;
    for (size_t i = 0; i < paths.size(); ++i)
        urls.push_back(StandIn::Url(paths[i]));
    Fill(host, entries, urls);
    host.list.OnItemButton(1);  // row 1 downloads on its own
    Batch batch(host, {2, 3, 4, 5});
    batch.worker->Start();
    // One task belongs to row 1, so two mean that at least one batch row is running and there is
    // something to stop.
    ASSERT_TRUE(PumpUntil(20000, [&] { return CGlobalData::Instance()->GetAssembleTaskCount() >= 2; }));
    batch.worker->Stop();
    ASSERT_TRUE(PumpUntil(20000, [&] { return CountReports(host, NOTIFY_DOWNLOADS_DONE) == 1; }));
    // Only a stop makes the batch unsuccessful; rows that fail by themselves do not.
    EXPECT_FALSE(batch.worker->Succeeded());
    // Row 1 is counted in the same table, so this also waits until its own download has ended.
    ASSERT_TRUE(PumpUntil(20000, [&] { return CGlobalData::Instance()->GetAssembleTaskCount() == 0; }));
    int started = 0;
    for (int row = 2; row <= 5; ++row) {
        PumpUntil(10000, [&] { return StateOf(host, row) == ITEM_TO_DOWNLOAD; });
        EXPECT_EQ(StateOf(host, row), ITEM_TO_DOWNLOAD) << row;
        // A row counts as started if it made progress or the server saw a request for it. The
        // paths are counted from 0 and the rows from 1, hence the minus one.
        started += host.list.GetItem(row)->progress != 0 || StandIn::RequestCount(paths[row - 1]) > 0;
    }
    // At least two of the four batch rows must have begun and at least one must never have reached
    // the server.
    EXPECT_GE(started, 2);
    EXPECT_LT(started, 4) << "the queued rows were dropped";
    // The last check is the point of the test: the stop concerns the batch alone, and the row
    // started by its own button completes.
    EXPECT_TRUE(PumpUntil(20000, [&] { return StateOf(host, 1) == ITEM_DOWNLOADED; }));
}

}  // namespace
