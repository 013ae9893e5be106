/*
 * Lets the user pick a driver configuration from a folder of downloaded files. ListConfigFiles
 * scans the folder and keeps the XML files in which ReadConfigDiskName finds a disk name, showing
 * the names in the list and holding the full paths in m_paths. Browsing to another folder repeats
 * the scan. Confirming or double-clicking a row stores its path in m_strChosenPath and then tells
 * the parent window with WM_PAGE_DONE.
 */
#include "UseOfflineDlg.h"

#include <GlobalData.h>

#include "FolderBrowser.h"
#include "SharedHelpers.h"
#include "TessaroApp.h"
#include "WXMessageBox.h"

namespace {

// A configuration file is small; a larger ".xml" is no configuration of ours.
const ULONGLONG kMaxConfigFile = 16 * 1024 * 1024;

}  // namespace

// Reads the file as plain lines, not as parsed XML: the name is found only if both tags stand on
// one line, and the first such line decides. A file that cannot be opened, is too large or has no
// such line gives an empty name.
CString ReadConfigDiskName(const CString& path) {
  CStdioFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeText))
    return CString();
  if (file.GetLength() > kMaxConfigFile)
    return CString();
  CString line, name;
  while (file.ReadString(line)) {
    int open = line.Find("<DiskName>"), close = line.Find("</DiskName>");
    if (open < 0 || close < 0)
      continue;
    // Steps over the ten characters of the opening tag. In "<DiskName>AB</DiskName>" open goes
    // from 0 to 10 and close is 12, so Mid(10, 2) gives "AB".
    open += 10;
    // An empty element, or a closing tag that comes first, gives empty text; name then stays empty
    // too.
    CString raw = close > open ? line.Mid(open, close - open) : CString();
    Utf8ToAnsi(raw, name);
    break;
  }
  return name;
}

BEGIN_MESSAGE_MAP(CUseOfflineDlg, CCommonDlg)
  ON_BN_CLICKED(IDC_OFFLINE_OK, &CUseOfflineDlg::OnConfirmConfig)
  ON_LBN_DBLCLK(IDC_CONFIG_LIST, &CUseOfflineDlg::OnConfigDoubleClick)
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CUseOfflineDlg::CUseOfflineDlg(CWnd* pParent)
    : CCommonDlg(IDD, pParent), m_nConfigCount(0), m_listConfigs(TRUE), m_btnBrowse(this) {
  BOOL vista = IsVistaOrLater();
  const char* face = vista ? "微软雅黑" : "宋体";
  // A negative height asks for the character height, a positive one for the whole cell including
  // its internal leading.
  m_fontHeading.CreateFont(vista ? -24 : 24, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, face);
  m_fontList.CreateFont(vista ? -16 : 16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, face);
}

void CUseOfflineDlg::DoDataExchange(CDataExchange* pDX) {
  CCommonDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_OFFLINE_PATH, m_editPath);
  DDX_Control(pDX, IDC_CONFIG_LIST, m_listConfigs);
  DDX_Control(pDX, IDC_OFFLINE_OK, m_btnOk);
}

BOOL CUseOfflineDlg::OnInitDialog() {
  CCommonDlg::OnInitDialog();
  CTessaroApp* app = TessaroApp();
  m_btnBrowse.SetTitle("浏览(&B)...");
  m_btnBrowse.SetTextColor(RGB(255, 255, 255));
  if (app && !app->m_imgButton2.IsNull())
    m_btnBrowse.LoadButtonImage(&app->m_imgButton2, 0);
  CRect browse;
  // The template's control only lends its place. The button itself is painted by DrawPage and gets
  // its mouse input from the handlers below, in client coordinates.
  GetDlgItem(IDC_OFFLINE_BROWSE)->GetWindowRect(&browse);
  ScreenToClient(&browse);
  m_btnBrowse.MoveWnd(browse);
  CString folder = CGlobalData::Instance()->GetDownloadPathLocation(0);
  m_editPath.SetWindowText(folder);
  // A default folder without configurations is no error here; the message appears only after
  // browsing or confirming.
  m_nConfigCount = ListConfigFiles(folder);
  if (app && app->m_font.GetSafeHandle())
    m_editPath.SetFont(&app->m_font);
  return TRUE;
}

// List and paths are cleared together, because the list's item values are indexes into m_paths.
void CUseOfflineDlg::ClearConfigList() {
  if (m_listConfigs.GetSafeHwnd())
    m_listConfigs.ResetContent();
  m_paths.clear();
}

// Replaces the list with the configurations of one folder, without its subfolders, and returns how
// many were found.
int CUseOfflineDlg::ListConfigFiles(const CString& folderIn) {
  ClearConfigList();
  CString folder = folderIn;
  if (folder.Right(1) != "\\")
    folder += "\\";
  WIN32_FIND_DATAA found;
  HANDLE find = ::FindFirstFileA(folder + "*.*", &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        continue;
      // Compares the last four characters in upper case, so "disk.xml" and "DISK.XML" both count.
      CString name = found.cFileName, extension = name.Right(4);
      extension.MakeUpper();
      if (extension != ".XML")
        continue;
      CString diskName = ReadConfigDiskName(folder + name);
      if (diskName.IsEmpty())
        continue;
      // The item value is the index the path is about to get, so this must come before push_back.
      // The first file gets 0, and a row finds its path by this value, not by its position.
      m_listConfigs.AddItem(diskName, (int)m_paths.size());
      m_paths.push_back(folder + name);
    } while (::FindNextFileA(find, &found));
    ::FindClose(find);
  }
  // Preselecting the first row lets the user confirm at once.
  if (!m_paths.empty())
    m_listConfigs.SetCurSel(0);
  return (int)m_paths.size();
}

// A row outside the list gives an empty string.
CString CUseOfflineDlg::GetListedName(int row) {
  CString text;
  if (row >= 0 && row < m_listConfigs.GetCount())
    m_listConfigs.GetText(row, text);
  return text;
}

void CUseOfflineDlg::DrawPage(CDC* pDC) {
  m_btnBrowse.Draw(pDC);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(RGB(0, 0, 0));
  CFont* old = pDC->SelectObject(&m_fontHeading);
  pDC->TextOut(50, 20, CString("请选择已下载过驱动的目录："));
  pDC->SelectObject(&m_fontList);
  pDC->TextOut(50, 120, CString("驱动安装配置文件列表"));
  // The old font goes back so that the DC does not keep a font this dialog owns.
  pDC->SelectObject(old);
}

void CUseOfflineDlg::SetDefaultFocus() { m_btnOk.SetFocus(); }

void CUseOfflineDlg::OnLButtonDown(UINT nFlags, CPoint point) {
  m_btnBrowse.OnLButtonDown(nFlags, point);
  CCommonDlg::OnLButtonDown(nFlags, point);
}

void CUseOfflineDlg::OnMouseMove(UINT nFlags, CPoint point) {
  m_btnBrowse.OnMouseMove(nFlags, point);
  CCommonDlg::OnMouseMove(nFlags, point);
}

void CUseOfflineDlg::OnLButtonUp(UINT nFlags, CPoint point) {
  m_btnBrowse.OnLButtonUp(nFlags, point);
  // The button has no click notification here, so a release over it is what opens the folder
  // browser.
  if (m_btnBrowse.HitTest(point))
    OnBrowseFolder();
  CCommonDlg::OnLButtonUp(nFlags, point);
}

void CUseOfflineDlg::ShowNoConfigMessage() {
  CWXMessageBox box(FALSE, this);
  box.SetMessageText("非常抱歉没有找到光盘数据文件，请重新选择目录。");
  box.DoModal();
}

void CUseOfflineDlg::OnBrowseFolder() {
  CString folder;
  // Cancelling keeps the present folder and list. A chosen folder replaces both, even when it
  // holds no configuration.
  if (!BrowseForFolder(m_hWnd, "请选择文件下载存储路径", folder))
    return;
  m_editPath.SetWindowText(folder);
  if (ListConfigFiles(folder) == 0)
    ShowNoConfigMessage();
}

void CUseOfflineDlg::OnConfirmConfig() {
  int row = m_listConfigs.GetCurSel();
  // No selection is also what an empty list gives, hence the message about missing files.
  if (row < 0) {
    ShowNoConfigMessage();
    return;
  }
  OnConfigDoubleClick();
}

void CUseOfflineDlg::OnConfigDoubleClick() {
  int row = m_listConfigs.GetCurSel();
  int index = row < 0 ? -1 : m_listConfigs.GetItemValue(row);
  // Covers a double click with no row selected (-1) and a value that has no path.
  if (index < 0 || index >= (int)m_paths.size())
    return;
  m_strChosenPath = m_paths[index];
  // SendMessage returns only after the parent has handled it, so the path must already be stored.
  GetParent()->SendMessage(WM_PAGE_DONE, 0, (LPARAM)this);
}

HBRUSH CUseOfflineDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH brush = CCommonDlg::OnCtlColor(pDC, pWnd, nCtlColor);
  // A read-only or disabled edit box asks for its colours as CTLCOLOR_STATIC, so testing both
  // kinds keeps the path box grey in either state.
  if (nCtlColor == CTLCOLOR_STATIC || nCtlColor == CTLCOLOR_EDIT) {
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetBkColor(RGB(225, 225, 225));
    return PageGreyBrush();
  }
  return brush;
}
