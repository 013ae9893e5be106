// The flat combo box (auto-completion, its selection notice, its frame and arrow cells), the
// flat edit's colours and the option list box's rows.
#include <gtest/gtest.h>

#include <CJFlatComboBox.h>
#include <FlatEditX.h>
#include <OptionListBox.h>

#include <vector>

#include "TestSupport.h"

using namespace controls_test;

namespace {

// Used for creating the combo, for the parent's message map and for the notification sent by hand,
// which must agree.
const UINT kComboId = 700;

// Counts the two ways a selection change could arrive, so a test can show that the library's own
// message comes and the standard notification does not.
class ComboParent : public HostWnd {
 public:
  std::vector<LPARAM> flatSelChanges;
  int plainSelChanges = 0;
  afx_msg LRESULT OnFlatSelChange(WPARAM wParam, LPARAM lParam) {
    // EXPECT and not ASSERT, because ASSERT returns without a value and would not compile in a
    // handler that returns LRESULT.
    EXPECT_EQ(0u, wParam);
    flatSelChanges.push_back(lParam);
    return 0;
  }
  afx_msg void OnPlainSelChange() { ++plainSelChanges; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ComboParent, HostWnd)
  ON_MESSAGE(WM_FLATCOMBO_SELCHANGE, &ComboParent::OnFlatSelChange)
  ON_CBN_SELCHANGE(kComboId, &ComboParent::OnPlainSelChange)
END_MESSAGE_MAP()

class TestCombo : public CCJFlatComboBox {
 public:
  using CCJFlatComboBox::DrawCombo;
  using CCJFlatComboBox::GetArrowRect;
};

class ComboFixture : public ::testing::Test {
 protected:
  // CBS_DROPDOWN gives the combo an edit field as its child window, which GW_CHILD finds; the
  // typing tests send their characters there. CBS_HASSTRINGS makes the owner-drawn combo keep the
  // item texts, so they can be searched.
  void SetUp() override {
    ASSERT_TRUE(m_parent.CreateHost(60, 60, 300, 200));
    ASSERT_TRUE(m_combo.Create(WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_OWNERDRAWFIXED |
                                   CBS_HASSTRINGS,
                               CRect(10, 10, 200, 150), &m_parent, kComboId));
    const char* items[] = {"Apple", "Banana", "Blueberry", "驱动程序"};
    for (const char* item : items)
      m_combo.AddString(item);
    m_edit = ::GetWindow(m_combo.m_hWnd, GW_CHILD);
    ASSERT_TRUE(m_edit != NULL);
  }
  void TearDown() override { m_parent.DestroyWindow(); }

  void Type(const char* text) {
    // Read as unsigned, since a byte above 127 would otherwise be sign-extended into a wrong
    // character code. SendMessage returns after the character is handled, so the text can be
    // checked straight away.
    for (const unsigned char* p = (const unsigned char*)text; *p; ++p)
      ::SendMessage(m_edit, WM_CHAR, *p, 1);
  }
  CString Text() {
    CString text;
    m_combo.GetWindowText(text);
    return text;
  }

  ComboParent m_parent;
  TestCombo m_combo;
  HWND m_edit = NULL;
};

struct CompletionCase {
  const char* name;
  const char* typed;
  const char* text;
  int selStart, selEnd;
};

// Typed characters replace the selected rest. For "Ba", the B already completes; the a then
// overwrites the selection, giving "Ba", which is completed to "Banana" with 2 to 6 selected.
// "Blu" ends at "Blueberry" with 3 to 9 selected.
TEST_F(ComboFixture, PrefixAutoCompletion) {
  const CompletionCase cases[] = {
      {"prefix completes and selects the rest", "Ba", "Banana", 2, 6},
      {"longer prefix", "Blu", "Blueberry", 3, 9},
      {"no match keeps the text and caret", "Cx", "Cx", 2, 2},
  };
  for (const CompletionCase& c : cases) {
    // The rows share one combo, so item and text are cleared before each, or the new typing would
    // join the old text.
    m_combo.SetCurSel(-1);
    m_combo.SetWindowText("");
    Type(c.typed);
    EXPECT_STREQ(c.text, Text()) << c.name;
    // The low word holds the start of the selection and the high word its end; equal values mean a
    // bare caret.
    DWORD sel = m_combo.GetEditSel();
    EXPECT_EQ(c.selStart, LOWORD(sel)) << c.name;
    EXPECT_EQ(c.selEnd, HIWORD(sel)) << c.name;
  }

  m_combo.EnableAutoCompletion(FALSE);
  m_combo.SetWindowText("");
  Type("Ba");
  EXPECT_STREQ("Ba", Text()) << "switched off";
}

TEST_F(ComboFixture, TypingInTheMiddleKeepsTheCaretSelection) {
  // The caret goes between B and n, so the typed a makes "Ban" with the caret at 2, not at the
  // end. Both ends of the selection must then be 2.
  m_combo.SetWindowText("Bn");
  ::SendMessage(m_edit, EM_SETSEL, 1, 1);
  Type("a");
  // "Ban" is completed to the item, but the caret stays where the typing is.
  EXPECT_STREQ("Banana", Text());
  DWORD sel = m_combo.GetEditSel();
  EXPECT_EQ(2, LOWORD(sel));
  EXPECT_EQ(2, HIWORD(sel));
}

TEST_F(ComboFixture, SelectionChangeReachesTheParentAsItsOwnMessage) {
  // SetCurSel sends no notification, so the test sends the parent the CBN_SELCHANGE that a user's
  // choice would cause. MFC offers it to the combo first, which turns it into its own message.
  m_combo.SetCurSel(2);
  m_parent.SendMessage(WM_COMMAND, MAKEWPARAM(kComboId, CBN_SELCHANGE), (LPARAM)m_combo.m_hWnd);
  ASSERT_EQ(1u, m_parent.flatSelChanges.size());
  // lParam carries the object's address as a CCJFlatComboBox pointer; the cast compares the same
  // base pointer, not the address of the derived test class.
  EXPECT_EQ((LPARAM)(CCJFlatComboBox*)&m_combo, m_parent.flatSelChanges[0]);
  EXPECT_EQ(0, m_parent.plainSelChanges) << "the parent gets no CBN_SELCHANGE";
  EXPECT_EQ(0x1642, WM_FLATCOMBO_SELCHANGE);
}

// TRUE from PreTranslateMessage means that the message is used up and not dispatched. The plain
// character must give FALSE, or typing would stop working.
TEST_F(ComboFixture, AltKeysAreSwallowed) {
  MSG sysChar = {m_combo.m_hWnd, WM_SYSCHAR, 'f', 0};
  MSG plainChar = {m_combo.m_hWnd, WM_CHAR, 'f', 0};
  EXPECT_TRUE(m_combo.PreTranslateMessage(&sysChar));
  EXPECT_FALSE(m_combo.PreTranslateMessage(&plainChar));
}

TEST_F(ComboFixture, FrameAndArrowCellsFromTheLibraryBitmap) {
  ASSERT_TRUE(m_combo.HasArrowImages()) << "bitmap 150 from Controls.dll";
  CRect client, arrow;
  m_combo.GetClientRect(&client);
  m_combo.GetArrowRect(&arrow);
  // The arrow is 16 pixels wide and ends one pixel inside the client area: with a client width of
  // 190 it runs from 173 to 189.
  EXPECT_EQ(client.right - 1, arrow.right);
  EXPECT_EQ(client.right - 17, arrow.left);
  // Arrow faces of bitmap 150: normal, raised, pressed.
  const COLORREF faces[] = {RGB(239, 235, 239), RGB(198, 222, 247), RGB(140, 180, 225)};
  const CCJFlatComboBox::STATE states[] = {CCJFlatComboBox::normal, CCJFlatComboBox::raised, CCJFlatComboBox::pressed};
  for (int i = 0; i < 3; ++i) {
    // A new canvas per state, so a cell that is not drawn shows RGB(1, 2, 3) instead of the face
    // from the state before.
    Canvas canvas(client.Width(), client.Height(), RGB(1, 2, 3));
    m_combo.DrawCombo(canvas.dc(), states[i]);
    EXPECT_EQ(ColourText(RGB(123, 158, 189)), ColourText(canvas.Pixel(0, 0))) << "outer ring";
    EXPECT_EQ(ColourText(RGB(255, 255, 255)), ColourText(canvas.Pixel(1, 5))) << "second ring";
    EXPECT_EQ(ColourText(faces[i]), ColourText(canvas.Pixel(arrow.left + 2, arrow.top + 3))) << "state " << i;
  }
}

// DrawItem is called directly with a filled-in structure, so no real painting is needed. The
// sample at x = 199 is the last column of the row, far right of the short text.
TEST_F(ComboFixture, OwnerDrawnItemColours) {
  Canvas canvas(200, 20, RGB(1, 2, 3));
  DRAWITEMSTRUCT dis = {};
  dis.CtlType = ODT_COMBOBOX;
  dis.itemID = 1;
  dis.itemAction = ODA_DRAWENTIRE;
  dis.hwndItem = m_combo.m_hWnd;
  dis.hDC = canvas.dc()->GetSafeHdc();
  dis.rcItem = CRect(0, 0, 200, 20);
  dis.itemState = ODS_SELECTED;
  m_combo.DrawItem(&dis);
  EXPECT_EQ(ColourText(::GetSysColor(COLOR_HIGHLIGHT)), ColourText(canvas.Pixel(199, 1)));
  dis.itemState = 0;
  m_combo.DrawItem(&dis);
  EXPECT_EQ(ColourText(::GetSysColor(COLOR_WINDOW)), ColourText(canvas.Pixel(199, 1)));
  // The same unselected row again; a disabled combo must use grey instead of the window colour.
  m_combo.EnableWindow(FALSE);
  m_combo.DrawItem(&dis);
  EXPECT_EQ(ColourText(RGB(239, 235, 239)), ColourText(canvas.Pixel(199, 1)));
}

// ---------------------------------------------------------------------------------------------

TEST(FlatEdit, FixedGreyColoursWithOneSharedBrush) {
  HostWnd parent;
  ASSERT_TRUE(parent.CreateHost(60, 60, 300, 200));
  CFlatEditX first, second(5);
  ASSERT_TRUE(first.Create(WS_VISIBLE, CRect(10, 10, 200, 30), &parent, 801));
  ASSERT_TRUE(second.Create(WS_VISIBLE, CRect(10, 40, 200, 60), &parent, 802));
  Canvas canvas(10, 10);
  HDC hDC = canvas.dc()->GetSafeHdc();
  // Sent to the parent as Windows does before an edit paints; MFC reflects it to the control,
  // which sets the DC's colours and returns the background brush. Equal handles from both edits
  // show that they share one brush.
  HBRUSH a = (HBRUSH)parent.SendMessage(WM_CTLCOLOREDIT, (WPARAM)hDC, (LPARAM)first.m_hWnd);
  EXPECT_EQ(RGB(30, 30, 30), ::GetTextColor(hDC));
  EXPECT_EQ(RGB(225, 225, 225), ::GetBkColor(hDC));
  HBRUSH b = (HBRUSH)parent.SendMessage(WM_CTLCOLOREDIT, (WPARAM)hDC, (LPARAM)second.m_hWnd);
  EXPECT_EQ(a, b);
  LOGBRUSH lb = {};
  ::GetObject(a, sizeof(lb), &lb);
  EXPECT_EQ(RGB(225, 225, 225), lb.lbColor);
  parent.DestroyWindow();
}

// ---------------------------------------------------------------------------------------------

struct RowCase {
  const char* name;
  int flat;
  UINT itemState;
  COLORREF background;
};

// Tests the second row, so values and rectangles must follow the index and not just fit row 0. A
// framed list fills the selected row with red, while a flat one keeps it white.
TEST(OptionListBox, RowsFollowInsertionOrderAndSelectionColours) {
  HostWnd parent;
  ASSERT_TRUE(parent.CreateHost(60, 60, 300, 200));
  const RowCase cases[] = {
      {"framed, selected", 0, ODS_SELECTED, RGB(200, 0, 0)},
      {"framed, not selected", 0, 0, RGB(255, 255, 255)},
      {"flat, selected", 1, ODS_SELECTED, RGB(255, 255, 255)},
  };
  for (const RowCase& c : cases) {
    COptionListBox list(c.flat);
    ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY, CRect(10, 10, 200, 150),
                            &parent, 900));
    EXPECT_EQ(0, list.AddItem("第一", 11));
    EXPECT_EQ(1, list.AddItem("第二", 22));
    EXPECT_EQ(22, list.GetItemValue(1));
    // Index 2 is one past the last of two items and gives -1 instead of a value.
    EXPECT_EQ(-1, list.GetItemValue(2));
    EXPECT_EQ(28, list.GetItemHeight(0)) << c.name;

    CRect row;
    list.GetItemRect(1, &row);
    Canvas canvas(200, 200, RGB(1, 2, 3));
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_LISTBOX;
    dis.itemID = 1;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = c.itemState;
    dis.hwndItem = list.m_hWnd;
    dis.hDC = canvas.dc()->GetSafeHdc();
    dis.rcItem = row;
    list.DrawItem(&dis);
    EXPECT_EQ(ColourText(c.background), ColourText(canvas.Pixel(row.left + 2, row.top + 2))) << c.name;

    // A change of focus alone must draw nothing: the canvas keeps its own colour even where the
    // row was filled a moment ago.
    Canvas untouched(200, 200, RGB(1, 2, 3));
    dis.hDC = untouched.dc()->GetSafeHdc();
    dis.itemAction = ODA_FOCUS;
    list.DrawItem(&dis);
    EXPECT_EQ(RGB(1, 2, 3), untouched.Pixel(row.left + 2, row.top + 2)) << "focus only: " << c.name;
    // Destroyed here because the next row creates its own list with the same id under the same
    // parent.
    list.DestroyWindow();
  }
  parent.DestroyWindow();
}

}  // namespace
