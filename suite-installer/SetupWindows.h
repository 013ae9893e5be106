// The installer's three windows: the main window (setup pages or the overwrite offer), the
// overwrite window, and the cancel confirmation; each builds its face from a skin window and
// takes the skin's clicks through a table of control names.
#pragma once

#include <windows.h>

#include <atlbase.h>
#include <atlapp.h>
#include <atlframe.h>
#include <atlwin.h>

#include <functional>

#include "DirectUI.h"
#include "SetupController.h"
#include "SkinSetupView.h"
#include "WindowThread.h"
#include "duLiveSet.h"
#include "duNotify.h"
#include "duPlugin.h"
#include "resource.h"

extern ATL::CAppModule _Module;

const UINT WM_INSTALL_UNUSED = 1028;
const UINT WM_SILENT_INSTALL = 1557;
const UINT WM_ROLLBACK_TICK = 2358;
const UINT_PTR kRollbackTimer = 133;

// One row of a window's notification table; a table ends with an empty pattern.
template <class T>
struct NotifyMapEntry {
    LPCWSTR pattern;
    int code;
    int (T::*handler)(duPlugin* control, int wParam, int lParam);
};

// The first row whose pattern matches the control's name and whose code is the record's
// runs; 0 when none does.
template <class T>
LRESULT DispatchNotify(T* self, const NotifyMapEntry<T>* table, WPARAM wParam, LPARAM lParam) {
    duPlugin* control = (duPlugin*)wParam;
    const DUNOTIFY* record = (const DUNOTIFY*)lParam;
    if (record == NULL || !IsPluginAlive(control)) return 0;
    for (; table->pattern != NULL && table->pattern[0] != 0; ++table) {
        if (WildcardMatch(table->pattern, control->GetName()) && table->code == record->code) {
            return (self->*table->handler)(control, record->wParam, record->lParam);
        }
    }
    return 0;
}

// What the windows ask of the machine that tests answer themselves.
struct WindowSeams {
    // Runs the cancel confirmation over `owner`; 2 when the user confirms the cancellation.
    std::function<int(duWindowManager* manager, HWND owner)> confirmCancel;
    // Starts the install worker for a window; the default is a thread of its own.
    std::function<void(LPTHREAD_START_ROUTINE proc, void* window)> startWorker;
};
WindowSeams& Seams();

// A frame's place among the message filters and idle handlers of its thread's loop (there is
// no loop when tests drive a frame).
void JoinMessageLoop(ATL::CMessageFilter* filter, ATL::CIdleHandler* idle);
void LeaveMessageLoop(ATL::CMessageFilter* filter, ATL::CIdleHandler* idle);

// The cancel confirmation over the active window, kept in `last`; 2 confirms the cancellation.
class MessageBoxWnd;
int AskCancelOver(duWindowManager* manager, MessageBoxWnd*& last);

// The skin archive among the program's resources, as a window manager; null without one.
duWindowManager* CreateSkinManager();

class MessageBoxWnd : public ATL::CDialogImpl<MessageBoxWnd> {
public:
    enum { IDD = IDD_MESSAGEBOX };
    duWindowManager* m_manager = NULL;

    BEGIN_MSG_MAP(MessageBoxWnd)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER(WM_DUNOTIFY, OnDuNotify)
    END_MSG_MAP()

    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDuNotify(UINT, WPARAM wParam, LPARAM lParam, BOOL&);
    int OnCloseTip(duPlugin*, int, int);
    int OnConfirm(duPlugin*, int, int);
    int OnKeepGoing(duPlugin*, int, int);
};

// Traits of the skinned frames: no system caption or border, the skin draws everything.
typedef ATL::CWinTraits<WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_APPWINDOW>
    SkinFrameTraits;

class CResetupInstall;

class CMainDlg : public ATL::CFrameWindowImpl<CMainDlg, ATL::CWindow, SkinFrameTraits>,
                 public ATL::CUpdateUI<CMainDlg>,
                 public ATL::CMessageFilter,
                 public ATL::CIdleHandler {
public:
    DECLARE_FRAME_WND_CLASS(NULL, IDR_MAINFRAME)

    CMainDlg();

    duWindowManager* m_manager = NULL;
    CSetupController m_controller;
    SkinSetupView m_view;
    MessageBoxWnd* m_confirmation = NULL;
    CResetupInstall* m_overwrite = NULL;
    int m_overwriteMode = 0;
    HWND m_relay = NULL;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnIdle() override { return FALSE; }

    BEGIN_MSG_MAP(CMainDlg)
        MESSAGE_HANDLER(WM_CREATE, OnCreate)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
        MESSAGE_HANDLER(WM_DUNOTIFY, OnDuNotify)
        MESSAGE_HANDLER(1026, OnProgressMessage)
        MESSAGE_HANDLER(1029, OnProgressMessage)
        MESSAGE_HANDLER(1030, OnProgressMessage)
        MESSAGE_HANDLER(WM_INSTALL_UNUSED, OnUnused)
        MESSAGE_HANDLER(WM_SILENT_INSTALL, OnSilentInstall)
        MESSAGE_HANDLER(WM_SETUP_CALL, OnSetupCall)
        CHAIN_MSG_MAP(ATL::CUpdateUI<CMainDlg>)
    END_MSG_MAP()

    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDuNotify(UINT, WPARAM wParam, LPARAM lParam, BOOL&);
    LRESULT OnProgressMessage(UINT, WPARAM wParam, LPARAM, BOOL&);
    LRESULT OnUnused(UINT, WPARAM, LPARAM, BOOL&) { return 0; }
    LRESULT OnSilentInstall(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSetupCall(UINT, WPARAM, LPARAM lParam, BOOL&);

    int OnCloseClicked(duPlugin*, int, int);
    int OnCancelClicked(duPlugin*, int, int);
    int OnMinimizeClicked(duPlugin*, int, int);
    int OnAgreeClicked(duPlugin*, int, int);
    int OnCustomInstall(duPlugin*, int, int);
    int OnBrowseClicked(duPlugin*, int, int);
    int OnQuickInstall(duPlugin*, int, int);
    int OnCustomOk(duPlugin*, int, int);
    int OnOverwriteInstall(duPlugin*, int, int);

    static DWORD WINAPI InstallWorker(LPVOID window);

private:
    // Asks whether to stop; on yes the install is cancelled and the window closes.
    void ConfirmCancel();
    void StartInstall();
};

class CResetupInstall : public ATL::CFrameWindowImpl<CResetupInstall, ATL::CWindow, SkinFrameTraits>,
                        public ATL::CUpdateUI<CResetupInstall>,
                        public ATL::CMessageFilter,
                        public ATL::CIdleHandler {
public:
    DECLARE_FRAME_WND_CLASS(NULL, IDR_MAINFRAME)

    CResetupInstall();

    duWindowManager* m_manager = NULL;
    HWND m_mainWindow = NULL;
    CSetupController m_controller;
    SkinSetupView m_view;
    MessageBoxWnd* m_confirmation = NULL;
    int m_running = 0;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnIdle() override { return FALSE; }

    BEGIN_MSG_MAP(CResetupInstall)
        MESSAGE_HANDLER(WM_CREATE, OnCreate)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
        MESSAGE_HANDLER(WM_TIMER, OnTimer)
        MESSAGE_HANDLER(1026, OnProgressMessage)
        MESSAGE_HANDLER(1029, OnProgressMessage)
        MESSAGE_HANDLER(1030, OnProgressMessage)
        MESSAGE_HANDLER(WM_INSTALL_UNUSED, OnUnused)
        MESSAGE_HANDLER(WM_ROLLBACK_TICK, OnRollbackTick)
        MESSAGE_HANDLER(WM_DUNOTIFY, OnDuNotify)
        MESSAGE_HANDLER(WM_SETUP_CALL, OnSetupCall)
        CHAIN_MSG_MAP(ATL::CUpdateUI<CResetupInstall>)
    END_MSG_MAP()

    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnTimer(UINT, WPARAM wParam, LPARAM, BOOL&);
    LRESULT OnProgressMessage(UINT, WPARAM wParam, LPARAM, BOOL&);
    LRESULT OnUnused(UINT, WPARAM, LPARAM, BOOL&) { return 0; }
    LRESULT OnRollbackTick(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDuNotify(UINT, WPARAM wParam, LPARAM lParam, BOOL&);
    LRESULT OnSetupCall(UINT, WPARAM, LPARAM lParam, BOOL&);

    int OnCancelConfirm(duPlugin*, int, int);
    int OnMinimizeClicked(duPlugin*, int, int);

    // On the install worker's thread.
    void RunOverwriteInstall();
};

// The start-up of the program: its checks, switches and message loop.
struct CommandLineSwitches {
    int silent = 0;
    std::wstring responseFile;
};
CommandLineSwitches ParseCommandLine(LPCWSTR tail);
int GetOsKind();
int IsMsiTooOld();
void OpenUrl(LPCWSTR url);
int Run(LPCWSTR tail, int show);
int BrennoxMain(HINSTANCE instance, LPCWSTR tail, int show);

// The hidden window through which the suite's programs reach the installer.
HWND CreateRelayWindow(HWND mainWindow);
