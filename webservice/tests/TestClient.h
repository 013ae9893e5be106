// What the Corvane tests share: a client on its own stand-in path, the machine seams chosen by
// the test, and the SOAP call the stand-in received, taken apart.
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <tinyxml.h>

#include <afxmt.h>
#include "SoapHelper.h"
#include "StandIn.h"
#include "soap/CodePage.h"

namespace corvane_test {

const char kLogService[] = "/webservice/CDLogWebService.asmx";
const char kSnService[] = "/webservice/WebNewCDWebService.asmx";
const char kUpdateService[] = "/virmo_mgm/UpdateStandardService.asmx";
const char kNamespace[] = "http://tempuri.org/";

class FixedAddress : public ILocalAddress {
public:
    explicit FixedAddress(const char* address, bool resolves = true) : m_address(address), m_resolves(resolves) {}
    bool FirstIPv4(std::string& address) override {
        address = m_address;
        return m_resolves;
    }

private:
    std::string m_address;
    bool m_resolves;
};

// Records the pauses instead of sleeping them.
class RecordingPause : public IPause {
public:
    void Pause(DWORD ms) override {
        CSingleLock hold(&m_lock, TRUE);
        m_pauses.push_back(ms);
        m_threads.push_back(GetCurrentThreadId());
    }
    std::vector<DWORD> Pauses() {
        CSingleLock hold(&m_lock, TRUE);
        return m_pauses;
    }
    std::vector<DWORD> Threads() {
        CSingleLock hold(&m_lock, TRUE);
        return m_threads;
    }

private:
    CCriticalSection m_lock;
    std::vector<DWORD> m_pauses;
    std::vector<DWORD> m_threads;
};

// "/soaptest/<process id>.<start tick>-<case>": the stand-in keeps its request logs for its
// whole run, so each run of a test program has paths of its own (Wine reuses small ids).
inline std::string CasePrefix(const std::string& testCase) {
    static const std::string run = std::to_string(GetCurrentProcessId()) + "." + std::to_string(GetTickCount());
    return "/soaptest/" + run + "-" + testCase;
}

// Settings for tests: the stand-in's host under a test prefix of its own, short waits.
inline CorvaneSettings TestSettings(const std::string& testCase) {
    CorvaneSettings s;
    s.host = "127.0.0.1:" + std::to_string(StandIn::Port()) + CasePrefix(testCase);
    s.accessValue = "TestAccess012345";
    s.timeoutMs = 3000;
    s.retryPauseMs = 1000;
    s.queuePauseMs = 2000;
    s.proxyKey = "Software\\CorvaneTest\\NoProxy";
    return s;
}

inline std::string ServicePath(const std::string& testCase, const char* service) {
    return CasePrefix(testCase) + service;
}

// A client of one service on the stand-in, with recorded pauses and a networked machine.
struct TestClient {
    TestClient(const std::string& testCase, const char* service, const char* address = "10.20.30.40")
        : path(ServicePath(testCase, service)), settings(TestSettings(testCase)), localAddress(address) {
        Make();
    }
    void Make() {
        client.reset(new CSoapHelper(("http://" + settings.host + service()).c_str(), settings, &localAddress,
                                     &pause));
    }
    std::string service() const { return path.substr(path.find('/', std::string("/soaptest/").size())); }
    // Waits until the client's queue has run dry (the destructor lets the worker finish).
    void Drain() { client.reset(); }

    std::string path;
    CorvaneSettings settings;
    FixedAddress localAddress;
    RecordingPause pause;
    std::unique_ptr<CSoapHelper> client;
};

// The SOAP call the stand-in received: method, namespace, SOAPAction and the elements with
// their texts in the ANSI code page.
struct ReceivedCall {
    bool parsed = false;
    std::string method, nameSpace, action, rawBody;
    std::vector<std::pair<std::string, std::string> > elements;
};

inline ReceivedCall Received(const std::string& path, int index = -1) {
    ReceivedCall call;
    StandIn::Reply r = StandIn::Request(path, index);
    if (r.status != 200) return call;
    call.rawBody = r.body;
    call.action = r.headers["X-Standin-Header-SOAPAction"];
    TiXmlDocument doc;
    doc.Parse(r.body.c_str(), nullptr, TIXML_ENCODING_UTF8);
    TiXmlElement* root = doc.RootElement();
    if (doc.Error() || !root) return call;
    TiXmlElement* body = root->FirstChildElement("soap:Body");
    TiXmlElement* m = body ? body->FirstChildElement() : nullptr;
    if (!m) return call;
    call.method = m->Value();
    call.nameSpace = m->Attribute("xmlns") ? m->Attribute("xmlns") : "";
    for (TiXmlElement* e = m->FirstChildElement(); e; e = e->NextSiblingElement())
        call.elements.push_back({e->Value(), soap::Utf8ToAnsi(e->GetText() ? e->GetText() : "")});
    call.parsed = true;
    return call;
}

// A raw reply for `path`, put into the stand-in's www folder (see servers/routes/soap.py).
inline bool WriteReply(const std::string& path, const std::string& body) {
    std::string file = StandIn::WwwDir() + path + ".reply";
    for (char& c : file) if (c == '/') c = '\\';
    for (size_t i = file.find('\\', 3); i != std::string::npos; i = file.find('\\', i + 1))
        CreateDirectoryA(file.substr(0, i).c_str(), NULL);
    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD put = 0;
    WriteFile(h, body.data(), (DWORD)body.size(), &put, NULL);
    CloseHandle(h);
    return put == body.size();
}

inline void RemoveReply(const std::string& path) {
    std::string file = StandIn::WwwDir() + path + ".reply";
    for (char& c : file) if (c == '/') c = '\\';
    DeleteFileA(file.c_str());
}

inline std::string Envelope(const std::string& inner) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
           "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>" + inner +
           "</soap:Body></soap:Envelope>";
}

}  // namespace corvane_test
