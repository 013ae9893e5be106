// Stand-in of the system-information library. The text is HARDWAREINFO_TEXT when that is set
// (so a test can choose a short or a long one), else a fixed description; each call is
// recorded as "GetSystemString|<size>" in the file HARDWAREINFO_LOG names.
#include "HardwareInfo.h"

#include <windows.h>

#include <string>

#include "LibraryStandIn.h"

HARDWAREINFO_API int __stdcall GetSystemString(char* buffer, int size) {
  standin::RecordCall("HARDWAREINFO_LOG", "GetSystemString|" + std::to_string(size));
  if (!buffer || size <= 0)
    return 0;
  std::string text = standin::Environment("HARDWAREINFO_TEXT");
  if (text.empty())
    text = "Orsena K20 notebook; Intel Core i5-3210M; 4096 MB; Windows 7 Ultimate SP1 x86";
  if ((int)text.size() >= size)
    text.resize(size - 1);
  memcpy(buffer, text.c_str(), text.size() + 1);
  return (int)text.size();
}
