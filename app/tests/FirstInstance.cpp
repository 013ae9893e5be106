// Plays the running driver manager for the single-instance test, as its main window would:
// holds the program's mutex and stores a window handle in "Server.ini" [HWND] of the folder
// given (without its last backslash). Usage: app_first_instance.exe <folder> <mode>, modes:
//   answer   a main window that answers 1000     silent   a main window that answers 0
//   hung     a main window that stops answering  stale    a handle of a window since destroyed
//   zero     the value "0"                       foreign  a window of another class that answers 1000
// Every WM_ACTIVATE_INSTANCE it receives is appended to <folder>first.log ("activated" or
// "foreign activated"); <folder>ready.txt tells the test that all is in place.
#include <windows.h>

#include <string>

#include "SingleInstance.h"

namespace {

std::string g_folder;
LRESULT g_answer = ACTIVATE_INSTANCE_ANSWER;
const char* g_record = "activated";
WNDPROC g_original = NULL;

void Append(const std::string& file, const std::string& line) {
  HANDLE h = CreateFileA((g_folder + file).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, NULL, OPEN_ALWAYS, 0, NULL);
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD put = 0;
  std::string text = line + "\r\n";
  WriteFile(h, text.data(), (DWORD)text.size(), &put, NULL);
  CloseHandle(h);
}

LRESULT CALLBACK Answer(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ACTIVATE_INSTANCE) {
    Append("first.log", g_record);
    SetForegroundWindow(hwnd);
    return g_answer;
  }
  return CallWindowProcA(g_original, hwnd, message, wParam, lParam);
}

HWND MakeWindow(const char* className) {
  HWND hwnd = CreateWindowExA(0, className, "first", WS_POPUP, 0, 0, 40, 40, NULL, NULL, GetModuleHandleA(NULL), NULL);
  g_original = (WNDPROC)SetWindowLongPtrA(hwnd, GWLP_WNDPROC, (LONG_PTR)Answer);
  return hwnd;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  g_folder = std::string(argv[1]) + "\\";
  std::string mode = argv[2];
  HANDLE mutex = CreateMutexA(NULL, FALSE, kInstanceMutexName);
  RegisterMainWindowClass();
  WNDCLASSA other = {};
  other.lpfnWndProc = DefWindowProcA;
  other.hInstance = GetModuleHandleA(NULL);
  other.lpszClassName = "SomeOtherProgramWnd";
  RegisterClassA(&other);

  HWND hwnd = NULL;
  if (mode == "foreign") {
    g_record = "foreign activated";
    hwnd = MakeWindow("SomeOtherProgramWnd");
  } else if (mode != "zero") {
    hwnd = MakeWindow(kMainWindowClass);
    if (mode == "silent") g_answer = 0;
    if (mode == "stale") {
      DestroyWindow(hwnd);
    }
  }
  std::string ini = g_folder + "Server.ini";
  WritePrivateProfileStringA("HWND", "Value", std::to_string((ULONG_PTR)hwnd).c_str(), ini.c_str());
  Append("ready.txt", "ready");
  DWORD start = GetTickCount();
  while (GetTickCount() - start < 30000) {
    if (mode == "hung") {
      Sleep(100);
      continue;
    }
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    MsgWaitForMultipleObjects(0, NULL, FALSE, 50, QS_ALLINPUT);
  }
  CloseHandle(mutex);
  return 0;
}
