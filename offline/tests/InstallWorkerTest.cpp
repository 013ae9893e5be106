// The install worker: its reports to the owner window, the commands it runs, what it counts
// as failed, and its waits, with a recording runner and with real processes.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "InstallWorker.h"
#include "OfflineText.h"
#include "TestFiles.h"

using namespace offline_test;

namespace {

// The status text is copied into a std::string while the message is handled, so the record does
// not depend on the sender's buffer afterwards.
struct Report {
    WPARAM code;
    LPARAM value;      // 1010: the packed progress
    std::string text;  // 1020: the status text
};

// The owner window: records every report and, when asked, stops the worker at one row.
class Owner : public IInstallOwner {
public:
    // The window is message-only (HWND_MESSAGE): it is never shown but still receives messages.
    // Its procedure runs on the thread that creates it, so an Owner has to be built on the same
    // thread that later calls RunToEnd.
    explicit Owner(std::string packageFolder) : folder_(std::move(packageFolder))
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "OstrandWorkerTestOwner";
        // From the second Owner on, the class already exists and this call fails. The result is
        // ignored because the earlier registration names the same Proc.
        RegisterClassA(&wc);
        hwnd = CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
        // Messages that arrive during CreateWindowA come before this line; Proc then finds a null
        // pointer and passes them to the default procedure.
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, (LONG_PTR)this);
    }
    ~Owner() { DestroyWindow(hwnd); }
    CString GetPackageFolder() const override { return folder_.c_str(); }

    // Runs the worker to its end report, pumping the reports it sends meanwhile.
    void RunToEnd(CInstallWorker* w)
    {
        // Set before Start, because Proc may call Stop through this pointer as soon as the first
        // progress report comes in.
        worker = w;
        ASSERT_TRUE(worker->Start());
        // Messages sent from the worker are handled while this thread waits here.
        HANDLE thread = worker->GetThreadHandle();
        // With one handle in the wait, WAIT_OBJECT_0 means the thread has ended and WAIT_OBJECT_0
        // + 1 means there are messages to handle. The loop goes on only for the latter; the 30
        // seconds start again at each wait, so they limit silence and not the whole run.
        while (MsgWaitForMultipleObjects(1, &thread, FALSE, 30000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
            MSG msg;
            // PeekMessageA itself delivers messages sent by other threads to Proc, even when it
            // returns no posted message. Without this call a worker that sends a report would stay
            // blocked in its send.
            while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
        }
        // Only the end report sets done, so both a silent end of the thread and a wait that ran
        // out fail here.
        EXPECT_TRUE(done);
    }

    HWND hwnd = NULL;
    CInstallWorker* worker = NULL;
    std::vector<Report> reports;
    // -1 stops nothing, since the index taken from the low word is between 0 and 65535.
    int stopAtIndex = -1;
    bool done = false;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
    {
        Owner* self = (Owner*)GetWindowLongPtrA(hwnd, GWLP_USERDATA);
        if (msg != WM_WORKER_NOTIFY || !self)
            return DefWindowProcA(hwnd, msg, wp, lp);
        // lParam is a string pointer for the status code alone. For progress it is a number, and
        // for other codes it is not looked at.
        Report r = {wp, wp == NOTIFY_OFFLINE_PROGRESS ? lp : 0, wp == NOTIFY_OFFLINE_STATUS ? (const char*)lp : ""};
        self->reports.push_back(r);
        // The low word is the zero-based row index and the high word the row total: 0x00030001 is
        // the second of three rows. Stop is called inside the handling of that row's progress
        // report, before the row's status report has come.
        if (wp == NOTIFY_OFFLINE_PROGRESS && (int)(lp & 0xFFFF) == self->stopAtIndex)
            self->worker->Stop();  // on the UI thread, as the dialog does
        if (wp == NOTIFY_OFFLINE_DONE)
            self->done = true;
        return 0;
    }
    std::string folder_;
};

class RecordingRunner : public IProcessRunner {
public:
    // The three record vectors grow together, so the same index in each of them describes one
    // call. They are not locked; the tests read them after Go has returned.
    RunResult RunAndWait(const ProcessLaunch& launch, DWORD waitMs, BOOL waitForChild) override
    {
        launches.push_back(launch);
        waits.push_back(waitMs);
        childWaits.push_back(waitForChild);
        RunResult r;
        r.outcome = RUN_EXITED;
        if (!results.empty()) {
            r = results.front();
            results.erase(results.begin());
        }
        return r;
    }
    std::vector<ProcessLaunch> launches;
    std::vector<DWORD> waits;
    std::vector<BOOL> childWaits;
    std::vector<RunResult> results;  // answered in order; then "exited with 0"
};

RunResult Result(RunOutcome outcome, DWORD code = 0)
{
    RunResult r;
    r.outcome = outcome;
    r.exitCode = code;
    return r;
}

// The row is allocated here and goes to a WorkerRun, which deletes the rows in its queue. The
// time-out is in seconds: the default 5 is expected at the runner as 5000 ms.
tagINSTALLROW* Row(const char* name, const char* id, const char* mainFile, const char* commandLine = "", int timeout = 5)
{
    tagINSTALLROW* row = new tagINSTALLROW;
    row->Name = name;
    row->Id = id;
    row->MainFile = mainFile;
    row->CommandLine = commandLine;
    row->Timeout = timeout;
    return row;
}

struct WorkerRun {
    // Queue and count are filled together, so they agree before the worker sees the task.
    explicit WorkerRun(std::vector<tagINSTALLROW*> rows, const std::string& folder = "C:\\pkg\\123\\")
        : owner(folder)
    {
        for (tagINSTALLROW* r : rows)
            task.queue.push_back(r);
        task.count = (unsigned)rows.size();
    }
    // Call this once per WorkerRun. A second call would overwrite the worker pointer, and the
    // destructor deletes only the last one.
    void Go(IProcessRunner* runner)
    {
        worker = new CInstallWorker(owner.hwnd, WM_WORKER_NOTIFY, &task, &owner, runner);
        task.worker = worker;
        owner.RunToEnd(worker);
    }
    // The worker goes first because it was given pointers to the task and the owner. Those two are
    // members, so they are destroyed after this body has run.
    ~WorkerRun()
    {
        delete worker;
        for (tagINSTALLROW* r : task.queue)
            delete r;
    }
    // Reads what is in the queue after the run. A stopped run is expected to leave only the rows
    // that were taken, for example 1 and 2 out of three.
    std::vector<std::string> TakenIds() const
    {
        std::vector<std::string> ids;
        for (tagINSTALLROW* r : task.queue)
            ids.push_back((LPCTSTR)r->Id);
        return ids;
    }
    Owner owner;
    tagINSTALLTASK task;
    CInstallWorker* worker = NULL;
};

// Flattens the reports into one string so that a single comparison checks codes, values and order.
// Progress 0x00030001 becomes "1010:3/1 ". Each part ends in a blank, which is why the expected
// strings do too.
std::string Sequence(const std::vector<Report>& reports)
{
    std::string s;
    for (const Report& r : reports) {
        char part[128];
        if (r.code == NOTIFY_OFFLINE_PROGRESS)
            wsprintfA(part, "1010:%d/%d ", (int)(r.value >> 16), (int)(r.value & 0xFFFF));
        else if (r.code == NOTIFY_OFFLINE_STATUS)
            wsprintfA(part, "1020:%s ", r.text.c_str());
        else
            wsprintfA(part, "%d ", (int)r.code);
        s += part;
    }
    return s;
}

TEST(InstallWorker, ReportsEachRowThenTheEnd)
{
    struct Case {
        const char* name;
        int rows;
        int stopAtIndex;
        const char* sequence;
        // 1 means the queue was worked to its end, 0 that a stop left rows untaken. A stop during
        // the last row therefore still gives 1.
        int result;
        std::vector<std::string> taken;
        // Two launches for each row taken, the unpack and the setup: three rows give 6, and a stop
        // during row 2 gives 4 because that row is still finished.
        size_t launches;
    } cases[] = {
        {"three rows", 3, -1,
         "1010:3/0 1020:正在安装:R1 1010:3/1 1020:正在安装:R2 1010:3/2 1020:正在安装:R3 1000 ", 1, {"1", "2", "3"}, 6},
        {"empty queue", 0, -1, "1000 ", 1, {}, 0},
        {"stop during row 2", 3, 1, "1010:3/0 1020:正在安装:R1 1010:3/1 1020:正在安装:R2 1000 ", 0, {"1", "2"}, 4},
        {"stop during the last row", 3, 2,
         "1010:3/0 1020:正在安装:R1 1010:3/1 1020:正在安装:R2 1010:3/2 1020:正在安装:R3 1000 ", 1, {"1", "2", "3"}, 6},
    };
    for (const Case& c : cases) {
        std::vector<tagINSTALLROW*> rows;
        // Name and Id differ ("R1" and "1"), so the reports are checked by name and the queue by
        // Id.
        for (int i = 1; i <= c.rows; ++i) {
            std::string n = std::to_string(i);
            rows.push_back(Row(("R" + n).c_str(), n.c_str(), "s.exe"));
        }
        WorkerRun run(rows);
        run.owner.stopAtIndex = c.stopAtIndex;
        RecordingRunner runner;
        run.Go(&runner);
        EXPECT_EQ(Sequence(run.owner.reports), c.sequence) << c.name;
        EXPECT_EQ(run.worker->GetResult(), c.result) << c.name;
        EXPECT_TRUE(run.worker->IsFinished()) << c.name;
        EXPECT_EQ(run.TakenIds(), c.taken) << c.name;
        EXPECT_EQ(run.task.count, c.taken.size()) << c.name;
        EXPECT_EQ(runner.launches.size(), c.launches) << c.name;
        EXPECT_TRUE(run.task.failed.empty()) << c.name;
    }
}

TEST(InstallWorker, StopBeforeTheThreadTakesARowIsNotAComplete)
{
    WorkerRun run({Row("R1", "1", "s.exe"), Row("R2", "2", "s.exe")});
    RecordingRunner runner;
    // Go is not used here, because Stop has to fall between construction and Start. The thread
    // still runs and sends its end report, but takes no row.
    run.worker = new CInstallWorker(run.owner.hwnd, WM_WORKER_NOTIFY, &run.task, &run.owner, &runner);
    run.task.worker = run.worker;
    run.worker->Stop();
    run.owner.RunToEnd(run.worker);
    EXPECT_EQ(Sequence(run.owner.reports), "1000 ");
    EXPECT_EQ(run.worker->GetResult(), 0);
    EXPECT_TRUE(runner.launches.empty());
}

TEST(InstallWorker, CommandLinesAreQuotedAndNameTheirProgram)
{
    const std::string sevenZip = (LPCTSTR)(ProgramFolder() + "7za.exe");
    const std::string msiexec = (LPCTSTR)CInstallWorker::MsiexecPath();
    // The path must hold a folder before the file name. A bare name would leave it to the system's
    // search order which program is started.
    ASSERT_NE(msiexec.find("\\msiexec.exe"), std::string::npos);
    struct Launch {
        std::string application, commandLine, directory;
        // 7-Zip inherits handles and is hidden in every case. A setup inherits none, and is hidden
        // only when the run has more than one row.
        BOOL inherit, hide;
    };
    struct Case {
        const char* name;
        // The rows are created with the table and deleted by the WorkerRun of their case, so a
        // case can be run only once.
        std::vector<tagINSTALLROW*> rows;
        // The archive is named by the last part of the Id: "Drv/Audio/M1" gives M1.bin. It is
        // unpacked into the folder part of MainFile, or into the package folder when there is
        // none, as for b.exe. The -o path carries no trailing backslash, since a backslash before
        // the closing quote would be read as escaping it; the working directory keeps its
        // backslash.
        std::vector<Launch> expected;
    } cases[] = {
        {"single program row: no arguments, window shown",
         {Row("A", "A1", "Setup\\setup.exe", "/s")},
         {{sevenZip, "\"" + sevenZip + "\" x \"C:\\pkg 1\\123\\A1.bin\" -o\"C:\\pkg 1\\123\\Setup\" -y", "", TRUE, TRUE},
          {"C:\\pkg 1\\123\\Setup\\setup.exe", "\"C:\\pkg 1\\123\\Setup\\setup.exe\"", "C:\\pkg 1\\123\\Setup\\", FALSE, FALSE}}},
        {"two rows: msiexec from the system folder with arguments, hidden",
         {Row("M", "Drv/Audio/M1", "Audio\\AudioSetup.msi", "/qn"), Row("B", "B1", "b.exe", "/quiet /x")},
         {{sevenZip, "\"" + sevenZip + "\" x \"C:\\pkg 1\\123\\M1.bin\" -o\"C:\\pkg 1\\123\\Audio\" -y", "", TRUE, TRUE},
          {msiexec, "\"" + msiexec + "\" /i \"C:\\pkg 1\\123\\Audio\\AudioSetup.msi\" /qn", "C:\\pkg 1\\123\\Audio\\", FALSE, TRUE},
          {sevenZip, "\"" + sevenZip + "\" x \"C:\\pkg 1\\123\\B1.bin\" -o\"C:\\pkg 1\\123\" -y", "", TRUE, TRUE},
          {"C:\\pkg 1\\123\\b.exe", "\"C:\\pkg 1\\123\\b.exe\" /quiet /x", "C:\\pkg 1\\123\\", FALSE, TRUE}}},
        {"single msi row: no catalogue arguments",
         {Row("M", "M1", "Audio\\AudioSetup.MSI", "/qn")},
         {{sevenZip, "\"" + sevenZip + "\" x \"C:\\pkg 1\\123\\M1.bin\" -o\"C:\\pkg 1\\123\\Audio\" -y", "", TRUE, TRUE},
          {msiexec, "\"" + msiexec + "\" /i \"C:\\pkg 1\\123\\Audio\\AudioSetup.MSI\"", "C:\\pkg 1\\123\\Audio\\", FALSE, FALSE}}},
    };
    for (const Case& c : cases) {
        // The blank in the folder name makes the quotes matter: unquoted, the path would be split
        // at "C:\pkg".
        WorkerRun run(c.rows, "C:\\pkg 1\\123\\");
        RecordingRunner runner;
        run.Go(&runner);
        ASSERT_EQ(runner.launches.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const ProcessLaunch& got = runner.launches[i];
            const Launch& want = c.expected[i];
            EXPECT_STREQ(got.application, want.application.c_str()) << c.name << " #" << i;
            EXPECT_STREQ(got.commandLine, want.commandLine.c_str()) << c.name << " #" << i;
            EXPECT_STREQ(got.directory, want.directory.c_str()) << c.name << " #" << i;
            EXPECT_EQ(got.inheritHandles, want.inherit) << c.name << " #" << i;
            EXPECT_EQ(got.hideWindow, want.hide) << c.name << " #" << i;
        }
        // 7-Zip is awaited without limit; a setup for its time-out, then its first child.
        EXPECT_EQ(runner.waits[0], INFINITE) << c.name;
        // Index 0 is the unpack and index 1 the setup of the first row; the size check above makes
        // sure that both exist.
        EXPECT_EQ(runner.waits[1], 5000u) << c.name;
        EXPECT_TRUE(runner.childWaits[1]) << c.name;
    }
}

TEST(InstallWorker, FailedUnpackSetupOrUnsafePathsAreReported)
{
    // 256 characters are one more than a Windows file name may have. The path has parts of 200 and
    // 204 characters, each short enough alone, but 405 in total, which is beyond MAX_PATH.
    const CString longName(CString('n', 256)), longPath(CString('p', 200) + "\\" + CString('q', 200) + ".exe");
    struct Case {
        const char* name;
        tagINSTALLROW* row;
        // Answers for row A in launch order, the unpack first and then the setup. Row B finds the
        // list empty and gets exit code 0.
        std::vector<RunResult> results;
        bool failed;
        // Launches for row A alone: 0 when its Id or MainFile is refused before anything runs, 1
        // when the unpack fails and the setup is skipped, 2 when both ran.
        size_t launches;
    } cases[] = {
        {"7-Zip fails", Row("A", "A", "a.exe"), {Result(RUN_EXITED, 2)}, true, 1},
        {"7-Zip does not start", Row("A", "A", "a.exe"), {Result(RUN_NOT_STARTED)}, true, 1},
        {"7-Zip warns only", Row("A", "A", "a.exe"), {Result(RUN_EXITED, 1)}, false, 2},
        {"setup does not start", Row("A", "A", "a.exe"), {Result(RUN_EXITED), Result(RUN_NOT_STARTED)}, true, 2},
        {"setup fails", Row("A", "A", "a.exe"), {Result(RUN_EXITED), Result(RUN_EXITED, 1603)}, true, 2},
        {"setup needs a restart", Row("A", "A", "a.msi"), {Result(RUN_EXITED), Result(RUN_EXITED, 3010)}, false, 2},
        {"setup still running at its time-out", Row("A", "A", "a.exe"), {Result(RUN_EXITED), Result(RUN_STILL_RUNNING)}, false, 2},
        {"MainFile leaves the package", Row("A", "A", "..\\..\\Windows\\evil.exe"), {}, true, 0},
        {"MainFile with a drive", Row("A", "A", "C:\\evil.exe"), {}, true, 0},
        {"MainFile with a leading backslash", Row("A", "A", "\\evil.exe"), {}, true, 0},
        {"Id leaves the package", Row("A", "..\\..\\x", "a.exe"), {}, true, 0},
        {"Id with a drive", Row("A", "C:x", "a.exe"), {}, true, 0},
        {"Id with a control character", Row("A", "a\tb", "a.exe"), {}, true, 0},
        {"Id a device", Row("A", "CON", "a.exe"), {}, true, 0},
        {"Id with a wildcard", Row("A", "a*", "a.exe"), {}, true, 0},
        {"Id longer than a name", Row("A", longName, "a.exe"), {}, true, 0},
        {"MainFile with a forbidden character", Row("A", "A", "a\\b|c.exe"), {}, true, 0},
        {"MainFile with a quote", Row("A", "A", "a\"b.exe"), {}, true, 0},
        {"MainFile naming a device", Row("A", "A", "drv\\AUX.exe"), {}, true, 0},
        {"MainFile longer than a path", Row("A", "A", longPath), {}, true, 0},
    };
    for (Case& c : cases) {
        // Row B follows each case to show that a failure does not end the run. It accounts for the
        // "+ 2" launches below, so a refused path gives 0 + 2, and for the result staying 1.
        WorkerRun run({c.row, Row("B", "B", "b.exe")});
        RecordingRunner runner;
        runner.results = c.results;
        run.Go(&runner);
        EXPECT_EQ(runner.launches.size(), c.launches + 2) << c.name;
        EXPECT_EQ(run.worker->GetResult(), 1) << c.name;
        // Has to be an ASSERT, because front() below must not be called on an empty list.
        ASSERT_EQ(run.task.failed.size(), c.failed ? 1u : 0u) << c.name;
        std::string sequence = Sequence(run.owner.reports);
        if (c.failed) {
            EXPECT_STREQ(run.task.failed.front()->Name, "A") << c.name;
            // A failed row adds one status report, sent before the progress of the next row.
            EXPECT_EQ(sequence, "1010:2/0 1020:正在安装:A 1020:安装失败:A 1010:2/1 1020:正在安装:B 1000 ") << c.name;
        } else {
            EXPECT_EQ(sequence, "1010:2/0 1020:正在安装:A 1010:2/1 1020:正在安装:B 1000 ") << c.name;
        }
    }
}

// With real processes: the real 7-Zip beside this program and a setup that records how it was
// started.
class InstallWorkerProcesses : public ::testing::Test {
protected:
    // The variables are set in this process because the processes it starts inherit them. The two
    // optional ones are cleared so that each test begins with a setup that has no special orders.
    void SetUp() override
    {
        package = MakeTempFolder("pkg");
        log = package + "setup.log";
        SetEnvironmentVariableA("OSTRAND_SETUP_LOG", log.c_str());
        SetEnvironmentVariableA("OSTRAND_SETUP_CHILD_MS", NULL);
        SetEnvironmentVariableA("OSTRAND_SETUP_EXIT", NULL);
    }
    void TearDown() override { SetEnvironmentVariableA("OSTRAND_SETUP_CHILD_MS", NULL); }

    // An archive holding the recording setup at its top level.
    void MakeArchive(const std::string& id)
    {
        // The archive is named after the Id plus ".bin", as the worker expects. The two -bs
        // switches silence 7-Zip's output and progress.
        std::string cmd = "\"" + BinFolder() + "7za.exe\" a -t7z \"" + package + id + ".bin\" \"" + BinFolder() +
                          "RecordingSetup.exe\" -bso0 -bsp0";
        // A failing ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(RunCommand(cmd), 0) << cmd;
    }
    std::vector<std::string> LogLines()
    {
        std::vector<std::string> lines;
        std::string all = ReadBytes(log);
        // After a final line feed the position equals the size, so no empty last line is added:
        // "a\nb\n" gives two lines. Text without a final line feed is taken to its end, and an
        // empty log gives no lines.
        for (size_t at = 0; at < all.size();) {
            size_t end = all.find('\n', at);
            lines.push_back(all.substr(at, end - at));
            at = end == std::string::npos ? all.size() : end + 1;
        }
        return lines;
    }
    // The folder ends in a backslash, so file names are simply appended to it.
    std::string package, log;
};

TEST_F(InstallWorkerProcesses, SingleRowUnpacksIntoItsFolderAndStartsTheSetupShown)
{
    MakeArchive("A1");
    WorkerRun run({Row("A", "A1", "Setup\\RecordingSetup.exe", "/s", 30)}, package);
    CProcessRunner real;
    run.Go(&real);
    EXPECT_TRUE(FileExists(package + "Setup\\RecordingSetup.exe"));
    EXPECT_TRUE(run.task.failed.empty());
    std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    std::string setup = package + "Setup\\RecordingSetup.exe";
    // The row carries "/s", but a single row runs without its arguments, so the logged command
    // line is only the quoted path. show is -1 here and 0 in the hidden runs below.
    EXPECT_EQ(lines[0], "exe=" + setup + "|cmd=\"" + setup + "\"|cwd=" + package + "Setup|show=-1");
}

TEST_F(InstallWorkerProcesses, SeveralRowsRunHiddenWithArgumentsAndFailuresAreCounted)
{
    MakeArchive("A1");
    MakeArchive("B2");
    // C3 has no archive: its unpack fails and its setup is not run.
    WorkerRun run({Row("A", "A1", "RecordingSetup.exe", "/a 1", 30), Row("B", "B2", "B\\RecordingSetup.exe", "/b", 30),
             Row("C", "C3", "C\\RecordingSetup.exe", "/c", 30)},
            package);
    CProcessRunner real;
    run.Go(&real);
    std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 2u);
    std::string a = package + "RecordingSetup.exe", b = package + "B\\RecordingSetup.exe";
    // MainFile has no folder part, so the working directory is the package folder itself, logged
    // without its trailing backslash; substr cuts that off.
    EXPECT_EQ(lines[0], "exe=" + a + "|cmd=\"" + a + "\" /a 1|cwd=" + package.substr(0, package.size() - 1) + "|show=0");
    EXPECT_EQ(lines[1], "exe=" + b + "|cmd=\"" + b + "\" /b|cwd=" + package + "B|show=0");
    ASSERT_EQ(run.task.failed.size(), 1u);
    EXPECT_STREQ(run.task.failed.front()->Id, "C3");
    EXPECT_EQ(run.worker->GetResult(), 1);
}

TEST_F(InstallWorkerProcesses, WaitsForTheProcessTheSetupStarted)
{
    MakeArchive("A1");
    SetEnvironmentVariableA("OSTRAND_SETUP_CHILD_MS", "1500");
    WorkerRun run({Row("A", "A1", "RecordingSetup.exe", "", 60)}, package);
    CProcessRunner real;
    run.Go(&real);
    // The setup itself ends at once; the end report came only after its child had finished.
    std::vector<std::string> lines = LogLines();
    // The first line is the setup's own record, the second comes from its child. Had the worker
    // not waited for the child, the log could still be one line short here.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "child-done");
}

TEST_F(InstallWorkerProcesses, SetupExitCodeDecidesFailure)
{
    MakeArchive("A1");
    SetEnvironmentVariableA("OSTRAND_SETUP_EXIT", "5");
    WorkerRun run({Row("A", "A1", "RecordingSetup.exe", "", 30)}, package);
    CProcessRunner real;
    run.Go(&real);
    // TearDown clears only the child variable, so this one is reset here before tests outside the
    // fixture can inherit it.
    SetEnvironmentVariableA("OSTRAND_SETUP_EXIT", NULL);
    // The archive exists and unpacks, so the one failure comes from the setup's exit code 5.
    EXPECT_EQ(run.task.failed.size(), 1u);
}

}  // namespace
