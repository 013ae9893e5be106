// The skinned dialog: theme loading, the non-client hit test, caption buttons and their cells,
// hosted buttons, control colours and GDI use over many repaints.
#include <gtest/gtest.h>

#include <FlatEditX.h>
#include <NewSkinDlgEx.h>

#include <vector>

#include "TestSupport.h"
#include "controls_test_res.h"

using namespace controls_test;

namespace {

// Tests give points relative to the window's top-left corner. HitAt adds kX and kY to make the
// screen coordinates that WM_NCHITTEST expects, and distances from the right edge are taken from
// kW.
const int kX = 100, kY = 100, kW = 400, kH = 300;

// A skinned dialog that records the commands and clicks it receives instead of acting on them.
// Tests can drive the caption through NcDown and NcUp and read the three vectors afterwards. It
// also makes the base class's DrawButton and GetButtonRect callable from a test.
class TestSkinDlg : public CNewSkinDlgEx {
 public:
  TestSkinDlg(UINT nID, const char* theme) : CNewSkinDlgEx(nID), m_nID(nID) { m_strThemeFile = theme; }
  // The window is destroyed here, while the object is still a TestSkinDlg and its message map
  // still applies. Tests that only call LoadSkin never create a window, hence the check.
  ~TestSkinDlg() {
    if (::IsWindow(m_hWnd))
      DestroyWindow();
  }
  // The explicit size overrides whatever the dialog template yields, so the points computed from
  // kW and kH hold.
  BOOL Open() {
    if (!Create(m_nID))
      return FALSE;
    MoveWindow(kX, kY, kW, kH);
    return TRUE;
  }
  // HitAt(380, 10) asks about screen point (480, 110). The message goes straight to this window,
  // so neither the real cursor nor overlapping windows matter.
  LRESULT HitAt(int x, int y) { return SendMessage(WM_NCHITTEST, 0, MAKELPARAM(kX + x, kY + y)); }
  // The hit code travels in wParam and the point is the same for every code, so the tests tell the
  // buttons apart by code alone.
  void NcDown(UINT code) { SendMessage(WM_NCLBUTTONDOWN, code, MAKELPARAM(kX + 1, kY + 1)); }
  void NcUp(UINT code) { SendMessage(WM_NCLBUTTONUP, code, MAKELPARAM(kX + 1, kY + 1)); }
  using CNewSkinDlgEx::DrawButton;
  using CNewSkinDlgEx::GetButtonRect;

  // SC_ values with the low four bits masked off, because Windows uses those bits internally and a
  // plain comparison with SC_CLOSE could fail.
  std::vector<UINT> sysCommands;
  // The wParam of each WM_CAPTION_COMMAND, which for a custom button is the Command number from
  // its theme entry.
  std::vector<WPARAM> captionCommands;
  std::vector<CButtonUtility*> clicked;

  // Recorded and not passed on, so nothing really closes or minimises.
  afx_msg void OnSysCommand(UINT nID, LPARAM) { sysCommands.push_back(nID & 0xFFF0); }
  afx_msg LRESULT OnCaptionCommand(WPARAM wParam, LPARAM) {
    captionCommands.push_back(wParam);
    return 0;
  }
  void OnButtonClicked(CButtonUtility* pButton) override { clicked.push_back(pButton); }

 private:
  UINT m_nID;
  DECLARE_MESSAGE_MAP()
};

// A derived class's map is searched before its base's, so these two handlers get the messages
// ahead of CNewSkinDlgEx.
BEGIN_MESSAGE_MAP(TestSkinDlg, CNewSkinDlgEx)
  ON_WM_SYSCOMMAND()
  ON_MESSAGE(WM_CAPTION_COMMAND, &TestSkinDlg::OnCaptionCommand)
END_MESSAGE_MAP()

// ---------------------------------------------------------------------------------------------

class ThemeFiles : public ::testing::Test {
 protected:
  // The themes name their images without a folder, so the images are put beside the XML files that
  // Write creates. TempFolder returns one folder for the whole process, so later tests find the
  // copies already there; FALSE lets them be overwritten.
  void SetUp() override {
    m_folder = TempFolder();
    const char* images[] = {"close.bmp", "custom.bmp", "min.bmp", "title.png", "bottom.bmp"};
    for (const char* image : images)
      ::CopyFileA(SkinsFolder() + image, m_folder + image, FALSE);
  }
  // Returns the full path, ready for LoadSkin. A name used twice replaces the earlier file.
  CString Write(const char* name, const char* xml) {
    CString path = m_folder + name;
    WriteBytes(path, xml);
    return path;
  }
  CString m_folder;
};

// Opens elements without closing them: Nested(2) is "<T><T>". The text is therefore malformed as
// well as deep, and loading it has to fail without exhausting the stack.
std::string Nested(int levels) {
  std::string text;
  for (int i = 0; i < levels; ++i)
    text += "<T>";
  return text;
}

// FRAME and CLOSE are macros rather than constants so that the compiler joins them with the
// neighbouring literals into one XML string.
#define FRAME "<Skin><Main Top=\"title.png\" Bottom=\"bottom.bmp\"/><Title TextShift=\"8\"/></Skin>"
#define CLOSE "<Close Image=\"close.bmp\" Action=\"0\" XCoord=\"31\" YCoord=\"0\"/>"

// One theme and the state expected after LoadSkin, including what remains loaded when it returns
// FALSE.
struct ThemeCase {
  const char* name;
  const char* xml;  // NULL: no file at all
  BOOL result;
  // 0 when no title image was loaded.
  int titleHeight;
  bool closeLoaded;
  // Command numbers of the custom buttons in document order; empty when the theme has none.
  std::vector<int> commands;
};

// A FALSE result does not mean an empty dialog. Without Colours the load fails, yet the title
// height is 30 and the close button is there; without Skin, the SysButton section that follows is
// not loaded either.
TEST_F(ThemeFiles, LoadSkinResultAndWhatStaysLoaded) {
  // The table keeps only the c_str() pointer, so this string has to outlive it.
  const std::string deep = Nested(14000);
  const ThemeCase cases[] = {
      {"complete", "<T>" FRAME "<SysButton>" CLOSE "</SysButton><Colours/></T>", TRUE, 30, true, {}},
      {"no Colours", "<T>" FRAME "<SysButton>" CLOSE "</SysButton></T>", FALSE, 30, true, {}},
      {"no SysButton", "<T>" FRAME "<Colours/></T>", FALSE, 30, false, {}},
      {"no Skin", "<T><SysButton>" CLOSE "</SysButton><Colours/></T>", FALSE, 0, false, {}},
      {"not well-formed", "<T><Skin><Main Top=\"title.png\">", FALSE, 0, false, {}},
      {"missing file", NULL, FALSE, 0, false, {}},
      {"Main without Top", "<T><Skin><Main Bottom=\"bottom.bmp\"/></Skin><SysButton>" CLOSE "</SysButton><Colours/></T>",
       TRUE, 0, true, {}},
      {"unknown action skipped",
       "<T>" FRAME "<SysButton><X Image=\"close.bmp\" Action=\"5\" XCoord=\"60\"/></SysButton><Colours/></T>", TRUE, 30,
       false, {}},
      {"custom buttons in document order",
       "<T>" FRAME "<SysButton>" CLOSE
       "<A Image=\"custom.bmp\" Action=\"7\" Text=\"一\" Command=\"41\" XCoord=\"90\"/>"
       "<B Image=\"min.bmp\" Action=\"7\" Text=\"二\" Command=\"42\" XCoord=\"140\"/></SysButton><Colours/></T>",
       TRUE, 30, true, {41, 42}},
      {"nested 14,000 levels deep", deep.c_str(), FALSE, 0, false, {}},
  };
  int n = 0;
  for (const ThemeCase& c : cases) {
    CString file;
    file.Format("theme_case_%d.xml", n++);
    // absent.xml is never written, which makes it the missing file.
    CString path = c.xml ? Write(file, c.xml) : m_folder + "absent.xml";
    // The constructor's theme name plays no part here, since LoadSkin is called directly and no
    // window is created.
    TestSkinDlg dlg(IDD_FIXED, "unused.xml");
    EXPECT_EQ(c.result, dlg.LoadSkin(path)) << c.name;
    EXPECT_EQ(c.titleHeight, dlg.GetTitleHeight()) << c.name;
    // Button 0 is the close button, and an empty rectangle stands for a button that was not
    // loaded.
    EXPECT_EQ(c.closeLoaded, !dlg.GetButtonRect(0).IsRectEmpty()) << c.name;
    // The sizes must agree before the loop below uses the indexes, so a mismatch ends the test.
    ASSERT_EQ((int)c.commands.size(), dlg.GetCustomButtonCount()) << c.name;
    for (size_t i = 0; i < c.commands.size(); ++i)
      EXPECT_EQ(c.commands[i], dlg.GetCustomButtonCommand((int)i)) << c.name;
  }
}

// Loading the same theme twice must leave two custom buttons, not four. Loading a theme without
// them must then leave none.
TEST_F(ThemeFiles, LoadingAThemeAgainReplacesItsCaptionButtons) {
  CString customs = Write("customs.xml", "<T>" FRAME "<SysButton>" CLOSE
                          "<A Image=\"custom.bmp\" Action=\"7\" Command=\"41\" XCoord=\"90\"/>"
                          "<B Image=\"custom.bmp\" Action=\"7\" Command=\"42\" XCoord=\"140\"/></SysButton><Colours/></T>");
  CString plain = Write("plain.xml", "<T>" FRAME "<SysButton><M Image=\"min.bmp\" Action=\"3\" XCoord=\"60\"/></SysButton><Colours/></T>");
  TestSkinDlg dlg(IDD_FIXED, "unused.xml");
  ASSERT_TRUE(dlg.LoadSkin(customs));
  ASSERT_TRUE(dlg.LoadSkin(customs));
  ASSERT_EQ(2, dlg.GetCustomButtonCount());
  EXPECT_EQ(41, dlg.GetCustomButtonCommand(0));
  EXPECT_EQ(42, dlg.GetCustomButtonCommand(1));
  ASSERT_TRUE(dlg.LoadSkin(plain));
  EXPECT_EQ(0, dlg.GetCustomButtonCount());
  EXPECT_TRUE(dlg.GetButtonRect(0).IsRectEmpty()) << "the old theme's close button is gone";
}

// ---------------------------------------------------------------------------------------------

struct HitCase {
  const char* name;
  // Relative to the window's top-left corner, not to the screen.
  int x, y;
  // Expected codes for the dialog with a sizing frame and for the one without.
  LRESULT resizable, fixed;
};

// With kW at 400, the close button spans x 369 to 396, so the point 380 lies inside it; 355 lies
// in maximise (342 to 369) and 330 in minimise (315 to 342). On the fixed dialog the last two
// points are plain caption. The bottom band starts at y 296, so 298 is in it, and y 31 is just
// past the 30-pixel title.
TEST(SkinDialog, NonClientHitTestTable) {
  // theme.xml: title 30, bottom band 4; close at 31, maximise at 58, minimise at 85 from the
  // right edge, each 27 x 22. The fixed dialog has neither minimise nor maximise box.
  const HitCase cases[] = {
      {"close", kW - 20, 10, HTCLOSE, HTCLOSE},
      {"maximise", kW - 45, 10, HTMAXBUTTON, HTCAPTION},
      {"minimise", kW - 70, 10, HTMINBUTTON, HTCAPTION},
      {"system menu corner", 3, 8, HTSYSMENU, HTSYSMENU},
      {"top band over the caption", 200, 2, HTTOP, HTCLIENT},
      {"caption", 200, 15, HTCAPTION, HTCAPTION},
      {"bottom band over the client", 200, kH - 2, HTBOTTOM, HTCLIENT},
      {"client", 200, 150, HTCLIENT, HTCLIENT},
      {"below the title bar", 200, 31, HTCLIENT, HTCLIENT},
  };
  // Both windows occupy the same screen area. That is harmless because each message is sent to a
  // chosen window.
  TestSkinDlg resizable(IDD_RESIZABLE, "theme.xml");
  TestSkinDlg fixed(IDD_FIXED, "theme.xml");
  ASSERT_TRUE(resizable.Open());
  ASSERT_TRUE(fixed.Open());
  for (const HitCase& c : cases) {
    EXPECT_EQ(c.resizable, resizable.HitAt(c.x, c.y)) << c.name;
    EXPECT_EQ(c.fixed, fixed.HitAt(c.x, c.y)) << c.name;
  }
  // Caption buttons get the hand cursor.
  EXPECT_TRUE(resizable.SendMessage(WM_SETCURSOR, (WPARAM)resizable.m_hWnd, MAKELPARAM(HTCLOSE, WM_MOUSEMOVE)));
  // 27000 is the hit code of the first custom caption button. A TRUE result shows that the message
  // was handled; the cursor's shape is not checked.
  EXPECT_TRUE(resizable.SendMessage(WM_SETCURSOR, (WPARAM)resizable.m_hWnd, MAKELPARAM(27000, WM_MOUSEMOVE)));
  // The system caption and its buttons are gone; the resize frame stays.
  EXPECT_EQ(0u, resizable.GetStyle() & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  EXPECT_NE(0u, resizable.GetStyle() & WS_THICKFRAME);
}

// Each pair of NcDown and NcUp is one press and release. The mismatched pairs come first and must
// leave the list empty, so the counts 1, 2 and 3 further down belong to the matching pairs.
TEST(SkinDialog, CaptionButtonActsOnlyWhenReleasedWhereItWasPressed) {
  TestSkinDlg dlg(IDD_RESIZABLE, "theme.xml");
  ASSERT_TRUE(dlg.Open());

  dlg.NcDown(HTMINBUTTON);
  dlg.NcUp(HTCLOSE);
  // The close command is posted, so an empty list proves something only after the queue has been
  // emptied.
  PumpFor(50);
  EXPECT_TRUE(dlg.sysCommands.empty()) << "press on minimise, release on close";
  EXPECT_TRUE(::IsWindow(dlg.m_hWnd));

  // This also shows that the mismatched release before it ended the earlier press.
  dlg.NcUp(HTCLOSE);
  PumpFor(50);
  EXPECT_TRUE(dlg.sysCommands.empty()) << "release without a press";

  dlg.NcDown(HTCLOSE);
  dlg.NcUp(HTCAPTION);
  PumpFor(50);
  EXPECT_TRUE(dlg.sysCommands.empty()) << "release over the caption";

  // A mouse move over the same button between press and release must not cancel the press.
  dlg.NcDown(HTMINBUTTON);
  dlg.SendMessage(WM_NCMOUSEMOVE, HTMINBUTTON, MAKELPARAM(kX + kW - 70, kY + 10));
  dlg.NcUp(HTMINBUTTON);
  // No pumping here: the minimise command has to arrive while the release is being handled.
  ASSERT_EQ(1u, dlg.sysCommands.size());
  EXPECT_EQ((UINT)SC_MINIMIZE, dlg.sysCommands[0]);

  dlg.NcDown(HTMAXBUTTON);
  dlg.NcUp(HTMAXBUTTON);
  ASSERT_EQ(2u, dlg.sysCommands.size());
  EXPECT_EQ((UINT)SC_MAXIMIZE, dlg.sysCommands[1]);

  dlg.NcDown(HTCLOSE);
  dlg.NcUp(HTCLOSE);
  EXPECT_EQ(2u, dlg.sysCommands.size()) << "the close command is posted, not sent";
  PumpFor(50);
  ASSERT_EQ(3u, dlg.sysCommands.size());
  EXPECT_EQ((UINT)SC_CLOSE, dlg.sysCommands[2]);
  // The system buttons must not also report through WM_CAPTION_COMMAND.
  EXPECT_TRUE(dlg.captionCommands.empty());
}

TEST(SkinDialog, CustomCaptionButtonsHitCodesAndCommands) {
  // theme2.xml: four custom buttons, 44 x 22 cells, at 104, 150, 196 and 242 from the right.
  TestSkinDlg dlg(IDD_FIXED, "theme2.xml");
  ASSERT_TRUE(dlg.Open());
  ASSERT_EQ(4, dlg.GetCustomButtonCount());
  const int xCoords[] = {104, 150, 196, 242};
  const WPARAM commands[] = {116, 114, 113, 112};
  for (int i = 0; i < 4; ++i) {
    // Adding 22 hits the middle of the 44-pixel cell. For the first button x is 400 - 104 + 22 =
    // 318, within 296 to 340.
    LRESULT code = dlg.HitAt(kW - xCoords[i] + 22, 14);
    // Hit codes count up from 27000 in the order of the buttons' indexes.
    EXPECT_EQ(27000 + i, code) << "button " << i;
    dlg.NcDown((UINT)code);
    dlg.NcUp((UINT)code);
  }
  // Compared without pumping, so these commands have to be sent, not posted, and in the order of
  // the presses.
  EXPECT_EQ(std::vector<WPARAM>(commands, commands + 4), dlg.captionCommands);
  EXPECT_TRUE(dlg.sysCommands.empty());

  // WM_CAPTION_COMMAND is the message number the main program handles.
  EXPECT_EQ(0x04D1, WM_CAPTION_COMMAND);
}

TEST(SkinDialog, CaptionButtonCellsByState) {
  TestSkinDlg dlg(IDD_RESIZABLE, "theme.xml");
  ASSERT_TRUE(dlg.Open());
  CRect rect = dlg.GetButtonRect(0);
  // XCoord is the distance of the cell's left edge from the right edge of the window: 400 - 31 =
  // 369, and 27 more gives 396.
  ASSERT_EQ(CRect(kW - 31, 0, kW - 4, 22), rect);
  // Cells of close.bmp: normal, pressed, hover; the corner pixel is the magenta key.
  const COLORREF cells[] = {RGB(200, 40, 40), RGB(120, 10, 10), RGB(240, 90, 90)};
  for (int state = 0; state < 3; ++state) {
    // A fresh canvas for each state keeps pixels of the previous state from passing the check. It
    // is as wide as the window because the button is drawn at its window coordinates.
    Canvas canvas(kW, 40, RGB(1, 2, 3));
    EXPECT_TRUE(dlg.DrawButton(canvas.dc(), 0, state));
    EXPECT_EQ(ColourText(cells[state]), ColourText(canvas.Pixel(rect.left + 3, rect.top + 3))) << "state " << state;
    EXPECT_EQ(ColourText(RGB(1, 2, 3)), ColourText(canvas.Pixel(rect.left, rect.top))) << "key, state " << state;
  }
}

// ---------------------------------------------------------------------------------------------

class HostedButtons : public ::testing::Test {
 protected:
  // Builds a strip of four 30 x 20 cells whose red values are 20, 60, 100 and 140, so each cell
  // has a colour of its own.
  void SetUp() override {
    m_strip.Create(120, 20, 24);
    HDC hDC = m_strip.GetDC();
    for (int i = 0; i < 4; ++i) {
      RECT cell = {i * 30, 0, i * 30 + 30, 20};
      HBRUSH hBrush = ::CreateSolidBrush(RGB(40 * i + 20, 100, 100));
      ::FillRect(hDC, &cell, hBrush);
      ::DeleteObject(hBrush);
    }
    // CImage requires every GetDC to be matched by a ReleaseDC, which also deselects the bitmap.
    m_strip.ReleaseDC();
  }
  // Buttons are given a pointer to this image. The fixture outlives the test body, and so the
  // buttons declared in it.
  CImage m_strip;
};

TEST_F(HostedButtons, ClickReportedOnceAndNeverForLabelsOrStaleFlags) {
  TestSkinDlg dlg(IDD_FIXED, "theme3.xml");
  ASSERT_TRUE(dlg.Open());
  CButtonUtility push(&dlg), label(&dlg);
  push.LoadButtonImage(&m_strip, 1);
  push.MoveWnd(10, 10, 90, 24);
  label.SetTextLabelStyle();
  label.SetTitle("标签");
  label.MoveWnd(10, 50, 90, 24);
  dlg.AddControl(&push);
  dlg.AddControl(&push);  // a second registration is ignored
  dlg.AddControl(&label);

  // Client coordinates. The push button was placed at (10, 10) and the label at (10, 50), both 90
  // x 24, so the first two points are inside them and the third is in neither.
  const LPARAM onPush = MAKELPARAM(20, 20), onLabel = MAKELPARAM(20, 60), elsewhere = MAKELPARAM(200, 200);
  dlg.SendMessage(WM_MOUSEMOVE, 0, onPush);
  dlg.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, onPush);
  dlg.SendMessage(WM_LBUTTONUP, 0, onPush);
  // If the second AddControl had counted, this one click would be reported twice.
  ASSERT_EQ(1u, dlg.clicked.size());
  EXPECT_EQ(&push, dlg.clicked[0]);

  // No timer tick has cleared the press flag yet: a press elsewhere and a release over the
  // button is no click, and neither is a release that follows no press at all.
  dlg.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, elsewhere);
  dlg.SendMessage(WM_LBUTTONUP, 0, onPush);
  // The second release has no press before it.
  dlg.SendMessage(WM_LBUTTONUP, 0, onPush);
  EXPECT_EQ(1u, dlg.clicked.size());

  dlg.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, onLabel);
  dlg.SendMessage(WM_LBUTTONUP, 0, onLabel);
  EXPECT_EQ(1u, dlg.clicked.size()) << "a label is never clicked";

  push.EnableWindow(FALSE);
  dlg.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, onPush);
  dlg.SendMessage(WM_LBUTTONUP, 0, onPush);
  EXPECT_EQ(1u, dlg.clicked.size()) << "a disabled button is never clicked";
}

TEST(SkinDialog, ControlColourBrushesAreCachedAndFollowTheBackground) {
  TestSkinDlg dlg(IDD_RESIZABLE, "theme.xml");
  ASSERT_TRUE(dlg.Open());
  // The dialog sets text colour, background colour and mode on the DC it is handed, so a memory DC
  // lets the test read them back.
  Canvas canvas(10, 10);
  HDC hDC = canvas.dc()->GetSafeHdc();
  HWND hLabel = ::GetDlgItem(dlg.m_hWnd, IDC_LABEL);
  HWND hEdit = ::GetDlgItem(dlg.m_hWnd, IDC_EDIT);
  HWND hEditOff = ::GetDlgItem(dlg.m_hWnd, IDC_EDIT_OFF);
  // Reads the colour out of the brush, so brushes can be judged by what they paint and not only by
  // handle.
  auto colourOf = [](HBRUSH hBrush) {
    LOGBRUSH lb = {};
    ::GetObject(hBrush, sizeof(lb), &lb);
    return lb.lbColor;
  };

  HBRUSH first = (HBRUSH)dlg.SendMessage(WM_CTLCOLORSTATIC, (WPARAM)hDC, (LPARAM)hLabel);
  HBRUSH second = (HBRUSH)dlg.SendMessage(WM_CTLCOLORSTATIC, (WPARAM)hDC, (LPARAM)hLabel);
  // Equal handles show that the second message reused the brush.
  EXPECT_EQ(first, second);
  EXPECT_EQ(RGB(255, 255, 255), colourOf(first));
  EXPECT_EQ(TRANSPARENT, ::GetBkMode(hDC));

  // The cached brush has to be replaced now, or the label would keep the old background.
  dlg.SetBkgndColor(RGB(10, 20, 30));
  HBRUSH third = (HBRUSH)dlg.SendMessage(WM_CTLCOLORSTATIC, (WPARAM)hDC, (LPARAM)hLabel);
  EXPECT_EQ(RGB(10, 20, 30), colourOf(third));
  EXPECT_EQ(RGB(10, 20, 30), ::GetBkColor(hDC));

  // Edits do not follow the dialog background: the enabled one stays white and the IDC_EDIT_OFF
  // one is light grey.
  EXPECT_EQ(RGB(255, 255, 255), colourOf((HBRUSH)dlg.SendMessage(WM_CTLCOLOREDIT, (WPARAM)hDC, (LPARAM)hEdit)));
  EXPECT_EQ(RGB(240, 240, 242), colourOf((HBRUSH)dlg.SendMessage(WM_CTLCOLOREDIT, (WPARAM)hDC, (LPARAM)hEditOff)));

  // A flat edit colours itself first; the dialog's colouring follows and keeps its text colour.
  CFlatEditX flat;
  ASSERT_TRUE(flat.SubclassWindow(hEdit));
  ::SetTextColor(hDC, RGB(0, 0, 0));
  // The text colour was just set to black, so the 30, 30, 30 found below must have been set during
  // this message.
  HBRUSH edit = (HBRUSH)dlg.SendMessage(WM_CTLCOLOREDIT, (WPARAM)hDC, (LPARAM)hEdit);
  EXPECT_EQ(RGB(30, 30, 30), ::GetTextColor(hDC));
  EXPECT_EQ(RGB(255, 255, 255), ::GetBkColor(hDC));
  EXPECT_EQ(RGB(255, 255, 255), colourOf(edit));

  // Taken after every kind of message has been sent once, so brushes created on first use are
  // already counted. One new brush per message would add 2,000 objects against the 2 allowed.
  int before = GdiObjectCount();
  for (int i = 0; i < 1000; ++i) {
    dlg.SendMessage(WM_CTLCOLORSTATIC, (WPARAM)hDC, (LPARAM)hLabel);
    dlg.SendMessage(WM_CTLCOLOREDIT, (WPARAM)hDC, (LPARAM)hEdit);
  }
  EXPECT_LE(GdiObjectCount() - before, 2) << "control colours must not create a brush per message";
}

TEST_F(HostedButtons, GdiObjectsStableOverAThousandRepaints) {
  TestSkinDlg dlg(IDD_RESIZABLE, "theme.xml");
  ASSERT_TRUE(dlg.Open());
  // The window has to be visible for repaints to reach the painting code. This mode shows it
  // without taking the activation.
  dlg.ShowWindow(SW_SHOWNOACTIVATE);
  CButtonUtility push(&dlg), check(&dlg), radio(&dlg), link(&dlg);
  push.LoadButtonImage(&m_strip, 1);
  push.MoveWnd(10, 10, 90, 24);
  push.SetTitle("按钮");
  check.SetCheckButtonStyle();
  check.SetTitle("复选");
  check.MoveWnd(10, 40, 90, 20);
  radio.SetRadioButtonStyle();
  radio.SetTitle("单选");
  radio.MoveWnd(10, 70, 90, 20);
  link.SetTextLinkStyle();
  link.SetTitle("链接");
  link.MoveWnd(10, 100, 90, 20);
  CButtonUtility* all[] = {&push, &check, &radio, &link};
  for (CButtonUtility* p : all)
    dlg.AddControl(p);

  // Moving onto the close button and off again changes its hover state. RDW_FRAME includes the
  // caption in the redraw, and RDW_UPDATENOW paints before the call returns, so no message loop is
  // needed.
  auto repaint = [&]() {
    dlg.SendMessage(WM_NCMOUSEMOVE, HTCLOSE, 0);
    dlg.SendMessage(WM_NCMOUSEMOVE, HTCAPTION, 0);
    ::RedrawWindow(dlg.m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
  };
  // Objects created on the first paints and then kept should exist before anything is counted.
  for (int i = 0; i < 5; ++i)
    repaint();
  // The count must see a leak at all: three brushes more are three objects more.
  int base = GdiObjectCount();
  HBRUSH probes[3];
  for (HBRUSH& h : probes)
    h = ::CreateSolidBrush(RGB(1, 2, 3));
  EXPECT_EQ(base + 3, GdiObjectCount());
  for (HBRUSH h : probes)
    ::DeleteObject(h);
  // Counted again once the probes are deleted, so they do not raise the baseline and hide a leak
  // of the same size.
  int before = GdiObjectCount();
  for (int i = 0; i < 1000; ++i)
    repaint();
  EXPECT_LE(GdiObjectCount() - before, 2);
}

}  // namespace
