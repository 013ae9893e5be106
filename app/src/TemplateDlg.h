// CTemplateDlg: the status page the main window lays over its list area while it searches,
// loads, installs or has failed to reach the server. The main window picks the view.
#pragma once

#include <afxwin.h>
#include <atlimage.h>

#include <ButtonUtility.h>

#include "resource.h"

// What the page asks of its owner, the main window (which implements this beside CWnd).
class IStatusPageOwner {
 public:
  virtual ~IStatusPageOwner() {}
  // The stop button: stop the installation after the item in hand.
  virtual void OnStopInstall() = 0;
  // The retry link of the "server unreachable" view.
  virtual void OnRetryPage() = 0;
};

class CTemplateDlg : public CDialog {
 public:
  enum { IDD = IDD_TEMPLATE_PAGE };
  enum { VIEW_SEARCHING = 0, VIEW_UNREACHABLE = 1, VIEW_INSTALLING = 4, VIEW_LOADING = 9 };

  CTemplateDlg(CWnd* pOwner, CWnd* pParent = NULL);
  ~CTemplateDlg() override;

  BOOL Create(CWnd* pParent) { return CDialog::Create(IDD, pParent); }
  void SetView(int view);
  void SetProgress(int index, int count);
  void SetInstallItemTexts(const char* name, const char* version, const char* size);
  void RestartComputer();

  // The whole page as WM_PAINT draws it, into any DC of the client area's size.
  void Paint(CDC* pDC);

  int GetView() const { return m_nView; }
  int GetItemIndex() const { return m_nItemIndex; }
  int GetItemCount() const { return m_nItemCount; }
  // Progress in per mille of view 4 and the texts drawn from it ("25.0%", count, current number).
  int GetProgress() const;
  CString GetPercentText() const;
  CRect GetRetryRect() const { return m_rcRetry; }
  CRect GetProgressBarRect() const { return m_rcBar; }
  CButtonUtility& StopButton() { return m_btnStop; }

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnPaint();
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  DECLARE_MESSAGE_MAP()

 private:
  void LayoutButtons();
  CRect ContentBox() const;
  void DrawInformationView(CDC* pDC, const CRect& box);
  void DrawUnreachableView(CDC* pDC, const CRect& box);
  void DrawInstallingView(CDC* pDC);
  // Draws texts side by side one pixel apart, centred as one on x; returns the line height.
  int DrawPieces(CDC* pDC, int centreX, int y, const char* whole, const char* const* pieces,
                 const COLORREF* colours, int count);

  CWnd* m_pOwner;
  int m_nView;
  CFont m_fontText;
  CFont m_fontLink;
  CFont m_fontCount;
  CFont m_fontTitle;
  CFont m_fontItem;
  CImage m_imgInformation;
  CImage m_imgInstall;
  CImage m_imgProgress;
  CButtonUtility m_btnStop;
  CRect m_rcRetry;
  CRect m_rcBar;  // where view 4 last drew its progress bar
  CRect m_rcContent;
  int m_nItemIndex;
  int m_nItemCount;
  CString m_strItemName;
  CString m_strItemVersion;
  CString m_strItemSize;
};
