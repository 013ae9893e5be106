// The Windows Installer message handler, its parsers, the download progress callback and the
// transaction calls, driven through the controller with fakes.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "InstallUiHandler.h"
#include "SetupController.h"
#include "SetupFakes.h"
#include "SuiteState.h"

namespace {

// A copy of the text in a read-only page: a parser that writes into it faults.
class ReadOnlyText {
public:
    // The page is committed writable, filled with the text and its closing zero, and then locked.
    // One page of 4096 bytes holds 2047 characters plus the zero, so a longer text would run past
    // it.
    explicit ReadOnlyText(const std::wstring& s) {
        m_page = (wchar_t*)VirtualAlloc(NULL, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        memcpy(m_page, s.c_str(), (s.size() + 1) * sizeof(wchar_t));
        // VirtualProtect fails when it gets no place for the old protection, so the value is taken
        // although nothing reads it.
        DWORD old;
        VirtualProtect(m_page, 4096, PAGE_READONLY, &old);
    }
    // MEM_RELEASE needs the address VirtualAlloc gave and a size of zero.
    ~ReadOnlyText() { VirtualFree(m_page, 0, MEM_RELEASE); }
    LPCWSTR Get() const { return m_page; }

private:
    wchar_t* m_page;
};

// For "action info stops at field 3" the text carries a 7 in field 4, yet the expected value is
// the 0 the row started with: the parser leaves that field alone when field 1 is 1.
TEST(SuiteHandlerParsers, ProgressStringsAsTheInstallerSendsThem) {
    struct Row {
        const char* name;
        const wchar_t* text;
        bool ok;
        int f[4];
    } rows[] = {
        // Texts as this platform's Windows Installer sends them (note the closing blank).
        {"reset", L"1: 0 2: 791474 3: 0 4: 0 ", true, {0, 791474, 0, 0}},
        {"step", L"1: 2 2: 13200 3: 0 4: 0 ", true, {2, 13200, 0, 0}},
        {"backward reset with script", L"1: 0 2: 500 3: 1 4: 1 ", true, {0, 500, 1, 1}},
        {"action info stops at field 3", L"1: 1 2: 10 3: 1 4: 7", true, {1, 10, 1, 0}},
        {"no closing blank", L"1: 2 2: 40", true, {2, 40, 0, 0}},
        {"empty", L"", false, {0, 0, 0, 0}},
        {"not a digit in field 1", L"1: x 2: 3", false, {0, 0, 0, 0}},
        {"unknown field", L"5: 1", false, {0, 0, 0, 0}},
        {"cut inside a field", L"1:", false, {0, 0, 0, 0}},
    };
    for (auto& r : rows) {
        InstallerHandlerState& s = HandlerState();
        // The parser writes into state shared by the whole process, so leftovers of the previous
        // row are wiped. Otherwise a field the parser skips would still show an old value.
        for (int& f : s.progressFields) f = 0;
        ReadOnlyText text(r.text);
        EXPECT_EQ(r.ok, ParseProgressString(text.Get())) << r.name;
        // On a failed parse the fields are not compared; the zeros in those rows just fill the
        // table.
        if (r.ok) {
            for (int i = 0; i < 4; ++i) EXPECT_EQ(r.f[i], s.progressFields[i]) << r.name << " field " << i + 1;
        }
    }
    EXPECT_FALSE(ParseProgressString(NULL));
}

TEST(SuiteHandlerParsers, CommonDataStrings) {
    struct Row {
        const char* name;
        const wchar_t* text;
        bool ok;
        int type, value;
    } rows[] = {
        {"language", L"1: 0 2: 1033 3: 65001 ", true, 0, 1033},
        {"other type", L"1: 2 2: 1 ", true, 2, 1},
        {"caption has no number", L"1: 1 2: Orsena服务 ", false, 1, 0},
        {"localised form", L"消息类型: 0，参数: 1033，65001", false, 0, 0},
        {"empty", L"", false, 0, 0},
    };
    for (auto& r : rows) {
        InstallerHandlerState& s = HandlerState();
        s.commonDataFields[0] = s.commonDataFields[1] = 0;
        ReadOnlyText text(r.text);
        EXPECT_EQ(r.ok, ParseCommonDataString(text.Get())) << r.name;
        // The caption row fails at its second field, after a readable type. Its 1 and 0 are
        // therefore not compared, only the failure is.
        if (r.ok) {
            EXPECT_EQ(r.type, s.commonDataFields[0]) << r.name;
            EXPECT_EQ(r.value, s.commonDataFields[1]) << r.name;
        }
    }
}

// The cursor is passed by reference and ends on the first character that is not part of the
// number. For "2052 rest" that is the blank at index 4, for "-7" the closing zero at index 2. The
// text itself keeps its blank, where a parser that cuts the string would have put a zero.
TEST(SuiteHandlerParsers, GetIntegerFieldLeavesTheTextAlone) {
    ReadOnlyText text(L"2052 rest");
    LPCWSTR cursor = text.Get();
    EXPECT_EQ(2052, GetIntegerField(cursor));
    EXPECT_EQ(L' ', *cursor);
    EXPECT_STREQ(L"2052 rest", text.Get());
    ReadOnlyText end(L"-7");
    cursor = end.Get();
    EXPECT_EQ(-7, GetIntegerField(cursor));
    EXPECT_EQ(0, *cursor);
}

// Members are destroyed in reverse order, so the controller goes before the window and the fakes
// it points to. Keep it declared last.
class SuiteHandler : public ::testing::Test {
protected:
    RecordingWindow window;
    FakeHost host;
    WatchingInstaller msi;
    CSetupController controller;
    void SetUp() override {
        controller.m_window = window.Handle();
        controller.SetHost(&host);
        controller.SetInstaller(&msi);
        // Handler state and run state outlive a test, so a fresh start here keeps language, ticks
        // and flags of an earlier test out of this one.
        HandlerState() = InstallerHandlerState();
        RunState().silent = 0;
    }
    void TearDown() override { HandlerState() = InstallerHandlerState(); }
    // Windows Installer packs the message kind into the high byte and the message box style into
    // the low bits of one number. Joining them here lets the handler take them apart as it would
    // in a real installation.
    int Send(UINT kind, LPCWSTR text, UINT style = 0) { return InstallUiHandler(NULL, kind | style, text); }
};

// The rows share one controller, and a cancel stays set. The row answered with IDCANCEL therefore
// has to be the last, or the rows after it would get IDCANCEL instead of their own answers.
TEST_F(SuiteHandler, AnswersEachMessageKind) {
    struct Row {
        const char* name;
        UINT kind;
        UINT style;
        int boxAnswer;
        int expected;
        const wchar_t* caption;  // the box shown, or none
        int cancelAfter;
    } rows[] = {
        {"fatal", INSTALLMESSAGE_FATALEXIT, MB_OK, IDOK, IDOK, L"FatalError", 0},
        {"error answered ok", INSTALLMESSAGE_ERROR, MB_OKCANCEL | MB_ICONERROR, IDOK, IDOK, L"Error", 0},
        {"warning", INSTALLMESSAGE_WARNING, MB_YESNO, IDNO, IDNO, L"Warning", 0},
        {"user", INSTALLMESSAGE_USER, 0, 0, 1, nullptr, 0},
        {"info", INSTALLMESSAGE_INFO, 0, 0, 1, nullptr, 0},
        {"files in use closes the suite's programs", INSTALLMESSAGE_FILESINUSE, 0, 0, 0, nullptr, 0},
        {"resolve source", INSTALLMESSAGE_RESOLVESOURCE, 0, 0, 0, nullptr, 0},
        {"out of disk space", INSTALLMESSAGE_OUTOFDISKSPACE, 0, 0, 1, nullptr, 0},
        {"action start", INSTALLMESSAGE_ACTIONSTART, 0, 0, 1, nullptr, 0},
        {"initialize", INSTALLMESSAGE_INITIALIZE, 0, 0, 1, nullptr, 0},
        {"terminate", INSTALLMESSAGE_TERMINATE, 0, 0, 1, nullptr, 0},
        {"show dialog", INSTALLMESSAGE_SHOWDIALOG, 0, 0, 1, nullptr, 0},
        {"unknown kind", 0x0F000000, 0, 0, 0, nullptr, 0},
        {"error answered cancel", INSTALLMESSAGE_ERROR, MB_OKCANCEL, IDCANCEL, IDCANCEL, L"Error", 1},
    };
    for (auto& r : rows) {
        // Boxes are counted per row, while the installer's calls are left to pile up so that the
        // count after the loop covers the whole run.
        host.boxes.clear();
        host.answer = r.boxAnswer;
        EXPECT_EQ(r.expected, Send(r.kind, L"message text", r.style)) << r.name;
        if (r.caption) {
            ASSERT_EQ(1u, host.boxes.size()) << r.name;
            EXPECT_EQ(r.caption, host.boxes[0].caption) << r.name;
            EXPECT_EQ(L"message text", host.boxes[0].text) << r.name;
            EXPECT_EQ(r.style, host.boxes[0].style) << r.name;
        } else {
            EXPECT_TRUE(host.boxes.empty()) << r.name;
        }
        EXPECT_EQ(r.cancelAfter, controller.m_cancel) << r.name;
    }
    // Once cancelled, every message is answered with cancel, even one without text.
    EXPECT_EQ(IDCANCEL, Send(INSTALLMESSAGE_INFO, L"x"));
    // Without a cancel, a progress message with no text is answered 0. Getting IDCANCEL here shows
    // that the cancel flag is looked at before the text.
    EXPECT_EQ(IDCANCEL, Send(INSTALLMESSAGE_PROGRESS, NULL));
    // The basic internal level is set once, on the first message.
    EXPECT_EQ(1, msi.Count(L"internal"));
    EXPECT_EQ((DWORD)INSTALLUILEVEL_BASIC, msi.calls[0].number);
}

// Field 1 is the type and field 2 the value. Type 0 sets the language to 2052; type 2 with value 1
// must not replace it, which the language of the error box then proves.
TEST_F(SuiteHandler, ErrorBoxesUseTheLanguageFromCommonData) {
    EXPECT_EQ(1, Send(INSTALLMESSAGE_COMMONDATA, L"1: 0 2: 2052 3: 936 "));
    EXPECT_EQ(1, Send(INSTALLMESSAGE_COMMONDATA, L"1: 2 2: 1 "));  // another type: no change
    Send(INSTALLMESSAGE_ERROR, L"failed", MB_OK);
    ASSERT_EQ(1u, host.boxes.size());
    EXPECT_EQ(2052, host.boxes[0].language);
    EXPECT_EQ(0, Send(INSTALLMESSAGE_PROGRESS, NULL));  // no text: nothing to do
}

// Steps add up: with a total of 1000, two steps of 250 send positions 250 and 500. A reset sends
// two messages, the new total and then the starting position, while the switch for action data and
// the field 1 = 3 message send none. The ten inputs thus give ten window messages.
TEST_F(SuiteHandler, ProgressMessagesDriveTheWindow) {
    struct Step {
        UINT kind;
        const wchar_t* text;
    } steps[] = {
        {INSTALLMESSAGE_PROGRESS, L"1: 0 2: 1000 3: 0 4: 0 "},  // forward reset
        {INSTALLMESSAGE_PROGRESS, L"1: 2 2: 250 3: 0 4: 0 "},
        {INSTALLMESSAGE_ACTIONDATA, L"data before action info"},  // not enabled yet: nothing
        {INSTALLMESSAGE_PROGRESS, L"1: 1 2: 1 3: 1 "},          // action data on
        {INSTALLMESSAGE_ACTIONDATA, L"data"},
        {INSTALLMESSAGE_PROGRESS, L"1: 2 2: 250 3: 0 4: 0 "},
        {INSTALLMESSAGE_PROGRESS, L"1: 0 2: 400 3: 1 4: 1 "},   // backward, script follows
        {INSTALLMESSAGE_PROGRESS, L"1: 2 2: 100 3: 0 4: 0 "},
        {INSTALLMESSAGE_PROGRESS, L"1: 0 2: 300 3: 0 4: 0 "},   // after a script reset
        {INSTALLMESSAGE_PROGRESS, L"1: 3 2: 5 "},               // field 1 = 3: nothing
    };
    for (auto& s : steps) EXPECT_EQ(1, Send(s.kind, s.text));
    std::vector<RecordingWindow::Msg> expected = {
        {WM_INSTALL_RESET, 0, 1000}, {WM_INSTALL_PROGRESS, 0, 0},     {WM_INSTALL_PROGRESS, 250, 0},
        {WM_INSTALL_ACTIONDATA, 0, 0}, {WM_INSTALL_PROGRESS, 500, 0}, {WM_INSTALL_RESET, 0, 400},
        {WM_INSTALL_PROGRESS, 400, 0}, {WM_INSTALL_PROGRESS, (WPARAM)-100, 0},
        {WM_INSTALL_RESET, 0, 300},    {WM_INSTALL_PROGRESS, 300, 0},
    };
    std::vector<RecordingWindow::Msg> got = window.Messages();
    // The loop below indexes both lists by the received count, so a difference in length has to
    // stop the test first.
    ASSERT_EQ(expected.size(), got.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(expected[i].msg, got[i].msg) << "message " << i;
        EXPECT_EQ(expected[i].w, got[i].w) << "message " << i;
        EXPECT_EQ(expected[i].l, got[i].l) << "message " << i;
    }
    EXPECT_EQ(300, HandlerState().totalTicks);
}

TEST_F(SuiteHandler, DownloadCallbackSendsWholePercentStepsAndTheEnd) {
    // A value is sent when it is more than one above the last one sent, cut to a whole number. 0.5
    // is too small a step from zero, 1.5 goes out as 1, 2.0 is just 0.5 further, and 2.6 goes out
    // as 2. The 0.0 and -1.0 after 50 send nothing.
    const double values[] = {0.5, 1.5, 2.0, 2.6, 50.0, 0.0, -1.0, 100.0};
    for (double v : values) DownloadProgressCallback(1, 0, v, 0);
    std::vector<WPARAM> sent;
    for (auto& m : window.Messages()) {
        EXPECT_EQ(WM_INSTALL_PROGRESS, m.msg);
        sent.push_back(m.w);
    }
    // 2.6 is more than one above the 1.5 last sent; the end is sent twice.
    EXPECT_EQ((std::vector<WPARAM>{1, 2, 50, 100, 100}), sent);
    EXPECT_EQ(100, HandlerState().totalTicks);

    // The last value sent is part of the state, so the same values need a new state to count as
    // steps again. Without it an empty window would prove nothing about silent mode.
    window.Clear();
    HandlerState() = InstallerHandlerState();
    RunState().silent = 1;
    for (double v : values) DownloadProgressCallback(1, 0, v, 0);
    RunState().silent = 0;
    EXPECT_TRUE(window.Messages().empty());
    EXPECT_EQ(100, HandlerState().totalTicks);
}

// With no transaction begun, the controller answers 1653 itself and the installer is not called.
// After a begin, the argument picks the state passed on: 1 commits, 0 rolls back.
TEST_F(SuiteHandler, TransactionsEndOnlyWhenBegun) {
    EXPECT_EQ(1653u, controller.EndTransaction(1));
    EXPECT_EQ(0, msi.Count(L"end"));
    EXPECT_EQ((UINT)ERROR_SUCCESS, controller.BeginTransaction(L"SetupKelm"));
    EXPECT_EQ(L"SetupKelm", msi.calls.back().arg);
    EXPECT_EQ(0u, msi.calls.back().number);
    // This is the handle the fake installer hands out, so the controller has kept what the begin
    // returned.
    EXPECT_EQ((MSIHANDLE)0x5150, controller.m_transaction);
    EXPECT_EQ((UINT)ERROR_SUCCESS, controller.EndTransaction(1));
    EXPECT_EQ((DWORD)MSITRANSACTIONSTATE_COMMIT, msi.calls.back().number);
    EXPECT_EQ((UINT)ERROR_SUCCESS, controller.EndTransaction(0));
    EXPECT_EQ((DWORD)MSITRANSACTIONSTATE_ROLLBACK, msi.calls.back().number);
}

TEST(SuiteController, TheNewestControllerIsCurrent) {
    CSetupController first;
    EXPECT_EQ(&first, CSetupController::Current());
    {
        CSetupController second;
        EXPECT_EQ(&second, CSetupController::Current());
    }
    // The first controller is still alive here, but it does not become current again when the
    // newer one goes. Code that relies on Current() must not create a second, shorter-lived
    // controller in between.
    EXPECT_EQ(NULL, CSetupController::Current());
}

}  // namespace
