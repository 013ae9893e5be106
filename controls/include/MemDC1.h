// CMemDC1: an off-screen DC over a target DC's clip box; copies itself back when destroyed.
#pragma once

#include <afxwin.h>

#include "ControlsApi.h"

class CONTROLS_CLASS CMemDC1 : public CDC {
 public:
  explicit CMemDC1(CDC* pDC);
  virtual ~CMemDC1();

 private:
  CBitmap m_bitmap;
  HGDIOBJ m_hOldBitmap;
  CDC* m_pDC;
  CRect m_rect;
  BOOL m_bMemDC;
};
