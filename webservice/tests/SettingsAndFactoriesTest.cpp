// Deployment settings and the library's exported factories.
#include <gtest/gtest.h>

#include <windows.h>

#include "CorvaneSettings.h"
#include "IMSSoapHelper.h"

namespace {

// GetTempPathA returns a path that already ends in a backslash, so the name is appended directly.
// CREATE_ALWAYS cuts off whatever an earlier run left under the same name. The caller deletes the
// file.
std::string TempIni(const char* name, const char* text) {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    std::string path = std::string(dir) + name;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD put = 0;
    WriteFile(h, text, (DWORD)strlen(text), &put, NULL);
    CloseHandle(h);
    return path;
}

}  // namespace

TEST(Settings, ReadFromTheIniFileWithDefaults) {
    std::string ini = TempIni("corvane-settings-test.ini",
                              "[WebService]\r\nHost=ws.test:8081\r\nNamespace=urn:t/\r\nAccessValue=abcdefghijklmnop\r\n"
                              "TimeoutMs=1500\r\nRetryPauseMs=10\r\nQueuePauseMs=20\r\nMaxAnswerBytes=4096\r\n");
    CorvaneSettings s = LoadCorvaneSettings(ini);
    // The three times differ from the defaults checked further down (1500 against 30000, 10
    // against 1000, 20 against 2000), so a key that is skipped while loading cannot pass by luck.
    EXPECT_EQ("ws.test:8081", s.host);
    EXPECT_EQ("urn:t/", s.nameSpace);
    EXPECT_EQ("abcdefghijklmnop", s.accessValue);
    EXPECT_EQ(1500u, s.timeoutMs);
    EXPECT_EQ(10u, s.retryPauseMs);
    EXPECT_EQ(20u, s.queuePauseMs);
    EXPECT_EQ(4096u, s.maxAnswerBytes);
    DeleteFileA(ini.c_str());

    // A missing file is not an error: loading still returns usable settings. The host is compared
    // with a default-constructed object and may change there freely, while the other defaults are
    // pinned as literals and must be changed here too.
    CorvaneSettings d = LoadCorvaneSettings("Z:\\nowhere\\corvane-missing.ini");
    CorvaneSettings defaults;
    EXPECT_EQ(defaults.host, d.host);
    EXPECT_EQ("http://tempuri.org/", d.nameSpace);
    EXPECT_EQ("", d.accessValue) << "no access value is built into the library";
    EXPECT_EQ(30000u, d.timeoutMs);
    EXPECT_EQ(1000u, d.retryPauseMs);
    EXPECT_EQ(2000u, d.queuePauseMs);
}

TEST(Factories, OneClientPerEndpointForTheProcess) {
    HMODULE lib = LoadLibraryA("Corvane.dll");
    ASSERT_TRUE(lib != NULL);
    const char* names[] = {"CreateSoapObject", "CreateSoapGetSN", "CreateSoapGetComputerInfo"};
    IMSSoapHelper* clients[3] = {};
    for (int i = 0; i < 3; ++i) {
        PFN_CreateSoapHelper create = reinterpret_cast<PFN_CreateSoapHelper>(GetProcAddress(lib, names[i]));
        ASSERT_TRUE(create != NULL) << names[i];
        clients[i] = create();
        ASSERT_TRUE(clients[i] != NULL) << names[i];
        // A second call must return the same pointer, so the factory hands out one shared client
        // and a caller must not delete it.
        EXPECT_EQ(clients[i], create()) << names[i];
        // No request has been made yet, so the status must still be its initial 0.
        EXPECT_EQ(0, clients[i]->GetLastStatus()) << names[i];
    }
    EXPECT_NE(clients[0], clients[1]);
    EXPECT_NE(clients[1], clients[2]);
    EXPECT_NE(clients[0], clients[2]);
    // The clients live until the process ends: the library is not unloaded here.
}
