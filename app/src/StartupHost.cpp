#include "StartupHost.h"

#include <shellapi.h>

#include <GlobalData.h>

#include "SharedHelpers.h"
#include "WXMessageBox.h"

namespace {

class CPendingMainWindow : public IStartupMainWindow {
 public:
  void SetRememberedLogin(const CString&, const CString&, int) override {}
  CWnd* GetWnd() override { return NULL; }
  INT_PTR RunModal() override { return IDCANCEL; }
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

BOOL CStartupHost::RunStartupWizard(int, int, CString& machineType) {
  machineType.Empty();
  return TRUE;
}

IStartupMainWindow* CStartupHost::CreateMainWindow() { return new CPendingMainWindow; }

void CStartupHost::EndProcessNow() { ::ExitProcess(0); }
