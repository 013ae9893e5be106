// The main window's commands: caption buttons and links, the panel's buttons, the tray icon
// with its menu, and the small operations they share.
#include "TessaroDlg.h"

#include <shlobj.h>

#include <GlobalData.h>

#include "DownloadEveryDriver.h"
#include "DriverInstall.h"
#include "ServerAddresses.h"
#include "SharedHelpers.h"
#include "SingleInstance.h"
#include "TessaroApp.h"
#include "WXMessageBox.h"
#include "resource.h"

namespace {
// The micro-blog's share page and the product's promotion page (already percent-encoded).
const char kShareBase[] = "http://share.microblog.example";
// It goes into the share address as it stands. Encoding it once more would turn each "%3A" into
// "%253A", and the share page would get a broken link.
const char kPromotionEncoded[] = "http%3A%2F%2Fsupport.orsena.com%2Forsena%2Fwsi%2FModules%2Fautocd.aspx";

// A row is busy from the moment it is queued until its download or installation is over.
// ITEM_STOPPING still counts, because a stop that was only asked for has not ended yet.
// ITEM_DOWNLOADED does not count: such a row just waits to be installed.
BOOL IsBusyState(BYTE state) {
  return state == ITEM_QUEUED || state == ITEM_DOWNLOADING || state == ITEM_STOPPING || state == ITEM_INSTALLING;
}

// Header rows carry no work and are skipped. The search ends at the first busy row, and an empty
// list counts as not busy.
BOOL ListBusy(CDriverListCtrl& list) {
  for (int row = 0; row < list.GetCount(); ++row) {
    DriverListItem* item = list.GetItem(row);
    if (item && !item->IsHeader() && IsBusyState(item->state)) return TRUE;
  }
  return FALSE;
}
}  // namespace

// The mask lies over the window for as long as the box is open, and the modal depth is raised with
// it, so the tray menu can tell that a dialog is up. The box comes from m_pServices, which the
// constructor can replace.
INT_PTR CTessaroDlg::Message(const CString& text, int icon, BOOL withCancel) {
  ShowMask(TRUE);
  INT_PTR answer = m_pServices->ShowMessage(this, text, icon, withCancel);
  ShowMask(FALSE);
  return answer;
}

// Only IDOK is a yes. Closing or cancelling the box gives FALSE, so callers can treat FALSE as
// "leave things as they are".
BOOL CTessaroDlg::AskQuestion(const CString& text) {
  return Message(text, CWXMessageBox::ICON_QUESTION, TRUE) == IDOK;
}

// This looks at the driver list alone, which is enough for the settings centre and the main
// action. Reload and ReselectMachine touch both lists and therefore ask IsAnyListBusy. Before the
// list window exists the answer is FALSE.
BOOL CTessaroDlg::IsTaskBusy() { return m_driverList.GetSafeHwnd() && ListBusy(m_driverList); }

// A program row that downloads or installs holds its items as firmly as a driver row.
BOOL CTessaroDlg::IsAnyListBusy() { return IsTaskBusy() || (m_softwareList.GetSafeHwnd() && ListBusy(m_softwareList)); }

// Calls come in pairs around a modal dialog. The depth is counted even while there is no mask
// window yet, because OnMenuCommand reads it to decide between opening a dialog and bringing the
// open one forward.
void CTessaroDlg::ShowMask(BOOL show) {
  m_nModalDepth += show ? 1 : -1;
  // An unpaired FALSE must not leave -1 behind: the next TRUE would then give 0, and the tray menu
  // would open a second dialog over the first.
  if (m_nModalDepth < 0) m_nModalDepth = 0;
  if (!m_mask.GetSafeHwnd()) return;
  CRect screen;
  GetWindowRect(&screen);
  // The rectangle is in screen coordinates, and the top 70 pixels of the window stay uncovered.
  // RecalcLayout places the mask with the same offset, so the two have to change together.
  screen.top += 70;
  m_mask.MoveWindow(&screen);
  // The mask appears without taking the activation from the window or its dialog, and it stays
  // hidden while the main window itself is hidden.
  m_mask.ShowWindow(show && IsWindowVisible() ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void CTessaroDlg::SetBackupButtonLook() {
  if (m_panel.m_pRescan) m_panel.m_pRescan->SetTextColor(RGB(255, 255, 255));
  m_panel.SetWideMode(1);
}

// The fallback comes back when the user cancels and also when the chosen item has no file system
// path, so the caller gets a usable value without checking for failure.
CString CTessaroDlg::BrowseForDownloadFolder(const CString& fallback) {
  // The buffer serves twice, first for the display name and then for the path. Both calls expect
  // room for MAX_PATH characters.
  char name[MAX_PATH] = "";
  BROWSEINFOA info = {};
  info.hwndOwner = m_hWnd;
  info.pszDisplayName = name;
  info.lpszTitle = "请选择文件下载存储路径";
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_EDITBOX | BIF_NEWDIALOGSTYLE;
  ShowMask(TRUE);
  LPITEMIDLIST chosen = ::SHBrowseForFolderA(&info);
  ShowMask(FALSE);
  if (!chosen) return fallback;
  // The path has to be read before the item list is freed. The shell hands that list over to the
  // caller, who must release it with CoTaskMemFree.
  BOOL read = ::SHGetPathFromIDListA(chosen, name);
  ::CoTaskMemFree(chosen);
  return read ? CString(name) : fallback;
}

// Texts that arrive before SetUpControls has created the status page are dropped.
void CTessaroDlg::SetStatusTexts(const CString& title, const CString& version, const CString& size) {
  if (!m_pStatusPage) return;
  m_pStatusPage->SetInstallItemTexts(title, version, size);
  m_pStatusPage->Invalidate(FALSE);
}

// ---- caption commands -----------------------------------------------------------------------

LRESULT CTessaroDlg::OnTitleCommand(WPARAM code, LPARAM argument) {
  switch (code) {
    case CAPTION_REPAINT_PANEL: {
      CRect panel = m_panel.GetBounds();
      InvalidateRect(&panel, TRUE);
      break;
    }
    case CAPTION_FEEDBACK:
      ShowMask(TRUE);
      m_pServices->RunFeedback(this);
      ShowMask(FALSE);
      break;
    case CAPTION_SETTINGS:
      RunSettingsCentre((int)argument);
      break;
    case CAPTION_SERVICE_TAB:
      ShowServiceTab();
      break;
    case CAPTION_MESSAGES:
      ShowMessageCenter();
      break;
    case CAPTION_USER_MENU:
      ShowUserMenu();
      break;
    default:
      break;
  }
  return 0;
}

// The settings stay closed while work depends on them. The checks go from the whole window's state
// (batch run, catalogue loading) down to single driver rows, so the message names the widest
// reason first.
void CTessaroDlg::RunSettingsCentre(int argument) {
  if (m_nMainState == MAIN_DOWNLOADING || m_nMainState == MAIN_INSTALLING) {
    Message("当前正在批量下载和安装，不能进入设置中心。", CWXMessageBox::ICON_WARNING);
    return;
  }
  if (m_nMainState == MAIN_LOADING) {
    Message("当前正在下载驱动安装策略文件，不能进入设置中心。", CWXMessageBox::ICON_WARNING);
    return;
  }
  if (IsTaskBusy()) {
    Message("当前有驱动正在下载和安装，不能进入设置中心。", CWXMessageBox::ICON_WARNING);
    return;
  }
  ShowMask(TRUE);
  if (m_pServices->RunSettingsCentre(this, FALSE) && argument == SETTINGS_THEN_NETCHECK) {
    // The main window is out of sight during the network check and returns whatever the result. A
    // successful check sets type 3, so later tests against type 1 take the online path.
    ShowWindow(SW_HIDE);
    if (m_pServices->RunNetworkCheck(this))
      CGlobalData::Instance()->SetTessaroType(3);
    else
      m_pServices->ShowMessage(this, "当前网络不能使用。", CWXMessageBox::ICON_WARNING, FALSE);
    ShowWindow(SW_SHOW);
  }
  ShowMask(FALSE);
}

// ---- the panel's buttons --------------------------------------------------------------------

void CTessaroDlg::OnButtonClicked(CButtonUtility* button) {
  // A panel button that does not exist is a NULL member, and a NULL argument would match it in the
  // comparisons below.
  if (!button) return;
  if (button == m_panel.m_pMainAction)
    StartMainAction();
  else if (button == m_panel.m_pDriverTab)
    ShowDriverTab();
  else if (button == m_panel.m_pSoftwareTab)
    ShowSoftwareTab();
  else if (button == m_panel.m_pServiceTab)
    ShowServiceTab();
  else if (button == m_panel.m_pRescan)
    Reload();
  else if (button == m_panel.m_pShare) {
    // The title holds spaces and Chinese characters, which cannot stand raw in a query, so it is
    // encoded here. The promotion address needs no such step.
    CString title(UrlEncodeUtf8(L"我用了Orsena的 “Viremo” 装电脑，真不错，你也来看看."));
    CString url;
    url.Format("%s/share/share.php?url=%s&title=%s&appkey=", kShareBase, kPromotionEncoded, (const char*)title);
    m_pServices->OpenAddress(url);
  } else if (button == m_panel.m_pReselect)
    ReselectMachine();
  else if (button == m_panel.m_pStop) {
    // SendMessage returns only after StopBatchDownload has run. That method shows the stop button,
    // so the button has to be hidden after this call, not before it.
    SendMessage(WM_WORKER_NOTIFY, NOTIFY_STOP_DOWNLOADS, 0);
    ShowButton(m_panel.m_pStop, FALSE);
  } else if (button == m_panel.m_pLogin)
    OnLoginLink();
  else if (button == m_panel.m_pRegister)
    OnRegisterLink();
}

// A readable settings file means that the folder was settled earlier, and nothing is asked.
// Otherwise the user picks one, and cancelling takes the optimum directory.
void CTessaroDlg::CheckDownloadFolder() {
  if (FileReadable(UserSettingsPath())) return;
  CGlobalData* global = CGlobalData::Instance();
  global->SetDownloadPathLocation(1, BrowseForDownloadFolder(global->GetOptimDirectory()));
}

void CTessaroDlg::StartMainAction() {
  CheckDownloadFolder();
  if (CGlobalData::Instance()->GetTessaroType() == 1) {
    StartOfflineInstall();
    return;
  }
  if (IsTaskBusy()) {
    Message("现在有驱动下载或者安装操作在进行，请操作结束后，再点击一键下载。", CWXMessageBox::ICON_INFORMATION);
    return;
  }
  StartBatchDownload();
}

// Installs what is already on the disk, without a network. Only included rows in ITEM_DOWNLOADED
// go into the record. With one such row and one ITEM_TO_DOWNLOAD row, the first is installed and
// the second is passed over; needsDownload matters only when nothing at all can be installed.
void CTessaroDlg::StartOfflineInstall() {
  ShowButton(m_panel.m_pStop, FALSE);
  CDriverInstallParameter* install = new CDriverInstallParameter(&m_driverList);
  BOOL needsDownload = FALSE;
  for (int row = 0; row < m_driverList.GetCount(); ++row) {
    DriverListItem* item = m_driverList.GetItem(row);
    if (!item || item->IsHeader() || !m_driverList.IsItemIncluded(row)) continue;
    if (item->state == ITEM_INSTALL_COMPLETE || item->state == ITEM_INSTALLED) continue;
    if (item->state == ITEM_DOWNLOADED) {
      item->row = row;
      // The record keeps pointers to the list's own items, not copies, so the driver list must
      // keep its items while the installer runs.
      install->items.push_back(item);
    } else if (item->state == ITEM_TO_DOWNLOAD) {
      needsDownload = TRUE;
    }
  }
  if (install->items.empty()) {
    // No worker has taken the record yet, so it is deleted here. Once it belongs to an installer,
    // SweepFinished frees it.
    delete install;
    if (needsDownload) {
      if (Message("你当前未连接网络，请连接网络后重试，是否配置网络？", CWXMessageBox::ICON_QUESTION, TRUE) == IDOK)
        SendMessage(WM_CAPTION_COMMAND, CAPTION_SETTINGS, SETTINGS_THEN_NETCHECK);
    } else {
      Message("脱机状态无法下载。", CWXMessageBox::ICON_INFORMATION);
    }
    return;
  }
  ShowButton(m_panel.m_pMainAction, FALSE);
  ShowButton(m_panel.m_pReselect, FALSE);
  m_pRunningInstaller = NULL;
  // Set before the start, because the report comes back with this code and OnWorkerNotify picks
  // OnInstallDone by it. The worker pointer in the record then tells that handler which installer
  // has ended.
  install->code = NOTIFY_INSTALL_DONE;
  CDriverInstall* installer = new CDriverInstall(this, WM_WORKER_NOTIFY, install);
  install->worker = installer;
  m_nMainState = MAIN_INSTALLING;
  UpdateTabs();
  if (m_pStatusPage) {
    m_pStatusPage->SetView(CTemplateDlg::VIEW_INSTALLING);
    m_pStatusPage->ShowWindow(SW_SHOW);
  }
  m_driverList.ShowWindow(SW_HIDE);
  m_softwareList.ShowWindow(SW_HIDE);
  ShowButton(m_panel.m_pRescan, FALSE);
  ShowButton(m_panel.m_pStop, FALSE);
  m_driverList.SetButtonsEnabled(FALSE);
  // Set before the thread starts, so StopCurrentJob can reach the installer from its first moment.
  m_pRunningInstaller = installer;
  installer->Start();
  RecalcLayout();
  RedrawNow();
}

// Hands the included rows to one download worker. The record holds row numbers instead of item
// pointers, so rows must not be added, removed or moved during the run. When the worker reports,
// OnDownloadsDone goes on to the installation.
void CTessaroDlg::StartBatchDownload() {
  CDownloadParameter* record = new CDownloadParameter;
  record->code = NOTIFY_DOWNLOADS_DONE;
  record->pListCtrl = &m_driverList;
  BOOL alreadyInstalled = FALSE;
  for (int row = 0; row < m_driverList.GetCount(); ++row) {
    DriverListItem* item = m_driverList.GetItem(row);
    if (!item || item->IsHeader() || !m_driverList.IsItemIncluded(row)) continue;
    if (item->state == ITEM_INSTALL_COMPLETE || item->state == ITEM_INSTALLED)
      alreadyInstalled = TRUE;
    else
      record->rows.push_back(row);
  }
  if (record->rows.empty()) {
    delete record;
    Message(alreadyInstalled ? "当前选择的驱动已经安装完成。" : "请先勾选需要下载并安装的驱动。",
            CWXMessageBox::ICON_INFORMATION);
    return;
  }
  CDownloadEveryDriver* worker = new CDownloadEveryDriver(this, WM_WORKER_NOTIFY, record);
  record->worker = worker;
  // With both values at 0 the worker keeps its own pauses. If either one is set, both are passed
  // on.
  if (m_nBatchStepMs || m_nBatchWaitMs) worker->SetPauses(m_nBatchStepMs, m_nBatchWaitMs);
  m_nMainState = MAIN_DOWNLOADING;
  UpdateTabs();
  // This also clears a 6 left by an earlier stop, which would keep OnDownloadsDone from restarting
  // the worker.
  m_taskHolder.SetState(3);
  RecalcLayout();
  // The holder must know the worker before it starts: StopBatchDownload finds it there and nowhere
  // else.
  m_taskHolder.SetWorker(worker);
  worker->Start();
  ShowButton(m_panel.m_pRescan, FALSE);
  // The stop button appears only after two seconds, through OnTimer. A batch that ends sooner
  // kills the timer in OnDownloadsDone, so the button does not turn up after the work is over.
  SetTimer(TIMER_SHOW_STOP, 2000, NULL);
  ShowButton(m_panel.m_pMainAction, FALSE);
  m_panel.m_pMainAction->EnableWindow(FALSE);
  m_panel.m_pSoftwareTab->EnableWindow(FALSE);
  m_panel.m_pServiceTab->EnableWindow(FALSE);
  m_driverList.SetButtonsEnabled(FALSE);
  Invalidate(FALSE);
}

void CTessaroDlg::Reload() {
  if (m_nMainState == MAIN_ALL_DONE) {  // the wide "备份驱动" button
    RunPackaging();
    return;
  }
  // Both lists are emptied below, so a busy program row blocks the reload just as a driver row
  // does.
  if (IsAnyListBusy()) {
    Message("任务正在进行，请先停止所有任务，再刷新驱动软件列表。", CWXMessageBox::ICON_STOP);
    return;
  }
  m_driverList.ClearItems();
  m_softwareList.ClearItems();
  m_nMainState = MAIN_LOADING;
  UpdateTabs();
  m_nPageLoaded = m_nPageFailed = 0;
  m_nDriverEntries = m_nToDo = 0;
  m_nScore = 0;
  m_panel.SetPercent(0);
  m_panel.SetRing(0, 0, 0);
  // Until the new catalogue is in, ShowDriverTab must neither show the emptied list nor offer the
  // buttons that work on it.
  m_nCatalogueLoaded = 0;
  ShowButton(m_panel.m_pRescan, FALSE);
  ShowButton(m_panel.m_pMainAction, FALSE);
  ShowButton(m_panel.m_pReselect, FALSE);
  m_taskHolder.SetState(0);
  RedrawNow();
  if (m_pStatusPage) {
    m_pStatusPage->SetView(CTemplateDlg::VIEW_SEARCHING);
    m_pStatusPage->ShowWindow(SW_SHOW);
  }
  if (CGlobalData::Instance()->GetTessaroType() != 1) {
    CGlobalData::Instance()->SetReader(m_strIdentification);
    StartCatalogueWorker();
  } else {
    LoadOfflineCatalogue();
  }
}

void CTessaroDlg::ReselectMachine() {
  if (IsAnyListBusy() && m_nMainState != MAIN_FAILING) {
    Message("请先停止所有任务，再进行其他操作。", CWXMessageBox::ICON_STOP);
    return;
  }
  ShowMask(TRUE);
  // A cancelled wizard leaves the identification untouched, and nothing on the window has been
  // changed before this point.
  BOOL chosen = SelectPcType();
  ShowMask(FALSE);
  if (!chosen) return;
  // The state has to leave MAIN_ALL_DONE before the online path calls Reload through the rescan
  // button, or Reload would start the packaging instead of loading the new machine's catalogue.
  m_nMainState = MAIN_LOADING;
  UpdateTabs();
  m_panel.SetSerialText(m_strIdentification);
  ShowButton(m_panel.m_pRescan, FALSE);
  ShowButton(m_panel.m_pMainAction, FALSE);
  ShowButton(m_panel.m_pReselect, FALSE);
  ShowButton(m_panel.m_pShare, FALSE);
  m_panel.SetRing(0, 0, 0);
  m_panel.ClearUpgradeLinks();
  if (CGlobalData::Instance()->GetTessaroType() != 1) StartWarrantyThread();
  m_panel.HideActionButtons();
  if (CGlobalData::Instance()->GetTessaroType() == 1)
    LoadOfflineCatalogue();
  else
    OnButtonClicked(m_panel.m_pRescan);
}

void CTessaroDlg::ShowDriverTab() {
  m_panel.m_pDriverTab->SetCheck(TRUE);
  m_panel.m_pSoftwareTab->SetCheck(FALSE);
  m_panel.m_pServiceTab->SetCheck(FALSE);
  m_driverList.ShowWindow(m_nMainState == MAIN_CATALOGUE_FAILED || !m_nCatalogueLoaded ? SW_HIDE : SW_SHOW);
  m_softwareList.ShowWindow(SW_HIDE);
  ShowButton(m_panel.m_pRescan, FALSE);
  ShowButton(m_panel.m_pReselect, FALSE);
  // With a score of 100 nothing is left to fetch, so neither button comes back. Below that, the
  // main action still stays hidden while a batch is downloading or installing.
  if (m_nCatalogueLoaded && m_nScore < 100) {
    ShowButton(m_panel.m_pRescan, TRUE);
    ShowButton(m_panel.m_pMainAction, m_nMainState != MAIN_DOWNLOADING && m_nMainState != MAIN_INSTALLING);
  }
  // After a failed catalogue the user may choose another machine, but only once the replacement
  // web page has loaded.
  if (m_nCatalogueLoaded || (m_nMainState == MAIN_CATALOGUE_FAILED && m_nPageLoaded)) ShowButton(m_panel.m_pReselect, TRUE);
  ShowRightPage(0);
  RecalcLayout();
  RedrawNow();
}

// The three buttons hidden here belong to the driver tab. ShowDriverTab works out again from the
// state and the score which of them may return.
void CTessaroDlg::ShowSoftwareTab() {
  m_panel.m_pSoftwareTab->SetCheck(TRUE);
  m_panel.m_pDriverTab->SetCheck(FALSE);
  m_panel.m_pServiceTab->SetCheck(FALSE);
  m_driverList.ShowWindow(SW_HIDE);
  m_softwareList.ShowWindow(SW_SHOW);
  ShowButton(m_panel.m_pRescan, FALSE);
  ShowButton(m_panel.m_pMainAction, FALSE);
  ShowButton(m_panel.m_pReselect, FALSE);
  ShowRightPage(1);
  RecalcLayout();
  RedrawNow();
}

void CTessaroDlg::ShowServiceTab() {
  m_panel.m_pDriverTab->SetCheck(FALSE);
  m_panel.m_pSoftwareTab->SetCheck(FALSE);
  m_panel.m_pServiceTab->SetCheck(TRUE);
  m_driverList.ShowWindow(SW_HIDE);
  m_softwareList.ShowWindow(SW_HIDE);
  ShowButton(m_panel.m_pRescan, FALSE);
  ShowButton(m_panel.m_pMainAction, FALSE);
  ShowButton(m_panel.m_pReselect, FALSE);
  ShowRightPage(2);
  RecalcLayout();
  RedrawNow();
}

// ---- tray -----------------------------------------------------------------------------------

void CTessaroDlg::AddTrayIcon() {
  // The menu window doubles as the mark that the icon was already added, so a second call changes
  // nothing.
  if (m_trayMenu.GetSafeHwnd()) return;
  m_nid.cbSize = 508;
  m_nid.hWnd = m_hWnd;
  m_nid.uID = TRAY_ICON_ID;
  m_nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  m_nid.uCallbackMessage = WM_TRAY_NOTIFY;
  lstrcpynA(m_nid.szTip, "OrsenaViremo", sizeof m_nid.szTip);
  m_nid.hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME));
  m_pServices->AddTrayIcon(&m_nid);
  CWnd* desktop = CWnd::GetDesktopWindow();
  m_panel.CreateMenus(desktop);
  m_trayMenu.Create(desktop);
  m_trayMenu.AddMenuItem("设置中心...", NULL, MENU_SETTINGS);
  m_trayMenu.AddMenuItem("意见反馈", NULL, MENU_FEEDBACK);
  m_trayMenu.AddMenuItem("访问官方网站", NULL, MENU_WEBSITE);
  m_trayMenu.AddMenuItem("", NULL, -1);
  m_trayMenu.AddMenuItem("关闭Viremo", NULL, MENU_EXIT);
}

LRESULT CTessaroDlg::OnTrayNotify(WPARAM, LPARAM mouseMessage) {
  if (mouseMessage == WM_LBUTTONDOWN || mouseMessage == WM_LBUTTONDBLCLK) {
    OnActivateInstance(0, 0);
  } else if (mouseMessage == WM_RBUTTONDOWN && m_trayMenu.GetSafeHwnd()) {
    CPoint cursor;
    ::GetCursorPos(&cursor);
    // The menu opens upwards, with its lower left corner at the cursor: with the cursor at y =
    // 1040 it covers 930 to 1040, clear of a taskbar at the bottom of the screen.
    m_trayMenu.SetWindowPos(&CWnd::wndTopMost, cursor.x, cursor.y - 110, 140, 110, 0);
    m_trayMenu.ShowWindow(SW_SHOW);
    m_trayMenu.SetCapture();
  }
  return 0;
}

// A modal dialog of the window is open: the tray brings it forward instead of opening another.
void CTessaroDlg::BringModalToFront() {
  OnActivateInstance(0, 0);
  CWnd* popup = GetLastActivePopup();
  // GetLastActivePopup returns the window itself when it owns no popup, and the window was already
  // brought forward above.
  if (popup && popup != this) popup->SetForegroundWindow();
}

LRESULT CTessaroDlg::OnMenuCommand(WPARAM id, LPARAM) {
  switch (id) {
    case MENU_SETTINGS:
    case MENU_FEEDBACK:
      // A second modal dialog must not open over the first, so while one is up the menu only
      // brings it to the front.
      if (m_nModalDepth > 0)
        BringModalToFront();
      else
        OnTitleCommand(id == MENU_SETTINGS ? CAPTION_SETTINGS : CAPTION_FEEDBACK, 0);
      break;
    case MENU_WEBSITE:
      m_pServices->OpenAddress(ServerUrl(SERVER_SUPPORT, "/"));
      break;
    case MENU_EXIT:
      // The program's exit stops downloads and background threads before anything is freed.
      ::PostQuitMessage(0);
      break;
  }
  return 0;
}

LRESULT CTessaroDlg::OnActivateInstance(WPARAM, LPARAM) {
  ShowWindow(SW_SHOW);
  if (IsIconic()) SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  // Topmost and then not topmost: the window rises above the others without staying there for
  // good.
  SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return ACTIVATE_INSTANCE_ANSWER;
}
