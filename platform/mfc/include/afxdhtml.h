// afxdhtml.h: a dialog that shows an HTML page in a web-browser control.
//
// The page lives in a hosted web-browser control (class id CLSID_WebBrowser) that fills the
// dialog. These machines have no browser engine: unless a browser stand-in has registered a
// factory for that class id (AfxRegisterOleControlFactory), the site stays empty, Navigate only
// remembers the address and no navigation events arrive. The dialog itself always opens.
// A browser stand-in reports navigation with AfxFireControlEvent on the site window, using the
// browser's event ids (250 BeforeNavigate2, 252 NavigateComplete2, 259 DocumentComplete).
#pragma once

#include "afxwin.h"
#include "afxdisp.h"

#include <exdisp.h>

struct IHTMLDocument2;

#define AFX_IDC_BROWSER 0xE800

// HTML event maps name handlers for elements of the page; without an engine no element events
// arrive, so the maps compile to nothing.
#define DECLARE_DHTML_EVENT_MAP()
#define BEGIN_DHTML_EVENT_MAP(className)
#define BEGIN_DHTML_EVENT_MAP_INLINE(className)
#define END_DHTML_EVENT_MAP()
#define END_DHTML_EVENT_MAP_INLINE()
#define DHTML_EVENT_ONCLICK(elemName, memberFxn)
#define DHTML_EVENT(dispid, elemName, memberFxn)

class CDHtmlDialog : public CDialog {
  DECLARE_DYNAMIC(CDHtmlDialog)
 public:
  CDHtmlDialog();
  CDHtmlDialog(UINT nIDTemplate, UINT nHtmlResID = 0, CWnd* pParentWnd = NULL);
  CDHtmlDialog(LPCTSTR lpszTemplateName, LPCTSTR szHtmlResID, CWnd* pParentWnd = NULL);
  virtual ~CDHtmlDialog();

  virtual BOOL OnInitDialog();
  // Navigation events of the page (called by the browser through the event-sink map).
  virtual void OnBeforeNavigate(LPDISPATCH pDisp, LPCTSTR szUrl);
  virtual void OnNavigateComplete(LPDISPATCH pDisp, LPCTSTR szUrl);
  virtual void OnDocumentComplete(LPDISPATCH pDisp, LPCTSTR szUrl);

  void Navigate(LPCTSTR lpszURL, DWORD dwFlags = 0, LPCTSTR lpszTargetFrameName = NULL,
                LPCTSTR lpszHeaders = NULL, LPVOID lpvPostData = NULL, DWORD dwPostDataLen = 0);
  BOOL LoadFromResource(LPCTSTR lpszResource);
  BOOL LoadFromResource(UINT nRes);
  void GetCurrentUrl(CString& szUrl);
  HRESULT GetDHtmlDocument(IHTMLDocument2** pphtmlDoc);
  // The browser's window (the site), NULL before OnInitDialog.
  CWnd* GetBrowserWnd() { return &m_wndBrowser; }

  IWebBrowser2* m_pBrowserApp = NULL;
  CString m_strCurrentUrl;
  LPTSTR m_szHtmlResID = NULL;
  UINT m_nHtmlResID = 0;
  BOOL m_bUseHtmlTitle = FALSE;

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  void OnBeforeNavigate2Event(LPDISPATCH pDisp, VARIANT* URL, VARIANT* Flags, VARIANT* TargetFrameName,
                              VARIANT* PostData, VARIANT* Headers, BOOL* Cancel);
  void OnNavigateComplete2Event(LPDISPATCH pDisp, VARIANT* URL);
  void OnDocumentCompleteEvent(LPDISPATCH pDisp, VARIANT* URL);

  CWnd m_wndBrowser;
  DECLARE_EVENTSINK_MAP()
  DECLARE_MESSAGE_MAP()
};
