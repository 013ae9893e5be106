// The main window: the setup pages or, with the suite installed, the overwrite offer; the
// install worker and the silent installation.
#include "SetupWindows.h"

#include "Cleanup.h"
#include "SuiteState.h"
#include "SystemRoutines.h"
#include "duButton.h"
#include "duWindowManager.h"

// GetMessageLoop looks up the loop registered for the calling thread, so the two functions below
// must run on the window's own thread to reach its loop.
ATL::CAppModule _Module;

namespace {

const wchar_t kCaption[] = L"系统提示";
const wchar_t kNoNetwork[] = L"网络不通，请检查网络";
const wchar_t kInstallProperty[] = L"OrsenaHomeInstall";

bool SuiteInstalled() {
    std::wstring folder;
    return ReadSuiteInstallDir(folder) != 0;
}

// Returns without waiting for the worker. Closing the handle only gives up this reference and the
// thread runs on, so the object behind the window pointer must outlive it. A startWorker seam,
// when set, replaces the thread entirely.
void StartThread(LPTHREAD_START_ROUTINE proc, void* window) {
    if (Seams().startWorker) {
        Seams().startWorker(proc, window);
        return;
    }
    HANDLE thread = CreateThread(NULL, 0, proc, window, 0, NULL);
    if (thread != NULL) CloseHandle(thread);
}

}  // namespace

// The loop keeps plain pointers to the window. OnDestroy has to take them out again with
// LeaveMessageLoop, or the loop would call into a window object that is gone.
void JoinMessageLoop(ATL::CMessageFilter* filter, ATL::CIdleHandler* idle) {
    if (ATL::CMessageLoop* loop = _Module.GetMessageLoop()) {
        loop->AddMessageFilter(filter);
        loop->AddIdleHandler(idle);
    }
}

void LeaveMessageLoop(ATL::CMessageFilter* filter, ATL::CIdleHandler* idle) {
    if (ATL::CMessageLoop* loop = _Module.GetMessageLoop()) {
        loop->RemoveMessageFilter(filter);
        loop->RemoveIdleHandler(idle);
    }
}

WindowSeams& Seams() {
    static WindowSeams seams;
    return seams;
}

duWindowManager* CreateSkinManager() {
    static duWindowManager* manager = NULL;  // lives as long as the process
    // Only a successful creation is remembered; after a failure the next call goes through the
    // resource lookup again. The locked resource bytes belong to the module and need no release.
    if (manager != NULL) return manager;
    HMODULE module = GetModuleHandleW(NULL);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(IDR_SKIN), L"SKIN");
    HGLOBAL loaded = found ? LoadResource(module, found) : NULL;
    const void* bytes = loaded ? LockResource(loaded) : NULL;
    if (bytes == NULL) return NULL;
    manager = CreateWindowManager(bytes, (int)SizeofResource(module, found));
    return manager;
}

// Returns the dialog's result, where 2 confirms the cancellation. A confirmCancel seam answers in
// its place and leaves the last pointer untouched. DoModal keeps pumping messages, so progress can
// arrive and the installation can end while the question is open.
int AskCancelOver(duWindowManager* manager, MessageBoxWnd*& last) {
    if (Seams().confirmCancel) return Seams().confirmCancel(manager, GetActiveWindow());
    last = new MessageBoxWnd;  // kept, as the last confirmation shown
    last->m_manager = manager;
    return (int)last->DoModal(GetActiveWindow());
}

CMainDlg::CMainDlg() : m_view(m_controller) { m_controller.SetView(&m_view); }

BOOL CMainDlg::PreTranslateMessage(MSG* pMsg) {
    return ATL::CFrameWindowImpl<CMainDlg, ATL::CWindow, SkinFrameTraits>::PreTranslateMessage(pMsg);
}

LRESULT CMainDlg::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    m_manager = CreateSkinManager();
    JoinMessageLoop(this, this);
    SetMenu(NULL);
    // Returning -1 from WM_CREATE makes the window creation fail, since there is nothing to draw
    // without a skin.
    if (m_manager == NULL) return -1;
    // With the suite installed only the offer is shown and the controller is not initialised;
    // OnOverwriteInstall then works with a second window that has its own controller.
    if (SuiteInstalled()) {
        AttachWindow(m_manager, m_hWnd, L"UnLoading_ToolTip");
    } else {
        AttachWindow(m_manager, m_hWnd, L"setup_window");
        m_controller.Init(m_hWnd);
        m_controller.SetupPage(1);
        Invalidate();
    }
    SetWindowText(L"Orsena服务");
    // Window properties have to be removed before the window is gone, which OnDestroy does.
    SetProp(kInstallProperty, (HANDLE)1);
    m_relay = CreateRelayWindow(m_hWnd);
    return 0;
}

LRESULT CMainDlg::OnDestroy(UINT, WPARAM, LPARAM, BOOL&) {
    LeaveMessageLoop(this, this);
    RemoveProp(kInstallProperty);
    if (m_relay != NULL) ::DestroyWindow(m_relay);
    m_relay = NULL;
    // The loop ends with how the run ended, not with a fixed code.
    PostQuitMessage(RunState().exitCode);
    return 0;
}

// Pairs a control's name and notification with a method. Three close controls share
// OnCloseClicked, so that method must cope both with and without a running installation.
LRESULT CMainDlg::OnDuNotify(UINT, WPARAM wParam, LPARAM lParam, BOOL&) {
    static const NotifyMapEntry<CMainDlg> table[] = {
        {L"first_setup_checkbox", DUM_CKCLICK, &CMainDlg::OnAgreeClicked},
        {L"setup_close", DUM_BTNCLICK, &CMainDlg::OnCloseClicked},
        {L"setup_mix", DUM_BTNCLICK, &CMainDlg::OnMinimizeClicked},
        {L"unloading_close_tip", DUM_BTNCLICK, &CMainDlg::OnCloseClicked},
        {L"reloading_button_4", DUM_BTNCLICK, &CMainDlg::OnCloseClicked},
        {L"button_1", DUM_BTNCLICK, &CMainDlg::OnQuickInstall},
        {L"button_2", DUM_BTNCLICK, &CMainDlg::OnCustomInstall},
        {L"button_3", DUM_BTNCLICK, &CMainDlg::OnCancelClicked},
        {L"button_4", DUM_BTNCLICK, &CMainDlg::OnCustomOk},
        {L"button_edit", DUM_BTNCLICK, &CMainDlg::OnBrowseClicked},
        {L"reloading_button_3", DUM_BTNCLICK, &CMainDlg::OnOverwriteInstall},
        {L"", 0, NULL},
    };
    return DispatchNotify(this, table, wParam, lParam);
}

LRESULT CMainDlg::OnProgressMessage(UINT, WPARAM wParam, LPARAM, BOOL&) {
    m_controller.OnProgress((int)wParam);
    Invalidate(FALSE);
    return 0;
}

LRESULT CMainDlg::OnSetupCall(UINT, WPARAM, LPARAM lParam, BOOL&) { return RunSentWork(lParam); }

// The open flag is set before the modal question and cleared only if the user lets the
// installation go on; after a confirmed cancel it stays set.
void CMainDlg::ConfirmCancel() {
    m_controller.m_confirmationOpen = 1;
    if (AskCancelOver(m_manager, m_confirmation) == 2) {
        m_controller.SetCancel(1);
        PostMessage(WM_CLOSE);
    } else {
        m_controller.m_confirmationOpen = 0;
    }
}

int CMainDlg::OnCloseClicked(duPlugin*, int, int) {
    if (m_controller.m_installing) {
        ConfirmCancel();
        // The flag is read again because the installation may have ended while the question was
        // open. If it still runs, either the user declined or ConfirmCancel has already posted
        // WM_CLOSE; if it has ended, the window closes below whatever the answer was.
        if (m_controller.m_installing) return 0;
    }
    PostMessage(WM_CLOSE);
    return 0;
}

int CMainDlg::OnCancelClicked(duPlugin*, int, int) {
    ConfirmCancel();
    return 0;
}

int CMainDlg::OnMinimizeClicked(duPlugin*, int, int) {
    ShowWindow(SW_MINIMIZE);
    return 0;
}

int CMainDlg::OnAgreeClicked(duPlugin* control, int, int) {
    duCheckBox* box = dynamic_cast<duCheckBox*>(control);
    // A control that is not a check box makes the cast yield NULL and counts as not agreed.
    m_controller.OnAgreeToggled(box != NULL && box->IsChecked());
    Invalidate(FALSE);
    return 0;
}

int CMainDlg::OnCustomInstall(duPlugin*, int, int) {
    if (m_controller.m_agreed) {
        m_controller.SetupPage(3);
        Invalidate(FALSE);
    }
    return 0;
}

int CMainDlg::OnBrowseClicked(duPlugin*, int, int) {
    m_controller.ChooseFolder();
    return 0;
}

int CMainDlg::OnQuickInstall(duPlugin*, int, int) {
    if (!ProbeConnectivity()) {
        m_controller.Host().MessageBox(m_hWnd, kNoNetwork, kCaption, MB_OK, 0);
        return 0;
    }
    // The tests run from left to right and stop at the first failure, so the old product is
    // removed only after disk space and agreement have passed.
    if (m_controller.CheckDiskSpace() && m_controller.m_agreed && RemoveOldRemoteProduct()) StartInstall();
    return 0;
}

int CMainDlg::OnCustomOk(duPlugin*, int, int) {
    if (!ProbeConnectivity()) {
        m_controller.Host().MessageBox(m_hWnd, kNoNetwork, kCaption, MB_OK, 0);
        return 0;
    }
    // Agreement is not tested here, because OnCustomInstall demands it before it switches to page
    // 3.
    if (m_controller.CheckDiskSpace() && RemoveOldRemoteProduct()) StartInstall();
    return 0;
}

void CMainDlg::StartInstall() {
    if (RunState().oldProductRemoved) m_view.DisableClosing();
    StartThread(&CMainDlg::InstallWorker, this);
}

// The order matters. The mode flag is set before the worker starts, since the worker chooses its
// branch by it; the skin manager is set before Create, since the new window's OnCreate attaches
// with it; and the main window's handle is set before the worker may have to close both windows.
int CMainDlg::OnOverwriteInstall(duPlugin*, int, int) {
    m_overwriteMode = 1;
    ShowWindow(SW_HIDE);
    m_overwrite = new CResetupInstall;  // lives until the process ends
    m_overwrite->m_manager = m_manager;
    m_overwrite->m_controller.SetHost(&m_controller.Host());
    m_overwrite->Create(NULL, NULL, NULL, SkinFrameTraits::GetWndStyle(0) | WS_VISIBLE);
    m_overwrite->m_mainWindow = m_hWnd;
    m_controller.m_mode = 0;
    StartThread(&CMainDlg::InstallWorker, this);
    return 0;
}

// Runs on the worker thread. In overwrite mode it hands everything to the second window; otherwise
// it installs inside one transaction that is ended with 1 after success and with 0 after failure.
DWORD WINAPI CMainDlg::InstallWorker(LPVOID window) {
    CMainDlg* self = (CMainDlg*)window;
    CSetupController& c = self->m_controller;
    Sleep(100);
    if (self->m_overwriteMode) {
        self->m_overwrite->RunOverwriteInstall();
        return 0;
    }
    if (!ProbeConnectivity()) {
        c.Host().MessageBox(self->m_hWnd, kNoNetwork, kCaption, MB_OK, 0);
        return 0;
    }
    c.SetupPage(2);
    ::InvalidateRect(self->m_hWnd, NULL, FALSE);
    RemoveOldRemoteProduct();
    if (RunState().oldProductRemoved) self->m_view.DisableClosing();
    c.BeginTransaction(L"SetupKelm");
    int ok = c.InstallPackage(0);
    if (!c.m_cancel) {
        if (ok) {
            c.EndTransaction(1);
            c.LaunchSuite(1, 0);
            c.EndRun(kExitSuccess);
        } else {
            c.EndTransaction(0);
            c.EndRun(kExitFailed);
        }
        return 0;
    }
    // The handler also sets m_cancel when an error box is answered with Cancel, so userCancelled,
    // not m_cancel, chooses between the cancelled and the failed exit code.
    if (!ok) {
        c.EndTransaction(0);
        c.ShowRollbackStep(1);
        c.EndRun(RunState().userCancelled ? kExitCancelled : kExitFailed);
    }
    return 0;
}

// Does the whole silent run inside one message handler on the window's thread, then posts
// WM_CLOSE. Each path sets the exit code before that, because OnDestroy passes it to
// PostQuitMessage.
LRESULT CMainDlg::OnSilentInstall(UINT, WPARAM, LPARAM, BOOL&) {
    CSetupController& c = m_controller;
    if (!ProbeConnectivity()) {
        c.Host().MessageBox(NULL, kNoNetwork, kCaption, MB_OK, 0);
        c.WriteFailureResponse();
        RunState().exitCode = kExitNoNetwork;
        PostMessage(WM_CLOSE);
        return 0;
    }
    RemoveOldRemoteProduct();
    if (RunState().oldProductRemoved) m_view.DisableClosing();
    c.Init(m_hWnd);
    c.BeginTransaction(L"SetupKelm");
    EnableMsiService();
    // Read before the previous product is uninstalled and kept, because the registry may answer
    // differently afterwards; the same value later chooses the launch call.
    bool installed = SuiteInstalled();
    c.m_progressOff = 1;
    if (installed) {
        CloseSiblingPrograms();
        c.UninstallPreviousProduct();
    }
    int ok = c.InstallPackage(0);
    if (ok) {
        c.EndTransaction(1);
    } else {
        c.EndTransaction(0);
        c.ShowRollbackStep(1);
    }
    // The service is stopped around the backup and started again whether the installation
    // succeeded or not.
    StopMeskarService();
    c.StartBackup();
    StartMeskarService();
    if (ok) {
        if (installed) c.LaunchSuiteAfterReinstall(0, 1);
        else c.LaunchSuite(0, 1);
    } else {
        c.WriteFailureResponse();
    }
    // A failed installation outranks a failed response file: kExitResponseFile is given only when
    // the package itself went in.
    RunState().exitCode = !ok ? kExitFailed : (RunState().responseFailed ? kExitResponseFile : kExitSuccess);
    PostMessage(WM_CLOSE);
    return 0;
}
