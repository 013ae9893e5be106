// CMemDC: an off-screen DC of a given size, compatible with the screen.
#pragma once

#include <afxwin.h>

#include "ControlsApi.h"

class CONTROLS_CLASS CMemDC : public CDC {
 public:
  CMemDC(int nWidth, int nHeight);
  virtual ~CMemDC();

 private:
  CBitmap m_bitmap;
  HGDIOBJ m_hOldBitmap;
  int m_nWidth;
  int m_nHeight;
};
