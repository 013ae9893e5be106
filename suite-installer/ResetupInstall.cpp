// The overwrite window: reinstalls over the installed copy, with a rollback display when the
// user cancels.
#include "SetupWindows.h"

#include "Cleanup.h"
#include "SuiteState.h"
#include "SystemRoutines.h"

CResetupInstall::CResetupInstall() : m_view(m_controller) { m_controller.SetView(&m_view); }

BOOL CResetupInstall::PreTranslateMessage(MSG* pMsg) {
    return ATL::CFrameWindowImpl<CResetupInstall, ATL::CWindow, SkinFrameTraits>::PreTranslateMessage(pMsg);
}

// m_manager must be set before Create, because the skin is attached here. The controller gets the
// window through Init before it is asked for a page.
LRESULT CResetupInstall::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    JoinMessageLoop(this, this);
    SetMenu(NULL);
    AttachWindow(m_manager, m_hWnd, L"setup_window");
    m_controller.Init(m_hWnd);
    m_controller.m_phase = -10;
    m_controller.SetupPage(2);
    m_running = 0;
    SetWindowText(L"Orsena服务");
    Invalidate();
    SetProp(L"OrsenaHomeInstall", (HANDLE)1);
    return 0;
}

LRESULT CResetupInstall::OnDestroy(UINT, WPARAM, LPARAM, BOOL&) {
    LeaveMessageLoop(this, this);
    RemoveProp(L"OrsenaHomeInstall");
    // Whoever closes this window must have stored the exit code before, as it is read here.
    PostQuitMessage(RunState().exitCode);
    return 0;
}

LRESULT CResetupInstall::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    // Other timers are marked as not handled, so that the default processing still gets them.
    if (wParam == kRollbackTimer) SendMessage(WM_ROLLBACK_TICK);
    else handled = FALSE;
    return 0;
}

LRESULT CResetupInstall::OnProgressMessage(UINT, WPARAM wParam, LPARAM, BOOL&) {
    m_controller.OnProgress((int)wParam);
    Invalidate(FALSE);
    return 0;
}

LRESULT CResetupInstall::OnRollbackTick(UINT, WPARAM, LPARAM, BOOL&) {
    // Called for each timer tick with 0; RunOverwriteInstall passes 1 once the rollback is over.
    m_controller.ShowRollbackStep(0);
    return 0;
}

LRESULT CResetupInstall::OnSetupCall(UINT, WPARAM, LPARAM lParam, BOOL&) { return RunSentWork(lParam); }

LRESULT CResetupInstall::OnDuNotify(UINT, WPARAM wParam, LPARAM lParam, BOOL&) {
    static const NotifyMapEntry<CResetupInstall> table[] = {
        {L"setup_close", DUM_BTNCLICK, &CResetupInstall::OnCancelConfirm},
        {L"setup_mix", DUM_BTNCLICK, &CResetupInstall::OnMinimizeClicked},
        {L"button_3", DUM_BTNCLICK, &CResetupInstall::OnCancelConfirm},
        {L"", 0, NULL},
    };
    return DispatchNotify(this, table, wParam, lParam);
}

// Unlike the main window's version, a confirmed cancel does not post WM_CLOSE: the window stays to
// show the rollback, and RunOverwriteInstall closes it at the end.
int CResetupInstall::OnCancelConfirm(duPlugin*, int, int) {
    m_controller.m_confirmationOpen = 1;
    if (AskCancelOver(m_manager, m_confirmation) == 2) {
        m_controller.ShowRollbackStep(0);
        m_controller.SetCancel(1);
    } else {
        m_controller.m_confirmationOpen = 0;
    }
    return 0;
}

int CResetupInstall::OnMinimizeClicked(duPlugin*, int, int) {
    ShowWindow(SW_MINIMIZE);
    return 0;
}

// Runs on the main window's worker thread, so it reaches the windows by posting messages or
// through RunOnWindowThread. The long transaction calls therefore leave the window's thread free
// to paint and to handle the timer.
void CResetupInstall::RunOverwriteInstall() {
    CSetupController& c = m_controller;
    if (!ProbeConnectivity()) {
        c.Host().MessageBox(m_hWnd, L"网络不通，请检查网络！\r\n点击确定，退出安装。", L"系统提示", MB_OK, 0);
        RunState().exitCode = kExitNoNetwork;
        // The main window was only hidden when the overwrite began, so it has to be closed as
        // well.
        PostMessage(WM_CLOSE);
        ::PostMessageW(m_mainWindow, WM_CLOSE, 0, 0);
        return;
    }
    m_running = 1;
    c.m_mode = 0;
    c.m_phase = -10;
    c.BeginTransaction(L"ResetupInstall");
    EnableMsiService();
    int ok = 0;
    // A cancel confirmed before this point skips the package, and ok stays 0.
    if (!c.m_cancel) {
        c.m_phase = 0;
        ok = c.InstallPackage(1);
        m_running = 0;
        if (!c.m_cancel) {
            c.EndTransaction(1);
        } else {
            // The bar counts down once a second while the installer rolls back; the timer
            // belongs to the window's thread.
            HWND self = m_hWnd;
            // The lambda captures only the window handle. While EndTransaction blocks this worker,
            // the window's thread turns each tick into a rollback step.
            RunOnWindowThread(self, [self] { ::SetTimer(self, kRollbackTimer, 1000, NULL); });
            c.EndTransaction(0);
            // Stopped before the final step is shown, so that the timer starts no new countdown
            // ticks after it.
            RunOnWindowThread(self, [self] { ::KillTimer(self, kRollbackTimer); });
            c.ShowRollbackStep(1);
        }
        if (ok) c.LaunchSuiteAfterReinstall(0, 0);
        PostMessage(WM_CLOSE);
        ::PostMessageW(m_mainWindow, WM_CLOSE, 0, 0);
    }
    PostMessage(WM_CLOSE);
    // Without success, userCancelled separates the user's own cancellation from a failure.
    c.EndRun(ok ? kExitSuccess : (RunState().userCancelled ? kExitCancelled : kExitFailed));
}
