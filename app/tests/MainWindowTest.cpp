// The main window: construction, layout, the workflow's reactions to its workers, the
// commands and the tray, the pop-up menus, the lists' drawing and scroll bars.
#include <gtest/gtest.h>

#include <windows.h>
#include <gdiplus.h>

#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "GdiplusEnvironment.h"
#include "CatalogueTestSupport.h"
#include "DownloadEveryDriver.h"
#include "ListTestSupport.h"
#include "MenuTemplateWnd.h"
#include "ServerAddresses.h"
#include "ServerIni.h"
#include "SharedHelpers.h"
#include "SingleInstance.h"
#include "TessaroDlg.h"
#include "XWScrollBar.h"

using namespace app_test;

namespace {

// GetWindowRect gives screen coordinates. They are turned into the parent's client coordinates
// here, so a test can compare them with numbers computed from the client width and height.
CRect ChildRect(CWnd& parent, CWnd& child) {
  CRect rect;
  child.GetWindowRect(&rect);
  parent.ScreenToClient(&rect);
  return rect;
}

// The defaults give a ticked row outside the installed and upgrade cases: entryState 0 and
// included 1. Tests override only what they are about, for example Row(ITEM_TO_DOWNLOAD, 0, 0) for
// a row whose tick was removed.
DriverListItem Row(int state, int entryState = 0, int included = 1) {
  DriverListItem item;
  item.name = "驱动";
  item.version = "1.0@2.0";
  item.size = "1 MB";
  // The state is kept in a single byte, so a state constant passed in has to fit in 0 to 255.
  item.state = (BYTE)state;
  item.entryState = entryState;
  item.included = included;
  item.url = "http://127.0.0.1/none/row.bin";
  item.diskNum = "P1";
  return item;
}

::testing::Environment* const gdiplus = ::testing::AddGlobalTestEnvironment(new app_test::GdiplusEnvironment);

// Each test gets its own real window on top of fake services, so dialogs, tray calls and opened
// addresses are only counted or recorded. The window starts in the loading state, and a test moves
// it on with SetMainState or by sending the report a worker would send.
class MainWindowTest : public ::testing::Test {
 protected:
  // The order matters: the window class and the settings file must be in place before the window
  // is created, because creation already depends on both.
  void SetUp() override {
    RegisterMainWindowClass();
    m_folder = UseDownloadFolder("main");
    CGlobalData::Instance()->SetTessaroType(0);
    // The download folder counts as chosen: no folder browser, no first-run settings centre.
    WriteBytes(UserSettingsPath(), "[Download]\r\n");
    window.reset(new CTessaroDlg(NULL, &services));
    ASSERT_TRUE(window->Create());
    window->ShowWindow(SW_SHOW);
    // The condition never holds, so this simply handles waiting messages until the 50 ms are over
    // and the test starts with a settled window.
    PumpUntil(50, [] { return false; });
  }
  // The wizard timer goes first so that it cannot fire during the teardown. The window is
  // destroyed before its object is freed, and the global pointer is cleared so that the next test
  // does not find a deleted window.
  void TearDown() override {
    window->KillTimer(CTessaroDlg::TIMER_WIZARD);
    window->DestroyWindow();
    window.reset();
    CGlobalData::Instance()->SetMainWnd(NULL);
  }
  // Sends rather than posts: when this returns, the window has dealt with the report and the test
  // can check the result at once. The code travels in wParam, the record in lParam.
  LRESULT Notify(UINT code, void* record) { return window->SendMessage(WM_WORKER_NOTIFY, code, (LPARAM)record); }
  void AddRows(const std::vector<DriverListItem>& rows) {
    for (const DriverListItem& row : rows) window->DriverList().AddItem(row);
  }

  // Declared before the window, and therefore destroyed after it: the window holds a pointer to
  // these services for its whole life.
  FakeMainWindowServices services;
  std::unique_ptr<CTessaroDlg> window;
  CString m_folder;
};

}  // namespace

// ---- figures --------------------------------------------------------------------------------

TEST(MainWindowFigures, ScoreIsWithinZeroAndHundredAndHundredWhenNothingIsToDo) {
  // In the first row 98 is 100 less the 2 upgrades, and the division keeps its fraction: 9.8 * 5 =
  // 49, and 100 - 49 - 2 leaves 49. With no upgrades and 10 of 10 to install the same sum is 100 -
  // 10 * 10 = 0. Zero entries must be answered before the division.
  struct Case {
    int upgrades, toInstall, entries, score;
  } cases[] = {
      {2, 5, 10, 49},   // 100 - (98 / 10) * 5 - 2
      {0, 0, 0, 100},   // no driver entries at all
      {0, 0, 7, 100},   // everything installed
      {0, 10, 10, 0},   // nothing installed
      {3, 0, 3, 97},    // only upgrades
      {0, 9, 1, 0},     // counts from a broken list never go below 0
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.score, ProgressScore(c.upgrades, c.toInstall, c.entries)) << c.upgrades << "/" << c.toInstall;
}

TEST(MainWindowFigures, CatalogueCopyIsAPlainFileName) {
  // The disk name comes from the catalogue and must not lead out of the download folder.
  // Separators, colons, wildcards and the dots of ".." disappear, and a blank becomes an
  // underscore. If nothing is left the answer is an empty string, not a bare ".xml", so a caller
  // can tell that there is no usable name.
  struct Case {
    const char* diskName;
    const char* file;
  } cases[] = {
      {"Disk 7/X", "Disk_7X.xml"},
      {"..\\..\\Windows\\win", "Windowswin.xml"},
      {"C:evil?*", "Cevil.xml"},
      {"..", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.file, CatalogueCopyName(c.diskName)) << c.diskName;
}

// ---- pop-up menus ---------------------------------------------------------------------------

TEST(MenuWindow, GrowsWithItemsAndSendsTheChosenIdToItsOwner) {
  // Records the messages it is sent, and is declared before the menu so that it outlives the menu
  // that points to it.
  RecorderWindow owner;
  CMenuTemplateWnd menu(IDD_POPUP_MENU, &owner);
  ASSERT_TRUE(menu.Create(CWnd::GetDesktopWindow()));
  menu.AddMenuItem("一", NULL, 11);
  menu.AddMenuItem("二", NULL, 12);
  // An empty text with the id -1 makes a separator, which is lower than an item and cannot be
  // chosen.
  menu.AddMenuItem("", NULL, -1);
  menu.AddMenuItem("三", NULL, 13);
  // Three items of 22, a separator of 11 and a margin of 5 above and below: 66 + 11 + 10 = 87.
  EXPECT_EQ(22 * 3 + 11 + 10, menu.GetMenuHeight());
  EXPECT_GE(menu.GetMenuWidth(), 60);
  CClientDC dc(&menu);
  // Eighty wide letters exceed the minimum width of 60, so the menu has to grow to the list's own
  // measure of its widest text, with nothing added to it.
  CString wide('W', 80);
  int wideWidth = menu.List().GetTextWidth(&dc, wide);
  menu.AddMenuItem(wide, NULL, 14);
  EXPECT_EQ(wideWidth, menu.GetMenuWidth());

  menu.ShowAt(100, 100);
  menu.UpdateWindow();  // painting lays the items out
  ASSERT_TRUE(menu.IsWindowVisible());
  // Rows: 5..27 "一", 27..49 "二", 49..60 separator, 60..82 "三".
  struct Click {
    // 54 falls on the separator and -40 lies above the window. Both close the menu without a
    // command.
    int y;
    int id;  // 0: no command
  } clicks[] = {{16, 11}, {70, 13}, {54, 0}, {-40, 0}};
  for (const Click& c : clicks) {
    owner.received.clear();
    menu.ShowAt(100, 100);
    menu.UpdateWindow();
    // With the capture, a click outside the menu still arrives here, in client coordinates that
    // may be negative.
    menu.SetCapture();
    // -40 travels as the 16-bit value 0xFFD8, so the handler has to read the coordinate as signed.
    // Read as unsigned it would be a point far below the menu.
    menu.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(20, (WORD)(short)c.y));
    EXPECT_FALSE(menu.IsWindowVisible()) << c.y;
    if (c.id) {
      ASSERT_EQ(1u, owner.received.size()) << c.y;
      EXPECT_EQ((UINT)WM_MENU_COMMAND, owner.received[0].message);
      EXPECT_EQ((WPARAM)c.id, owner.received[0].wParam);
      EXPECT_EQ(0, owner.received[0].lParam);
    } else {
      EXPECT_TRUE(owner.received.empty()) << c.y;
    }
  }
  // A menu whose capture is taken by another window closes as a click outside would.
  menu.ShowAt(100, 100);
  menu.SetCapture();
  // Windows tells the old holder of the capture about the loss during this call, so the menu must
  // already be hidden on the next line, without any message pumping.
  owner.SetCapture();
  EXPECT_FALSE(menu.IsWindowVisible());
  ::ReleaseCapture();
  menu.DestroyWindow();
}

// ---- scroll bar -----------------------------------------------------------------------------

namespace {
// Moves the bar where the drag asks, as the main window does.
struct ScrollRecorder : IScrollEventCallback {
  std::vector<int> positions;
  void OnScrollEvent(CXWScrollBar* bar, int event, int position) override {
    EXPECT_EQ(SCROLL_EVENT_DRAG, event);
    positions.push_back(position);
    // The mask selects the position alone, so the two zeros do not overwrite the range and the
    // page.
    bar->SetRangeInfo(0, 0, position, CXWScrollBar::POS_MASK);
  }
};
}  // namespace

TEST(ScrollBar, ThumbFollowsRangePageAndPosition) {
  // The length is barHeight * page / range, but at least 10. The top is pos * (barHeight - length)
  // / (range - page): in the third row 200 * (400 - 200) / (800 - 400) = 100, and in the second
  // 4400 * 367 / 4400 = 367, which puts the lower edge at exactly 400.
  struct Case {
    int barHeight, range, page, pos, length, top;
  } cases[] = {
      {400, 4800, 400, 0, 33, 0},       // 400 * 400 / 4800
      {400, 4800, 400, 4400, 33, 367},  // the end: the thumb touches the bottom
      {400, 800, 400, 200, 200, 100},
      {400, 100000, 400, 0, 10, 0},     // never shorter than 10
  };
  for (const Case& c : cases) {
    CXWScrollBar bar(NULL);
    bar.SetBarRect(0, 0, 8, c.barHeight);
    bar.SetRangeInfo(c.range, c.page, c.pos, 7);
    EXPECT_EQ(c.length, bar.ThumbLength()) << c.range;
    EXPECT_EQ(c.top, bar.ThumbTop()) << c.range;
  }
  CXWScrollBar bar(NULL);
  // The limit here is the range itself, 4800. A drag stops earlier, at range less page, which is
  // 4400.
  EXPECT_EQ(4800, bar.SetRangeInfo(4800, 400, 9000, 7));  // cut to the range
  EXPECT_EQ(0, bar.SetRangeInfo(4800, 400, 0, 3));
}

TEST(ScrollBar, DragStaysWithinTheRangeAndABarWithoutThumbTakesNoClick) {
  CXWScrollBar bar(NULL);
  ScrollRecorder recorder;
  bar.SetCallback(&recorder);
  bar.SetBarRect(10, 20, 8, 400);
  bar.SetRangeInfo(4800, 400, 0, 7);
  // FromHandle only wraps the handle and does not own it, so the screen's device context has to be
  // released by hand after drawing.
  CDC* screen = CDC::FromHandle(::GetDC(NULL));
  bar.Draw(screen);  // places the thumb
  ::ReleaseDC(NULL, screen->GetSafeHdc());
  // The bar covers x 10 to 18 and y 20 to 420, and at position 0 its 33 pixel thumb covers y 20 to
  // 53, so the point (14, 25) takes hold of the thumb.
  ASSERT_TRUE(bar.OnLButtonDown(MK_LBUTTON, 14, 25));
  EXPECT_TRUE(bar.OnMouseMove(MK_LBUTTON, 14, 25 + 5000));  // past the end: the end
  // The distance counts from where the button went down, not from the last move. The thumb can
  // travel 400 - 33 = 367 pixels, so this asks for 4400 again, and an unchanged position is not
  // reported.
  EXPECT_FALSE(bar.DragBy(367));                             // already there: no event
  EXPECT_TRUE(bar.OnMouseMove(MK_LBUTTON, 14, 25 - 5000));  // past the start: 0
  EXPECT_TRUE(bar.OnMouseMove(MK_LBUTTON, 14, 25 + 367 / 2));
  ASSERT_EQ(3u, recorder.positions.size());
  EXPECT_EQ(4400, recorder.positions[0]);
  EXPECT_EQ(0, recorder.positions[1]);
  // Half the travel is 183 pixels after integer division, which gives 183 * 4400 / 367 = 2194.
  EXPECT_EQ(183 * 4400 / 367, recorder.positions[2]);
  EXPECT_TRUE(bar.OnLButtonUp(0, 14, 25));
  EXPECT_FALSE(bar.IsDragging());

  CXWScrollBar full(NULL);
  full.SetBarRect(0, 0, 8, 400);
  full.SetRangeInfo(480, 480, 0, 7);  // exactly as many rows as fit
  EXPECT_FALSE(full.OnLButtonDown(MK_LBUTTON, 4, 10));
  CXWScrollBar tiny(NULL);  // a bar no taller than its thumb cannot move it
  // The thumb's minimum length of 10 fills this bar, so the travel is 10 - 10 = 0 and there is no
  // scale for turning pixels into a position.
  tiny.SetBarRect(0, 0, 8, 10);
  tiny.SetRangeInfo(4800, 400, 0, 7);
  EXPECT_FALSE(tiny.DragBy(5));
}

// ---- construction and layout ----------------------------------------------------------------

TEST_F(MainWindowTest, ConstructionInRunModeZeroWaitsForTheWizardAndSetsUpTheTray) {
  EXPECT_EQ(MAIN_LOADING, window->GetMainState());
  ASSERT_TRUE(window->StatusPage());
  EXPECT_TRUE(window->StatusPage()->IsWindowVisible());
  EXPECT_EQ(CTemplateDlg::VIEW_SEARCHING, window->StatusPage()->GetView());
  EXPECT_FALSE(window->DriverList().IsWindowVisible());
  EXPECT_FALSE(window->SoftwareList().IsWindowVisible());
  EXPECT_FALSE(window->Panel().m_pMainAction->IsVisible());
  EXPECT_FALSE(window->Panel().m_pSoftwareTab->IsEnabled());
  // The holder's state is a plain number that other tests follow as well: 3 after construction, 1
  // once a catalogue has filled the lists, 2 after a batch has reported.
  EXPECT_EQ(3, window->TaskHolder().GetState());
  EXPECT_EQ(0, services.firstRunCalls);
  CRect rect;
  window->GetWindowRect(&rect);
  EXPECT_EQ(CSize(960, 670), rect.Size());
  // The handle a second start looks for.
  char value[32] = "";
  ::GetPrivateProfileStringA("HWND", "Value", "", value, sizeof value, ServerIniPath(GetModuleDirectory()));
  // The handle is stored as decimal text. Both sides are cut to unsigned long, which loses
  // nothing, since Windows handles carry only 32 significant bits.
  EXPECT_EQ((unsigned long)(ULONG_PTR)window->GetSafeHwnd(), strtoul(value, NULL, 10));
  // The tray icon's record.
  ASSERT_EQ(1, services.trayAdds);
  // The shell reads cbSize to learn which layout of the record it was given. A fixed number is
  // compared here because a sizeof would silently follow a change of the structure.
  EXPECT_EQ(508u, services.tray.cbSize);
  EXPECT_EQ((UINT)TRAY_ICON_ID, services.tray.uID);
  EXPECT_EQ((UINT)WM_TRAY_NOTIFY, services.tray.uCallbackMessage);
  EXPECT_EQ((UINT)(NIF_MESSAGE | NIF_ICON | NIF_TIP), services.tray.uFlags);
  EXPECT_STREQ("OrsenaViremo", services.tray.szTip);
  EXPECT_TRUE(services.tray.hIcon != NULL);
  // Four commands and one separator: 88 + 11 + 10 = 109.
  EXPECT_EQ(22 * 4 + 11 + 10, window->TrayMenu().GetMenuHeight());

  // No serial number: the wizard comes (its timer), and cancelling it changes nothing.
  window->SendMessage(WM_TIMER, CTessaroDlg::TIMER_WIZARD, 0);
  EXPECT_EQ(1, services.wizardCalls);
  EXPECT_EQ(MAIN_LOADING, window->GetMainState());
  // Whatever a dialog adds to the depth has to be taken back when it closes, and this includes a
  // wizard that was cancelled.
  EXPECT_EQ(0, window->GetModalDepth());
}

TEST_F(MainWindowTest, LayoutFollowsTheWindowSize) {
  // The second size shows that the children are placed again on every size change and not just at
  // creation.
  for (CSize size : {CSize(960, 670), CSize(1200, 820)}) {
    window->SetWindowPos(NULL, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    CRect client;
    window->GetClientRect(&client);
    const int W = client.Width(), H = client.Height();
    // For a client area of 960 by 670 the driver list spans x 0 to 706 and y 232 to 657. The
    // software list has the same top and width but ends 150 pixels higher, at 507.
    EXPECT_EQ(CRect(0, 232, W - 254, 232 + H - 245), ChildRect(*window, window->DriverList())) << size.cx;
    EXPECT_EQ(CRect(0, 232, W - 254, 232 + H - 395), ChildRect(*window, window->SoftwareList())) << size.cx;
    EXPECT_EQ(CRect(0, 232, W - 260, H - 15), ChildRect(*window, *window->StatusPage())) << size.cx;
    // Each bar is 8 pixels wide, begins exactly at its list's right edge and has the same height,
    // so the two never overlap.
    EXPECT_EQ(CRect(W - 254, 232, W - 246, 232 + H - 245), window->DriverBar().GetBarRect()) << size.cx;
    EXPECT_EQ(CRect(W - 254, 232, W - 246, 232 + H - 395), window->SoftwareBar().GetBarRect()) << size.cx;
    EXPECT_EQ(CRect(0, 0, W, 232), window->Panel().GetBounds()) << size.cx;
  }
}

// ---- workflow -------------------------------------------------------------------------------

TEST_F(MainWindowTest, CatalogueReportLeadsToTheListsOrTheFailureView) {
  CatalogueMachine machine;
  CGlobalData::Instance()->m_strDownloadPath = m_folder;
  // Two drivers to install, one current, one upgrade (by the decision fixture's machine).
  TempFile catalogue(Catalogue(
      "<Item><Id>audio</Id><Name>A</Name><Hardid><i>10EC_0269</i></Hardid></Item>"
      "<Item><Id>receiver</Id><Name>R</Name><Hardid><i>046D_C52B</i></Hardid></Item>"
      "<Item><Id>video-current</Id><Hardid><i>10DE_0DF4</i></Hardid><IsNormal>1</IsNormal><DeviceBus>pci</DeviceBus>"
      "<VendorID><v>NVIDIA</v></VendorID><CoreVersion>8.17.12.9573</CoreVersion><Version>8.17.12.9573</Version></Item>",
      "<Item><Id>tools</Id><Name>Orsena Tools</Name><Version>9.0</Version></Item>"));
  // The success report makes the window read the catalogue from this path, so the test needs no
  // server.
  window->SetCachedCataloguePath(catalogue.Path());

  struct Case {
    BOOL succeeded;
    int reason;
    // Among these failures only FAIL_QUERY brings up the wizard. The other two just show the
    // failure view.
    int state;       // main state afterwards
    BOOL listShown;  // the driver list
    int wizard;      // wizard runs
  } cases[] = {
      {TRUE, 0, MAIN_IDLE, TRUE, 0},
      {FALSE, CConfigDataParameter::FAIL_QUERY, MAIN_CATALOGUE_FAILED, FALSE, 1},
      {FALSE, CConfigDataParameter::FAIL_NO_CATALOGUE, MAIN_CATALOGUE_FAILED, FALSE, 0},
      {FALSE, CConfigDataParameter::FAIL_DOWNLOAD, MAIN_CATALOGUE_FAILED, FALSE, 0},
  };
  // The successful case comes first, so the failures after it also prove that a list already on
  // view is hidden again and the status page comes back.
  for (const Case& c : cases) {
    services.wizardCalls = 0;
    // Record and worker point to each other and both pass to the window with the report. They must
    // come from the heap, and the test must not delete them: the sweep does.
    CConfigDataParameter* record = new CConfigDataParameter;
    record->strDiskNum = "1234";
    record->strDiskFolder = "1234";
    record->nFailReason = c.reason;
    // Stands in for a worker that has done its job: it carries the result the window asks for, but
    // never starts a thread.
    record->worker = new IdleWorker(window.get(), c.succeeded);
    record->worker->m_pParameter = record;
    Notify(NOTIFY_CONFIG_DONE, record);
    EXPECT_EQ(c.state, window->GetMainState()) << c.reason;
    EXPECT_EQ(c.listShown, window->DriverList().IsWindowVisible()) << c.reason;
    EXPECT_EQ(!c.listShown, window->StatusPage()->IsWindowVisible()) << c.reason;
    EXPECT_EQ(c.wizard, services.wizardCalls) << c.reason;
    // The window only sets the worker aside while it handles the report. Deletion waits for the
    // sweep, because a real worker's thread may still be inside the code that sent the report.
    EXPECT_EQ(1u, window->FinishedWorkerCount()) << c.reason;
    window->SweepFinished();  // the idle worker's thread never ran: deleted with its record
    EXPECT_EQ(0u, window->FinishedWorkerCount());
    if (c.succeeded) {
      int entries = 0, upgrades = 0, toInstall = 0;
      window->DriverList().GetStateCounts(&entries, &upgrades, &toInstall);
      // Without something to do the score would be 100 whatever the counts were, and the next
      // comparison would prove little.
      EXPECT_GT(upgrades + toInstall, 0);
      EXPECT_EQ(ProgressScore(upgrades, toInstall, entries), window->Panel().GetPercent());
      EXPECT_EQ(1, window->Panel().GetRingShown());
      EXPECT_EQ(entries, window->Panel().GetRingEntries());
      EXPECT_EQ(upgrades + toInstall, window->Panel().GetRingToDo());
      EXPECT_TRUE(window->Panel().m_pMainAction->IsVisible());
      EXPECT_EQ(1, window->TaskHolder().GetState());
      EXPECT_EQ(4, window->GetStatisticsEntries());
      // An accepted catalogue also leaves a copy in the download folder, which was set to the
      // fixture's folder at the top of the test.
      EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(m_folder + "N.xml"));
    }
  }
}

TEST_F(MainWindowTest, TheBatchQueueRunsThreeTimesUnlessStopped) {
  for (BOOL stop : {FALSE, TRUE}) {
    // The driver list is empty, so each run through the queue ends at once and the run count
    // depends only on the holder's state.
    CDownloadParameter* record = new CDownloadParameter;
    record->code = NOTIFY_DOWNLOADS_DONE;
    record->pListCtrl = &window->DriverList();
    CDownloadEveryDriver* worker = new CDownloadEveryDriver(window.get(), WM_WORKER_NOTIFY, record);
    worker->SetPauses(1, 1);
    record->worker = worker;
    window->TaskHolder().SetWorker(worker);
    // The state has to be set before the thread starts, since the worker looks at it between runs.
    // With 6 it stops after the first run, with 3 it makes all three.
    window->TaskHolder().SetState(stop ? 6 : 3);
    worker->Start();
    // The report is delivered on this thread, so messages must be pumped while waiting. The count
    // reaches 1 when the window has taken the worker over.
    ASSERT_TRUE(PumpUntil(10000, [&] { return window->FinishedWorkerCount() == 1; })) << stop;
    EXPECT_EQ(stop ? 1 : 3, worker->GetRunCount()) << stop;
    EXPECT_EQ(MAIN_IDLE, window->GetMainState());  // nothing downloaded: no installer
    EXPECT_EQ(2, window->TaskHolder().GetState());
    EXPECT_TRUE(window->RunningInstaller() == NULL);
    // The report arrives before the thread has ended, and the sweep leaves a running worker alone.
    // Without this wait the count below could still be 1.
    PumpUntil(5000, [&] { return worker->HasEnded(); });
    window->SweepFinished();
    EXPECT_EQ(0u, window->FinishedWorkerCount());
  }
}

TEST_F(MainWindowTest, InstallReportsMoveTheStatusPageAndEndInTheCompletionOffer) {
  window->StatusPage()->SetView(CTemplateDlg::VIEW_INSTALLING);
  // The low word is the index of the current item and the high word the number of items.
  window->SendMessage(WM_WORKER_NOTIFY, NOTIFY_INSTALL_PROGRESS, MAKELPARAM(2, 5));
  EXPECT_EQ(2, window->StatusPage()->GetItemIndex());
  EXPECT_EQ(5, window->StatusPage()->GetItemCount());

  // One row was installed just now and one was current already. Nothing is left to do, which is
  // what gives the score of 100 and the final state.
  AddRows({Row(ITEM_INSTALL_COMPLETE), Row(ITEM_INSTALLED, 1)});
  CDriverInstallParameter* record = new CDriverInstallParameter(&window->DriverList());
  record->worker = new IdleWorker(window.get(), TRUE);
  record->worker->m_pParameter = record;
  Notify(NOTIFY_INSTALL_DONE, record);
  EXPECT_EQ(MAIN_ALL_DONE, window->GetMainState());
  EXPECT_EQ(1, services.finishedCalls);
  EXPECT_EQ(100, window->GetScore());
  EXPECT_STREQ("备份驱动", window->Panel().m_pRescan->GetTitle());
  EXPECT_FALSE(window->Panel().m_pMainAction->IsVisible());
  EXPECT_EQ(0, window->GetModalDepth());

  // "备份驱动" packs the driver list's downloads and reloads nothing.
  window->ClickButton(window->Panel().m_pRescan);
  EXPECT_EQ(1, services.packagingCalls);
  EXPECT_EQ(&window->DriverList(), services.packagingList);
  EXPECT_EQ(MAIN_ALL_DONE, window->GetMainState());
  EXPECT_EQ(0, window->GetModalDepth());
}

TEST_F(MainWindowTest, SweepKeepsAWorkerWhoseThreadIsStillInsideItsReport) {
  // A manual-reset event: once set it stays set, so it does not matter whether the worker reaches
  // its wait before or after that.
  HANDLE release = ::CreateEventA(NULL, TRUE, FALSE, NULL);
  // Holds a worker in the gap between finishing its work and leaving its thread. Deleting it there
  // would free an object whose own method is still running. The 10 second limit keeps a failed
  // test from hanging forever.
  struct BlockedWorker : INotifyWapper {
    HANDLE release;
    BlockedWorker(CWnd* owner, HANDLE event) : INotifyWapper(owner, WM_WORKER_NOTIFY), release(event) {}
    int Run() override { return 1; }
    void OnFinished() override { ::WaitForSingleObject(release, 10000); }  // a report that waits
  };
  BlockedWorker* worker = new BlockedWorker(window.get(), release);
  worker->Start();
  // IsFinished turns true before OnFinished returns, while HasEnded needs the thread to be gone.
  // The sweep has to go by the second.
  ASSERT_TRUE(PumpUntil(5000, [&] { return worker->IsFinished(); }));
  window->AddFinishedWorker(worker);
  window->SweepFinished();
  EXPECT_EQ(1u, window->FinishedWorkerCount());
  ::SetEvent(release);
  ASSERT_TRUE(PumpUntil(5000, [&] { return worker->HasEnded(); }));
  window->SweepFinished();
  EXPECT_EQ(0u, window->FinishedWorkerCount());
  ::CloseHandle(release);
}

// ---- commands -------------------------------------------------------------------------------

TEST_F(MainWindowTest, CommandsThatWouldCollideWithRunningWorkAreRefused) {
  struct Case {
    const char* name;
    int state;
    std::vector<DriverListItem> drivers, programs;
    // The sign decides the route: 0 and above is sent as a caption command, while negative numbers
    // click a button of the panel, so caption codes must not be negative.
    int command;  // caption command, or -1 the main action, -2 re-scan, -3 re-selection
    const char* message;
  } cases[] = {
      {"settings while loading", MAIN_LOADING, {}, {}, CAPTION_SETTINGS,
       "当前正在下载驱动安装策略文件，不能进入设置中心。"},
      {"settings in a batch", MAIN_DOWNLOADING, {}, {}, CAPTION_SETTINGS, "当前正在批量下载和安装，不能进入设置中心。"},
      {"settings while a row downloads", MAIN_IDLE, {Row(ITEM_DOWNLOADING)}, {}, CAPTION_SETTINGS,
       "当前有驱动正在下载和安装，不能进入设置中心。"},
      {"settings while a program downloads", MAIN_IDLE, {}, {Row(ITEM_DOWNLOADING)}, CAPTION_SETTINGS, ""},
      {"nothing ticked", MAIN_IDLE, {Row(ITEM_TO_DOWNLOAD, 0, 0)}, {}, -1, "请先勾选需要下载并安装的驱动。"},
      {"only installed ticked", MAIN_IDLE, {Row(ITEM_INSTALLED, 1)}, {}, -1, "当前选择的驱动已经安装完成。"},
      {"batch while a row installs", MAIN_IDLE, {Row(ITEM_INSTALLING)}, {}, -1,
       "现在有驱动下载或者安装操作在进行，请操作结束后，再点击一键下载。"},
      {"reload while a program installs", MAIN_IDLE, {}, {Row(ITEM_INSTALLING)}, -2,
       "任务正在进行，请先停止所有任务，再刷新驱动软件列表。"},
      {"re-selection while a program downloads", MAIN_IDLE, {}, {Row(ITEM_QUEUED)}, -3,
       "请先停止所有任务，再进行其他操作。"},
  };
  for (const Case& c : cases) {
    window->DriverList().ClearItems();
    window->SoftwareList().ClearItems();
    for (const DriverListItem& row : c.drivers) window->DriverList().AddItem(row);
    for (const DriverListItem& row : c.programs) window->SoftwareList().AddItem(row);
    window->SendMessage(WM_WORKER_NOTIFY, 0, 0);  // no code: nothing
    services.messages.clear();
    // The window and its services are shared by all cases, so the counters start again each time.
    services.settingsCalls = services.wizardCalls = 0;
    // Set after the rows are in place, so the command finds the state and the lists of its case
    // together.
    window->SetMainState(c.state);
    if (c.command >= 0)
      window->SendMessage(WM_CAPTION_COMMAND, c.command, 0);
    else
      window->ClickButton(c.command == -1 ? window->Panel().m_pMainAction
                          : c.command == -2 ? window->Panel().m_pRescan
                                            : window->Panel().m_pReselect);
    // An empty message marks the case in which the command is expected to go through.
    if (*c.message) {
      ASSERT_EQ(1u, services.messages.size()) << c.name;
      EXPECT_EQ(std::string(c.message), services.messages[0]) << c.name;
      EXPECT_EQ(0, services.settingsCalls + services.wizardCalls) << c.name;
      // The refusal has to come before the lists are emptied: in the reload case the one program
      // row must still be there.
      EXPECT_EQ(c.programs.size(), (size_t)window->SoftwareList().GetCount()) << c.name;  // items kept
    } else {
      EXPECT_TRUE(services.messages.empty()) << c.name;
      EXPECT_EQ(1, services.settingsCalls) << c.name;  // the settings centre looks at drivers only
    }
    EXPECT_EQ(0, window->GetModalDepth()) << c.name;
  }
}

TEST_F(MainWindowTest, SettingsCentreWithTheNetworkCheck) {
  window->SetMainState(MAIN_IDLE);
  // The request for a network check comes with the command as its lParam. The run mode changes to
  // 3 only if the check succeeds. When it fails the mode stays 0 and the user gets a message, and
  // without the request no check is made at all.
  struct Case {
    int argument;
    BOOL network;
    int checks;
    UINT runMode;
    const char* message;
  } cases[] = {{SETTINGS_THEN_NETCHECK, TRUE, 1, 3, ""},
               {SETTINGS_THEN_NETCHECK, FALSE, 1, 0, "当前网络不能使用。"},
               {0, TRUE, 0, 0, ""}};
  for (const Case& c : cases) {
    // The run mode is global, so the 3 left by the first case would otherwise be taken for the
    // result of the second.
    CGlobalData::Instance()->SetTessaroType(0);
    services.settingsAnswer = TRUE;
    services.networkAnswer = c.network;
    services.networkCalls = 0;
    services.messages.clear();
    window->SendMessage(WM_CAPTION_COMMAND, CAPTION_SETTINGS, c.argument);
    EXPECT_EQ(c.checks, services.networkCalls) << c.argument;
    EXPECT_EQ(c.runMode, CGlobalData::Instance()->GetTessaroType()) << c.argument;
    EXPECT_EQ(std::string(c.message), services.messages.empty() ? std::string() : services.messages[0]);
    EXPECT_TRUE(window->IsWindowVisible());
  }
  CGlobalData::Instance()->SetTessaroType(0);
}

// ---- tray -----------------------------------------------------------------------------------

TEST_F(MainWindowTest, TrayBringsTheWindowBackAndOpensItsMenuAboveTheCursor) {
  window->SendMessage(WM_CLOSE);
  EXPECT_FALSE(window->IsWindowVisible());  // closing hides to the tray
  // A tray notification carries the icon's id in wParam and the mouse message in lParam, the
  // reverse of what one might expect.
  window->SendMessage(WM_TRAY_NOTIFY, TRAY_ICON_ID, WM_LBUTTONDOWN);
  EXPECT_TRUE(window->IsWindowVisible());
  window->ShowWindow(SW_HIDE);
  // A second start gets this value back as the reply, so the answer is checked as well as the
  // window's return.
  EXPECT_EQ(ACTIVATE_INSTANCE_ANSWER, window->SendMessage(WM_ACTIVATE_INSTANCE));
  EXPECT_TRUE(window->IsWindowVisible());

  ::SetCursorPos(400, 500);
  // Windows keeps the cursor on the screen and may move the requested point, so the expected
  // rectangle is built from where the cursor really is.
  CPoint cursor;
  ::GetCursorPos(&cursor);
  window->SendMessage(WM_TRAY_NOTIFY, TRAY_ICON_ID, WM_RBUTTONDOWN);
  CRect menu;
  window->TrayMenu().GetWindowRect(&menu);
  EXPECT_TRUE(window->TrayMenu().IsWindowVisible());
  // The menu's lower left corner sits at the cursor: at (400, 500) it covers x 400 to 540 and y
  // 390 to 500.
  EXPECT_EQ(CRect(cursor.x, cursor.y - 110, cursor.x + 140, cursor.y), menu);
  // The capture is what lets the menu notice a click elsewhere, such as the one at (-5, -5) below,
  // and close.
  EXPECT_EQ(window->TrayMenu().GetSafeHwnd(), ::GetCapture());
  window->TrayMenu().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(-5, -5));
  EXPECT_FALSE(window->TrayMenu().IsWindowVisible());

  // The menu's commands; while a dialog of the window is open, no second one opens.
  window->SetMainState(MAIN_IDLE);
  // Puts the window in the state it has while one of its dialogs is open, without opening one.
  window->ShowMask(TRUE);
  window->SendMessage(WM_MENU_COMMAND, MENU_SETTINGS);
  window->SendMessage(WM_MENU_COMMAND, MENU_FEEDBACK);
  EXPECT_EQ(0, services.settingsCalls + services.feedbackCalls);
  window->ShowMask(FALSE);
  window->SendMessage(WM_MENU_COMMAND, MENU_SETTINGS);
  window->SendMessage(WM_MENU_COMMAND, MENU_FEEDBACK);
  window->SendMessage(WM_MENU_COMMAND, MENU_WEBSITE);
  window->SendMessage(WM_MENU_COMMAND, 12830);  // a list menu's id: nothing
  EXPECT_EQ(1, services.settingsCalls);
  EXPECT_EQ(1, services.feedbackCalls);
  ASSERT_EQ(1u, services.opened.size());
  EXPECT_EQ(std::string(ServerUrl(SERVER_SUPPORT, "/")), services.opened[0]);
}

// ---- list drawing ---------------------------------------------------------------------------

namespace {
// Paints one row of the list into a bitmap and reads pixels from it.
struct RowPicture {
  CDC dc;
  CBitmap bitmap;
  CRect rect;
  RowPicture(CDriverListCtrl& list, int row) : rect(0, 0, 700, 48) {
    CClientDC screen(&list);
    dc.CreateCompatibleDC(&screen);
    // The bitmap is made from the screen's context, not from dc: a new memory context holds a
    // monochrome bitmap, and one made to match it would lose the colours the tests read.
    bitmap.CreateCompatibleBitmap(&screen, rect.Width(), rect.Height());
    dc.SelectObject(&bitmap);
    list.PaintRow(&dc, row, rect);
  }
  COLORREF At(int x, int y) { return dc.GetPixel(x, y); }
  // Whether any pixel of the row's band [x0, x1) x [y0, y1) has the colour.
  bool Has(int x0, int x1, int y0, int y1, COLORREF colour) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (dc.GetPixel(x, y) == colour) return true;
    return false;
  }
};
}  // namespace

TEST_F(MainWindowTest, RowsAreDrawnByStateAndGroup) {
  CDriverListCtrl& list = window->DriverList();
  DriverListItem header;
  header.entryState = HEADER_TO_INSTALL;
  DriverListItem downloading = Row(ITEM_DOWNLOADING);
  // Progress is counted in thousandths, so 500 is half and is shown as "50.0%".
  downloading.progress = 500;
  AddRows({header, Row(ITEM_TO_DOWNLOAD), downloading, Row(ITEM_DOWNLOADED), Row(ITEM_INSTALLED, 1),
           Row(ITEM_TO_DOWNLOAD, 0, 0), Row(ITEM_INSTALLING)});
  // The button is 30 pixels high and centred in a row of 48, which puts its corner at (590, 9).
  // The samples are taken 3 pixels further in, past the frame and clear of the text.
  const int buttonLeft = 700 - 110, buttonTop = (48 - 30) / 2;
  {
    RowPicture picture(list, 0);
    EXPECT_EQ(RGB(0xE1, 0xE1, 0xE1), picture.At(600, 5));  // the header's grey
  }
  struct Case {
    int row;
    COLORREF button;  // inside the button's frame; white: no frame (a text instead)
  } cases[] = {
      {1, RGB(0, 160, 230)},     // download
      {2, RGB(230, 120, 40)},    // stop
      {3, RGB(60, 170, 70)},     // install
      {4, RGB(190, 190, 190)},   // installed
      {5, RGB(255, 255, 255)},   // ignored: "已忽略"
      {6, RGB(255, 255, 255)},   // installing: no button
  };
  for (const Case& c : cases) {
    RowPicture picture(list, c.row);
    EXPECT_EQ(c.button, picture.At(buttonLeft + 3, buttonTop + 3)) << c.row;
    EXPECT_EQ(RGB(255, 255, 255), picture.At(5, 5)) << c.row;
  }
  RowPicture bar(list, 2);
  const int barTop = (48 - 5) / 2;
  // Half the bar filled: (240 - 6) * 500 / 1000 = 117 pixels of the filled column.
  EXPECT_EQ(RGB(0, 191, 245), bar.At(260 + 50, barTop + 2));
  // 117 filled pixels end near x 380, so the sample at 310 lies in the filled part and this one at
  // 460 does not.
  EXPECT_NE(RGB(0, 191, 245), bar.At(260 + 200, barTop + 2));
  // A COLORREF is written blue, green, red, so this is RGB(0, 191, 243), a shade apart from the
  // bar's 245, and the bar cannot be mistaken for the text. The band begins at y -2; pixels
  // outside the bitmap read as CLR_INVALID and never match.
  EXPECT_TRUE(bar.Has(260, 500, barTop - 23, barTop - 3, 0xF3BF00));  // "50.0%"
}

TEST_F(MainWindowTest, WheelScrollsTwoRowsAndMovesTheBar) {
  CDriverListCtrl& list = window->DriverList();
  for (int i = 0; i < 40; ++i) list.AddItem(Row(ITEM_TO_DOWNLOAD));
  window->SetMainState(MAIN_IDLE);
  list.ShowWindow(SW_SHOW);
  list.UpdateScrollRange();
  CXWScrollBar& bar = window->DriverBar();
  CRect client;
  list.GetClientRect(&client);
  // The remainder is added so that the last position falls on a whole row. With a client height of
  // 425 the range is 1920 + 41 = 1961, and 1961 - 425 = 1536 is exactly 32 rows.
  EXPECT_EQ(40 * 48 + client.Height() % 48, bar.GetRange());
  EXPECT_EQ(client.Height(), bar.GetPage());
  // The wheel distance is the signed high word of wParam. A negative one scrolls down, and one
  // notch moves two rows.
  list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-WHEEL_DELTA), 0);
  PumpUntil(200, [&] { return list.GetTopIndex() == 2; });
  EXPECT_EQ(2, list.GetTopIndex());
  EXPECT_EQ(96, bar.GetPos());
  // A drag asks for a position; the list moves to whole rows and the bar follows it.
  window->OnScrollEvent(&bar, SCROLL_EVENT_DRAG, 5 * 48 + 30);
  // The requested 270 pixels are 5.6 rows. The list rounds down to row 5, and the bar is set back
  // to 240 so that it agrees with what the list shows.
  EXPECT_EQ(5, list.GetTopIndex());
  EXPECT_EQ(5 * 48, bar.GetPos());
}
