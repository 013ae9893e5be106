// COwnerDrawButton: a push button drawn from a skin bitmap of four state cells (three slices
// each), with white text, an optional icon and hover tracking.
#pragma once

#include <afxwin.h>
#include <atlimage.h>

#include "ControlsApi.h"

class CONTROLS_CLASS COwnerDrawButton : public CButton {
  DECLARE_DYNAMIC(COwnerDrawButton)
 public:
  COwnerDrawButton();
  // explicit keeps an int from turning silently into a button where a COwnerDrawButton is
  // expected.
  explicit COwnerDrawButton(int bCheckable);
  virtual ~COwnerDrawButton();

  BOOL LoadBtnBitmap(LPCTSTR lpszPath);
  BOOL SetIconImage(LPCTSTR lpszPath, UINT nTextAlign);
  void SetTitle(LPCTSTR lpszTitle);
  void SetBkgndColor(COLORREF cr);
  void SetTextColor(COLORREF cr);
  void SetTextAlign(int nAlign);
  int GetTextLen();
  void SetChecked(int bChecked);
  int GetChecked();
  // CButton has functions of the same names that are not virtual. A call through a CButton pointer
  // therefore reaches the base version, not this pair. SetChecked and GetChecked are a separate
  // pair.
  void SetCheck(int bCheck);
  int GetCheck();
  void SetSkinStyle(int nStyle);
  CSize GetImageSize();
  void SetImageNull();
  int IsValidIcon();
  void SetToolTipText(LPCTSTR lpszText, int nFlags);

  // MFC routes WM_DRAWITEM from the parent to this override, and Windows sends that message only
  // for a button with the BS_OWNERDRAW style.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  virtual void PreSubclassWindow();
  virtual BOOL PreTranslateMessage(MSG* pMsg);

  void Draw(CDC* pDC, CRect rect, UINT nItemState);
  void DrawButton(CDC* pDC, CRect rect, int nState);

  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  // WM_MOUSELEAVE comes only after a TrackMouseEvent request, and one request brings one message,
  // so tracking has to be asked for again on the next entry.
  afx_msg void OnMouseLeave();
  afx_msg void OnMouseHover(UINT nFlags, CPoint point);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  void Init(int bCheckable);
  void Repaint();

  CString m_strTitle;
  CFont m_font;
  BOOL m_bHover;
  BOOL m_bTracking;
  UINT m_nItemState;
  CImage m_skin;
  int m_nSkinStyle;
  BYTE m_nIconAlpha;
  BOOL m_bCheckable;
  BOOL m_bChecked;
  BOOL m_bCheck;
  COLORREF m_crBkgnd;
  COLORREF m_crText;
  CImage* m_pIcon;
  int m_nTextAlign;
  int m_nTextLen;
};
