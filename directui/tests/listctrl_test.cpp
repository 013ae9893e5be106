/*
 * Drives a list control and its header through a real window: each test loads an XML skin, sends
 * mouse messages or calls the controls directly, and reads back positions, states and recorded
 * notifications. List and header name each other in the skin, so a column width set or dragged in
 * the header shows up in the rows and their cells, and a horizontal scroll moves both. The
 * expected numbers follow from the pixel sizes in ListSkin.
 */
#include "WindowFixture.h"
#include "duListCtrl.h"
#include "duLiveSet.h"
#include "duScroll.h"
#include "duWindowHost.h"
#include <gtest/gtest.h>

namespace {

const wchar_t kListTheme[] =
    L"<theme><dsstyle><style name=\"col\"><rect bfill=\"TRUE\" fillcolor=\"RGB(0,0,255)\" state=\"all\"/></style>"
    L"</dsstyle></theme>";

// A list 200 x 100 at the window's corner with rows of 20 from the template "row"; its header
// below it, border 1 and separators 2 wide.
std::wstring ListSkin(const wchar_t* headerAttributes, bool withHeader = true)
{
    // Without a header the list merely loses its headerctrl attribute; the header is still created
    // and still names the list. The row template is invisible, and its cells are 10 wide until
    // columns size them.
    return std::wstring(kListTheme) +
           L"<ducontrol><duwindow name=\"w\" width=\"300\" height=\"300\">"
           L"<listctrl name=\"list\" left=\"0\" top=\"0\" width=\"200\" height=\"100\" " +
           std::wstring(withHeader ? L"headerctrl=\"hdr\" " : L"") +
           L"vertscrollbar=\"vb\" horzscrollbar=\"hb\">"
           L"<scrollbar name=\"vb\" horzanchor=\"0\" vertanchor=\"2\" left=\"-16\" width=\"16\" top=\"0\" bottom=\"0\"/>"
           L"<scrollbar name=\"hb\" horzanchor=\"2\" vertanchor=\"0\" left=\"0\" right=\"0\" top=\"-12\" "
           L"height=\"12\" vert=\"false\"/>"
           L"</listctrl>"
           L"<headerctrl name=\"hdr\" left=\"0\" top=\"150\" width=\"200\" height=\"20\" listctrl=\"list\" "
           L"itemstyle=\"col\" borderwidth=\"1\" sepwidth=\"2\" " + std::wstring(headerAttributes) + L"/>"
           L"<layout name=\"row\" visible=\"false\" left=\"0\" top=\"200\" width=\"150\" height=\"20\">"
           L"<static name=\"cell\" left=\"0\" top=\"0\" width=\"10\" height=\"20\"/>"
           L"<static name=\"cellb\" left=\"10\" top=\"0\" width=\"10\" height=\"20\"/></layout>"
           L"</duwindow></ducontrol>";
}

// The pointers are borrowed from the window that w holds and the casts are unchecked, so assert on
// them first and do not touch one after deleting its control.
struct ListFixture {
    explicit ListFixture(const wchar_t* headerAttributes = L"", bool withHeader = true)
        : w(ListSkin(headerAttributes, withHeader), {}, L"w")
    {
        list = static_cast<duListCtrl*>(w.Find(L"list"));
        header = static_cast<duHeaderCtrl*>(w.Find(L"hdr"));
    }
    void Rows(int n)
    {
        for (int i = 0; i < n; ++i)
            list->InsertItem(-1, L"row");
    }
    int Top(int index)
    {
        RECT r;
        list->GetItem(index)->GetRect(&r);
        return r.top;
    }
    WindowFixture w;
    duListCtrl* list;
    duHeaderCtrl* header;
};

TEST(ListCtrlTest, RowsFromTemplates)
{
    ListFixture f;
    ASSERT_TRUE(f.list && f.header);
    // The cases share one list and run in order, so each index is relative to the rows made so
    // far: none before the first case, one before the second, two from then until the last, which
    // goes in at the top.
    const struct {
        const char* name;
        int index;
        const wchar_t* templ;
        bool made;
    } cases[] = {
        {"-1 appends", -1, L"row", true},      {"the count appends", 1, L"row", true},
        {"past the count", 3, L"row", false},  {"unknown template", 0, L"none", false},
        {"null template", 0, nullptr, false},  {"at the top", 0, L"row", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.made, f.list->InsertItem(c.index, c.templ) != nullptr) << c.name;
    ASSERT_EQ(3, f.list->GetItemCount());
    // The two appended rows took 0 and 1, and the row put on top got 2, so the order is now row2,
    // row0, row1.
    EXPECT_EQ(L"row2", std::wstring(f.list->GetItem(0)->GetName())) << "refused rows take no number";
    EXPECT_EQ(L"row0", std::wstring(f.list->GetItem(1)->GetName()));
    EXPECT_TRUE(f.w.Find(L"cell0") && f.w.Find(L"cellb1"));
    EXPECT_EQ(60, f.list->GetTotalHeight());
    EXPECT_EQ(0, f.Top(0));
    EXPECT_EQ(20, f.Top(1));

    EXPECT_EQ(0, f.list->SwapItems(0, 0));
    EXPECT_EQ(0, f.list->SwapItems(0, 3));
    duPlugin* first = f.list->GetItem(0);
    EXPECT_EQ(1, f.list->SwapItems(0, 2));
    EXPECT_EQ(first, f.list->GetItem(2));
    EXPECT_EQ(0, f.Top(2)) << "a swap moves nothing on screen";
    EXPECT_EQ(0, f.list->DeleteItem(3, 0));
}

TEST(ListCtrlTest, ColumnsSizeCellsWithoutReadingPastThem)
{
    ListFixture f;
    ASSERT_TRUE(f.list && f.header);
    f.Rows(2);
    f.list->ApplyColumnWidths();  // no column yet: nothing
    EXPECT_EQ(0, f.header->GetTotalWidth());
    EXPECT_EQ(1, f.header->InsertColumn(-1, L"a", 0, 100, nullptr));
    EXPECT_EQ(0, f.header->InsertColumn(5, L"x", 0, 10, nullptr));
    f.list->ApplyColumnWidths();  // one column, two cells: the second keeps its width
    // A cell spans its column and the separator after it: 100 + 2.
    EXPECT_EQ(102, f.w.Find(L"cell0")->GetPosWidth());
    EXPECT_EQ(10, f.w.Find(L"cellb0")->GetPosWidth());
    f.header->InsertColumn(-1, L"b", 0, 50, nullptr);
    f.header->InsertColumn(-1, L"c", 0, 0, nullptr);  // more columns than cells, one of width 0
    // The total is 158: the three widths, a separator for each column even when its width is 0,
    // and the border on both sides.
    EXPECT_EQ(100 + 50 + 0 + 3 * 2 + 2, f.header->GetTotalWidth());
    f.list->ApplyColumnWidths();
    EXPECT_EQ(52, f.w.Find(L"cellb1")->GetPosWidth());
    // Column 2 grows from 0 to 30, while index 7 names no column and must change nothing. The rows
    // follow without a call to ApplyColumnWidths: 158 + 30 = 188.
    f.header->SetColumnWidth(2, 30);
    f.header->SetColumnWidth(7, 30);
    EXPECT_EQ(188, f.list->GetItem(0)->GetPosWidth());
    // No pixel is checked; the point is to draw rows while there are more columns than cells.
    Surface s(300, 300);
    f.w.Send(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(s.dc()), 0);

    // The header's geometry: border 1, columns 100 and 50 with separators of 2.
    duHeaderCtrl* h = f.header;
    // Column a covers x 1 to 100 and its separator 101 and 102; b runs from 103 to 152 with its
    // separator at 153 and 154. The content ends at 187, so 188 is the first x past it.
    const struct {
        int x;
        int separator;  // -1: none; -2: over a column, which leaves the index as it was
        bool resizes;
    } presses[] = {{50, -2, false}, {101, 0, true}, {102, 0, true}, {103, -2, false}, {153, 1, true}, {188, -1, false}};
    for (const auto& p : presses) {
        // The index is read after the move alone, so hit testing must already happen while
        // hovering.
        f.w.Move(p.x, 160);
        if (p.separator != -2) {
            EXPECT_EQ(p.separator, h->GetSeparatorIndex()) << p.x;
        }
        f.w.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, 160));
        EXPECT_EQ(p.resizes ? 1 : 0, h->IsResizing()) << p.x;
        f.w.Send(WM_LBUTTONUP, 0, MAKELPARAM(p.x, 160));
        f.w.Move(250, 250);
    }
    f.w.notes.clear();
    f.w.Move(101, 160);
    f.w.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(101, 160));
    f.w.Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(81, 160));
    f.w.Send(WM_LBUTTONUP, 0, MAKELPARAM(81, 160));
    EXPECT_EQ(80, h->GetColumnWidth(0));
    EXPECT_EQ(82, f.w.Find(L"cell0")->GetPosWidth()) << "the list follows the drag";
    for (const RecordedNotify& n : f.w.notes)
        EXPECT_NE(DUM_HEADERSORT, n.code) << "a drag does not sort";
}

TEST(ListCtrlTest, NarrowingAColumnOfAScrolledHeaderScrollsBack)
{
    ListFixture f;
    ASSERT_TRUE(f.list && f.header);
    f.header->InsertColumn(-1, L"a", 0, 100, nullptr);
    f.header->InsertColumn(-1, L"b", 0, 150, nullptr);  // 256 wide in a header of 200
    f.Rows(2);
    f.list->OnHScroll(2, 50);
    EXPECT_EQ(50, f.header->GetScrollOffset());
    EXPECT_EQ(-50, f.list->GetItem(0)->GetPosLeft());
    // The first separator lies at header x 101 to 103, at client x 51 to 53 while scrolled.
    f.w.Move(52, 160);
    f.w.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(52, 160));
    ASSERT_EQ(1, f.header->IsResizing());
    // The pointer moves 52 to the left, which leaves 48 of the 100 before the offset counts. With
    // column a at 0 the total is 0 + 150 + 2 * 2 + 2 = 156, less than the header's 200, so no
    // offset may remain.
    f.w.Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(0, 160));
    f.w.Send(WM_LBUTTONUP, 0, MAKELPARAM(0, 160));
    EXPECT_EQ(0, f.header->GetScrollOffset()) << "the content fits: back to x = 0";
    EXPECT_EQ(0, f.list->GetItem(0)->GetPosLeft());
    EXPECT_EQ(0, f.header->GetColumnWidth(0)) << "48 less the offset, held at 0";
}

TEST(ListCtrlTest, SortingAndTheCheckBox)
{
    ListFixture f(L"showcheckbox=\"true\" checkboxx=\"2\" checkboxy=\"2\" checkboxwidth=\"10\" checkboxheight=\"10\"");
    ASSERT_TRUE(f.header);
    f.header->InsertColumn(-1, L"a", 0, 100, nullptr);
    f.header->InsertColumn(-1, L"b", 0, 50, nullptr);
    // Searches from the newest note backwards, so a repeated code gives the latest one; the pair
    // of -1 means that there was none.
    auto last = [&](int code) {
        for (auto it = f.w.notes.rbegin(); it != f.w.notes.rend(); ++it)
            if (it->code == code)
                return std::make_pair(it->wParam, it->lParam);
        return std::make_pair(-1, -1);
    };
    // Clicks on the same column alternate between 0 and 1, and a column clicked for the first time
    // starts at 0.
    const struct {
        int x;
        int column, direction;
    } sorts[] = {{50, 0, 0}, {50, 0, 1}, {50, 0, 0}, {120, 1, 0}};
    for (const auto& s : sorts) {
        f.w.Click(s.x, 160);
        EXPECT_EQ(std::make_pair(s.column, s.direction), last(DUM_HEADERSORT)) << s.x;
    }
    EXPECT_EQ(1, f.header->GetColumn(0)->sorted) << "another column leaves the first shown sorted";
    EXPECT_EQ(1, f.header->GetColumn(0)->state);

    const int checks[][2] = {{1, 2}, {2, 1}, {3, 1}};
    for (const auto& c : checks) {
        f.header->SetCheckState(c[0]);
        f.w.notes.clear();
        // The header starts at y 150, so the box covers x 2 to 11 and y 152 to 161, and this click
        // lands inside it.
        f.w.Click(6, 156);
        EXPECT_EQ(c[1], f.header->GetCheckState()) << c[0];
        EXPECT_EQ(std::make_pair(c[1], 0), last(DUM_HEADERCKCLICK)) << c[0];
        EXPECT_EQ(std::make_pair(-1, -1), last(DUM_HEADERSORT)) << "the check box does not sort";
    }
    f.header->SetShowCheckBox(0);
    f.w.Move(6, 156);
    f.w.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(6, 156));
    EXPECT_EQ(4, f.header->GetColumn(0)->state) << "without the box a press presses the column";
    f.w.Send(WM_LBUTTONUP, 0, MAKELPARAM(6, 156));
}

TEST(ListCtrlTest, ScrollingSelectionAndTheWheel)
{
    ListFixture f;
    ASSERT_TRUE(f.list && f.header);
    f.header->InsertColumn(-1, L"a", 0, 100, nullptr);
    f.Rows(10);
    duScroll* vb = static_cast<duScroll*>(f.w.Find(L"vb"));
    ASSERT_TRUE(vb && vb->IsVisible());
    // Positions are pixels: ten rows of 20 overflow a list of 100, and 20 pushes exactly the first
    // row out, so row 1 comes to lie at the top.
    f.list->OnVScroll(2, 20);
    EXPECT_EQ(1, f.list->GetFirstVisibleIndex());
    EXPECT_EQ(20, f.list->GetFirstVisibleOffset());
    EXPECT_EQ(0, f.Top(1));
    f.list->OnVScroll(1, 0);
    EXPECT_EQ(0, f.list->GetFirstVisibleIndex());
    EXPECT_EQ(0, f.list->GetFirstVisibleOffset());
    EXPECT_EQ(20, f.Top(1));

    f.w.Click(50, 30);
    EXPECT_EQ(1, f.list->GetSelectedIndex());
    EXPECT_EQ(4, f.list->GetItem(1)->GetState());
    f.w.Click(50, 30);
    EXPECT_EQ(4, f.list->GetItem(1)->GetState()) << "clicking the selected row again changes nothing";
    f.w.Click(50, 50);
    EXPECT_EQ(1, f.list->GetItem(1)->GetState());
    EXPECT_EQ(4, f.list->GetItem(2)->GetState());
    f.w.Move(50, 70);
    EXPECT_EQ(f.list->GetItem(3), f.list->GetHoveredItem());
    f.w.Move(250, 250);
    EXPECT_EQ(nullptr, f.list->GetHoveredItem());

    // A click in the rows arms the wheel and one elsewhere disarms it, even on the list's own bar
    // at x 184 to 199. The row case stands between the other two, so the last one shows a real
    // change from armed.
    const struct {
        const char* name;
        int x, y;
        bool armed;
    } presses[] = {{"outside", 250, 250, false}, {"row area", 50, 50, true}, {"on the bar", 190, 50, false}};
    for (const auto& p : presses) {
        f.w.Click(p.x, p.y);
        EXPECT_EQ(p.armed ? 1 : 0, f.list->IsWheelArmed()) << p.name;
    }
    f.w.Click(50, 50);
    f.w.Send(WM_MOUSEWHEEL, MAKEWPARAM(0, -120), MAKELPARAM(50, 50));
    EXPECT_LT(0, vb->GetPos()) << "an armed wheel scrolls";

    // Without a header, rows vanish at the first re-layout.
    ListFixture g(L"", false);
    g.Rows(3);
    EXPECT_TRUE(g.list->GetItem(0)->IsVisible());
    // Deleting a row brings the re-layout about; index 0 then means the former second row.
    g.list->DeleteItem(0, 0);
    EXPECT_FALSE(g.list->GetItem(0)->IsVisible());
}

TEST(ListCtrlTest, HandlersMayDeleteRowsOrTheList)
{
    const struct {
        const char* name;
        bool wholeList;
    } cases[] = {{"the clicked row", false}, {"the list", true}};
    for (const auto& c : cases) {
        ListFixture f;
        ASSERT_TRUE(f.list && f.header);
        f.header->InsertColumn(-1, L"a", 0, 100, nullptr);
        f.Rows(3);
        duListCtrl* list = f.list;
        bool done = false;
        // The handler runs while the press is being dispatched, so the row or list being clicked
        // disappears under the code that sent the notification. The flag limits this to the first
        // press, since later clicks would delete again.
        f.w.onNotify = [&](duPlugin* control, const DUNOTIFY& n) {
            if (n.code == DUM_MOUSELDOWN && !done) {
                done = true;
                if (c.wholeList)
                    DeletePlugin(list);
                else
                    DeletePlugin(list->GetItem(1));
            }
            (void)control;
            return 0;
        };
        // The first click removes the row under the pointer; the move and the second click then
        // show whether a stale row is still used for hovering or pressing.
        f.w.Click(50, 30);
        f.w.Move(50, 30);
        f.w.Click(50, 10);
        // Once the whole list is deleted its pointer is dead, so the counts are read in the row
        // case alone, where two rows of 20 remain.
        if (!c.wholeList) {
            EXPECT_EQ(2, list->GetItemCount()) << c.name;
            EXPECT_EQ(40, list->GetTotalHeight()) << c.name;
        }
        f.header->SetColumnWidth(0, 20);  // the header's list may be gone
    }
}

}  // namespace
