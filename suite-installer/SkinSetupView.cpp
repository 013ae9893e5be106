/*
 * Shows the setup pages by finding skin controls by name, or by their place among a parent's
 * children. Each public setter passes its work to OnWindow, which runs it on the window's thread
 * and returns when it is done. Page and ShowFolderNow do not switch threads themselves, so they
 * must be called from inside such work. The agreed flag, phase and folder are read from the
 * controller.
 */
#include "SkinSetupView.h"

#include "DirectUI.h"
#include "duLiveSet.h"
#include "WindowThread.h"
#include "duButton.h"
#include "duPlugin.h"
#include "duProgress.h"

duPlugin* ChildAt(duPlugin* parent, int index) {
    // Index 2 takes two steps from the first child. Running out of siblings gives null, and a
    // negative index gives the first child.
    duPlugin* child = IsPluginAlive(parent) ? parent->GetFirstChild() : NULL;
    while (child != NULL && index-- > 0) child = child->GetNextSibling();
    return child;
}

void ShowControl(HWND window, LPCWSTR name, int visible) {
    duPlugin* control = GetPluginByName(window, name);
    if (control != NULL) SetPluginVisible(control, visible);
}

void DisableControl(HWND window, LPCWSTR name) {
    duPlugin* control = GetPluginByName(window, name);
    if (control == NULL) return;
    control->SetDisable(1);
    RedrawPlugin(control, 1);
}

namespace {

// Accepts null, so callers can pass a lookup's result straight in.
void SetTextOf(duPlugin* control, LPCWSTR text) {
    if (control == NULL) return;
    control->SetText(text);
    RedrawPlugin(control, 1);
}

}  // namespace

// The call blocks until the work has run, which is why the callers' lambdas may capture locals and
// text pointers by reference. Without a window the work is dropped and m_lastThread keeps its
// value.
void SkinSetupView::OnWindow(const std::function<void()>& work) {
    RunOnWindowThread(m_controller.m_window, [&] {
        m_lastThread = GetCurrentThreadId();
        work();
    });
}

duPlugin* SkinSetupView::Find(LPCWSTR name) const { return GetPluginByName(m_controller.m_window, name); }

void SkinSetupView::ShowPage(int page) {
    OnWindow([&] { Page(page); });
}

void SkinSetupView::Page(int page) {
    HWND w = m_controller.m_window;
    duPlugin* buttons = Find(L"button_setup_layout");
    switch (page) {
    case 1:
        ShowControl(w, L"progress_setup_layout", 0);
        ShowControl(w, L"choose_setup_layout", 0);
        ShowControl(w, L"first_setup_layout", 1);
        // The agreement box has to stay the first child of this layout; a control of another type
        // is left alone.
        if (duPlugin* box = ChildAt(Find(L"first_setup_layout"), 0)) {
            if (duCheckBox* check = dynamic_cast<duCheckBox*>(box)) check->SetChecked(m_controller.m_agreed);
        }
        break;
    case 2:
        ShowControl(w, L"progress_setup_layout", 1);
        ShowControl(w, L"first_setup_layout", 0);
        ShowControl(w, L"choose_setup_layout", 0);
        // Leaves only the third button visible; page 3 does the same with the fourth.
        for (int i = 0; i < 4; ++i) {
            if (duPlugin* b = ChildAt(buttons, i)) SetPluginVisible(b, i == 2);
        }
        if (buttons != NULL) {
            ResizePlugin(buttons, NULL);
            RedrawPlugin(buttons, 1);
        }
        // Only before phase 1, so showing this page again later keeps the status text already
        // there.
        if (m_controller.m_phase < 1) SetTextOf(Find(L"progress_setup_static"), L"正在收集安装信息......");
        if (duPlugin* progress = Find(L"progress_setup_layout")) RedrawPlugin(progress, 1);
        break;
    case 3:
        // Clears a message left from an earlier visit to the page.
        SetTextOf(Find(L"Staup_Error_Info"), L"");
        ShowControl(w, L"first_setup_layout", 0);
        ShowControl(w, L"progress_setup_layout", 0);
        for (int i = 0; i < 4; ++i) {
            if (duPlugin* b = ChildAt(buttons, i)) SetPluginVisible(b, i == 3);
        }
        if (buttons != NULL) ResizePlugin(buttons, NULL);
        // Also makes choose_setup_layout visible, so this page needs no ShowControl for it.
        ShowFolderNow(m_controller.m_folder.c_str());
        break;
    case 5:
        ShowControl(w, L"first_setup_layout", 0);
        ShowControl(w, L"choose_setup_layout", 0);
        if (buttons != NULL) {
            SetPluginVisible(buttons, 0);
            ResizePlugin(buttons, NULL);
        }
        ShowControl(w, L"progress_setup_layout", 1);
        break;
    default:
        // An unknown page number changes nothing and skips the repaint.
        return;
    }
    InvalidateRect(w, NULL, FALSE);
}

void SkinSetupView::ShowFolderNow(LPCWSTR folder) {
    duPlugin* choose = Find(L"choose_setup_layout");
    if (choose == NULL) return;
    SetPluginVisible(choose, 1);
    duPlugin* last = choose->GetLastChild();
    // The folder's text belongs to the last child but one: with four children, the third.
    SetTextOf(IsPluginAlive(last) ? last->GetPreSibling() : NULL, folder);
}

void SkinSetupView::ShowFolder(LPCWSTR folder) {
    OnWindow([&] { ShowFolderNow(folder); });
}

void SkinSetupView::SetStatusText(LPCWSTR text) {
    OnWindow([&] { SetTextOf(ChildAt(Find(L"progress_setup_layout"), 0), text); });
}

void SkinSetupView::SetProgressPos(double pos) {
    OnWindow([&] {
        // The layout's children are used by position: 0 is the status text, 1 the bar, 2 the
        // percent text. The cast gives null for a missing child and for a wrong type, so one check
        // covers both.
        duProgress* bar = dynamic_cast<duProgress*>(ChildAt(Find(L"progress_setup_layout"), 1));
        if (bar == NULL) return;
        bar->SetProgressPos((float)pos);
        RedrawPlugin(bar, 1);
    });
}

void SkinSetupView::SetPercentText(LPCWSTR text) {
    OnWindow([&] { SetTextOf(ChildAt(Find(L"progress_setup_layout"), 2), text); });
}

void SkinSetupView::EnableInstallButtons(int enabled) {
    OnWindow([&] {
        duPlugin* buttons = Find(L"button_setup_layout");
        // Touches just the first two buttons, and the flag is turned round because SetDisable
        // takes the opposite sense.
        for (int i = 0; i < 2; ++i) {
            duPlugin* b = ChildAt(buttons, i);
            if (b == NULL) continue;
            b->SetDisable(enabled ? 0 : 1);
            RedrawPlugin(b, 1);
        }
    });
}

void SkinSetupView::SetErrorText(LPCWSTR text) {
    OnWindow([&] { SetTextOf(Find(L"Staup_Error_Info"), text); });
}

void SkinSetupView::DisableClosing() {
    OnWindow([&] {
        DisableControl(m_controller.m_window, L"button_3");
        DisableControl(m_controller.m_window, L"setup_close");
    });
}
