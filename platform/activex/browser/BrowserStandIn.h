// A stand-in of the system's web-browser control for machines without a browser engine. It is
// a test instrument, not a browser: no script, no styles. Registered for a process with
// BrowserStandInRegister, it answers the web-browser class id wherever our MFC-style layer
// hosts a control (CWnd::CreateControl, dialog templates, CDHtmlDialog).
//
// What it offers, as the real control would: IWebBrowser2 and the dispatch ids 104 (Navigate),
// 203 (Document) and -525 (ReadyState); the events BeforeNavigate2 (250), NavigateComplete2
// (252) and DocumentComplete (259) to the hosting window's event-sink map; a document with
// IHTMLDocument2 (body, location with its host name, elementFromPoint, URL, title) and
// ICustomDoc::SetUIHandler, whose handler is asked for the host information when a page has
// loaded and for the context menu on a right click.
//
// Pages come from http(s) addresses over WinINet (at most 1 MiB, 5 s per step), from
// "res://<module>/<id>" HTML resources and from "about:blank". An address that cannot be
// fetched, or answers with an error status, shows the control's own error page, whose host is
// "ieframe.dll". Navigation is
// asynchronous: it runs when the site window takes its next message.
//
// Of a page it keeps a small element model: the elements with an id, the links (with their
// href resolved against the page's address) and the images, laid out as lines of plain text
// that it draws. A left click (or WM_BROWSER_STANDIN_CLICK with a client point) on a link
// navigates to its href.
#pragma once

#include <windows.h>

#include <string>

// Makes the stand-in answer the web-browser class id in this process.
void BrowserStandInRegister();

// A click at the client point in lParam (MAKELPARAM(x, y)) of the site window.
const UINT WM_BROWSER_STANDIN_CLICK = WM_APP + 0x7B1;

// The rectangle (site client coordinates) of the first element whose id equals key (ignoring
// case) or, failing that, of the first link whose href contains key. FALSE when none.
BOOL BrowserStandInFindElement(HWND hSite, const char* key, RECT* rect);

// What the page showed or asked: the number of context menus the host handler let through
// (the stand-in draws none; it counts them), the number of documents completed, the address of
// the current document ("" before the first).
struct BrowserStandInCounts {
  int contextMenus = 0;
  int documentsCompleted = 0;
  std::string address;
};
BrowserStandInCounts BrowserStandInState(HWND hSite);
