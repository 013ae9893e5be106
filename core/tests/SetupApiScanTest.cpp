// The real device scan through SetupAPI, on fake devices seeded in the prefix's registry (an
// Enum key per device, a device class of our own with its driver keys), through the DLL's
// exports. The names are unique to this test and removed again afterwards.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string>
#include <vector>
#include "FakeMachine.h"
#include "GlobalData.h"
#include "TessaroProcessor.h"

namespace {

// The scan reads these same registry places for real hardware, so the seeds sit among the system's
// own keys.
const char kEnum[] = "SYSTEM\\CurrentControlSet\\Enum";
const char kClassGuid[] = "{C0DEC0DE-5A00-4C3E-9A00-000000000001}";
const char kClassKey[] = "SYSTEM\\CurrentControlSet\\Control\\Class\\{C0DEC0DE-5A00-4C3E-9A00-000000000001}";

struct SeedDevice {
    const char* enumPath;  // under Enum: enumerator\device\instance
    const char* hardwareIds;  // REG_MULTI_SZ, "\0"-separated; NULL for none
    // Size in bytes with the terminators counted; strlen would stop at the first NUL inside the
    // list.
    size_t hardwareIdsLength;
    const char* description;
    const char* driver;    // "Driver" value: the driver key under the class; NULL for none
};

// Fills two fields at once, text and size, and works only on a string literal. The written \0 ends
// the last identifier and the literal's own NUL ends the list: IDS("A\0") gives a size of 3.
#define IDS(text) text, sizeof text

// One row per case of the scan: a Driver value that names its key, no Driver value but a matching
// class subkey, a USB composite device, no driver anywhere, and no hardware identifier at all.
const SeedDevice kDevices[] = {
    {"PCI\\VEN_C0DE&DEV_5A01&SUBSYS_00000000&REV_01\\CORETEST1",
     IDS("PCI\\VEN_C0DE&DEV_5A01&SUBSYS_00000000&REV_01\0PCI\\VEN_C0DE&DEV_5A01\0"), "Core Test Adapter",
     "{C0DEC0DE-5A00-4C3E-9A00-000000000001}\\0000"},
    {"PCI\\VEN_C0DE&DEV_5A02&SUBSYS_00000000&REV_01\\CORETEST2",
     IDS("PCI\\VEN_C0DE&DEV_5A02&SUBSYS_00000000&REV_01\0"), "Core Test Class Key Device", NULL},
    {"USB\\VID_C0DE&PID_5A03\\CORETEST3", IDS("USB\\VID_C0DE&PID_5A03\0"), "USB Composite Device", NULL},
    {"PCI\\VEN_C0DE&DEV_5A04&SUBSYS_00000000&REV_01\\CORETEST4",
     IDS("PCI\\VEN_C0DE&DEV_5A04&SUBSYS_00000000&REV_01\0"), "Core Test Driverless", NULL},
    {"ROOT\\CORETEST_NOHWID\\0000", NULL, 0, "Core Test Without Identifier", NULL},
};

// A NULL name writes the key's default value. The value must not be NULL, and the size includes
// the terminator as REG_SZ data requires.
void SetText(HKEY key, const char* name, const char* value)
{
    RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)value, (DWORD)strlen(value) + 1);
}

// Creates missing parent keys on the way and opens the key if it already exists. Callers test for
// NULL and close the handle themselves.
HKEY CreateKey(const std::string& path)
{
    HKEY key = NULL;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL);
    return key;
}

void RemoveSeeds()
{
    for (const SeedDevice& d : kDevices) {
        std::string device = std::string(kEnum) + "\\" + d.enumPath;
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, device.c_str());
        // Cuts the instance off to reach the device key, as ROOT\CORETEST_NOHWID from
        // ROOT\CORETEST_NOHWID\0000. RegDeleteKeyA refuses a key that still has subkeys, so a
        // device key with other instances stays.
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, device.substr(0, device.rfind('\\')).c_str());
    }
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kClassKey);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kClassKey);
}

void SeedClassDriver(const char* subKey, const char* matching, const char* version, const char* provider)
{
    HKEY key = CreateKey(std::string(kClassKey) + "\\" + subKey);
    ASSERT_TRUE(key != NULL);
    SetText(key, "MatchingDeviceId", matching);
    SetText(key, "DriverVersion", version);
    SetText(key, "ProviderName", provider);
    RegCloseKey(key);
}

// The registry is seeded once for the whole suite and the tests only read it, so they can run in
// any order.
class CoreSetupApiScan : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Clears what an interrupted earlier run may have left, since CreateKey would open old
        // keys with their old values.
        RemoveSeeds();
        HKEY classKey = CreateKey(kClassKey);
        ASSERT_TRUE(classKey != NULL);
        SetText(classKey, NULL, "Core test devices");
        SetText(classKey, "Class", "CoreTestClass");
        RegCloseKey(classKey);
        // The matching identifiers are lower case and carry no SUBSYS or REV part. 0001 is reached
        // through this value alone, as its device has no Driver value, so the scan has to match it
        // against a longer, upper-case hardware identifier.
        SeedClassDriver("0000", "pci\\ven_c0de&dev_5a01", "3.4.5.6", "Core Test Vendor");
        SeedClassDriver("0001", "pci\\ven_c0de&dev_5a02", "7.0", "Class Key Vendor");
        for (const SeedDevice& d : kDevices) {
            HKEY key = CreateKey(std::string(kEnum) + "\\" + d.enumPath);
            ASSERT_TRUE(key != NULL) << d.enumPath;
            // The value is left out altogether, not written empty, for the device without an
            // identifier.
            if (d.hardwareIds != NULL)
                RegSetValueExA(key, "HardwareID", 0, REG_MULTI_SZ, (const BYTE*)d.hardwareIds,
                               (DWORD)d.hardwareIdsLength);
            SetText(key, "DeviceDesc", d.description);
            SetText(key, "ClassGUID", kClassGuid);
            SetText(key, "Class", "CoreTestClass");
            if (d.driver != NULL)
                SetText(key, "Driver", d.driver);
            RegCloseKey(key);
        }
    }
    static void TearDownTestSuite() { RemoveSeeds(); }
};

// The report may also list devices of the machine itself, so the test looks for whole entries
// inside it rather than comparing all of it. VEN_C0DE&DEV_5A01 appears there as C0DE_5A01.
TEST_F(CoreSetupApiScan, ReportsSeededDevicesWithTheirDrivers)
{
    CString report = CGlobalData::Instance()->GetCurrentDriverFlags();
    std::string text(report);
    EXPECT_NE(text.find("C0DE_5A01|Core Test Adapter|0|Core Test Vendor|3.4.5.6|PCI|0|<br>"), std::string::npos) << text;
    EXPECT_NE(text.find("C0DE_5A02|Core Test Class Key Device|0|Class Key Vendor|7.0|PCI|0|<br>"), std::string::npos)
        << "no driver key: found through the class key\n" << text;
    // With neither a Driver value nor a matching class subkey, the three driver fields read
    // unknown while the device itself is still reported.
    EXPECT_NE(text.find("C0DE_5A04|Core Test Driverless|0|unknown|unknown|unknown|0|<br>"), std::string::npos) << text;
    EXPECT_EQ(text.find("C0DE_5A03"), std::string::npos) << "USB composite devices are passed over";
    EXPECT_EQ(text.find("Core Test Without Identifier"), std::string::npos);
}

TEST_F(CoreSetupApiScan, CatalogueMatchesSeededDevicesWithTheStatusGivenByTheTest)
{
    // The configuration manager of this system reports no problem codes: the test gives them.
    FakeDeviceStatus status;
    // The key is the device's first hardware identifier in full; the code 28 comes back in the
    // Trace text checked below.
    status.problems["PCI\\VEN_C0DE&DEV_5A04&SUBSYS_00000000&REV_01"] = 28;
    SetDeviceStatus(&status);
    char folder[MAX_PATH] = {0}, path[MAX_PATH] = {0};
    GetTempPathA(MAX_PATH, folder);
    // With 0 as the number, Windows picks a unique name and creates the file, which fopen then
    // overwrites.
    GetTempFileNameA(folder, "cat", 0, path);
    FILE* file = fopen(path, "wb");
    // Item a names a device with a driver, b the driverless one given problem 28, and c the USB
    // composite device that the scan passes over.
    fputs("<C><DiskInfo><DiskNum>77</DiskNum></DiskInfo><Driver>"
          "<i><Id>a</Id><Hardid><x>C0DE_5A01</x></Hardid></i>"
          "<i><Id>b</Id><Hardid><x>C0DE_5A04</x></Hardid></i>"
          "<i><Id>c</Id><Hardid><x>C0DE_5A03</x></Hardid></i>"
          "</Driver><Software/></C>", file);
    fclose(file);
    CGlobalData* data = CGlobalData::Instance();
    CTessaroProcessor* processor = new CTessaroProcessor;
    ASSERT_TRUE(processor->LoadFromXML(path));
    DeleteFileA(path);
    // The status object is local to this test, so the pointer to it is withdrawn once loading has
    // used it.
    SetDeviceStatus(NULL);
    // Fatal on a wrong count, because the lines below index into the list.
    ASSERT_EQ(data->m_vecDriverItems.size(), 2u);
    // The device with a driver and no problem gets state 1, the one with problem 28 gets 0. The
    // key joins the bus and the catalogue's identifier with an @.
    EXPECT_EQ(data->m_vecDriverItems[0]->State, 1);
    EXPECT_STREQ(data->m_vecDriverItems[0]->Key, "PCI@C0DE_5A01");
    EXPECT_EQ(data->m_vecDriverItems[1]->State, 0);
    EXPECT_STREQ(data->m_vecDriverItems[1]->Trace, "a.硬件ID:[C0DE_5A04];f.硬件未安装状态编码[28]");
    // Item c finds no device in the scan, so it lands among the failed items instead of the
    // drivers.
    ASSERT_EQ(data->m_vecFailedItems.size(), 1u);
    EXPECT_STREQ(data->m_vecFailedItems[0]->Id, "c");
    EXPECT_TRUE(data->IsDriverFinished(TRUE, "PCI@C0DE_5A01"));
    delete processor;
    // The lists belong to the singleton, which outlives this test; entries left here would upset
    // the counts of a later one.
    data->m_vecDriverItems.clear();
    data->m_vecFailedItems.clear();
}

TEST_F(CoreSetupApiScan, ProblemDevicesOfTheSeededClass)
{
    FakeDeviceStatus status;
    // Only this device is given a problem, so it alone of the seeded ones may come back.
    status.problems["PCI\\VEN_C0DE&DEV_5A02&SUBSYS_00000000&REV_01"] = 22;
    SetDeviceStatus(&status);
    std::vector<_HARDWAREINFO> devices;
    CGlobalData::Instance()->GetHardwareInfo(devices);
    SetDeviceStatus(NULL);
    int ours = 0;
    for (const _HARDWAREINFO& d : devices) {
        // Skips problem devices of the machine itself, which the test cannot foresee.
        if (std::string(d.strHardwareId).find("C0DE") == std::string::npos)
            continue;
        ++ours;
        EXPECT_STREQ(d.strName, "Core Test Class Key Device");
        EXPECT_STREQ(d.strProblemCode, "22");
        // Each & of the identifier comes back as $.
        EXPECT_STREQ(d.strHardwareId, "PCI\\VEN_C0DE$DEV_5A02$SUBSYS_00000000$REV_01");
    }
    EXPECT_EQ(ours, 1);
}

// Runs without the seeded devices. The expected values describe the one system the tests are run
// on, so another Windows version or a 64-bit build fails here.
TEST(CoreExports, GlobalStateOfThisSystem)
{
    CGlobalData* data = CGlobalData::Instance();
    EXPECT_EQ(data, CGlobalData::m_pGlobalData);
    EXPECT_TRUE(data->IsWow64()) << "the tests run as 32-bit programs on a 64-bit system";
    EXPECT_FALSE(data->IsWindows8Point1());
    EXPECT_EQ(data->GetOSversion(), 13);
    EXPECT_EQ(data->m_nSystemId, 13);
    EXPECT_STREQ(data->m_strSystem, "Windows 7 64-bit");
    EXPECT_EQ(data->GetDiskSystemItem(), 26);
    EXPECT_EQ(data->GetDiskSystemItemXXX(), 233);
    // The expected path is exactly 40 characters long, so the server part before it is left
    // unchecked.
    EXPECT_EQ(data->m_strDownloadUrl.Right(40), CString("/orsena/DriverFilesUploadFloder/Pallith/"));
    EXPECT_EQ(data->m_strIP, data->m_netInfo.strIP);
    EXPECT_EQ(data->m_strHostName, data->m_netInfo.strHostName);
    // Two empty names would also pass the comparison above.
    EXPECT_FALSE(data->m_strHostName.IsEmpty());
    tagPROXYSET proxy;
    data->SetProxy(TRUE, "127.0.0.1", 8080);
    data->GetProxy(&proxy);
    EXPECT_STREQ(proxy.strHost, "127.0.0.1");
    EXPECT_EQ(proxy.nPort, 8080u);
    EXPECT_TRUE(proxy.bEnable);
    // Releases the singleton, so data must not be used from here on.
    CGlobalData::Destory();
    EXPECT_TRUE(CGlobalData::m_pGlobalData == NULL);
    CGlobalData::Destory();  // a second release does nothing
    // Instance builds a new object after a release, which leaves later tests a usable one.
    EXPECT_NE(CGlobalData::Instance(), (CGlobalData*)NULL);
}

}  // namespace
