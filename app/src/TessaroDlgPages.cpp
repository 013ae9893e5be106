// The main window's embedded pages: the four page controls of its template, the documents they
// complete, where the layout puts them, the retry of the driver-detail page, the message
// pre-filter (the driver list's tooltips, clicks in the driver-detail page) and the warranty
// offer.
#include "TessaroDlg.h"

#include <afxdisp.h>
#include <mshtml.h>

#include <cstdlib>

#include "EmbeddedPages.h"
#include "MessageStore.h"
#include "ServerAddresses.h"
#include "WebAddresses.h"

namespace {

// The driver list's row and cursor at the last tooltip update; kept for the whole process.
int g_nTipRow = -1;
CPoint g_tipPoint(-1, -1);

const char* const kRightPageKeys[] = {"drv", "software", "eservice"};

}  // namespace

BEGIN_EVENTSINK_MAP(CTessaroDlg, CNewSkinDlgEx)
  ON_EVENT(CTessaroDlg, IDC_PAGE_RIGHT, 259, &CTessaroDlg::OnRightPageComplete, VTS_DISPATCH VTS_PVARIANT)
  ON_EVENT(CTessaroDlg, IDC_PAGE_DETAIL, 259, &CTessaroDlg::OnDetailPageComplete, VTS_DISPATCH VTS_PVARIANT)
  ON_EVENT(CTessaroDlg, IDC_PAGE_SOFTWARE, 259, &CTessaroDlg::OnSoftwarePageComplete, VTS_DISPATCH VTS_PVARIANT)
  ON_EVENT(CTessaroDlg, IDC_PAGE_SERVICE, 259, &CTessaroDlg::OnServicePageComplete, VTS_DISPATCH VTS_PVARIANT)
END_EVENTSINK_MAP()

CExplorer1& CTessaroDlg::PageControl(int id) {
  switch (id) {
    case IDC_PAGE_DETAIL: return m_pageDetail;
    case IDC_PAGE_SOFTWARE: return m_pageSoftware;
    case IDC_PAGE_SERVICE: return m_pageService;
    default: return m_pageRight;
  }
}

BOOL CTessaroDlg::IsPageReady(int id) const {
  switch (id) {
    case IDC_PAGE_RIGHT: return m_bPageRight;
    case IDC_PAGE_DETAIL: return m_nPageLoaded;
    case IDC_PAGE_SOFTWARE: return m_bPageSoftware;
    case IDC_PAGE_SERVICE: return m_bPageService;
    default: return FALSE;
  }
}

void CTessaroDlg::BindPages() {
  for (int id : {IDC_PAGE_RIGHT, IDC_PAGE_DETAIL, IDC_PAGE_SOFTWARE, IDC_PAGE_SERVICE}) {
    CExplorer1& page = PageControl(id);
    if (GetDlgItem(id) && !page.GetSafeHwnd()) page.SubclassDlgItem(id, this);
  }
}

void CTessaroDlg::NavigatePages() {
  CString addresses[] = {RightPageAddress(kRightPageKeys[0]), SoftwarePageAddress(), ServicePageAddress()};
  CExplorer1* pages[] = {&m_pageRight, &m_pageSoftware, &m_pageService};
  for (int i = 0; i < 3; ++i) {
    if (!pages[i]->GetSafeHwnd()) continue;
    pages[i]->Navigate("about:blank");
    pages[i]->Navigate(addresses[i]);
  }
}

// A page has its place only while it is ready (and its tab, or the failure view, is shown).
void CTessaroDlg::LayoutPages(int W, int H) {
  struct Place {
    CExplorer1* page;
    BOOL shown;
    CRect rect;
  } places[] = {
      {&m_pageRight, m_bPageRight, CRect(CPoint(W - 245, 232), CSize(245, H - 245))},
      {&m_pageSoftware, m_bPageSoftware && SoftwareTabSelected(), CRect(CPoint(0, H - 170), CSize(W - 258, 150))},
      {&m_pageService, m_bPageService && ServiceTabSelected(), CRect(CPoint(0, 232), CSize(W - 258, H - 245))},
      {&m_pageDetail, m_nPageLoaded && m_nMainState == MAIN_CATALOGUE_FAILED && DriverTabSelected(),
       CRect(CPoint(0, 232), CSize(W - 260, H - 232))},
  };
  for (const Place& place : places) {
    if (!place.page->GetSafeHwnd()) continue;
    CRect rect = place.shown ? place.rect : CRect(0, 0, 0, 0);
    place.page->MoveWindow(&rect);
  }
}

// The pages draw themselves: the window's background is not erased beneath them.
void CTessaroDlg::ExcludeShownPages(CDC* pDC) {
  struct Shown {
    CExplorer1* page;
    BOOL shown;
  } pages[] = {{&m_pageDetail, m_nPageLoaded}, {&m_pageRight, m_bPageRight},
               {&m_pageSoftware, m_bPageSoftware && SoftwareTabSelected()}};
  for (const Shown& p : pages) {
    if (!p.shown || !p.page->GetSafeHwnd()) continue;
    CRect rect;
    p.page->GetWindowRect(&rect);
    ScreenToClient(&rect);
    pDC->ExcludeClipRect(&rect);
  }
}

// The right-hand page follows the tab: another tab's page is hidden until it has loaded.
void CTessaroDlg::ShowRightPage(int index) {
  if (m_nRightPage == index) return;
  m_nRightPage = index;
  if (!m_pageRight.GetSafeHwnd()) return;
  m_pageRight.MoveWindow(0, 0, 0, 0);
  m_bPageRight = 0;
  m_pageRight.Navigate(RightPageAddress(kRightPageKeys[index]));
}

// ---- completed documents --------------------------------------------------------------------

void CTessaroDlg::OnRightPageComplete(LPDISPATCH, VARIANT* url) {
  m_pageRight.InstallHostHandler(m_pHostHandler);
  if (!IsPageReadyOnComplete(IDC_PAGE_RIGHT, CompletedAddress(url), m_pageRight.GetReadyState())) return;
  m_bPageRight = 1;
  RecalcLayout();
}

void CTessaroDlg::OnSoftwarePageComplete(LPDISPATCH, VARIANT* url) {
  m_pageSoftware.InstallHostHandler(m_pHostHandler);
  if (!IsPageReadyOnComplete(IDC_PAGE_SOFTWARE, CompletedAddress(url), m_pageSoftware.GetReadyState())) return;
  m_bPageSoftware = 1;
  RecalcLayout();
}

void CTessaroDlg::OnServicePageComplete(LPDISPATCH, VARIANT* url) {
  m_pageService.InstallHostHandler(m_pHostHandler);
  if (!IsPageReadyOnComplete(IDC_PAGE_SERVICE, CompletedAddress(url), m_pageService.GetReadyState())) return;
  m_bPageService = 1;
  RecalcLayout();
}

void CTessaroDlg::OnDetailPageComplete(LPDISPATCH, VARIANT* url) {
  m_pageDetail.InstallHostHandler(m_pHostHandler);
  m_pageDetail.RedrawWindow();
  // The blank document that comes first says nothing about the page.
  if (CompletedAddress(url).Find("http") < 0) return;
  IHTMLDocument2* doc = m_pageDetail.GetHtmlDocument();
  int failed = ErrorPageState(doc);
  if (doc) doc->Release();
  if (failed >= 0) OnPageLoadResult(failed);
}

// ---- the driver-detail page -----------------------------------------------------------------

void CTessaroDlg::OpenDriverWebPage() {
  if (m_pageDetail.GetSafeHwnd()) ::OpenDriverWebPage(m_pageDetail);
}

void CTessaroDlg::OnPageLoadResult(int failed) {
  if (m_nPageLoaded) return;
  m_nPageLoaded = failed == 0;
  m_nPageFailed = failed;
  if (!failed) {
    if (m_pStatusPage) m_pStatusPage->ShowWindow(SW_HIDE);
    if (DriverTabSelected() && m_pageDetail.GetSafeHwnd()) {
      CRect client;
      GetClientRect(&client);
      m_pageDetail.MoveWindow(0, 231, client.Width() - 260, client.Height() - 231);
    }
  } else if (m_pStatusPage) {
    m_pStatusPage->SetView(CTemplateDlg::VIEW_UNREACHABLE);
    m_pStatusPage->ShowWindow(SW_SHOW);
  }
  RecalcLayout();
}

void CTessaroDlg::OnRetryPage() {
  if (!m_pageDetail.GetSafeHwnd()) return;
  if (m_pStatusPage) {
    m_pStatusPage->SetView(CTemplateDlg::VIEW_LOADING);
    m_pStatusPage->ShowWindow(SW_SHOW);
    m_pStatusPage->RedrawWindow();
  }
  RecalcLayout();
  OpenDriverWebPage();
}

void CTessaroDlg::OpenWarrantyShop() {
  m_pServices->OpenAddress(WarrantyShopAddress(m_strIdentification, ServerBase(SERVER_SHOP)));
}

// ---- the message pre-filter -----------------------------------------------------------------

BOOL CTessaroDlg::PreTranslateMessage(MSG* pMsg) {
  RelayListTooltip(pMsg);
  if (pMsg->message == WM_LBUTTONDOWN) OnDriverPageClick(pMsg);
  // The click goes on to the page as well.
  return CNewSkinDlgEx::PreTranslateMessage(pMsg);
}

void CTessaroDlg::RelayListTooltip(MSG* pMsg) {
  if (!m_tooltip.GetSafeHwnd() || !m_driverList.GetSafeHwnd() || !m_driverList.IsWindowVisible() ||
      !m_nCatalogueLoaded)
    return;
  m_tooltip.RelayEvent(pMsg);
  CPoint cursor;
  ::GetCursorPos(&cursor);
  if (::WindowFromPoint(cursor) != m_driverList.m_hWnd) return;
  CPoint local = cursor;
  m_driverList.ScreenToClient(&local);
  BOOL outside = TRUE;
  int row = (int)m_driverList.ItemFromPoint(local, outside);
  if (outside) return;
  if (row == g_nTipRow && std::abs(cursor.x - g_tipPoint.x) < 5 && std::abs(cursor.y - g_tipPoint.y) < 5) return;
  DriverListItem* item = m_driverList.GetItem(row);
  m_tooltip.UpdateTipText(item ? (LPCTSTR)item->name : "", &m_driverList, 0);
  g_nTipRow = row;
  g_tipPoint = cursor;
}

void CTessaroDlg::OnDriverPageClick(const MSG* pMsg) {
  if (!m_pageDetail.GetSafeHwnd() || !m_nPageLoaded || !m_pageDetail.IsWindowVisible()) return;
  // Where the button went down, on the screen.
  CPoint screen = pMsg->pt;
  CRect rect;
  m_pageDetail.GetWindowRect(&rect);
  if (!rect.PtInRect(screen)) return;
  CString href;
  switch (ClassifyDriverPageClick(m_pageDetail, screen, href)) {
    case DRIVER_CLICK_FEEDBACK:
      OnTitleCommand(CAPTION_FEEDBACK, 0);
      break;
    case DRIVER_CLICK_LINK:
      // A page of the server may link anything; only web addresses go to the user's browser.
      if (IsWebAddress(href)) m_pServices->OpenAddress(href);
      break;
    default:
      break;
  }
}
