/*
 * Gives a real window a place in the control tree: focus, enabled state and position go to the
 * hosted HWND as well as to the duPlugin base. After AttachHwnd the handle is read through
 * LiveHosted, which forgets it once the window is gone, and the methods then act like a plain
 * control. The hosted window is borrowed; Destroy does not close it.
 */
#include "duHwndObj.h"
#include "duLiveSet.h"

duHwndObj::duHwndObj() : m_hosted(nullptr) {}

void DUAPI duHwndObj::Destroy() { delete this; }

HWND duHwndObj::LiveHosted()
{
    if (m_hosted && !IsWindow(m_hosted))
        m_hosted = nullptr;
    return m_hosted;
}

int DUAPI duHwndObj::IsFocus()
{
    HWND hosted = LiveHosted();
    return hosted ? (GetFocus() == hosted) : duPlugin::IsFocus();
}

int DUAPI duHwndObj::IsDisable()
{
    HWND hosted = LiveHosted();
    if (hosted && (GetWindowLongW(hosted, GWL_STYLE) & WS_DISABLED))
        return 1;
    return duPlugin::IsDisable();
}

void DUAPI duHwndObj::SetFocus(int v)
{
    // Losing focus hands the keyboard back to the host window instead of leaving it in the hosted
    // one.
    if (HWND hosted = LiveHosted())
        ::SetFocus(v ? hosted : m_hwnd);
    duPlugin::SetFocus(v);
}

void DUAPI duHwndObj::SetDisable(int v)
{
    if (HWND hosted = LiveHosted())
        EnableWindow(hosted, !v);
    duPlugin::SetDisable(v);
}

void DUAPI duHwndObj::Resize(const RECT* frame)
{
    // The base call comes first because it updates m_rect, which then positions the hosted window.
    duPlugin::Resize(frame);
    if (HWND hosted = LiveHosted())
        SetWindowPos(hosted, nullptr, m_rect.left, m_rect.top, RectWidth(m_rect), RectHeight(m_rect),
                     SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

int DUAPI duHwndObj::AttachHwnd(HWND hwnd)
{
    if (!hwnd || !IsWindow(hwnd))
        return 0;
    m_hosted = hwnd;
    SetWindowPos(hwnd, nullptr, m_rect.left, m_rect.top, RectWidth(m_rect), RectHeight(m_rect),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    ShowHosted();
    return 1;
}

HWND DUAPI duHwndObj::GetAttachedHwnd() { return LiveHosted(); }

void duHwndObj::ShowHosted()
{
    if (HWND hosted = LiveHosted())
        ShowWindow(hosted, IsPluginShown(this) ? SW_SHOWNOACTIVATE : SW_HIDE);
}

// The cast rests on the class name, so a further class derived from duHwndObj has to be added to
// this test or it yields null. Liveness is checked before the pointer is used for GetPluginClass.
duHwndObj* AsHwndObj(duPlugin* control)
{
    if (!IsPluginAlive(control))
        return nullptr;
    LPCWSTR cls = control->GetPluginClass();
    if (lstrcmpW(cls, L"duHwndObj") != 0 && lstrcmpW(cls, L"duFlash") != 0)
        return nullptr;
    return static_cast<duHwndObj*>(control);
}
