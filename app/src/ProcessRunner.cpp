#include "SharedHelpers.h"

#include <vector>

void RunProcessAndWait(const char* commandLine) {
  if (!commandLine)
    return;
  // CreateProcess may write to the command line: a copy of its own, with the terminating zero.
  std::vector<char> buffer(commandLine, commandLine + strlen(commandLine) + 1);
  STARTUPINFOA startup = {sizeof startup};
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process = {};
  if (!::CreateProcessA(NULL, buffer.data(), NULL, NULL, TRUE, 0, NULL, NULL, &startup, &process))
    return;
  ::WaitForSingleObject(process.hProcess, INFINITE);
  ::CloseHandle(process.hProcess);
  ::CloseHandle(process.hThread);
}
