/*
 * Runs the main window: it loads the driver catalogue, fills the driver and program lists, scores
 * what is left to do, and leads a batch from download to installation. Workers report through
 * WM_WORKER_NOTIFY with a record that points back to its worker; the handler starts the next stage
 * and parks the worker, and a timer deletes it once its thread has ended. The offline catalogue is
 * read directly instead. m_nMainState ties the steps together and has to be set before UpdateTabs
 * and RecalcLayout, which read it.
 */
#include "TessaroDlg.h"

#include <shlobj.h>

#include <cmath>

#include <AxControlHost.h>
#include <GlobalData.h>
#include <TessaroProcessor.h>

#include "AccountRequests.h"
#include "BackgroundReports.h"
#include "DownloadConfigFile.h"
#include "DownloadEveryDriver.h"
#include "DriverInstall.h"
#include "MessagePoll.h"
#include "ServerAddresses.h"
#include "ServerIni.h"
#include "SharedHelpers.h"
#include "TessaroApp.h"
#include "WXMessageBox.h"
#include "SingleInstance.h"
#include "resource.h"

namespace {
const COLORREF kClientBackground = RGB(245, 246, 239);
const int kPanelHeight = 232;
// OnScrollEvent turns the scroll bar's pixels into rows with this height.
const int kRowHeight = 48;

}  // namespace

// Spaces become "_", and every character that could leave the download folder or is not
// allowed in a file name goes.
CString CatalogueCopyName(const CString& diskName) {
  CString name;
  for (int i = 0; i < diskName.GetLength(); ++i) {
    char c = diskName[i];
    // The name is read byte by byte, and the cast below matters: bytes from 0x80 up, as in Chinese
    // text, are negative as plain char and would be dropped as control characters.
    if (c == ' ')
      name += '_';
    else if ((unsigned char)c >= 0x20 && !strchr("/\\?:*\"<>|", c))
      name += c;
  }
  // "My: Disk 1." becomes "My_Disk_1.xml". A name made only of dots ends up empty, and the empty
  // result tells the caller to make no copy.
  name.Trim(".");
  return name.IsEmpty() ? CString() : name + ".xml";
}

// The folder is created on each call, which simply fails when it already exists. The file is not
// created, so callers can use its absence as the sign that no settings were saved yet.
CString UserSettingsPath() {
  char folder[MAX_PATH] = "";
  ::SHGetSpecialFolderPathA(NULL, folder, CSIDL_APPDATA, TRUE);
  CString path = folder;
  path += "\\Tessaro\\";
  ::CreateDirectoryA(path, NULL);
  return path + "Setting.ini";
}

// Tries a real open, so a file without read access counts as unreadable. Sharing for writing lets
// the test succeed while another program has the file open for writing.
BOOL FileReadable(const CString& path) {
  HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  ::CloseHandle(file);
  return TRUE;
}

// Each driver to install costs an equal part of what the upgrades leave, and each upgrade costs
// one point. With 10 entries, 2 upgrades and 3 to install: 100 - (98 / 10) * 3 - 2 = 68.6, which
// gives 68.
int ProgressScore(int upgrades, int toInstall, int entries) {
  // Nothing to do means complete. The test on entries also keeps the division below from dividing
  // by zero.
  if (entries <= 0 || upgrades + toInstall <= 0) return 100;
  double score = 100.0 - ((100.0 - upgrades) / entries) * toInstall - upgrades;
  if (!(score > 0)) return 0;
  // The fraction is cut, not rounded: one driver to install out of 1000 gives 99.9 and so 99.
  // Callers take 100 as "all done", and rounding would announce that too early.
  return score >= 100 ? 100 : (int)score;
}

CString CSnreader1::GetSerialNumber() {
  const DISPID kSerialNumber = 0xE2;
  IUnknown* control = m_hWnd ? AfxGetOleControl(m_hWnd) : NULL;
  IDispatch* dispatch = NULL;
  // A successful query adds a reference, which is released once the text has been read.
  if (control) control->QueryInterface(IID_IDispatch, (void**)&dispatch);
  char text[256];
  AxGetStringPropertyA(dispatch, kSerialNumber, text, sizeof text);
  if (dispatch) dispatch->Release();
  return CString(text);
}

BEGIN_MESSAGE_MAP(CTessaroDlg, CNewSkinDlgEx)
  ON_MESSAGE(WM_STATE_QUERY, OnStateQuery)
  ON_MESSAGE(WM_WORKER_NOTIFY, OnWorkerNotify)
  ON_MESSAGE(WM_BACKGROUND_RESULT, OnBackgroundResult)
  ON_MESSAGE(WM_DOWNLOAD_PROGRESS, OnDownloadProgress)
  ON_MESSAGE(WM_DOWNLOAD_STOPPED, OnDownloadStopped)
  ON_MESSAGE(WM_DOWNLOAD_NOT_STARTED, OnDownloadNotStarted)
  ON_MESSAGE(WM_CAPTION_COMMAND, OnCaptionCommand)
  ON_MESSAGE(WM_MENU_COMMAND, OnMenuCommand)
  ON_MESSAGE(WM_TRAY_NOTIFY, OnTrayNotify)
  ON_MESSAGE(WM_ACTIVATE_INSTANCE, OnActivateInstance)
  ON_MESSAGE(WM_WEB_REPLY, OnLoginResult)
  ON_MESSAGE(WM_MESSAGE_POLL_IDENTITY, OnMessagePollIdentity)
  ON_COMMAND(ID_CHANGE_PASSWORD, OnChangePassword)
  ON_COMMAND(ID_LOG_OUT, OnLogOut)
  ON_WM_CLOSE()
  ON_WM_TIMER()
  ON_WM_SYSCOMMAND()
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_WM_GETMINMAXINFO()
  ON_WM_SETCURSOR()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_NCLBUTTONUP()
END_MESSAGE_MAP()

CTessaroDlg::CTessaroDlg(CWnd* pParent, IMainWindowServices* services)
    : CNewSkinDlgEx(IDD_TESSARO_DIALOG, pParent), m_nLoginMode(0), m_nAutoLogin(0),
      m_pServices(services ? services : &m_realServices), m_nLoggedIn(0), m_nAutoLoginMs(4000), m_nCatalogueLoaded(0),
      m_nMainState(MAIN_LOADING), m_pProcessor(NULL), m_pRunningInstaller(NULL), m_hStopEvent(NULL),
      m_nDriverEntries(0), m_nToDo(0), m_nScore(0), m_nStatEntries(0), m_nStatUpgrades(0), m_nStatToInstall(0),
      m_bPageRight(0), m_bPageSoftware(0), m_bPageService(0), m_nPageLoaded(0), m_nPageFailed(0),
      m_nRightPage(0), m_nSoftwareReport(1), m_nAllInstalled(0), m_nModalDepth(0), m_hIcon(NULL),
      m_panel(this, this), m_driverList(LIST_KIND_DRIVERS), m_softwareList(LIST_KIND_PROGRAMS), m_bar1(this),
      m_bar2(this), m_trayMenu(this), m_pHostHandler(NULL), m_pStatusPage(NULL), m_nBatchStepMs(0),
      m_nBatchWaitMs(0), m_bStateQuery(StateQueryEnabled()) {
  m_strThemeFile = "theme2.xml";
  m_bar1.SetCallback(this);
  m_bar2.SetCallback(this);
  // AddTrayIcon fills in only some of the fields, and the rest must be zero.
  memset(&m_nid, 0, sizeof m_nid);
}

CTessaroDlg::~CTessaroDlg() {
  // Workers still running keep their objects: their threads use them until the process ends.
  SweepFinished();
  delete m_pStatusPage;
  // Documents that still hold the handler keep it alive until they let it go.
  if (m_pHostHandler) m_pHostHandler->Release();
  if (m_hStopEvent) ::CloseHandle(m_hStopEvent);
  if (m_hIcon) ::DestroyIcon(m_hIcon);
}

// Must be called before the window is created: OnInitDialog looks at the mode once, and only mode
// 2 starts the automatic login.
void CTessaroDlg::SetRememberedLogin(const CString& name, const CString& password, int mode) {
  m_strUserName = name;
  m_strPassword = password;
  m_nLoginMode = mode;
}

void CTessaroDlg::DoDataExchange(CDataExchange* pDX) {
  CNewSkinDlgEx::DoDataExchange(pDX);
  // Data exchange can run more than once, but a control may be subclassed only once. The handle
  // shows whether that has been done.
  if (GetDlgItem(IDC_SN_READER) && !m_reader.GetSafeHwnd()) m_reader.SubclassDlgItem(IDC_SN_READER, this);
  BindPages();
}

// ---- set-up ---------------------------------------------------------------------------------

BOOL CTessaroDlg::OnInitDialog() {
  CNewSkinDlgEx::OnInitDialog();
  CGlobalData* global = CGlobalData::Instance();
  m_mask.Create();
  m_mask.ShowWindow(SW_HIDE);
  m_panel.InitControls();
  m_panel.LoadHardwareSummary();
  // The lists start with no size. RecalcLayout gives them their place later.
  CRect none(0, 0, 0, 0);
  m_driverList.CreateList(none, this, IDC_DRIVER_LIST, this);
  m_softwareList.CreateList(none, this, IDC_SOFTWARE_LIST, this);
  m_driverList.SetScrollBar(&m_bar1);
  m_softwareList.SetScrollBar(&m_bar2);
  m_pHostHandler = new CDocHostUIHandlerNoScroll;
  // This is the window's own reference, released in the destructor.
  m_pHostHandler->AddRef();
  m_hStopEvent = ::CreateEventA(NULL, FALSE, FALSE, NULL);

  m_strIdentification = m_reader.GetSerialNumber();
  // The warranty query needs both a network and an identification. Without the identification the
  // wizard timer at the end of this method takes over.
  if (global->GetTessaroType() != 1 && !m_strIdentification.IsEmpty()) {
    m_panel.SetSerialText(m_strIdentification);
    StartWarrantyThread();
  }

  CMenu* system = GetSystemMenu(FALSE);
  CString about;
  about.LoadString(IDS_ABOUTBOX);
  if (system && !about.IsEmpty()) {
    system->AppendMenu(MF_SEPARATOR);
    system->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
  }

  CString handle;
  handle.Format("%lu", (unsigned long)(ULONG_PTR)m_hWnd);
  ::WritePrivateProfileStringA("HWND", "Value", handle, ServerIniPath(GetModuleDirectory()));

  // No settings file means a first start. The default folder is set before the settings centre
  // opens, so a folder is in place even if the user changes nothing there.
  if (!FileReadable(UserSettingsPath())) {
    global->SetDownloadPathLocation(1, global->GetOptimDirectory());
    ShowMask(TRUE);
    m_pServices->RunSettingsCentre(this, TRUE);
    ShowMask(FALSE);
  }
  SetBkgndColor(kClientBackground);
  m_pRunningInstaller = NULL;
  AddTrayIcon();
  global->SetMainWnd(this);
  m_hIcon = (HICON)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME), IMAGE_ICON, 0, 0,
                                LR_DEFAULTSIZE);
  if (m_hIcon) {
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
  }
  m_taskHolder.SetState(3);
  // Creates the status page and hides the lists. It has to come before the catalogue is loaded,
  // since a finished load hides that page and shows a list again.
  SetUpControls();
  NavigatePages();

  if (m_tooltip.Create(this)) {
    m_tooltip.AddTool(&m_driverList, "");
    m_tooltip.SetDelayTime(1000);
    m_tooltip.Activate(TRUE);
  }

  // The offline catalogue is read right here, so the steps below already find the lists filled.
  // The online one comes later, through OnWorkerNotify.
  if (global->GetTessaroType() == 1) {
    LoadOfflineCatalogue();
  } else if (!m_strIdentification.IsEmpty()) {
    global->SetReader(m_strIdentification);
    StartCatalogueWorker();
  }
  ReportPluginInstall();
  SetUpMessageCentre();
  StartStartupThreads();
  if (m_nLoginMode == 2) {
    m_nAutoLogin = 2;
    SetTimer(TIMER_AUTO_LOGIN, m_nAutoLoginMs, NULL);
  }
  RecalcLayout();
  StartConfigReportThread();
  // Online but without an identification there is nothing to query with, so three seconds later
  // the user is asked to choose the machine.
  if (global->GetTessaroType() != 1 && m_strIdentification.IsEmpty()) SetTimer(TIMER_WIZARD, 3000, NULL);
  // Finished workers are deleted here, on the window's own thread, once their threads ended.
  SetTimer(TIMER_SWEEP, kSweepMs, NULL);
  return TRUE;
}

void CTessaroDlg::SetUpControls() {
  m_panel.m_pMainAction->SetTextColor(RGB(255, 255, 255));
  m_panel.m_pPackage->SetTitle("打包驱动");
  m_panel.m_pPackage->SetTextColor(RGB(255, 255, 255));
  m_panel.m_pShare->SetTitle("分享到微博");
  m_panel.m_pShare->SetTextColor(RGB(255, 255, 255));
  m_panel.m_pShare->SetVisible(FALSE);

  m_pStatusPage = new CTemplateDlg(this, this);
  m_pStatusPage->Create(this);
  m_pStatusPage->ShowWindow(SW_SHOW);
  m_nMainState = MAIN_LOADING;
  m_pStatusPage->SetView(CTemplateDlg::VIEW_SEARCHING);
  UpdateTabs();

  m_driverList.ShowWindow(SW_HIDE);
  m_softwareList.ShowWindow(SW_HIDE);
  CButtonUtility* hidden[] = {m_panel.m_pReselect, m_panel.m_pMainAction, m_panel.m_pStop, m_panel.m_pRescan,
                              m_panel.m_pPackage};
  for (CButtonUtility* button : hidden) button->SetVisible(FALSE);
  // OnSize lays out only a visible window, and during set-up this one may still be hidden. That is
  // why RecalcLayout is called directly afterwards.
  SetWindowPos(NULL, 0, 0, 960, 670, SWP_NOMOVE | SWP_NOZORDER);
  RecalcLayout();
}

void CTessaroDlg::ReportPluginInstall() {
  // The plug-in installer writes beside the start counter.
  HKEY key = NULL;
  // Full access is asked for because the flag is read and also written back. If the key is missing
  // or the rights are too low, nothing is reported.
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, StartupCountKey(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  DWORD value = 0, size = sizeof value, type = 0;
  if (::RegQueryValueExA(key, "InstallAppendX", NULL, &type, (BYTE*)&value, &size) == ERROR_SUCCESS &&
      type == REG_DWORD && value != 0) {
    // The flag is cleared before the report, so one plug-in installation is not reported again at
    // the next start.
    DWORD zero = 0;
    ::RegSetValueExA(key, "InstallAppendX", 0, REG_DWORD, (const BYTE*)&zero, sizeof zero);
    CTessaroApp* app = TessaroApp();
    CGlobalData::Instance()->Log_PluginsInstall("18", app ? (const char*)app->m_strVersion : "");
  }
  ::RegCloseKey(key);
}

// The worker and its record live on after this method. The record's pointer back to the worker
// lets OnConfigDone park it, and SweepFinished later deletes both.
void CTessaroDlg::StartCatalogueWorker() {
  CConfigDataParameter* record = new CConfigDataParameter;
  CDownloadConfigFile* worker = new CDownloadConfigFile(this, WM_WORKER_NOTIFY, record);
  record->worker = worker;
  worker->Start();
}

// ---- layout and painting --------------------------------------------------------------------

void CTessaroDlg::RecalcLayout() {
  if (!GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  const int W = client.Width(), H = client.Height();
  m_panel.SetBounds(0, 0, W, kPanelHeight);
  if (m_driverList.GetSafeHwnd()) m_driverList.MoveWindow(0, kPanelHeight, W - 254, H - 245);
  if (m_softwareList.GetSafeHwnd()) m_softwareList.MoveWindow(0, kPanelHeight, W - 254, H - 395);
  if (m_pStatusPage && m_pStatusPage->GetSafeHwnd()) {
    // During an installation the status page takes a fixed width of 600 pixels and is shown as
    // well. In other states only its place is set, and whether it is visible is left to the
    // callers.
    if (m_nMainState == MAIN_INSTALLING) {
      m_pStatusPage->ShowWindow(SW_SHOW);
      m_pStatusPage->MoveWindow(45, 244, 645 - 45, H - 5 - 244);
    } else {
      m_pStatusPage->MoveWindow(0, kPanelHeight, W - 260, H - 15 - kPanelHeight);
    }
  }
  m_bar1.SetBarRect(W - 254, kPanelHeight, 8, H - 245);
  m_bar2.SetBarRect(W - 254, kPanelHeight, 8, H - 395);
  if (m_mask.GetSafeHwnd()) {
    CRect screen;
    GetWindowRect(&screen);
    screen.top += 70;
    m_mask.MoveWindow(&screen);
  }
  LayoutPages(W, H);
}

void CTessaroDlg::UpdateTabs() {
  // While the catalogue loads or a batch runs, the user stays on the driver tab, which this method
  // does not disable.
  BOOL enable = m_nMainState != MAIN_LOADING && m_nMainState != MAIN_DOWNLOADING && m_nMainState != MAIN_INSTALLING;
  if (m_panel.m_pSoftwareTab) m_panel.m_pSoftwareTab->EnableWindow(enable);
  if (m_panel.m_pServiceTab) m_panel.m_pServiceTab->EnableWindow(enable);
}

// The service tab has no scroll bar, hence NULL. The mouse handlers below do without this method
// and fall back to the driver list's bar.
CXWScrollBar* CTessaroDlg::VisibleBar() {
  if (SoftwareTabSelected()) return &m_bar2;
  if (DriverTabSelected()) return &m_bar1;
  return NULL;
}

void CTessaroDlg::DrawOther(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, RGB(255, 255, 255));
  m_panel.Draw(pDC);
  CXWScrollBar* bar = VisibleBar();
  if (bar) bar->Draw(pDC);
}

void CTessaroDlg::OnSize(UINT nType, int cx, int cy) {
  CNewSkinDlgEx::OnSize(nType, cx, cy);
  if (GetSafeHwnd() && IsWindowVisible()) RecalcLayout();
}

BOOL CTessaroDlg::OnEraseBkgnd(CDC* pDC) {
  ExcludeShownPages(pDC);
  // TRUE tells Windows that the background is dealt with. DrawOther fills it itself, which avoids
  // a flash before each repaint.
  return TRUE;
}

void CTessaroDlg::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
  lpMMI->ptMinTrackSize.x = 805;
  lpMMI->ptMinTrackSize.y = 600;
  Default();
}

BOOL CTessaroDlg::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  CPoint cursor;
  ::GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  // HitTest works in client coordinates, hence the conversion above. Returning TRUE ends the
  // processing, or the default handling would put the arrow back.
  if (m_panel.HitTest(cursor)) {
    ::SetCursor(::LoadCursor(NULL, IDC_HAND));
    return TRUE;
  }
  return CNewSkinDlgEx::OnSetCursor(pWnd, nHitTest, message);
}

void CTessaroDlg::OnMouseMove(UINT nFlags, CPoint point) {
  CNewSkinDlgEx::OnMouseMove(nFlags, point);
  CXWScrollBar* bar = SoftwareTabSelected() ? &m_bar2 : &m_bar1;
  bar->OnMouseMove(nFlags, point.x, point.y);
  m_panel.OnMouseMove(point);
}

void CTessaroDlg::OnLButtonDown(UINT nFlags, CPoint point) {
  CXWScrollBar* bar = SoftwareTabSelected() ? &m_bar2 : &m_bar1;
  bar->OnLButtonDown(nFlags, point.x, point.y);
  m_panel.OnLButtonDown(point);
  CNewSkinDlgEx::OnLButtonDown(nFlags, point);
}

void CTessaroDlg::OnLButtonUp(UINT nFlags, CPoint point) {
  CXWScrollBar* bar = SoftwareTabSelected() ? &m_bar2 : &m_bar1;
  bar->OnLButtonUp(nFlags, point.x, point.y);
  m_panel.OnLButtonUp(point);
  CNewSkinDlgEx::OnLButtonUp(nFlags, point);
}

void CTessaroDlg::OnScrollEvent(CXWScrollBar* bar, int event, int position) {
  if (event != SCROLL_EVENT_DRAG) return;
  CDriverListCtrl* list = bar == &m_bar1 ? &m_driverList : bar == &m_bar2 ? &m_softwareList : NULL;
  if (!list || !list->GetSafeHwnd()) return;
  // The list scrolls by whole rows. A drag to 130 gives row 2, and the bar is then set back to 96
  // so that it agrees with the list.
  int row = position / kRowHeight;
  list->SetTopIndex(row);
  bar->SetRangeInfo(0, 0, row * kRowHeight, CXWScrollBar::POS_MASK);
}

void CTessaroDlg::RedrawNow() {
  // RDW_UPDATENOW paints before the call returns, so the new state is on the screen even when a
  // longer step follows at once.
  if (GetSafeHwnd()) RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void CTessaroDlg::ShowButton(CButtonUtility* button, BOOL show) {
  if (button) button->SetVisible(show);
}

void CTessaroDlg::OnSysCommand(UINT nID, LPARAM lParam) {
  // Windows uses the low four bits of a system command itself, so they are masked off before the
  // comparison.
  if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
    CDialog about(IDD_ABOUTBOX, this);
    ShowMask(TRUE);
    about.DoModal();
    ShowMask(FALSE);
    return;
  }
  CNewSkinDlgEx::OnSysCommand(nID, lParam);
}

// ---- workers' reports -----------------------------------------------------------------------

LRESULT CTessaroDlg::OnWorkerNotify(WPARAM code, LPARAM lParam) {
  // The type of the record depends on the code, so each case casts to its own. Progress sends no
  // record: its two numbers are packed into the low and high words of lParam.
  switch (code) {
    case NOTIFY_CONFIG_DONE:
      OnConfigDone((CConfigDataParameter*)lParam);
      break;
    case NOTIFY_DOWNLOADS_DONE:
      OnDownloadsDone((CDownloadParameter*)lParam);
      break;
    case NOTIFY_STOP_DOWNLOADS:
      StopBatchDownload();
      break;
    case NOTIFY_INSTALL_DONE:
      OnInstallDone((CDriverInstallParameter*)lParam);
      break;
    case NOTIFY_INSTALL_PROGRESS:
      if (m_pStatusPage) m_pStatusPage->SetProgress(LOWORD(lParam), HIWORD(lParam));
      break;
  }
  return 0;
}

void CTessaroDlg::FillLists() {
  CGlobalData* global = CGlobalData::Instance();
  m_driverList.ClearItems();
  m_softwareList.ClearItems();
  m_driverList.FillDriverList(global->m_vecDriverItems);
  m_softwareList.FillDriverList(global->m_vecSoftwareItems);
}

// Only driver rows count here. Programs go into the statistics but not into the score.
void CTessaroDlg::ComputeCounts(int& entries, int& toDo, int& score) {
  int upgrades = 0, toInstall = 0;
  m_driverList.GetStateCounts(&entries, &upgrades, &toInstall);
  toDo = upgrades + toInstall;
  score = ProgressScore(upgrades, toInstall, entries);
}

void CTessaroDlg::ShowSelectedList() {
  // With the service tab selected neither list is shown.
  BOOL driver = DriverTabSelected();
  BOOL software = !driver && SoftwareTabSelected();
  m_driverList.ShowWindow(driver ? SW_SHOW : SW_HIDE);
  m_softwareList.ShowWindow(software ? SW_SHOW : SW_HIDE);
}

void CTessaroDlg::OnConfigDone(CConfigDataParameter* record) {
  INotifyWapper* worker = record ? record->worker : NULL;
  // A worker that succeeded has only fetched the catalogue. The processor may still fail to read
  // it, and that case ends in ShowCatalogueFailure.
  if (worker && worker->Succeeded()) {
    CGlobalData* global = CGlobalData::Instance();
    global->m_strDiskNum = record->strDiskNum;
    global->m_strDiskFolder = record->strDiskFolder;
    if (!m_pProcessor) m_pProcessor = new CTessaroProcessor;
    if (m_pProcessor->LoadFromXML(m_strCachedCatalogue.IsEmpty() ? NULL : (const char*)m_strCachedCatalogue))
      OnCatalogueLoaded();
    else
      ShowCatalogueFailure();
  } else {
    m_pRunningInstaller = NULL;
    m_nMainState = MAIN_FAILING;
    if (m_pStatusPage) {
      m_pStatusPage->SetView(CTemplateDlg::VIEW_LOADING);
      m_pStatusPage->ShowWindow(SW_SHOW);
    }
    m_driverList.ShowWindow(SW_HIDE);
    m_softwareList.ShowWindow(SW_HIDE);
    m_softwareList.ShowEmptyNote(TRUE);
    m_nMainState = MAIN_CATALOGUE_FAILED;
    UpdateTabs();
    ShowButton(m_panel.m_pMainAction, FALSE);
    ShowButton(m_panel.m_pPackage, FALSE);
    ShowButton(m_panel.m_pReselect, DriverTabSelected());
    RecalcLayout();
    RedrawNow();
    RecalcLayout();
    OpenDriverWebPage();
    // Only a failed query points to the identification, so only then may the user choose the
    // machine again. For other reasons the web page stands in for the lists.
    if (record && record->nFailReason != CConfigDataParameter::FAIL_QUERY) {
      m_softwareList.ShowEmptyNote(TRUE);
      OpenDriverWebPage();
    } else if (record) {
      ShowMask(TRUE);
      BOOL chosen = SelectPcType();
      ShowMask(FALSE);
      if (chosen) {
        ShowButton(m_panel.m_pRescan, FALSE);
        ShowButton(m_panel.m_pMainAction, FALSE);
        ShowButton(m_panel.m_pReselect, FALSE);
        if (CGlobalData::Instance()->GetTessaroType() == 1) {
          LoadOfflineCatalogue();
        } else {
          CGlobalData::Instance()->SetReader(m_strIdentification);
          m_panel.ClearUpgradeLinks();
          StartWarrantyThread();
          // This starts a new worker with its own record. The one that has just failed is parked
          // separately below.
          StartCatalogueWorker();
        }
      }
    }
  }
  // The report arrives while the worker's thread may still be finishing, so the worker is parked
  // here and not deleted.
  if (worker) AddFinishedWorker(worker);
  CTessaroApp* app = TessaroApp();
  CGlobalData::Instance()->Log_Startup(app ? app->IncrementStartupCount() : 0);
}

void CTessaroDlg::OnCatalogueLoaded() {
  CGlobalData* global = CGlobalData::Instance();
  m_pRunningInstaller = NULL;
  FillLists();
  // The counts come from the rows, so the lists have to be filled first.
  ComputeCounts(m_nDriverEntries, m_nToDo, m_nScore);
  m_panel.SetPercent(m_nScore);
  // This load's own figures: the previous load's totals say nothing about this catalogue.
  m_panel.SetRing(1, m_nDriverEntries, m_nToDo);
  // Unlike the score, the statistics add up both lists: 40 drivers and 12 programs are reported as
  // 52 entries.
  if (global->GetTessaroType() != 1) {
    int entries[2] = {0, 0}, upgrades[2] = {0, 0}, toInstall[2] = {0, 0};
    m_driverList.GetStateCounts(&entries[0], &upgrades[0], &toInstall[0]);
    m_softwareList.GetStateCounts(&entries[1], &upgrades[1], &toInstall[1]);
    m_nStatEntries = entries[0] + entries[1];
    m_nStatUpgrades = upgrades[0] + upgrades[1];
    m_nStatToInstall = toInstall[0] + toInstall[1];
    StartStatisticsThread();
  }
  if (m_pStatusPage) m_pStatusPage->ShowWindow(SW_HIDE);
  ShowSelectedList();
  m_nMainState = MAIN_IDLE;
  UpdateTabs();
  CopyCatalogueToDownloadFolder();
  if (m_nScore > 99) {
    m_nAllInstalled = 1;
    ShowButton(m_panel.m_pMainAction, FALSE);
    m_panel.m_pMainAction->EnableWindow(FALSE);
    ShowButton(m_panel.m_pReselect, FALSE);
    ShowButton(m_panel.m_pShare, TRUE);
    // With everything installed this sets MAIN_ALL_DONE and turns the rescan button into the
    // backup button, showing it. The line that hides the button therefore has to follow.
    RecountProgress();
    ShowButton(m_panel.m_pRescan, FALSE);
    ShowButton(m_panel.m_pPackage, FALSE);
  } else {
    ShowButton(m_panel.m_pMainAction, TRUE);
    m_panel.m_pMainAction->EnableWindow(TRUE);
    ShowButton(m_panel.m_pReselect, DriverTabSelected());
    ShowButton(m_panel.m_pRescan, TRUE);
  }
  m_taskHolder.SetState(1);
  ShowButton(m_panel.m_pReselect, DriverTabSelected() && m_nScore <= 99);
  m_nCatalogueLoaded = 1;
  RecalcLayout();
  RedrawNow();
}

// Reached when the catalogue was fetched but could not be read. The web page takes the place of
// the lists, and ShowDriverTab offers the machine choice once that page has loaded.
void CTessaroDlg::ShowCatalogueFailure() {
  m_pRunningInstaller = NULL;
  m_nMainState = MAIN_FAILING;
  if (m_pStatusPage) m_pStatusPage->SetView(CTemplateDlg::VIEW_LOADING);
  m_taskHolder.SetState(1);
  m_nMainState = MAIN_CATALOGUE_FAILED;
  UpdateTabs();
  OpenDriverWebPage();
  ShowButton(m_panel.m_pMainAction, FALSE);
  if (m_pStatusPage) m_pStatusPage->ShowWindow(SW_SHOW);
  m_driverList.ShowWindow(SW_HIDE);
  m_softwareList.ShowWindow(SW_HIDE);
  ShowButton(m_panel.m_pPackage, FALSE);
  RecalcLayout();
  RedrawNow();
}

void CTessaroDlg::CopyCatalogueToDownloadFolder() {
  // A name with no usable characters or an empty download folder skips the copy. Otherwise the old
  // copy is deleted first, so a failed copy does not leave an earlier catalogue under the same
  // name.
  CString name = CatalogueCopyName(CGlobalData::Instance()->m_strDiskName);
  if (name.IsEmpty()) return;
  CString folder = CGlobalData::Instance()->GetDownloadPathLocation(1);
  if (folder.IsEmpty()) return;
  if (folder.Right(1) != "\\") folder += "\\";
  CString cache = m_strCachedCatalogue.IsEmpty() ? GetModuleDirectory() + "cache\\DriverDiskConfig.xml"
                                                 : m_strCachedCatalogue;
  ::DeleteFileA(folder + name);
  ::CopyFileA(cache, folder + name, FALSE);
}

void CTessaroDlg::OnDownloadsDone(CDownloadParameter* record) {
  // A batch that ended within two seconds would otherwise still bring up the stop button.
  KillTimer(TIMER_SHOW_STOP);
  ShowButton(m_panel.m_pMainAction, FALSE);
  CDownloadEveryDriver* worker = record ? dynamic_cast<CDownloadEveryDriver*>(record->worker) : NULL;
  // Unless the user stopped the batch (state 6), the same worker runs again while its run count is
  // below 3: a count of 2 restarts it, 3 goes on. It keeps its record and its place in the holder,
  // so this path leaves without parking it.
  if (worker && m_taskHolder.GetState() != 6 && worker->GetRunCount() < 3) {
    worker->Restart();
    return;
  }
  if (worker && worker->Succeeded()) {
    CDriverInstallParameter* install = new CDriverInstallParameter(&m_driverList);
    for (int row = 0; row < m_driverList.GetCount(); ++row) {
      DriverListItem* item = m_driverList.GetItem(row);
      // The rows are looked through afresh, so one whose download failed is left out and does not
      // hold up the others.
      if (item && !item->IsHeader() && m_driverList.IsItemIncluded(row) && item->state == ITEM_DOWNLOADED) {
        item->row = row;
        install->items.push_back(item);
      }
    }
    if (!install->items.empty()) {
      m_pRunningInstaller = NULL;
      install->code = NOTIFY_INSTALL_DONE;
      CDriverInstall* installer = new CDriverInstall(this, WM_WORKER_NOTIFY, install);
      install->worker = installer;
      m_nMainState = MAIN_INSTALLING;
      if (m_pStatusPage) {
        m_pStatusPage->SetView(CTemplateDlg::VIEW_INSTALLING);
        m_pStatusPage->ShowWindow(SW_SHOW);
      }
      m_taskHolder.SetState(4);
      m_driverList.ShowWindow(SW_HIDE);
      m_softwareList.ShowWindow(SW_HIDE);
      UpdateTabs();
      ShowButton(m_panel.m_pStop, FALSE);
      m_panel.m_pMainAction->EnableWindow(TRUE);
      m_driverList.SetButtonsEnabled(TRUE);
      ShowButton(m_panel.m_pMainAction, FALSE);
      ShowButton(m_panel.m_pRescan, FALSE);
      ShowButton(m_panel.m_pReselect, FALSE);
      m_pRunningInstaller = installer;
      installer->Start();
      RecalcLayout();
      RedrawNow();
    } else {
      // With nothing to install no worker takes the record over, so it is freed here.
      delete install;
      ReturnToIdle();
    }
  } else {
    ReturnToIdle();
  }
  if (worker) {
    // The holder lets go before the worker is parked. Otherwise a later stop could reach an object
    // that the sweep has already deleted.
    m_taskHolder.SetWorker(NULL);
    AddFinishedWorker(worker);
  }
}

// Ends a batch that leads to no installation: it was stopped, it failed, or no row ended up
// downloaded. The state is set first because the tabs and the layout follow it.
void CTessaroDlg::ReturnToIdle() {
  m_pRunningInstaller = NULL;
  m_nMainState = MAIN_IDLE;
  if (m_pStatusPage) {
    m_pStatusPage->SetView(2);
    m_pStatusPage->ShowWindow(SW_HIDE);
  }
  m_taskHolder.SetState(2);
  UpdateTabs();
  ShowSelectedList();
  ShowButton(m_panel.m_pStop, FALSE);
  ShowButton(m_panel.m_pMainAction, TRUE);
  m_panel.m_pMainAction->EnableWindow(TRUE);
  m_driverList.SetButtonsEnabled(TRUE);
  RecalcLayout();
  RedrawNow();
}

void CTessaroDlg::StopBatchDownload() {
  // A stop that comes after the batch has ended, or during an installation, is ignored.
  if (m_nMainState != MAIN_DOWNLOADING) return;
  m_panel.m_pMainAction->EnableWindow(FALSE);
  m_driverList.SetButtonsEnabled(TRUE);
  INotifyWapper* worker = m_taskHolder.GetWorker();
  if (!worker) return;
  ShowButton(m_panel.m_pStop, TRUE);
  ShowButton(m_panel.m_pMainAction, FALSE);
  ShowButton(m_panel.m_pReselect, TRUE);
  ShowButton(m_panel.m_pRescan, TRUE);
  // Set before Stop, because OnDownloadsDone reads it: without the 6, the report of the stopped
  // worker would start the batch again. The window returns to idle only when that report arrives.
  m_taskHolder.SetState(6);
  worker->Stop();
}

void CTessaroDlg::OnInstallDone(CDriverInstallParameter* record) {
  INotifyWapper* worker = record ? record->worker : NULL;
  m_pRunningInstaller = NULL;
  m_nMainState = MAIN_IDLE;
  if (m_pStatusPage) {
    m_pStatusPage->SetView(2);
    m_pStatusPage->ShowWindow(SW_HIDE);
  }
  m_taskHolder.SetState(2);
  ShowSelectedList();
  // This can raise the state from idle to MAIN_ALL_DONE, so the idle state is set before it and
  // the main action's visibility is decided after it.
  RecountProgress();
  ShowButton(m_panel.m_pStop, FALSE);
  ShowButton(m_panel.m_pMainAction, m_nMainState != MAIN_ALL_DONE);
  m_panel.m_pMainAction->EnableWindow(TRUE);
  m_driverList.SetButtonsEnabled(TRUE);
  StartHardwareReportThread();
  ShowButton(m_panel.m_pRescan, TRUE);
  ShowButton(m_panel.m_pReselect, TRUE);
  // A successful installer counts as done even when the score is below 100. From here on the
  // rescan button makes a backup, because Reload checks for MAIN_ALL_DONE.
  if (worker && worker->Succeeded()) {
    m_nMainState = MAIN_ALL_DONE;
    UpdateTabs();
    m_panel.m_pRescan->SetTitle("备份驱动");
    SetBackupButtonLook();
    ShowButton(m_panel.m_pRescan, TRUE);
    ShowButton(m_panel.m_pMainAction, FALSE);
    ShowButton(m_panel.m_pReselect, DriverTabSelected());
    ShowSelectedList();
    ShowButton(m_panel.m_pStop, FALSE);
    RecalcLayout();
    RedrawNow();
  } else {
    UpdateTabs();
  }
  // The dialog below runs its own message loop, in which the sweep timer can delete the worker and
  // its record. Neither may be used after this line.
  if (worker) AddFinishedWorker(worker);
  ShowMask(TRUE);
  BOOL restart = m_pServices->RunFinishedDialog(this);
  if (restart && m_pStatusPage) m_pStatusPage->RestartComputer();
  ShowMask(FALSE);
}

void CTessaroDlg::RecountProgress() {
  // The states are brought up to date before they are counted. Below 100 the main state is left
  // alone, so the caller has to set it first.
  m_driverList.RecountStates();
  int upgrades = 0, toInstall = 0, entries = 0;
  m_driverList.GetStateCounts(&entries, &upgrades, &toInstall);
  m_nDriverEntries = entries;
  m_nToDo = upgrades + toInstall;
  m_nScore = ProgressScore(upgrades, toInstall, entries);
  if (m_nScore == 100) {
    m_nMainState = MAIN_ALL_DONE;
    if (m_panel.m_pRescan) {
      m_panel.m_pRescan->SetTitle("备份驱动");
      SetBackupButtonLook();
      ShowButton(m_panel.m_pRescan, TRUE);
    }
    ShowButton(m_panel.m_pMainAction, FALSE);
    ShowSelectedList();
    ShowButton(m_panel.m_pShare, TRUE);
  }
  m_panel.SetPercent(m_nScore);
  m_panel.SetRing(1, m_nDriverEntries, m_nToDo);
  if (GetSafeHwnd()) Invalidate(FALSE);
}

void CTessaroDlg::LoadOfflineCatalogue() {
  CGlobalData* global = CGlobalData::Instance();
  global->SetReader(m_strIdentification);
  ShowButton(m_panel.m_pReselect, FALSE);
  m_driverList.ClearItems();
  m_softwareList.ClearItems();
  CTessaroApp* app = TessaroApp();
  CString path = app ? app->m_strOfflineConfigPath : CString();
  int slash = path.ReverseFind('\\');
  // The drivers lie beside the offline catalogue: "E:\Pack\list.xml" makes "E:\Pack\" the download
  // folder. A path without a backslash leaves the folder as it was.
  if (slash >= 0) global->SetDownloadPathLocation(1, path.Left(slash + 1));
  if (!m_pProcessor) m_pProcessor = new CTessaroProcessor;
  if (!m_pProcessor->LoadFromXML(path)) return;
  global->m_strDiskFolder = m_pProcessor->m_strDiskNum;
  global->Log_Startup(app ? app->IncrementStartupCount() : 0);
  m_driverList.FillDriverList(global->m_vecDriverItems);
  m_softwareList.FillDriverList(global->m_vecSoftwareItems);
  if (m_pStatusPage) m_pStatusPage->ShowWindow(SW_HIDE);
  ShowSelectedList();
  m_nMainState = MAIN_IDLE;
  UpdateTabs();
  m_nCatalogueLoaded = 1;
  ShowButton(m_panel.m_pReselect, DriverTabSelected());
  RecountProgress();
  if (m_nScore == 100) {
    m_nAllInstalled = 1;
    // RecountProgress has just shown the share button, which is of no use without a network.
    ShowButton(m_panel.m_pShare, FALSE);
    m_panel.SetPercent(100);
    m_panel.SetRing(1, m_nDriverEntries, m_nToDo);
  } else {
    ShowButton(m_panel.m_pMainAction, TRUE);
    m_panel.m_pMainAction->EnableWindow(TRUE);
    ShowButton(m_panel.m_pRescan, TRUE);
  }
  RecalcLayout();
}

void CTessaroDlg::StopCurrentJob() {
  if (m_nMainState == MAIN_DOWNLOADING) {
    SendMessage(WM_WORKER_NOTIFY, NOTIFY_STOP_DOWNLOADS, 0);
  } else if (m_nMainState == MAIN_INSTALLING && m_pRunningInstaller) {
    m_pRunningInstaller->Stop();
    // A second stop finds no installer and does nothing. The object itself is still freed through
    // its own report and the sweep.
    m_pRunningInstaller = NULL;
  }
}

void CTessaroDlg::AddFinishedWorker(INotifyWapper* worker) {
  CSingleLock lock(&m_csFinished, TRUE);
  // A worker entered twice would be deleted twice. NULL must not be passed in, since the sweep
  // calls each entry.
  for (INotifyWapper* known : m_vecFinished)
    if (known == worker) return;
  m_vecFinished.push_back(worker);
}

size_t CTessaroDlg::FinishedWorkerCount() {
  CSingleLock lock(&m_csFinished, TRUE);
  return m_vecFinished.size();
}

// Codes 0 and 1 answer a login (0 with the full name); 7 brings a poll's message. A login's
// network failure (2) shows nothing: the window stays logged out.
LRESULT CTessaroDlg::OnLoginResult(WPARAM code, LPARAM text) {
  // The code also decides what the text points to: plain characters for a polled message, a
  // CString for a login.
  if (code == WEB_REPLY_MESSAGE)
    OnServerMessage((const char*)text);
  else if (code == LOGIN_SUCCEEDED || code == LOGIN_FAILED)
    OnLoginReply((int)code, (const CString*)text);
  return 0;
}

void CTessaroDlg::SweepFinished() {
  m_notices.SweepClosed();
  // Ended workers are only collected under the lock and deleted after it is released, so no
  // destructor runs while the lock is held.
  std::vector<INotifyWapper*> ended;
  {
    CSingleLock lock(&m_csFinished, TRUE);
    // The index moves on only when nothing was erased. With A ended, B running and C ended: A goes
    // at 0, B moves to 0 and stays, then C goes at 1.
    for (size_t i = 0; i < m_vecFinished.size();) {
      // The finished flag is set before the report: only an ended thread is done with its
      // worker and record.
      if (m_vecFinished[i]->HasEnded()) {
        ended.push_back(m_vecFinished[i]);
        m_vecFinished.erase(m_vecFinished.begin() + i);
      } else {
        ++i;
      }
    }
  }
  for (INotifyWapper* worker : ended) {
    delete worker->m_pParameter;
    // Cleared so that the worker's destructor does not find a pointer to the deleted record.
    worker->m_pParameter = NULL;
    delete worker;
  }
}

BOOL CTessaroDlg::SelectPcType() {
  // The wizard works on a copy, so a cancelled choice leaves the current identification as it was.
  CString identification = m_strIdentification;
  if (!m_pServices->RunStartupWizard(this, identification)) return FALSE;
  m_strIdentification = identification;
  return TRUE;
}

void CTessaroDlg::OnTimer(UINT_PTR nIDEvent) {
  CNewSkinDlgEx::OnTimer(nIDEvent);
  m_panel.OnTimer(nIDEvent);
  switch (nIDEvent) {
    case TIMER_AUTO_LOGIN:
      KillTimer(TIMER_AUTO_LOGIN);
      StartLoginThread();
      break;
    case TIMER_SHOW_STOP:
      KillTimer(TIMER_SHOW_STOP);
      ShowButton(m_panel.m_pStop, TRUE);
      Invalidate(FALSE);
      break;
    case TIMER_WIZARD: {
      // Windows timers repeat. The wizard's message loop would let this one fire again and open a
      // second wizard, so it is stopped first.
      KillTimer(TIMER_WIZARD);
      ShowMask(TRUE);
      BOOL chosen = SelectPcType();
      ShowMask(FALSE);
      if (!chosen) break;
      m_panel.SetSerialText(m_strIdentification);
      m_panel.ClearUpgradeLinks();
      StartWarrantyThread();
      // A wizard that ended on the offline choice has no identification to query with.
      if (CGlobalData::Instance()->GetTessaroType() == 1) {
        LoadOfflineCatalogue();
      } else {
        CGlobalData::Instance()->SetReader(m_strIdentification);
        StartCatalogueWorker();
      }
      break;
    }
    case TIMER_SWEEP:
      SweepFinished();
      break;
  }
}

// ---- download messages ----------------------------------------------------------------------

LRESULT CTessaroDlg::OnDownloadProgress(WPARAM taskId, LPARAM text) {
  const CString* status = (const CString*)text;
  WORD code = 0;
  CString rest;
  if (!status || !CDriverListCtrl::DecodeDownloadStatus(*status, code, rest)) return 0;
  const char* extra = (*status)[0] == '0' ? NULL : (const char*)rest;
  // The message does not say which list the task belongs to, so both get it.
  m_driverList.OnDownloadStatus((DWORD)taskId, code, extra);
  m_softwareList.OnDownloadStatus((DWORD)taskId, code, extra);
  return 0;
}

LRESULT CTessaroDlg::OnDownloadStopped(WPARAM taskId, LPARAM) {
  m_driverList.OnDownloadStopped((DWORD)taskId);
  m_softwareList.OnDownloadStopped((DWORD)taskId);
  return 0;
}
