// CButtonUtility: a button without a window of its own. The owner window paints it (Draw) and
// forwards its mouse and timer messages; CNewSkinDlgEx does both for the buttons it hosts.
#pragma once

#include <afxwin.h>
#include <atlimage.h>

#include "ControlsApi.h"

// Hover and press watch on the owner's window, shared by all buttons of one owner.
#define BUTTON_UTILITY_TIMER 1279

class CONTROLS_CLASS CButtonUtility {
 public:
  explicit CButtonUtility(CWnd* pOwner);
  ~CButtonUtility();

  void Draw(CDC* pDC);
  int HitTest(CPoint point);
  void OnMouseMove(int nFlags, CPoint point);
  void OnLButtonDown(int nFlags, CPoint point);
  void OnLButtonUp(int nFlags, CPoint point);
  void OnTimer(UINT nIDEvent);

  void LoadButtonImage(CImage* pImage, int nBlitMode);
  void LoadButtonImage(LPCTSTR lpszPath, int nPlain);
  void LoadCheckImage(CImage* pImage, int nBlitMode);
  void LoadCheckImage(LPCTSTR lpszPath, int nPlain);
  void LoadDefaultCheckImage();
  void LoadDefaultRadioImage();
  void SetImageIcon(CImage* pIcon, int nPosition);

  void MoveWnd(int x, int y, int nWidth, int nHeight);
  void MoveWnd(CRect rect);
  CRect GetRect();
  void SetTitle(LPCTSTR lpszTitle, int nMeasure = 0);
  CString GetTitle();
  UINT GetTextLength();
  void SetTextColor(COLORREF cr);
  void SetCheckedTextColor(COLORREF cr);
  void SetTextAlign(UINT nAlign, UINT nOffset);
  void SetBtlMode(int nMode);
  void SetPushButtonStyle();
  void SetCheckButtonStyle();
  void SetRadioButtonStyle();
  void SetTextLinkStyle();
  void SetTextLabelStyle();
  int IsLable();
  void SetCheckStyle(int bCheckStyle);
  void SetCheck(int bCheck);
  int GetCheck();
  void EnableWindow(int bEnable);
  void SetVisible(int bVisible);
  int IsVisible();
  void SetGroupId(int nId);
  int GetGroupId();
  int GetImageWidth();
  int GetImageHeight();
  int IsMouseDown();
  int IsEnabled() { return m_bEnabled; }
  int GetState() { return m_nState; }

  // Premultiplies the colours of a 32-bit image by its alpha, for AlphaBlend.
  static void Premultiply(CImage& image);
  static BOOL LoadPngX(LPCTSTR lpszPath, CImage& image);
  static BOOL LoadImageFromResource(CImage* pImage, UINT nID, LPCTSTR lpszType);

 protected:
  BOOL IsValidIcon();
  void DrawButton(CDC* pDC, CRect rect);
  void DrawCheckBox(CDC* pDC, CRect rect);
  void DrawTextLink(CDC* pDC, CRect rect);
  void DrawTextLabel(CDC* pDC, CRect rect);
  void DrawPiece(CDC* pDC, CImage* pImage, int xDest, int yDest, int cxDest, int cyDest, int xSrc, int cxSrc,
                 int cySrc);
  void Repaint();
  void StartWatch();
  void StopWatch();
  void ReleaseStrip();
  void ReleaseCheck();

 private:
  int m_nBtlMode;
  UINT m_nTextAlign;
  UINT m_nTextOffset;
  UINT m_nTextLength;
  int m_nGroupId;
  BOOL m_bEnabled;
  CWnd* m_pOwner;
  RECT m_rect;
  CImage* m_pStrip;
  CImage* m_pCheckImage;
  CImage* m_pIcon;
  BOOL m_bKeyed;
  BOOL m_bOwnStrip;
  BOOL m_bOwnCheck;
  int m_nState;
  BOOL m_bChecked;
  BOOL m_bCheckStyle;
  int m_nIconPos;
  BOOL m_bTimerRunning;
  BOOL m_bVisible;
  CFont m_linkFont;
  int m_nCellWidth;
  int m_nCellHeight;
  BOOL m_bMouseDown;
  int m_nStyle;
  CFont m_textFont;
  COLORREF m_crText;
  COLORREF m_crCheckedText;
  CString m_strTitle;
  // The owner window the running watch was started on (a dialog shown again has a new one).
  HWND m_hWatchWnd;

  CButtonUtility(const CButtonUtility&) = delete;
  CButtonUtility& operator=(const CButtonUtility&) = delete;
};
