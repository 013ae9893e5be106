/*
 * Connects the start-up sequence to the real machine: system checks, program start, message box,
 * wizard and main window. The main window is wrapped in an adapter that owns the dialog, so the
 * dialog lives exactly as long as the adapter.
 */
#include "StartupHost.h"

#include <shellapi.h>

#include <GlobalData.h>

#include "ProcessDlg.h"
#include "SharedHelpers.h"
#include "TessaroDlg.h"
#include "WXMessageBox.h"

namespace {

// The main window as the start-up runs it.
class CMainWindowAdapter : public IStartupMainWindow {
 public:
  void SetRememberedLogin(const CString& name, const CString& password, int mode) override {
    m_dialog.SetRememberedLogin(name, password, mode);
  }
  CWnd* GetWnd() override { return &m_dialog; }
  INT_PTR RunModal() override { return m_dialog.DoModal(); }

 private:
  CTessaroDlg m_dialog;
};

}  // namespace

BOOL CStartupHost::IsHandOffSystem() { return CGlobalData::Instance()->IsWindows8Point1() || IsVistaOrLater(); }

CString CStartupHost::ProgramFolder() { return GetModuleDirectory(); }

void CStartupHost::StartProgram(const CString& path, const CString& parameters) {
  ::ShellExecuteA(NULL, "open", path, parameters, NULL, SW_SHOWNORMAL);
}

void CStartupHost::ShowMessage(const CString& text) {
  CWXMessageBox box(FALSE, NULL);
  box.SetMessageText(text);
  box.DoModal();
}

BOOL CStartupHost::RunStartupWizard(int mode, int kind, CString& machineType) {
  CProcessDlg wizard(mode, kind, NULL, NULL);
  // Any ending but OK leaves machineType as the caller passed it.
  if (wizard.DoModal() != IDOK)
    return FALSE;
  machineType = wizard.m_strResultMachineType;
  return TRUE;
}

// The caller owns the adapter and must delete it after RunModal has returned.
IStartupMainWindow* CStartupHost::CreateMainWindow() { return new CMainWindowAdapter; }

void CStartupHost::EndProcessNow() { ::ExitProcess(0); }
