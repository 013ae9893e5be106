// CFlatEditX: an edit control with fixed grey colours.
#pragma once

#include <afxwin.h>

#include "ControlsApi.h"

class CONTROLS_CLASS CFlatEditX : public CEdit {
  DECLARE_DYNAMIC(CFlatEditX)
 public:
  CFlatEditX();
  explicit CFlatEditX(int nValue);
  virtual ~CFlatEditX();

  afx_msg void OnNcPaint();
  // The edit paints with the returned brush after this call ends, so the brush must outlive the
  // call.
  afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  int m_nValue;
  COLORREF m_crFrame;
  COLORREF m_crFace;
};
