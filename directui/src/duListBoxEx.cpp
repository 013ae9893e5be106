/*
 * Shows child controls as a vertical list with an optional scroll bar, and lets nodes among those
 * children fold the rows that follow them. Stack gives the visible children their tops and settles
 * the scroll range, and Resize turns this into rectangles shifted by the scroll position. The
 * mouse arrives through a message hook. The hot, pressed and selected children are plain pointers,
 * so their life is checked again after notifications.
 */
#include "duListBoxEx.h"
#include "duAttributes.h"
#include "duLiveSet.h"
#include "duNotify.h"
#include "duScroll.h"
#include "duStyleGroup.h"
#include "duWindowHost.h"

namespace {

bool IsScrollBar(duPlugin* c) { return SameText(c->GetPluginType(), L"scrollbar"); }

}  // namespace

// ---- duListBoxEx ----

duListBoxEx::duListBoxEx()
    : m_scrollPos(0), m_hotItem(nullptr), m_pressItem(nullptr), m_selItem(nullptr),
      m_rightPressed(0), m_active(0)
{
    m_itemStyle[0] = m_vertScrollBar[0] = 0;
}

void DUAPI duListBoxEx::Destroy()
{
    // Unhooked before the delete, so that no later message is passed to a freed object.
    RemoveMessageHook(this);
    delete this;
}

void DUAPI duListBoxEx::SetItemStyle(LPCWSTR name) { CopyName(m_itemStyle, name); }
void DUAPI duListBoxEx::SetVertScrollBar(LPCWSTR name) { CopyName(m_vertScrollBar, name); }

duPlugin* DUAPI duListBoxEx::GetVertScrollBar()
{
    return m_vertScrollBar[0] ? FindPlugin(m_vertScrollBar) : nullptr;
}

duScroll* duListBoxEx::ScrollBar() { return FindScrollBar(this, m_vertScrollBar); }

// Stacks the visible items and fits the scroll bar to their height.
void duListBoxEx::Stack(duScroll* bar)
{
    // Hidden children take no room: heights 20, hidden 30 and 40 give tops 0 and 20 and a content
    // height of 60.
    int y = 0;
    for (duPlugin* c = m_firstChild; c; c = c->GetNextSibling()) {
        if (IsScrollBar(c) || !c->IsVisible())
            continue;
        c->SetPosTop(y);
        c->SetHorzAnchor(3);
        c->SetVertAnchor(3);
        y += c->GetPosHeight();
    }
    if (!bar)
        return;
    int view = RectHeight(m_rect);
    if (view < y) {
        bar->SetVisible(1);
        // Content may have shrunk since the last scroll. With 300 of content, a view of 100 and a
        // position of 250, the position drops to 200, so the last item ends at the bottom edge.
        if (y - view < bar->GetPos())
            bar->SetPos(y - view);
        bar->SetMaxPos(y);
        bar->SetPage(view);
    } else {
        bar->SetVisible(0);
        bar->SetPos(0);
    }
    // Taken back from the bar after the changes above, so the shift in Resize matches what the bar
    // holds.
    m_scrollPos = bar->GetPos();
}

void DUAPI duListBoxEx::RefreshLayout()
{
    duScroll* bar = ScrollBar();
    Stack(bar);
    if (bar)
        Resize(nullptr);
}

void DUAPI duListBoxEx::Resize(const RECT* frame)
{
    PlaceInParent(frame);
    duScroll* bar = ScrollBar();
    if (!bar) {
        for (duPlugin* c = m_firstChild; c; c = c->GetNextSibling())
            c->Resize(nullptr);
        return;
    }
    Stack(bar);
    int width = RectWidth(m_rect);
    RECT content = m_rect;
    // A shown bar narrows the items and moves their frame up: width 200 with a bar of 16 leaves
    // 184, and position 40 puts the frame 40 higher.
    if (bar->IsVisible()) {
        width -= bar->GetPosWidth();
        OffsetRect(&content, 0, -m_scrollPos);
    }
    for (duPlugin* c = m_firstChild; c; c = c->GetNextSibling()) {
        // The bar gets no shifted frame, or it would scroll away with the items.
        if (IsScrollBar(c)) {
            c->Resize(nullptr);
            continue;
        }
        c->SetPosWidth(width);
        c->Resize(&content);
    }
    if (duWindowHost* host = GetWindowHost(m_hwnd))
        host->ForgetHiddenControls();
}

void DUAPI duListBoxEx::OnChildShow(duPlugin*, int) { RefreshLayout(); }

void DUAPI duListBoxEx::OnVScroll(int code, int pos)
{
    if (TakeScrollPos(code, pos, &m_scrollPos, true)) {
        RefreshLayout();
        RedrawPlugin(this, 0);
    }
}

void DUAPI duListBoxEx::OnChildDelete(duPlugin* child)
{
    if (child == m_hotItem)
        m_hotItem = nullptr;
    if (child == m_pressItem)
        m_pressItem = nullptr;
    if (child == m_selItem)
        m_selItem = nullptr;
}

void duListBoxEx::ForgetDead()
{
    if (!IsPluginAlive(m_hotItem))
        m_hotItem = nullptr;
    if (!IsPluginAlive(m_pressItem))
        m_pressItem = nullptr;
    if (!IsPluginAlive(m_selItem))
        m_selItem = nullptr;
}

// Raises a notification; answers false when its handler destroyed the list.
bool duListBoxEx::Notify(int code, duPlugin* wParam, duPlugin* lParam)
{
    NotifyUser(this, code, static_cast<int>(reinterpret_cast<INT_PTR>(wParam)),
               static_cast<int>(reinterpret_cast<INT_PTR>(lParam)));
    // No member may be touched before this test. A caller that gets false has to return at once.
    if (!IsPluginAlive(this))
        return false;
    ForgetDead();
    return true;
}

int DUAPI duListBoxEx::OnHookMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!IsPluginShown(this)) {
        m_active = 0;
        return 0;
    }
    // The casts keep the sign: a low word of 0xFFFB means -5, not 65531.
    POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    bool inside = PtInRect(&m_rect, p) != 0;
    switch (message) {
    case WM_MOUSEMOVE: {
        if (!inside) {
            if (m_hotItem) {
                m_hotItem = nullptr;
                RedrawPlugin(this, 0);
            }
            break;
        }
        duPlugin* found = nullptr;
        for (duPlugin* c = m_firstChild; c && !found; c = c->GetNextSibling()) {
            RECT r;
            c->GetRect(&r);
            if (!IsScrollBar(c) && c->IsVisible() && PtInRect(&r, p))
                found = c;
        }
        // Moving onto another item drops the press: pressing one item and releasing over another
        // selects nothing.
        if (found && found != m_hotItem) {
            m_hotItem = found;
            m_pressItem = nullptr;
            RedrawPlugin(this, 0);
        } else if (!found && m_hotItem) {
            m_hotItem = m_pressItem = nullptr;
            RedrawPlugin(this, 0);
        }
        break;
    }
    case WM_LBUTTONDOWN:
        // Uses the item found by the last mouse move instead of testing the click position.
        // m_active, set here, lets the wheel scroll the list.
        if (IsPluginAlive(m_hotItem)) {
            m_pressItem = m_hotItem;
            RedrawPlugin(this, 0);
            m_active = 1;
        } else {
            m_hotItem = nullptr;
            m_active = 0;
        }
        break;
    case WM_LBUTTONUP:
        if (IsPluginAlive(m_pressItem)) {
            duPlugin* pressed = m_pressItem;
            // The handler gets the old selection and the coming one before m_selItem changes. It
            // may delete the pressed item, so the local copy is tested again before it is stored.
            if (!Notify(DUM_LBEXSELCHANGED, m_selItem, pressed))
                return 0;
            if (IsPluginAlive(pressed))
                m_selItem = pressed;
            RedrawPlugin(this, 0);
        } else {
            m_pressItem = nullptr;
        }
        break;
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEHOVER:
        if (IsPluginAlive(m_hotItem)) {
            Notify(message == WM_MOUSEHOVER ? DUM_LBEXHOVER : DUM_LBEXDBCLICK, m_hotItem, nullptr);
            return 0;
        }
        m_hotItem = nullptr;
        break;
    case WM_RBUTTONDOWN:
        if (inside)
            m_rightPressed = 1;
        break;
    case WM_RBUTTONUP:
        if (inside && m_rightPressed) {
            m_rightPressed = 0;
            // The menu notification also goes out over an empty spot, with a null item. Dead
            // pointers are cleared first so that the handler gets none.
            ForgetDead();
            Notify(DUM_LBEXCONTENTMENU, m_hotItem, nullptr);
            return 0;
        }
        m_rightPressed = 0;
        break;
    case WM_MOUSEWHEEL:
        if (duScroll* bar = m_active ? ScrollBar() : nullptr)
            bar->OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), p.x, p.y);
        break;
    case WM_MOUSELEAVE:
        if (IsPluginAlive(m_hotItem)) {
            m_hotItem = nullptr;
            if (IsPluginAlive(m_pressItem))
                m_pressItem = nullptr;
            RedrawPlugin(this, 0);
        }
        break;
    default:
        break;
    }
    return 0;
}

void DUAPI duListBoxEx::RegisterControlProperty()
{
    DeclareProperty(this, L"itemstyle", DU_PROPERTY_STYLEGROUP, m_itemStyle, 128);
    DeclareProperty(this, L"vertscrollbar", DU_PROPERTY_STRING, m_vertScrollBar, 128);
}

void DUAPI duListBoxEx::OnCreate()
{
    if (duScroll* bar = ScrollBar())
        bar->SetPos(0);
    RefreshLayout();
    AddMessageHook(this);
}

void DUAPI duListBoxEx::DrawObject(HDC dc)
{
    DrawOwnStyle(this, dc);
    duStyleGroup* group =
        static_cast<duStyleGroup*>(GetPluginResource(this, m_itemStyle, DU_RES_STYLE));
    if (!group)
        return;
    // The drawing origin is the list's corner, while GetRect shares the coordinates of m_rect: a
    // list at 100,50 draws an item at 100,70 at 0,20.
    auto relative = [this](duPlugin* c) {
        RECT r;
        c->GetRect(&r);
        OffsetRect(&r, -m_rect.left, -m_rect.top);
        return r;
    };
    for (duPlugin* c = m_firstChild; c; c = c->GetNextSibling()) {
        if (IsScrollBar(c) || !c->IsVisible())
            continue;
        RECT r = relative(c);
        group->Draw(dc, &r, DU_STATE_NORMAL, GetText(), m_alpha);
    }
    if (IsPluginAlive(m_hotItem)) {
        RECT r = relative(m_hotItem);
        group->Draw(dc, &r, m_pressItem ? DU_STATE_PRESS : DU_STATE_OVER, nullptr, m_alpha);
    }
    if (IsPluginAlive(m_selItem)) {
        RECT r = relative(m_selItem);
        group->Draw(dc, &r, DU_STATE_FOCUS, nullptr, m_alpha);
    }
}

// ---- duIMPanelNode ----

duIMPanelNode::duIMPanelNode() : m_expand(0), m_level(0) {}

void DUAPI duIMPanelNode::RegisterControlProperty()
{
    DeclareProperty(this, L"level", DU_PROPERTY_LONG, &m_level, 0);
    DeclareProperty(this, L"expand", DU_PROPERTY_BOOL, &m_expand, 0);
}

void DUAPI duIMPanelNode::OnMouseLDown(int, int)
{
    // States from DU_STATE_CHECKED up mean folded. The press stays in the same half, so the
    // release knows which way to switch.
    SetState(GetState() < DU_STATE_CHECKED ? DU_STATE_PRESS : DU_STATE_CHECKEDPRESS);
    RedrawPlugin(this, 0);
}

void DUAPI duIMPanelNode::OnMouseLUp(int, int)
{
    int state = GetState();
    // A completed press flips the node: pressed unfolded becomes checked and hides its rows,
    // pressed checked becomes normal and shows them. Another state falls back to the resting state
    // of its half without calling Expand.
    if (state & 0xFF00) {
        if (state == DU_STATE_CHECKEDPRESS) {
            SetState(DU_STATE_NORMAL);
            Expand(1);
        } else {
            SetState(DU_STATE_CHECKED);
        }
    } else if (state == DU_STATE_PRESS) {
        SetState(DU_STATE_CHECKED);
        Expand(0);
    } else {
        SetState(DU_STATE_NORMAL);
    }
    RedrawPlugin(this, 0);
}

void DUAPI duIMPanelNode::OnMouseDbClick(int, int)
{
    if (GetState() < DU_STATE_CHECKED) {
        SetState(DU_STATE_CHECKED);
        Expand(0);
    } else {
        SetState(DU_STATE_NORMAL);
        Expand(1);
    }
    RedrawPlugin(this, 0);
}

// The tree is flat: a node's rows are the siblings after it, up to the next node with the same
// level. For nodes of levels 0, 1, 0 with rows between, folding the first hides its rows, the
// level 1 node and that node's rows, and stops at the third.
int DUAPI duIMPanelNode::Expand(int expand)
{
    for (duPlugin* c = GetNextSibling(); c; c = c->GetNextSibling()) {
        if (IsScrollBar(c))
            continue;
        if (SameText(c->GetPluginType(), L"impanelnode") &&
            static_cast<duIMPanelNode*>(c)->GetLevel() == m_level)
            break;
        c->SetVisible(expand ? 1 : 0);
    }
    if (duWindowHost* host = GetWindowHost(m_hwnd))
        host->ForgetHiddenControls();
    // Repeats what the mouse handlers set, so that a direct call to fold also leaves the node
    // checked.
    if (!expand)
        SetState(DU_STATE_CHECKED);
    duPlugin* parent = GetParent();
    if (IsPluginAlive(parent) && SameText(parent->GetPluginType(), L"listboxex")) {
        static_cast<duListBoxEx*>(parent)->RefreshLayout();
        RedrawPlugin(parent, 0);
    }
    return NotifyUser(this, DUM_IMPEXPAND, expand, 0);
}
