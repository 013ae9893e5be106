// The main dialog on a package folder made by the test: what it lists and moves at start-up,
// its states while installing, exit refusal, and the restart offer, with the machine, the
// user's answers and the restart behind seams.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "OfflineSetupDlg.h"
#include "TestFiles.h"
#include "resource.h"

using namespace offline_test;

namespace {

// Stands in for message boxes and the restart prompt, so no test waits for a person. An empty
// asked list means no offer was made, while {0} means an offer with no failed rows. The default
// answer declines the restart.
class FakeUser : public IOfflineUser {
public:
    void ShowMessage(LPCTSTR text) override { messages.push_back(text); }
    INT_PTR AskRestart(CWnd*, int failedRows) override
    {
        asked.push_back(failedRows);
        return answer;
    }
    std::vector<std::string> messages;
    std::vector<int> asked;
    INT_PTR answer = IDCANCEL;
};

// Counts restarts instead of doing them; granted = FALSE plays a system that denies the privilege.
class FakeRestarter : public IRestarter {
public:
    BOOL AcquireShutdownPrivilege() override { return granted; }
    void RestartWindows() override { ++restarts; }
    BOOL granted = TRUE;
    int restarts = 0;
};

// Reports no hardware, so the listed rows do not depend on the machine the tests run on.
class NoDevices : public IDeviceSource {
public:
    void EnumFirstHardwareIds(std::vector<CString>&) override {}
};

// Holds every setup until the test releases it, so the dialog stays in "installing".
class GatedRunner : public IProcessRunner {
public:
    // Manual reset and closed at first: once set, the gate stays open for all later setups, so one
    // SetEvent serves a whole run.
    GatedRunner() : gate(CreateEventA(NULL, TRUE, FALSE, NULL)) {}
    ~GatedRunner() { CloseHandle(gate); }
    RunResult RunAndWait(const ProcessLaunch& launch, DWORD, BOOL) override
    {
        // The unpack passes straight through, and only setups wait. The 20 second limit keeps the
        // worker from hanging should the gate never open.
        if (launch.application.Right(7) != "7za.exe")
            WaitForSingleObject(gate, 20000);
        // Counted after the gate, so runs holds finished launches, unpacks included. The worker
        // changes it while the test may read it, hence the interlocked call.
        InterlockedIncrement(&runs);
        RunResult r;
        r.outcome = RUN_EXITED;
        // The exit code is given to 7-Zip launches too, not only to setups.
        r.exitCode = (DWORD)exitCode;
        return r;
    }
    HANDLE gate;
    volatile LONG runs = 0;
    volatile LONG exitCode = 0;
};

// Id also serves as the folder in MainFile: "A1" gives A1\setup.exe. The name is converted because
// the catalogue is UTF-8. Nothing is escaped, so id and name must hold no markup characters; extra
// is markup by intent.
std::string Item(const char* id, const char* name, int restart, const std::string& extra = "")
{
    return std::string("<Item><Id>") + id + "</Id><Name>" + AnsiToUtf8(name) + "</Name><MainFile>" + id +
           "\\setup.exe</MainFile><RestartCount>" + std::to_string(restart) + "</RestartCount>" + extra + "</Item>";
}

// Registers the reader through the DLL's own entry point, so no separate registration step is
// needed before the tests. A failing ASSERT leaves only this function, with the serial variable
// not set.
void RegisterSerialReader(const char* serial)
{
    HMODULE dll = LoadLibraryA("SNReader.dll");
    ASSERT_NE(dll, (HMODULE)NULL);
    typedef HRESULT(STDAPICALLTYPE * RegisterFn)();
    RegisterFn reg = (RegisterFn)GetProcAddress(dll, "DllRegisterServer");
    ASSERT_EQ(reg(), S_OK);
    SetEnvironmentVariableA("SNREADER_SERIAL", serial);
}

// Lets the dialog handle what the worker sends until done() holds (or a generous limit).
template <typename Done>
bool PumpUntil(Done done)
{
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it
    // is 0x20, that is 32 ms.
    for (DWORD start = GetTickCount(); GetTickCount() - start < 20000;) {
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (done())
            return true;
        // Waits for messages for at most 20 ms, so done() is checked again even when no message
        // comes.
        MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
    }
    return done();
}

class OfflineSetupDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterSerialReader("AB12345");
        folder = MakeTempFolder("dlg");
        seams.devices = &devices;
        seams.osName = "Windows 7 64-bit";
        seams.runner = &runner;
        seams.user = &user;
        seams.restarter = &restarter;
        seams.programFolder = folder.c_str();
    }
    void TearDown() override
    {
        // The gate opens first, since the worker may be held in a setup. The dialog is destroyed
        // only once it has left the installing state, as the worker reports to it until then.
        SetEvent(runner.gate);
        if (dlg) {
            PumpUntil([&] { return dlg->GetState() != COfflineSetupDlg::STATE_INSTALLING; });
            dlg->DestroyWindow();
            delete dlg;
        }
        SetEnvironmentVariableA("SNREADER_SERIAL", NULL);
    }

    // The package of the common case: catalogue 123, archives A1.bin and B2.BIN, and one
    // entry for another machine type.
    void LayOutPackage()
    {
        // Q7 has an archive, so only its machine type ZZ can keep it off the list. "A" has none of
        // its own; its Id is merely the start of A1.
        std::string drivers = Item("A1", "网卡驱动", 0) + Item("B2", "声卡驱动", 1) +
                              Item("K9", "本机型专用", 0, "<KelvothNo><K>ab1</K></KelvothNo>") +
                              Item("Q7", "其他机型", 0, "<KelvothNo><K>ZZ</K></KelvothNo>") + Item("A", "名字太短", 0);
        WriteBytes(folder + "DriverDiskConfig.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><R><DiskInfo><DiskNum>123</DiskNum></DiskInfo><Driver>" +
                       drivers + "</Driver><Software></Software></R>");
        WriteBytes(folder + "A1.bin", "new A1");
        // The upper-case extension checks that archives are found whatever the case of their
        // names.
        WriteBytes(folder + "B2.BIN", "new B2");
        WriteBytes(folder + "K9.bin", "K9");
        WriteBytes(folder + "Q7.bin", "Q7");
        // An empty file is enough, because GatedRunner starts nothing.
        WriteBytes(folder + "7za.exe", "");
    }

    void Open()
    {
        // Create makes a modeless dialog and returns after its initialisation, so the start-up
        // results can be checked straight after Open.
        dlg = new COfflineSetupDlg(seams);
        ASSERT_TRUE(dlg->Create(IDD_OFFLINESETUP_DIALOG, NULL));
    }

    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        CCheckListBox& list = dlg->GetList();
        for (int i = 0; i < list.GetCount(); ++i) {
            CString text;
            list.GetText(i, text);
            rows.push_back(std::string((LPCTSTR)text) + (list.GetCheck(i) == BST_CHECKED ? " [x]" : " [ ]"));
        }
        return rows;
    }

    // Sends the command directly to the dialog, which also works for an id that has no control,
    // such as Esc. The button itself is not pressed, so a check box does not change its state;
    // tests set that beforehand.
    void Click(int id)
    {
        CWnd* control = dlg->GetDlgItem(id);
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)(control ? control->GetSafeHwnd() : NULL));
    }
    std::string TextOf(int id)
    {
        CString text;
        dlg->GetDlgItem(id)->GetWindowText(text);
        return (LPCTSTR)text;
    }
    bool Enabled(int id) { return dlg->GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    bool Ready() { return dlg->GetState() == COfflineSetupDlg::STATE_READY; }

    std::string folder;
    NoDevices devices;
    GatedRunner runner;
    FakeUser user;
    FakeRestarter restarter;
    OfflineSeams seams;
    COfflineSetupDlg* dlg = NULL;
};

TEST_F(OfflineSetupDlgTest, StartUpListsTicksAndMovesArchivesIntoThePackageFolder)
{
    LayOutPackage();
    // An archive left by an earlier package must not win over the one that came now.
    CreateDirectoryA((folder + "123").c_str(), NULL);
    WriteBytes(folder + "123\\A1.bin", "old A1");
    Open();

    EXPECT_EQ(dlg->GetState(), COfflineSetupDlg::STATE_READY);
    EXPECT_STREQ(dlg->GetDiskNum(), "123");
    // RestartCount 1 first; the entry for machine type ab1 matches the serial AB12345; the
    // entry whose Id is only part of an archive name ("A" in A1.bin) is not listed.
    EXPECT_EQ(Rows(), std::vector<std::string>({"声卡驱动 [x]", "网卡驱动 [x]", "本机型专用 [x]"}));
    EXPECT_EQ(dlg->GetPackageFolder(), CString((folder + "123\\").c_str()));
    EXPECT_EQ(ReadBytes(folder + "123\\A1.bin"), "new A1");
    EXPECT_EQ(ReadBytes(folder + "123\\B2.BIN"), "new B2");
    EXPECT_FALSE(FileExists(folder + "A1.bin"));
    EXPECT_FALSE(FileExists(folder + "B2.BIN"));
    EXPECT_EQ(((CButton*)dlg->GetDlgItem(IDC_SELECT_ALL))->GetCheck(), BST_CHECKED);
    CString title;
    dlg->GetWindowText(title);
    EXPECT_STREQ(title, "Orsena驱动一键安装 - 单机版");

    // A second start on the same folder finds the archives in the package folder.
    dlg->DestroyWindow();
    // The window is destroyed before the object, and dlg is cleared so that TearDown does not
    // delete it again.
    delete dlg;
    dlg = NULL;
    Open();
    EXPECT_EQ(Rows(), std::vector<std::string>({"声卡驱动 [x]", "网卡驱动 [x]", "本机型专用 [x]"}));
}

TEST_F(OfflineSetupDlgTest, WithoutSerialNumberMachineTypeEntriesAreLeftOut)
{
    // Takes back the serial number set by SetUp; this must come before Open, where the list is
    // built.
    SetEnvironmentVariableA("SNREADER_SERIAL", NULL);
    LayOutPackage();
    Open();
    EXPECT_EQ(Rows(), std::vector<std::string>({"声卡驱动 [x]", "网卡驱动 [x]"}));
}

TEST_F(OfflineSetupDlgTest, InstallingRefusesExitAndStopEndsWithoutRestartOffer)
{
    LayOutPackage();
    Open();
    // The closed gate holds the first setup, so the run cannot end while the checks below look at
    // the installing state.
    Click(IDC_START_STOP);
    EXPECT_EQ(dlg->GetState(), COfflineSetupDlg::STATE_INSTALLING);
    EXPECT_EQ(TextOf(IDC_START_STOP), "停止安装");
    EXPECT_FALSE(Enabled(IDC_DRIVER_LIST));
    EXPECT_FALSE(Enabled(IDC_SELECT_ALL));

    Click(IDC_EXIT);
    dlg->SendMessage(WM_CLOSE);
    Click(IDCANCEL);  // Esc
    Click(IDOK);      // Enter
    // One message for each of the four ways to leave: exit button, window close, Esc and Enter.
    EXPECT_EQ(user.messages, std::vector<std::string>(4, "当前正在安装驱动，请中止安装再退出。"));
    EXPECT_TRUE(dlg->IsWindowVisible());

    // While installing, the same button asks for a stop. The gate is still closed, so the
    // "stopping" texts can be seen before the worker ends.
    Click(IDC_START_STOP);
    EXPECT_EQ(TextOf(IDC_START_STOP), "正在停止");
    EXPECT_FALSE(Enabled(IDC_START_STOP));
    EXPECT_EQ(TextOf(IDC_STATUS), "正在停止安装，请稍候......");

    SetEvent(runner.gate);
    ASSERT_TRUE(PumpUntil([&] { return Ready(); }));
    EXPECT_TRUE(user.asked.empty()) << "a stopped run offers no restart";
    EXPECT_EQ(TextOf(IDC_START_STOP), "开始安装");
    EXPECT_TRUE(Enabled(IDC_START_STOP));
    EXPECT_TRUE(Enabled(IDC_DRIVER_LIST));
    EXPECT_TRUE(Enabled(IDC_SELECT_ALL));
    EXPECT_EQ(TextOf(IDC_STATUS), "");
    // One row means two launches, unpack and setup; all three listed rows would have made six.
    EXPECT_LE(runner.runs, 2) << "only the row in hand was finished";

    Click(IDC_EXIT);
    EXPECT_FALSE(dlg->IsWindowVisible()) << "outside installing the exit button ends the dialog";
}

TEST_F(OfflineSetupDlgTest, EndOfRunOffersRestart)
{
    struct Case {
        const char* name;
        INT_PTR answer;
        BOOL granted;
        LONG exitCode;
        int restarts;
        std::vector<std::string> messages;
        // The runner gives the same code to every launch, so with 1603 all three listed rows fail.
        int failedRows;
        // After the answer "restart now" the list stays disabled, even when the privilege is
        // refused; only "later" enables it again.
        bool controlsEnabled;
    } cases[] = {
        {"restart now", IDOK, TRUE, 0, 1, {}, 0, false},
        {"restart refused by the system", IDOK, FALSE, 0, 0, {"当前进程不提供重启权限。"}, 0, false},
        {"restart later", IDCANCEL, TRUE, 0, 0, {}, 0, true},
        {"failed setups are told to the prompt", IDCANCEL, TRUE, 1603, 0, {}, 3, true},
    };
    LayOutPackage();
    for (const Case& c : cases) {
        user = FakeUser();
        user.answer = c.answer;
        restarter.granted = c.granted;
        restarter.restarts = 0;
        runner.exitCode = c.exitCode;
        // Opened before the dialog starts anything, so no setup waits in this test.
        SetEvent(runner.gate);
        // The first case moves the archives into folder 123; the later ones find them there.
        Open();
        Click(IDC_START_STOP);
        // The click has already put the dialog into the installing state, so ready means that the
        // run has ended.
        ASSERT_TRUE(PumpUntil([&] { return Ready(); })) << c.name;
        EXPECT_EQ(user.asked, std::vector<int>({c.failedRows})) << c.name;
        EXPECT_EQ(restarter.restarts, c.restarts) << c.name;
        EXPECT_EQ(user.messages, c.messages) << c.name;
        EXPECT_EQ(Enabled(IDC_DRIVER_LIST), c.controlsEnabled) << c.name;
        EXPECT_EQ(Enabled(IDC_SELECT_ALL), c.controlsEnabled) << c.name;
        if (c.failedRows) {
            EXPECT_EQ(TextOf(IDC_STATUS), "3 个驱动安装失败") << c.name;
        }
        dlg->DestroyWindow();
        delete dlg;
        dlg = NULL;
    }
}

TEST_F(OfflineSetupDlgTest, SelectAllCopiesItsStateAndNothingTickedStillEndsWithOffer)
{
    LayOutPackage();
    Open();
    CCheckListBox& list = dlg->GetList();
    CButton* all = (CButton*)dlg->GetDlgItem(IDC_SELECT_ALL);
    // One row is unticked by hand so that the list is mixed. All rows must then take the state of
    // the box; toggling each row would leave them mixed.
    list.SetCheck(1, BST_UNCHECKED);
    all->SetCheck(BST_UNCHECKED);
    Click(IDC_SELECT_ALL);
    EXPECT_EQ(Rows(), std::vector<std::string>({"声卡驱动 [ ]", "网卡驱动 [ ]", "本机型专用 [ ]"}));
    all->SetCheck(BST_CHECKED);
    Click(IDC_SELECT_ALL);
    EXPECT_EQ(Rows(), std::vector<std::string>({"声卡驱动 [x]", "网卡驱动 [x]", "本机型专用 [x]"}));

    all->SetCheck(BST_UNCHECKED);
    Click(IDC_SELECT_ALL);
    Click(IDC_START_STOP);
    ASSERT_TRUE(PumpUntil([&] { return Ready(); }));
    // With no row ticked the run ends without a launch, yet the restart is still offered, with 0
    // failed rows.
    EXPECT_EQ(user.asked, std::vector<int>({0}));
    EXPECT_EQ(runner.runs, 0);
}

TEST_F(OfflineSetupDlgTest, BrokenOrEmptyCatalog)
{
    // No catalogue: no list, the start button does nothing, nothing is moved.
    WriteBytes(folder + "A1.bin", "A1");
    Open();
    EXPECT_EQ(dlg->GetState(), COfflineSetupDlg::STATE_NO_LIST);
    EXPECT_EQ(dlg->GetList().GetCount(), 0);
    Click(IDC_START_STOP);
    EXPECT_EQ(dlg->GetState(), COfflineSetupDlg::STATE_NO_LIST);
    EXPECT_TRUE(user.messages.empty());
    EXPECT_TRUE(FileExists(folder + "A1.bin"));
    dlg->DestroyWindow();
    delete dlg;
    dlg = NULL;

    // A catalogue whose entries have no archive here: the start button says so.
    WriteBytes(folder + "DriverDiskConfig.xml",
               "<R><DiskInfo><DiskNum>9</DiskNum></DiskInfo><Driver>" + Item("Z9", "x", 0) + "</Driver><Software/></R>");
    Open();
    EXPECT_EQ(dlg->GetState(), COfflineSetupDlg::STATE_READY);
    Click(IDC_START_STOP);
    EXPECT_EQ(user.messages, std::vector<std::string>({"读取驱动安装列表失败，未能正确安装驱动。"}));
    // The message replaces the run: the dialog never goes to installing.
    EXPECT_EQ(dlg->GetState(), COfflineSetupDlg::STATE_READY);
}

}  // namespace
