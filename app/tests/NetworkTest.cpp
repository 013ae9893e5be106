// The network probe, the program update check, the network check window and the settings
// centre, against the server stand-in (all five servers point at it from the test's own
// settings folder).
#include <gtest/gtest.h>

#include <GlobalData.h>
#include <StandIn.h>

#include "AppTestSupport.h"
#include "MainWindowServices.h"
#include "NetCheckDlg.h"
#include "NetworkProbe.h"
#include "ProgramUpdate.h"
#include "ProxySettingDlg.h"
#include "ServerIni.h"
#include "SharedHelpers.h"

using app_test::ModalDriver;
using app_test::PumpUntil;
using app_test::ReadBytes;
using app_test::TempFolder;
using app_test::WriteBytes;

namespace {

const char kProbePath[] = "/orsena/wsi/tessaro/versionx.txt";
const char kVersionPath[] = "/update/version.txt";
const char kNotesPath[] = "/update/readme.txt";

// Points every server at the stand-in, or at an address that refuses connections.
CString UseSettingsFolder(const std::string& base) {
  CString folder = TempFolder("network");
  CString ini = "[Servers]\r\n";
  for (const char* key : {"Download", "WebService", "Update", "Support", "Shop"})
    ini += CString(key) + "=" + base.c_str() + "\r\n";
  WriteBytes(folder + "Server.ini", (LPCTSTR)ini);
  SetSettingsFolder(folder);
  return folder;
}

// A reply of a path of the stand-in, until the test ends.
class Reply {
 public:
  Reply(const char* path, const std::string& body) : m_file(StandIn::WwwDir()) {
    for (const char* p = path; *p; ++p) {
      if (*p == '/')
        ::CreateDirectoryA(m_file.c_str(), NULL);
      m_file += *p == '/' ? '\\' : *p;
    }
    m_file += ".reply";
    WriteBytes(m_file.c_str(), body);
  }
  ~Reply() { ::DeleteFileA(m_file.c_str()); }

 private:
  std::string m_file;
};

BOOL NetworkDown() { return FALSE; }

class NetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = UseSettingsFolder(StandIn::Url(""));
    SetProbeWait(10000);
    SetNetworkAliveCheck(NULL);
    CGlobalData::Instance()->SetProxy(FALSE, "", 0);
  }
  void TearDown() override {
    StandIn::ClearFault(kProbePath);
    StandIn::ClearFault(kVersionPath);
    SetUpdatePrompt(NULL);
    SetSettingsFolder(CString());
  }
  CString m_folder;
};

TEST_F(NetworkTest, TheProbeCountsOnlyAnAnswerOf200WithinItsWait) {
  int before = StandIn::RequestCount(kProbePath);
  EXPECT_TRUE(TestProxyConnection(FALSE, "", 0));
  ASSERT_EQ(before + 1, StandIn::RequestCount(kProbePath));
  // The time query keeps caches away: "?" and digits.
  std::string query = StandIn::Request(kProbePath).headers["X-Standin-Query"];
  EXPECT_FALSE(query.empty());
  EXPECT_EQ(std::string::npos, query.find_first_not_of("0123456789"));

  struct Case {
    const char* name;
    int status;
  } statuses[] = {{"not found", 404}, {"portal redirect", 302}, {"proxy error", 502}};
  for (const Case& c : statuses) {
    StandIn::SetFault(kProbePath, "status", 0, 0, c.status);
    EXPECT_FALSE(TestProxyConnection(FALSE, "", 0)) << c.name;
  }
  StandIn::ClearFault(kProbePath);

  // Beyond the wait: FALSE at once, and the late answer changes nothing.
  SetProbeWait(400);
  StandIn::SetFault(kProbePath, "stall", 0, 1, 500, 2);
  EXPECT_FALSE(TestProxyConnection(FALSE, "", 0));
  SetProbeWait(10000);
  ::Sleep(2200);  // the stalled probe ends on its own thread
  EXPECT_TRUE(TestProxyConnection(FALSE, "", 0));

  SetNetworkAliveCheck(&NetworkDown);
  int count = StandIn::RequestCount(kProbePath);
  EXPECT_FALSE(TestProxyConnection(FALSE, "", 0));
  EXPECT_EQ(count, StandIn::RequestCount(kProbePath));  // not even asked
}

// The stand-in also answers as a proxy: a support site that cannot be reached directly is
// reached through it.
const char kUnreachableSite[] = "http://support.invalid";

TEST_F(NetworkTest, TheProbeGoesThroughTheGivenProxy) {
  UseSettingsFolder("http://127.0.0.1:1");
  EXPECT_FALSE(TestProxyConnection(FALSE, "", 0));
  UseSettingsFolder(kUnreachableSite);
  EXPECT_FALSE(TestProxyConnection(FALSE, "", 0));
  EXPECT_TRUE(TestProxyConnection(TRUE, "127.0.0.1", StandIn::Port()));
  EXPECT_FALSE(TestProxyConnection(TRUE, "127.0.0.1", 1));
}

TEST_F(NetworkTest, ProgramVersionsCompareAsThreeNumbers) {
  struct Case {
    const char* text;
    int expected;
  } cases[] = {
      {"3.5.1", -1}, {"3.5.0", 0},  {"3.4.9", 1},   {"3.10.0", -1}, {"4.0.0", -1}, {"2.99.99", 1},
      {"3.5", 0},    {"", 0},       {"3.5.0.9", 0}, {"v3.6.0", -1}, {"3..6", 0},   {"3.5.0.", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, CompareProgramVersion(c.text)) << c.text;
}

TEST_F(NetworkTest, AnUpdateIsOfferedOnlyForANewerServerVersion) {
  int prompts = 0;
  static CString s_notes;
  static int* s_prompts;
  s_prompts = &prompts;
  SetUpdatePrompt([](const CString& notes, CWnd*) -> INT_PTR {
    ++*s_prompts;
    s_notes = notes;
    return IDOK;
  });
  // The real start, of the updater's stand-in beside the tests: it records how it was called.
  const CString log = m_folder + "update.log";
  ::SetEnvironmentVariableA("UPDATE_LOG", log);
  auto started = [&] { return ReadBytes(log); };

  struct Case {
    const char* body;
    bool offered;
  } cases[] = {
      {"3.5.1.7@2026-12-30", true},  {"3.5.0.9999@x", false}, {"3.4.9.1@x", false}, {"3.10.0.0@x", true},
      {"3.6.0.0", false},            {"3.6@", false},         {"@3.6.0.1", false},
  };
  for (const Case& c : cases) {
    Reply version(kVersionPath, c.body);
    prompts = 0;
    ::DeleteFileA(log);
    EXPECT_EQ(c.offered, CheckProgramUpdate() != FALSE) << c.body;
    EXPECT_EQ(c.offered ? 1 : 0, prompts) << c.body;
    // The program does not wait for the updater: its record comes when it has run.
    if (c.offered) {
      EXPECT_TRUE(PumpUntil(10000, [&] { return started().find("\r\n") != std::string::npos; })) << c.body;
      EXPECT_EQ(0u, started().find("Update|/Hfjjfhb69792396|")) << started();
    }
  }

  // Exactly four bytes are too few; an error answer is no version.
  {
    Reply tiny(kVersionPath, "9.0@");
    EXPECT_FALSE(CheckProgramUpdate());
  }
  StandIn::SetFault(kVersionPath, "status", 0, 0, 404);
  CString version;
  EXPECT_FALSE(FetchServerVersion(version));
  StandIn::ClearFault(kVersionPath);

  // The user declines: nothing starts.
  Reply newer(kVersionPath, "3.6.0.1@");
  SetUpdatePrompt([](const CString&, CWnd*) -> INT_PTR { return IDCANCEL; });
  ::DeleteFileA(log);
  EXPECT_FALSE(CheckProgramUpdate());
  PumpUntil(500, [] { return false; });
  EXPECT_EQ("", started());
  ::SetEnvironmentVariableA("UPDATE_LOG", NULL);
}

TEST_F(NetworkTest, ReleaseNotesShowTheirFirst260BytesWithoutUnknownCharacters) {
  std::string long_notes(300, 'a');
  long_notes.replace(0, 6, "\xe6\x96\xb0\xe7\x89\x88");  // 新版
  {
    Reply notes(kNotesPath, long_notes);
    CString text;
    ASSERT_TRUE(FetchReleaseNotes(text));
    EXPECT_EQ(CString("\xd0\xc2\xb0\xe6"), text.Left(4));  // GBK
    EXPECT_EQ(4 + 254, text.GetLength());
  }
  {
    Reply notes(kNotesPath, "\xe2\x9c\x93 ok");  // a check mark has no GBK form
    CString text;
    ASSERT_TRUE(FetchReleaseNotes(text));
    EXPECT_EQ(-1, text.Find('?'));
    EXPECT_NE(-1, text.Find("ok"));
  }
  UseSettingsFolder("http://127.0.0.1:1");
  CString none = "old";
  EXPECT_FALSE(FetchReleaseNotes(none));
  EXPECT_TRUE(none.IsEmpty());
}

TEST_F(NetworkTest, TheCheckWindowEndsWithTheProbeAndDropsALateResult) {
  {
    CNetCheckDlg check;
    EXPECT_EQ(IDOK, check.DoModal());
    EXPECT_TRUE(check.m_bDone);
    EXPECT_TRUE(check.m_bResult);
  }
  UseSettingsFolder(kUnreachableSite);
  for (int port : {1, StandIn::Port()}) {
    tagPROXYSET proxy;
    proxy.strHost = "127.0.0.1";
    proxy.nPort = (UINT)port;
    proxy.bEnable = TRUE;
    CNetCheckDlg check;
    check.SetTestProxy(&proxy);
    EXPECT_EQ(IDOK, check.DoModal());
    EXPECT_EQ(port != 1, check.m_bResult != FALSE) << port;
  }
  UseSettingsFolder(StandIn::Url(""));
  // Closed before the probe ends: the window goes, the probe finishes on its own.
  StandIn::SetFault(kProbePath, "stall", 0, 1, 500, 1.5);
  {
    CNetCheckDlg check;
    ModalDriver driver("网络检测", [](HWND hwnd) { ::PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_EQ(IDCANCEL, check.DoModal());
    EXPECT_FALSE(check.m_bDone);
  }
  ::Sleep(2000);
  // Enter and Esc do not end the window.
  MSG enter = {NULL, WM_KEYDOWN, VK_RETURN, 0};
  MSG letter = {NULL, WM_KEYDOWN, 'A', 0};
  EXPECT_TRUE(IsSwallowedDialogKey(&enter));
  EXPECT_FALSE(IsSwallowedDialogKey(&letter));
}

TEST_F(NetworkTest, TheSettingsCentreWritesTheProxyAndTheFolder) {
  CGlobalData* global = CGlobalData::Instance();
  CString oldFolder = global->GetDownloadPathLocation(1);
  CString newFolder = TempFolder("downloads");
  newFolder.TrimRight('\\');
  {
    CProxySettingDlg settings(NULL);
    ModalDriver driver("设置中心", [&](HWND hwnd) {
      EXPECT_FALSE(settings.IsHttpProxySelected());
      EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hwnd, IDC_ADDRESS)));
      settings.SelectHttpProxy();
      EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hwnd, IDC_ADDRESS)));
      ::SetDlgItemTextA(hwnd, IDC_ADDRESS, "proxy.example");
      ::SetDlgItemTextA(hwnd, IDC_PORT, "8080");
      settings.ShowSettingsPage(1);
      EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(hwnd, IDC_ADDRESS)));
      EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(hwnd, IDC_FOLDER)));
      ::SetDlgItemTextA(hwnd, IDC_FOLDER, newFolder);
      ::PostMessage(hwnd, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(IDOK, settings.DoModal());
  }
  const CString ini = ServerIniPath(m_folder);
  EXPECT_EQ(CString("1"), ReadIniText(ini, "Proxy", "Use", ""));
  EXPECT_EQ(CString("proxy.example"), ReadIniText(ini, "Proxy", "Address", ""));
  EXPECT_EQ(CString("8080"), ReadIniText(ini, "Proxy", "Port", ""));
  tagPROXYSET proxy;
  global->GetProxy(&proxy);
  EXPECT_TRUE(proxy.bEnable);
  EXPECT_EQ(CString("proxy.example"), proxy.strHost);
  EXPECT_EQ(8080u, proxy.nPort);
  CString now = global->GetDownloadPathLocation(1);
  now.TrimRight('\\');
  EXPECT_EQ(0, now.CompareNoCase(newFolder)) << (LPCTSTR)now;

  // Back to the browser's proxy with an empty port: Use 0, the address and port stay.
  {
    CProxySettingDlg settings(NULL);
    ModalDriver driver("设置中心", [&](HWND hwnd) {
      EXPECT_TRUE(settings.IsHttpProxySelected());
      settings.SelectBrowserProxy();
      ::SetDlgItemTextA(hwnd, IDC_PORT, "");
      ::PostMessage(hwnd, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(IDOK, settings.DoModal());
  }
  EXPECT_EQ(CString("0"), ReadIniText(ini, "Proxy", "Use", ""));
  EXPECT_EQ(CString("8080"), ReadIniText(ini, "Proxy", "Port", ""));
  global->GetProxy(&proxy);
  EXPECT_FALSE(proxy.bEnable);
  EXPECT_EQ(CString("proxy.example"), proxy.strHost);

  // An HTTP proxy with an empty port: stored as typed, 0 in the core library.
  {
    CProxySettingDlg settings(NULL);
    ModalDriver driver("设置中心", [&](HWND hwnd) {
      settings.SelectHttpProxy();
      ::SetDlgItemTextA(hwnd, IDC_PORT, "");
      ::PostMessage(hwnd, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(IDOK, settings.DoModal());
  }
  EXPECT_EQ(CString(""), ReadIniText(ini, "Proxy", "Port", "unset"));
  global->GetProxy(&proxy);
  EXPECT_EQ(0u, proxy.nPort);

  // Cancel writes nothing.
  {
    CProxySettingDlg settings(NULL);
    ModalDriver driver("设置中心", [&](HWND hwnd) {
      settings.SelectBrowserProxy();
      ::PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(IDCANCEL, settings.DoModal());
  }
  EXPECT_EQ(CString("1"), ReadIniText(ini, "Proxy", "Use", ""));
  global->SetDownloadPathLocation(0, oldFolder);
  global->SetProxy(FALSE, "", 0);
}

TEST_F(NetworkTest, TheConnectionTestProbesWithTheChosenProxyAndKeepsTheStoredOne) {
  CGlobalData::Instance()->SetProxy(TRUE, "127.0.0.1", 1);  // a proxy that answers nothing
  CString shown;
  CProxySettingDlg settings(NULL);
  HWND centre = NULL;
  ModalDriver driver("设置中心", [&](HWND hwnd) {
    centre = hwnd;
    settings.SelectBrowserProxy();
    ::PostMessage(hwnd, WM_COMMAND, IDC_TEST_CONNECTION, 0);
  });
  driver.Then("OrsenaViremo", [&](HWND box) {
    shown = app_test::StaticTexts(box);
    ::PostMessage(box, WM_COMMAND, IDOK, 0);
    ::PostMessage(centre, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(IDCANCEL, settings.DoModal());
  EXPECT_NE(-1, shown.Find("测试连接成功。")) << (LPCTSTR)shown;
  tagPROXYSET proxy;
  CGlobalData::Instance()->GetProxy(&proxy);
  EXPECT_TRUE(proxy.bEnable);
  CGlobalData::Instance()->SetProxy(FALSE, "", 0);
}

// The main window reaches the network check and the settings centre through its services.
TEST_F(NetworkTest, TheMainWindowsServicesRunTheCheckAndTheSettingsCentre) {
  CMainWindowServices services;
  EXPECT_TRUE(services.RunNetworkCheck(NULL));
  UseSettingsFolder("http://127.0.0.1:1");
  EXPECT_FALSE(services.RunNetworkCheck(NULL));
  ModalDriver driver("设置中心", [](HWND hwnd) { ::PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0); });
  EXPECT_FALSE(services.RunSettingsCentre(NULL, TRUE));
}

}  // namespace
