// CTessaroDlg: the main window of the driver manager. It holds the upper panel, the driver and
// program lists with their scroll bars and the status page, runs the driver workflow (the
// catalogue, the batch download, the batch install, each reported by its worker), answers the
// user's commands and lives on in the notification area when closed.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>
#include <afxdisp.h>
#include <afxmt.h>
#include <shellapi.h>

#include <memory>
#include <vector>

#include <NewSkinDlgEx.h>

#include "DlgMask.h"
#include "DocHostUIHandler.h"
#include "Explorer1.h"
#include "DriverListCtrl.h"
#include "MainCtrlManager.h"
#include "MainWindowServices.h"
#include "MenuTemplateWnd.h"
#include "MsgCenterDlg.h"
#include "MsgWnd.h"
#include "NotifyWapper.h"
#include "TemplateDlg.h"
#include "XWScrollBar.h"

class CTessaroProcessor;
class CDriverInstall;

#define IDC_DRIVER_LIST 1001
#define IDC_SOFTWARE_LIST 1002
#define IDM_ABOUTBOX 0x0010

#define WM_TRAY_NOTIFY 0x0A8D
// A test's query of the state (wParam: the window that gets the answer by WM_COPYDATA).
#define WM_STATE_QUERY 0x2A51
#define TRAY_ICON_ID 2701

// Main states of the window.
enum {
  MAIN_LOADING = 0, MAIN_FAILING = 1, MAIN_IDLE = 2, MAIN_DOWNLOADING = 3, MAIN_INSTALLING = 4,
  MAIN_ALL_DONE = 5, MAIN_CATALOGUE_FAILED = 7
};

// Tray menu commands.
enum { MENU_SETTINGS = 1201, MENU_FEEDBACK = 1203, MENU_WEBSITE = 1204, MENU_EXIT = 1205 };

// Caption and link commands (WM_CAPTION_COMMAND).
enum {
  CAPTION_REPAINT_PANEL = 0, CAPTION_FEEDBACK = 112, CAPTION_SETTINGS = 113, CAPTION_MESSAGES = 114,
  CAPTION_USER_MENU = 116, CAPTION_SERVICE_TAB = 117, SETTINGS_THEN_NETCHECK = 17
};

// The record of the current batch job: its state and the batch download worker.
class CTaskToolBarWnd {
 public:
  CTaskToolBarWnd() : m_nState(0), m_pWorker(NULL) {}
  void SetState(int state) { m_nState = state; }
  int GetState() const { return m_nState; }
  void SetWorker(INotifyWapper* worker) { m_pWorker = worker; }
  INotifyWapper* GetWorker() const { return m_pWorker; }

 private:
  int m_nState;
  CString m_strText;
  INotifyWapper* m_pWorker;
};

// The serial-reader control of the window's template.
class CSnreader1 : public CWnd {
 public:
  CString GetSerialNumber();
};

// "Setting.ini" of the program under the user's application-data folder (the folder is made).
CString UserSettingsPath();
BOOL FileReadable(const CString& path);
// The catalogue's display name as the plain file name of its copy in the download folder.
CString CatalogueCopyName(const CString& diskName);

// The main panel's score: 100 when there is nothing to install or upgrade, else
// 100 - ((100 - U) / T) * I - U truncated, always within 0..100.
int ProgressScore(int upgrades, int toInstall, int entries);

// TRUE when the program's environment enables the state query (TESSARO_STATE_QUERY=1).
BOOL StateQueryEnabled();

class CTessaroDlg : public CNewSkinDlgEx,
                    public IScrollEventCallback,
                    public IStatusPageOwner,
                    public IDriverListHost,
                    public IMainPanelOwner {
 public:
  // services: NULL for the real machine; otherwise the caller's, which must outlive the window.
  explicit CTessaroDlg(CWnd* pParent = NULL, IMainWindowServices* services = NULL);
  ~CTessaroDlg() override;

  BOOL Create(CWnd* pParent = NULL) { return CNewSkinDlgEx::Create(IDD_TESSARO_DIALOG, pParent); }

  // Start-up data.
  void SetRememberedLogin(const CString& name, const CString& password, int mode);
  CString m_strUserName;
  CString m_strPassword;
  int m_nLoginMode;
  // The pending login mode: the mode chosen in the login dialog (2 at set-up for the automatic
  // login); it becomes the login mode at the next successful login.
  int m_nAutoLogin;
  CString m_strIdentification;

  // Workflow.
  void RecalcLayout();
  void UpdateTabs();
  void RecountProgress();
  void LoadOfflineCatalogue();
  void StopCurrentJob();
  // Deletes the finished workers whose threads have ended (and their records) and the notices
  // that have closed.
  void SweepFinished();
  BOOL SelectPcType();

  // Background threads (TessaroBackground.cpp).
  void StartWarrantyThread();
  void StartStartupThreads();
  void StartConfigReportThread();
  void StartStatisticsThread();
  void StartHardwareReportThread();
  int GetSoftwareReportSwitch() const { return m_nSoftwareReport; }

  // Commands.
  LRESULT OnTitleCommand(WPARAM code, LPARAM argument);
  BOOL IsTaskBusy();
  BOOL IsAnyListBusy();
  void ShowMask(BOOL show);
  // Driver packaging, from the finished state (TessaroPackaging.cpp).
  void RunPackaging();
  void SetBackupButtonLook();
  void OnPageLoadResult(int failed);
  void ClickButton(CButtonUtility* button) { OnButtonClicked(button); }

  // The embedded pages (TessaroDlgPages.cpp).
  void OpenDriverWebPage();
  void OpenWarrantyShop();
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // Accounts (TessaroAccounts.cpp).
  void OnLoginLink();
  void OnRegisterLink();
  void StartLoginThread();
  void ShowUserMenu();
  int IsLoggedIn() const { return m_nLoggedIn; }
  CString GetFullName() const { return m_strFullName; }
  // Tests: the wait before the automatic login (set before the window is created).
  void SetAutoLoginDelay(UINT ms) { m_nAutoLoginMs = ms; }

  // IScrollEventCallback
  void OnScrollEvent(CXWScrollBar* bar, int event, int position) override;
  // IStatusPageOwner
  void OnStopInstall() override { StopCurrentJob(); }
  void OnRetryPage() override;
  // IDriverListHost
  int GetWorkflowState() override { return m_nMainState; }
  CString BrowseForDownloadFolder(const CString& fallback) override;
  void SetStatusTexts(const CString& title, const CString& version, const CString& size) override;
  void RecountAfterInstall() override { RecountProgress(); }
  void AddFinishedWorker(INotifyWapper* worker) override;
  BOOL AskQuestion(const CString& text) override;
  // IMainPanelOwner (TessaroPanel.cpp)
  void OnPanelButton(CButtonUtility* button) override;
  void OnPanelCommand(int code) override;
  void OpenWarrantyOffer() override;
  void OpenPanelAddress(const CString& address) override;

  // Message centre.
  void ShowMessageCenter();
  // A notice at the bottom right of the screen (CMsgWnd's modes); the window deletes it.
  void ShowNoticeWindow(int mode, const CString& text, const CString* url = NULL);
  CMsgCenterDlg* MessageCenter() { return m_pMsgCenter.get(); }
  CNoticeList& Notices() { return m_notices; }

  // What tests and the start-up read.
  int GetMainState() const { return m_nMainState; }
  void SetMainState(int state) { m_nMainState = state; }
  CTaskToolBarWnd& TaskHolder() { return m_taskHolder; }
  CDriverListCtrl& DriverList() { return m_driverList; }
  CDriverListCtrl& SoftwareList() { return m_softwareList; }
  CXWScrollBar& DriverBar() { return m_bar1; }
  CXWScrollBar& SoftwareBar() { return m_bar2; }
  CMainCtrlManager& Panel() { return m_panel; }
  CTemplateDlg* StatusPage() { return m_pStatusPage; }
  CDlgMenuCtrl& TrayMenu() { return m_trayMenu; }
  CDlgMask& Mask() { return m_mask; }
  CExplorer1& PageControl(int id);
  CToolTipCtrl& ListTooltip() { return m_tooltip; }
  BOOL IsPageReady(int id) const;
  INotifyWapper* RunningInstaller() const { return (INotifyWapper*)m_pRunningInstaller; }
  size_t FinishedWorkerCount();
  int GetScore() const { return m_nScore; }
  int GetStatisticsEntries() const { return m_nStatEntries; }
  int GetModalDepth() const { return m_nModalDepth; }
  const NOTIFYICONDATAA& TrayIconData() const { return m_nid; }
  // The state, the panel's figures and the rows of both lists as text (the state query's answer).
  CString DescribeState();

  // Tests: where the cached catalogue is read from (default: the cache folder).
  void SetCachedCataloguePath(const CString& path) { m_strCachedCatalogue = path; }
  // Tests: the pauses of the batch download worker (0: the worker's own).
  void SetBatchPauses(DWORD stepMs, DWORD waitMs) { m_nBatchStepMs = stepMs; m_nBatchWaitMs = waitMs; }

  enum { TIMER_AUTO_LOGIN = 2973, TIMER_SHOW_STOP = 1290, TIMER_WIZARD = 1008, TIMER_SWEEP = 1500 };
  static const UINT kSweepMs = 50000;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void DrawOther(CDC* pDC) override;
  void DrawTitleBarOther(CDC*) override {}
  void OnButtonClicked(CButtonUtility* pButton) override;
  void OnOK() override {}
  void OnCancel() override { OnCloseToTray(); }

  afx_msg LRESULT OnStateQuery(WPARAM replyTo, LPARAM);
  afx_msg LRESULT OnWorkerNotify(WPARAM code, LPARAM lParam);
  afx_msg LRESULT OnDownloadProgress(WPARAM taskId, LPARAM text);
  afx_msg LRESULT OnDownloadStopped(WPARAM taskId, LPARAM);
  afx_msg LRESULT OnDownloadNotStarted(WPARAM, LPARAM) { return 0; }
  afx_msg LRESULT OnCaptionCommand(WPARAM code, LPARAM argument) { return OnTitleCommand(code, argument); }
  afx_msg LRESULT OnMenuCommand(WPARAM id, LPARAM);
  afx_msg LRESULT OnTrayNotify(WPARAM iconId, LPARAM mouseMessage);
  afx_msg LRESULT OnActivateInstance(WPARAM, LPARAM);
  afx_msg LRESULT OnLoginResult(WPARAM code, LPARAM text);
  afx_msg LRESULT OnMessagePollIdentity(WPARAM, LPARAM identity);
  afx_msg void OnChangePassword();
  afx_msg void OnLogOut();
  afx_msg LRESULT OnBackgroundResult(WPARAM kind, LPARAM record);
  afx_msg void OnClose() { OnCloseToTray(); }
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg HCURSOR OnQueryDragIcon() { return (HCURSOR)m_hIcon; }
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()
  DECLARE_EVENTSINK_MAP()

 private:
  void OnConfigDone(CConfigDataParameter* record);
  void OnCatalogueLoaded();
  void ShowCatalogueFailure();
  void OnDownloadsDone(CDownloadParameter* record);
  void StopBatchDownload();
  void OnInstallDone(CDriverInstallParameter* record);
  void ReturnToIdle();
  void StartCatalogueWorker();
  void CopyCatalogueToDownloadFolder();
  void FillLists();
  void ShowSelectedList();
  void ComputeCounts(int& entries, int& toDo, int& score);
  void SetUpControls();
  void AddTrayIcon();
  void CheckDownloadFolder();
  void ReportPluginInstall();
  void StartMainAction();
  void StartOfflineInstall();
  void StartBatchDownload();
  void Reload();
  void ReselectMachine();
  void ShowDriverTab();
  void ShowSoftwareTab();
  void ShowServiceTab();
  void RunSettingsCentre(int argument);
  void OnCloseToTray() { ShowWindow(SW_HIDE); }
  // The embedded pages.
  void BindPages();
  void NavigatePages();
  void LayoutPages(int W, int H);
  void ExcludeShownPages(CDC* pDC);
  void ShowRightPage(int index);
  void RelayListTooltip(MSG* pMsg);
  void OnDriverPageClick(const MSG* pMsg);
  void OnRightPageComplete(LPDISPATCH, VARIANT* url);
  void OnDetailPageComplete(LPDISPATCH, VARIANT* url);
  void OnSoftwarePageComplete(LPDISPATCH, VARIANT* url);
  void OnServicePageComplete(LPDISPATCH, VARIANT* url);
  // The message centre.
  void SetUpMessageCentre();
  void OnServerMessage(const char* reply);
  // A login's reply: LOGIN_SUCCEEDED with the full name, or LOGIN_FAILED.
  void OnLoginReply(int code, const CString* fullName);
  BOOL RunLoginDialog(int errorCode, const CString& name, const CString& password);
  void ShowAccountInPanel();
  void BringModalToFront();
  INT_PTR Message(const CString& text, int icon, BOOL withCancel = FALSE);
  void RedrawNow();
  CXWScrollBar* VisibleBar();
  void ShowButton(CButtonUtility* button, BOOL show);
  BOOL DriverTabSelected() { return m_panel.m_pDriverTab && m_panel.m_pDriverTab->GetCheck(); }
  BOOL SoftwareTabSelected() { return m_panel.m_pSoftwareTab && m_panel.m_pSoftwareTab->GetCheck(); }
  BOOL ServiceTabSelected() { return m_panel.m_pServiceTab && m_panel.m_pServiceTab->GetCheck(); }

  IMainWindowServices* m_pServices;
  CMainWindowServices m_realServices;

  int m_nLoggedIn;
  CString m_strFullName;
  UINT m_nAutoLoginMs;
  int m_nCatalogueLoaded;
  int m_nMainState;
  CTessaroProcessor* m_pProcessor;
  CDriverInstall* m_pRunningInstaller;
  CTaskToolBarWnd m_taskHolder;
  std::vector<INotifyWapper*> m_vecFinished;
  CCriticalSection m_csFinished;
  HANDLE m_hStopEvent;
  int m_nDriverEntries, m_nToDo, m_nScore;
  int m_nStatEntries, m_nStatUpgrades, m_nStatToInstall;
  int m_bPageRight, m_bPageSoftware, m_bPageService;
  int m_nPageLoaded, m_nPageFailed, m_nRightPage;
  int m_nSoftwareReport;
  int m_nAllInstalled;
  int m_nModalDepth;
  HICON m_hIcon;

  CMainCtrlManager m_panel;
  CDriverListCtrl m_driverList;
  CDriverListCtrl m_softwareList;
  CXWScrollBar m_bar1;
  CXWScrollBar m_bar2;
  CSnreader1 m_reader;
  CDlgMask m_mask;
  CDlgMenuCtrl m_trayMenu;
  CToolTipCtrl m_tooltip;
  CExplorer1 m_pageRight, m_pageDetail, m_pageSoftware, m_pageService;
  CDocHostUIHandlerNoScroll* m_pHostHandler;
  CTemplateDlg* m_pStatusPage;
  NOTIFYICONDATAA m_nid;
  CString m_strCachedCatalogue;
  DWORD m_nBatchStepMs, m_nBatchWaitMs;
  std::unique_ptr<CMsgCenterDlg> m_pMsgCenter;
  CNoticeList m_notices;
  BOOL m_bStateQuery;
};
