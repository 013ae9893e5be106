// CCommonDlg: the base of the start-up wizard's pages. A page never ends itself: OK and
// Cancel tell the wizard (WM_PAGE_DONE with 0 or 1 and the page). It paints itself white and
// then lets the page draw; the wizard gives it the focus after each relayout.
#pragma once

#include <afxwin.h>

#define WM_PAGE_DONE 0x7C91
#define WM_NETCHECK_RESULT 0x9A3
#define PAGE_DONE_RELAYOUT 20000

class CCommonDlg : public CDialog {
 public:
  CCommonDlg(UINT nIDTemplate, CWnd* pParent = NULL);
  virtual void DrawPage(CDC* pDC);
  virtual void SetDefaultFocus();

 protected:
  void OnOK() override;
  void OnCancel() override;
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnPaint();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()
};

// One white and one light grey brush (RGB(225,225,225)) for the pages and the small windows
// that paint their statics and edits on these colours.
HBRUSH PageWhiteBrush();
HBRUSH PageGreyBrush();
// The colours of a dialog's fields: edits on the light grey, static texts transparent on white
// or, with greyStatics, on the grey too. NULL for other kinds of control.
HBRUSH PageFieldBrush(CDC* pDC, UINT nCtlColor, BOOL greyStatics);
