// How a notice slides in at the bottom right of the work area, stays, and slides out. The
// height is one value for the whole process, so notices up at the same time move together:
// each tick of any of them changes it. The notice window only runs the timers this names.
#pragma once

#include <afxwin.h>

class CNoticeSlide {
 public:
  enum { TIMER_SLIDE_IN = 10, TIMER_SLIDE_OUT = 11, TIMER_STAY = 12 };
  enum { kWidth = 240, kFullHeight = 200, kStep = 5 };

  // What a tick asks of its window: a timer to stop, one to start (0: none) with its period,
  // whether to move to Placement, and whether to close.
  struct Step {
    UINT stop, start, period;
    bool move, close;
  };
  static Step OnTimer(UINT timer);

  // The slide height now (0 at program start) and the window rectangle it gives in the work
  // area: right-aligned, its foot on the work area's foot.
  static int Height();
  static void SetHeight(int height);  // for tests
  static CRect Placement(const CRect& workArea);
};
