/*
 * Turns the tab-separated "KEY=value" texts of the hardware summary into short display texts, and
 * asks a disk library for the drives. ValueAfter does the lookup for processor, system and memory,
 * and its position result tells a missing key from an empty value. The memory and disk functions
 * add to the record they are given, so callers pass a fresh one.
 */
#include "MachineSummaryTexts.h"

#include <stdlib.h>
#include <string.h>

#include "OwnedHandles.h"

namespace {

// The value after the first key found at or after start, up to the next tab or the end;
// where answers the position of the key, -1 when there is none.
CString ValueAfter(const CString& text, const char* key, int start, int& where) {
  where = text.Find(key, start);
  if (where < 0)
    return CString();
  int begin = where + (int)strlen(key);
  int end = text.Find('\t', begin);
  return end < 0 ? text.Mid(begin) : text.Mid(begin, end - begin);
}

}  // namespace

CString ProcessorTextFromSummary(const CString& processorText) {
  int where = -1;
  CString name = ValueAfter(processorText, "NAME=", 0, where);
  if (where < 0)
    return CString();
  name.Replace("CPU", "");
  int at = name.Find('@');
  // The character before "@", normally a blank, goes too: in "X5 @ 2GHz" the "@" is at 3, so
  // Left(2) gives "X5". An "@" at the very start gives an empty name.
  if (at >= 0)
    name = name.Left(at > 0 ? at - 1 : 0);
  return name;
}

void SystemTextFromSummary(const CString& systemText, CString& text, int& kind, int& is64Bit) {
  int where = -1;
  CString name = ValueAfter(systemText, "NAME=", 0, where);
  if (where < 0)
    return;
  // Replace is case-sensitive, so upper-casing must come first. "Microsoft Windows 7 Pro" with
  // "BIT=64" becomes "7 PRO 64位" with kind 2.
  name.MakeUpper();
  name.Replace("WINDOWS", "");
  name.Replace("MICROSOFT", "");
  name.Trim();
  // "8" is tested first, so a name containing both digits gets kind 3.
  kind = name.Find('8') >= 0 ? 3 : name.Find('7') >= 0 ? 2 : 0;
  is64Bit = systemText.Find("BIT=64") >= 0;
  text.Format(is64Bit ? "%s 64位" : "%s 32位", (const char*)name);
}

std::vector<CString> VideoNamesFromSummary(const CString& videoText) {
  std::vector<CString> names;
  for (int at = videoText.Find("NAME="); at >= 0; at = videoText.Find("NAME=", at + 1)) {
    int begin = at + 5;
    int end = videoText.Find('\t', begin);
    if (end < 0)
      break;
    CString name = videoText.Mid(begin, end - begin);
    name.Trim();
    names.push_back(name);
  }
  return names;
}

void ReadMemorySlots(const CString& memoryText, MemorySlots& slots) {
  int where = -1;
  CString count = ValueAfter(memoryText, "SLOTS=", 0, where);
  if (where < 0)
    return;
  // A count that is no number, zero or negative gives no slots.
  int n = atoi(count);
  if (n > kMaxMemorySlots)
    n = kMaxMemorySlots;
  int from = 0;
  for (int slot = 0; slot < n; ++slot) {
    CString size = ValueAfter(memoryText, "SIZE=", from, where);
    // Slots beyond the last "SIZE=" count as free, so the free ones come last: four slots with two
    // sizes give two texts, then "-" twice.
    if (where < 0) {
      slots.texts.push_back("-");
      ++slots.free;
      continue;
    }
    // Moves past the key just found, so the next slot finds the next "SIZE=".
    from = where + 1;
    ++slots.used;
    // Needs 64 bits, since 4 GB already exceeds an unsigned 32-bit number.
    unsigned long long bytes = _strtoui64(size, NULL, 10);
    CString text;
    if (bytes < 1073741824ULL) {
      text.Format("%dMB", (int)(bytes / 1048576));
    } else {
      int gigabytes = (int)(bytes / 1073741824ULL);
      text.Format("%dGB", gigabytes);
      // Whole gigabytes only: 4294967296 bytes give "4GB" and add 4, while 536870912 give "512MB"
      // and add nothing.
      slots.totalGB += gigabytes;
    }
    slots.texts.push_back(text);
  }
}

BOOL ProbeHexleyDisks(const char* libraryPath, HexleyDisks& disks) {
  typedef int (*GetIdentifyDataFn)(BYTE, BYTE*);
  typedef int (*HexleyDevIoExFn)(BYTE, char*, char*, char*, unsigned long long*);
  CLoadedLibrary library(libraryPath);
  if (!library.Get())
    return FALSE;
  GetIdentifyDataFn identify = (GetIdentifyDataFn)GetProcAddress(library.Get(), "GetIdentifyData");
  HexleyDevIoExFn devIo = (HexleyDevIoExFn)GetProcAddress(library.Get(), "HexleyDevIoEx");
  if (!identify || !devIo)
    return FALSE;
  for (BYTE index = 0; index < 4; ++index) {
    BYTE data[1024] = {0};
    char text1[260] = {0}, text2[260] = {0}, text3[260] = {0};
    unsigned long long size = 0;
    // A drive that does not answer leaves no gap, so a position in texts is not a drive number.
    if (!identify(index, data) || !devIo(index, text1, text2, text3, &size))
      continue;
    int sizeG = (int)(size / 1000);
    // Word 217 of the identify data is the nominal rotation rate; 1 means no rotation.
    BOOL solid = (data[434] | (data[435] << 8)) == 1;
    CString text;
    text.Format(solid ? "固态硬盘%dG" : "普通硬盘%dG", sizeG);
    if (solid)
      disks.solidState = TRUE;
    // Ends as the size of the last drive that answered, whereas solidState stays set once one
    // drive is solid.
    disks.lastSizeG = sizeG;
    disks.texts.push_back(text);
  }
  // TRUE even when no drive answered; texts is then unchanged.
  return TRUE;
}
