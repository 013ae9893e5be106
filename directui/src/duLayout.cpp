/*
 * Arranges child controls, either by one of seven layout types or, in duGridLayout, on a grid of
 * fixed-size cells. The duLayout types write a child's position and then call its Resize, because
 * the next child is often placed from the rectangle that results. Layout runs on creation, and in
 * duLayout again whenever it is resized or a direct child is shown, hidden or resized. With
 * m_alwaysHot set, a message hook also tracks the mouse to switch between the normal and hot
 * states.
 */
#include "duLayout.h"
#include "duAttributes.h"
#include "duLiveSet.h"
#include <vector>

namespace {

// Collects the visible children in sibling order. Hidden ones therefore take no space in rows,
// fills and wraps.
std::vector<duPlugin*> VisibleChildren(duPlugin* parent)
{
    std::vector<duPlugin*> out;
    for (duPlugin* c = parent->GetFirstChild(); c && IsPluginAlive(c); c = c->GetNextSibling())
        if (c->IsVisible())
            out.push_back(c);
    return out;
}

RECT RectOf(duPlugin* c)
{
    RECT r;
    c->GetRect(&r);
    return r;
}

}  // namespace

duLayout::duLayout() : m_type(0), m_startX(0), m_startY(0), m_xSpace(0), m_ySpace(0), m_alwaysHot(0) {}

void DUAPI duLayout::Destroy()
{
    // The hook goes first, so that no registration is left pointing at the deleted object.
    RemoveMessageHook(this);
    delete this;
}

void DUAPI duLayout::RegisterControlProperty()
{
    DeclareProperty(this, L"type", DU_PROPERTY_LONG, &m_type, 0);
    DeclareProperty(this, L"startx", DU_PROPERTY_LONG, &m_startX, 0);
    DeclareProperty(this, L"starty", DU_PROPERTY_LONG, &m_startY, 0);
    DeclareProperty(this, L"xspace", DU_PROPERTY_LONG, &m_xSpace, 0);
    DeclareProperty(this, L"yspace", DU_PROPERTY_LONG, &m_ySpace, 0);
    DeclareProperty(this, L"alwayshot", DU_PROPERTY_BOOL, &m_alwaysHot, 0);
}

void DUAPI duLayout::OnCreate()
{
    AdjustLayout();
    if (m_alwaysHot)
        AddMessageHook(this);
}

void DUAPI duLayout::Resize(const RECT* frame)
{
    if (!PlaceInParent(frame) && m_hwnd)
        GetClientRect(m_hwnd, &m_rect);
    // These types resize the visible children while placing them. Any other type has no
    // arrangement of its own and just passes the resize on to every child.
    if (m_type >= 1 && m_type <= 7) {
        AdjustLayout();
        return;
    }
    for (duPlugin* c = m_firstChild; c; c = c->GetNextSibling())
        c->Resize(nullptr);
}

void DUAPI duLayout::AdjustLayout()
{
    switch (m_type) {
    case 1: LayoutRow(false, false); break;
    case 2: LayoutRow(false, true); break;
    case 3: LayoutRow(true, false); break;
    case 4: LayoutRow(true, true); break;
    case 5: LayoutFill(false); break;
    case 6: LayoutFill(true); break;
    case 7: LayoutWrap(); break;
    default: break;
    }
}

// Places children one after another along one axis and leaves the other axis alone. Forward, each
// offset comes from the previous child's actual edge; from the end, the list is walked backwards
// so that the last child takes the outermost place.
void duLayout::LayoutRow(bool vertical, bool fromEnd)
{
    const RECT R = m_rect;
    std::vector<duPlugin*> children = VisibleChildren(this);
    int start = vertical ? m_startY : m_startX;
    int space = vertical ? m_ySpace : m_xSpace;
    if (!fromEnd) {
        duPlugin* prev = nullptr;
        for (duPlugin* c : children) {
            // The previous child's rectangle is read after its Resize, so its real extent counts.
            // A right edge 50 pixels in with a space of 5 puts the next child at 55.
            int offset = prev ? (vertical ? RectOf(prev).bottom - R.top : RectOf(prev).right - R.left) + space
                              : start;
            if (vertical) {
                c->SetPosTop(offset);
                c->SetVertAnchor(0);
            } else {
                c->SetPosLeft(offset);
                c->SetHorzAnchor(0);
            }
            c->Resize(&R);
            prev = c;
        }
        return;
    }
    duPlugin* next = nullptr;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        duPlugin* c = *it;
        RECT r = RectOf(c);
        int size = vertical ? RectHeight(r) : RectWidth(r);
        // Offsets from the end are negative. With start 5 and space 10, a last child 40 wide gets
        // -45 and the one before it, 30 wide, gets -45 - 10 - 30 = -85.
        int offset = next ? (vertical ? next->GetPosTop() : next->GetPosLeft()) - space - size
                          : -(size + start);
        if (vertical) {
            c->SetPosTop(offset);
            c->SetVertAnchor(0);
        } else {
            c->SetPosLeft(offset);
            c->SetHorzAnchor(0);
        }
        c->Resize(&R);
        next = c;
    }
}

// Shares the space along one axis equally among the visible children, after taking off the start
// offset and the gaps between them.
void duLayout::LayoutFill(bool vertical)
{
    const RECT R = m_rect;
    std::vector<duPlugin*> children = VisibleChildren(this);
    int n = static_cast<int>(children.size());
    // Without this return the divisions by n below would divide by zero.
    if (n == 0)
        return;
    int space = vertical ? m_ySpace : m_xSpace;
    int start = vertical ? m_startY : m_startX;
    int total = (vertical ? RectHeight(R) : RectWidth(R)) - (n - 1) * space - start;
    duPlugin* prev = nullptr;
    for (int i = 0; i < n; ++i) {
        duPlugin* c = children[i];
        // The remainder goes out one pixel at a time to the first children. Width 112, start 2,
        // space 5 and three children leave 100, split into 34, 33 and 33.
        int size = total / n + (i < total % n ? 1 : 0);
        int offset = prev ? (vertical ? RectOf(prev).bottom - R.top : RectOf(prev).right - R.left) + space
                          : start;
        if (vertical) {
            c->SetPosHeight(size);
            c->SetPosTop(offset);
            c->SetVertAnchor(0);
        } else {
            c->SetPosWidth(size);
            c->SetPosLeft(offset);
            c->SetHorzAnchor(0);
        }
        c->Resize(&R);
        prev = c;
    }
}

// Flows children from left to right and starts a new row when one passes the right edge. rowBottom
// is the lowest bottom edge so far in window coordinates, while the positions set on children are
// relative to R, hence the subtractions of R.top and R.left.
void duLayout::LayoutWrap()
{
    const RECT R = m_rect;
    int rowBottom = R.top + m_startY;
    duPlugin* prev = nullptr;
    for (duPlugin* c : VisibleChildren(this)) {
        if (prev) {
            c->SetPosTop(prev->GetPosTop());
            c->SetPosLeft(RectOf(prev).right - R.left + m_xSpace);
        } else {
            c->SetPosTop(m_startY);
            c->SetPosLeft(m_startX);
        }
        c->Resize(&R);
        // Whether a child fits is known only after Resize, so it is first tried beside its
        // neighbour and then moved down. A child too wide for any row is moved once and accepted
        // there.
        if (RectOf(c).right > R.right) {
            c->SetHorzAnchor(0);
            c->SetVertAnchor(0);
            c->SetPosTop(rowBottom - R.top + (c == m_firstChild ? 0 : m_ySpace));
            c->SetPosLeft(m_startX);
            c->Resize(&R);
        }
        if (RectOf(c).bottom > rowBottom)
            rowBottom = RectOf(c).bottom;
        prev = c;
    }
}

void DUAPI duLayout::OnChildShow(duPlugin* child, int)
{
    if (IsPluginAlive(child) && child->GetParent() == this)
        AdjustLayout();
}

void DUAPI duLayout::OnChildResize(duPlugin* child)
{
    if (IsPluginAlive(child) && child->GetParent() == this) {
        AdjustLayout();
        ::RedrawPlugin(this, 1);
    }
}

int DUAPI duLayout::OnHookMessage(HWND, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_MOUSEMOVE || !IsPluginShown(this))
        return 0;
    // The casts to short keep the sign: a coordinate of -1 would otherwise read as 65535.
    POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    bool inside = PtInRect(&m_rect, pt) != 0;
    int state = GetState();
    // Only the normal and hot states are exchanged here, so a pressed or disabled layout keeps its
    // state. Redrawing on a change alone avoids a repaint for every mouse move.
    if (inside && state == DU_STATE_NORMAL) {
        SetState(DU_STATE_OVER);
        ::RedrawPlugin(this, 1);
    } else if (!inside && state == DU_STATE_OVER) {
        SetState(DU_STATE_NORMAL);
        ::RedrawPlugin(this, 1);
    }
    return 0;
}

void DUAPI duLayout::SetAlwaysHot(int on)
{
    if (on == m_alwaysHot)
        return;
    bool wasOn = m_alwaysHot != 0;
    m_alwaysHot = on;
    if (on && !wasOn)
        AddMessageHook(this);
    else
        RemoveMessageHook(this);
}

// ---- grid ----

duGridLayout::duGridLayout()
    : m_grid(0), m_startX(0), m_startY(0), m_xSpace(0), m_ySpace(0), m_maxCount(0),
      m_itemWidth(0), m_itemHeight(0)
{
}

void DUAPI duGridLayout::RegisterControlProperty()
{
    DeclareProperty(this, L"grid", DU_PROPERTY_BOOL, &m_grid, 0);
    DeclareProperty(this, L"startx", DU_PROPERTY_LONG, &m_startX, 0);
    DeclareProperty(this, L"starty", DU_PROPERTY_LONG, &m_startY, 0);
    DeclareProperty(this, L"xspace", DU_PROPERTY_LONG, &m_xSpace, 0);
    DeclareProperty(this, L"yspace", DU_PROPERTY_LONG, &m_ySpace, 0);
    DeclareProperty(this, L"maxcount", DU_PROPERTY_LONG, &m_maxCount, 0);
    DeclareProperty(this, L"itemwidth", DU_PROPERTY_LONG, &m_itemWidth, 0);
    DeclareProperty(this, L"itemheight", DU_PROPERTY_LONG, &m_itemHeight, 0);
}

void DUAPI duGridLayout::OnCreate()
{
    if (m_grid)
        AdjustLayout();
}

// Fills m_maxCount slots even when there are fewer children, by making the first ones double width
// with a row of their own. With a maximum of 6 and 4 children, 2 are wide and 2 are single: 2 * 2
// + 2 = 6.
void DUAPI duGridLayout::AdjustLayout()
{
    int count = 0;
    for (duPlugin* c = m_firstChild; c; c = c->GetNextSibling())
        ++count;
    // With more children than slots the positions are left exactly as they are.
    if (count > m_maxCount)
        return;
    int wide = m_maxCount - count;
    int x = m_startX, y = m_startY, i = 0;
    for (duPlugin* c = m_firstChild; c; c = c->GetNextSibling(), ++i) {
        if (i < wide) {
            c->SetPosLeft(m_startX);
            c->SetPosTop(y);
            // Two items plus the gap between them, so a wide child lines up with a pair of single
            // ones.
            c->SetPosWidth(m_xSpace + 2 * m_itemWidth);
            y += m_itemHeight + m_ySpace;
            continue;
        }
        c->SetPosTop(y);
        c->SetPosLeft(x);
        x += m_itemWidth + m_xSpace;
        // Wraps when the next item would pass the right edge. At width 200, item width 60, gap 10
        // and start 0, items sit at 0, 70 and 140; the next would start at 210, so it begins a new
        // row.
        if (x + m_itemWidth > RectWidth(m_rect)) {
            y += m_itemHeight + m_ySpace;
            x = m_startX;
        }
    }
    Resize(nullptr);
}
