// The owner-drawn button (its cells, hover rule, icon alpha), the check box that reports
// every click to its parent, and the owner-drawn static.
#include <gtest/gtest.h>

#include <NewCheckBox.h>
#include <OwnerDrawButton.h>
#include <OwnerDrawStatic.h>

#include <vector>

#include "TestSupport.h"
#include "controls_test_res.h"

using namespace controls_test;

namespace {

// Cells of Skins\CommonButton.bmp: normal, hover, pressed, unused.
const COLORREF kCells[] = {RGB(52, 120, 200), RGB(90, 160, 235), RGB(20, 70, 140)};

// The parent lives for one test; the tests destroy their buttons themselves before TearDown
// destroys it.
class OwnerDrawFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_parent.CreateHost(60, 60, 300, 200)); }
  void TearDown() override { m_parent.DestroyWindow(); }
  HostWnd m_parent;
};

// hover and itemState are given apart because the cell depends on both: ODS_SELECTED without hover
// still means cell 0.
struct CellCase {
  const char* name;
  bool hover;
  UINT itemState;
  bool checkable, checked;
  int cell;
};

// Follows the choice in Draw row by row: hover gives cell 1, hover with ODS_SELECTED cell 2, and
// being checked counts only if the button was built as checkable.
TEST_F(OwnerDrawFixture, ButtonCellFollowsHoverPressAndCheck) {
  const CellCase cases[] = {
      {"normal", false, 0, false, false, 0},
      {"hover", true, 0, false, false, 1},
      {"pressed while hovered", true, ODS_SELECTED, false, false, 2},
      {"pressed with the keyboard, cursor elsewhere", false, ODS_SELECTED, false, false, 0},
      {"checked checkable, not hovered", false, 0, true, true, 2},
      {"checked but not checkable", false, 0, false, true, 0},
  };
  for (const CellCase& c : cases) {
    COwnerDrawButton button(c.checkable);
    ASSERT_TRUE(button.Create("确定", WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 110, 38), &m_parent, 500));
    EXPECT_EQ((DWORD)BS_OWNERDRAW, button.GetStyle() & 0x1F) << c.name;
    EXPECT_EQ(CSize(30, 28), button.GetImageSize());
    // The hover message is sent directly, so the result does not depend on where the real cursor
    // is.
    if (c.hover)
      button.SendMessage(WM_MOUSEHOVER, 0, MAKELPARAM(5, 5));
    button.SetChecked(c.checked);
    Canvas canvas(100, 28, RGB(1, 2, 3));
    button.Draw(canvas.dc(), CRect(0, 0, 100, 28), c.itemState);
    // The skin's cells are 30 wide, so the left cap takes x = 0 to 9 and (3, 3) lies in it. The
    // corner (0, 0) has the transparent key colour, so the white background shows through.
    EXPECT_EQ(ColourText(kCells[c.cell]), ColourText(canvas.Pixel(3, 3))) << c.name;
    EXPECT_EQ(ColourText(RGB(255, 255, 255)), ColourText(canvas.Pixel(0, 0))) << "key shows the background: " << c.name;
    // Draw measures the text, so the length is 0 before the first drawing and is checked only
    // after it.
    EXPECT_GT(button.GetTextLen(), 0) << c.name;
    if (c.hover) {
      button.SendMessage(WM_MOUSELEAVE);
      // The same canvas can be used again because Draw copies the full rectangle over the old
      // picture. Leaving drops the hover cell, but a checked checkable button would stay at cell
      // 2.
      button.Draw(canvas.dc(), CRect(0, 0, 100, 28), c.itemState);
      EXPECT_EQ(ColourText(kCells[c.checkable && c.checked ? 2 : 0]), ColourText(canvas.Pixel(3, 3)))
          << "after leaving: " << c.name;
    }
    button.DestroyWindow();
  }
}

TEST_F(OwnerDrawFixture, DisabledIconDrawnAtAlphaEighty) {
  CString folder = TempFolder();
  WriteBytes(folder + "icon.png", ResourceBytes(IDR_ICON_PNG, "PNG"));
  COwnerDrawButton button;
  ASSERT_TRUE(button.Create("", WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 110, 38), &m_parent, 501));
  // A failed load leaves an image object without a bitmap, and IsValidIcon must tell that from a
  // usable icon.
  EXPECT_FALSE(button.SetIconImage(folder + "absent.png", 0));
  EXPECT_FALSE(button.IsValidIcon());
  ASSERT_TRUE(button.SetIconImage(folder + "icon.png", 0));
  // Alignment 0: the icon at ((cell width - 8) / 2 - 2, 2) = (9, 2).
  Canvas enabled(100, 28), disabled(100, 28);
  // The icon covers x = 9 to 16 and y = 2 to 9, so (12, 5) lies inside it. Enabled it is drawn at
  // full alpha and hides the skin.
  button.Draw(enabled.dc(), CRect(0, 0, 100, 28), 0);
  EXPECT_EQ(ColourText(RGB(255, 255, 255)), ColourText(enabled.Pixel(12, 5)));
  button.EnableWindow(FALSE);
  button.Draw(disabled.dc(), CRect(0, 0, 100, 28), 0);
  COLORREF under = kCells[0];
  // White over the skin at alpha 80 of 255. For red 52 this is 52 + 203 * 80 / 255 = 115, and the
  // full colour comes to RGB(115, 162, 217). The comparison allows a difference of 3 for rounding.
  auto blend = [](int dst) { return dst + (255 - dst) * 80 / 255; };
  COLORREF expected = RGB(blend(GetRValue(under)), blend(GetGValue(under)), blend(GetBValue(under)));
  EXPECT_TRUE(Near(expected, disabled.Pixel(12, 5), 3))
      << ColourText(disabled.Pixel(12, 5)) << " expected " << ColourText(expected);
  button.DestroyWindow();
}

TEST_F(OwnerDrawFixture, WithoutSkinOnlyBackground) {
  COwnerDrawButton button;
  ASSERT_TRUE(button.Create("", WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 110, 38), &m_parent, 502));
  // With the skin dropped, DrawButton returns at once and the filled background is all that shows
  // at (3, 3).
  button.SetImageNull();
  EXPECT_EQ(CSize(0, 0), button.GetImageSize());
  button.SetBkgndColor(RGB(9, 8, 7));
  Canvas canvas(100, 28);
  button.Draw(canvas.dc(), CRect(0, 0, 100, 28), 0);
  EXPECT_EQ(ColourText(RGB(9, 8, 7)), ColourText(canvas.Pixel(3, 3)));
  button.DestroyWindow();
}

// ---------------------------------------------------------------------------------------------

class CheckParent : public HostWnd {
 public:
  // Both routes are recorded: the box's own message with its lParam, and the ordinary BN_CLICKED,
  // which must not arrive.
  std::vector<LPARAM> clicks;
  int plainClicks = 0;
  afx_msg LRESULT OnBoxClick(WPARAM, LPARAM lParam) {
    clicks.push_back(lParam);
    return 0;
  }
  afx_msg void OnPlainClick() { ++plainClicks; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CheckParent, HostWnd)
  ON_MESSAGE(WM_NEWCHECKBOX_CLICK, &CheckParent::OnBoxClick)
  ON_BN_CLICKED(600, &CheckParent::OnPlainClick)
END_MESSAGE_MAP()

struct BoxCase {
  const char* name;
  int readOnly;
  int checkAfter;
};

// A read-only box still reports the click but keeps its state. The normal box goes 0, 1, 0 over
// two clicks and the read-only one 0, 0, 0, while the parent counts two clicks from either.
TEST(NewCheckBox, EveryReleaseNotifiesReadOnlyNeverToggles) {
  const BoxCase cases[] = {{"normal", 0, 1}, {"read-only", 1, 0}};
  for (const BoxCase& c : cases) {
    CheckParent parent;
    ASSERT_TRUE(parent.CreateHost(60, 60, 300, 200));
    CNewCheckBox box(c.readOnly);
    ASSERT_TRUE(box.Create("记住密码", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(10, 10, 150, 30), &parent, 600));
    EXPECT_TRUE(box.HasCheckImage()) << c.name;
    box.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 10));
    box.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 10));
    // Handles messages that may still be queued before the counts are read, so a late or second
    // notification would be noticed.
    PumpFor(20);
    EXPECT_EQ(c.checkAfter, box.GetCheck()) << c.name;
    ASSERT_EQ(1u, parent.clicks.size()) << c.name;
    // lParam is the address of the box as a CNewCheckBox pointer, which lets a parent with several
    // boxes tell which one was clicked.
    EXPECT_EQ((LPARAM)(CNewCheckBox*)&box, parent.clicks[0]) << c.name;
    EXPECT_EQ(0, parent.plainClicks) << "no BN_CLICKED for the parent: " << c.name;

    // A release away from the box after a press on it still counts (the button holds the capture).
    box.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 10));
    // The point lies outside the 140 x 20 box. The click count must still rise to 2.
    box.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(400, 300));
    EXPECT_EQ(2u, parent.clicks.size()) << c.name;
    EXPECT_EQ(0, box.GetCheck()) << "toggled back, or never toggled: " << c.name;
    box.DestroyWindow();
    parent.DestroyWindow();
  }
}

TEST(NewCheckBox, DrawsTheCellOfItsCheckState) {
  HostWnd parent;
  ASSERT_TRUE(parent.CreateHost(60, 60, 300, 200));
  CNewCheckBox box;
  ASSERT_TRUE(box.Create("", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(10, 10, 150, 23), &parent, 601));
  // Differs from the white inside of the box, so the samples can tell the box picture from the
  // background.
  box.SetBkgndColor(RGB(1, 2, 3));
  Canvas off(140, 13), on(140, 13);
  // rcItem stays empty, yet the background is expected at x = 60, so the drawing must take its
  // size from the window and not from this structure.
  DRAWITEMSTRUCT dis = {};
  dis.CtlType = ODT_BUTTON;
  dis.hwndItem = box.m_hWnd;
  dis.hDC = off.dc()->GetSafeHdc();
  box.DrawItem(&dis);
  // The check state is changed between the two drawings and the DC swapped, so the canvases differ
  // by the check state alone. At the centre (6, 6) the empty box is white and the checked one is
  // not.
  box.SetCheck(1, TRUE);
  dis.hDC = on.dc()->GetSafeHdc();
  box.DrawItem(&dis);
  EXPECT_EQ(ColourText(RGB(255, 255, 255)), ColourText(off.Pixel(6, 6)));
  EXPECT_NE(ColourText(RGB(255, 255, 255)), ColourText(on.Pixel(6, 6)));
  EXPECT_EQ(ColourText(RGB(1, 2, 3)), ColourText(off.Pixel(60, 6))) << "background beside the box";
  parent.DestroyWindow();
}

}  // namespace
