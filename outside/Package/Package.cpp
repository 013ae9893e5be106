// Stand-in of the maker's packaging program. Started as "Package.exe /<name>" in the folder
// that holds "7zs.sfx" (the self-extractor module), "Install.7z" and "Settings.ini", it writes
// <name> beside itself: the module followed by the archive, which is how a self-extracting 7z
// archive is laid out (the module finds the archive after its own end). It ends with 0 when the
// file was written, 2 when an input is missing or the output cannot be written.
//
// Each call is recorded in the file PACKAGE_LOG names: "Package|<arguments>|cwd=<folder>", then
// "settings|<the NAME line of Settings.ini>" and "wrote|<path>|<bytes>" or "failed|<reason>".
// PACKAGE_MODE picks a faulty packer for tests: "nothing" ends with 0 and writes nothing;
// "hang" never ends.
#include <windows.h>

#include <string>

#include "LibraryStandIn.h"

namespace {

const char kLog[] = "PACKAGE_LOG";

bool ReadWhole(const std::string& path, std::string& bytes) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  if (h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size = {};
  bool ok = GetFileSizeEx(h, &size) && size.QuadPart < 0x7FFFFFFF;
  if (ok) {
    bytes.resize((size_t)size.QuadPart);
    DWORD got = 0;
    ok = bytes.empty() || (ReadFile(h, &bytes[0], (DWORD)bytes.size(), &got, NULL) && got == bytes.size());
  }
  CloseHandle(h);
  return ok;
}

bool WriteWhole(const std::string& path, const std::string& a, const std::string& b) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0, put2 = 0;
  bool ok = WriteFile(h, a.data(), (DWORD)a.size(), &put, NULL) && put == a.size() &&
            WriteFile(h, b.data(), (DWORD)b.size(), &put2, NULL) && put2 == b.size();
  CloseHandle(h);
  if (!ok) DeleteFileA(path.c_str());
  return ok;
}

std::string NameLine(const std::string& settings) {
  size_t at = settings.find("NAME=");
  if (at == std::string::npos) return std::string();
  size_t end = settings.find_first_of("\r\n", at);
  return settings.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

int Fail(const std::string& reason) {
  standin::RecordCall(kLog, "failed|" + reason);
  return 2;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::string arguments = standin::ProgramArguments();
  char cwd[MAX_PATH * 2] = {0};
  GetCurrentDirectoryA(sizeof cwd, cwd);
  standin::RecordCall(kLog, "Package|" + arguments + "|cwd=" + cwd);
  const std::string mode = standin::Environment("PACKAGE_MODE");
  if (mode == "hang") {
    for (;;) Sleep(1000);
  }
  if (mode == "nothing") return 0;

  if (arguments.size() < 2 || arguments[0] != '/') return Fail("usage: Package.exe /<name>");
  std::string name = arguments.substr(1);
  if (name.find_first_of("\\/:\"") != std::string::npos) return Fail("not a plain name: " + name);
  const std::string folder = standin::ProgramFolder();
  std::string module, archive, settings;
  if (!ReadWhole(folder + "7zs.sfx", module)) return Fail("no 7zs.sfx");
  if (!ReadWhole(folder + "Install.7z", archive)) return Fail("no Install.7z");
  if (ReadWhole(folder + "Settings.ini", settings)) standin::RecordCall(kLog, "settings|" + NameLine(settings));
  const std::string output = folder + name;
  if (!WriteWhole(output, module, archive)) return Fail("cannot write " + output);
  standin::RecordCall(kLog, "wrote|" + output + "|" + std::to_string(module.size() + archive.size()));
  return 0;
}
