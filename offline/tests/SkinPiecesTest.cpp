// The drawn frame read back as pixels, the frame's mouse areas, and the restart prompt run
// modally and answered the way a user would.
#include <gtest/gtest.h>
#include "RebootDlg.h"
#include "SkinDialog.h"
#include "resource.h"

namespace {

// A range instead of one exact colour, so shading in the artwork passes: RGB(200, 40, 60) counts,
// while white fails on its green part.
bool Reddish(COLORREF c)
{
    return GetRValue(c) > 120 && GetGValue(c) < 90 && GetBValue(c) < 110;
}

TEST(SkinFrame, PaintsWhiteClientRedBarCloseSpotAndBorders)
{
    HDC screen = GetDC(NULL);
    CDC mem;
    mem.Attach(CreateCompatibleDC(screen));
    CBitmap canvas;
    // Made compatible with the screen and not with the memory DC, which holds a monochrome bitmap
    // until another is selected and would yield a canvas without colours.
    canvas.Attach(CreateCompatibleBitmap(screen, 300, 200));
    ReleaseDC(NULL, screen);
    CBitmap* old = mem.SelectObject(&canvas);

    CSkinFrame frame;
    // Comes before the geometry checks: the close spot depends on the painted width, here 300 - 36
    // = 264 for its left edge, and later calls pass no width.
    frame.Paint(&mem, CRect(0, 0, 300, 200), kSkinTitle);
    EXPECT_EQ(frame.GetCaptionHeight(), 27) << "the height of the title-bar bitmap";
    EXPECT_EQ(frame.GetCloseRect(), CRect(264, 0, 300, 19));
    EXPECT_EQ(mem.GetPixel(150, 100), RGB(255, 255, 255)) << "client area";
    EXPECT_TRUE(Reddish(mem.GetPixel(10, 3))) << "title bar";
    EXPECT_TRUE(Reddish(mem.GetPixel(2, 100))) << "left border";
    EXPECT_TRUE(Reddish(mem.GetPixel(297, 100))) << "right border";
    EXPECT_TRUE(Reddish(mem.GetPixel(150, 197))) << "bottom border";
    EXPECT_EQ(mem.GetPixel(282, 9), RGB(255, 255, 255)) << "the cross in the close spot";
    // Row 13 is the middle of the 27-pixel bar, and x stops well short of the close spot at 264. A
    // handful of white pixels is enough, since the exact glyphs depend on the font.
    int white = 0;  // the title text is drawn in white over the bar
    for (int x = 20; x < 200; ++x)
        white += mem.GetPixel(x, 13) == RGB(255, 255, 255);
    EXPECT_GT(white, 5);
    // The canvas is destroyed before the DC, and GDI does not delete a bitmap that is still
    // selected.
    mem.SelectObject(old);

    // The points lie around the 27-pixel bar and the close spot, which ends at y = 19: (270, 22)
    // is below the spot but still in the bar, so it drags, and (100, 40) is in neither.
    struct Case {
        CPoint point;
        BOOL drag, close;
    } cases[] = {
        {CPoint(100, 10), TRUE, FALSE},
        {CPoint(270, 10), FALSE, TRUE},
        {CPoint(270, 22), TRUE, FALSE},
        {CPoint(100, 40), FALSE, FALSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frame.IsInDragArea(CRect(0, 0, 300, 200), c.point), c.drag) << c.point.x << "," << c.point.y;
        EXPECT_EQ(frame.IsInCloseSpot(c.point), c.close) << c.point.x << "," << c.point.y;
    }
}

// What the helper thread posts to the prompt, and the thread whose windows it searches.
struct Answer {
    UINT message;
    WPARAM wParam;
    bool useCloseSpot;
    DWORD uiThread;
};

BOOL CALLBACK FindPrompt(HWND hwnd, LPARAM found)
{
    // Both controls are required, so that another window with a cancel button is not taken for the
    // prompt.
    if (IsWindowVisible(hwnd) && GetDlgItem(hwnd, IDCANCEL) && GetDlgItem(hwnd, IDC_MESSAGE_TEXT)) {
        *(HWND*)found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// Finds the prompt of the UI thread once it is shown and answers it.
DWORD WINAPI AnswerPrompt(LPVOID param)
{
    // Runs beside the modal loop and reports by exit code: 0 for answered, 1 for no prompt within
    // 400 rounds of 25 ms (about 10 seconds), 2 for a wrong text.
    const Answer* a = (const Answer*)param;
    for (int i = 0; i < 400; ++i) {
        HWND prompt = NULL;
        EnumThreadWindows(a->uiThread, FindPrompt, (LPARAM)&prompt);
        if (prompt) {
            char text[128] = {0};
            GetDlgItemTextA(prompt, IDC_MESSAGE_TEXT, text, sizeof text);
            if (strcmp(text, CRebootDlg::PromptText(0)) != 0)
                return 2;
            LPARAM at = 0;
            if (a->useCloseSpot) {
                RECT rc;
                GetClientRect(prompt, &rc);
                // Mouse messages carry client coordinates; 10 pixels in from the right edge and 8
                // down falls inside the 36 by 19 close spot.
                at = MAKELPARAM(rc.right - 10, 8);
            }
            PostMessageA(prompt, a->message, a->wParam, at);
            return 0;
        }
        Sleep(25);
    }
    return 1;
}

TEST(RebootDlg, ButtonsAndCloseSpotGiveTheirAnswers)
{
    struct Case {
        const char* name;
        Answer answer;
        INT_PTR result;
    } cases[] = {
        {"restart now", {WM_COMMAND, IDOK, false, 0}, IDOK},
        {"restart later", {WM_COMMAND, IDCANCEL, false, 0}, IDCANCEL},
        {"close spot", {WM_LBUTTONUP, 0, true, 0}, IDCANCEL},
    };
    for (Case& c : cases) {
        c.answer.uiThread = GetCurrentThreadId();
        // Started before DoModal, which returns only once the prompt is answered. The thread reads
        // c.answer directly, so the case must outlive it.
        HANDLE helper = CreateThread(NULL, 0, AnswerPrompt, (LPVOID)&c.answer, 0, NULL);
        CRebootDlg dlg;
        EXPECT_EQ(dlg.DoModal(), c.result) << c.name;
        WaitForSingleObject(helper, 15000);
        // Starts as a failure, so an exit code that cannot be read does not pass; a thread still
        // running gives STILL_ACTIVE, which fails too.
        DWORD found = 1;
        GetExitCodeThread(helper, &found);
        EXPECT_EQ(found, 0u) << c.name << ": the prompt was not found or had the wrong text";
        CloseHandle(helper);
    }
}

TEST(RebootPrompt, SaysWhenNotEverythingWasInstalled)
{
    EXPECT_STREQ(CRebootDlg::PromptText(0), "安装驱动结束，是否现在重启计算机？");
    EXPECT_STRNE(CRebootDlg::PromptText(2), CRebootDlg::PromptText(0));
    // Pressed counts only under the pointer: a button held down while the mouse has moved off
    // shows frame 0, like one at rest.
    struct Case {
        BOOL hover, pressed;
        int frame;
    } frames[] = {{FALSE, FALSE, 0}, {FALSE, TRUE, 0}, {TRUE, FALSE, 1}, {TRUE, TRUE, 2}};
    for (const Case& c : frames)
        EXPECT_EQ(CSkinButton::FrameIndex(c.hover, c.pressed), c.frame) << c.hover << c.pressed;
}

}  // namespace
