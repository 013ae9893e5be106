// CCJFlatComboBox: a flat owner-drawn combo box with a hot-tracked arrow, prefix
// auto-completion, and WM_FLATCOMBO_SELCHANGE to its parent in place of CBN_SELCHANGE.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

#include "ControlsApi.h"

// wParam 0, lParam the CCJFlatComboBox* whose selection changed.
#define WM_FLATCOMBO_SELCHANGE 0x1642

class CONTROLS_CLASS CCJFlatComboBox : public CComboBox {
  DECLARE_DYNAMIC(CCJFlatComboBox)
 public:
  // Values start at 1, so a zeroed variable matches none of the states.
  enum STATE { normal = 1, raised = 2, pressed = 3 };

  CCJFlatComboBox();
  virtual ~CCJFlatComboBox();

  void EnableAutoCompletion(int bEnable = TRUE);
  // The handle is tested first because an image list that was never created has no count to ask
  // for.
  BOOL HasArrowImages() const { return m_arrows.GetSafeHandle() != NULL && m_arrows.GetImageCount() > 0; }

  // MFC calls this both for a created control and for one attached to a dialog item, so setup
  // placed here covers both.
  virtual void PreSubclassWindow();
  virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  // Sees key messages before they are dispatched, including those for the edit child inside the
  // combo.
  virtual BOOL PreTranslateMessage(MSG* pMsg);

  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnPaint();
  afx_msg void OnSetFocus();
  afx_msg void OnKillFocus();
  afx_msg void OnEditUpdate();
  afx_msg void OnSelchange();

 protected:
  void DrawCombo(CDC* pDC, STATE eState);
  void DrawArrow(CDC* pDC, STATE eState);
  void GetArrowRect(CRect* pRect);
  DECLARE_MESSAGE_MAP()

 private:
  BOOL CursorInside();

  CFont m_font;
  BOOL m_bLBtnDown;
  BOOL m_bPainted;
  BOOL m_bHasFocus;
  BOOL m_bAutoComp;
  COLORREF m_clrBtnHilight;
  COLORREF m_clrBtnShadow;
  COLORREF m_clrBtnFace;
  COLORREF m_clrArrow;
  COLORREF m_clrBkgnd;
  COLORREF m_clrDisabledBkgnd;
  // Frees its images in its own destructor; while it has no handle, HasArrowImages returns FALSE.
  CImageList m_arrows;
};
