#include "MainWindowServices.h"

#include <shellapi.h>

#include "DlgFinished.h"
#include "WXMessageBox.h"

INT_PTR CMainWindowServices::ShowMessage(CWnd* parent, const CString& text, int icon, BOOL withCancel) {
  CWXMessageBox box(withCancel, parent);
  box.SetMessageText(text);
  box.SetIconKind(icon);
  if (withCancel) box.SetButtonTexts("是", "否");
  return box.DoModal();
}

BOOL CMainWindowServices::RunFinishedDialog(CWnd* parent) {
  CDlgFinished dialog(parent);
  return dialog.DoModal() == IDOK;
}

void CMainWindowServices::OpenAddress(const CString& address) {
  ::ShellExecuteA(NULL, "open", address, NULL, NULL, SW_SHOWNORMAL);
}

void CMainWindowServices::AddTrayIcon(void* notifyIconData) {
  ::Shell_NotifyIconA(NIM_ADD, (NOTIFYICONDATAA*)notifyIconData);
}
