/*
 * Tests the time-driven controls: strip animation, GIF, LED clock and pie. Pictures are generated
 * with known colours, and each test loads a small skin into its own window. The strip animation
 * runs on a real worker thread, so its tests pump messages with a time limit, while the GIF and
 * clock tests call OnTimer directly and need no waiting. The clock and pie are painted onto a
 * surface and checked by pixel.
 */
#include "DirectUI.h"
#include "WindowFixture.h"
#include "duAnimation.h"
#include "duGifCtrl.h"
#include "duLEDTimer.h"
#include "duPie.h"
#include "duWindowHost.h"
#include <gtest/gtest.h>

namespace {

const wchar_t kTheme[] =
    L"<theme><dsimage><image name=\"strip\" value=\"strip.png\"/><image name=\"gif\" value=\"a.gif\"/>"
    L"<image name=\"still\" value=\"still.gif\"/><image name=\"digits\" value=\"digits.png\"/>"
    L"</dsimage></theme>";

// The colour as drawn, 0xAARRGGBB: cell 0 gives 0xFF000010 and cell 9 gives 0xFF0000A0.
unsigned CellColour(int cell) { return 0xFF000000u | static_cast<unsigned>(cell + 1) * 0x10; }

// Twelve cells of 2 x 2 pixels, each its own blue.
Bytes DigitStrip()
{
    std::vector<unsigned> rgba(24 * 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 24; ++x)
            rgba[y * 24 + x] = (static_cast<unsigned>(x / 2 + 1) * 0x10) << 8 | 0xFF;
    return MakePng(24, 2, rgba);
}

std::vector<std::pair<std::string, Bytes>> Pictures()
{
    // The strip holds four 10-pixel cells. The GIF delays are in hundredths of a second, so 0, 1
    // and 500 mean 0, 10 and 5000 ms.
    return {{"strip.png", SolidPng(40, 10, 0x336699FF)},
            {"a.gif", MakeGif(2, 2, {0xFF0000, 0x00FF00}, {{0, 0, 0, 0}, {1, 1, 1, 1}, {0, 1, 0, 1}},
                              {0, 1, 500})},
            {"still.gif", MakeGif(2, 2, {0xFF0000}, {{0, 0, 0, 0}}, {10})},
            {"digits.png", DigitStrip()}};
}

std::wstring Skin(const std::wstring& controls)
{
    return std::wstring(kTheme) + L"<ducontrol><duwindow name=\"w\" width=\"200\" height=\"200\">" +
           controls + L"</duwindow></ducontrol>";
}

// Runs the window's messages until the condition holds or the time is up.
template <class F>
bool PumpUntil(F done, std::vector<int>* seen, duAnimation* animation, DWORD ms)
{
    DWORD start = GetTickCount();
    // Unsigned subtraction keeps the elapsed time right even when the tick count wraps.
    while (!done() && GetTickCount() - start < ms) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // The frame is noted before the message is dispatched, one entry for each WM_DUANIMATE
            // taken from the queue.
            if (msg.message == WM_DUANIMATE && seen)
                seen->push_back(animation->GetCurrentFrame());
            DispatchMessageW(&msg);
        }
        Sleep(1);
    }
    // Asked once more, so a condition met just as the time ran out still counts.
    return done();
}

TEST(AnimationTest, StepsThroughTheStripAndStopsAtTheStopFrame)
{
    WindowFixture w(Skin(L"<animation name=\"a\" left=\"0\" top=\"0\" width=\"10\" height=\"10\" "
                         L"animation=\"strip\" frame=\"4\" time=\"240\"/>"),
                    Pictures(), L"w");
    duAnimation* a = static_cast<duAnimation*>(w.Find(L"a"));
    ASSERT_TRUE(a);
    // 240 ms over 4 frames is 60 ms a step.
    EXPECT_EQ(60, a->StepInterval());
    EXPECT_FALSE(a->IsPlaying()) << "playing starts only with Start";
    a->SetStopFrame(2);
    ASSERT_NE(0, a->Start());
    std::vector<int> seen;
    ASSERT_TRUE(PumpUntil([&] { return !a->IsPlaying(); }, &seen, a, 5000));
    EXPECT_EQ(2, a->GetCurrentFrame());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(2, seen.back());
    // Frame 0 is the starting point, so the first entry is 1 and the second 2, where the stop
    // frame ends the run.
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(static_cast<int>(i + 1) % 4, seen[i]) << "frames step one cell at a time";

    a->SetTime(1);
    EXPECT_EQ(duAnimation::kMinStepMs, a->StepInterval()) << "shorter than a frame each: paced";
    a->SetFrame(0);
    EXPECT_EQ(0, a->Start());
    // Four frames again, so the next failure can come from the missing image alone.
    a->SetFrame(4);
    a->SetAnimation(L"missing");
    EXPECT_EQ(0, a->Start());
}

TEST(AnimationTest, DestroyEndsTheWorker)
{
    WindowFixture w(Skin(L"<animation name=\"a\" left=\"0\" top=\"0\" width=\"10\" height=\"10\" "
                         L"animation=\"strip\" frame=\"4\" time=\"40\"/>"),
                    Pictures(), L"w");
    duAnimation* a = static_cast<duAnimation*>(w.Find(L"a"));
    ASSERT_TRUE(a);
    // Start returns the thread handle as an int. Windows handles have 32 significant bits, so
    // widening it through INT_PTR restores the handle.
    HANDLE thread = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(a->Start()));
    ASSERT_TRUE(thread);
    HANDLE copy = nullptr;
    // A handle of the test's own stays valid for waiting even if the control closes its handle on
    // deletion.
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), thread, GetCurrentProcess(), &copy, SYNCHRONIZE,
                                FALSE, 0));
    // A timeout here shows the worker is still running, so its end can be put down to
    // DeletePlugin.
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(copy, 30));
    DeletePlugin(a);
    EXPECT_EQ(nullptr, w.Find(L"a"));
    // A wait of zero demands that the thread has already ended when DeletePlugin returns.
    EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(copy, 0))
        << "no worker is left behind";
    CloseHandle(copy);
    PumpUntil([] { return false; }, nullptr, nullptr, 50);  // late posts find no control
}

TEST(GifCtrlTest, FramesWithRaisedDelays)
{
    WindowFixture w(Skin(L"<gifctrl name=\"g\" left=\"0\" top=\"0\" width=\"2\" height=\"2\" gif=\"gif\"/>"
                         L"<gifctrl name=\"s\" left=\"10\" top=\"0\" width=\"2\" height=\"2\" gif=\"still\"/>"),
                    Pictures(), L"w");
    duGifCtrl* g = static_cast<duGifCtrl*>(w.Find(L"g"));
    duGifCtrl* still = static_cast<duGifCtrl*>(w.Find(L"s"));
    ASSERT_TRUE(g && still);
    duWindowHost* host = GetWindowHost(w.hwnd());
    EXPECT_EQ(g, host->GetTimerOwner(g->GetTimerId()));
    EXPECT_EQ(nullptr, host->GetTimerOwner(still->GetTimerId())) << "one frame: no timer";
    // Delays below 20 ms are raised to 20, and longer ones pass unchanged.
    const struct {
        int stored, used;
    } delays[] = {{0, 20}, {10, 20}, {19, 20}, {20, 20}, {5000, 5000}};
    for (const auto& d : delays)
        EXPECT_EQ(d.used, duGifCtrl::FrameDelay(d.stored)) << d.stored;
    // Three frames wrap from 2 back to 0. No messages are pumped, so real timer ticks can't add
    // steps.
    const int frames[] = {1, 2, 0, 1};
    for (int expected : frames) {
        g->OnTimer(g->GetTimerId());
        EXPECT_EQ(expected, g->GetCurrentFrame());
    }
    SetPluginVisible(g, 0);
    g->OnTimer(g->GetTimerId());
    EXPECT_EQ(1, g->GetCurrentFrame()) << "hidden: nothing changes";
    // Hiding keeps the timer registered; Stop below releases it and returns to frame 0.
    EXPECT_EQ(g, host->GetTimerOwner(g->GetTimerId()));
    g->Stop();
    EXPECT_EQ(0, g->GetCurrentFrame());
    EXPECT_EQ(nullptr, host->GetTimerOwner(g->GetTimerId()));
}

void WINAPI FixedClock(SYSTEMTIME* out)
{
    memset(out, 0, sizeof *out);
    out->wHour = 9;
    out->wMinute = 5;
    out->wSecond = 7;
}

TEST(LEDTimerTest, DrawsTheCellsOfTheTime)
{
    WindowFixture w(Skin(L"<ledtimer name=\"t\" left=\"0\" top=\"0\" width=\"16\" height=\"2\" "
                         L"imagefont=\"digits\"/>"),
                    Pictures(), L"w");
    duLEDTimer* t = static_cast<duLEDTimer*>(w.Find(L"t"));
    ASSERT_TRUE(t);
    SetLEDTimerClock(FixedClock);
    t->OnTimer(t->GetTimerId());
    // The clock is shared by later tests, so it is reset before the checks; the text was already
    // set by OnTimer.
    SetLEDTimerClock(nullptr);
    EXPECT_STREQ(L"09:05:07", t->GetText());
    Surface s(20, 2);
    RECT clip = {0, 0, 20, 2};
    GetWindowHost(w.hwnd())->PaintPlugin(s.dc(), t, &clip);
    // Digits 1 to 9 sit in cells 0 to 8, 0 in cell 9 and the colon in cell 10. Each is 2 pixels
    // wide, so character i is sampled at x = 2 * i.
    const int cells[] = {9, 8, 10, 9, 4, 10, 9, 6};  // "0" "9" ":" "0" "5" ":" "0" "7"
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(CellColour(cells[i]), s.Pixel(i * 2, 0)) << i;
    EXPECT_EQ(0, duLEDTimer::CellOf(L'x'));
}

TEST(PieTest, QuarterFromTwelveToThree)
{
    WindowFixture w(Skin(L"<pie name=\"p\" left=\"0\" top=\"0\" width=\"106\" height=\"106\" "
                         L"percent=\"25\" colorall=\"RGB(255,255,255)\" colorpercent=\"RGB(255,0,0)\"/>"),
                    Pictures(), L"w");
    duPlugin* p = w.Find(L"p");
    ASSERT_TRUE(p);
    EXPECT_STREQ(L"duPlugin", p->GetPluginClass());
    Surface s(106, 106);
    RECT clip = {0, 0, 106, 106};
    GetWindowHost(w.hwnd())->PaintPlugin(s.dc(), p, &clip);
    // A quarter runs clockwise from the top. Around a centre near (53, 53), the point (75, 30)
    // falls inside it. The mask drops the alpha byte, so only the colour is compared.
    EXPECT_EQ(0x00FF0000u, s.Pixel(75, 30) & 0x00FFFFFF) << "upper right: the share";
    EXPECT_EQ(0x00FFFFFFu, s.Pixel(30, 30) & 0x00FFFFFF) << "upper left: the disc";
    EXPECT_EQ(0x00FFFFFFu, s.Pixel(75, 75) & 0x00FFFFFF) << "lower right: the disc";
    // The corner is about 73 pixels from the centre, beyond the radius of about 53, so it keeps
    // the surface's initial 0.
    EXPECT_EQ(0u, s.Pixel(1, 1)) << "outside the disc";
}

}  // namespace
