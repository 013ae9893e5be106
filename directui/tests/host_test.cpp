/*
 * Builds small skin windows from text and pictures made in memory, drives them with window
 * messages, and checks how the window host loads, tracks, paints and places their controls. The
 * cases on the fixture class share one skin: SetUp installs a trace sink, builds the window, then
 * fetches its host, in that order, because loading already writes trace lines that one case
 * counts. A test sends input through the window fixture and compares the host's hover, focus and
 * back buffer with the notifications recorded in notes. It clears notes between steps where a
 * count must cover one step. The remaining cases build a window of their own for text, placement
 * and script.
 */
#include "DirectUI.h"
#include "WindowFixture.h"
#include "duAttributes.h"
#include "duButton.h"
#include "duDebug.h"
#include "duLiveSet.h"
#include "duWindow.h"
#include "duWindowManager.h"
#include "duWindowHost.h"
#include "duZorderList.h"
#include <gtest/gtest.h>

namespace {

std::vector<std::wstring> g_lines;
void Record(const wchar_t* line) { g_lines.push_back(line); }

const wchar_t kTheme[] =
    L"<theme><dsimage><image name=\"red\" value=\"red.png\"/><image name=\"green\" value=\"green.png\"/>"
    L"<image name=\"half\" value=\"half.png\"/></dsimage>"
    L"<dsstyle>"
    L"<style name=\"btn\"><image state=\"normal\" picfile=\"red\" paintmode=\"stretch\"/>"
    L"<image state=\"over\" picfile=\"green\" paintmode=\"stretch\"/></style>"
    L"<style name=\"half\"><image state=\"all\" picfile=\"half\" paintmode=\"stretch\"/></style>"
    L"</dsstyle></theme>";

std::vector<std::pair<std::string, Bytes>> Pictures()
{
    // Colours are written red, green, blue, alpha: 0xFF0000FF is opaque red, and 0x0000FF80 is
    // blue at alpha 128, about half.
    return {{"red.png", SolidPng(4, 4, 0xFF0000FF)},
            {"green.png", SolidPng(4, 4, 0x00FF00FF)},
            {"half.png", SolidPng(4, 4, 0x0000FF80)}};
}

// The tests rely on these boxes: s1 covers x 10 to 90 and y 50 to 70, s2 covers x 40 to 120 and y
// 55 to 75, so they overlap at x 40 to 90 and y 55 to 70. Moving a box means working out again the
// clicks and pixels that the tests use.
std::wstring HostSkin()
{
    return std::wstring(kTheme) +
           L"<ducontrol><duwindow name=\"w\" width=\"200\" height=\"100\" layered=\"true\" "
           L"bordersize=\"5\" captionheight=\"0\">"
           L"<button name=\"b1\" left=\"10\" top=\"10\" width=\"40\" height=\"20\" style=\"btn\" "
           L"taborder=\"2\" fade=\"true\"/>"
           L"<button name=\"b2\" left=\"60\" top=\"10\" width=\"40\" height=\"20\" style=\"btn\"/>"
           L"<checkbox name=\"c1\" left=\"110\" top=\"10\" width=\"20\" height=\"20\" style=\"btn\" "
           L"taborder=\"1\"/>"
           L"<static name=\"s1\" left=\"10\" top=\"50\" width=\"80\" height=\"20\" style=\"half\"/>"
           L"<static name=\"s2\" left=\"40\" top=\"55\" width=\"80\" height=\"20\" style=\"half\"/>"
           L"<bogus name=\"x\"><button name=\"inner\"/></bogus>"
           L"<button name=\"dup\" left=\"140\" top=\"40\" width=\"10\" height=\"10\"/>"
           L"<button name=\"dup\" left=\"170\" top=\"40\" width=\"10\" height=\"10\"/>"
           L"<button name=\"top\" left=\"150\" top=\"60\" width=\"10\" height=\"10\" zorder=\"-1\"/>"
           L"</duwindow></ducontrol>";
}

class HostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_lines.clear();
        SetDebugTraceSink(Record);
        w.reset(new WindowFixture(HostSkin(), Pictures(), L"w"));
        ASSERT_TRUE(w->attached());
        host = GetWindowHost(w->hwnd());
        ASSERT_NE(nullptr, host);
    }
    void TearDown() override
    {
        // The window goes first, while the trace sink is still set, so lines traced during its
        // teardown still have a receiver.
        w.reset();
        SetDebugTraceSink(nullptr);
    }
    int Count(int code, const wchar_t* name)
    {
        int n = 0;
        for (const auto& r : w->notes)
            n += r.code == code && r.control == name;
        return n;
    }
    std::unique_ptr<WindowFixture> w;
    duWindowHost* host = nullptr;
};

TEST_F(HostTest, TreeLoadingAndZorder)
{
    EXPECT_EQ(nullptr, w->Find(L"x")) << "unknown tag skipped";
    EXPECT_EQ(nullptr, w->Find(L"inner")) << "with its subtree";
    duPlugin* dup = w->Find(L"dup");
    ASSERT_NE(nullptr, dup);
    RECT r;
    dup->GetRect(&r);
    // Two buttons are called dup, at 140 and 170. The later one is met first and keeps the name;
    // the other is then reported as repeated.
    EXPECT_EQ(170, r.left) << "names enter top layer first, each layer from its last control";
    int repeated = 0;
    for (const auto& line : g_lines)
        repeated += line.find(L"error: [dup] is repeated\n") != std::wstring::npos;
    EXPECT_EQ(1, repeated);

    duZorderList* list = host->GetZorderList();
    ASSERT_EQ(3, list->GetLayerCount());
    EXPECT_EQ(-1, list->GetLayerZorder(0)) << "negative z-order lies on top";
    EXPECT_EQ(1, list->GetLayerZorder(1));
    EXPECT_EQ(0, list->GetLayerZorder(2));
    EXPECT_EQ(w->Find(L"top"), list->GetPlugin(0, 0));
    // Controls without a zorder share this layer in skin order, so b1, b2, c1, s1 and s2 have
    // indexes 0 to 4.
    EXPECT_EQ(w->Find(L"s2"), list->GetPlugin(1, 4)) << "document order within a layer";
    EXPECT_EQ(0, AttachWindow(w->manager(), w->hwnd(), L"w")) << "a window has one host";
}

TEST_F(HostTest, HoverClickAndDisabledControls)
{
    w->Click(15, 15);
    EXPECT_EQ(1, Count(DUM_MOUSEIN, L"b1"));
    EXPECT_EQ(1, Count(DUM_MOUSELDOWN, L"b1"));
    EXPECT_EQ(1, Count(DUM_BTNCLICK, L"b1"));
    EXPECT_EQ(1, Count(DUM_SETFOCUS, L"b1"));
    EXPECT_EQ(w->Find(L"b1"), host->GetFocusPlugin());

    duPlugin* b2 = w->Find(L"b2");
    b2->SetDisable(1);
    w->notes.clear();
    w->Click(65, 15);
    EXPECT_EQ(1, Count(DUM_MOUSELEAVE, L"b1"));
    EXPECT_TRUE(w->notes.size() == 1) << "nothing reaches a disabled control";
    EXPECT_EQ(b2, host->GetHoverPlugin());
    EXPECT_EQ(w->Find(L"b1"), host->GetFocusPlugin()) << "focus does not move to it";

    w->notes.clear();
    w->Click(190, 90);  // the root
    EXPECT_EQ(1, Count(DUM_MOUSELDOWN, L"w"));
    EXPECT_EQ(w->Find(L"b1"), host->GetFocusPlugin()) << "clicking the root keeps the focus";
}

TEST_F(HostTest, CaptureKeepsTheMouse)
{
    duPlugin* b1 = w->Find(L"b1");
    w->Move(15, 15);
    SetPluginCapture(b1);
    ASSERT_EQ(w->hwnd(), GetCapture());
    w->notes.clear();
    // The point lies in b2, yet the captured b1 stays hovered. The same move is sent again after
    // the release, so that hover is worked out anew.
    w->Move(65, 15);
    EXPECT_EQ(b1, host->GetHoverPlugin()) << "no hover change under capture";
    EXPECT_TRUE(w->notes.empty());
    ReleasePluginCapture(b1);
    w->Move(65, 15);
    EXPECT_EQ(w->Find(L"b2"), host->GetHoverPlugin());
}

TEST_F(HostTest, TabOrderWraps)
{
    // c1 has taborder 1 and b1 has 2. With no focus yet, the first Tab goes to c1, the second to
    // b1, and the third wraps round.
    const wchar_t* expected[] = {L"c1", L"b1", L"c1"};
    for (const wchar_t* name : expected) {
        w->Send(WM_KEYDOWN, VK_TAB, 0);
        EXPECT_EQ(w->Find(name), host->GetFocusPlugin()) << name;
    }
}

TEST_F(HostTest, BordersAndActivation)
{
    w->Send(WM_NCLBUTTONDOWN, HTLEFT, 0);
    ASSERT_EQ(1u, w->sysCommands.size());
    EXPECT_EQ(static_cast<WPARAM>(SC_SIZE + 1), w->sysCommands[0].second);
    RECT wr;
    GetWindowRect(w->hwnd(), &wr);
    // With a bordersize of 5, a point 2 pixels in from both edges is a corner, and y 97 of 100
    // lies within the bottom 5. A captionheight of 0 leaves the point at 50,50 as client area.
    EXPECT_EQ(HTTOPLEFT, w->Send(WM_NCHITTEST, 0, MAKELPARAM(wr.left + 2, wr.top + 2)));
    EXPECT_EQ(HTCLIENT, w->Send(WM_NCHITTEST, 0, MAKELPARAM(wr.left + 50, wr.top + 50)));
    EXPECT_EQ(HTBOTTOM, w->Send(WM_NCHITTEST, 0, MAKELPARAM(wr.left + 50, wr.top + 97)));

    duPlugin* root = host->GetRoot();
    w->Send(WM_NCACTIVATE, 0, 0);
    EXPECT_EQ(0x3D00, root->GetStoredState());
    w->Send(WM_NCACTIVATE, 1, 0);
    EXPECT_EQ(31, root->GetStoredState());
    EXPECT_EQ(DLGC_WANTALLKEYS, w->Send(WM_GETDLGCODE));
}

TEST_F(HostTest, DeletionInsideNotificationHandlers)
{
    duPlugin* b2 = w->Find(L"b2");
    // The control is deleted while the host is still handling the mouse press that raised the
    // notification, so the host must check that it is alive before using it again.
    w->onNotify = [](duPlugin* c, const DUNOTIFY& n) {
        if (n.code == DUM_MOUSELDOWN || n.code == DUM_CKCLICK)
            DeletePlugin(c);
        return 0;
    };
    w->Click(65, 15);
    EXPECT_FALSE(IsPluginAlive(b2));
    EXPECT_EQ(nullptr, w->Find(L"b2"));
    EXPECT_EQ(0, Count(DUM_MOUSELUP, L"b2"));
    EXPECT_NE(b2, host->GetHoverPlugin());

    duPlugin* c1 = w->Find(L"c1");
    w->Click(115, 15);
    EXPECT_FALSE(IsPluginAlive(c1)) << "deleted in its down notification";
    EXPECT_EQ(0, NotifyUser(c1, DUM_CKCLICK, 1, 0)) << "a dead control raises nothing";
    EXPECT_EQ(0, DeletePlugin(host->GetRoot()));
    EXPECT_TRUE(IsPluginAlive(host->GetRoot())) << "the root is never deleted";
}

TEST_F(HostTest, WindowClosedFromAClickHandler)
{
    HWND hwnd = w->hwnd();
    // The window and its host end inside the host's own mouse handling, so nothing that runs after
    // the notification may touch them.
    w->onNotify = [hwnd](duPlugin*, const DUNOTIFY& n) {
        if (n.code == DUM_BTNCLICK)
            DestroyWindow(hwnd);
        return 0;
    };
    w->Click(15, 15);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(nullptr, GetWindowHost(hwnd));
    EXPECT_EQ(0, w->manager()->GetWindowCount()) << "the manager forgot the window";
}

TEST_F(HostTest, TimersAndTheFadeEndingOnItsTick)
{
    duPlugin* b1 = w->Find(L"b1");
    int id = NewTimerId();
    // The long interval keeps this timer from ticking during the test. What counts is the
    // bookkeeping of IDs: one can be taken once and killed once.
    EXPECT_EQ(1, SetPluginTimer(b1, id, 100000));
    EXPECT_EQ(0, SetPluginTimer(b1, id, 100000)) << "id already in use";
    EXPECT_EQ(1, KillPluginTimer(b1, id));
    EXPECT_EQ(0, KillPluginTimer(b1, id));

    duButton* button = static_cast<duButton*>(b1);
    w->Move(15, 15);
    ASSERT_EQ(1, button->GetFade().fading);
    int fadeId = button->GetFade().timerId;
    // Ticks are sent by hand, so the count does not depend on the clock. The fade still runs after
    // the eighth tick and ends on the ninth, with inAlpha at 255 and outAlpha at 0.
    for (int tick = 1; tick <= 9; ++tick) {
        w->Send(WM_TIMER, fadeId, 0);
        EXPECT_EQ(tick < 9 ? 1 : 0, button->GetFade().fading) << "tick " << tick;
    }
    EXPECT_EQ(255, button->GetFade().inAlpha);
    EXPECT_EQ(0, button->GetFade().outAlpha);
    w->Move(65, 15);
    EXPECT_EQ(1, button->GetFade().fading);
    w->Move(15, 15);
    w->Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 15));
    EXPECT_EQ(0, button->GetFade().fading) << "a press ends the fade at once";
}

TEST_F(HostTest, PartialRepaintMatchesFullPaint)
{
    std::vector<unsigned> full = DibPixels(host->GetBackBuffer());
    ASSERT_EQ(200u * 100u, full.size());
    EXPECT_EQ(0xFFFF0000u, full[15 * 200 + 15]) << "b1 drawn red";
    // Pixels are stored row by row, 200 to a row. Column 50 of row 60 lies in both statics, column
    // 20 in s1 alone; alpha 128 blended over 128 gives about 192.
    unsigned overlap = full[60 * 200 + 50], single = full[60 * 200 + 20];
    EXPECT_GT(overlap >> 24, single >> 24) << "two half-transparent layers";

    // Half-transparent pictures grow denser when blended repeatedly, so equal pixels show that a
    // redraw clears its area first and blends what lies there once.
    for (const wchar_t* name : {L"s1", L"s2", L"b1", L"c1"})
        RedrawPlugin(w->Find(name), 1);
    EXPECT_TRUE(full == DibPixels(host->GetBackBuffer())) << "redraws change nothing";

    duPlugin* s1 = w->Find(L"s1");
    SetPluginVisible(s1, 0);
    EXPECT_EQ(1, RedrawPlugin(s1, 1));
    std::vector<unsigned> partial = DibPixels(host->GetBackBuffer());
    HDC dc = GetDC(w->hwnd());
    host->Paint(dc);
    ReleaseDC(w->hwnd(), dc);
    std::vector<unsigned> repainted = DibPixels(host->GetBackBuffer());
    EXPECT_EQ(repainted[60 * 200 + 50], partial[60 * 200 + 50]) << "overlap blended once";
    EXPECT_EQ(0u, partial[60 * 200 + 20]) << "hidden control erased";
    EXPECT_TRUE(repainted == partial);
}

TEST(HostPaintTest, TextOnAPictureKeepsThePictureBehindIt)
{
    std::wstring skin =
        L"<theme><dsimage><image name=\"blue\" value=\"blue.png\"/><image name=\"grey\" value=\"grey.png\"/></dsimage>"
        L"<dsstyle><style name=\"back\"><image state=\"all\" picfile=\"grey\" paintmode=\"stretch\"/></style>"
        L"<style name=\"btn\"><image state=\"all\" picfile=\"blue\" paintmode=\"stretch\"/>"
        L"<text state=\"all\" textcolor=\"RGB(255,255,255)\" halign=\"center\" valign=\"center\"/></style>"
        L"</dsstyle></theme><ducontrol><duwindow name=\"p\" width=\"200\" height=\"100\" layered=\"true\" style=\"back\">"
        L"<button name=\"b\" left=\"100\" top=\"50\" width=\"88\" height=\"24\" style=\"btn\" text=\"WWWW\"/>"
        L"</duwindow></ducontrol>";
    WindowFixture w(skin, {{"blue.png", SolidPng(2, 2, 0x0000FFFF)}, {"grey.png", SolidPng(2, 2, 0x808080FF)}}, L"p");
    ASSERT_TRUE(w.attached());
    std::vector<unsigned> px = DibPixels(GetWindowHost(w.hwnd())->GetBackBuffer());
    // White text on blue keeps the blue channel at 255 even in its blended edges, so a pixel of
    // 0xFF808080 can come only from the window's background.
    int grey = 0;
    for (int y = 50; y < 74; ++y)
        for (int x = 100; x < 188; ++x)
            grey += px[y * 200 + x] == 0xFF808080u;
    EXPECT_EQ(0, grey) << "no window background shows through the button";
}

// A fixed area makes the expected positions independent of the machine's monitor and taskbar.
void BigWorkArea(RECT* area) { SetRect(area, 0, 0, 1920, 1040); }

TEST(HostPlacementTest, WindowCentredOnTheWorkAreaAndLaidOutOnSize)
{
    duWindow::SetWorkAreaProvider(BigWorkArea);
    std::wstring skin = L"<theme/><ducontrol><duwindow name=\"setup_window\" width=\"637\" "
                        L"height=\"454\" x=\"-1\" y=\"-1\" maxwidth=\"9999\" maxheight=\"9999\" "
                        L"minwidth=\"637\" minheight=\"454\">"
                        L"<button name=\"setup_close\" left=\"-59\" top=\"37\" width=\"19\" height=\"18\"/>"
                        L"</duwindow></ducontrol>";
    WindowFixture w(skin, {}, L"setup_window");
    ASSERT_TRUE(w.attached());
    RECT wr;
    GetWindowRect(w.hwnd(), &wr);
    // x and y of -1 ask for centring: (1920 - 637) / 2 is 641 and (1040 - 454) / 2 is 293 in whole
    // pixels.
    EXPECT_EQ(641, wr.left);
    EXPECT_EQ(293, wr.top);
    EXPECT_EQ(637, RectWidth(wr));
    MINMAXINFO info = {};
    w.Send(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(637, info.ptMinTrackSize.x);
    EXPECT_EQ(1920, info.ptMaxTrackSize.x) << "held to the work area";
    EXPECT_EQ(1040, info.ptMaxSize.y);

    duPlugin* close = w.Find(L"setup_close");
    RECT r;
    close->GetRect(&r);
    // A negative left counts back from the right edge, so -59 in a width of 637 gives 578.
    EXPECT_EQ(637 - 59, r.left);
    SetWindowPos(w.hwnd(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    close->SetPosLeft(-100);  // a layout pass would move it
    SetWindowPos(w.hwnd(), nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    close->GetRect(&r);
    EXPECT_EQ(637 - 59, r.left) << "a move without a size change lays nothing out";
    SetWindowPos(w.hwnd(), nullptr, 0, 0, 700, 454, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    close->GetRect(&r);
    // The resize is what applies the left of -100 set above: 700 - 100 = 600.
    EXPECT_EQ(600, r.left) << "a size change lays the tree out again";
    // The provider is static and would outlive this test, so it is taken out for the windows of
    // later ones.
    duWindow::SetWorkAreaProvider(nullptr);
}

TEST(HostScriptTest, NotificationsReachTheSkinScript)
{
    std::wstring skin = L"<theme/><ducontrol><duwindow name=\"w\" width=\"100\" height=\"50\">"
                        L"<button name=\"b\" left=\"0\" top=\"0\" width=\"20\" height=\"20\"/>"
                        L"</duwindow></ducontrol>";
    // Handler names join window, control and event, as in w_b_BtnClick. The check function throws
    // unless clicks is 1, and a throw makes CallFunction answer 0.
    std::wstring script = L"var clicks = 0;\r\n"
                          L"function w_b_BtnClick(control, wp, lp) { clicks++; }\r\n"
                          L"function alive() {}\r\n"
                          L"function check() { if (clicks != 1) throw 1; }\r\n";
    WindowFixture w(skin, {{"DirectUI.js", Utf16File(script)}}, L"w");
    ASSERT_TRUE(w.attached());
    // An empty function has nothing in it that could fail, so a failure here means that no script
    // runs, and the test is skipped.
    if (!w.manager()->CallFunction(L"alive", 0, nullptr))
        GTEST_SKIP() << "no JScript engine on this machine";
    // Failing before the click shows that a throw is noticed, which gives the later success its
    // meaning.
    EXPECT_EQ(0, w.manager()->CallFunction(L"check", 0, nullptr));
    w.Click(5, 5);
    EXPECT_EQ(1, w.manager()->CallFunction(L"check", 0, nullptr)) << "the click ran the handler";
    int clicks = 0;
    for (const auto& n : w.notes)
        clicks += n.code == DUM_BTNCLICK;
    EXPECT_EQ(1, clicks) << "the window still gets the notification";
}

TEST(HostEntryTest, GetPluginByNameWithoutHost)
{
    HWND plain = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    EXPECT_EQ(nullptr, GetPluginByName(plain, L"b1"));
    DestroyWindow(plain);
}

}  // namespace
