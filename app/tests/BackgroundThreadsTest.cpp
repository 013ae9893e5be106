// The main window's background threads: the warranty and upgrade answers, the banner stamp and
// file, the software report's switch, the machine-information form and the warranty thread's
// hand-off to the window, against the stand-in's update server and fake web-service clients.
#include <gtest/gtest.h>

#include <GlobalData.h>
#include <IMSSoapHelper.h>
#include <NewSkinDlgEx.h>

#include <StandIn.h>

#include <atomic>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "BackgroundReports.h"
#include "BackgroundThreads.h"
#include "InstalledPrograms.h"
#include "ListTestSupport.h"
#include "MachineInfoUpload.h"
#include "OwnedHandles.h"
#include "SharedHelpers.h"
#include "SingleInstance.h"
#include "TessaroDlg.h"

using namespace app_test;

namespace {

// ---- the answers -----------------------------------------------------------------------------

TEST(WarrantyAnswer, PiecesAsTheServerWritesThem) {
  // Each row gives one whole answer and the fields expected from it; a field the answer leaves out
  // is expected as "" or 0. In the first row the value "2013-01-05 10:00:00" holds colons itself,
  // so a piece's name has to end at its first colon, and the time after the blank is dropped.
  // "per:40%" gives 40, "per:abc" gives 0.
  struct Case {
    const char* name;
    const char* answer;
    const char *start, *end, *days;
    int percentage;
    const char* model;
    int notebook;
  } cases[] = {
      {"full answer in braces",
       "{days:300,starttime:2013-01-05 10:00:00,endtime:2014-01-04 10:00:00,per:82,ProductType:笔记本,"
       "ModelTypeName:AB-1}",
       "2013-01-05", "2014-01-04", "300", 82, "AB-1", 1},
      {"empty answer", "", "", "", "", 0, "", 0},
      {"desktop, dates without time", "{starttime:2013-01-05,endtime:2014-01-04,ProductType:台式机}", "2013-01-05",
       "2014-01-04", "", 0, "", 0},
      {"percentage without digits", "per:abc,days:0", "", "", "0", 0, "", 0},
      {"percentage with a tail", "per:40%", "", "", "", 40, "", 0},
      {"a later piece overwrites", "days:1,days:2,ModelTypeName:A,ModelTypeName:B", "", "", "2", 0, "B", 0},
      {"notebook flag is never reset", "ProductType:笔记本,ProductType:台式机", "", "", "", 0, "", 1},
      {"unknown pieces ignored", "{foo:1,bar}", "", "", "", 0, "", 0},
      // "\xB1\x7D" is one double-byte character whose second byte is a closing brace.
      {"a brace inside a character stays", "{ModelTypeName:K\xB1\x7D}", "", "", "", 0, "K\xB1\x7D", 0},
  };
  // The row's name is printed with a failure, because the EXPECT checks go on to the next row
  // instead of stopping.
  for (const Case& c : cases) {
    WarrantyInfo w = ParseWarrantyText(c.answer);
    EXPECT_STREQ(c.start, w.start) << c.name;
    EXPECT_STREQ(c.end, w.end) << c.name;
    EXPECT_STREQ(c.days, w.days) << c.name;
    EXPECT_EQ(c.percentage, w.percentage) << c.name;
    EXPECT_STREQ(c.model, w.modelName) << c.name;
    EXPECT_EQ(c.notebook, w.notebook) << c.name;
  }
}

TEST(UpgradeAnswer, ThreeObjectsEachEndingWithBraceComma) {
  // The last object is also followed by "},", and the row whose last object ends with "}}" expects
  // an empty offer. The two together pin down that an object counts as complete when a brace and a
  // comma close it.
  const char* served =
      "{\"DiskResult\":{\"NeedUpdate\":true,\"Title\":\"固态硬盘升级\",\"Url\":\"http://127.0.0.1/disk\"},"
      "\"MemResult\":{\"NeedUpdate\":false,\"Title\":\"内存升级\",\"Url\":\"http://127.0.0.1/mem\"},"
      "\"Win8Result\":{\"NeedUpdate\":TRUE,\"Title\":\"Windows 8\",\"Url\":\"https://127.0.0.1/win8\"},}";
  struct Case {
    const char* name;
    const char* answer;
    // A pointer to member chooses which of the three offers the row checks, so one table covers
    // disk, memory and Windows 8. The same served text can then be used three times, once for each
    // offer.
    UpgradeOffer UpgradeInfo::*which;
    BOOL need;
    const char *title, *address;
  } cases[] = {
      {"disk", served, &UpgradeInfo::disk, TRUE, "固态硬盘升级", "http://127.0.0.1/disk"},
      {"memory", served, &UpgradeInfo::memory, FALSE, "内存升级", "http://127.0.0.1/mem"},
      {"Windows 8, flag in capitals", served, &UpgradeInfo::windows8, TRUE, "Windows 8", "https://127.0.0.1/win8"},
      {"last object ending with }}", "{\"Win8Result\":{\"NeedUpdate\":true,\"Title\":\"W\",\"Url\":\"http://x\"}}",
       &UpgradeInfo::windows8, FALSE, "", ""},
      {"marker absent", "{\"MemResult\":{\"NeedUpdate\":true,\"Title\":\"a\",\"Url\":\"b\"},}", &UpgradeInfo::disk,
       FALSE, "", ""},
      {"quote inside a title", "\"MemResult\":{\"NeedUpdate\":true,\"Title\":\"8\"G\",\"Url\":\"http://m\"},",
       &UpgradeInfo::memory, TRUE, "8\"G", "http://m"},
      {"members missing", "\"DiskResult\":{\"x\":1},", &UpgradeInfo::disk, FALSE, "", ""},
  };
  for (const Case& c : cases) {
    UpgradeInfo info = ParseUpgradeAnswer(c.answer);
    // Picks the row's offer out of the parsed result. In the row titled 8"G the title must survive
    // its inner quote, so the first quote after the title's start cannot be taken as its end.
    const UpgradeOffer& offer = info.*c.which;
    EXPECT_EQ(c.need, offer.need) << c.name;
    EXPECT_STREQ(c.title, offer.title) << c.name;
    EXPECT_STREQ(c.address, offer.address) << c.name;
  }
}

// ---- the update server -----------------------------------------------------------------------

// A program folder of its own whose update server is the stand-in under /reporttest/<name>, with
// the stand-in's files for that case in Www().
class UpdateServerCase {
 public:
  // The ini file goes into the case's own folder, and tests hand Folder() to the code under test,
  // which finds the server's address there. The address ends in the case's name, so requests of
  // different cases are counted apart.
  explicit UpdateServerCase(const char* name) : m_name(name), m_folder(TempFolder(name)) {
    char ini[200];
    // The finished text, name included, has to fit the 200 characters of the buffer, so case names
    // are short.
    sprintf(ini, "[Servers]\r\nUpdate=http://127.0.0.1:%d/reporttest/%s\r\n", StandIn::Port(), name);
    WriteBytes(m_folder + "Server.ini", ini);
    // CreateDirectoryA makes one level at a time, so the folders are made from the outside in. A
    // folder left from an earlier run makes the call fail, which is ignored because the folder is
    // then there already.
    std::string www = StandIn::WwwDir() + "\\reporttest";
    ::CreateDirectoryA(www.c_str(), NULL);
    ::CreateDirectoryA((www + "\\" + name).c_str(), NULL);
    ::CreateDirectoryA((www + "\\" + name + "\\update").c_str(), NULL);
  }
  const CString& Folder() const { return m_folder; }
  // A test may serve the same file name several times, as the stamp test does with weekday.txt;
  // the later bytes have to take the place of the earlier ones.
  void Serve(const char* file, const std::string& bytes) {
    WriteBytes(CString((StandIn::WwwDir() + "\\reporttest\\" + m_name + "\\update\\").c_str()) + file, bytes);
  }
  // Takes the file away so that the next request for it finds nothing. Withdrawing a file that was
  // not served is fine, as the result of the deletion is not looked at.
  void Withdraw(const char* file) {
    ::DeleteFileA((StandIn::WwwDir() + "\\reporttest\\" + m_name + "\\update\\" + file).c_str());
  }
  // The path is given relative to the case and starts with a slash: "/update/weekday.txt" in case
  // "stamp" is counted as /reporttest/stamp/update/weekday.txt.
  int Requests(const char* path) { return StandIn::RequestCount("/reporttest/" + m_name + path); }
  std::string LastBody(const char* path) { return StandIn::Request("/reporttest/" + m_name + path).body; }

 private:
  std::string m_name;
  CString m_folder;
};

// Holds for a folder as well as for a file, since both have attributes.
bool FileExists(const CString& path) { return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// Builds a small well-formed banner file around the two values the tests vary. A NULL upload
// leaves the whole element out, which is a different case from an upload of 0.
std::string BannerXml(const char* version, const char* upload) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<WeekDay version=\"" + std::string(version) + "\">";
  xml += "<banner><show>1</show><url>http://a</url><image>b.png</image></banner>";
  xml += "<datetime><d weekday=\"7\">9:00-18:00</d></datetime>";
  if (upload) xml += "<upload>" + std::string(upload) + "</upload>";
  return xml + "</WeekDay>\n";
}

TEST(BannerFile, TheSoftwareReportSwitchComesFromTheCachedFile) {
  CString folder = TempFolder("switch");
  ::CreateDirectoryA(folder + "cache", NULL);
  // Fifty opening tags inside one another, none of them closed, for the row that must be refused
  // for its depth.
  std::string deep;
  for (int i = 0; i < 50; ++i) deep += "<a>";
  struct Case {
    const char* name;
    // The text also selects how the file is made: "" is a good file without an upload element, a
    // text starting with "<" is written as it stands, "deep" stands for the nested tags, and other
    // texts become the upload value.
    const char* file;  // NULL: no cached file
    BOOL read;
    int upload;
    const char* version;
  } cases[] = {
      {"no cached file: the report is sent", NULL, FALSE, 1, "before"},
      {"upload 1", "1", TRUE, 1, "v7"},
      {"upload 0", "0", TRUE, 0, "v7"},
      {"no upload element: no report", "", TRUE, 0, "v7"},
      {"not XML: nothing changes", "<WeekDay version=\"x\"", FALSE, 1, "before"},
      {"too deep: nothing changes", "deep", FALSE, 1, "before"},
  };
  for (const Case& c : cases) {
    // The file of the row before is removed first; otherwise a row without a file would read its
    // predecessor's.
    CString path = CachedBannerPath(folder);
    ::DeleteFileA(path);
    if (c.file) {
      // The good file is built first and replaced below for the two broken kinds. For "" the test
      // *c.file is zero, so NULL is passed and the upload element is left out; its first character
      // is not "<" either, so that file stays as built.
      std::string bytes = BannerXml("v7", *c.file ? c.file : NULL);
      if (c.file[0] == '<') bytes = c.file;
      if (!strcmp(c.file, "deep")) bytes = "<WeekDay version=\"d\">" + deep;
      WriteBytes(path, bytes);
    }
    // The preset values show whether a refused file was left without effect: "before" and 1 must
    // both survive. A file that is read but has no upload element gives 0 instead, so a missing
    // element and an unreadable file have opposite results.
    BannerFileInfo info;
    info.version = "before";
    info.upload = 1;  // as the window sets it before reading
    EXPECT_EQ(c.read, ParseWeekDayXml(path, info)) << c.name;
    EXPECT_EQ(c.upload, info.upload) << c.name;
    EXPECT_STREQ(c.version, info.version) << c.name;
  }
}

TEST(BannerFile, TheStampIsComparedTrimmedAndExactly) {
  UpdateServerCase server("stamp");
  struct Case {
    const char* name;
    const char* stamp;  // NULL: not served (404)
    BOOL changed;
  } cases[] = {
      {"same stamp", "v2026a", FALSE},
      {"same stamp inside blanks", "  v2026a \r\n", FALSE},
      {"another stamp", "v2026b", TRUE},
      {"letter case counts", "V2026A", TRUE},
      {"fewer than 5 bytes", "v20", FALSE},
      {"no stamp", NULL, FALSE},
  };
  for (const Case& c : cases) {
    if (c.stamp)
      server.Serve("weekday.txt", c.stamp);
    else
      server.Withdraw("weekday.txt");
    // The second argument is the stamp already held. Only a stamp that was received, is long
    // enough and differs after trimming counts as a change; a 404 or the 3 bytes of "v20" must not
    // set off a download.
    EXPECT_EQ(c.changed, IsWeekdayFileChanged(server.Folder(), "v2026a")) << c.name;
  }
  // Six rows, six requests: a missing or too short stamp is not asked for a second time within one
  // call.
  EXPECT_EQ(6, server.Requests("/update/weekday.txt"));
}

// The banner thread with a check every 3 waits of 20 ms: a new stamp brings the new file to the
// window once; a failed download leaves no file and is tried again at the next check.
TEST(BannerThread, ANewStampBringsTheNewFileToTheWindow) {
  UpdateServerCase server("bannerloop");
  server.Serve("weekday.txt", "stamp-2");
  server.Withdraw("WeekDay.xml");  // the stand-in's folder outlives a run
  ::CreateDirectoryA(server.Folder() + "cache", NULL);
  // Planted under the cached file's path with "tmp" added, so that the check further down can tell
  // whether the thread cleared it away.
  WriteBytes(CachedBannerPath(server.Folder()) + "tmp", "left over from an interrupted download");

  RecorderWindow window;
  std::vector<CString> versions;
  std::vector<int> uploads;
  DWORD windowThread = ::GetCurrentThreadId();
  // Set to false if the handler ever runs on another thread than the one that created the window.
  std::atomic<bool> onWindowThread(true);
  // Runs while the test pumps messages. It copies the version and the switch out of the record
  // instead of keeping the pointer, so nothing here depends on how long the record lives.
  window.onMessage = [&](UINT message, WPARAM kind, LPARAM record) -> LRESULT {
    if (message == WM_BACKGROUND_RESULT && kind == RESULT_BANNER) {
      versions.push_back(((BannerFileInfo*)record)->version);
      uploads.push_back(((BannerFileInfo*)record)->upload);
      if (::GetCurrentThreadId() != windowThread) onWindowThread = false;
    }
    return 0;
  };
  // The job is created on the heap and not deleted by the test, because it is handed to the thread
  // being started. It already holds "stamp-1" while the server offers "stamp-2", so the first
  // check finds a change.
  BannerJob* job = new BannerJob(window.GetSafeHwnd(), server.Folder(), "stamp-1");
  // Both values are set before the start, as the thread works with them from then on. Three waits
  // of 20 ms make a check about every 60 ms, so several fit easily into the 10 seconds allowed.
  job->waitMs = 20;
  job->waitsPerCheck = 3;
  ASSERT_TRUE(StartBannerThread(job));

  // No banner file on the server yet: each check tries the download again.
  EXPECT_TRUE(PumpUntil(10000, [&] { return server.Requests("/update/weekday.txt") >= 3; }));
  EXPECT_TRUE(versions.empty());
  EXPECT_FALSE(FileExists(CachedBannerPath(server.Folder())));
  // The leftover went before the first try (a try under way may have its own there).
  EXPECT_EQ(std::string::npos, ReadBytes(CachedBannerPath(server.Folder()) + "tmp").find("left over"));

  // From here on the download can succeed. The version inside the file equals the served stamp,
  // which is what lets later checks find no difference.
  server.Serve("WeekDay.xml", BannerXml("stamp-2", "1"));
  // An ASSERT, because the lines below read the first element and there is none if the wait ran
  // out.
  ASSERT_TRUE(PumpUntil(10000, [&] { return !versions.empty(); }));
  EXPECT_STREQ("stamp-2", versions[0]);
  EXPECT_EQ(1, uploads[0]);
  EXPECT_TRUE(onWindowThread);
  EXPECT_NE(std::string::npos, ReadBytes(CachedBannerPath(server.Folder())).find("version=\"stamp-2\""));

  // The thread now holds the new version: later checks find nothing to fetch.
  int stamps = server.Requests("/update/weekday.txt");
  // Taken before three more checks are awaited; an equal count afterwards shows that those checks
  // asked for the stamp but did not fetch the file again.
  int files = server.Requests("/update/WeekDay.xml");
  PumpUntil(10000, [&] { return server.Requests("/update/weekday.txt") >= stamps + 3; });
  EXPECT_EQ(files, server.Requests("/update/WeekDay.xml"));
  EXPECT_EQ(1u, versions.size());

  // The program's exit ends it at once.
  EXPECT_TRUE(CBackgroundThreads::Instance().StopAll(2000));
  // After StopAll new threads are refused, as the last test here shows. The object is shared by
  // the whole test program, so it has to be reset before another test can start a thread.
  CBackgroundThreads::Instance().Reset();
}

TEST(MachineInfo, OnlyASystemTextOfMoreThan48CharactersIsSent) {
  // The limit itself is still too short: 48 characters are refused, 49 are accepted.
  EXPECT_FALSE(IsSystemTextWorthSending(CString('a', 48)));
  EXPECT_TRUE(IsSystemTextWorthSending(CString('a', 49)));

  UpdateServerCase server("machineinfo");
  ::SetEnvironmentVariableA("HARDWAREINFO_TEXT", std::string(48, 'x').c_str());
  // The environment variable supplies the system text, here exactly 48 characters. The refusal
  // must come before anything is sent, hence no request in the next check.
  EXPECT_FALSE(UploadMachineInfo(server.Folder(), "SN1", ""));
  EXPECT_EQ(0, server.Requests("/webservice/ViewMachine.aspx"));

  std::string text = "Orsena K20 Notebook; Core i5; 4096 MB; Windows 7 (x86) zh";
  ASSERT_GT(text.size(), 48u);
  ::SetEnvironmentVariableA("HARDWAREINFO_TEXT", text.c_str());
  EXPECT_STREQ(text.c_str(), ReadSystemString());
  // Read before the upload, so the time in the form cannot be smaller. The 60 seconds allowed
  // above it leave room for a slow run.
  __time64_t before = _time64(NULL);
  EXPECT_TRUE(UploadMachineInfo(server.Folder(), "Ab12 c&d", "Zhang+Li"));
  ::SetEnvironmentVariableA("HARDWAREINFO_TEXT", NULL);
  ASSERT_EQ(1, server.Requests("/webservice/ViewMachine.aspx"));
  std::string body = server.LastBody("/webservice/ViewMachine.aspx");
  // The blank, "&" and "+" in the values are expected as %20, %26 and %2B. Sent bare, the "&"
  // would split the serial number into two fields and the "+" would be read as a blank.
  const std::string head = "postVal=1&sn=Ab12%20c%26d&user_name=Zhang%2BLi&post_action=GetSystemInfo&temp_id=";
  ASSERT_EQ(0u, body.find(head)) << body;
  // The number starts right after the fixed head, and atoll stops at the "&" of the next field.
  long long stamp = atoll(body.c_str() + head.size());
  EXPECT_GE(stamp, (long long)before);
  EXPECT_LE(stamp, (long long)before + 60);
  // The system text as UTF-8, percent-encoded by the program's shared encoder (upper case).
  size_t info = body.find("&msg_info=");
  ASSERT_NE(std::string::npos, info);
  // The value starts 10 characters on, the length of "&msg_info=". Letters are expected in
  // capitals, so "Orsena" arrives as "ORSENA", while the user name above keeps its case.
  EXPECT_EQ("ORSENA%20K20%20NOTEBOOK%3B%20CORE%20I5%3B%204096%20MB%3B%20WINDOWS%207%20%28X86%29%20ZH",
            body.substr(info + 10));
  // A text in the ANSI code page goes as UTF-8; the user name as the program holds it.
  EXPECT_STREQ("postVal=1&sn=a%2Fb&user_name=%D5%C5&post_action=GetSystemInfo&temp_id=7&msg_info=%E4%B8%AD%E6%96%87A",
               MachineInfoForm("a/b", "张", 7, "中文a"));
}

// ---- installed programs ----------------------------------------------------------------------

TEST(InstalledPrograms, EveryProgramWithNameAndVersion) {
  CString keyName;
  // The process id in the key's name keeps two runs at the same time from sharing a key.
  keyName.Format("Software\\TessaroTests\\Uninstall%lu", ::GetCurrentProcessId());
  CRegistryKey root;
  ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_CURRENT_USER, keyName, 0, NULL, 0, KEY_ALL_ACCESS, NULL,
                                             root.Out(), NULL));
  // NULL means that the value is not written at all, which is not the same as an empty one. B has
  // no version and C no name, so both must be left out.
  struct Entry {
    const char *key, *name, *version;
  } entries[] = {
      {"A", "短名", "1.0.0.1 build 2013-01-05 for the 64-bit edition of Windows"},  // version longer than name
      {"B", "No version", NULL},
      {"C", NULL, "2.0"},
      {"D", "Viewer", "3.1"},
  };
  // Used for a fifth key, E, which has both values but a name of 300 characters.
  std::string tooLong(300, 'n');
  for (const Entry& e : entries) {
    CRegistryKey sub;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(root.Get(), e.key, 0, NULL, 0, KEY_ALL_ACCESS, NULL, sub.Out(), NULL));
    // The size counts the closing zero, which belongs to the stored data of a REG_SZ value.
    if (e.name) ::RegSetValueExA(sub.Get(), "DisplayName", 0, REG_SZ, (const BYTE*)e.name, (DWORD)strlen(e.name) + 1);
    if (e.version)
      ::RegSetValueExA(sub.Get(), "DisplayVersion", 0, REG_SZ, (const BYTE*)e.version, (DWORD)strlen(e.version) + 1);
  }
  {
    CRegistryKey sub;
    ::RegCreateKeyExA(root.Get(), "E", 0, NULL, 0, KEY_ALL_ACCESS, NULL, sub.Out(), NULL);
    ::RegSetValueExA(sub.Get(), "DisplayName", 0, REG_SZ, (const BYTE*)tooLong.c_str(), (DWORD)tooLong.size() + 1);
    ::RegSetValueExA(sub.Get(), "DisplayVersion", 0, REG_SZ, (const BYTE*)"1", 2);
  }
  std::vector<InstalledProgram> programs = ListInstalledProgramsUnder(root.Get());
  // Of the five keys A to E only A and D remain: B and C each lack a value, and the name of E is
  // too long. An ASSERT, since both elements are read below.
  ASSERT_EQ(2u, programs.size());
  EXPECT_STREQ("短名", programs[0].name);
  EXPECT_STREQ(entries[0].version, programs[0].version);
  EXPECT_STREQ("Viewer", programs[1].name);
  EXPECT_STREQ("3.1", programs[1].version);
  // The handle is closed before the tree is deleted, because a deleted registry key stays around
  // until its last handle is closed.
  root.Reset();
  ::RegDeleteTreeA(HKEY_CURRENT_USER, keyName);
}

// ---- the web-service threads -----------------------------------------------------------------

// Stands in for the web-service clients of the core's state object. A warranty query for an
// identification in `held` waits until it is released.
class FakeServices : public IMSSoapHelper {
 public:
  // Both events are manual-reset and start unset. Once release is set it stays set, so a held
  // query that begins later no longer waits.
  FakeServices() : release(::CreateEventA(NULL, TRUE, FALSE, NULL)), entered(::CreateEventA(NULL, TRUE, FALSE, NULL)) {}
  virtual ~FakeServices() {
    ::CloseHandle(release);
    ::CloseHandle(entered);
  }
  // Has to be set before the thread is started, as the query compares it on that thread.
  std::string held;
  HANDLE release;
  HANDLE entered;  // set when the held query has begun
  // FALSE makes the query report failure although it still fills in the answer, so a caller that
  // ignored the result would be noticed.
  BOOL warrantyAnswers = TRUE;
  std::atomic<int> upgradeCalls{0};
  std::vector<int> upgradeArguments;
  std::vector<std::string> software;
  std::string statistics;

  int GetLastStatus() override { return 0; }
  // Runs on the thread that asks. The identification comes back as the model name, which lets a
  // test see whose answer reached the panel. A held query gives up waiting after 10 seconds, so a
  // forgotten release cannot hang the run.
  BOOL GetProductWarrantyBySn(const char* sn, CString* answer) override {
    if (held == sn) {
      ::SetEvent(entered);
      ::WaitForSingleObject(release, 10000);
    }
    *answer = CString("{days:30,per:40,ModelTypeName:") + sn + "}";
    return warrantyAnswers;
  }
  // Offers a disk upgrade only, closed by the "}," the parser looks for; the memory and Windows 8
  // offers therefore stay empty. The arguments are stored before the counter goes up.
  BOOL GetUpdateInfo(int type, int diskKind, int diskSize, int memSize, BOOL isWin8, int osBit, BOOL memSlot,
                     CString* answer) override {
    upgradeArguments = {type, diskKind, diskSize, memSize, isWin8, osBit, memSlot};
    ++upgradeCalls;
    *answer = "\"DiskResult\":{\"NeedUpdate\":true,\"Title\":\"SSD\",\"Url\":\"http://d\"},";
    return TRUE;
  }
  BOOL GetTessaro(const char*, int, CString*) override { return FALSE; }
  BOOL QuilloLog(const char*, const char*, const char*, CString*) override { return TRUE; }
  BOOL CDFeedBack(const char*, const char*, const char*, const char*, const char*, const char*, const char*,
                  const char*, CString*) override {
    return TRUE;
  }
  BOOL CDRunLogNewV2(const char*, const char*, const char*, const char*, const char*, const char*, const char*,
                     const char*, CString*) override {
    return TRUE;
  }
  BOOL CDDownLoadLogNew(const char*, const char*, const char*, const char*, const char*, const char*, const char*,
                        CString*) override {
    return TRUE;
  }
  BOOL CDInstallLog(const char*, const char*, const char*, const char*, const char*, const char*, CString*) override {
    return TRUE;
  }
  // Keeps the name and version of each call in order of arrival, for comparison with the uninstall
  // list.
  BOOL LogSoftware(const char*, const char*, const char*, const char* name, const char* version, const char*,
                   const char*, const char*, CString*) override {
    software.push_back(std::string(name) + "|" + version);
    return TRUE;
  }
  BOOL LogHardware(const char*, const char*, const char*, const char*, const char*, const char*, const char*,
                   const char*, const char*, CString*) override {
    return TRUE;
  }
  BOOL LogHDConfig(const char*, const char*, const char*, const char*, const char*, const char*, const char*,
                   const char*, const char*, const char*, const char*, const char*, const char*, const char*,
                   const char*, const char*, const char*, const char*, const char*, const char*, const char*,
                   const char*, const char*, const char*, CString*) override {
    return TRUE;
  }
  // Joins the six values with bars into one text, so that a single comparison covers both their
  // values and their order.
  void CDDriverCountLog(const char* sn, int dcount, int ucount, int icount, const char* clientversion,
                        const char* fromsys) override {
    char text[200];
    sprintf(text, "%s|%d|%d|%d|%s|%s", sn, dcount, ucount, icount, clientversion, fromsys);
    statistics = text;
  }
};

// The main panel's warranty and upgrade side, recording what it is given and on which thread.
class FakePanel : public IUpgradePanel {
 public:
  std::vector<CString> models;
  std::vector<UpgradeInfo> links;
  bool offThread = false;
  // 30 and 40 are the days and the percentage in the answer of FakeServices, so this also checks
  // that the answer came through the parser unharmed.
  void SetWarranty(const WarrantyInfo& w) override {
    Check();
    models.push_back(w.modelName);
    EXPECT_STREQ("30", w.days);
    EXPECT_EQ(40, w.percentage);
  }
  // The disk size and memory have values of their own, 500 and 4, so a mix-up of those arguments
  // shows when the query's argument list is compared.
  MachineFlags GetMachineFlags() override {
    MachineFlags f;
    f.notebook = 1, f.solidState = 0, f.diskSize = 500, f.memoryGB = 4, f.windows8 = 1, f.is64 = 1, f.freeSlot = 1;
    return f;
  }
  void SetUpgradeLinks(const UpgradeInfo& u) override {
    Check();
    links.push_back(u);
  }

 private:
  void Check() {
    if (::GetCurrentThreadId() != m_thread) offThread = true;
  }
  // Taken when the panel is constructed, so the panel has to be created on the thread that owns
  // the window; the fixture does that by holding both as members.
  DWORD m_thread = ::GetCurrentThreadId();
};

// Puts the fake services in place of the program's web-service objects and lets a recorder window
// pass results on to the fake panel. A test starts a thread, pumps messages until the repaint
// count moves, then looks at what the panel was given.
class WebServiceThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    CGlobalData* global = CGlobalData::Instance();
    // The program's own pointers are kept, because the state object outlives the test and must not
    // be left pointing at the fixture's services.
    m_saved[0] = global->m_pSoapObject;
    m_saved[1] = global->m_pSoapGetComputerInfo;
    global->m_pSoapObject = &services;
    global->m_pSoapGetComputerInfo = &services;
    // Stands in for the main window's message handling: results go through the program's own Take
    // functions together with the machine now shown, so it is those functions that decide whether
    // an answer is dropped.
    window.onMessage = [this](UINT message, WPARAM kind, LPARAM record) -> LRESULT {
      if (message == WM_CAPTION_COMMAND && kind == 0) ++repaints;
      if (message != WM_BACKGROUND_RESULT) return 0;
      if (kind == RESULT_WARRANTY) return TakeWarrantyResult(panel, current, *(WarrantyResult*)record);
      if (kind == RESULT_UPGRADE) return TakeUpgradeResult(panel, current, *(UpgradeResult*)record);
      return 0;
    };
  }
  // The order matters. A held query is released first, or StopAll would wait for it; the threads
  // end next, while the fake services still exist; only then do the program's pointers come back.
  void TearDown() override {
    ::SetEvent(services.release);
    CBackgroundThreads::Instance().StopAll(5000);
    CBackgroundThreads::Instance().Reset();
    CGlobalData::Instance()->m_pSoapObject = m_saved[0];
    CGlobalData::Instance()->m_pSoapGetComputerInfo = m_saved[1];
  }
  // A failed ASSERT in here leaves this helper only, not the test that called it. The job is
  // handed over with the call.
  void StartFor(const char* identification) {
    ASSERT_TRUE(StartWarrantyAndUpgrade(new WarrantyJob(window.GetSafeHwnd(), GetModuleDirectory(), identification)));
  }

  FakeServices services;
  FakePanel panel;
  RecorderWindow window;
  // The machine the window shows at this moment. Changing it while a query is under way plays the
  // part of a user choosing another machine.
  CString current;
  // Counts the caption commands of kind 0. Failed and dropped queries are expected to send one
  // too, which makes it the sign that a thread is through.
  int repaints = 0;
  IMSSoapHelper* m_saved[2];
};

TEST_F(WebServiceThreads, AWarrantyAnswerForAMachineNoLongerShownIsDropped) {
  services.held = "OLD-MACHINE-1";
  current = "OLD-MACHINE-1";
  StartFor("OLD-MACHINE-1");
  current = "NEW-MACHINE-2";  // the user chose another machine meanwhile
  StartFor("NEW-MACHINE-2");
  // The first thread is still held in its query, so this first repaint has to come from the second
  // machine's thread.
  ASSERT_TRUE(PumpUntil(10000, [&] { return repaints == 1; }));
  ASSERT_EQ(1u, panel.models.size());
  EXPECT_STREQ("NEW-MACHINE-2", panel.models[0]);
  ASSERT_EQ(1u, panel.links.size());
  EXPECT_TRUE(panel.links[0].disk.need);
  EXPECT_STREQ("SSD", panel.links[0].disk.title);
  EXPECT_FALSE(panel.links[0].memory.need);
  // The panel's seven values, in the operation's order.
  EXPECT_EQ((std::vector<int>{1, 0, 500, 4, 1, 1, 1}), services.upgradeArguments);

  ::SetEvent(services.release);
  // The released thread still brings its repaint, although its answer is dropped.
  ASSERT_TRUE(PumpUntil(10000, [&] { return repaints == 2; }));
  EXPECT_EQ(1u, panel.models.size());  // the old machine's answer never reached the panel
  // Still one call, made for the new machine: a dropped warranty answer must not lead on to an
  // upgrade query.
  EXPECT_EQ(1, services.upgradeCalls.load());
  EXPECT_FALSE(panel.offThread);
}

TEST_F(WebServiceThreads, AFailedOrImpossibleQueryStillRepaints) {
  services.warrantyAnswers = FALSE;
  current = "SN-FAIL";
  StartFor("SN-FAIL");
  ASSERT_TRUE(PumpUntil(10000, [&] { return repaints == 1; }));
  // Changed only after the first thread's repaint has arrived, so the two cases do not overlap.
  // Without a service object the thread must still end with a repaint, and no upgrade query may
  // follow.
  CGlobalData::Instance()->m_pSoapObject = NULL;  // the web-service library is missing
  StartFor("SN-FAIL");
  ASSERT_TRUE(PumpUntil(10000, [&] { return repaints == 2; }));
  EXPECT_TRUE(panel.models.empty());
  EXPECT_EQ(0, services.upgradeCalls.load());
}

TEST_F(WebServiceThreads, StatisticsAndTheSoftwareReport) {
  StatisticsJob statistics(window.GetSafeHwnd(), GetModuleDirectory(), "SN-STAT", 12, 3, 4);
  // Called directly on the test's thread, so the result can be checked straight away without
  // pumping messages.
  RunStatistics(statistics);
  EXPECT_EQ("SN-STAT|12|3|4|" + std::string((LPCSTR)CGlobalData::Instance()->m_strClientVersion) + "|3",
            services.statistics);

  // One report per program of the uninstall list, in its order.
  BackgroundJob job(window.GetSafeHwnd(), GetModuleDirectory());
  CGlobalData::Instance()->SetTessaroType(0);
  RunSoftwareReport(job);
  // Reads the real list of the machine running the test. Its length is not known beforehand and
  // may be zero; what counts is that the reports match it.
  std::vector<InstalledProgram> programs = ListInstalledPrograms(CGlobalData::Instance()->IsWow64());
  // An ASSERT, because the loop below uses the same index for both lists.
  ASSERT_EQ(programs.size(), services.software.size());
  for (size_t i = 0; i < programs.size(); ++i)
    EXPECT_EQ(std::string(programs[i].name) + "|" + (LPCSTR)programs[i].version, services.software[i]);
}

// The real main window: the thread's results reach its panel through its message map, and a
// new banner file changes its switch for this run only.
TEST_F(WebServiceThreads, TheMainWindowTakesTheResultsForItsMachine) {
  RegisterMainWindowClass();
  UseDownloadFolder("background");
  CGlobalData::Instance()->SetTessaroType(0);
  WriteBytes(UserSettingsPath(), "[Download]\r\n");
  // Declared before the window, so it is destroyed after it and the window's pointer to it stays
  // valid throughout.
  FakeMainWindowServices shell;
  CTessaroDlg main(NULL, &shell);
  ASSERT_TRUE(main.Create());
  // The pumping below would otherwise let this timer fire and bring the startup wizard into the
  // test.
  main.KillTimer(CTessaroDlg::TIMER_WIZARD);
  // Set before the thread is started, since the window accepts results for the machine it shows.
  main.m_strIdentification = "SN-WINDOW";
  main.StartWarrantyThread();
  // The address is the Url of the disk offer in FakeServices, so seeing it here shows that the
  // answer went through thread, message map and panel.
  EXPECT_TRUE(PumpUntil(10000, [&] { return main.Panel().GetUpgradeAddress(0) == "http://d"; }));
  EXPECT_EQ(1, services.upgradeCalls.load());

  BannerFileInfo banner;
  banner.version = "b9";
  banner.upload = 0;
  // SendMessage returns after the window has handled the record, so a record on the stack is
  // enough.
  main.SendMessage(WM_BACKGROUND_RESULT, RESULT_BANNER, (LPARAM)&banner);
  EXPECT_EQ(0, main.GetSoftwareReportSwitch());
  main.DestroyWindow();
  // The window is a local of this test, so the shared state must not go on pointing at it.
  CGlobalData::Instance()->SetMainWnd(NULL);
}

TEST_F(WebServiceThreads, NothingStartsOnceTheProgramIsEnding) {
  services.held = "SN-SLOW";
  current = "SN-SLOW";
  StartFor("SN-SLOW");
  // Makes sure that the thread is really inside its query. Without this wait, StopAll might end it
  // before it got there and the case would not be tested.
  ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(services.entered, 10000));
  // The exit waits its while for the thread stuck in its query, then goes on without it; the
  // thread, released later, sends nothing to a window that may be gone.
  EXPECT_FALSE(CBackgroundThreads::Instance().StopAll(200));
  // The refusal must hold although the first StopAll ran out of time: ending has begun, whether or
  // not the old thread is through.
  EXPECT_FALSE(StartWarrantyAndUpgrade(new WarrantyJob(window.GetSafeHwnd(), GetModuleDirectory(), "SN-2")));
  ::SetEvent(services.release);
  // With the query released, the same call now finds the thread ended and reports success.
  EXPECT_TRUE(CBackgroundThreads::Instance().StopAll(5000));
  // The condition never holds, so this pumps for the full 200 ms and gives a stray message the
  // chance to arrive before the checks below.
  PumpUntil(200, [] { return false; });
  EXPECT_EQ(0, repaints);
  EXPECT_TRUE(panel.models.empty());
}

}  // namespace
