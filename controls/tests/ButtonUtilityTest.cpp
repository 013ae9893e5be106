// The windowless button: its state machine, its cells by pixel, check and radio rules, the
// library's default images, image loading, and the shared hover timer.
#include <gtest/gtest.h>

#include <ButtonUtility.h>

#include "TestSupport.h"
#include "controls_test_res.h"

using namespace controls_test;

namespace {

// Four cells of 30 x 20, each cell three slices of 10 with their own colour.
COLORREF SliceColour(int cell, int slice) { return RGB(40 * cell + 20, 60 + 60 * slice, 90); }

// Red tells the cell and green the slice, so one sampled pixel shows which part of the strip was
// drawn. Cell 2, slice 1 covers x = 70 to 79 in RGB(100, 120, 90).
void MakeStrip(CImage& strip) {
  strip.Create(120, 20, 24);
  HDC hDC = strip.GetDC();
  for (int cell = 0; cell < 4; ++cell) {
    for (int slice = 0; slice < 3; ++slice) {
      RECT rc = {cell * 30 + slice * 10, 0, cell * 30 + slice * 10 + 10, 20};
      HBRUSH hBrush = ::CreateSolidBrush(SliceColour(cell, slice));
      ::FillRect(hDC, &rc, hBrush);
      ::DeleteObject(hBrush);
    }
  }
  // The bitmap stays selected into the image's own DC until this call, and a bitmap can be
  // selected into only one DC at a time, so the DC goes back before a button draws from the strip.
  strip.ReleaseDC();
}

// Gives each test a fresh host window and strip. Buttons are locals of the test body, so they are
// gone before TearDown destroys their host, and the strip whose address they receive outlives
// them.
class ButtonFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.CreateHost(50, 50, 300, 200));
    MakeStrip(m_strip);
  }
  void TearDown() override { m_host.DestroyWindow(); }
  // The middle-slice colour the button shows, drawn into a memory DC.
  COLORREF Shown(CButtonUtility& button) {
    // The canvas has the size of the host, so the button's rectangle can be used on it unchanged.
    // For a button at (10, 10) of 100 x 24 the sample is (60, 12): far from both caps.
    Canvas canvas(300, 200);
    button.Draw(canvas.dc());
    CRect r = button.GetRect();
    return canvas.Pixel(r.left + r.Width() / 2, r.top + 2);
  }
  HostWnd m_host;
  CImage m_strip;
};

// Steps of a mouse script. Move, Down and Up happen at (20, 20), inside the button used below,
// which covers 10 to 110 across and 10 to 34 down; MoveOut and UpOutside happen at (200, 150),
// well outside it.
enum Step { Move, MoveOut, Down, Up, UpOutside };

// The expected state doubles as the index of the cell that must be on show after the last step.
struct StateCase {
  const char* name;
  std::vector<Step> steps;
  int state;
  BOOL mouseDown;
};

// IsMouseDown is not the live state of the mouse button: after a full press and release it is
// still TRUE while the state is back at 0. In this table it is a move outside that turns a press
// back to FALSE, which is why coming back then shows plain hover.
TEST_F(ButtonFixture, StateMachineAndCells) {
  const StateCase cases[] = {
      {"hover", {Move}, 1, FALSE},
      {"press", {Move, Down}, 2, TRUE},
      {"release after press", {Move, Down, Up}, 0, TRUE},
      {"press dragged off", {Move, Down, MoveOut}, 0, FALSE},
      {"dragged off and back shows hover", {Move, Down, MoveOut, Move}, 1, FALSE},
      {"release without press", {Move, Up}, 0, FALSE},
      {"release outside keeps the press", {Move, Down, UpOutside}, 2, TRUE},
  };
  for (const StateCase& c : cases) {
    // A new button for each row, so no hover or press carries over from the row before.
    CButtonUtility button(&m_host);
    button.LoadButtonImage(&m_strip, 1);
    button.MoveWnd(10, 10, 100, 24);
    for (Step s : c.steps) {
      switch (s) {
        case Move: button.OnMouseMove(0, CPoint(20, 20)); break;
        case MoveOut: button.OnMouseMove(0, CPoint(200, 150)); break;
        case Down: button.OnLButtonDown(MK_LBUTTON, CPoint(20, 20)); break;
        case Up: button.OnLButtonUp(0, CPoint(20, 20)); break;
        case UpOutside: button.OnLButtonUp(0, CPoint(200, 150)); break;
      }
    }
    EXPECT_EQ(c.state, button.GetState()) << c.name;
    EXPECT_EQ(c.mouseDown, button.IsMouseDown()) << c.name;
    EXPECT_EQ(ColourText(SliceColour(c.state, 1)), ColourText(Shown(button))) << c.name;
  }
}

// The button is hovered before it is disabled. Cell 0 therefore proves that disabling overrides
// the hover cell, not merely that nothing had happened yet.
TEST_F(ButtonFixture, DisabledShowsNormalCellAndCheckedCheckStyleShowsPressed) {
  CButtonUtility button(&m_host);
  button.LoadButtonImage(&m_strip, 1);
  button.MoveWnd(10, 10, 100, 24);
  button.OnMouseMove(0, CPoint(20, 20));
  button.EnableWindow(FALSE);
  EXPECT_EQ(ColourText(SliceColour(0, 1)), ColourText(Shown(button)));
  EXPECT_FALSE(button.HitTest(CPoint(20, 20)));
  button.OnLButtonDown(MK_LBUTTON, CPoint(20, 20));
  EXPECT_FALSE(button.IsMouseDown()) << "a disabled button ignores the mouse";

  // Check state outranks the disabled look: with check style on, the sample must be cell 2,
  // RGB(100, 120, 90), although the button is still disabled.
  button.SetCheckStyle(TRUE);
  button.SetCheck(TRUE);
  EXPECT_EQ(ColourText(SliceColour(2, 1)), ColourText(Shown(button))) << "checked, even disabled";
}

// Draws a 30 x 20 cell into 120 x 40. Sliced, the caps keep 10 pixels, so x = 5 is left, x = 60
// middle and x = 115 right; y = 35 lies below the cell's own 20 rows and so proves the stretch in
// height.
TEST_F(ButtonFixture, StretchModes) {
  CButtonUtility button(&m_host);
  button.LoadButtonImage(&m_strip, 1);
  button.MoveWnd(0, 0, 120, 40);
  EXPECT_EQ(30, button.GetImageWidth());
  EXPECT_EQ(20, button.GetImageHeight());
  Canvas sliced(300, 200, RGB(1, 2, 3));
  button.Draw(sliced.dc());
  EXPECT_EQ(ColourText(SliceColour(0, 0)), ColourText(sliced.Pixel(5, 35))) << "left cap, stretched in height";
  EXPECT_EQ(ColourText(SliceColour(0, 1)), ColourText(sliced.Pixel(60, 20))) << "middle slice";
  EXPECT_EQ(ColourText(SliceColour(0, 2)), ColourText(sliced.Pixel(115, 20))) << "right cap";

  // In mode 1 the cell keeps its 30 pixels, so x = 25 falls into its third slice (20 to 29) and x
  // = 40 into untouched canvas. The height is still stretched, as y = 35 shows.
  button.SetBtlMode(1);
  Canvas whole(300, 200, RGB(1, 2, 3));
  button.Draw(whole.dc());
  EXPECT_EQ(ColourText(SliceColour(0, 2)), ColourText(whole.Pixel(25, 35))) << "the cell at its own width";
  EXPECT_EQ(ColourText(RGB(1, 2, 3)), ColourText(whole.Pixel(40, 20))) << "nothing beyond the cell";
}

// The title matters here: without a strip not even the text may appear. The scan runs along row
// 15, the middle of the 30-pixel button, where a centred title would leave marks.
TEST_F(ButtonFixture, WithoutStripNothingIsDrawnAndHiddenIsNeverHit) {
  CButtonUtility button(&m_host);
  button.MoveWnd(0, 0, 100, 30);
  button.SetTitle("无图");
  Canvas canvas(120, 40, RGB(1, 2, 3));
  button.Draw(canvas.dc());
  for (int x = 0; x < 100; x += 3)
    ASSERT_EQ(RGB(1, 2, 3), canvas.Pixel(x, 15)) << x;
  button.SetVisible(FALSE);
  EXPECT_FALSE(button.HitTest(CPoint(5, 5)));
}

// pressFirst and dragOff switch single steps of one fixed click script on or off; checkedAfter is
// the check state once the release has been handled.
struct CheckCase {
  const char* name;
  bool radio;
  bool pressFirst;
  bool dragOff;
  BOOL checkedAfter;
};

// A check box toggles on a release that follows a press which was not dragged off. A radio button
// stays unchecked even after a complete click, so its owner has to call SetCheck.
TEST_F(ButtonFixture, CheckBoxAndRadioRules) {
  const CheckCase cases[] = {
      {"check box: press and release toggles", false, true, false, TRUE},
      {"check box: release alone does not", false, false, false, FALSE},
      {"check box: press dragged off and back does not", false, true, true, FALSE},
      {"radio: never by itself", true, true, false, FALSE},
  };
  for (const CheckCase& c : cases) {
    CButtonUtility button(&m_host);
    if (c.radio)
      button.SetRadioButtonStyle();
    else
      button.SetCheckButtonStyle();
    button.MoveWnd(10, 10, 100, 20);
    button.OnMouseMove(0, CPoint(15, 15));
    if (c.pressFirst)
      button.OnLButtonDown(MK_LBUTTON, CPoint(15, 15));
    // The cursor returns before the release, so the release itself lands inside. Only the press
    // lost on the way out can explain that the box does not toggle.
    if (c.dragOff) {
      button.OnMouseMove(0, CPoint(250, 150));
      button.OnMouseMove(0, CPoint(15, 15));
    }
    button.OnLButtonUp(0, CPoint(15, 15));
    EXPECT_EQ(c.checkedAfter, button.GetCheck()) << c.name;
  }
}

// A label gets the same move and press that take a normal button to state 2, and must stay at
// state 0.
TEST_F(ButtonFixture, LabelIgnoresTheMouse) {
  CButtonUtility label(&m_host);
  label.SetTextLabelStyle();
  label.MoveWnd(10, 10, 100, 20);
  label.OnMouseMove(0, CPoint(15, 15));
  label.OnLButtonDown(MK_LBUTTON, CPoint(15, 15));
  EXPECT_EQ(0, label.GetState());
  EXPECT_FALSE(label.IsMouseDown());
  EXPECT_TRUE(label.IsLable());
}

TEST_F(ButtonFixture, SetCheckRepaintsOnlyOnChangeEnableAlways) {
  m_host.ShowWindow(SW_SHOWNOACTIVATE);  // hidden windows collect no update region
  CButtonUtility button(&m_host);
  button.MoveWnd(10, 10, 100, 20);
  // GetUpdateRect with FALSE neither erases nor clears the region, so a pending repaint stays
  // until ValidateRect. That is why the region is validated before each new question.
  auto pending = [&]() {
    RECT rc;
    return ::GetUpdateRect(m_host.m_hWnd, &rc, FALSE) != 0;
  };
  ::ValidateRect(m_host.m_hWnd, NULL);
  button.SetCheck(FALSE);
  EXPECT_FALSE(pending()) << "same value";
  button.SetCheck(TRUE);
  EXPECT_TRUE(pending());
  ::ValidateRect(m_host.m_hWnd, NULL);
  button.EnableWindow(TRUE);
  EXPECT_TRUE(pending()) << "EnableWindow always repaints";
}

// No image is loaded here, so the pictures must be the built-in ones. Off and on go to separate
// canvases, which lets the same centre pixel (6, 6) be compared; x = 20 lies beyond the 13-pixel
// box, where a title would begin.
TEST_F(ButtonFixture, DefaultCheckAndRadioImagesComeFromTheLibrary) {
  CButtonUtility check(&m_host), radio(&m_host);
  check.SetCheckButtonStyle();
  check.MoveWnd(0, 0, 60, 13);
  radio.SetRadioButtonStyle();
  radio.MoveWnd(0, 0, 60, 12);

  Canvas off(80, 20, RGB(1, 2, 3)), on(80, 20, RGB(1, 2, 3));
  check.Draw(off.dc());
  check.SetCheck(TRUE);
  check.Draw(on.dc());
  // Bitmap 5000: a framed 13 x 13 box on white; the checked cell carries the tick.
  EXPECT_EQ(ColourText(RGB(255, 255, 255)), ColourText(off.Pixel(6, 6)));
  EXPECT_NE(ColourText(RGB(255, 255, 255)), ColourText(on.Pixel(6, 6)));
  EXPECT_EQ(ColourText(RGB(1, 2, 3)), ColourText(off.Pixel(20, 6))) << "no title, no text";

  // PNG 5003: two 12 x 12 cells with alpha, premultiplied and blended.
  Canvas radioOff(80, 20, RGB(1, 2, 3)), radioOn(80, 20, RGB(1, 2, 3));
  radio.Draw(radioOff.dc());
  radio.SetCheck(TRUE);
  radio.Draw(radioOn.dc());
  EXPECT_EQ(ColourText(RGB(255, 255, 255)), ColourText(radioOff.Pixel(6, 6)));
  EXPECT_EQ(ColourText(RGB(40, 110, 200)), ColourText(radioOn.Pixel(6, 6)));
  EXPECT_EQ(ColourText(RGB(1, 2, 3)), ColourText(radioOn.Pixel(0, 0))) << "transparent corner";
}

TEST(ButtonImages, LibraryBitmapsReachTheProgramThroughTheResourceChain) {
  // The check bitmaps hold two cells of 13 x 13, hence 26 x 13. Loading by id alone works only if
  // MFC's search also reaches the library's module.
  struct { UINT id; int w, h; } bitmaps[] = {{150, 60, 16}, {5000, 26, 13}, {5001, 26, 13}};
  for (const auto& b : bitmaps) {
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadBitmap(b.id)) << b.id;
    BITMAP info = {};
    bitmap.GetBitmap(&info);
    EXPECT_EQ(b.w, info.bmWidth) << b.id;
    EXPECT_EQ(b.h, info.bmHeight) << b.id;
  }
  HINSTANCE hModule = AfxFindResourceHandle(MAKEINTRESOURCE(5003), "PNG");
  EXPECT_EQ(::GetModuleHandleA("Controls.dll"), hModule);
}

// Pixel 0 has alpha 128, so blue 50 becomes 50 * 128 / 255 = 25, green 100 becomes 50 and red 200
// becomes 100. AlphaBlend expects such premultiplied colours. Bytes lie in the order blue, green,
// red, alpha.
TEST(ButtonImages, PngLoadingPremultipliesOnlyImagesWithAlpha) {
  CString folder = TempFolder();
  WriteBytes(folder + "alpha.png", ResourceBytes(IDR_ALPHA_PNG, "PNG"));
  WriteBytes(folder + "rgb.png", ResourceBytes(IDR_RGB_PNG, "PNG"));

  CImage alpha, rgb, missing;
  ASSERT_TRUE(CButtonUtility::LoadPngX(folder + "alpha.png", alpha));
  ASSERT_EQ(32, alpha.GetBPP());
  const BYTE* p = (const BYTE*)alpha.GetPixelAddress(0, 0);
  EXPECT_EQ(50 * 128 / 255, p[0]);   // blue
  EXPECT_EQ(100 * 128 / 255, p[1]);  // green
  EXPECT_EQ(200 * 128 / 255, p[2]);  // red
  EXPECT_EQ(128, p[3]);
  p = (const BYTE*)alpha.GetPixelAddress(1, 0);
  EXPECT_EQ(30, p[0]) << "opaque pixels keep their colour";

  ASSERT_TRUE(CButtonUtility::LoadPngX(folder + "rgb.png", rgb));
  EXPECT_EQ(RGB(200, 100, 50), rgb.GetPixel(0, 0)) << "24-bit PNG unchanged";

  EXPECT_FALSE(CButtonUtility::LoadPngX(folder + "absent.png", missing));
  EXPECT_FALSE(CButtonUtility::LoadImageFromResource(NULL, IDR_ALPHA_PNG, "PNG"));
  CImage fromResource;
  EXPECT_FALSE(CButtonUtility::LoadImageFromResource(&fromResource, 4711, "PNG")) << "missing resource";
  EXPECT_TRUE(CButtonUtility::LoadImageFromResource(&fromResource, IDR_ALPHA_PNG, "PNG"));
  EXPECT_EQ(2, fromResource.GetWidth());
  CImage hostile;
  // TRUE does not promise a picture here: the image stays null, so a caller has to ask IsNull
  // before drawing.
  EXPECT_TRUE(CButtonUtility::LoadImageFromResource(&hostile, IDR_OFFSET_PAST_END_BMP, "PICTURE"));
  EXPECT_TRUE(hostile.IsNull()) << "a picture pointing past its data is refused, not read beyond";
}

// ---------------------------------------------------------------------------------------------

// Forwards timer 1279 to its buttons, as a dialog does.
class TimerHost : public HostWnd {
 public:
  // Pointers to buttons that the test owns; the host only passes ticks on to them.
  std::vector<CButtonUtility*> buttons;
  int ticks = 0;
  // Keeps this button under the real cursor, as if the cursor rested on it (other programs of
  // the test run may move the cursor).
  CButtonUtility* underCursor = NULL;
  afx_msg void OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == BUTTON_UTILITY_TIMER)
      ++ticks;
    // Done before the tick is forwarded, so that the button finds the cursor inside its rectangle
    // when it checks. Subtracting 50 and 15 puts the cursor at the centre of the 100 x 30 button.
    if (underCursor) {
      CPoint cursor;
      ::GetCursorPos(&cursor);
      ScreenToClient(&cursor);
      underCursor->MoveWnd(cursor.x - 50, cursor.y - 15, 100, 30);
    }
    for (CButtonUtility* p : buttons)
      p->OnTimer((UINT)nIDEvent);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TimerHost, HostWnd)
  ON_WM_TIMER()
END_MESSAGE_MAP()

TEST(ButtonTimer, OneButtonGoingBackToNormalKeepsTheWatchOfTheOthers) {
  // The host is placed so that the real cursor rests on button B.
  CPoint cursor;
  ::GetCursorPos(&cursor);
  TimerHost host;
  ASSERT_TRUE(host.CreateHost(cursor.x - 150, cursor.y - 15, 300, 60));
  CButtonUtility a(&host), b(&host);
  a.MoveWnd(0, 0, 100, 30);
  b.MoveWnd(100, 0, 100, 30);  // B's client rectangle holds the cursor at (150, 15)
  host.buttons = {&a, &b};

  a.OnMouseMove(0, CPoint(10, 10));   // A starts the timer
  a.OnMouseMove(0, CPoint(150, 15));  // and drops back to normal: its next tick stops its watch
  b.OnMouseMove(0, CPoint(150, 15));
  host.underCursor = &b;
  ASSERT_EQ(0, a.GetState());
  ASSERT_EQ(1, b.GetState());

  // One tick is enough to end A's watch, so reaching a third shows that the timer runs on for B.
  ASSERT_TRUE(PumpUntil(2000, [&]() { return host.ticks >= 3; })) << "the timer must outlive A's watch";
  EXPECT_EQ(1, b.GetState());

  // B now leaves: the running timer brings it back to normal and then stops.
  host.underCursor = NULL;
  CPoint now;
  ::GetCursorPos(&now);
  host.ScreenToClient(&now);
  b.MoveWnd(now.x + 500, now.y + 500, 100, 30);
  ASSERT_TRUE(PumpUntil(2000, [&]() { return b.GetState() == 0; }));
  // One more tick is allowed, since a timer message may already be on its way when the count is
  // taken.
  int ticks = host.ticks;
  PumpFor(600);
  EXPECT_LE(host.ticks - ticks, 1) << "the last watcher stops the timer";
  host.DestroyWindow();
}

}  // namespace
