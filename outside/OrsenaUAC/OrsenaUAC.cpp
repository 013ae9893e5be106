// Stand-in of the maker's elevation program. Started by the driver manager as
// "OrsenaUAC.exe /YoqbukJPW [arguments]", it starts "Tessaro.exe" from its own folder again as
// "Tessaro.exe /UACBoot [arguments]" (a real one would do so with administrator rights; under
// Wine every program already has them). Each step is recorded in the file ORSENAUAC_LOG names:
// "OrsenaUAC|<its arguments>", "started|<command line>" or "refused", and "exit|<code>" when the
// program it started ends within a minute.
#include <windows.h>

#include <string>

#include "LibraryStandIn.h"

namespace {

const char kHandOffKey[] = "/YoqbukJPW";

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::string arguments = standin::ProgramArguments();
  standin::RecordCall("ORSENAUAC_LOG", "OrsenaUAC|" + arguments);
  if (arguments.compare(0, sizeof kHandOffKey - 1, kHandOffKey) != 0) {
    standin::RecordCall("ORSENAUAC_LOG", "refused");
    return 1;
  }
  std::string rest = arguments.substr(sizeof kHandOffKey - 1);
  std::string command = "\"" + standin::ProgramFolder() + "Tessaro.exe\" /UACBoot" + rest;
  STARTUPINFOA startup = {sizeof startup};
  PROCESS_INFORMATION process = {};
  std::string buffer = command;
  if (!CreateProcessA(NULL, &buffer[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) {
    standin::RecordCall("ORSENAUAC_LOG", "failed|" + command);
    return 1;
  }
  standin::RecordCall("ORSENAUAC_LOG", "started|" + command);
  if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) {
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    standin::RecordCall("ORSENAUAC_LOG", "exit|" + std::to_string(code));
  }
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return 0;
}
