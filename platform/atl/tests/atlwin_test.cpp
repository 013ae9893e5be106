/*
 * Creates real windows and dialogs and checks how messages reach them through message maps,
 * filters, idle handlers and the message loop. The fixture initialises one shared module before
 * each test and terminates it afterwards. A frame looks up the thread's loop in that module while
 * it is being created, so a test that wants filtering and idle calls must add its loop first. Two
 * further classes delete themselves when their window ends, in static storage where a later write
 * to the freed object can be seen.
 */
#include <atlapp.h>
#include <atlframe.h>
#include <atlwin.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// These ids must match the resources linked into the test program: the frame's accelerator table
// and the dialog template are loaded by them.
const UINT IDR_TESTFRAME = 128;
const UINT IDD_TESTDLG = 203;
const WORD ID_ACCEL_CMD = 40001;
const UINT WM_APP_PING = WM_APP + 1;

CAppModule g_module;

class TestFrame : public CFrameWindowImpl<TestFrame>,
                  public CUpdateUI<TestFrame>,
                  public CMessageFilter,
                  public CIdleHandler {
public:
    DECLARE_FRAME_WND_CLASS(L"AtlLayerTestFrame", IDR_TESTFRAME)

    BEGIN_UPDATE_UI_MAP(TestFrame)
    END_UPDATE_UI_MAP()

    std::vector<std::wstring> seen;
    int idleRuns = 0;
    bool closeWhenIdle = false;

    // The loop calls this for its queued messages before dispatching them. The base class tries
    // the accelerator table here, which turns a matching key press into WM_COMMAND.
    BOOL PreTranslateMessage(MSG* pMsg) override {
        return CFrameWindowImpl<TestFrame>::PreTranslateMessage(pMsg);
    }
    BOOL OnIdle() override {
        ++idleRuns;
        if (closeWhenIdle) {
            // Cleared before posting, so that later idle calls don't post a second WM_CLOSE.
            closeWhenIdle = false;
            PostMessage(WM_CLOSE);
        }
        return FALSE;
    }

    // Entries are tried in order, so the frame's own handlers run before the chained maps; a
    // handler that sets bHandled to FALSE lets the search go on.
    BEGIN_MSG_MAP(TestFrame)
        MESSAGE_HANDLER(WM_CREATE, OnCreate)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
        MESSAGE_HANDLER(WM_APP_PING, OnPing)
        MESSAGE_RANGE_HANDLER(WM_APP + 10, WM_APP + 12, OnRange)
        COMMAND_ID_HANDLER(ID_ACCEL_CMD, OnAccelCommand)
        CHAIN_MSG_MAP(CUpdateUI<TestFrame>)
        CHAIN_MSG_MAP(CFrameWindowImpl<TestFrame>)
    END_MSG_MAP()

    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
        seen.push_back(L"create");
        CMessageLoop* loop = g_module.GetMessageLoop();
        // Null in the tests that add no loop to the module; the frame then works without filter
        // and idle calls.
        if (loop) {
            loop->AddMessageFilter(this);
            loop->AddIdleHandler(this);
        }
        return 0;
    }
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
        seen.push_back(L"destroy");
        CMessageLoop* loop = g_module.GetMessageLoop();
        if (loop) {
            // The loop holds plain pointers to the frame, so they must be removed before the frame
            // object goes away.
            loop->RemoveMessageFilter(this);
            loop->RemoveIdleHandler(this);
        }
        bHandled = FALSE;  // the frame posts the quit message
        return 0;
    }
    LRESULT OnPing(UINT, WPARAM w, LPARAM l, BOOL& bHandled) {
        if (w == 0) {
            bHandled = FALSE;  // falls through to the default procedure
            return 0;
        }
        return (LRESULT)(w + l);
    }
    LRESULT OnRange(UINT msg, WPARAM, LPARAM, BOOL&) { return (LRESULT)(msg - WM_APP); }
    // The notification code is 1 for an accelerator and 0 for a menu command, which is how the
    // tests tell the two routes apart.
    LRESULT OnAccelCommand(WORD code, WORD id, HWND, BOOL&) {
        seen.push_back(code == 1 ? L"accel" : L"command");
        (void)id;
        return 0;
    }
};

class AtlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_module.Init(NULL, GetModuleHandleW(NULL));
        AtlInitCommonControls(ICC_BAR_CLASSES);
    }
    void TearDown() override { g_module.Term(); }
};

TEST_F(AtlWindowTest, MessageMapRoutesAndChains) {
    TestFrame frame;
    ASSERT_TRUE(frame.CreateEx() != NULL);
    // The declined row passes 0 and 9: the handler steps aside, so the result is the default
    // procedure's 0 and not the sum 9. The range rows return the offset from WM_APP and test both
    // ends, with 13 just outside.
    struct Row { const char* name; UINT msg; WPARAM w; LPARAM l; LRESULT expected; } rows[] = {
        {"handled", WM_APP_PING, 2, 3, 5},
        {"declined goes to default", WM_APP_PING, 0, 9, 0},
        {"range first", WM_APP + 10, 0, 0, 10},
        {"range last", WM_APP + 12, 0, 0, 12},
        {"outside range", WM_APP + 13, 0, 0, 0},
    };
    for (auto& r : rows) EXPECT_EQ(r.expected, frame.SendMessage(r.msg, r.w, r.l)) << r.name;
    frame.SendMessage(WM_COMMAND, MAKEWPARAM(ID_ACCEL_CMD, 0), 0);
    EXPECT_EQ(L"command", frame.seen.back());
    EXPECT_EQ(&frame, (void*)::GetPropW(frame, L"ATL.WindowObject"));
    frame.DestroyWindow();
    EXPECT_EQ(L"destroy", frame.seen.back());
    EXPECT_EQ(NULL, frame.m_hWnd);
    // Taking WM_QUIT out of the queue also protects later tests: one left behind would end the
    // next loop on this thread at once.
    MSG m;
    // The top-level frame ends the loop with code 1.
    ASSERT_TRUE(PeekMessageW(&m, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(1u, m.wParam);
}

TEST_F(AtlWindowTest, LoopRunsFiltersAcceleratorsAndIdleHandlers) {
    CMessageLoop loop;
    // Must come before CreateEx, because the frame registers itself with the loop in OnCreate.
    ASSERT_TRUE(g_module.AddMessageLoop(&loop));
    EXPECT_FALSE(g_module.AddMessageLoop(&loop));  // one loop per thread
    TestFrame frame;
    ASSERT_TRUE(frame.CreateEx() != NULL);
    ASSERT_TRUE(frame.m_hAccel != NULL);
    EXPECT_EQ(1u, loop.m_aMsgFilter.size());
    // Ctrl+Q through the frame's accelerator table, then close once the queue is idle.
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    // The high bit marks a key as down. A posted WM_KEYDOWN carries no modifier state, so Ctrl has
    // to be set in the thread's keyboard state for the accelerator to match.
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    frame.PostMessage(WM_KEYDOWN, 'Q', 1);
    // The key message is already queued, so it is handled before the loop goes idle. The idle
    // handler then posts WM_CLOSE, the frame is destroyed, and Run returns the quit code 1.
    frame.closeWhenIdle = true;
    int code = loop.Run();
    // Releases Ctrl again so that later tests on this thread don't see it held.
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ(1, code);
    EXPECT_GE(frame.idleRuns, 1);
    ASSERT_GE(frame.seen.size(), 3u);
    EXPECT_EQ(L"create", frame.seen[0]);
    EXPECT_EQ(L"accel", frame.seen[1]);
    EXPECT_EQ(L"destroy", frame.seen.back());
    EXPECT_TRUE(loop.m_aMsgFilter.empty());
    EXPECT_TRUE(loop.m_aIdleHandler.empty());
    EXPECT_TRUE(g_module.RemoveMessageLoop());
    EXPECT_EQ(NULL, g_module.GetMessageLoop());
}

class TestDialog : public CDialogImpl<TestDialog> {
public:
    enum { IDD = IDD_TESTDLG };
    int endWith = 0;
    bool initSeen = false;
    std::wstring parentTitle;

    BEGIN_MSG_MAP(TestDialog)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        COMMAND_ID_HANDLER(IDOK, OnOk)
        COMMAND_ID_HANDLER(IDCANCEL, OnCancel)
    END_MSG_MAP()

    LRESULT OnInitDialog(UINT, WPARAM, LPARAM lParam, BOOL&) {
        initSeen = true;
        endWith = (int)lParam;
        // Posted rather than sent, so the dialog ends from its modal loop after initialisation has
        // finished. An init value of 7 posts IDOK and ends with 7; 0 posts IDCANCEL and ends with
        // IDCANCEL.
        PostMessage(WM_COMMAND, MAKEWPARAM(endWith > 0 ? IDOK : IDCANCEL, BN_CLICKED), 0);
        return TRUE;
    }
    LRESULT OnOk(WORD, WORD, HWND, BOOL&) { EndDialog(endWith); return 0; }
    LRESULT OnCancel(WORD, WORD, HWND, BOOL&) { EndDialog(IDCANCEL); return 0; }
};

TEST_F(AtlWindowTest, ModalDialogFromTemplateEndsWithItsResult) {
    struct Row { const char* name; LPARAM init; INT_PTR expected; } rows[] = {
        {"ok with a result", 7, 7},
        {"cancel", 0, IDCANCEL},
    };
    for (auto& r : rows) {
        TestDialog dlg;
        EXPECT_EQ(r.expected, dlg.DoModal(NULL, r.init)) << r.name;
        EXPECT_TRUE(dlg.initSeen) << r.name;
        EXPECT_EQ(NULL, dlg.m_hWnd) << r.name;
    }
}

// Objects that free themselves when their window ends, in storage that stays readable after
// the free and is filled with a mark: any write to the object after its OnFinalMessage shows.
const unsigned char kFreedMark = 0xDD;
// One slot shared by both self-deleting classes, so only one such object may be alive at a time.
alignas(16) unsigned char g_selfStore[512];
bool g_selfFreed = false;
std::vector<std::string> g_selfEvents;

// Pass exactly the size of the freed class: bytes beyond it are not filled by that delete.
bool StoreUntouchedSinceFree(size_t size) {
    for (size_t i = 0; i < size; ++i) {
        if (g_selfStore[i] != kFreedMark) return false;
    }
    return true;
}

template <class T>
struct FreedInPlace {
    static void* operator new(size_t size) {
        EXPECT_LE(size, sizeof g_selfStore);
        // Reset on each allocation, so the flag speaks for the newest object only.
        g_selfFreed = false;
        return g_selfStore;
    }
    static void operator delete(void*, size_t size) {
        // Runs after the destructor, so the destructor's own writes can't disturb the mark. The
        // sized form of delete supplies the number of bytes to fill.
        memset(g_selfStore, kFreedMark, size);
        g_selfFreed = true;
    }
};

const UINT WM_APP_DESTROY_SELF = WM_APP + 2;

class SelfDeletingWindow : public CWindowImpl<SelfDeletingWindow, CWindow, CFrameWinTraits>,
                           public FreedInPlace<SelfDeletingWindow> {
public:
    BEGIN_MSG_MAP(SelfDeletingWindow)
        MESSAGE_HANDLER(WM_APP_DESTROY_SELF, OnDestroySelf)
    END_MSG_MAP()

    LRESULT OnDestroySelf(UINT, WPARAM, LPARAM, BOOL&) {
        // The window is gone after this call but the object must still exist, as its handler is
        // still running. OnFinalMessage has to wait until the handler has returned, and the
        // recorded order of events proves it.
        DestroyWindow();
        g_selfEvents.push_back("handler returns");
        return 0;
    }
    void OnFinalMessage(HWND) override {
        g_selfEvents.push_back("final");
        // Needs an object made with new, and nothing may use a member after it.
        delete this;
    }
};

class SelfDeletingDialog : public CDialogImpl<SelfDeletingDialog>, public FreedInPlace<SelfDeletingDialog> {
public:
    enum { IDD = IDD_TESTDLG };
    BEGIN_MSG_MAP(SelfDeletingDialog)
        MESSAGE_HANDLER(WM_APP_DESTROY_SELF, OnDestroySelf)
    END_MSG_MAP()

    LRESULT OnDestroySelf(UINT, WPARAM, LPARAM, BOOL&) {
        EndDialog(0);  // modeless: destroys the window
        g_selfEvents.push_back("handler returns");
        return 0;
    }
    void OnFinalMessage(HWND) override {
        g_selfEvents.push_back("final");
        delete this;
    }
};

TEST_F(AtlWindowTest, WindowDestroyedAndFreedInsideItsHandlerIsNotTouchedAfterwards) {
    const std::vector<std::string> order = {"handler returns", "final"};
    struct Row {
        const char* name;
        // WM_CLOSE has no handler in the map, so the default procedure destroys the window and
        // "final" is the only event recorded.
        UINT message;  // the message during which the window goes
        size_t size;
    } rows[] = {
        {"in a handler of its map", WM_APP_DESTROY_SELF, sizeof(SelfDeletingWindow)},
        {"in the default handling of WM_CLOSE", WM_CLOSE, sizeof(SelfDeletingWindow)},
    };
    for (auto& r : rows) {
        g_selfEvents.clear();
        SelfDeletingWindow* w = new SelfDeletingWindow;
        HWND hwnd = w->Create(NULL, NULL, L"self");
        ASSERT_TRUE(hwnd != NULL) << r.name;
        // SendMessageW returns only after the message is fully processed, so the object is already
        // freed here. From now on w dangles, and the checks use the handle and the globals.
        SendMessageW(hwnd, r.message, 0, 0);
        EXPECT_FALSE(IsWindow(hwnd)) << r.name;
        ASSERT_TRUE(g_selfFreed) << r.name;
        EXPECT_TRUE(StoreUntouchedSinceFree(r.size)) << r.name;
        if (r.message == WM_APP_DESTROY_SELF) EXPECT_EQ(order, g_selfEvents) << r.name;
        else EXPECT_EQ(std::vector<std::string>{"final"}, g_selfEvents) << r.name;
    }

    g_selfEvents.clear();
    SelfDeletingDialog* d = new SelfDeletingDialog;
    // Created modeless, so that the dialog's own window procedure goes through the same check as
    // the plain window's.
    HWND dialog = d->Create(NULL);
    ASSERT_TRUE(dialog != NULL);
    SendMessageW(dialog, WM_APP_DESTROY_SELF, 0, 0);
    EXPECT_FALSE(IsWindow(dialog));
    ASSERT_TRUE(g_selfFreed);
    EXPECT_TRUE(StoreUntouchedSinceFree(sizeof(SelfDeletingDialog)));
    EXPECT_EQ(order, g_selfEvents);
}

TEST_F(AtlWindowTest, WindowBasics) {
    TestFrame frame;
    ASSERT_TRUE(frame.CreateEx() != NULL);
    CWindow w(frame);
    EXPECT_TRUE(w.SetWindowText(L"标题"));
    wchar_t buf[16] = {};
    EXPECT_EQ(2, w.GetWindowText(buf, 16));
    EXPECT_STREQ(L"标题", buf);
    EXPECT_TRUE(w.SetProp(L"OrsenaTest", (HANDLE)1));
    EXPECT_EQ((HANDLE)1, w.GetProp(L"OrsenaTest"));
    w.RemoveProp(L"OrsenaTest");
    EXPECT_TRUE(w.ModifyStyle(WS_MAXIMIZEBOX, 0));
    EXPECT_EQ(0u, w.GetStyle() & WS_MAXIMIZEBOX);
    // The style bit is already off, so nothing changes and the call reports FALSE.
    EXPECT_FALSE(w.ModifyStyle(WS_MAXIMIZEBOX, 0));
    frame.UIEnable(ID_ACCEL_CMD, FALSE);
    EXPECT_FALSE(frame.UIIsEnabled(ID_ACCEL_CMD));
    frame.DestroyWindow();
    MSG m;
    // Empties the queue, including the WM_QUIT posted by the destroyed frame, so that no message
    // leaks into a later test.
    while (PeekMessageW(&m, NULL, 0, 0, PM_REMOVE)) {}
}

}  // namespace
