// How often each request tries and pauses, and what a failed or hostile exchange leaves.
#include <gtest/gtest.h>

#include <functional>

#include "TestClient.h"

using namespace corvane_test;

namespace {

// One row per synchronous request. The std::function hides the different parameter lists, so the
// failing-server and offline tests can run the same checks over every row.
struct TriesCase {
    const char* name;
    const char* service;
    std::function<BOOL(CSoapHelper&, CString*)> call;
    int tries;
    DWORD pause;          // after every failed try, 0: none
    const char* answer;   // what a failed call leaves in the answer
};

// Rows with a pause try 5 or 7 times, rows without one try 3 times. GetTessaro alone empties the
// caller's answer on failure; the others leave the earlier text in place.
const TriesCase kRequests[] = {
    {"warranty", kLogService, [](CSoapHelper& h, CString* a) { return h.GetProductWarrantyBySn("S", a); }, 7, 1000,
     "kept"},
    {"update", kUpdateService, [](CSoapHelper& h, CString* a) { return h.GetUpdateInfo(1, 1, 1, 1, 1, 1, 1, a); }, 5,
     1000, "kept"},
    {"catalogue", kSnService, [](CSoapHelper& h, CString* a) { return h.GetTessaro("S", 1, a); }, 7, 1000, ""},
    {"feedback", kLogService,
     [](CSoapHelper& h, CString* a) { return h.CDFeedBack("S", "", "", "", "", "", "", "", a); }, 3, 0, "kept"},
    {"software", kLogService, [](CSoapHelper& h, CString* a) { return h.LogSoftware("S", "", "", "", "", "", "", "", a); },
     3, 0, "kept"},
    {"hardware", kLogService,
     [](CSoapHelper& h, CString* a) { return h.LogHardware("S", "", "", "", "", "", "", "", "", a); }, 3, 0, "kept"},
};

// A pause of 0 gives an empty list, not n zeros: Repeat(3, 0) demands that Pause was never called,
// while Repeat(7, 1000) demands seven calls.
std::vector<DWORD> Repeat(int n, DWORD ms) { return std::vector<DWORD>(ms ? n : 0, ms); }

}  // namespace

TEST(TriesAndPauses, FailingServerGetsEveryTryAndEveryPause) {
    for (const TriesCase& c : kRequests) {
        TestClient t(std::string("tries-") + c.name, c.service);
        StandIn::SetFault(t.path, "status", 0, 0, 500);
        CString answer = "kept";
        // Feedback included: a message that never arrived is not reported as sent.
        EXPECT_FALSE(c.call(*t.client, &answer)) << c.name;
        EXPECT_EQ(c.tries, StandIn::RequestCount(t.path)) << c.name;
        // The pause follows the last failed try as well, so 7 tries mean 7 pauses, not 6.
        EXPECT_EQ(Repeat(c.tries, c.pause), t.pause.Pauses()) << c.name;
        EXPECT_EQ(c.answer, std::string(answer)) << c.name;
    }
}

TEST(TriesAndPauses, SuccessStopsTryingAfterEarlierFailures) {
    TestClient t("tries-recover", kLogService);
    // The fourth argument limits the fault to the first two requests; the 0 used in the test above
    // makes every request fail. Here tries 1 and 2 fail and pause, try 3 succeeds, and no pause
    // follows it.
    StandIn::SetFault(t.path, "status", 0, 2, 500);
    CString answer;
    EXPECT_TRUE(t.client->GetProductWarrantyBySn("S", &answer));
    EXPECT_EQ(3, StandIn::RequestCount(t.path));
    EXPECT_EQ(Repeat(2, 1000), t.pause.Pauses());
    EXPECT_NE(-1, answer.Find("days:300"));
}

TEST(TriesAndPauses, NoRequestAtAllWithoutNetwork) {
    struct Machine {
        const char* name;
        const char* address;
        bool resolves;
    } machines[] = {{"loopback", "127.0.0.1", true}, {"unresolved", "", false}};
    for (const Machine& m : machines) {
        for (const TriesCase& c : kRequests) {
            TestClient t(std::string("offline-") + m.name + "-" + c.name, c.service);
            // The client was built with a pointer to this member, so assigning into it changes the
            // machine without a call to Make().
            t.localAddress = FixedAddress(m.address, m.resolves);
            CString answer = "kept";
            EXPECT_FALSE(c.call(*t.client, &answer)) << m.name << " " << c.name;
            // Being offline does not shorten the loop: each try is used up and paused as with a
            // failing server, but nothing is sent.
            EXPECT_EQ(Repeat(c.tries, c.pause), t.pause.Pauses()) << m.name << " " << c.name;
            EXPECT_EQ(0, StandIn::RequestCount(t.path)) << m.name << " " << c.name;
        }
        TestClient q(std::string("offline-") + m.name + "-queued", kLogService);
        q.localAddress = FixedAddress(m.address, m.resolves);
        CString answer;
        q.client->QuilloLog("S", "1", "1", &answer);
        q.client->CDInstallLog("S", "", "", "", "", "", &answer);
        // These calls are queued, so the queue must be drained before counting; otherwise the
        // checks could run before the worker does. The recorded pauses belong to the test client
        // and outlive the SOAP client that Drain() destroys.
        q.Drain();
        EXPECT_EQ(0, StandIn::RequestCount(q.path)) << m.name;
        EXPECT_TRUE(q.pause.Pauses().empty()) << m.name;
    }
}

TEST(HostileAnswers, EachCountsAsAFailedTry) {
    std::string huge = Envelope("<LogSoftwareResponse><LogSoftwareResult>" + std::string(300000, 'x') +
                                "</LogSoftwareResult></LogSoftwareResponse>");
    std::string deep;
    // 20000 tags of 3 bytes make about 60000 bytes, below the 100000 limit set in the loop, so
    // this case tests nesting depth and not size. The huge case, with 300000 characters, exceeds
    // that limit.
    for (int i = 0; i < 20000; ++i) deep += "<a>";
    struct Case {
        const char* name;
        std::string reply;
        const char* fault;  // stand-in fault mode on the path, or NULL
    } cases[] = {
        {"not-xml", "<html><body>Server Error</body></html>", NULL},
        {"plain-text", "true", NULL},
        {"no-response-element", Envelope(""), NULL},
        {"no-result-element", Envelope("<LogSoftwareResponse>true</LogSoftwareResponse>"), NULL},
        {"fault-with-200", Envelope("<soap:Fault><faultcode>soap:Server</faultcode><faultstring>x</faultstring></soap:Fault>"),
         NULL},
        {"huge", huge, NULL},
        {"deep", Envelope(deep), NULL},
        {"cut", Envelope("<LogSoftwareResponse><LogSoftwareResult>" + std::string(2000, 'y') +
                         "</LogSoftwareResult></LogSoftwareResponse>"), "cut"},
        {"silent", Envelope("<R><V>late</V></R>"), "stall"},
    };
    for (const Case& c : cases) {
        TestClient t(std::string("hostile-") + c.name, kLogService);
        t.settings.maxAnswerBytes = 100000;
        t.settings.timeoutMs = 300;
        // The constructor already built a client with the ordinary test settings; building it
        // again gives it the small limit and the short timeout.
        t.Make();
        // The reply must be in place before the call, and the test stops if it cannot be written,
        // since the checks would then judge some other answer.
        ASSERT_TRUE(WriteReply(t.path, c.reply)) << c.name;
        if (c.fault) StandIn::SetFault(t.path, c.fault, 500, 0, 500, 2);
        CString answer = "kept";
        EXPECT_FALSE(t.client->LogSoftware("S", "", "", "", "", "", "", "", &answer)) << c.name;
        EXPECT_EQ("kept", std::string(answer)) << c.name;
        // LogSoftware makes 3 tries, so a bad answer is retried just like a failed status, and
        // none of its text reaches the caller.
        EXPECT_EQ(3, StandIn::RequestCount(t.path)) << c.name;
        RemoveReply(t.path);
    }
}

TEST(HostileAnswers, ServerFaultFromTheServiceItself) {
    // The stand-in answers an unknown method of an endpoint with a SOAP Fault and status 500.
    TestClient t("service-fault", kSnService);
    CString answer = "kept";
    // The warranty request belongs to the log service, but this client points at another endpoint,
    // which does not know the method. The resulting fault uses up all 7 tries and leaves the
    // answer untouched.
    EXPECT_FALSE(t.client->GetProductWarrantyBySn("S", &answer));
    EXPECT_EQ(7, StandIn::RequestCount(t.path));
    EXPECT_EQ("kept", std::string(answer));
}
