// The catalogue worker against the stand-in's web service (through the real Corvane.dll) and
// its files; and a batch download in a program folder without the download library. This
// program runs from a folder of its own, with copies of the libraries and a settings file of
// the web-service library that points at the stand-in.
#include <gtest/gtest.h>

#include <shlobj.h>

#include "DownloadConfigFile.h"
#include "DownloadEveryDriver.h"
#include "GlobalData.h"
#include "ListTestSupport.h"
#include "SharedHelpers.h"
#include "StandIn.h"
#include "TessaroProcessor.h"

using namespace app_test;

namespace {

// The run id in these paths keeps the replies, faults and request counts of one run apart from
// those of another run that uses the same server folder.
std::string SoapPrefix() { return "/soaptest/app-" + RunId(); }
std::string SnService() { return SoapPrefix() + "/webservice/WebNewCDWebService.asmx"; }
std::string CatalogueBase() { return "/app-" + RunId() + "/Pallith/"; }

CString WwwFile(const std::string& path)
{
    // One string serves as both URL path and file path. It starts with a slash, so it can follow
    // the folder name directly, and the slashes are then turned for Windows. The folder is created
    // here so that a caller can write the file at once.
    CString file = CString(StandIn::WwwDir().c_str()) + path.c_str();
    file.Replace('/', '\\');
    SHCreateDirectoryExA(NULL, file.Left(file.ReverseFind('\\')), NULL);
    return file;
}

// Corvane.dll beside this program reads its settings once, when the global object makes its
// clients: written before that, with short pauses between tries.
CGlobalData* Data()
{
    // Later calls return here and write no settings, since the library would not read them again.
    static CGlobalData* data = NULL;
    if (data != NULL)
        return data;
    WriteBytes(GetModuleDirectory() + "Corvane.ini", StandIn::WebServiceIni(SoapPrefix()));
    data = CGlobalData::Instance();
    // The worker adds the catalogue number and the file name to this base, so number P1001 is
    // fetched from the base plus "P1001/DriverDiskConfig.xml".
    data->m_strDownloadUrl = StandIn::Url(CatalogueBase()).c_str();
    return data;
}

void SetAnswer(const std::string& result)
{
    // The result goes into the XML as it stands, without escaping, so a caller must not pass text
    // that contains < or &.
    std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                       "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><GetTessaroResponse "
                       "xmlns=\"http://tempuri.org/\"><GetTessaroResult>" +
                       result + "</GetTessaroResult></GetTessaroResponse></soap:Body></soap:Envelope>";
    WriteBytes(WwwFile(SnService() + ".reply"), body);
}

void ClearAnswer() { DeleteFileA(WwwFile(SnService() + ".reply")); }

// What is left of one worker run, copied out of the worker and its record before both are deleted.
struct Outcome {
    BOOL succeeded = FALSE;
    int reason = -1;
    CString number, folder;
    std::string newLog;  // what the job appended to DataLog.log
};

// Runs one job from start to end and owns both the worker and its record. The waits use EXPECT,
// not ASSERT, so that the function still reaches its clean-up and returns an outcome when one of
// them times out.
Outcome RunCatalogueWorker(const char* reader)
{
    CGlobalData* data = Data();
    data->SetReader(reader);
    CString log = data->GetCacheFilePath() + "DataLog.log";
    // The log is shared by all runs, so its size beforehand marks where this job's lines begin.
    // The job may only append: substr throws if the log has become shorter than this.
    size_t before = ReadBytes(log).size();
    RecorderWindow owner;
    CConfigDataParameter* record = new CConfigDataParameter;
    CDownloadConfigFile* worker = new CDownloadConfigFile(&owner, WM_WORKER_NOTIFY, record);
    // The record and the worker point at each other, and the link back is set before Start so that
    // it is there when the job reports.
    record->worker = worker;
    worker->Start();
    Outcome outcome;
    EXPECT_TRUE(PumpUntil(60000, [&] { return !owner.received.empty(); }));
    // The report arrives while the thread may still be running. The worker can be deleted only
    // after the thread has ended, and its results are read after that too.
    EXPECT_TRUE(PumpUntil(10000, [&] { return worker->HasEnded() != FALSE; }));
    // After a timeout the list is empty and must not be indexed.
    if (!owner.received.empty()) {
        EXPECT_EQ(owner.received[0].wParam, (WPARAM)NOTIFY_CONFIG_DONE);
        EXPECT_EQ(owner.received[0].lParam, (LPARAM)record);
    }
    outcome.succeeded = worker->Succeeded();
    outcome.reason = record->nFailReason;
    outcome.number = record->strDiskNum;
    outcome.folder = record->strDiskFolder;
    outcome.newLog = ReadBytes(log).substr(before);
    delete worker;
    delete record;
    return outcome;
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
int CountOf(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(CatalogueWorker, FindsTheNumberOfThisSystem)
{
    // Each item is number@system, and the last @ separates the two: "33@1@25" gives number "33@1"
    // for system 25. The system must match exactly, so 22@26 is no answer for 25. When two items
    // fit, as in "44@25,55@25", the first one wins.
    struct Case {
        const char* answer;
        int system;
        BOOL found;
        const char* number;
    } cases[] = {
        {"11@2,22@25", 25, TRUE, "22"}, {"11@2,22@25", 2, TRUE, "11"}, {"11@2,22@26", 25, FALSE, ""},
        {"33@1@25", 25, TRUE, "33@1"},  {"", 25, FALSE, ""},            {"44@25,55@25", 25, TRUE, "44"},
    };
    for (const Case& c : cases) {
        CString number;
        EXPECT_EQ(CDownloadConfigFile::FindCatalogueNumber(c.answer, c.system, number), c.found) << c.answer;
        if (c.found) {
            EXPECT_STREQ(number, c.number) << c.answer;
        }
    }
}

TEST(CatalogueWorker, DownloadsTheCatalogueLineByLine)
{
    ClearAnswer();
    CString catalogue = Data()->GetCacheFilePath() + "DriverDiskConfig.xml";
    // Each line of the input ends differently: a normal ending, a bare line feed, a doubled
    // carriage return and no ending at all. The saved file must have exactly one CR LF after each
    // of the four lines.
    WriteBytes(WwwFile(CatalogueBase() + "P1001/DriverDiskConfig.xml"), "<a>\r\n<b>\n<c>\r\r\n<d>");
    Outcome outcome = RunCatalogueWorker("1001");
    EXPECT_TRUE(outcome.succeeded);
    EXPECT_STREQ(outcome.number, "P1001");
    EXPECT_STREQ(outcome.folder, "P1001");
    EXPECT_EQ(ReadBytes(catalogue), "<a>\r\n<b>\r\n<c>\r\n<d>\r\n");
    // A download that works at the first try leaves nothing in the log.
    EXPECT_EQ(outcome.newLog, "");
}

TEST(CatalogueWorker, EachFailureHasItsReason)
{
    int system = Data()->GetDiskSystemItem();
    // One more than this machine's system number, so an answer made only of such items can never
    // match, whatever machine runs the test.
    std::string other = std::to_string(system + 1);
    struct Case {
        const char* name;
        std::string answer;  // empty: the service fails
        int reason;
        // The exact text the job must append; empty means that it logs nothing.
        std::string log;
    } cases[] = {
        {"the service fails", "", CConfigDataParameter::FAIL_QUERY, ""},
        {"no number for this system", "11@" + other + ",22@" + other, CConfigDataParameter::FAIL_NO_CATALOGUE,
         "没有在返回的众多光盘号[11@" + other + ",22@" + other + "]里找到对应的光盘号[" + std::to_string(system) +
             "]\r\n"},
        {"a number that is no folder name", "..\\up@" + std::to_string(system),
         CConfigDataParameter::FAIL_NO_CATALOGUE, "返回的光盘号不是合法的文件夹名[..\\up]\r\n"},
    };
    for (const Case& c : cases) {
        if (c.answer.empty())
            StandIn::SetFault(SnService(), "status", 0, 0, 500);
        else
            SetAnswer(c.answer);
        Outcome outcome = RunCatalogueWorker("1001");
        // Both the fault and the reply are removed after each case, whichever was set, so that
        // neither reaches the next one.
        StandIn::ClearFault(SnService());
        ClearAnswer();
        EXPECT_FALSE(outcome.succeeded) << c.name;
        EXPECT_EQ(outcome.reason, c.reason) << c.name;
        EXPECT_EQ(outcome.newLog, c.log) << c.name;
    }
}

// Seven tries, each failure logged; an error page is never saved as the catalogue.
TEST(CatalogueWorker, SevenTriesAndNoErrorPageSaved)
{
    ClearAnswer();
    CString catalogue = Data()->GetCacheFilePath() + "DriverDiskConfig.xml";
    // An old file is put in place first, to show that a failed download does not leave it behind
    // to be taken for the new catalogue.
    WriteBytes(catalogue, "old catalogue");
    std::string missing = CatalogueBase() + "Demo0001/DriverDiskConfig.xml";
    // This reader leads to number Demo0001, for which no file was put on the server, so each try
    // gets a 404.
    Outcome outcome = RunCatalogueWorker("no-such-machine");
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_EQ(outcome.reason, CConfigDataParameter::FAIL_DOWNLOAD);
    // The question mark after the address belongs to the expected text: the logged address carries
    // a query, while the server counts requests by the path alone.
    EXPECT_EQ(CountOf(outcome.newLog, "下载驱动主策略文件失败[" + StandIn::Url(missing) + "?"), 7) << outcome.newLog;
    EXPECT_EQ(CountOf(outcome.newLog, "][Error:0]*2.\r\n"), 7);
    // Seven log lines and seven requests together show that each logged failure was a real try
    // that reached the server.
    EXPECT_EQ(StandIn::RequestCount(missing), 7);
    EXPECT_EQ(GetFileAttributesA(catalogue), INVALID_FILE_ATTRIBUTES) << "neither the old catalogue nor the 404 page";

    // Three error pages, then the catalogue.
    std::string path = CatalogueBase() + "P1001/DriverDiskConfig.xml";
    WriteBytes(WwwFile(path), "<catalogue/>");
    StandIn::SetFault(path, "status", 0, 3, 503);
    // The fourth try gets the file, so the log shows three failures and the run still succeeds.
    // The saved text gains the line ending that the served file lacks.
    outcome = RunCatalogueWorker("1001");
    EXPECT_TRUE(outcome.succeeded);
    EXPECT_EQ(CountOf(outcome.newLog, "下载驱动主策略文件失败["), 3) << outcome.newLog;
    EXPECT_EQ(ReadBytes(catalogue), "<catalogue/>\r\n");
}

// Without Zarvil.dll nothing starts: no row is registered as a task, and the batch ends at once.
TEST(BatchWithoutDownloadLibrary, EndsAtOnceWithTheRowsToDownload)
{
    // The global object must first be made through Data(), so that the settings file exists before
    // anything else asks for it.
    Data();
    UseDownloadFolder("nozarvil");
    ListHostWindow host;
    std::vector<tagCONFIGITEM*> entries;
    for (int i = 0; i < 3; ++i)
        entries.push_back(NewEntry(("N" + std::to_string(i)).c_str(), StandIn::Url("/gen/100.bin").c_str()));
    host.list.FillDriverList(entries);
    CDownloadParameter* record = new CDownloadParameter;
    // Row 0 is the group header, so the three entries are rows 1 to 3.
    record->rows = {1, 2, 3};
    record->pListCtrl = &host.list;
    CDownloadEveryDriver* worker = new CDownloadEveryDriver(&host, WM_WORKER_NOTIFY, record);
    record->worker = worker;
    worker->Start();
    ASSERT_TRUE(PumpUntil(5000, [&] { return !host.notes.empty(); }));
    EXPECT_EQ(host.notes[0].wParam, (WPARAM)NOTIFY_DOWNLOADS_DONE);
    // The batch counts as successful although no row was downloaded; what happened to a row is
    // seen only in its own state.
    EXPECT_TRUE(worker->Succeeded());
    EXPECT_EQ(CGlobalData::Instance()->GetAssembleTaskCount(), 0u);
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(host.list.GetItem(row)->state, ITEM_TO_DOWNLOAD) << row;
        EXPECT_EQ(host.list.GetItem(row)->taskId, 0u) << row;
    }
    // The report does not mean that the thread has ended, so this wait must come before the worker
    // is deleted. The record goes after the worker, which was given a pointer to it.
    PumpUntil(5000, [&] { return worker->HasEnded() != FALSE; });
    delete worker;
    delete record;
    // Filling the list does not hand over the entries, so the test deletes them itself.
    for (size_t i = 0; i < entries.size(); ++i)
        delete entries[i];
}

}  // namespace
