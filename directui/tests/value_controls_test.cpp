/*
 * Checks the slider, the splitter and the page control by sending mouse input to a small window
 * and comparing positions, rectangles and recorded notifications. The helpers wrap a skin body in
 * a 400 x 300 window, and Last() picks the newest notification of one code from the fixture's
 * list. Tests clear that list before an action whose notification they examine, so an older record
 * cannot satisfy the check. Expected pixels follow from the sizes in the skins, so a change to a
 * skin needs new numbers in the tables.
 */
#include "DirectUI.h"
#include "WindowFixture.h"
#include "duPage.h"
#include "duSlider.h"
#include "duSplitter.h"
#include <gtest/gtest.h>

namespace {

// MAKELPARAM keeps 16 bits of each coordinate, so -50 arrives as a negative position only if the
// receiver reads the words as signed.
LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// The last notification of that code, or a record with code 0.
RecordedNotify Last(const WindowFixture& w, int code)
{
    // Searched from the end, since one code can be recorded several times.
    for (auto it = w.notes.rbegin(); it != w.notes.rend(); ++it)
        if (it->code == code)
            return *it;
    return {L"", 0, 0, 0};
}

std::wstring Window(const std::wstring& body)
{
    return L"<ducontrol><duwindow name=\"w\" width=\"400\" height=\"300\">" + body +
           L"</duwindow></ducontrol>";
}

TEST(SliderTest, ClicksSnapToThePositionGrid)
{
    // 100 pixels for 10 positions make 10 pixels each, and a click goes to the nearest one: 33
    // gives 3, 55 gives 6 (a half goes up), 99 gives 10. The fore part then ends at position times
    // 10. The clicks share one slider, and each lands on a new position, so each must notify.
    const struct {
        int x;
        int pos, foreRight;
    } clicks[] = {{33, 3, 30}, {0, 0, 0}, {99, 10, 100}, {55, 6, 60}, {44, 4, 40}};
    WindowFixture w(Window(L"<slider name=\"s\" left=\"0\" top=\"0\" width=\"100\" height=\"20\" "
                           L"maxpos=\"10\" thumbwidth=\"10\" thumbheight=\"20\"/>"),
                    {}, L"w");
    duSlider* s = static_cast<duSlider*>(w.Find(L"s"));
    ASSERT_TRUE(s);
    for (const auto& c : clicks) {
        w.notes.clear();
        w.Click(c.x, 10);
        EXPECT_EQ(c.pos, s->GetPos()) << c.x;
        EXPECT_EQ(c.pos, s->GetStoredPos()) << c.x;
        EXPECT_EQ(c.foreRight, s->GetForeRect().right) << c.x;
        RecordedNotify n = Last(w, DUM_SLIDERCHANGED);
        EXPECT_EQ(DUM_SLIDERCHANGED, n.code) << c.x;
        // wParam carries the new position, lParam the maximum.
        EXPECT_EQ(c.pos, n.wParam);
        EXPECT_EQ(10, n.lParam);
    }
    // The thumb is centred on the fore end, held inside the track.
    EXPECT_EQ(35, s->GetThumbRect().left);
    s->SetPos(10);
    EXPECT_EQ(90, s->GetThumbRect().left);
    s->SetPos(11);
    EXPECT_EQ(10, s->GetPos()) << "beyond maxpos is ignored";

    // Dragging the thumb past the end clamps to the track.
    w.Move(95, 10);
    // The thumb now spans 90 to 100, so this press takes hold of its middle. The button stays down
    // through both moves, which leave the track on either side.
    w.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(95, 10));
    w.Send(WM_MOUSEMOVE, MK_LBUTTON, At(300, 10));
    EXPECT_EQ(10, s->GetPos());
    w.Send(WM_MOUSEMOVE, MK_LBUTTON, At(-50, 10));
    EXPECT_EQ(0, s->GetPos());
    w.Send(WM_LBUTTONUP, 0, At(-50, 10));
}

// The skin sets pos but no maxpos, so there is no range to scale the track by. Position and fore
// end must stay 0, also after a new width and a resize.
TEST(SliderTest, NoRangeKeepsTheOffsetAtZero)
{
    WindowFixture w(Window(L"<slider name=\"s\" left=\"0\" top=\"0\" width=\"100\" height=\"20\" "
                           L"pos=\"5\" thumbwidth=\"10\" thumbheight=\"10\"/>"),
                    {}, L"w");
    duSlider* s = static_cast<duSlider*>(w.Find(L"s"));
    ASSERT_TRUE(s);
    EXPECT_EQ(0, s->GetForeRect().right);
    s->SetPosWidth(200);
    ResizePlugin(s, nullptr);
    EXPECT_EQ(0, s->GetForeRect().right);
    EXPECT_EQ(0, s->GetPos());
}

std::wstring SplitSkin()
{
    return Window(L"<layout name=\"box\" left=\"0\" top=\"0\" width=\"300\" height=\"100\">"
                  L"<static name=\"a\" left=\"0\" top=\"0\" width=\"100\" height=\"100\"/>"
                  L"<splitter name=\"sp\" left=\"100\" top=\"0\" width=\"5\" height=\"100\" "
                  L"firstpluginname=\"a\" secondpluginname=\"b\" firstminpixel=\"30\" "
                  L"secondminpixel=\"40\"/>"
                  L"<static name=\"b\" left=\"105\" top=\"0\" width=\"195\" height=\"100\"/>"
                  L"</layout>");
}

// The named control must exist, as the result of Find() is used unchecked.
RECT RectOf(WindowFixture& w, const wchar_t* name)
{
    RECT r;
    w.Find(name)->GetRect(&r);
    return r;
}

TEST(SplitterTest, DragStopsAtThePaneMinimums)
{
    // The press is 2 pixels into the splitter, and that offset is kept: release at 152 puts its
    // left edge at 150 and b at 155. Release at 10 would give 8, but a keeps its 30. Release at
    // 390 is held at 255, because b needs 40 of the 300 and the splitter takes 5.
    const struct {
        const char* name;
        int release;
        int aRight, bLeft, bRight;
    } drags[] = {
        {"past the first minimum", 10, 30, 35, 300},
        {"past the second minimum", 390, 255, 260, 300},
        {"in between", 152, 150, 155, 300},
    };
    for (const auto& d : drags) {
        // A new window for each drag, since the last one moved the panes.
        WindowFixture w(SplitSkin(), {}, L"w");
        duSplitter* sp = static_cast<duSplitter*>(w.Find(L"sp"));
        ASSERT_TRUE(sp);
        w.Move(102, 50);
        w.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(102, 50));
        w.Send(WM_MOUSEMOVE, MK_LBUTTON, At(d.release, 50));
        w.Send(WM_LBUTTONUP, 0, At(d.release, 50));
        EXPECT_EQ(d.aRight, RectOf(w, L"a").right) << d.name;
        EXPECT_EQ(d.aRight, RectOf(w, L"sp").left) << d.name;
        EXPECT_EQ(d.bLeft, RectOf(w, L"b").left) << d.name;
        EXPECT_EQ(d.bRight, RectOf(w, L"b").right) << d.name;
        EXPECT_EQ(DUM_SPLITTERMOVED, Last(w, DUM_SPLITTERMOVED).code) << d.name;
    }
}

// The first pane name matches no control. A press must then not capture the mouse, and MoveHorz
// must return 0 without a second pane to resize against.
TEST(SplitterTest, MissingPanesIgnoreTheMouse)
{
    WindowFixture w(Window(L"<splitter name=\"sp\" left=\"100\" top=\"0\" width=\"5\" height=\"100\" "
                           L"firstpluginname=\"none\" secondpluginname=\"b\"/>"
                           L"<static name=\"b\" left=\"105\" top=\"0\" width=\"195\" height=\"100\"/>"),
                    {}, L"w");
    duSplitter* sp = static_cast<duSplitter*>(w.Find(L"sp"));
    ASSERT_TRUE(sp);
    w.Move(102, 50);
    w.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(102, 50));
    EXPECT_EQ(nullptr, GetCapturePlugin(sp));
    EXPECT_EQ(0, sp->MoveHorz(10));
}

// The skin gives no width or height, so the control has to work out its own size from the arrows,
// buttons and gaps.
std::wstring PageSkin(int total, int page)
{
    wchar_t counts[64];
    swprintf(counts, 64, L"total=\"%d\" page=\"%d\"", total, page);
    return Window(std::wstring(L"<page name=\"pg\" left=\"0\" top=\"0\" ") + counts +
                  L" arrowwidth=\"10\" arrowheight=\"10\" arrowbuttonspace=\"4\" buttonwidth=\"20\" "
                  L"buttonheight=\"16\" buttonspace=\"2\"/>");
}

TEST(PageTest, CountsAndSize)
{
    // Pages are rounded up: 25 by 10 gives 3, and so does 30. Two arrows of 10 with a space of 4
    // each take 28, and three buttons of 20 with two gaps of 2 take 64, together 92. No items
    // leave the 28 for the arrows, while a page size of 0 gives no pages and no width.
    const struct {
        int total, page;
        int count, width;
    } cases[] = {{25, 10, 3, 92}, {30, 10, 3, 92}, {1, 10, 1, 48}, {0, 10, 0, 28}, {25, 0, 0, 0}};
    for (const auto& c : cases) {
        WindowFixture w(PageSkin(c.total, c.page), {}, L"w");
        duPage* pg = static_cast<duPage*>(w.Find(L"pg"));
        ASSERT_TRUE(pg);
        EXPECT_EQ(c.count, pg->GetPageCount()) << c.total << "/" << c.page;
        RECT r;
        pg->GetRect(&r);
        EXPECT_EQ(c.width, RectWidth(r)) << c.total << "/" << c.page;
        EXPECT_EQ(16, RectHeight(r));
        // No page is current until one is chosen.
        EXPECT_EQ(-1, pg->GetCurPage());
    }
}

TEST(PageTest, PagingAndClicks)
{
    WindowFixture w(PageSkin(25, 10), {}, L"w");
    duPage* pg = static_cast<duPage*>(w.Find(L"pg"));
    ASSERT_TRUE(pg);
    EXPECT_EQ(1, pg->NextPage(1));
    EXPECT_EQ(0, pg->GetCurPage());
    // ASSERT, because the next lines index the first record.
    ASSERT_EQ(1u, w.notes.size());
    EXPECT_EQ(DUM_PAGECHANGED, w.notes[0].code);
    // wParam is the page left, here -1 for none, and lParam the page entered.
    EXPECT_EQ(-1, w.notes[0].wParam);
    EXPECT_EQ(0, w.notes[0].lParam);
    EXPECT_EQ(0, pg->PrevPage(0)) << "first page";
    pg->SetCurPage(2);
    EXPECT_EQ(0, pg->NextPage(0)) << "last page";
    pg->SetCurPage(7);
    EXPECT_EQ(2, pg->GetCurPage()) << "outside the pages: nothing";

    // A click on the second button: left arrow 0-10, space 4, buttons 20 wide with 2 between.
    w.notes.clear();
    Surface s(400, 300);
    w.Send(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(s.dc()), 0);  // records the arrows
    w.Click(40, 8);
    // The second button starts at 10 + 4 + 20 + 2 = 36 and ends at 56, so 40 hits page index 1.
    EXPECT_EQ(1, pg->GetCurPage());
    RecordedNotify n = Last(w, DUM_PAGECHANGED);
    EXPECT_EQ(2, n.wParam);
    EXPECT_EQ(1, n.lParam);
    w.Click(5, 8);  // left arrow
    EXPECT_EQ(0, pg->GetCurPage());

    w.notes.clear();
    pg->SetTotal(50);
    EXPECT_EQ(5, pg->GetPageCount());
    EXPECT_EQ(-1, pg->GetCurPage()) << "a new total clears the current page";
    // Code 0 means nothing was recorded: the reset to -1 is silent.
    EXPECT_EQ(0, Last(w, DUM_PAGECHANGED).code);
    // A negative page size is ignored and the 10 from the skin stays.
    pg->SetPageSize(-3);
    EXPECT_EQ(10, pg->GetPageSize());
}

}  // namespace
