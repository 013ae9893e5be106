// The main road with the real main window: the serial number from the serial-reader control,
// the catalogue number from the web service and the catalogue from the download server (the
// stand-in, through the real Corvane.dll and TessaroEntry.dll), classification against a fake
// machine, the main button, the batch download through the real Zarvil.dll (one package cut
// once and resumed), the real 7-Zip and the signed recording setup, and the completion offer.
// Runs from a folder of its own whose Corvane.ini points at the stand-in.
#include <gtest/gtest.h>

#include <windows.h>
#include <gdiplus.h>
#include <shlobj.h>

#include <string>

#include "CatalogueTestSupport.h"
#include "DriverListItem.h"
#include "GdiplusEnvironment.h"
#include "ListTestSupport.h"
#include "SharedHelpers.h"
#include "SingleInstance.h"
#include "StandIn.h"
#include "TessaroDlg.h"

using namespace app_test;

namespace {

std::string Run() { return "road-" + RunId(); }
std::string CatalogueBase() { return "/" + Run() + "/Pallith/"; }

CString WwwFile(const std::string& path) {
  CString file = CString(StandIn::WwwDir().c_str()) + path.c_str();
  file.Replace('/', '\\');
  SHCreateDirectoryExA(NULL, file.Left(file.ReverseFind('\\')), NULL);
  return file;
}

// The fake machine: three devices without a working driver (problem 28).
struct RoadMachine {
  FakeMachine machine;
  RoadMachine() {
    machine.devices.devices = {
        FakeDevice("PCI\\VEN_C0DE&DEV_7A01&SUBSYS_00000000&REV_01", "Audio", NULL, NULL),
        FakeDevice("PCI\\VEN_C0DE&DEV_7A02&SUBSYS_00000000&REV_01", "Reader", NULL, NULL),
        FakeDevice("PCI\\VEN_C0DE&DEV_7A03&SUBSYS_00000000&REV_01", "Video", NULL, NULL),
    };
    machine.status.problems["PCI\\VEN_C0DE&DEV_7A03&SUBSYS_00000000&REV_01"] = 28;
    machine.status.problems["PCI\\VEN_C0DE&DEV_7A01&SUBSYS_00000000&REV_01"] = 28;
    machine.status.problems["PCI\\VEN_C0DE&DEV_7A02&SUBSYS_00000000&REV_01"] = 28;
  }
};

std::string Item(const char* id, const char* hardware, const std::string& extra = "") {
  return std::string("<Item><Id>") + id + "</Id><Name>" + id + "</Name><Part>声卡驱动</Part><Version>1.0</Version>"
         "<Size>1 MB</Size><MainFile>Pkg\\SignedSetup.exe</MainFile><CommandLine>/S</CommandLine>"
         "<Hardid><i>" + hardware + "</i></Hardid><Timeout>60</Timeout>" + extra + "</Item>";
}

::testing::Environment* const gdiplus = ::testing::AddGlobalTestEnvironment(new app_test::GdiplusEnvironment);

class MainRoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WriteBytes(GetModuleDirectory() + "Corvane.ini", StandIn::WebServiceIni());
    typedef HRESULT(WINAPI * RegisterProc)();
    HMODULE reader = ::LoadLibraryA(GetModuleDirectory() + "SNReader.dll");
    ASSERT_TRUE(reader != NULL);
    RegisterProc registerServer = (RegisterProc)::GetProcAddress(reader, "DllRegisterServer");
    ASSERT_TRUE(registerServer && SUCCEEDED(registerServer()));
    RegisterMainWindowClass();
    AfxEnableControlContainer();  // the serial-reader control of the window's template
  }
  void SetUp() override {
    m_downloads = UseDownloadFolder("road");
    WriteBytes(UserSettingsPath(), "[Download]\r\n");
    CGlobalData* data = CGlobalData::Instance();
    data->SetTessaroType(0);
    data->m_strDownloadUrl = StandIn::Url(CatalogueBase()).c_str();
    m_setupLog = TempFolder("roadsetup") + "setup.log";
    ::SetEnvironmentVariableA("OSTRAND_SETUP_LOG", m_setupLog);
    ::SetEnvironmentVariableA("SNREADER_SERIAL", ("ROAD" + RunId()).c_str());
  }
  void TearDown() override {
    if (window) {
      window->DestroyWindow();
      window.reset();
    }
    CGlobalData::Instance()->SetMainWnd(NULL);
    ::SetEnvironmentVariableA("OSTRAND_SETUP_LOG", NULL);
    ::SetEnvironmentVariableA("SNREADER_SERIAL", NULL);
  }

  // Serves the catalogue (number Demo0001, the stand-in's answer for unknown machines) and a
  // package holding the signed recording setup for each driver entry.
  void Serve(const std::string& drivers, const std::vector<std::string>& packages) {
    std::string catalogue = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DriverDiskConfig><DiskInfo><DiskNum>Demo0001"
                            "</DiskNum><DiskName>Road Test</DiskName></DiskInfo><Driver>" + drivers +
                            "</Driver><Software><Item><Id>help</Id><Name>Orsena Road Help</Name><ProgIdentity>2"
                            "</ProgIdentity><RestartCount>1</RestartCount></Item></Software></DriverDiskConfig>";
    WriteBytes(WwwFile(CatalogueBase() + "Demo0001/DriverDiskConfig.xml"), catalogue);
    CString stage = TempFolder("roadstage");
    ASSERT_TRUE(::CopyFileA(GetModuleDirectory() + "..\\app-fixtures\\SignedSetup.exe", stage + "SignedSetup.exe", FALSE));
    for (const std::string& id : packages)
      ASSERT_TRUE(MakeArchive(stage, "SignedSetup.exe", WwwFile(CatalogueBase() + "Demo0001/Driver/" + id + ".bin")));
  }

  void Open() {
    window.reset(new CTessaroDlg(NULL, &services));
    window->SetBatchPauses(10, 100);
    ASSERT_TRUE(window->Create());
    window->ShowWindow(SW_SHOW);
  }

  int CountState(int state) {
    int n = 0;
    for (int row = 0; row < window->DriverList().GetCount(); ++row) {
      DriverListItem* item = window->DriverList().GetItem(row);
      if (item && !item->IsHeader() && item->state == state) ++n;
    }
    return n;
  }

  FakeMainWindowServices services;
  std::unique_ptr<CTessaroDlg> window;
  RoadMachine machine;
  CString m_downloads, m_setupLog;
};

}  // namespace

TEST_F(MainRoadTest, FromTheSerialNumberToTheRestartOffer) {
  Serve(Item("road-audio", "C0DE_7A01") + Item("road-reader", "C0DE_7A02") +
            Item("road-video", "C0DE_7A03"),
        {"road-audio", "road-reader", "road-video"});
  // The second package is cut once in the middle and resumed.
  std::string cut = CatalogueBase() + "Demo0001/Driver/road-reader.bin";
  ASSERT_TRUE(StandIn::SetFault(cut, "cut", 200, 1));
  Open();

  // Steps 1-3: the catalogue is found, fetched and classified; the lists fill.
  ASSERT_TRUE(PumpUntil(30000, [&] { return window->GetMainState() == MAIN_IDLE; }))
      << window->GetMainState() << " reader " << (LPCTSTR)window->m_strIdentification;
  EXPECT_EQ(CString("ROAD") + RunId().c_str(), CGlobalData::Instance()->GetReader());
  EXPECT_TRUE(window->DriverList().IsWindowVisible());
  EXPECT_EQ(3, CountState(ITEM_TO_DOWNLOAD));
  EXPECT_EQ(3, window->Panel().GetRingEntries());
  EXPECT_EQ(3, window->Panel().GetRingToDo());
  EXPECT_EQ(0, window->Panel().GetPercent());
  EXPECT_GT(window->SoftwareList().GetCount(), 0);

  // Step 4-7: the main button downloads, installs and offers the restart.
  window->ClickButton(window->Panel().m_pMainAction);
  EXPECT_EQ(MAIN_DOWNLOADING, window->GetMainState());
  ASSERT_TRUE(PumpUntil(90000, [&] { return services.finishedCalls == 1; })) << window->GetMainState();
  EXPECT_EQ(3, CountState(ITEM_INSTALL_COMPLETE));
  EXPECT_EQ(MAIN_ALL_DONE, window->GetMainState());
  EXPECT_EQ(100, window->Panel().GetPercent());
  EXPECT_EQ(0, window->Panel().GetRingToDo());
  EXPECT_GE(StandIn::RequestCount(cut), 2);  // cut once, then resumed
  std::string log = ReadBytes(m_setupLog);
  int runs = 0;
  for (size_t at = log.find("cmd="); at != std::string::npos; at = log.find("cmd=", at + 1)) ++runs;
  EXPECT_EQ(3, runs) << log;
  EXPECT_NE(log.find("SignedSetup.exe\" /S"), std::string::npos) << log;
  // The packages arrived whole (the cut one too): the setup unpacked from them is the fixture.
  std::string fixture = ReadBytes(GetModuleDirectory() + "..\\app-fixtures\\SignedSetup.exe");
  std::string unpacked = ReadBytes(m_downloads + "Demo0001\\Pkg\\SignedSetup.exe");
  EXPECT_EQ(fixture.size(), unpacked.size());
  EXPECT_TRUE(fixture == unpacked);
  EXPECT_TRUE(services.messages.empty());
}

TEST_F(MainRoadTest, AStoppedBatchReturnsToTheIdleViewWithoutInstalling) {
  Serve(Item("stop-audio", "C0DE_7A01") + Item("stop-reader", "C0DE_7A02"), {"stop-audio", "stop-reader"});
  // Slow packages: the stop comes while they download.
  for (const char* id : {"stop-audio", "stop-reader"})
    ASSERT_TRUE(StandIn::SetFault(CatalogueBase() + "Demo0001/Driver/" + id + ".bin", "stall", 100, 0, 500, 20));
  Open();
  ASSERT_TRUE(PumpUntil(60000, [&] { return window->GetMainState() == MAIN_IDLE; }));
  window->ClickButton(window->Panel().m_pMainAction);
  ASSERT_TRUE(PumpUntil(20000, [&] { return CountState(ITEM_DOWNLOADING) + CountState(ITEM_QUEUED) > 0; }));
  window->SendMessage(WM_WORKER_NOTIFY, NOTIFY_STOP_DOWNLOADS, 0);
  ASSERT_TRUE(PumpUntil(30000, [&] { return window->GetMainState() == MAIN_IDLE; }));
  EXPECT_EQ(0, services.finishedCalls);
  EXPECT_EQ(0, CountState(ITEM_INSTALL_COMPLETE));
  EXPECT_TRUE(window->Panel().m_pMainAction->IsVisible());
  for (const char* id : {"stop-audio", "stop-reader"})
    StandIn::ClearFault(CatalogueBase() + "Demo0001/Driver/" + id + ".bin");
}
