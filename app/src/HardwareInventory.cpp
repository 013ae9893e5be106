/*
 * Reduces the WMI inventory of the computer to one short text per kind of hardware.
 * CollectHardwareSummary queries the classes in a fixed order and flattens every property into a
 * line "class, tab, property, tab, value"; CInventoryReducer then walks the lines once and appends
 * "\tkey=value" entries to the texts. The order of the lines matters, since disks, network
 * adapters and optical drives are gathered in a working text until their last property decides
 * whether they count. Memory totals are settled only after the walk.
 */
#include "HardwareSummary.h"

#include <stdlib.h>

#include "OwnedHandles.h"

namespace {

// The position is the HardwareText value, so the order must follow that enumeration. Each text
// starts with its label.
const char* const kLabels[HW_TEXT_COUNT] = {
    "CPU",     "MEM",     "VIDEO", "DISK", "SOUND", "NETWORK", "BLUETOOTH", "CAMERA", "FINGERP", "DISPLAY",
    "BATTERY", "CDROM",   "BIOS",  "USB",  "PORT",  "MIC",     "OS",        "BOOTIME", "MODEL",  "IE"};

// In this order: the configuration report's servers read the lines in query order.
const char* const kClasses[] = {"Processor",   "PhysicalMemoryArray", "PhysicalMemory",  "MemoryDevice",
                                "VideoController", "DiskDrive",       "SoundDevice",     "NetworkAdapter",
                                "PnPEntity",   "DesktopMonitor",      "Battery",         "PortableBattery",
                                "PortConnector", "SystemSlot",        "USBController",   "CDROMDrive",
                                "BIOS",        "OperatingSystem",     "ComputerSystem"};

// Ordinary properties: the entry "\t<key>=<value>" joins the text.
struct CopyRule {
  // Ends with a tab, so that a property whose name merely begins the same way does not match.
  const char* prefix;
  HardwareText target;
  const char* key;
};
// For example, the line "Processor\tNumberOfCores\t4" adds "\tCORES=4" to the CPU text.
const CopyRule kCopyRules[] = {
    {"Processor\tName\t", HW_CPU, "NAME"},
    {"Processor\tNumberOfCores\t", HW_CPU, "CORES"},
    {"Processor\tNumberOfLogicalProcessors\t", HW_CPU, "THREADS"},
    {"PhysicalMemory\tManufacturer\t", HW_MEM, "MAKER"},
    {"PhysicalMemory\tSpeed\t", HW_MEM, "SPEED"},
    {"VideoController\tName\t", HW_VIDEO, "NAME"},
    {"VideoController\tPNPDeviceID\t", HW_VIDEO, "DEVID"},
    {"VideoController\tAdapterRAM\t", HW_VIDEO, "RAM"},
    {"VideoController\tAdapterDACType\t", HW_VIDEO, "TYPE"},
    {"VideoController\tVideoModeDescription\t", HW_DISPLAY, "DES"},
    {"Battery\tDeviceID\t", HW_BATTERY, "NAME"},
    {"PortableBattery\tDesignCapacity\t", HW_BATTERY, "CAPACITY"},
    {"BIOS\tManufacturer\t", HW_BIOS, "MADE"},
    {"BIOS\tReleaseDate\t", HW_BIOS, "DATE"},
    {"BIOS\tSMBIOSBIOSVersion\t", HW_BIOS, "VER"},
    {"OperatingSystem\tCaption\t", HW_OS, "NAME"},
    {"OperatingSystem\tOSArchitecture\t", HW_OS, "BIT"},
    {"OperatingSystem\tLastBootUpTime\t", HW_BOOTIME, "START"},
    {"OperatingSystem\tLocalDateTime\t", HW_BOOTIME, "NOW"},
    {"ComputerSystem\tModel\t", HW_MODEL, "NAME"},
};

CString Entry(const char* key, const CString& value) { return CString("\t") + key + "=" + value; }

// TRUE when the line begins with the prefix; value gets the rest of the line.
BOOL Matches(const CString& line, const char* prefix, CString& value) {
  int length = (int)strlen(prefix);
  if (strncmp(line, prefix, length) != 0)
    return FALSE;
  value = line.Mid(length);
  return TRUE;
}

BOOL BeginsWith(const CString& text, const char* part) { return strncmp(text, part, strlen(part)) == 0; }

// Used for yes-entries, which must appear once however many devices report them. The leading tab
// in the entry keeps it from matching the tail of a longer key.
void AppendOnce(CString& text, const char* entry) {
  if (text.Find(entry) < 0)
    text += entry;
}

// The walk over the inventory lines with its working texts and counters.
class CInventoryReducer {
 public:
  // Only a reference to the lines is kept, so they must outlive the reducer.
  explicit CInventoryReducer(const std::vector<CString>& lines)
      : m_lines(lines), m_memoryDevices(0), m_modules(0), m_usbControllers(0), m_slots(0), m_maximum(0) {
    for (int i = 0; i < HW_TEXT_COUNT; ++i)
      m_texts[i] = kLabels[i];
  }

  void Run(HardwareSummary& summary) {
    // Apply may use up the following line as well; its answer then moves the loop past that line.
    for (size_t i = 0; i < m_lines.size(); ++i)
      i = Apply(i);
    CString count;
    // Written even when no controller was found, as COUNT=0.
    count.Format("\tCOUNT=%d", m_usbControllers);
    m_texts[HW_USB] += count;
    m_texts[HW_IE] += Entry("VER", ReadIeVersion());
    // Needs the complete counts of slots, devices and modules, so it cannot run during the walk.
    FinishMemory();
    for (int i = 0; i < HW_TEXT_COUNT; ++i)
      summary.texts[i] = m_texts[i];
  }

 private:
  // Applies the first rule that matches line i; answers the index of the last line it used.
  size_t Apply(size_t i) {
    const CString& line = m_lines[i];
    CString value;
    // The table goes first, and a line that matches it never reaches the special cases below.
    for (const CopyRule& rule : kCopyRules)
      if (Matches(line, rule.prefix, value)) {
        m_texts[rule.target] += Entry(rule.key, value);
        return i;
      }
    // With several memory arrays the list gathers every entry, while the number keeps the value of
    // the last one; the same holds for the slots.
    if (Matches(line, "PhysicalMemoryArray\tMaxCapacity\t", value)) {
      m_maximumList += Entry("MAX", value);
      m_maximum = _strtoui64(value, NULL, 10);
    } else if (Matches(line, "PhysicalMemoryArray\tMemoryDevices\t", value)) {
      m_slotList += Entry("SLOTS", value);
      m_slots = atoi(value);
    } else if (Matches(line, "PhysicalMemory\tCapacity\t", value)) {
      m_texts[HW_MEM] += Entry("SIZE", value);
      ++m_modules;
    } else if (Matches(line, "MemoryDevice\tCaption\t", value)) {
      ++m_memoryDevices;
    } else if (Matches(line, "DiskDrive\tCaption\t", value)) {
      m_disk += Entry("NAME", value);
    } else if (Matches(line, "DiskDrive\tMediaType\t", value)) {
      m_disk += Entry("TYPE", value);
    } else if (Matches(line, "DiskDrive\tSize\t", value)) {
      // The size closes a disk. It is reported only if its media type, read before, begins with
      // "Fixed", so removable disks are left out.
      m_disk += Entry("SIZE", value);
      if (m_disk.Find("\tTYPE=Fixed") >= 0)
        m_texts[HW_DISK] += m_disk;
      // Emptied for refused disks too, or their entries would join the next disk's text.
      m_disk.Empty();
    } else if (Matches(line, "SoundDevice\tCaption\t", value)) {
      // Name and device id are filtered separately, each on its own line, to keep Bluetooth audio
      // out of the sound text.
      if (value.Find("蓝牙音频") < 0)
        m_texts[HW_SOUND] += Entry("NAME", value);
    } else if (Matches(line, "SoundDevice\tPNPDeviceID\t", value)) {
      if (value.Find("BTHENUM\\") < 0)
        m_texts[HW_SOUND] += Entry("DEVID", value);
    } else if (Matches(line, "NetworkAdapter\tName\t", value)) {
      m_adapter += Entry("NAME", value);
    } else if (Matches(line, "NetworkAdapter\tPNPDeviceID\t", value)) {
      // The id closes an adapter, so its name has to come earlier in the lines. An id of "NULL"
      // matches neither bus and drops the adapter.
      m_adapter += Entry("DEVID", value);
      // Virtual adapters (VPN, loopback, tunnels) sit on neither bus.
      if (BeginsWith(value, "PCI\\") || BeginsWith(value, "USB\\"))
        m_texts[HW_NETWORK] += m_adapter;
      m_adapter.Empty();
    } else if (Matches(line, "PnPEntity\tPNPDeviceID\t", value)) {
      if (BeginsWith(value, "BTH\\MS_BTHPAN\\"))
        m_texts[HW_BLUETOOTH] += "\tDEV=YES";
    } else if (Matches(line, "PnPEntity\tName\t", value)) {
      return DeviceName(i, value);
    } else if (Matches(line, "DesktopMonitor\tPNPDeviceID\t", value)) {
      // Pixel and millimetre sizes come from the system, not from this WMI monitor, so they are
      // the same for each monitor listed.
      m_texts[HW_DISPLAY] += Entry("DEVID", value) + GetScreenSizeText() + GetScreenMillimetresText();
    } else if (Matches(line, "PortConnector\tExternalReferenceDesignator\t", value)) {
      Connector(value);
    } else if (Matches(line, "SystemSlot\tSlotDesignation\t", value)) {
      Slot(value);
    } else if (Matches(line, "USBController\tPNPDeviceID\t", value)) {
      ++m_usbControllers;
    } else if (Matches(line, "CDROMDrive\tName\t", value)) {
      m_opticalDrive += Entry("NAME", value);
    } else if (Matches(line, "CDROMDrive\tPNPDeviceID\t", value)) {
      m_opticalDrive += Entry("DEVID", value);
      // Virtual drives of disc-image programs sit on neither bus.
      if (BeginsWith(value, "IDE\\") || BeginsWith(value, "SCSI\\"))
        m_texts[HW_CDROM] += m_opticalDrive;
      m_opticalDrive.Empty();
    }
    return i;
  }

  // A device found by its name, with the device id of the line after it when that line has one.
  size_t DeviceName(size_t i, const CString& name) {
    HardwareText target;
    // The first match wins: a name with both "Fingerprint" and "Camera" in it counts as a
    // fingerprint reader only.
    if (ContainsNoCase(name, "Fingerprint")) {
      target = HW_FINGERP;
      AppendOnce(m_texts[target], "\tDEV=YES");
    } else if (ContainsNoCase(name, "Camera")) {
      target = HW_CAMERA;
      AppendOnce(m_texts[target], "\tDEV=YES");
    } else if (BeginsWith(name, "3D 视频控制器")) {
      target = HW_VIDEO;
      m_texts[target] += Entry("NAME", name);
    } else {
      // A card reader only sets a flag in the port text; its id line is not consumed.
      if (ContainsNoCase(name, "SD Card"))
        AppendOnce(m_texts[HW_PORT], "\tSCARD=YES");
      return i;
    }
    CString id;
    // Only a directly following id line belongs to this name. The index check comes first, because
    // the name may be the last line of the inventory.
    if (i + 1 < m_lines.size() && Matches(m_lines[i + 1], "PnPEntity\tPNPDeviceID\t", id)) {
      m_texts[target] += Entry("DEVID", id);
      return i + 1;
    }
    return i;
  }

  void Connector(const CString& designator) {
    CString& port = m_texts[HW_PORT];
    // The tests are independent, so one designator can set several entries. A TV output is
    // reported under the HDMI entry.
    if (ContainsNoCase(designator, "hdmi") || ContainsNoCase(designator, "TV OUT"))
      AppendOnce(port, "\tHDMI=YES");
    if (ContainsNoCase(designator, "DisplayPort"))
      AppendOnce(port, "\tDP=YES");
    if (ContainsNoCase(designator, "eSATA"))
      AppendOnce(port, "\tESATA=YES");
    if (ContainsNoCase(designator, "modem"))
      AppendOnce(port, "\tMODEM=YES");
    if (ContainsNoCase(designator, "Microphone"))
      AppendOnce(m_texts[HW_MIC], "\tDEV=YES");
  }

  void Slot(const CString& designation) {
    CString& port = m_texts[HW_PORT];
    if (ContainsNoCase(designation, "ExpressCard Slot"))
      AppendOnce(port, "\tECARD=YES");
    if (ContainsNoCase(designation, "Media Card Slot"))
      AppendOnce(port, "\tMCARD=YES");
    if (ContainsNoCase(designation, "SmartCard Slot"))
      AppendOnce(port, "\tSCARD=YES");
  }

  // Firmware often counts more array slots than the board has sockets; when the memory
  // devices say fewer, the maximum is scaled down to them (of the last array read).
  void FinishMemory() {
    CString& memory = m_texts[HW_MEM];
    // Scales only when the device count is below the slot count yet covers the modules found. It
    // also makes m_slots at least 1, so the division is defined.
    if (m_memoryDevices < m_slots && m_memoryDevices >= m_modules) {
      CString entries;
      // A maximum of 33554432 over 4 slots with 2 devices gives 33554432 / 4 * 2, so MAX=16777216
      // and SLOTS=2. Dividing first keeps the intermediate value small.
      entries.Format("\tMAX=%I64u\tSLOTS=%d", m_maximum / m_slots * m_memoryDevices, m_memoryDevices);
      memory += entries;
    } else {
      // Otherwise the values go out as the arrays reported them, all maxima first and then all
      // slot counts.
      memory += m_maximumList + m_slotList;
    }
  }

  const std::vector<CString>& m_lines;
  CString m_texts[HW_TEXT_COUNT];
  // The two lists collect over the whole walk; the other three hold one device at a time and are
  // emptied at its closing line.
  CString m_maximumList, m_slotList, m_disk, m_adapter, m_opticalDrive;
  int m_memoryDevices, m_modules, m_usbControllers, m_slots;
  unsigned long long m_maximum;
};

CString LowerBytes(const CString& text) {
  CString lower(text);
  for (int i = 0; i < lower.GetLength(); ++i) {
    char c = lower[i];
    // Only A to Z are changed, whatever the locale.
    if (c >= 'A' && c <= 'Z')
      lower.SetAt(i, (char)(c - 'A' + 'a'));
  }
  return lower;
}

}  // namespace

// Both sides are lowered the same way, so the caller may write either in any case.
BOOL ContainsNoCase(const CString& text, const CString& part) { return LowerBytes(text).Find(LowerBytes(part)) >= 0; }

// Adds exactly one line per property, in the order the object holds them, which the reducer's
// closing lines depend on.
void ReadWmiObject(const WmiObject& object, const char* className, std::vector<CString>& lines) {
  for (const WmiProperty& property : object) {
    CString value;
    const VARIANT& v = property.value;
    if (v.vt == VT_I4) {
      // WMI hands unsigned 32-bit numbers over as VT_I4 too: 2 GiB of video memory is not negative.
      value.Format(property.type == CIM_UINT32 ? "%u" : "%d", v.lVal);
    } else if (v.vt == VT_BSTR) {
      value = CString(v.bstrVal ? v.bstrVal : L"");
    } else {
      // Empty values and types other than these two still get a line, so a disk without a size is
      // closed all the same and shows SIZE=NULL.
      value = "NULL";
    }
    lines.push_back(CString(className) + "\t" + CString(property.name.m_str ? property.name.m_str : L"") + "\t" +
                    value);
  }
}

void ReduceInventory(const std::vector<CString>& lines, HardwareSummary& summary) {
  CInventoryReducer(lines).Run(summary);
}

void CollectHardwareSummary(HardwareSummary& summary, IWmiSource& source) {
  // Without a connection the summary stays exactly as the caller passed it; not even the labels
  // are written.
  if (!source.Connect())
    return;
  std::vector<CString> lines;
  for (const char* name : kClasses) {
    std::vector<WmiObject> objects;
    source.QueryClass(name, objects);
    for (const WmiObject& object : objects)
      ReadWmiObject(object, name, lines);
  }
  // The lines are texts of their own, so the source is no longer needed for the reduction.
  source.Disconnect();
  ReduceInventory(lines, summary);
}

void CollectHardwareSummary(HardwareSummary& summary) {
  CWmiSource source;
  CollectHardwareSummary(summary, source);
}

CString ReadIeVersionFrom(HKEY key) {
  // Registry strings need not end in a zero: one byte more than is read, always terminated.
  const DWORD kReadSize = 128;
  char buffer[kReadSize + 1];
  // Tried in this order because from Internet Explorer 10 on "Version" holds a 9.x number and
  // "svcVersion" the real one.
  const char* names[] = {"svcVersion", "Version"};
  for (const char* name : names) {
    // Reset for each name, since the query overwrites it with the length of the value.
    DWORD size = kReadSize;
    // A value longer than the buffer fails with ERROR_MORE_DATA and is passed over like a missing
    // one.
    if (RegQueryValueExA(key, name, NULL, NULL, (BYTE*)buffer, &size) == ERROR_SUCCESS) {
      // With 5 bytes read, the zero goes to index 5; with the full 128 it goes to index 128, the
      // extra byte.
      buffer[size < kReadSize ? size : kReadSize] = 0;
      return CString(buffer);
    }
  }
  return CString();
}

CString ReadIeVersion() {
  CRegistryKey key;
  // When the key cannot be opened the empty answer leads to a bare "VER=" entry in the summary.
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Internet Explorer", 0, KEY_READ, key.Out()) !=
      ERROR_SUCCESS)
    return CString();
  return ReadIeVersionFrom(key.Get());
}

CString GetScreenSizeText() {
  CString text;
  text.Format("\tWIDTH=%d\tHEIGHT=%d", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  return text;
}

CString GetScreenMillimetresText() {
  HWND desktop = GetDesktopWindow();
  HDC dc = GetDC(desktop);
  CString text;
  text.Format("\tHORZSIZE=%d\tVERTSIZE=%d", GetDeviceCaps(dc, HORZSIZE), GetDeviceCaps(dc, VERTSIZE));
  // Must name the same window that GetDC was given, and comes after both measures are read.
  ReleaseDC(desktop, dc);
  return text;
}
