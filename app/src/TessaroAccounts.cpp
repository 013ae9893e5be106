// The main window's accounts: the login and register links, the login thread and its reply,
// the user menu's password change and log out, and what the window shows while logged in.
#include "TessaroDlg.h"

#include "AccountRequests.h"
#include "BackgroundThreads.h"
#include "LoginDlg.h"
#include "MessagePoll.h"
#include "RegisterDlg.h"
#include "RestPwdDlg.h"
#include "ServerIni.h"
#include "resource.h"

namespace {

// The account to log in with, copied on the window's thread when the login starts: the dialogs
// may change the window's account while the request is under way.
struct LoginRequest {
  // A handle instead of a CTessaroDlg pointer: the thread can test it with IsWindow once the
  // request is over.
  HWND window;
  CString name;
  CString password;
};

DWORD WINAPI LoginThread(LPVOID argument) {
  LoginRequest* request = (LoginRequest*)argument;
  CString fullName;
  int result = QueryLoginInformation(request->name, request->password, fullName);
  // SendMessage returns after the window has handled the reply, so passing the address of the
  // local fullName is valid. A posted message would outlive it. Any other result sends 0 in place
  // of the name.
  if (::IsWindow(request->window))
    ::SendMessageA(request->window, WM_WEB_REPLY, (WPARAM)result,
                   result == LOGIN_SUCCEEDED ? (LPARAM)&fullName : 0);
  delete request;
  return 0;
}

CString AccountIni() { return ServerIniPath(SettingsFolder()); }

}  // namespace

void CTessaroDlg::StartLoginThread() {
  LoginRequest* request = new LoginRequest{m_hWnd, m_strUserName, m_strPassword};
  // Once started, the thread owns the request and deletes it at its end; if the start fails, it is
  // still ours.
  if (!CBackgroundThreads::Instance().Start(&LoginThread, request))
    delete request;
}

BOOL CTessaroDlg::RunLoginDialog(int errorCode, const CString& name, const CString& password) {
  CLoginDlg dialog(errorCode, this);
  dialog.m_strName = name;
  dialog.m_strPassword = password;
  dialog.m_bRememberPassword = m_nLoginMode == LOGIN_MODE_REMEMBER;
  dialog.m_bAutoLogin = m_nLoginMode == LOGIN_MODE_AUTOMATIC;
  if (dialog.DoModal() != IDOK)
    return FALSE;
  m_strUserName = dialog.m_strName;
  m_strPassword = dialog.m_strPassword;
  // The chosen mode waits in m_nAutoLogin and becomes m_nLoginMode when the login succeeds. Until
  // then a repeated dialog shows the boxes of the earlier mode. Cancel changes neither the account
  // nor the mode.
  m_nAutoLogin = LoginModeFromBoxes(dialog.m_bRememberPassword, dialog.m_bAutoLogin);
  return TRUE;
}

void CTessaroDlg::OnLoginLink() {
  // Reads the file again, replacing whatever account and mode the window held, so the dialog opens
  // with the last stored login.
  RememberedLogin remembered = ReadRememberedLogin(AccountIni());
  m_nLoginMode = remembered.mode;
  m_strUserName = remembered.name;
  m_strPassword = remembered.password;
  ShowMask(TRUE);
  if (RunLoginDialog(CLoginDlg::ERROR_NONE, m_strUserName, m_strPassword))
    StartLoginThread();
  ShowMask(FALSE);
}

void CTessaroDlg::OnRegisterLink() {
  ShowMask(TRUE);
  CRegisterDlg registration(this);
  // A new account goes straight on to the login dialog with its name filled in; the password has
  // to be typed again.
  if (registration.DoModal() == IDOK && RunLoginDialog(CLoginDlg::ERROR_NONE, registration.m_strName, CString()))
    StartLoginThread();
  ShowMask(FALSE);
}

void CTessaroDlg::OnLoginReply(int code, const CString* fullName) {
  if (code == LOGIN_SUCCEEDED) {
    m_nLoggedIn = 1;
    // The text belongs to the login thread and is valid just during this message, so it is copied.
    m_strFullName = fullName ? *fullName : CString();
    RecalcLayout();
    Invalidate(FALSE);
    m_nLoginMode = m_nAutoLogin;
    // Stored here and not when the dialog closes, so that an account the server refused does not
    // replace the remembered one. The mode must be taken over first because it is written along.
    WriteRememberedLogin(AccountIni(), m_nLoginMode, m_strUserName, m_strPassword);
    CString welcome;
    welcome.Format("您好,%s", (LPCTSTR)m_strUserName);
    ShowNoticeWindow(CMsgWnd::MODE_WELCOME, welcome, NULL);
    ShowAccountInPanel();
  } else {
    ShowMask(TRUE);
    // Each failure code ends here, with the tried name and password filled in again. OK starts
    // another login thread, so this repeats until a login succeeds or the user cancels. The thread
    // that sent the reply waits while the dialog is open.
    if (RunLoginDialog(CLoginDlg::ERROR_MISMATCH, m_strUserName, m_strPassword))
      StartLoginThread();
    ShowMask(FALSE);
  }
}

void CTessaroDlg::ShowUserMenu() {
  CMenu menu;
  if (!menu.LoadMenu(IDR_USER_MENU))
    return;
  CMenu* popup = menu.GetSubMenu(0);
  // Below the panel's user name, which is what the user clicked.
  CRect link = m_panel.m_pUserName ? m_panel.m_pUserName->GetRect() : CRect();
  // Menus are placed in screen coordinates. Without a user name item the rectangle is empty and
  // the menu opens at the client area's top left corner.
  ClientToScreen(&link);
  if (popup)
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, link.left, link.bottom, this);
  menu.DestroyMenu();
}

void CTessaroDlg::OnChangePassword() {
  ShowMask(TRUE);
  CRestPwdDlg change(m_strUserName, this);
  if (change.DoModal() == IDOK) {
    // Logging out clears the password but keeps m_strUserName, which the next line puts into the
    // login dialog.
    OnLogOut();
    if (RunLoginDialog(CLoginDlg::ERROR_NONE, m_strUserName, CString()))
      StartLoginThread();
  }
  ShowMask(FALSE);
}

void CTessaroDlg::OnLogOut() {
  m_nLoggedIn = 0;
  // Just the window's copy is cleared; the login remembered in the ini file stays as it is.
  m_strPassword.Empty();
  m_strFullName.Empty();
  RecalcLayout();
  Invalidate(FALSE);
  ShowAccountInPanel();
}

void CTessaroDlg::ShowAccountInPanel() { m_panel.SetUserName(m_strUserName, m_nLoggedIn); }
