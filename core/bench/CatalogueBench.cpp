// Time of CTessaroProcessor::LoadFromXML on a generated catalogue of 5,000 entries against
// 300 devices and 500 installed programs, as a ratio to parsing the same file with TinyXML
// alone in the same run. The matching must cost look-ups, not entries x devices x items.
#include <windows.h>
#include <stdio.h>
#include <algorithm>
#include <string>
#include <vector>
#include <tinyxml.h>
#include "FakeMachine.h"
#include "GlobalData.h"
#include "TessaroProcessor.h"

namespace {

// The first four fifths of the entries, 0 to 3999, are drivers and the remaining 1,000 are
// programs.
const int kEntries = 5000;
const int kDevices = 300;
const int kPrograms = 500;
const int kRuns = 7;

// The mask guarantees four digits, which fit the buffer: 0x1005 gives "1005" and 5 gives "0005".
std::string Hex4(unsigned value)
{
    char text[8];
    sprintf(text, "%04X", value & 0xFFFF);
    return text;
}

// Builds the whole catalogue in memory. The content depends only on the constants, so runs can be
// compared with each other.
std::string GenerateCatalogue()
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DriverDiskConfig><DiskInfo><DiskNum>5000</DiskNum>"
                      "<DiskName>\xE5\x9F\xBA\xE5\x87\x86</DiskName></DiskInfo>\n<Driver>\n";
    char line[2048];
    for (int i = 0; i < kEntries; ++i) {
        // At entry 4000 the driver section is closed and the software section opened; the closing
        // tag after the loop belongs to the latter.
        if (i == kEntries * 4 / 5)
            xml += "</Driver>\n<Software>\n";
        bool program = i >= kEntries * 4 / 5;
        // Numbers run from 0 to 599 and only those below 300 exist in FillMachine. Entry 1 gets 7,
        // which is present; entry 50 gets 350, which is not. As 7 and 600 share no factor, all
        // numbers are used.
        unsigned device = (unsigned)(i * 7) % (kDevices * 2);  // half of them are not present
        // The first hardware id may match a device. The second starts at 0x9000, above every
        // vendor number in FillMachine, so it never does. Every tenth entry also lists a vendor
        // number alone, and the others have FFFF there.
        sprintf(line,
                "<Item><Id>pkg%05d</Id><Name>%s %d \xE9\xA9\xB1\xE5\x8A\xA8</Name><Desc>d</Desc>"
                "<Part>\xE9\x83\xA8\xE4\xBB\xB6 %d</Part><MainFile>pkg%05d\\setup.exe</MainFile>"
                "<CommandLine>/s</CommandLine><Version>%d.%d.0.1</Version><Size>%d</Size>"
                "<GUID>{%08X-0000-0000-0000-000000000000}</GUID><Timeout>600</Timeout>"
                "<RestartCount>%d</RestartCount><ProgIdentity>%d</ProgIdentity><IsNormal>%d</IsNormal>"
                "<DeviceBus>PCI</DeviceBus><CoreVersion>%d.%d</CoreVersion><PackageSize>%d</PackageSize>"
                "<System><s>Windows 7</s><s>Windows 8</s><s>Windows XP</s></System>"
                "<KelvothNo><k></k></KelvothNo>"
                "<Hardid><h>%s_%s</h><h>%s_%s</h><h>%s</h></Hardid>"
                "<VendorID><v>Vendor%u</v><v>Microsoft</v></VendorID></Item>\n",
                i, program ? "Program" : "Driver", i, i, i, i % 9, i % 5, 1000 + i, i,
                program ? 1 : 0, program ? 1 : 0, i % 3 == 0 ? 1 : 0, i % 9, i % 4, 2000 + i,
                Hex4(0x1000 + device).c_str(), Hex4(device).c_str(),
                Hex4(0x9000 + i).c_str(), Hex4(i).c_str(),
                i % 10 == 0 ? Hex4(0x1000 + device).c_str() : "FFFF",
                device % 17);
        xml += line;
    }
    xml += "</Software>\n</DriverDiskConfig>\n";
    return xml;
}

void FillMachine(FakeMachine& machine)
{
    char id[128], name[64], provider[64];
    for (int i = 0; i < kDevices; ++i) {
        // Uses the catalogue's formula, so device 5 is VEN_1005 and DEV_0005 on both sides.
        // Changing one side alone would leave nothing to match.
        sprintf(id, "PCI\\VEN_%s&DEV_%s&SUBSYS_00000000&REV_01", Hex4(0x1000 + i).c_str(), Hex4(i).c_str());
        sprintf(name, "Device %d", i);
        // The catalogue derives its vendor from the device number in the same way, modulo 17.
        sprintf(provider, "Vendor%d", i % 17);
        machine.devices.devices.push_back(FakeDevice(id, name, provider, "5.1.0.0"));
    }
    for (int i = 0; i < kPrograms; ++i) {
        // Names go 4000, 4002 and so on to 4998, so every second program of the catalogue has an
        // installed counterpart by number.
        sprintf(name, "Program %d \xC7\xFD\xB6\xAF", kEntries * 4 / 5 + i * 2);
        machine.software.view64.push_back(FakeProgram(name, "3.0"));
    }
}

// Milliseconds as a double, so spans below one millisecond are kept. The counter's frequency is
// fixed while the system runs and is asked for once.
double Now()
{
    static LARGE_INTEGER frequency = {};
    if (frequency.QuadPart == 0)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return (double)counter.QuadPart * 1000.0 / (double)frequency.QuadPart;
}

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty; with seven
// runs, index 3 is the true middle.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main()
{
    FakeMachine machine;
    FillMachine(machine);
    CGlobalData* data = CGlobalData::Instance();
    data->SetSystemString("Windows 7 64-bit");

    char folder[MAX_PATH] = {0}, path[MAX_PATH] = {0};
    GetTempPathA(MAX_PATH, folder);
    // With 0 as its number the call creates an empty file under a unique name, which is then
    // overwritten.
    GetTempFileNameA(folder, "cbn", 0, path);
    std::string xml = GenerateCatalogue();
    FILE* file = fopen(path, "wb");
    fwrite(xml.data(), 1, xml.size(), file);
    fclose(file);

    std::vector<double> parse, load;
    CTessaroProcessor processor;
    // A failure is only noted in the loop, so the temporary file is deleted on either outcome.
    BOOL loaded = TRUE;
    // Each run times both the plain parse and the full load, so a slow spell of the machine
    // affects both sides of the ratio.
    for (int run = 0; run < kRuns; ++run) {
        double start = Now();
        {
            // The block ends the document's life inside the timed span, so freeing the tree is
            // counted too.
            TiXmlDocument document;
            if (!document.LoadFile(path))
                loaded = FALSE;
        }
        parse.push_back(Now() - start);
        start = Now();
        if (!processor.LoadFromXML(path))
            loaded = FALSE;
        load.push_back(Now() - start);
    }
    DeleteFileA(path);
    if (!loaded) {
        printf("the generated catalogue did not load\n");
        return 1;
    }
    // The median keeps one disturbed run from shifting the result.
    double parseMs = Median(parse), loadMs = Median(load);
    printf("catalogue: %d entries, %.1f KB; %d devices, %d installed programs\n", kEntries,
           xml.size() / 1024.0, kDevices, kPrograms);
    printf("filed: %u drivers, %u programs, %u not applying\n", (unsigned)data->m_vecDriverItems.size(),
           (unsigned)data->m_vecSoftwareItems.size(), (unsigned)data->m_vecFailedItems.size());
    printf("TinyXML parse alone (median of %d): %.1f ms\n", kRuns, parseMs);
    printf("LoadFromXML (median of %d):         %.1f ms\n", kRuns, loadMs);
    // A ratio near 1 would mean that matching costs almost nothing beyond parsing. The figure is
    // only printed; the exit code tells whether the catalogue loaded.
    printf("ratio LoadFromXML / TinyXML parse: %.2f\n", loadMs / parseMs);
    return 0;
}
