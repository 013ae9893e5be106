/*
 * Hosts a web page and reads the user's choice out of the addresses it navigates to.
 * OnBeforeNavigate picks out the choice, and OnDocumentComplete passes the error-page state of a
 * loaded document to the owning page.
 */
#include "PCTypeSelDlg.h"

#include <mshtml.h>

#include "Explorer1.h"
#include "SNReaderDlg.h"
#include "ServerAddresses.h"
#include "WebAddresses.h"

CPCTypeSelDlg::CPCTypeSelDlg(CSNReaderDlg* pPage) : CDHtmlDialog(IDD, IDR_HTML_PCTYPE, pPage), m_pPage(pPage) {}

CString CPCTypeSelDlg::StartAddress() {
  return ServerUrl(SERVER_SUPPORT, "/orsena/wsi/Modules/ClientWebProductTreeSearch.aspx?id=0&parentid=0");
}

BOOL CPCTypeSelDlg::OnInitDialog() {
  CDHtmlDialog::OnInitDialog();
  Navigate(StartAddress());
  return TRUE;
}

void CPCTypeSelDlg::OnBeforeNavigate(LPDISPATCH pDisp, LPCTSTR szUrl) {
  int id = 0;
  CString name;
  if (ParseProductChoice(szUrl, id, name)) {
    // The send is synchronous, so the pointer to the local name holds until the handler returns.
    if (m_pPage->GetSafeHwnd())
      m_pPage->SendMessage(WM_PRODUCT_CHOSEN, (WPARAM)id, (LPARAM)&name);
    // Handling the choice may have destroyed this window, so its handle is tested before
    // navigating.
    if (GetSafeHwnd())
      Navigate(StartAddress());
  }
  CDHtmlDialog::OnBeforeNavigate(pDisp, szUrl);
}

void CPCTypeSelDlg::OnDocumentComplete(LPDISPATCH pDisp, LPCTSTR szUrl) {
  CDHtmlDialog::OnDocumentComplete(pDisp, szUrl);
  READYSTATE state = READYSTATE_UNINITIALIZED;
  // The event also comes for single frames; only a browser that is complete as a whole is judged.
  if (!m_pBrowserApp || FAILED(m_pBrowserApp->get_ReadyState(&state)) || state != READYSTATE_COMPLETE)
    return;
  if (!szUrl || !strstr(szUrl, "http"))
    return;
  IHTMLDocument2* doc = NULL;
  if (FAILED(GetDHtmlDocument(&doc)) || !doc)
    return;
  int failed = ErrorPageState(doc);
  doc->Release();
  if (failed >= 0)
    m_pPage->SetPageLoadResult(failed);
}
