// CNewCheckBox: a check box drawn from a two-cell bitmap that tells its parent about every
// click with WM_NEWCHECKBOX_CLICK instead of BN_CLICKED.
#pragma once

#include <afxwin.h>
#include <atlimage.h>

#include "ControlsApi.h"

// wParam 0, lParam the CNewCheckBox* that was clicked.
#define WM_NEWCHECKBOX_CLICK 0x4909

class CONTROLS_CLASS CNewCheckBox : public CButton {
  DECLARE_DYNAMIC(CNewCheckBox)
 public:
  CNewCheckBox();
  explicit CNewCheckBox(int bReadOnly);
  virtual ~CNewCheckBox();

  int GetCheck();
  void SetCheck(int nCheck, int bRedraw = TRUE);
  void SetBkgndColor(COLORREF cr);
  void SetTextColor_Enabled(COLORREF cr);
  void SetTextColor_Disabled(COLORREF cr);
  void SetCheckColor_Enabled(COLORREF cr);
  void SetCheckColor_Disabled(COLORREF cr);
  BOOL HasCheckImage() const { return !m_checkImage.IsNull(); }

  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  virtual void PreSubclassWindow();
  virtual BOOL PreTranslateMessage(MSG* pMsg);

  afx_msg void OnBnClicked();
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  void Init(int bReadOnly);
  CRect BoxRect();

  COLORREF m_crBkgnd;
  COLORREF m_crTextEnabled;
  COLORREF m_crTextDisabled;
  COLORREF m_crCheckEnabled;
  COLORREF m_crCheckDisabled;
  CFont m_font;
  CImage m_checkImage;
  int m_bReadOnly;
  int m_nBoxSize;
  int m_nCheck;
};
