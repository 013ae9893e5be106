// CMsgWnd: the notice that slides in at the bottom right of the work area: a red caption band
// with a close picture, the text in a read-only field and one button. A server message's
// button opens its address; the welcome notice's button shows the message centre. Its user
// creates it on the heap and hands it to the main window, which deletes it once IsClosed().
#pragma once

#include <afxwin.h>
#include <afxmt.h>

#include <vector>

#include <ButtonUtility.h>
#include <FlatEditX.h>

class CMsgWnd : public CWnd {
 public:
  enum { MODE_WELCOME = 0, MODE_SERVER = 1 };
  enum { kCaptionHeight = 30, IDC_NOTICE_TEXT = 20000 };

  // owner: the main window; the welcome notice's button sends it the message-centre command.
  explicit CMsgWnd(CWnd* owner);
  ~CMsgWnd() override;

  BOOL CreateNotice();
  void SetNoticeText(const CString& text);
  // Starts sliding in; url is kept when given (a server message's address).
  void ShowNotice(int mode, const CString* url = NULL);
  BOOL IsClosed() const { return m_bClosed; }

  // What tests look at.
  int GetMode() const { return m_nMode; }
  CString GetText() const { return m_strText; }
  CString GetUrl() const { return m_strUrl; }
  CRect GetCloseRect() const { return m_rcClose; }
  CButtonUtility& Button() { return m_button; }
  CFlatEditX& TextField() { return m_text; }

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()

 private:
  void MoveToSlide();
  void OnButtonClick();

  CWnd* m_pOwner;
  CString m_strText;
  CString m_strUrl;
  int m_nMode;
  CRect m_rcClose;
  CFont m_captionFont;
  CFont m_textFont;
  CBitmap m_closePicture;
  CButtonUtility m_button;
  CFlatEditX m_text;
  BOOL m_bMouseEntered;
  BOOL m_bClosed;
};

// The notices a window put up: it deletes each once it has closed, and the rest with itself.
// Guarded by a lock, as the notices are added and swept from different places.
class CNoticeList {
 public:
  CNoticeList() {}
  ~CNoticeList();
  void Add(CMsgWnd* notice);
  // Deletes the notices that have closed.
  void SweepClosed();
  size_t Count();

 private:
  CCriticalSection m_lock;
  std::vector<CMsgWnd*> m_notices;

  CNoticeList(const CNoticeList&) = delete;
  CNoticeList& operator=(const CNoticeList&) = delete;
};
