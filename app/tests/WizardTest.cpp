// The start-up wizard against the server stand-in: its pages and their order, the
// identification page in both views with the product tree drawn by the browser stand-in, and
// the offline page's configuration list.
#include <gtest/gtest.h>

#include <BrowserStandIn.h>
#include <GlobalData.h>
#include <StandIn.h>

#include "AppTestSupport.h"
#include "NetworkProbe.h"
#include "PCTypeSelDlg.h"
#include "ProcessDlg.h"
#include "ServerIni.h"
#include "TessaroApp.h"

using app_test::ModalDriver;
using app_test::StaticTexts;
using app_test::TempFolder;
using app_test::WriteBytes;

namespace {

// The retry test sets its fault on this path and TearDown clears the same one, so a test that
// stops early leaves no 500 answer for the next.
const char kTreePath[] = "/orsena/wsi/Modules/ClientWebProductTreeSearch.aspx";

// Given to SetNetworkAliveCheck, it brings the wizard up on the settings page; giving NULL takes
// it away again.
BOOL NetworkDown() { return FALSE; }

// Outer size in pixels, frame included, since GetWindowRect covers more than the client area.
CSize WindowSize(CWnd& wnd) {
  CRect rc;
  wnd.GetWindowRect(&rc);
  return rc.Size();
}

// Posted, not sent: the driver's step returns before the command is handled, so a message box or
// the end of the dialog does not run nested inside the step.
void Click(CWnd& page, UINT id) { page.PostMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// Each test starts from the same global state, because the settings folder, the network check and
// CGlobalData outlive a single test.
class WizardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::OleInitialize(NULL);
    BrowserStandInRegister();
    CString folder = TempFolder("wizard");
    CString ini = "[Servers]\r\n";
    for (const char* key : {"Download", "WebService", "Update", "Support", "Shop"})
      ini += CString(key) + "=" + StandIn::Url("").c_str() + "\r\n";
    WriteBytes(folder + "Server.ini", (LPCTSTR)ini);
    SetSettingsFolder(folder);
    SetNetworkAliveCheck(NULL);
    CGlobalData::Instance()->SetProxy(FALSE, "", 0);
    // The type starts at 0, so a 3 or a 1 seen later was set while the wizard ran.
    CGlobalData::Instance()->SetTessaroType(0);
  }
  void TearDown() override {
    StandIn::ClearFault(kTreePath);
    SetNetworkAliveCheck(NULL);
    SetSettingsFolder(CString());
  }
};

// "12345678901" has 11 digits and is refused with a box while the page stays; "  1234567890  "
// loses its blanks, leaves 10 digits and ends the wizard with IDOK.
TEST_F(WizardTest, AWorkingNetworkLeadsToTheIdentificationPageWhichChecksTheSerialLength) {
  CProcessDlg wizard(PAGE_IDENTIFICATION, 3, NULL);
  CString refused;
  CSize serialView, productView, backToSerial;
  // GetSafeHwnd comes first because the wizard has no window until DoModal creates it; only then
  // is the page index asked for.
  ModalDriver driver([&] { return wizard.GetSafeHwnd() && wizard.GetCurrentPageIndex() == PAGE_IDENTIFICATION; },
                     [&] {
                       driver.Ignore(wizard.m_hWnd);
                       EXPECT_EQ(3, CGlobalData::Instance()->GetTessaroType());
                       serialView = WindowSize(wizard);
                       wizard.IdentificationPage().SetIdentification("12345678901");
                       Click(wizard.IdentificationPage(), IDOK);
                     });
  // IsWindow(NULL) is false too, so the wait for the closed box relies on the steps running in
  // order: the box step must have stored its handle first.
  HWND box = NULL;
  driver.Then("OrsenaViremo", [&](HWND hwnd) {
    box = hwnd;
    refused = StaticTexts(hwnd);
    ::PostMessage(hwnd, WM_COMMAND, IDOK, 0);
  });
  driver.When([&] { return !::IsWindow(box); },
              [&] {
                CSNReaderDlg& page = wizard.IdentificationPage();
                EXPECT_EQ(PAGE_IDENTIFICATION, wizard.GetCurrentPageIndex());
                // Mode 1 shows the product view and grows the window from 236 to 400 in height;
                // mode 0 must bring it back to 236, with the width at 715 throughout.
                page.SelectQueryMode(1);
                productView = WindowSize(wizard);
                EXPECT_TRUE(page.IsProductViewShown());
                page.SelectQueryMode(0);
                backToSerial = WindowSize(wizard);
                page.SetIdentification("  1234567890  ");
                Click(page, IDOK);
              });
  // The driver's steps run inside this modal loop, so the values they captured can be compared
  // only after it returns.
  EXPECT_EQ(IDOK, wizard.DoModal());
  EXPECT_NE(-1, refused.Find("请正确填写主机编号。")) << (LPCTSTR)refused;
  EXPECT_EQ(CSize(715, 236), serialView);
  EXPECT_EQ(CSize(715, 400), productView);
  EXPECT_EQ(CSize(715, 236), backToSerial);
  EXPECT_EQ(CString("1234567890"), wizard.m_strResultIdentification);
  // A typed serial carries no machine type; only a product picked in the tree fills it.
  EXPECT_EQ(CString(), wizard.m_strResultMachineType);
}

// One click in the tree both chooses the product and closes the wizard: no OK is pressed here.
TEST_F(WizardTest, AProductChosenInTheTreeIsTheIdentification) {
  CProcessDlg wizard(PAGE_IDENTIFICATION, 3, NULL);
  ModalDriver driver([&] { return wizard.GetSafeHwnd() && wizard.GetCurrentPageIndex() == PAGE_IDENTIFICATION; },
                     [&] { wizard.IdentificationPage().SelectQueryMode(1); });
  // The tree loads after the switch of view, so its elements can be looked up only once it reports
  // loaded.
  driver.When([&] { return wizard.IdentificationPage().IsTreeLoaded(); },
              [&] {
                CPCTypeSelDlg* tree = wizard.IdentificationPage().GetProductTree();
                ASSERT_TRUE(tree && tree->IsWindowVisible());
                RECT rc;
                // The click goes to the middle of the element's rectangle: left 20 and right 80,
                // for example, give x 50.
                ASSERT_TRUE(BrowserStandInFindElement(tree->GetBrowserWnd()->m_hWnd, "categoryId=1002", &rc));
                ::SendMessage(tree->GetBrowserWnd()->m_hWnd, WM_BROWSER_STANDIN_CLICK, 0,
                              MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2));
              });
  EXPECT_EQ(IDOK, wizard.DoModal());
  EXPECT_EQ(CString("VIVA_1002"), wizard.m_strResultIdentification);
  EXPECT_EQ(CString("E40"), wizard.m_strResultMachineType);
}

// Goes from a failed load through the retry link to a loaded tree, all within one wizard run.
TEST_F(WizardTest, TheTreesFailureViewOffersARetry) {
  // Set before the wizard opens, so the very first load of the tree already gets status 500.
  StandIn::SetFault(kTreePath, "status", 0, 0, 500);
  CProcessDlg wizard(PAGE_IDENTIFICATION, 3, NULL);
  bool failedShown = false, treeHidden = false;
  ModalDriver driver([&] { return wizard.GetSafeHwnd() && wizard.GetCurrentPageIndex() == PAGE_IDENTIFICATION; },
                     [&] { wizard.IdentificationPage().SelectQueryMode(1); });
  driver.When([&] { return wizard.IdentificationPage().IsTreeFailed(); },
              [&] {
                CSNReaderDlg& page = wizard.IdentificationPage();
                failedShown = !page.GetRetryLinkRect().IsRectEmpty();
                treeHidden = !page.GetProductTree()->IsWindowVisible();
                // Has to go before the click on the link, or the second load would fail like the
                // first.
                StandIn::ClearFault(kTreePath);
                // The link is an area of the page and not a child window, so the button-up message
                // is sent to the page itself at the link's centre.
                CPoint link = page.GetRetryLinkRect().CenterPoint();
                page.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(link.x, link.y));
              });
  driver.When([&] { return wizard.IdentificationPage().IsTreeLoaded(); },
              [&] {
                EXPECT_TRUE(wizard.IdentificationPage().GetProductTree()->IsWindowVisible());
                Click(wizard.IdentificationPage(), IDC_SN_BACK);  // "返回": the wizard is cancelled
              });
  EXPECT_EQ(IDCANCEL, wizard.DoModal());
  EXPECT_TRUE(failedShown);
  EXPECT_TRUE(treeHidden);
}

TEST_F(WizardTest, WithoutANetworkTheSettingsPageOffersRetryAndOfflineUse) {
  // "Nothing downloaded" must hold whatever other programs of the run left in the shared
  // download folder (the main road copies its catalogue there): this test has an empty one.
  CGlobalData* global = CGlobalData::Instance();
  // The download location lives in the shared CGlobalData, so it is kept here and put back when
  // the test ends.
  CString oldFolder = global->GetDownloadPathLocation(1);
  global->SetDownloadPathLocation(0, TempFolder("nobackup"));
  SetNetworkAliveCheck(&NetworkDown);
  CString noBackup;
  CProcessDlg wizard(PAGE_IDENTIFICATION, 3, NULL);
  ModalDriver driver([&] { return wizard.GetSafeHwnd() && wizard.GetCurrentPageIndex() == PAGE_NET_SETTING; },
                     [&] {
                       driver.Ignore(wizard.m_hWnd);
                       EXPECT_EQ(CSize(715, 236), WindowSize(wizard));
                       Click(wizard.NetSettingPage(), IDOK);  // offline, with nothing downloaded
                     });
  HWND box = NULL;
  driver.Then("OrsenaViremo", [&](HWND hwnd) {
    box = hwnd;
    noBackup = StaticTexts(hwnd);
    ::PostMessage(hwnd, WM_COMMAND, IDOK, 0);
  });
  // A retry while the network is still down comes back to this page; one with it up goes on.
  driver.When([&] { return !::IsWindow(box) && wizard.NetSettingPage().IsWindowVisible(); },
              [&] { Click(wizard.NetSettingPage(), IDC_RETRY); });
  // m_bRetry tells the page's second showing from its first: the retry click is only posted, so
  // without this flag the condition could hold before the click was handled.
  driver.When([&] { return wizard.NetSettingPage().m_bRetry && wizard.NetSettingPage().IsWindowVisible() &&
                           wizard.IsWindowVisible(); },
              [&] {
                EXPECT_EQ(PAGE_NET_SETTING, wizard.GetCurrentPageIndex());
                // The network has to be back before Esc is sent, since that key now repeats the
                // check and should lead on to the identification page.
                SetNetworkAliveCheck(NULL);
                // Esc after a retry checks the network again.
                wizard.NetSettingPage().SendMessage(WM_COMMAND, IDCANCEL, 0);
              });
  driver.When([&] { return wizard.GetCurrentPageIndex() == PAGE_IDENTIFICATION; },
              [&] { Click(wizard.IdentificationPage(), IDC_SN_BACK); });
  EXPECT_EQ(IDCANCEL, wizard.DoModal());
  EXPECT_NE(-1, noBackup.Find("没有检测到您本地的备份驱动，请先下载后，再使用脱机功能。")) << (LPCTSTR)noBackup;
  // The refused offline attempt must not leave the type at 1, the value a successful one ends
  // with.
  EXPECT_EQ(3, global->GetTessaroType());
  global->SetDownloadPathLocation(0, oldFolder);
}

// Here Esc cancels at once although the network is down; after a retry the same key would check
// again instead.
TEST_F(WizardTest, EscBeforeAnyRetryEndsTheWizard) {
  SetNetworkAliveCheck(&NetworkDown);
  CProcessDlg wizard(PAGE_IDENTIFICATION, 3, NULL);
  ModalDriver driver([&] { return wizard.GetSafeHwnd() && wizard.GetCurrentPageIndex() == PAGE_NET_SETTING; },
                     [&] { wizard.NetSettingPage().SendMessage(WM_COMMAND, IDCANCEL, 0); });
  EXPECT_EQ(IDCANCEL, wizard.DoModal());
}

// Of the five entries in the folder only a.xml is listed: it is a file, ends in .xml and has a
// DiskName with text.
TEST_F(WizardTest, OfflineUseListsTheDownloadedConfigurationsAndEndsInRunMode1) {
  CGlobalData* global = CGlobalData::Instance();
  CString oldFolder = global->GetDownloadPathLocation(1);
  CString folder = TempFolder("offline");
  WriteBytes(folder + "a.xml", "<?xml version=\"1.0\"?>\r\n<Disk>\r\n<DiskName>\xe9\xa9\xb1\xe5\x8a\xa8 A</DiskName>\r\n</Disk>\r\n");
  WriteBytes(folder + "b.XML", "<Disk><DiskName></DiskName></Disk>");  // an empty name lists nothing
  // Has a filled DiskName but the wrong extension, so it shows that the extension decides too.
  WriteBytes(folder + "c.txt", "<DiskName>not xml</DiskName>");
  // Right extension, but no DiskName element at all.
  WriteBytes(folder + "d.xml", "<Disk><Name>none</Name></Disk>");
  ::CreateDirectoryA(folder + "e.xml", NULL);
  global->SetDownloadPathLocation(0, folder);
  SetNetworkAliveCheck(&NetworkDown);
  // Must exist before the wizard runs: the path of the chosen configuration is read from it at the
  // end.
  CTessaroApp app;
  CProcessDlg wizard(PAGE_IDENTIFICATION, 3, NULL);
  // Starts at -1 so that an offline page never reached is not mistaken for an empty list, which
  // would give 0.
  int listed = -1;
  CString name;
  ModalDriver driver([&] { return wizard.GetSafeHwnd() && wizard.GetCurrentPageIndex() == PAGE_NET_SETTING; },
                     [&] { Click(wizard.NetSettingPage(), IDOK); });
  driver.When([&] { return wizard.GetCurrentPageIndex() == PAGE_OFFLINE; },
              [&] {
                EXPECT_EQ(CSize(715, 400), WindowSize(wizard));
                listed = wizard.OfflinePage().GetListedCount();
                name = wizard.OfflinePage().GetListedName(0);
                // The test selects nothing in the list, yet OK takes a.xml, the single entry.
                Click(wizard.OfflinePage(), IDC_OFFLINE_OK);
              });
  EXPECT_EQ(IDOK, wizard.DoModal());
  EXPECT_EQ(1, listed);
  // The file holds the name in UTF-8, six bytes before the blank; the page returns it in four GBK
  // bytes.
  EXPECT_EQ(CString("\xc7\xfd\xb6\xaf A"), name);  // GBK
  EXPECT_EQ(1, global->GetTessaroType());
  EXPECT_EQ(0, app.m_strOfflineConfigPath.CompareNoCase(folder + "a.xml")) << (LPCTSTR)app.m_strOfflineConfigPath;
  global->SetDownloadPathLocation(0, oldFolder);
}

}  // namespace
