/*
 * Builds a combo box on top of duEdit: the edit part shows the text, m_items holds the choices,
 * and a separate popup window shows them in a list box. OpenDropDown creates that window with the
 * combo as its creation parameter, DropDownProc keeps the pointer and fills the list, Unroll
 * animates it, and RunDropDownLoop pumps messages until it closes. A pick in the list comes back
 * as WM_DUNOTIFY, which sets the text and raises m_closeFlag so that the loop ends. Notification
 * handlers may destroy the combo, so code that goes on after a call that can notify tests
 * IsPluginAlive first.
 */
#include "duComboBox.h"
#include "DirectUI.h"
#include "duAttributes.h"
#include "duLiveSet.h"
#include "duNotify.h"
#include "duWindowHost.h"
#include "duWindowManager.h"

namespace {

const wchar_t kDropDownClass[] = L"DUCOMBOXLISTBOXWND";
const int kDropDownId = 1001;
const int kUnrollSteps = 6;
const DWORD kUnrollBudgetMs = 200;
// Pause in milliseconds after each unroll frame, shared by all combos. Six frames of 40 come to
// 240, more than kUnrollBudgetMs, so the last frame may be replaced by the jump to full size in
// Unroll.
int g_unrollStep = 40;

// Climbs to the first window without WS_CHILD, because the result is compared with
// GetActiveWindow, which reports top-level windows.
HWND TopLevelOf(HWND hwnd)
{
    while (hwnd && (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD)) {
        HWND parent = GetParent(hwnd);
        // A child without a parent ends the climb and is returned itself, so a non-null argument
        // never yields null.
        if (!parent)
            break;
        hwnd = parent;
    }
    return hwnd;
}

// The window can outlive the combo whose pointer it stores, so the pointer is tested before each
// use. Null sends the message to DefWindowProcW.
duComboBox* ComboOf(HWND hwnd)
{
    duComboBox* combo = reinterpret_cast<duComboBox*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return IsPluginAlive(combo) ? combo : nullptr;
}

// Looks the list up by name on each call instead of caching it, and checks the type before the
// cast, since the template decides what control carries that name.
duListBox* DropDownList(HWND hwnd, duComboBox* combo)
{
    duWindowHost* host = GetWindowHost(hwnd);
    duPlugin* list = host ? host->FindPlugin(combo->GetListBoxName()) : nullptr;
    return IsPluginAlive(list) && SameText(list->GetPluginType(), L"listbox")
               ? static_cast<duListBox*>(list)
               : nullptr;
}

// Runs inside WM_CREATE, and its result is the result of that message: -1 makes CreateWindowExW
// fail and return null, 0 lets the window live.
int FillDropDown(HWND hwnd, const CREATESTRUCTW* cs, duComboBox* combo)
{
    duWindowHost* comboHost = GetWindowHost(combo->GetHwnd());
    duWindowManager* manager = comboHost ? comboHost->GetWindowManager() : nullptr;
    if (!manager)
        return 0;
    if (!AttachWindow(manager, hwnd, combo->GetWindowName()))
        return -1;
    // Attaching places the window as the template says; the drop-down keeps its own place.
    SetWindowPos(hwnd, nullptr, cs->x, cs->y, cs->cx, cs->cy, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client;
    GetClientRect(hwnd, &client);
    duWindowHost* host = GetWindowHost(hwnd);
    duPlugin* root = host ? host->FindPlugin(combo->GetWindowName()) : nullptr;
    if (!IsPluginAlive(root))
        return -1;
    // The root control is stretched to the client area before Resize, so that the layout works
    // from the real popup size and not from the template's.
    root->SetPosWidth(client.right);
    root->SetPosHeight(client.bottom);
    root->Resize(nullptr);
    duListBox* list = DropDownList(hwnd, combo);
    if (!list)
        return -1;
    list->SetDropDownMode(1);
    for (int i = 0; i < combo->GetCount(); ++i) {
        if (!list->InsertItem(-1, combo->GetItemText(i), combo->GetItemIcon(i)))
            continue;
        // A successful insert at -1 puts the row last, so its index is the count less one. Skipped
        // items therefore don't shift the icon settings of later ones.
        int row = list->GetCount() - 1;
        int values[4] = {combo->GetItemIconX(i), combo->GetItemIconY(i),
                         combo->GetItemIconWidth(i), combo->GetItemIconHeight(i)};
        // Positions 0 to 3 stand for x, y, width and height. A value still at the marker set by
        // InsertItem takes the list's own default, while the others are kept.
        for (int k = 0; k < 4; ++k)
            if (values[k] == DU_COMBO_DEFAULT_ICON)
                values[k] = list->GetDefaultIcon(k);
        list->SetItemIconX(row, values[0]);
        list->SetItemIconY(row, values[1]);
        list->SetItemIconWidth(row, values[2]);
        list->SetItemIconHeight(row, values[3]);
        list->SetItemDisable(row, combo->IsItemDisable(i));
    }
    SetPluginFocus(list, 1);
    return 0;
}

}  // namespace

// WM_NCCREATE arrives before WM_CREATE, so the combo pointer is already in the user data when
// FillDropDown needs it.
LRESULT CALLBACK DropDownProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const CREATESTRUCTW* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        duPlugin* combo = static_cast<duPlugin*>(cs->lpCreateParams);
        if (IsPluginAlive(combo))
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(combo));
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    duComboBox* combo = ComboOf(hwnd);
    if (!combo)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_CREATE:
        return FillDropDown(hwnd, reinterpret_cast<const CREATESTRUCTW*>(lParam), combo);
    // A press anywhere but on the vertical scroll bar asks the loop to close. That includes
    // presses outside the popup, since RunDropDownLoop forwards them here.
    case WM_LBUTTONDOWN: {
        duListBox* list = DropDownList(hwnd, combo);
        if (!list)
            break;
        duPlugin* bar = list->GetVertScrollBar();
        RECT r;
        // The casts to short keep negative coordinates, which occur when the mouse is left of or
        // above the popup.
        POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        GetPluginRect(bar, &r);
        if (!IsPluginAlive(bar) || !PtInRect(&r, p))
            combo->SetCloseFlag(1);
        break;
    }
    case WM_DUNOTIFY: {
        duPlugin* control = reinterpret_cast<duPlugin*>(wParam);
        const DUNOTIFY* note = reinterpret_cast<const DUNOTIFY*>(lParam);
        duListBox* list = DropDownList(hwnd, combo);
        if (!list || control != list || !note || note->code != DUM_LBSELCHANGED)
            break;
        int chosen = note->lParam;
        // Copied out of the list because the text must survive the handlers that SetText runs. A
        // null text becomes an empty one.
        std::wstring text = list->GetItemText(chosen) ? list->GetItemText(chosen) : L"";
        // Set before SetText, so a handler of the edit change already reads the new index.
        combo->m_curSel = chosen;
        combo->SetText(text.c_str());
        if (!IsPluginAlive(combo))
            return 0;
        combo->SetCloseFlag(1);
        // Comes last because this handler may destroy the combo too; nothing touches it
        // afterwards.
        NotifyUser(combo, DUM_COMBOSELCHANGE, chosen, 0);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Zero is accepted and means no pause; a negative value restores 40.
void duComboBox::SetUnrollStep(int milliseconds) { g_unrollStep = milliseconds >= 0 ? milliseconds : 40; }

duComboBox::duComboBox()
    : m_windowHeight(0), m_curSel(-1), m_dropDown(nullptr), m_closeFlag(0)
{
    m_window[0] = m_listBox[0] = 0;
}

// m_dropDown is cleared before the window is destroyed, and the hook is removed before the delete
// so that no hook entry keeps a dangling pointer.
void DUAPI duComboBox::Destroy()
{
    // The drop-down's own controls die with its window; its loop sees this control gone.
    HWND drop = m_dropDown;
    m_dropDown = nullptr;
    if (drop && IsWindow(drop))
        DestroyWindow(drop);
    RemoveMessageHook(this);
    delete this;
}

int DUAPI duComboBox::InsertItem(int index, LPCWSTR text, LPCWSTR icon)
{
    duListBoxItem* item = m_items.Insert(index);
    if (!item)
        return 0;
    // Marks the icon geometry as unset; FillDropDown swaps the marker for the list's defaults.
    item->iconX = item->iconY = item->iconWidth = item->iconHeight = DU_COMBO_DEFAULT_ICON;
    item->icon = icon ? icon : L"";
    item->text = text ? text : L"";
    return 1;
}

// The items go first, then the text. SetText notifies, so m_curSel is written only if the combo
// survived.
void DUAPI duComboBox::ResetContent()
{
    m_items.Clear();
    SetText(L"");
    if (IsPluginAlive(this))
        m_curSel = -1;
}

LPCWSTR DUAPI duComboBox::GetItemText(int i) { return m_items.GetText(i, &duListBoxItem::text); }
int DUAPI duComboBox::SetItemText(int i, LPCWSTR t) { return m_items.SetText(i, &duListBoxItem::text, t); }
LPCWSTR DUAPI duComboBox::GetItemIcon(int i) { return m_items.GetText(i, &duListBoxItem::icon); }
int DUAPI duComboBox::SetItemIcon(int i, LPCWSTR t) { return m_items.SetText(i, &duListBoxItem::icon, t); }

// Accepts -1 for no selection; an index out of range or equal to the current one does nothing and
// sends nothing. During SetText's notifications m_curSel still holds the old index.
// DUM_COMBOSELCHANGE isn't sent from here, only for a pick in the popup.
void DUAPI duComboBox::SetCurSel(int index)
{
    if (index < -1 || index >= m_items.Count() || index == m_curSel)
        return;
    // The item's text is copied first: a handler of the change may delete items.
    std::wstring text = index == -1 ? L"" : m_items.At(index)->text;
    SetText(text.c_str());
    if (IsPluginAlive(this))
        m_curSel = index;
}

// Returns the item count after the insert, not an index: the first item in an empty combo gives 1.
// Failure gives -1.
int DUAPI duComboBox::AddItem(LPCWSTR text, LPCWSTR icon)
{
    return InsertItem(-1, text, icon) ? m_items.Count() : -1;
}

// The comparison is exact, including case, and the first of several equal texts wins.
int DUAPI duComboBox::FindItem(LPCWSTR text)
{
    if (!text)
        return -1;
    for (int i = 0; i < m_items.Count(); ++i)
        if (m_items.At(i)->text == text)
            return i;
    return -1;
}

int DUAPI duComboBox::SelectItem(LPCWSTR text)
{
    int index = FindItem(text);
    if (index >= 0)
        SetCurSel(index);
    return index;
}

// In a read-only combo the whole surface opens the list; otherwise the text area places the caret.
// OpenDropDown returns only after the popup has closed, when the combo may be gone, so nothing may
// follow it here.
void DUAPI duComboBox::OnMouseLDown(int x, int y)
{
    if (!m_readOnly && InTextArea(x, y))
        duEdit::OnMouseLDown(x, y);
    else
        OpenDropDown();
}

void DUAPI duComboBox::OnMouseDbClick(int x, int y)
{
    if (!m_readOnly)
        duEdit::OnMouseDbClick(x, y);
}

int DUAPI duComboBox::OnSetFocus(duPlugin* previous)
{
    return m_readOnly ? 0 : duEdit::OnSetFocus(previous);
}

void DUAPI duComboBox::OnKeyDown(int key, int repeat, int flags)
{
    if (key != VK_UP && key != VK_DOWN) {
        duEdit::OnKeyDown(key, repeat, flags);
        return;
    }
    int count = m_items.Count();
    if (count == 0)
        return;
    // The index is held within 0 to count - 1. With three items and no selection, Down gives 0 and
    // Up gives -2, raised to 0; at 2, Down gives 3, lowered to 2, and SetCurSel ignores it.
    int next = key == VK_UP ? m_curSel - 1 : m_curSel + 1;
    next = next > count - 1 ? count - 1 : next;
    next = next < 0 ? 0 : next;
    SetCurSel(next);
    if (IsPluginAlive(this))
        RedrawPlugin(this, 0);
}

int DUAPI duComboBox::OnSetCursor()
{
    return m_readOnly ? duPlugin::OnSetCursor() : duEdit::OnSetCursor();
}

void DUAPI duComboBox::RegisterControlProperty()
{
    duEdit::RegisterControlProperty();
    DeclareProperty(this, L"window", DU_PROPERTY_STRING, m_window, 128);
    DeclareProperty(this, L"windowheight", DU_PROPERTY_LONG, &m_windowHeight, 0);
    DeclareProperty(this, L"listbox", DU_PROPERTY_STRING, m_listBox, 128);
}

void DUAPI duComboBox::OnCreate() { duEdit::OnCreate(); }

// Shrinks the popup to its items, with m_windowHeight as the upper limit and as the answer when
// there are no items, no template or no list box in it. With itemheight 20, top 2 and bottom 2,
// five items want 104; against a limit of 200 that is used, while fifteen items want 304 and get
// 200.
int duComboBox::DropDownHeight()
{
    int count = m_items.Count();
    if (count == 0)
        return m_windowHeight;
    duWindowHost* host = GetWindowHost(m_hwnd);
    duWindowManager* manager = host ? host->GetWindowManager() : nullptr;
    TiXmlElement* window = manager ? manager->FindWindowTemplate(m_window) : nullptr;
    if (!window)
        return m_windowHeight;
    for (TiXmlElement* child = XmlFirstChild(window); child; child = XmlNextSibling(child)) {
        if (!SameText(XmlTag(child).c_str(), L"listbox"))
            continue;
        // Computed in 64 bits so that a large item count can't overflow the product.
        long long wanted = static_cast<long long>(ReadIntAttribute(child, L"itemheight")) * count +
                           ReadIntAttribute(child, L"top") + ReadIntAttribute(child, L"bottom");
        return wanted < m_windowHeight ? static_cast<int>(wanted) : m_windowHeight;
    }
    return m_windowHeight;
}

void duComboBox::Unroll(HWND drop, int x, int y, int width, int height)
{
    const UINT show = SWP_SHOWWINDOW | SWP_NOACTIVATE;
    if (height <= 6) {
        SetWindowPos(drop, HWND_TOPMOST, 0, 0, 0, 0, show | SWP_NOMOVE | SWP_NOSIZE);
        return;
    }
    // Rounded up so that five steps reach the full height: 100 gives a step of 21 and heights 21,
    // 42, 63, 84 and 100.
    int step = height / 5 + 1;
    int shown = 0;
    DWORD start = GetTickCount();
    for (int i = 0; i < kUnrollSteps; ++i) {
        shown = shown + step > height ? height : shown + step;
        // When painting is slow the rest of the animation is skipped. The unsigned difference
        // stays right when the tick count wraps.
        if (GetTickCount() - start > kUnrollBudgetMs) {
            SetWindowPos(drop, HWND_TOPMOST, x, y, width, height, show);
            return;
        }
        SetWindowPos(drop, HWND_TOPMOST, 0, 0, width, shown, show | SWP_NOMOVE);
        // No messages are dispatched during the animation, so the frame must be painted here,
        // before the sleep.
        RedrawWindow(drop, nullptr, nullptr, RDW_UPDATENOW | RDW_INTERNALPAINT);
        Sleep(g_unrollStep);
    }
}

// The liveness test must stay first, because m_closeFlag is a member of an object that may be
// gone. Activating another window also closes the popup.
bool duComboBox::StillOpen(HWND drop, HWND top)
{
    return IsPluginAlive(this) && !m_closeFlag && IsWindow(drop) && GetActiveWindow() == top;
}

// A nested modal loop. Returns false when the combo was destroyed meanwhile, and the caller must
// then leave its members alone.
bool duComboBox::RunDropDownLoop(HWND drop)
{
    HWND top = TopLevelOf(m_hwnd);
    bool quit = false;
    WPARAM exitCode = 0;
    MSG msg;
    while (StillOpen(drop, top)) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        // This loop has taken WM_QUIT out of the queue, so it is posted again below with its exit
        // code for the outer loop.
        if (got == 0) {
            quit = true;
            exitCode = msg.wParam;
            break;
        }
        if (got == -1)
            break;
        UINT m = msg.message;
        if (m >= WM_NCLBUTTONDOWN && m <= WM_NCMBUTTONDBLCLK)
            break;
        // Client mouse messages for any window of the thread are converted to popup coordinates
        // and sent to the popup, which is how a click outside reaches DropDownProc.
        if (m >= WM_MOUSEMOVE && m <= WM_MBUTTONDBLCLK) {
            POINT p = {static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
            MapWindowPoints(msg.hwnd, drop, &p, 1);
            SendMessageW(drop, m, msg.wParam, MAKELPARAM(p.x, p.y));
            continue;
        }
        // Keys go straight to the popup without TranslateMessage, so typing makes no WM_CHAR for
        // the edit part. Wheel and non-client positions are screen coordinates and need no
        // mapping.
        if (m == WM_NCMOUSEMOVE || (m >= WM_KEYDOWN && m <= WM_SYSDEADCHAR) || m == WM_MOUSEWHEEL) {
            SendMessageW(drop, m, msg.wParam, msg.lParam);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (IsWindow(drop))
        DestroyWindow(drop);
    if (quit)
        PostQuitMessage(static_cast<int>(exitCode));
    return IsPluginAlive(this) != 0;
}

void duComboBox::OpenDropDown()
{
    SetState(DU_STATE_PRESS);
    RedrawPlugin(this, 0);
    WNDCLASSW wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = DropDownProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kDropDownClass;
    RegisterClassW(&wc);  // fails harmlessly once the class exists

    POINT at = {m_rect.left, m_rect.bottom};
    ClientToScreen(m_hwnd, &at);
    int width = RectWidth(m_rect), height = DropDownHeight();
    // With WS_CHILD the HMENU argument is a control id. A child window doesn't become the active
    // window, so the GetActiveWindow test in StillOpen can hold while the popup is up.
    HWND drop = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kDropDownClass, L"", WS_CHILD,
                                at.x, at.y, width, height, GetDesktopWindow(),
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kDropDownId)),
                                wc.hInstance, this);
    if (!drop || !IsPluginAlive(this))
        return;
    // From here on Destroy can find the popup and close it.
    m_dropDown = drop;
    Unroll(drop, at.x, at.y, width, height);
    if (!RunDropDownLoop(drop))
        return;
    // Reset after the loop, so that the next popup doesn't close at once.
    m_closeFlag = 0;
    m_dropDown = nullptr;
    SetState(DU_STATE_NORMAL);
    RedrawPlugin(this, 0);
}
