// Reading the package catalogue and the three checks that decide what is offered.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "DiskConfigReader.h"
#include "OSName.h"
#include "OfflineText.h"
#include "TestFiles.h"

using namespace offline_test;

namespace {

// Feeds made-up catalogues, device lists and Windows versions to the offline installer's reading
// code and checks what it offers. LoadXml writes the XML to a temporary folder, runs a real load
// with the fake devices here and returns plain copies, while the table tests call the single
// checks directly. The Chinese and double-byte rows need ANSI code page 936. One test scans the
// real devices instead, after seeding its own in the registry, so it needs the right to write
// under HKEY_LOCAL_MACHINE.
class FakeDevices : public IDeviceSource {
public:
    explicit FakeDevices(std::vector<CString> ids) : ids_(std::move(ids)) {}
    void EnumFirstHardwareIds(std::vector<CString>& ids) override { ids.insert(ids.end(), ids_.begin(), ids_.end()); }

private:
    std::vector<CString> ids_;
};

// Entry("D0", "") is named N-D0, starts D0\setup.exe and has RestartCount 0, which puts it on the
// second list; extra goes inside the item and carries its check lists.
std::string Entry(const std::string& id, const std::string& extra, int restart = 0)
{
    return "<Item><Id>" + id + "</Id><Name>N-" + id + "</Name><MainFile>" + id + "\\setup.exe</MainFile>"
           "<RestartCount>" + std::to_string(restart) + "</RestartCount>" + extra + "</Item>";
}

std::string Catalog(const std::string& drivers, const std::string& software, const std::string& diskInfo = "<DiskInfo><DiskNum>123</DiskNum></DiskInfo>")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Root>" + diskInfo + "<Driver>" + drivers + "</Driver><Software>" +
           software + "</Software></Root>";
}

struct Loaded {
    BOOL ok = FALSE;
    std::string diskNum;
    std::vector<std::string> first, second;
};

Loaded LoadXml(const std::string& xml, const char* reader = "AB12345", const char* os = "Windows 7 64-bit",
               std::vector<CString> devices = {"PCI\\VEN_8086&DEV_1E3A&SUBSYS_21FA0F3C&REV_04"})
{
    std::string folder = MakeTempFolder("cat");
    std::string path = folder + "DriverDiskConfig.xml";
    WriteBytes(path, xml);
    FakeDevices fake(devices);
    CDiskConfigReader reader_(&fake, os);
    Loaded out;
    out.ok = reader_.Load(path.c_str(), reader);
    out.diskNum = (LPCTSTR)reader_.GetDiskNum();
    for (tagDISKITEM* item : reader_.GetFirstList())
        out.first.push_back((LPCTSTR)item->Id);
    for (tagDISKITEM* item : reader_.GetSecondList())
        out.second.push_back((LPCTSTR)item->Id);
    return out;
}

typedef std::vector<std::string> Ids;

std::string Nested(int levels)
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "<Item>";
    return text;
}

TEST(DiskConfigReader, LoadOutcomes)
{
    // In the first row D1 and S1 have RestartCount 1 and form the first list, D0 and S0 have 0 and
    // form the second, drivers before software in both, and D2 appears in neither. The 256 digits
    // are one more than a file name may have on NTFS. The truncated text stops after 120
    // characters, inside the first entry's Name, so the number and the first Id are already
    // complete and the load must still fail.
    struct Case {
        const char* name;
        std::string xml;
        BOOL ok;
        Ids first, second;
    } cases[] = {
        {"well formed, restart 1 before 0, 2 never",
         Catalog(Entry("D0", "") + Entry("D1", "", 1) + Entry("D2", "", 2), Entry("S1", "", 1) + Entry("S0", "")),
         TRUE, {"D1", "S1"}, {"D0", "S0"}},
        {"empty containers", Catalog("", ""), TRUE, {}, {}},
        {"no Software container", "<Root><DiskInfo><DiskNum>1</DiskNum></DiskInfo><Driver>" + Entry("D0", "") + "</Driver></Root>",
         FALSE, {}, {"D0"}},
        {"no Driver container", "<Root><DiskInfo><DiskNum>1</DiskNum></DiskInfo><Software/></Root>", FALSE, {}, {}},
        {"empty DiskNum", Catalog("", "", "<DiskInfo><DiskNum></DiskNum></DiskInfo>"), FALSE, {}, {}},
        {"no DiskNum", Catalog("", "", "<DiskInfo><DiskName>x</DiskName></DiskInfo>"), FALSE, {}, {}},
        {"no DiskInfo", Catalog("", "", ""), FALSE, {}, {}},
        // The number becomes the package folder: only a plain folder name will do.
        {"DiskNum up two folders", Catalog("", "", "<DiskInfo><DiskNum>..\\..\\x</DiskNum></DiskInfo>"), FALSE, {}, {}},
        {"DiskNum a drive's folder", Catalog("", "", "<DiskInfo><DiskNum>C:\\x</DiskNum></DiskInfo>"), FALSE, {}, {}},
        {"DiskNum a device", Catalog("", "", "<DiskInfo><DiskNum>NUL</DiskNum></DiskInfo>"), FALSE, {}, {}},
        {"DiskNum with a control character", Catalog("", "", "<DiskInfo><DiskNum>1&#x9;2</DiskNum></DiskInfo>"), FALSE, {}, {}},
        {"DiskNum of two folders", Catalog("", "", "<DiskInfo><DiskNum>12/34</DiskNum></DiskInfo>"), FALSE, {}, {}},
        {"DiskNum longer than a folder name",
         Catalog("", "", "<DiskInfo><DiskNum>" + std::string(256, '7') + "</DiskNum></DiskInfo>"), FALSE, {}, {}},
        {"not XML", "this is no catalogue <<<", FALSE, {}, {}},
        {"no root element", "<?xml version=\"1.0\"?>", FALSE, {}, {}},
        {"nested 100,000 levels deep", Catalog(Nested(100000), ""), FALSE, {}, {}},
        {"truncated", Catalog(Entry("D0", ""), "").substr(0, 120), FALSE, {}, {}},
        {"any element name is an entry, order kept",
         Catalog("<A><Id>X2</Id></A><B><Id>X1</Id></B>", ""), TRUE, {}, {"X2", "X1"}},
    };
    for (const Case& c : cases) {
        Loaded got = LoadXml(c.xml);
        EXPECT_EQ(got.ok, c.ok) << c.name;
        // Number and lists are compared only for rows that should load; what a failed load leaves
        // behind is not checked.
        if (c.ok) {
            EXPECT_EQ(got.diskNum, "123") << c.name;
            EXPECT_EQ(got.first, c.first) << c.name;
            EXPECT_EQ(got.second, c.second) << c.name;
        }
    }
    // The download address's closing "/" may stay on the number, as the driver manager takes it.
    Loaded slash = LoadXml(Catalog(Entry("D0", ""), "", "<DiskInfo><DiskNum>123/</DiskNum></DiskInfo>"));
    EXPECT_TRUE(slash.ok);
    EXPECT_EQ(slash.diskNum, "123/");
}

TEST(DiskConfigReader, MissingFileFailsAndFieldsAreReadAsAnsi)
{
    FakeDevices none({});
    CDiskConfigReader missing(&none, "Windows 7 64-bit");
    EXPECT_FALSE(missing.Load("C:\\no\\such\\folder\\DriverDiskConfig.xml", ""));

    // Texts are UTF-8 in the file and ANSI (936) in the program; numbers take a leading sign
    // and stop at the first non-digit.
    std::string entry = "<I><Id>A1</Id><Name>" + AnsiToUtf8("声卡驱动") + "</Name><MainFile>" + AnsiToUtf8("音频\\setup.exe") +
                        "</MainFile><CommandLine>/s /v\"/qn\"</CommandLine><Timeout> 90s</Timeout><RestartCount>+1</RestartCount></I>";
    std::string folder = MakeTempFolder("fields");
    WriteBytes(folder + "DriverDiskConfig.xml", Catalog(entry, "", "<DiskInfo><DiskNum>" + AnsiToUtf8("盘7") + "</DiskNum></DiskInfo>"));
    CDiskConfigReader reader(&none, "Windows 7 64-bit");
    ASSERT_TRUE(reader.Load((folder + "DriverDiskConfig.xml").c_str(), ""));
    // The number is not limited to digits or ASCII. Literals are compared byte for byte, so the
    // compiler and the running system must use the same ANSI code page.
    EXPECT_STREQ(reader.GetDiskNum(), "盘7");
    // RestartCount "+1" reads as 1, which is why the entry is looked for on the first list. ASSERT
    // ends the test if the size differs, before element 0 is used.
    ASSERT_EQ(reader.GetFirstList().size(), 1u);
    const tagDISKITEM* item = reader.GetFirstList()[0];
    EXPECT_STREQ(item->Name, "声卡驱动");
    EXPECT_STREQ(item->MainFile, "音频\\setup.exe");
    EXPECT_STREQ(item->CommandLine, "/s /v\"/qn\"");
    EXPECT_EQ(item->Timeout, 90);
    EXPECT_EQ(item->RestartCount, 1);
}

TEST(DiskConfigReader, SystemKelvothAndHardidChecksInALoad)
{
    // Each row adds check lists to an entry that would otherwise be offered. System and KelvothNo
    // pass when one of their texts is a prefix: "Windows 7" fits "Windows 7 64-bit", "AB1" cannot
    // be a prefix of an empty reader text, and an empty text is a prefix of anything. Hardid texts
    // are compared with the reduced device 8086_1E3A, so the raw form fails. In the last row
    // System passes and "ZZ" does not, which is enough to drop the entry.
    struct Case {
        const char* name;
        std::string extra;
        const char* reader;
        const char* os;
        bool listed;
    } cases[] = {
        {"System prefix of 64-bit name", "<System><S>Windows 7</S></System>", "AB1", "Windows 7 64-bit", true},
        {"System of another OS", "<System><S>Windows XP</S></System>", "AB1", "Windows 7 64-bit", false},
        {"System without children is absent", "<System></System>", "AB1", "Windows 7 64-bit", true},
        {"System on Windows 8.1", "<System><S>Windows 8.1</S></System>", "AB1", "Windows 8.1 64-bit", true},
        {"Kelvoth prefix, other case", "<KelvothNo><K>ab1</K></KelvothNo>", "AB12345", "Windows 7 64-bit", true},
        {"Kelvoth with empty reader text", "<KelvothNo><K>AB1</K></KelvothNo>", "", "Windows 7 64-bit", false},
        {"Kelvoth empty entry", "<KelvothNo><K/></KelvothNo>", "", "Windows 7 64-bit", true},
        {"Hardid reduced, other case", "<Hardid><H>8086_1e3a</H></Hardid>", "", "Windows 7 64-bit", true},
        {"Hardid raw form never matches", "<Hardid><H>PCI\\VEN_8086&amp;DEV_1E3A</H></Hardid>", "", "Windows 7 64-bit", false},
        {"first failing check drops entry", "<System><S>Windows 7</S></System><KelvothNo><K>ZZ</K></KelvothNo>", "AB1", "Windows 7 64-bit", false},
    };
    for (const Case& c : cases) {
        Loaded got = LoadXml(Catalog(Entry("E", c.extra), ""), c.reader, c.os);
        ASSERT_TRUE(got.ok) << c.name;
        // Entry leaves RestartCount at 0, so an offered entry has to be on the second list.
        EXPECT_EQ(got.second.size() == 1, c.listed) << c.name;
    }
}

TEST(DiskConfigReader, PrefixCheckTable)
{
    // 0x81 0x41 and 0x81 0x61 are two different GBK characters whose trail bytes are "A" and "a".
    const char gbkUpper[] = "\x81\x41" "X";
    // The rows with these texts rely on 81 being a lead byte in the system's code page. Otherwise
    // 61 would be folded to 41 like a single letter and the two texts would count as equal.
    const char gbkLower[] = "\x81\x61" "X";
    // One matching text in the list is enough, and only as many bytes as that text has are
    // compared: in the last row the two Chinese characters must agree exactly, "a" folds to "A",
    // and the "100" after it is not looked at.
    struct Case {
        CDiskConfigReader::TextList list;
        const char* text;
        BOOL expected;
        const char* name;
    } cases[] = {
        {{"Windows 7"}, "Windows 7 32-bit", TRUE, "prefix"},
        {{"windows xp"}, "Windows XP 64-bit", TRUE, "case ignored"},
        {{"Windows 7 64-bit and more"}, "Windows 7 64-bit", FALSE, "longer than the text"},
        {{""}, "anything", TRUE, "empty entry"},
        {{""}, "", TRUE, "empty entry, empty text"},
        {{"Windows XP", "Windows 7"}, "Windows 7 64-bit", TRUE, "second entry"},
        {{gbkUpper}, gbkLower, FALSE, "GBK trail bytes differing in letter case"},
        {{gbkUpper}, gbkUpper, TRUE, "same GBK text"},
        {{"机型a"}, "机型A100", TRUE, "GBK then ASCII letter folded"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDiskConfigReader::PrefixListMatches(&c.list, c.text), c.expected) << c.name;
    EXPECT_TRUE(CDiskConfigReader::PrefixListMatches(NULL, "")) << "absent list";
}

TEST(DiskConfigReader, HardidCheckTable)
{
    std::set<std::string> devices = {"8086_1E3A", "04F2_B2DA", "10EC"};
    // Two rules show here. A text equal to a whole device identifier matches in either case; one
    // of four characters also matches anywhere inside an identifier, but with exact case. So
    // "1E3A" is found in 8086_1E3A and "1e3a" is not, while "8086_1E3" with its eight characters
    // falls under neither rule.
    struct Case {
        CDiskConfigReader::TextList list;
        BOOL expected;
        const char* name;
    } cases[] = {
        {{"8086_1e3a"}, TRUE, "equal ignoring case"},
        {{"8086"}, TRUE, "vendor inside a device id"},
        {{"1E3A"}, TRUE, "four characters anywhere in the id"},
        {{"1e3a"}, FALSE, "four-character test is case-sensitive"},
        {{"8086_1E3"}, FALSE, "neither equal nor four characters"},
        {{"FFFF", ""}, TRUE, "empty entry"},
        {{"FFFF_0001", "04f2_b2da"}, TRUE, "later entry"},
        {{"PCI\\VEN_8086&DEV_1E3A"}, FALSE, "raw identifier"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDiskConfigReader::HardidListMatches(&c.list, devices), c.expected) << c.name;
    CDiskConfigReader::TextList vendorOnly = {"8086"};
    EXPECT_FALSE(CDiskConfigReader::HardidListMatches(&vendorOnly, std::set<std::string>())) << "no devices";
}

TEST(DiskConfigReader, ReduceHardwareIdTable)
{
    // The vendor digits follow VEN_ or VID_, the device digits DEV_ or PID_, and an underscore
    // joins them; without a device part the vendor stands alone, and without either the result is
    // empty. The marks are found in either case and behind other parts such as FUNC_01. Lower-case
    // 10ec comes out as 10EC, which matters for the case-sensitive four-character rule.
    struct Case {
        const char* id;
        const char* reduced;
    } cases[] = {
        {"PCI\\VEN_8086&DEV_1E3A&SUBSYS_21FA0F3C&REV_04", "8086_1E3A"},
        {"USB\\VID_04F2&PID_B2DA&REV_3881&MI_00", "04F2_B2DA"},
        {"pci\\ven_10ec&subsys_00011234", "10EC"},
        {"PCI\\VEN_8086&DEV_1E3A", "8086_1E3A"},
        {"ACPI\\PNP0C14", ""},
        {"VEN_1234&DEV_5678", "1234_5678"},
        {"HDAUDIO\\FUNC_01&VEN_10EC&DEV_0269&SUBSYS_17AA2203", "10EC_0269"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(CDiskConfigReader::ReduceHardwareId(c.id), c.reduced) << c.id;
}

TEST(DiskConfigReader, DeviceScanDropsUnreducibleAndDuplicateIds)
{
    // Only the reduced form of a present device can match; ACPI\PNP0C14 gives none.
    Loaded got = LoadXml(Catalog(Entry("V", "<Hardid><H>0C14</H></Hardid>") + Entry("W", "<Hardid><H>8086</H></Hardid>"), ""),
                         "", "Windows 7 64-bit",
                         {"ACPI\\PNP0C14", "PCI\\VEN_8086&DEV_1E3A", "PCI\\VEN_8086&DEV_1E3A&REV_01"});
    ASSERT_TRUE(got.ok);
    // 0C14 occurs only in the ACPI identifier, so V would be listed if raw identifiers were kept.
    // Both PCI devices reduce to 8086_1E3A, in which W's 8086 is found.
    EXPECT_EQ(got.second, Ids({"W"}));
}

TEST(OSName, IndexOverVersions)
{
    const DWORD NT = VER_PLATFORM_WIN32_NT, W9X = VER_PLATFORM_WIN32_WINDOWS;
    // Version 5.2 belongs to two systems, and the product type separates them: a workstation is
    // Windows XP 64-bit, a server is Windows 2003 with or without wow64. Names carry 32-bit or
    // 64-bit from Vista on, before that only for XP 64-bit. A FALSE first flag gives Windows 3.x
    // even with version 6.1, and so do version 10.0 and an unknown platform.
    struct Case {
        OSVersionFacts facts;
        const char* name;
    } cases[] = {
        {{FALSE, NT, 6, 1, VER_NT_WORKSTATION, FALSE}, "Windows 3.x"},
        {{TRUE, W9X, 4, 0, 0, FALSE}, "Windows 95"},
        {{TRUE, W9X, 4, 10, 0, FALSE}, "Windows 98"},
        {{TRUE, W9X, 4, 90, 0, FALSE}, "Windows Me"},
        {{TRUE, NT, 4, 0, VER_NT_WORKSTATION, FALSE}, "Windows NT"},
        {{TRUE, NT, 5, 0, VER_NT_WORKSTATION, FALSE}, "Windows 2000"},
        {{TRUE, NT, 5, 1, VER_NT_WORKSTATION, FALSE}, "Windows XP"},
        {{TRUE, NT, 5, 2, VER_NT_WORKSTATION, TRUE}, "Windows XP 64-bit"},
        {{TRUE, NT, 5, 2, VER_NT_SERVER, TRUE}, "Windows 2003"},
        {{TRUE, NT, 5, 2, VER_NT_SERVER, FALSE}, "Windows 2003"},
        {{TRUE, NT, 6, 0, VER_NT_WORKSTATION, FALSE}, "Windows Vista 32-bit"},
        {{TRUE, NT, 6, 0, VER_NT_WORKSTATION, TRUE}, "Windows Vista 64-bit"},
        {{TRUE, NT, 6, 1, VER_NT_WORKSTATION, FALSE}, "Windows 7 32-bit"},
        {{TRUE, NT, 6, 1, VER_NT_WORKSTATION, TRUE}, "Windows 7 64-bit"},
        {{TRUE, NT, 6, 2, VER_NT_WORKSTATION, FALSE}, "Windows 8 32-bit"},
        {{TRUE, NT, 6, 2, VER_NT_WORKSTATION, TRUE}, "Windows 8 64-bit"},
        {{TRUE, NT, 6, 3, VER_NT_WORKSTATION, FALSE}, "Windows 8.1 32-bit"},
        {{TRUE, NT, 6, 3, VER_NT_WORKSTATION, TRUE}, "Windows 8.1 64-bit"},
        {{TRUE, NT, 10, 0, VER_NT_WORKSTATION, TRUE}, "Windows 3.x"},
        {{TRUE, 0, 3, 1, 0, FALSE}, "Windows 3.x"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(OSNameOfIndex(ChooseOSIndex(c.facts)), c.name)
            << c.facts.major << "." << c.facts.minor << " wow64=" << c.facts.wow64;
    // The test prefix is 64-bit Windows 7, and this program is 32-bit.
    EXPECT_STREQ(GetOSName(), "Windows 7 64-bit");
}

TEST(OfflineText, ArchiveNames)
{
    EXPECT_STREQ(ArchiveNameOf("A1"), "A1.bin");
    EXPECT_STREQ(ArchiveNameOf("Driver/Audio/A1"), "A1.bin");
}

}  // namespace

namespace {

// A device seeded in the registry's device tree, removed again at the end of the test.
class SeededDevice {
public:
    SeededDevice(const std::string& instance, const std::string& hardwareIds) : key_("SYSTEM\\CurrentControlSet\\Enum\\ROOT\\" + instance)
    {
        HKEY key = NULL;
        // A failure here, for instance without administrator rights, is not reported at once; it
        // shows later, when the scan does not find the device.
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, (key_ + "\\0000").c_str(), 0, NULL, 0, KEY_WRITE, NULL, &key, NULL) != ERROR_SUCCESS)
            return;
        // REG_MULTI_SZ needs a zero after each string and one more at the end. The caller's text
        // already holds the first kind; the + 1 takes the string object's own closing zero as the
        // last.
        RegSetValueExA(key, "HardwareID", 0, REG_MULTI_SZ, (const BYTE*)hardwareIds.c_str(), (DWORD)hardwareIds.size() + 1);
        const char system[] = "{4d36e97d-e325-11ce-bfc1-08002be10318}";
        RegSetValueExA(key, "ClassGUID", 0, REG_SZ, (const BYTE*)system, sizeof system);
        RegCloseKey(key);
    }
    ~SeededDevice()
    {
        // RegDeleteKey refuses a key that has subkeys, so 0000 goes before its parent.
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, (key_ + "\\0000").c_str());
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, key_.c_str());
    }

private:
    std::string key_;
};

TEST(DeviceScan, SetupApiReportsSeededDevicesWithLongIdentifiers)
{
    char instance[64];
    wsprintfA(instance, "OSTRANDTEST%lu", GetCurrentProcessId());
    // A first identifier longer than the scan's first buffer, then a second one that is ignored.
    std::string padding(700, 'X');
    // Adding the zeros as single characters to a std::string keeps them inside it: 730 + 22 = 752
    // bytes, and 753 are written.
    std::string ids = std::string("PCI\\VEN_ABCD&DEV_1234&SUBSYS_") + padding + '\0' + "PCI\\VEN_FFFF&DEV_0001" + '\0';
    // Has to stay alive until the scan is done; its destructor removes the keys when the test
    // ends, also after failed expectations.
    SeededDevice device(instance, ids);

    CSetupApiDeviceSource source;
    std::vector<CString> found;
    source.EnumFirstHardwareIds(found);
    bool seen = false;
    // The computer's own devices are reported too, so the seeded one is searched for instead of
    // comparing the whole list.
    for (const CString& id : found) {
        EXPECT_EQ(CString(id).Find("VEN_FFFF"), -1) << "only the first identifier of a device counts";
        if (CDiskConfigReader::ReduceHardwareId(id) == "ABCD_1234")
            seen = true;
    }
    EXPECT_TRUE(seen) << found.size() << " devices";
}

}  // namespace
