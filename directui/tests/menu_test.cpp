/*
 * Checks popup menus with a submenu, a menu bar over native menus, and a stack of headers that
 * share their room with one open pane. A popup is made by handing a filled record to window
 * creation; the record ties it to its owner, to a window and menu of the skin and, for a submenu,
 * to its parent item and menu, so the parent has to exist first. The menu bar test replaces native
 * menu tracking with functions that return at once, so it needs no user and no modal loop.
 */
#include "DirectUI.h"
#include "WindowFixture.h"
#include "duLiveSet.h"
#include "duMenu.h"
#include "duMenuBar.h"
#include "duResManager.h"
#include "duStyleGroup.h"
#include "duWindowHost.h"
#include <gtest/gtest.h>

namespace {

const wchar_t kMenuSkin[] =
    L"<theme><dsstyle><style name=\"title\"><text state=\"all\"/></style></dsstyle></theme>"
    L"<ducontrol>"
    L"<duwindow name=\"w\" width=\"300\" height=\"300\">"
    L"<menubar name=\"bar\" left=\"0\" top=\"0\" width=\"300\" height=\"24\" itemstyle=\"title\" itemfixwidth=\"10\"/>"
    L"<outlookbar name=\"ob\" left=\"0\" top=\"50\" width=\"100\" height=\"200\" itemheight=\"20\"/>"
    L"<static name=\"pane\" left=\"0\" top=\"0\" width=\"100\" height=\"10\" visible=\"false\"/>"
    L"</duwindow>"
    L"<duwindow name=\"pop\" width=\"120\" height=\"100\">"
    L"<menu name=\"m\" left=\"0\" top=\"0\" width=\"120\" height=\"100\">"
    L"<menuitem name=\"open\" left=\"0\" width=\"120\" height=\"20\" childmenu=\"sm\"/>"
    L"<menuitem name=\"hidden\" left=\"0\" width=\"120\" height=\"20\" visible=\"false\"/>"
    L"<menuitem name=\"quit\" left=\"0\" width=\"120\" height=\"20\"/>"
    L"</menu></duwindow>"
    L"<duwindow name=\"subpop\" width=\"120\" height=\"40\">"
    L"<menu name=\"sm\" left=\"0\" top=\"0\" width=\"120\" height=\"40\">"
    L"<menuitem name=\"leaf\" left=\"0\" width=\"120\" height=\"20\"/>"
    L"</menu></duwindow>"
    L"</ducontrol>";

// The count of 256 includes the closing null, so up to 255 characters of a name are kept. Null
// parents make a top-level popup.
MenuPopupParam Record(HWND owner, duWindowManager* manager, const wchar_t* window, const wchar_t* menu,
                      duMenuItem* parentItem = nullptr, duMenu* parentMenu = nullptr)
{
    MenuPopupParam p = {};
    p.owner = owner;
    p.manager = manager;
    lstrcpynW(p.windowName, window, 256);
    lstrcpynW(p.menuName, menu, 256);
    p.parentItem = parentItem;
    p.parentMenu = parentMenu;
    return p;
}

// The record travels as the creation parameter, so it must live until CreateWindowExW returns.
// These tests pass no parent, so Windows itself knows no owner and the tie to it rests on the
// record.
HWND Popup(MenuPopupParam* record, HWND parent = nullptr)
{
    return CreateWindowExW(0, L"dulibMenuClass", L"", WS_POPUP, 0, 0, 120, 100, parent, nullptr,
                           GetModuleHandleW(nullptr), record);
}

std::vector<HWND> g_destroyed;
// The hook sees a message before the window's own procedure does, so the list shows which
// destruction started first: a popup that closed its submenu from its own WM_DESTROY would stand
// ahead of it. A hook procedure gets no context argument, hence the global list.
LRESULT CALLBACK WatchDestroy(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && m->message == WM_DESTROY)
        g_destroyed.push_back(m->hwnd);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void ClickAt(HWND hwnd, int x, int y)
{
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

TEST(MenuTest, PopupChainNotifiesAndClosesDeepestFirst)
{
    WindowFixture w(kMenuSkin, {}, L"w");
    ASSERT_TRUE(w.attached());
    MenuPopupParam top = Record(w.hwnd(), w.manager(), L"pop", L"m");
    HWND popup = Popup(&top);
    ASSERT_TRUE(popup);
    duMenu* m = static_cast<duMenu*>(GetPluginByName(popup, L"m"));
    duMenuItem* open = static_cast<duMenuItem*>(GetPluginByName(popup, L"open"));
    ASSERT_TRUE(m && open);
    std::vector<std::pair<std::wstring, int>> seen;
    for (const RecordedNotify& n : w.notes)
        seen.push_back({n.control, n.code});
    std::vector<std::pair<std::wstring, int>> expected = {
        {L"m", DUM_MENUINIT}, {L"open", DUM_MENUITEMINIT}, {L"hidden", DUM_MENUITEMINIT}, {L"quit", DUM_MENUITEMINIT}};
    EXPECT_EQ(expected, seen) << "the menu first, then every item, hidden ones too";
    EXPECT_EQ(w.hwnd(), m->GetOwnerWnd());
    RECT r;
    GetPluginByName(popup, L"quit")->GetRect(&r);
    EXPECT_EQ(20, r.top) << "hidden items take no room";

    open->SetDisable(1);
    EXPECT_EQ(0, open->IsDisable()) << "an item leading to a submenu cannot be disabled";

    // The submenu has the same owner as the top popup; its place in the chain comes from open and
    // m, and creating the window sets the links on both sides.
    MenuPopupParam sub = Record(w.hwnd(), w.manager(), L"subpop", L"sm", open, m);
    HWND subPopup = Popup(&sub);
    duMenu* sm = static_cast<duMenu*>(GetPluginByName(subPopup, L"sm"));
    ASSERT_TRUE(sm);
    EXPECT_EQ(sm, open->GetOpenSubMenu());
    EXPECT_EQ(sm, m->GetOpenSubMenu());
    EXPECT_EQ(m, sm->GetParentMenu());
    EXPECT_EQ(DU_STATE_OVER, open->DrawnState()) << "an item with its submenu open draws hot";

    w.notes.clear();
    ClickAt(popup, 10, 10);  // the item with the open submenu: nothing
    for (const RecordedNotify& n : w.notes)
        EXPECT_NE(DUM_MENUCLICK, n.code);
    EXPECT_TRUE(IsWindow(popup));

    g_destroyed.clear();
    // The hook is limited to this thread and to the click, so the list holds nothing from setup or
    // teardown.
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, WatchDestroy, nullptr, GetCurrentThreadId());
    ClickAt(subPopup, 10, 10);
    UnhookWindowsHookEx(hook);
    // The click happens in the submenu's window, yet the notification arrives at the common owner
    // under the item's name.
    bool clicked = false;
    for (const RecordedNotify& n : w.notes)
        clicked = clicked || (n.code == DUM_MENUCLICK && n.control == L"leaf");
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_FALSE(IsWindow(subPopup));
    std::vector<HWND> order;  // the hosts' tooltip windows go too; only the popups count here
    for (HWND h : g_destroyed)
        if (h == popup || h == subPopup)
            order.push_back(h);
    EXPECT_EQ(std::vector<HWND>({subPopup, popup}), order) << "the deepest popup goes first";
}

TEST(MenuTest, NoPopupOutlivesItsOwner)
{
    WindowFixture w(kMenuSkin, {}, L"w");
    ASSERT_TRUE(w.attached());
    // The owner is a plain STATIC window that knows nothing of menus, and the popups have no
    // Windows owner, so DestroyWindow would not take them along by itself.
    HWND owner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    MenuPopupParam top = Record(owner, w.manager(), L"pop", L"m");
    HWND popup = Popup(&top);
    duMenuItem* open = static_cast<duMenuItem*>(GetPluginByName(popup, L"open"));
    MenuPopupParam sub = Record(owner, w.manager(), L"subpop", L"sm", open,
                                static_cast<duMenu*>(GetPluginByName(popup, L"m")));
    HWND subPopup = Popup(&sub);
    ASSERT_TRUE(popup && subPopup);
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_FALSE(IsWindow(subPopup));
    // The pointer may be dead by now; the test hands over its value without dereferencing it.
    EXPECT_FALSE(IsPluginAlive(open));

    // A record naming no menu still makes a window, wired to nothing and silent.
    w.notes.clear();
    MenuPopupParam none = Record(w.hwnd(), w.manager(), L"pop", L"nothing");
    HWND bare = Popup(&none);
    EXPECT_TRUE(IsWindow(bare));
    EXPECT_TRUE(w.notes.empty());
    DestroyWindow(bare);
}

// The bar's popup menus, played by the test.
struct FakeMenus {
    // The members are static because the tracker holds plain function pointers, which carry no
    // object. They outlive a test, so the test sets them before use.
    static std::vector<POINT> shown;
    static int ends;
    static POINT cursor;
    static duMenuBar* bar;
    static HWND window;
    static BOOL Track(HMENU, UINT, int x, int y, HWND)
    {
        POINT p = {x, y};
        shown.push_back(p);
        // While the first menu is shown, the fake moves the pointer to the second title and sends
        // the idle message that Windows sends while a menu waits for input. SendMessageW returns
        // once it is handled, so the switch is decided before Track returns. Without the test on
        // the count, the second menu would do all this again.
        if (shown.size() == 1) {
            bar->OnMouseLeave(0, 0);  // leaving the bar keeps the title pressed
            EXPECT_EQ(4, bar->GetTitleState(0));
            RECT second = bar->GetTitleRect(1);
            cursor.x = second.left + 2;
            cursor.y = second.top + 2;
            SendMessageW(window, WM_ENTERIDLE, MSGF_MENU, 0);
        }
        return FALSE;
    }
    static BOOL End()
    {
        ++ends;
        return TRUE;
    }
    static BOOL Cursor(POINT* p)
    {
        *p = cursor;
        return TRUE;
    }
};
std::vector<POINT> FakeMenus::shown;
int FakeMenus::ends = 0;
POINT FakeMenus::cursor = {0, 0};
duMenuBar* FakeMenus::bar = nullptr;
HWND FakeMenus::window = nullptr;

TEST(MenuBarTest, TitlesAndSwitchingWhileASubmenuIsShown)
{
    WindowFixture w(kMenuSkin, {}, L"w");
    duMenuBar* bar = static_cast<duMenuBar*>(w.Find(L"bar"));
    ASSERT_TRUE(bar);
    HMENU menu = CreateMenu();
    HMENU file = CreatePopupMenu(), edit = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, 1, L"Open");
    AppendMenuW(edit, MF_STRING, 2, L"Copy");
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"File");
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), L"Edit");
    bar->SetMenu(menu);
    ASSERT_EQ(2, bar->GetItemCount());

    // Each title is the fixed width plus its text's width as the item style measures it.
    duStyleGroup* style = static_cast<duStyleGroup*>(GetResManager(w.hwnd())->GetResObj(L"title", DU_RES_STYLE));
    ASSERT_TRUE(style);
    SIZE file1 = {0, 0}, edit1 = {0, 0};
    style->GetTextExtent(1, L"File", &file1);
    style->GetTextExtent(1, L"Edit", &edit1);
    RECT second = bar->GetTitleRect(1);
    // Titles touch, and each adds its own 10, so the second starts where the first ends.
    EXPECT_EQ(10 + file1.cx, second.left);
    EXPECT_EQ(10 + file1.cx + 10 + edit1.cx, second.right);
    EXPECT_EQ(24, second.bottom);

    FakeMenus::shown.clear();
    FakeMenus::ends = 0;
    FakeMenus::bar = bar;
    FakeMenus::window = w.hwnd();
    duMenuTracker fake = {FakeMenus::Track, FakeMenus::End, FakeMenus::Cursor};
    SetMenuTracker(&fake);
    // An x of 3 falls in the first title, which is at least 10 wide from x 0. Both menus run
    // inside this call, so the fake can be removed right after it, before it goes out of scope.
    w.Click(3, 5);
    SetMenuTracker(nullptr);
    ASSERT_EQ(2u, FakeMenus::shown.size()) << "the second title opens without another click";
    POINT origin = {0, 0};
    ClientToScreen(w.hwnd(), &origin);
    EXPECT_EQ(origin.x + 0, FakeMenus::shown[0].x);
    EXPECT_EQ(origin.y + 24, FakeMenus::shown[0].y) << "below the bar";
    EXPECT_EQ(origin.x + second.left, FakeMenus::shown[1].x);
    // The one call to End closes the first menu for the switch; the second ends by returning from
    // Track.
    EXPECT_EQ(1, FakeMenus::ends);
    EXPECT_EQ(0, bar->IsTracking());
    EXPECT_EQ(1, bar->GetTitleState(1));

    bar->SetMenu(reinterpret_cast<HMENU>(0x1234));  // not a menu: the titles stay
    EXPECT_EQ(2, bar->GetItemCount());
}

TEST(OutlookBarTest, HeadersStackAroundTheOpenPane)
{
    WindowFixture w(kMenuSkin, {}, L"w");
    duOutlookBar* ob = static_cast<duOutlookBar*>(w.Find(L"ob"));
    duPlugin* pane = w.Find(L"pane");
    ASSERT_TRUE(ob && pane);
    // An index up to the count is accepted, and so are a null text and a null pane; 4 with three
    // items is refused.
    EXPECT_EQ(1, ob->InsertItem(0, L"a", pane));
    EXPECT_EQ(1, ob->InsertItem(1, L"b", nullptr));
    EXPECT_EQ(1, ob->InsertItem(2, nullptr, nullptr));
    EXPECT_EQ(0, ob->InsertItem(4, L"x", nullptr));
    EXPECT_EQ(-1, ob->GetOpenItem());
    ob->OpenItem(0);
    // Three headers of 20 leave 140 of the bar's 200 for the open pane, so the headers below it
    // start at 20 + 140 = 160 and at 180. These tops are measured from the bar, the pane's
    // rectangle from the window.
    const int tops[] = {0, 160, 180};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tops[i], ob->GetHeaderRect(i).top) << i;
    RECT r;
    pane->GetRect(&r);
    EXPECT_EQ(50 + 20, r.top);
    EXPECT_EQ(140, r.bottom - r.top);
    EXPECT_TRUE(pane->IsVisible());

    // A click on the open header must not close it.
    w.Click(10, 50 + 5);  // the open item's header
    EXPECT_EQ(0, ob->GetOpenItem());
    EXPECT_EQ(1, ob->GetItemState(0));
    // While a is open, b's header lies at 160 to 179 in the bar, so 165 hits it. It has no pane,
    // so opening it just hides the first one.
    w.Click(10, 50 + 165);  // b
    EXPECT_EQ(1, ob->GetOpenItem());
    EXPECT_FALSE(pane->IsVisible());
    EXPECT_EQ(1, ob->DeleteItem(1));
    EXPECT_EQ(-1, ob->GetOpenItem()) << "deleting the open item leaves none open";
    EXPECT_EQ(0, ob->DeleteItem(5));
}

}  // namespace
