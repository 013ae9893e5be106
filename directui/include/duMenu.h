// Skinned popup menus: the menu control that stacks its items, the items, and the window class
// "dulibMenuClass" whose windows the application creates with a creation record.
#pragma once
#include "duAttributes.h"
#include "duPlugin.h"

class duMenu;
class duMenuItem;
class duWindowManager;

// The creation parameter of a popup menu window; it must outlive the window.
struct MenuPopupParam {
    HWND owner;  // receives the notifications of the menu and its items
    duWindowManager* manager;
    wchar_t windowName[256];  // the "duwindow" template, also the name of its root control
    wchar_t menuName[256];    // the menu control inside that window
    DWORD reserved;
    duMenuItem* parentItem;  // the item this popup is opened from, or null
    duMenu* parentMenu;      // that item's menu, or null
};

class duMenu : public duPlugin {
public:
    duMenu();
    void DUAPI Destroy() override { delete this; }
    LPCWSTR DUAPI GetPluginClass() override { return L"duMenu"; }
    void DUAPI RegisterControlProperty() override {}
    void DUAPI OnCreate() override { LayoutItems(); }
    void DUAPI DrawObject(HDC) override {}

    virtual void DUAPI LayoutItems();
    virtual HWND DUAPI GetMenuWnd() { return m_menuWnd; }
    virtual void DUAPI SetMenuWnd(HWND hwnd) { m_menuWnd = hwnd; }
    virtual duMenu* DUAPI GetParentMenu() { return m_parentMenu; }
    virtual void DUAPI SetParentMenu(duMenu* menu) { m_parentMenu = menu; }
    virtual HWND DUAPI GetOwnerWnd() { return m_ownerWnd; }
    virtual void DUAPI SetOwnerWnd(HWND hwnd) { m_ownerWnd = hwnd; }
    virtual duMenuItem* DUAPI HitTestItem(POINT point);
    virtual duMenu* DUAPI GetOpenSubMenu();
    virtual duMenuItem* DUAPI GetHotItem();

protected:
    ~duMenu() {}

private:
    HWND m_menuWnd;
    HWND m_ownerWnd;
    duMenu* m_parentMenu;
};

class duMenuItem : public duPlugin {
public:
    duMenuItem();
    void DUAPI Destroy() override { delete this; }
    LPCWSTR DUAPI GetPluginClass() override { return L"duMenuItem"; }
    void DUAPI SetDisable(int v) override;
    void DUAPI OnMouseLDown(int, int) override { m_pressed = 1; }
    void DUAPI OnMouseLUp(int x, int y) override;
    void DUAPI RegisterControlProperty() override;
    void DUAPI OnCreate() override {}
    void DUAPI DrawObject(HDC dc) override;

    virtual LPCWSTR DUAPI GetChildMenu() { return m_childMenu; }
    virtual void DUAPI SetChildMenu(LPCWSTR v) { CopyName(m_childMenu, v); }
    virtual LPCWSTR DUAPI GetIcon() { return m_icon; }
    virtual void DUAPI SetIcon(LPCWSTR v) { CopyName(m_icon, v); }
    virtual int DUAPI GetIconX() { return m_iconX; }
    virtual void DUAPI SetIconX(int v) { m_iconX = v; }
    virtual int DUAPI GetIconY() { return m_iconY; }
    virtual void DUAPI SetIconY(int v) { m_iconY = v; }
    virtual int DUAPI GetIconWidth() { return m_iconWidth; }
    virtual void DUAPI SetIconWidth(int v) { m_iconWidth = v; }
    virtual int DUAPI GetIconHeight() { return m_iconHeight; }
    virtual void DUAPI SetIconHeight(int v) { m_iconHeight = v; }
    virtual int DUAPI HasChildMenu() { return m_childMenu[0] ? 1 : 0; }
    virtual duMenu* DUAPI GetOpenSubMenu();
    virtual void DUAPI SetOpenSubMenu(duMenu* menu) { m_openSubMenu = menu; }
    virtual LPCWSTR DUAPI GetWindow() { return m_window; }
    virtual void DUAPI SetWindow(LPCWSTR v) { CopyName(m_window, v); }

    int DrawnState();

protected:
    ~duMenuItem() {}

private:
    duMenu* ParentMenu();

    duMenu* m_openSubMenu;
    int m_pressed;
    wchar_t m_window[128];
    wchar_t m_childMenu[128];
    wchar_t m_arrow[128];
    int m_arrowRight;
    wchar_t m_icon[128];
    int m_iconX, m_iconY, m_iconWidth, m_iconHeight;
};

// Registers "dulibMenuClass" once.
void RegisterMenuWindowClass();
// Destroys every popup of the chain that holds the menu window, the deepest first.
void CloseMenuChain(HWND menuWindow);
