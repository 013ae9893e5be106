/*
 * Hosts a web browser control that fills a dialog and shows a page from the module's HTML
 * resources or from a URL. OnInitDialog creates the control site, takes the browser interface from
 * it and loads the resource given to the constructor. Resource loading builds a res: address and
 * goes through Navigate like other pages. Browser events arrive through the event sink map, have
 * their URL unpacked and end in overridable handlers that keep m_strCurrentUrl up to date. That
 * string also serves as the answer when the browser itself cannot give one.
 */
#include "AfxState.h"

#include <afxdhtml.h>

IMPLEMENT_DYNAMIC(CDHtmlDialog, CDialog)

BEGIN_MESSAGE_MAP(CDHtmlDialog, CDialog)
  ON_WM_SIZE()
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CDHtmlDialog, CDialog)
  ON_EVENT(CDHtmlDialog, AFX_IDC_BROWSER, 250, &CDHtmlDialog::OnBeforeNavigate2Event,
           VTS_DISPATCH VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PBOOL)
  ON_EVENT(CDHtmlDialog, AFX_IDC_BROWSER, 252, &CDHtmlDialog::OnNavigateComplete2Event, VTS_DISPATCH VTS_PVARIANT)
  ON_EVENT(CDHtmlDialog, AFX_IDC_BROWSER, 259, &CDHtmlDialog::OnDocumentCompleteEvent, VTS_DISPATCH VTS_PVARIANT)
END_EVENTSINK_MAP()

namespace {

// Event arguments arrive as variants; a null pointer or a type other than a plain string gives an
// empty URL.
CString UrlOf(VARIANT* pUrl) {
  return pUrl && pUrl->vt == VT_BSTR ? CString(pUrl->bstrVal) : CString();
}

const CLSID kWebBrowser = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};

}  // namespace

CDHtmlDialog::CDHtmlDialog() {}

CDHtmlDialog::CDHtmlDialog(UINT nIDTemplate, UINT nHtmlResID, CWnd* pParentWnd)
    : CDialog(nIDTemplate, pParentWnd), m_nHtmlResID(nHtmlResID) {}

// Keeps the pointer, not a copy, so a resource name given as text must stay valid until
// OnInitDialog has run.
CDHtmlDialog::CDHtmlDialog(LPCTSTR lpszTemplateName, LPCTSTR szHtmlResID, CWnd* pParentWnd)
    : CDialog(lpszTemplateName, pParentWnd), m_szHtmlResID((LPTSTR)szHtmlResID) {}

CDHtmlDialog::~CDHtmlDialog() {
  // Gives back the reference obtained by QueryInterface in OnInitDialog.
  if (m_pBrowserApp)
    m_pBrowserApp->Release();
}

BOOL CDHtmlDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  CRect rc;
  GetClientRect(&rc);
  HWND hSite = AfxCreateOleControlSite(kWebBrowser, m_hWnd, AFX_IDC_BROWSER, WS_CHILD | WS_VISIBLE, 0, rc, NULL);
  // Without a site the dialog still opens, only without a browser; m_pBrowserApp is then not set
  // here, and the methods that use it test it first.
  if (hSite) {
    m_wndBrowser.SubclassWindow(hSite);
    IUnknown* pUnk = AfxGetOleControl(hSite);
    if (pUnk)
      pUnk->QueryInterface(IID_IWebBrowser2, (void**)&m_pBrowserApp);
  }
  // A numeric id takes precedence over a name. With neither, the dialog starts blank and the
  // program navigates later.
  if (m_nHtmlResID)
    LoadFromResource(m_nHtmlResID);
  else if (m_szHtmlResID)
    LoadFromResource(m_szHtmlResID);
  return TRUE;
}

void CDHtmlDialog::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  // WM_SIZE can arrive before OnInitDialog has created the site, when there is nothing to move
  // yet.
  if (m_wndBrowser.m_hWnd)
    m_wndBrowser.MoveWindow(0, 0, cx, cy);
}

void CDHtmlDialog::Navigate(LPCTSTR lpszURL, DWORD dwFlags, LPCTSTR lpszTargetFrameName, LPCTSTR lpszHeaders,
                            LPVOID lpvPostData, DWORD dwPostDataLen) {
  (void)lpszTargetFrameName;
  (void)lpszHeaders;
  (void)lpvPostData;
  (void)dwPostDataLen;
  // Recorded before the browser is checked, so GetCurrentUrl can report the requested address even
  // if no browser exists.
  m_strCurrentUrl = lpszURL;
  if (!m_pBrowserApp)
    return;
  // The browser expects a BSTR, which this method owns and must free once Navigate has returned.
  BSTR url = m_strCurrentUrl.AllocSysString();
  VARIANT flags;
  VariantInit(&flags);
  flags.vt = VT_I4;
  flags.lVal = (LONG)dwFlags;
  m_pBrowserApp->Navigate(url, &flags, NULL, NULL, NULL);
  ::SysFreeString(url);
}

BOOL CDHtmlDialog::LoadFromResource(LPCTSTR lpszResource) {
  HINSTANCE hInst = AfxFindResourceHandle(lpszResource, RT_HTML);
  char module[MAX_PATH] = {0};
  ::GetModuleFileName(hInst, module, MAX_PATH);
  CString url;
  if (IS_INTRESOURCE(lpszResource))
    url.Format("res://%s/%u", module, (UINT)(UINT_PTR)lpszResource);
  else
    url.Format("res://%s/%s", module, lpszResource);
  Navigate(url);
  return TRUE;
}

BOOL CDHtmlDialog::LoadFromResource(UINT nRes) { return LoadFromResource(MAKEINTRESOURCE(nRes)); }

void CDHtmlDialog::GetCurrentUrl(CString& szUrl) {
  if (m_pBrowserApp) {
    BSTR url = NULL;
    // An empty location, as before the first page has loaded, does not count as an answer and
    // leads to the stored URL below.
    if (SUCCEEDED(m_pBrowserApp->get_LocationURL(&url)) && url && url[0]) {
      VARIANT v;
      // The variant only lends the string to UrlOf, which copies it into a CString; the BSTR is
      // still freed here by hand.
      v.vt = VT_BSTR;
      v.bstrVal = url;
      szUrl = UrlOf(&v);
      ::SysFreeString(url);
      return;
    }
  }
  szUrl = m_strCurrentUrl;
}

// On success the caller receives a reference and must release it. On the failures tested here the
// output is NULL.
HRESULT CDHtmlDialog::GetDHtmlDocument(IHTMLDocument2** pphtmlDoc) {
  if (!pphtmlDoc)
    return E_POINTER;
  *pphtmlDoc = NULL;
  if (!m_pBrowserApp)
    return E_NOINTERFACE;
  IDispatch* pDoc = NULL;
  HRESULT hr = m_pBrowserApp->get_Document(&pDoc);
  // A successful call can still deliver no document, for example before a page is loaded; that is
  // reported as E_NOINTERFACE so that success implies a usable pointer.
  if (FAILED(hr) || !pDoc)
    return FAILED(hr) ? hr : E_NOINTERFACE;
  static const IID kIHTMLDocument2 = {0x332C4425, 0x26CB, 0x11D0, {0xB4, 0x83, 0x00, 0xC0, 0x4F, 0xD9, 0x01, 0x19}};
  hr = pDoc->QueryInterface(kIHTMLDocument2, (void**)pphtmlDoc);
  // The interface asked for above holds its own reference, so the IDispatch one can go whether or
  // not the query succeeded.
  pDoc->Release();
  return hr;
}

void CDHtmlDialog::OnBeforeNavigate(LPDISPATCH, LPCTSTR szUrl) { m_strCurrentUrl = szUrl; }
void CDHtmlDialog::OnNavigateComplete(LPDISPATCH, LPCTSTR szUrl) { m_strCurrentUrl = szUrl; }
void CDHtmlDialog::OnDocumentComplete(LPDISPATCH, LPCTSTR szUrl) { m_strCurrentUrl = szUrl; }

// Unpacks the URL and calls the overridable handler. The cancel argument is not passed on, so a
// handler cannot stop the navigation through it.
void CDHtmlDialog::OnBeforeNavigate2Event(LPDISPATCH pDisp, VARIANT* URL, VARIANT*, VARIANT*, VARIANT*, VARIANT*,
                                          BOOL*) {
  OnBeforeNavigate(pDisp, UrlOf(URL));
}

void CDHtmlDialog::OnNavigateComplete2Event(LPDISPATCH pDisp, VARIANT* URL) { OnNavigateComplete(pDisp, UrlOf(URL)); }

void CDHtmlDialog::OnDocumentCompleteEvent(LPDISPATCH pDisp, VARIANT* URL) { OnDocumentComplete(pDisp, UrlOf(URL)); }
