// Registry, folder, process, service and network routines of the clean-up, on this prefix.
#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>
#include <shlobj.h>
#include <winioctl.h>

#include <string>
#include <vector>

#include "Cleanup.h"
#include "RegistryKey.h"
#include "SuiteSettings.h"
#include "SuiteState.h"
#include "SuiteTestSupport.h"
#include "SystemRoutines.h"

namespace {

std::wstring ProgramFilesX86() {
    WCHAR buf[MAX_PATH] = {};
    SHGetFolderPathW(NULL, CSIDL_PROGRAM_FILESX86, NULL, 0, buf);
    // The buffer stays empty where the system has no separate x86 folder; the plain Program Files
    // folder is used then.
    if (!buf[0]) SHGetFolderPathW(NULL, CSIDL_PROGRAM_FILES, NULL, 0, buf);
    return buf;
}

// Creates or replaces the file with a single byte. The read-only attribute does not stop the
// write, because it binds later opens and not the handle that created the file.
void Touch(const std::wstring& path, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, attributes, NULL);
    DWORD n;
    WriteFile(f, "x", 1, &n, NULL);
    CloseHandle(f);
}

// A stand-in program started from a private copy, so that its log and its name are ours.
struct StandIn {
    PROCESS_INFORMATION pi = {};
    bool Start(const std::wstring& exe, const std::wstring& args) {
        std::wstring line = L"\"" + exe + L"\" " + args;
        // CreateProcessW may modify the command line, so it gets a writable copy with its own
        // terminating zero.
        std::vector<wchar_t> buf(line.begin(), line.end());
        buf.push_back(0);
        STARTUPINFOW si = {sizeof si};
        return CreateProcessW(exe.c_str(), buf.data(), NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi) != 0;
    }
    // A wait of 0 ms only polls: a time-out means the process handle is not signalled, so the
    // process still runs.
    bool Running() const { return pi.hProcess && WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT; }
    bool Ended(DWORD ms) const { return pi.hProcess && WaitForSingleObject(pi.hProcess, ms) == WAIT_OBJECT_0; }
    // Ends what a test leaves running, also when an ASSERT returns early. The struct owns both
    // handles, so a copy of it would close them twice.
    ~StandIn() {
        if (pi.hProcess) {
            if (Running()) TerminateProcess(pi.hProcess, 1);
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        }
    }
};

std::wstring CopyStandIn(const std::wstring& folder, const wchar_t* exe) {
    std::wstring to = folder + L"\\" + exe;
    // FALSE lets the copy replace one left by an earlier test. The file name is kept, because the
    // routines under test find processes by it.
    CopyFileW((BinFolder() + exe).c_str(), to.c_str(), FALSE);
    return to;
}

// The stand-ins' call log, read while one of them may still be writing to it.
std::string ReadLog(const std::wstring& log) { return ReadAll(log, FILE_SHARE_READ | FILE_SHARE_WRITE); }

bool WaitFor(const std::wstring& log, const std::string& text, DWORD ms = 10000) {
    for (DWORD waited = 0; waited < ms; waited += 50) {
        if (ReadLog(log).find(text) != std::string::npos) return true;
        Sleep(50);
    }
    return false;
}

TEST(SuiteRegistry, WriteRegistryValueChoosesTheTypeByRoot) {
    // The process id in the key name keeps two test runs from sharing a key.
    std::wstring sub = L"Software\\OrsenaSuiteTest" + Pid();
    struct Row {
        const char* name;
        LPCWSTR root;
        HKEY key;
        int asDword;
        DWORD type;
    } rows[] = {
        {"machine text", L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE, 0, REG_EXPAND_SZ},
        {"machine number", L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE, 1, REG_DWORD},
        {"user text", L"HKEY_CURRENT_USER", HKEY_CURRENT_USER, 0, REG_SZ},
        {"user ignores the number flag", L"HKEY_CURRENT_USER", HKEY_CURRENT_USER, 1, REG_SZ},
        {"classes text", L"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT, 0, REG_EXPAND_SZ},
        {"classes number flag gives plain text", L"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT, 1, REG_SZ},
    };
    for (auto& r : rows) {
        ASSERT_EQ(1, WriteRegistryValue(r.root, sub.c_str(), L"v", L"42", r.asDword)) << r.name;
        RegistryKey key;
        ASSERT_EQ(ERROR_SUCCESS, key.Open(r.key, sub.c_str(), KEY_READ)) << r.name;
        DWORD type = 0;
        BYTE data[64] = {};
        DWORD size = sizeof data;
        ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(key.Get(), L"v", NULL, &type, data, &size)) << r.name;
        EXPECT_EQ(r.type, type) << r.name;
        // A number is stored in binary form, so the text "42" must come back as the DWORD 42,
        // while the other types keep the characters.
        if (type == REG_DWORD) EXPECT_EQ(42u, *(DWORD*)data) << r.name;
        else EXPECT_STREQ(L"42", (wchar_t*)data) << r.name;
        std::wstring back;
        if (type != REG_DWORD) {
            EXPECT_EQ(1, ReadRegistryString(r.root, sub.c_str(), L"v", back)) << r.name;
            EXPECT_EQ(L"42", back) << r.name;
        }
        // Closed before deleting, since a key with open handles is only marked for deletion and
        // the next row with the same root could not create it again.
        key.Close();
        RegDeleteKeyW(r.key, sub.c_str());
    }
    // Another root writes nothing and says so with success; reading it gives nothing.
    EXPECT_EQ(1, WriteRegistryValue(L"HKEY_USERS", L".DEFAULT\\OrsenaSuiteTest", L"v", L"1", 0));
    RegistryKey none;
    EXPECT_NE(ERROR_SUCCESS, none.Open(HKEY_USERS, L".DEFAULT\\OrsenaSuiteTest", KEY_READ));
    // A read that finds nothing must return 0 and leave the caller's string as it was.
    std::wstring out = L"unchanged";
    EXPECT_EQ(0, ReadRegistryString(L"hkey_current_user", L"Software", L"x", out));
    EXPECT_EQ(L"unchanged", out);
}

TEST(SuiteRegistry, ReadHklmStringTakesOnlyTheMachineRoot) {
    std::wstring sub = L"Software\\OrsenaSuiteTest" + Pid();
    // The same key gets a different path under each root, so the value read shows which root it
    // came from.
    ASSERT_EQ(1, WriteRegistryValue(L"HKEY_LOCAL_MACHINE", sub.c_str(), L"UninstallString", L"C:\\a\\b.exe", 0));
    ASSERT_EQ(1, WriteRegistryValue(L"HKEY_CURRENT_USER", sub.c_str(), L"UninstallString", L"C:\\u\\b.exe", 0));
    std::wstring out;
    EXPECT_EQ(1, ReadHklmString(L"HKEY_LOCAL_MACHINE", sub.c_str(), L"UninstallString", out));
    EXPECT_EQ(L"C:\\a\\b.exe", out);
    EXPECT_EQ(0, ReadHklmString(L"HKEY_CURRENT_USER", sub.c_str(), L"UninstallString", out));
    EXPECT_EQ(0, ReadHklmString(L"HKEY_LOCAL_MACHINE", sub.c_str(), L"Missing", out));
    std::wstring folder = L"-";
    // Hands back the folder of the uninstaller and removes the machine entry: C:\a\b.exe gives
    // C:\a. The user's key is not touched by this and is deleted at the end of the test.
    RemoveUninstallEntry(sub.c_str(), folder);
    EXPECT_EQ(L"C:\\a", folder);
    EXPECT_EQ(0, ReadHklmString(L"HKEY_LOCAL_MACHINE", sub.c_str(), L"UninstallString", out));
    RegDeleteKeyW(HKEY_CURRENT_USER, sub.c_str());
}

class SuiteFolders : public ::testing::Test {
protected:
    std::wstring root;
    void SetUp() override {
        // The root has to lie inside Program Files, because DeleteFolderTree refuses other places;
        // TearDown relies on the same function.
        root = ProgramFilesX86() + L"\\SuiteCleanupTest" + Pid();
        CreateDirectoryW(root.c_str(), NULL);
    }
    void TearDown() override {
        DeleteFolderTree(root.c_str());
    }
};

TEST_F(SuiteFolders, DeleteFolderTreeRemovesNestedAndReadOnlyFiles) {
    std::wstring tree = root + L"\\Product";
    CreateDirectoryW(tree.c_str(), NULL);
    CreateDirectoryW((tree + L"\\bin").c_str(), NULL);
    Touch(tree + L"\\bin\\tool.exe");
    Touch(tree + L"\\readme.txt", FILE_ATTRIBUTE_READONLY);
    // The trailing backslash is part of the test: such a path must be accepted as well.
    EXPECT_EQ(1, DeleteFolderTree((tree + L"\\").c_str()));
    EXPECT_FALSE(Exists(tree));
}

TEST_F(SuiteFolders, FolderWithADotFolderInsideStays) {
    std::wstring tree = root + L"\\Dotted";
    CreateDirectoryW(tree.c_str(), NULL);
    CreateDirectoryW((tree + L"\\.cache").c_str(), NULL);
    Touch(tree + L"\\a.txt");
    // The .cache subfolder stays, so its parent cannot be removed and the result is 0. The file
    // beside it is deleted all the same: 0 does not mean that nothing was touched.
    EXPECT_EQ(0, DeleteFolderTree(tree.c_str()));
    EXPECT_FALSE(Exists(tree + L"\\a.txt"));
    EXPECT_TRUE(Exists(tree + L"\\.cache"));
}

TEST_F(SuiteFolders, DeleteFolderTreeRefusesEverythingButAProgramFolder) {
    std::wstring outside = OwnTempFolder(L"SuiteOutside");
    Touch(outside + L"\\keep.txt");
    WCHAR windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    std::wstring pf = ProgramFilesX86();
    // The row that climbs out begins with the Program Files path but resolves to a folder beside
    // it, so comparing the beginning of the text is not enough to refuse it.
    struct Row { const char* name; std::wstring folder; } rows[] = {
        {"empty", L""},
        {"drive root", L"C:\\"},
        {"drive without slash", L"C:"},
        {"windows", windows},
        {"system32", std::wstring(windows) + L"\\system32"},
        {"program files itself", pf},
        {"program files with slash", pf + L"\\"},
        {"climbs out of program files", pf + L"\\..\\windows"},
        {"outside program files", outside},
        {"relative", L"SuiteOutside"},
        {"network", L"\\\\server\\share\\folder"},
    };
    for (auto& r : rows) {
        EXPECT_FALSE(IsInsideProgramFiles(r.folder.c_str())) << r.name;
        EXPECT_EQ(0, DeleteFolderTree(r.folder.c_str())) << r.name;
    }
    // The return value alone would not do, because 0 can also follow a partial deletion.
    EXPECT_TRUE(Exists(outside + L"\\keep.txt"));
    EXPECT_TRUE(Exists(std::wstring(windows) + L"\\system32"));
    // The counter-example: a check that refused every folder would pass all the rows above.
    EXPECT_TRUE(IsInsideProgramFiles(root.c_str()));
    DeleteFileW((outside + L"\\keep.txt").c_str());
    RemoveDirectoryW(outside.c_str());
}

// A mount point inside the product's folder must not lead the deletion elsewhere.
TEST_F(SuiteFolders, JunctionInsideIsNotFollowed) {
    std::wstring outside = OwnTempFolder(L"SuiteJunctionTarget");
    Touch(outside + L"\\precious.txt");
    std::wstring tree = root + L"\\Linked";
    CreateDirectoryW(tree.c_str(), NULL);
    std::wstring link = tree + L"\\elsewhere";
    CreateDirectoryW(link.c_str(), NULL);
    // Backup semantics are needed to open a folder at all, and the reparse flag opens the link
    // itself instead of what it points to.
    HANDLE h = CreateFileW(link.c_str(), GENERIC_WRITE, 0, NULL, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    // The target of a mount point is stored as a native path, which takes this prefix instead of a
    // plain drive path.
    std::wstring target = L"\\??\\" + outside;
    std::vector<BYTE> buf(1024);
    // The layout the file system expects for a mount point. The names run on past path[1] into the
    // rest of the zeroed buffer.
    struct MountPoint {
        DWORD tag;
        WORD length, reserved, subOffset, subLength, printOffset, printLength;
        WCHAR path[1];
    }* mp = (MountPoint*)buf.data();
    mp->tag = IO_REPARSE_TAG_MOUNT_POINT;
    mp->subOffset = 0;
    // Offsets and lengths count bytes and leave out the terminating zero. A target of 20
    // characters gives subLength 40 and printOffset 42.
    mp->subLength = (WORD)(target.size() * 2);
    mp->printOffset = (WORD)(mp->subLength + 2);
    mp->printLength = 0;
    memcpy(mp->path, target.c_str(), mp->subLength + 2);
    // The copy above brought the first name's terminator; this second zero is the empty print
    // name.
    mp->path[target.size() + 1] = 0;
    // Counts what follows the first 8 bytes: four 2-byte fields, the target and two terminators.
    // For 20 characters that is 8 + 40 + 2 + 2 = 52, and 60 bytes are passed on.
    mp->length = (WORD)(8 + mp->subLength + 2 + 2);
    DWORD got = 0;
    BOOL made = DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, buf.data(), 8 + mp->length, NULL, 0, &got, NULL);
    CloseHandle(h);
    // Both the call and the resulting attribute are checked before going on. GTEST_SKIP leaves the
    // test at once, so the outside folder is removed first.
    if (!made || !(GetFileAttributesW(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT)) {
        DeleteFileW((outside + L"\\precious.txt").c_str());
        RemoveDirectoryW(outside.c_str());
        GTEST_SKIP() << "this system makes no mount points";
    }
    // The result is not checked; what matters is the file behind the link.
    DeleteFolderTree(tree.c_str());
    EXPECT_TRUE(Exists(outside + L"\\precious.txt"));
    EXPECT_FALSE(IsInsideProgramFiles(link.c_str()));
    DeleteFileW((outside + L"\\precious.txt").c_str());
    RemoveDirectoryW(outside.c_str());
}

TEST(SuiteNetwork, TcpProbeCountsARefusalAsAnAnswer) {
    WSADATA wsa;
    ASSERT_EQ(0, WSAStartup(MAKEWORD(2, 2), &wsa));
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = inet_addr("127.0.0.1");
    // Port 0 lets the system pick a free port, which getsockname then tells.
    ASSERT_EQ(0, bind(listener, (sockaddr*)&at, sizeof at));
    // No accept is needed: the system completes connections to a listening socket by itself, up to
    // the backlog.
    ASSERT_EQ(0, listen(listener, 4));
    int len = sizeof at;
    getsockname(listener, (sockaddr*)&at, &len);
    unsigned short open = ntohs(at.sin_port);
    // A port nobody listens on: take one, then free it.
    SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in free = {};
    free.sin_family = AF_INET;
    free.sin_addr.s_addr = inet_addr("127.0.0.1");
    bind(probe, (sockaddr*)&free, sizeof free);
    len = sizeof free;
    getsockname(probe, (sockaddr*)&free, &len);
    closesocket(probe);
    unsigned short closed = ntohs(free.sin_port);

    // The two bad addresses use the open port, so their 0 comes from the address and not from a
    // closed port.
    struct Row { const char* name; LPCWSTR address; unsigned short port; int expected; } rows[] = {
        {"listening", L"127.0.0.1", open, 1},
        {"refused", L"127.0.0.1", closed, 1},
        {"not an address", L"portal", open, 0},
        {"empty", L"", open, 0},
    };
    for (auto& r : rows) EXPECT_EQ(r.expected, TcpProbe(r.address, r.port)) << r.name;
    closesocket(listener);
    WSACleanup();
}

TEST(SuiteNetwork, ProbeConnectivityTriesTheNextPortalOnce) {
    // A full copy, put back at the end, because the loop overwrites the shared portals.
    SuiteSettings saved = Settings();
    struct Row { const char* name; std::wstring portals[4]; int expected; } rows[] = {
        {"all resolve", {L"127.0.0.1", L"127.0.0.1", L"127.0.0.1", L"127.0.0.1"}, 1},
        {"every other resolves", {L"no-such-portal.invalid", L"127.0.0.1", L"no-such-portal.invalid", L"127.0.0.1"}, 1},
        {"none resolves", {L"a.invalid", L"b.invalid", L"c.invalid", L"d.invalid"}, 0},
    };
    for (auto& r : rows) {
        for (int i = 0; i < 4; ++i) Settings().portals[i] = r.portals[i];
        // Repeated calls must give the same answer whichever portal a call begins with. In the
        // second row each name that does not resolve is followed by one that does.
        for (int round = 0; round < 4; ++round) EXPECT_EQ(r.expected, ProbeConnectivity()) << r.name;
    }
    Settings() = saved;
}

class SuiteSiblings : public ::testing::Test {
protected:
    std::wstring folder, log;
    void SetUp() override {
        folder = OwnTempFolder(L"SuiteSiblings");
        log = folder + L"\\suite-calls.log";
        // Removes lines of earlier tests, which WaitFor would otherwise take for this test's own.
        DeleteFileW(log.c_str());
        // Half a second is enough for the test's hung window; TearDown sets 5000 again.
        Settings().siblingCloseTimeoutMs = 500;
    }
    void TearDown() override { Settings().siblingCloseTimeoutMs = 5000; }
};

TEST_F(SuiteSiblings, CloseSiblingProgramsClosesWindowsAndEndsOneProcessPerName) {
    StandIn windows, quondel, meskar1, meskar2, feature;
    // Four windows, the last of which hangs on WM_CLOSE. "ready 4" in the log shows that they
    // exist.
    ASSERT_TRUE(windows.Start(CopyStandIn(folder, L"SuiteWindows.exe"), L"0 1 2 3h"));
    ASSERT_TRUE(WaitFor(log, "ready 4"));
    ASSERT_TRUE(quondel.Start(CopyStandIn(folder, L"Quondel.exe"), L"/standin-stay"));
    std::wstring meskar = CopyStandIn(folder, L"Meskar.exe");
    ASSERT_TRUE(meskar1.Start(meskar, L"/standin-stay"));
    ASSERT_TRUE(meskar2.Start(meskar, L"/standin-stay"));
    ASSERT_TRUE(WaitFor(log, "Quondel.exe|/standin-stay"));
    // The log was checked for Quondel but not for the two Meskar processes, which get this time to
    // come up.
    Sleep(300);

    CloseSiblingPrograms();  // the hung window costs the time-out, not the installer

    std::string calls = ReadLog(log);
    for (const char* c : {"WM_CLOSE 0", "WM_CLOSE 1", "WM_CLOSE 2", "WM_CLOSE 3 hang"}) {
        EXPECT_NE(std::string::npos, calls.find(c)) << c;
    }
    EXPECT_TRUE(quondel.Ended(5000));
    // Exactly one of the two must end. The sum leaves open which, as the order of the process list
    // is not fixed.
    EXPECT_EQ(1, (meskar1.Ended(2000) ? 1 : 0) + (meskar2.Ended(2000) ? 1 : 0));
}

// The first process the installer tries to open refuses (as one of another session may).
DWORD g_refusedProcess = 0;
// Remembers the id of the first process asked for, so a second attempt on it is refused too. An id
// of 0 means that none has been picked yet.
HANDLE WINAPI OpenAllButTheFirst(DWORD access, BOOL inherit, DWORD processId) {
    if (g_refusedProcess == 0) g_refusedProcess = processId;
    if (processId == g_refusedProcess) {
        SetLastError(ERROR_ACCESS_DENIED);
        return NULL;
    }
    return OpenProcess(access, inherit, processId);
}

TEST_F(SuiteSiblings, AProcessThatCannotBeOpenedDoesNotSpareTheNextOfItsName) {
    struct Row {
        const char* name;
        void (*end)(std::vector<std::wstring>);
        int endedAfter;
    } rows[] = {
        {"closing the suite's programs", [](std::vector<std::wstring>) { CloseSiblingPrograms(); }, 1},
        // The clean-up's own walk drops a name after any try, so each name ends at most one.
        {"ending by name", [](std::vector<std::wstring> names) { TerminateProcessesByName(names); }, 0},
    };
    for (auto& r : rows) {
        DeleteFileW(log.c_str());
        StandIn first, second;
        std::wstring quondel = CopyStandIn(folder, L"Quondel.exe");
        ASSERT_TRUE(first.Start(quondel, L"/standin-stay")) << r.name;
        ASSERT_TRUE(second.Start(quondel, L"/standin-stay")) << r.name;
        ASSERT_TRUE(WaitFor(log, "Quondel.exe|/standin-stay\r\nQuondel.exe|/standin-stay")) << r.name;

        // Reset before the opener is installed. With the id of the previous row still set, neither
        // process of this row would be refused.
        g_refusedProcess = 0;
        SetProcessOpener(&OpenAllButTheFirst);
        r.end({L"Quondel.exe"});
        SetProcessOpener(NULL);

        // If the refused process were a foreign one, the choice of `refused` and `other` below
        // would mean nothing.
        ASSERT_TRUE(g_refusedProcess == first.pi.dwProcessId || g_refusedProcess == second.pi.dwProcessId)
            << r.name;
        StandIn& refused = g_refusedProcess == first.pi.dwProcessId ? first : second;
        StandIn& other = &refused == &first ? second : first;
        // With endedAfter 0 the wait runs its full 2 s, and the other process must still be alive
        // then.
        EXPECT_EQ(r.endedAfter == 1, other.Ended(2000)) << r.name;
        EXPECT_TRUE(refused.Running()) << r.name;
    }
}

TEST_F(SuiteSiblings, TerminateProcessesByNameEndsOnlyListedNames) {
    StandIn quondel, ferrandel;
    ASSERT_TRUE(quondel.Start(CopyStandIn(folder, L"Quondel.exe"), L"/standin-stay"));
    ASSERT_TRUE(ferrandel.Start(CopyStandIn(folder, L"Ferrandel.exe"), L"/standin-stay"));
    ASSERT_TRUE(WaitFor(log, "Ferrandel.exe|"));
    // A second spelling and a name without a process must not keep the listed one from being
    // ended.
    TerminateProcessesByName({L"Quondel.exe", L"quondel.exe", L"Nothing.exe"});
    EXPECT_TRUE(quondel.Ended(5000));
    EXPECT_TRUE(ferrandel.Running());  // matching is exact: only listed names end
}

class SuiteService : public ::testing::Test {
protected:
    SC_HANDLE manager = NULL, service = NULL;
    std::wstring folder;
    void SetUp() override {
        folder = OwnTempFolder(L"SuiteService");
        DeleteFileW((folder + L"\\suite-calls.log").c_str());
        std::wstring exe = CopyStandIn(folder, L"Meskar.exe");
        manager = OpenSCManagerW(NULL, NULL, SC_MANAGER_ALL_ACCESS);
        ASSERT_TRUE(manager != NULL);
        service = OpenServiceW(manager, L"Meskar", SERVICE_ALL_ACCESS);
        // A service left by an earlier run goes first. Deletion completes when the last handle is
        // closed, so the handle is closed before the name is created again.
        if (service) {
            DeleteService(service);
            CloseServiceHandle(service);
        }
        // The program path is quoted, because the service manager could split an unquoted path at
        // a space.
        service = CreateServiceW(manager, L"Meskar", L"Meskar", SERVICE_ALL_ACCESS,
                                 SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE,
                                 (L"\"" + exe + L"\"").c_str(), NULL, NULL, NULL, NULL, NULL);
        ASSERT_TRUE(service != NULL);
    }
    void TearDown() override {
        // TearDown also runs after a failed SetUp, hence the checks. The service is stopped before
        // it is deleted, since a running one is only marked for deletion.
        if (service) {
            SERVICE_STATUS s;
            ControlService(service, SERVICE_CONTROL_STOP, &s);
            DeleteService(service);
            CloseServiceHandle(service);
        }
        if (manager) CloseServiceHandle(manager);
    }
    // Looks for up to 200 x 50 ms = 10 s and returns the last state seen, so a failed comparison
    // shows where the service got stuck.
    DWORD WaitState(DWORD state) {
        SERVICE_STATUS s = {};
        for (int i = 0; i < 200; ++i) {
            QueryServiceStatus(service, &s);
            if (s.dwCurrentState == state) break;
            Sleep(50);
        }
        return s.dwCurrentState;
    }
};

TEST_F(SuiteService, StartsAndStopsTheSuiteService) {
    StartMeskarService();
    ASSERT_EQ((DWORD)SERVICE_RUNNING, WaitState(SERVICE_RUNNING));
    StopMeskarService();
    EXPECT_EQ((DWORD)SERVICE_STOPPED, WaitState(SERVICE_STOPPED));
    // The log line shows that the stop request reached the program itself.
    EXPECT_TRUE(WaitFor(folder + L"\\suite-calls.log", "Meskar.exe|service stop"));
    // Nothing to stop, or no such service: nothing to do, which is success.
    EXPECT_EQ(1, StopServiceByName(L"Meskar"));
    EXPECT_EQ(1, StopServiceByName(L"NoSuchServiceAtAll"));
}

TEST(SuiteServiceMsi, EnableMsiServiceLeavesTheInstallerServiceOnDemand) {
    EnableMsiService();
    SC_HANDLE m = OpenSCManagerW(NULL, NULL, SC_MANAGER_ALL_ACCESS);
    ASSERT_TRUE(m != NULL);
    SC_HANDLE s = OpenServiceW(m, L"msiserver", SERVICE_QUERY_CONFIG);
    ASSERT_TRUE(s != NULL);
    // The call puts the structure and the strings it points to into one buffer, and 8 KB is the
    // most it needs.
    BYTE buf[8192];
    DWORD need = 0;
    ASSERT_TRUE(QueryServiceConfigW(s, (QUERY_SERVICE_CONFIGW*)buf, sizeof buf, &need));
    EXPECT_EQ((DWORD)SERVICE_DEMAND_START, ((QUERY_SERVICE_CONFIGW*)buf)->dwStartType);
    CloseServiceHandle(s);
    CloseServiceHandle(m);
}

// The older remote-assistance product in its two forms, and an uninstall string that points
// somewhere the installer must not delete.
TEST(SuiteOldProduct, RemoveOldRemoteProductCleansEachFormAndSparesForeignFolders) {
    const std::wstring uninstallRoot = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
    std::wstring outside = OwnTempFolder(L"SuiteOldOutside");
    struct Row {
        const char* name;
        LPCWSTR product;
        std::wstring folder;
        bool folderGoes;
    } rows[] = {
        {"first form", L"Orsena远程软件服务", ProgramFilesX86() + L"\\OldRemoteA" + Pid(), true},
        {"second form", L"Orsena远程服务", ProgramFilesX86() + L"\\OldRemoteB" + Pid(), true},
        {"foreign folder", L"Orsena远程服务", outside, false},
    };
    std::wstring desktop, programs;
    GetDesktopFolder(desktop);
    GetCommonProgramsFolder(programs);
    // With an empty folder name the shortcut paths below would start at the root of the drive.
    ASSERT_FALSE(desktop.empty());
    ASSERT_FALSE(programs.empty());
    for (auto& r : rows) {
        CreateDirectoryW(r.folder.c_str(), NULL);
        Touch(r.folder + L"\\uninst.exe");
        // Serves as the marker for the folder check below; being read-only, it also needs its
        // attribute cleared before it can be deleted.
        Touch(r.folder + L"\\locked.dat", FILE_ATTRIBUTE_READONLY);
        std::wstring key = uninstallRoot + r.product;
        ASSERT_EQ(1, WriteRegistryValue(L"HKEY_LOCAL_MACHINE", key.c_str(), L"UninstallString",
                                        (r.folder + L"\\uninst.exe").c_str(), 0));
        // Both shortcuts are made in each row and both must go, whichever form of the product is
        // registered.
        Touch(desktop + L"\\Orsena远程软件服务.lnk");
        Touch(desktop + L"\\Orsena远程服务.lnk");
        std::wstring menu = programs + L"\\Orsena\\" + r.product;
        CreateDirectoryW((programs + L"\\Orsena").c_str(), NULL);
        CreateDirectoryW(menu.c_str(), NULL);
        Touch(menu + L"\\" + r.product + L".lnk");
        // Cleared so that the 1 expected afterwards comes from this row's call.
        RunState().oldProductRemoved = 0;

        // The foreign folder gives 1 as well: its registry entry, shortcuts and menu folder are
        // removed, and just the folder itself is spared.
        EXPECT_EQ(1, RemoveOldRemoteProduct()) << r.name;

        std::wstring left;
        EXPECT_EQ(0, ReadHklmString(L"HKEY_LOCAL_MACHINE", key.c_str(), L"UninstallString", left)) << r.name;
        EXPECT_FALSE(Exists(desktop + L"\\Orsena远程软件服务.lnk")) << r.name;
        EXPECT_FALSE(Exists(desktop + L"\\Orsena远程服务.lnk")) << r.name;
        EXPECT_FALSE(Exists(menu)) << r.name;
        EXPECT_EQ(!r.folderGoes, Exists(r.folder + L"\\locked.dat")) << r.name;
        EXPECT_EQ(1, RunState().oldProductRemoved) << r.name;
    }
    // Nothing installed: nothing happens, and the flag stays as it was.
    RunState().oldProductRemoved = 0;
    EXPECT_EQ(1, RemoveOldRemoteProduct());
    EXPECT_EQ(0, RunState().oldProductRemoved);
    // DeleteFileW refuses read-only files, and RemoveDirectoryW needs an empty folder, so the
    // attribute goes first and the folder last.
    SetFileAttributesW((outside + L"\\locked.dat").c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW((outside + L"\\locked.dat").c_str());
    DeleteFileW((outside + L"\\uninst.exe").c_str());
    RemoveDirectoryW(outside.c_str());
}

}  // namespace
