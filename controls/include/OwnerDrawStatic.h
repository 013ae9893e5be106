// COwnerDrawStatic: a static text with its own colours, an optional icon and a thin frame.
#pragma once

#include <afxwin.h>
#include <atlimage.h>

#include "ControlsApi.h"

class CONTROLS_CLASS COwnerDrawStatic : public CStatic {
  DECLARE_DYNAMIC(COwnerDrawStatic)
 public:
  COwnerDrawStatic();
  virtual ~COwnerDrawStatic();

  void SetBkgndColor(COLORREF cr);
  void SetForegndColor(COLORREF cr);
  void SetImageIcon(CImage* pIcon);

  afx_msg void OnPaint();

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  CImage* m_pIcon;
  COLORREF m_crBkgnd;
  COLORREF m_crText;
  CFont m_font;
};
