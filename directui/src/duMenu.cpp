/*
 * Shows popup menus in windows of their own and closes them as a chain. The window procedure keeps
 * the creation parameter as the window's record, and CreatePopup uses it to attach the window,
 * find the menu by name, link it to its owner and parent item, and notify the owner. Those links
 * then serve in both directions: GetParentMenu leads up and GetOpenSubMenu leads down, which is
 * how a click on one item closes the levels above and below it. RegisterMenuWindowClass has to run
 * before a window of this class can be created.
 */
#include "duMenu.h"
#include "DirectUI.h"
#include "duBlit.h"
#include "duButton.h"
#include "duImage.h"
#include "duLiveSet.h"
#include "duNotify.h"
#include "duPluginFactory.h"
#include <vector>

namespace {

const wchar_t kMenuClass[] = L"dulibMenuClass";

bool IsMenuItem(duPlugin* c) { return IsTagOf(c, L"MenuItem"); }
bool IsMenu(duPlugin* c) { return IsPluginAlive(c) && lstrcmpW(c->GetPluginClass(), L"duMenu") == 0; }

// The call is synchronous, so the record can live on the stack. When it returns, the owner's
// handler has run and may have destroyed the sender.
void SendMenuNotify(HWND owner, duPlugin* sender, int code)
{
    DUNOTIFY record = {code, 0, 0};
    SendMessageW(owner, WM_DUNOTIFY, reinterpret_cast<WPARAM>(sender), reinterpret_cast<LPARAM>(&record));
}

MenuPopupParam* RecordOf(HWND hwnd)
{
    return reinterpret_cast<MenuPopupParam*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

bool IsMenuWindow(HWND hwnd)
{
    wchar_t name[64] = {};
    return hwnd && GetClassNameW(hwnd, name, 64) && lstrcmpiW(name, kMenuClass) == 0;
}

duMenu* MenuOfWindow(HWND hwnd)
{
    MenuPopupParam* record = RecordOf(hwnd);
    duPlugin* menu = record ? GetPluginByName(hwnd, record->menuName) : nullptr;
    return IsMenu(menu) ? static_cast<duMenu*>(menu) : nullptr;
}

void CreatePopup(HWND hwnd)
{
    MenuPopupParam* record = RecordOf(hwnd);
    if (!record || !AttachWindow(record->manager, hwnd, record->windowName))
        return;
    // The owner window owns the popup, so that no popup outlives it when it is destroyed
    // while a menu is open.
    if (IsWindow(record->owner) && !(GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) &&
        !GetWindow(hwnd, GW_OWNER))
        SetWindowLongPtrW(hwnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(record->owner));
    duMenu* menu = MenuOfWindow(hwnd);
    if (!menu)
        return;
    menu->SetMenuWnd(hwnd);
    menu->SetOwnerWnd(record->owner);
    menu->SetParentMenu(record->parentMenu);
    if (IsPluginAlive(record->parentItem))
        record->parentItem->SetOpenSubMenu(menu);
    SendMenuNotify(record->owner, menu, DUM_MENUINIT);
    // The owner's handling may have destroyed the menu or its items.
    std::vector<duPlugin*> items;
    // Items are collected before the first is announced, because a handler that destroys one would
    // break a walk along the siblings. An item added by a handler is not announced here.
    for (duPlugin* c = IsPluginAlive(menu) ? menu->GetFirstChild() : nullptr; c; c = c->GetNextSibling())
        if (IsMenuItem(c))
            items.push_back(c);
    for (duPlugin* item : items)
        if (IsPluginAlive(item))
            SendMenuNotify(record->owner, item, DUM_MENUITEMINIT);
    RedrawPlugin(GetPluginByName(hwnd, record->windowName), 1);
}

LRESULT CALLBACK MenuWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE:
        // WM_NCCREATE comes before WM_CREATE, so the record is in place when CreatePopup reads it.
        // A value already stored is kept.
        if (!GetWindowLongPtrW(hwnd, GWLP_USERDATA))
            SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        break;
    case WM_CREATE:
        CreatePopup(hwnd);
        break;
    case WM_MOUSEACTIVATE:
        // A click still reaches the menu, but the window that was active stays active.
        return MA_NOACTIVATE;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

void RegisterMenuWindowClass()
{
    HINSTANCE module = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    if (GetClassInfoExW(module, kMenuClass, &wc))
        return;
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = MenuWindowProc;
    wc.hInstance = module;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kMenuClass;
    RegisterClassExW(&wc);
}

// Accepts the window of any menu in the chain. If A opened B and B opened C, a call with B climbs
// to A, collects A, B, C and destroys C, B, A. A window of another class is ignored.
void CloseMenuChain(HWND hwnd)
{
    if (!IsMenuWindow(hwnd))
        return;
    duMenu* top = MenuOfWindow(hwnd);
    if (!top)
        return;
    while (IsMenu(top->GetParentMenu()))
        top = top->GetParentMenu();
    // Top to deepest along the open submenus, then destroyed from the deepest; a walk, since
    // nothing bounds how deep a chain an application opens.
    std::vector<HWND> chain;
    // Handles are gathered before anything is destroyed, as the links are read from the menus
    // themselves. The cap ends the walk should the submenu links form a loop.
    for (duMenu* m = top; m && chain.size() < 4096; m = m->GetOpenSubMenu())
        chain.push_back(m->GetHwnd());
    for (std::vector<HWND>::reverse_iterator it = chain.rbegin(); it != chain.rend(); ++it)
        if (IsWindow(*it))
            DestroyWindow(*it);
}

// ---- duMenu ----

duMenu::duMenu() : m_menuWnd(nullptr), m_ownerWnd(nullptr), m_parentMenu(nullptr) {}

// Stacks the visible children from the top down. Each child's bottom is read back after Resize and
// made relative to the menu: with m_rect.top at 100 and a child ending at 124, the next one starts
// at 24. Hidden children leave no gap.
void DUAPI duMenu::LayoutItems()
{
    int bottom = 0;
    bool any = false;
    for (duPlugin* c = GetFirstChild(); c; c = c->GetNextSibling()) {
        if (!c->IsVisible())
            continue;
        c->SetPosTop(any ? bottom : 0);
        c->SetVertAnchor(0);
        c->Resize(&m_rect);
        RECT r;
        c->GetRect(&r);
        bottom = r.bottom - m_rect.top;
        any = true;
    }
}

duMenuItem* DUAPI duMenu::HitTestItem(POINT point)
{
    for (duPlugin* c = GetFirstChild(); c; c = c->GetNextSibling()) {
        if (!IsMenuItem(c) || !c->IsVisible())
            continue;
        RECT r;
        c->GetRect(&r);
        if (PtInRect(&r, point))
            return static_cast<duMenuItem*>(c);
    }
    return nullptr;
}

duMenu* DUAPI duMenu::GetOpenSubMenu()
{
    for (duPlugin* c = GetFirstChild(); c; c = c->GetNextSibling()) {
        if (!IsMenuItem(c) || !c->IsVisible())
            continue;
        duMenuItem* item = static_cast<duMenuItem*>(c);
        if (item->HasChildMenu())
            if (duMenu* open = item->GetOpenSubMenu())
                return open;
    }
    return nullptr;
}

duMenuItem* DUAPI duMenu::GetHotItem()
{
    for (duPlugin* c = GetFirstChild(); c; c = c->GetNextSibling())
        if (IsMenuItem(c) && c->IsVisible() && c->GetState() == DU_STATE_OVER)
            return static_cast<duMenuItem*>(c);
    return nullptr;
}

// ---- duMenuItem ----

duMenuItem::duMenuItem()
    : m_openSubMenu(nullptr), m_pressed(0), m_arrowRight(0), m_iconX(0), m_iconY(0),
      m_iconWidth(0), m_iconHeight(0)
{
    m_window[0] = m_childMenu[0] = m_arrow[0] = m_icon[0] = 0;
}

void DUAPI duMenuItem::RegisterControlProperty()
{
    DeclareProperty(this, L"icon", DU_PROPERTY_STRING, m_icon, 128);
    DeclareProperty(this, L"iconx", DU_PROPERTY_LONG, &m_iconX, 0);
    DeclareProperty(this, L"icony", DU_PROPERTY_LONG, &m_iconY, 0);
    DeclareProperty(this, L"iconwidth", DU_PROPERTY_LONG, &m_iconWidth, 0);
    DeclareProperty(this, L"iconheight", DU_PROPERTY_LONG, &m_iconHeight, 0);
    DeclareProperty(this, L"childmenu", DU_PROPERTY_STRING, m_childMenu, 128);
    DeclareProperty(this, L"arrow", DU_PROPERTY_STRING, m_arrow, 128);
    DeclareProperty(this, L"arrowright", DU_PROPERTY_LONG, &m_arrowRight, 0);
    DeclareProperty(this, L"window", DU_PROPERTY_STRING, m_window, 128);
}

// An item with a child menu ignores the call in both directions, so its disabled flag stays as it
// was.
void DUAPI duMenuItem::SetDisable(int v)
{
    if (!HasChildMenu())
        duPlugin::SetDisable(v);
}

// The submenu's window may be gone (closed by the owner): only a live menu counts.
duMenu* DUAPI duMenuItem::GetOpenSubMenu() { return IsMenu(m_openSubMenu) ? m_openSubMenu : nullptr; }

duMenu* duMenuItem::ParentMenu()
{
    duPlugin* parent = GetParent();
    return IsMenu(parent) ? static_cast<duMenu*>(parent) : nullptr;
}

void DUAPI duMenuItem::OnMouseLUp(int, int)
{
    if (GetOpenSubMenu() || !m_pressed)
        return;
    duMenu* menu = ParentMenu();
    if (!menu)
        return;
    // The owner is told before the chain closes, so its handler can still read the item. That
    // handler may destroy the item, hence the check before GetHwnd.
    SendMenuNotify(menu->GetOwnerWnd(), this, DUM_MENUCLICK);
    if (IsPluginAlive(this))
        CloseMenuChain(GetHwnd());
}

int duMenuItem::DrawnState()
{
    // An item whose submenu is open stays highlighted after the pointer has moved on to that
    // submenu. Disabled wins over both.
    int state = GetOpenSubMenu() || GetState() == DU_STATE_OVER ? DU_STATE_OVER : DU_STATE_NORMAL;
    return IsDisable() ? DU_STATE_DISABLE : state;
}

void DUAPI duMenuItem::DrawObject(HDC dc)
{
    int w = RectWidth(m_rect), h = RectHeight(m_rect);
    int state = DrawnState();
    RECT whole = {0, 0, w, h};
    DrawPluginStyle(this, GetStyle(), dc, &whole, state, GetText(), GetAlpha());
    if (duImage* icon = static_cast<duImage*>(GetPluginResource(this, m_icon, DU_RES_IMAGE))) {
        if (IsDisable()) {
            // The gray copy is made for this one draw and must be destroyed here.
            if (duImage* gray = icon->CreateGrayCopy()) {
                StretchAlphaBlit(dc, m_iconX, m_iconY, m_iconWidth, m_iconHeight, gray, 0, 0,
                                 gray->GetWidth(), gray->GetHeight(), 255);
                gray->Destroy();
            }
        } else {
            StretchAlphaBlit(dc, m_iconX, m_iconY, m_iconWidth, m_iconHeight, icon, 0, 0,
                             icon->GetWidth(), icon->GetHeight(), 255);
        }
    }
    duImage* arrow = HasChildMenu() ? static_cast<duImage*>(GetPluginResource(this, m_arrow, DU_RES_IMAGE)) : nullptr;
    if (arrow) {
        // The arrow image holds two pictures side by side, the right one for the highlighted
        // state. A 16 pixel image in an item 120 wide with m_arrowRight 4 is drawn 8 wide at x
        // 108, from source x 0 or 8.
        int half = arrow->GetWidth() / 2;
        AlphaBlit(dc, w - m_arrowRight - half, (h - arrow->GetHeight()) / 2, half, arrow->GetHeight(),
                  arrow, state == DU_STATE_OVER ? half : 0, 0, 255);
    }
}
