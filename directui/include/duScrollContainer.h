// Scrolls one named control of the window by moving it, with two named scroll bars.
#pragma once
#include "duAttributes.h"
#include "duScroll.h"

// Scrolls a view by keeping an origin point and holding the view and the two bars by name instead
// of by pointer. Bar movement arrives through OnVScroll and OnHScroll as a code and a position,
// and UpdateScrollBar and GetViewSize deal with the bars and the size being scrolled. FindView
// turns the stored name into a control.
class duScrollContainer : public duPlugin {
public:
    duScrollContainer();
    void DUAPI Destroy() override;
    LPCWSTR DUAPI GetPluginClass() override { return L"duScrollContainer"; }
    void DUAPI Resize(const RECT* frame) override;
    void DUAPI OnVScroll(int code, int pos) override;
    void DUAPI OnHScroll(int code, int pos) override;
    int DUAPI OnHookMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    void DUAPI RegisterControlProperty() override;
    void DUAPI OnCreate() override;
    void DUAPI DrawObject(HDC dc) override;

    virtual LPCWSTR DUAPI GetHorzScrollBar() { return m_horzBar; }
    virtual LPCWSTR DUAPI GetVertScrollBar() { return m_vertBar; }
    virtual LPCWSTR DUAPI GetView() { return m_view; }
    virtual int DUAPI UpdateScrollBar();
    virtual void DUAPI GetViewSize(SIZE* size);
    virtual void DUAPI SetHorzScrollBar(LPCWSTR name) { CopyName(m_horzBar, name); }
    virtual void DUAPI SetVertScrollBar(LPCWSTR name) { CopyName(m_vertBar, name); }
    virtual void DUAPI SetView(LPCWSTR name) { CopyName(m_view, name); }

    POINT GetOrigin() const { return m_origin; }
    int IsWheelArmed() const { return m_wheelArmed; }

private:
    duPlugin* FindView();
    bool HitsShownBar(LPCWSTR name, int shown, POINT p);

    // Each array has room for 127 characters and the terminator. The getters return the array
    // itself, so a pointer taken earlier shows the new name after a later set.
    wchar_t m_vertBar[128], m_horzBar[128], m_view[128];
    int m_horzShown, m_vertShown;
    POINT m_origin;
    int m_wheelArmed;
};
