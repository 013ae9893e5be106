/*
 * Draws and drives two strips of titles: a bar over the top level of an HMENU, and a stack of
 * headers with at most one open pane between them. In the bar, moving the mouse picks m_hot, and a
 * press opens its popup in a loop that blocks inside the tracker. Meanwhile OnHookMessage watches
 * the cursor; over another title it ends the popup and sets m_switch, so the loop opens the next
 * one. In the header stack, positions follow from which item is open, and drawing and hit testing
 * share the same rectangles.
 */
#include "duMenuBar.h"
#include "duLiveSet.h"
#include "duStyleGroup.h"

namespace {

BOOL SystemTrack(HMENU menu, UINT flags, int x, int y, HWND owner)
{
    return TrackPopupMenu(menu, flags, x, y, 0, owner, nullptr);
}
BOOL SystemEnd() { return EndMenu(); }
BOOL SystemCursor(POINT* p) { return GetCursorPos(p); }

const duMenuTracker kSystemTracker = {SystemTrack, SystemEnd, SystemCursor};
const duMenuTracker* g_tracker = &kSystemTracker;

}  // namespace

// The table is kept by pointer, so it must outlive its use here. Null brings back the system
// functions.
void SetMenuTracker(const duMenuTracker* tracker) { g_tracker = tracker ? tracker : &kSystemTracker; }

// ---- duMenuBar ----

duMenuBar::duMenuBar() : m_fixWidth(0), m_menu(nullptr), m_switch(0), m_tracking(0), m_hot(-1)
{
    m_itemStyle[0] = 0;
}

void DUAPI duMenuBar::Destroy()
{
    RemoveMessageHook(this);
    if (m_menu)
        DestroyMenu(m_menu);
    delete this;
}

void DUAPI duMenuBar::RegisterControlProperty()
{
    DeclareProperty(this, L"itemstyle", DU_PROPERTY_STYLEGROUP, m_itemStyle, 128);
    DeclareProperty(this, L"itemfixwidth", DU_PROPERTY_LONG, &m_fixWidth, 0);
}

// The bar takes ownership of the handle: it is destroyed on the next SetMenu or in Destroy.
void DUAPI duMenuBar::SetMenu(HMENU menu)
{
    if (m_menu)
        DestroyMenu(m_menu);
    m_menu = menu;
    m_hot = -1;
    RebuildItems();
}

// Titles are copied, so a later change to the menu's texts needs another call. Each is cut to 127
// characters.
void DUAPI duMenuBar::RebuildItems()
{
    if (!IsMenu(m_menu))
        return;
    m_items.clear();
    m_hot = -1;
    int count = GetMenuItemCount(m_menu);
    for (int i = 0; i < count; ++i) {
        MenuBarItem item = {i, 1, {0}};
        GetMenuStringW(m_menu, i, item.text, 128, MF_BYPOSITION);
        m_items.push_back(item);
    }
}

int duMenuBar::GetTitleState(int index) const
{
    return index >= 0 && index < static_cast<int>(m_items.size()) ? m_items[index].state : 0;
}

// Widths add up from the left. With m_rect.left 10, m_fixWidth 20 and texts 30 and 45 wide, title
// 0 spans 10 to 60 and title 1 spans 60 to 125. Texts are measured in their current state, so a
// style whose states differ in font can shift the titles after it.
RECT duMenuBar::GetTitleRect(int index)
{
    RECT r = {0, 0, 0, 0};
    if (index < 0 || index >= GetItemCount())
        return r;
    duStyleGroup* style = static_cast<duStyleGroup*>(GetPluginResource(this, m_itemStyle, DU_RES_STYLE));
    int x = m_rect.left;
    for (int i = 0; i <= index; ++i) {
        SIZE text = {0, 0};
        if (style && m_items[i].text[0])
            style->GetTextExtent(m_items[i].state, m_items[i].text, &text);
        int width = m_fixWidth + text.cx;
        if (i == index)
            ::SetRect(&r, x, m_rect.top, x + width, m_rect.bottom);
        x += width;
    }
    return r;
}

int duMenuBar::TitleAt(POINT p)
{
    for (int i = 0; i < GetItemCount(); ++i) {
        RECT r = GetTitleRect(i);
        if (PtInRect(&r, p))
            return i;
    }
    return -1;
}

void duMenuBar::SetTitleState(int index, int state)
{
    if (index >= 0 && index < GetItemCount())
        m_items[index].state = state;
}

void DUAPI duMenuBar::OnMouseMove(int x, int y)
{
    POINT p = {x, y};
    int title = TitleAt(p);
    if (title == m_hot)
        return;
    SetTitleState(m_hot, 1);
    SetTitleState(title, 2);
    m_hot = title;
    RedrawPlugin(this, 1);
}

void duMenuBar::Unhover()
{
    // While a popup is tracked the title stays pressed, even though the mouse has left the bar.
    if (m_hot < 0 || m_tracking)
        return;
    SetTitleState(m_hot, 1);
    m_hot = -1;
    RedrawPlugin(this, 1);
}

void DUAPI duMenuBar::OnMouseLeave(int, int) { Unhover(); }

void DUAPI duMenuBar::OnMouseLDown(int, int)
{
    if (m_hot < 0)
        return;
    SetTitleState(m_hot, 4);
    RedrawPlugin(this, 1);
    do {
        m_tracking = 1;
        // Cleared for each round, so only a switch made by the hook during this popup repeats the
        // loop.
        m_switch = 0;
        RECT r = GetTitleRect(m_hot);
        POINT corner = {r.left, r.bottom};
        ClientToScreen(m_hwnd, &corner);
        HMENU sub = GetSubMenu(m_menu, m_items[m_hot].position);
        if (!sub)
            break;
        g_tracker->track(sub, TPM_LEFTBUTTON, corner.x, corner.y, m_hwnd);
        // The command chosen may have destroyed the bar or its window.
        if (!IsPluginAlive(this))
            return;
    } while (m_switch && m_hot >= 0);
    // This must precede Unhover, which does nothing while m_tracking is set.
    m_tracking = 0;
    Unhover();
}

int DUAPI duMenuBar::OnHookMessage(HWND, UINT message, WPARAM wParam, LPARAM)
{
    if (message != WM_ENTERIDLE || wParam != MSGF_MENU || !m_tracking)
        return 0;
    POINT p;
    RECT window;
    if (!g_tracker->cursor(&p) || !GetWindowRect(m_hwnd, &window))
        return 0;
    p.x -= window.left;
    p.y -= window.top;
    int title = TitleAt(p);
    if (title < 0 || title == m_hot)
        return 0;
    // Ending the popup lets the blocked track call return once this handler is done, and by then
    // m_hot names the title to open next.
    m_switch = 1;
    g_tracker->end();
    SetTitleState(m_hot, 1);
    SetTitleState(title, 4);
    m_hot = title;
    RedrawPlugin(this, 1);
    return 0;
}

void DUAPI duMenuBar::DrawObject(HDC dc)
{
    RECT whole = {0, 0, RectWidth(m_rect), RectHeight(m_rect)};
    DrawPluginStyle(this, GetStyle(), dc, &whole, GetState(), GetText(), GetAlpha());
    if (!GetPluginResource(this, m_itemStyle, DU_RES_STYLE))
        return;
    for (int i = 0; i < GetItemCount(); ++i) {
        RECT r = GetTitleRect(i);
        // Title rectangles share the coordinates of m_rect, while the device context starts at the
        // bar's own corner.
        OffsetRect(&r, -m_rect.left, -m_rect.top);
        DrawPluginStyle(this, m_itemStyle, dc, &r, m_items[i].state, m_items[i].text, GetAlpha());
    }
}

// ---- duOutlookBar ----

duOutlookBar::duOutlookBar() : m_itemHeight(0) { m_itemStyle[0] = 0; }

void DUAPI duOutlookBar::RegisterControlProperty()
{
    DeclareProperty(this, L"itemstyle", DU_PROPERTY_STYLEGROUP, m_itemStyle, 128);
    DeclareProperty(this, L"itemheight", DU_PROPERTY_LONG, &m_itemHeight, 0);
}

// An index equal to the count appends. The new item starts closed, and its pane is neither moved
// nor hidden here.
int DUAPI duOutlookBar::InsertItem(int index, LPCWSTR caption, duPlugin* pane)
{
    if (index < 0 || index > GetItemCount())
        return 0;
    OutlookBarItem item = {caption ? caption : L"", 1, pane, 0};
    m_items.insert(m_items.begin() + index, item);
    return 1;
}

LPCWSTR DUAPI duOutlookBar::GetItemText(int index)
{
    return Valid(index) ? m_items[index].caption.c_str() : nullptr;
}

void DUAPI duOutlookBar::SetItemText(int index, LPCWSTR text)
{
    if (Valid(index))
        m_items[index].caption = text ? text : L"";
}

duPlugin* DUAPI duOutlookBar::GetItemPane(int index) { return Valid(index) ? m_items[index].pane : nullptr; }

void DUAPI duOutlookBar::SetItemPane(int index, duPlugin* pane)
{
    if (Valid(index))
        m_items[index].pane = pane;
}

// The pane is hidden but not destroyed. Deleting the open item leaves none open, so the headers
// close up at the top.
int DUAPI duOutlookBar::DeleteItem(int index)
{
    if (!Valid(index))
        return 0;
    if (IsPluginAlive(m_items[index].pane))
        SetPluginVisible(m_items[index].pane, 0);
    m_items.erase(m_items.begin() + index);
    return 1;
}

// A pane deleted elsewhere is forgotten, so the bar never shows or moves a freed control.
void DUAPI duOutlookBar::OnChildDelete(duPlugin* child)
{
    for (OutlookBarItem& item : m_items)
        if (item.pane == child)
            item.pane = nullptr;
}

int DUAPI duOutlookBar::GetOpenItem()
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (m_items[i].open)
            return i;
    return -1;
}

// Headers up to the open one stack from the top, the rest from the bottom. With height 300,
// m_itemHeight 20, four items and item 1 open, the tops are 0, 20, 260 and 280.
RECT duOutlookBar::GetHeaderRect(int index)
{
    RECT r = {0, 0, 0, 0};
    if (!Valid(index))
        return r;
    int open = GetOpenItem();
    int count = GetItemCount();
    int top = open >= 0 && index > open ? RectHeight(m_rect) - m_itemHeight * (count - index)
                                        : index * m_itemHeight;
    ::SetRect(&r, 0, top, RectWidth(m_rect), top + m_itemHeight);
    return r;
}

// Closes everything first, so an invalid index such as -1 collapses the bar. OnMouseLUp redraws
// the headers afterwards.
void DUAPI duOutlookBar::OpenItem(int index)
{
    for (OutlookBarItem& item : m_items) {
        item.open = 0;
        if (IsPluginAlive(item.pane))
            SetPluginVisible(item.pane, 0);
    }
    if (!Valid(index))
        return;
    OutlookBarItem& item = m_items[index];
    item.open = 1;
    if (!IsPluginAlive(item.pane))
        return;
    // The pane fills the gap between the two stacks: in the example of GetHeaderRect it starts at
    // 40 and is 220 high, ending at 260 where header 2 begins.
    item.pane->SetPosTop((index + 1) * m_itemHeight);
    item.pane->SetPosHeight(RectHeight(m_rect) - GetItemCount() * m_itemHeight);
    item.pane->Resize(&m_rect);
    SetPluginVisible(item.pane, 1);
}

int duOutlookBar::HeaderAt(int x, int y)
{
    POINT p = {x - m_rect.left, y - m_rect.top};
    for (int i = 0; i < GetItemCount(); ++i) {
        RECT r = GetHeaderRect(i);
        if (PtInRect(&r, p))
            return i;
    }
    return -1;
}

void DUAPI duOutlookBar::OnMouseMove(int x, int y)
{
    int under = HeaderAt(x, y);
    bool changed = false;
    for (int i = 0; i < GetItemCount(); ++i) {
        int& state = m_items[i].state;
        if (i == under && state == 1) {
            state = 2;
            changed = true;
        } else if (i != under && state != 1) {
            // A pressed header also drops back when the pointer leaves it, so releasing the button
            // elsewhere opens nothing.
            state = 1;
            changed = true;
        }
    }
    if (changed)
        RedrawPlugin(this, 1);
}

void DUAPI duOutlookBar::OnMouseLDown(int x, int y)
{
    int under = HeaderAt(x, y);
    // Only a header already marked by a mouse move can be pressed.
    if (Valid(under) && m_items[under].state == 2) {
        m_items[under].state = 4;
        RedrawPlugin(this, 1);
    }
}

void DUAPI duOutlookBar::OnMouseLUp(int x, int y)
{
    int under = HeaderAt(x, y);
    if (!Valid(under) || m_items[under].state != 4)
        return;
    m_items[under].state = 1;
    // Clicking the open header does not close it.
    if (!m_items[under].open)
        OpenItem(under);
    RedrawPlugin(this, 1);
}

void DUAPI duOutlookBar::OnMouseLeave(int, int)
{
    bool changed = false;
    for (OutlookBarItem& item : m_items) {
        changed = changed || item.state != 1;
        item.state = 1;
    }
    if (changed)
        RedrawPlugin(this, 1);
}

void DUAPI duOutlookBar::DrawObject(HDC dc)
{
    RECT whole = {0, 0, RectWidth(m_rect), RectHeight(m_rect)};
    DrawPluginStyle(this, GetStyle(), dc, &whole, DU_STATE_ALL, GetText(), GetAlpha());
    if (!GetPluginResource(this, m_itemStyle, DU_RES_STYLE))
        return;
    for (int i = 0; i < GetItemCount(); ++i) {
        RECT r = GetHeaderRect(i);
        DrawPluginStyle(this, m_itemStyle, dc, &r, m_items[i].state, m_items[i].caption.c_str(), GetAlpha());
    }
}
