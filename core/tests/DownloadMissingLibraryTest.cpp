// Without the download library every download operation starts nothing.
#include <gtest/gtest.h>
#include "DownloadTestSupport.h"
#include "ZarvilBinding.h"

namespace {

using namespace coredl;

// Set by an initialiser that runs before main, because the name has to be in place before the
// manager is first asked for.
const bool g_missingBound = (SetZarvilLibraryName("NoSuchZarvil.dll"), true);

TEST(CoreDownloadWithoutLibrary, StartsNothingAndReportsNothingStarted)
{
    RecorderWindow window;
    CDownloadUtility* downloads = CDownloadUtility::Instance();
    std::string folder = TestFolder("missing");
    // A marker value: the failed blocking download below must leave it alone, as there is no
    // library to give a status.
    DWORD status = 77;
    EXPECT_EQ(downloads->DownloadFileX("http://dl.test/m/a.bin", folder.c_str(), NULL), 0u);
    EXPECT_FALSE(downloads->DownloadFileWidthBlocked("http://dl.test/m/a.bin", (folder + "a.bin").c_str(), status));
    EXPECT_EQ(status, 77u);
    EXPECT_EQ(downloads->GetDownloadFileSize("http://dl.test/m/a.bin"), 0u);
    EXPECT_EQ(downloads->StopDownload(1234), 0);
    // The same result as with a library, so it does not tell the caller that nothing was stopped.
    EXPECT_EQ(downloads->StopAllDownloadTask(), 1);
    EXPECT_TRUE(downloads->m_vecTasks.empty());
    EXPECT_TRUE(Received().empty());

    // The stop thread still tells the window and ends the task.
    CGlobalData::Instance()->AddDriverTask(NewTask(4321, 2));
    downloads->StopDownloadTaskWidthBlock(4321);
    // No download was started under 4321; the registered task alone is enough for the stop to
    // finish.
    ASSERT_TRUE(window.PumpUntil(
        [] { return CGlobalData::Instance()->GetDriverTaskIndex(4321) == -1; }, 10000));
    EXPECT_EQ(CountOf(WM_DOWNLOAD_STOPPED), 1u);
}

}  // namespace
