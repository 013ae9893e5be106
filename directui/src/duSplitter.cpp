/*
 * Lets the user drag a bar between two named panes and resizes both when the button is released. A
 * press inside the bar stores the press point and captures the mouse, moves shift an inverted
 * ghost bar on the screen, and the release turns the distance into a delta for Move. Move then
 * lays out the first pane, the bar and the second pane in that order, since each is placed against
 * the one before. The press, move and release handlers and Move look the panes up by name afresh
 * and return early if either is gone.
 */
#include "duSplitter.h"
#include "duAttributes.h"
#include "duLiveSet.h"
#include "duNotify.h"
#include <algorithm>

namespace {

LONG& Start(RECT& r, bool vertical) { return vertical ? r.top : r.left; }
LONG& End(RECT& r, bool vertical) { return vertical ? r.bottom : r.right; }

RECT RectOf(duPlugin* c)
{
    RECT r;
    c->GetRect(&r);
    return r;
}

// Size along the axis: fixed, percentage of the parent, or an offset from the parent's far edge.
void SetPaneSize(duPlugin* pane, bool vertical, int size, int parentSize, int farOffset)
{
    // Anchor 1 stores a whole percentage: 150 of 400 gives 37, not 37.5, and a zero parent size
    // gives 0. Anchors other than 0, 1 and 2 leave the pane as it was.
    int anchor = vertical ? pane->GetVertAnchor() : pane->GetHorzAnchor();
    if (anchor == 0 || anchor == 1) {
        int value = anchor == 0 ? size : (parentSize ? size * 100 / parentSize : 0);
        if (vertical)
            pane->SetPosHeight(value);
        else
            pane->SetPosWidth(value);
    } else if (anchor == 2) {
        if (vertical)
            pane->SetPosBottom(farOffset);
        else
            pane->SetPosRight(farOffset);
    }
}

}  // namespace

duSplitter::duSplitter() : m_firstMin(0), m_secondMin(0), m_vert(0), m_dragging(0)
{
    m_first[0] = m_second[0] = 0;
    m_press.x = m_press.y = 0;
    SetRectEmpty(&m_tracking);
}

void DUAPI duSplitter::RegisterControlProperty()
{
    DeclareProperty(this, L"firstminpixel", DU_PROPERTY_LONG, &m_firstMin, 0);
    DeclareProperty(this, L"secondminpixel", DU_PROPERTY_LONG, &m_secondMin, 0);
    DeclareProperty(this, L"firstpluginname", DU_PROPERTY_STRING, m_first, 128);
    DeclareProperty(this, L"secondpluginname", DU_PROPERTY_STRING, m_second, 128);
    DeclareProperty(this, L"vert", DU_PROPERTY_BOOL, &m_vert, 0);
}

bool duSplitter::Panes(duPlugin** first, duPlugin** second)
{
    *first = m_first[0] ? FindPlugin(m_first) : nullptr;
    *second = m_second[0] ? FindPlugin(m_second) : nullptr;
    return IsPluginAlive(*first) && IsPluginAlive(*second);
}

// Mouse position that puts the bar's near edge at the first pane's minimum. Pressed at 203, with
// the bar starting at 200, the pane at 0 and a minimum of 50, it is 203 + 0 + 50 - 200 = 53.
int duSplitter::Lowest(duPlugin* first)
{
    RECT f = RectOf(first);
    return Along(m_press) + Start(f, m_vert) + m_firstMin - Start(m_rect, m_vert);
}

// Mirrors Lowest with the far edges: press 203, bar end 206, second pane end 500 and minimum 80
// give 417.
int duSplitter::Highest(duPlugin* second)
{
    RECT s = RectOf(second);
    return Along(m_press) + End(s, m_vert) - m_secondMin - End(m_rect, m_vert);
}

void DUAPI duSplitter::OnMouseLDown(int x, int y)
{
    duPlugin *first, *second;
    POINT p = {x, y};
    if (!Panes(&first, &second) || !PtInRect(&m_rect, p))
        return;
    m_press = p;
    // Empty means no ghost bar is on screen yet, so the first InvertBar in TrackTo has nothing to
    // erase.
    SetRectEmpty(&m_tracking);
    m_dragging = 1;
    SetState(DU_STATE_PRESS);
    SetPluginCapture(this);
    RedrawPlugin(this, 0);
}

void duSplitter::InvertBar(const RECT& bar)
{
    if (IsRectEmpty(&bar))
        return;
    static const WORD kPattern[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    HBITMAP bits = CreateBitmap(8, 8, 1, 1, kPattern);
    HBRUSH brush = CreatePatternBrush(bits);
    POINT origin = {0, 0};
    ClientToScreen(m_hwnd, &origin);
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, brush);
    // PATINVERT is an XOR, so painting the same rectangle twice brings the old pixels back;
    // TrackTo erases the previous bar that way.
    PatBlt(screen, bar.left + origin.x, bar.top + origin.y, RectWidth(bar), RectHeight(bar), PATINVERT);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    DeleteObject(brush);
    DeleteObject(bits);
}

void duSplitter::TrackTo(int mouse, duPlugin* first, duPlugin* second)
{
    bool v = m_vert != 0;
    RECT bar = m_rect;
    int thickness = End(m_tracking, v) - Start(m_tracking, v);
    if (mouse < Lowest(first)) {
        RECT f = RectOf(first);
        Start(bar, v) = Start(f, v) + m_firstMin;
        End(bar, v) = Start(bar, v) + thickness;
    } else if (mouse > Highest(second)) {
        RECT s = RectOf(second);
        End(bar, v) = End(s, v) - m_secondMin;
        Start(bar, v) = End(bar, v) - thickness;
    } else {
        int shift = mouse - Along(m_press);
        Start(bar, v) += shift;
        End(bar, v) += shift;
    }
    if (EqualRect(&bar, &m_tracking))
        return;
    InvertBar(m_tracking);
    m_tracking = bar;
    InvertBar(m_tracking);
}

void DUAPI duSplitter::OnMouseMove(int x, int y)
{
    duPlugin *first, *second;
    if (!Panes(&first, &second))
        return;
    // Left alone in any other state, so a drag keeps its pressed look.
    if (GetState() == DU_STATE_NORMAL) {
        SetState(DU_STATE_OVER);
        RedrawPlugin(this, 0);
    }
    if (m_dragging) {
        POINT p = {x, y};
        TrackTo(Along(p), first, second);
    }
}

void DUAPI duSplitter::OnMouseLUp(int x, int y)
{
    duPlugin *first, *second;
    if (!Panes(&first, &second))
        return;
    if (m_dragging) {
        ReleasePluginCapture(this);
        m_dragging = 0;
        POINT p = {x, y};
        int release = Along(p), lowest = Lowest(first), highest = Highest(second);
        int target = release;
        if (release < lowest)
            target = lowest;
        else if (release > Along(m_press) && release > highest)
            target = highest;
        // A positive delta shrinks the first pane: press 203, release 30 and lowest 53 give 150,
        // so a 200 pixel pane ends at 50.
        int delta = Along(m_press) - target;
        if (m_vert)
            MoveVert(delta);
        else
            MoveHorz(delta);
    }
    // Move notifies the user, whose handler may destroy this splitter, so its life is checked
    // before members are used again.
    if (!IsPluginAlive(this))
        return;
    SetState(DU_STATE_NORMAL);
    InvalidateRect(m_hwnd, nullptr, FALSE);
}

void DUAPI duSplitter::OnMouseLeave(int, int)
{
    SetState(DU_STATE_NORMAL);
    RedrawPlugin(this, 0);
}

int DUAPI duSplitter::MoveHorz(int delta) { return Move(delta, false); }
int DUAPI duSplitter::MoveVert(int delta) { return Move(delta, true); }

int duSplitter::Move(int delta, bool v)
{
    duPlugin *first, *second;
    duPlugin* parent = GetParent();
    if (!Panes(&first, &second) || !IsPluginAlive(parent))
        return 0;
    RECT f = RectOf(first), s = RectOf(second), p = RectOf(parent);
    int parentSize = End(p, v) - Start(p, v);
    int w1 = End(f, v) - Start(f, v) - delta;
    SetPaneSize(first, v, w1, parentSize, End(p, v) - (Start(f, v) + w1));
    ResizePlugin(first, nullptr);
    // Read again because the pane may not get exactly w1, for instance after percentage rounding;
    // the bar must touch its real edge.
    f = RectOf(first);

    int anchor = v ? GetVertAnchor() : GetHorzAnchor();
    if (anchor != 0) {
        int own = End(m_rect, v) - Start(m_rect, v);
        if (v) {
            SetVertAnchor(0);
            SetPosHeight(own);
        } else {
            SetHorzAnchor(0);
            SetPosWidth(own);
        }
    }
    if (v)
        SetPosTop(End(f, v) - Start(p, v));
    else
        SetPosLeft(End(f, v) - Start(p, v));
    ResizePlugin(this, nullptr);
    RECT b = m_rect;

    int offset = v ? second->GetPosTop() : second->GetPosLeft();
    // The sign is kept, as a negative position counts from the parent's far edge: with a parent
    // from 0 to 500 and the bar ending at 300, this gives -200 or 300.
    int moved = offset < 0 ? std::min<int>(0, End(b, v) - End(p, v)) : std::max<int>(0, End(b, v) - Start(p, v));
    if (v)
        second->SetPosTop(moved);
    else
        second->SetPosLeft(moved);
    // s still holds the rectangle from before the move, so the far edge stays put while the near
    // edge follows the bar.
    SetPaneSize(second, v, End(s, v) - End(b, v), parentSize, End(p, v) - End(s, v));
    ResizePlugin(second, nullptr);
    NotifyUser(this, DUM_SPLITTERMOVED, 0, 0);
    return 1;
}
