// The download manager with the real download library against the server stand-in, and one
// run from a catalogue entry to its package recorded in the download cache.
#include <gtest/gtest.h>
#include <string>
#include "CatalogueTestSupport.h"
#include "DownloadTestSupport.h"
#include "StandIn.h"

namespace {

using namespace coredl;

// Goes into both the served path and the local folder, so that cases do not meet each other's
// files.
std::string CaseName()
{
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// "/coredl/<run>-<case>/": the stand-in keeps its request logs for its whole run.
std::string ServedFolder()
{
    return "/coredl/" + RunId() + "-" + CaseName() + "/";
}

std::string Served(const std::string& path, const std::string& content)
{
    std::string local = StandIn::WwwDir() + path;
    for (char& c : local)
        if (c == '/')
            c = '\\';
    // One level per part of the path.
    for (size_t at = StandIn::WwwDir().size() + 1; (at = local.find('\\', at)) != std::string::npos; ++at)
        CreateDirectoryA(local.substr(0, at).c_str(), NULL);
    WriteText(local, content);
    return StandIn::Url(path);
}

// Each byte is computed from its position, so a package needs no stored data and a missing or
// shifted part shows up when the received file is compared.
std::string Package(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = (char)StandIn::GenByte(i);
    return bytes;
}

// True once the task has ended in whatever way: completed, failed or stopped; the last progress
// text tells which. Use it only after AddDriverTask, since an id that was never registered also
// gives -1.
bool Finished(DWORD id)
{
    return CGlobalData::Instance()->GetDriverTaskIndex(id) == -1;
}

TEST(CoreDownloadEndToEnd, ACatalogueEntrysPackageIsDownloadedRecordedAndReportedComplete)
{
    CatalogueMachine machine;
    CGlobalData* data = machine.data;
    std::string base = ServedFolder();
    // Set before the catalogue is loaded, because the item's URL is built on this base.
    data->m_strDownloadUrl = StandIn::Url(base).c_str();
    TempFile catalogue(Catalogue("<i><Id>e2epkg</Id><Name>E2E</Name></i>", "", "5678"));
    CTessaroProcessor processor;
    ASSERT_TRUE(processor.LoadFromXML(catalogue.Path()));
    ASSERT_EQ(data->m_vecDriverItems.size(), 1u);
    std::string url = (const char*)data->m_vecDriverItems[0]->URL;
    ASSERT_EQ(url.find(StandIn::Url(base)), 0u) << url;
    std::string package = Package(300000);
    Served(url.substr(StandIn::Url("").size()), package);

    // The download folder of this run and the catalogue's folder under it.
    CString savedPath = data->m_strDownloadPath, savedDisk = data->m_strDiskFolder;
    data->m_strDownloadPath = TestFolder("e2e").c_str();
    data->m_strDiskFolder = "5678";
    CString folder = data->GetDriverDirectory();
    // The directory is the download path, the disk folder and a closing backslash.
    ASSERT_STREQ(folder, (TestFolder("e2e") + "5678\\").c_str());

    RecorderWindow window;
    CDownloadUtility* downloads = CDownloadUtility::Instance();
    EXPECT_FALSE(downloads->IsDownloadExsit(url.c_str(), folder));
    DWORD id = downloads->DownloadFileX(url.c_str(), folder, NULL);
    ASSERT_NE(id, 0u);
    ASSERT_NE(id, (DWORD)DOWNLOAD_ID_IN_CACHE);
    // The real library may already have sent events by now; they are held and handed on here, so
    // none is lost between start and registration.
    data->AddDriverTask(NewTask(id, 0));
    ASSERT_TRUE(window.PumpUntil([id] { return Finished(id); }, 60000));

    std::vector<std::string> texts = ProgressTexts(id);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "0|20000");
    // Below the lowest code, so that a first text of "0|0" passes.
    int last = -1;
    // Stops before the last text: that is the completion code 20000, which would break the limit
    // of 990 for a transfer still under way.
    for (size_t i = 0; i + 1 < texts.size(); ++i) {
        if (texts[i].compare(0, 2, "0|") != 0)
            continue;  // speed texts
        int code = atoi(texts[i].c_str() + 2);
        EXPECT_GE(code, last) << "progress goes forward";
        EXPECT_LE(code, 990);
        last = code;
    }
    std::string localPath = std::string(folder) + "e2epkg.bin";
    // Compared inside EXPECT_TRUE so that a failure does not print 300000 bytes.
    EXPECT_TRUE(ReadText(localPath) == package) << "the package arrived whole";
    EXPECT_EQ(CacheLinesWith(url + "|" + localPath + "|300000"), 1);
    EXPECT_TRUE(downloads->IsDownloadExsit(url.c_str(), folder));
    EXPECT_EQ(downloads->DownloadFileX(url.c_str(), folder, NULL), (DWORD)DOWNLOAD_ID_IN_CACHE);

    // The global data outlives this test, so the saved folders are put back.
    data->m_strDownloadPath = savedPath;
    data->m_strDiskFolder = savedDisk;
}

// The first round finds no file. The second finds a file one byte too long beside a cache line for
// 20000 bytes, so it must fetch again; its completion matches the existing line and adds no second
// one.
TEST(CoreDownloadRealLibrary, APackageOfAnotherLengthIsFetchedAgainAndRecordedOnce)
{
    RecorderWindow window;
    CDownloadUtility* downloads = CDownloadUtility::Instance();
    std::string package = Package(20000);
    std::string url = Served(ServedFolder() + "again.bin", package);
    std::string folder = TestFolder(CaseName());
    for (int round = 0; round < 2; ++round) {
        DWORD id = downloads->DownloadFileX(url.c_str(), folder.c_str(), NULL);
        ASSERT_NE(id, 0u) << round;
        ASSERT_NE(id, (DWORD)DOWNLOAD_ID_IN_CACHE) << round;
        CGlobalData::Instance()->AddDriverTask(NewTask(id, 7));
        ASSERT_TRUE(window.PumpUntil([id] { return Finished(id); }, 60000)) << round;
        EXPECT_EQ(ProgressTexts(id).back(), "0|20000") << round;
        EXPECT_TRUE(ReadText(folder + "again.bin") == package) << round;
        EXPECT_TRUE(downloads->IsDownloadExsit(url.c_str(), folder.c_str())) << round;
        // Damaged on disk: no longer counts as downloaded.
        WriteText(folder + "again.bin", package + "x");
        EXPECT_FALSE(downloads->IsDownloadExsit(url.c_str(), folder.c_str())) << round;
    }
    EXPECT_EQ(CacheLinesWith(url + "|"), 1);
}

// Nothing is served under this name. The library's failed attempts come through as "7|" texts, and
// its final failure as 28700 ends the task.
TEST(CoreDownloadRealLibrary, AMissingPackageFailsForGoodAndIsNotRecorded)
{
    RecorderWindow window;
    CDownloadUtility* downloads = CDownloadUtility::Instance();
    std::string url = StandIn::Url(ServedFolder() + "absent.bin");
    std::string folder = TestFolder(CaseName());
    DWORD id = downloads->DownloadFileX(url.c_str(), folder.c_str(), NULL);
    ASSERT_NE(id, 0u);
    CGlobalData::Instance()->AddDriverTask(NewTask(id, 5));
    ASSERT_TRUE(window.PumpUntil([id] { return Finished(id); }, 60000));
    std::vector<std::string> texts = ProgressTexts(id);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "0|28700");
    EXPECT_EQ(texts.front().compare(0, 2, "7|"), 0) << "each failed attempt shows its status first";
    EXPECT_EQ(CacheLinesWith(url), 0);
    EXPECT_FALSE(downloads->IsDownloadExsit(url.c_str(), folder.c_str()));
}

TEST(CoreDownloadRealLibrary, BlockingDownloadAndRemoteSize)
{
    CDownloadUtility* downloads = CDownloadUtility::Instance();
    std::string content = Package(5000);
    std::string url = Served(ServedFolder() + "blocking.bin", content);
    std::string local = TestFolder(CaseName()) + "blocking.bin";
    DWORD status = 0;
    EXPECT_EQ(downloads->GetDownloadFileSize(url.c_str()), 5000u);
    ASSERT_TRUE(downloads->DownloadFileWidthBlocked(url.c_str(), local.c_str(), status));
    EXPECT_TRUE(ReadText(local) == content);

    std::string absent = StandIn::Url(ServedFolder() + "absent.bin");
    // Another local name keeps the file of the first download out of this failure.
    EXPECT_FALSE(downloads->DownloadFileWidthBlocked(absent.c_str(), (local + ".2").c_str(), status));
    // The status is written only on failure and was 0 until now, so a value here comes from this
    // call.
    EXPECT_NE(status, 0u) << "the library's status of the failure";
    // A size of 0 stands for "not known" as well, the same answer as without a library.
    EXPECT_EQ(downloads->GetDownloadFileSize(absent.c_str()), 0u);
}

TEST(CoreDownloadRealLibrary, AStoppedDownloadEndsWithTheStopMessages)
{
    RecorderWindow window;
    CDownloadUtility* downloads = CDownloadUtility::Instance();
    std::string path = ServedFolder() + "slow.bin";
    std::string url = Served(path, Package(400000));
    // The transfer stalls after its first bytes, so the stop meets it in the read loop.
    ASSERT_TRUE(StandIn::SetFault(path, "stall", 100000, 0, 500, 8));
    std::string folder = TestFolder(CaseName());
    DWORD id = downloads->DownloadFileX(url.c_str(), folder.c_str(), NULL);
    ASSERT_NE(id, 0u);
    CGlobalData::Instance()->AddDriverTask(NewTask(id, 6));
    // Waits for a first progress text, so that the stop meets a running transfer and not one still
    // starting.
    ASSERT_TRUE(window.PumpUntil([id] { return !ProgressTexts(id).empty(); }, 30000));
    // Has to come before the stop: the row's place on this list is what suppresses
    // WM_DOWNLOAD_NOT_STARTED, checked below.
    downloads->AddCancelDownloadArray(6);
    downloads->StopDownloadTaskWidthBlock(id);
    ASSERT_TRUE(window.PumpUntil([] { return CountOf(WM_DOWNLOAD_STOPPED) == 1; }, 30000));
    EXPECT_EQ(ProgressTexts(id).back(), "0|21700");
    EXPECT_EQ(CountOf(WM_DOWNLOAD_NOT_STARTED), 0u);
    EXPECT_TRUE(Finished(id));
    EXPECT_EQ(CacheLinesWith(url), 0);
    StandIn::ClearFault(path);
}

}  // namespace
