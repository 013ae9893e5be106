// CNewSkinDlgEx: the base of the skinned dialogs. It takes the system caption away and draws a
// title bar from a theme file in the "Skins\" folder beside the program, with its own caption
// buttons, and paints its client area off-screen together with the windowless buttons it hosts.
//
// Derived dialogs: set m_strThemeFile in the constructor, call the base OnInitDialog first,
// register their CButtonUtility objects with AddControl, pass WM_TIMER, mouse, paint, size,
// WM_SETCURSOR, WM_CTLCOLOR, WM_SYSCOMMAND and WM_NCLBUTTONUP on to the base handlers, handle
// WM_CAPTION_COMMAND for custom caption buttons and override OnButtonClicked for hosted buttons.
#pragma once

#include <afxwin.h>
#include <afxtempl.h>
#include <atlimage.h>

#include "ButtonUtility.h"
#include "ControlsApi.h"

class TiXmlElement;

// Sent by the dialog to itself when a custom caption button is released: wParam its Command.
#define WM_CAPTION_COMMAND 0x04D1
// Watches the cursor leaving the window while a caption button is hovered or pressed.
#define SKIN_CAPTION_TIMER 1700
// Hit codes of custom caption buttons: this base plus the button's index.
#define SKIN_CUSTOM_HIT_BASE 27000

struct _SYSBUTTONITEM {
  CString strText;
  int nCommand;
  RECT rect;
};

class CONTROLS_CLASS CNewSkinDlgEx : public CDialog {
  DECLARE_DYNAMIC(CNewSkinDlgEx)
 public:
  CNewSkinDlgEx(UINT nIDTemplate, CWnd* pParent = NULL);
  virtual ~CNewSkinDlgEx();

  CString m_strThemeFile;

  BOOL LoadSkin(LPCTSTR lpszThemePath);
  void AddControl(CButtonUtility* pButton);
  void SetBkgndColor(COLORREF cr);
  void CreateRegionFromBkgnd();

  // What the theme gave (read-only views for the dialogs that draw around the title bar).
  int GetTitleHeight() const { return m_nTopHeight; }
  int GetBottomHeight() const { return m_nBottomHeight; }
  int GetCustomButtonCount() const { return (int)m_sysButtons.GetCount(); }
  int GetCustomButtonCommand(int i) const;
  COLORREF GetBkgndColor() const { return m_crBkgnd; }

  afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
  afx_msg void OnNcPaint();
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
  afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
  afx_msg void OnNcLButtonUp(UINT nHitTest, CPoint point);
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

 protected:
  virtual void DoDataExchange(CDataExchange* pDX);
  virtual BOOL OnInitDialog();

  virtual void DrawOther(CDC* pDC);
  virtual void DrawNcOther(CDC* pDC);
  virtual void DrawTitleBarOther(CDC* pDC);
  virtual void OnButtonClicked(CButtonUtility* pButton);

  CString GetAttribute(TiXmlElement* pElement, LPCTSTR lpszName);
  CString GetPathName(LPCTSTR lpszPath);
  CRect GetButtonRect(int nButton);
  BOOL DrawButton(CDC* pDC, int nButton, int nState);

  DECLARE_MESSAGE_MAP()

 private:
  CRect CustomButtonRect(int i);
  int ButtonState(UINT nHitCode) const;
  void LoadCaptionButton(CImage& image, RECT& rect, const CString& path, int x, int y);
  void ClearCaptionButtons();

  CFont m_captionFont;
  CFont m_buttonFont;
  CImage m_imgTop;
  CImage m_imgLeft;
  CImage m_imgRight;
  CImage m_imgBottom;
  int m_nTopHeight;
  int m_nLeftWidth;
  int m_nRightWidth;
  int m_nBottomHeight;
  int m_nTextShift;
  int m_nTextShiftVert;
  CImage m_imgClose;
  CImage m_imgMax;
  CImage m_imgRestore;
  CImage m_imgMin;
  CImage m_imgCustom;
  RECT m_rcMin;
  RECT m_rcMax;
  RECT m_rcClose;
  RECT m_rcRestore;
  BOOL m_bHasMaxBox;
  BOOL m_bHasMinBox;
  BOOL m_bResizable;
  CList<_SYSBUTTONITEM*, _SYSBUTTONITEM*> m_sysButtons;
  COLORREF m_crCaptionText;
  UINT m_nHoverCode;
  UINT m_nPressedCode;
  UINT m_nLastHoverCode;
  COLORREF m_crBkgnd;
  CList<CButtonUtility*, CButtonUtility*> m_buttons;
  // The caption button under the last non-client press, kept until the release: only a release
  // over that same button acts (the pressed code above is only the look and moves reset it).
  UINT m_nPressOrigin;
  HBRUSH m_hBkgndBrush;
  COLORREF m_crBkgndBrush;
};
