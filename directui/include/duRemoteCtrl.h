// Keeps two named scroll bars in step with a content size and the size of a hosted window,
// and tells the application the scroll position; it moves nothing itself.
#pragma once
#include "duAttributes.h"
#include "duScroll.h"

class duRemoteCtrl : public duPlugin {
public:
    duRemoteCtrl();
    void DUAPI Destroy() override;
    LPCWSTR DUAPI GetPluginClass() override { return L"duRemoteCtrl"; }
    void DUAPI Resize(const RECT* frame) override;
    void DUAPI OnVScroll(int code, int pos) override;
    void DUAPI OnHScroll(int code, int pos) override;
    void DUAPI RegisterControlProperty() override;
    void DUAPI DrawObject(HDC dc) override;

    virtual LPCWSTR DUAPI GetHorzScrollBar() { return m_horzBar; }
    virtual void DUAPI SetHorzScrollBar(LPCWSTR name) { CopyName(m_horzBar, name); }
    virtual LPCWSTR DUAPI GetVertScrollBar() { return m_vertBar; }
    virtual void DUAPI SetVertScrollBar(LPCWSTR name) { CopyName(m_vertBar, name); }
    virtual LPCWSTR DUAPI GetHwndObj() { return m_hwndObj; }
    virtual void DUAPI SetHwndObj(LPCWSTR name) { CopyName(m_hwndObj, name); }
    virtual int DUAPI GetContentWidth() { return m_contentWidth; }
    virtual int DUAPI GetContentHeight() { return m_contentHeight; }
    virtual void DUAPI SetContentSize(int width, int height);

    int GetHorzPos() const { return m_horzPos; }
    int GetVertPos() const { return m_vertPos; }

private:
    void Scrolled(int code, int pos, int* stored);

    wchar_t m_vertBar[128], m_horzBar[128], m_hwndObj[128];
    int m_horzPos, m_vertPos, m_contentWidth, m_contentHeight;
};
