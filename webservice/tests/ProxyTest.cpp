// The user's proxy from the Internet settings, and exchanges through it.
#include <gtest/gtest.h>

#include "TestClient.h"

using namespace corvane_test;

namespace {

// A key of the test's own under HKEY_CURRENT_USER standing for the Internet settings.
struct ProxyKey {
    // Removes a key left by an interrupted run, so that the test starts without one.
    explicit ProxyKey(const std::string& name) : path("Software\\CorvaneTest\\" + name) {
        RegDeleteKeyA(HKEY_CURRENT_USER, path.c_str());
    }
    // Runs on an early return from a failed ASSERT too, so the key does not outlive its test.
    ~ProxyKey() { RegDeleteKeyA(HKEY_CURRENT_USER, path.c_str()); }
    // A null argument leaves that value unwritten, which keeps a missing ProxyServer distinct from
    // an empty one. A failed ASSERT returns from Set only; the calling test goes on.
    void Set(const DWORD* enable, const char* server) {
        HKEY key;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, NULL, 0, KEY_WRITE, NULL, &key, NULL));
        if (enable) RegSetValueExA(key, "ProxyEnable", 0, REG_DWORD, reinterpret_cast<const BYTE*>(enable), sizeof *enable);
        // The size of a REG_SZ value includes its terminating zero, hence the + 1.
        if (server) RegSetValueExA(key, "ProxyServer", 0, REG_SZ, reinterpret_cast<const BYTE*>(server), (DWORD)strlen(server) + 1);
        RegCloseKey(key);
    }
    std::string path;
};

}  // namespace

TEST(Proxy, ReadFromTheInternetSettings) {
    const DWORD on = 1, off = 0;
    // A null enable or server means that the value is absent. A proxy is expected only when the
    // switch is on and the server text is not empty.
    struct Case {
        const char* name;
        bool createKey;
        const DWORD* enable;
        const char* server;
        int result;
        const char* proxy;
    } cases[] = {
        {"no-key", false, NULL, NULL, 0, ""},
        {"no-values", true, NULL, NULL, 0, ""},
        {"switched-off", true, &off, "proxy.lan:8080", 0, ""},
        {"on-without-server", true, &on, NULL, 0, ""},
        {"on-empty-server", true, &on, "", 0, ""},
        {"on", true, &on, "proxy.lan:8080", 1, "proxy.lan:8080"},
        {"per-protocol list unchanged", true, &on, "http=p1:80;https=p2:443", 1, "http=p1:80;https=p2:443"},
    };
    for (const Case& c : cases) {
        ProxyKey key(std::string("read-") + c.name);
        if (c.createKey) key.Set(c.enable, c.server);
        CorvaneSettings s = TestSettings("proxy-read");
        s.proxyKey = key.path;
        FixedAddress address("10.0.0.2");
        CSoapHelper client("http://unused.invalid/", s, &address);
        // The old text must be gone even when the result is 0, since those rows expect "".
        CString proxy = "stale";
        EXPECT_EQ(c.result, client.ReadIeProxy(proxy)) << c.name;
        EXPECT_EQ(c.proxy, std::string(proxy)) << c.name;
    }
}

TEST(Proxy, ExchangeGoesThroughTheConfiguredProxy) {
    ProxyKey key("exchange");
    const DWORD on = 1;
    std::string standIn = "127.0.0.1:" + std::to_string(StandIn::Port());
    key.Set(&on, standIn.c_str());

    TestClient t("proxy-exchange", kLogService);
    // A host that does not resolve: only the proxy can deliver the request.
    t.settings.host = "corvane-ws.invalid" + CasePrefix("proxy-exchange");
    t.settings.proxyKey = key.path;
    // Make() comes after the changes to the settings, so that the call below uses a client made
    // with them.
    t.Make();
    CString answer;
    ASSERT_TRUE(t.client->GetProductWarrantyBySn("S1", &answer));
    StandIn::Reply r = StandIn::Request(t.path);
    // The Host header still names the unresolvable server, which shows that the request was meant
    // for it and travelled through the proxy.
    EXPECT_EQ("corvane-ws.invalid", r.headers["X-Standin-Header-Host"]);
}
