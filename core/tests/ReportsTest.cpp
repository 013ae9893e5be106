// The usage reports through the real web-service library, as the server stand-in received
// them. This program runs from a folder of its own ("core_reports" beside the other tests)
// with a copy of Corvane.dll, whose settings file it writes before the global object exists.
#include <gtest/gtest.h>
#include <tinyxml.h>
#include <string>
#include <vector>
#include "GlobalData.h"
#include "StandIn.h"

namespace {

const char kLogService[] = "/webservice/CDLogWebService.asmx";

// The stand-in keeps its request logs for its whole run, and Wine reuses small process ids:
// the start tick tells this process's requests from an earlier one's.
std::string Prefix()
{
    static const std::string prefix =
        "/soaptest/coredl-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount());
    return prefix;
}

std::string LogPath()
{
    return Prefix() + kLogService;
}

// Points the library copy beside this program at the stand-in, with short pauses.
CGlobalData* Data()
{
    static CGlobalData* data = NULL;
    if (data != NULL)
        return data;
    char program[MAX_PATH] = {0};
    GetModuleFileNameA(NULL, program, MAX_PATH);
    std::string ini(program);
    ini = ini.substr(0, ini.rfind('\\') + 1) + "Corvane.ini";
    std::string text = StandIn::WebServiceIni(Prefix());
    HANDLE file = CreateFileA(ini.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD written = 0;
    WriteFile(file, text.data(), (DWORD)text.size(), &written, NULL);
    CloseHandle(file);

    data = CGlobalData::Instance();
    data->m_strReader = "R1AB2C3D4E5F6G";
    data->m_strSystem = "Windows 7 64-bit";
    data->m_strClientVersion = "3.5.0.1225";
    data->m_strIP = "10.1.2.3";
    data->m_strHostName = "HOSTNAME1";
    data->m_strMac = "00-11-22-33-44-55";
    return data;
}

// The stand-in's texts are UTF-8; the reports' are in the ANSI code page.
std::string ToAnsi(const char* utf8)
{
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, NULL, 0);
    std::wstring wide(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &wide[0], n);
    int m = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, NULL, 0, NULL, NULL);
    std::string ansi(m, '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, &ansi[0], m, NULL, NULL);
    ansi.resize(strlen(ansi.c_str()));
    return ansi;
}

// The element texts of the call with this index, in their order, and the method name.
struct Call {
    std::string method;
    std::vector<std::string> values;
};

Call Received(int index)
{
    Call call;
    StandIn::Reply reply = StandIn::Request(LogPath(), index);
    TiXmlDocument doc;
    doc.Parse(reply.body.c_str(), NULL, TIXML_ENCODING_UTF8);
    TiXmlElement* root = doc.RootElement();
    TiXmlElement* body = root != NULL ? root->FirstChildElement() : NULL;
    while (body != NULL && std::string(body->Value()).find("Body") == std::string::npos)
        body = body->NextSiblingElement();
    TiXmlElement* method = body != NULL ? body->FirstChildElement() : NULL;
    if (method == NULL)
        return call;
    call.method = method->Value();
    for (TiXmlElement* e = method->FirstChildElement(); e != NULL; e = e->NextSiblingElement())
        call.values.push_back(ToAnsi(e->GetText() != NULL ? e->GetText() : ""));
    return call;
}

// Waits until the stand-in has received `count` calls (the queued ones go out in order).
bool WaitForCalls(int count)
{
    for (int i = 0; i < 500; ++i) {
        if (StandIn::RequestCount(LogPath()) >= count)
            return true;
        Sleep(20);
    }
    return false;
}

class CoreReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = Data();
        ASSERT_TRUE(data->m_pSoapObject != NULL) << "Corvane.dll beside the test was not loaded";
        data->SetTessaroType(0);
        data->m_strDiskFolder = "DISK42";
        base = StandIn::RequestCount(LogPath());
    }
    void TearDown() override { data->SetTessaroType(0); }
    CGlobalData* data = nullptr;
    int base = 0;
};

typedef std::vector<std::string> Values;

TEST_F(CoreReports, EachReportSendsItsValuesInOrder)
{
    data->Log_Download("声卡驱动", "id-7", "1");
    data->Log_Install("Chipset", "id-8");
    data->Log_Hardware("PCI$VEN_8086", "Wireless", "28");
    data->Log_Software("Tools", "1.2");
    data->Log_HDConfig("c", "m", "v", "d", "s", "n", "b", "ca", "f", "di", "ba", "cd", "bi", "u", "p", "mi",
                       "o", "bt", "mo", "ie");
    data->Log_PluginsInstall("1", "2.0");
    data->Log_Startup(12);
    ASSERT_TRUE(WaitForCalls(base + 7));

    struct Expected {
        const char* method;
        Values values;
    } expected[] = {
        {"CDDownLoadLogNew", {"R1AB2C3D4E5F6G", "3.5.0.1225", "DISK42", "声卡驱动", "id-7", "10.1.2.3", "1"}},
        {"CDInstallLog", {"R1AB2C3D4E5F6G", "Windows 7 64-bit", "DISK42", "Chipset", "id-8", "10.1.2.3"}},
        {"LogHardware", {"R1AB2C3D4E5F6G", "HOSTNAME1", "", "Wireless", "PCI$VEN_8086", "28",
                         "00-11-22-33-44-55", "10.1.2.3", "Windows 7 64-bit"}},
        {"LogSoftware", {"R1AB2C3D4E5F6G", "HOSTNAME1", "", "Tools", "1.2", "00-11-22-33-44-55", "10.1.2.3",
                         "Windows 7 64-bit"}},
        {"LogHDConfig", {"R1AB2C3D4E5F6G", "", "", "", "c", "m", "v", "d", "s", "n", "b", "ca", "f", "di", "ba",
                         "cd", "bi", "u", "p", "mi", "o", "bt", "mo", "ie"}},
        {"QuilloLog", {"R1AB2C3D4E5F6G", "1", "2.0"}},
        {"CDRunLogNewV2", {"R1AB2C3D4E5F6G", "Windows 7 64-bit", "1", "DISK42", "10.1.2.3", "3.5.0.1225", "12",
                           "Other"}},
    };
    // The two reports that wait for their answer may overtake the queued ones.
    std::vector<Call> calls;
    for (int i = 0; i < 7; ++i)
        calls.push_back(Received(base + i));
    for (const Expected& e : expected) {
        bool found = false;
        for (const Call& c : calls) {
            if (c.method != e.method)
                continue;
            found = true;
            // The configuration report carries the library's own access value besides ours.
            Values values;
            for (const std::string& v : c.values)
                if (v != "TestAccess012345")
                    values.push_back(v);
            EXPECT_EQ(values, e.values) << e.method;
        }
        EXPECT_TRUE(found) << e.method;
    }
}

TEST_F(CoreReports, StartReportRunModesAndTheDefaultCatalogue)
{
    struct Row {
        int mode;
        const char* diskFolder;
        const char* catalogue;
        const char* local;
    } rows[] = {{3, "DISK42", "DISK42", "Local"},
                {0, "", "DriverDiskConfig.xml", "Other"},
                {1, "DISK42", "DISK42", "Other"}};
    int n = base;
    for (const Row& r : rows) {
        data->SetTessaroType(r.mode);
        data->m_strDiskFolder = r.diskFolder;
        data->Log_Startup(3);
        ASSERT_TRUE(WaitForCalls(++n)) << r.mode;
        Call c = Received(n - 1);
        ASSERT_EQ(c.method, "CDRunLogNewV2");
        ASSERT_GE(c.values.size(), 8u);
        EXPECT_EQ(c.values[3], r.catalogue) << r.mode;
        EXPECT_EQ(c.values[6], "3") << r.mode;
        EXPECT_EQ(c.values[7], r.local) << r.mode;
    }
}

TEST_F(CoreReports, RunModeOneSendsOnlyTheStartReport)
{
    data->SetTessaroType(TESSARO_TYPE_OFFLINE);
    data->Log_Download("n", "i", "1");
    data->Log_Install("n", "i");
    data->Log_Hardware("h", "d", "1");
    data->Log_Software("s", "1");
    data->Log_HDConfig("", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "");
    data->Log_PluginsInstall("1", "1");
    data->Log_Startup(1);
    ASSERT_TRUE(WaitForCalls(base + 1));
    Sleep(300);
    EXPECT_EQ(StandIn::RequestCount(LogPath()), base + 1);
    EXPECT_EQ(Received(base).method, "CDRunLogNewV2");
}

TEST_F(CoreReports, NothingIsSentWithoutTheLoggingClient)
{
    IMSSoapHelper* client = data->m_pSoapObject;
    data->m_pSoapObject = NULL;
    data->Log_Startup(1);
    data->Log_Install("n", "i");
    data->m_pSoapObject = client;
    data->Log_PluginsInstall("marker", "1");
    ASSERT_TRUE(WaitForCalls(base + 1));
    Sleep(300);
    EXPECT_EQ(StandIn::RequestCount(LogPath()), base + 1);
    EXPECT_EQ(Received(base).method, "QuilloLog");
}

}  // namespace
