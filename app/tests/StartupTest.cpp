// The application's start-up through its host seam: the elevation hand-off by system and
// command line, the wizard switch, the start-up settings handed to the core library and the
// main window, the start counter, and the exit that quiets the shared state before freeing it.
#include <gtest/gtest.h>

#include <GlobalData.h>

#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "BackgroundThreads.h"
#include "PasswordProtection.h"
#include "StartupHost.h"
#include "TessaroApp.h"

using app_test::TempFolder;
using app_test::WriteBytes;

namespace {

struct Seen {
  std::vector<std::string> started;  // "path|parameters"
  std::vector<std::string> messages;
  int wizardRuns = 0;
  int wizardMode = 0, wizardKind = 0;
  CString versionAtWizard;
  int mainWindowRuns = 0;
  int endedNow = 0;
  CString name, password;
  int loginMode = -1;
};

class FakeMainWindow : public IStartupMainWindow {
 public:
  explicit FakeMainWindow(Seen& seen) : m_seen(seen) {}
  void SetRememberedLogin(const CString& name, const CString& password, int mode) override {
    m_seen.name = name;
    m_seen.password = password;
    m_seen.loginMode = mode;
  }
  CWnd* GetWnd() override { return NULL; }
  INT_PTR RunModal() override {
    ++m_seen.mainWindowRuns;
    return IDOK;
  }

 private:
  Seen& m_seen;
};

class FakeHost : public IStartupHost {
 public:
  FakeHost(const CString& folder, BOOL handOff, BOOL wizardOk, const char* machineType = "")
      : m_folder(folder), m_handOff(handOff), m_wizardOk(wizardOk), m_machineType(machineType) {}
  BOOL IsHandOffSystem() override { return m_handOff; }
  CString ProgramFolder() override { return m_folder; }
  void StartProgram(const CString& path, const CString& parameters) override {
    seen.started.push_back(std::string(path) + "|" + (LPCTSTR)parameters);
  }
  void ShowMessage(const CString& text) override { seen.messages.push_back((LPCTSTR)text); }
  BOOL RunStartupWizard(int mode, int kind, CString& machineType) override {
    ++seen.wizardRuns;
    seen.wizardMode = mode;
    seen.wizardKind = kind;
    seen.versionAtWizard = CGlobalData::Instance()->m_strClientVersion;
    machineType = m_machineType;
    return m_wizardOk;
  }
  IStartupMainWindow* CreateMainWindow() override { return new FakeMainWindow(seen); }
  void EndProcessNow() override { ++seen.endedNow; }

  Seen seen;

 private:
  CString m_folder;
  BOOL m_handOff, m_wizardOk;
  CString m_machineType;
};

// Each start-up's exit ends the background threads for good; the next test starts anew.
class StartupTest : public ::testing::Test {
 protected:
  void TearDown() override { CBackgroundThreads::Instance().Reset(); }
};

// One start-up of a fresh application object, from InitInstance to ExitInstance.
void RunStartup(FakeHost& host, const char* commandLine) {
  CTessaroApp app;
  app.SetStartupHost(&host);
  std::vector<char> line(commandLine, commandLine + strlen(commandLine) + 1);
  app.m_lpCmdLine = line.data();
  EXPECT_FALSE(app.InitInstance()) << commandLine;
  app.ExitInstance();
  CBackgroundThreads::Instance().Reset();
}

TEST_F(StartupTest, HandOffDependsOnTheSystemAndTheCommandLine) {
  CString folder = TempFolder("handoff");
  WriteBytes(folder + "OrsenaUAC.exe", "stand-in");
  const std::string uac = std::string(folder) + "OrsenaUAC.exe|";
  struct Case {
    const char* name;
    BOOL handOffSystem;
    const char* commandLine;
    BOOL wizardOk;
    std::vector<std::string> started;
    int wizardRuns, mainWindowRuns, endedNow;
  } cases[] = {
      {"XP never hands off", FALSE, "", TRUE, {}, 0, 1, 0},
      {"XP with /modex runs the wizard", FALSE, "/modex", TRUE, {}, 1, 1, 0},
      {"Vista hands off", TRUE, "", TRUE, {uac + "/YoqbukJPW"}, 0, 0, 0},
      {"Vista hands /modex on", TRUE, "/modex", TRUE, {uac + "/YoqbukJPW /modex"}, 0, 0, 0},
      {"/UACBoot anywhere skips the hand-off", TRUE, "/x /UACBoot /y", TRUE, {}, 0, 1, 0},
      {"/modex after the hand-off reaches the wizard", TRUE, "/UACBoot /modex", TRUE, {}, 1, 1, 0},
      {"a cancelled wizard ends the process at once", TRUE, "/UACBoot /modex", FALSE, {}, 1, 0, 1},
  };
  for (const Case& c : cases) {
    FakeHost host(folder, c.handOffSystem, c.wizardOk);
    RunStartup(host, c.commandLine);
    EXPECT_EQ(c.started, host.seen.started) << c.name;
    EXPECT_EQ(c.wizardRuns, host.seen.wizardRuns) << c.name;
    EXPECT_EQ(c.mainWindowRuns, host.seen.mainWindowRuns) << c.name;
    EXPECT_EQ(c.endedNow, host.seen.endedNow) << c.name;
    EXPECT_TRUE(host.seen.messages.empty()) << c.name;
    if (c.wizardRuns) {
      EXPECT_EQ(3, host.seen.wizardMode) << c.name;
      EXPECT_EQ(3, host.seen.wizardKind) << c.name;
      EXPECT_EQ(CString("3.5.0.1225"), host.seen.versionAtWizard) << c.name;
    }
  }
}

TEST_F(StartupTest, AMissingElevationProgramIsReported) {
  FakeHost host(TempFolder("nouac"), TRUE, TRUE);
  RunStartup(host, "");
  EXPECT_TRUE(host.seen.started.empty());
  ASSERT_EQ(1u, host.seen.messages.size());
  EXPECT_NE(std::string::npos, host.seen.messages[0].find("OrsenaUAC.exe"));
  EXPECT_EQ(0, host.seen.mainWindowRuns);
}

TEST_F(StartupTest, SettingsReachTheCoreLibraryAndTheMainWindow) {
  CString folder = TempFolder("settings");
  CString longName(std::string(300, 'n').c_str());
  CString protectedPassword = ProtectPassword("mima&1+2");
  ASSERT_FALSE(protectedPassword.IsEmpty());
  WriteBytes(folder + "Server.ini", std::string("[Proxy]\r\nUse=1\r\nAddress=proxy.local\r\nPort=8080\r\n") +
                                        "[Notice]\r\nPackage=0\r\n[User]\r\nAuto=2\r\nName=" + (LPCTSTR)longName +
                                        "\r\nPassword=" + (LPCTSTR)protectedPassword + "\r\n");
  FakeHost host(folder, FALSE, TRUE, "K20");
  {
    CTessaroApp app;
    app.SetStartupHost(&host);
    char line[] = "/modex";
    app.m_lpCmdLine = line;
    app.InitInstance();
    EXPECT_EQ(0, app.m_nPackageNotice);
    tagPROXYSET proxy;
    CGlobalData::Instance()->GetProxy(&proxy);
    EXPECT_TRUE(proxy.bEnable);
    EXPECT_EQ(CString("proxy.local"), proxy.strHost);
    EXPECT_EQ(8080u, proxy.nPort);
    EXPECT_EQ(CString("K20"), CGlobalData::Instance()->GetMachineType());
    EXPECT_EQ(CString("3.5.0.1225"), CGlobalData::Instance()->m_strClientVersion);
    app.ExitInstance();
  }
  EXPECT_EQ(longName, host.seen.name);  // read whole, beyond 260 characters
  EXPECT_EQ(CString("mima&1+2"), host.seen.password);
  EXPECT_EQ(2, host.seen.loginMode);

  // Without "Server.ini" every key takes its default.
  FakeHost bare(TempFolder("defaults"), FALSE, TRUE);
  {
    CTessaroApp app;
    app.SetStartupHost(&bare);
    char line[] = "";
    app.m_lpCmdLine = line;
    app.InitInstance();
    EXPECT_EQ(1, app.m_nPackageNotice);
    tagPROXYSET proxy;
    CGlobalData::Instance()->GetProxy(&proxy);
    EXPECT_FALSE(proxy.bEnable);
    EXPECT_TRUE(CGlobalData::Instance()->GetMachineType().IsEmpty());
    app.ExitInstance();
  }
  EXPECT_TRUE(bare.seen.name.IsEmpty());
  EXPECT_EQ(0, bare.seen.loginMode);
}

TEST_F(StartupTest, RememberedPasswordForms) {
  // A value protected on Windows for another user: the format's header, then bytes this user
  // cannot unprotect.
  CString foreign = "AQAAANCMnd8BFdERjHoAwE/Cl+sBAAAAq1Hn2f3xQ0mYl1cE7JvN5QAAAAACAAAAAAAQZgAAAAEAACAAAAB4";
  struct Case {
    const char* name;
    CString stored, clear;
  } cases[] = {
      {"protected", ProtectPassword("secret123"), "secret123"},
      {"clear text of an earlier version", "secret123", "secret123"},
      {"empty", "", ""},
      {"someone else's protected value", foreign, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.clear, UnprotectPassword(c.stored)) << c.name;
}

TEST_F(StartupTest, StartupCountStartsAtOneAndCounts) {
  CTessaroApp app;
  CString key = StartupCountKey();
  // The key goes too, so that the first count also has to create it (its parent may be missing
  // on a new machine; other tests of this run share the parent, so that one stays).
  ::RegDeleteKeyExA(HKEY_LOCAL_MACHINE, "Software\\Orsena\\DriverInstaller",
                    CGlobalData::Instance()->IsWow64() ? KEY_WOW64_32KEY : 0, 0);
  EXPECT_EQ(1u, app.IncrementStartupCount());
  EXPECT_EQ(2u, app.IncrementStartupCount());
  DWORD value = 0, size = sizeof value;
  ASSERT_EQ(ERROR_SUCCESS, ::RegGetValueA(HKEY_LOCAL_MACHINE, key, "StartupCount", RRF_RT_REG_DWORD, NULL, &value,
                                          &size));
  EXPECT_EQ(2u, value);
}

// A background thread of the main window: it waits for the stop event, then looks at the
// shared state it would use.
LONG g_sawSharedState = -1;
DWORD WINAPI WaitForStop(LPVOID) {
  ::WaitForSingleObject(CBackgroundThreads::Instance().StopEvent(), 10000);
  ::Sleep(50);
  ::InterlockedExchange(&g_sawSharedState, CGlobalData::m_pGlobalData && !CGlobalData::m_pGlobalData->m_pMainWnd);
  return 0;
}

TEST_F(StartupTest, ExitTellsThreadsToEndBeforeFreeingTheSharedState) {
  FakeHost host(TempFolder("exit"), FALSE, TRUE);
  CTessaroApp app;
  app.SetStartupHost(&host);
  char line[] = "";
  app.m_lpCmdLine = line;
  app.InitInstance();
  CWnd window;
  CGlobalData::Instance()->SetMainWnd(&window);
  ASSERT_TRUE(CBackgroundThreads::Instance().Start(WaitForStop, NULL));
  app.ExitInstance();
  // The thread was told, found the state still there with no main window, and ended first.
  EXPECT_EQ(1, g_sawSharedState);
  EXPECT_EQ(nullptr, CGlobalData::m_pGlobalData);
}

}  // namespace
