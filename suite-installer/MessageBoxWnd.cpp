// The cancel confirmation: the skin window "Cancel_SetUp" over a dialog whose own buttons it
// covers. Its result 2 confirms the cancellation; 1 lets the installation go on.
#include "SetupWindows.h"

#include "SuiteState.h"

LRESULT MessageBoxWnd::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    AttachWindow(m_manager, m_hWnd, L"Cancel_SetUp");
    if (RunState().oldProductRemoved) {
        DisableControl(m_hWnd, L"setup_close");
        DisableControl(m_hWnd, L"button_3");
    }
    return 0;
}

LRESULT MessageBoxWnd::OnDuNotify(UINT, WPARAM wParam, LPARAM lParam, BOOL&) {
    static const NotifyMapEntry<MessageBoxWnd> table[] = {
        {L"cancel_setup_close_tip", DUM_BTNCLICK, &MessageBoxWnd::OnCloseTip},
        {L"cancel_setup_button_3", DUM_BTNCLICK, &MessageBoxWnd::OnConfirm},
        {L"cancel_setup_button_4", DUM_BTNCLICK, &MessageBoxWnd::OnKeepGoing},
        {L"", 0, NULL},
    };
    return DispatchNotify(this, table, wParam, lParam);
}

int MessageBoxWnd::OnCloseTip(duPlugin*, int, int) {
    EndDialog(1);
    return -1;
}

int MessageBoxWnd::OnConfirm(duPlugin*, int, int) {
    EndDialog(2);
    return 1;
}

int MessageBoxWnd::OnKeepGoing(duPlugin*, int, int) {
    EndDialog(1);
    return 0;
}
