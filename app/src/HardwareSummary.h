// The machine's hardware in twenty short texts, one per kind of hardware, built from WMI.
// A filled text is its label followed by "\t<KEY>=<value>" entries in the order they were found.
#pragma once

#include <afxwin.h>

#include <vector>

#include "WmiSource.h"

enum HardwareText {
  HW_CPU, HW_MEM, HW_VIDEO, HW_DISK, HW_SOUND, HW_NETWORK, HW_BLUETOOTH, HW_CAMERA, HW_FINGERP,
  HW_DISPLAY, HW_BATTERY, HW_CDROM, HW_BIOS, HW_USB, HW_PORT, HW_MIC, HW_OS, HW_BOOTIME, HW_MODEL,
  HW_IE, HW_TEXT_COUNT
};

// In the order the configuration report passes them on. Never filled: twenty empty texts.
struct HardwareSummary {
  CString texts[HW_TEXT_COUNT];
};

// Runs the whole inventory on the calling thread. When WMI cannot be reached the record stays
// as it was. The second form reads the objects from the given source (tests feed recorded ones).
void CollectHardwareSummary(HardwareSummary& summary);
void CollectHardwareSummary(HardwareSummary& summary, IWmiSource& source);

// The steps, for the tests and for callers that already hold inventory lines.
// One line per property: class (without "Win32_"), tab, property, tab, value.
void ReadWmiObject(const WmiObject& object, const char* className, std::vector<CString>& lines);
void ReduceInventory(const std::vector<CString>& lines, HardwareSummary& summary);
BOOL ContainsNoCase(const CString& text, const CString& part);
CString ReadIeVersion();
// The version text of an open Internet Explorer key ("svcVersion", else "Version"); empty when
// neither can be read.
CString ReadIeVersionFrom(HKEY key);
CString GetScreenSizeText();
CString GetScreenMillimetresText();
