// A view whose content may be larger than the control; two named scroll bars give its origin.
// Base of the tree, list and report views, which replace the content but keep this model.
#pragma once
#include "duAttributes.h"
#include "duScroll.h"

class duScrollView : public duPlugin {
public:
    duScrollView();
    void DUAPI Destroy() override;
    LPCWSTR DUAPI GetPluginClass() override { return L"duScrollView"; }
    void DUAPI Resize(const RECT* frame) override;
    duPlugin* DUAPI FindPlugin(LPCWSTR name) override;
    void DUAPI OnMouseLDown(int x, int y) override;
    void DUAPI OnMouseLUp(int x, int y) override;
    void DUAPI OnMouseRDown(int x, int y) override;
    void DUAPI OnMouseRUp(int x, int y) override;
    void DUAPI OnMouseHover(int x, int y) override;
    void DUAPI OnMouseMove(int x, int y) override;
    void DUAPI OnMouseDbClick(int x, int y) override;
    void DUAPI OnMouseWheel(int keys, int delta, int x, int y) override;
    void DUAPI OnChildShow(duPlugin* child, int show) override;
    void DUAPI OnVScroll(int code, int pos) override;
    void DUAPI OnHScroll(int code, int pos) override;
    int DUAPI OnSetCursor() override;
    void DUAPI RegisterControlProperty() override;
    void DUAPI OnCreate() override;
    void DUAPI DrawObject(HDC dc) override;

    virtual LPCWSTR DUAPI GetHorzScrollBar() { return m_horzBar; }
    virtual LPCWSTR DUAPI GetVertScrollBar() { return m_vertBar; }
    virtual int DUAPI UpdateScrollBar();
    virtual void DUAPI DrawView(HDC dc);
    virtual void DUAPI GetViewSize(SIZE* size);
    virtual void DUAPI OnViewMouseLDown(int, int) {}
    virtual void DUAPI OnViewMouseLUp(int, int) {}
    virtual void DUAPI OnViewMouseRDown(int, int) {}
    virtual void DUAPI OnViewMouseRUp(int, int) {}
    virtual void DUAPI OnViewMouseHover(int, int) {}
    virtual void DUAPI OnViewMouseMove(int, int) {}
    virtual void DUAPI OnViewMouseDbClick(int, int) {}
    virtual BOOL DUAPI OnViewSetCursor(int, int) { return 0; }
    virtual void DUAPI SetHorzScrollBar(LPCWSTR name) { CopyName(m_horzBar, name); }
    virtual void DUAPI SetVertScrollBar(LPCWSTR name) { CopyName(m_vertBar, name); }

    POINT GetViewOrigin() const { return m_origin; }
    RECT GetViewRect();
    int IsHorzShown() const { return m_horzShown; }
    int IsVertShown() const { return m_vertShown; }

protected:
    POINT ToView(int x, int y) const;

private:
    wchar_t m_vertBar[128], m_horzBar[128], m_image[128];
    int m_horzShown, m_vertShown;
    POINT m_origin;
    // Views find their bars on every range update, which large views run per inserted row;
    // the host outlives its controls, so it is looked up once per window.
    HWND m_hostWindow;
    duWindowHost* m_host;
};
