// The main window's embedded pages, drawn by the browser stand-in: each page's ready rule and
// its place at two window sizes and on each tab, the driver-detail page of a failed catalogue
// with its error view and retry, the clicks in that page as the message loop hands them to the
// window, and the warranty offer.
#include <gtest/gtest.h>

#include <windows.h>
#include <gdiplus.h>

#include <string>
#include <vector>

#include <BrowserStandIn.h>
#include <GlobalData.h>
#include <StandIn.h>

#include "AppTestSupport.h"
#include "CatalogueTestSupport.h"
#include "EmbeddedPages.h"
#include "GdiplusEnvironment.h"
#include "ListTestSupport.h"
#include "ServerIni.h"
#include "SingleInstance.h"
#include "TessaroDlg.h"

using namespace app_test;

namespace {

// The pages of this test live in a folder of the stand-in's own: other tests that read the
// shared page paths are never disturbed.
const char kPagesBase[] = "/main_pages";
const char kDetailPage[] =
    "<html><head><meta charset=\"utf-8\"></head><body>"
    "<p>\xe9\xa9\xb1\xe5\x8a\xa8\xe8\xaf\xa6\xe6\x83\x85 Orsena E40</p>"
    "<p><span id=\"VirmoFeedback\">\xe6\x84\x8f\xe8\xa7\x81\xe5\x8f\x8d\xe9\xa6\x88</span></p>"
    "<p><a href=\"file:///C:/windows/notepad.exe\">local file</a></p>"
    "<p><a href=\"http://127.0.0.1:1/pic\"><img alt=\"pic\"> with a picture</a></p>"
    "<p><a href=\"http://127.0.0.1:1/driver\">driver download</a></p></body></html>";

void WritePage(const std::string& path, const std::string& body) {
  std::string file = StandIn::WwwDir() + kPagesBase + path;
  for (char& c : file)
    if (c == '/') c = '\\';
  for (size_t slash = file.find('\\', 3); slash != std::string::npos; slash = file.find('\\', slash + 1))
    ::CreateDirectoryA(file.substr(0, slash).c_str(), NULL);
  WriteBytes(file.c_str(), body);
}

CRect ChildRect(CWnd& parent, CWnd& child) {
  CRect rect;
  child.GetWindowRect(&rect);
  parent.ScreenToClient(&rect);
  return rect;
}

// For people to look at: with MAIN_PAGES_HOLD_SECONDS set, the window stays on the display that
// long, for a picture of the screen.
void HoldForAPicture() {
  char text[16] = "";
  if (!::GetEnvironmentVariableA("MAIN_PAGES_HOLD_SECONDS", text, sizeof text)) return;
  PumpUntil(1000 * (DWORD)atoi(text), [] { return false; });
}

::testing::Environment* const gdiplus = ::testing::AddGlobalTestEnvironment(new app_test::GdiplusEnvironment);

class MainPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::OleInitialize(NULL);
    BrowserStandInRegister();
    RegisterMainWindowClass();
    for (const char* page : {"main_01_right.html", "main_02_software.html", "main_03_eservice.html"})
      WritePage(std::string("/webservice/virmo_html/") + page, std::string("<html><body><p>") + page + "</p></body></html>");
    WritePage("/webservice/ViewDriver1.aspx", kDetailPage);
    m_settings = TempFolder("main_pages");
    UseServers(StandIn::Url(kPagesBase).c_str());
    UseDownloadFolder("main_pages_dl");
    CGlobalData::Instance()->SetTessaroType(0);
    CGlobalData::Instance()->SetReader("VIVA_815");
    CGlobalData::Instance()->SetMachineType("ABC");
    WriteBytes(UserSettingsPath(), "[Download]\r\n");
    window.reset(new CTessaroDlg(NULL, &services));
    ASSERT_TRUE(window->Create());
    window->KillTimer(CTessaroDlg::TIMER_WIZARD);
    window->ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    window->DestroyWindow();
    window.reset();
    CGlobalData::Instance()->SetMainWnd(NULL);
    SetSettingsFolder(CString());
  }
  void UseServers(const CString& base) {
    CString ini = "[Servers]\r\n";
    for (const char* key : {"Update", "Support", "Shop"}) ini += CString(key) + "=" + base + "\r\n";
    WriteBytes(m_settings + "Server.ini", (LPCTSTR)ini);
    SetSettingsFolder(m_settings);
  }
  BOOL WaitReady(int id) {
    return PumpUntil(10000, [&] { return window->IsPageReady(id) != FALSE; });
  }
  // The catalogue worker reports that the download server has no catalogue for this machine.
  void FailCatalogue() {
    CConfigDataParameter* record = new CConfigDataParameter;
    record->nFailReason = CConfigDataParameter::FAIL_NO_CATALOGUE;
    record->worker = new IdleWorker(window.get(), FALSE);
    record->worker->m_pParameter = record;
    window->SendMessage(WM_WORKER_NOTIFY, NOTIFY_CONFIG_DONE, (LPARAM)record);
  }
  // A button message as the message loop hands it over: the pre-filter first, then the window.
  void Deliver(HWND hwnd, UINT message, POINT client) {
    MSG msg = {hwnd, message, message == WM_LBUTTONDOWN ? (WPARAM)MK_LBUTTON : 0, MAKELPARAM(client.x, client.y)};
    msg.pt = client;
    ::ClientToScreen(hwnd, &msg.pt);
    if (!AfxPreTranslateMessage(&msg)) ::DispatchMessage(&msg);
  }
  std::string PageAddress(int id) { return BrowserStandInState(window->PageControl(id).m_hWnd).address; }

  FakeMainWindowServices services;
  std::unique_ptr<CTessaroDlg> window;
  CString m_settings;
};

}  // namespace

TEST_F(MainPagesTest, EachPageTakesItsPlaceOnceReadyAndOnlyOnItsTab) {
  ASSERT_TRUE(WaitReady(IDC_PAGE_RIGHT));
  ASSERT_TRUE(WaitReady(IDC_PAGE_SOFTWARE));
  EXPECT_TRUE(window->IsPageReady(IDC_PAGE_SERVICE));  // with its first, blank document
  EXPECT_NE(std::string::npos, PageAddress(IDC_PAGE_RIGHT).find("main_01_right.html?keys=drv"));
  EXPECT_NE(std::string::npos, PageAddress(IDC_PAGE_SERVICE).find("main_03_eservice.html?keys=eservice"));
  // The host handler is on the page: no menu of its own.
  ::SendMessage(window->PageControl(IDC_PAGE_RIGHT).m_hWnd, WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
  EXPECT_EQ(0, BrowserStandInState(window->PageControl(IDC_PAGE_RIGHT).m_hWnd).contextMenus);

  const CRect none(0, 0, 0, 0);
  for (CSize size : {CSize(960, 670), CSize(1100, 760)}) {
    window->SetWindowPos(NULL, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    CRect client;
    window->GetClientRect(&client);
    const int W = client.Width(), H = client.Height();
    CMainCtrlManager& panel = window->Panel();

    window->ClickButton(panel.m_pDriverTab);
    ASSERT_TRUE(WaitReady(IDC_PAGE_RIGHT));
    EXPECT_EQ(CRect(W - 245, 232, W, H - 13), ChildRect(*window, window->PageControl(IDC_PAGE_RIGHT))) << W;
    EXPECT_EQ(none, ChildRect(*window, window->PageControl(IDC_PAGE_SOFTWARE))) << W;
    EXPECT_EQ(none, ChildRect(*window, window->PageControl(IDC_PAGE_SERVICE))) << W;

    // Another tab: the right-hand page goes until its own page has loaded.
    window->ClickButton(panel.m_pSoftwareTab);
    EXPECT_FALSE(window->IsPageReady(IDC_PAGE_RIGHT));
    EXPECT_EQ(0, ChildRect(*window, window->PageControl(IDC_PAGE_RIGHT)).Width());
    EXPECT_EQ(CRect(0, H - 170, W - 258, H - 20), ChildRect(*window, window->PageControl(IDC_PAGE_SOFTWARE))) << W;
    ASSERT_TRUE(WaitReady(IDC_PAGE_RIGHT));
    EXPECT_NE(std::string::npos, PageAddress(IDC_PAGE_RIGHT).find("keys=software"));
    EXPECT_EQ(CRect(W - 245, 232, W, H - 13), ChildRect(*window, window->PageControl(IDC_PAGE_RIGHT))) << W;

    window->SendMessage(WM_CAPTION_COMMAND, CAPTION_SERVICE_TAB, 0);
    EXPECT_EQ(CRect(0, 232, W - 258, H - 13), ChildRect(*window, window->PageControl(IDC_PAGE_SERVICE))) << W;
    EXPECT_EQ(0, ChildRect(*window, window->PageControl(IDC_PAGE_SOFTWARE)).Width()) << W;
    ASSERT_TRUE(WaitReady(IDC_PAGE_RIGHT));
    EXPECT_NE(std::string::npos, PageAddress(IDC_PAGE_RIGHT).find("keys=eservice"));
    // The driver-detail page has not been asked for.
    EXPECT_FALSE(window->PageControl(IDC_PAGE_DETAIL).IsWindowVisible());
  }
}

TEST_F(MainPagesTest, TheDriverPageOfAFailedCatalogueAndItsClicks) {
  FailCatalogue();
  EXPECT_EQ(MAIN_CATALOGUE_FAILED, window->GetMainState());
  ASSERT_TRUE(WaitReady(IDC_PAGE_DETAIL));
  CExplorer1& page = window->PageControl(IDC_PAGE_DETAIL);
  EXPECT_NE(std::string::npos, PageAddress(IDC_PAGE_DETAIL).find("MachineId=815&"));
  EXPECT_NE(std::string::npos, PageAddress(IDC_PAGE_DETAIL).find("typename=ABC&"));
  CRect client;
  window->GetClientRect(&client);
  EXPECT_EQ(CRect(0, 232, client.Width() - 260, client.Height()), ChildRect(*window, page));
  EXPECT_TRUE(page.IsWindowVisible());
  EXPECT_FALSE(window->StatusPage()->IsWindowVisible());
  ASSERT_TRUE(WaitReady(IDC_PAGE_RIGHT));
  HoldForAPicture();

  struct Case {
    const char* key;
    int left;  // pixels into the element, -1 its centre
    int feedback;
    const char* opened;  // "" nothing
  } cases[] = {
      {"virmofeedback", -1, 1, ""},
      {"file:", -1, 0, ""},          // never handed to the shell
      {"1/pic", 3, 0, ""},            // the picture inside the link, not the link
      {"1/driver", -1, 0, "http://127.0.0.1:1/driver"},
  };
  for (const Case& c : cases) {
    services.feedbackCalls = 0;
    services.opened.clear();
    RECT rc;
    ASSERT_TRUE(BrowserStandInFindElement(page.m_hWnd, c.key, &rc)) << c.key;
    POINT pt = {c.left < 0 ? (rc.left + rc.right) / 2 : rc.left + c.left, (rc.top + rc.bottom) / 2};
    Deliver(page.m_hWnd, WM_LBUTTONDOWN, pt);
    EXPECT_EQ(c.feedback, services.feedbackCalls) << c.key;
    EXPECT_EQ(c.opened[0] ? 1u : 0u, services.opened.size()) << c.key;
    if (c.opened[0] && !services.opened.empty()) {
      EXPECT_EQ(c.opened, services.opened[0]);
    }
  }
  // The click reaches the page too: it follows the link (to a server that is not there), and
  // the browser's error page changes nothing of the first, successful load.
  RECT rc;
  ASSERT_TRUE(BrowserStandInFindElement(page.m_hWnd, "1/driver", &rc));
  int completed = BrowserStandInState(page.m_hWnd).documentsCompleted;
  Deliver(page.m_hWnd, WM_LBUTTONUP, POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
  ASSERT_TRUE(PumpUntil(10000, [&] { return BrowserStandInState(page.m_hWnd).documentsCompleted > completed; }));
  EXPECT_NE(std::string::npos, PageAddress(IDC_PAGE_DETAIL).find("/driver"));
  EXPECT_TRUE(window->IsPageReady(IDC_PAGE_DETAIL));
  EXPECT_FALSE(window->StatusPage()->IsWindowVisible());

  // A click outside the page, or on a page that is not shown, does nothing.
  services.opened.clear();
  window->ClickButton(window->Panel().m_pSoftwareTab);
  Deliver(page.m_hWnd, WM_LBUTTONDOWN, POINT{5, 5});
  EXPECT_TRUE(services.opened.empty());
  EXPECT_EQ(0, services.feedbackCalls);
}

TEST_F(MainPagesTest, AnUnreachablePageShowsTheStatusPageUntilARetryLoadsIt) {
  UseServers("http://127.0.0.1:1");
  FailCatalogue();
  ASSERT_TRUE(PumpUntil(10000, [&] { return window->StatusPage()->GetView() == CTemplateDlg::VIEW_UNREACHABLE; }));
  EXPECT_TRUE(window->StatusPage()->IsWindowVisible());
  EXPECT_FALSE(window->IsPageReady(IDC_PAGE_DETAIL));
  EXPECT_EQ(0, ChildRect(*window, window->PageControl(IDC_PAGE_DETAIL)).Width());

  UseServers(StandIn::Url(kPagesBase).c_str());
  window->OnRetryPage();
  EXPECT_EQ(CTemplateDlg::VIEW_LOADING, window->StatusPage()->GetView());
  ASSERT_TRUE(WaitReady(IDC_PAGE_DETAIL));
  EXPECT_FALSE(window->StatusPage()->IsWindowVisible());
  EXPECT_GT(ChildRect(*window, window->PageControl(IDC_PAGE_DETAIL)).Width(), 0);
}

TEST_F(MainPagesTest, TheWarrantyOfferIsForTheMachineWhenItIsKnown) {
  const std::string shop = StandIn::Url(kPagesBase);
  window->m_strIdentification.Empty();
  window->OpenWarrantyShop();
  window->m_strIdentification = "ABCDEFGHIJKLMN";
  window->OpenWarrantyShop();
  ASSERT_EQ(2u, services.opened.size());
  EXPECT_EQ(shop + "/Products/Classification.aspx?bigClassID=&ClassID=37255377-542d-420d-a026-7b83c6120a4f"
                   "&Year=1&Type=Expend&intcmp=warranty_from_virmo",
            services.opened[0]);
  EXPECT_EQ(shop + "/Products/HostNumberRecommended.aspx?intcmp=warranty_from_virmo&MachineNo=ABCDEFGHIJKLMN",
            services.opened[1]);
}

// The tooltip's text for the driver list (its one tool: the list window).
CString TipText(CTessaroDlg& window) {
  char text[256] = "";
  TTTOOLINFOA info = {sizeof info};
  info.uFlags = TTF_IDISHWND;
  info.hwnd = window.m_hWnd;
  info.uId = (UINT_PTR)window.DriverList().m_hWnd;
  info.lpszText = text;
  window.ListTooltip().SendMessage(TTM_GETTEXTA, sizeof text, (LPARAM)&info);
  return text;
}

TEST_F(MainPagesTest, TheDriverListsTooltipNamesTheRowUnderTheCursor) {
  CatalogueMachine machine;
  TempFile catalogue(Catalogue("<Item><Id>audio</Id><Name>Audio</Name><Hardid><i>10EC_0269</i></Hardid></Item>"
                               "<Item><Id>receiver</Id><Name>Receiver</Name><Hardid><i>046D_C52B</i></Hardid></Item>"));
  window->SetCachedCataloguePath(catalogue.Path());
  CConfigDataParameter* record = new CConfigDataParameter;
  record->strDiskNum = record->strDiskFolder = "1234";
  record->worker = new IdleWorker(window.get(), TRUE);
  record->worker->m_pParameter = record;
  window->SendMessage(WM_WORKER_NOTIFY, NOTIFY_CONFIG_DONE, (LPARAM)record);
  CDriverListCtrl& list = window->DriverList();
  ASSERT_TRUE(list.IsWindowVisible());
  std::vector<int> entries;  // the rows of drivers, not of group headers
  for (int row = 0; row < list.GetCount(); ++row)
    if (!list.GetItem(row)->IsHeader()) entries.push_back(row);
  ASSERT_EQ(2u, entries.size());
  // Nothing of another program may lie over the list while the cursor is on it.
  window->SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

  auto moveTo = [&](int row, int dx) {
    CRect item;
    list.GetItemRect(row, &item);
    CPoint pt(item.left + 40 + dx, item.top + 5);
    list.ClientToScreen(&pt);
    ::SetCursorPos(pt.x, pt.y);
    Deliver(list.m_hWnd, WM_MOUSEMOVE, CPoint(item.left + 40 + dx, item.top + 5));
  };
  struct Case {
    int row, dx;
    bool setAgain;  // the text becomes the row's name again
  } cases[] = {
      {0, 0, true},
      {0, 4, false},  // less than 5 pixels within the row: kept
      {0, 9, true},   // 5 pixels or more
      {1, 9, true},   // another row
  };  // rows: indices into the entries
  for (const Case& c : cases) {
    window->ListTooltip().UpdateTipText("kept", &list, 0);
    int row = entries[c.row];
    moveTo(row, c.dx);
    EXPECT_EQ(c.setAgain ? list.GetItem(row)->name : CString("kept"), TipText(*window)) << row << "/" << c.dx;
  }
  window->SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}
