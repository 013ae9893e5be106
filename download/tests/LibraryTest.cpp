// Zarvil.dll as its callers see it: the exports by name and by ordinal, and unloading the
// library while a transfer runs.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "DownloadTestSupport.h"
#include "Zarvil.h"

using namespace ztest;

namespace {

TEST(Library, ExportsByNameAndOrdinal) {
    HMODULE dll = LoadLibraryA("Zarvil.dll");
    ASSERT_TRUE(dll);
    const char* names[] = {"WriteToFile", "SimpleDownloadUrlFile", "GetErrorCode", "CancelDownloadFile",
                           "GetFileDownAddress", "DownloadToFile", "WriteToFile2", "SetOutTime",
                           "CheckoutFileByMD5", "GetDownloadFileSize", "StopDownloadFile"};
    for (int ordinal = 1; ordinal <= 11; ++ordinal) {
        SCOPED_TRACE(names[ordinal - 1]);
        FARPROC byName = GetProcAddress(dll, names[ordinal - 1]);
        EXPECT_TRUE(byName);
        EXPECT_EQ(byName, GetProcAddress(dll, MAKEINTRESOURCEA(ordinal)));
    }
    EXPECT_EQ(((PFN_WriteToFile)GetProcAddress(dll, "WriteToFile"))(), 0);
    EXPECT_EQ(((PFN_WriteToFile)GetProcAddress(dll, "WriteToFile2"))(), 1122);
    FreeLibrary(dll);
}

// Unloading while a transfer reads: the read loop stops, the temporary file stays, nothing
// more is reported, and the library loaded again resumes from the temporary file.
TEST(Library, UnloadDuringTransferKeepsTemporaryFile) {
    ASSERT_GT(StandIn::Port(), 0) << "stand-in not running";
    std::string dir = ScratchFolder();
    std::string name = Unique("unload");
    ASSERT_TRUE(StandIn::SetFault(ZdlPath(name), "stall", 8192, 2, 500, 3.0));
    std::string url = ZdlUrl(name, 60000);

    HMODULE dll = LoadLibraryA("Zarvil.dll");
    ASSERT_TRUE(dll);
    PFN_DownloadToFile download = (PFN_DownloadToFile)GetProcAddress(dll, "DownloadToFile");
    DWORD id = download(url.c_str(), dir.c_str(), "u.bin", Recorder::Callback, NULL);
    ASSERT_TRUE(Recorder::Get().WaitProgress(id));
    DWORD before = GetTickCount();
    EXPECT_TRUE(FreeLibrary(dll));
    DWORD unloadMs = GetTickCount() - before;
    EXPECT_EQ(GetModuleHandleA("Zarvil.dll"), (HMODULE)NULL);
    Sleep(3500);  // past the stall: a transfer still running would now finish
    EXPECT_EQ(Recorder::Get().Finals(id), 0) << Recorder::Get().Summary(id);
    EXPECT_FALSE(Exists(dir + "u.bin"));
    long long kept = FileLength(dir + "u.bintmp");
    EXPECT_GE(kept, 8192);
    printf("unload took %lu ms, kept %lld bytes\n", unloadMs, kept);

    dll = LoadLibraryA("Zarvil.dll");
    ASSERT_TRUE(dll);
    download = (PFN_DownloadToFile)GetProcAddress(dll, "DownloadToFile");
    DWORD again = download(url.c_str(), dir.c_str(), "u.bin", Recorder::Callback, NULL);
    ASSERT_TRUE(Recorder::Get().WaitFinal(again));
    EXPECT_EQ(Recorder::Get().Summary(again), "P 100(60000)");
    EXPECT_TRUE(HoldsPattern(dir + "u.bin", 60000));
    EXPECT_EQ(StandIn::Request(ZdlPath(name)).headers["X-Standin-Header-Range"], "bytes=" + std::to_string(kept) + "-");
    FreeLibrary(dll);
}

}  // namespace
