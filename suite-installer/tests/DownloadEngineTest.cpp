// The download engine against the server stand-in in its fault modes.
#include <gtest/gtest.h>
#include <windows.h>

#include <StandIn.h>

#include <map>
#include <string>
#include <vector>

#include "DownloadEngine.h"
#include "SuiteTestSupport.h"

namespace {

struct Event {
    int event;
    double value;
    DWORD extra;
};

// Everything the engine told us, per task.
struct Journal {
    CRITICAL_SECTION lock;
    std::map<DWORD, std::vector<Event>> events;
    std::map<DWORD, int> results;
    HANDLE ended;
    Journal() {
        InitializeCriticalSection(&lock);
        ended = CreateEventW(NULL, TRUE, FALSE, NULL);
    }
};

Journal& J() {
    static Journal j;
    return j;
}

void OnEvent(DWORD task, int event, double value, DWORD extra) {
    EnterCriticalSection(&J().lock);
    J().events[task].push_back({event, value, extra});
    LeaveCriticalSection(&J().lock);
}

void OnEnd(DWORD task, int result) {
    EnterCriticalSection(&J().lock);
    J().results[task] = result;
    LeaveCriticalSection(&J().lock);
    SetEvent(J().ended);
}

int WaitResult(DWORD task, DWORD ms = 60000) {
    DWORD until = GetTickCount() + ms;
    for (;;) {
        EnterCriticalSection(&J().lock);
        auto it = J().results.find(task);
        int r = it == J().results.end() ? -999 : it->second;
        LeaveCriticalSection(&J().lock);
        if (r != -999 || (LONG)(until - GetTickCount()) <= 0) return r;
        WaitForSingleObject(J().ended, 50);
        ResetEvent(J().ended);
    }
}

std::vector<Event> EventsOf(DWORD task) {
    EnterCriticalSection(&J().lock);
    std::vector<Event> e = J().events[task];
    LeaveCriticalSection(&J().lock);
    return e;
}

std::string GenPrefix(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = (char)StandIn::GenByte(i);
    return s;
}

class DownloadEngineTest : public ::testing::Test {
protected:
    std::wstring folder;

    static void SetUpTestSuite() {
        DownloadEngineTimings& t = DownloadTimings();
        t.taskIdPauseMs = 10;
        t.dispatchGapMs = 1;
        t.openWaitMs = 5000;
        SetDownloadTaskEndHook(&OnEnd);
    }
    void SetUp() override {
        // Per process: server paths are shared by every test program, files need not be.
        folder = OwnTempFolder(L"suite_download_") + L"\\";
        DownloadTimings().chunkPauseMs = 5;
        DownloadTimings().readWaitMs = 1000;
    }
    std::wstring Target(const wchar_t* name) { return folder + name; }
    void Clean(const wchar_t* name) {
        DeleteFileW(Target(name).c_str());
        DeleteFileW((Target(name) + L"tmp").c_str());
    }
    DWORD Queue(const std::string& path, const wchar_t* name) {
        Clean(name);
        return AddDownloadTask(Wide(StandIn::Url(path)).c_str(), folder.c_str(), name, &OnEvent);
    }
};

TEST_F(DownloadEngineTest, FreshDownloadArrivesWholeWithRisingProgress) {
    DWORD task = Queue("/gen/20011.bin", L"fresh.bin");
    ASSERT_NE(0u, task);
    ASSERT_EQ(0, WaitResult(task));
    EXPECT_EQ(GenPrefix(20011), ReadAll(Target(L"fresh.bin")));
    EXPECT_FALSE(Exists(Target(L"fresh.bintmp")));
    std::vector<Event> ev = EventsOf(task);
    ASSERT_FALSE(ev.empty());
    double last = -1;
    bool sawProgress = false;
    for (const Event& e : ev) {
        EXPECT_EQ(0, e.event);
        if (e.value < 100.0) {
            EXPECT_GE(e.value, last);
            EXPECT_EQ(20011u, e.extra);
            last = e.value;
            sawProgress = true;
        }
    }
    EXPECT_TRUE(sawProgress);
    EXPECT_EQ(100.0, ev.back().value);
}

TEST_F(DownloadEngineTest, ResumesAPartialTemporaryFileByRange) {
    Clean(L"resume.bin");
    WriteAll(Target(L"resume.bintmp"), GenPrefix(7000));
    DWORD task = AddDownloadTask(Wide(StandIn::Url("/gen/20013.bin")).c_str(), folder.c_str(),
                                 L"resume.bin", &OnEvent);
    ASSERT_EQ(0, WaitResult(task));
    EXPECT_EQ(GenPrefix(20013), ReadAll(Target(L"resume.bin")));
    StandIn::Reply last = StandIn::Request("/gen/20013.bin", -1);
    EXPECT_EQ("bytes=7000-", last.headers["X-Standin-Header-Range"]);
}

TEST_F(DownloadEngineTest, ServerIgnoringTheRangeDoesNotDoubleThePartialFile) {
    Clean(L"norange.bin");
    WriteAll(Target(L"norange.bintmp"), GenPrefix(7000));
    StandIn::SetFault("/gen/20023.bin", "norange");
    DWORD task = AddDownloadTask(Wide(StandIn::Url("/gen/20023.bin")).c_str(), folder.c_str(),
                                 L"norange.bin", &OnEvent);
    int result = WaitResult(task);
    StandIn::ClearFault("/gen/20023.bin");
    ASSERT_EQ(0, result);
    EXPECT_EQ(GenPrefix(20023), ReadAll(Target(L"norange.bin")));
}

TEST_F(DownloadEngineTest, CompleteTemporaryFileIsMovedWithoutFetchingData) {
    Clean(L"complete.bin");
    WriteAll(Target(L"complete.bintmp"), GenPrefix(5017));
    int before = StandIn::RequestCount("/gen/5017.bin");
    DWORD task = AddDownloadTask(Wide(StandIn::Url("/gen/5017.bin")).c_str(), folder.c_str(),
                                 L"complete.bin", &OnEvent);
    ASSERT_EQ(0, WaitResult(task));
    EXPECT_EQ(GenPrefix(5017), ReadAll(Target(L"complete.bin")));
    EXPECT_EQ(1, StandIn::RequestCount("/gen/5017.bin") - before);  // the size query only
}

TEST_F(DownloadEngineTest, TemporaryFileLongerThanTheServersIsFetchedAgainNotTakenAsDone) {
    // The range starts past the end (416): the old data is stale, not a finished package.
    Clean(L"stale.bin");
    WriteAll(Target(L"stale.bintmp"), std::string(6000, 'x'));
    DWORD task = AddDownloadTask(Wide(StandIn::Url("/gen/4021.bin")).c_str(), folder.c_str(),
                                 L"stale.bin", &OnEvent);
    ASSERT_EQ(0, WaitResult(task));
    EXPECT_EQ(GenPrefix(4021), ReadAll(Target(L"stale.bin")));
}

TEST_F(DownloadEngineTest, ProgramServedAsProgramIsAccepted) {
    std::string www = StandIn::WwwDir() + "\\suite";
    CreateDirectoryA(www.c_str(), NULL);
    std::string body = GenPrefix(3000);
    HANDLE f = CreateFileA((www + "\\tool.exe").c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD n;
    WriteFile(f, body.data(), (DWORD)body.size(), &n, NULL);
    CloseHandle(f);
    DWORD task = Queue("/suite/tool.exe", L"tool.exe");
    ASSERT_EQ(0, WaitResult(task));
    EXPECT_EQ(body, ReadAll(Target(L"tool.exe")));
}

TEST_F(DownloadEngineTest, FailingAnswersEndInOneFailureReportAndNoFile) {
    struct Row {
        const char* name;
        std::string path;
        const char* fault;
        int minRequests, maxRequests;  // attempts made, seen from the server
    } rows[] = {
        // 404: exactly one more attempt, then the failure.
        {"not found", "/suite/missing.bin", nullptr, 2, 2},
        // An HTML page under a program's name has no usable size; its ".rename" variant is
        // missing, so one more attempt and the failure.
        {"exe served as html", "/suite/html/setup.exe", nullptr, 2, 2},
        // Each attempt answers the challenge once (the system may resend on its own too).
        {"login refused", "/suite/auth/setup.msi", nullptr, 11, 50},
        // An empty answer: the ".rename" variant 404s, so one more attempt.
        {"zero length", "/gen/3019.bin", "zero", 2, 2},
    };
    int i = 0;
    for (auto& r : rows) {
        if (r.fault) StandIn::SetFault(r.path, r.fault);
        int before = StandIn::RequestCount(r.path);
        std::wstring name = L"fail" + std::to_wstring(i++) + L".bin";
        DWORD task = Queue(r.path, name.c_str());
        ASSERT_NE(0u, task) << r.name;
        EXPECT_EQ(13, WaitResult(task)) << r.name;
        if (r.fault) StandIn::ClearFault(r.path);
        std::vector<Event> ev = EventsOf(task);
        int failures = 0, dones = 0;
        for (const Event& e : ev) {
            if (e.event == -1) ++failures;
            if (e.event == 0 && e.value == 100.0) ++dones;
        }
        EXPECT_GE(failures, 1) << r.name;
        EXPECT_EQ(0, dones) << r.name;
        int requests = StandIn::RequestCount(r.path) - before;
        EXPECT_GE(requests, r.minRequests) << r.name;
        EXPECT_LE(requests, r.maxRequests) << r.name;
        EXPECT_FALSE(Exists(Target(name.c_str()))) << r.name;
        EXPECT_FALSE(Exists(Target(name.c_str()) + L"tmp")) << r.name;
    }
}

TEST_F(DownloadEngineTest, StalledReadFailsTheAttemptAndTheRetryCompletes) {
    // The size query takes the first stalled answer, the data request the second.
    StandIn::SetFault("/gen/30029.bin", "stall", 5000, 2, 500, 3);
    int before = StandIn::RequestCount("/gen/30029.bin");
    DWORD task = Queue("/gen/30029.bin", L"stall.bin");
    ASSERT_EQ(0, WaitResult(task));
    EXPECT_EQ(GenPrefix(30029), ReadAll(Target(L"stall.bin")));
    EXPECT_GE(StandIn::RequestCount("/gen/30029.bin") - before, 4);
}

// A read that outlives its wait is given up, yet WinINet still finishes it later: that late
// completion must land in memory that is still the engine's, after the retry has taken over
// and after the task and its transfer object are gone.
TEST_F(DownloadEngineTest, ReadGivenUpAfterItsWaitFinishesLaterWithoutHarm) {
    DownloadTimings().readWaitMs = 100;
    // The size query takes the first stalled answer; the data request's second read waits for
    // the rest of the second, which comes (as an end) long after the task is over.
    StandIn::SetFault("/gen/20011.bin", "stall", 1000, 2, 500, 2.0);
    DWORD task = Queue("/gen/20011.bin", L"late.bin");
    ASSERT_EQ(0, WaitResult(task));
    EXPECT_EQ(GenPrefix(20011), ReadAll(Target(L"late.bin")));
    // More tasks start and end meanwhile, so the first task's thread and stack are long gone.
    for (const wchar_t* name : {L"late2.bin", L"late3.bin"}) {
        EXPECT_EQ(0, WaitResult(Queue("/gen/20011.bin", name))) << name;
    }
    Sleep(2500);
    DWORD again = Queue("/gen/20011.bin", L"late4.bin");
    EXPECT_EQ(0, WaitResult(again));
    EXPECT_EQ(GenPrefix(20011), ReadAll(Target(L"late4.bin")));
}

TEST_F(DownloadEngineTest, StoppedTaskIsNeverReportedDoneAndKeepsItsPartialFile) {
    DWORD task = Queue("/gen/3000017.bin", L"stop.bin");
    ASSERT_NE(0u, task);
    for (int i = 0; i < 200 && EventsOf(task).empty(); ++i) Sleep(20);
    ASSERT_FALSE(EventsOf(task).empty());
    EXPECT_EQ(1, StopDownloadTask(task));
    EXPECT_EQ(1, IsTaskStopped(task));
    EXPECT_EQ(13, WaitResult(task));
    for (const Event& e : EventsOf(task)) EXPECT_LT(e.value, 100.0);
    EXPECT_FALSE(Exists(Target(L"stop.bin")));
    std::string partial = ReadAll(Target(L"stop.bintmp"));
    EXPECT_GT(partial.size(), 0u);
    EXPECT_LT(partial.size(), 3000017u);
    EXPECT_EQ(GenPrefix(partial.size()), partial);
}

TEST_F(DownloadEngineTest, MissingArgumentsQueueNothing) {
    struct Row { const char* name; const wchar_t* url; const wchar_t* folder; const wchar_t* file; } rows[] = {
        {"no url", L"", L"c:\\x\\", L"a.bin"},
        {"null folder", L"http://127.0.0.1/a", NULL, L"a.bin"},
        {"empty file name", L"http://127.0.0.1/a", L"c:\\x\\", L""},
    };
    for (auto& r : rows) EXPECT_EQ(0u, AddDownloadTask(r.url, r.folder, r.file, &OnEvent)) << r.name;
    EXPECT_EQ(0, IsTaskStopped(12345));
}

TEST_F(DownloadEngineTest, NeverMoreThanTwentyTransfersAtOnce) {
    DownloadTimings().chunkPauseMs = 10;  // each transfer outlasts the queueing of all 25
    std::vector<DWORD> tasks;
    for (int i = 0; i < 25; ++i) {
        std::wstring name = L"slot" + std::to_wstring(i) + L".bin";
        tasks.push_back(Queue("/gen/400009.bin", name.c_str()));
    }
    for (DWORD t : tasks) EXPECT_EQ(0, WaitResult(t, 120000));
    EXPECT_EQ(20, DownloadPeakRunning());
    EXPECT_EQ(GenPrefix(400009), ReadAll(Target(L"slot24.bin")));
}

}  // namespace
