/*
 * Drives the browser control through its automation interface and hands out COM interfaces of the
 * loaded document. GetHtmlDocument builds on GetDocument, and InstallHostHandler builds on
 * GetHtmlDocument, each releasing the references it took for itself. ErrorPageState works on any
 * document given to it and leaves the caller's reference alone.
 */
#include "Explorer1.h"

#include <afxdisp.h>
#include <mshtml.h>
#include <mshtmhst.h>

#include "WebAddresses.h"

namespace {

const CLSID kWebBrowser = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
const DISPID kNavigate = 104, kDocument = 203, kReadyState = -525;

}  // namespace

BOOL CExplorer1::Create(const RECT& rect, CWnd* pParent, UINT nID, DWORD dwStyle) {
  return CreateControl(kWebBrowser, "", dwStyle, rect, pParent, nID);
}

void CExplorer1::Navigate(LPCTSTR lpszURL) {
  // The optional flags, target frame, post data and headers stay empty.
  static const BYTE kParams[] = VTS_BSTR;
  InvokeHelper(kNavigate, DISPATCH_METHOD, VT_EMPTY, NULL, kParams, lpszURL);
}

LPDISPATCH CExplorer1::GetDocument() {
  LPDISPATCH doc = NULL;
  GetProperty(kDocument, VT_DISPATCH, &doc);
  return doc;
}

long CExplorer1::GetReadyState() {
  long state = 0;
  GetProperty(kReadyState, VT_I4, &state);
  return state;
}

IHTMLDocument2* CExplorer1::GetHtmlDocument() {
  LPDISPATCH disp = GetDocument();
  IHTMLDocument2* doc = NULL;
  if (disp) {
    // QueryInterface adds a reference of its own, so the dispatch pointer can be released while
    // doc stays valid. If the call fails, doc remains NULL.
    disp->QueryInterface(IID_IHTMLDocument2, (void**)&doc);
    disp->Release();
  }
  return doc;
}

// The handler is set on the document rather than on the control, so a document must already be
// loaded.
BOOL CExplorer1::InstallHostHandler(IDocHostUIHandler* handler) {
  IHTMLDocument2* doc = GetHtmlDocument();
  if (!doc)
    return FALSE;
  ICustomDoc* custom = NULL;
  BOOL ok = SUCCEEDED(doc->QueryInterface(IID_ICustomDoc, (void**)&custom)) && custom;
  if (ok) {
    custom->SetUIHandler(handler);
    custom->Release();
  }
  doc->Release();
  return ok;
}

int ErrorPageState(IHTMLDocument2* doc) {
  if (!doc)
    return -1;
  // Stays -1 unless body, location and host name can all be read.
  int state = -1;
  IHTMLElement* body = NULL;
  IHTMLLocation* location = NULL;
  if (SUCCEEDED(doc->get_body(&body)) && body && SUCCEEDED(doc->get_location(&location)) && location) {
    BSTR host = NULL;
    if (SUCCEEDED(location->get_hostname(&host))) {
      // A NULL host name is passed on as an empty text.
      state = IsBrowserErrorHost(CString(host ? host : L"")) ? 1 : 0;
      ::SysFreeString(host);
    }
  }
  if (location)
    location->Release();
  if (body)
    body->Release();
  return state;
}
