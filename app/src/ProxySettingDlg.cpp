/*
 * Shows two settings pages in one dialog and saves both on OK. The controls of both pages exist
 * all the time, some as child windows and others as CButtonUtility objects painted in DrawOther;
 * ShowSettingsPage switches both kinds. The radios hold the proxy choice until OnTestConnection or
 * OnOK reads them. The test works on a copy of the settings, while OnOK writes the global data and
 * "Server.ini" and then has the driver rows examined again if the folder changed.
 */
#include "ProxySettingDlg.h"

#include <GlobalData.h>

#include "CommonDlg.h"
#include "DriverListCtrl.h"
#include "DriverListItem.h"
#include "FolderBrowser.h"
#include "NetCheckDlg.h"
#include "ServerIni.h"
#include "SharedHelpers.h"
#include "TessaroApp.h"
#include "WXMessageBox.h"

namespace {

CString ServerIni() { return ServerIniPath(SettingsFolder()); }

}  // namespace

BEGIN_MESSAGE_MAP(CProxySettingDlg, CNewSkinDlgEx)
  ON_LBN_SELCHANGE(IDC_PAGE_LIST, &CProxySettingDlg::OnPageSelected)
  ON_BN_CLICKED(IDC_BROWSE, &CProxySettingDlg::OnBrowseDownloadFolder)
  ON_BN_CLICKED(IDC_TEST_CONNECTION, &CProxySettingDlg::OnTestConnection)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CProxySettingDlg::CProxySettingDlg(CDriverListCtrl* pDriverList, CWnd* pParent)
    : CNewSkinDlgEx(IDD, pParent),
      m_lblAddress(this),
      m_lblPort(this),
      m_lblFolder(this),
      m_listPages(TRUE),
      m_linkOpenFolder(this),
      m_nStartPage(0),
      m_pDriverList(pDriverList),
      m_nCurrentPage(0),
      m_pRadioBrowser(NULL),
      m_pRadioHttp(NULL) {
  m_strThemeFile = "theme3.xml";
}

// The radios are allocated in OnInitDialog. For a dialog that was never opened both pointers are
// still null, which delete accepts.
CProxySettingDlg::~CProxySettingDlg() {
  delete m_pRadioBrowser;
  delete m_pRadioHttp;
}

void CProxySettingDlg::DoDataExchange(CDataExchange* pDX) {
  CNewSkinDlgEx::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ADDRESS, m_editAddress);
  DDX_Control(pDX, IDC_PORT, m_editPort);
  DDX_Control(pDX, IDC_PAGE_LIST, m_listPages);
  DDX_Control(pDX, IDC_FOLDER, m_editPath);
  DDX_Control(pDX, IDC_BROWSE, m_btnBrowse);
  DDX_Control(pDX, IDC_TEST_CONNECTION, m_btnTest);
  DDX_Control(pDX, IDOK, m_btnOk);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CProxySettingDlg::OnInitDialog() {
  CNewSkinDlgEx::OnInitDialog();
  SetWindowPos(NULL, 0, 0, 715, 236, SWP_NOMOVE | SWP_NOZORDER);
  CenterWindow();
  m_imgMarker.LoadFromResource(AfxGetResourceHandle(), IDB_PAGE_MARKER);

  struct Label {
    CButtonUtility& label;
    const char* text;
    int x, y, width;
  } labels[] = {{m_lblAddress, "HTTP地址", 203, 111, 69}, {m_lblPort, "端口", 203, 139, 69},
                {m_lblFolder, "驱动文件存储路径", 204, 46, 130}};
  for (Label& l : labels) {
    l.label.SetTextLabelStyle();
    l.label.SetTitle(l.text);
    l.label.SetTextColor(RGB(255, 255, 255));
    l.label.MoveWnd(l.x, l.y, l.width, 17);
  }

  CRect client;
  GetClientRect(&client);
  // The radios exist from here on; DrawOther and IsHttpProxySelected test for null because they
  // can be called earlier.
  m_pRadioBrowser = new CButtonUtility(this);
  m_pRadioHttp = new CButtonUtility(this);
  CButtonUtility* radios[] = {m_pRadioBrowser, m_pRadioHttp};
  const char* radioTexts[] = {"使用与IE相同代理设置", "使用HTTP网络代理"};
  for (int i = 0; i < 2; ++i) {
    radios[i]->SetRadioButtonStyle();
    radios[i]->LoadDefaultRadioImage();
    radios[i]->SetTitle(radioTexts[i]);
    radios[i]->SetTextColor(RGB(255, 255, 255));
    radios[i]->MoveWnd(client.left + 200, client.top + 30 + 25 * i, 200, 15);
    AddControl(radios[i]);
  }
  // The link is placed 4 pixels below the path field as it really lies, so it follows a change of
  // the dialog template. GetWindowRect gives screen coordinates, hence the conversion.
  CRect path;
  m_editPath.GetWindowRect(&path);
  ScreenToClient(&path);
  m_linkOpenFolder.SetTextLinkStyle();
  m_linkOpenFolder.SetTitle("打开路径");
  m_linkOpenFolder.SetTextColor(RGB(0, 150, 227));
  m_linkOpenFolder.MoveWnd(path.left, path.bottom + 4, 60, 18);
  AddControl(&m_linkOpenFolder);
  // GetModuleDirectory ends a folder with a backslash, so the relative name is appended without
  // one.
  m_btnTest.LoadBtnBitmap(GetModuleDirectory() + "Skins\\MYBUTTON.bmp");
  m_lblFolder.SetVisible(FALSE);
  m_listPages.SetWindowPos(NULL, 36, 50, 99, 60, SWP_NOZORDER);

  m_editPort.EnableWindow(FALSE);
  m_editAddress.EnableWindow(FALSE);
  m_linkOpenFolder.SetVisible(FALSE);
  CTessaroApp* app = TessaroApp();
  if (app && app->m_font.GetSafeHandle()) {
    m_editAddress.SetFont(&app->m_font);
    m_editPort.SetFont(&app->m_font);
    m_editPath.SetFont(&app->m_font);
  }

  CGlobalData* global = CGlobalData::Instance();
  tagPROXYSET proxy;
  global->GetProxy(&proxy);
  // Host and port are filled in even when the proxy is off, so choosing the HTTP radio offers the
  // stored values again.
  m_editAddress.SetWindowText(proxy.strHost);
  CString port;
  port.Format("%u", proxy.nPort);
  m_editPort.SetWindowText(port);
  if (proxy.bEnable)
    SelectHttpProxy();
  else
    SelectBrowserProxy();
  m_editPath.SetWindowText(global->GetDownloadPathLocation(1));

  m_listPages.AddItem("网络代理设置", 0);
  m_listPages.AddItem("下载路径设置", 1);
  // Selecting a list row by code sends no LBN_SELCHANGE, so the page is shown by a direct call.
  // Another start value leaves the list without a selection made here.
  if (m_nStartPage == 0 || m_nStartPage == 1) {
    m_listPages.SetCurSel(m_nStartPage);
    ShowSettingsPage(m_nStartPage);
  }
  CreateRegionFromBkgnd();
  return TRUE;
}

// The two radios are separate objects, so the other one is cleared by hand here and in
// SelectHttpProxy. Neither method may run before OnInitDialog has created them.
void CProxySettingDlg::SelectBrowserProxy() {
  m_pRadioBrowser->SetCheck(TRUE);
  m_pRadioHttp->SetCheck(FALSE);
  m_editAddress.EnableWindow(FALSE);
  m_editPort.EnableWindow(FALSE);
  Invalidate(FALSE);
}

void CProxySettingDlg::SelectHttpProxy() {
  m_pRadioHttp->SetCheck(TRUE);
  m_pRadioBrowser->SetCheck(FALSE);
  m_editAddress.EnableWindow(TRUE);
  m_editPort.EnableWindow(TRUE);
  // A disabled window cannot take the focus, so this must come after EnableWindow.
  m_editAddress.SetFocus();
  Invalidate(FALSE);
}

void CProxySettingDlg::OnButtonClicked(CButtonUtility* pButton) {
  if (pButton == m_pRadioBrowser) {
    SelectBrowserProxy();
  } else if (pButton == m_pRadioHttp) {
    SelectHttpProxy();
  } else if (pButton == &m_linkOpenFolder) {
    CString folder;
    m_editPath.GetWindowText(folder);
    ::ShellExecuteA(m_hWnd, "open", folder, NULL, NULL, SW_SHOWNORMAL);
  }
}

// Page 0 shows the proxy controls and any other value the folder controls. m_nStartPage follows
// the selection in the list and m_nCurrentPage the page asked for, so the two can differ when a
// caller switches the page without moving the selection.
void CProxySettingDlg::ShowSettingsPage(int page) {
  BOOL proxyPage = page == 0;
  m_pRadioBrowser->SetVisible(proxyPage);
  m_pRadioHttp->SetVisible(proxyPage);
  m_editAddress.ShowWindow(proxyPage ? SW_SHOW : SW_HIDE);
  m_editPort.ShowWindow(proxyPage ? SW_SHOW : SW_HIDE);
  m_editPath.ShowWindow(proxyPage ? SW_HIDE : SW_SHOW);
  m_btnBrowse.ShowWindow(proxyPage ? SW_HIDE : SW_SHOW);
  m_linkOpenFolder.SetVisible(!proxyPage);
  m_lblAddress.SetVisible(proxyPage);
  m_lblPort.SetVisible(proxyPage);
  m_lblFolder.SetVisible(!proxyPage);
  m_btnTest.ShowWindow(proxyPage ? SW_SHOW : SW_HIDE);
  // These labels of the dialog template stay hidden on both pages; the m_lbl objects are painted
  // by DrawOther instead.
  for (UINT id : {IDC_STATIC_ADDRESS, IDC_STATIC_PORT, IDC_STATIC_FOLDER})
    GetDlgItem(id)->ShowWindow(SW_HIDE);
  Invalidate();
  m_nStartPage = m_listPages.GetCurSel();
  m_nCurrentPage = page;
}

// No selection, -1, counts as page 0.
void CProxySettingDlg::OnPageSelected() { ShowSettingsPage(m_listPages.GetCurSel() == 1 ? 1 : 0); }

void CProxySettingDlg::DrawOther(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  // With the client area starting at 0, the panel covers x 150 to 570. The marker, 10 wide at x
  // 140, ends exactly at its edge, at y 88 for the second row and at y 61 otherwise.
  pDC->FillSolidRect(client.left + 150, client.top, 420, client.Height(), RGB(85, 85, 85));
  CButtonUtility* drawn[] = {m_pRadioBrowser, m_pRadioHttp, &m_linkOpenFolder, &m_lblAddress, &m_lblPort, &m_lblFolder};
  for (CButtonUtility* b : drawn)
    if (b)
      b->Draw(pDC);
  if (!m_imgMarker.IsNull())
    m_imgMarker.TransparentBlt(pDC->GetSafeHdc(), 140, m_listPages.GetCurSel() == 1 ? 88 : 61, 10, 12,
                               RGB(255, 0, 255));
}

// The brush of the base class is used wherever PageFieldBrush returns NULL.
HBRUSH CProxySettingDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH brush = CNewSkinDlgEx::OnCtlColor(pDC, pWnd, nCtlColor);
  HBRUSH field = PageFieldBrush(pDC, nCtlColor, TRUE);
  return field ? field : brush;
}

void CProxySettingDlg::OnBrowseDownloadFolder() {
  CString folder;
  if (BrowseForFolder(m_hWnd, "请选择文件下载存储路径", folder))
    m_editPath.SetWindowText(folder);
}

// Tests what the dialog shows now, saved or not. If neither radio is checked, the stored settings
// are tested as they are.
void CProxySettingDlg::OnTestConnection() {
  tagPROXYSET proxy;
  CGlobalData::Instance()->GetProxy(&proxy);
  // The test changes nothing of the stored proxy.
  if (m_pRadioBrowser->GetCheck()) {
    proxy.bEnable = FALSE;
  } else if (m_pRadioHttp->GetCheck()) {
    proxy.bEnable = TRUE;
    m_editAddress.GetWindowText(proxy.strHost);
    CString port;
    m_editPort.GetWindowText(port);
    // Text that does not begin with a number gives port 0.
    proxy.nPort = (UINT)atoi(port);
  }
  ShowWindow(SW_HIDE);
  CNetCheckDlg check;
  // The address of a local is passed here; it stays valid because DoModal returns before this
  // method does.
  check.SetTestProxy(&proxy);
  check.DoModal();
  ShowWindow(SW_SHOW);
  CWXMessageBox box(FALSE, this);
  box.SetMessageText(check.m_bResult ? "测试连接成功。" : "测试连接失败。");
  box.SetIconKind(check.m_bResult ? CWXMessageBox::ICON_INFORMATION : CWXMessageBox::ICON_STOP);
  box.DoModal();
}

// Relies on the numeric order of the states: ITEM_DOWNLOADED separates rows without a package from
// rows with one, and ITEM_INSTALLING starts the range left alone. A row at ITEM_DOWNLOADED whose
// package is not found drops to ITEM_TO_DOWNLOAD, and a lower row whose package is found rises to
// ITEM_DOWNLOADED.
BOOL CProxySettingDlg::RecheckDriverRows(CDriverListCtrl* list) {
  BOOL changed = FALSE;
  for (int row = 0; row < list->GetCount(); ++row) {
    DriverListItem* item = list->GetItem(row);
    // A row being installed, or just installed from the old folder, keeps its state.
    if (!item || item->state >= ITEM_INSTALLING)
      continue;
    BOOL ready = list->IsItemFileReady(row);
    if (!ready && item->state >= ITEM_DOWNLOADED) {
      item->state = ITEM_TO_DOWNLOAD;
      changed = TRUE;
    } else if (ready && item->state < ITEM_DOWNLOADED) {
      item->state = ITEM_DOWNLOADED;
      changed = TRUE;
    }
  }
  // One redraw after the loop serves all changed rows; an unchanged list is not redrawn.
  if (changed)
    list->RedrawWindow();
  return changed;
}

void CProxySettingDlg::OnOK() {
  CGlobalData* global = CGlobalData::Instance();
  const CString ini = ServerIni();
  if (m_pRadioBrowser->GetCheck()) {
    // The stored host and port are handed back unchanged and only "Use" is written, so a proxy
    // entered earlier survives the switch to the browser's settings.
    tagPROXYSET proxy;
    global->GetProxy(&proxy);
    global->SetProxy(FALSE, proxy.strHost, proxy.nPort);
    ::WritePrivateProfileStringA("Proxy", "Use", "0", ini);
  } else if (m_pRadioHttp->GetCheck()) {
    CString host, port;
    m_editAddress.GetWindowText(host);
    m_editPort.GetWindowText(port);
    global->SetProxy(TRUE, host, (UINT)atoi(port));
    ::WritePrivateProfileStringA("Proxy", "Use", "1", ini);
    ::WritePrivateProfileStringA("Proxy", "Address", host, ini);
    ::WritePrivateProfileStringA("Proxy", "Port", port, ini);
  }
  CString folder;
  m_editPath.GetWindowText(folder);
  // The comparison ignores case as Windows paths do, so the same folder typed in other letters
  // starts no recheck. The new folder must be set before RecheckDriverRows, which looks for the
  // packages there. A missing list, or one without a window, is skipped.
  if (folder.CompareNoCase(global->GetDownloadPathLocation(1)) != 0) {
    global->SetDownloadPathLocation(0, folder);
    if (m_pDriverList && m_pDriverList->GetSafeHwnd())
      RecheckDriverRows(m_pDriverList);
  }
  EndDialog(IDOK);
}
