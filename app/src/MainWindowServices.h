// What the main window asks of the machine and of dialogs built elsewhere: its message boxes,
// the completion dialog, the start-up wizard, the settings centre with its network check,
// feedback, and the shell. The real services are the default; tests give their own, so that
// no modal window waits for a user and no page is opened.
#pragma once

#include <afxwin.h>

class CDriverListCtrl;

class IMainWindowServices {
 public:
  virtual ~IMainWindowServices() {}
  // The skinned message box; IDOK or IDCANCEL. icon: CWXMessageBox's icon kinds.
  virtual INT_PTR ShowMessage(CWnd* parent, const CString& text, int icon, BOOL withCancel) = 0;
  // The completion dialog; TRUE when the user asked for the restart.
  virtual BOOL RunFinishedDialog(CWnd* parent) = 0;
  // The start-up wizard again; TRUE with the confirmed identification.
  virtual BOOL RunStartupWizard(CWnd* parent, CString& identification) = 0;
  // The settings centre; TRUE when it ends with OK.
  virtual BOOL RunSettingsCentre(CWnd* parent, BOOL firstRun) = 0;
  // The network check with the configured proxy; TRUE when the network is usable.
  virtual BOOL RunNetworkCheck(CWnd* parent) = 0;
  virtual void RunFeedback(CWnd* parent) = 0;
  // The packaging notice (when the application's switch asks for it), then the packaging
  // dialog for the rows of the driver list. Nothing by default: a test that does not say
  // otherwise builds no package.
  virtual void RunPackaging(CWnd* parent, CDriverListCtrl* driverList) {}
  // Opens an address with the shell.
  virtual void OpenAddress(const CString& address) = 0;
  // The tray icon (NIM_ADD); the record is the main window's.
  virtual void AddTrayIcon(void* notifyIconData) = 0;
};

// The real machine.
class CMainWindowServices : public IMainWindowServices {
 public:
  INT_PTR ShowMessage(CWnd* parent, const CString& text, int icon, BOOL withCancel) override;
  BOOL RunFinishedDialog(CWnd* parent) override;
  BOOL RunStartupWizard(CWnd* parent, CString& identification) override;
  BOOL RunSettingsCentre(CWnd* parent, BOOL firstRun) override;
  BOOL RunNetworkCheck(CWnd* parent) override;
  void RunFeedback(CWnd* parent) override;
  void RunPackaging(CWnd* parent, CDriverListCtrl* driverList) override;
  void OpenAddress(const CString& address) override;
  void AddTrayIcon(void* notifyIconData) override;
};
