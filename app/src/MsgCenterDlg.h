// CMsgCenterDlg: the message centre, a modeless skinned dialog the main window creates hidden
// and shows on request. It lists the server's messages newest first; a double click or the
// "查看" link opens one (and marks it read), the "删除消息" button deletes the selected one.
#pragma once

#include <functional>

#include <NewSkinDlgEx.h>
#include <OwnerDrawButton.h>

#include "MsgCenterListCtrl.h"
#include "resource.h"

class CMsgCenterDlg : public CNewSkinDlgEx {
 public:
  enum { IDD = IDD_MSG_CENTER };

  // storePath: "Messages.xml"; empty for the one beside the program.
  explicit CMsgCenterDlg(CWnd* owner, const CString& storePath = CString());
  ~CMsgCenterDlg() override;

  BOOL Create() { return CNewSkinDlgEx::Create(IDD, m_pOwner); }
  // Told the number of unread rows after every change of it.
  void SetUnreadCountSink(std::function<void(int)> sink) { m_unreadSink = sink; }

  void LoadMessages();
  int AddMessageRow(const MessageRecord& message, WORD read) { return m_list.InsertMessage(message, read); }
  // A poll's reply: TRUE when it brought a new message (stored, listed, to be announced).
  BOOL TakeServerMessage(const CString& reply, MessageRecord& message);
  int GetUnreadCount() const;
  void DeleteSelectedMessage();
  void OpenSelectedMessage();
  void UpdateDateLabels() { m_list.UpdateDateLabels(); }

  CMsgCenterListCtrl& List() { return m_list; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override {}
  void OnCancel() override { ShowWindow(SW_HIDE); }
  afx_msg void OnDeleteClicked() { DeleteSelectedMessage(); }
  afx_msg void OnListDoubleClick() { OpenSelectedMessage(); }
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  void PlaceList();
  void TellUnreadCount();

  CWnd* m_pOwner;
  CMsgCenterListCtrl m_list;
  COwnerDrawButton m_btnDelete;
  CImage m_imgUnread;
  CImage m_imgRead;
  std::function<void(int)> m_unreadSink;
};
