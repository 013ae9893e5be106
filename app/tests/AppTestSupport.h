// Helpers of the driver manager's tests: a message-only window that records what it is sent,
// message pumping, a folder of the test's own, resource bytes, and the main window's services
// that record what the window asked for instead of showing it.
#pragma once

#include <afxwin.h>
#include <shellapi.h>

#include "MainWindowServices.h"

#include <functional>
#include <string>
#include <vector>

namespace app_test {

struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// A message-only window on the creating thread. Every message at or above WM_USER is recorded;
// onMessage (when set) runs inside the handler and gives the answer.
class RecorderWindow : public CWnd {
 public:
  RecorderWindow();
  ~RecorderWindow() override;
  std::vector<Received> received;
  std::function<LRESULT(UINT, WPARAM, LPARAM)> onMessage;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Dispatches this thread's messages until pred() holds or ms milliseconds pass; the last pred().
bool PumpUntil(DWORD ms, const std::function<bool()>& pred);

// A fresh folder under the temp folder, ending in a backslash, named after the test program,
// its process and start tick (Wine reuses process ids).
CString TempFolder(const char* name);
void WriteBytes(const CString& path, const std::string& bytes);
std::string ReadBytes(const CString& path);
std::string ResourceBytes(UINT id, LPCSTR type);

// Runs steps while a modal loop of this thread runs, one after the other: a window step waits
// for a visible window whose title is its title (and that no earlier step took) and acts on it;
// a condition step waits until its condition holds. Each runs once.
class ModalDriver {
 public:
  ModalDriver(const char* title, std::function<void(HWND)> action);
  ModalDriver(std::function<bool()> ready, std::function<void()> action);
  ~ModalDriver();
  ModalDriver& Then(const char* title, std::function<void(HWND)> action);
  ModalDriver& When(std::function<bool()> ready, std::function<void()> action);
  // A window that no window step takes (one of the same title as a window awaited).
  void Ignore(HWND hwnd) { m_taken.push_back(hwnd); }
  size_t StepsDone() const { return m_next; }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
  static BOOL CALLBACK Find(HWND hwnd, LPARAM);
  void Start();
  struct Step {
    CString title;
    std::function<void(HWND)> action;
    std::function<bool()> ready;  // set for a condition step
    std::function<void()> run;
  };
  std::vector<Step> m_steps;
  std::vector<HWND> m_taken;
  size_t m_next = 0;
  UINT_PTR m_timer = 0;
  static ModalDriver* s_current;
};

// A program folder of the test's own (TempFolder(name)): the named files of the test program's
// folder and its "Skins" pictures, copied.
CString ProgramCopy(const char* name, const std::vector<std::string>& files);

// The texts of a window's static controls, joined by new lines.
CString StaticTexts(HWND hwnd);

// The main window's dialogs and shell without a user: each call is counted and given the
// answer set here (message boxes IDCANCEL, the completion dialog "later", the wizard, the
// settings centre and the network check cancelled, unless a test says otherwise).
struct FakeMainWindowServices : IMainWindowServices {
  std::vector<std::string> messages;
  INT_PTR answer = IDCANCEL;
  int wizardCalls = 0;
  BOOL wizardAnswer = FALSE;
  CString wizardIdentification;
  int settingsCalls = 0;
  int firstRunCalls = 0;
  BOOL settingsAnswer = FALSE;
  int networkCalls = 0;
  BOOL networkAnswer = FALSE;
  int feedbackCalls = 0;
  int packagingCalls = 0;
  CDriverListCtrl* packagingList = NULL;
  int finishedCalls = 0;
  std::vector<std::string> opened;
  NOTIFYICONDATAA tray = {};
  int trayAdds = 0;

  INT_PTR ShowMessage(CWnd*, const CString& text, int, BOOL) override {
    messages.push_back((LPCTSTR)text);
    return answer;
  }
  BOOL RunFinishedDialog(CWnd*) override {
    ++finishedCalls;
    return FALSE;  // "later": the restart is only offered
  }
  BOOL RunStartupWizard(CWnd*, CString& identification) override {
    ++wizardCalls;
    if (wizardAnswer) identification = wizardIdentification;
    return wizardAnswer;
  }
  BOOL RunSettingsCentre(CWnd*, BOOL firstRun) override {
    ++(firstRun ? firstRunCalls : settingsCalls);
    return settingsAnswer;
  }
  BOOL RunNetworkCheck(CWnd*) override {
    ++networkCalls;
    return networkAnswer;
  }
  void RunFeedback(CWnd*) override { ++feedbackCalls; }
  void RunPackaging(CWnd*, CDriverListCtrl* list) override {
    ++packagingCalls;
    packagingList = list;
  }
  void OpenAddress(const CString& address) override { opened.push_back((LPCTSTR)address); }
  void AddTrayIcon(void* data) override {
    tray = *(NOTIFYICONDATAA*)data;
    ++trayAdds;
  }
};

}  // namespace app_test
