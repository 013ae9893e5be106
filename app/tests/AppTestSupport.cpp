/*
 * Lets a test drive modal dialogs from its own thread, and prepares the folders and files it works
 * on. A ModalDriver keeps a list of steps and a 30 ms timer that the modal loop itself dispatches;
 * each tick looks at the current step only, and either polls its condition or searches the
 * thread's windows for its title. The current driver is one static pointer: a new driver replaces
 * it, and the end of a driver clears it. PumpUntil does the waiting where no modal loop is
 * running.
 */
#include "AppTestSupport.h"

#include <algorithm>

namespace app_test {

RecorderWindow::RecorderWindow() {
  CreateEx(0, AfxRegisterWndClass(0), "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL);
}

RecorderWindow::~RecorderWindow() { DestroyWindow(); }

LRESULT RecorderWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages from WM_USER up are recorded and answered here and never reach CWnd; without a
  // handler the answer is 0.
  if (message >= WM_USER) {
    received.push_back({message, wParam, lParam});
    return onMessage ? onMessage(message, wParam, lParam) : 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

bool PumpUntil(DWORD ms, const std::function<bool()>& pred) {
  DWORD start = ::GetTickCount();
  while (!pred()) {
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives
    // 32 ms. The condition gets a last look after the time is up.
    if (::GetTickCount() - start > ms)
      return pred();
    // The wait after the message loop ends on new input or after 10 ms, so a condition that
    // changes without a message is noticed too.
    MSG msg;
    while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
    ::MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

CString ProgramCopy(const char* name, const std::vector<std::string>& files) {
  char exe[MAX_PATH] = {0};
  ::GetModuleFileNameA(NULL, exe, MAX_PATH);
  CString bin(exe);
  bin = bin.Left(bin.ReverseFind('\\') + 1);
  CString folder = TempFolder(name);
  for (const std::string& file : files) ::CopyFileA(bin + file.c_str(), folder + file.c_str(), FALSE);
  ::CreateDirectoryA(folder + "Skins", NULL);
  WIN32_FIND_DATAA found;
  HANDLE find = ::FindFirstFileA(bin + "Skins\\*", &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      // Only the files directly in "Skins" are copied; subfolders are left out.
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        ::CopyFileA(bin + "Skins\\" + found.cFileName, folder + "Skins\\" + found.cFileName, FALSE);
    } while (::FindNextFileA(find, &found));
    ::FindClose(find);
  }
  return folder;
}

CString TempFolder(const char* name) {
  char temp[MAX_PATH] = {0};
  ::GetTempPathA(MAX_PATH, temp);
  char exe[MAX_PATH] = {0};
  ::GetModuleFileNameA(NULL, exe, MAX_PATH);
  CString program(exe);
  program = program.Mid(program.ReverseFind('\\') + 1);
  // Fixed at the first call, so a name gives the same folder, with whatever it holds, for the
  // whole run; process id and tick count keep runs apart.
  static const DWORD tick = ::GetTickCount();
  CString folder;
  folder.Format("%s%s-%lu-%lu\\", temp, (LPCTSTR)program, ::GetCurrentProcessId(), tick);
  ::CreateDirectoryA(folder, NULL);
  folder += name;
  folder += "\\";
  ::CreateDirectoryA(folder, NULL);
  return folder;
}

void WriteBytes(const CString& path, const std::string& bytes) {
  HANDLE file = ::CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
  if (file == INVALID_HANDLE_VALUE)
    return;
  DWORD put = 0;
  ::WriteFile(file, bytes.data(), (DWORD)bytes.size(), &put, NULL);
  ::CloseHandle(file);
}

std::string ReadBytes(const CString& path) {
  std::string bytes;
  // Sharing for writing lets a file be read while the program still has it open.
  HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
  if (file == INVALID_HANDLE_VALUE)
    return bytes;
  char buf[4096];
  DWORD got = 0;
  while (::ReadFile(file, buf, sizeof buf, &got, NULL) && got)
    bytes.append(buf, got);
  ::CloseHandle(file);
  return bytes;
}

std::string ResourceBytes(UINT id, LPCSTR type) {
  HMODULE module = ::GetModuleHandleA(NULL);
  HRSRC res = ::FindResourceA(module, MAKEINTRESOURCEA(id), type);
  HGLOBAL data = res ? ::LoadResource(module, res) : NULL;
  const char* bytes = data ? (const char*)::LockResource(data) : NULL;
  return bytes ? std::string(bytes, ::SizeofResource(module, res)) : std::string();
}

ModalDriver* ModalDriver::s_current = NULL;

ModalDriver::ModalDriver(const char* title, std::function<void(HWND)> action) {
  Then(title, action);
  Start();
}

ModalDriver::ModalDriver(std::function<bool()> ready, std::function<void()> action) {
  When(ready, action);
  Start();
}

void ModalDriver::Start() {
  s_current = this;
  m_timer = ::SetTimer(NULL, 0, 30, &ModalDriver::Tick);
}

ModalDriver::~ModalDriver() {
  ::KillTimer(NULL, m_timer);
  s_current = NULL;
}

ModalDriver& ModalDriver::Then(const char* title, std::function<void(HWND)> action) {
  m_steps.push_back({title, action, nullptr, nullptr});
  return *this;
}

ModalDriver& ModalDriver::When(std::function<bool()> ready, std::function<void()> action) {
  m_steps.push_back({CString(), nullptr, ready, action});
  return *this;
}

void CALLBACK ModalDriver::Tick(HWND, UINT, UINT_PTR, DWORD) {
  ModalDriver* self = s_current;
  if (!self || self->m_next >= self->m_steps.size())
    return;
  Step& step = self->m_steps[self->m_next];
  if (!step.ready) {
    ::EnumThreadWindows(::GetCurrentThreadId(), &ModalDriver::Find, 0);
  } else if (step.ready()) {
    // Moved on before the action runs, because the action may pump messages, and a nested tick
    // would otherwise run the same step again.
    ++self->m_next;
    step.run();
  }
}

BOOL CALLBACK ModalDriver::Find(HWND hwnd, LPARAM) {
  ModalDriver* self = s_current;
  if (!self || self->m_next >= self->m_steps.size())
    return FALSE;
  char text[128] = {0};
  ::GetWindowTextA(hwnd, text, sizeof text);
  Step& step = self->m_steps[self->m_next];
  if (step.ready)
    return FALSE;
  // A box whose OK was only posted can still be visible when the next step looks for the same
  // title. Remembering the windows already handled keeps that step from taking it again.
  bool taken = std::find(self->m_taken.begin(), self->m_taken.end(), hwnd) != self->m_taken.end();
  if (!taken && ::IsWindowVisible(hwnd) && step.title == text) {
    self->m_taken.push_back(hwnd);
    ++self->m_next;
    step.action(hwnd);
    return FALSE;
  }
  return TRUE;
}

CString StaticTexts(HWND hwnd) {
  CString all;
  for (HWND child = ::GetWindow(hwnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    char cls[32] = {0}, text[512] = {0};
    ::GetClassNameA(child, cls, sizeof cls);
    // Button captions and other controls are left out, so only the message remains; several texts
    // are joined by line feeds.
    if (_stricmp(cls, "Static") != 0)
      continue;
    ::GetWindowTextA(child, text, sizeof text);
    if (!all.IsEmpty())
      all += "\n";
    all += text;
  }
  return all;
}

}  // namespace app_test
