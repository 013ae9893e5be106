// The window half of the layer under Wine: message maps, reflection, modal dialogs, the
// resource chain across modules and drawing read back by pixel.
#include <afxwin.h>
#include <afxcmn.h>
#include <afxdhtml.h>
#include <afxdisp.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win_test_res.h"

namespace {

// A hidden top-level window to hold the controls of a test.
class CHostWnd : public CWnd {
 public:
  // WS_POPUP without WS_VISIBLE gives a window that needs no parent and stays off the screen, so
  // nothing paints it unasked.
  BOOL CreateHost() {
    return CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP, 0, 0, 300, 200, NULL, NULL);
  }
};

// ---------------------------------------------------------------------------------------------
// Message maps: dispatch, base chaining, commands and reflection.

class CBaseProbe : public CHostWnd {
 public:
  // The handlers that ran, in order. The test clears it before each message and compares the whole
  // list, so an extra call fails as well as a missing one.
  std::vector<std::string> calls;
  // 100 + wParam shows that the argument went in and the result came out: 5 returns 105.
  LRESULT OnPing(WPARAM wParam, LPARAM) {
    calls.push_back("base ping");
    return 100 + (LRESULT)wParam;
  }
  LRESULT OnShared(WPARAM, LPARAM) {
    calls.push_back("base shared");
    return 1;
  }
  afx_msg void OnTimer(UINT_PTR nIDEvent) { calls.push_back("base timer " + std::to_string(nIDEvent)); }
  afx_msg void OnMenuCommand() { calls.push_back("base command"); }
  LRESULT OnRegistered(WPARAM, LPARAM lParam) {
    calls.push_back("registered");
    return lParam + 1;
  }
  DECLARE_MESSAGE_MAP()
};

// The system assigns the number at run time, so the map below refers to this variable through
// ON_REGISTERED_MESSAGE instead of using a constant.
const UINT WM_PROBE_REGISTERED = ::RegisterWindowMessageA("AfxWindowLayerProbe");

// CHostWnd in this line is where the search goes on when no entry here fits.
BEGIN_MESSAGE_MAP(CBaseProbe, CHostWnd)
  ON_REGISTERED_MESSAGE(WM_PROBE_REGISTERED, &CBaseProbe::OnRegistered)
  ON_MESSAGE(WM_APP + 1, &CBaseProbe::OnPing)
  ON_MESSAGE(WM_APP + 2, &CBaseProbe::OnShared)
  ON_WM_TIMER()
  ON_COMMAND(500, &CBaseProbe::OnMenuCommand)
END_MESSAGE_MAP()

class CDerivedProbe : public CBaseProbe {
 public:
  // Not virtual: the message arrives here because the derived map is searched first, and the
  // search ends at the first match. The base handler therefore does not run.
  LRESULT OnShared(WPARAM, LPARAM) {
    calls.push_back("derived shared");
    return 2;
  }
  // The map calls one handler only, so the base version runs just because of the explicit call,
  // and its entry follows in the log.
  afx_msg void OnTimer(UINT_PTR nIDEvent) {
    calls.push_back("derived timer");
    CBaseProbe::OnTimer(nIDEvent);
  }
  afx_msg void OnClicked600() { calls.push_back("parent clicked 600"); }
  // The parent has an entry for button 601 too, so this text in the log would show that the
  // reflected handler had not kept the click.
  afx_msg void OnClicked601() { calls.push_back("parent clicked 601"); }
  DECLARE_MESSAGE_MAP()
};

// WM_APP + 1, the registered message and command 500 have no entry here and are reached through
// the base map.
BEGIN_MESSAGE_MAP(CDerivedProbe, CBaseProbe)
  ON_MESSAGE(WM_APP + 2, &CDerivedProbe::OnShared)
  ON_WM_TIMER()
  ON_BN_CLICKED(600, &CDerivedProbe::OnClicked600)
  ON_BN_CLICKED(601, &CDerivedProbe::OnClicked601)
END_MESSAGE_MAP()

// A button that handles its own click: the parent never hears of it.
class CSelfishButton : public CButton {
 public:
  // Points to the parent's log, so clicks taken by either side land in one list. It must be set
  // before the first click, as the handler uses it unchecked.
  std::vector<std::string>* log = nullptr;
  afx_msg void OnReflectedClick() { log->push_back("button took its click"); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSelfishButton, CButton)
  ON_CONTROL_REFLECT(BN_CLICKED, &CSelfishButton::OnReflectedClick)
END_MESSAGE_MAP()

TEST(MessageMap, DispatchesThroughTheChainOfBaseMaps) {
  CDerivedProbe wnd;
  ASSERT_TRUE(wnd.CreateHost());
  CButton plain;
  CSelfishButton selfish;
  selfish.log = &wnd.calls;
  ASSERT_TRUE(plain.Create("plain", WS_CHILD | BS_PUSHBUTTON, CRect(0, 0, 50, 20), &wnd, 600));
  ASSERT_TRUE(selfish.Create("selfish", WS_CHILD | BS_PUSHBUTTON, CRect(0, 30, 50, 50), &wnd, 601));

  // For WM_COMMAND, wParam packs the id into the low word and the notification code into the high
  // word; lParam is the control's window, or 0 for a menu command.
  struct Case {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"inherited entry", WM_APP + 1, 5, 0, 105, {"base ping"}},
      {"derived entry wins over the base's", WM_APP + 2, 0, 0, 2, {"derived shared"}},
      {"derived handler calls the base handler", WM_TIMER, 9, 0, 0, {"derived timer", "base timer 9"}},
      {"menu command found in the base map", WM_COMMAND, MAKEWPARAM(500, 0), 0, 1, {"base command"}},
      {"control notification to the parent", WM_COMMAND, MAKEWPARAM(600, BN_CLICKED), (LPARAM)plain.m_hWnd, 1,
       {"parent clicked 600"}},
      {"reflected notification stays with the control", WM_COMMAND, MAKEWPARAM(601, BN_CLICKED),
       (LPARAM)selfish.m_hWnd, 1, {"button took its click"}},
      {"registered message", WM_PROBE_REGISTERED, 0, 41, 42, {"registered"}},
      {"no entry: the default procedure answers", WM_APP + 3, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    wnd.calls.clear();
    // SendMessage returns after the handler has finished, so the log is complete on the next line.
    LRESULT r = wnd.SendMessage(c.message, c.wParam, c.lParam);
    // The handlers of WM_COMMAND and WM_TIMER return nothing, so for these messages the result
    // column is not compared and only the log counts.
    if (c.message != WM_COMMAND && c.message != WM_TIMER) {
      EXPECT_EQ(c.result, r) << c.name;
    }
    EXPECT_EQ(c.calls, wnd.calls) << c.name;
  }

  // A message with no entry reaches the window's own procedure.
  wnd.SendMessage(WM_SETTEXT, 0, (LPARAM)"新标题");
  CString text;
  wnd.GetWindowText(text);
  EXPECT_STREQ("新标题", (LPCTSTR)text);
  wnd.DestroyWindow();
  // The object outlives its window, so its handle must be cleared.
  EXPECT_EQ(NULL, wnd.m_hWnd);
}

TEST(MessageMap, HandleMapFindsTheObjectAndForgetsItAfterDestruction) {
  CHostWnd wnd;
  ASSERT_TRUE(wnd.CreateHost());
  // Copied because DestroyWindow clears m_hWnd, while the last lookup still needs the old value.
  HWND hWnd = wnd.m_hWnd;
  EXPECT_EQ(&wnd, CWnd::FromHandle(hWnd));
  EXPECT_EQ(&wnd, CWnd::FromHandlePermanent(hWnd));
  // A window nobody wraps gets a temporary wrapper, the same one on each call.
  HWND hOther = ::CreateWindowA("STATIC", "", WS_CHILD, 0, 0, 5, 5, hWnd, NULL, NULL, NULL);
  CWnd* pTemp = CWnd::FromHandle(hOther);
  EXPECT_EQ(pTemp, CWnd::FromHandle(hOther));
  // The permanent map holds objects that created or subclassed their window; a wrapper made by
  // FromHandle is not among them.
  EXPECT_EQ(NULL, CWnd::FromHandlePermanent(hOther));
  EXPECT_EQ(hOther, pTemp->GetSafeHwnd());
  CWnd* pNull = NULL;
  EXPECT_EQ(NULL, pNull->GetSafeHwnd());
  // One object per window: the wrapper made before stays usable, a second subclass is refused.
  CStatic owner, intruder;
  // Takes over a window made by the plain API. From now on FromHandle finds owner instead of the
  // temporary wrapper.
  ASSERT_TRUE(owner.SubclassWindow(hOther));
  EXPECT_EQ(&owner, CWnd::FromHandle(hOther));
  EXPECT_EQ(hOther, pTemp->GetSafeHwnd());
  EXPECT_FALSE(intruder.SubclassWindow(hOther));
  // A refused subclass must leave the object without a window.
  EXPECT_EQ(NULL, intruder.m_hWnd);

  // hOther is a child of this window and is destroyed with it.
  wnd.DestroyWindow();
  EXPECT_EQ(NULL, CWnd::FromHandlePermanent(hWnd));
  // pTemp must not be used after this sweep.
  AfxSweepTemporaryObjects();
}

// Control colours: the control's own CtlColor runs inside the parent's base OnCtlColor, and
// the parent may override what it set.
class CGreyEdit : public CEdit {
 public:
  // A member, because the brush is used after CtlColor has returned; a local one would already be
  // deleted.
  CBrush m_brush{RGB(225, 225, 225)};
  // Sets the colours on the DC and returns the brush for the background. In MFC a null result
  // would leave the choice to the parent.
  HBRUSH CtlColor(CDC* pDC, UINT) {
    pDC->SetTextColor(RGB(30, 30, 30));
    pDC->SetBkColor(RGB(225, 225, 225));
    return m_brush;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CGreyEdit, CEdit)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class CWhiteParent : public CHostWnd {
 public:
  CBrush m_white{RGB(255, 255, 255)};
  // 99 is none of the CTLCOLOR values, so an unchanged member shows that the handler did not run.
  UINT m_lastKind = 99;
  // The base call must come first, since it lets the control set its own colours. What is set
  // afterwards replaces them, and what is left alone, here the text colour, stays as the control
  // set it.
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    HBRUSH hbr = CHostWnd::OnCtlColor(pDC, pWnd, nCtlColor);
    m_lastKind = nCtlColor;
    if (nCtlColor == CTLCOLOR_EDIT) {
      pDC->SetBkColor(RGB(255, 255, 255));
      return m_white;
    }
    return hbr;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CWhiteParent, CHostWnd)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

TEST(MessageMap, ControlColourIsReflectedBeforeTheParentDecides) {
  CWhiteParent parent;
  ASSERT_TRUE(parent.CreateHost());
  CGreyEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 20), &parent, 10));
  CButton plain;
  ASSERT_TRUE(plain.Create("x", WS_CHILD, CRect(0, 30, 80, 50), &parent, 11));
  // Stands in for the DC of a real paint: the test sends the colour messages by hand and reads the
  // colours back from it.
  HDC hDC = ::CreateCompatibleDC(NULL);

  HBRUSH hbr = (HBRUSH)parent.SendMessage(WM_CTLCOLOREDIT, (WPARAM)hDC, (LPARAM)edit.m_hWnd);
  EXPECT_EQ((HBRUSH)parent.m_white, hbr);
  EXPECT_EQ(CTLCOLOR_EDIT, parent.m_lastKind);
  EXPECT_EQ(RGB(30, 30, 30), ::GetTextColor(hDC));  // the edit's, kept
  EXPECT_EQ(RGB(255, 255, 255), ::GetBkColor(hDC));  // the parent's, over the edit's

  // A control without its own colours: the parent's base gives the default brush.
  hbr = (HBRUSH)parent.SendMessage(WM_CTLCOLORBTN, (WPARAM)hDC, (LPARAM)plain.m_hWnd);
  // Shows that the second message came through the parent's handler too, so its base supplied the
  // brush.
  EXPECT_EQ(CTLCOLOR_BTN, parent.m_lastKind);
  EXPECT_NE((HBRUSH)parent.m_white, hbr);
  ::DeleteDC(hDC);
  parent.DestroyWindow();
}

// ---------------------------------------------------------------------------------------------
// Owner-drawn list box: WM_DRAWITEM and WM_MEASUREITEM come back to the list box itself.

class CRowList : public CListBox {
 public:
  // Row number and item data of each DrawItem call, in order.
  std::vector<std::pair<UINT, DWORD_PTR>> drawn;
  int measured = 0;
  // Fills the row with the one colour that the pixel check looks for later.
  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override {
    drawn.push_back({lpDIS->itemID, lpDIS->itemData});
    CDC::FromHandle(lpDIS->hDC)->FillSolidRect(&lpDIS->rcItem, RGB(200, 0, 0));
  }
  // With LBS_OWNERDRAWVARIABLE the height is asked for each added row, so three rows make three
  // calls; a fixed-height list would ask once.
  void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override {
    measured++;
    lpMIS->itemHeight = 20;
  }
};

// Parents that handle WM_DRAWITEM themselves, passing it on to the base or not.
class COwnerParent : public CHostWnd {
 public:
  // WM_DRAWITEM goes to the parent, and the base OnDrawItem is what passes it to the list box.
  // With FALSE here the list never draws its rows.
  BOOL bCallBase = TRUE;
  int nParentDraws = 0;
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS) {
    nParentDraws++;
    if (bCallBase)
      CHostWnd::OnDrawItem(nIDCtl, lpDIS);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COwnerParent, CHostWnd)
  ON_WM_DRAWITEM()
END_MESSAGE_MAP()

COLORREF PixelOf(HDC hDC, int x, int y) { return ::GetPixel(hDC, x, y); }

TEST(OwnerDraw, DrawItemIsReflectedToTheListBox) {
  struct Case {
    const char* name;
    BOOL bParentMaps;
    BOOL bCallBase;
    size_t listDraws;
  };
  const Case cases[] = {
      {"parent without a handler", FALSE, TRUE, 3},
      {"parent handler that calls the base", TRUE, TRUE, 3},
      {"parent handler that keeps the message", TRUE, FALSE, 0},
  };
  for (const Case& c : cases) {
    CHostWnd plainParent;
    // Both parents are built for every case, but only the chosen one gets a window. The counter of
    // ownerParent thus stays 0 when plainParent is used.
    COwnerParent ownerParent;
    ownerParent.bCallBase = c.bCallBase;
    CHostWnd& parent = c.bParentMaps ? ownerParent : plainParent;
    ASSERT_TRUE(parent.CreateHost()) << c.name;
    CRowList list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
                            CRect(0, 0, 100, 80), &parent, 1000))
        << c.name;
    // Without LBS_SORT the rows keep the order of adding, so row i carries 0x100 + i and each draw
    // call can be matched to its row.
    for (int i = 0; i < 3; i++) {
      list.AddString("行");
      list.SetItemData(i, 0x100 + i);
    }
    EXPECT_EQ(3, list.measured) << c.name;
    CRect rc;
    list.GetItemRect(1, &rc);
    EXPECT_EQ(20, rc.Height()) << c.name;

    CDC mem;
    mem.CreateCompatibleDC(NULL);
    CBitmap bmp;
    // The bitmap is made from the list's DC because a new memory DC holds a one-bit bitmap; one
    // compatible with that would be monochrome and lose the red.
    CClientDC screen(&list);
    bmp.CreateCompatibleBitmap(&screen, 100, 80);
    CBitmap* pOld = mem.SelectObject(&bmp);
    mem.FillSolidRect(0, 0, 100, 80, RGB(255, 255, 255));
    // Makes the list draw into the memory bitmap before the call returns. Three rows of 20 pixels
    // take 60 of the 80, so all are in view and each is drawn.
    list.SendMessage(WM_PRINTCLIENT, (WPARAM)mem.m_hDC, PRF_CLIENT);

    ASSERT_EQ(c.listDraws, list.drawn.size()) << c.name;
    for (size_t i = 0; i < list.drawn.size(); i++) {
      EXPECT_EQ(i, list.drawn[i].first) << c.name;
      EXPECT_EQ(0x100 + i, list.drawn[i].second) << c.name;
    }
    if (c.listDraws) {
      // Row 1 covers y 20 to 39, so this reads the pixel at (50, 25). No row is filled when the
      // parent keeps the message, hence the condition.
      EXPECT_EQ(RGB(200, 0, 0), PixelOf(mem.m_hDC, 50, rc.top + 5)) << c.name;
    }
    // The parent's handler runs once for each of the three rows, whether it passes the message on
    // or not.
    EXPECT_EQ(c.bParentMaps ? 3 : 0, ownerParent.nParentDraws) << c.name;
    // Puts the first bitmap back so that bmp is no longer selected when it is deleted.
    mem.SelectObject(pOld);
    parent.DestroyWindow();
  }
}

class CTickParent : public CHostWnd {
 public:
  int nChanges = 0;
  afx_msg void OnTick() { nChanges++; }
  DECLARE_MESSAGE_MAP()
};

// The id 1000 must be the one the list box is created with.
BEGIN_MESSAGE_MAP(CTickParent, CHostWnd)
  ON_CLBN_CHKCHANGE(1000, &CTickParent::OnTick)
END_MESSAGE_MAP()

TEST(OwnerDraw, CheckListBoxTogglesTicksAndKeepsItemData) {
  CTickParent parent;
  ASSERT_TRUE(parent.CreateHost());
  CCheckListBox list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY,
                          CRect(0, 0, 150, 100), &parent, 1000));
  int a = list.AddString("甲");
  int b = list.AddString("乙");
  // Ticks and item data belong to the same rows: neither may disturb the other, and both must move
  // along when a row above is deleted.
  list.SetItemData(a, 0xA0);
  list.SetItemData(b, 0xB0);
  list.SetCheck(a, 1);
  EXPECT_EQ(1, list.GetCheck(a));
  EXPECT_EQ(0, list.GetCheck(b));

  // A press on row b's tick box ticks it and tells the parent; a press on its text does not.
  CRect rc;
  list.GetItemRect(b, &rc);
  // The position is in the list's client area, 5 pixels from the left for the tick box and 100 for
  // the text. The button-up that follows ends the press before the next step.
  list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.left + 5, rc.top + rc.Height() / 2));
  list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(rc.left + 5, rc.top + rc.Height() / 2));
  EXPECT_EQ(1, list.GetCheck(b));
  // 1 and not 2: the tick set by SetCheck above sent the parent no notification.
  EXPECT_EQ(1, parent.nChanges);
  list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.left + 100, rc.top + rc.Height() / 2));
  list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(rc.left + 100, rc.top + rc.Height() / 2));
  EXPECT_EQ(1, list.GetCheck(b));
  EXPECT_EQ(1, parent.nChanges);

  EXPECT_EQ(0xA0u, list.GetItemData(a));
  EXPECT_EQ(0xB0u, list.GetItemData(b));
  list.DeleteString(a);
  // Row b has moved up to index 0 and must bring its data and its tick.
  EXPECT_EQ(0xB0u, list.GetItemData(0));
  EXPECT_EQ(1, list.GetCheck(0));
  parent.DestroyWindow();
}

// ---------------------------------------------------------------------------------------------
// Modal dialogs from templates.

class CProbeDlg : public CDialog {
 public:
  CProbeDlg() : CDialog(IDD_PROBE) {}
  CString m_name = "张三";
  int m_count = 3;
  // Bound to the same control as m_name: this member gives access to the window, the other takes
  // its text.
  CEdit m_nameEdit;
  CWnd m_reader;
  // Taken when the dialog object is built, on the thread that later calls DoModal, to be compared
  // with m_answeredOn.
  DWORD m_uiThread = ::GetCurrentThreadId();
  DWORD m_answeredOn = 0;
  LRESULT m_workerGot = 0;
  // This flag and the next start as the opposite of what the test expects, so a check that never
  // ran fails.
  BOOL m_readerSite = FALSE;
  BOOL m_readerHasControl = TRUE;
  CString m_readerText = "untouched";
  HANDLE m_hThread = NULL;
  int m_afterClicks = 0;

  // Used in both directions: it fills the controls when the dialog opens and reads them back on
  // OK. DDX_Control binds windows to objects, DDX_Text moves values.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, IDC_NAME, m_nameEdit);
    DDX_Control(pDX, IDC_READER, m_reader);
    DDX_Text(pDX, IDC_NAME, m_name);
    DDX_Text(pDX, IDC_COUNT, m_count);
  }

  // Runs on a second thread. The new name is sent, so it is in the edit before the two commands
  // are posted. Posted messages are handled in order, so OnAfter counts its click before IDOK
  // closes the dialog and reads the name back.
  static DWORD WINAPI Worker(LPVOID p) {
    CProbeDlg* pDlg = (CProbeDlg*)p;
    // Sent, not posted: this thread waits until the dialog's thread has answered.
    pDlg->m_workerGot = ::SendMessage(pDlg->m_hWnd, WM_APP + 9, 21, 0);
    ::SendMessage(pDlg->m_nameEdit.m_hWnd, WM_SETTEXT, 0, (LPARAM)"李四");
    ::PostMessage(pDlg->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_AFTER, BN_CLICKED), 0);
    ::PostMessage(pDlg->m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return 0;
  }

  BOOL OnInitDialog() override {
    // Binds the controls first; m_reader is used below, and the worker needs the window of
    // m_nameEdit.
    CDialog::OnInitDialog();
    CWnd* pSite = GetDlgItem(IDC_READER);
    m_readerSite = pSite != NULL && pSite == &m_reader;
    m_readerHasControl = m_reader.GetControlUnknown() != NULL;
    m_reader.InvokeHelper(0xE2, DISPATCH_PROPERTYGET, VT_BSTR, &m_readerText, NULL);
    // Comes last, when all the worker uses is ready. Its first SendMessage is answered once this
    // thread fetches messages again, after OnInitDialog has returned.
    m_hThread = ::CreateThread(NULL, 0, Worker, this, 0, NULL);
    return TRUE;
  }

  // A sent message runs on the thread that owns the window and not on the sender's. The thread id
  // is noted to prove it, and 21 goes back as 42.
  LRESULT OnAsk(WPARAM wParam, LPARAM) {
    m_answeredOn = ::GetCurrentThreadId();
    return (LRESULT)wParam * 2;
  }
  afx_msg void OnAfter() { m_afterClicks++; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeDlg, CDialog)
  ON_MESSAGE(WM_APP + 9, &CProbeDlg::OnAsk)
  ON_BN_CLICKED(IDC_AFTER, &CProbeDlg::OnAfter)
END_MESSAGE_MAP()

TEST(Dialog, DoModalAnswersAWorkerAndEndsOnAPostedCommand) {
  CProbeDlg dlg;
  INT_PTR result = dlg.DoModal();
  EXPECT_EQ(IDOK, result);
  EXPECT_EQ(42, dlg.m_workerGot);
  EXPECT_EQ(dlg.m_uiThread, dlg.m_answeredOn);
  EXPECT_EQ(1, dlg.m_afterClicks);
  // OnOK took the controls back into the members.
  EXPECT_STREQ("李四", (LPCTSTR)dlg.m_name);
  // Nobody edits this field: 3 went out as text and must be read back as the same number.
  EXPECT_EQ(3, dlg.m_count);
  // The ActiveX item became a site window with its id; there is no control behind it, and a
  // property read leaves the result alone instead of failing the dialog.
  EXPECT_TRUE(dlg.m_readerSite);
  EXPECT_FALSE(dlg.m_readerHasControl);
  EXPECT_STREQ("untouched", (LPCTSTR)dlg.m_readerText);
  EXPECT_EQ(NULL, dlg.m_hWnd);
  ::WaitForSingleObject(dlg.m_hThread, 5000);
  ::CloseHandle(dlg.m_hThread);
}

class CQuitDlg : public CDialog {
 public:
  CQuitDlg() : CDialog(IDD_PROBE) {}
  // The quit message is already waiting when the modal loop starts, so no button is needed to end
  // the dialog.
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    ::PostQuitMessage(7);
    return TRUE;
  }
};

TEST(Dialog, QuitMessageEndsTheModalLoopAndStaysForTheOuterLoop) {
  CQuitDlg dlg;
  // -1 instead of a button id tells the caller that the dialog did not end by an answer.
  EXPECT_EQ(-1, dlg.DoModal());
  EXPECT_EQ(NULL, dlg.m_hWnd);
  MSG msg;
  // The modal loop must put the quit message back after seeing it, or an outer loop would run on.
  // Taking it out here also keeps it away from the tests that follow.
  ASSERT_TRUE(::PeekMessage(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(7u, msg.wParam);
}

// No template has the id 4242. The modal call reports this as -1, the modeless one as FALSE, and
// neither leaves a window.
TEST(Dialog, MissingTemplateGivesMinusOneAndNoWindow) {
  CDialog dlg(4242);
  EXPECT_EQ(-1, dlg.DoModal());
  EXPECT_EQ(NULL, dlg.m_hWnd);
  CDialog modeless(4242);
  EXPECT_FALSE(modeless.Create(4242));
}

class CModelessDlg : public CDialog {
 public:
  explicit CModelessDlg(UINT nID) : CDialog(nID) {}
  BOOL m_inited = FALSE;
  BOOL OnInitDialog() override {
    // Set before the base call, so it records that Create led here.
    m_inited = TRUE;
    return CDialog::OnInitDialog();
  }
};

TEST(Dialog, ModelessCreateRunsInitAndDestroysCleanly) {
  // Both template forms; the ActiveX items become sites in their place in the tab order.
  for (UINT nID : {IDD_PROBE, IDD_PLAIN}) {
    CModelessDlg dlg(nID);
    ASSERT_TRUE(dlg.Create(nID)) << nID;
    // Create returns after OnInitDialog has run; no message loop is needed for it.
    EXPECT_TRUE(dlg.m_inited) << nID;
    EXPECT_EQ(&dlg, CWnd::FromHandlePermanent(dlg.m_hWnd)) << nID;
    CWnd* pSite = dlg.GetDlgItem(IDC_READER);
    ASSERT_NE(nullptr, pSite) << nID;
    EXPECT_TRUE(pSite->GetStyle() & WS_VISIBLE) << nID;
    // GW_HWNDPREV follows the order of the dialog items. The site must stand right behind
    // IDC_COUNT in one template and right behind IDC_NAME in the other.
    int nBefore = nID == IDD_PROBE ? IDC_COUNT : IDC_NAME;
    EXPECT_EQ(dlg.GetDlgItem(nBefore)->m_hWnd, ::GetWindow(pSite->m_hWnd, GW_HWNDPREV)) << nID;
    EXPECT_NE(nullptr, dlg.GetDlgItem(IDC_AFTER)) << nID;
    EXPECT_NE(nullptr, dlg.GetDlgItem(IDOK)) << nID;
    // Here the order goes on with the hidden IDC_COUNT and then IDC_AFTER, so the site is checked
    // against the neighbours on both sides.
    if (nID == IDD_PLAIN) {
      ASSERT_NE(nullptr, dlg.GetDlgItem(IDC_COUNT));
      EXPECT_FALSE(dlg.GetDlgItem(IDC_COUNT)->GetStyle() & WS_VISIBLE);
      EXPECT_EQ(pSite->m_hWnd, ::GetWindow(dlg.GetDlgItem(IDC_COUNT)->m_hWnd, GW_HWNDPREV));
      EXPECT_EQ(dlg.GetDlgItem(IDC_AFTER)->m_hWnd, ::GetWindow(dlg.GetDlgItem(IDC_COUNT)->m_hWnd, GW_HWNDNEXT));
    }
    // Saved because DestroyWindow clears dlg.m_hWnd, and IsWindow needs the old handle.
    HWND hWnd = dlg.m_hWnd;
    dlg.DestroyWindow();
    EXPECT_FALSE(::IsWindow(hWnd)) << nID;
    EXPECT_EQ(NULL, dlg.m_hWnd) << nID;
  }
}

// ---------------------------------------------------------------------------------------------
// The resource chain and window objects across modules.

typedef CWnd* (*CreateChildFn)(HWND);
typedef CWnd* (*FromHandleFn)(HWND);

TEST(ResourceChain, ADllJoinsTheChainAndSharesTheHandleMap) {
  CBitmap before;
  // Only the DLL has this bitmap, so the load must fail before it is loaded and again after
  // FreeLibrary.
  EXPECT_FALSE(before.LoadBitmap(IDB_SHARED));

  HMODULE hDll = ::LoadLibraryA("mfcwin_resdll.dll");
  ASSERT_NE(nullptr, hDll);
  // Found in the DLL through the chain; the program's own resources still come first.
  EXPECT_EQ((HINSTANCE)hDll, AfxFindResourceHandle(MAKEINTRESOURCE(IDB_SHARED), RT_BITMAP));
  EXPECT_EQ(::GetModuleHandle(NULL), AfxFindResourceHandle(MAKEINTRESOURCE(IDB_LOCAL), RT_BITMAP));
  CBitmap shared, local;
  ASSERT_TRUE(shared.LoadBitmap(IDB_SHARED));
  ASSERT_TRUE(local.LoadBitmap(IDB_LOCAL));
  BITMAP bm;
  shared.GetBitmap(&bm);
  // The sizes tell the bitmaps apart: 26 x 13 from the DLL, 3 wide from the program.
  EXPECT_EQ(26, bm.bmWidth);
  EXPECT_EQ(13, bm.bmHeight);
  local.GetBitmap(&bm);
  EXPECT_EQ(3, bm.bmWidth);

  // Switching the resource module, as the library does around its own loads.
  {
    // Makes the DLL the current resource module until the closing brace; the check after the block
    // sees the program in its place again.
    CAfxResourceScope scope((HINSTANCE)hDll);
    CString hello;
    EXPECT_TRUE(hello.LoadString(IDS_HELLO));
    EXPECT_STREQ("来自库的问候", (LPCTSTR)hello);
  }
  EXPECT_EQ(::GetModuleHandle(NULL), AfxGetResourceHandle());

  // A window object made by the DLL's code is the one the program finds, and the other way round.
  CreateChildFn create = (CreateChildFn)::GetProcAddress(hDll, "ResDllCreateChild");
  FromHandleFn fromHandle = (FromHandleFn)::GetProcAddress(hDll, "ResDllFromHandle");
  ASSERT_TRUE(create && fromHandle);
  CHostWnd host;
  ASSERT_TRUE(host.CreateHost());
  CWnd* pChild = create(host.m_hWnd);
  ASSERT_NE(nullptr, pChild);
  EXPECT_EQ(pChild, CWnd::FromHandle(pChild->m_hWnd));
  // 77 is the id that the DLL gave its child window.
  EXPECT_EQ(pChild, host.GetDlgItem(77));
  // The lookup runs in the DLL's code and still finds the program's object, so both modules work
  // on one handle map.
  EXPECT_EQ(&host, fromHandle(host.m_hWnd));
  // 4 * 11 = 44, worked out by a handler whose message map is in the DLL.
  EXPECT_EQ(44, pChild->SendMessage(WM_APP + 7, 4));
  pChild->DestroyWindow();
  // The object goes after its window, and both go before FreeLibrary, because the code of the
  // class is in the DLL.
  delete pChild;
  host.DestroyWindow();

  ::FreeLibrary(hDll);
  CBitmap after;
  EXPECT_FALSE(after.LoadBitmap(IDB_SHARED));
}

// ---------------------------------------------------------------------------------------------
// Drawing, read back by pixel from a memory bitmap.

HBITMAP MakeDib(int w, int h, DWORD** ppBits) {
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = w;
  // A negative height stores the rows from the top down. With 32 bits a pixel there is no padding,
  // so pixel (x, y) is at index y * w + x.
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* pBits = NULL;
  // The pixel memory comes with the bitmap and stays valid until the bitmap is deleted; it is not
  // freed on its own.
  HBITMAP hBmp = ::CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, &pBits, NULL, 0);
  *ppBits = (DWORD*)pBits;
  return hBmp;
}

TEST(Drawing, MemoryDcPixelsMatchTheDrawingCalls) {
  CDC mem;
  ASSERT_TRUE(mem.CreateCompatibleDC(NULL));
  DWORD* pBits = NULL;
  CBitmap target;
  // Attach hands the bitmap to target, which deletes it at the end. pBits must not be used beyond
  // that.
  ASSERT_TRUE(target.Attach(MakeDib(40, 20, &pBits)));
  CBitmap* pOld = mem.SelectObject(&target);
  ASSERT_NE(nullptr, pOld);

  mem.FillSolidRect(0, 0, 40, 20, RGB(10, 20, 30));
  mem.Draw3dRect(CRect(0, 0, 40, 20), RGB(255, 0, 0), RGB(0, 0, 255));

  // Colour-keyed copy: magenta source pixels leave the target as it was.
  CDC src;
  src.CreateCompatibleDC(&mem);
  DWORD* pSrcBits = NULL;
  CBitmap source;
  source.Attach(MakeDib(2, 1, &pSrcBits));
  pSrcBits[0] = 0x00FF00FF;  // magenta (BGRA order in memory)
  pSrcBits[1] = 0x0000FF00;  // green
  CBitmap* pOldSrc = src.SelectObject(&source);
  // A pixel in memory is 0x00RRGGBB, a COLORREF 0x00BBGGRR. Magenta has the same value in both, so
  // the key fits the first source pixel.
  EXPECT_TRUE(mem.TransparentBlt(5, 5, 2, 1, &src, 0, 0, 2, 1, RGB(255, 0, 255)));

  // Per-pixel alpha: premultiplied white at half opacity over the background.
  pSrcBits[0] = 0x80808080;
  // The constant 255 leaves the alpha of the pixel as the only weight. AC_SRC_ALPHA expects
  // colours already multiplied by it, which is why white at half opacity is stored as 80 in all
  // four bytes.
  BLENDFUNCTION bf = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  EXPECT_TRUE(mem.AlphaBlend(10, 5, 1, 1, &src, 0, 0, 1, 1, bf));
  src.SelectObject(pOldSrc);

  CPen pen(PS_SOLID, 1, RGB(0, 255, 255));
  CBrush brush(RGB(255, 255, 0));
  CPen* pOldPen = mem.SelectObject(&pen);
  CBrush* pOldBrush = mem.SelectObject(&brush);
  // The right and bottom edges are not part of the rectangle: the outline runs from x 20 to 29 and
  // y 5 to 14. So (20, 10) is on the pen line and (25, 10) inside.
  mem.Rectangle(20, 5, 30, 15);
  mem.SelectObject(pOldPen);
  mem.SelectObject(pOldBrush);

  struct Probe {
    const char* name;
    int x, y;
    COLORREF expected;
  };
  const Probe probes[] = {
      {"fill", 3, 10, RGB(10, 20, 30)},
      {"3-D frame, top-left colour", 0, 0, RGB(255, 0, 0)},
      {"3-D frame, bottom-right colour", 39, 19, RGB(0, 0, 255)},
      {"keyed copy: magenta is transparent", 5, 5, RGB(10, 20, 30)},
      {"keyed copy: other colours are copied", 6, 5, RGB(0, 255, 0)},
      {"rectangle outline in the pen", 20, 10, RGB(0, 255, 255)},
      {"rectangle inside in the brush", 25, 10, RGB(255, 255, 0)},
  };
  for (const Probe& p : probes)
    EXPECT_EQ(p.expected, mem.GetPixel(p.x, p.y)) << p.name;
  // Checked apart from the table because rounding may differ by a little. Red is 128 + 10 / 2 =
  // 133, with 2 allowed either way.
  COLORREF blended = mem.GetPixel(10, 5);
  EXPECT_NEAR(128 + 10 / 2, GetRValue(blended), 2);
  EXPECT_NEAR(128 + 20 / 2, GetGValue(blended), 2);
  EXPECT_NEAR(128 + 30 / 2, GetBValue(blended), 2);

  // Text in a known colour lands inside its rectangle only.
  CFont font;
  // A negative height asks for characters of 12 pixels, not for a line cell of that height.
  ASSERT_TRUE(font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体"));
  CFont* pOldFont = mem.SelectObject(&font);
  mem.FillSolidRect(0, 0, 40, 20, RGB(255, 255, 255));
  mem.SetTextColor(RGB(0, 0, 0));
  mem.SetBkMode(TRANSPARENT);
  // Only the left half of the 40 pixels, so that the right half can show whether text runs out of
  // its rectangle.
  CRect rcText(0, 0, 20, 20);
  mem.DrawText("国", &rcText, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  // Counts the changed pixels on each side of x = 20. The shape depends on the font, so the test
  // asks for more than 10 and for no exact number.
  int dark = 0, outside = 0;
  for (int y = 0; y < 20; y++)
    for (int x = 0; x < 40; x++)
      if (mem.GetPixel(x, y) != RGB(255, 255, 255))
        (x < 20 ? dark : outside)++;
  EXPECT_GT(dark, 10);
  EXPECT_EQ(0, outside);
  // The 4 is a count of bytes, two for each character. A width above 12, the size of one
  // character, shows that both were measured.
  CSize extent = mem.GetTextExtent("国国", 4);
  EXPECT_GT(extent.cx, 12);
  mem.SelectObject(pOldFont);
  mem.SelectObject(pOld);
}

TEST(Drawing, RegionsAndStockObjects) {
  CRgn a, b, both;
  ASSERT_TRUE(a.CreateRectRgn(0, 0, 10, 10));
  ASSERT_TRUE(b.CreateRectRgn(5, 5, 15, 15));
  // CombineRgn writes into a region that exists already, so an empty one is created first.
  ASSERT_TRUE(both.CreateRectRgn(0, 0, 0, 0));
  EXPECT_EQ(COMPLEXREGION, both.CombineRgn(&a, &b, RGN_OR));
  // (12, 12) lies in b alone. (12, 2) is within the common bounding box but in neither square, so
  // the union is not just that box.
  EXPECT_TRUE(both.PtInRegion(12, 12));
  EXPECT_FALSE(both.PtInRegion(12, 2));
  CRect box;
  both.GetRgnBox(&box);
  EXPECT_EQ(CRect(0, 0, 15, 15), box);
  CRgn round;
  ASSERT_TRUE(round.CreateRoundRectRgn(0, 0, 20, 20, 5, 5));
  // The rounding cuts off the corner pixel.
  EXPECT_FALSE(round.PtInRegion(0, 0));
  EXPECT_TRUE(round.PtInRegion(10, 10));
  // A wrapper of a stock object never deletes it.
  CGdiObject* pStock = CGdiObject::FromHandle(::GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(pStock, CGdiObject::FromHandle(::GetStockObject(WHITE_BRUSH)));
  AfxSweepTemporaryObjects();
  // The wrapper is gone after the sweep, but the brush it wrapped must still be a valid object.
  EXPECT_NE(0u, (UINT)::GetObjectType(::GetStockObject(WHITE_BRUSH)));
}

// ---------------------------------------------------------------------------------------------
// Hosted controls: a control supplied by a factory answers properties and reports events.

// The smallest control: property 0xE2 is a text, every other id is unknown.
class CTextControl final : public IDispatch {
 public:
  // Starts at 1, the reference that belongs to whoever creates the object. Plain counting is
  // enough while a single thread uses it.
  LONG refs = 1;
  // Knows two interfaces and counts a new reference for each pointer it gives out; for others it
  // clears the pointer, as COM requires.
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override {
    // Kept in a local because refs no longer exists after the delete.
    ULONG n = --refs;
    if (!n) {
      s_released++;
      delete this;
    }
    return n;
  }
  STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override { *pctinfo = 0; return S_OK; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // Answers a read of property 0xE2 only; the read of 0x99 in the test ends in the error. The
  // returned BSTR belongs to the caller, who has to free it.
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
    if (id != 0xE2 || !(flags & DISPATCH_PROPERTYGET) || !result)
      return DISP_E_MEMBERNOTFOUND;
    result->vt = VT_BSTR;
    result->bstrVal = ::SysAllocString(L"SN-\u4E2D" L"42");
    return S_OK;
  }
  // Static, because the test reads it when the object is already gone.
  static int s_released;
};
int CTextControl::s_released = 0;

const CLSID kProbeControl = {0x0D0C0B0A, 0x1111, 0x2222, {0x33, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x66}};

// Passes the object's first reference to the caller, who has to release it.
IUnknown* MakeTextControl(HWND, REFCLSID) { return new CTextControl(); }

class CEventDlg : public CDialog {
 public:
  CEventDlg() : CDialog(IDD_PROBE) {}
  CWnd m_reader;
  std::vector<std::string> events;
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_READER, m_reader); }
  // The parameters must match the VTS list of the sink entry in type and order. pHandled points to
  // a BOOL whose value goes back to the control.
  void OnReaderChanged(LPCTSTR text, long n, BOOL* pHandled) {
    events.push_back(std::string(text) + "/" + std::to_string(n));
    *pHandled = TRUE;
  }
  DECLARE_EVENTSINK_MAP()
};

BEGIN_EVENTSINK_MAP(CEventDlg, CDialog)
  ON_EVENT(CEventDlg, IDC_READER, 7, &CEventDlg::OnReaderChanged, VTS_BSTR VTS_I4 VTS_PBOOL)
END_EVENTSINK_MAP()

TEST(HostedControls, FactoryControlAnswersPropertiesAndReportsEvents) {
  // Must come before Create, since the site gets its control while the dialog's windows are made.
  AfxRegisterOleControlFactory(kProbeControl, MakeTextControl);
  // The test compares against this earlier value and so does not rely on the counter starting at
  // 0.
  int releasedBefore = CTextControl::s_released;
  {
    CEventDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_PROBE));
    ASSERT_NE(nullptr, dlg.m_reader.GetControlUnknown());
    CString serial;
    dlg.m_reader.InvokeHelper(0xE2, DISPATCH_PROPERTYGET, VT_BSTR, &serial, NULL);
    EXPECT_STREQ("SN-中42", (LPCTSTR)serial);
    // A read of an unknown property must leave this value as it was.
    long unknown = 5;
    dlg.m_reader.InvokeHelper(0x99, DISPATCH_PROPERTYGET, VT_I4, &unknown, NULL);
    EXPECT_EQ(5, unknown);

    // Arguments arrive last first; the handler's BOOL* goes back to the control.
    VARIANT args[3];
    VARIANT_BOOL handled = VARIANT_FALSE;
    args[2].vt = VT_BSTR;
    args[2].bstrVal = ::SysAllocString(L"\x4E2D");
    args[1].vt = VT_I4;
    args[1].lVal = 9;
    args[0].vt = VT_BOOL | VT_BYREF;
    args[0].pboolVal = &handled;
    DISPPARAMS params = {args, NULL, 3, 0};
    EXPECT_TRUE(AfxFireControlEvent(dlg.m_reader.m_hWnd, 7, &params));
    // There is no entry for event 8, so the call reports FALSE and the list below holds one event
    // only.
    EXPECT_FALSE(AfxFireControlEvent(dlg.m_reader.m_hWnd, 8, &params));
    ASSERT_EQ(1u, dlg.events.size());
    EXPECT_EQ("中/9", dlg.events[0]);
    // The handler stored TRUE, which is 1, while VARIANT_TRUE is -1, so the value has to be
    // converted on its way back.
    EXPECT_EQ(VARIANT_TRUE, handled);
    ::SysFreeString(args[2].bstrVal);
    dlg.DestroyWindow();
  }
  // The site lets go of its control with its window.
  EXPECT_EQ(releasedBefore + 1, CTextControl::s_released);
  // Takes the factory out again; the CProbeDlg test uses the same template and expects no control
  // behind the item.
  AfxRegisterOleControlFactory(kProbeControl, NULL);
}

class CPageDlg : public CDHtmlDialog {
 public:
  CPageDlg() : CDHtmlDialog(IDD_PROBE, 0) {}
  std::vector<std::string> completed;
  // Calls the base first and then notes the address, so the test can count the completed pages.
  void OnDocumentComplete(LPDISPATCH pDisp, LPCTSTR szUrl) override {
    CDHtmlDialog::OnDocumentComplete(pDisp, szUrl);
    completed.push_back(szUrl);
  }
};

TEST(HostedControls, HtmlDialogOpensWithoutABrowserEngine) {
  CPageDlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_PROBE));
  EXPECT_EQ(nullptr, dlg.m_pBrowserApp);
  CWnd* pSite = dlg.GetDlgItem(AFX_IDC_BROWSER);
  ASSERT_NE(nullptr, pSite);
  // Without a browser nothing is loaded: the dialog only remembers the address, and no completion
  // is reported until the test fires the event itself.
  dlg.Navigate("http://127.0.0.1/tree.html");
  CString url;
  dlg.GetCurrentUrl(url);
  EXPECT_STREQ("http://127.0.0.1/tree.html", (LPCTSTR)url);
  EXPECT_TRUE(dlg.completed.empty());

  // What a browser stand-in would report when the page has loaded.
  VARIANT args[2];
  // The last parameter comes first, so args[1] is pDisp and args[0] the address. The address is a
  // VARIANT passed by reference and must outlive the call.
  args[1].vt = VT_DISPATCH;
  args[1].pdispVal = NULL;
  VARIANT address;
  address.vt = VT_BSTR;
  address.bstrVal = ::SysAllocString(L"http://127.0.0.1/done.html");
  args[0].vt = VT_VARIANT | VT_BYREF;
  args[0].pvarVal = &address;
  DISPPARAMS params = {args, NULL, 2, 0};
  // Event 259 has to arrive in OnDocumentComplete with the address unwrapped to plain text.
  EXPECT_TRUE(AfxFireControlEvent(pSite->m_hWnd, 259, &params));
  ASSERT_EQ(1u, dlg.completed.size());
  EXPECT_EQ("http://127.0.0.1/done.html", dlg.completed[0]);
  ::SysFreeString(address.bstrVal);
  dlg.DestroyWindow();
}

// ---------------------------------------------------------------------------------------------
// Common controls.

TEST(CommonControls, ImageListCellsProgressRangeAndTooltipTools) {
  // A strip of two 4 x 4 cells, red then blue, cut into an image list and drawn back.
  CDC mem;
  mem.CreateCompatibleDC(NULL);
  DWORD* pBits = NULL;
  CBitmap strip;
  ASSERT_TRUE(strip.Attach(MakeDib(8, 4, &pBits)));
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 8; x++)
      pBits[y * 8 + x] = x < 4 ? 0x00FF0000 : 0x000000FF;
  CImageList images;
  ASSERT_TRUE(images.Create(4, 4, ILC_COLOR24, 2, 1));
  // Add returns the index of the first new image. The strip is 8 pixels wide, which makes 8 / 4 =
  // 2 cells of 4.
  EXPECT_EQ(0, images.Add(&strip, RGB(0, 0, 0)));
  EXPECT_EQ(2, images.GetImageCount());

  DWORD* pTarget = NULL;
  CBitmap target;
  target.Attach(MakeDib(10, 4, &pTarget));
  CBitmap* pOld = mem.SelectObject(&target);
  mem.FillSolidRect(0, 0, 10, 4, RGB(255, 255, 255));
  // Cell 1 is the blue one and covers x 5 to 8, so (6, 2) turns blue and (2, 2) stays white.
  EXPECT_TRUE(images.Draw(&mem, 1, CPoint(5, 0), ILD_NORMAL));
  EXPECT_EQ(RGB(0, 0, 255), mem.GetPixel(6, 2));
  EXPECT_EQ(RGB(255, 255, 255), mem.GetPixel(2, 2));
  mem.SelectObject(pOld);

  CHostWnd host;
  ASSERT_TRUE(host.CreateHost());
  CProgressCtrl progress;
  ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE | PBS_SMOOTH, CRect(0, 0, 100, 10), &host, 5));
  progress.SetRange(0, 7);
  progress.SetPos(3);
  // -1 lies outside the range set above, so both values must have been written by GetRange.
  int lo = -1, hi = -1;
  progress.GetRange(lo, hi);
  EXPECT_EQ(0, lo);
  EXPECT_EQ(7, hi);
  EXPECT_EQ(3, progress.GetPos());

  CToolTipCtrl tips;
  ASSERT_TRUE(tips.Create(&host));
  // A tool with an empty text still counts as a tool, and DelTool below finds it again by its
  // window.
  EXPECT_TRUE(tips.AddTool(&progress, ""));
  EXPECT_EQ(1, tips.GetToolCount());
  tips.SetDelayTime(1000);
  tips.Activate(TRUE);
  tips.DelTool(&progress);
  EXPECT_EQ(0, tips.GetToolCount());
  host.DestroyWindow();
}

}  // namespace
