// The download queue: merging of pending URLs, the ten-transfer limit, the spacing of starts,
// unique task ids, one transfer per target, stop and cancel.
#include <gtest/gtest.h>
#include <windows.h>
#include <process.h>
#include <algorithm>
#include <set>
#include <string>
#include <vector>
#include "DownloadQueue.h"
#include "DownloadTestSupport.h"

using namespace ztest;

namespace {

class Queue : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(StandIn::Port(), 0) << "stand-in not running";
        dir_ = ScratchFolder();
    }
    void TearDown() override {
        zarvil::Timing() = zarvil::QueueTiming();
        zarvil::DownloadQueue::Get().SetDispatchObserver(nullptr);
    }
    DWORD Queue1(const std::string& url, const std::string& name) {
        return DownloadToFile(url.c_str(), dir_.c_str(), name.c_str(), Recorder::Callback, NULL);
    }
    std::string dir_;
};

std::vector<std::pair<DWORD, DWORD>> g_dispatched;  // task id, tick
CRITICAL_SECTION* DispatchLock() {
    static CRITICAL_SECTION* cs = [] {
        CRITICAL_SECTION* c = new CRITICAL_SECTION;
        InitializeCriticalSection(c);
        return c;
    }();
    return cs;
}
void RecordDispatch(DWORD id, DWORD tick) {
    EnterCriticalSection(DispatchLock());
    g_dispatched.push_back({id, tick});
    LeaveCriticalSection(DispatchLock());
}

TEST_F(Queue, PendingUrlIsMergedTakenUrlIsQueuedAgain) {
    // The first task is taken at once and the dispatcher then pauses, so the next stays pending.
    std::string a = ZdlUrl(Unique("merge_a"), 3000);
    std::string b = ZdlUrl(Unique("merge_b"), 3000);
    std::string upper = b;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    DWORD idA = Queue1(a, "a.bin");
    DWORD idB = Queue1(b, "b.bin");
    DWORD idSame = Queue1(upper, "b2.bin");
    EXPECT_EQ(idSame, idB);
    ASSERT_TRUE(Recorder::Get().WaitFinal(idA));
    ASSERT_TRUE(Recorder::Get().WaitFinal(idB));
    EXPECT_FALSE(Exists(dir_ + "b2.bin"));
    EXPECT_EQ(StandIn::RequestCount(ZdlPath(Unique("merge_b"))), 2);
    // Taken and done: the same URL makes a new task.
    DWORD again = Queue1(b, "b.bin");
    EXPECT_NE(again, idB);
    ASSERT_TRUE(Recorder::Get().WaitFinal(again));
    EXPECT_TRUE(HoldsPattern(dir_ + "b.bin", 3000));
}

TEST_F(Queue, StartsAreSpacedByTheDispatcher) {
    g_dispatched.clear();
    zarvil::DownloadQueue::Get().SetDispatchObserver(RecordDispatch);
    std::vector<DWORD> ids;
    for (int i = 0; i < 3; ++i)
        ids.push_back(Queue1(ZdlUrl(Unique("spaced" + std::to_string(i)), 2000), "s" + std::to_string(i) + ".bin"));
    for (DWORD id : ids) ASSERT_TRUE(Recorder::Get().WaitFinal(id));
    ASSERT_EQ(g_dispatched.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(g_dispatched[i].first, ids[i]) << "queue order";
    for (size_t i = 1; i < 3; ++i)
        EXPECT_GE(g_dispatched[i].second - g_dispatched[i - 1].second, 490u) << "gap before task " << i;
}

// Twelve downloads whose data stalls: ten transfer at once, the last two start only after
// earlier ones have ended.
TEST_F(Queue, AtMostTenTransfersAtOnce) {
    zarvil::Timing().dispatchGapMs = 30;
    zarvil::Timing().callerPauseMs = 5;
    std::vector<DWORD> ids;
    for (int i = 0; i < 12; ++i) {
        std::string name = Unique("ten" + std::to_string(i));
        ASSERT_TRUE(StandIn::SetFault(ZdlPath(name), "stall", 1000, 0, 500, 2.0));
        ids.push_back(Queue1(ZdlUrl(name, 20000), "t" + std::to_string(i) + ".bin"));
    }
    for (DWORD id : ids) ASSERT_TRUE(Recorder::Get().WaitFinal(id, 60000));
    EXPECT_EQ(zarvil::DownloadQueue::Get().MostRunningTransfers(), 10);
    DWORD firstEnd = 0xFFFFFFFF;
    for (int i = 0; i < 10; ++i) firstEnd = std::min(firstEnd, Recorder::Get().Events(ids[i]).back().tick);
    for (int i = 10; i < 12; ++i) {
        std::vector<Event> events = Recorder::Get().Events(ids[i]);
        ASSERT_FALSE(events.empty());
        EXPECT_GE(events.front().tick, firstEnd) << "task " << i << " transferred before a slot was free";
    }
    for (int i = 0; i < 12; ++i) StandIn::ClearFault(ZdlPath(Unique("ten" + std::to_string(i))));
}

struct Job {
    std::string url, folder;
    DWORD id;
};

unsigned __stdcall QueueJob(void* p) {
    Job* j = (Job*)p;
    j->id = DownloadToFile(j->url.c_str(), j->folder.c_str(), "x.bin", Recorder::Callback, NULL);
    return 0;
}

TEST_F(Queue, TaskIdsDifferAcrossThreads) {
    zarvil::Timing().dispatchGapMs = 10;
    const int n = 8;
    std::vector<std::string> folders;
    std::vector<HANDLE> threads;
    for (int i = 0; i < n; ++i) folders.push_back(dir_ + "t" + std::to_string(i));
    std::vector<Job> work(n);
    for (int i = 0; i < n; ++i) work[i] = {ZdlUrl(Unique("ids" + std::to_string(i)), 1000), folders[i], 0};
    for (int i = 0; i < n; ++i)
        threads.push_back((HANDLE)_beginthreadex(NULL, 0, QueueJob, &work[i], 0, NULL));
    WaitForMultipleObjects((DWORD)threads.size(), threads.data(), TRUE, 30000);
    for (HANDLE t : threads) CloseHandle(t);
    std::set<DWORD> ids;
    for (const Job& j : work) {
        EXPECT_NE(j.id, 0u);
        EXPECT_NE(j.id, 0xFFFFFFFFu);
        ids.insert(j.id);
    }
    EXPECT_EQ(ids.size(), (size_t)n);
    for (const Job& j : work) {
        ASSERT_TRUE(Recorder::Get().WaitFinal(j.id));
        EXPECT_TRUE(HoldsPattern(j.folder + "\\x.bin", 1000));
    }
}

// The same URL queued again while its first task transfers: the second task must not write
// into the same temporary file at the same time. It runs after the first one has ended.
TEST_F(Queue, SecondTaskForOneTargetWaitsForTheFirst) {
    zarvil::Timing().dispatchGapMs = 20;
    std::string name = Unique("sametarget");
    ASSERT_TRUE(StandIn::SetFault(ZdlPath(name), "stall", 4096, 2, 500, 1.0));
    std::string url = ZdlUrl(name, 30000);
    DWORD first = Queue1(url, "same.bin");
    ASSERT_TRUE(Recorder::Get().WaitProgress(first));
    DWORD second = Queue1(url, "same.bin");
    EXPECT_NE(second, first);
    ASSERT_TRUE(Recorder::Get().WaitFinal(first));
    ASSERT_TRUE(Recorder::Get().WaitFinal(second));
    EXPECT_GE(Recorder::Get().Events(second).front().tick, Recorder::Get().Events(first).back().tick);
    EXPECT_EQ(Recorder::Get().Summary(second), "P 100(30000)");
    EXPECT_TRUE(HoldsPattern(dir_ + "same.bin", 30000));
}

struct StopCall {
    DWORD id;
    BOOL result;
    DWORD tick;
};

unsigned __stdcall StopOnThread(void* p) {
    StopCall* c = (StopCall*)p;
    c->result = StopDownloadFile(c->id);
    c->tick = GetTickCount();
    return 0;
}

HANDLE StartStop(StopCall* call) { return (HANDLE)_beginthreadex(NULL, 0, StopOnThread, call, 0, NULL); }

// Stop in the middle: acknowledged after event -1, the temporary file stays, a second stop
// while the first waits returns 0, and a later download resumes from the temporary file.
TEST_F(Queue, StopInTheMiddleKeepsTemporaryFileForResume) {
    zarvil::Timing().dispatchGapMs = 20;
    std::string name = Unique("stop");
    ASSERT_TRUE(StandIn::SetFault(ZdlPath(name), "stall", 6144, 2, 500, 1.5));
    std::string url = ZdlUrl(name, 40000);
    DWORD id = Queue1(url, "stop.bin");
    ASSERT_TRUE(Recorder::Get().WaitProgress(id));
    StopCall call = {id, -1, 0};
    HANDLE t = StartStop(&call);
    Sleep(200);
    EXPECT_FALSE(StopDownloadFile(id)) << "a stop for this id is already pending";
    ASSERT_EQ(WaitForSingleObject(t, 20000), WAIT_OBJECT_0);
    CloseHandle(t);
    EXPECT_TRUE(call.result);
    std::vector<Event> events = Recorder::Get().Events(id);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().event, DL_EVENT_NOT_STARTED);
    EXPECT_EQ(events.back().extra, 40000u);
    EXPECT_LE(events.back().tick, call.tick);
    EXPECT_EQ(Recorder::Get().Finals(id), 1);
    std::string summary = Recorder::Get().Summary(id);
    EXPECT_EQ(summary, "P -1(40000)");
    // The speed reporter ran beside the stalled transfer: 6144 bytes in its first second.
    std::vector<Event> speeds;
    for (const Event& e : events)
        if (e.event == DL_EVENT_SPEED) speeds.push_back(e);
    ASSERT_FALSE(speeds.empty());
    EXPECT_EQ(speeds.front().value, 6144.0);
    EXPECT_EQ(speeds.front().extra, 0u);
    for (size_t i = 1; i < speeds.size(); ++i) EXPECT_EQ(speeds[i].value, 0.0);
    EXPECT_FALSE(Exists(dir_ + "stop.bin"));
    long long kept = FileLength(dir_ + "stop.bintmp");
    EXPECT_GE(kept, 6144);

    DWORD again = Queue1(url, "stop.bin");
    ASSERT_TRUE(Recorder::Get().WaitFinal(again));
    EXPECT_EQ(Recorder::Get().Summary(again), "P 100(40000)");
    EXPECT_TRUE(HoldsPattern(dir_ + "stop.bin", 40000));
    EXPECT_EQ(StandIn::Request(ZdlPath(name)).headers["X-Standin-Header-Range"], "bytes=" + std::to_string(kept) + "-");
}

TEST_F(Queue, CancelEndsWithoutAcknowledgement) {
    zarvil::Timing().dispatchGapMs = 20;
    std::string name = Unique("cancel");
    ASSERT_TRUE(StandIn::SetFault(ZdlPath(name), "stall", 2048, 2, 500, 1.0));
    DWORD id = Queue1(ZdlUrl(name, 30000), "c.bin");
    ASSERT_TRUE(Recorder::Get().WaitProgress(id));
    EXPECT_EQ(CancelDownloadFile(id), 1);
    ASSERT_TRUE(Recorder::Get().WaitFinal(id));
    EXPECT_EQ(Recorder::Get().Summary(id), "P -1(30000)");
    EXPECT_FALSE(Exists(dir_ + "c.bin"));
    EXPECT_GE(FileLength(dir_ + "c.bintmp"), 2048);
}

// Ids with nothing left to acknowledge a stop: StopDownloadFile must still return (the core
// library's stop-all calls it for records of downloads that failed or never started).
TEST_F(Queue, StopReturnsForIdsThatAreNotTransferring) {
    zarvil::Timing().dispatchGapMs = 300;
    std::string done = Unique("stop_done"), failing = Unique("stop_failing"), head = Unique("stop_head");
    DWORD finished = Queue1(ZdlUrl(done, 1000), "d.bin");
    ASSERT_TRUE(Recorder::Get().WaitFinal(finished));

    // A task still pending behind another one, whose transfer then fails before any data.
    ASSERT_TRUE(StandIn::SetFault(ZdlPath(failing), "status", 0, 0, 404));
    DWORD first = Queue1(ZdlUrl(head, 1000), "h.bin");
    DWORD pending = Queue1(ZdlUrl(failing, 1000), "f.bin");
    StopCall call = {pending, -1, 0};
    HANDLE t = StartStop(&call);

    EXPECT_TRUE(StopDownloadFile(finished));
    EXPECT_TRUE(StopDownloadFile(0x7654321));  // never a task
    ASSERT_EQ(WaitForSingleObject(t, 20000), WAIT_OBJECT_0) << "stop of a queued-then-failed task hangs";
    CloseHandle(t);
    EXPECT_TRUE(call.result);
    ASSERT_TRUE(Recorder::Get().WaitFinal(first));
    ASSERT_TRUE(Recorder::Get().WaitFinal(pending));
    EXPECT_EQ(Recorder::Get().Events(pending).back().event, DL_EVENT_FAILED);
    EXPECT_TRUE(StopDownloadFile(pending));  // and again once it has ended
}

}  // namespace
