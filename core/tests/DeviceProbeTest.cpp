// Device probe: identifier reduction, version comparison, the device scan, the class-key
// look-up and the listing of devices with problems.
#include <gtest/gtest.h>
#include "DeviceProbe.h"
#include "FakeMachine.h"
#include "HardwareId.h"
#include "RegKey.h"
#include "SetupApiDeviceSource.h"
#include "VersionNumber.h"

namespace {

TEST(CoreHardwareId, ReducesTheFormsTheCatalogueUses)
{
    // The text after the first backslash is cut at each "&". A VEN_ or VID_ piece gives the
    // vendor, a DEV_ or PID_ piece the device, and the two are joined with "_", so VEN_8086 and
    // DEV_1E3A make 8086_1E3A. Without such a pair the remaining text counts only when it has
    // seven characters, as PNP0C0A does; otherwise the result is empty, which the device scan
    // passes over.
    struct Row {
        const char* id;
        const char* reduced;
    } rows[] = {
        {"PCI\\VEN_8086&DEV_1E3A&SUBSYS_21FA0F3C&REV_04", "8086_1E3A"},
        {"USB\\VID_046D&PID_C52B&MI_00", "046D_C52B"},
        {"HDAUDIO\\FUNC_01&VEN_10EC&DEV_0269&SUBSYS_0F3C21FA&REV_1002", "10EC_0269"},
        {"pci\\ven_8086&dev_1e3a", "8086_1E3A"},                  // upper case
        {"ACPI\\PNP0C0A", "PNP0C0A"},                               // seven characters
        {"ACPI\\pnp0c0a", "pnp0c0a"},                               // ... in its own case
        {"ACPI\\ACPI0003", ""},                                     // eight characters
        {"USB\\VID_1234&REV_0001", ""},                             // vendor without device
        {"ROOT\\VID_1234", ""},                                     // vendor alone, 8 characters
        {"HID\\VID_845E&PID_0001\\0&0000&0&0", "845E_0001\\0"},     // only the first backslash splits
        {"PCI\\VEN_1111&DEV_2222&VEN_3333", "3333_2222"},           // the last vendor piece wins
        {"USB\\VID_AAAA&PID_BBBB&DEV_CCCC", "AAAA_BBBB_CCCC"},      // every device piece is added
        {"PNP0C0A", "PNP0C0A"},                                     // no backslash: whole text
        {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_STREQ(ReduceHardwareId(row.id), row.reduced) << row.id;
}

TEST(CoreVersion, ComparesDottedNumbers)
{
    struct Row {
        const char* a;
        const char* b;
        int result;
    } rows[] = {
        {"6.2.9200.16384", "6.2.9200.16385", -1},
        {"1.2.3.4.5", "1.2.3.4", 0},   // only four numbers count
        {"6.1", "6.1.0.0", 0},
        {"10", "9.9", 1},
        {"", "0.0.0.0", 0},
        {"v2.0 beta", "2.0", 0},       // letters and blanks are dropped
        {"1..2", "1", 0},              // the first empty piece ends the list
        {"unknown", "0", 0},
        {"99999999999", "4294967295", 0},  // saturates rather than wrapping
        {"1.10", "1.9", 1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CompareVersion(row.a, row.b), row.result) << row.a << " vs " << row.b;
        // Swapping the arguments must flip the sign, so every row also tests the opposite order.
        EXPECT_EQ(CompareVersion(row.b, row.a), -row.result) << row.b << " vs " << row.a;
    }
    // The array starts without values, so the zero expected in the last place must have been
    // written by ParseVersion.
    DWORD numbers[4];
    ParseVersion("6.2.9200", numbers);
    EXPECT_EQ(numbers[0], 6u);
    EXPECT_EQ(numbers[1], 2u);
    EXPECT_EQ(numbers[2], 9200u);
    EXPECT_EQ(numbers[3], 0u);
}

// The fake machine is declared before the probe, so it is built first and destroyed last. The list
// starts empty for each test.
class CoreDeviceScan : public ::testing::Test {
protected:
    FakeMachine machine;
    CDeviceProbe probe;
    DEVICELIST list;
};

TEST_F(CoreDeviceScan, ListsEachReducedIdentifierOnceWithItsDriver)
{
    // Of five devices two remain. The twin reduces to 8086_1E3A again, and ACPI0003 reduces to
    // nothing. The composite device has a usable identifier, 046D_C52B, and is left out because of
    // its description.
    machine.devices.devices = {
        FakeDevice("PCI\\VEN_8086&DEV_1E3A&SUBSYS_21FA0F3C&REV_04", "Chipset", "Intel", "9.3.0.1020"),
        FakeDevice("PCI\\VEN_8086&DEV_1E3A&SUBSYS_00000000&REV_05", "Chipset twin", "Other", "1.0"),
        FakeDevice("USB\\VID_046D&PID_C52B", "usb composite device", "Microsoft", "6.1"),
        FakeDevice("ACPI\\ACPI0003", "AC adapter", "Microsoft", "6.1"),
        FakeDevice("USB\\VID_046D&PID_C52C&MI_00", "Receiver", "Logitech", "5.0"),
    };
    machine.status.problems["USB\\VID_046D&PID_C52C&MI_00"] = 10;
    ASSERT_EQ(probe.ScanDevices(NULL, list), 0);
    // The two vectors run in parallel: drivers[i] describes ids[i], so they must have the same
    // length.
    ASSERT_EQ(list.ids.size(), 2u);
    ASSERT_EQ(list.drivers.size(), 2u);
    EXPECT_STREQ(list.ids[0], "8086_1E3A");
    EXPECT_STREQ(list.drivers[0], "Intel|9.3.0.1020|PCI|0|");  // the first device walked wins
    EXPECT_STREQ(list.ids[1], "046D_C52C");
    // The fields are provider, version, bus and problem code, each closed by a bar. The 10 is the
    // status set above; a device without a problem has 0 in that place.
    EXPECT_STREQ(list.drivers[1], "Logitech|5.0|USB|10|");
}

TEST_F(CoreDeviceScan, PassesOverDevicesItCannotReadAndGoesOn)
{
    // The first three devices each miss one thing the scan needs: an identifier that can be read,
    // an identifier at all, and a description. They stand before the good ones so that a scan
    // which stopped at the first failure would list nothing.
    DEVICEPROPS broken = FakeDevice("PCI\\VEN_AAAA&DEV_0001", "Broken", "A", "1");
    broken.nHardwareId = HWID_ERROR;
    DEVICEPROPS none = FakeDevice("PCI\\VEN_AAAA&DEV_0002", "No id", "A", "1");
    none.nHardwareId = HWID_NONE;
    DEVICEPROPS nameless = FakeDevice("PCI\\VEN_AAAA&DEV_0003", "", "A", "1");
    nameless.bDescription = FALSE;
    // Has both a description and a friendly name, and the report is expected to show the friendly
    // one.
    DEVICEPROPS friendly = FakeDevice("PCI\\VEN_AAAA&DEV_0004", "Desc", "A", "1");
    friendly.bFriendlyName = TRUE;
    friendly.strFriendlyName = "Friendly";
    machine.devices.devices = {broken, none, nameless, friendly,
                               FakeDevice("PCI\\VEN_AAAA&DEV_0005", "After", "B", "2")};
    machine.status.unreadable = {"PCI\\VEN_AAAA&DEV_0005"};
    CString report;
    probe.ScanDevices(&report, list);
    ASSERT_EQ(list.ids.size(), 2u);
    EXPECT_STREQ(list.ids[0], "AAAA_0004");
    EXPECT_STREQ(list.ids[1], "AAAA_0005");
    // An unreadable status leaves the field empty, which is different from the 0 of a device known
    // to have no problem.
    EXPECT_STREQ(list.drivers[1], "B|2|PCI||");  // status unreadable: empty problem field
    EXPECT_STREQ(report, "AAAA_0004|Friendly|0|A|1|PCI|0|<br>AAAA_0005|After|0|B|2|PCI||<br>");
}

TEST_F(CoreDeviceScan, ClasslessDevicesWithAProblemCountAsNotInstalledAfterTheFirstDevice)
{
    // A NULL class together with a missing description keeps this device out of the normal walk.
    // The healthy one below is alike except that it has no problem, and it must not be listed at
    // all.
    DEVICEPROPS classless = FakeDevice("PCI\\VEN_BBBB&DEV_0001", "", NULL, NULL, NULL);
    classless.bDescription = FALSE;  // not walked as a device: only the classless pass sees it
    DEVICEPROPS healthy = FakeDevice("PCI\\VEN_BBBB&DEV_0002", "", NULL, NULL, NULL);
    healthy.bDescription = FALSE;
    machine.devices.devices = {classless, healthy};
    machine.status.problems["PCI\\VEN_BBBB&DEV_0001"] = 1;

    probe.ScanDevices(NULL, list);
    EXPECT_TRUE(list.ids.empty()) << "listed only when another device came first";

    // Inserted at the front, because the classless device is listed only when the list already has
    // an entry.
    machine.devices.devices.insert(machine.devices.devices.begin(),
                                   FakeDevice("PCI\\VEN_CCCC&DEV_0001", "First", "C", "1"));
    CString report;
    probe.ScanDevices(&report, list);
    ASSERT_EQ(list.ids.size(), 2u);
    EXPECT_STREQ(list.ids[1], "BBBB_0001");
    // The status reported problem 1, but this pass writes a fixed 28 and marks provider, version
    // and bus as unknown.
    EXPECT_STREQ(list.drivers[1], "unknown|unknown|unknown|28|");  // 28 whatever it reported
    // In the report these devices have no bar between identifier and driver text and no problem
    // field, unlike the lines of the normal walk.
    EXPECT_NE(CString(report).Find("BBBB_0001unknown|unknown|unknown|<br>"), -1) << (const char*)report;
}

TEST_F(CoreDeviceScan, UnknownDriverWhenNeitherDriverKeyNorClassKeyHasIt)
{
    // A version without a provider is not enough: the whole driver text becomes unknown, including
    // the bus, although the identifier begins with PCI. The 28 here is the reported status.
    machine.devices.devices = {FakeDevice("PCI\\VEN_DDDD&DEV_0001", "No driver", NULL, "1.0")};
    machine.status.problems["PCI\\VEN_DDDD&DEV_0001"] = 28;
    probe.ScanDevices(NULL, list);
    ASSERT_EQ(list.drivers.size(), 1u);
    EXPECT_STREQ(list.drivers[0], "unknown|unknown|unknown|28|");
}

// A device class of our own in the current control set, removed again by the destructor.
class SeededDeviceClass {
public:
    // Clears anything left under this class by a run that ended early, so that the test sees only
    // the sub-keys it adds. The key lies under HKEY_LOCAL_MACHINE, so the test program needs the
    // rights to write there.
    explicit SeededDeviceClass(const char* guid) : m_path(CString(DEVICE_CLASS_ROOT) + "\\" + guid)
    {
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, m_path);
    }
    ~SeededDeviceClass() { RegDeleteTreeA(HKEY_LOCAL_MACHINE, m_path); }
    // Adds one sub-key with the values the look-up reads. Missing parent keys are created on the
    // way. A failed assertion ends only this method, and the calling test goes on.
    void AddDriver(const char* subKey, const char* matching, const char* version, const char* provider)
    {
        HKEY key = NULL;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, m_path + "\\" + subKey, 0, NULL, 0,
                                  KEY_ALL_ACCESS, NULL, &key, NULL),
                  ERROR_SUCCESS);
        CRegKeyHandle owned(key);
        SetText(key, "MatchingDeviceId", matching);
        SetText(key, "DriverVersion", version);
        SetText(key, "ProviderName", provider);
    }

private:
    static void SetText(HKEY key, const char* name, const char* value)
    {
        // A NULL leaves the value out altogether, which is how a driver without a version is made.
        // The length includes the terminator, as REG_SZ expects.
        if (value != NULL)
            RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)value, (DWORD)strlen(value) + 1);
    }
    CString m_path;
};

TEST(CoreClassKey, FindsTheFirstNumberedSubKeyThatNamesTheDevice)
{
    const char* guid = "{C0DEC0DE-0001-4A11-9C0E-00000000A001}";
    SeededDeviceClass seeded(guid);
    // The order is part of the test. "0001" and "0002" both name 8086_1E3A, and the first must win
    // with 9.3. "0001" carries a further piece after the device, so the match does not need the
    // whole text to be equal.
    seeded.AddDriver("0000", "pci\\ven_1111&dev_9999", "1.0", "Wrong device");
    seeded.AddDriver("0001", "PCI\\VEN_8086&DEV_1E3A&SUBSYS_1", "9.3", "Intel");
    seeded.AddDriver("0002", "pci\\ven_8086&dev_1e3a", "9.4", "Later");
    // Matches its device but has no version, which ends that search without a result.
    seeded.AddDriver("0003", "acpi\\pnp0c0a", NULL, "No version");
    seeded.AddDriver("Properties", "pci\\ven_2222&dev_3333", "5.0", "Not numbered");

    struct Row {
        const char* reduced;
        BOOL found;
        const char* version;
        const char* provider;
    } rows[] = {
        {"8086_1E3A", TRUE, "9.3", "Intel"},
        {"8086", TRUE, "9.3", "Intel"},           // vendor part alone
        {"PNP0C0A", FALSE, "", ""},                // first match lacks a version: search ends
        {"2222_3333", FALSE, "", ""},              // only numbered sub-keys count
        {"ABCD_0001", FALSE, "", ""},
    };
    for (const Row& row : rows) {
        CString version, provider;
        BOOL found = CDeviceProbe::FindClassDriverInfo(guid, row.reduced, version, provider);
        EXPECT_EQ(found, row.found) << row.reduced;
        // The texts are checked only after success; what they hold after a failed search is not
        // laid down here.
        if (row.found) {
            EXPECT_STREQ(version, row.version) << row.reduced;
            EXPECT_STREQ(provider, row.provider) << row.reduced;
        }
    }
    // A class that has no key at all gives FALSE, the same as a class without a match.
    CString version, provider;
    EXPECT_FALSE(CDeviceProbe::FindClassDriverInfo("{C0DEC0DE-0001-4A11-9C0E-00000000FFFF}",
                                                   "8086_1E3A", version, provider));
}

TEST(CoreClassKey, ScanFallsBackToTheClassKeyWithoutADriverKey)
{
    const char* guid = "{C0DEC0DE-0002-4A11-9C0E-00000000A002}";
    SeededDeviceClass seeded(guid);
    seeded.AddDriver("0000", "pci\\ven_eeee&dev_0001", "2.5", "Class Vendor");
    FakeMachine machine;
    // The device brings no provider and no version of its own, only the class. Both are then taken
    // from sub-key "0000", while the bus PCI still comes from the device's identifier. The
    // lower-case text in the registry matches the upper-case identifier.
    machine.devices.devices = {FakeDevice("PCI\\VEN_EEEE&DEV_0001", "Fallback", NULL, NULL, guid)};
    CDeviceProbe probe;
    DEVICELIST list;
    probe.ScanDevices(NULL, list);
    ASSERT_EQ(list.drivers.size(), 1u);
    EXPECT_STREQ(list.drivers[0], "Class Vendor|2.5|PCI|0|");
}

TEST(CoreProblemDevices, ListsDevicesWithAProblemCodeFromEveryUsableClass)
{
    FakeMachine machine;
    // The broken class stands first in the list to show that an error on one class does not stop
    // the walk. The closed class is a copy of the good one apart from its names and a class key
    // that does not open, so that flag alone decides that its devices are left out.
    DEVICECLASS net, broken, closed;
    net.strGuid = "{AAAAAAAA-0000-0000-0000-000000000001}";
    net.strName = "Net";
    net.bDeviceListOpens = net.bClassKeyOpens = TRUE;
    broken.nResult = -2;
    closed = net;
    closed.strGuid = "{AAAAAAAA-0000-0000-0000-000000000002}";
    closed.strName = "Closed";
    closed.bClassKeyOpens = FALSE;
    machine.devices.classes = {broken, net, closed};

    // Four devices give two results: "LAN" has no problem code, and the hidden one has code 10 but
    // sits in the closed class. The last one has no class and no name, and is still listed as
    // "Other device".
    DEVICEPROPS wifi = FakeDevice("PCI\\VEN_168C&DEV_0032", "Wireless", NULL, NULL, net.strGuid);
    wifi.bFriendlyName = TRUE;
    wifi.strFriendlyName = "Wi-Fi Adapter";
    DEVICEPROPS lan = FakeDevice("PCI\\VEN_10EC&DEV_8168", "LAN", NULL, NULL, net.strGuid);
    DEVICEPROPS hidden = FakeDevice("PCI\\VEN_1111&DEV_0001", "In closed class", NULL, NULL, closed.strGuid);
    DEVICEPROPS other = FakeDevice(" ACPI\\VEN_X&DEV_Y ", "", NULL, NULL, NULL);
    machine.devices.devices = {wifi, lan, hidden, other};
    // The keys are the raw identifiers, including the blanks around the last one.
    machine.status.problems = {{"PCI\\VEN_168C&DEV_0032", 28}, {"PCI\\VEN_1111&DEV_0001", 10},
                               {" ACPI\\VEN_X&DEV_Y ", 1}};

    std::vector<_HARDWAREINFO> found;
    CDeviceProbe probe;
    ASSERT_EQ(probe.ListProblemDevices(found), 2u);
    EXPECT_STREQ(found[0].strName, "Wi-Fi Adapter");
    EXPECT_STREQ(found[0].strProblemCode, "28");
    // The identifier is listed in full, not reduced, with each "&" replaced by "$". The second
    // result also shows that outer blanks are cut off.
    EXPECT_STREQ(found[0].strHardwareId, "PCI\\VEN_168C$DEV_0032");
    EXPECT_STREQ(found[1].strName, "Other device");
    EXPECT_STREQ(found[1].strProblemCode, "1");
    EXPECT_STREQ(found[1].strHardwareId, "ACPI\\VEN_X$DEV_Y");
}

TEST(CoreProblemDevices, ClassAndDeviceEnumerationResults)
{
    FakeMachine machine;
    DEVICECLASS ok;
    ok.strGuid = "{AAAAAAAA-0000-0000-0000-000000000003}";
    ok.strName = "Ok";
    ok.strDescription = "Ok devices";
    ok.bDeviceListOpens = ok.bClassKeyOpens = TRUE;
    DEVICECLASS failing;
    failing.nResult = -3;
    machine.devices.classes = {ok, failing};
    // Belongs to the class "Ok" through its GUID but has no description, which makes reading it
    // fail with a code of its own.
    DEVICEPROPS nameless = FakeDevice("PCI\\VEN_1&DEV_2", "", NULL, NULL, ok.strGuid);
    nameless.bDescription = FALSE;
    machine.devices.devices = {nameless};

    CDeviceProbe probe;
    CString name, description, problem, hardwareId, deviceName;
    BOOL listOpens = FALSE, keyOpens = FALSE;
    EXPECT_EQ(probe.EnumDeviceClass(0, name, description, listOpens, keyOpens), 0);
    EXPECT_STREQ(name, "Ok");
    EXPECT_STREQ(description, "Ok devices");
    // An error of the class itself is passed on unchanged, while an index past the last class
    // gives -1. A caller can therefore skip a bad class and still recognise the end.
    EXPECT_EQ(probe.EnumDeviceClass(1, name, description, listOpens, keyOpens), -3);
    EXPECT_EQ(probe.EnumDeviceClass(2, name, description, listOpens, keyOpens), -1);
    // The codes keep four outcomes apart: -4 for a device that cannot be described, -1 past the
    // last device, -2 for an unknown class name and -3 for a device list that does not open.
    EXPECT_EQ(probe.EnumClassDevice("Ok", 0, problem, hardwareId, deviceName), -4);
    EXPECT_EQ(probe.EnumClassDevice("Ok", 1, problem, hardwareId, deviceName), -1);
    EXPECT_EQ(probe.EnumClassDevice("Nope", 0, problem, hardwareId, deviceName), -2);
    // Comes last because it affects every later look-up on this fake machine.
    machine.devices.listOpens = FALSE;
    EXPECT_EQ(probe.EnumClassDevice("Ok", 0, problem, hardwareId, deviceName), -3);
}

TEST(CoreGuidText, ReadsOnlyBracedGuids)
{
    // The text must have both braces, dashes in their places and hexadecimal digits elsewhere.
    // Either case is read, and the text made from a GUID is in upper case. The refused rows each
    // break one of these rules, and the last is empty.
    GUID guid;
    EXPECT_TRUE(GuidFromText("{4D36E968-E325-11CE-BFC1-08002BE10318}", guid));
    EXPECT_STREQ(GuidToText(guid), "{4D36E968-E325-11CE-BFC1-08002BE10318}");
    EXPECT_TRUE(GuidFromText("{4d36e968-e325-11ce-bfc1-08002be10318}", guid));
    EXPECT_FALSE(GuidFromText("4D36E968-E325-11CE-BFC1-08002BE10318", guid));
    EXPECT_FALSE(GuidFromText("{4D36E968-E325-11CE-BFC1-08002BE1031G}", guid));
    EXPECT_FALSE(GuidFromText("{4D36E968+E325-11CE-BFC1-08002BE10318}", guid));
    EXPECT_FALSE(GuidFromText("", guid));
}

}  // namespace
