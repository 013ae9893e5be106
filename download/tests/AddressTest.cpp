// The file-server address lookup with the stand-ins of the parameter store and the address
// library (outside/Dunmore, outside/WebService), each pointed at files of this test.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "DownloadTestSupport.h"
#include "ZarvilAddress.h"

using namespace ztest;

namespace {

// Checks when GetFileDownAddress asks the address service and when it answers from the parameter
// store, with ini files and logs acting for both. The fixture points environment variables at
// files in a scratch folder. Serve sets the service's answer, Store and Stored write and read the
// store, and Fetches counts the logged service calls. DateStamp builds the dates that decide
// between the two paths. A test prepares store and service first, calls the lookup, then compares
// address, store and count.
std::string DateStamp(int daysBack, const char* time = "8:5:3") {
    SYSTEMTIME now;
    GetLocalTime(&now);
    FILETIME ft;
    SystemTimeToFileTime(&now, &ft);
    ULARGE_INTEGER t;
    t.LowPart = ft.dwLowDateTime;
    t.HighPart = ft.dwHighDateTime;
    // FILETIME counts 100 ns units, so one day is 24 * 3600 * 10,000,000. Subtracting there lets
    // month and year ends roll over: one day back from 1 March gives the last day of February.
    t.QuadPart -= (ULONGLONG)daysBack * 24 * 3600 * 10000000ULL;
    ft.dwLowDateTime = t.LowPart;
    ft.dwHighDateTime = t.HighPart;
    SYSTEMTIME day;
    FileTimeToSystemTime(&ft, &day);
    char text[64];
    sprintf(text, "%d-%d-%d %s", day.wYear, day.wMonth, day.wDay, time);
    return text;
}

// Counts occurrences anywhere in the text, so it equals the number of lines only while each line
// holds the prefix once. The prefix must not be empty, because the search advances by its length.
int CountLines(const std::string& text, const std::string& prefix) {
    int n = 0;
    size_t pos = 0;
    while ((pos = text.find(prefix, pos)) != std::string::npos) {
        ++n;
        pos += prefix.size();
    }
    return n;
}

class Address : public ::testing::Test {
protected:
    // The folder comes first because the four paths are built from it. It holds no store.ini yet,
    // so a test starts without stamp or address.
    void SetUp() override {
        dir_ = ScratchFolder();
        store_ = dir_ + "store.ini";
        storeLog_ = dir_ + "store.log";
        service_ = dir_ + "service.ini";
        serviceLog_ = dir_ + "service.log";
        SetEnvironmentVariableA("DUNMORE_STORE", store_.c_str());
        SetEnvironmentVariableA("DUNMORE_LOG", storeLog_.c_str());
        SetEnvironmentVariableA("WEBSERVICE_CONFIG", service_.c_str());
        SetEnvironmentVariableA("WEBSERVICE_LOG", serviceLog_.c_str());
        Serve("files.test", "8080", "drivers", 0);
    }
    void Serve(const char* host, const char* port, const char* path, int result) {
        WritePrivateProfileStringA("FileServer", "Host", host, service_.c_str());
        WritePrivateProfileStringA("FileServer", "Port", port, service_.c_str());
        WritePrivateProfileStringA("FileServer", "Path", path, service_.c_str());
        WritePrivateProfileStringA("FileServer", "Result", std::to_string(result).c_str(), service_.c_str());
    }
    void Store(const char* key, const std::string& value) {
        WritePrivateProfileStringA("SysParam", key, value.c_str(), store_.c_str());
    }
    std::string Stored(const char* key) {
        char text[512] = {0};
        GetPrivateProfileStringA("SysParam", key, "<none>", text, sizeof text, store_.c_str());
        return text;
    }
    int Fetches() { return CountLines(ReadFileBytes(serviceLog_), "GetFileServerAddress"); }
    std::string dir_, store_, storeLog_, service_, serviceLog_;
};

TEST_F(Address, FetchedAtMostOncePerDay) {
    struct Case {
        const char* name;
        std::string stamp;   // "" leaves the entry out
        const char* stored;
        bool fetch;
        const char* result;
    } cases[] = {
        {"today with address", DateStamp(0), "http://kept:1/x/", false, "http://kept:1/x/"},
        {"yesterday", DateStamp(1), "http://old:1/x/", true, "http://files.test:8080/drivers/"},
        {"no stamp", "", "http://old:1/x/", true, "http://files.test:8080/drivers/"},
        {"unreadable stamp", "yesterday-ish", "http://old:1/x/", true, "http://files.test:8080/drivers/"},
        {"today but empty address", DateStamp(0), "", true, "http://files.test:8080/drivers/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the previous row's stamp would survive into the "no stamp" row, and its
        // logged call would add to this row's count.
        DeleteFileA(store_.c_str());
        DeleteFileA(serviceLog_.c_str());
        if (!c.stamp.empty()) Store("UpdateServerAddressTime", c.stamp);
        Store("FileDownServiceAddress", c.stored);
        EXPECT_STREQ(GetFileDownAddress().GetString(), c.result);
        EXPECT_EQ(Fetches(), c.fetch ? 1 : 0);
        EXPECT_EQ(Stored("FileDownServiceAddress"), c.result);
        std::string stamp = Stored("UpdateServerAddressTime");
        if (c.fetch) {
            EXPECT_EQ(stamp.substr(0, stamp.find(' ')), DateStamp(0).substr(0, DateStamp(0).find(' ')));
            // In the empty-address row both stamps carry today's date, so only the time tells the
            // new stamp from the prepared 8:5:3.
            EXPECT_NE(stamp, c.stamp);
        } else {
            EXPECT_EQ(stamp, c.stamp);
        }
    }
}

TEST_F(Address, PartsAreStrippedOfSlashesAndBackslashes) {
    Serve("/files.test/", "\\8080\\", "\\drivers/", 0);
    EXPECT_STREQ(GetFileDownAddress().GetString(), "http://files.test:8080/drivers/");
    Serve("//a.test", "81/", "/\\deep\\/", 0);
    // The first lookup stored today's stamp and an address, which would be returned again.
    // Yesterday's stamp forces the fetch that sees the new parts.
    Store("UpdateServerAddressTime", DateStamp(1));
    EXPECT_STREQ(GetFileDownAddress().GetString(), "http://a.test:81/deep/");
}

TEST_F(Address, FailedFetchStoresEmptyAddressAndFetchesAgain) {
    Serve("files.test", "8080", "drivers", 1);
    EXPECT_STREQ(GetFileDownAddress().GetString(), "");
    EXPECT_EQ(Stored("FileDownServiceAddress"), "");
    std::string stamp = Stored("UpdateServerAddressTime");
    // A failed fetch is stamped with today's date too, so it is the empty address that makes the
    // next call fetch again.
    EXPECT_EQ(stamp.substr(0, stamp.find(' ')), DateStamp(0).substr(0, DateStamp(0).find(' ')));
    EXPECT_STREQ(GetFileDownAddress().GetString(), "");
    EXPECT_EQ(Fetches(), 2);
    Serve("files.test", "8080", "drivers", 0);
    EXPECT_STREQ(GetFileDownAddress().GetString(), "http://files.test:8080/drivers/");
    EXPECT_EQ(Fetches(), 3);
}

TEST_F(Address, StampWrittenWithoutLeadingZeros) {
    GetFileDownAddress();
    std::string stamp = Stored("UpdateServerAddressTime");
    int y, mo, d, h, mi, s;
    ASSERT_EQ(sscanf(stamp.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s), 6) << stamp;
    char expected[64];
    // Reading "08" gives 8, which prints as "8", so a stamp with leading zeros would not survive
    // this round trip unchanged.
    sprintf(expected, "%d-%d-%d %d:%d:%d", y, mo, d, h, mi, s);
    EXPECT_EQ(stamp, expected);
}

}  // namespace
