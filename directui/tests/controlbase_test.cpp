/*
 * Checks the arithmetic under the controls: anchor and style rectangles, the state a control
 * reports, the filled part of a progress bar and the placement of a window. Most tests walk a
 * table whose rows carry a name or their inputs into the failure message. No window is created;
 * the rectangle and placement functions are called directly, and the two controls used are set
 * through their setters.
 */
#include "DirectUI.h"
#include "duAttributes.h"
#include "duPlugin.h"
#include "duProgress.h"
#include "duStyle.h"
#include "duWindow.h"
#include <gtest/gtest.h>

namespace {

TEST(AnchorRectTest, Table)
{
    // The marker in the left value asks for centring: a frame from 10 to 310 and a width of 100
    // give 10 + (300 - 100) / 2 = 110. Otherwise a negative left counts from the far edge: 493 -
    // 59 = 434. With anchor 1 the width is a percentage, so 50 of 200 is 100.
    const int M = DU_CENTER_MARKER;
    const struct {
        int left, right, anchor, width;
        int frameLeft, frameRight;
        int outLeft, outRight;
        const char* name;
    } cases[] = {
        {M, 0, 0, 100, 10, 310, 110, 210, "fixed, centred"},
        {-59, 0, 0, 19, 0, 493, 434, 453, "fixed, from the far edge"},
        {7, 0, 0, 19, 10, 100, 17, 36, "fixed, from the near edge"},
        {M, 0, 1, 50, 0, 200, 50, 150, "percent, centred"},
        {10, 0, 1, 50, 0, 200, 10, 110, "percent, offset"},
        {5, 5, 2, 0, 0, 100, 5, 95, "stretch"},
        {5, -20, 2, 0, 0, 100, 5, 20, "stretch, right from the near edge"},
        {-30, 5, 2, 0, 0, 100, 70, 95, "stretch, left from the far edge"},
        {-5, 0, 3, 10, 20, 100, 15, 25, "plain offset takes negatives literally"},
    };
    for (const auto& c : cases) {
        RECT frame = {c.frameLeft, 0, c.frameRight, 50};
        RECT out = {-1, -1, -1, -1};
        ComputeAnchorRect(c.left, 0, c.right, 0, c.anchor, 0, c.width, 10, &frame, &out);
        EXPECT_EQ(c.outLeft, out.left) << c.name;
        EXPECT_EQ(c.outRight, out.right) << c.name;
    }
    // Anchor 9 is unknown, so the preset rectangle must come back as it was.
    RECT frame = {0, 0, 100, 100}, out = {1, 2, 3, 4};
    ComputeAnchorRect(0, 0, 0, 0, 9, 9, 10, 10, &frame, &out);
    EXPECT_EQ(1, out.left) << "unknown anchors leave the rectangle";
}

// Zero right and bottom mean the frame's own edges, and other values are added to them: bottom 5
// gives 120 + 5 = 125. A negative left or top counts back from the far edge: 110 - 30 = 80. In the
// last row right becomes 110 - 100 = 10, equal to left, and an empty result is replaced by the
// whole frame.
TEST(StyleRectTest, Table)
{
    const struct {
        int left, top, right, bottom, width, height;
        RECT expected;
        const char* name;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, {10, 20, 110, 120}, "all zero covers the frame"},
        {0, -10, 0, 0, 0, 0, {10, 110, 110, 120}, "negative top from the bottom"},
        {0, -10, 0, 5, 0, 0, {10, 110, 110, 125}, "bottom offset added"},
        {5, 5, -5, -5, 0, 0, {15, 25, 105, 115}, "inset"},
        {-30, 0, 0, 0, 20, 0, {80, 20, 100, 120}, "negative left with width"},
        {0, 0, -100, -100, 0, 0, {10, 20, 110, 120}, "empty box becomes the frame"},
    };
    for (const auto& c : cases) {
        RECT frame = {10, 20, 110, 120};
        RECT out;
        ComputeStyleRect(c.left, c.top, c.right, c.bottom, c.width, c.height, &frame, &out);
        EXPECT_TRUE(EqualRect(&c.expected, &out))
            << c.name << ": " << out.left << "," << out.top << "," << out.right << "," << out.bottom;
        EXPECT_EQ(110, frame.right) << "frame untouched";
    }
}

// Disabled beats everything. Focus shows only when the stored state is plain normal or plain
// checked (1 to 8, 0x100 to 0x1000); over and pressed states hide it. The checked half stays
// checked: 0x800 disabled gives 0x2000, not 16.
TEST(ComputedStateTest, Table)
{
    const struct {
        int stored;
        int focus, disabled;
        int expected;
    } cases[] = {
        {1, 0, 0, 1},       {1, 1, 0, 8},         {2, 1, 0, 2},         {4, 1, 1, 16},
        {0x100, 1, 0, 0x1000}, {0x100, 0, 1, 0x2000}, {0x400, 1, 0, 0x400}, {0x800, 1, 1, 0x2000},
    };
    duPlugin* p = CreatePluginByType(L"button");
    ASSERT_NE(nullptr, p);
    EXPECT_STREQ(L"duButton", p->GetPluginClass());
    // One button serves all rows, so each row must set all three inputs or it would inherit those
    // of the row before.
    for (const auto& c : cases) {
        p->SetState(c.stored);
        p->SetFocus(c.focus);
        p->SetDisable(c.disabled);
        EXPECT_EQ(c.expected, p->GetState()) << std::hex << c.stored << " f" << c.focus << " d"
                                             << c.disabled;
    }
    p->Destroy();
}

TEST(ProgressTest, FillEdges)
{
    duProgress progress;
    progress.SetLeftBorder(1);
    progress.SetRightBorder(1);
    progress.SetTopBorder(2);
    progress.SetBottomBorder(2);
    RECT bar = {0, 0, 102, 12};  // 100 pixels inside the borders
    // Any position above 0 shows at least one pixel: 0.1 percent of 100 pixels is rounded up, so
    // right is 1 + 1 = 2. Positions above 100 stop at the border, 101.
    const struct {
        float pos;
        int right;
    } cases[] = {{0, 1}, {0.1f, 2}, {50, 51}, {100, 101}, {101, 101}};
    for (const auto& c : cases) {
        progress.SetProgressPos(c.pos);
        RECT fill = progress.FillRect(bar);
        EXPECT_EQ(1, fill.left) << c.pos;
        EXPECT_EQ(c.right, fill.right) << c.pos;
        EXPECT_EQ(2, fill.top);
        EXPECT_EQ(10, fill.bottom);
    }
    // A negative position gives an empty rectangle, unlike 0, which still reports its left, top
    // and bottom edges.
    progress.SetProgressPos(-1);
    RECT none = progress.FillRect(bar);
    EXPECT_TRUE(IsRectEmpty(&none));
    // The whole-number position is cut, not rounded.
    progress.SetProgressPos(99.9f);
    EXPECT_EQ(99, progress.GetPos());
}

TEST(WindowPlacementTest, CentresOnTheWorkArea)
{
    RECT area = {0, 0, 1920, 1040};
    // -1 asks for centring on that axis: (1920 - 637) / 2 = 641 after dropping the half, and (1040
    // - 454) / 2 = 293. Another value is taken as it is.
    POINT p = duWindow::ComputePlacement(-1, -1, 637, 454, area);
    EXPECT_EQ(641, p.x);
    EXPECT_EQ(293, p.y);
    p = duWindow::ComputePlacement(10, -1, 637, 454, area);
    EXPECT_EQ(10, p.x);
}

}  // namespace
