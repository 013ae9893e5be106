/*
 * Imitates the web browser control inside a host window, with pages reduced to the markup model of
 * PageModel. CreateBrowser builds a Browser, which subclasses its site window and keeps pointers
 * in window properties so SiteProc and the exported test functions can find it again. Navigate
 * only queues an address and posts a message; handling that message asks the host, loads the page,
 * lays it out and fires the completion events. Documents, elements and locations are small COM
 * objects made on request, and each shares ownership of the loaded Page, so they stay usable after
 * the browser has moved on.
 */
#include "BrowserStandIn.h"

#include <afxdisp.h>

#include <mshtmhst.h>
#include <wininet.h>

#include <deque>
#include <memory>
#include <vector>

#include "BrowserStubs.h"
#include "PageModel.h"

namespace {

const CLSID kWebBrowser = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
// Window property names: one holds the Browser pointer, the other the window procedure that was in
// place before subclassing. Both are set in the Browser constructor and removed at WM_NCDESTROY.
const char kSelfProp[] = "BrowserStandIn.Self";
const char kProcProp[] = "BrowserStandIn.Proc";
// Posted by Navigate to its own site; each message takes at most one address from the queue.
const UINT kNavigateMessage = WM_APP + 0x7B2;
// Upper limit for a fetched page in bytes, 1048576; Fetch cuts off what lies beyond it.
const DWORD kMaxPage = 1024 * 1024;
// Milliseconds, applied separately to connecting and to receiving, so a whole fetch can take
// longer than this.
const DWORD kStepTimeout = 5000;
// The address that failed is appended after the "#", so the host can still read from the location
// what was asked for.
const wchar_t kErrorAddress[] = L"res://ieframe.dll/dnserror.htm#";

// Passes the length explicitly, so an empty string gives an allocated empty BSTR rather than NULL.
// The receiver frees it.
BSTR Bstr(const std::wstring& s) { return ::SysAllocStringLen(s.c_str(), (UINT)s.size()); }

// Converts in two calls, first for the length and then for the text. Empty input returns early
// because MultiByteToWideChar treats a length of 0 as an error.
std::wstring FromBytes(const std::string& bytes, UINT codePage) {
  if (bytes.empty())
    return std::wstring();
  int n = ::MultiByteToWideChar(codePage, 0, bytes.data(), (int)bytes.size(), NULL, 0);
  std::wstring out(n > 0 ? n : 0, L'\0');
  if (n > 0)
    ::MultiByteToWideChar(codePage, 0, bytes.data(), (int)bytes.size(), &out[0], n);
  return out;
}

// Converts to the ANSI code page; characters that it lacks are replaced, so an address with such
// characters doesn't survive unchanged.
std::string Narrow(const std::wstring& s) {
  int n = ::WideCharToMultiByte(CP_ACP, 0, s.c_str(), (int)s.size(), NULL, 0, NULL, NULL);
  std::string out(n > 0 ? n : 0, '\0');
  if (n > 0)
    ::WideCharToMultiByte(CP_ACP, 0, s.c_str(), (int)s.size(), &out[0], n, NULL, NULL);
  return out;
}

// IUnknown and the parts of IDispatch that nothing here answers, for one interface.
template <class Base>
class ComObject : public Base {
 public:
  virtual ~ComObject() {}
  ULONG STDMETHODCALLTYPE AddRef() override { return (ULONG)::InterlockedIncrement(&m_refs); }
  // The object deletes itself with its last reference, so the count is returned from the local
  // copy and no member is read afterwards.
  ULONG STDMETHODCALLTYPE Release() override {
    LONG n = ::InterlockedDecrement(&m_refs);
    if (n == 0)
      delete this;
    return (ULONG)n;
  }
  // IUnknown, IDispatch and whatever IsOwnInterface accepts are this same object with one more
  // reference. Anything else goes to QueryOther, whose result already carries the caller's
  // reference and therefore gets no AddRef here.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv)
      return E_POINTER;
    *ppv = NULL;
    if (riid == IID_IUnknown || riid == IID_IDispatch || IsOwnInterface(riid)) {
      *ppv = static_cast<Base*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = QueryOther(riid);
    return *ppv ? S_OK : E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* p) override {
    if (p)
      *p = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }

 protected:
  // Must accept just those interfaces that Base really derives from, because QueryInterface
  // answers a true result with the Base pointer itself.
  virtual bool IsOwnInterface(REFIID riid) = 0;
  // Other interfaces, as a new object with its own reference (a tear-off); NULL for none.
  virtual void* QueryOther(REFIID) { return NULL; }

 private:
  // Starts at 1: whoever creates the object owns that first reference, which is why the getters
  // below return new objects without AddRef.
  LONG m_refs = 1;
};

// What a loaded page is: its address, host, markup model and the host handler it was given.
struct Page {
  std::wstring address;
  std::wstring host;
  PageModel model;
  // An owned reference, released by the destructor. Copying a Page would release it twice, so
  // pages are made with make_shared in NavigateNow and passed on by shared pointer.
  IDocHostUIHandler* handler = NULL;
  ~Page() {
    if (handler)
      handler->Release();
  }
};

// Declared ahead of the classes that stand for parts of a page.
class Document;

class Location : public ComObject<IHTMLLocationStub> {
 public:
  explicit Location(std::shared_ptr<Page> page) : m_page(page) {}
  HRESULT STDMETHODCALLTYPE get_hostname(BSTR* p) override {
    if (!p)
      return E_POINTER;
    *p = Bstr(m_page->host);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_href(BSTR* p) override {
    if (!p)
      return E_POINTER;
    *p = Bstr(m_page->address);
    return S_OK;
  }

 protected:
  bool IsOwnInterface(REFIID riid) override { return riid == IID_IHTMLLocation; }

 private:
  std::shared_ptr<Page> m_page;
};

// The link view of an element, made by Element::QueryOther. The index refers to the page's element
// list, which stays fixed because a page is parsed only once, while it loads.
class Anchor : public ComObject<IHTMLAnchorElementStub> {
 public:
  Anchor(std::shared_ptr<Page> page, int index) : m_page(page), m_index(index) {}
  HRESULT STDMETHODCALLTYPE get_href(BSTR* p) override {
    if (!p)
      return E_POINTER;
    *p = Bstr(m_page->model.Elements()[m_index].href);
    return S_OK;
  }

 protected:
  bool IsOwnInterface(REFIID riid) override { return riid == IID_IHTMLAnchorElement; }

 private:
  std::shared_ptr<Page> m_page;
  int m_index;
};

// A page element identified by its index in the model; index 0 is what Document hands out as the
// body.
class Element : public ComObject<IHTMLElementStub> {
 public:
  Element(std::shared_ptr<Page> page, int index) : m_page(page), m_index(index) {}
  HRESULT STDMETHODCALLTYPE get_id(BSTR* p) override {
    if (!p)
      return E_POINTER;
    *p = Bstr(Model().id);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_tagName(BSTR* p) override {
    if (!p)
      return E_POINTER;
    // Works on a copy, since the model must keep its own spelling: QueryOther compares the tag
    // with a lower-case "a", while callers receive "A", as HTML documents report tag names.
    std::wstring tag = Model().tag;
    for (wchar_t& c : tag)
      c = (wchar_t)towupper(c);
    *p = Bstr(tag);
    return S_OK;
  }
  // Text is kept for the page as a whole, so only element 0 returns it; the others give an empty
  // string and still succeed.
  HRESULT STDMETHODCALLTYPE get_innerText(BSTR* p) override {
    if (!p)
      return E_POINTER;
    *p = Bstr(m_index == 0 ? m_page->model.Text() : std::wstring());
    return S_OK;
  }

 protected:
  bool IsOwnInterface(REFIID riid) override { return riid == IID_IHTMLElement; }
  // Only links answer the anchor interface, as the real elements do.
  void* QueryOther(REFIID riid) override {
    if (riid == IID_IHTMLAnchorElement && Model().tag == L"a")
      return static_cast<IHTMLAnchorElement*>(new Anchor(m_page, m_index));
    return NULL;
  }

 private:
  const PageElement& Model() const { return m_page->model.Elements()[m_index]; }
  std::shared_ptr<Page> m_page;
  int m_index;
};

// The ICustomDoc side of a document, through which the host installs its UI handler. It holds a
// reference on the document and passes unknown interfaces to it, so a caller can get back from
// here to the document.
class CustomDoc : public ICustomDoc {
 public:
  explicit CustomDoc(IHTMLDocument2* owner, std::shared_ptr<Page> page) : m_owner(owner), m_page(page) {
    m_owner->AddRef();
  }
  virtual ~CustomDoc() { m_owner->Release(); }
  ULONG STDMETHODCALLTYPE AddRef() override { return (ULONG)::InterlockedIncrement(&m_refs); }
  ULONG STDMETHODCALLTYPE Release() override {
    LONG n = ::InterlockedDecrement(&m_refs);
    if (n == 0)
      delete this;
    return (ULONG)n;
  }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv)
      return E_POINTER;
    if (riid == IID_ICustomDoc || riid == IID_IUnknown) {
      *ppv = static_cast<ICustomDoc*>(this);
      AddRef();
      return S_OK;
    }
    return m_owner->QueryInterface(riid, ppv);
  }
  HRESULT STDMETHODCALLTYPE SetUIHandler(IDocHostUIHandler* handler) override {
    // The new handler gains its reference before the old one loses its own; with the same handler
    // passed twice, the reverse order could destroy it in between. NULL just removes the handler.
    if (handler)
      handler->AddRef();
    if (m_page->handler)
      m_page->handler->Release();
    m_page->handler = handler;
    if (handler) {
      // The real control asks its new host how to show the page.
      DOCHOSTUIINFO info = {sizeof info};
      handler->GetHostInfo(&info);
    }
    return S_OK;
  }

 private:
  LONG m_refs = 1;
  IHTMLDocument2* m_owner;
  std::shared_ptr<Page> m_page;
};

// A view of one loaded page. The browser creates a new one for each get_Document call, so two
// pointers may differ although they show the same page; the state they share lives in Page.
class Document : public ComObject<IHTMLDocument2Stub> {
 public:
  explicit Document(std::shared_ptr<Page> page) : m_page(page) {}
  HRESULT STDMETHODCALLTYPE get_body(IHTMLElement** p) override {
    if (!p)
      return E_POINTER;
    *p = new Element(m_page, 0);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_location(IHTMLLocation** p) override {
    if (!p)
      return E_POINTER;
    *p = new Location(m_page);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_URL(BSTR* p) override {
    if (!p)
      return E_POINTER;
    *p = Bstr(m_page->address);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_title(BSTR* p) override {
    if (!p)
      return E_POINTER;
    *p = Bstr(m_page->model.Title());
    return S_OK;
  }
  // A constant is enough, because the browser publishes a page only after it has been loaded and
  // parsed.
  HRESULT STDMETHODCALLTYPE get_readyState(BSTR* p) override {
    if (!p)
      return E_POINTER;
    *p = ::SysAllocString(L"complete");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE elementFromPoint(LONG x, LONG y, IHTMLElement** p) override {
    if (!p)
      return E_POINTER;
    POINT pt = {x, y};
    *p = new Element(m_page, m_page->model.ElementAt(pt));
    return S_OK;
  }

 protected:
  bool IsOwnInterface(REFIID riid) override { return riid == IID_IHTMLDocument2 || riid == IID_IHTMLDocument; }
  void* QueryOther(REFIID riid) override {
    if (riid == IID_ICustomDoc)
      return static_cast<ICustomDoc*>(new CustomDoc(this, m_page));
    return NULL;
  }

 private:
  std::shared_ptr<Page> m_page;
};

// Fetches an http(s) address; false when it cannot be reached or answers with an error
// status (the real control shows its own page for those too).
bool Fetch(const std::wstring& address, std::string& body) {
  // Runs synchronously on the thread of the site window, so that window handles no messages until
  // the fetch ends or times out.
  HINTERNET net = ::InternetOpenA("BrowserStandIn", INTERNET_OPEN_TYPE_PRECONFIG, NULL, NULL, 0);
  if (!net)
    return false;
  DWORD timeout = kStepTimeout;
  ::InternetSetOptionA(net, INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof timeout);
  ::InternetSetOptionA(net, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout);
  HINTERNET request = ::InternetOpenUrlW(net, address.c_str(), NULL, 0,
                                         INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0);
  bool ok = request != NULL;
  if (request) {
    DWORD status = 0, size = sizeof status;
    // A status of 400 or more counts as a failure and skips the reading loop, so Load shows the
    // error page instead of the server's own text.
    if (::HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, NULL) &&
        status >= 400)
      ok = false;
    char buf[8192];
    DWORD got = 0;
    // The size is tested before each read, so the last block can overshoot by up to 8191 bytes;
    // the resize below brings the body back to the limit.
    while (ok && body.size() < kMaxPage && ::InternetReadFile(request, buf, sizeof buf, &got) && got)
      body.append(buf, got);
    if (body.size() > kMaxPage)
      body.resize(kMaxPage);
    ::InternetCloseHandle(request);
  }
  ::InternetCloseHandle(net);
  return ok;
}

// "res://<module>/<name or number>" of an HTML resource.
bool LoadResourcePage(const std::wstring& address, std::string& body) {
  std::wstring rest = address.substr(6);
  size_t slash = rest.rfind(L'/');
  if (slash == std::wstring::npos)
    return false;
  std::wstring module = rest.substr(0, slash), name = rest.substr(slash + 1);
  // Finds only modules already loaded in this process and takes no reference, so there is nothing
  // to free.
  HMODULE h = ::GetModuleHandleW(module.c_str());
  if (!h)
    return false;
  // A name made only of digits is a numeric identifier, so "101" becomes resource number 101,
  // while "page1.htm" is looked up by name. In the second case id points into name, which has to
  // outlive the lookup.
  LPCWSTR id = name.find_first_not_of(L"0123456789") == std::wstring::npos && !name.empty()
                   ? MAKEINTRESOURCEW(_wtoi(name.c_str()))
                   : name.c_str();
  HRSRC res = ::FindResourceW(h, id, MAKEINTRESOURCEW(23));
  HGLOBAL data = res ? ::LoadResource(h, res) : NULL;
  if (!data)
    return false;
  // Copies the bytes, because the resource memory belongs to the module.
  body.assign((const char*)::LockResource(data), ::SizeofResource(h, res));
  return true;
}

// Returns the host part alone, or an empty string when the address can't be split.
std::wstring HostOf(const std::wstring& address) {
  wchar_t host[INTERNET_MAX_HOST_NAME_LENGTH] = {0};
  URL_COMPONENTSW parts = {sizeof parts};
  parts.lpszHostName = host;
  parts.dwHostNameLength = INTERNET_MAX_HOST_NAME_LENGTH;
  if (!::InternetCrackUrlW(address.c_str(), 0, 0, &parts))
    return std::wstring();
  return host;
}

std::wstring ErrorPage() {
  // "无法显示此页" / "无法连接到该网页。"
  return L"<html><head><title>\u65e0\u6cd5\u663e\u793a\u6b64\u9875</title></head><body>"
         L"<h1>\u65e0\u6cd5\u663e\u793a\u6b64\u9875</h1><p>\u65e0\u6cd5\u8fde\u63a5\u5230\u8be5\u7f51\u9875\u3002</p>"
         L"</body></html>";
}

class Browser;

LRESULT CALLBACK SiteProc(HWND, UINT, WPARAM, LPARAM);

// The control itself. Calls reach it in two ways: through COM from the host, and through SiteProc
// for messages of the site window. Its state is the queue of addresses, the current page and the
// ready state.
class Browser : public ComObject<IWebBrowser2Stub> {
 public:
  explicit Browser(HWND site) : m_site(site) {
    m_font = ::CreateFontW(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"\x5b8b\x4f53");
    ::SetPropA(site, kSelfProp, (HANDLE)this);
    ::SetPropA(site, kProcProp, (HANDLE)::SetWindowLongPtrA(site, GWLP_WNDPROC, (LONG_PTR)SiteProc));
  }
  ~Browser() override {
    if (m_font)
      ::DeleteObject(m_font);
  }

  // IDispatch as the hosting layer calls it.
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO*, UINT*) override {
    // The identifiers handled here lead to the same methods that direct interface callers use, so
    // both ways give the same answers. A property request without a result pointer ends in
    // DISP_E_MEMBERNOTFOUND.
    if (id == 104 && (flags & DISPATCH_METHOD)) {
      if (!params || params->cArgs < 1)
        return DISP_E_BADPARAMCOUNT;
      VARIANT url;
      ::VariantInit(&url);
      // Dispatch arguments are stored last first, so the address is the highest entry: with 5
      // arguments it is rgvarg[4]. The conversion makes a separate string, which is cleared after
      // Navigate has copied it.
      HRESULT hr = ::VariantChangeType(&url, &params->rgvarg[params->cArgs - 1], 0, VT_BSTR);
      if (FAILED(hr))
        return hr;
      hr = Navigate(url.bstrVal, NULL, NULL, NULL, NULL);
      ::VariantClear(&url);
      return hr;
    }
    if (id == 203 && (flags & DISPATCH_PROPERTYGET) && result) {
      result->vt = VT_DISPATCH;
      return get_Document(&result->pdispVal);
    }
    if (id == DISPID_READYSTATE && (flags & DISPATCH_PROPERTYGET) && result) {
      result->vt = VT_I4;
      result->lVal = m_readyState;
      return S_OK;
    }
    if (id == 211 && (flags & DISPATCH_PROPERTYGET) && result) {
      result->vt = VT_BSTR;
      return get_LocationURL(&result->bstrVal);
    }
    return DISP_E_MEMBERNOTFOUND;
  }

  // Returns before anything is loaded or any event fires. For example, about:blank, A and B
  // requested in a row leave about:blank and B in the queue, with three messages posted.
  HRESULT STDMETHODCALLTYPE Navigate(BSTR URL, VARIANT*, VARIANT*, VARIANT*, VARIANT*) override {
    if (!URL)
      return E_INVALIDARG;
    // A later navigation replaces one that has not started yet, as in the real control, except
    // the blank document: the control shows that at once, so it completes before the next.
    if (!m_pending.empty() && _wcsnicmp(m_pending.back().c_str(), L"about:blank", 11) != 0)
      m_pending.pop_back();
    m_pending.push_back(URL);
    m_readyState = READYSTATE_LOADING;
    ::PostMessageA(m_site, kNavigateMessage, 0, 0);
    return S_OK;
  }
  // Before the first page this succeeds with a NULL document, so callers have to check the
  // pointer. While a navigation is waiting, the previous page is still returned.
  HRESULT STDMETHODCALLTYPE get_Document(IDispatch** p) override {
    if (!p)
      return E_POINTER;
    *p = NULL;
    if (!m_page)
      return S_OK;
    *p = new Document(m_page);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ReadyState(READYSTATE* p) override {
    if (!p)
      return E_POINTER;
    *p = m_readyState;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_LocationURL(BSTR* p) override {
    if (!p)
      return E_POINTER;
    *p = Bstr(m_page ? m_page->address : std::wstring());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Busy(VARIANT_BOOL* p) override {
    if (!p)
      return E_POINTER;
    *p = m_readyState == READYSTATE_COMPLETE ? VARIANT_FALSE : VARIANT_TRUE;
    return S_OK;
  }

  // Receives the original procedure as a parameter because WM_NCDESTROY removes the property that
  // holds it, yet still has to forward the message.
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam, WNDPROC next) {
    HWND hWnd = m_site;
    switch (msg) {
      case kNavigateMessage:
        // The queue can be empty here: Navigate posts a message for every call, even when it
        // replaced a waiting address.
        if (!m_pending.empty()) {
          std::wstring address = m_pending.front();
          // Removed before the navigation runs, so that a Navigate call from an event handler sees
          // only waiting addresses and can't replace the one in progress.
          m_pending.pop_front();
          NavigateNow(address);
          // NavigateNow has just reported completion, but another address is waiting, so the
          // control counts as busy again.
          if (!m_pending.empty())
            m_readyState = READYSTATE_LOADING;
        }
        return 0;
      case WM_PAINT: {
        PAINTSTRUCT ps;
        // Called even without a page, since BeginPaint is what clears the update region; otherwise
        // WM_PAINT would keep coming.
        HDC dc = ::BeginPaint(hWnd, &ps);
        RECT rc;
        ::GetClientRect(hWnd, &rc);
        ::FillRect(dc, &rc, (HBRUSH)::GetStockObject(WHITE_BRUSH));
        if (m_page) {
          HGDIOBJ old = ::SelectObject(dc, m_font);
          m_page->model.Draw(dc);
          ::SelectObject(dc, old);
        }
        ::EndPaint(hWnd, &ps);
        return 0;
      }
      // WM_PAINT fills the whole client area itself, so erasing beforehand would only add flicker.
      case WM_ERASEBKGND:
        return TRUE;
      // Text is wrapped to the new width, then the message goes on to the original procedure as
      // well.
      case WM_SIZE:
        Relayout();
        break;
      case WM_LBUTTONUP:
      case WM_BROWSER_STANDIN_CLICK:
        // The casts to short keep the sign: a coordinate word of 0xFFFF means -1, not 65535.
        ClickAt(POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)});
        return 0;
      case WM_RBUTTONUP:
        ContextMenu(POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)});
        return 0;
      // Undoes the subclassing before the message is forwarded. The forwarding call comes last,
      // and no member may be touched after it.
      case WM_NCDESTROY: {
        ::RemovePropA(hWnd, kSelfProp);
        ::RemovePropA(hWnd, kProcProp);
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)next);
        // The site releases the control (this object) as it goes.
        return ::CallWindowProcA(next, hWnd, msg, wParam, lParam);
      }
      default:
        break;
    }
    return ::CallWindowProcA(next, hWnd, msg, wParam, lParam);
  }

  BrowserStandInCounts Counts() const {
    BrowserStandInCounts c;
    c.contextMenus = m_contextMenus;
    c.documentsCompleted = m_completed;
    c.address = m_page ? Narrow(m_page->address) : std::string();
    return c;
  }
  const std::shared_ptr<Page>& CurrentPage() const { return m_page; }

 protected:
  bool IsOwnInterface(REFIID riid) override {
    return riid == IID_IWebBrowser2 || riid == IID_IWebBrowserApp || riid == IID_IWebBrowser;
  }

 private:
  // Runs one navigation from the host's permission to the completion events. The new page replaces
  // the old one only after loading, so handlers of the first event still see the old document.
  void NavigateNow(const std::wstring& address) {
    AddRef();  // handlers may destroy the site while an event runs
    if (FireBeforeNavigate(address)) {
      auto page = std::make_shared<Page>();
      Load(address, *page);
      // The UI handler moves on to the next page, so a host sets it once. It needs an extra
      // reference because the old and the new page each release theirs.
      if (m_page && m_page->handler) {
        page->handler = m_page->handler;
        page->handler->AddRef();
      }
      m_page = page;
      // Layout and ready state come before the events, so a handler can already use element
      // positions and finds the control complete.
      Relayout();
      m_readyState = READYSTATE_COMPLETE;
      ++m_completed;
      FireWithAddress(252, m_page->address);
      FireWithAddress(259, m_page->address);
    } else if (m_page) {
      m_readyState = READYSTATE_COMPLETE;
    }
    Release();
  }

  void Load(const std::wstring& address, Page& page) {
    std::string bytes;
    // The lower-case copy serves only to recognise the scheme; loading and the reported address
    // keep the original spelling.
    std::wstring lower = address;
    for (wchar_t& c : lower)
      c = (wchar_t)towlower(c);
    bool loaded = false;
    // Only the first 11 characters are compared, so "about:blank#x" also counts as blank. No bytes
    // are read, and the model parses an empty text.
    if (lower.compare(0, 11, L"about:blank") == 0) {
      loaded = true;
    } else if (lower.compare(0, 6, L"res://") == 0) {
      loaded = LoadResourcePage(address, bytes);
      page.host = HostOf(address);
    } else if (lower.compare(0, 7, L"http://") == 0 || lower.compare(0, 8, L"https://") == 0) {
      loaded = Fetch(address, bytes);
      page.host = HostOf(address);
    }
    if (!loaded) {
      page.address = kErrorAddress + address;
      page.host = L"ieframe.dll";
      page.model.Parse(ErrorPage(), std::wstring());
      return;
    }
    page.address = address;
    // Only the first 2048 bytes are searched for the character set. "charset=GB2312" becomes
    // "charset=gb2312" and selects code page 936; without such a match the page is read as UTF-8.
    std::string lowerBytes = bytes.substr(0, 2048);
    for (char& c : lowerBytes)
      c = (char)tolower((unsigned char)c);
    UINT codePage = lowerBytes.find("charset=gb") != std::string::npos ? 936 : CP_UTF8;
    page.model.Parse(FromBytes(bytes, codePage), address);
  }

  // Measures with the same font that WM_PAINT selects, so the element rectangles used for clicks
  // match the drawn text. It has to run after every change of page or width.
  void Relayout() {
    if (!m_page)
      return;
    RECT rc;
    ::GetClientRect(m_site, &rc);
    HDC dc = ::GetDC(m_site);
    HGDIOBJ old = ::SelectObject(dc, m_font);
    m_page->model.Layout(dc, rc.right);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_site, dc);
    ::InvalidateRect(m_site, NULL, TRUE);
  }

  void ClickAt(POINT pt) {
    if (!m_page)
      return;
    // The innermost element under the point may lie inside a link, so the enclosing link is looked
    // up. A negative index means there is none, and the click does nothing.
    int link = m_page->model.EnclosingLink(m_page->model.ElementAt(pt));
    if (link < 0 || m_page->model.Elements()[link].href.empty())
      return;
    // The pointer isn't a real BSTR, which works because Navigate reads it only as zero-terminated
    // text and copies it at once.
    Navigate(const_cast<BSTR>(m_page->model.Elements()[link].href.c_str()), NULL, NULL, NULL, NULL);
  }

  void ContextMenu(POINT pt) {
    // The host's handler is asked first, in screen coordinates. S_OK means it dealt with the menu;
    // with any other result, or without a handler, the control's own menu is counted instead of
    // shown.
    IDocHostUIHandler* handler = m_page ? m_page->handler : NULL;
    if (handler) {
      POINT screen = pt;
      ::ClientToScreen(m_site, &screen);
      if (handler->ShowContextMenu(CONTEXT_MENU_DEFAULT, &screen, NULL, NULL) == S_OK)
        return;
    }
    ++m_contextMenus;  // the menu the control would show
  }

  // Returns false when the host sets the cancel flag during the event. The flag travels by
  // reference and starts as VARIANT_FALSE, so a host that ignores the event lets the navigation
  // proceed.
  bool FireBeforeNavigate(const std::wstring& address) {
    VARIANT url, flags, frame, post, headers;
    ::VariantInit(&url);
    url.vt = VT_BSTR;
    url.bstrVal = Bstr(address);
    ::VariantInit(&flags);
    flags.vt = VT_I4;
    ::VariantInit(&frame);
    ::VariantInit(&post);
    ::VariantInit(&headers);
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANTARG args[7];
    // Last argument first.
    args[0].vt = VT_BOOL | VT_BYREF;
    args[0].pboolVal = &cancel;
    // Fills args[1] to args[5] in reverse, so the receiver reads control, address, flags, frame,
    // post data, headers and cancel in that order.
    VARIANT* refs[5] = {&headers, &post, &frame, &flags, &url};
    for (int i = 0; i < 5; ++i) {
      args[1 + i].vt = VT_VARIANT | VT_BYREF;
      args[1 + i].pvarVal = refs[i];
    }
    args[6].vt = VT_DISPATCH;
    // Lent for the duration of the call without AddRef; NavigateNow holds a reference meanwhile.
    args[6].pdispVal = static_cast<IDispatch*>(this);
    DISPPARAMS params = {args, NULL, 7, 0};
    AfxFireControlEvent(m_site, 250, &params);
    ::VariantClear(&url);
    return cancel == VARIANT_FALSE;
  }

  void FireWithAddress(DISPID id, const std::wstring& address) {
    VARIANT url;
    ::VariantInit(&url);
    url.vt = VT_BSTR;
    url.bstrVal = Bstr(address);
    VARIANTARG args[2];
    args[0].vt = VT_VARIANT | VT_BYREF;
    args[0].pvarVal = &url;
    args[1].vt = VT_DISPATCH;
    args[1].pdispVal = static_cast<IDispatch*>(this);
    DISPPARAMS params = {args, NULL, 2, 0};
    // A handler of the previous event may have destroyed the site, in which case this event is
    // dropped. The string is freed either way.
    if (::IsWindow(m_site))
      AfxFireControlEvent(m_site, id, &params);
    ::VariantClear(&url);
  }

  HWND m_site;
  HFONT m_font = NULL;
  // Addresses not yet started, oldest first. Navigate changes the back, the message handler takes
  // from the front.
  std::deque<std::wstring> m_pending;
  std::shared_ptr<Page> m_page;
  READYSTATE m_readyState = READYSTATE_UNINITIALIZED;
  int m_contextMenus = 0;
  int m_completed = 0;
};

// NULL for a NULL window or one without an attached browser; the functions at the end rely on
// this.
Browser* BrowserOf(HWND hSite) { return hSite ? (Browser*)::GetPropA(hSite, kSelfProp) : NULL; }

LRESULT CALLBACK SiteProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC next = (WNDPROC)(LONG_PTR)::GetPropA(hWnd, kProcProp);
  Browser* browser = BrowserOf(hWnd);
  // Covers messages that arrive while only one of the two properties is set, as during
  // construction or teardown; they go to the original procedure if known, else to the default one.
  if (!browser || !next)
    return next ? ::CallWindowProcA(next, hWnd, msg, wParam, lParam) : ::DefWindowProcA(hWnd, msg, wParam, lParam);
  return browser->Handle(msg, wParam, lParam, next);
}

// The object's first reference passes to the caller. The class identifier is ignored, as this
// factory is registered for one class only.
IUnknown* CreateBrowser(HWND hSite, REFCLSID) {
  Browser* browser = new Browser(hSite);
  return static_cast<IWebBrowser2*>(browser);
}

}  // namespace

void BrowserStandInRegister() { AfxRegisterOleControlFactory(kWebBrowser, CreateBrowser); }

// Looks up an element of the current page by key and returns its rectangle as last laid out, for
// use with the click message. The rectangle is optional, so NULL merely tests for presence.
BOOL BrowserStandInFindElement(HWND hSite, const char* key, RECT* rect) {
  Browser* browser = BrowserOf(hSite);
  if (!browser || !browser->CurrentPage() || !key)
    return FALSE;
  const PageModel& model = browser->CurrentPage()->model;
  int n = ::MultiByteToWideChar(CP_ACP, 0, key, -1, NULL, 0);
  // The length returned for -1 includes the terminator: "abc" gives 4, so the string gets 3
  // characters and the final zero falls on its own terminator.
  std::wstring wide(n > 0 ? n - 1 : 0, L'\0');
  if (n > 1)
    ::MultiByteToWideChar(CP_ACP, 0, key, -1, &wide[0], n);
  int element = model.Find(wide);
  if (element < 0)
    return FALSE;
  if (rect)
    *rect = model.ElementRect(element);
  return TRUE;
}

// Returns a copy of the counters, or default ones when the window has no browser, so it can be
// called before creation and after destruction.
BrowserStandInCounts BrowserStandInState(HWND hSite) {
  Browser* browser = BrowserOf(hSite);
  return browser ? browser->Counts() : BrowserStandInCounts();
}
