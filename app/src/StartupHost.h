// What the start-up asks of the machine and of windows built elsewhere: the system version,
// the program folder, starting the elevation program, the message box, the start-up wizard and
// the main window. The real host is the default; tests give their own to choose the system
// and to see how far a start-up went.
#pragma once

#include <afxwin.h>

// The main window as the start-up sees it: it takes the remembered login and runs modally.
class IStartupMainWindow {
 public:
  virtual ~IStartupMainWindow() {}
  virtual void SetRememberedLogin(const CString& name, const CString& password, int mode) = 0;
  virtual CWnd* GetWnd() = 0;
  virtual INT_PTR RunModal() = 0;
};

class IStartupHost {
 public:
  virtual ~IStartupHost() {}
  // Windows 8.1, or a system of major version 6 or more: the start is handed to the
  // elevation program.
  virtual BOOL IsHandOffSystem() = 0;
  // The folder of the program file, ending in a backslash.
  virtual CString ProgramFolder() = 0;
  // Opens a program (verb "open", shown normally) without waiting for it.
  virtual void StartProgram(const CString& path, const CString& parameters) = 0;
  // The skinned one-button message box.
  virtual void ShowMessage(const CString& text) = 0;
  // The start-up wizard (the page after a passing network check, the run mode it then sets);
  // TRUE when it ends with OK, with the machine type it confirmed.
  virtual BOOL RunStartupWizard(int mode, int kind, CString& machineType) = 0;
  virtual IStartupMainWindow* CreateMainWindow() = 0;
  // Ends the process at once (the wizard was cancelled).
  virtual void EndProcessNow() = 0;
};

// The real machine.
class CStartupHost : public IStartupHost {
 public:
  BOOL IsHandOffSystem() override;
  CString ProgramFolder() override;
  void StartProgram(const CString& path, const CString& parameters) override;
  void ShowMessage(const CString& text) override;
  BOOL RunStartupWizard(int mode, int kind, CString& machineType) override;
  IStartupMainWindow* CreateMainWindow() override;
  void EndProcessNow() override;
};
