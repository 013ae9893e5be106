// The plain exports: argument errors and GetErrorCode, local path handling, the size request,
// the MD5 check, and the two constant functions.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "DownloadTestSupport.h"

using namespace ztest;

namespace {

// Calls the exported functions with bad and good input and checks return value, status, library
// error and the resulting files. The library error persists between calls, so
// PrimeErrorWithOtherValue first sets a known different value; a later comparison then shows
// whether the call under test changed it. SimpleDownloadUrlFile, the size request and the MD5
// check have their result on return. DownloadToFile only returns a task id, so its file may be
// examined only after Recorder has seen the final event.
class Exports : public ::testing::Test {
protected:
    void SetUp() override { dir_ = ScratchFolder(); }
    std::string dir_;
};

// Resets the library error to something else, so that each row shows that it set 7 itself.
void PrimeErrorWithOtherValue() {
    // "Z:\" and 254 letters make 257 characters. With "tmp" appended that is 260, while MAX_PATH
    // leaves room for 259 and the terminating null.
    std::string file(257 - 3, 'e');  // a temporary name beyond the path limit: error 1
    int status = 0;
    SimpleDownloadUrlFile(StandIn::Url("/gen/10.bin").c_str(), (std::string("Z:\\") + file).c_str(), NULL, &status);
}

// Each row spoils one argument and keeps the other two valid, so a refusal can only come from that
// one.
TEST_F(Exports, DownloadToFileRefusesMissingOrOverlongTexts) {
    std::string url = StandIn::Url("/gen/100.bin"), longText(300, 'x');
    struct Case {
        const char* name;
        const char* url;
        const char* folder;
        const char* file;
    } cases[] = {
        {"null url", nullptr, dir_.c_str(), "a.bin"},  {"empty url", "", dir_.c_str(), "a.bin"},
        {"null folder", url.c_str(), nullptr, "a.bin"}, {"empty folder", url.c_str(), "", "a.bin"},
        {"null name", url.c_str(), dir_.c_str(), nullptr}, {"empty name", url.c_str(), dir_.c_str(), ""},
        {"long url", longText.c_str(), dir_.c_str(), "a.bin"}, {"long name", url.c_str(), dir_.c_str(), longText.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrimeErrorWithOtherValue();
        // A refused call returns 0 in place of a task id, so there is no task to wait for.
        EXPECT_EQ(DownloadToFile(c.url, c.folder, c.file, Recorder::Callback, NULL), 0u);
        EXPECT_EQ(GetErrorCode(), DL_ERROR_BAD_ARGUMENT);
    }
}

TEST_F(Exports, SimpleDownloadArguments) {
    std::string url = StandIn::Url("/gen/100.bin");
    struct Case {
        const char* name;
        const char* url;
        const char* path;
    } cases[] = {{"null url", nullptr, "C:\\a.bin"}, {"empty url", "", "C:\\a.bin"}, {"null path", url.c_str(), nullptr},
                 {"empty path", url.c_str(), ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrimeErrorWithOtherValue();
        int status = 0;
        EXPECT_FALSE(SimpleDownloadUrlFile(c.url, c.path, NULL, &status));
        EXPECT_EQ(status, DL_STATUS_BAD_ARGUMENT);
        EXPECT_EQ(GetErrorCode(), DL_ERROR_BAD_ARGUMENT);
    }
    // No separator at all: refused without touching status or the library error.
    PrimeErrorWithOtherValue();
    // The -5 is a marker that shows status was not written. Likewise the error expected below is
    // the primed value still in place, not one set by this call.
    int status = -5;
    EXPECT_FALSE(SimpleDownloadUrlFile(url.c_str(), "nofolder.bin", NULL, &status));
    EXPECT_EQ(status, -5);
    EXPECT_EQ(GetErrorCode(), DL_ERROR_TEMP_CREATE);
}

TEST_F(Exports, LocalPathSeparators) {
    ASSERT_GT(StandIn::Port(), 0);
    // Slashes only: split at the last slash.
    std::string slashed = dir_;
    for (char& c : slashed)
        if (c == '\\') c = '/';
    int status = 0;
    EXPECT_TRUE(SimpleDownloadUrlFile(StandIn::Url("/gen/1500.bin").c_str(), (slashed + "slash.bin").c_str(), NULL,
                                      &status));
    // Read back through the backslash path, which shows that both spellings reached the same
    // folder.
    EXPECT_TRUE(HoldsPattern(dir_ + "slash.bin", 1500));

    // A missing folder without a trailing separator: created, and a backslash goes before the name.
    std::string folder = dir_ + "made";
    DWORD id = DownloadToFile(StandIn::Url("/gen/1600.bin").c_str(), folder.c_str(), "m.bin", Recorder::Callback, NULL);
    // The id comes back before the transfer is done; without this wait the file might not exist
    // yet.
    ASSERT_TRUE(Recorder::Get().WaitFinal(id));
    EXPECT_TRUE(HoldsPattern(folder + "\\m.bin", 1600));
    // A folder ending in a slash keeps it.
    id = DownloadToFile(StandIn::Url("/gen/1700.bin").c_str(), (slashed + "made/").c_str(), "n.bin", Recorder::Callback,
                        NULL);
    ASSERT_TRUE(Recorder::Get().WaitFinal(id));
    EXPECT_TRUE(HoldsPattern(folder + "\\n.bin", 1700));
}

TEST_F(Exports, RemoteSize) {
    ASSERT_GT(StandIn::Port(), 0);
    std::string missing = Unique("size404"), empty = Unique("sizezero");
    ASSERT_TRUE(StandIn::SetFault(ZdlPath(missing), "status", 0, 0, 404));
    ASSERT_TRUE(StandIn::SetFault(ZdlPath(empty), "zero"));
    PrimeErrorWithOtherValue();
    EXPECT_EQ(GetDownloadFileSize(StandIn::Url("/gen/123457.bin").c_str(), NULL), 123457u);
    EXPECT_EQ(GetDownloadFileSize(ZdlUrl(missing, 100).c_str(), NULL), 0u);
    // An empty remote file and a failed request both give 0, so the caller cannot tell them apart
    // by the result.
    EXPECT_EQ(GetDownloadFileSize(ZdlUrl(empty, 100).c_str(), NULL), 0u);
    EXPECT_EQ(GetDownloadFileSize(NULL, NULL), 0u);
    // Checked after a success, two zero results and a null URL, so it covers all of these paths at
    // once.
    EXPECT_EQ(GetErrorCode(), DL_ERROR_TEMP_CREATE) << "the size request leaves the library error alone";
}

// The lengths sit around the edges of MD5's 64-byte blocks. Padding needs at least 9 bytes, so 55
// bytes still fit one block (55 + 9 = 64) while 56 need a second. 1023 to 1025 do the same around
// sixteen full blocks.
TEST_F(Exports, Md5Digests) {
    struct Case {
        const char* name;
        std::string content;
        const char* digest;
    } cases[] = {
        {"empty", "", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "message digest", "F96B697D7CB7938D525A2F31AAF161D0"},  // any case
        {"55", Pattern(0, 55), "8d24280288a696559fd8d5aa1b6d8c6e"},
        {"56", Pattern(0, 56), "ef2c72b7254c92459e498eddd4ace573"},
        {"63", Pattern(0, 63), "c4c8c6d513f4e1604eb18508a1769364"},
        {"64", Pattern(0, 64), "a2fcb39a253b9b785b1f97518fa37683"},
        {"65", Pattern(0, 65), "e49fe82d0bb12967a196c85de313e446"},
        {"1023", Pattern(0, 1023), "47d72a045d48a797640db7b5919f4912"},
        {"1024", Pattern(0, 1024), "6cd8e81aa97eb4792758fbcb7304bf4d"},
        {"1025", Pattern(0, 1025), "f85a696adad4e94fc175c4afe0186cb6"},
        {"5000", Pattern(0, 5000), "75a29fe72fa851086f846a753378ffd4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir_ + "md5.bin";
        ASSERT_TRUE(WriteFileBytes(path, c.content));
        EXPECT_TRUE(CheckoutFileByMD5(path.c_str(), c.digest));
        std::string wrong = c.digest;
        // Changes the last of the 32 digits to one that surely differs, so a comparison that stops
        // early would be noticed.
        wrong[31] = wrong[31] == '0' ? '1' : '0';
        EXPECT_FALSE(CheckoutFileByMD5(path.c_str(), wrong.c_str()));
    }
    std::string missing = dir_ + "missing.bin";
    // This is the digest of empty input, so a file that cannot be opened must not be treated as
    // one with no bytes.
    EXPECT_FALSE(CheckoutFileByMD5(missing.c_str(), "d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_TRUE(CheckoutFileByMD5(missing.c_str(), NULL)) << "no digest: nothing to check";
}

TEST_F(Exports, ConstantsAndTimeoutSetting) {
    EXPECT_EQ(WriteToFile(), 0);
    EXPECT_EQ(WriteToFile2(), 1122);
    EXPECT_EQ(SetOutTime(5), 1);
    ASSERT_GT(StandIn::Port(), 0);
    DWORD id = DownloadToFile(StandIn::Url("/gen/2500.bin").c_str(), dir_.c_str(), "t.bin", Recorder::Callback, NULL);
    ASSERT_TRUE(Recorder::Get().WaitFinal(id));
    EXPECT_EQ(Recorder::Get().Summary(id), "P 100(2500)");
    // The setting outlasts this test, so a longer value is put in place for tests that run later
    // in the process.
    SetOutTime(60);
}

}  // namespace
