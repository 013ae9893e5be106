// CExplorer1: the web-browser control as the main window embeds it, reached only through its
// dispatch ids (104 Navigate, 203 Document, -525 ReadyState).
#pragma once

#include <afxwin.h>

struct IHTMLDocument2;
struct IDocHostUIHandler;

class CExplorer1 : public CWnd {
 public:
  BOOL Create(const RECT& rect, CWnd* pParent, UINT nID, DWORD dwStyle = WS_CHILD | WS_VISIBLE);
  void Navigate(LPCTSTR lpszURL);
  // The document's dispatch interface (a reference the caller releases), or NULL.
  LPDISPATCH GetDocument();
  long GetReadyState();
  // The document's IHTMLDocument2 (a reference the caller releases), or NULL.
  IHTMLDocument2* GetHtmlDocument();
  // Gives the current document the host handler; FALSE when it has no custom-document interface.
  BOOL InstallHostHandler(IDocHostUIHandler* handler);
};

// Whether a completed document is one of the browser's own error pages: 1 it is, 0 it is a page
// of the server, -1 the document has no body or no location (nothing to tell).
int ErrorPageState(IHTMLDocument2* doc);
