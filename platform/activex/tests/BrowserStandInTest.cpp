// The browser stand-in as a hosting window reaches it: created by class id through our
// MFC-style control site, driven by dispatch ids, reporting to the window's event-sink map,
// with its document, elements and locations read through the page interfaces.
#include <afxdisp.h>

#include <gtest/gtest.h>
#include <mshtmhst.h>
#include <mshtml.h>

#include <fstream>
#include <string>
#include <vector>

#include <StandIn.h>

#include "BrowserStandIn.h"

namespace {

const CLSID kWebBrowser = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
const UINT kBrowserId = 1038;

std::string Narrow(BSTR b) {
  CString s(b ? b : L"");
  return (LPCTSTR)s;
}

struct Event {
  DISPID id;
  std::string url;
};

class HostWindow : public CWnd {
 public:
  HostWindow() {
    CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 400), NULL, 0);
    m_browser.CreateControl(kWebBrowser, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 360), this, kBrowserId);
  }
  ~HostWindow() override { DestroyWindow(); }

  void Navigate(const std::string& url) {
    static const BYTE kParams[] = VTS_BSTR;
    m_browser.InvokeHelper(104, DISPATCH_METHOD, VT_EMPTY, NULL, kParams, url.c_str());
  }
  long ReadyState() {
    long state = -1;
    m_browser.GetProperty(DISPID_READYSTATE, VT_I4, &state);
    return state;
  }
  IHTMLDocument2* Document() {
    IDispatch* disp = NULL;
    m_browser.GetProperty(203, VT_DISPATCH, &disp);
    IHTMLDocument2* doc = NULL;
    if (disp) {
      disp->QueryInterface(IID_IHTMLDocument2, (void**)&doc);
      disp->Release();
    }
    return doc;
  }
  // Waits for the next completed document; its address.
  std::string WaitForDocument(DWORD ms = 15000) {
    size_t before = completed;
    DWORD start = ::GetTickCount();
    while (completed == before && ::GetTickCount() - start < ms) {
      MSG msg;
      while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
      }
      ::Sleep(5);
    }
    return events.empty() ? std::string() : events.back().url;
  }
  HWND Site() { return m_browser.m_hWnd; }

  std::vector<Event> events;
  size_t completed = 0;
  bool cancelNext = false;

 protected:
  void OnBeforeNavigate2(LPDISPATCH, VARIANT* url, VARIANT*, VARIANT*, VARIANT*, VARIANT*, BOOL* cancel) {
    events.push_back({250, url && url->vt == VT_BSTR ? Narrow(url->bstrVal) : ""});
    if (cancelNext) {
      *cancel = TRUE;
      cancelNext = false;
    }
  }
  void OnDocumentComplete(LPDISPATCH disp, VARIANT* url) {
    EXPECT_NE(disp, (LPDISPATCH)NULL);
    events.push_back({259, url && url->vt == VT_BSTR ? Narrow(url->bstrVal) : ""});
    ++completed;
  }
  CWnd m_browser;
  DECLARE_EVENTSINK_MAP()
};

BEGIN_EVENTSINK_MAP(HostWindow, CWnd)
  ON_EVENT(HostWindow, kBrowserId, 250, &HostWindow::OnBeforeNavigate2,
           VTS_DISPATCH VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PBOOL)
  ON_EVENT(HostWindow, kBrowserId, 259, &HostWindow::OnDocumentComplete, VTS_DISPATCH VTS_PVARIANT)
END_EVENTSINK_MAP()

// A host handler that counts what the browser asked and refuses or allows the menu.
class CountingHandler : public IDocHostUIHandler {
 public:
  LONG refs = 1;
  int hostInfo = 0, menus = 0;
  HRESULT menuAnswer = S_OK;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IDocHostUIHandler) {
      *ppv = this;
      AddRef();
      return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) override {
    ++menus;
    return menuAnswer;
  }
  HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO*) override {
    ++hostInfo;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                                   IOleInPlaceUIWindow*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE HideUI() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE UpdateUI() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, const GUID*, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetOptionKeyPath(LPOLESTR*, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget*, IDropTarget**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetExternal(IDispatch**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE TranslateUrl(DWORD, LPWSTR, LPWSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE FilterDataObject(IDataObject*, IDataObject**) override { return E_NOTIMPL; }
};

void WritePage(const std::string& name, const std::string& html) {
  std::ofstream(StandIn::WwwDir() + "\\" + name, std::ios::binary) << html;
}

const char kPage[] =
    "<html><head><title>t</title><script>alert('x');</script><style>p{color:red}</style></head>"
    "<body id=\"top\"><p>\xe9\xa9\xb1\xe5\x8a\xa8\xe8\xaf\xa6\xe6\x83\x85 <span id=\"VirmoFeedback\">feedback</span></p>"
    "<p><a href=\"next.html?a=1&amp;b=2\">next page</a></p>"
    "<p><a href=\"http://example.invalid/x\"><img src=\"x.png\" alt=\"pic\"> picture link</a></p>"
    "<p><a href=\"file:///C:/windows/notepad.exe\">local</a></p></body></html>";

class BrowserStandIn : public ::testing::Test {
 protected:
  void SetUp() override {
    ::OleInitialize(NULL);
    BrowserStandInRegister();
    WritePage("browser_page.html", kPage);
    WritePage("next.html", "<html><body><p>second</p></body></html>");
  }
};

POINT Centre(const RECT& rc) { return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }

TEST_F(BrowserStandIn, LoadsAPageAndAnswersItsDocumentElementsAndLocation) {
  HostWindow host;
  ASSERT_NE(AfxGetOleControl(host.Site()), (IUnknown*)NULL);
  const std::string url = StandIn::Url("/browser_page.html");
  host.Navigate(url);
  EXPECT_EQ(url, host.WaitForDocument());
  ASSERT_EQ(2u, host.events.size());
  EXPECT_EQ(250, host.events[0].id);
  EXPECT_EQ(url, host.events[0].url);
  EXPECT_EQ(4, host.ReadyState());

  IHTMLDocument2* doc = host.Document();
  ASSERT_NE(doc, (IHTMLDocument2*)NULL);
  IHTMLElement* body = NULL;
  ASSERT_EQ(S_OK, doc->get_body(&body));
  BSTR text = NULL;
  body->get_innerText(&text);
  EXPECT_NE(std::string::npos, Narrow(text).find("\xc7\xfd\xb6\xaf\xcf\xea\xc7\xe9"));  // 驱动详情, GBK
  EXPECT_EQ(std::string::npos, Narrow(text).find("alert"));  // scripts are not shown
  ::SysFreeString(text);
  body->Release();
  IHTMLLocation* location = NULL;
  ASSERT_EQ(S_OK, doc->get_location(&location));
  BSTR hostName = NULL;
  location->get_hostname(&hostName);
  EXPECT_EQ("127.0.0.1", Narrow(hostName));
  ::SysFreeString(hostName);
  location->Release();

  struct Case {
    const char* key;
    std::string id;
    bool anchor;
    std::string href;
  } cases[] = {
      {"virmofeedback", "VirmoFeedback", false, ""},
      {"next.html", "", true, StandIn::Url("/next.html?a=1&b=2")},
      {"file:", "", true, "file:///C:/windows/notepad.exe"},
  };
  for (const Case& c : cases) {
    RECT rc;
    ASSERT_TRUE(BrowserStandInFindElement(host.Site(), c.key, &rc)) << c.key;
    POINT pt = Centre(rc);
    IHTMLElement* element = NULL;
    ASSERT_EQ(S_OK, doc->elementFromPoint(pt.x, pt.y, &element));
    BSTR id = NULL;
    element->get_id(&id);
    EXPECT_EQ(c.id, Narrow(id)) << c.key;
    ::SysFreeString(id);
    IHTMLAnchorElement* anchor = NULL;
    EXPECT_EQ(c.anchor, SUCCEEDED(element->QueryInterface(IID_IHTMLAnchorElement, (void**)&anchor))) << c.key;
    if (anchor) {
      BSTR href = NULL;
      anchor->get_href(&href);
      EXPECT_EQ(c.href, Narrow(href));
      ::SysFreeString(href);
      anchor->Release();
    }
    element->Release();
  }
  // The picture inside a link is an element of its own, not the link.
  RECT picture;
  ASSERT_TRUE(BrowserStandInFindElement(host.Site(), "example.invalid", &picture));
  IHTMLElement* image = NULL;
  doc->elementFromPoint(picture.left + 2, Centre(picture).y, &image);
  BSTR tag = NULL;
  image->get_tagName(&tag);
  EXPECT_EQ("IMG", Narrow(tag));
  ::SysFreeString(tag);
  IHTMLAnchorElement* none = NULL;
  EXPECT_EQ(E_NOINTERFACE, image->QueryInterface(IID_IHTMLAnchorElement, (void**)&none));
  image->Release();
  // Nowhere in particular: the body.
  IHTMLElement* blank = NULL;
  doc->elementFromPoint(590, 350, &blank);
  BSTR blankId = NULL;
  blank->get_id(&blankId);
  EXPECT_EQ("top", Narrow(blankId));
  ::SysFreeString(blankId);
  blank->Release();
  doc->Release();
}

TEST_F(BrowserStandIn, AClickFollowsTheLinkAndACancelledNavigationKeepsThePage) {
  HostWindow host;
  const std::string first = StandIn::Url("/browser_page.html");
  host.Navigate(first);
  host.WaitForDocument();
  RECT rc;
  ASSERT_TRUE(BrowserStandInFindElement(host.Site(), "next.html", &rc));
  POINT pt = Centre(rc);
  ::SendMessage(host.Site(), WM_BROWSER_STANDIN_CLICK, 0, MAKELPARAM(pt.x, pt.y));
  const std::string next = StandIn::Url("/next.html?a=1&b=2");
  EXPECT_EQ(next, host.WaitForDocument());
  EXPECT_EQ(next, host.events[host.events.size() - 2].url);
  EXPECT_EQ(next, BrowserStandInState(host.Site()).address);

  host.cancelNext = true;
  host.Navigate(first);
  DWORD start = ::GetTickCount();
  while (host.events.back().id != 250 && ::GetTickCount() - start < 5000) {
    MSG msg;
    while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
      ::DispatchMessage(&msg);
  }
  host.WaitForDocument(300);  // none comes
  EXPECT_EQ(250, host.events.back().id);
  EXPECT_EQ(next, BrowserStandInState(host.Site()).address);
  EXPECT_EQ(2, BrowserStandInState(host.Site()).documentsCompleted);
}

TEST_F(BrowserStandIn, AnUnreachableAddressShowsTheControlsErrorPage) {
  HostWindow host;
  host.Navigate("http://127.0.0.1:1/none.html");
  std::string shown = host.WaitForDocument();
  EXPECT_EQ(0u, shown.find("res://ieframe.dll/"));
  EXPECT_NE(std::string::npos, shown.find("http://127.0.0.1:1/none.html"));
  IHTMLDocument2* doc = host.Document();
  ASSERT_NE(doc, (IHTMLDocument2*)NULL);
  IHTMLLocation* location = NULL;
  doc->get_location(&location);
  BSTR hostName = NULL;
  location->get_hostname(&hostName);
  EXPECT_EQ("ieframe.dll", Narrow(hostName));
  ::SysFreeString(hostName);
  location->Release();
  doc->Release();

  host.Navigate("about:blank");
  EXPECT_EQ("about:blank", host.WaitForDocument());
}

TEST_F(BrowserStandIn, TheHostHandlerIsAskedForHostInfoAndTheContextMenu) {
  HostWindow host;
  host.Navigate(StandIn::Url("/browser_page.html"));
  host.WaitForDocument();
  CountingHandler handler;
  IHTMLDocument2* doc = host.Document();
  ICustomDoc* custom = NULL;
  ASSERT_EQ(S_OK, doc->QueryInterface(IID_ICustomDoc, (void**)&custom));
  EXPECT_EQ(S_OK, custom->SetUIHandler(&handler));
  custom->Release();
  doc->Release();
  EXPECT_EQ(1, handler.hostInfo);

  ::SendMessage(host.Site(), WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
  EXPECT_EQ(1, handler.menus);
  EXPECT_EQ(0, BrowserStandInState(host.Site()).contextMenus);
  handler.menuAnswer = S_FALSE;
  ::SendMessage(host.Site(), WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
  EXPECT_EQ(1, BrowserStandInState(host.Site()).contextMenus);

  // The handler stays for the next document of the control, and is let go with the control.
  host.Navigate(StandIn::Url("/next.html"));
  host.WaitForDocument();
  ::SendMessage(host.Site(), WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
  EXPECT_EQ(3, handler.menus);
  host.DestroyWindow();
  EXPECT_EQ(1, handler.refs);
}

}  // namespace
