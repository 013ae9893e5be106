// Keeps an ordinary child window of the host window at the control's rectangle and passes
// focus and enabled state through to it. The window belongs to whoever created it.
#pragma once
#include "duPlugin.h"

class duHwndObj : public duPlugin {
public:
    duHwndObj();
    void DUAPI Destroy() override;
    LPCWSTR DUAPI GetPluginClass() override { return L"duHwndObj"; }
    int DUAPI IsFocus() override;
    int DUAPI IsDisable() override;
    void DUAPI SetFocus(int v) override;
    void DUAPI SetDisable(int v) override;
    void DUAPI Resize(const RECT* frame) override;

    virtual int DUAPI AttachHwnd(HWND hwnd);
    virtual HWND DUAPI GetAttachedHwnd();

    // Shows or hides the hosted window as the control and its ancestors are shown.
    void ShowHosted();

protected:
    // The hosted window while it is a window; one destroyed by other code is forgotten.
    HWND LiveHosted();

private:
    HWND m_hosted;
};

// The control as a window-hosting control (hwndobj or flash), or null.
duHwndObj* AsHwndObj(duPlugin* control);
