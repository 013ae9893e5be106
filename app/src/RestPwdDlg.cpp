/*
 * Collects the old and new password, sends the change from a background thread and reports the
 * answer in a message box. OnOK hands a heap request to ChangePasswordThread, which posts the body
 * and sends the reply text back as a window message. OnChangePasswordReply then ends the dialog or
 * enables it again. A thread that cannot start takes the same route with an empty reply, so the
 * dialog does not stay disabled.
 */
#include "RestPwdDlg.h"

#include "AccountRequests.h"
#include "BackgroundThreads.h"
#include "CommonDlg.h"
#include "SharedHelpers.h"
#include "WXMessageBox.h"

namespace {

struct ChangeRequest {
  HWND dialog;
  CString body;
};

// Sends the change and hands the reply to the dialog on its own thread (a sent message).
DWORD WINAPI ChangePasswordThread(LPVOID argument) {
  ChangeRequest* request = (ChangeRequest*)argument;
  CString reply = PostUserCentre(kChangePasswordPath, request->body);
  // The reply is a local of this thread. SendMessage returns only when the handler is done with
  // it; a posted message would leave the handler with a dangling pointer.
  if (::IsWindow(request->dialog))
    ::SendMessageA(request->dialog, WM_CHANGEPWD_REPLY, 0, (LPARAM)&reply);
  delete request;
  return 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CRestPwdDlg, CNewSkinDlgEx)
  ON_MESSAGE(WM_CHANGEPWD_REPLY, &CRestPwdDlg::OnChangePasswordReply)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CRestPwdDlg::CRestPwdDlg(const CString& loginName, CWnd* pParent)
    : CNewSkinDlgEx(IDD, pParent), m_strLoginName(loginName) {
  m_strThemeFile = "theme3.xml";
}

void CRestPwdDlg::DoDataExchange(CDataExchange* pDX) {
  CNewSkinDlgEx::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_OLD_PASSWORD, m_editOld);
  DDX_Control(pDX, IDC_NEW_PASSWORD, m_editNew);
  DDX_Control(pDX, IDC_NEW_PASSWORD_CONFIRM, m_editConfirm);
  DDX_Control(pDX, IDOK, m_btnOk);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CRestPwdDlg::OnInitDialog() {
  CNewSkinDlgEx::OnInitDialog();
  CreateRegionFromBkgnd();
  m_btnOk.LoadBtnBitmap(GetModuleDirectory() + "Skins\\MYBUTTON.bmp");
  m_btnCancel.LoadBtnBitmap(GetModuleDirectory() + "Skins\\MYBUTTON.bmp");
  return TRUE;
}

void CRestPwdDlg::DrawOther(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, RGB(255, 255, 255));
}

HBRUSH CRestPwdDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH brush = CNewSkinDlgEx::OnCtlColor(pDC, pWnd, nCtlColor);
  // A null result means the control needs no field colours, and the base class brush stands.
  HBRUSH field = PageFieldBrush(pDC, nCtlColor, FALSE);
  return field ? field : brush;
}

void CRestPwdDlg::OnOK() {
  CString oldPassword, newPassword, confirmation;
  m_editOld.GetWindowText(oldPassword);
  m_editNew.GetWindowText(newPassword);
  m_editConfirm.GetWindowText(confirmation);
  // Compared before anything is stored or disabled, so a mismatch leaves the dialog ready for
  // another try.
  if (newPassword != confirmation) {
    ::MessageBoxA(m_hWnd, "新密码两次输入不一致。", "OrsenaViremo", MB_OK);
    return;
  }
  m_strOldPassword = oldPassword;
  m_strNewPassword = newPassword;
  EnableWindow(FALSE);
  ChangeRequest* request = new ChangeRequest{m_hWnd, PasswordChangeBody(m_strLoginName, oldPassword, newPassword)};
  // The thread owns the request only once it has started; otherwise it is deleted here. The empty
  // text contains no "100", so the handler enables the dialog and reports failure.
  if (!CBackgroundThreads::Instance().Start(&ChangePasswordThread, request)) {
    delete request;
    CString none;
    OnChangePasswordReply(0, (LPARAM)&none);
  }
}

LRESULT CRestPwdDlg::OnChangePasswordReply(WPARAM, LPARAM reply) {
  const CString text = reply ? *(const CString*)reply : CString();
  CWXMessageBox box(FALSE, this);
  box.SetIconKind(CWXMessageBox::ICON_INFORMATION);
  if (text.Find("100") >= 0) {
    EndDialog(IDOK);
    box.SetMessageText("修改密码成功。");
  } else {
    EnableWindow(TRUE);
    box.SetMessageText("修改密码失败。");
  }
  box.DoModal();
  return 0;
}
