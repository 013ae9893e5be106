// A bar of titles taken from a Win32 menu; pressing a title tracks its submenu, and moving to
// another title while a submenu is shown switches to that title's submenu.
#pragma once
#include "duAttributes.h"
#include "duPlugin.h"
#include <string>
#include <vector>

struct MenuBarItem {
    int position;
    int state;  // 1 normal, 2 hot, 4 pressed
    wchar_t text[128];
};

// What the bar asks of the system's menus; tests put their own in its place.
struct duMenuTracker {
    BOOL (*track)(HMENU menu, UINT flags, int x, int y, HWND owner);
    BOOL (*end)();
    BOOL (*cursor)(POINT* point);
};
void SetMenuTracker(const duMenuTracker* tracker);  // null: the system's

class duMenuBar : public duPlugin {
public:
    duMenuBar();
    void DUAPI Destroy() override;
    LPCWSTR DUAPI GetPluginClass() override { return L"duMenuBar"; }
    void DUAPI OnMouseLeave(int x, int y) override;
    void DUAPI OnMouseLDown(int x, int y) override;
    void DUAPI OnMouseMove(int x, int y) override;
    int DUAPI OnHookMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    void DUAPI RegisterControlProperty() override;
    void DUAPI OnCreate() override { AddMessageHook(this); }
    void DUAPI DrawObject(HDC dc) override;

    virtual LPCWSTR DUAPI GetItemStyle() { return m_itemStyle; }
    virtual void DUAPI SetItemStyle(LPCWSTR v) { CopyName(m_itemStyle, v); }
    virtual int DUAPI GetItemFixWidth() { return m_fixWidth; }
    virtual void DUAPI SetItemFixWidth(int v) { m_fixWidth = v; }
    virtual HMENU DUAPI GetMenu() { return m_menu; }
    virtual void DUAPI SetMenu(HMENU menu);
    virtual int DUAPI GetItemCount() { return static_cast<int>(m_items.size()); }
    virtual void DUAPI RebuildItems();

    // Title i in window client coordinates; empty when there is none.
    RECT GetTitleRect(int index);
    int GetHotIndex() const { return m_hot; }
    int GetTitleState(int index) const;
    int IsTracking() const { return m_tracking; }

protected:
    ~duMenuBar() {}

private:
    int TitleAt(POINT p);
    void SetTitleState(int index, int state);
    void Unhover();

    wchar_t m_itemStyle[128];
    int m_fixWidth;
    HMENU m_menu;
    int m_switch;
    int m_tracking;
    std::vector<MenuBarItem> m_items;
    int m_hot;  // index of the hot title, -1 none
};

struct OutlookBarItem {
    std::wstring caption;
    int state;
    duPlugin* pane;
    int open;
};

// A stack of item headers of which one is open; the open item's pane fills the space between
// its header and the headers stacked at the bottom.
class duOutlookBar : public duPlugin {
public:
    duOutlookBar();
    void DUAPI Destroy() override { delete this; }
    LPCWSTR DUAPI GetPluginClass() override { return L"duOutlookBar"; }
    void DUAPI OnMouseLeave(int x, int y) override;
    void DUAPI OnMouseLDown(int x, int y) override;
    void DUAPI OnMouseLUp(int x, int y) override;
    void DUAPI OnMouseMove(int x, int y) override;
    void DUAPI OnChildDelete(duPlugin* child) override;
    void DUAPI RegisterControlProperty() override;
    void DUAPI OnCreate() override {}
    void DUAPI DrawObject(HDC dc) override;

    virtual int DUAPI GetItemCount() { return static_cast<int>(m_items.size()); }
    virtual int DUAPI InsertItem(int index, LPCWSTR caption, duPlugin* pane);
    virtual LPCWSTR DUAPI GetItemText(int index);
    virtual void DUAPI SetItemText(int index, LPCWSTR text);
    virtual duPlugin* DUAPI GetItemPane(int index);
    virtual void DUAPI SetItemPane(int index, duPlugin* pane);
    virtual int DUAPI DeleteItem(int index);
    virtual int DUAPI GetOpenItem();
    virtual void DUAPI OpenItem(int index);

    // Header i in the bar's own coordinates.
    RECT GetHeaderRect(int index);
    int GetItemState(int index) const { return Valid(index) ? m_items[index].state : 0; }

protected:
    ~duOutlookBar() {}

private:
    bool Valid(int i) const { return i >= 0 && i < static_cast<int>(m_items.size()); }
    int HeaderAt(int x, int y);

    wchar_t m_itemStyle[128];
    int m_itemHeight;
    std::vector<OutlookBarItem> m_items;
};
