#include "MainWindowServices.h"

#include <shellapi.h>

#include <GlobalData.h>

#include "DlgFinished.h"
#include "NetCheckDlg.h"
#include "ProcessDlg.h"
#include "ProxySettingDlg.h"
#include "TessaroDlg.h"
#include "WXMessageBox.h"
#include "WebAddresses.h"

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

BOOL CMainWindowServices::RunStartupWizard(CWnd* parent, CString& identification) {
  CProcessDlg wizard(PAGE_IDENTIFICATION, 3, identification, parent);
  if (wizard.DoModal() != IDOK)
    return FALSE;
  identification = wizard.m_strResultIdentification;
  // A product chosen in the tree is known by its machine type too.
  CGlobalData::Instance()->SetMachineType(wizard.m_strResultMachineType);
  return TRUE;
}

BOOL CMainWindowServices::RunSettingsCentre(CWnd* parent, BOOL firstRun) {
  // At the first start the lists are empty; afterwards a folder change re-examines the driver
  // list's rows.
  CTessaroDlg* main = firstRun ? NULL : dynamic_cast<CTessaroDlg*>(parent);
  CProxySettingDlg settings(main ? &main->DriverList() : NULL, parent);
  return settings.DoModal() == IDOK;
}

BOOL CMainWindowServices::RunNetworkCheck(CWnd*) {
  CNetCheckDlg check;
  check.DoModal();
  return check.m_bResult;
}

void CMainWindowServices::OpenAddress(const CString& address) {
  // Only web addresses reach the shell: the share and support addresses are built from
  // settings and catalogue texts, which must never start a program or open a file.
  OpenWebAddress(NULL, address);
}

void CMainWindowServices::AddTrayIcon(void* notifyIconData) {
  ::Shell_NotifyIconA(NIM_ADD, (NOTIFYICONDATAA*)notifyIconData);
}
