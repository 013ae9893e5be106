// The queue of log requests and its worker thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <functional>

#include "TestClient.h"

using namespace corvane_test;

namespace {

std::string SoftIdOf(const std::string& path, int index) {
    ReceivedCall got = Received(path, index);
    for (const auto& e : got.elements)
        if (e.first == "SoftId") return e.second;
    return "<none>";
}

void QueueInstall(CSoapHelper& h, const char* softId) {
    CString unused;
    h.CDInstallLog("M", "Win7", "CD", "Name", softId, "10.0.0.1", &unused);
}

// Polls up to 500 times with 20 ms between, about 10 seconds, so a stuck worker fails the test
// instead of hanging it.
bool WaitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 500; ++i) {
        if (done()) return true;
        Sleep(20);
    }
    return false;
}

}  // namespace

TEST(Queue, OneWorkerSendsInArrivalOrderPausingAfterEachSuccess) {
    TestClient t("queue-order", kLogService);
    const char* ids[] = {"1", "2", "3", "4", "5"};
    for (const char* id : ids) QueueInstall(*t.client, id);
    // The worker ends by itself once the queue is empty, so its end means that all five were
    // handled.
    ASSERT_TRUE(WaitUntil([&] { return !t.client->IsWorkerRunning(); }));
    ASSERT_EQ(5, StandIn::RequestCount(t.path));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ids[i], SoftIdOf(t.path, i)) << i;
    // Five pauses for five requests: the worker pauses after the last success too.
    EXPECT_EQ(std::vector<DWORD>(5, 2000), t.pause.Pauses());
    std::vector<DWORD> threads = t.pause.Threads();
    for (DWORD id : threads) {
        // One thread made all the pauses, and it is not the test's own.
        EXPECT_EQ(threads[0], id);
        EXPECT_NE(GetCurrentThreadId(), id);
    }

    // The worker has ended; the next request starts a new one.
    QueueInstall(*t.client, "6");
    // Waits for both conditions, because the sixth request can arrive while its worker is still
    // pausing.
    ASSERT_TRUE(WaitUntil([&] { return StandIn::RequestCount(t.path) == 6 && !t.client->IsWorkerRunning(); }));
    EXPECT_EQ("6", SoftIdOf(t.path, 5));
}

TEST(Queue, RequestIsDroppedAfterThreeFailedTries) {
    TestClient t("queue-drop", kLogService);
    // Makes the first three exchanges fail with status 500, which uses up the tries for A.
    StandIn::SetFault(t.path, "status", 0, 3, 500);
    QueueInstall(*t.client, "A");
    QueueInstall(*t.client, "B");
    t.Drain();
    // Three failed tries for A and one success for B make four.
    ASSERT_EQ(4, StandIn::RequestCount(t.path));
    for (int i = 0; i < 3; ++i) EXPECT_EQ("A", SoftIdOf(t.path, i)) << i;
    EXPECT_EQ("B", SoftIdOf(t.path, 3));
    // Failed tries follow each other at once; only B's success pauses.
    EXPECT_EQ(std::vector<DWORD>(1, 2000), t.pause.Pauses());
}

namespace {

// An exchange that records who runs it and holds the first one until released.
class GatedClient : public CSoapHelper {
public:
    // A manual-reset event, initially unset: once Release sets it, it stays set and later waits
    // pass at once.
    GatedClient(const CorvaneSettings& s, ILocalAddress* a, IPause* p)
        : CSoapHelper("http://gated.invalid/x.asmx", s, a, p), m_release(CreateEventA(NULL, TRUE, FALSE, NULL)) {}
    ~GatedClient() { CloseHandle(m_release); }

    void Release() { SetEvent(m_release); }
    std::vector<std::string> Log() {
        CSingleLock hold(&m_lock, TRUE);
        return m_log;
    }

protected:
    // Replaces the network exchange, so the log shows purely the order in which the base class
    // runs the calls.
    int InvokeSoapMethod(const char* method, const SoapPairs&, CString* result) override {
        // Decided under the lock together with the "enter" entry, so only one call can find the
        // log empty.
        bool first;
        {
            CSingleLock hold(&m_lock, TRUE);
            first = m_log.empty();
            m_log.push_back(std::string("enter ") + method);
        }
        // Waits without holding m_lock, otherwise Log() would block the test. The 10 second limit
        // ends the wait if nobody calls Release.
        if (first) WaitForSingleObject(m_release, 10000);
        CSingleLock hold(&m_lock, TRUE);
        m_log.push_back(std::string("leave ") + method);
        if (result) *result = "ok";
        return 1;
    }

private:
    HANDLE m_release;
    CCriticalSection m_lock;
    std::vector<std::string> m_log;
};

}  // namespace

TEST(Queue, SynchronousCallWaitsForTheRunningExchange) {
    FixedAddress address("10.0.0.9");
    RecordingPause pause;
    GatedClient client(TestSettings("queue-gated"), &address, &pause);
    QueueInstall(client, "1");
    // The queued exchange must already be inside the gate; otherwise the synchronous call could
    // come first and be the one held.
    ASSERT_TRUE(WaitUntil([&] { return client.Log().size() == 1; }));

    BOOL result = FALSE;
    std::thread caller([&] {
        CString answer;
        result = client.GetProductWarrantyBySn("S", &answer);
    });
    // Gives the second thread time to enter if nothing held it back. One log entry after that
    // means it is waiting.
    Sleep(300);
    EXPECT_EQ(1u, client.Log().size()) << "the synchronous exchange ran beside the queued one";
    client.Release();
    // join() must come before result is read, because the other thread writes it.
    caller.join();
    EXPECT_TRUE(result);
    // Each "leave" directly follows its own "enter": the two exchanges did not overlap.
    const std::vector<std::string> expected = {"enter CDInstallLog", "leave CDInstallLog",
                                               "enter GetProductWarrantyBySn", "leave GetProductWarrantyBySn"};
    EXPECT_EQ(expected, client.Log());
}
