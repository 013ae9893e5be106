/*
 * Shows an edit control as a flat grey field by answering the reflected colour message itself,
 * while the border is left to default painting.
 */
#include "FlatEditX.h"

#include "ControlsShared.h"

IMPLEMENT_DYNAMIC(CFlatEditX, CEdit)

BEGIN_MESSAGE_MAP(CFlatEditX, CEdit)
  ON_WM_NCPAINT()
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CFlatEditX::CFlatEditX() : m_nValue(0), m_crFrame(RGB(158, 206, 226)), m_crFace(RGB(255, 255, 255)) {}
CFlatEditX::CFlatEditX(int nValue) : m_nValue(nValue), m_crFrame(RGB(158, 206, 226)), m_crFace(RGB(255, 255, 255)) {}
CFlatEditX::~CFlatEditX() {}

void CFlatEditX::OnNcPaint() { Default(); }

HBRUSH CFlatEditX::CtlColor(CDC* pDC, UINT nCtlColor) {
  (void)nCtlColor;
  // One brush for every flat edit of the process.
  static controls::CachedBrush s_grey;
  pDC->SetTextColor(RGB(30, 30, 30));
  pDC->SetBkColor(RGB(225, 225, 225));
  // The brush has the same grey as the text background, so no box shows around the characters.
  return s_grey.Get(RGB(225, 225, 225));
}
