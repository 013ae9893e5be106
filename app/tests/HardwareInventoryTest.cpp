// The hardware inventory: recorded WMI objects (written from what WMI answers for each class)
// reduced to the summary texts; the line format; the registry and disk-library readers; and
// one run against the machine's own WMI service.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "AppTestSupport.h"
#include "HardwareSummary.h"
#include "MachineSummaryTexts.h"
#include "OwnedHandles.h"
#include "SharedHelpers.h"

namespace {

// Feeds hand-built WMI properties through the collector and compares every summary text, then
// tests the readers that work on finished texts, the registry and the disk library. Text, Number
// and Empty build properties, a list of them is one object, and CRecordedWmi serves the objects by
// class name in place of the real service. Texts are tab-separated: a label, then KEY=value
// entries, and a text without entries is normally just its label. Several checks use shared state,
// such as environment variables and a registry key, which they remove at the end.
WmiProperty Text(const wchar_t* name, const wchar_t* value) {
  WmiProperty p;
  p.name = name;
  p.type = CIM_STRING;
  p.value = value;
  return p;
}

// The value is stored as VT_I4 whatever the type, so signedness lives in the CIM type alone. That
// is how (long)0x80000000UL with the default CIM_UINT32 comes out as 2147483648 and not as a
// negative number.
WmiProperty Number(const wchar_t* name, long value, CIMTYPE type = CIM_UINT32) {
  WmiProperty p;
  p.name = name;
  p.type = type;
  p.value.vt = VT_I4;
  p.value.lVal = value;
  return p;
}

// A property WMI gives as neither a number nor a text (here an empty value).
WmiProperty Empty(const wchar_t* name) {
  WmiProperty p;
  p.name = name;
  p.type = CIM_STRING;
  // The declared type stays CIM_STRING, so a reader has to look at the value's own kind too; the
  // line format gives NULL for it.
  p.value.vt = VT_NULL;
  return p;
}

// Keyed by the class name exactly as the collector passes it to QueryClass. A misspelt key is not
// reported: its objects are just never handed out.
typedef std::map<std::string, std::vector<WmiObject>> Recorded;

// Hands out recorded objects per class; classes it has no objects for answer none.
class CRecordedWmi : public IWmiSource {
 public:
  CRecordedWmi(const Recorded& objects, BOOL reachable = TRUE) : m_objects(objects), m_reachable(reachable) {}
  BOOL Connect() override { return m_reachable; }
  void QueryClass(const char* name, std::vector<WmiObject>& objects) override {
    // Noted before the lookup, so classes without recorded objects appear in the list as well, in
    // the order they were asked.
    asked.push_back(name);
    auto found = m_objects.find(name);
    if (found != m_objects.end())
      objects = found->second;
  }
  void Disconnect() override { ++disconnects; }
  std::vector<std::string> asked;
  int disconnects = 0;

 private:
  Recorded m_objects;
  BOOL m_reachable;
};

// Indexed by the HW_ constants, so the order must follow theirs. A label out of place would make
// BareText expect the wrong text and failures name the wrong one.
const char* const kLabels[HW_TEXT_COUNT] = {
    "CPU",     "MEM",   "VIDEO", "DISK", "SOUND", "NETWORK", "BLUETOOTH", "CAMERA", "FINGERP", "DISPLAY",
    "BATTERY", "CDROM", "BIOS",  "USB",  "PORT",  "MIC",     "OS",        "BOOTIME", "MODEL",  "IE"};

// What a text holds when no object spoke for it.
CString BareText(int i) {
  // Two texts are never a bare label: the USB count is written even when it is zero, and the
  // browser version comes from the registry, not from WMI objects.
  if (i == HW_USB)
    return "USB\tCOUNT=0";
  if (i == HW_IE)
    return "IE\tVER=" + ReadIeVersion();
  return kLabels[i];
}

// One recorded machine and its outcome. Texts missing from the map are still compared, against
// BareText, so an entry that strays into another text fails the case.
struct ReductionCase {
  const char* name;
  Recorded objects;
  std::map<int, CString> expected;  // the texts that differ from their bare form
};

// Taken from the machine running the test, since the display text ends with its real screen size.
// It is expected only where display entries exist; a bare DISPLAY carries no size.
const CString kScreen = GetScreenSizeText() + GetScreenMillimetresText();

// The memory cases scale the maximum by devices found against array slots. MaxCapacity 800 for 4
// slots with 2 devices gives 800 / 4 * 2 = 400, while 4 devices keep 800. With two arrays the last
// one counts: 16777216 / 4 * 1 = 4194304, and the 900 for 3 slots has no effect.
std::vector<ReductionCase> ReductionCases() {
  // Device ids decide much of the filtering: adapters under SWD or ROOT drop out while PCI and USB
  // ones stay, and an optical drive under ROOT is left out. The Bluetooth headset keeps its name
  // but gets no DEVID. Among devices found by name, the second camera adds its DEVID without
  // another DEV=YES, whereas each Personal Area Network line adds its own DEV=YES. The fingerprint
  // reader without an id adds nothing.
  return {
      {"a removable disk is left out; a fixed one gives NAME, TYPE and SIZE",
       {{"DiskDrive",
         {{Text(L"Caption", L"SanDisk Cruzer USB Device"), Text(L"DeviceID", L"\\\\.\\PHYSICALDRIVE1"),
           Text(L"MediaType", L"Removable Media"), Text(L"Size", L"8004304896")},
          {Text(L"Caption", L"ST500LM012 HN-M500MBB"), Text(L"DeviceID", L"\\\\.\\PHYSICALDRIVE0"),
           Text(L"MediaType", L"Fixed hard disk media"), Text(L"Size", L"500105249280")}}}},
       {{HW_DISK, "DISK\tNAME=ST500LM012 HN-M500MBB\tTYPE=Fixed hard disk media\tSIZE=500105249280"}}},
      {"virtual network adapters are left out",
       {{"NetworkAdapter",
         {{Text(L"Name", L"WAN Miniport (IP)"), Text(L"PNPDeviceID", L"SWD\\MSRRAS\\MS_NDISWANIP")},
          {Text(L"Name", L"Realtek PCIe GBE"), Text(L"PNPDeviceID", L"PCI\\VEN_10EC&DEV_8168")},
          {Text(L"Name", L"TAP-Windows Adapter"), Text(L"PNPDeviceID", L"ROOT\\NET\\0000")},
          {Text(L"Name", L"USB Wireless LAN"), Text(L"PNPDeviceID", L"USB\\VID_0BDA&PID_8176")}}}},
       {{HW_NETWORK,
         "NETWORK\tNAME=Realtek PCIe GBE\tDEVID=PCI\\VEN_10EC&DEV_8168\tNAME=USB Wireless LAN\tDEVID=USB\\VID_0BDA&"
         "PID_8176"}}},
      {"Bluetooth audio gives no sound entry",
       {{"SoundDevice",
         {{Text(L"Caption", L"蓝牙音频"), Text(L"PNPDeviceID", L"BTHENUM\\{0000110B}")},
          {Text(L"Caption", L"Headset"), Text(L"PNPDeviceID", L"BTHENUM\\{0000111E}")},
          {Text(L"Caption", L"Realtek High Definition Audio"), Text(L"PNPDeviceID", L"HDAUDIO\\FUNC_01")}}}},
       {{HW_SOUND, "SOUND\tNAME=Headset\tNAME=Realtek High Definition Audio\tDEVID=HDAUDIO\\FUNC_01"}}},
      {"connectors: HDMI twice gives one entry; each kind once",
       {{"PortConnector",
         {{Text(L"ExternalReferenceDesignator", L"HDMI")},
          {Text(L"ExternalReferenceDesignator", L"Rear hdmi 2")},
          {Text(L"ExternalReferenceDesignator", L"DisplayPort / eSATA")},
          {Text(L"ExternalReferenceDesignator", L"TV OUT")},
          {Text(L"ExternalReferenceDesignator", L"Modem")},
          {Text(L"ExternalReferenceDesignator", L"Microphone In")},
          {Text(L"ExternalReferenceDesignator", L"microphone")}}},
        {"SystemSlot",
         {{Text(L"SlotDesignation", L"ExpressCard Slot")},
          {Text(L"SlotDesignation", L"media card slot")},
          {Text(L"SlotDesignation", L"SmartCard Slot")}}}},
       {{HW_PORT, "PORT\tHDMI=YES\tDP=YES\tESATA=YES\tMODEM=YES\tECARD=YES\tMCARD=YES\tSCARD=YES"},
        {HW_MIC, "MIC\tDEV=YES"}}},
      {"devices by name take the next device id; PAN lines count each time",
       {{"PnPEntity",
         {{Text(L"Name", L"Bluetooth Device (Personal Area Network)"), Text(L"PNPDeviceID", L"BTH\\MS_BTHPAN\\7")},
          {Text(L"Name", L"Validity FINGERPRINT Sensor"), Text(L"PNPDeviceID", L"USB\\VID_138A")},
          {Text(L"Name", L"Integrated Camera"), Text(L"PNPDeviceID", L"USB\\VID_04F2")},
          {Text(L"Name", L"Second camera"), Text(L"PNPDeviceID", L"USB\\VID_5986")},
          {Text(L"Name", L"3D 视频控制器"), Text(L"PNPDeviceID", L"PCI\\VEN_1002&DEV_6760")},
          {Text(L"Name", L"Realtek PCIE SD Card Reader"), Text(L"PNPDeviceID", L"PCI\\VEN_10EC&DEV_5209")},
          {Text(L"Name", L"Bluetooth Device (Personal Area Network)"), Text(L"PNPDeviceID", L"BTH\\MS_BTHPAN\\8")},
          {Text(L"Name", L"fingerprint reader")}}}},
       {{HW_BLUETOOTH, "BLUETOOTH\tDEV=YES\tDEV=YES"},
        {HW_FINGERP, "FINGERP\tDEV=YES\tDEVID=USB\\VID_138A"},
        {HW_CAMERA, "CAMERA\tDEV=YES\tDEVID=USB\\VID_04F2\tDEVID=USB\\VID_5986"},
        {HW_VIDEO, "VIDEO\tNAME=3D 视频控制器\tDEVID=PCI\\VEN_1002&DEV_6760"},
        {HW_PORT, "PORT\tSCARD=YES"}}},
      {"memory: fewer devices than array slots scale the maximum",
       {{"PhysicalMemoryArray", {{Number(L"MaxCapacity", 800), Number(L"MemoryDevices", 4, CIM_UINT16)}}},
        {"PhysicalMemory",
         {{Text(L"Capacity", L"4294967296"), Text(L"Manufacturer", L"Samsung"), Number(L"Speed", 1600)},
          {Text(L"Capacity", L"536870912"), Text(L"Manufacturer", L"Hynix"), Number(L"Speed", 1333)}}},
        {"MemoryDevice", {{Text(L"Caption", L"Memory Device")}, {Text(L"Caption", L"Memory Device")}}}},
       {{HW_MEM,
         "MEM\tSIZE=4294967296\tMAKER=Samsung\tSPEED=1600\tSIZE=536870912\tMAKER=Hynix\tSPEED=1333\tMAX=400\tSLOTS=2"}}},
      {"memory: as many devices as array slots keep the raw lists",
       {{"PhysicalMemoryArray", {{Number(L"MaxCapacity", 800), Number(L"MemoryDevices", 4, CIM_UINT16)}}},
        {"PhysicalMemory", {{Text(L"Capacity", L"4294967296")}, {Text(L"Capacity", L"4294967296")}}},
        {"MemoryDevice", {{Text(L"Caption", L"A")}, {Text(L"Caption", L"B")}, {Text(L"Caption", L"C")},
                          {Text(L"Caption", L"D")}}}},
       {{HW_MEM, "MEM\tSIZE=4294967296\tSIZE=4294967296\tMAX=800\tSLOTS=4"}}},
      {"memory: several arrays scale with the last one",
       {{"PhysicalMemoryArray",
         {{Number(L"MaxCapacity", 900), Number(L"MemoryDevices", 3, CIM_UINT16)},
          {Number(L"MaxCapacity", 16777216), Number(L"MemoryDevices", 4, CIM_UINT16)}}},
        {"MemoryDevice", {{Text(L"Caption", L"A")}}}},
       {{HW_MEM, "MEM\tMAX=4194304\tSLOTS=1"}}},
      {"video: unsigned memory sizes and empty values",
       {{"VideoController",
         {{Text(L"Name", L"AMD Radeon HD 7670M"), Text(L"PNPDeviceID", L"PCI\\VEN_1002&DEV_6843"),
           Number(L"AdapterRAM", (long)0x80000000UL), Empty(L"AdapterDACType"),
           Text(L"VideoModeDescription", L"1366 x 768 x 4294967296 colors")}}},
        {"DesktopMonitor", {{Text(L"PNPDeviceID", L"DISPLAY\\LGD02D9")}}}},
       {{HW_VIDEO, "VIDEO\tNAME=AMD Radeon HD 7670M\tDEVID=PCI\\VEN_1002&DEV_6843\tRAM=2147483648\tTYPE=NULL"},
        {HW_DISPLAY, "DISPLAY\tDES=1366 x 768 x 4294967296 colors\tDEVID=DISPLAY\\LGD02D9" + kScreen}}},
      {"optical drives on IDE or SCSI, batteries, USB, firmware, system",
       {{"Processor",
         {{Text(L"Name", L"Intel(R) Core(TM) i5-3210M CPU @ 2.50GHz"), Number(L"NumberOfCores", 2),
           Number(L"NumberOfLogicalProcessors", 4), Number(L"Family", 205, CIM_UINT16)}}},
        {"CDROMDrive",
         {{Text(L"Name", L"Virtual DVD-ROM"), Text(L"PNPDeviceID", L"ROOT\\SCSIADAPTER\\0000")},
          {Text(L"Name", L"HL-DT-ST DVDRAM"), Text(L"PNPDeviceID", L"IDE\\CDROMHL-DT-ST")}}},
        {"Battery", {{Text(L"DeviceID", L"42T4911SANYO")}}},
        {"PortableBattery", {{Number(L"DesignCapacity", 57720)}}},
        {"USBController", {{Text(L"PNPDeviceID", L"PCI\\VEN_8086&DEV_1E31")}, {Text(L"PNPDeviceID", L"PCI\\X")}}},
        {"BIOS",
         {{Text(L"Manufacturer", L"ORSENA"), Text(L"ReleaseDate", L"20130107000000.000000+000"),
           Text(L"SMBIOSBIOSVersion", L"ORB1.05")}}},
        {"OperatingSystem",
         {{Text(L"Caption", L"Microsoft Windows 7 旗舰版 "), Text(L"OSArchitecture", L"64 位"),
           Text(L"LastBootUpTime", L"20131224081500.500000+480"),
           Text(L"LocalDateTime", L"20131224093000.125000+480")}}},
        {"ComputerSystem", {{Text(L"Model", L"K20-80")}}}},
       {{HW_CPU, "CPU\tNAME=Intel(R) Core(TM) i5-3210M CPU @ 2.50GHz\tCORES=2\tTHREADS=4"},
        {HW_CDROM, "CDROM\tNAME=HL-DT-ST DVDRAM\tDEVID=IDE\\CDROMHL-DT-ST"},
        {HW_BATTERY, "BATTERY\tNAME=42T4911SANYO\tCAPACITY=57720"},
        {HW_USB, "USB\tCOUNT=2"},
        {HW_BIOS, "BIOS\tMADE=ORSENA\tDATE=20130107000000.000000+000\tVER=ORB1.05"},
        {HW_OS, "OS\tNAME=Microsoft Windows 7 旗舰版 \tBIT=64 位"},
        {HW_BOOTIME, "BOOTIME\tSTART=20131224081500.500000+480\tNOW=20131224093000.125000+480"},
        {HW_MODEL, "MODEL\tNAME=K20-80"}}},
  };
}

TEST(HardwareInventory, ReducesRecordedObjectsToTheSummaryTexts) {
  for (const ReductionCase& c : ReductionCases()) {
    // A new source and a new record for each case, so nothing collected for one machine can show
    // up in the next.
    CRecordedWmi wmi(c.objects);
    HardwareSummary summary;
    CollectHardwareSummary(summary, wmi);
    for (int i = 0; i < HW_TEXT_COUNT; ++i) {
      auto expected = c.expected.find(i);
      // Looks up the special expectation and falls back to the bare form, which makes each case
      // state the whole summary and not just the texts it is about.
      EXPECT_STREQ(expected == c.expected.end() ? BareText(i) : expected->second, summary.texts[i])
          << c.name << " (" << kLabels[i] << ")";
    }
  }
}

TEST(HardwareInventory, AsksTheClassesInReportOrderAndDisconnects) {
  // No objects at all: the collector must go on through the list even when every class answers
  // nothing.
  CRecordedWmi wmi(Recorded{});
  HardwareSummary summary;
  CollectHardwareSummary(summary, wmi);
  // The order shapes texts fed by several classes. DISPLAY, for example, gets DES from
  // VideoController before DEVID from DesktopMonitor, so swapping the queries would swap the
  // entries.
  const std::vector<std::string> order = {
      "Processor", "PhysicalMemoryArray", "PhysicalMemory", "MemoryDevice", "VideoController", "DiskDrive",
      "SoundDevice", "NetworkAdapter", "PnPEntity", "DesktopMonitor", "Battery", "PortableBattery",
      "PortConnector", "SystemSlot", "USBController", "CDROMDrive", "BIOS", "OperatingSystem", "ComputerSystem"};
  EXPECT_EQ(order, wmi.asked);
  EXPECT_EQ(1, wmi.disconnects);
}

TEST(HardwareInventory, WmiStoppedLeavesTheRecordAsItWas) {
  Recorded objects = {{"Processor", {{Text(L"Name", L"ignored")}}}};
  CRecordedWmi stopped(objects, FALSE);
  // Two records, because "unchanged" means two things: an unused one stays empty, without even the
  // labels, and a filled one keeps what an earlier collection left in it.
  HardwareSummary fresh, earlier;
  earlier.texts[HW_CPU] = "CPU\tNAME=earlier";
  CollectHardwareSummary(fresh, stopped);
  CollectHardwareSummary(earlier, stopped);
  for (int i = 0; i < HW_TEXT_COUNT; ++i)
    EXPECT_STREQ("", fresh.texts[i]) << kLabels[i];
  EXPECT_STREQ("CPU\tNAME=earlier", earlier.texts[HW_CPU]);
  // After a failed Connect no class may be queried, although this source does hold a Processor
  // object.
  EXPECT_TRUE(stopped.asked.empty());
}

TEST(HardwareInventory, WritesOneLinePerPropertyByValueKind) {
  // The same stored kind is printed by CIM type: -5 stays -5 as CIM_SINT32, while -1 as CIM_UINT32
  // becomes 4294967295.
  WmiObject object = {Number(L"Signed", -5, CIM_SINT32), Number(L"Unsigned", -1, CIM_UINT32),
                      Number(L"Small", 7, CIM_UINT16), Text(L"Text", L"华硕 笔记本"), Empty(L"Nothing")};
  WmiProperty flag;
  flag.name = L"Flag";
  flag.type = CIM_BOOLEAN;
  // A boolean is neither a number nor a text to the reader, so its line ends in NULL although a
  // value is there.
  flag.value = true;
  object.push_back(flag);
  // Present beforehand to show that lines are appended and the caller's earlier ones survive.
  std::vector<CString> lines(1, "earlier line");
  ReadWmiObject(object, "Processor", lines);
  const char* expected[] = {"earlier line",          "Processor\tSigned\t-5",       "Processor\tUnsigned\t4294967295",
                            "Processor\tSmall\t7",   "Processor\tText\t华硕 笔记本", "Processor\tNothing\tNULL",
                            "Processor\tFlag\tNULL"};
  // Must stop the test on a mismatch, because the loop below uses the line count to index the
  // expected array.
  ASSERT_EQ(sizeof expected / sizeof *expected, lines.size());
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_STREQ(expected[i], lines[i]) << i;
}

TEST(HardwareInventory, ContainsNoCaseIgnoresOnlyLetterCase) {
  EXPECT_TRUE(ContainsNoCase("Rear HDMI 2", "hdmi"));
  EXPECT_TRUE(ContainsNoCase("hdmi", "HDMI"));
  // A space inside the word breaks the match; only case is forgiven.
  EXPECT_FALSE(ContainsNoCase("HDM I", "hdmi"));
  // An empty search text counts as contained in any text.
  EXPECT_TRUE(ContainsNoCase("anything", ""));
}

// The version is read into a fixed buffer: a value that fills it without a terminating zero
// must come back whole and no longer; a value too long for it falls back to "Version".
TEST(HardwareInventory, ReadsTheBrowserVersionIntoABoundedBuffer) {
  const char* path = "Software\\OrsenaTests\\HardwareInventory";
  CRegistryKey key;
  // ASSERT, since all later steps need an open key. The values go to a test key under the current
  // user and not to the browser's own key.
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, NULL, 0, KEY_ALL_ACCESS, NULL, key.Out(), NULL));
  std::string full(128, '9');
  std::string tooLong(200, '8');
  // Exactly 128 bytes with no zero among them, stored as REG_BINARY so that the data is plainly
  // not a terminated string.
  RegSetValueExA(key.Get(), "svcVersion", 0, REG_BINARY, (const BYTE*)full.data(), (DWORD)full.size());
  // The size 16 is the 15 characters and the terminating zero. Version is already present for the
  // next check, which also shows that svcVersion is preferred while it fits.
  RegSetValueExA(key.Get(), "Version", 0, REG_SZ, (const BYTE*)"9.11.9600.16384", 16);
  EXPECT_STREQ(full.c_str(), ReadIeVersionFrom(key.Get()));
  RegSetValueExA(key.Get(), "svcVersion", 0, REG_BINARY, (const BYTE*)tooLong.data(), (DWORD)tooLong.size());
  // With 200 bytes in svcVersion the result is the other value, not a cut-off run of eights.
  EXPECT_STREQ("9.11.9600.16384", ReadIeVersionFrom(key.Get()));
  RegDeleteValueA(key.Get(), "svcVersion");
  RegDeleteValueA(key.Get(), "Version");
  // With neither value left the reader gives an empty text and no error.
  EXPECT_STREQ("", ReadIeVersionFrom(key.Get()));
  // The handle is closed first, because a deleted key lingers until its last open handle is gone.
  key.Reset();
  RegDeleteKeyA(HKEY_CURRENT_USER, path);
}

// Wine's WMI has some of the classes: those give entries, the others only their labels.
TEST(HardwareInventory, RunsOnTheMachinesWmi) {
  HardwareSummary summary;
  // Without a second argument the collector uses the machine's own WMI service in place of a
  // recorded source.
  CollectHardwareSummary(summary);
  // Printed so that a failure on another machine can be judged from the real texts.
  for (int i = 0; i < HW_TEXT_COUNT; ++i)
    printf("%s\n", (const char*)summary.texts[i]);
  // Find gives 0 when the text starts with the entry, a higher position when it comes later and -1
  // when it is absent. The checks for 0, for at least 0 and for below 0 rest on that, and no
  // machine-specific value is compared.
  EXPECT_EQ(0, summary.texts[HW_CPU].Find("CPU\tNAME="));
  EXPECT_GE(summary.texts[HW_CPU].Find("\tCORES="), 0);
  EXPECT_EQ(0, summary.texts[HW_OS].Find("OS\tNAME="));
  EXPECT_EQ(0, summary.texts[HW_BIOS].Find("BIOS\tMADE="));
  EXPECT_GE(summary.texts[HW_BOOTIME].Find("\tSTART="), 0);
  EXPECT_GE(summary.texts[HW_DISK].Find("\tTYPE=Fixed"), 0);
  EXPECT_EQ(0, summary.texts[HW_MEM].Find("MEM\tSIZE="));
  // No memory arrays or devices: neither maximum nor slots.
  EXPECT_LT(summary.texts[HW_MEM].Find("MAX="), 0);
  // SLOTS goes missing together with MAX, although the SIZE entries of the modules are there.
  EXPECT_LT(summary.texts[HW_MEM].Find("SLOTS="), 0);
  EXPECT_STREQ("BATTERY", summary.texts[HW_BATTERY]);
  EXPECT_STREQ("USB\tCOUNT=0", summary.texts[HW_USB]);
  EXPECT_STREQ("MIC", summary.texts[HW_MIC]);
  EXPECT_STREQ("IE\tVER=" + ReadIeVersion(), summary.texts[HW_IE]);
}

// The word CPU is taken out wherever it stands, and the text ends before the @ and the space in
// front of it. Nothing else is trimmed: "i5-3210M CPU @ 2.50GHz" leaves one space at the end, and
// "Pentium(R) CPU G630" keeps both spaces around the gap. A text without a NAME entry gives an
// empty result.
TEST(MachineSummaryTexts, ProcessorNameWithoutCpuAndClock) {
  struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"CPU\tNAME=Intel(R) Core(TM) i5-3210M CPU @ 2.50GHz\tCORES=2", "Intel(R) Core(TM) i5-3210M "},
      {"CPU\tNAME=AMD Ryzen 5 3600 6-Core Processor\tCORES=6", "AMD Ryzen 5 3600 6-Core Processor"},
      {"CPU\tNAME=Intel(R) Pentium(R) CPU G630", "Intel(R) Pentium(R)  G630"},
      {"CPU\tNAME=@ 2.0GHz", ""},
      {"CPU\tCORES=2", ""},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(c.expected, ProcessorTextFromSummary(c.text)) << c.text;
}

// Sizes are bytes: 4294967296 is 4GB and 536870912 is 512MB. The total counts whole gigabytes, so
// these two add up to 4. SLOTS sets the length of the list, with "-" for a free slot. 65535 is cut
// to kMaxMemorySlots, and a negative or absent count gives an empty result even though a SIZE is
// there.
TEST(MachineSummaryTexts, MemorySlotsAreReadAndBounded) {
  struct {
    const char* text;
    std::vector<const char*> slots;
    int total, used, free;
  } cases[] = {
      {"MEM\tSIZE=4294967296\tMAKER=A\tSIZE=536870912\tMAX=8388608\tSLOTS=4", {"4GB", "512MB", "-", "-"}, 4, 2, 2},
      {"MEM\tSIZE=8589934592\tSIZE=8589934592\tSLOTS=2", {"8GB", "8GB"}, 16, 2, 0},
      {"MEM\tSIZE=4294967296\tSLOTS=65535", std::vector<const char*>(kMaxMemorySlots, "-"), 4, 1, kMaxMemorySlots - 1},
      {"MEM\tSIZE=4294967296\tSLOTS=-3", {}, 0, 0, 0},
      {"MEM\tSIZE=4294967296", {}, 0, 0, 0},
  };
  // The vector was filled with dashes in the table, as its length depends on the constant; here
  // its one used slot gets its size.
  cases[2].slots[0] = "4GB";
  for (const auto& c : cases) {
    MemorySlots slots;
    ReadMemorySlots(c.text, slots);
    // ASSERT, because the loop indexes both lists by the expected length.
    ASSERT_EQ(c.slots.size(), slots.texts.size()) << c.text;
    for (size_t i = 0; i < c.slots.size(); ++i)
      EXPECT_STREQ(c.slots[i], slots.texts[i]) << c.text;
    EXPECT_EQ(c.total, slots.totalGB) << c.text;
    EXPECT_EQ(c.used, slots.used) << c.text;
    EXPECT_EQ(c.free, slots.free) << c.text;
  }
}

// The disk library is the stand-in beside the test, told by HEXLEY_DRIVES which drives exist.
TEST(MachineSummaryTexts, DisksFromTheIdentificationLibrary) {
  CString log = app_test::TempFolder("hexley") + "calls.log";
  // The whole file is compared below, so calls left from an earlier run would break the match.
  DeleteFileA(log);
  SetEnvironmentVariableA("HEXLEY_LOG", log);
  // Drives are separated by semicolons, each with its number, a rate and a size. A rate of 1
  // yields the solid-state text, 7200 the ordinary one. Sizes are divided by 1000 and the rest
  // dropped, so 500999 becomes 500G.
  SetEnvironmentVariableA("HEXLEY_DRIVES", "0:1:256000;2:7200:500999");
  HexleyDisks disks;
  ASSERT_TRUE(ProbeHexleyDisks(GetModuleDirectory() + "Hexley.dll", disks));
  ASSERT_EQ(2u, disks.texts.size());
  EXPECT_STREQ("固态硬盘256G", disks.texts[0]);
  EXPECT_STREQ("普通硬盘500G", disks.texts[1]);
  // One solid-state disk is enough, although the last disk found is an ordinary one.
  EXPECT_TRUE(disks.solidState);
  // Comes from the last disk found, not from the largest or from a sum.
  EXPECT_EQ(500, disks.lastSizeG);
  // Shows the probing: numbers 0 to 3 are each asked for, so the gap at 1 does not end the search,
  // and the second call is made just for drives that answered.
  EXPECT_EQ(
      "GetIdentifyData|0\r\nHexleyDevIoEx|0\r\nGetIdentifyData|1\r\nGetIdentifyData|2\r\nHexleyDevIoEx|2\r\n"
      "GetIdentifyData|3\r\n",
      app_test::ReadBytes(log));

  // A rate of 0 counts as an ordinary disk too, and the one drive sits at number 1, with nothing
  // at 0.
  SetEnvironmentVariableA("HEXLEY_DRIVES", "1:0:1000");
  HexleyDisks rotating;
  ASSERT_TRUE(ProbeHexleyDisks(GetModuleDirectory() + "Hexley.dll", rotating));
  ASSERT_EQ(1u, rotating.texts.size());
  EXPECT_STREQ("普通硬盘1G", rotating.texts[0]);
  EXPECT_FALSE(rotating.solidState);

  HexleyDisks none;
  // A library that cannot be loaded is reported by FALSE, and the list stays empty.
  EXPECT_FALSE(ProbeHexleyDisks(GetModuleDirectory() + "NoSuchLibrary.dll", none));
  EXPECT_TRUE(none.texts.empty());
  // NULL removes the variables, so later tests in this process do not inherit the made-up drives
  // or the log.
  SetEnvironmentVariableA("HEXLEY_DRIVES", NULL);
  SetEnvironmentVariableA("HEXLEY_LOG", NULL);
}

}  // namespace
