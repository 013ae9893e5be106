#include "NoticeSlide.h"

namespace {
// Written and read on the UI thread only: every notice's timers run there.
int g_slideHeight = 0;
}  // namespace

int CNoticeSlide::Height() { return g_slideHeight; }
void CNoticeSlide::SetHeight(int height) { g_slideHeight = height; }

CNoticeSlide::Step CNoticeSlide::OnTimer(UINT timer) {
  Step step = {0, 0, 0, false, false};
  switch (timer) {
    case TIMER_SLIDE_IN:
      if (g_slideHeight > kFullHeight) {
        step.stop = TIMER_SLIDE_IN;
        step.start = TIMER_STAY;
        step.period = 5000;
      } else {
        g_slideHeight += kStep;
        step.move = true;
      }
      break;
    case TIMER_STAY:
      step.stop = TIMER_STAY;
      step.start = TIMER_SLIDE_OUT;
      step.period = 20;
      break;
    case TIMER_SLIDE_OUT:
      if (g_slideHeight < 0) {
        step.stop = TIMER_SLIDE_OUT;
        step.close = true;
      } else {
        g_slideHeight -= kStep;
        step.move = true;
      }
      break;
  }
  return step;
}

CRect CNoticeSlide::Placement(const CRect& workArea) {
  // From the work area's right and bottom edges, so a task bar on the left or at the top does
  // not push the notice off its corner.
  return CRect(workArea.right - kWidth, workArea.bottom - g_slideHeight, workArea.right, workArea.bottom);
}
