// The transfer engine against the server stand-in in its fault modes: every outcome is the
// exact file or a reported failure, with the callback events of each scenario.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "AsyncWait.h"
#include "DownloadTestSupport.h"
#include "DownloadQueue.h"
#include "ResumeValidators.h"

using namespace ztest;

namespace {

class Transfer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(StandIn::Port(), 0) << "stand-in not running";
        dir_ = ScratchFolder();
        zarvil::Timing().dispatchGapMs = 20;
        zarvil::Timing().callerPauseMs = 10;
    }
    void TearDown() override {
        zarvil::Waits() = zarvil::EngineWaits();
        zarvil::Timing() = zarvil::QueueTiming();
    }
    std::string Target(const std::string& name) { return dir_ + name; }
    std::string Temp(const std::string& name) { return dir_ + name + "tmp"; }
    // Queues the URL into the scratch folder and waits for the task's final event.
    DWORD Download(const std::string& url, const std::string& name) {
        DWORD id = DownloadToFile(url.c_str(), dir_.c_str(), name.c_str(), Recorder::Callback, NULL);
        EXPECT_NE(id, 0u);
        EXPECT_TRUE(Recorder::Get().WaitFinal(id)) << "no final event for " << url;
        Sleep(50);  // nothing may follow the final event; give a stray one the chance to show
        return id;
    }
    std::string RangeHeader(const std::string& path, int index) {
        return StandIn::Request(path, index).headers["X-Standin-Header-Range"];
    }
    // A temporary file as an earlier, interrupted transfer of a stand-in file of remoteSize bytes
    // left it: its data, and beside it the validators of the answer that started it (the
    // stand-in's files carry a date, the changing ones also a tag), or none.
    void SeedTemp(const std::string& file, const std::string& data, DWORD remoteSize, const char* tag = nullptr,
                  bool validators = true) {
        ASSERT_TRUE(WriteFileBytes(Temp(file), data));
        zarvil::ResumeValidators v;
        v.lastModified = kPlainDate;
        if (tag) v.etag = tag;
        v.length = remoteSize;
        std::string path = zarvil::ResumeValidators::PathFor(Temp(file).c_str());
        if (validators)
            ASSERT_TRUE(v.Save(path));
        else
            DeleteFileA(path.c_str());
    }
    static constexpr const char* kPlainDate = "Mon, 21 Dec 2026 00:00:00 GMT";
    std::string dir_;
};

TEST_F(Transfer, FirstDownloadReportsProgressAndCompletion) {
    std::string name = Unique("plain");
    DWORD id = Download(ZdlUrl(name, 5000), "plain.bin");
    EXPECT_EQ(Recorder::Get().Summary(id), "P 100(5000)");
    EXPECT_TRUE(HoldsPattern(Target("plain.bin"), 5000));
    EXPECT_FALSE(Exists(Temp("plain.bin")));
    for (const Event& e : Recorder::Get().Events(id))
        if (e.event == DL_EVENT_PROGRESS && e.value < 100.0) {
            EXPECT_GT(e.value, 0.0);
            EXPECT_EQ(e.extra, 5000u);
        }
    // One size request and one ranged request, both from 0.
    EXPECT_EQ(StandIn::RequestCount(ZdlPath(name)), 2);
    EXPECT_EQ(RangeHeader(ZdlPath(name), -1), "bytes=0-");
}

// Answers that fail the size request: an error status is retried (four attempts, each with
// event 302 and the status 2 of the waited-for open); an empty file leaves status 3, which is
// not retried. The target that was there before is not touched.
TEST_F(Transfer, FailedSizeRequestLeavesTargetAlone) {
    struct Case {
        const char* name;
        const char* mode;
        int status;
        const char* summary;
        int requests;
    } cases[] = {
        {"status404", "status", 404, "302 20(2) 302 20(2) 302 20(2) 302 301(2)", 4},
        {"status500", "status", 500, "302 20(2) 302 20(2) 302 20(2) 302 301(2)", 4},
        {"zero", "zero", 0, "302 20(3) 301(3)", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = Unique(c.name);
        ASSERT_TRUE(StandIn::SetFault(ZdlPath(name), c.mode, 0, 0, c.status));
        std::string file = std::string(c.name) + ".bin";
        ASSERT_TRUE(WriteFileBytes(Target(file), "old"));
        DWORD id = Download(ZdlUrl(name, 3000), file);
        EXPECT_EQ(Recorder::Get().Summary(id), c.summary);
        EXPECT_EQ(ReadFileBytes(Target(file)), "old");
        EXPECT_FALSE(Exists(Temp(file)));
        EXPECT_EQ(StandIn::RequestCount(ZdlPath(name)), c.requests);
        EXPECT_EQ(GetErrorCode(), DL_ERROR_SIZE_REQUEST);
    }
}

// The ranged request (number 2) answered with a status the size request did not see.
TEST_F(Transfer, RangedRequestStatus) {
    struct Case {
        const char* name;
        int status;
        const char* summary;
        bool file;
        int requests;
    } cases[] = {
        {"r404", 404, "301(10)", false, 2},         // given up at once, no event 20
        {"r500", 500, "20(5) P 100(6000)", true, 4},  // retried, the second attempt succeeds
        {"r403", 403, "20(5) P 100(6000)", true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = Unique(c.name);
        std::string file = std::string(c.name) + ".bin";
        DWORD id = Download(ZdlUrl(name, 6000, 2, c.status), file);
        EXPECT_EQ(Recorder::Get().Summary(id), c.summary);
        if (c.file)
            EXPECT_TRUE(HoldsPattern(Target(file), 6000));
        else
            EXPECT_FALSE(Exists(Target(file)));
        EXPECT_FALSE(Exists(Temp(file)));
        EXPECT_EQ(StandIn::RequestCount(ZdlPath(name)), c.requests);
    }
}

// A temporary file from an earlier run: what the transfer makes of it.
TEST_F(Transfer, ResumesFromTemporaryFile) {
    const size_t size = 9000;
    struct Case {
        const char* name;
        std::string temp;      // seeded temporary file
        bool validators;       // kept beside it
        const char* fault;     // stand-in fault on the path, or nullptr
        int nth416;            // request answered 416, or 0
        const char* summary;
        const char* lastRange; // Range header of the last request
        int requests;
    } cases[] = {
        {"prefix", Pattern(0, 1000), true, nullptr, 0, "P 100(9000)", "bytes=1000-", 2},
        {"complete", Pattern(0, size), true, nullptr, 0, "100(9000)", "bytes=0-", 1},
        // Without validators nothing says the data belongs to the file the server has now:
        // fetched from 0, also when the length alone would make it look complete.
        {"unknown", Pattern(0, 1000), false, nullptr, 0, "P 100(9000)", "bytes=0-", 2},
        {"completeUnknown", std::string(size, 'z'), false, nullptr, 0, "P 100(9000)", "bytes=0-", 2},
        // Not a prefix of the remote file (longer than it): thrown away, fetched from 0.
        {"longer", std::string(size + 500, 'x'), true, nullptr, 0, "P 100(9000)", "bytes=0-", 2},
        // A server that ignores the range sends the whole file; it must not be appended.
        {"norange", Pattern(0, 1000), true, "norange", 0, "P 100(9000)", "bytes=1000-", 2},
        // A server that disowns the partial data: started again from 0 on the next attempt.
        {"range416", std::string(1000, 'y'), true, nullptr, 2, "20(5) P 100(9000)", "bytes=0-", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = Unique(c.name);
        std::string file = std::string(c.name) + ".bin";
        SeedTemp(file, c.temp, size, nullptr, c.validators);
        if (c.fault) {
            ASSERT_TRUE(StandIn::SetFault(ZdlPath(name), c.fault));
        }
        DWORD id = Download(ZdlUrl(name, size, c.nth416, 416), file);
        EXPECT_EQ(Recorder::Get().Summary(id), c.summary);
        EXPECT_TRUE(HoldsPattern(Target(file), size));
        EXPECT_FALSE(Exists(Temp(file)));
        EXPECT_FALSE(Exists(zarvil::ResumeValidators::PathFor(Temp(file).c_str())));
        EXPECT_EQ(StandIn::RequestCount(ZdlPath(name)), c.requests);
        EXPECT_EQ(RangeHeader(ZdlPath(name), -1), c.lastRange);
    }
}

// The file was replaced on the server after the temporary file was started: the result is the
// new file exactly, never the old bytes followed by the new file's rest.
TEST_F(Transfer, FileChangedOnTheServerStartsAgainFromZero) {
    const size_t size = 9000;
    const size_t kV2Offset = 1000003;  // byte i of the new file is byte i + this of the pattern
    struct Case {
        const char* name;
        const char* validators;  // what the stand-in sends
        const char* tag;         // the tag kept beside the temporary file
        size_t kept;             // bytes of the old file in the temporary file
        int change;              // first request that sees the new file
        size_t newSize;
        const char* ifRange;     // If-Range of the last request
        const char* lastRange;
        int requests;
    } cases[] = {
        // Changed before the size request, which shows other validators.
        {"date", "date", nullptr, 1000, 1, size, "", "bytes=0-", 2},
        {"tag", "both", "\"v1\"", 1000, 1, size, "", "bytes=0-", 2},
        {"longer", "date", nullptr, 1000, 1, 12000, "", "bytes=0-", 2},
        {"sameLength", "date", nullptr, size, 1, size, "", "bytes=0-", 2},
        // No validators at all: the partial data cannot be told from another file's.
        {"none", "none", nullptr, 1000, 1, size, "", "bytes=0-", 2},
        // Changed between the size request and the ranged request: If-Range gets the new file.
        {"ifRangeTag", "both", "\"v1\"", 1000, 2, size, "\"v1\"", "bytes=1000-", 2},
        {"ifRangeDate", "date", nullptr, 1000, 2, 7000, kPlainDate, "bytes=1000-", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = Unique(std::string("changed_") + c.name);
        std::string file = std::string(c.name) + ".bin";
        SeedTemp(file, Pattern(0, c.kept), size, c.tag, strcmp(c.validators, "none") != 0);
        std::string url = ZdlUrl(name, size) + "&validators=" + c.validators + "&change=" + std::to_string(c.change) +
                          "&size2=" + std::to_string(c.newSize);
        DWORD id = Download(url, file);
        EXPECT_EQ(Recorder::Get().Summary(id), "P 100(" + std::to_string(c.newSize) + ")");
        std::string got = ReadFileBytes(Target(file));
        EXPECT_EQ(got.size(), c.newSize);
        EXPECT_TRUE(got == Pattern(kV2Offset, c.newSize)) << "not the new file";
        EXPECT_FALSE(Exists(Temp(file)));
        EXPECT_EQ(StandIn::RequestCount(ZdlPath(name)), c.requests);
        StandIn::Reply last = StandIn::Request(ZdlPath(name), -1);
        EXPECT_EQ(last.headers["X-Standin-Header-Range"], c.lastRange);
        EXPECT_EQ(last.headers["X-Standin-Header-If-Range"], c.ifRange);
    }
}

// A 206 answer that does not continue the temporary file where it ends, or that speaks of
// another file length than the size request: the attempt fails and the next starts from 0.
TEST_F(Transfer, PartialAnswerOfAnotherRangeStartsAgainFromZero) {
    const size_t size = 9000;
    struct Case {
        const char* name;
        const char* fault;
        long after;
        const char* summary;
        bool file;
    } cases[] = {
        {"start0", "rangestart", 0, "20(5) P 100(9000)", true},      // the whole file as a 206
        {"total", "rangetotal", 12345, "20(5) P 100(9000)", true},   // a 206 of another length
        {"start500", "rangestart", 500, "20(5) 20(5) 20(5) 301(5)", false},  // never the asked range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = Unique(std::string("badrange_") + c.name);
        std::string file = std::string(c.name) + ".bin";
        SeedTemp(file, Pattern(0, 1000), size);
        ASSERT_TRUE(StandIn::SetFault(ZdlPath(name), c.fault, c.after));
        DWORD id = Download(ZdlUrl(name, size), file);
        EXPECT_EQ(Recorder::Get().Summary(id), c.summary);
        if (c.file)
            EXPECT_TRUE(HoldsPattern(Target(file), size));
        else
            EXPECT_FALSE(Exists(Target(file)));
        EXPECT_FALSE(Exists(Temp(file)));
    }
}

// A server that sends at most 64 KB per answer: the size is the total of the range, and the
// transfer asks for one range after the other until the file is whole.
TEST_F(Transfer, ServerThatCapsRangesYieldsTheWholeFile) {
    const size_t size = 300000;
    std::string name = Unique("capped");
    ASSERT_TRUE(StandIn::SetFault(ZdlPath(name), "cap", 65536));
    EXPECT_EQ(GetDownloadFileSize(ZdlUrl(name, size).c_str(), NULL), (DWORD)size);
    DWORD id = Download(ZdlUrl(name, size), "capped.bin");
    EXPECT_EQ(Recorder::Get().Summary(id), "P 100(300000)");
    EXPECT_TRUE(HoldsPattern(Target("capped.bin"), size));
    // The size request of GetDownloadFileSize and of the attempt, then five ranges.
    ASSERT_EQ(StandIn::RequestCount(ZdlPath(name)), 7);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(RangeHeader(ZdlPath(name), 2 + i), "bytes=" + std::to_string(i * 65536) + "-");
}

// The file changes between two ranges of a capping server: the new file comes whole and the
// byte count starts again from 0; the speed reports count what came over the network and do
// not wrap when the count falls back.
TEST_F(Transfer, SpeedStaysSaneWhenTheTransferStartsAgain) {
    zarvil::Timing().speedPeriodMs = 150;
    const size_t size = 30000;
    std::string name = Unique("restartspeed");
    ASSERT_TRUE(StandIn::SetFault(ZdlPath(name), "cap", 10000));
    // Requests 2 and 3 are the first two ranges; the fourth finds the new file.
    std::string url = ZdlUrl(name, size) + "&validators=both&change=4&bps=40000";
    DWORD id = Download(url, "speed.bin");
    EXPECT_EQ(Recorder::Get().Summary(id), "P 100(30000)");
    EXPECT_TRUE(ReadFileBytes(Target("speed.bin")) == Pattern(1000003, size));
    int reports = 0;
    for (const Event& e : Recorder::Get().Events(id)) {
        if (e.event != DL_EVENT_SPEED) continue;
        ++reports;
        EXPECT_LT(e.value, 10e6) << "report " << reports;
    }
    EXPECT_GE(reports, 3);
}

TEST_F(Transfer, ResumedProgressStartsAboveZero) {
    std::string name = Unique("resumeprogress");
    SeedTemp("r.bin", Pattern(0, 4000), 8000);
    DWORD id = Download(ZdlUrl(name, 8000), "r.bin");
    std::vector<Event> events = Recorder::Get().Events(id);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().event, DL_EVENT_PROGRESS);
    EXPECT_GT(events.front().value, 50.0);
    EXPECT_TRUE(HoldsPattern(Target("r.bin"), 8000));
}

// The connection cut at several offsets. From an empty temporary file the failed attempt
// deletes it; from a partial one everything received is kept. Either way the failure is
// reported (status 7, not retried) and the next download ends with the exact file.
TEST_F(Transfer, ConnectionCutThenDownloadedAgain) {
    const size_t size = 100000;
    const long offsets[] = {1, 2047, 2048, 2049, 70000};
    const size_t prefixes[] = {0, 3000};
    for (size_t prefix : prefixes) {
        for (long cut : offsets) {
            std::string label = "cut" + std::to_string(prefix) + "_" + std::to_string(cut);
            SCOPED_TRACE(label);
            std::string name = Unique(label);
            std::string file = label + ".bin";
            if (prefix) SeedTemp(file, Pattern(0, prefix), size);
            // Size request and ranged request of the first attempt.
            ASSERT_TRUE(StandIn::SetFault(ZdlPath(name), "cut", cut, 2));
            DWORD first = Download(ZdlUrl(name, size), file);
            std::string summary = Recorder::Get().Summary(first);
            EXPECT_TRUE(summary == "20(7) 301(7)" || summary == "P 20(7) 301(7)") << summary;
            EXPECT_FALSE(Exists(Target(file)));
            if (prefix)
                EXPECT_EQ(FileLength(Temp(file)), (long long)(prefix + cut));
            else
                EXPECT_FALSE(Exists(Temp(file)));

            DWORD second = Download(ZdlUrl(name, size), file);
            EXPECT_NE(second, first);
            EXPECT_EQ(Recorder::Get().Finals(second), 1);
            EXPECT_TRUE(HoldsPattern(Target(file), size));
            EXPECT_FALSE(Exists(Temp(file)));
            if (prefix) {
                EXPECT_EQ(RangeHeader(ZdlPath(name), -1), "bytes=" + std::to_string(prefix + cut) + "-");
            }
        }
    }
}

// A server that stops sending: the read wait runs out (status 7, not retried). The read
// completes later, after the transfer has moved on; nothing may be written into freed state.
// The partial file keeps the whole chunks written before the stall, and a later download
// completes it.
TEST_F(Transfer, StallBeyondReadWaitFailsAndKeepsPartialData) {
    zarvil::Waits().readMs = 700;
    struct Case {
        const char* name;
        size_t prefix;
    } cases[] = {{"stall_empty", 0}, {"stall_partial", 2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = Unique(c.name);
        std::string file = std::string(c.name) + ".bin";
        if (c.prefix) SeedTemp(file, Pattern(0, c.prefix), 50000);
        ASSERT_TRUE(StandIn::SetFault(ZdlPath(name), "stall", 3000, 2, 500, 2.0));
        DWORD id = Download(ZdlUrl(name, 50000), file);
        EXPECT_EQ(Recorder::Get().Summary(id), "P 20(7) 301(7)");
        EXPECT_FALSE(Exists(Target(file)));
        if (c.prefix) {
            std::string partial = ReadFileBytes(Temp(file));
            EXPECT_GE(partial.size(), c.prefix + 2048);
            EXPECT_LE(partial.size(), c.prefix + 3000);
            EXPECT_EQ(partial, Pattern(0, partial.size()));
        } else {
            EXPECT_FALSE(Exists(Temp(file)));
        }
    }
    Sleep(2500);  // the stalled reads complete now, into records the transfers gave up
    for (const Case& c : cases) {
        std::string file = std::string(c.name) + ".bin";
        DWORD id = Download(ZdlUrl(Unique(c.name), 50000), file);
        EXPECT_EQ(Recorder::Get().Summary(id), "P 100(50000)");
        EXPECT_TRUE(HoldsPattern(Target(file), 50000));
    }
}

// 401 and 407 are answered once per request with the (empty) credentials.
TEST_F(Transfer, AuthenticationChallenges) {
    struct Case {
        const char* name;
        int status;
        int nth;    // first request answered with the status (0: every request)
        int times;
        const char* summary;
        int requests;
        int error;  // library error afterwards, 0: not checked
    } cases[] = {
        // The size request resent once and refused again: it fails, the attempt is retried.
        {"size407", 407, 0, 0, "302 20(2) 302 20(2) 302 20(2) 302 301(2)", 8, DL_ERROR_SIZE_REQUEST},
        {"size401", 401, 0, 0, "302 20(4) 302 20(4) 302 20(4) 302 301(4)", 8, DL_ERROR_SIZE_REQUEST},
        // The ranged request refused twice by the proxy: status 4, error 3, retried.
        {"ranged407", 407, 2, 2, "20(4) P 100(5000)", 5, 0},
        // One refusal only: the resend goes through.
        {"ranged401once", 401, 2, 1, "P 100(5000)", 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = Unique(c.name);
        std::string file = std::string(c.name) + ".bin";
        std::string url = c.nth ? ZdlUrl(name, 5000, c.nth, c.status, c.times) : ZdlUrl(name, 5000);
        if (!c.nth) {
            ASSERT_TRUE(StandIn::SetFault(ZdlPath(name), "status", 0, 0, c.status));
        }
        DWORD id = Download(url, file);
        EXPECT_EQ(Recorder::Get().Summary(id), c.summary);
        EXPECT_EQ(StandIn::RequestCount(ZdlPath(name)), c.requests);
        if (c.error) {
            EXPECT_EQ(GetErrorCode(), c.error);
        } else {
            EXPECT_TRUE(HoldsPattern(Target(file), 5000));
        }
    }
}

// Opens that are given up at once and complete afterwards: their results land in records
// the transfer no longer owns, and the late request handles are closed. The outcome is a
// reported failure (status 2) or, when an open still made it in time, the exact file.
TEST_F(Transfer, OpensCompletingAfterTheirWait) {
    zarvil::Waits().openMs = 0;
    std::vector<DWORD> ids;
    for (int i = 0; i < 3; ++i) {
        std::string file = "late" + std::to_string(i) + ".bin";
        DWORD id = Download(ZdlUrl(Unique("lateopen" + std::to_string(i)), 4000), file);
        std::vector<Event> events = Recorder::Get().Events(id);
        ASSERT_FALSE(events.empty());
        const Event& last = events.back();
        if (last.event == DL_EVENT_PROGRESS) {
            EXPECT_TRUE(HoldsPattern(Target(file), 4000));
        } else {
            EXPECT_EQ(last.event, DL_EVENT_FAILED) << Recorder::Get().Summary(id);
            EXPECT_EQ(last.extra, (DWORD)DL_STATUS_URL_OPEN);
            EXPECT_FALSE(Exists(Target(file)));
            EXPECT_FALSE(Exists(Temp(file)));
        }
    }
    zarvil::Waits() = zarvil::EngineWaits();
    Sleep(300);  // the late completions arrive
    DWORD id = Download(ZdlUrl(Unique("after_late"), 4000), "after.bin");
    EXPECT_EQ(Recorder::Get().Summary(id), "P 100(4000)");
}

TEST_F(Transfer, BlockingDownloadReportsStatus) {
    std::string ok = Unique("simple_ok"), missing = Unique("simple_404");
    int status = -5;
    EXPECT_TRUE(SimpleDownloadUrlFile(ZdlUrl(ok, 7000).c_str(), Target("s.bin").c_str(), NULL, &status));
    EXPECT_EQ(status, -5);  // written only on failure
    EXPECT_TRUE(HoldsPattern(Target("s.bin"), 7000));

    EXPECT_FALSE(SimpleDownloadUrlFile(ZdlUrl(missing, 7000, 2, 404).c_str(), Target("m.bin").c_str(), NULL, &status));
    EXPECT_EQ(status, DL_STATUS_NOT_FOUND);
    EXPECT_FALSE(Exists(Target("m.bin")));
    EXPECT_FALSE(Exists(Temp("m.bin")));
}

TEST_F(Transfer, TargetPathTooLongForTemporaryName) {
    // 257 characters and more: "tmp" makes the temporary name too long for the path limit.
    std::string file(257 - dir_.size(), 'a');
    std::string name = Unique("longname");
    DWORD id = Download(ZdlUrl(name, 2000), file);
    EXPECT_EQ(Recorder::Get().Summary(id), "20(0) 20(0) 20(0) 301(0)");
    EXPECT_EQ(GetErrorCode(), DL_ERROR_TEMP_CREATE);
    EXPECT_EQ(StandIn::RequestCount(ZdlPath(name)), 0);
}

// Proxy text as the core library writes it: the stand-in itself acts as the proxy, so the
// download succeeds only when host and port reach the transfer.
TEST_F(Transfer, ProxyTextCarriesTheConnection) {
    std::string proxy = "HTTP://127.0.0.1:" + std::to_string(StandIn::Port());
    std::string url = "http://zarvil-proxy.invalid/gen/4321.bin";
    DWORD id = DownloadToFile(url.c_str(), dir_.c_str(), "p.bin", Recorder::Callback, proxy.c_str());
    ASSERT_TRUE(Recorder::Get().WaitFinal(id));
    EXPECT_EQ(Recorder::Get().Summary(id), "P 100(4321)");
    EXPECT_TRUE(HoldsPattern(Target("p.bin"), 4321));
    EXPECT_EQ(GetDownloadFileSize(url.c_str(), proxy.c_str()), 4321u);
}

}  // namespace
