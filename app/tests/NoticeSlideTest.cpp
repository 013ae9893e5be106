// The notices' slide: in by 5 pixels a tick until past 200, a stay of 5 s, out by 5 pixels a
// tick; one height for every notice.
#include <gtest/gtest.h>

#include "NoticeSlide.h"

namespace {

TEST(NoticeSlideTest, InStayOutAndClose) {
  CNoticeSlide::SetHeight(0);
  int ticks = 0;
  CNoticeSlide::Step step;
  while (!(step = CNoticeSlide::OnTimer(CNoticeSlide::TIMER_SLIDE_IN)).stop && ticks < 1000) {
    EXPECT_TRUE(step.move);
    ++ticks;
  }
  EXPECT_EQ(41, ticks);  // 205 is the first height above 200
  EXPECT_EQ(205, CNoticeSlide::Height());
  EXPECT_EQ((UINT)CNoticeSlide::TIMER_STAY, step.start);
  EXPECT_EQ(5000u, step.period);

  step = CNoticeSlide::OnTimer(CNoticeSlide::TIMER_STAY);
  EXPECT_EQ((UINT)CNoticeSlide::TIMER_STAY, step.stop);
  EXPECT_EQ((UINT)CNoticeSlide::TIMER_SLIDE_OUT, step.start);
  EXPECT_EQ(20u, step.period);

  CRect work(40, 0, 1024, 740);  // a task bar on the left
  EXPECT_EQ(CRect(784, 535, 1024, 740), CNoticeSlide::Placement(work));

  ticks = 0;
  while (!(step = CNoticeSlide::OnTimer(CNoticeSlide::TIMER_SLIDE_OUT)).close && ticks < 1000)
    ++ticks;
  EXPECT_EQ(42, ticks);
  EXPECT_EQ((UINT)CNoticeSlide::TIMER_SLIDE_OUT, step.stop);
  EXPECT_FALSE(step.move);
}

TEST(NoticeSlideTest, TwoNoticesShareTheHeight) {
  CNoticeSlide::SetHeight(0);
  // Two notices sliding in at once: each tick of either raises the one height.
  CNoticeSlide::OnTimer(CNoticeSlide::TIMER_SLIDE_IN);
  CNoticeSlide::OnTimer(CNoticeSlide::TIMER_SLIDE_IN);
  EXPECT_EQ(10, CNoticeSlide::Height());
  // One sliding out while the other slides in: the height stands still.
  CNoticeSlide::OnTimer(CNoticeSlide::TIMER_SLIDE_OUT);
  CNoticeSlide::OnTimer(CNoticeSlide::TIMER_SLIDE_IN);
  EXPECT_EQ(10, CNoticeSlide::Height());
  CRect work(0, 0, 800, 600);
  EXPECT_EQ(CNoticeSlide::Placement(work), CNoticeSlide::Placement(work));  // both notices: one place
  EXPECT_EQ(590, CNoticeSlide::Placement(work).top);
}

}  // namespace
