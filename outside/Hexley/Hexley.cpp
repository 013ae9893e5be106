// Stand-in of the hard-disk identification library. The drives it knows come from HEXLEY_DRIVES:
// entries "<index>:<rotation word>:<size>" separated by ";" (for example "0:1:256000;1:7200:500000"),
// where the rotation word is identify word 217 (1 = solid state) and the size is what
// HexleyDevIoEx reports. No setting: no drive answers. Each call is recorded as
// "<export>|<index>" in the file HEXLEY_LOG names.
#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include <string>

#include "LibraryStandIn.h"

namespace {

struct Drive {
  unsigned rotation;
  unsigned long long size;
};

// The entry for the index in the setting; false when the setting names no such drive.
bool FindDrive(BYTE index, Drive& drive) {
  std::string setting = standin::Environment("HEXLEY_DRIVES");
  size_t start = 0;
  while (start < setting.size()) {
    size_t end = setting.find(';', start);
    if (end == std::string::npos)
      end = setting.size();
    std::string entry = setting.substr(start, end - start);
    unsigned number = 0, rotation = 0;
    unsigned long long size = 0;
    if (sscanf(entry.c_str(), "%u:%u:%llu", &number, &rotation, &size) == 3 && number == index) {
      drive.rotation = rotation;
      drive.size = size;
      return true;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace

// Fills the first 512 bytes of buffer with the drive's identify data; only word 217 is set.
extern "C" __declspec(dllexport) int GetIdentifyData(BYTE index, BYTE* buffer) {
  standin::RecordCall("HEXLEY_LOG", "GetIdentifyData|" + std::to_string(index));
  Drive drive;
  if (!buffer || !FindDrive(index, drive))
    return 0;
  memset(buffer, 0, 512);
  buffer[434] = (BYTE)(drive.rotation & 0xFF);
  buffer[435] = (BYTE)(drive.rotation >> 8);
  return 1;
}

// The three texts are the caller's zeroed buffers and stay as they are; only the size counts.
extern "C" __declspec(dllexport) int HexleyDevIoEx(BYTE index, char* text1, char* text2, char* text3,
                                                   unsigned long long* size) {
  standin::RecordCall("HEXLEY_LOG", "HexleyDevIoEx|" + std::to_string(index));
  (void)text1;
  (void)text2;
  (void)text3;
  Drive drive;
  if (!size || !FindDrive(index, drive))
    return 0;
  *size = drive.size;
  return 1;
}
