/*
 * Joins the list, the delete button and the unread count in one dialog. User actions and server
 * replies go to m_list, which changes its rows and calls back; the dialog then reads the new
 * unread count and passes it to the sink. The controls get their windows in DoDataExchange, so
 * PlaceList and the selection methods check for a handle first.
 */
#include "MsgCenterDlg.h"

#include "SharedHelpers.h"

namespace {
const int kWidth = 520;
const int kHeight = 380;
CString StorePathOrDefault(const CString& path) { return path.IsEmpty() ? GetModuleDirectory() + "Messages.xml" : path; }
}  // namespace

BEGIN_MESSAGE_MAP(CMsgCenterDlg, CNewSkinDlgEx)
  ON_BN_CLICKED(IDC_DELETE_MESSAGE, OnDeleteClicked)
  ON_LBN_DBLCLK(IDC_MESSAGE_LIST, OnListDoubleClick)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CMsgCenterDlg::CMsgCenterDlg(CWnd* owner, const CString& storePath)
    : CNewSkinDlgEx(IDD, owner), m_pOwner(owner), m_list(StorePathOrDefault(storePath)) {
  m_strThemeFile = "theme3.xml";
  CString skins = GetModuleDirectory() + "Skins\\";
  LoadPngFile(skins + "folder.png", m_imgUnread);
  LoadPngFile(skins + "unfolder.png", m_imgRead);
  // The list keeps only these pointers, so the images must be members and not locals.
  m_list.SetIcons(&m_imgUnread, &m_imgRead);
  m_list.SetRowsChanged([this] { TellUnreadCount(); });
}

CMsgCenterDlg::~CMsgCenterDlg() {}

void CMsgCenterDlg::DoDataExchange(CDataExchange* pDX) {
  CNewSkinDlgEx::DoDataExchange(pDX);
  // DoDataExchange runs again with every UpdateData; the handle check keeps a control from being
  // subclassed twice.
  if (!m_list.GetSafeHwnd()) m_list.SubclassDlgItem(IDC_MESSAGE_LIST, this);
  if (!m_btnDelete.GetSafeHwnd()) m_btnDelete.SubclassDlgItem(IDC_DELETE_MESSAGE, this);
}

BOOL CMsgCenterDlg::OnInitDialog() {
  CNewSkinDlgEx::OnInitDialog();
  m_btnDelete.LoadBtnBitmap(GetModuleDirectory() + "Skins\\mybutton.bmp");
  m_btnDelete.SetWindowText("删除消息");
  SetWindowPos(NULL, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CreateRegionFromBkgnd();
  CenterWindow();
  PlaceList();
  return TRUE;
}

void CMsgCenterDlg::PlaceList() {
  if (!m_list.GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  // A client area of 520 by 380 gives a list of 500 by 316 and puts the button at x = 420.
  m_list.MoveWindow(10, 54, client.Width() - 20, client.Height() - 64);
  if (m_btnDelete.GetSafeHwnd()) m_btnDelete.MoveWindow(client.Width() - 10 - 90, 17, 90, 28);
}

void CMsgCenterDlg::OnSize(UINT nType, int cx, int cy) {
  CNewSkinDlgEx::OnSize(nType, cx, cy);
  PlaceList();
}

void CMsgCenterDlg::TellUnreadCount() {
  if (m_unreadSink) m_unreadSink(GetUnreadCount());
}

void CMsgCenterDlg::LoadMessages() {
  m_list.LoadStored();
  // Each inserted row has already reported through the list's callback; this call gives the sink a
  // count even when the store is empty.
  TellUnreadCount();
  m_list.UpdateDateLabels();
}

BOOL CMsgCenterDlg::TakeServerMessage(const CString& reply, MessageRecord& message) {
  if (!m_list.TakeReply(reply, message)) return FALSE;
  m_list.UpdateDateLabels();
  return TRUE;
}

int CMsgCenterDlg::GetUnreadCount() const { return m_list.Rows().UnreadCount(); }

void CMsgCenterDlg::DeleteSelectedMessage() {
  int row = m_list.GetSafeHwnd() ? m_list.GetCurSel() : LB_ERR;
  if (row != LB_ERR) m_list.DeleteRow(row);
}

void CMsgCenterDlg::OpenSelectedMessage() {
  int row = m_list.GetSafeHwnd() ? m_list.GetCurSel() : LB_ERR;
  if (row != LB_ERR) m_list.OpenRow(row);
}
