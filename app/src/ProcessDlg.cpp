/*
 * Runs the start-up wizard as one frame window whose four child pages are created together and
 * shown one at a time. The network check reports through OnNetCheckResult; the other pages report
 * through OnPageDone, where the current page index decides what the code means. Both pick the next
 * page with ShowPage and then fit the frame with RelayoutPages, which reads the index that
 * ShowPage has set, so the order matters. Results are copied out of the pages before EndDialog.
 */
#include "ProcessDlg.h"

#include <GlobalData.h>

#include "NetCheckDlg.h"
#include "ProgramUpdate.h"
#include "TessaroApp.h"
#include "WXMessageBox.h"

namespace {

const int kRunModeOffline = 1;

struct PageLayout {
  int pageWidth, pageHeight, windowWidth, windowHeight;
};

}  // namespace

BEGIN_MESSAGE_MAP(CProcessDlg, CNewSkinDlgEx)
  ON_MESSAGE(WM_NETCHECK_RESULT, &CProcessDlg::OnNetCheckResult)
  ON_MESSAGE(WM_PAGE_DONE, &CProcessDlg::OnPageDone)
END_MESSAGE_MAP()

CProcessDlg::CProcessDlg(int nPageAfterPass, int nRunModeAfterPass, const char* serialText, CWnd* pParent)
    : CNewSkinDlgEx(IDD, pParent),
      m_nPageAfterPass(nPageAfterPass),
      m_pCurrentPage(NULL),
      m_nCurrentPage(PAGE_NET_CHECK),
      m_nRunModeAfterPass(nRunModeAfterPass),
      m_pageNetSetting(this),
      m_pageOffline(this),
      m_pageIdentification(FALSE, this),
      m_pageNetCheck(this),
      m_strSerialText(serialText ? serialText : "") {
  m_strThemeFile = "theme3.xml";
}

BOOL CProcessDlg::OnInitDialog() {
  CNewSkinDlgEx::OnInitDialog();
  HICON icon = AfxGetApp() ? AfxGetApp()->LoadIcon(IDR_MAINFRAME) : ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME));
  SetIcon(icon, TRUE);
  SetIcon(icon, FALSE);
  SetWindowPos(NULL, 0, 0, 715, 236, SWP_NOMOVE | SWP_NOZORDER);
  CenterWindow();
  m_pageNetSetting.Create(CNetSettingDlg::IDD, this);
  m_pageOffline.Create(CUseOfflineDlg::IDD, this);
  m_pageIdentification.Create(CSNReaderDlg::IDD, this);
  m_pageNetCheck.Create(CPageNetCheckDlg::IDD, this);
  // An empty serial text leaves the identification page as it was created.
  if (!m_strSerialText.IsEmpty())
    m_pageIdentification.SetIdentification(m_strSerialText);
  m_pageNetCheck.ShowWindow(SW_SHOW);
  m_pCurrentPage = &m_pageNetCheck;
  m_nCurrentPage = PAGE_NET_CHECK;
  RelayoutPages();
  // The slots follow the WizardPage values, so index 2 stays NULL. Until this line runs the vector
  // is empty and ShowPage does nothing.
  m_pages = {&m_pageNetSetting, &m_pageOffline, NULL, &m_pageIdentification};
  return TRUE;
}

// An index outside the vector, or the empty slot, changes nothing. The frame keeps its old size
// here, so callers follow up with RelayoutPages.
void CProcessDlg::ShowPage(int index) {
  if (index < 0 || index >= (int)m_pages.size() || !m_pages[index])
    return;
  for (CWnd* page : m_pages)
    if (page && page != m_pages[index])
      page->ShowWindow(SW_HIDE);
  // The network check page has no slot in m_pages, so the loop above cannot hide it.
  m_pageNetCheck.ShowWindow(SW_HIDE);
  m_pCurrentPage = m_pages[index];
  m_nCurrentPage = index;
  m_pCurrentPage->ShowWindow(SW_SHOW);
  SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Sizes the frame for the current page and centres the page in it. The default of 458 by 198 in a
// frame of 715 by 236 puts the page at x 128, y 19. The identification page has two sizes, chosen
// by whether its product view is shown, so a change of that view needs another call;
// PAGE_DONE_RELAYOUT asks for it.
void CProcessDlg::RelayoutPages() {
  if (!m_pCurrentPage)
    return;
  PageLayout layout = {458, 198, 715, 236};
  if (m_nCurrentPage == PAGE_OFFLINE)
    layout = {400, 400, 715, 400};
  else if (m_nCurrentPage == PAGE_IDENTIFICATION)
    layout = m_pageIdentification.IsProductViewShown() ? PageLayout{710, 400, 715, 400} : PageLayout{458, 269, 715, 236};
  CRect work;
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  SetWindowPos(NULL, work.left + (work.Width() - layout.windowWidth) / 2,
               work.top + (work.Height() - layout.windowHeight) / 2, layout.windowWidth, layout.windowHeight,
               SWP_NOZORDER);
  CreateRegionFromBkgnd();
  m_pCurrentPage->MoveWindow((layout.windowWidth - layout.pageWidth) / 2, (layout.windowHeight - layout.pageHeight) / 2,
                             layout.pageWidth, layout.pageHeight);
  // A page of another class gets no default focus.
  if (CCommonDlg* page = dynamic_cast<CCommonDlg*>(m_pCurrentPage))
    page->SetDefaultFocus();
  CenterWindow();
  RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void CProcessDlg::EnterIdentification() {
  ShowPage(PAGE_IDENTIFICATION);
  CGlobalData::Instance()->SetTessaroType(m_nRunModeAfterPass);
  m_pageIdentification.SetForThisComputer(TRUE);
  RelayoutPages();
}

void CProcessDlg::BackToNetSetting() {
  ShowPage(PAGE_NET_SETTING);
  RelayoutPages();
}

// A wParam of 0 means the check failed and replaces the page chosen in the constructor by the
// network settings. lParam may be null; no update is offered then.
LRESULT CProcessDlg::OnNetCheckResult(WPARAM wParam, LPARAM lParam) {
  const NetCheckResult* result = (const NetCheckResult*)lParam;
  m_pageNetCheck.m_nNetworkResult = (int)wParam;
  // A newer program is offered here, on the wizard's own thread, before the next page.
  if (result && result->updateOffered)
    m_pageNetCheck.m_nUpdateResult = OfferProgramUpdate(result->updateNotes, this);
  m_pageNetCheck.ShowWindow(SW_HIDE);
  if (wParam == 0)
    m_nPageAfterPass = PAGE_NET_SETTING;
  if (m_nPageAfterPass == PAGE_IDENTIFICATION) {
    EnterIdentification();
  } else {
    ShowPage(m_nPageAfterPass);
    RelayoutPages();
  }
  return 0;
}

// Here 0 asks for offline use, while on the other pages it means finished. With no configuration
// counted, a message is shown and the settings page comes back. Other codes cancel the wizard
// unless the page has set m_bRetry, which repeats the check in a dialog of its own.
void CProcessDlg::PageDoneOnNetSetting(WPARAM w) {
  if (w == 0) {
    if (m_pageOffline.m_nConfigCount != 0) {
      ShowPage(PAGE_OFFLINE);
      RelayoutPages();
      return;
    }
    ShowWindow(SW_HIDE);
    CWXMessageBox box(FALSE, NULL);
    box.SetMessageText("没有检测到您本地的备份驱动，请先下载后，再使用脱机功能。");
    box.SetIconKind(CWXMessageBox::ICON_INFORMATION);
    box.DoModal();
    ShowWindow(SW_SHOW);
    SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    BackToNetSetting();
    return;
  }
  if (!m_pageNetSetting.m_bRetry) {
    EndDialog(IDCANCEL);
    return;
  }
  ShowWindow(SW_HIDE);
  CNetCheckDlg check;
  check.DoModal();
  ShowWindow(SW_SHOW);
  if (check.m_bResult)
    EnterIdentification();
  else
    BackToNetSetting();
  // The wizard was hidden during the check, so it is raised again without moving or resizing it.
  SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

LRESULT CProcessDlg::OnPageDone(WPARAM wParam, LPARAM) {
  switch (m_nCurrentPage) {
    case PAGE_NET_SETTING:
      PageDoneOnNetSetting(wParam);
      break;
    case PAGE_OFFLINE:
      if (wParam == 0) {
        CGlobalData::Instance()->SetTessaroType(kRunModeOffline);
        if (CTessaroApp* app = TessaroApp())
          app->m_strOfflineConfigPath = m_pageOffline.m_strChosenPath;
        EndDialog(IDOK);
      } else {
        EndDialog(IDCANCEL);
      }
      break;
    case PAGE_IDENTIFICATION:
      if (wParam == 0) {
        m_strResultIdentification = m_pageIdentification.m_strIdentification;
        m_strResultMachineType = m_pageIdentification.m_strMachineType;
        EndDialog(IDOK);
      } else if (wParam == PAGE_DONE_RELAYOUT) {
        RelayoutPages();
      } else {
        EndDialog(IDCANCEL);
      }
      break;
    // The network check page reports by WM_NETCHECK_RESULT, so a code that arrives while it is
    // current is ignored.
    default:
      break;
  }
  return 0;
}
