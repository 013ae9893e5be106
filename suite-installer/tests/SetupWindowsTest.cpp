// The installer's windows in this process: the skin's templates, the command line, the setup
// pages driven through the skin's clicks, the weighted progress bar, the overwrite offer, the
// confirmation dialog and the start of the suite's programs.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "DirectUI.h"
#include "InstallUiHandler.h"
#include "SetupFakes.h"
#include "SetupWindows.h"
#include "SuiteSettings.h"
#include "SuiteState.h"
#include "SuiteTestSupport.h"
#include "SystemRoutines.h"
#include "duButton.h"
#include "duLayout.h"
#include "duProgress.h"
#include "duWindow.h"
#include "duWindowManager.h"

namespace {

// Returns as soon as the queue is empty, so messages already posted, such as a close, are handled
// before the test looks. It does not wait for what another thread posts later; PumpUntil is for
// that.
void Pump() {
    MSG m;
    while (PeekMessageW(&m, NULL, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) continue;  // the frames end the loop they think they run
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

// Pumps until `done` holds or about ten seconds passed.
template <class F>
bool PumpUntil(F done) {
    // The condition is asked before each round and once more at the end, so a change made by the
    // last pump still counts. It must be harmless to ask repeatedly.
    for (int i = 0; i < 1000 && !done(); ++i) {
        Pump();
        Sleep(10);
    }
    return done();
}

// A missing control gives NULL, which the two helpers below turn into plain values. Shown is false
// for a missing control as well as for a hidden one, and TextOf gives a marker text, so a wrong
// name fails a comparison instead of crashing the test.
duPlugin* Find(HWND w, LPCWSTR name) { return GetPluginByName(w, name); }
bool Shown(HWND w, LPCWSTR name) {
    duPlugin* c = Find(w, name);
    return c != NULL && c->IsVisible();
}
std::wstring TextOf(HWND w, LPCWSTR name) {
    duPlugin* c = Find(w, name);
    return c ? c->GetText() : L"<none>";
}

// A click as the mouse makes it, through the window host (which skips disabled controls).
void Click(HWND w, LPCWSTR name) {
    duPlugin* c = Find(w, name);
    // ASSERT leaves just this helper. The calling test goes on and fails at its next check.
    ASSERT_TRUE(c != NULL) << "no control";
    RECT r;
    GetPluginRect(c, &r);
    // The middle of the control, for example x = 150 for one reaching from 100 to 200, keeps the
    // click away from the borders.
    LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageW(w, WM_MOUSEMOVE, 0, at);
    SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(w, WM_LBUTTONUP, 0, at);
    // The messages above are sent and so handled at once, but a click handler may post further
    // ones, such as a close.
    Pump();
}

// A 32-bit Windows does not define the first variable; there the plain one names the folder for
// 32-bit programs.
std::wstring ProgramFilesX86() {
    std::wstring pf = GetEnvironmentText(L"PROGRAMFILES(x86)");
    return pf.empty() ? GetEnvironmentText(L"PROGRAMFILES") : pf;
}

class InstallerWindows : public ::testing::Test {
protected:
    FakeHost host;
    WatchingInstaller msi;
    // Holds the argument each worker would have been started with. The worker itself does not run,
    // so a test can look at the moment of starting without installing anything.
    std::vector<void*> workersStarted;
    // What the replaced confirmation dialog answers: 1 goes on with the installation, 2 cancels
    // it.
    int confirmAnswer = 1;
    int confirmations = 0;

    void SetUp() override {
        InitDirectUI(GetModuleHandleW(NULL));
        RunState() = SuiteState();
        // An InstallDir value left under this key would make the main window open with the
        // overwrite offer instead of the licence page.
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Orsena\\OrsenaHome");
        Seams().startWorker = [this](LPTHREAD_START_ROUTINE, void* w) { workersStarted.push_back(w); };
        Seams().confirmCancel = [this](duWindowManager*, HWND) {
            ++confirmations;
            return confirmAnswer;
        };
        // Gives the system drive plenty of room, since a drive missing from the map counts as
        // unreadable. Tests about disk space change this entry.
        host.freeMegabytes[GetEnvironmentText(L"SystemDrive") + L"\\"] = 100000;
        Settings().launchPauseMs = 0;
    }
    void TearDown() override {
        // The two seams set above hold a pointer to this fixture, so they must be gone before it
        // is destroyed.
        Seams() = WindowSeams();
        RunState() = SuiteState();
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Orsena\\OrsenaHome");
        // Tests point the portals elsewhere and shorten waits; new settings keep that out of the
        // next test.
        Settings() = SuiteSettings();
        Pump();
    }
    // A main window as the program makes it, answering through the fakes. It is not shown:
    // the skin host takes the mouse messages all the same, and hiding or destroying a shown
    // window costs this platform two seconds each.
    void Open(CMainDlg& main) {
        // The fakes go in before the window is created, so whatever runs during creation already
        // meets them.
        main.m_controller.SetHost(&host);
        main.m_controller.SetInstaller(&msi);
        ASSERT_TRUE(main.CreateEx() != NULL);
        Pump();
    }
};

// The text is cut at single blanks. The parser looks for "/S" first and for "/f2" only among the
// tokens after it, skipping others such as "junk"; the token right behind "/f2" is taken as it
// stands. With two blanks behind "/f2" that token is the empty one between them, so the path is
// not picked up.
TEST(InstallerCommandLine, SwitchesFromTheTail) {
    struct Row {
        LPCWSTR tail;
        int silent;
        LPCWSTR response;
    } rows[] = {
        {L"", 0, L""},
        {L"/S", 1, L""},                         // last, with no blank after it
        {L"/s", 0, L""},                         // compared case-sensitively
        {L"/x /S", 1, L""},
        {L"/S /f2", 1, L""},                     // nothing follows "/f2"
        {L"/S /f2 C:\\r.ini", 1, L"C:\\r.ini"},
        {L"/S /f2 C:\\r.ini D:\\other.ini", 1, L"C:\\r.ini"},  // the first of two
        {L"/S junk /f2 r.ini", 1, L"r.ini"},
        {L"/f2 C:\\r.ini /S", 1, L""},           // "/f2" before "/S" is not seen
        {L"/S  /f2 C:\\r.ini", 1, L"C:\\r.ini"},   // single blanks: an empty token between
        {L"/S /f2  C:\\r.ini", 1, L""},          // the token after "/f2" is empty
    };
    for (auto& r : rows) {
        CommandLineSwitches s = ParseCommandLine(r.tail);
        EXPECT_EQ(r.silent, s.silent) << r.tail;
        EXPECT_EQ(std::wstring(r.response), s.responseFile) << r.tail;
    }
}

TEST_F(InstallerWindows, SkinTemplatesSizesAndChildOrder) {
    duWindowManager* manager = CreateSkinManager();
    ASSERT_TRUE(manager != NULL);
    RECT work;
    // Windows are centred in the work area, which leaves out the taskbar, not in the whole screen.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    struct Row {
        LPCWSTR name;
        int width, height, minWidth, minHeight;
    } rows[] = {
        {L"setup_window", 637, 454, 637, 454},
        {L"UnLoading_ToolTip", 493, 262, 493, 262},
        {L"Cancel_SetUp", 493, 262, 493, 262},
    };
    for (auto& r : rows) {
        // The host window starts at 10 by 10 so that the sizes measured below can only come from
        // the template.
        HWND w = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
        ASSERT_TRUE(AttachWindow(manager, w, r.name)) << r.name;
        RECT rc;
        GetWindowRect(w, &rc);
        EXPECT_EQ(r.width, rc.right - rc.left) << r.name;
        EXPECT_EQ(r.height, rc.bottom - rc.top) << r.name;
        // Whole-number division drops a half pixel: on a work area 1920 wide starting at 0, a
        // window of 637 begins at 641. The expected value must round the same way as the skin
        // does.
        EXPECT_EQ(work.left + (work.right - work.left - r.width) / 2, rc.left) << r.name;
        EXPECT_EQ(work.top + (work.bottom - work.top - r.height) / 2, rc.top) << r.name;
        MINMAXINFO mm = {};
        // Sent directly, this asks for the smallest tracking size without anybody having to resize
        // the window.
        SendMessageW(w, WM_GETMINMAXINFO, 0, (LPARAM)&mm);
        EXPECT_EQ(r.minWidth, mm.ptMinTrackSize.x) << r.name;
        EXPECT_EQ(r.minHeight, mm.ptMinTrackSize.y) << r.name;
        EXPECT_NE(0, GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_LAYERED) << r.name;
        DestroyWindow(w);
    }

    // The controller reaches these by their place among their siblings.
    HWND w = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(AttachWindow(manager, w, L"setup_window"));
    struct Child {
        LPCWSTR parent;
        int index;
        LPCWSTR name;
        LPCWSTR className;
    } children[] = {
        {L"first_setup_layout", 0, L"first_setup_checkbox", L"duCheckBox"},
        {L"progress_setup_layout", 0, L"progress_setup_static", L"duStatic"},
        {L"progress_setup_layout", 1, L"progress_setup", L"duProgress"},
        {L"progress_setup_layout", 2, L"progress_setup_percent", L"duStatic"},
        {L"choose_setup_layout", 0, L"choose_edit", L"duStatic"},
        {L"choose_setup_layout", 1, L"button_edit", L"duButton"},
        {L"button_setup_layout", 0, L"button_1", L"duButton"},
        {L"button_setup_layout", 1, L"button_2", L"duButton"},
        {L"button_setup_layout", 2, L"button_3", L"duButton"},
        {L"button_setup_layout", 3, L"button_4", L"duButton"},
    };
    // A control put into a template ahead of these, or a changed order, would make the controller
    // reach the wrong one. The class is checked along with the name because the code behind an
    // index relies on the kind of control.
    for (auto& c : children) {
        duPlugin* child = ChildAt(Find(w, c.parent), c.index);
        ASSERT_TRUE(child != NULL) << c.name;
        EXPECT_STREQ(c.name, child->GetName());
        EXPECT_STREQ(c.className, child->GetPluginClass());
    }
    // The layout has two children, so the one before the last is the first. This ties the index
    // order of ChildAt to the direction of the sibling links.
    EXPECT_EQ(ChildAt(Find(w, L"choose_setup_layout"), 0), Find(w, L"choose_setup_layout")->GetLastChild()->GetPreSibling());
    EXPECT_STREQ(L"快速安装", Find(w, L"button_1")->GetText());
    DestroyWindow(w);

    // The two buttons of the small windows stand side by side, 14 pixels apart.
    struct Pair {
        LPCWSTR window, first, second;
    } pairs[] = {
        {L"UnLoading_ToolTip", L"reloading_button_3", L"reloading_button_4"},
        {L"Cancel_SetUp", L"cancel_setup_button_3", L"cancel_setup_button_4"},
    };
    for (auto& p : pairs) {
        HWND small = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
        ASSERT_TRUE(AttachWindow(manager, small, p.window)) << p.window;
        RECT a, b;
        GetPluginRect(Find(small, p.first), &a);
        GetPluginRect(Find(small, p.second), &b);
        EXPECT_EQ(14, b.left - a.right) << p.window;
        EXPECT_EQ(a.top, b.top) << p.window;
        EXPECT_EQ(88, a.right - a.left) << p.window;
        DestroyWindow(small);
    }
}

TEST_F(InstallerWindows, LicencePageTicksAndTheFolderPage) {
    CMainDlg main;
    Open(main);
    HWND w = main.m_hWnd;
    WCHAR title[64];
    GetWindowTextW(w, title, 64);
    EXPECT_STREQ(L"Orsena服务", title);
    // The window carries this property with the value 1, so it can be recognised by something
    // other than its title.
    EXPECT_EQ((HANDLE)1, GetPropW(w, L"OrsenaHomeInstall"));
    EXPECT_TRUE(Shown(w, L"first_setup_layout"));
    EXPECT_FALSE(Shown(w, L"progress_setup_layout"));
    EXPECT_FALSE(Shown(w, L"choose_setup_layout"));
    // The cast gives NULL for a control of another class, and the call would then crash; the
    // template test checks that this control is a duCheckBox.
    EXPECT_EQ(1, dynamic_cast<duCheckBox*>(Find(w, L"first_setup_checkbox"))->IsChecked());
    EXPECT_EQ(ProgramFilesX86() + L"\\Orsena", main.m_controller.m_folder);

    Click(w, L"first_setup_checkbox");  // untick
    EXPECT_EQ(0, main.m_controller.m_agreed);
    EXPECT_TRUE(Find(w, L"button_1")->IsDisable());
    EXPECT_TRUE(Find(w, L"button_2")->IsDisable());
    // Called directly because the button is disabled now and the window host would swallow a
    // click. The handler has to check the tick for itself.
    main.OnCustomInstall(NULL, 0, 0);  // "自定义安装" does nothing while unticked
    EXPECT_FALSE(Shown(w, L"choose_setup_layout"));
    Click(w, L"first_setup_checkbox");  // tick again
    EXPECT_EQ(1, main.m_controller.m_agreed);
    EXPECT_FALSE(Find(w, L"button_1")->IsDisable());
    EXPECT_FALSE(Find(w, L"button_2")->IsDisable());

    Click(w, L"button_2");
    EXPECT_TRUE(Shown(w, L"choose_setup_layout"));
    EXPECT_FALSE(Shown(w, L"first_setup_layout"));
    EXPECT_EQ(main.m_controller.m_folder, TextOf(w, L"choose_edit"));
    for (LPCWSTR b : {L"button_1", L"button_2", L"button_3"}) EXPECT_FALSE(Shown(w, b)) << b;
    EXPECT_TRUE(Shown(w, L"button_4"));

    // The folder browser starts on the folder and its answer becomes the folder.
    host.browseAnswer = L"D:\\Apps";
    Click(w, L"button_edit");
    // The start folder is noted before the answer is taken, so it still shows the old folder.
    EXPECT_EQ(ProgramFilesX86() + L"\\Orsena", host.browseStart);
    EXPECT_EQ(L"D:\\Apps", main.m_controller.m_folder);
    EXPECT_EQ(L"D:\\Apps", TextOf(w, L"choose_edit"));
    host.browseAnswer.clear();
    // An empty answer makes the fake return 0, as a closed browser would, and the folder chosen
    // before stays.
    EXPECT_EQ(0, main.m_controller.ChooseFolder());  // cancelled: nothing changes
    EXPECT_EQ(L"D:\\Apps", main.m_controller.m_folder);

    // Disk space: the target drive, then the system drive, refuse; the worker never starts.
    for (auto& p : Settings().portals) p = L"127.0.0.1";
    std::wstring system = GetEnvironmentText(L"SystemDrive") + L"\\";
    // The target drive needs 200 megabytes: 199 is refused here and 200 passes further down.
    host.freeMegabytes[L"D:\\"] = 199;
    Click(w, L"button_4");
    EXPECT_EQ(L"指定的安装磁盘空间不足，请清理 \"D\"盘！", TextOf(w, L"Staup_Error_Info"));
    // D: is still at 199 here, so both drives are short, and the text shown is the one about the
    // system drive. Its limit is 500, which 499 just misses.
    host.freeMegabytes[system] = 499;
    Click(w, L"button_4");
    EXPECT_EQ(std::wstring(L"安装“Orsena服务”需要系统磁盘有500MB以上的空余空间，请清理 \"") + system[0] + L"\" 盘！",
              TextOf(w, L"Staup_Error_Info"));
    // With no entry the fake reports the drive as unreadable. That gives a message box, while the
    // two refusals before it only wrote on the page, hence a single box in the list.
    host.freeMegabytes.erase(system);
    Click(w, L"button_4");
    ASSERT_EQ(1u, host.boxes.size());
    EXPECT_EQ(L"检索驱动器信息失败！", host.boxes[0].text);
    EXPECT_TRUE(workersStarted.empty());

    host.freeMegabytes[system] = 100000;
    host.freeMegabytes[L"D:\\"] = 200;
    Click(w, L"button_4");
    // The worker gets the dialog itself as its argument, so the dialog has to outlive the worker.
    EXPECT_EQ(std::vector<void*>{&main}, workersStarted);
    main.DestroyWindow();
}

// Names under ".invalid" are reserved and do not resolve, so the first click fails without
// depending on the machine's network. The second uses the local address and gets as far as
// starting the worker.
TEST_F(InstallerWindows, QuickInstallNeedsTheNetwork) {
    CMainDlg main;
    Open(main);
    for (auto& p : Settings().portals) p = L"no-portal.invalid";
    Click(main.m_hWnd, L"button_1");
    ASSERT_EQ(1u, host.boxes.size());
    EXPECT_EQ(L"网络不通，请检查网络", host.boxes[0].text);
    // Written this way, a failure prints the window handle instead of a bare false.
    EXPECT_EQ(main.m_hWnd, IsWindow(main.m_hWnd) ? main.m_hWnd : NULL);  // the window stays
    EXPECT_TRUE(workersStarted.empty());
    for (auto& p : Settings().portals) p = L"127.0.0.1";
    Click(main.m_hWnd, L"button_1");
    EXPECT_EQ(1u, workersStarted.size());
    main.DestroyWindow();
}

// Each case has a block of its own, so one window and its controller are gone before the next are
// made. The newest controller is the current one, and a leftover cancel flag would spoil the next
// case.
TEST_F(InstallerWindows, CloseAndCancelBeforeAndAfterProgress) {
    {
        CMainDlg main;
        Open(main);
        HWND w = main.m_hWnd;
        Click(w, L"setup_close");  // on the licence page: closes at once
        EXPECT_EQ(0, confirmations);
        EXPECT_TRUE(PumpUntil([&] { return !IsWindow(w); }));
    }
    {
        CMainDlg main;
        Open(main);
        HWND w = main.m_hWnd;
        // Page 2 is the progress page. Together with the installing flag it makes the close button
        // ask first, while on the licence page it closes without a question.
        main.m_controller.SetupPage(2);
        main.m_controller.m_installing = 1;  // as while the worker installs
        confirmAnswer = 1;                   // "取消" in the dialog: go on
        Click(w, L"setup_close");
        EXPECT_EQ(1, confirmations);
        EXPECT_EQ(0, main.m_controller.m_cancel);
        // The flag freezes the progress bar while the question is open, so it has to be cleared
        // again when the user goes on.
        EXPECT_EQ(0, main.m_controller.m_confirmationOpen);
        Pump();
        EXPECT_TRUE(IsWindow(w));

        confirmAnswer = 2;  // confirmed before any progress: only the flag, then the close
        Click(w, L"button_3");
        EXPECT_EQ(1, main.m_controller.m_cancel);
        EXPECT_TRUE(host.endCodes.empty());
        EXPECT_TRUE(PumpUntil([&] { return !IsWindow(w); }));
    }
    {
        CMainDlg main;
        Open(main);
        main.m_controller.SetupPage(2);
        main.m_controller.m_installing = 1;
        // Without a begun transaction the controller would not pass the end on to the installer,
        // and there would be no rollback to count.
        main.m_controller.BeginTransaction(L"SetupKelm");
        HandlerState().totalTicks = 100;
        // Sent, not posted, so the bar has moved before the next line. 50 of 100 ticks at the
        // download's weight of 0.4 make the 20 percent.
        main.SendMessage(WM_INSTALL_PROGRESS, 50);  // 20 percent shown
        EXPECT_EQ(1, main.m_controller.m_progressShown);
        confirmAnswer = 2;
        main.OnCloseClicked(NULL, 0, 0);  // as the click does, without pumping its close yet
        // The fake host records the exit code and returns, so the code behind it runs on and the
        // window is still there to be read.
        EXPECT_EQ(std::vector<UINT>{kExitCancelled}, host.endCodes);
        EXPECT_EQ(1, msi.Count(L"end"));  // rolled back
        EXPECT_EQ((DWORD)MSITRANSACTIONSTATE_ROLLBACK, msi.calls.back().number);
        // The rollback display has counted down from the 20 percent shown before.
        EXPECT_EQ(L"0%", TextOf(main.m_hWnd, L"progress_setup_percent"));
        EXPECT_EQ(L"正在撤销安装......", TextOf(main.m_hWnd, L"progress_setup_static"));
        main.DestroyWindow();
    }
}

// The bar grows by the tick difference over the total, times the weight of the phase. In mode 1
// the download gives 50/100 x 40 = 20 and then 40. The next sequence first appears at tick 100,
// which becomes its base, so reaching 200 adds 100/200 x 30 = 15 and gives 55. A fall to tick 1
// sets a new base; from there 199/200 x 30 = 29.85 leads to 84.85, shown as 84%. The bar never
// goes back in these steps.
TEST(InstallerProgress, WeightedBarAcrossSourcesAndPhases) {
    struct Step {
        // The total and ticks fed in, then what is expected after that step. The phase is the one
        // after the call; the status text belongs to the phase before it, so the step that reaches
        // phase 2 still shows the text of phase 1.
        int total, ticks;
        float bar;
        LPCWSTR percent;  // null: nothing shown
        LPCWSTR status;   // null: unchanged
        int phase;
    };
    struct Row {
        const char* name;
        int mode;
        std::vector<Step> steps;
    } rows[] = {
        {"mode 1: download, then two installer sequences",
         1,
         {{100, 50, 20, L"20%", NULL, 0},
          {100, 100, 40, L"40%", NULL, 1},  // the download's share is full: phase 1
          {200, 100, 40, L"40%", L"正在解压......", 1},  // a new sequence goes on from the bar
          {200, 200, 55, L"55%", L"正在解压......", 1},  // installer phases weigh 0.3
          {200, 1, 55, L"55%", L"正在解压......", 1},    // a second one starting at 0
          {200, 200, 84.85f, L"84%", L"正在解压......", 2},
          {200, 200, 84.85f, L"84%", L"正在安装......", 2}}},
        {"mode 0: 0.2 throughout",
         0,
         {{100, 100, 20, L"20%", NULL, 0},
          {100, 50, 20, L"20%", NULL, 0},
          {100, 100, 30, L"30%", NULL, 0}}},
        {"nothing for bad ticks",
         1,
         {{100, 0, 0, NULL, NULL, 0}, {100, 101, 0, NULL, NULL, 0}, {0, 5, 0, NULL, NULL, 0}}},
    };
    for (auto& r : rows) {
        // One controller serves the whole row because its bar, base tick and phase carry over from
        // step to step. A new row needs a new one.
        CSetupController c;
        FakeView view;
        c.SetView(&view);
        c.m_window = (HWND)1;
        c.m_mode = r.mode;
        for (size_t i = 0; i < r.steps.size(); ++i) {
            const Step& s = r.steps[i];
            // An empty view per step, so the checks see what this one call produced.
            view = FakeView();
            // OnProgress receives only the ticks; it takes the total from the shared handler
            // state, which must be set first.
            HandlerState().totalTicks = s.total;
            c.OnProgress(s.ticks);
            std::string where = std::string(r.name) + " step " + std::to_string(i);
            // Zero ticks, ticks above the total (101 of 100) and a total of 0 must show nothing.
            // The total of 0 would otherwise be a divisor.
            if (s.percent == NULL) {
                EXPECT_TRUE(view.percentTexts.empty()) << where;
                continue;
            }
            ASSERT_EQ(1u, view.positions.size()) << where;
            // The expected value is a float and the bar a double, so 84.85 is not exactly the same
            // number in both.
            EXPECT_NEAR(s.bar, view.positions[0], 0.01) << where;
            EXPECT_EQ(std::vector<std::wstring>{s.percent}, view.percentTexts) << where;
            // The macros of gtest are built to work in an unbraced if, so the else below belongs
            // to this test of the status.
            if (s.status) EXPECT_EQ(std::vector<std::wstring>{s.status}, view.statusTexts) << where;
            else EXPECT_TRUE(view.statusTexts.empty()) << where;
            EXPECT_EQ(s.phase, c.m_phase) << where;
        }
    }
    // A confirmation freezes the bar; so does silent mode.
    CSetupController c;
    FakeView view;
    c.SetView(&view);
    // 50 of 100 ticks would move the bar, so an empty list is due to the two flags. The first is
    // cleared before the second is set, which tests them one at a time.
    HandlerState().totalTicks = 100;
    c.m_confirmationOpen = 1;
    c.OnProgress(50);
    c.m_confirmationOpen = 0;
    c.m_progressOff = 1;
    c.OnProgress(50);
    EXPECT_TRUE(view.positions.empty());
}

// CreateThread passes a single pointer, so the function travels inside this struct. Both the
// struct and the function must live until the thread has ended.
struct Arg {
    std::function<void()>* run;
};
DWORD WINAPI RunArg(LPVOID p) {
    (*((Arg*)p)->run)();
    return 0;
}

// The calls run on a second thread while the test's thread owns the window. The view has to carry
// each change over to the window thread, which works only while that thread handles messages.
TEST_F(InstallerWindows, WorkerThreadsChangeTheSkinOnlyOnTheWindowThread) {
    CMainDlg main;
    Open(main);
    struct Call {
        const char* name;
        std::function<void()> run;
    } calls[] = {
        {"page", [&] { main.m_controller.SetupPage(2); }},
        {"status", [&] { main.m_view.SetStatusText(L"正在下载......"); }},
        {"bar", [&] { main.m_view.SetProgressPos(30); }},
        {"rollback step", [&] {
             // One rollback step lowers the percentage by one, so 30 ends as the 29% checked after
             // the loop.
             main.m_controller.m_currentPercent = 30;
             main.m_controller.ShowRollbackStep(0);
         }},
        {"closing disabled", [&] { main.m_view.DisableClosing(); }},
    };
    for (auto& call : calls) {
        Arg arg = {&call.run};
        HANDLE t = CreateThread(NULL, 0, &RunArg, &arg, 0, NULL);
        // The wait has a timeout of zero and is repeated between pumps. A plain blocking wait
        // would hang both sides: the worker waiting for the window thread, and the window thread
        // for the worker.
        ASSERT_TRUE(PumpUntil([&] { return WaitForSingleObject(t, 0) == WAIT_OBJECT_0; })) << call.name;
        CloseHandle(t);
        // LastThread is read after the worker has ended, so it names the thread that made this
        // call's change.
        EXPECT_EQ(GetCurrentThreadId(), main.m_view.LastThread()) << call.name;
    }
    EXPECT_EQ(L"29%", TextOf(main.m_hWnd, L"progress_setup_percent"));
    EXPECT_TRUE(Find(main.m_hWnd, L"setup_close")->IsDisable());
    main.DestroyWindow();
}

TEST_F(InstallerWindows, OverwriteOfferCancelAndOverwriteWithoutNetwork) {
    // This value is what makes the main window open with the overwrite offer instead of the setup
    // pages.
    WriteRegistryValue(L"HKEY_CURRENT_USER", L"Software\\Orsena\\OrsenaHome", L"InstallDir",
                       (ProgramFilesX86() + L"\\Orsena\\").c_str(), 0);
    {
        CMainDlg main;
        Open(main);
        HWND w = main.m_hWnd;
        // The reloading buttons belong to the small offer window and button_1 to the setup window,
        // so this pair of checks tells which template was attached.
        EXPECT_TRUE(Find(w, L"reloading_button_3") != NULL);
        EXPECT_TRUE(Find(w, L"button_1") == NULL);
        EXPECT_TRUE(main.m_controller.m_window == NULL);  // this window's controller is never used
        Click(w, L"reloading_button_4");  // "取消": closes without installing anything
        EXPECT_TRUE(PumpUntil([&] { return !IsWindow(w); }));
        EXPECT_EQ(0, msi.Count(L"begin"));
    }
    {
        Seams().startWorker = nullptr;  // a real worker thread
        for (auto& p : Settings().portals) p = L"no-portal.invalid";
        CMainDlg main;
        Open(main);
        HWND w = main.m_hWnd;
        Click(w, L"reloading_button_3");
        ASSERT_TRUE(main.m_overwrite != NULL);
        // Both handles are copied while the windows exist, since the wait below asks about them
        // after they have closed.
        HWND overwrite = main.m_overwrite->m_hWnd;
        EXPECT_FALSE(IsWindowVisible(w));
        EXPECT_TRUE(IsWindowVisible(overwrite));
        EXPECT_TRUE(Shown(overwrite, L"progress_setup_layout"));
        // The click has pumped just the messages waiting so far, so this still shows the first
        // status text, before the worker's network check has ended the installation.
        EXPECT_EQ(L"正在收集安装信息......", TextOf(overwrite, L"progress_setup_static"));
        // No network: both windows close and nothing is installed.
        EXPECT_TRUE(PumpUntil([&] { return !IsWindow(w) && !IsWindow(overwrite); }));
        ASSERT_EQ(1u, host.boxes.size());
        EXPECT_EQ(L"网络不通，请检查网络！\r\n点击确定，退出安装。", host.boxes[0].text);
        // The reason is left in the shared run state, and the host is not asked to end the
        // process: this way out closes the windows normally.
        EXPECT_EQ(kExitNoNetwork, RunState().exitCode);
        EXPECT_EQ(0, msi.Count(L"begin"));
        EXPECT_TRUE(host.endCodes.empty());
    }
}

// A timer callback has no parameter for data of one's own, so the button to press is passed in a
// global.
LPCWSTR g_pressing;
void CALLBACK PressInDialog(HWND, UINT, UINT_PTR, DWORD) {
    // The callback runs on the thread of the dialog's loop, so the active window is the dialog
    // once it is up. Until a window with the dialog's first button is active, a tick does nothing
    // and the next one, 50 milliseconds later, tries again.
    HWND dialog = GetActiveWindow();
    if (GetPluginByName(dialog, L"cancel_setup_button_3") != NULL) Click(dialog, g_pressing);
}

TEST_F(InstallerWindows, ConfirmationDialogAnswers) {
    Seams().confirmCancel = nullptr;  // the real dialog
    duWindowManager* manager = CreateSkinManager();
    struct Row {
        LPCWSTR button;
        INT_PTR result;
    } rows[] = {
        {L"cancel_setup_button_3", 2},  // "确定": cancel the installation
        {L"cancel_setup_button_4", 1},  // "取消": go on
        {L"cancel_setup_close_tip", 1},
    };
    for (auto& r : rows) {
        g_pressing = r.button;
        // Once the dialog runs its own loop, click the button on its skin window.
        UINT_PTR timer = SetTimer(NULL, 0, 50, &PressInDialog);
        MessageBoxWnd* box = new MessageBoxWnd;
        box->m_manager = manager;
        // DoModal does not return until a button ends the dialog, so the click has to come from
        // the timer, whose messages the dialog's own loop dispatches.
        EXPECT_EQ(r.result, box->DoModal(NULL)) << r.button;
        // The timer repeats until it is removed. Left running, it would press buttons in the next
        // row's dialog beside that row's own timer. With no window given, the number from SetTimer
        // identifies it.
        KillTimer(NULL, timer);
    }
}

// The suite's programs, as recording stand-ins in an installation folder of their own.
class SuiteLaunch : public InstallerWindows {
protected:
    std::wstring folder, home;
    void SetUp() override {
        InstallerWindows::SetUp();
        // The folder lies under the program files because the suite is not started from elsewhere.
        // Process number and tick count keep runs from sharing a folder.
        folder = ProgramFilesX86() + L"\\OrsenaLaunch" + Pid() + L"_" + std::to_wstring(GetTickCount());
        home = folder + L"\\Orsena Home\\";
        // CreateDirectoryW makes a single level, so the outer folder has to come first.
        CreateDirectoryW(folder.c_str(), NULL);
        CreateDirectoryW(home.c_str(), NULL);
        for (LPCWSTR p : {L"Ferrandel.exe", L"Gallimore.exe", L"BackUP.exe"}) {
            CopyFileW((BinFolder() + p).c_str(), (home + p).c_str(), FALSE);
        }
    }
    void TearDown() override {
        DeleteFolderTree(folder.c_str());
        InstallerWindows::TearDown();
    }
    std::string Calls() { return ReadAll(home + L"suite-calls.log", FILE_SHARE_READ | FILE_SHARE_WRITE); }
    // Ferrandel is never waited for: its line comes when it comes.
    std::string CallsWithFerrandel() {
        // Waits up to 500 x 20 ms, about ten seconds. If the line does not come, the log is
        // returned as it is, and the comparison in the test shows what was there.
        for (int i = 0; i < 500 && Calls().find("Ferrandel.exe|") == std::string::npos; ++i) Sleep(20);
        return Calls();
    }
};

TEST_F(SuiteLaunch, ProgramsAndCommandLinesPerSystemVersion) {
    struct Row {
        const char* name;
        int osMajor;
        bool afterReinstall;
        int flag;
        // The expected log: one line per program in the order they ran, as name, a bar and the
        // command line. Version 6 starts Ferrandel with "/A" and version 5 with nothing. The flag
        // adds the "Gallimore.exe|/S" line, and a reinstall puts BackUP and "/Log:u" in front.
        std::string calls;
    } rows[] = {
        {"fresh, container, Windows 7", 6, false, 1, "Gallimore.exe|/S\r\nFerrandel.exe|/A\r\n"},
        {"fresh, Windows XP", 5, false, 0, "Ferrandel.exe|\r\n"},
        {"reinstall, silent container", 6, true, 1,
         "BackUP.exe|\r\nGallimore.exe|/Log:u\r\nGallimore.exe|/S\r\nFerrandel.exe|/A\r\n"},
        {"reinstall, Windows XP", 5, true, 0, "BackUP.exe|\r\nGallimore.exe|/Log:u\r\nFerrandel.exe|\r\n"},
    };
    for (auto& r : rows) {
        DeleteFileW((home + L"suite-calls.log").c_str());
        CSetupController c;
        c.SetHost(&host);
        host.osMajor = r.osMajor;
        c.m_folder = folder;
        if (r.afterReinstall) c.LaunchSuiteAfterReinstall(1, r.flag);
        else c.LaunchSuite(1, r.flag);
        EXPECT_EQ(r.calls, CallsWithFerrandel()) << r.name;
    }
    // The mutex the suite looks for is held by the installer.
    HANDLE m = OpenMutexW(SYNCHRONIZE, FALSE, L"RunMainProgram");
    // OpenMutexW finds a mutex only while somebody holds a handle to it. The controllers of the
    // loop are gone by now, so the handle outlives the controller that made it.
    EXPECT_TRUE(m != NULL);
    if (m) CloseHandle(m);
}

TEST_F(SuiteLaunch, OnlyFromAProgramFolderAndNeverWaitingForever) {
    CSetupController c;
    c.SetHost(&host);
    // A folder outside the program-files folders starts nothing.
    WCHAR temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // GetTempPathW ends its answer with a backslash, so the name can follow directly.
    std::wstring outside = std::wstring(temp) + L"OrsenaLaunchOutside" + Pid();
    CreateDirectoryW(outside.c_str(), NULL);
    CreateDirectoryW((outside + L"\\Orsena Home").c_str(), NULL);
    CopyFileW((BinFolder() + L"Ferrandel.exe").c_str(), (outside + L"\\Orsena Home\\Ferrandel.exe").c_str(), FALSE);
    c.m_folder = outside;
    c.LaunchSuite(1, 0);
    // That nothing starts cannot be waited for, and Ferrandel is not waited for either, so a
    // wrongly started one gets half a second to write its line.
    Sleep(500);
    EXPECT_EQ("", ReadAll(outside + L"\\Orsena Home\\suite-calls.log"));
    // RemoveDirectoryW takes empty folders only, so the order is file, inner folder, outer folder.
    DeleteFileW((outside + L"\\Orsena Home\\Ferrandel.exe").c_str());
    RemoveDirectoryW((outside + L"\\Orsena Home").c_str());
    RemoveDirectoryW(outside.c_str());

    // A folder without its closing backslash gets one even where the caller assumed it had.
    c.m_folder = folder;
    // With the flag at 0 only Ferrandel starts, and it gets "/A" because the fake host reports
    // version 6 unless told otherwise.
    c.LaunchSuite(0, 0);
    EXPECT_EQ("Ferrandel.exe|/A\r\n", CallsWithFerrandel());
    // The BackUP check below compares the whole log, so Ferrandel's line must be gone.
    DeleteFileW((home + L"suite-calls.log").c_str());

    // A missing program is reported at once.
    EXPECT_EQ(0, c.RunCommand((home + L"NoSuchProgram.exe").c_str(), L"", 1));
    // Blanks and quotes around the path are stripped before the program is started. The last
    // argument makes the call wait for its end, so the log can be read straight away.
    EXPECT_EQ(1, c.RunCommand((L"  \"" + home + L"BackUP.exe\" ").c_str(), L"x y", 1));
    EXPECT_EQ("BackUP.exe|x y\r\n", Calls());

    // A program that does not end in time makes the step fail.
    std::wstring stay = L"StayTest" + Pid() + L".exe";
    // The copy has a name with this process's number in it, so ending processes by name below hits
    // no other Gallimore.
    CopyFileW((BinFolder() + L"Gallimore.exe").c_str(), (home + stay).c_str(), FALSE);
    Settings().suiteProgramWaitMs = 300;
    DWORD start = GetTickCount();
    EXPECT_EQ(0, c.RunCommand((home + stay).c_str(), L"/standin-stay", 1));
    // The difference of two tick counts is unsigned and stays right when the counter wraps. The
    // limit is far above the 300 milliseconds so that a slow machine does not fail the test.
    EXPECT_LT(GetTickCount() - start, 20000u);
    // The program is still running after the failed wait, and Windows does not delete the file of
    // a running program, so it has to end before TearDown removes the folder.
    TerminateProcessesByName({stay});
}

}  // namespace
