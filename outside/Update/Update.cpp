// Stand-in of the maker's updater. The driver manager starts it as "Update.exe /Hfjjfhb69792396"
// from its own folder when the user accepts a newer version, and goes on without waiting. It
// updates nothing: it records how it was called in the file UPDATE_LOG names,
// "Update|<its arguments>|<its working folder>", and ends with 0 for the key it expects, else
// with 1 after recording "refused".
#include <windows.h>

#include <string>

#include "LibraryStandIn.h"

namespace {

const char kKey[] = "/Hfjjfhb69792396";

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::string arguments = standin::ProgramArguments();
  char folder[MAX_PATH] = {0};
  GetCurrentDirectoryA(MAX_PATH, folder);
  standin::RecordCall("UPDATE_LOG", "Update|" + arguments + "|" + folder);
  if (arguments != kKey) {
    standin::RecordCall("UPDATE_LOG", "refused");
    return 1;
  }
  return 0;
}
