// CMsgCenterListCtrl: the message centre's list, an owner-drawn list box over the centre's
// rows (CMessageList): an unread or read icon, the title, the day word or date-time and a
// "查看" link that opens the message. The list box's items mirror the rows one to one.
#pragma once

#include <afxwin.h>
#include <atlimage.h>

#include <functional>

#include "MessageStore.h"

class CMsgCenterListCtrl : public CListBox {
 public:
  explicit CMsgCenterListCtrl(const CString& storePath);
  ~CMsgCenterListCtrl() override;

  enum { kRowHeight = 24, kLinkLeft = 419, kLinkWidth = 30, kLinkHeight = 20 };

  // The icons stay the caller's; either may be empty.
  void SetIcons(CImage* unread, CImage* read);
  // Called after every change of the rows' read flags or count.
  void SetRowsChanged(std::function<void()> changed) { m_rowsChanged = changed; }

  CMessageList& Rows() { return m_rows; }
  const CMessageList& Rows() const { return m_rows; }
  // The stored messages as rows, newest on top.
  void LoadStored();
  // A row with the same identifier and read flag gets the new address and content; otherwise a
  // new row goes on top. The row's index.
  int InsertMessage(const MessageRecord& message, WORD read);
  // A poll's reply: TRUE when it brought a new message, which is stored and on top now.
  BOOL TakeReply(const CString& reply, MessageRecord& message);
  void OpenRow(int row);
  void DeleteRow(int row);
  void UpdateDateLabels();
  // The row whose "查看" link is under the point (client coordinates), or -1.
  int HitTestViewLink(CPoint point);

  // Per-row values; a bad row gives 0 or an empty text.
  int RowId(int row) const;
  CString RowUrl(int row) const;
  int RowUnread(int row) const;

 protected:
  void DrawItem(LPDRAWITEMSTRUCT item) override;
  void MeasureItem(LPMEASUREITEMSTRUCT measure) override;
  afx_msg void OnNcPaint();
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  bool ValidRow(int row) const { return row >= 0 && row < (int)m_rows.Rows().size(); }
  // Adds the list box item of a row the model put on top.
  void MirrorNewTopRow();
  void RepaintRow(int row);
  void Changed();

  CMessageList m_rows;
  CImage* m_pUnreadIcon;
  CImage* m_pReadIcon;
  CFont m_font;
  int m_nPressedRow;
  std::function<void()> m_rowsChanged;
};

// The face of the message windows' fonts: "微软雅黑" from Vista on, else Arial.
const char* MessageFontFace();
