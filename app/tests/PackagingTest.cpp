// Driver packaging: the job with the real 7-Zip, the self-extractor module and the packaging
// program's stand-in (its faulty variants too), the path rules, the packaging dialog, and the
// whole road: the package unpacks itself under Wine and the offline installer packed into it
// installs its drivers on a computer with a seeded device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <GlobalData.h>

#include "DriverListItem.h"
#include "ListTestSupport.h"
#include "PackageBuilder.h"
#include "SharedHelpers.h"
#include "TryPackageDlg.h"
#include "WXMessageBox.h"

using app_test::ModalDriver;
using app_test::ReadBytes;
using app_test::RecorderWindow;
using app_test::TempFolder;
using app_test::WriteBytes;

namespace {

// The quotes keep a path with blanks one argument. The path itself is taken as it stands, since a
// Windows file name cannot hold a double quote.
CString Quoted(const CString& path) { return "\"" + path + "\""; }

// A folder of its own for every call: fixtures are set up more than once in a process.
CString FreshFolder(const char* tag) {
  // The counter lives as long as the process, so "out 1" is followed by "out 2" even when SetUp
  // runs again inside one test. The blank in the name also sends paths with blanks through the
  // command lines.
  static int count = 0;
  CString name;
  name.Format("%s %d", tag, ++count);
  return TempFolder(name);
}

// True for a folder as well as a file. A path whose attributes cannot be read counts as absent,
// whatever the reason.
BOOL Exists(const CString& path) { return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// Runs a command line hidden and waits; its exit code, or -1.
int RunAndWait(const CString& commandLine, const CString& folder = CString()) {
  // This value stays when the process cannot be started or has not ended after two minutes, so -1
  // covers both cases.
  DWORD code = (DWORD)-1;
  // CreateProcess may write into the command line it is given, so it gets a copy and not the
  // caller's string.
  CString buffer = commandLine;
  STARTUPINFOA startup = {sizeof startup};
  PROCESS_INFORMATION process = {};
  if (!::CreateProcessA(NULL, buffer.GetBuffer(), NULL, NULL, FALSE, CREATE_NO_WINDOW, NULL,
                        folder.IsEmpty() ? NULL : (LPCSTR)folder, &startup, &process))
    return -1;
  // The exit code is read after the process has ended; earlier, Windows would report STILL_ACTIVE
  // (259) as if it were a result.
  if (::WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0) ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hProcess);
  ::CloseHandle(process.hThread);
  return (int)code;
}

// Records every command and folder, runs the commands for real and opens nothing.
struct RecordingMachine : IPackagingServices {
  // Filled before a command runs, so a command that fails or times out is listed too, in the order
  // of the calls.
  std::vector<CString> commands;
  std::vector<CString> opened;
  std::vector<CString> messages;
  std::vector<CString> completeUrls;  // the packages that lie complete
  CString savePath;                   // the Save-As answer; empty: cancelled
  // What ShowMessage returns to any question or report. IDOK agrees to replacing a file; a test
  // sets IDCANCEL to refuse.
  INT_PTR answer = IDOK;

  BOOL Run(const CString& commandLine, DWORD limitMs, DWORD& exitCode) override {
    commands.push_back(commandLine);
    // The real machine does the work and enforces the limit, so the tests see true exit codes and
    // real archives.
    return SystemPackageMachine().Run(commandLine, limitMs, exitCode);
  }
  void OpenFolder(const CString& folder) override { opened.push_back(folder); }
  // Returns at once without opening a window, so a message cannot block a test; the text is kept
  // for comparison.
  INT_PTR ShowMessage(CWnd*, const CString& text, int, BOOL) override {
    messages.push_back(text);
    return answer;
  }
  BOOL ChooseSavePath(CWnd*, const CString&, CString& path) override {
    path = savePath;
    return !savePath.IsEmpty();
  }
  BOOL IsPackageComplete(const CString& url, const CString&) override {
    // The list of URLs alone decides, by exact comparison, and the folder argument is ignored. A
    // test can therefore declare a row complete or not without touching the disk.
    for (const CString& u : completeUrls)
      if (u == url) return TRUE;
    return FALSE;
  }
};

// The packaging program's variant for the rest of a test.
struct PackerMode {
  // A child process inherits the environment, which is how the mode reaches the packaging program.
  // The destructor removes the variable, so the next case starts without it.
  explicit PackerMode(const char* mode) { ::SetEnvironmentVariableA("PACKAGE_MODE", mode); }
  ~PackerMode() { ::SetEnvironmentVariableA("PACKAGE_MODE", NULL); }
};

// A program folder with what packaging takes from it, a download folder with two downloaded
// driver packages (each an archive holding the recording setup) and a catalogue.
struct PackagingFixture : ::testing::Test {
  CString bin = GetModuleDirectory();
  CString program, downloads, catalogue;
  // The job keeps pointers to these rows, so they are members and live as long as the job. A
  // repeated SetUp assigns to them in place and their addresses stay the same.
  DriverListItem a1, b2;
  PackageJob job;

  // The disk number and the last part of the URL together give the file's place: A1 becomes
  // "P1001\A1.bin" below the download folder.
  static DriverListItem Row(const char* id, const char* name) {
    DriverListItem row;
    row.id = id;
    row.name = name;
    row.diskNum = "P1001";
    row.url = CString("http://files.example/drivers/") + id + ".bin";
    row.included = 1;
    return row;
  }

  // Also called by hand from the failure test and from the derived fixture, so it must build a
  // complete, fresh set of folders each time and rely on nothing from an earlier call.
  void SetUp() override {
    program = FreshFolder("program");
    // Pairs of the name beside the tests and the name in the program folder. The self-extractor
    // module differs in case alone, which Windows file names ignore.
    const char* tools[][2] = {{"7za.exe", "7za.exe"}, {"7zS.sfx", "7zs.sfx"}, {"Package.exe", "Package.exe"},
                              {"Ostrand.exe", "Ostrand.exe"}};
    for (auto& tool : tools) ASSERT_TRUE(::CopyFileA(bin + tool[0], program + tool[1], FALSE)) << tool[0];
    // A download folder with a blank in its name, as users choose them.
    downloads = FreshFolder("my drivers");
    a1 = Row("A1", "网卡驱动");
    b2 = Row("B2", "声卡驱动");
    // The archives go where the builder will look for the rows' files, so these paths must agree
    // with the disk number and URL that Row sets.
    for (const char* id : {"A1", "B2"})
      ASSERT_TRUE(app_test::MakeArchive(bin, bin + "RecordingSetup.exe", downloads + "P1001\\" + id + ".bin"));
    // The catalogue lies outside both the program and the download folder, so a test passes only
    // if the builder uses the path given in the job.
    catalogue = FreshFolder("cache") + "DriverDiskConfig.xml";
    WriteBytes(catalogue, "<DiskConfig/>");
    job.programFolder = program;
    job.downloadFolder = downloads;
    job.catalogue = catalogue;
    job.outputPath = FreshFolder("out") + "drivers.exe";
    job.rows = {&a1, &b2};
  }

  // The builder's working folder below the download folder. It holds the archive, the settings and
  // the packer's copy while a package is made.
  CString Temp() const { return downloads + "Temp\\"; }
  // The exact text expected for one add. Each add names the same Install.7z, so the archive grows
  // file by file.
  CString AddCommand(const CString& file) const {
    return Quoted(program + "7za.exe") + " a -t7z " + Quoted(Temp() + "Install.7z") + " " + Quoted(file);
  }
  // The names at the root of a built package, as 7-Zip lists them.
  std::string PackageListing(const CString& package) {
    CString listing = FreshFolder("listing") + "list.txt";
    // The redirection needs cmd. With several quotes in the line, cmd /c strips the first and the
    // last one, so the outer pair is there to be lost and the quoted paths inside survive. The
    // switch -ba leaves out the headers.
    CString command = "cmd /c " + Quoted(Quoted(program + "7za.exe") + " l -ba " + Quoted(package) + " > " + Quoted(listing));
    RunAndWait(command);
    return ReadBytes(listing);
  }
};

TEST_F(PackagingFixture, TwoTickedPackagesGiveSixAddsThePackerAndTheProgress) {
  // A leftover file at the target must not stop the job. The listing at the end of this test
  // proves that it was replaced, since this text is no archive.
  WriteBytes(job.outputPath, "an older package of the same name");
  CString packerLog = FreshFolder("packer") + "calls.log";
  ::SetEnvironmentVariableA("PACKAGE_LOG", packerLog);
  RecordingMachine machine;
  RecorderWindow window;
  CPackageBuilder builder(job, window.GetSafeHwnd(), &machine);
  ASSERT_EQ(PACKAGE_BUILT, builder.Build());
  ::SetEnvironmentVariableA("PACKAGE_LOG", NULL);
  std::string calls = ReadBytes(packerLog);
  // Position 0, not merely "found": the log has to begin with this call, and its sole argument is
  // "/temp.exe".
  EXPECT_EQ(0u, calls.find("Package|/temp.exe|cwd=")) << calls;
  // The packer saw the finished settings and wrote temp.exe into the working folder, so
  // "/temp.exe" names a file there and not one at the root of a drive.
  EXPECT_NE(std::string::npos, calls.find("settings|NAME=\"drivers.exe\"\r\nwrote|" + std::string(Temp() + "temp.exe|")))
      << calls;

  // Without a "Tools\" copy, the tool the program runs is the one that goes into the package.
  std::vector<CString> expected = {AddCommand(downloads + "P1001\\A1.bin"), AddCommand(downloads + "P1001\\B2.bin"),
                                   AddCommand(Temp() + "Settings.ini"),    AddCommand(program + "Ostrand.exe"),
                                   AddCommand(catalogue),                  AddCommand(program + "7za.exe"),
                                   Quoted(Temp() + "Package.exe") + " /temp.exe"};
  // The sizes are asserted first because the loop below indexes the recorded commands by the
  // expected count: two packages, four fixed files and the packer make seven.
  ASSERT_EQ(expected.size(), machine.commands.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_STREQ(expected[i], machine.commands[i]) << i;
  std::vector<WPARAM> progress;
  for (const app_test::Received& r : window.received)
    if (r.message == WM_PACKAGE_PROGRESS) progress.push_back(r.wParam);
  // Two packages give three messages, and the last repeats 2 instead of rising to 3. A receiver
  // that needs the number of messages cannot take it from the last value.
  EXPECT_EQ((std::vector<WPARAM>{1, 2, 2}), progress);

  // The settings hold the bare file name without its folder, and no line break follows the closing
  // quote. The file stays in the working folder after the job, unlike the two checked next.
  EXPECT_EQ("[ZIPNAME]\r\nNAME=\"drivers.exe\"", ReadBytes(Temp() + "Settings.ini"));
  EXPECT_FALSE(Exists(Temp() + "Package.exe"));
  EXPECT_FALSE(Exists(Temp() + "temp.exe"));
  ASSERT_EQ(1u, machine.opened.size());
  // The folder is expected with its trailing backslash: the cut is one character past the last
  // one.
  EXPECT_STREQ(job.outputPath.Left(job.outputPath.ReverseFind('\\') + 1), machine.opened[0]);
  std::string listing = PackageListing(job.outputPath);
  for (const char* name : {"A1.bin", "B2.bin", "Settings.ini", "Ostrand.exe", "DriverDiskConfig.xml", "7za.exe"})
    EXPECT_NE(std::string::npos, listing.find(name)) << name << " in\n" << listing;
}

// Both runs share the working folder and the output path. The "a" command of 7-Zip adds to an
// archive that already exists, so an Install.7z left from the first run would bring A1.bin into
// the second package.
TEST_F(PackagingFixture, ASecondRunCarriesNothingOfTheFirst) {
  RecordingMachine machine;
  ASSERT_EQ(PACKAGE_BUILT, CPackageBuilder(job, NULL, &machine).Build());
  job.rows = {&b2};
  ASSERT_EQ(PACKAGE_BUILT, CPackageBuilder(job, NULL, &machine).Build());
  std::string listing = PackageListing(job.outputPath);
  EXPECT_EQ(std::string::npos, listing.find("A1.bin")) << listing;
  // This also guards the check above: an empty listing from a failed 7-Zip call would not contain
  // A1.bin either.
  EXPECT_NE(std::string::npos, listing.find("B2.bin")) << listing;
}

TEST_F(PackagingFixture, TheToolsCopyOfSevenZipIsPackedWhenThereIsOne) {
  // Asked before the copy exists and again afterwards: the choice depends on what is on the disk
  // at the time of the call.
  EXPECT_STREQ(program + "7za.exe", PackedSevenZip(program));
  ::CreateDirectoryA(program + "Tools", NULL);
  ASSERT_TRUE(::CopyFileA(program + "7za.exe", program + "Tools\\7za.exe", FALSE));
  EXPECT_STREQ(program + "Tools\\7za.exe", PackedSevenZip(program));
}

TEST_F(PackagingFixture, AnEmptySelectionPacksNothing) {
  job.rows.clear();
  RecordingMachine machine;
  RecorderWindow window;
  // A real window is passed, so the empty list of received messages below shows that no progress
  // was sent, not that there was nobody to send it to.
  EXPECT_EQ(PACKAGE_NOTHING_CHOSEN, CPackageBuilder(job, window.GetSafeHwnd(), &machine).Build());
  EXPECT_TRUE(machine.commands.empty());
  EXPECT_TRUE(machine.opened.empty());
  EXPECT_TRUE(window.received.empty());
  EXPECT_FALSE(Exists(Temp() + "Settings.ini"));
}

// Every failing step ends the job as a failure: nothing is moved and no folder is opened.
TEST_F(PackagingFixture, FailingStepsAreReportedAsFailures) {
  struct Case {
    const char* name;
    const char* packerMode;
    const char* missingTool;  // removed from the program folder
    PackageOutcome outcome;
  } cases[] = {
      {"the packer writes nothing", "nothing", NULL, PACKAGE_PACKER_FAILED},
      {"the packer never ends", "hang", NULL, PACKAGE_PACKER_FAILED},
      {"no offline installer to add", "", "Ostrand.exe", PACKAGE_ADD_FAILED},
      {"no self-extractor module", "", "7zs.sfx", PACKAGE_FILE_FAILED},
  };
  for (const Case& c : cases) {
    // Each case needs new folders, because an earlier one may have deleted a tool. The new output
    // folder is also empty, so a package found there could only come from this case.
    SetUp();
    // Deletes from this case's program folder; the originals beside the tests stay for the next
    // SetUp.
    if (c.missingTool) ::DeleteFileA(program + c.missingTool);
    PackerMode mode(c.packerMode);
    RecordingMachine machine;
    CPackageBuilder builder(job, NULL, &machine);
    // Keeps the "hang" case short: the packer is given up after 1.5 seconds. It must be set before
    // Build.
    builder.m_nPackerLimitMs = 1500;
    EXPECT_EQ(c.outcome, builder.Build()) << c.name;
    EXPECT_FALSE(Exists(job.outputPath)) << c.name;
    EXPECT_TRUE(machine.opened.empty()) << c.name;
    // The cleanup runs on failure too. Windows does not delete the file of a running program, so
    // after "hang" the packer has to be gone before its copy can be.
    EXPECT_FALSE(Exists(Temp() + "Package.exe")) << c.name;
  }
}

TEST(PackagingPaths, OutputNamesFilesAndSettings) {
  struct Case {
    const char* chosen;
    const char* written;
  } outputs[] = {{"D:\\备份\\drivers", "D:\\备份\\drivers.exe"},
                 {"D:\\备份\\drivers.exe", "D:\\备份\\drivers.exe"},
                 {"D:\\备份\\drivers.EXE", "D:\\备份\\drivers.EXE"},
                 {"D:\\备份\\drivers.bin", "D:\\备份\\drivers.bin.exe"}};
  // ".exe" is appended unless the name already ends in it in either case. Another extension is
  // kept and not replaced, so "drivers.bin" becomes "drivers.bin.exe".
  for (const auto& c : outputs) EXPECT_STREQ(c.written, PackageOutputPath(c.chosen)) << c.chosen;

  struct Row {
    const char* diskNum;
    const char* url;
    BOOL ok;
    const char* file;
  } rows[] = {{"P1001", "http://h/d/A1.bin", TRUE, "D:\\dl\\P1001\\A1.bin"},
              {"P1001", "A1.bin", TRUE, "D:\\dl\\P1001"},
              {"..", "http://h/d/A1.bin", FALSE, ""},
              {"P1001", "http://h/d/..", FALSE, ""},
              {"P\\1001", "http://h/d/A1.bin", FALSE, ""}};
  // A row's file is the download folder, the disk number and what follows the last "/" of the URL.
  // A URL without "/" yields the folder alone. A part that is ".." or a disk number with a
  // backslash is refused, as it would lead to a different folder.
  for (const Row& r : rows) {
    DriverListItem item;
    item.diskNum = r.diskNum;
    item.url = r.url;
    CString file;
    EXPECT_EQ(r.ok, PackageFileOfRow("D:\\dl\\", item, file)) << r.diskNum << " " << r.url;
    // For a refused row only the return value counts; the content of the path is not part of the
    // rule.
    if (r.ok) {
      EXPECT_STREQ(r.file, file) << r.url;
    }
  }
  EXPECT_STREQ("[ZIPNAME]\r\nNAME=\"驱动.exe\"", PackageSettingsText("驱动.exe"));
  EXPECT_STREQ("\"C:\\my tools\\7za.exe\" a -t7z \"D:\\my dl\\Temp\\Install.7z\" \"D:\\my dl\\P1\\A.bin\"",
               SevenZipAddCommand("C:\\my tools\\7za.exe", "D:\\my dl\\Temp\\Install.7z", "D:\\my dl\\P1\\A.bin"));
}

// ---- The packaging dialog ----------------------------------------------------------------

struct PackagingDialogTest : PackagingFixture {
  app_test::ListHostWindow host;
  RecordingMachine machine;

  // The base goes first: the rows, the download folder and the output path used here are made by
  // it.
  void SetUp() override {
    PackagingFixture::SetUp();
    // The download folder reaches the dialog through the shared global data, while SetFolders
    // below hands over the program folder and the catalogue.
    CGlobalData::Instance()->m_strDownloadPath = downloads;
    host.list.AddItem(a1);
    host.list.AddItem(b2);
    // In the host's list but missing from completeUrls, so the dialog has to leave it out: three
    // rows here, two in its check list.
    DriverListItem notDownloaded = Row("C3", "显卡驱动");
    host.list.AddItem(notDownloaded);
    machine.completeUrls = {a1.url, b2.url};
    // Cuts the four characters of ".exe", so the dialog has to add them again; the tests then
    // compare its output path with the full name.
    machine.savePath = job.outputPath.Left(job.outputPath.GetLength() - 4);  // typed without ".exe"
  }

  // Runs the dialog; `act` runs once it shows, with the dialog.
  INT_PTR Run(CTryPackageDlg& dialog, std::function<void(HWND)> act) {
    dialog.SetFolders(program, catalogue);
    dialog.SetLimits(0, 1500);
    // Must exist before DoModal, which does not return until the dialog has ended. The driver
    // finds the window by this title and runs the actions inside the modal loop.
    ModalDriver driver("打包确认", act);
    return dialog.DoModal();
  }
};

TEST_F(PackagingDialogTest, TwoTickedRowsArePackedWithTheProgressBar) {
  CTryPackageDlg dialog(&host.list, NULL, &machine);
  // The values are copied out while the dialog is open, because its controls no longer exist once
  // DoModal has returned.
  int low = -1, high = -1, shown = 0;
  INT_PTR result = Run(dialog, [&](HWND hwnd) {
    EXPECT_EQ(2, dialog.CheckList().GetCount()) << "only the downloaded rows";
    EXPECT_FALSE(dialog.ProgressBar().IsWindowVisible());
    ::SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDC_PACKAGE_OK, BN_CLICKED), 0);
    // SendMessage returns when the button's handler is through, yet the job is still running, so
    // the busy state can be read here. The range ends at 3 for two rows, one step more than the
    // packages.
    dialog.ProgressBar().GetRange(low, high);
    shown = dialog.ProgressBar().IsWindowVisible();
    EXPECT_TRUE(dialog.IsBusy());
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hwnd, IDCANCEL)));
    ::SendMessageA(hwnd, WM_CLOSE, 0, 0);  // ignored while busy
  });
  // Nobody presses anything after the start: the dialog closes itself when the job ends.
  EXPECT_EQ(IDOK, result);
  EXPECT_EQ(0, low);
  EXPECT_EQ(3, high);
  EXPECT_TRUE(shown);
  EXPECT_EQ(PACKAGE_BUILT, dialog.LastOutcome());
  EXPECT_STREQ(job.outputPath, dialog.OutputPath());
  EXPECT_TRUE(Exists(job.outputPath));
  EXPECT_TRUE(machine.messages.empty());
}

TEST_F(PackagingDialogTest, UntickingEveryRowPacksNothingButEndsTheDialog) {
  CTryPackageDlg dialog(&host.list, NULL, &machine);
  INT_PTR result = Run(dialog, [&](HWND hwnd) {
    for (int i = 0; i < dialog.CheckList().GetCount(); ++i) dialog.CheckList().SetCheck(i, 0);
    ::SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDC_PACKAGE_OK, BN_CLICKED), 0);
  });
  // IDOK does not mean that a package exists. LastOutcome tells an empty selection from a finished
  // one.
  EXPECT_EQ(IDOK, result);
  EXPECT_EQ(PACKAGE_NOTHING_CHOSEN, dialog.LastOutcome());
  EXPECT_TRUE(machine.commands.empty());
  EXPECT_FALSE(Exists(Temp() + "Settings.ini"));
  EXPECT_TRUE(machine.messages.empty());
}

TEST_F(PackagingDialogTest, WithoutDownloadedPackagesItSaysSoAndCloses) {
  machine.completeUrls.clear();
  CTryPackageDlg dialog(&host.list, NULL, &machine);
  dialog.SetFolders(program, catalogue);
  // No driver is needed, since the dialog ends by itself after its message. If it stayed open, the
  // test would hang here.
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  ASSERT_EQ(1u, machine.messages.size());
  EXPECT_STREQ("现在没有打包的驱动，请先下载驱动。", machine.messages[0]);
}

TEST_F(PackagingDialogTest, AFailedRunIsReportedAndAnExistingNameIsAskedAbout) {
  WriteBytes(job.outputPath, "kept");
  machine.answer = IDCANCEL;  // "no" to replacing drivers.exe
  {
    CTryPackageDlg dialog(&host.list, NULL, &machine);
    INT_PTR result = Run(dialog, [&](HWND hwnd) {
      ::SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDC_PACKAGE_OK, BN_CLICKED), 0);
      // The refusal leaves the dialog open and idle, so it has to be cancelled by hand for DoModal
      // to return.
      EXPECT_FALSE(dialog.IsBusy()) << "nothing starts when the user keeps the file";
      ::SendMessageA(hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(IDCANCEL, result);
    ASSERT_EQ(1u, machine.messages.size());
    EXPECT_STREQ("“drivers.exe”已存在，要替换它吗？", machine.messages[0]);
    EXPECT_EQ("kept", ReadBytes(job.outputPath));
  }
  machine.messages.clear();
  // One answer serves both messages of this run: yes to replacing the file, then the
  // acknowledgement of the failure.
  machine.answer = IDOK;
  PackerMode mode("nothing");
  CTryPackageDlg dialog(&host.list, NULL, &machine);
  INT_PTR result = Run(dialog, [&](HWND hwnd) {
    ::SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDC_PACKAGE_OK, BN_CLICKED), 0);
  });
  EXPECT_EQ(IDOK, result);
  EXPECT_EQ(PACKAGE_PACKER_FAILED, dialog.LastOutcome());
  // The first message is the question about the existing file, the second the failure report.
  ASSERT_EQ(2u, machine.messages.size());
  EXPECT_STREQ("驱动包制作失败，请确认驱动文件完整、磁盘空间足够后重试。", machine.messages[1]);
  EXPECT_TRUE(machine.opened.empty());
  // Although the user agreed to the replacement, the old file survives: it is not touched until
  // there is a new package to take its place.
  EXPECT_EQ("kept", ReadBytes(job.outputPath));
}

// ---- The whole road ----------------------------------------------------------------------

// A device in the prefix's device tree for the length of a test.
class SeededDevice {
 public:
  SeededDevice(const std::string& instance, const std::string& hardwareId)
      : m_key("SYSTEM\\CurrentControlSet\\Enum\\ROOT\\" + instance) {
    HKEY key = NULL;
    // A result other than 0 is a failure. The device is then missing, and the installer's list
    // later shows one driver instead of two.
    if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, (m_key + "\\0000").c_str(), 0, NULL, 0, KEY_WRITE, NULL, &key, NULL))
      return;
    // A REG_MULTI_SZ value ends with an empty string, so two nulls are needed. One is appended
    // here and c_str() supplies the other, which the "+ 1" counts: an id of 10 characters is
    // stored as 12 bytes.
    std::string ids = hardwareId + '\0';
    ::RegSetValueExA(key, "HardwareID", 0, REG_MULTI_SZ, (const BYTE*)ids.c_str(), (DWORD)ids.size() + 1);
    const char system[] = "{4d36e97d-e325-11ce-bfc1-08002be10318}";
    ::RegSetValueExA(key, "ClassGUID", 0, REG_SZ, (const BYTE*)system, sizeof system);
    ::RegCloseKey(key);
  }
  // RegDeleteKey refuses a key that still has subkeys, so "0000" goes before its parent.
  ~SeededDevice() {
    ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, (m_key + "\\0000").c_str());
    ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, m_key.c_str());
  }

 private:
  std::string m_key;
};

// Carries the conditions into the EnumWindows callback and the result back out; found stays NULL
// when no window fits.
struct WindowSearch {
  DWORD pid;
  HWND skip;
  int childId;
  HWND found;
};

BOOL CALLBACK FindProcessWindow(HWND hwnd, LPARAM param) {
  WindowSearch* s = (WindowSearch*)param;
  DWORD pid = 0;
  ::GetWindowThreadProcessId(hwnd, &pid);
  // TRUE lets the enumeration go on to the next window; FALSE below ends it at the first match.
  // The control must be a direct child, as GetDlgItem looks no deeper.
  if (pid != s->pid || hwnd == s->skip || !::IsWindowVisible(hwnd) || !::GetDlgItem(hwnd, s->childId)) return TRUE;
  s->found = hwnd;
  return FALSE;
}

// A visible window of the process that holds the control.
HWND WaitForWindow(DWORD pid, int childId, HWND skip = NULL) {
  // 600 turns of 50 ms: about 30 seconds for a window to appear, after which the caller gets NULL
  // and has to check for it.
  for (int i = 0; i < 600; ++i) {
    WindowSearch s = {pid, skip, childId, NULL};
    ::EnumWindows(FindProcessWindow, (LPARAM)&s);
    if (s.found) return s.found;
    ::Sleep(50);
  }
  return NULL;
}

CString ItemText(HWND dialog, int id) {
  // Starts out empty, so a missing control gives "". Text beyond 255 bytes is cut.
  char text[256] = {0};
  ::GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// Posted, not sent: the installer may open a modal prompt in answer, and a sent message would hold
// the test until that prompt was closed.
void Press(HWND dialog, int id) {
  ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)::GetDlgItem(dialog, id));
}

// The installer is our child: a failed check must not leave it running.
struct ChildProcess {
  HANDLE process = NULL;
  ~ChildProcess() {
    // A wait of 0 merely asks whether the process still runs. One that has already ended is not
    // terminated, just released.
    if (process && ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT) ::TerminateProcess(process, 1);
    if (process) ::CloseHandle(process);
  }
};

TEST_F(PackagingFixture, TheBuiltPackageUnpacksItselfAndItsInstallerInstallsTheDrivers) {
  char instance[64];
  // The process id keeps the registry key apart from that of another test run on the same machine.
  wsprintfA(instance, "TESSAROPACKAGE%lu", ::GetCurrentProcessId());
  SeededDevice device(instance, "PCI\\VEN_7A11&DEV_0025&SUBSYS_00000000");
  // A1 is for the seeded device, B2 for every computer, C3 for a device this one lacks.
  WriteBytes(catalogue,
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DiskConfig><DiskInfo><DiskNum>P1001</DiskNum>"
             "<DiskName>x</DiskName></DiskInfo><Driver>"
             "<Item><Id>A1</Id><Name>A1</Name><MainFile>RecordingSetup.exe</MainFile><CommandLine>/quiet a</CommandLine>"
             "<Timeout>30</Timeout><RestartCount>0</RestartCount><Hardid><H>7A11_0025</H></Hardid></Item>"
             "<Item><Id>B2</Id><Name>B2</Name><MainFile>RecordingSetup.exe</MainFile><CommandLine>/quiet b</CommandLine>"
             "<Timeout>30</Timeout><RestartCount>0</RestartCount></Item>"
             "<Item><Id>C3</Id><Name>C3</Name><MainFile>c.exe</MainFile><Hardid><H>7A11_9999</H></Hardid></Item>"
             "</Driver><Software></Software></DiskConfig>");
  RecordingMachine machine;
  // The catalogue has to be written before this point, because the builder packs the file as it is
  // now.
  ASSERT_EQ(PACKAGE_BUILT, CPackageBuilder(job, NULL, &machine).Build());

  // The self-extractor module unpacks the package it heads.
  CString target = FreshFolder("unpacked");
  // The trailing backslash is cut because a backslash before the closing quote would escape it and
  // draw "-y" into the path. "-y" answers questions, so the hidden program cannot wait for input.
  ASSERT_EQ(0, RunAndWait(Quoted(job.outputPath) + " -o" + Quoted(target.Left(target.GetLength() - 1)) + " -y", target));
  for (const char* name : {"A1.bin", "B2.bin", "Settings.ini", "Ostrand.exe", "DriverDiskConfig.xml", "7za.exe"})
    EXPECT_TRUE(Exists(target + name)) << name;

  CString log = target + "setups.log";
  ::SetEnvironmentVariableA("OSTRAND_SETUP_LOG", log);
  ::SetEnvironmentVariableA("SNREADER_SERIAL", "");
  STARTUPINFOA startup = {sizeof startup};
  PROCESS_INFORMATION started = {};
  CString installer = target + "Ostrand.exe";
  CString command = installer;
  // The installer starts in the tests' folder, not in the unpacked one, so it has to find its
  // catalogue and packages by its own location.
  ASSERT_TRUE(::CreateProcessA(installer, command.GetBuffer(), NULL, NULL, FALSE, 0, NULL, bin, &startup, &started));
  ::CloseHandle(started.hThread);
  ChildProcess child;
  // From here the struct owns the handle, and an ASSERT that leaves the test early still ends the
  // installer.
  child.process = started.hProcess;

  HWND main = WaitForWindow(started.dwProcessId, 1002);
  ASSERT_NE((HWND)NULL, main);
  EXPECT_EQ(2, ::SendMessageA(::GetDlgItem(main, 1000), LB_GETCOUNT, 0, 0)) << "A1 and B2, not C3";
  Press(main, 1002);
  // The main window is skipped so that it cannot be mistaken for the prompt, should it hold a
  // control with the same id.
  HWND prompt = WaitForWindow(started.dwProcessId, IDCANCEL, main);
  ASSERT_NE((HWND)NULL, prompt) << "the restart prompt after a complete run";
  Press(prompt, IDCANCEL);
  // Waits up to 10 seconds for the start button to show its idle text again, so that the next
  // button is not pressed in the middle of a run.
  for (int i = 0; i < 200 && ItemText(main, 1002) != "开始安装"; ++i) ::Sleep(50);
  Press(main, 1003);
  EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(started.hProcess, 20000));
  ::SetEnvironmentVariableA("OSTRAND_SETUP_LOG", NULL);

  CString packages = target + "P1001\\";
  // Both packages hold the same setup program and unpack to this one path, so the two runs can be
  // told apart only by their arguments, "/quiet a" and "/quiet b" from the catalogue.
  CString setup = packages + "RecordingSetup.exe";
  std::string seen = ReadBytes(log);
  EXPECT_NE(std::string::npos, seen.find(std::string("cmd=") + (LPCSTR)Quoted(setup) + " /quiet a")) << seen;
  EXPECT_NE(std::string::npos, seen.find(std::string("cmd=") + (LPCSTR)Quoted(setup) + " /quiet b")) << seen;
}

}  // namespace
