// The machine summary's processor, memory-slot and disk texts, read from the hardware summary
// and from the maker's disk identification library.
#pragma once

#include <afxwin.h>

#include <vector>

// The processor name of the summary's processor text, without "CPU" and without the clock
// frequency after "@". A name without "@" (as many processors give) is kept whole.
CString ProcessorTextFromSummary(const CString& processorText);

// The operating system of the summary's system text as the panel shows it: the name upper-cased
// without "WINDOWS" and "MICROSOFT", then " 64位" or " 32位". kind: 3 for a name with "8", 2 for
// one with "7", else 0. A text without a name leaves all three as they were.
void SystemTextFromSummary(const CString& systemText, CString& text, int& kind, int& is64Bit);

// The names of the summary's video text, in order (each "NAME=" that a later tab ends, trimmed).
std::vector<CString> VideoNamesFromSummary(const CString& videoText);

// The memory slots of the summary's memory text: one text per slot ("4GB", "512MB", "-").
// Firmware can report absurd slot counts, so at most kMaxMemorySlots are read.
const int kMaxMemorySlots = 16;
struct MemorySlots {
  std::vector<CString> texts;
  int totalGB;
  int used;
  int free;
  MemorySlots() : totalGB(0), used(0), free(0) {}
};
void ReadMemorySlots(const CString& memoryText, MemorySlots& slots);

// The physical drives 0 to 3 as the disk identification library sees them: "固态硬盘%dG" or
// "普通硬盘%dG" per drive that answers. FALSE when the library or one of its exports is missing.
struct HexleyDisks {
  std::vector<CString> texts;
  BOOL solidState;
  int lastSizeG;
  HexleyDisks() : solidState(FALSE), lastSizeG(0) {}
};
BOOL ProbeHexleyDisks(const char* libraryPath, HexleyDisks& disks);
