/*
 * Collects the downloaded driver packages the user ticks and has them packed into one file on a
 * worker thread. FillList ties each check-list row to its driver item, OnPackageOK turns the
 * ticked rows into m_job and starts BuildPackage, and the thread's end message brings control back
 * to OnPackageProgress, which closes the dialog. m_bBusy marks the time in between: while it is
 * set, the job and the window belong to the running thread, so every way of closing is refused.
 */
#include "TryPackageDlg.h"

#include <afxdlgs.h>

#include <DownloadUtility.h>
#include <GlobalData.h>

#include "DriverListCtrl.h"
#include "DriverListItem.h"
#include "MainWindowServices.h"
#include "SharedHelpers.h"
#include "TessaroApp.h"
#include "WXMessageBox.h"

namespace {

const int kWidth = 420;
const int kHeight = 350;

// Adds no behaviour of its own except the Save-As dialog; the other calls go to the machine, the
// message box service and the download library.
class SystemServices : public IPackagingServices {
 public:
  BOOL Run(const CString& commandLine, DWORD limitMs, DWORD& exitCode) override {
    return SystemPackageMachine().Run(commandLine, limitMs, exitCode);
  }
  void OpenFolder(const CString& folder) override { SystemPackageMachine().OpenFolder(folder); }
  INT_PTR ShowMessage(CWnd* parent, const CString& text, int icon, BOOL withCancel) override {
    return CMainWindowServices().ShowMessage(parent, text, icon, withCancel);
  }
  BOOL ChooseSavePath(CWnd* parent, const CString& title, CString& path) override {
    // The default extension makes the dialog ask about the name that will really be written
    // when the user types a name without one.
    CFileDialog dialog(FALSE, "exe", title, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "可执行文件(*.exe)|*.exe||", parent);
    // On cancel the caller's path stays untouched.
    if (dialog.DoModal() != IDOK) return FALSE;
    path = dialog.GetPathName();
    return TRUE;
  }
  BOOL IsPackageComplete(const CString& url, const CString& folder) override {
    return CDownloadUtility::Instance()->IsDownloadExsit(url, folder);
  }
};

}  // namespace

// The instance is static because the dialog keeps only a reference to its services; anything
// passed to the constructor instead must outlive the dialog too.
IPackagingServices& SystemPackagingServices() {
  static SystemServices services;
  return services;
}

BEGIN_MESSAGE_MAP(CTryPackageDlg, CNewSkinDlgEx)
  ON_BN_CLICKED(IDC_PACKAGE_OK, &CTryPackageDlg::OnPackageOK)
  ON_MESSAGE(WM_PACKAGE_PROGRESS, &CTryPackageDlg::OnPackageProgress)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

CTryPackageDlg::CTryPackageDlg(CDriverListCtrl* driverList, CWnd* pParent, IPackagingServices* services)
    : CNewSkinDlgEx(IDD, pParent),
      m_pDriverList(driverList),
      m_services(services ? *services : SystemPackagingServices()),
      m_bBusy(FALSE),
      m_nToolLimitMs(0),
      m_nPackerLimitMs(0),
      m_outcome(PACKAGE_NOTHING_CHOSEN) {
  m_strThemeFile = "theme3.xml";
}

CTryPackageDlg::~CTryPackageDlg() {}

void CTryPackageDlg::DoDataExchange(CDataExchange* pDX) {
  CNewSkinDlgEx::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PACKAGE_LIST, m_list);
  DDX_Control(pDX, IDC_PACKAGE_PROGRESS, m_progress);
  DDX_Control(pDX, IDC_PACKAGE_OK, m_btnOk);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CTryPackageDlg::OnInitDialog() {
  CNewSkinDlgEx::OnInitDialog();
  SetWindowPos(NULL, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER);
  // Centring uses the current size, so it has to follow the resize.
  CenterWindow();
  CTessaroApp* app = TessaroApp();
  if (app && app->m_font.GetSafeHandle()) {
    m_list.SetFont(&app->m_font);
    GetDlgItem(IDC_PACKAGE_PROMPT)->SetFont(&app->m_font);
  }
  GetDlgItem(IDC_PACKAGE_PROMPT)->SetWindowPos(NULL, 20, 42, 380, 18, SWP_NOZORDER);
  m_list.SetWindowPos(NULL, 20, 64, 380, 168, SWP_NOZORDER);
  m_progress.SetWindowPos(NULL, 20, 242, 380, 16, SWP_NOZORDER);
  m_btnOk.SetWindowPos(NULL, 220, 276, 80, 27, SWP_NOZORDER);
  m_btnCancel.SetWindowPos(NULL, 320, 276, 80, 27, SWP_NOZORDER);
  m_progress.ShowWindow(SW_HIDE);
  m_list.ResetContent();
  FillList();
  m_bBusy = FALSE;
  CreateRegionFromBkgnd();
  return TRUE;
}

void CTryPackageDlg::FillList() {
  int count = m_pDriverList && m_pDriverList->GetSafeHwnd() ? m_pDriverList->GetCount() : 0;
  for (int row = 0; row < count; ++row) {
    DriverListItem* item = m_pDriverList->GetItem(row);
    CString folder;
    // Group headers and rows for which no package folder can be found are left out.
    if (!item || item->IsHeader() || !PackageFolderOf(*item, folder)) continue;
    if (!m_services.IsPackageComplete(item->url, folder)) continue;
    int index = m_list.AddString(item->name);
    // Stores a plain pointer to the driver list's own item, which OnPackageOK later puts into the
    // job. The driver list must therefore keep its items unchanged as long as this dialog is open.
    // The index comes from AddString, since skipped rows make it differ from row.
    m_list.SetItemData(index, (DWORD_PTR)item);
    m_list.SetCheck(index, 1);
  }
  // With nothing to pack the dialog closes itself. WM_CLOSE is posted, not sent, so that
  // OnInitDialog finishes first; OnClose then ends the dialog as a cancel.
  if (m_list.GetCount() == 0) {
    m_services.ShowMessage(this, "现在没有打包的驱动，请先下载驱动。", CWXMessageBox::ICON_INFORMATION, FALSE);
    PostMessage(WM_CLOSE);
  }
}

// The Save-As dialog asked about the name chosen there; a name it did not ask about (the
// extension appended here) is asked about now.
BOOL CTryPackageDlg::ConfirmOutputPath(const CString& chosen) {
  m_strOutputPath = PackageOutputPath(chosen);
  // An unchanged name was already confirmed in the Save-As dialog, and a path without attributes
  // does not exist yet, so neither needs a question.
  if (m_strOutputPath == chosen || ::GetFileAttributesA(m_strOutputPath) == INVALID_FILE_ATTRIBUTES) return TRUE;
  CString question;
  // Shows the name without its folder: for "D:\out\a.exe" the last backslash is at 6, and Mid(7)
  // gives "a.exe".
  question.Format("“%s”已存在，要替换它吗？", (LPCSTR)m_strOutputPath.Mid(m_strOutputPath.ReverseFind('\\') + 1));
  return m_services.ShowMessage(this, question, CWXMessageBox::ICON_QUESTION, TRUE) == IDOK;
}

// Both questions come before anything is changed, so backing out of either leaves the dialog ready
// for another try.
void CTryPackageDlg::OnPackageOK() {
  if (m_bBusy) return;
  CString chosen;
  if (!m_services.ChooseSavePath(this, CGlobalData::Instance()->m_strDiskName + ".exe", chosen)) return;
  if (!ConfirmOutputPath(chosen)) return;
  m_job.rows.clear();
  for (int i = 0; i < m_list.GetCount(); ++i)
    if (m_list.GetCheck(i)) m_job.rows.push_back((DriverListItem*)m_list.GetItemData(i));
  // Folders left empty in SetFolders fall back to the program's own folder here and to the cached
  // catalogue below.
  m_job.programFolder = m_strProgramFolder.IsEmpty() ? GetModuleDirectory() : m_strProgramFolder;
  m_job.downloadFolder = DownloadFolder();
  m_job.catalogue =
      m_strCatalogue.IsEmpty() ? CGlobalData::Instance()->GetCacheFilePath() + "DriverDiskConfig.xml" : m_strCatalogue;
  m_job.outputPath = m_strOutputPath;

  // The range has one step more than there are rows: three ticked rows give 0 to 4.
  m_progress.SetRange32(0, (int)m_job.rows.size() + 1);
  m_progress.SetPos(0);
  m_progress.ShowWindow(SW_SHOW);
  m_list.EnableWindow(FALSE);
  m_btnOk.EnableWindow(FALSE);
  m_btnCancel.EnableWindow(FALSE);
  // Set before the thread starts, because from then on the thread uses this object and the dialog
  // must not close.
  m_bBusy = TRUE;
  HANDLE thread = ::CreateThread(NULL, 0, &CTryPackageDlg::BuildPackage, this, 0, NULL);
  // A thread that cannot start takes the same way out as a failed build: the end message is
  // handled directly, which reports the failure and closes the dialog.
  if (!thread) {
    OnPackageProgress(PACKAGE_PROGRESS_END, PACKAGE_FILE_FAILED);
    return;
  }
  ::CloseHandle(thread);
}

// The dialog stays open (and its job with it) until this thread's last message was handled.
DWORD WINAPI CTryPackageDlg::BuildPackage(LPVOID dialog) {
  CTryPackageDlg* self = (CTryPackageDlg*)dialog;
  CPackageBuilder builder(self->m_job, self->m_hWnd, &self->m_services);
  // A limit of zero means none was set, and the builder keeps its own.
  if (self->m_nToolLimitMs) builder.m_nToolLimitMs = self->m_nToolLimitMs;
  if (self->m_nPackerLimitMs) builder.m_nPackerLimitMs = self->m_nPackerLimitMs;
  // The outcome is sent, not posted, so this thread waits until the dialog has handled it.
  PackageOutcome outcome = builder.Build();
  ::SendMessageA(self->m_hWnd, WM_PACKAGE_PROGRESS, PACKAGE_PROGRESS_END, outcome);
  // The handled end message has ended the dialog, so self must not be used from here on.
  return 0;
}

// Any value other than PACKAGE_PROGRESS_END is a position for the bar, and outcome is then
// ignored.
LRESULT CTryPackageDlg::OnPackageProgress(WPARAM value, LPARAM outcome) {
  if (value != PACKAGE_PROGRESS_END) {
    m_progress.SetPos((int)value);
    return 0;
  }
  m_bBusy = FALSE;
  m_outcome = (PackageOutcome)outcome;
  // A run with no ticked rows closes without a message; it does not count as a failure.
  if (m_outcome != PACKAGE_BUILT && m_outcome != PACKAGE_NOTHING_CHOSEN)
    m_services.ShowMessage(this, "驱动包制作失败，请确认驱动文件完整、磁盘空间足够后重试。", CWXMessageBox::ICON_WARNING, FALSE);
  // The dialog returns IDOK after a failed run as well, so a caller that needs the result has to
  // ask LastOutcome.
  EndDialog(IDOK);
  return 0;
}

void CTryPackageDlg::OnCancel() {
  if (!m_bBusy) CNewSkinDlgEx::OnCancel();
}

// Calls the base class directly and so needs the same busy check as OnCancel.
void CTryPackageDlg::OnClose() {
  if (!m_bBusy) CNewSkinDlgEx::OnCancel();
}
