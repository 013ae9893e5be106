// Shared pieces of the catalogue tests: the machine the decision fixture is written for,
// fixture and temporary files.
#pragma once
#include <stdio.h>
#include <string>
#include "FakeMachine.h"
#include "GlobalData.h"
#include "TessaroProcessor.h"

// The fixture catalogues lie in "core_fixtures" beside the test program.
inline CString CoreFixture(const char* name)
{
    char path[MAX_PATH] = {0};
    GetModuleFileNameA(NULL, path, MAX_PATH);
    CString folder(path);
    // Keeps everything up to and including the last backslash: "C:\t\core.exe" gives "C:\t\". The
    // fixtures are thus found whatever the current folder is.
    folder = folder.Left(folder.ReverseFind('\\') + 1);
    return folder + "core_fixtures\\" + name;
}

// Returns the bytes unchanged, line ends included. A file that cannot be opened gives the same
// empty text as an empty file, so callers that need the file must check for that.
inline std::string ReadFileBytes(const char* path)
{
    std::string bytes;
    FILE* file = fopen(path, "rb");
    if (file == NULL)
        return bytes;
    char buffer[65536];
    size_t got;
    // Appends just the bytes each read delivered, so zero bytes and a short last block are kept
    // correctly.
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    fclose(file);
    return bytes;
}

// A file in the temporary folder, removed by the destructor.
class TempFile {
public:
    explicit TempFile(const std::string& bytes = std::string())
    {
        char folder[MAX_PATH] = {0}, path[MAX_PATH] = {0};
        GetTempPathA(MAX_PATH, folder);
        // With 0 as the number, Windows picks an unused name and creates the file at once, so the
        // file exists even when no bytes are given.
        GetTempFileNameA(folder, "cat", 0, path);
        m_path = path;
        Write(bytes);
    }
    ~TempFile() { DeleteFileA(m_path); }
    // Opening with "wb" empties the file first, so a second call replaces the contents.
    void Write(const std::string& bytes)
    {
        FILE* file = fopen(m_path, "wb");
        if (file != NULL) {
            fwrite(bytes.data(), 1, bytes.size(), file);
            fclose(file);
        }
    }
    const char* Path() const { return m_path; }

private:
    CString m_path;
};

// The machine of the decision fixture: Windows 7 64-bit, reader R1AB2C3D4E5F6G, seven devices
// and three installed programs.
class CatalogueMachine {
public:
    FakeMachine machine;

    // The global data is one shared object that outlives the test, so the old values must be saved
    // before the first is overwritten.
    CatalogueMachine()
    {
        data = CGlobalData::Instance();
        m_savedSystem = data->m_strSystem;
        m_savedReader = data->m_strReader;
        m_savedUrl = data->m_strDownloadUrl;
        m_savedDownloads = data->m_strDownloadPath;
        data->m_strDownloadPath = kDownloadFolder;
        data->SetSystemString("Windows 7 64-bit");
        data->SetReader("R1AB2C3D4E5F6G");
        data->m_strDownloadUrl = "http://dl.test/base/";
        // The wireless device has neither provider nor version, which makes its driver text
        // "unknown". The Bluetooth device has both and still reports a problem below, so the two
        // cases can be told apart.
        machine.devices.devices = {
            FakeDevice("PCI\\VEN_8086&DEV_1E3A&SUBSYS_21FA0F3C&REV_04", "Chipset", "Intel", "9.3.0.1020"),
            FakeDevice("HDAUDIO\\FUNC_01&VEN_10EC&DEV_0269&SUBSYS_0F3C21FA&REV_1002", "Audio", "Realtek", "6.0.1.6662"),
            FakeDevice("USB\\VID_046D&PID_C52B&MI_00", "Receiver", "Microsoft", "6.1.7600.16385"),
            FakeDevice("PCI\\VEN_168C&DEV_0032", "Wireless", NULL, NULL, "{0BAD0BAD-0000-0000-0000-000000000000}"),
            FakeDevice("ACPI\\PNP0C0A", "Battery", "Microsoft", "6.1.7600.16385"),
            FakeDevice("PCI\\VEN_10DE&DEV_0DF4&SUBSYS_00000000", "Video", "NVIDIA", "8.17.12.9573"),
            FakeDevice("PCI\\VEN_14E4&DEV_4727", "Bluetooth", "Broadcom", "5.0"),
        };
        // The keys must repeat the full hardware identifiers of the devices above, not the reduced
        // ones.
        machine.status.problems["PCI\\VEN_168C&DEV_0032"] = 28;
        machine.status.problems["PCI\\VEN_14E4&DEV_4727"] = 28;
        // "Orsena Tools" stands in both views with different versions, so an entry for it is
        // compared twice.
        machine.software.view64 = {FakeProgram("Orsena Help", "2.1.0"), FakeProgram("Orsena Tools", "1.0")};
        machine.software.view32 = {FakeProgram("Orsena Tools", "1.5")};
    }
    ~CatalogueMachine()
    {
        data->m_strSystem = m_savedSystem;
        data->m_strReader = m_savedReader;
        data->m_strDownloadUrl = m_savedUrl;
        data->m_strDownloadPath = m_savedDownloads;
    }
    // A copy would restore the saved settings a second time from its own destructor, so copying is
    // ruled out.
    CatalogueMachine(const CatalogueMachine&) = delete;
    CatalogueMachine& operator=(const CatalogueMachine&) = delete;

    // The download folder: packages of catalogue 1234 go to "C:\Downloads\1234\".
    static constexpr const char* kDownloadFolder = "C:\\Downloads\\";
    CGlobalData* data;

private:
    CString m_savedSystem, m_savedReader, m_savedUrl, m_savedDownloads;
};

// A catalogue of one DiskInfo and the given container contents.
inline std::string Catalogue(const std::string& drivers, const std::string& programs = "",
                             const std::string& diskNum = "1234")
{
    // The arguments go in without escaping: callers pass ready markup, and may pass broken markup
    // on purpose.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Config><DiskInfo><DiskNum>" + diskNum +
           "</DiskNum><DiskName>N</DiskName></DiskInfo><Driver>" + drivers + "</Driver><Software>" +
           programs + "</Software></Config>";
}
