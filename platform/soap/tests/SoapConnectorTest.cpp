#include <gtest/gtest.h>

#include <windows.h>

#include "StandIn.h"
#include "soap/SoapConnector.h"

using soap::HttpAnswer;
using soap::SoapConnector;

namespace {

// Puts a raw reply for `path` into the stand-in's www folder.
void WriteReply(const std::string& path, const std::string& body) {
    std::string file = StandIn::WwwDir() + path + ".reply";
    for (char& c : file) if (c == '/') c = '\\';
    // CreateDirectoryA makes one level at a time, so each prefix is created in turn; for a folder
    // that exists the call just fails and the loop goes on. Starting at 3 skips a drive root such
    // as C:\.
    for (size_t i = file.find('\\', 3); i != std::string::npos; i = file.find('\\', i + 1))
        CreateDirectoryA(file.substr(0, i).c_str(), NULL);
    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    // In a helper ASSERT leaves only the helper, not the test, and it needs a function that
    // returns void.
    ASSERT_NE(INVALID_HANDLE_VALUE, h) << file;
    DWORD put = 0;
    WriteFile(h, body.data(), (DWORD)body.size(), &put, NULL);
    CloseHandle(h);
}

SoapConnector Connector(const std::string& path, DWORD timeoutMs = 5000) {
    SoapConnector c;
    c.SetEndPointURL(StandIn::Url(path));
    c.SetSoapAction("urn:test/Call");
    c.SetTimeout(timeoutMs);
    return c;
}

// The stand-in keeps its request logs for its whole run: each run of this program uses paths
// of its own (the start tick beside the id, which Wine reuses).
std::string CasePath(const char* name) {
    // Static, so the cases of one run share id and tick and only the name tells them apart: two
    // cases with one name would share a path and its log.
    static const std::string run = std::to_string(GetCurrentProcessId()) + "." + std::to_string(GetTickCount());
    return "/soaptest/" + run + "-" + name + "/svc.asmx";
}

const char kEnvelope[] = "<?xml version=\"1.0\"?><e/>";

}  // namespace

TEST(SoapConnector, PostsEnvelopeWithSoapActionAndReadsAnswer) {
    const std::string path = CasePath("platform-post");
    WriteReply(path, "<answer>ok</answer>");
    SoapConnector c = Connector(path);
    HttpAnswer a;
    ASSERT_TRUE(c.Send(kEnvelope, a)) << c.LastError();
    EXPECT_EQ(200u, a.status);
    EXPECT_EQ("<answer>ok</answer>", a.body);

    StandIn::Reply r = StandIn::Request(path);
    EXPECT_EQ("POST", r.headers["X-Standin-Method"]);
    EXPECT_EQ(kEnvelope, r.body);
    EXPECT_EQ("\"urn:test/Call\"", r.headers["X-Standin-Header-SOAPAction"]);
    EXPECT_EQ("text/xml; charset=utf-8", r.headers["X-Standin-Header-Content-Type"]);
}

TEST(SoapConnector, ErrorStatusIsGivenToTheCaller) {
    const std::string path = CasePath("platform-status");
    StandIn::SetFault(path, "status", 0, 0, 500);
    SoapConnector c = Connector(path);
    HttpAnswer a;
    ASSERT_TRUE(c.Send(kEnvelope, a));
    EXPECT_EQ(500u, a.status);
}

TEST(SoapConnector, SilentServerEndsAtTheTimeout) {
    const std::string path = CasePath("platform-stall");
    WriteReply(path, "<late/>");
    StandIn::SetFault(path, "stall", 0, 0, 500, 4);
    SoapConnector c = Connector(path, 400);
    HttpAnswer a;
    EXPECT_FALSE(c.Send(kEnvelope, a));
    // WinINet reports the time-out as a time-out or as an aborted connection.
    EXPECT_TRUE(c.LastError() == ERROR_INTERNET_TIMEOUT || c.LastError() == ERROR_INTERNET_CONNECTION_ABORTED)
        << c.LastError();
    // A single logged request shows that the envelope was not posted again after the time-out,
    // which could run the call twice on a server.
    EXPECT_EQ(1, StandIn::RequestCount(path));
}

TEST(SoapConnector, OversizedAndCutAnswersFail) {
    const std::string big = CasePath("platform-big");
    WriteReply(big, std::string(300000, 'x'));
    SoapConnector c = Connector(big);
    // With reads that fill the 8192-byte buffer, twelve give 98304 bytes and the thirteenth goes
    // over the limit.
    c.SetMaxAnswerBytes(100000);
    HttpAnswer a;
    EXPECT_FALSE(c.Send(kEnvelope, a));
    EXPECT_EQ((DWORD)ERROR_MORE_DATA, c.LastError());
    // The part already read stayed in a local string of Send.
    EXPECT_TRUE(a.body.empty());
    std::string file = StandIn::WwwDir() + big + ".reply";
    for (char& ch : file) if (ch == '/') ch = '\\';
    DeleteFileA(file.c_str());

    const std::string cut = CasePath("platform-cut");
    WriteReply(cut, std::string(5000, 'y'));
    StandIn::SetFault(cut, "cut", 100);
    SoapConnector c2 = Connector(cut);
    // No code is checked here: a cut can show as a failed read or as a body shorter than
    // announced.
    EXPECT_FALSE(c2.Send(kEnvelope, a));
}

TEST(SoapConnector, GoesThroughTheProxyWhenOneIsSet) {
    const std::string path = CasePath("platform-proxy");
    WriteReply(path, "<via-proxy/>");
    SoapConnector c;
    // The host does not exist: the request only arrives because the proxy (the stand-in)
    // forwards nothing and answers itself.
    c.SetEndPointURL("http://soap-proxy.invalid" + path);
    c.SetProxyServer("127.0.0.1:" + std::to_string(StandIn::Port()));
    c.SetSoapAction("urn:test/Call");
    HttpAnswer a;
    ASSERT_TRUE(c.Send(kEnvelope, a)) << c.LastError();
    EXPECT_EQ("<via-proxy/>", a.body);
    // The Host header names the target although the connection went to the proxy.
    EXPECT_EQ("soap-proxy.invalid", StandIn::Request(path).headers["X-Standin-Header-Host"]);
}

TEST(SoapConnector, UnusableEndpointFailsWithoutTraffic) {
    // One address for each reason to refuse: empty, no scheme, a scheme other than HTTP or HTTPS,
    // no host.
    const char* urls[] = {"", "not a url", "ftp://127.0.0.1/x", "http:///nohost"};
    for (const char* url : urls) {
        SoapConnector c;
        c.SetEndPointURL(url);
        HttpAnswer a;
        EXPECT_FALSE(c.Send(kEnvelope, a)) << url;
        EXPECT_NE(0u, c.LastError()) << url;
    }
}
