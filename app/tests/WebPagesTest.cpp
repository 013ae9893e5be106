// The embedded pages: the document host handler's answers, the addresses of the pages, the
// rules for addresses that come from pages, and pages loaded through the browser stand-in as
// the main window's controls load them.
#include <afxdisp.h>

#include <gtest/gtest.h>
#include <mshtml.h>
#include <mshtmhst.h>

#include <BrowserStandIn.h>
#include <GlobalData.h>
#include <StandIn.h>

#include "AppTestSupport.h"
#include "DocHostUIHandler.h"
#include "EmbeddedPages.h"
#include "Explorer1.h"
#include "MessageStore.h"
#include "ServerIni.h"
#include "WebAddresses.h"

using app_test::PumpUntil;
using app_test::TempFolder;
using app_test::WriteBytes;

namespace {

const GUID kOtherGroup = {0xde4ba900, 0x59ca, 0x11cf, {0x95, 0x92, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

TEST(DocHostHandlerTest, QueryInterfaceAndReferences) {
  CDocHostUIHandler* handler = new CDocHostUIHandler;
  // A new handler starts without a reference, so this one belongs to the test and the last Release
  // brings the count to 0.
  handler->AddRef();
  struct Case {
    const IID* iid;
    HRESULT hr;
  } cases[] = {{&IID_IUnknown, S_OK},          {&IID_IDocHostUIHandler, S_OK}, {&IID_IDocHostUIHandler2, S_OK},
               {&IID_IOleCommandTarget, S_OK}, {&IID_IDispatch, E_NOINTERFACE}, {&IID_IOleWindow, E_NOINTERFACE}};
  for (const Case& c : cases) {
    // Starts as a non-NULL value, so a refused interface passes only if QueryInterface itself
    // clears the pointer.
    void* p = (void*)1;
    EXPECT_EQ(c.hr, handler->QueryInterface(*c.iid, &p));
    if (c.hr == S_OK) {
      EXPECT_NE((void*)NULL, p);
      EXPECT_EQ(1u, handler->Release());  // the success added one
    } else {
      EXPECT_EQ((void*)NULL, p);
    }
  }
  EXPECT_EQ(E_POINTER, handler->QueryInterface(IID_IUnknown, NULL));
  void* target = NULL;
  handler->QueryInterface(IID_IOleCommandTarget, &target);
  // The handler has several COM bases, each with its own table of methods. The pointer must be the
  // one adjusted for IOleCommandTarget, or calls through it would land in another interface's
  // methods.
  EXPECT_EQ(static_cast<IOleCommandTarget*>(handler), target);
  // Releasing through the second interface lowers the same count. The result 1 also shows that the
  // call with a NULL target above added no reference.
  EXPECT_EQ(1u, static_cast<IOleCommandTarget*>(target)->Release());
  EXPECT_EQ(0u, handler->Release());  // freed
}

TEST(DocHostHandlerTest, HostInfoMenusAndCommands) {
  CDocHostUIHandler* plain = new CDocHostUIHandler;
  CDocHostUIHandlerNoScroll* noScroll = new CDocHostUIHandlerNoScroll;
  plain->AddRef();
  noScroll->AddRef();
  // Both classes are held to the same set, SCROLL_NO included, although only one is named for it.
  const DWORD all = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_NO3DOUTERBORDER | DOCHOSTUIFLAG_SCROLL_NO;
  for (CDocHostUIHandler* h : {static_cast<CDocHostUIHandler*>(plain), static_cast<CDocHostUIHandler*>(noScroll)}) {
    DOCHOSTUIINFO info = {sizeof info};
    // One flag is set beforehand to tell adding flags from overwriting them.
    info.dwFlags = DOCHOSTUIFLAG_DIALOG;
    EXPECT_EQ(S_OK, h->GetHostInfo(&info));
    EXPECT_EQ(all | DOCHOSTUIFLAG_DIALOG, info.dwFlags);  // added, the page's own kept
    EXPECT_EQ(S_OK, h->GetHostInfo(NULL));
    POINT pt = {1, 1};
    // S_OK tells the browser that the host has dealt with the menu, so it doesn't show its own.
    EXPECT_EQ(S_OK, h->ShowContextMenu(CONTEXT_MENU_DEFAULT, &pt, NULL, NULL));  // no menu
    EXPECT_EQ(E_NOTIMPL, h->GetExternal(NULL));
    EXPECT_EQ(E_NOTIMPL, h->TranslateAccelerator(NULL, NULL, 0));
  }

  struct Case {
    const GUID* group;
    DWORD command;
    HRESULT hr;
    // True where the handler answers VARIANT_TRUE, which tells the browser to go on running the
    // page's scripts after an error.
    bool keepsScripts;
  } cases[] = {
      {&CGID_DocHostCommandHandler, OLECMDID_SHOWSCRIPTERROR, S_OK, true},
      {&CGID_DocHostCommandHandler, OLECMDID_SHOWMESSAGE, S_OK, false},
      {&CGID_DocHostCommandHandler, OLECMDID_PRINT, OLECMDERR_E_NOTSUPPORTED, false},
      {&kOtherGroup, OLECMDID_SHOWSCRIPTERROR, OLECMDERR_E_UNKNOWNGROUP, false},
      {NULL, OLECMDID_SHOWMESSAGE, OLECMDERR_E_UNKNOWNGROUP, false},
  };
  // The group is checked before the command: a script error under another group gets "unknown
  // group", while an unhandled command in the right group gets "not supported". The result starts
  // empty, so a command that leaves it alone counts as false.
  for (const Case& c : cases) {
    VARIANT out;
    ::VariantInit(&out);
    EXPECT_EQ(c.hr, plain->Exec(c.group, c.command, 0, NULL, &out)) << c.command;
    EXPECT_EQ(c.keepsScripts, out.vt == VT_BOOL && out.boolVal == VARIANT_TRUE) << c.command;
  }
  EXPECT_EQ(E_NOTIMPL, plain->QueryStatus(&CGID_DocHostCommandHandler, 0, NULL, NULL));
  plain->Release();
  noScroll->Release();
}

// The identification picks the form of the address. "VIVA_815" gives the machine type form with
// MachineId=815, 14 or 18 characters give the "sn" form, and the 10-character values give the "id"
// form. The value "a&b=c #%+d" is also 10 characters long; unencoded, its "&" would start a new
// parameter and its "#" would cut the query short.
TEST(WebAddressTest, DriverPageAndShopAddresses) {
  const CString base = "http://u.example";
  struct Case {
    const char* identification;
    const char* machineType;
    const char* expected;
  } cases[] = {
      {"VIVA_815", "ABC",
       "http://u.example/webservice/ViewDriver1.aspx?cdfrom=type&machinefrom=m&SearchType=1&MachineId=815"
       "&IsSeachOne=true&IsBackPage=false&ptype=1&typename=ABC&from=select&OSTypeId=7"},
      {"ABCDEFGHIJKLMN", "", "http://u.example/webservice/ViewDriver1.aspx?cdfrom=kelvoth&machinefrom=sn&sn=ABCDEFGHIJKLMN&osid=7"},
      {"ABCDEFGHIJKLMNOPQR", "", "http://u.example/webservice/ViewDriver1.aspx?cdfrom=kelvoth&machinefrom=sn&sn=ABCDEFGHIJKLMNOPQR&osid=7"},
      {"Ab12345678", "",
       "http://u.example/webservice/ViewDriver1.aspx?cdfrom=brannick&machinefrom=sn&id=Ab12345678&showradio=1&showdriver=no&OSTypeId=2"},
      // Values are encoded, letter case kept.
      {"a&b=c #%+d", "", "http://u.example/webservice/ViewDriver1.aspx?cdfrom=brannick&machinefrom=sn&id=a%26b%3Dc%20%23%25%2Bd&showradio=1&showdriver=no&OSTypeId=2"},
      {"VIVA_9", "K 2&x",
       "http://u.example/webservice/ViewDriver1.aspx?cdfrom=type&machinefrom=m&SearchType=1&MachineId=9"
       "&IsSeachOne=true&IsBackPage=false&ptype=1&typename=K%202%26x&from=select&OSTypeId=7"},
  };
  // The two system numbers differ so that a mix-up shows: 7 goes into the type and "sn" forms, 2
  // into the "id" form.
  for (const Case& c : cases)
    EXPECT_EQ(CString(c.expected), DriverPageAddress(c.identification, c.machineType, 7, 2, base)) << c.identification;

  // Without a serial number the shop's general page is used; with one, the number is encoded into
  // MachineNo, a quotation mark becoming %22.
  EXPECT_EQ(CString("http://s.example/Products/Classification.aspx?bigClassID=&ClassID=37255377-542d-420d-a026-"
                    "7b83c6120a4f&Year=1&Type=Expend&intcmp=warranty_from_virmo"),
            WarrantyShopAddress("", "http://s.example"));
  EXPECT_EQ(CString("http://s.example/Products/HostNumberRecommended.aspx?intcmp=warranty_from_virmo&MachineNo=Sn1%22x"),
            WarrantyShopAddress("Sn1\"x", "http://s.example"));
}

TEST(WebAddressTest, OnlyWebAddressesAreOpened) {
  struct Case {
    const char* address;
    BOOL web;
  } cases[] = {{"http://a.example/x", TRUE},  {"HTTPS://a.example/", TRUE}, {"file:///C:/x.exe", FALSE},
               {"\\\\host\\share\\x.exe", FALSE}, {"C:\\windows\\notepad.exe", FALSE}, {"javascript:x()", FALSE},
               {"", FALSE},                     {"http:", FALSE}};
  // The scheme is compared without regard to case, and a scheme with nothing after it, as in
  // "http:", is not enough.
  for (const Case& c : cases)
    EXPECT_EQ(c.web != FALSE, IsWebAddress(c.address)) << c.address;
  EXPECT_FALSE(OpenWebAddress(NULL, "file:///C:/windows/notepad.exe"));

  char system[MAX_PATH] = {0};
  ::GetSystemDirectoryA(system, MAX_PATH);
  // For the browser's own error pages the host is the name of a system DLL, accepted bare or with
  // the system folder's path in front.
  EXPECT_TRUE(IsBrowserErrorHost("ieframe.dll"));
  EXPECT_TRUE(IsBrowserErrorHost(CString(system) + "\\shdoclc.dll"));
  EXPECT_FALSE(IsBrowserErrorHost("127.0.0.1"));
  EXPECT_FALSE(IsBrowserErrorHost(""));
}

// Keys are matched in any letter case and a value counts only up to a closing "&". An empty
// categoryId gives way to machineId, so the second address yields 77. Digits are read up to the
// first other character, which makes "12x" 12, and the name comes back in capitals.
TEST(WebAddressTest, ProductTreeChoicesAndSerialLengths) {
  struct Case {
    const char* url;
    BOOL chosen;
    int id;
    const char* name;
  } cases[] = {
      {"http://x/T.aspx?id=1&categoryId=123&codeName=Abc&", TRUE, 123, "ABC"},
      {"http://x/T.aspx?id=1&CATEGORYID=&MACHINEID=77&", TRUE, 77, ""},
      {"http://x/T.aspx?id=9&machineId=2001&typeName=K20A&", TRUE, 2001, "K20A"},
      {"http://x/T.aspx?id=1&categoryId=12x&", TRUE, 12, ""},
      {"http://x/T.aspx?id=1&categoryId=abc&codeName=Abc&", FALSE, 0, ""},  // no digits: nothing
      {"http://x/T.aspx?id=1&categoryId=123", FALSE, 0, ""},                  // no "&" after it
      {"http://x/T.aspx?id=0&parentid=0", FALSE, 0, ""},
  };
  for (const Case& c : cases) {
    int id = 0;
    CString name;
    EXPECT_EQ(c.chosen, ParseProductChoice(c.url, id, name)) << c.url;
    // The outputs are compared only after a success; a refused address makes no promise about them
    // here.
    if (c.chosen) {
      EXPECT_EQ(c.id, id) << c.url;
      EXPECT_EQ(CString(c.name), name) << c.url;
    }
  }
  for (int n = 0; n <= 20; ++n)
    EXPECT_EQ(n == 10 || n == 14 || n == 18, IsAcceptedSerialLength(CString('7', n)) != FALSE) << n;
  // When a key occurs twice, the first value wins.
  EXPECT_EQ(CString("a"), GetUrlParam("x&k=a&k=b&", "&k="));
}

// A window of the main window's kind: it holds page controls and hears their events.
class PageHost : public CWnd {
 public:
  PageHost() {
    CreateEx(0, AfxRegisterWndClass(0), "pages", WS_POPUP | WS_VISIBLE, CRect(0, 0, 700, 400), NULL, 0);
    // Only the driver page's control starts visible; the others are created hidden and must still
    // load and report their pages.
    for (int id : {PAGE_CONTROL_RIGHT, PAGE_CONTROL_DETAIL, PAGE_CONTROL_SOFTWARE, PAGE_CONTROL_SERVICE})
      Page(id).Create(CRect(0, 0, 600, 300), this, id, WS_CHILD | (id == PAGE_CONTROL_DETAIL ? WS_VISIBLE : 0));
    m_handler = new CDocHostUIHandlerNoScroll;
    m_handler->AddRef();
  }
  ~PageHost() override {
    // The window goes first, while the page controls and the handler still exist. Left to the base
    // class, this would happen after the members were destroyed.
    DestroyWindow();
    m_handler->Release();
  }
  // The four control ids must be consecutive from PAGE_CONTROL_RIGHT, since the offset is the
  // index into m_pages and also into ready.
  CExplorer1& Page(int id) { return m_pages[id - PAGE_CONTROL_RIGHT]; }

  // A flag is set once and never cleared, so a page that was ready with its blank document stays
  // ready.
  int ready[4] = {0, 0, 0, 0};
  // Counts the completions of all four controls together; a test notes the value before navigating
  // and waits for it to grow.
  int completed = 0;
  CString lastAddress;

 protected:
  // Runs for every completed document, the blank one included. The handler is installed before the
  // ready rule is asked, and the rule sees the control, the address and the browser's ready state.
  void Complete(int id, VARIANT* url) {
    EXPECT_TRUE(Page(id).InstallHostHandler(m_handler));
    lastAddress = CompletedAddress(url);
    if (IsPageReadyOnComplete(id, lastAddress, Page(id).GetReadyState()))
      ready[id - PAGE_CONTROL_RIGHT] = 1;
    ++completed;
  }
  // The event doesn't say which control sent it, so each control has its own small function that
  // supplies the id.
  void OnRight(LPDISPATCH, VARIANT* url) { Complete(PAGE_CONTROL_RIGHT, url); }
  void OnDetail(LPDISPATCH, VARIANT* url) { Complete(PAGE_CONTROL_DETAIL, url); }
  void OnSoftware(LPDISPATCH, VARIANT* url) { Complete(PAGE_CONTROL_SOFTWARE, url); }
  void OnService(LPDISPATCH, VARIANT* url) { Complete(PAGE_CONTROL_SERVICE, url); }

  CExplorer1 m_pages[4];
  CDocHostUIHandlerNoScroll* m_handler;
  DECLARE_EVENTSINK_MAP()
};

// Ties event 259 of each control id to its function. The VTS list has to match the function's
// parameters, as MFC builds the call from it.
BEGIN_EVENTSINK_MAP(PageHost, CWnd)
  ON_EVENT(PageHost, PAGE_CONTROL_RIGHT, 259, &PageHost::OnRight, VTS_DISPATCH VTS_PVARIANT)
  ON_EVENT(PageHost, PAGE_CONTROL_DETAIL, 259, &PageHost::OnDetail, VTS_DISPATCH VTS_PVARIANT)
  ON_EVENT(PageHost, PAGE_CONTROL_SOFTWARE, 259, &PageHost::OnSoftware, VTS_DISPATCH VTS_PVARIANT)
  ON_EVENT(PageHost, PAGE_CONTROL_SERVICE, 259, &PageHost::OnService, VTS_DISPATCH VTS_PVARIANT)
END_EVENTSINK_MAP()

class EmbeddedPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::OleInitialize(NULL);
    BrowserStandInRegister();
    CString folder = TempFolder("pages");
    CString ini = "[Servers]\r\n";
    for (const char* key : {"Update", "Support", "Shop"})
      ini += CString(key) + "=" + StandIn::Url("").c_str() + "\r\n";
    WriteBytes(folder + "Server.ini", (LPCTSTR)ini);
    SetSettingsFolder(folder);
  }
  void TearDown() override { SetSettingsFolder(CString()); }
};

TEST_F(EmbeddedPagesTest, EachPageBecomesReadyByItsOwnRule) {
  PageHost host;
  struct Case {
    int control;
    CString address;
    int readyAfterBlank;
    int readyAfterPage;
  } cases[] = {
      {PAGE_CONTROL_RIGHT, RightPageAddress("drv"), 0, 1},
      {PAGE_CONTROL_SOFTWARE, SoftwarePageAddress(), 0, 1},
      {PAGE_CONTROL_SERVICE, ServicePageAddress(), 1, 1},  // ready with its blank document
  };
  for (const Case& c : cases) {
    int index = c.control - PAGE_CONTROL_RIGHT;
    // One host serves all cases, so completions are counted from here and not from 0.
    int before = host.completed;
    host.Page(c.control).Navigate("about:blank");
    ASSERT_TRUE(PumpUntil(10000, [&] { return host.completed > before; }));
    EXPECT_EQ(c.readyAfterBlank, host.ready[index]) << c.control;
    host.Page(c.control).Navigate(c.address);
    // The second completion since the count was taken is the real page; the first was the blank
    // document.
    ASSERT_TRUE(PumpUntil(10000, [&] { return host.completed > before + 1; }));
    EXPECT_EQ(c.address, host.lastAddress);
    EXPECT_EQ(c.readyAfterPage, host.ready[index]) << c.control;
    EXPECT_EQ(4, host.Page(c.control).GetReadyState());
  }
  // The handler keeps the pages' own menus away.
  HWND site = host.Page(PAGE_CONTROL_RIGHT).m_hWnd;
  ::SendMessage(site, WM_RBUTTONUP, 0, MAKELPARAM(20, 20));
  EXPECT_EQ(0, BrowserStandInState(site).contextMenus);
}

TEST_F(EmbeddedPagesTest, TheDriverPageShowsTheIdentificationsPageAndItsClicks) {
  const std::string detail = StandIn::WwwDir() + "\\detail.html";
  WriteBytes(detail.c_str(),
             "<html><body><p><span id=\"VirmoFeedback\">\xe5\x8f\x8d\xe9\xa6\x88</span></p>"
             "<p><a href=\"http://www.example/driver\">driver page</a></p>"
             "<p><a href=\"file:///C:/windows/notepad.exe\">local file</a></p>"
             "<p><a href=\"http://www.example/pic\"><img alt=\"pic\"> with a picture</a></p></body></html>");
  PageHost host;
  CExplorer1& page = host.Page(PAGE_CONTROL_DETAIL);
  // The identification and the machine type reach OpenDriverWebPage through the shared data, and
  // the two checks on the address below look for them.
  CGlobalData::Instance()->SetReader("VIVA_815");
  CGlobalData::Instance()->SetMachineType("ABC");
  OpenDriverWebPage(page);
  // Waits for the address and not for a count, so another document completing first does no harm.
  ASSERT_TRUE(PumpUntil(10000, [&] { return host.lastAddress.Find("ViewDriver1.aspx") >= 0; }));
  EXPECT_NE(-1, host.lastAddress.Find("MachineId=815&"));
  EXPECT_NE(-1, host.lastAddress.Find("typename=ABC&"));
  IHTMLDocument2* doc = page.GetHtmlDocument();
  ASSERT_NE(doc, (IHTMLDocument2*)NULL);
  EXPECT_EQ(0, ErrorPageState(doc));
  // GetHtmlDocument hands over a reference, which the caller has to release.
  doc->Release();

  page.MoveWindow(0, 0, 600, 300);
  int before = host.completed;
  page.Navigate(CString(StandIn::Url("/detail.html").c_str()));
  ASSERT_TRUE(PumpUntil(10000, [&] { return host.completed > before; }));
  struct Case {
    const char* key;
    // The picture stands at the start of its link, so 3 pixels from the left edge hits the
    // picture, whereas the centre could fall on the text beside it.
    int left;  // pixels into the element, -1 its centre
    DriverPageClick click;
    const char* href;
  } cases[] = {
      {"virmofeedback", -1, DRIVER_CLICK_FEEDBACK, ""},
      {"example/driver", -1, DRIVER_CLICK_LINK, "http://www.example/driver"},
      {"file:", -1, DRIVER_CLICK_LINK, "file:///C:/windows/notepad.exe"},
      {"example/pic", 3, DRIVER_CLICK_NONE, ""},  // the picture, not the link
  };
  for (const Case& c : cases) {
    RECT rc;
    ASSERT_TRUE(BrowserStandInFindElement(page.m_hWnd, c.key, &rc)) << c.key;
    POINT pt = {c.left < 0 ? (rc.left + rc.right) / 2 : rc.left + c.left, (rc.top + rc.bottom) / 2};
    // The element's rectangle is in the control's client coordinates, but the click is classified
    // from a screen position, as a mouse message would give it.
    page.ClientToScreen(&pt);
    CString href;
    // Classifying only reports what was hit, so the file link still comes back as a link with its
    // address. Refusing to open it is left to OpenWebAddress.
    EXPECT_EQ(c.click, ClassifyDriverPageClick(page, pt, href)) << c.key;
    EXPECT_EQ(CString(c.href), href) << c.key;
  }
  // A link to a file is never handed to the shell.
  EXPECT_FALSE(OpenWebAddress(NULL, "file:///C:/windows/notepad.exe"));

  // The browser's own error page.
  before = host.completed;
  // Nothing is expected to listen on port 1, so the connection fails and the browser shows its
  // error page. That page raises the completion event too, so only ErrorPageState tells it from a
  // real one.
  page.Navigate("http://127.0.0.1:1/ViewDriver1.aspx");
  ASSERT_TRUE(PumpUntil(10000, [&] { return host.completed > before; }));
  doc = page.GetHtmlDocument();
  EXPECT_EQ(1, ErrorPageState(doc));
  doc->Release();
  ::DeleteFileA(detail.c_str());
}

}  // namespace
