// The main window's message centre: the centre's dialog (created hidden at start-up), the
// poll thread's questions and replies, the notices it puts up and the unread count of the
// panel, which the centre tells after every change.
#include "TessaroDlg.h"

#include "MessagePoll.h"

void CTessaroDlg::SetUpMessageCentre() {
  m_pMsgCenter.reset(new CMsgCenterDlg(this));
  if (m_pMsgCenter->Create()) m_pMsgCenter->ShowWindow(SW_HIDE);
  m_pMsgCenter->SetUnreadCountSink([this](int count) { m_panel.SetMessageCount(count); });
  StartMessagePoll(m_hWnd);
  m_pMsgCenter->LoadMessages();
}

void CTessaroDlg::ShowMessageCenter() {
  if (!m_pMsgCenter || !m_pMsgCenter->GetSafeHwnd()) return;
  m_pMsgCenter->ShowWindow(SW_SHOW);
  m_pMsgCenter->BringWindowToTop();
}

void CTessaroDlg::ShowNoticeWindow(int mode, const CString& text, const CString* url) {
  CMsgWnd* notice = new CMsgWnd(this);
  if (!notice->CreateNotice()) {
    delete notice;
    return;
  }
  notice->SetNoticeText(text);
  notice->ShowNotice(mode, url);
  m_notices.Add(notice);
}

void CTessaroDlg::OnServerMessage(const char* reply) {
  MessageRecord message;
  // Only a message that is new and has an address is announced; one already stored (the
  // server sends its latest one on every poll) changes nothing.
  if (!reply || !m_pMsgCenter || !m_pMsgCenter->TakeServerMessage(reply, message)) return;
  ShowNoticeWindow(CMsgWnd::MODE_SERVER, message.content, &message.url);
}

LRESULT CTessaroDlg::OnMessagePollIdentity(WPARAM, LPARAM lParam) {
  MessagePollIdentity* identity = (MessagePollIdentity*)lParam;
  if (!identity) return 0;
  identity->userName = m_nLoggedIn ? m_strUserName : CString();
  identity->machineSn = m_strIdentification;
  return 1;
}
