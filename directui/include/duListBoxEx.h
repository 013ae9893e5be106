// A list whose items are its own child controls, stacked from top to bottom, with hot, pressed
// and selected item and a scroll bar child; and the collapsible group header used as an item.
#pragma once
#include "duPlugin.h"

// Shows child controls as a vertical, scrollable list and remembers which of them is hot, pressed
// and selected. The list keeps no item array: its items are its children, and the three states are
// plain pointers to them. The scroll bar is held by name and reached through ScrollBar. The panel
// node is a separate control that keeps its own expansion state and level.
class duScroll;

class duListBoxEx : public duPlugin {
public:
    duListBoxEx();

    void DUAPI Destroy() override;
    LPCWSTR DUAPI GetPluginClass() override { return L"duListBoxEx"; }
    void DUAPI Resize(const RECT* frame) override;
    void DUAPI OnChildShow(duPlugin* child, int show) override;
    void DUAPI OnVScroll(int code, int pos) override;
    int DUAPI OnHookMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    void DUAPI OnChildDelete(duPlugin* child) override;
    void DUAPI RegisterControlProperty() override;
    void DUAPI OnCreate() override;
    void DUAPI DrawObject(HDC dc) override;

    virtual LPCWSTR DUAPI GetItemStyle() { return m_itemStyle; }
    virtual void DUAPI SetItemStyle(LPCWSTR name);
    virtual duPlugin* DUAPI GetVertScrollBar();
    virtual duPlugin* DUAPI GetHotItem() { return m_hotItem; }
    virtual duPlugin* DUAPI GetSelItem() { return m_selItem; }
    virtual duPlugin* DUAPI GetPressItem() { return m_pressItem; }
    // Stores the pointer only, with no repaint or notification; the two setters below do the same.
    // Null clears the state.
    virtual void DUAPI SetHotItem(duPlugin* item) { m_hotItem = item; }
    virtual void DUAPI SetSelItem(duPlugin* item) { m_selItem = item; }
    virtual void DUAPI SetPressItem(duPlugin* item) { m_pressItem = item; }
    virtual void DUAPI RefreshLayout();
    virtual void DUAPI SetVertScrollBar(LPCWSTR name);

    int GetScrollPos() const { return m_scrollPos; }

private:
    duScroll* ScrollBar();
    void Stack(duScroll* bar);
    // A handler may destroy an item while it runs, so the item pointers need a liveness check
    // before they are used again.
    void ForgetDead();
    bool Notify(int code, duPlugin* wParam, duPlugin* lParam);

    wchar_t m_itemStyle[128];
    wchar_t m_vertScrollBar[128];
    int m_scrollPos;
    duPlugin* m_hotItem;
    duPlugin* m_pressItem;
    duPlugin* m_selItem;
    int m_rightPressed;
    int m_active;
};

class duIMPanelNode : public duPlugin {
public:
    duIMPanelNode();

    // Deletes as duIMPanelNode without a virtual destructor, so a derived class with members of
    // its own needs its own Destroy.
    void DUAPI Destroy() override { delete this; }
    LPCWSTR DUAPI GetPluginClass() override { return L"duIMPanelNode"; }
    void DUAPI OnMouseLDown(int x, int y) override;
    void DUAPI OnMouseLUp(int x, int y) override;
    void DUAPI OnMouseDbClick(int x, int y) override;
    void DUAPI RegisterControlProperty() override;
    void DUAPI OnCreate() override {}
    void DUAPI DrawObject(HDC dc) override { DrawOwnStyle(this, dc); }

    virtual int DUAPI Expand(int expand);
    virtual int DUAPI IsExpand() { return m_expand; }
    virtual int DUAPI GetLevel() { return m_level; }

private:
    int m_expand;
    int m_level;
};
