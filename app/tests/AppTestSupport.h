// Helpers of the driver manager's tests: a message-only window that records what it is sent,
// message pumping, a folder of the test's own, resource bytes.
#pragma once

#include <afxwin.h>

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

}  // namespace app_test
