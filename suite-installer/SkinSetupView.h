// The setup pages on the skin window "setup_window": pages, progress texts, the folder and
// the error line, always changed on the window's own thread.
#pragma once

#include <windows.h>

#include <functional>

#include "SetupController.h"

class duPlugin;

class SkinSetupView : public ISetupView {
public:
    explicit SkinSetupView(CSetupController& controller) : m_controller(controller) {}

    void ShowPage(int page) override;
    void SetStatusText(LPCWSTR text) override;
    void SetProgressPos(double pos) override;
    void SetPercentText(LPCWSTR text) override;
    void EnableInstallButtons(int enabled) override;
    void SetErrorText(LPCWSTR text) override;
    void ShowFolder(LPCWSTR folder) override;
    void DisableClosing() override;

    // The thread that last changed the skin (tests check it is the window's).
    DWORD LastThread() const { return m_lastThread; }

private:
    void OnWindow(const std::function<void()>& work);
    duPlugin* Find(LPCWSTR name) const;
    void Page(int page);
    void ShowFolderNow(LPCWSTR folder);

    CSetupController& m_controller;
    volatile DWORD m_lastThread = 0;
};

// A control's n-th child (0 is the first), or null.
duPlugin* ChildAt(duPlugin* parent, int index);
// Shows or hides a control of the window found by name; nothing when it is not there.
void ShowControl(HWND window, LPCWSTR name, int visible);
void DisableControl(HWND window, LPCWSTR name);
