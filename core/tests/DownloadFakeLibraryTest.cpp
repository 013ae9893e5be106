// The download manager against a recording stand-in of the download library: events to status
// codes, the download cache, held early events, proxy text, run mode 1, stops.
#include <gtest/gtest.h>
#include <string>
#include "DownloadTestSupport.h"
#include "DownloadEvents.h"
#include "ZarvilBinding.h"

namespace {

using namespace coredl;

// Bound before anything in this process asks for the download manager.
const bool g_fakeBound = (SetZarvilLibraryName("FakeZarvil.dll"), true);

// The exports are looked up by name with no type check, so these signatures and the __cdecl
// convention have to match the DLL's own functions; a mismatch would compile and then pass wrong
// arguments.
typedef void(__cdecl* PFN_Calls)(char*, int);
typedef void(__cdecl* PFN_Reset)();
typedef void(__cdecl* PFN_Fire)(DWORD, int, double, DWORD);
typedef void(__cdecl* PFN_Flag)(BOOL);
typedef void(__cdecl* PFN_FireDuringStart)(int, double, DWORD);
typedef void(__cdecl* PFN_Answers)(DWORD, BOOL, int, BOOL);

// The fake's control functions, found in the copy the download manager loaded.
struct Fake {
    // Asking for the manager comes first, because GetModuleHandleA only finds a module that is
    // already loaded and never loads one. A missing DLL or export leaves a null pointer here,
    // which SetUp tests for before a test runs.
    Fake()
    {
        CDownloadUtility::Instance();
        HMODULE m = GetModuleHandleA("FakeZarvil.dll");
        calls = (PFN_Calls)GetProcAddress(m, "FakeZarvil_Calls");
        reset = (PFN_Reset)GetProcAddress(m, "FakeZarvil_Reset");
        fire = (PFN_Fire)GetProcAddress(m, "FakeZarvil_Fire");
        startReturnsZero = (PFN_Flag)GetProcAddress(m, "FakeZarvil_StartReturnsZero");
        fireDuringStart = (PFN_FireDuringStart)GetProcAddress(m, "FakeZarvil_FireDuringStart");
        answers = (PFN_Answers)GetProcAddress(m, "FakeZarvil_Answers");
    }
    // Gives the log of library calls since the last reset, one line per call with its arguments
    // parted by "|". An absent string argument shows as "(null)".
    std::string Calls()
    {
        // The buffer starts as zeros, so strlen below stops inside it as long as the log is
        // shorter than 65536 characters.
        std::string text(65536, '\0');
        calls(&text[0], (int)text.size());
        // Cuts off the unused zeros; without this the result would keep its full length and a
        // comparison with "" would fail even for an empty log.
        text.resize(strlen(text.c_str()));
        return text;
    }
    PFN_Calls calls;
    PFN_Reset reset;
    PFN_Fire fire;
    PFN_Flag startReturnsZero;
    // Queues an event that the fake fires inside the next start call, before the caller has the
    // new id. Several can be queued and they fire in order.
    PFN_FireDuringStart fireDuringStart;
    // The arguments are, in order, the remote size, whether a blocking download succeeds, the
    // status it gives, and whether a stop is confirmed.
    PFN_Answers answers;
};

// The manager and the global data are single instances shared by all these tests, so SetUp puts
// proxy, run mode and cancelled rows back to a known state. The manager's task list is not
// emptied: tests look for their own ids in it or compare its size with an earlier one.
class CoreDownloadManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test calls through a null
        // pointer.
        ASSERT_TRUE(fake.calls != NULL && fake.fire != NULL) << "FakeZarvil.dll was not loaded";
        fake.reset();
        data = CGlobalData::Instance();
        data->SetProxy(FALSE, "", 0);
        data->SetTessaroType(0);
        downloads = CDownloadUtility::Instance();
        downloads->ClearCancelDownloadArray();
        folder = TestFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    // Run mode 1 changes what counts as downloaded, so it must not outlast the test that set it.
    void TearDown() override { data->SetTessaroType(0); }

    // A URL of this process and test, so that cache lines of other runs never match.
    std::string Url(const std::string& name)
    {
        return "http://dl.test/" + RunId() + "/" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/" + name;
    }
    // Does what a caller of the manager does: start the download, then register a task that ties
    // the id to a row. Until the second step the manager has no row to report progress for.
    DWORD StartRegistered(const std::string& url, int row)
    {
        DWORD id = downloads->DownloadFileX(url.c_str(), folder.c_str(), NULL);
        // 0 means nothing was started and DOWNLOAD_ID_IN_CACHE means the package is already on
        // disk; neither names a task that could be registered.
        if (id != 0 && id != DOWNLOAD_ID_IN_CACHE)
            data->AddDriverTask(NewTask(id, row));
        return id;
    }
    // Tells whether the manager still keeps a record of the started download. This is separate
    // from the registered task, which GetDriverTaskIndex looks up, so tests check both.
    bool Running(DWORD id)
    {
        // Stops run on a thread of their own and remove records, so the list is read under its
        // lock; the lock is released on either return.
        CSingleLock hold(&downloads->m_lockTasks, TRUE);
        for (size_t i = 0; i < downloads->m_vecTasks.size(); ++i)
            if (downloads->m_vecTasks[i].dwTaskId == id)
                return true;
        return false;
    }

    Fake fake;
    CGlobalData* data = nullptr;
    CDownloadUtility* downloads = nullptr;
    // Ends with a backslash: tests append file names directly, and cut the last character to get
    // the form without it.
    std::string folder;
};

// Each row starts a download of its own, fires one event at it and compares the text the window
// receives. The part before "|" is the kind of text: 0 for a progress or result code, 1 for speed,
// 7 for a status.
TEST_F(CoreDownloadManager, EachLibraryEventBecomesItsStatusText)
{
    RecorderWindow window;
    struct Row {
        int event;
        // For event 0 this is a percentage, cut to a whole number and then multiplied by ten: 45.7
        // gives 45 and then 450, and 99.99 gives 990. For event 7 it is bytes per second: 1536 /
        // 1024 gives "1.50 K/S", while 1073741824 gives an empty speed text.
        double value;
        // With event 0 this is the file's length in bytes; with event 20 it is the number sent
        // after "7|".
        DWORD extra;
        const char* sent;  // NULL: nothing is sent
    } rows[] = {
        {-1, 0.0, 0, "0|21700"},
        {0, 45.7, 900, "0|450"},
        {0, 0.4, 900, "0|0"},
        {0, 99.99, 900, "0|990"},
        {7, 1023, 0, "1|1023 B/S"},
        {7, 1536, 0, "1|1.50 K/S"},
        {7, 3145728, 0, "1|3.00 M/S"},
        {7, 1073741824.0, 0, "1|"},
        {20, 0.0, 5, "7|5"},
        {301, 0.0, 3, "0|28700"},
        {302, -1.0, 0, NULL},
        {55, 12.3, 0, "0|120"},
    };
    int n = 0;
    for (const Row& r : rows) {
        DWORD id = StartRegistered(Url("event" + std::to_string(n++)), 40);
        ASSERT_NE(id, 0u);
        // Drops what the start may have sent, so that exactly one text can be expected below.
        Received().clear();
        fake.fire(id, r.event, r.value, r.extra);
        std::vector<std::string> texts = ProgressTexts(id);
        if (r.sent == NULL) {
            EXPECT_TRUE(texts.empty()) << "event " << r.event;
        } else {
            ASSERT_EQ(texts.size(), 1u) << "event " << r.event << " value " << r.value;
            EXPECT_EQ(texts[0], r.sent) << "event " << r.event << " value " << r.value;
        }
        // Progress and speed events leave the task registered, and all rows of the table use row
        // 40, so each task is removed before the next one is added.
        data->DeleteDriverTask(id);
    }
}

// Follows one package through start, completion, a second completion of the same URL, a cache hit,
// and a change of the file on disk.
TEST_F(CoreDownloadManager, OneCacheLinePerCompletedDownloadAndCacheHitsStartNothing)
{
    RecorderWindow window;
    std::string url = Url("pkg.bin");
    DWORD id = StartRegistered(url, 3);
    DWORD twin = StartRegistered(url, 4);  // the same URL, path and file again
    ASSERT_NE(id, 0u);
    // No file name was given, so the part of the URL after its last slash is used; "(null)" at the
    // end is the proxy, which SetUp switched off.
    EXPECT_NE(fake.Calls().find("DownloadToFile|" + url + "|" + folder + "|pkg.bin|(null)"), std::string::npos)
        << fake.Calls();
    EXPECT_TRUE(Running(id));

    // The fake writes no files, so the test supplies the ten bytes that the events below report as
    // the length.
    WriteText(folder + "pkg.bin", "0123456789");
    fake.fire(id, 0, 50.0, 10);
    fake.fire(id, 0, 100.0, 10);
    // A full 100 percent is sent as 20000, not as 1000, which sets completion apart from progress.
    EXPECT_EQ(ProgressTexts(id), std::vector<std::string>({"0|500", "0|20000"}));
    EXPECT_EQ(data->GetDriverTaskIndex(id), -1);
    EXPECT_FALSE(Running(id));
    EXPECT_EQ(CacheLinesWith(url + "|" + folder + "pkg.bin|10"), 1);

    fake.fire(twin, 0, 100.0, 10);
    EXPECT_EQ(CacheLinesWith(url + "|"), 1) << "a line already present is not appended again";
    EXPECT_TRUE(downloads->IsDownloadExsit(url.c_str(), folder.c_str()));

    // Empties the log, so that any call the next start makes to the library would show.
    fake.reset();
    EXPECT_EQ(downloads->DownloadFileX(url.c_str(), folder.c_str(), NULL), (DWORD)DOWNLOAD_ID_IN_CACHE);
    EXPECT_EQ(fake.Calls(), "") << "a package complete on disk is not fetched again";

    // The file changed length: absent for the presence test, fetched again.
    WriteText(folder + "pkg.bin", "01234567890");
    // The cache line says 10 bytes and the file now has 11, so the line no longer vouches for it.
    EXPECT_FALSE(downloads->IsDownloadExsit(url.c_str(), folder.c_str()));
    DWORD refetch = downloads->DownloadFileX(url.c_str(), folder.c_str(), NULL);
    EXPECT_NE(refetch, 0u);
    EXPECT_NE(refetch, (DWORD)DOWNLOAD_ID_IN_CACHE);
    EXPECT_NE(fake.Calls().find("DownloadToFile|" + url), std::string::npos);
}

// Presence needs both a cache line and a file of the recorded length; the file alone might be a
// partial download.
TEST_F(CoreDownloadManager, AFileOnDiskButNotInTheCacheIsFetchedAgain)
{
    std::string url = Url("loose.bin");
    WriteText(folder + "loose.bin", "abc");
    EXPECT_FALSE(downloads->IsDownloadExsit(url.c_str(), folder.c_str()));
    DWORD id = downloads->DownloadFileX(url.c_str(), folder.c_str(), NULL);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, (DWORD)DOWNLOAD_ID_IN_CACHE);
}

// The window is told of completion and the task ends in both cases. Only the cache line depends on
// the file: here one file does not exist and the other has 4 bytes where the event reports 10.
TEST_F(CoreDownloadManager, ACompletionWhoseFileIsMissingOrOfAnotherSizeIsNotRecorded)
{
    RecorderWindow window;
    std::string missing = Url("missing.bin"), shortFile = Url("short.bin");
    DWORD a = StartRegistered(missing, 1);
    fake.fire(a, 0, 100.0, 10);
    DWORD b = StartRegistered(shortFile, 2);
    WriteText(folder + "short.bin", "0123");
    fake.fire(b, 0, 100.0, 10);
    EXPECT_EQ(ProgressTexts(a), std::vector<std::string>({"0|20000"}));
    EXPECT_EQ(ProgressTexts(b), std::vector<std::string>({"0|20000"}));
    EXPECT_EQ(CacheLinesWith(missing), 0);
    EXPECT_EQ(CacheLinesWith(shortFile), 0);
    EXPECT_FALSE(Running(a));
    EXPECT_FALSE(Running(b));
}

// The library can report before the caller has registered the id it was given. Such events are
// held under the id, and AddDriverTask hands them on in the order they came.
TEST_F(CoreDownloadManager, EventsBeforeTheTaskIsRegisteredAreHandedOnInOrder)
{
    RecorderWindow window;
    std::string url = Url("early.bin");
    WriteText(folder + "early.bin", "12345");
    fake.fireDuringStart(0, 20.0, 5);
    fake.fireDuringStart(7, 2048, 0);
    DWORD id = downloads->DownloadFileX(url.c_str(), folder.c_str(), NULL);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(Received().empty()) << "nothing can be shown before the task is known";
    fake.fire(id, 0, 60.0, 5);  // after the start, still before the registration

    data->AddDriverTask(NewTask(id, 8));
    // 20 percent and 2048 B/S came during the start and 60 percent after it; the texts keep that
    // order.
    EXPECT_EQ(ProgressTexts(id), std::vector<std::string>({"0|200", "1|2.00 K/S", "0|600"}));
    fake.fire(id, 0, 100.0, 5);
    EXPECT_EQ(ProgressTexts(id).back(), "0|20000");
    EXPECT_EQ(data->GetDriverTaskIndex(id), -1) << "the completion ended the task";
    EXPECT_EQ(CacheLinesWith(url + "|" + folder + "early.bin|5"), 1);

    // A final event held before the registration ends the task once it is registered.
    fake.fireDuringStart(-1, 0.0, 0);
    // The event queued above fires inside this call, so the download has already failed when its
    // id is returned.
    DWORD failed = downloads->DownloadFileX(Url("early-failed.bin").c_str(), folder.c_str(), NULL);
    Received().clear();
    data->AddDriverTask(NewTask(failed, 9));
    EXPECT_EQ(ProgressTexts(failed), std::vector<std::string>({"0|21700"}));
    // Row 9 is not among the cancelled rows, so the failure is also announced with this message;
    // for a cancelled row it would be left out.
    EXPECT_EQ(CountOf(WM_DOWNLOAD_NOT_STARTED), 1u);
    EXPECT_EQ(data->GetDriverTaskIndex(failed), -1);

    // A stray event after the end is neither held nor shown.
    Received().clear();
    fake.fire(id, 7, 100, 0);
    EXPECT_TRUE(Received().empty());
}

// A download whose caller never registers a row for it: the completed package is still
// recorded, and its held events are dropped once their time is up instead of waiting for ever.
TEST_F(CoreDownloadManager, ATaskNobodyRegistersIsRecordedAndItsHeldEventsExpire)
{
    RecorderWindow window;
    std::string url = Url("unregistered.bin");
    WriteText(folder + "unregistered.bin", "123456");
    DWORD id = downloads->DownloadFileX(url.c_str(), folder.c_str(), NULL);
    ASSERT_NE(id, 0u);
    // No task is registered for this id, so the event is held; the completion that follows must be
    // recorded all the same.
    fake.fire(id, 0, 50.0, 6);
    fake.fire(id, 0, 100.0, 6);
    EXPECT_EQ(CacheLinesWith(url + "|" + folder + "unregistered.bin|6"), 1);
    EXPECT_FALSE(Running(id));
    EXPECT_EQ(downloads->DownloadFileX(url.c_str(), folder.c_str(), NULL), (DWORD)DOWNLOAD_ID_IN_CACHE);

    // The lifetime is in milliseconds, and the sleep of 300 below goes past it.
    SetHeldEventLifetime(200);
    DWORD late = downloads->DownloadFileX(Url("late.bin").c_str(), folder.c_str(), NULL);
    ASSERT_NE(late, 0u);
    fake.fire(late, 0, 30.0, 6);
    Sleep(300);
    fake.fire(late, 0, 40.0, 6);  // past the lifetime: the held events go, this one is handed on
    // Registering finds nothing to hand on: the 30 percent event has expired and the 40 percent
    // one was not held. The 60 percent event is therefore the only one shown.
    data->AddDriverTask(NewTask(late, 6));
    fake.fire(late, 0, 60.0, 6);
    // The lifetime is shared by the whole process; left at 200 it could drop held events in later
    // tests.
    SetHeldEventLifetime(60000);
    EXPECT_EQ(ProgressTexts(late), std::vector<std::string>({"0|600"}));
    data->DeleteDriverTask(late);
}

TEST_F(CoreDownloadManager, SpecialIdsLeaveNoRecords)
{
    fake.startReturnsZero(TRUE);
    // Earlier tests may have left records, so the size is compared with its value before the start
    // and not with zero.
    size_t before = downloads->m_vecTasks.size();
    EXPECT_EQ(downloads->DownloadFileX(Url("zero.bin").c_str(), folder.c_str(), NULL), 0u);
    EXPECT_EQ(downloads->m_vecTasks.size(), before);

    // AddDriverTask must itself ignore the two special ids, since a caller may pass on whatever
    // DownloadFileX returned.
    data->AddDriverTask(NewTask(0, 1));
    data->AddDriverTask(NewTask(DOWNLOAD_ID_IN_CACHE, 2));
    EXPECT_EQ(data->GetDriverTaskIndex(0), -1);
    EXPECT_EQ(data->GetDriverTaskIndex(DOWNLOAD_ID_IN_CACHE), -1);
}

// Covers the three calls that take a proxy: start, size query and blocking download.
TEST_F(CoreDownloadManager, ProxyTextOnlyWhenTheProxyIsSwitchedOn)
{
    data->SetProxy(TRUE, "proxy.test", 8080);
    DWORD status = 0;
    downloads->DownloadFileX(Url("p.bin").c_str(), folder.c_str(), NULL);
    downloads->GetDownloadFileSize("http://dl.test/size");
    downloads->DownloadFileWidthBlocked("http://dl.test/b", "C:\\b.bin", status);
    // Host and port stay set and only the switch changes, which shows that the switch alone
    // decides.
    data->SetProxy(FALSE, "proxy.test", 8080);
    downloads->GetDownloadFileSize("http://dl.test/size2");
    std::string calls = fake.Calls();
    // The closing line break pins the proxy as the last field, so extra text after the port would
    // fail the match.
    EXPECT_NE(calls.find("|p.bin|HTTP://proxy.test:8080\n"), std::string::npos) << calls;
    EXPECT_NE(calls.find("GetDownloadFileSize|http://dl.test/size|HTTP://proxy.test:8080\n"), std::string::npos);
    EXPECT_NE(calls.find("SimpleDownloadUrlFile|http://dl.test/b|C:\\b.bin|HTTP://proxy.test:8080\n"),
              std::string::npos);
    EXPECT_NE(calls.find("GetDownloadFileSize|http://dl.test/size2|(null)\n"), std::string::npos);
}

TEST_F(CoreDownloadManager, BlockingDownloadAndSizeGiveTheLibrarysAnswers)
{
    fake.answers(4321, FALSE, 7, TRUE);
    DWORD status = 0;
    EXPECT_FALSE(downloads->DownloadFileWidthBlocked("http://dl.test/x", "C:\\x.bin", status));
    EXPECT_EQ(status, 7u);
    EXPECT_EQ(downloads->GetDownloadFileSize("http://dl.test/x"), 4321u);

    fake.answers(0, TRUE, 9, TRUE);
    // A marker value: if success wrote the status, the 9 set in the fake would replace it.
    status = 55;
    EXPECT_TRUE(downloads->DownloadFileWidthBlocked("http://dl.test/x", "C:\\x.bin", status));
    EXPECT_EQ(status, 55u) << "the status is written only on failure";
}

// A URL without a slash is used whole as the file name, and a name given by the caller wins over
// the one in the URL.
TEST_F(CoreDownloadManager, FileNamesFromTheUrl)
{
    downloads->DownloadFileX("noslash.bin", folder.c_str(), NULL);
    downloads->DownloadFileX("http://dl.test/a/named.bin", folder.substr(0, folder.size() - 1).c_str(), "given.bin");
    std::string calls = fake.Calls();
    EXPECT_NE(calls.find("DownloadToFile|noslash.bin|" + folder + "|noslash.bin|"), std::string::npos) << calls;
    // Looks only at the name; the folder was passed without its closing backslash and is not
    // compared here.
    EXPECT_NE(calls.find("|given.bin|"), std::string::npos) << calls;
}

// In this mode the cache is not consulted: a file of the right name is enough, even one that
// normal mode turns down.
TEST_F(CoreDownloadManager, RunModeOneFindsAnyFileOfThatName)
{
    std::string url = Url("partial.bin");
    WriteText(folder + "partial.bin", "half");
    EXPECT_FALSE(downloads->IsDownloadExsit(url.c_str(), folder.c_str()));
    data->SetTessaroType(TESSARO_TYPE_OFFLINE);
    EXPECT_TRUE(downloads->IsDownloadExsit(url.c_str(), folder.c_str()));
    // The folder is accepted with or without its closing backslash.
    EXPECT_TRUE(downloads->IsDownloadExsit(url.c_str(), folder.substr(0, folder.size() - 1).c_str()));
    EXPECT_FALSE(downloads->IsDownloadExsit(Url("other.bin").c_str(), folder.c_str()));
}

// A stop the user asked for sends the failure code 21700 but not WM_DOWNLOAD_NOT_STARTED, because
// the row was listed as cancelled beforehand. The stop also takes the row off that list, so a
// later download in the row is not treated as cancelled.
TEST_F(CoreDownloadManager, StopOnItsOwnThreadTellsTheWindowAndEndsTheTask)
{
    RecorderWindow window;
    DWORD id = StartRegistered(Url("stop.bin"), 21);
    downloads->AddCancelDownloadArray(21);
    downloads->StopDownloadTaskWidthBlock(id);
    // Messages have to be pumped while the other thread works. The checks below rely on the stop's
    // other effects being in place once this message has been counted.
    ASSERT_TRUE(window.PumpUntil([] { return CountOf(WM_DOWNLOAD_STOPPED) == 1; }, 10000));
    EXPECT_EQ(ProgressTexts(id), std::vector<std::string>({"0|21700"}));
    EXPECT_EQ(CountOf(WM_DOWNLOAD_NOT_STARTED), 0u) << "the row was cancelled";
    EXPECT_FALSE(downloads->FindCancelDownloadArray(21));
    EXPECT_EQ(data->GetDriverTaskIndex(id), -1);
    EXPECT_FALSE(Running(id));
}

// Stopping all only asks the library, so the records stay; StopDownload on a single id removes the
// record once the library confirms.
TEST_F(CoreDownloadManager, StopAllAsksForEveryStartedTaskAndRemovesNone)
{
    DWORD a = downloads->DownloadFileX(Url("a.bin").c_str(), folder.c_str(), NULL);
    DWORD b = downloads->DownloadFileX(Url("b.bin").c_str(), folder.c_str(), NULL);
    fake.reset();
    EXPECT_EQ(downloads->StopAllDownloadTask(), 1);
    std::string calls = fake.Calls();
    EXPECT_NE(calls.find("StopDownloadFile|" + std::to_string(a) + "\n"), std::string::npos) << calls;
    EXPECT_NE(calls.find("StopDownloadFile|" + std::to_string(b) + "\n"), std::string::npos) << calls;
    EXPECT_TRUE(Running(a));
    EXPECT_TRUE(Running(b));

    // A stop the library does not confirm keeps the record.
    fake.answers(0, TRUE, 0, FALSE);
    // The result is 0 with and without confirmation, so only the record shows which of the two
    // happened.
    EXPECT_EQ(downloads->StopDownload(a), 0);
    EXPECT_TRUE(Running(a));
    fake.answers(0, TRUE, 0, TRUE);
    EXPECT_EQ(downloads->StopDownload(a), 0);
    EXPECT_FALSE(Running(a));
}

TEST_F(CoreDownloadManager, TheCacheLivesBesideLorncrestWhileItIsLoaded)
{
    char program[MAX_PATH] = {0};
    GetModuleFileNameA(NULL, program, MAX_PATH);
    std::string programFolder(program);
    // The added 1 keeps the backslash, so that names can be appended directly.
    programFolder = programFolder.substr(0, programFolder.rfind('\\') + 1);
    EXPECT_STREQ(DownloadCachePath(), (programFolder + "Tools\\DriverDownloadCache.dat").c_str());

    // The copy lies in the test's folder; loading the DLL from the program folder would give the
    // same path as before and prove nothing.
    std::string copy = folder + "Lorncrest.dll";
    ASSERT_TRUE(CopyFileA((programFolder + "Lorncrest.dll").c_str(), copy.c_str(), FALSE));
    HMODULE lorncrest = LoadLibraryA(copy.c_str());
    ASSERT_TRUE(lorncrest != NULL);
    EXPECT_STREQ(DownloadCachePath(), (folder + "Tools\\DriverDownloadCache.dat").c_str());
    EXPECT_EQ(GetFileAttributesA((folder + "Tools").c_str()) & FILE_ATTRIBUTE_DIRECTORY,
              (DWORD)FILE_ATTRIBUTE_DIRECTORY);
    FreeLibrary(lorncrest);
    // The path follows whichever module is loaded at the time of the call, so it falls back to the
    // program folder after the unload.
    EXPECT_STREQ(DownloadCachePath(), (programFolder + "Tools\\DriverDownloadCache.dat").c_str());
}

// The values sit on both sides of each change of unit. 1048575 is one below 1024 * 1024, so it is
// still shown in K, and 1023.999 rounds up to "1024.00 K/S". From 1073741824 on the text is empty.
TEST(CoreDownloadSpeed, SpeedTexts)
{
    struct Row {
        DWORD rate;
        const char* text;
    } rows[] = {{0, "0 B/S"}, {1023, "1023 B/S"}, {1024, "1.00 K/S"}, {1536, "1.50 K/S"},
                {1048575, "1024.00 K/S"}, {3145728, "3.00 M/S"}, {1073741823, "1024.00 M/S"},
                {1073741824, ""}, {0xFFFFFFFF, ""}};
    for (const Row& r : rows)
        EXPECT_STREQ(DownloadSpeedText(r.rate), r.text) << r.rate;
}

}  // namespace
