/*
 * Drives a report view through a real window built from an XML skin, using sent mouse messages and
 * direct calls. ReportFixture owns the window and looks up the view; Fill gives it a known grid,
 * so that a test can turn a row or column into pixels. The tests then read back indexes,
 * selection, hover and widths, or paint into a Surface and compare single pixels. Fill has to run
 * before Press, because Press aims at the fixed layout that Fill creates.
 */
#include "WindowFixture.h"
#include "duLiveSet.h"
#include "duReportView.h"
#include "duWindowHost.h"
#include <gtest/gtest.h>

namespace {

// Each part gets its own pure colour, so one pixel tells what was painted: blue for a normal row,
// red for a selected one (drawn with the press state), green for the header.
const wchar_t kReportTheme[] =
    L"<theme><dsstyle>"
    L"<style name=\"line\"><rect bfill=\"TRUE\" fillcolor=\"RGB(0,0,255)\" state=\"normal\"/>"
    L"<rect bfill=\"TRUE\" fillcolor=\"RGB(255,0,0)\" state=\"press\"/></style>"
    L"<style name=\"head\"><rect bfill=\"TRUE\" fillcolor=\"RGB(0,255,0)\" state=\"all\"/></style>"
    L"</dsstyle></theme>";

// The extra text lands inside the reportview tag, so it must be attribute text such as
// multiselect="true". Negative left and top values place the bars from the right and bottom edges.
std::wstring ReportSkin(const wchar_t* extra)
{
    return std::wstring(kReportTheme) +
           L"<ducontrol><duwindow name=\"w\" width=\"300\" height=\"300\">"
           L"<reportview name=\"view\" left=\"0\" top=\"0\" width=\"200\" height=\"200\" headerheight=\"20\" "
           L"headerstyle=\"head\" linestyle=\"line\" vertscrollbar=\"vb\" horzscrollbar=\"hb\" " + std::wstring(extra) + L">"
           L"<scrollbar name=\"vb\" horzanchor=\"0\" vertanchor=\"2\" left=\"-16\" width=\"16\" top=\"0\" bottom=\"0\"/>"
           L"<scrollbar name=\"hb\" horzanchor=\"2\" vertanchor=\"0\" left=\"0\" right=\"0\" top=\"-12\" "
           L"height=\"12\" vert=\"false\"/>"
           L"</reportview></duwindow></ducontrol>";
}

struct ReportFixture {
    // The window member is declared before the view pointer and built first, so the lookup works
    // on a loaded skin. Tests assert the pointer before use.
    explicit ReportFixture(const wchar_t* extra = L"") : w(ReportSkin(extra), {}, L"w")
    {
        view = static_cast<duReportView*>(w.Find(L"view"));
    }
    // Columns 50, 60, 40 and rows of 20 pixels: row i spans y = 20 + 20 i to 40 + 20 i.
    void Fill(int rows)
    {
        view->InsertColumn(-1, 50, L"one");
        view->InsertColumn(-1, 60, L"two");
        view->InsertColumn(-1, 40, L"three");
        for (int i = 0; i < rows; ++i)
            view->InsertRow(-1, 20);
    }
    // Gives one character per row, row 0 first: with five rows, "01110" means that rows 1 to 3 are
    // selected.
    std::string Selected()
    {
        std::string out;
        for (int i = 0; i < view->GetRowCount(); ++i)
            out += view->IsRowSelected(i) ? '1' : '0';
        return out;
    }
    // Modifier keys go into the thread's keyboard state, where 0x80 marks a key as held. They are
    // cleared after the click so that a later press does not inherit them.
    void Press(int row, bool shift, bool ctrl)
    {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        keys[VK_CONTROL] = ctrl ? 0x80 : 0;
        SetKeyboardState(keys);
        // Aims at the middle of the row: row 3 spans 80 to 100 and is hit at y = 90. x = 30 lies
        // in the first column.
        w.Click(30, 30 + 20 * row);
        keys[VK_SHIFT] = keys[VK_CONTROL] = 0;
        SetKeyboardState(keys);
    }
    WindowFixture w;
    duReportView* view;
};

TEST(ReportViewTest, ColumnsRowsAndCells)
{
    ReportFixture f;
    ASSERT_TRUE(f.view);
    // InsertRow answers the index of the new row, with -1 as position meaning append.
    EXPECT_EQ(0, f.view->InsertRow(-1, 0));
    EXPECT_EQ(1, f.view->InsertRow(1, 25));
    EXPECT_EQ(-1, f.view->InsertRow(3, 20)) << "past the end";
    EXPECT_EQ(-1, f.view->InsertRow(-2, 20));
    // InsertColumn answers 1 or 0 for success, not an index as InsertRow does.
    EXPECT_EQ(1, f.view->InsertColumn(-1, 0, L"a"));
    EXPECT_EQ(4, f.view->GetColumnWidth(0)) << "a width of 0 gives 4 pixels";
    // With one column present, position 2 leaves a gap and is refused.
    EXPECT_EQ(0, f.view->InsertColumn(2, 10, L"b"));
    // A null caption is accepted. The new column goes in front, so "a" moves to index 1.
    EXPECT_EQ(1, f.view->InsertColumn(0, 30, nullptr));
    ASSERT_TRUE(f.view->GetCellText(1, 1)) << "rows inserted before the column got cells";
    EXPECT_EQ(L"", std::wstring(f.view->GetCellText(1, 1)));
    f.view->SetCellText(1, 0, L"x");
    EXPECT_EQ(L"x", std::wstring(f.view->GetCellText(1, 0)));
    EXPECT_EQ(nullptr, f.view->GetCellText(2, 0));
    EXPECT_EQ(nullptr, f.view->GetCellText(0, 2));
    SIZE size;
    f.view->GetViewSize(&size);
    EXPECT_EQ(20 + 20 + 25, size.cy) << "row height 0 gives 20";
    EXPECT_EQ(0, f.view->DeleteRow(2));
    // Row 1 slides to index 0 and has to bring its cell text along.
    EXPECT_EQ(1, f.view->DeleteRow(0));
    EXPECT_EQ(L"x", std::wstring(f.view->GetCellText(0, 0)));
    EXPECT_EQ(0, f.view->DeleteColumn(2));
    // The text sat in column 0 and goes with it; the empty cell of the other column moves up.
    EXPECT_EQ(1, f.view->DeleteColumn(0));
    EXPECT_EQ(L"", std::wstring(f.view->GetCellText(0, 0)));

    // The theme defines no style of this name. The name is kept all the same, and rows can still
    // be inserted under it.
    f.view->SetLineStyle(L"other");
    f.view->InsertRow(-1, 20);
    EXPECT_EQ(L"other", std::wstring(f.view->GetLineStyle()));
}

// Shift extends from a selected row above the pressed one and adds to the selection: after 1,
// shift on 3 gives 1 to 3, while after 3, shift on 1 finds nothing above and leaves 1 and 3
// selected.
TEST(ReportViewTest, SelectionWithShiftAndCtrl)
{
    const struct {
        const char* name;
        bool multi;
        struct {
            int row;
            bool shift, ctrl;
        } presses[3];
        // Unused entries of presses are zero and would read as a plain press on row 0, so the
        // number to replay is given.
        int count;
        const char* selected;
    } cases[] = {
        {"plain presses select one row", true, {{1, false, false}, {3, false, false}}, 2, "00010"},
        {"shift below a selected row selects the band", true, {{1, false, false}, {3, true, false}}, 2, "01110"},
        {"shift with nothing above selects only that row", true, {{3, false, false}, {1, true, false}}, 2, "01010"},
        {"ctrl toggles", true, {{1, false, false}, {3, false, true}, {1, false, true}}, 3, "00010"},
        {"shift on the anchor itself changes nothing", true, {{2, false, false}, {2, true, false}}, 2, "00100"},
        {"without multiselect the keys are ignored", false, {{1, false, false}, {3, true, false}, {4, false, true}}, 3, "00001"},
    };
    for (const auto& c : cases) {
        // Each case gets a new window, so no selection or anchor carries over.
        ReportFixture f(c.multi ? L"multiselect=\"true\"" : L"");
        ASSERT_TRUE(f.view) << c.name;
        f.Fill(5);
        for (int i = 0; i < c.count; ++i)
            f.Press(c.presses[i].row, c.presses[i].shift, c.presses[i].ctrl);
        EXPECT_EQ(c.selected, f.Selected()) << c.name;
    }
}

TEST(ReportViewTest, HoverHeaderStripAndColumnDrag)
{
    ReportFixture f;
    ASSERT_TRUE(f.view);
    f.Fill(3);
    f.w.Move(30, 30);
    EXPECT_EQ(0, f.view->GetHotRow());
    EXPECT_EQ(2, f.view->GetRowState(0));
    f.w.Move(30, 20);
    EXPECT_EQ(-1, f.view->GetHotRow()) << "y = headerheight belongs to the header strip";
    f.w.Move(30, 10);
    EXPECT_EQ(0, f.view->GetHotColumn());
    f.w.Click(30, 10);
    EXPECT_EQ("000", f.Selected()) << "a press in the header strip never selects";

    // Boundaries at 50 and 110; the last column has none and reaches the content width.
    const struct {
        // A boundary is gripped one pixel to either side: 49 to 51 for the one at 50. The columns
        // end at 150, where no grip is found.
        int x;
        int divider;
    } grips[] = {{48, -1}, {49, 0}, {51, 0}, {52, -1}, {111, 1}, {150, -1}, {152, -1}};
    for (const auto& g : grips) {
        f.w.Move(g.x, 10);
        EXPECT_EQ(g.divider, f.view->GetDividerColumn()) << g.x;
    }
    // Answers 1 only on a boundary inside the header strip; x = 80 is in the middle of the second
    // column.
    EXPECT_EQ(1, f.view->OnViewSetCursor(50, 5));
    EXPECT_EQ(0, f.view->OnViewSetCursor(80, 5));
    EXPECT_EQ(0, f.view->OnViewSetCursor(50, 25)) << "the row area has no size cursor";

    // Column 0 starts at x = 0, so its width equals the pointer's x until the lower limit of 4
    // takes over.
    const struct {
        const char* name;
        int to;
        int width;
    } drags[] = {{"wider", 80, 80}, {"held to 4 pixels", 0, 4}, {"narrower", 30, 30}};
    for (const auto& d : drags) {
        f.w.Move(50, 10);
        // Press, move and release are sent one by one, because the resize state is checked between
        // them.
        f.w.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 10));
        EXPECT_EQ(1, f.view->IsResizing()) << d.name;
        f.w.Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(d.to, 10));
        f.w.Send(WM_LBUTTONUP, 0, MAKELPARAM(d.to, 10));
        EXPECT_EQ(0, f.view->IsResizing()) << d.name;
        EXPECT_EQ(d.width, f.view->GetColumnWidth(0)) << d.name;
        f.view->OnMouseLeave(0, 0);
        // Back to 50 for the next drag.
        f.w.Move(f.view->GetColumnWidth(0), 10);
        // Grips the boundary where the drag left it, for example at x = 4 after the second case.
        f.w.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(f.view->GetColumnWidth(0), 10));
        f.w.Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, 10));
        f.w.Send(WM_LBUTTONUP, 0, MAKELPARAM(50, 10));
    }

    // A column deleted during its drag: the drag goes on without it.
    f.w.Move(110, 10);
    // The boundary at 110 belongs to column 1. Deleting columns 2 and 1 leaves the drag with an
    // index that no longer exists, and the move and release that follow must not use it.
    f.w.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(110, 10));
    f.view->DeleteColumn(2);
    f.view->DeleteColumn(1);
    f.w.Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(140, 10));
    f.w.Send(WM_LBUTTONUP, 0, MAKELPARAM(140, 10));
    EXPECT_EQ(1, f.view->GetColumnCount());
}

TEST(ReportViewTest, HandlersMayDeleteRowsAndColumns)
{
    ReportFixture f;
    ASSERT_TRUE(f.view);
    f.Fill(3);
    duReportView* view = f.view;
    // The handler empties the view while the view is still in the middle of its own mouse
    // handling, so any row or column index it held before notifying is stale afterwards.
    f.w.onNotify = [&](duPlugin*, const DUNOTIFY& n) {
        if (n.code == DUM_MOUSEIN || n.code == DUM_MOUSELDOWN) {
            while (view->GetRowCount())
                view->DeleteRow(0);
            while (view->GetColumnCount())
                view->DeleteColumn(0);
        }
        return 0;
    };
    f.w.Click(30, 70);
    f.w.Move(30, 50);
    f.w.Move(30, 10);
    f.view->OnMouseLeave(0, 0);
    Surface s(300, 300);
    RECT clip = {0, 0, 300, 300};
    // Painting has to cope with a view that has neither rows nor columns.
    GetWindowHost(f.w.hwnd())->PaintPlugin(s.dc(), f.view, &clip);
    EXPECT_EQ(0, f.view->GetRowCount());
}

TEST(ReportViewTest, HeaderDrawsOverScrolledRows)
{
    ReportFixture f;
    ASSERT_TRUE(f.view);
    f.Fill(20);
    f.w.Click(30, 50);  // row 1 selected
    // Twenty rows of 20 pixels overflow the view, so there is something to scroll. Moved up by 10,
    // row 0 spans 10 to 30 and row 1 spans 30 to 50, while the header stays at 0 to 20 and covers
    // the top of row 0.
    f.view->OnVScroll(2, 10);
    Surface s(300, 300);
    RECT clip = {0, 0, 300, 300};
    GetWindowHost(f.w.hwnd())->PaintPlugin(s.dc(), f.view, &clip);
    EXPECT_EQ(0xFF00FF00u, s.Pixel(10, 5)) << "header strip";
    // The columns end at 150, yet x = 175 is still green: the last caption is stretched up to the
    // scroll bar, which starts at 184.
    EXPECT_EQ(0xFF00FF00u, s.Pixel(175, 5)) << "last caption reaches the content width";
    EXPECT_EQ(0xFF0000FFu, s.Pixel(10, 25)) << "row 0 scrolled by 10";
    EXPECT_EQ(0xFFFF0000u, s.Pixel(10, 35)) << "row 1, selected, starts at 30";
}

}  // namespace
