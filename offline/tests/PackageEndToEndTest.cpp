// The whole road of a driver package: assemble Install.7z as the main program does, unpack it
// into a fresh folder, start Ostrand.exe there, press start, answer the restart prompt with
// "later", exit, and check what the two recording setups saw.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "TestFiles.h"

using namespace offline_test;

namespace {

// Compared byte for byte with what GetWindowTextA returns, so this literal must be encoded in the
// ANSI code page the test runs under.
const char kTitle[] = "Orsena驱动一键安装 - 单机版";

// Carries the search terms into the EnumWindows callback and the result back out; hwnd stays NULL
// until a window matches.
struct Found {
    DWORD pid;
    HWND skip;
    HWND hwnd;
    int withChild;  // look for a window holding this control id
};

BOOL CALLBACK FindWindowOfProcess(HWND hwnd, LPARAM param)
{
    Found* f = (Found*)param;
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != f->pid || hwnd == f->skip || !IsWindowVisible(hwnd) || !GetDlgItem(hwnd, f->withChild))
        return TRUE;
    f->hwnd = hwnd;
    // FALSE stops the enumeration at the first match. EnumWindows then returns FALSE as well, so
    // WaitForWindow goes by hwnd and not by that result.
    return FALSE;
}

// Polls because the other process opens its windows in its own time: 600 rounds of 50 ms, about 30
// seconds, then NULL.
HWND WaitForWindow(DWORD pid, int childId, HWND skip = NULL)
{
    for (int i = 0; i < 600; ++i) {
        Found f = {pid, skip, NULL, childId};
        EnumWindows(FindWindowOfProcess, (LPARAM)&f);
        if (f.hwnd)
            return f.hwnd;
        Sleep(50);
    }
    return NULL;
}

std::string ItemText(HWND dlg, int id)
{
    // Zeroed first, so a control that does not exist reads as an empty text.
    char text[256] = {0};
    GetDlgItemTextA(dlg, id, text, sizeof text);
    return text;
}

// Posts instead of sending: a handler that opens a modal prompt would hold SendMessage until the
// prompt closed, and the test could not go on to answer it.
void Press(HWND dlg, int id)
{
    PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dlg, id));
}

// Ends the installer when a failed check leaves it running (it is our own child).
struct ChildProcess {
    HANDLE process = NULL;
    // A failed ASSERT returns from the test at once, and this still runs. The zero wait only asks
    // whether the process is alive; one that has already ended just has its handle closed.
    ~ChildProcess()
    {
        if (process && WaitForSingleObject(process, 0) == WAIT_TIMEOUT)
            TerminateProcess(process, 1);
        if (process)
            CloseHandle(process);
    }
};

std::string Quoted(const std::string& s)
{
    return "\"" + s + "\"";
}

TEST(OfflinePackage, UnpackedPackageInstallsBothSetups)
{
    const std::string bin = BinFolder();
    const std::string sevenZip = bin + "7za.exe";
    const std::string staging = MakeTempFolder("stage");
    const std::string target = MakeTempFolder("target");
    const std::string log = target + "setups.log";

    // Each driver archive holds the recording setup; A1 unpacks into its own folder.
    ASSERT_EQ(RunCommand(Quoted(sevenZip) + " a -t7z " + Quoted(staging + "A1.bin") + " " + Quoted(bin + "RecordingSetup.exe")), 0);
    ASSERT_EQ(RunCommand(Quoted(sevenZip) + " a -t7z " + Quoted(staging + "B2.bin") + " " + Quoted(bin + "RecordingSetup.exe")), 0);
    // Three items for three cases: A1 has its main file in a subfolder, B2 names no system, and C3
    // is for Windows XP only. C3 gets no archive, because the test expects it to be neither listed
    // nor started.
    WriteBytes(staging + "DriverDiskConfig.xml",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DiskConfig><DiskInfo><DiskNum>4711</DiskNum><DiskName>x</DiskName></DiskInfo>"
               "<Driver>"
               "<Item><Id>A1</Id><Name>" + AnsiToUtf8("网卡驱动") + "</Name><MainFile>A\\RecordingSetup.exe</MainFile>"
               "<CommandLine>/quiet a</CommandLine><Timeout>30</Timeout><RestartCount>0</RestartCount><System><S>Windows 7</S></System></Item>"
               "<Item><Id>B2</Id><Name>" + AnsiToUtf8("声卡驱动") + "</Name><MainFile>RecordingSetup.exe</MainFile>"
               "<CommandLine>/quiet b</CommandLine><Timeout>30</Timeout><RestartCount>0</RestartCount></Item>"
               "<Item><Id>C3</Id><Name>XP</Name><MainFile>c.exe</MainFile><System><S>Windows XP</S></System></Item>"
               "</Driver><Software></Software></DiskConfig>");
    WriteBytes(staging + "Settings.ini", "[ZIPNAME]\r\nNAME=\"drivers.exe\"");
    ASSERT_TRUE(CopyFileA((bin + "Ostrand.exe").c_str(), (staging + "Ostrand.exe").c_str(), FALSE));
    // The real 7-Zip, linked into the package rather than copied where the file system allows.
    if (!CreateHardLinkA((staging + "7za.exe").c_str(), sevenZip.c_str(), NULL)) {
        ASSERT_TRUE(CopyFileA(sevenZip.c_str(), (staging + "7za.exe").c_str(), FALSE));
    }

    const std::string package = staging + "Install.7z";
    // Each run adds one file to the same archive; the first run creates it, which relies on the
    // staging folder being new.
    for (const char* name : {"A1.bin", "B2.bin", "Settings.ini", "Ostrand.exe", "DriverDiskConfig.xml", "7za.exe"}) {
        char command[1024];
        wsprintfA(command, "%s a -t7z \"%s\" \"%s\"", Quoted(sevenZip).c_str(), package.c_str(), (staging + name).c_str());
        ASSERT_EQ(RunCommand(command), 0) << command;
    }
    // The target loses its trailing backslash here, since a backslash right before the closing
    // quote would be parsed as an escaped quote. The -y keeps 7-Zip from stopping at a question.
    ASSERT_EQ(RunCommand(Quoted(sevenZip) + " x " + Quoted(package) + " -o" + Quoted(target.substr(0, target.size() - 1)) + " -y"), 0);

    // Has to be set before the installer starts: a child process gets its copy of the environment
    // at creation.
    SetEnvironmentVariableA("OSTRAND_SETUP_LOG", log.c_str());
    SetEnvironmentVariableA("SNREADER_SERIAL", "");
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::string exe = target + "Ostrand.exe";
    std::vector<char> cmd(exe.begin(), exe.end());
    cmd.push_back(0);
    // The working folder is the test's own and not the package's, so the installer has to find its
    // files from where its program lies.
    ASSERT_TRUE(CreateProcessA(exe.c_str(), cmd.data(), NULL, NULL, FALSE, 0, NULL, bin.c_str(), &si, &pi));
    CloseHandle(pi.hThread);
    ChildProcess installer;
    installer.process = pi.hProcess;

    HWND main = WaitForWindow(pi.dwProcessId, 1002);
    ASSERT_NE(main, (HWND)NULL);
    char title[128] = {0};
    GetWindowTextA(main, title, sizeof title);
    EXPECT_STREQ(title, kTitle);
    EXPECT_EQ(SendMessageA(GetDlgItem(main, 1000), LB_GETCOUNT, 0, 0), 2);
    // By the time the window shows, the archives must have moved into the folder named after
    // DiskNum, 4711.
    EXPECT_TRUE(FileExists(target + "4711\\A1.bin"));
    EXPECT_FALSE(FileExists(target + "A1.bin"));

    Press(main, 1002);
    // The main window is passed as the one to skip, so it cannot be mistaken for the prompt.
    HWND prompt = WaitForWindow(pi.dwProcessId, IDCANCEL, main);
    ASSERT_NE(prompt, (HWND)NULL) << "the restart prompt after a complete run";
    EXPECT_EQ(ItemText(prompt, IDCANCEL), "稍候重启");
    Press(prompt, IDCANCEL);
    // The start button carries this caption again once the run is over; the loop allows about 10
    // seconds, and the check after it reports a timeout.
    for (int i = 0; i < 200 && ItemText(main, 1002) != "开始安装"; ++i)
        Sleep(50);
    EXPECT_EQ(ItemText(main, 1002), "开始安装");
    Press(main, 1003);
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 20000), WAIT_OBJECT_0);

    const std::string pkg = target + "4711\\";
    const std::string a = pkg + "A\\RecordingSetup.exe", b = pkg + "RecordingSetup.exe";
    // The exact text also proves the order, A1 before B2, and that nothing else was started. Each
    // working folder is that of the main file without its trailing backslash: "4711\A" for A1,
    // "4711" for B2. show=0 is SW_HIDE; a setup started without a show state would record -1.
    EXPECT_EQ(ReadBytes(log), "exe=" + a + "|cmd=" + Quoted(a) + " /quiet a|cwd=" + pkg + "A|show=0\n"
                              "exe=" + b + "|cmd=" + Quoted(b) + " /quiet b|cwd=" + pkg.substr(0, pkg.size() - 1) + "|show=0\n");
}

}  // namespace
