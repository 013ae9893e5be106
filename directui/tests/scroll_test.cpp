/*
 * Tests scroll bars alone, then the views that own them, then controls that host a child window. A
 * bar turns arrow, page, wheel and drag input into a position and tells its parent a code and that
 * position; the parent moves its content and sets the bar's maximum and page from the content
 * size. BarFixture puts a recording parent in between to see the raw reports, while the other
 * tests use complete skins and check origins, visible bars, pixels and window positions. Traces go
 * through one global sink that a test has to remove when it is done.
 */
#include "DirectUI.h"
#include "WindowFixture.h"
#include "duDebug.h"
#include "duHwndObj.h"
#include "duLiveSet.h"
#include "duRemoteCtrl.h"
#include "duScroll.h"
#include "duScrollContainer.h"
#include "duScrollView.h"
#include "duWindowHost.h"
#include <gtest/gtest.h>

namespace {

// Global because the sink has no context argument. A test clears it before installing the sink.
std::vector<std::wstring> g_lines;
void Record(const wchar_t* line) { g_lines.push_back(line); }

// Stands in for a bar's parent and records what the bar tells it.
class RecordingParent : public duPlugin {
public:
    void DUAPI Destroy() override { delete this; }
    void DUAPI OnVScroll(int code, int pos) override { calls.push_back({code, pos}); }
    // Adds 100 to the code, so horizontal reports cannot be mistaken for vertical ones in the same
    // list.
    void DUAPI OnHScroll(int code, int pos) override { calls.push_back({code + 100, pos}); }
    std::vector<std::pair<int, int>> calls;
};

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// A bar 120 high with arrows of 10 leaves a track of 100 pixels, from y = 10 to 110. With a
// maximum of 100, one pixel then equals one position, which the numbers in the tests rely on.
std::wstring BarSkin(const std::wstring& attributes)
{
    return L"<ducontrol><duwindow name=\"w\" width=\"200\" height=\"200\">"
           L"<scrollbar name=\"bar\" left=\"0\" top=\"0\" width=\"16\" height=\"120\" arrowheight=\"10\" " +
           attributes + L"/></duwindow></ducontrol>";
}

// A bar of the window above with a recording parent in place of the window.
struct BarFixture {
    // The new parent is entered as a live plugin and given the window's area before the bar is
    // attached to it.
    explicit BarFixture(const std::wstring& attributes) : w(BarSkin(attributes), {}, L"w")
    {
        bar = static_cast<duScroll*>(w.Find(L"bar"));
        root = bar ? bar->GetParent() : nullptr;
        parent = new RecordingParent;
        AddLivePlugin(parent);
        RECT whole = {0, 0, 200, 200};
        parent->SetRect(&whole);
        if (bar)
            bar->SetParent(parent);
    }
    // The bar belongs to the window, which is destroyed after this body. It goes back to its old
    // parent first, so that the window does not tear down a bar pointing at a deleted one.
    ~BarFixture()
    {
        if (bar)
            bar->SetParent(root);
        parent->Destroy();
    }
    int ThumbTop() { return bar->GetThumbRect().top; }
    int ThumbBottom() { return bar->GetThumbRect().bottom; }
    WindowFixture w;
    duScroll* bar;
    duPlugin* root;
    RecordingParent* parent;
};

// The thumb is track * page / maximum long, but at least 10, and starts at 10 + track * pos /
// maximum. Page 50 at position 25 gives length 50 and top 35. Page 10 of 1000 would be 1 pixel
// long and is raised to 10; at position 990 its top would be 109 and is pulled back to 100, so
// that it ends at the arrow.
TEST(ScrollBarTest, ThumbLengthAndPlace)
{
    const struct {
        const char* name;
        int maximum, page, pos;
        int top, bottom;  // 0, 0: no thumb
    } cases[] = {
        {"start", 100, 10, 0, 10, 20},
        {"middle", 100, 10, 50, 60, 70},
        {"end", 100, 10, 90, 100, 110},
        {"short thumb raised to the minimum", 1000, 10, 990, 100, 110},
        {"position past the end kept at the down arrow", 100, 10, 200, 100, 110},
        {"half page", 100, 50, 25, 35, 85},
        {"no maximum", 0, 10, 0, 0, 0},
        {"page not smaller than the maximum", 100, 100, 0, 0, 0},
        {"page zero", 100, 0, 50, 60, 70},
    };
    BarFixture f(L"");
    ASSERT_TRUE(f.bar);
    EXPECT_EQ(10, f.bar->GetMinThumb());
    for (const auto& c : cases) {
        f.bar->SetMaxPos(c.maximum);
        f.bar->SetPage(c.page);
        f.bar->SetPos(c.pos);
        // SetPos stores a value past the end as it is; only the drawn thumb is held inside the
        // track.
        EXPECT_EQ(c.pos, f.bar->GetPos()) << c.name << ": stored unclamped";
        EXPECT_EQ(c.top, f.ThumbTop()) << c.name;
        EXPECT_EQ(c.bottom, f.ThumbBottom()) << c.name;
    }
    // The last case left position 50 and maximum 100, and both must survive.
    f.bar->SetPos(-5);
    f.bar->SetMaxPos(-1);
    EXPECT_EQ(50, f.bar->GetPos()) << "negative values are ignored";
    EXPECT_EQ(100, f.bar->GetMaxPos());
}

TEST(ScrollBarTest, ArrowsPagesAndRepeat)
{
    BarFixture f(L"maxpos=\"100\" page=\"10\"");
    ASSERT_TRUE(f.bar);
    // Page-down area under y = 65: page index 5, so the repeat stops at position 50.
    f.w.Move(5, 65);
    EXPECT_EQ(duScroll::PartPageDown, f.bar->GetHoverPart());
    f.w.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(5, 65));
    // The press reports 10 and the five ticks go on to 20, 30, 40, 50 and 50. Once the thumb has
    // reached the pressed page, a tick still reports but no longer moves.
    for (int i = 0; i < 5; ++i)
        f.bar->OnTimer(f.bar->GetTimerId());
    f.bar->OnTimer(f.bar->GetTimerId() + 1);  // another timer: ignored
    std::vector<std::pair<int, int>> pages = {{5, 10}, {5, 20}, {5, 30}, {5, 40}, {5, 50}, {5, 50}};
    EXPECT_EQ(pages, f.parent->calls);
    f.w.Send(WM_LBUTTONUP, 0, At(5, 65));

    f.parent->calls.clear();
    f.w.Move(5, 5);  // up arrow
    // Starts from 50: the press gives 49 and one tick gives 48. The single press on the down arrow
    // then returns to 49.
    f.w.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    f.bar->OnTimer(f.bar->GetTimerId());
    f.w.Send(WM_LBUTTONUP, 0, At(5, 5));
    f.w.Move(5, 115);  // down arrow
    f.w.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(5, 115));
    f.w.Send(WM_LBUTTONUP, 0, At(5, 115));
    std::vector<std::pair<int, int>> lines = {{1, 49}, {1, 48}, {2, 49}};
    EXPECT_EQ(lines, f.parent->calls);

    // Nothing to scroll: presses and ticks report nothing.
    f.parent->calls.clear();
    // A page as large as the maximum leaves no range. The pointer is still on the down arrow, so
    // the press would otherwise count.
    f.bar->SetPage(100);
    f.w.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(5, 115));
    f.bar->OnTimer(f.bar->GetTimerId());
    f.bar->OnMouseWheel(0, -120, 0, 0);
    EXPECT_TRUE(f.parent->calls.empty());
}

// Position changes by whole notches of 120 times the step, against the sign of delta, and is held
// to 0 and maximum minus page. -360 with step 3 moves 9 down, from 50 to 59; 88 + 10 stops at 90.
// The code depends on direction alone: 6 towards the top, 7 towards the end.
TEST(ScrollBarTest, WheelSteps)
{
    const struct {
        const char* name;
        int step, start, delta;
        int pos, code;
    } cases[] = {
        {"less than a notch moves nothing", 1, 50, 60, 50, 6},
        {"three notches of three", 3, 50, -360, 59, 7},
        {"towards the top", 1, 50, 240, 48, 6},
        {"clamped at the top", 5, 3, 120, 0, 6},
        {"clamped at the end", 5, 88, -240, 90, 7},
    };
    BarFixture f(L"maxpos=\"100\" page=\"10\"");
    ASSERT_TRUE(f.bar);
    for (const auto& c : cases) {
        f.bar->SetStep(c.step);
        f.bar->SetPos(c.start);
        // Cleared after SetPos, so that only what the wheel itself sends is counted.
        f.parent->calls.clear();
        f.w.notes.clear();
        f.bar->OnMouseWheel(0, c.delta, 0, 0);
        EXPECT_EQ(c.pos, f.bar->GetPos()) << c.name;
        // One turn gives one report to the parent and one notification to the window, with equal
        // code and position. This holds even when a delta of 60 moves nothing.
        ASSERT_EQ(1u, f.parent->calls.size()) << c.name;
        EXPECT_EQ(std::make_pair(c.code, c.pos), f.parent->calls[0]) << c.name;
        ASSERT_EQ(1u, f.w.notes.size()) << c.name;
        EXPECT_EQ(DUM_VSCROLL, f.w.notes[0].code);
        EXPECT_EQ(c.code, f.w.notes[0].wParam);
        EXPECT_EQ(c.pos, f.w.notes[0].lParam);
    }
}

TEST(ScrollBarTest, DragIsClampedToTheRange)
{
    BarFixture f(L"maxpos=\"100\" page=\"10\"");
    ASSERT_TRUE(f.bar);
    f.w.Move(5, 15);
    ASSERT_EQ(duScroll::PartThumb, f.bar->GetHoverPart());
    f.w.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(5, 15));
    // The thumb was gripped at y = 15 with position 0, so the position is y - 15, held to 0 and
    // 90. Each move counts from the grip, so after overshooting to 500 the next values are still
    // exact.
    const struct {
        int y, pos;
    } moves[] = {{45, 30}, {500, 90}, {-300, 0}, {25, 10}};
    for (const auto& m : moves) {
        f.w.Move(5, m.y);
        EXPECT_EQ(m.pos, f.bar->GetPos()) << m.y;
        EXPECT_EQ(std::make_pair(3, m.pos), f.parent->calls.back()) << m.y;
    }
    f.w.Send(WM_LBUTTONUP, 0, At(5, 25));
    // The pointer is still over the thumb, which now spans 20 to 30, yet the release clears the
    // hover part and gives up the capture.
    EXPECT_EQ(duScroll::PartNone, f.bar->GetHoverPart());
    EXPECT_EQ(nullptr, GetCapturePlugin(f.bar));

    // Arrows longer than the bar leave no track: presses, drags and the wheel divide by nothing.
    f.bar->SetArrowHeight(70);
    f.bar->SetPos(40);
    for (int y : {5, 60, 115}) {
        f.w.Move(5, y);
        f.w.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(5, y));
        f.w.Send(WM_MOUSEMOVE, MK_LBUTTON, At(5, y + 30));
        f.w.Send(WM_LBUTTONUP, 0, At(5, y + 30));
    }
    f.bar->OnMouseWheel(0, -120, 0, 0);
    EXPECT_GE(f.bar->GetPos(), 0);
    EXPECT_LE(f.bar->GetPos(), 90);
}

const wchar_t kViewTheme[] =
    L"<theme><dsimage><image name=\"content\" value=\"content.png\"/></dsimage></theme>";

// Builds a view of the given size whose bars take 16 pixels at the right and 12 at the bottom. The
// picture's size is the size of the content.
std::wstring ViewSkin(int viewW, int viewH)
{
    wchar_t size[64];
    swprintf(size, 64, L"width=\"%d\" height=\"%d\"", viewW, viewH);
    return std::wstring(kViewTheme) +
           L"<ducontrol><duwindow name=\"w\" width=\"300\" height=\"300\">"
           L"<scrollview name=\"view\" left=\"0\" top=\"0\" " + size +
           L" image=\"content\" vertscrollbar=\"vb\" horzscrollbar=\"hb\">"
           L"<scrollbar name=\"vb\" horzanchor=\"0\" vertanchor=\"2\" left=\"-16\" width=\"16\" "
           L"top=\"0\" bottom=\"0\"/>"
           L"<scrollbar name=\"hb\" horzanchor=\"2\" vertanchor=\"0\" left=\"0\" right=\"0\" "
           L"top=\"-12\" height=\"12\" vert=\"false\"/>"
           L"</scrollview></duwindow></ducontrol>";
}

// The view is 200 x 150, and a shown bar reduces the space along the other axis. Content of 300 x
// 200 needs both: the vertical page is 150 - 12 = 138, the horizontal one 200 - 16 = 184, and the
// horizontal bar ends 16 short to leave the corner. Content 180 wide still fits into 184, so a
// vertical bar alone is enough.
TEST(ScrollViewTest, BarsAndOriginFollowTheContent)
{
    const struct {
        const char* name;
        int cx, cy;
        int vShown, hShown, vPage, hPage, hRight;
    } cases[] = {
        {"only the vertical bar", 180, 400, 1, 0, 150, 0, 0},
        {"both bars, corner to the vertical", 300, 200, 1, 1, 138, 184, 16},
        {"content fits", 100, 100, 0, 0, 0, 0, 0},
        {"only the horizontal bar", 400, 100, 0, 1, 0, 200, 0},
    };
    for (const auto& c : cases) {
        WindowFixture w(ViewSkin(200, 150), {{"content.png", SolidPng(c.cx, c.cy, 0x336699FF)}}, L"w");
        duScrollView* view = static_cast<duScrollView*>(w.Find(L"view"));
        ASSERT_TRUE(view) << c.name;
        duScroll* vb = static_cast<duScroll*>(w.Find(L"vb"));
        duScroll* hb = static_cast<duScroll*>(w.Find(L"hb"));
        EXPECT_EQ(c.vShown, view->IsVertShown()) << c.name;
        EXPECT_EQ(c.hShown, view->IsHorzShown()) << c.name;
        EXPECT_EQ(c.vShown, vb->IsVisible()) << c.name;
        EXPECT_EQ(c.hShown, hb->IsVisible()) << c.name;
        // Maximum and page are compared only for a bar that is shown.
        if (c.vShown) {
            EXPECT_EQ(c.cy, vb->GetMaxPos()) << c.name;
            EXPECT_EQ(c.vPage, vb->GetPage()) << c.name;
        }
        if (c.hShown) {
            EXPECT_EQ(c.hPage, hb->GetPage()) << c.name;
            EXPECT_EQ(c.hRight, hb->GetPosRight()) << c.name;
        }
        EXPECT_EQ(0, view->GetViewOrigin().x) << c.name;
        EXPECT_EQ(0, view->GetViewOrigin().y) << c.name;
    }
}

TEST(ScrollViewTest, ScrollCodesWheelAndDrawing)
{
    g_lines.clear();
    SetDebugTraceSink(Record);
    // Top half red, bottom half blue: scrolling by 100 shows blue at the top.
    std::vector<unsigned> rgba(180 * 400);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 180; ++x)
            rgba[y * 180 + x] = y < 100 ? 0xFF0000FF : 0x0000FFFF;
    WindowFixture w(ViewSkin(200, 150), {{"content.png", MakePng(180, 400, rgba)}}, L"w");
    duScrollView* view = static_cast<duScrollView*>(w.Find(L"view"));
    duScroll* vb = static_cast<duScroll*>(w.Find(L"vb"));
    ASSERT_TRUE(view && vb);
    // Code 5 sets the origin to the position passed in.
    view->OnVScroll(5, 100);
    EXPECT_EQ(100, view->GetViewOrigin().y);
    // An unknown code leaves the origin alone and writes a trace.
    view->OnVScroll(9, 40);
    EXPECT_EQ(100, view->GetViewOrigin().y);
    ASSERT_FALSE(g_lines.empty());
    EXPECT_NE(std::wstring::npos, g_lines.back().find(L"OnVScroll Error pos[40]"));
    // Code 0 goes back to the top whatever position comes with it.
    view->OnVScroll(0, 70);
    EXPECT_EQ(0, view->GetViewOrigin().y) << "reset";
    view->OnVScroll(5, 100);

    Surface s(300, 300);
    w.Send(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(s.dc()), 0);
    HDC dc = s.dc();
    // Puts the origin back to 0, 0, so that the view is painted where the pixels are read below.
    SetViewportOrgEx(dc, 0, 0, nullptr);
    RECT clip = {0, 0, 300, 300};
    duWindowHost* host = GetWindowHost(w.hwnd());
    host->PaintPlugin(dc, view, &clip);
    EXPECT_EQ(0xFF0000FFu, s.Pixel(10, 5)) << "content row 105 is blue";
    // x = 190 lies in the bar's strip, which starts at 184. The view leaves it out of its own
    // drawing.
    EXPECT_EQ(0u, s.Pixel(190, 5)) << "nothing drawn under the vertical bar";

    // The wheel reaches the shown vertical bar and through it the view.
    vb->SetPos(100);
    // The direct OnVScroll calls moved only the view, so the bar was first set to the same 100.
    // Three notches of the default step 1 then bring both to 103.
    view->OnMouseWheel(0, -120 * 3, 0, 0);
    EXPECT_EQ(103, vb->GetPos());
    EXPECT_EQ(103, view->GetViewOrigin().y);
    SetDebugTraceSink(nullptr);
}

// The inner control starts at 20, 20 and is higher than the box, so it has to be moved to the
// corner and needs the vertical bar.
std::wstring ContainerSkin()
{
    return L"<ducontrol><duwindow name=\"w\" width=\"300\" height=\"300\">"
           L"<scrollcontainer name=\"box\" left=\"0\" top=\"0\" width=\"200\" height=\"150\" "
           L"view=\"inner\" vertscrollbar=\"vb\" horzscrollbar=\"hb\">"
           L"<static name=\"inner\" left=\"20\" top=\"20\" width=\"180\" height=\"400\"/>"
           L"<scrollbar name=\"vb\" horzanchor=\"0\" vertanchor=\"2\" left=\"-16\" width=\"16\" "
           L"top=\"0\" bottom=\"0\"/>"
           L"<scrollbar name=\"hb\" horzanchor=\"2\" vertanchor=\"0\" left=\"0\" right=\"0\" "
           L"top=\"-12\" height=\"12\" vert=\"false\"/>"
           L"</scrollcontainer></duwindow></ducontrol>";
}

TEST(ScrollContainerTest, ClicksArmTheWheel)
{
    WindowFixture w(ContainerSkin(), {}, L"w");
    duScrollContainer* box = static_cast<duScrollContainer*>(w.Find(L"box"));
    duScroll* vb = static_cast<duScroll*>(w.Find(L"vb"));
    duPlugin* inner = w.Find(L"inner");
    ASSERT_TRUE(box && vb && inner);
    RECT r;
    inner->GetRect(&r);
    EXPECT_EQ(0, r.top) << "the scrolled control is moved to the container's corner";
    EXPECT_TRUE(vb->IsVisible());
    // The maximum is the height of the inner control.
    EXPECT_EQ(400, vb->GetMaxPos());

    LPARAM screen = At(10, 10);  // the wheel's point is not used for arming
    // x = 190 is on the vertical bar, which takes the strip from 184 to 200.
    w.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(190, 20));
    w.Send(WM_LBUTTONUP, 0, At(190, 20));
    EXPECT_EQ(0, box->IsWheelArmed()) << "a click on the bar disarms";

    // This click lands on the inner control, and that arms the container for wheel messages.
    w.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(50, 50));
    w.Send(WM_LBUTTONUP, 0, At(50, 50));
    EXPECT_EQ(1, box->IsWheelArmed());
    vb->SetStep(10);
    // Two notches at step 10 give position 20. The container passes it on by moving the inner
    // control from 0 to -20.
    w.Send(WM_MOUSEWHEEL, MAKEWPARAM(0, -240), screen);
    EXPECT_EQ(20, vb->GetPos()) << "through the vertical bar, the focused static ignores it";
    EXPECT_EQ(20, box->GetOrigin().y);
    inner->GetRect(&r);
    EXPECT_EQ(-20, r.top);

    // Hiding alone is not what is checked: the container is looked at after the next wheel message
    // has reached it.
    SetPluginVisible(box, 0);
    w.Send(WM_MOUSEWHEEL, MAKEWPARAM(0, -240), screen);
    EXPECT_EQ(0, box->IsWheelArmed()) << "a hidden container disarms";
}

// A real child window of the host, moved and hidden with its control.
TEST(HwndObjTest, ChildWindowFollowsItsControl)
{
    WindowFixture w(L"<ducontrol><duwindow name=\"w\" width=\"300\" height=\"200\">"
                    L"<layout name=\"box\" left=\"0\" top=\"0\" width=\"300\" height=\"200\">"
                    L"<hwndobj name=\"obj\" left=\"10\" top=\"20\" width=\"100\" height=\"50\"/>"
                    L"</layout></duwindow></ducontrol>",
                    {}, L"w");
    duHwndObj* obj = AsHwndObj(w.Find(L"obj"));
    ASSERT_TRUE(obj);
    // This value is not a window handle, so it is refused and nothing is attached.
    EXPECT_EQ(0, obj->AttachHwnd(reinterpret_cast<HWND>(0x1234)));
    EXPECT_EQ(nullptr, obj->GetAttachedHwnd());

    // Created hidden and 5 x 5, so the place, size and visibility found afterwards must all come
    // from attaching.
    HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 5, 5, w.hwnd(), nullptr,
                                 nullptr, nullptr);
    ASSERT_EQ(1, obj->AttachHwnd(child));
    RECT r;
    GetWindowRect(child, &r);
    // GetWindowRect gives screen coordinates. Mapping both corners makes them relative to the host
    // window, as the skin's values are.
    MapWindowPoints(nullptr, w.hwnd(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(10, r.left);
    EXPECT_EQ(20, r.top);
    EXPECT_EQ(100, RectWidth(r));
    EXPECT_TRUE(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE);

    // The setter changes only the stored position; ResizePlugin works out the layout again and
    // moves the real window.
    obj->SetPosLeft(40);
    ResizePlugin(obj, nullptr);
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, w.hwnd(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(40, r.left);

    // Only the enclosing layout is hidden, so the change has to travel down to the child window.
    // The style bit is read because IsWindowVisible also depends on the parent windows.
    SetPluginVisible(w.Find(L"box"), 0);
    EXPECT_FALSE(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) << "hidden with an ancestor";
    SetPluginVisible(w.Find(L"box"), 1);
    EXPECT_TRUE(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE);

    // Disables the window behind the control's back. The control must ask the window instead of
    // relying on a stored flag.
    EnableWindow(child, FALSE);
    EXPECT_EQ(1, obj->IsDisable()) << "disabled by other code";
    obj->SetDisable(0);
    EXPECT_TRUE(IsWindowEnabled(child));
    obj->SetFocus(0);
    // The argument 0 takes the focus away from the control and hands it to the host window.
    EXPECT_EQ(w.hwnd(), GetFocus());

    // The child can be destroyed at any time by other code. The control has to drop the handle,
    // then keep the disabled flag by itself and accept a resize without a window.
    DestroyWindow(child);
    EXPECT_EQ(nullptr, obj->GetAttachedHwnd()) << "a destroyed window is forgotten";
    obj->SetDisable(1);
    EXPECT_EQ(1, obj->IsDisable());
    ResizePlugin(obj, nullptr);
}

TEST(RemoteCtrlTest, ContentSizeAgainstTheHostedWindow)
{
    WindowFixture w(L"<ducontrol><duwindow name=\"w\" width=\"300\" height=\"200\">"
                    L"<hwndobj name=\"obj\" left=\"0\" top=\"0\" width=\"100\" height=\"50\"/>"
                    L"<remotectrl name=\"rc\" left=\"0\" top=\"0\" width=\"300\" height=\"200\" "
                    L"hwndobj=\"obj\" vertscrollbar=\"vb\" horzscrollbar=\"hb\">"
                    L"<scrollbar name=\"vb\" left=\"200\" top=\"0\" width=\"16\" height=\"100\"/>"
                    L"<scrollbar name=\"hb\" left=\"0\" top=\"150\" width=\"100\" height=\"12\" vert=\"false\"/>"
                    L"</remotectrl></duwindow></ducontrol>",
                    {}, L"w");
    duRemoteCtrl* rc = static_cast<duRemoteCtrl*>(w.Find(L"rc"));
    duHwndObj* obj = AsHwndObj(w.Find(L"obj"));
    ASSERT_TRUE(rc && obj);
    HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 5, 5, w.hwnd(), nullptr,
                                 nullptr, nullptr);
    obj->AttachHwnd(child);
    duScroll* vb = static_cast<duScroll*>(w.Find(L"vb"));
    w.notes.clear();
    // A negative width counts as 0. The page becomes 50, the height of the hosted control, not the
    // 200 of the remote control around it.
    rc->SetContentSize(-5, 500);
    EXPECT_EQ(0, rc->GetContentWidth());
    EXPECT_EQ(500, vb->GetMaxPos());
    EXPECT_EQ(50, vb->GetPage());
    ASSERT_FALSE(w.notes.empty());
    EXPECT_EQ(DUM_REMOTECTRLSCROLL, w.notes.back().code);
    w.notes.clear();
    // The same position is sent twice, but only the first call changes anything and notifies.
    rc->OnVScroll(2, 30);
    rc->OnVScroll(2, 30);
    ASSERT_EQ(1u, w.notes.size()) << "only a changed position is told";
    EXPECT_EQ(30, w.notes[0].lParam);
    // The test created this window itself and ends it before the host goes down.
    DestroyWindow(child);
}

TEST(NameMapTest, UnnamedControlsAreNotEntered)
{
    g_lines.clear();
    // Installed before the window is built, because names are entered while the skin loads.
    SetDebugTraceSink(Record);
    WindowFixture w(L"<ducontrol><duwindow name=\"w\" width=\"100\" height=\"100\">"
                    L"<static left=\"0\" top=\"0\" width=\"10\" height=\"10\"/>"
                    L"<static left=\"0\" top=\"10\" width=\"10\" height=\"10\"/>"
                    L"</duwindow></ducontrol>",
                    {}, L"w");
    // Neither control has a name. If both were entered under the empty one, this lookup would find
    // a control and the second entry would be traced as repeated.
    EXPECT_EQ(nullptr, w.Find(L""));
    for (const std::wstring& line : g_lines)
        EXPECT_EQ(std::wstring::npos, line.find(L"repeated")) << line;
    SetDebugTraceSink(nullptr);
}

}  // namespace
