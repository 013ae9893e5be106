// The real program in two processes: a second start while one runs, and the elevation
// hand-off through the elevation program's stand-in. Each case runs a copy of the program in a
// folder of its own, so that its "Server.ini" is the test's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTestSupport.h"

using app_test::ReadBytes;

namespace {

CString BinFolder() {
  char exe[MAX_PATH] = {0};
  ::GetModuleFileNameA(NULL, exe, MAX_PATH);
  CString folder(exe);
  return folder.Left(folder.ReverseFind('\\') + 1);
}

// A folder holding the program, the libraries it loads and its skins.
CString ProgramCopy(const char* name, bool withElevation = true) {
  std::vector<std::string> files = {"Tessaro.exe", "TessaroEntry.dll", "Controls.dll", "HardwareInfo.dll",
                                    "Corvane.dll", "Corvane.ini",      "Zarvil.dll"};
  if (withElevation) files.push_back("OrsenaUAC.exe");
  return app_test::ProgramCopy(name, files);
}

struct Process {
  PROCESS_INFORMATION info = {};
  bool Start(const CString& commandLine, const CString& folder) {
    STARTUPINFOA startup = {sizeof startup};
    std::vector<char> line((LPCTSTR)commandLine, (LPCTSTR)commandLine + commandLine.GetLength() + 1);
    return ::CreateProcessA(NULL, line.data(), NULL, NULL, FALSE, 0, NULL, folder, &startup, &info) != 0;
  }
  ~Process() {
    if (info.hProcess) {
      ::TerminateProcess(info.hProcess, 1);
      ::WaitForSingleObject(info.hProcess, 5000);
      ::CloseHandle(info.hProcess);
      ::CloseHandle(info.hThread);
    }
  }
};

struct FoundBox {
  DWORD process;
  HWND hwnd;
};

BOOL CALLBACK FindBox(HWND hwnd, LPARAM param) {
  FoundBox* found = (FoundBox*)param;
  DWORD process = 0;
  ::GetWindowThreadProcessId(hwnd, &process);
  char title[64] = {0};
  ::GetWindowTextA(hwnd, title, sizeof title);
  if (process == found->process && ::IsWindowVisible(hwnd) && strcmp(title, "OrsenaViremo") == 0) {
    found->hwnd = hwnd;
    return FALSE;
  }
  return TRUE;
}

// Waits for the program to end; a message box it shows on the way is read and answered.
// Returns the box's text (empty: none was shown); ended tells whether the program ended.
CString RunToEnd(Process& program, bool& ended, DWORD ms = 20000) {
  CString text;
  DWORD start = ::GetTickCount();
  while (::GetTickCount() - start < ms) {
    if (::WaitForSingleObject(program.info.hProcess, 50) == WAIT_OBJECT_0) {
      ended = true;
      return text;
    }
    FoundBox box = {program.info.dwProcessId, NULL};
    ::EnumWindows(FindBox, (LPARAM)&box);
    if (box.hwnd && text.IsEmpty()) {
      char shown[256] = {0};
      ::GetDlgItemTextA(box.hwnd, 1034, shown, sizeof shown);
      text = shown;
      ::PostMessageA(box.hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(box.hwnd, IDOK));
    }
  }
  ended = false;
  return text;
}

bool WaitForFile(const CString& path, DWORD ms) {
  DWORD start = ::GetTickCount();
  while (::GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
    if (::GetTickCount() - start > ms)
      return false;
    ::Sleep(20);
  }
  return true;
}

TEST(InstanceTest, ASecondStartActivatesTheFirstOrSaysItIsStillRunning) {
  const char kStillRunning[] = "程序进程未结束，请重新打开软件。";
  struct Case {
    const char* mode;
    const char* message;    // shown by the second start
    const char* activated;  // what the first received
  } cases[] = {
      {"answer", "", "activated\r\n"},
      {"silent", kStillRunning, "activated\r\n"},
      {"hung", kStillRunning, ""},
      {"stale", kStillRunning, ""},
      {"zero", kStillRunning, ""},
      {"foreign", kStillRunning, ""},  // not a window of ours: never sent to
  };
  CString folder = ProgramCopy("instance");
  for (const Case& c : cases) {
    ::DeleteFileA(folder + "Server.ini");
    ::DeleteFileA(folder + "first.log");
    ::DeleteFileA(folder + "ready.txt");
    Process first;
    // The folder without its last backslash, which would quote the closing quote.
    CString bare = folder.Left(folder.GetLength() - 1);
    ASSERT_TRUE(first.Start("\"" + BinFolder() + "app_first_instance.exe\" \"" + bare + "\" " + c.mode, folder))
        << c.mode;
    ASSERT_TRUE(WaitForFile(folder + "ready.txt", 10000)) << c.mode;

    Process second;
    ASSERT_TRUE(second.Start("\"" + folder + "Tessaro.exe\" /UACBoot", folder)) << c.mode;
    bool ended = false;
    CString message = RunToEnd(second, ended);
    EXPECT_TRUE(ended) << c.mode;
    EXPECT_EQ(CString(c.message), message) << c.mode;
    EXPECT_EQ(std::string(c.activated), ReadBytes(folder + "first.log")) << c.mode;
  }
}

struct WindowSearch {
  CString program;
  HWND found;
};

BOOL CALLBACK FindWindowOfProgram(HWND hwnd, LPARAM lParam) {
  WindowSearch* s = (WindowSearch*)lParam;
  DWORD pid = 0;
  ::GetWindowThreadProcessId(hwnd, &pid);
  if (pid == ::GetCurrentProcessId() || !::IsWindowVisible(hwnd))
    return TRUE;
  HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  char image[MAX_PATH] = {0};
  DWORD size = MAX_PATH;
  BOOL named = process && ::QueryFullProcessImageNameA(process, 0, image, &size);
  if (process)
    ::CloseHandle(process);
  if (named && s->program.CompareNoCase(image) == 0) {
    s->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

// The start-up wizard of the program started from folder, when it shows; NULL until then.
HWND WizardOfProgramIn(const CString& folder) {
  WindowSearch search = {folder + "Tessaro.exe", NULL};
  ::EnumWindows(&FindWindowOfProgram, (LPARAM)&search);
  return search.found;
}

TEST(InstanceTest, HandOffGoesThroughTheElevationProgramWithTheWizardSwitch) {
  CString folder = ProgramCopy("handoff");
  CString log = folder + "uac.log";
  ::SetEnvironmentVariableA("ORSENAUAC_LOG", log);
  Process program;
  ASSERT_TRUE(program.Start("\"" + folder + "Tessaro.exe\" /modex", folder));
  bool ended = false;
  EXPECT_EQ(CString(), RunToEnd(program, ended));
  EXPECT_TRUE(ended);
  // The restarted program shows the start-up wizard; cancelled, it ends at once, and its
  // elevation stand-in sees it end.
  DWORD start = ::GetTickCount();
  bool cancelled = false;
  while (ReadBytes(log).find("exit|") == std::string::npos && ::GetTickCount() - start < 20000) {
    HWND wizard = cancelled ? NULL : WizardOfProgramIn(folder);
    if (wizard)
      cancelled = ::PostMessage(wizard, WM_COMMAND, IDCANCEL, 0) != FALSE;
    ::Sleep(50);
  }
  EXPECT_TRUE(cancelled);
  std::string expected = "OrsenaUAC|/YoqbukJPW /modex\r\nstarted|\"" + std::string(folder) +
                         "Tessaro.exe\" /UACBoot /modex\r\nexit|0\r\n";
  EXPECT_EQ(expected, ReadBytes(log));
  ::SetEnvironmentVariableA("ORSENAUAC_LOG", NULL);
}

TEST(InstanceTest, AMissingElevationProgramIsReportedInsteadOfEndingSilently) {
  CString folder = ProgramCopy("nouac", false);
  Process program;
  ASSERT_TRUE(program.Start("\"" + folder + "Tessaro.exe\"", folder));
  bool ended = false;
  CString message = RunToEnd(program, ended);
  EXPECT_TRUE(ended);
  EXPECT_NE(-1, message.Find("OrsenaUAC.exe")) << (LPCTSTR)message;
}

}  // namespace
