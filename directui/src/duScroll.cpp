/*
 * Draws and drives a scroll bar, and lays out a pair of such bars for a view. UpdateScroll turns
 * maximum, page and position into local rectangles, which hit testing and painting share. Mouse
 * moves record the part under the pointer; presses and timer repeats act on that record, change
 * the position, lay out again and report to the parent. LayoutScrollBars decides which bars a view
 * needs and hands back the resulting origin, while TakeScrollPos filters the reports on the
 * receiving side.
 */
#include "duScroll.h"
#include "duAttributes.h"
#include "duDebug.h"
#include "duLiveSet.h"
#include "duNotify.h"
#include <algorithm>
#include <math.h>
#include <stdlib.h>

namespace {

const int kRepeatMs = 100;

RECT EmptyRect()
{
    RECT r = {0, 0, 0, 0};
    return r;
}

// Along the bar's axis a rectangle's near and far edges.
LONG& Near(RECT& r, bool vert) { return vert ? r.top : r.left; }
LONG& Far(RECT& r, bool vert) { return vert ? r.bottom : r.right; }

}  // namespace

duScroll::duScroll()
    : m_maxPos(0), m_pos(0), m_page(0), m_arrowHeight(0), m_vert(1), m_step(1), m_dragging(0),
      m_dragStartPos(0), m_upState(DU_STATE_NORMAL), m_downState(DU_STATE_NORMAL),
      m_thumbState(DU_STATE_NORMAL), m_hoverPart(PartNone), m_pageIndex(0), m_timerId(0),
      m_minThumb(0)
{
    m_upStyle[0] = m_downStyle[0] = m_thumbStyle[0] = 0;
    m_dragStart.x = m_dragStart.y = 0;
    m_up = m_down = m_pageUp = m_pageDown = m_thumb = EmptyRect();
}

void DUAPI duScroll::Destroy() { delete this; }

void DUAPI duScroll::RegisterControlProperty()
{
    DeclareProperty(this, L"maxpos", DU_PROPERTY_LONG, &m_maxPos, 0);
    DeclareProperty(this, L"pos", DU_PROPERTY_LONG, &m_pos, 0);
    DeclareProperty(this, L"page", DU_PROPERTY_LONG, &m_page, 0);
    DeclareProperty(this, L"arrowheight", DU_PROPERTY_LONG, &m_arrowHeight, 0);
    DeclareProperty(this, L"upstyle", DU_PROPERTY_STYLEGROUP, m_upStyle, 128);
    DeclareProperty(this, L"downstyle", DU_PROPERTY_STYLEGROUP, m_downStyle, 128);
    DeclareProperty(this, L"thumbstyle", DU_PROPERTY_STYLEGROUP, m_thumbStyle, 128);
    DeclareProperty(this, L"vert", DU_PROPERTY_BOOL, &m_vert, 0);
    DeclareProperty(this, L"step", DU_PROPERTY_LONG, &m_step, 0);
    DeclareProperty(this, L"minthumbsize", DU_PROPERTY_LONG, &m_minThumb, 0);
}

void DUAPI duScroll::OnCreate()
{
    m_timerId = NewTimerId();
    UpdateScroll();
    if (m_minThumb == 0)
        m_minThumb = 10;
}

void DUAPI duScroll::Resize(const RECT* frame)
{
    duPlugin::Resize(frame);
    UpdateScroll();
}

// Thumb length in proportion to the track between the arrows, before any minimum applies. Length
// 200, arrows of 20, maximum 400 and page 100 give 100 / 400 * 160 = 40.
float duScroll::ThumbLength() const
{
    int length = m_vert ? RectHeight(m_rect) : RectWidth(m_rect);
    float track = static_cast<float>(length - 2 * m_arrowHeight);
    if (m_maxPos == 0)
        return 0;
    return static_cast<float>(static_cast<long double>(m_page) / m_maxPos * track);
}

// Splits the bar, in its own local coordinates, into arrow, page area, thumb, page area and arrow.
// It has to run after a change of size, range or position, because HitPart and DrawObject read
// these rectangles.
void DUAPI duScroll::UpdateScroll()
{
    bool v = m_vert != 0;
    RECT whole = {0, 0, RectWidth(m_rect), RectHeight(m_rect)};
    int length = v ? whole.bottom : whole.right;
    m_up = m_down = m_pageUp = m_pageDown = m_thumb = whole;
    Far(m_up, v) = m_arrowHeight;
    Near(m_down, v) = length - m_arrowHeight;
    if (m_maxPos == 0 || !Scrollable()) {
        // Nothing to scroll: arrows only, and no division by an empty range below.
        m_pageUp = m_pageDown = m_thumb = EmptyRect();
        return;
    }
    float track = static_cast<float>(length - 2 * m_arrowHeight);
    float thumb = ThumbLength();
    // The thumb's travel is the track less its own length, mapped onto 0 to m_maxPos - m_page.
    // Length 200, arrows of 20, maximum 400, page 100 and position 150 give 150 / 300 * 120 = 60,
    // so the thumb covers 80 to 120.
    long double offset = static_cast<long double>(m_pos) / (m_maxPos - m_page) * (track - thumb);
    int top = Far(m_up, v) + static_cast<int>(offset);
    int bottom = top + static_cast<int>(static_cast<float>(ceil(thumb)));
    if (bottom - top < m_minThumb)
        bottom = top + m_minThumb;
    // Stretching to the minimum can push the thumb into the down arrow. With that arrow at 180 and
    // a minimum of 10, a thumb at 175 to 180 grows to 185 and is moved back to 170 to 180.
    if (bottom > Near(m_down, v)) {
        bottom = Near(m_down, v);
        top = bottom - m_minThumb;
    }
    Near(m_thumb, v) = top;
    Far(m_thumb, v) = bottom;
    Near(m_pageUp, v) = Far(m_up, v);
    Far(m_pageUp, v) = top;
    Near(m_pageDown, v) = bottom;
    Far(m_pageDown, v) = Near(m_down, v);
}

void DUAPI duScroll::SetMaxPos(int v)
{
    if (v < 0)
        return;
    m_maxPos = v;
    UpdateScroll();
}

// There is no upper check here: callers keep the position within m_maxPos - m_page, as SetRange
// does.
void DUAPI duScroll::SetPos(int v)
{
    if (v < 0)
        return;
    m_pos = v;
    UpdateScroll();
}

void DUAPI duScroll::SetPage(int v)
{
    if (v < 0)
        return;
    m_page = v;
    UpdateScroll();
}

void DUAPI duScroll::SetArrowHeight(int v)
{
    if (v < 0)
        return;
    m_arrowHeight = v;
    UpdateScroll();
}

void DUAPI duScroll::SetVert(BOOL v)
{
    m_vert = v;
    UpdateScroll();
}

void DUAPI duScroll::SetStep(int v)
{
    if (v >= 0)
        m_step = v;
}

void DUAPI duScroll::SetUpStyle(LPCWSTR v) { CopyName(m_upStyle, v); }
void DUAPI duScroll::SetDownStyle(LPCWSTR v) { CopyName(m_downStyle, v); }
void DUAPI duScroll::SetThumbStyle(LPCWSTR v) { CopyName(m_thumbStyle, v); }

// Takes local coordinates. PtInRect leaves out the right and bottom edges, so neighbouring parts
// share no pixel, and the empty rectangles of a bar with nothing to scroll are never hit.
int duScroll::HitPart(int x, int y) const
{
    POINT p = {x, y};
    if (PtInRect(&m_up, p))
        return PartUp;
    if (PtInRect(&m_pageUp, p))
        return PartPageUp;
    if (PtInRect(&m_pageDown, p))
        return PartPageDown;
    if (PtInRect(&m_thumb, p))
        return PartThumb;
    if (PtInRect(&m_down, p))
        return PartDown;
    return PartNone;
}

void duScroll::SetPartState(int part, int state)
{
    switch (part) {
    case PartUp: m_upState = state; break;
    case PartDown: m_downState = state; break;
    case PartThumb: m_thumbState = state; break;
    default: break;
    }
}

// The position a press or repeat in the part moves to, and the code it reports.
int duScroll::StepFor(int part, int* code) const
{
    int last = m_maxPos - m_page;
    switch (part) {
    case PartUp:
        *code = DU_SB_LINEUP;
        return std::max(0, m_pos - m_step);
    case PartDown:
        *code = DU_SB_LINEDOWN;
        return std::min(last, m_pos + m_step);
    case PartPageUp:
        *code = DU_SB_PAGEUP;
        // Paging stops at the page under the pointer instead of running to the end. With page 100,
        // position 300 and m_pageIndex 1, repeats go to 200, then 100, and stay there.
        return std::max(m_pos - m_page, m_pageIndex * m_page);
    case PartPageDown:
        *code = DU_SB_PAGEDOWN;
        // The same stop downwards, also held to the last position: from 0 with page 100 and
        // m_pageIndex 3, repeats give 100, 200, 300.
        return std::min(std::min(last, m_pageIndex * m_page), m_pos + m_page);
    default:
        *code = DU_SB_RESET;
        return m_pos;
    }
}

// Reports the current m_pos, so callers update it first.
void duScroll::TellParent(int code)
{
    duPlugin* parent = GetParent();
    if (!IsPluginAlive(parent))
        return;
    if (m_vert)
        parent->OnVScroll(code, m_pos);
    else
        parent->OnHScroll(code, m_pos);
}

void DUAPI duScroll::OnMouseMove(int x, int y)
{
    POINT p = {x, y};
    // A drag follows the pointer outside the bar too, so it comes before the bounds test.
    if (m_dragging) {
        DragTo(Along(x - m_rect.left, y - m_rect.top));
        return;
    }
    if (!PtInRect(&m_rect, p))
        return;
    int cx = x - m_rect.left, cy = y - m_rect.top;
    float thumb = ThumbLength();
    int fromTrack = Along(cx, cy) - (m_vert ? m_up.bottom : m_up.right);
    // Counts the thumb lengths between the track's start and the pointer: 50 pixels in with a
    // thumb of 40 is page 1. It is refreshed before the early return below, so a running page
    // repeat follows the pointer within one area.
    m_pageIndex = (m_page == 0 || thumb <= 0) ? 0 : static_cast<int>(fromTrack / thumb);
    int part = HitPart(cx, cy);
    if (part == m_hoverPart)
        return;
    SetPartState(m_hoverPart, DU_STATE_NORMAL);
    // Leaving the pressed part ends its repeat; otherwise the timer would carry on with the newly
    // hovered part.
    KillPluginTimer(this, m_timerId);
    SetPartState(part, DU_STATE_OVER);
    m_hoverPart = part;
    RedrawPlugin(this, 0);
}

void DUAPI duScroll::OnMouseLDown(int x, int y)
{
    POINT p = {x, y};
    if (!Scrollable() || !PtInRect(&m_rect, p) || m_dragging)
        return;
    // The part comes from the last OnMouseMove, not from x and y, so a press before any move over
    // the bar does nothing.
    int part = m_hoverPart;
    if (part == PartNone)
        return;
    if (part == PartThumb) {
        m_thumbState = DU_STATE_PRESS;
        m_dragging = 1;
        m_dragStart.x = x - m_rect.left;
        m_dragStart.y = y - m_rect.top;
        m_dragStartPos = m_pos;
        RedrawPlugin(this, 0);
        SetPluginCapture(this);
        return;
    }
    if (part == PartUp || part == PartDown)
        SetPartState(part, DU_STATE_PRESS);
    int code = 0;
    // The first step happens at once; the timer repeats it until release, leaving or a change of
    // part.
    m_pos = StepFor(part, &code);
    UpdateScroll();
    SetPluginTimer(this, m_timerId, kRepeatMs);
    TellParent(code);
}

void DUAPI duScroll::OnTimer(int id)
{
    if (id != m_timerId || !Scrollable())
        return;
    int code = 0;
    m_pos = StepFor(m_hoverPart, &code);
    UpdateScroll();
    TellParent(code);
}

void DUAPI duScroll::OnMouseLUp(int x, int y)
{
    if (!Scrollable())
        return;
    if (!m_dragging) {
        POINT p = {x, y};
        if (PtInRect(&m_rect, p)) {
            SetPartState(m_hoverPart, DU_STATE_OVER);
            RedrawPlugin(this, 0);
        }
        KillPluginTimer(this, m_timerId);
        return;
    }
    ReleasePluginCapture(this);
    m_dragging = 0;
    m_thumbState = DU_STATE_NORMAL;
    // Forgetting the part makes the next move over the bar find and highlight it afresh, even if
    // the pointer is still on the thumb.
    m_hoverPart = PartNone;
    RedrawPlugin(this, 0);
    KillPluginTimer(this, m_timerId);
}

// Reverses the offset calculation of UpdateScroll. Measuring from the start of the drag, not from
// the last move, keeps rounding from adding up. With a range of 300 and 120 pixels of travel,
// position 150 starts at offset 60; moving 24 pixels gives 84 * 300 / 120 = 210.
void duScroll::DragTo(int along)
{
    int length = m_vert ? RectHeight(m_rect) : RectWidth(m_rect);
    float track = static_cast<float>(length - 2 * m_arrowHeight);
    float range = static_cast<float>(m_maxPos - m_page);
    float movable = track - ThumbLength();
    if (range <= 0 || movable <= 0)
        return;  // no room to move the thumb in: nothing to divide by
    int startOffset = static_cast<int>(m_dragStartPos / range * movable);
    long double pos = (static_cast<long double>(startOffset) + along - Along(m_dragStart.x, m_dragStart.y)) *
                      range / movable;
    if (pos < 0)
        pos = 0;
    if (pos > range)
        pos = range;
    m_pos = static_cast<int>(pos);
    UpdateScroll();
    TellParent(DU_SB_THUMBTRACK);
    RedrawPlugin(this, 0);
}

void DUAPI duScroll::OnMouseLeave(int, int)
{
    KillPluginTimer(this, m_timerId);
    // A drag goes on outside the bar, so its state stays until the button is released.
    if (m_dragging)
        return;
    m_upState = m_downState = m_thumbState = DU_STATE_NORMAL;
    m_hoverPart = PartNone;
    RedrawPlugin(this, 0);
}

void DUAPI duScroll::OnMouseWheel(int, int delta, int, int)
{
    if (!Scrollable())
        return;
    // One wheel notch is 120 and whole notches count: a delta of -240 with step 20 moves 40
    // forward.
    int d = m_step * abs(delta / 120);
    int code;
    if (delta > 0) {
        m_pos = std::max(0, m_pos - d);
        code = DU_SB_WHEELUP;
    } else {
        m_pos = std::min(m_maxPos - m_page, m_pos + d);
        code = DU_SB_WHEELDOWN;
    }
    UpdateScroll();
    TellParent(code);
    // The parent's handler may have destroyed this bar, so it is checked before being used again.
    if (IsPluginAlive(this))
        NotifyUser(this, m_vert ? DUM_VSCROLL : DUM_HSCROLL, code, m_pos);
}

void DUAPI duScroll::DrawObject(HDC dc)
{
    RECT whole = {0, 0, RectWidth(m_rect), RectHeight(m_rect)};
    DrawPluginStyle(this, m_style, dc, &whole, GetState(), nullptr, m_alpha);
    DrawPluginStyle(this, m_upStyle, dc, &m_up, m_upState, nullptr, m_alpha);
    DrawPluginStyle(this, m_downStyle, dc, &m_down, m_downState, nullptr, m_alpha);
    if (!IsRectEmpty(&m_thumb))
        DrawPluginStyle(this, m_thumbStyle, dc, &m_thumb, m_thumbState, nullptr, m_alpha);
}

// ---- bars of a view ----

duScroll* FindScrollBar(duPlugin* owner, LPCWSTR name)
{
    if (!IsPluginAlive(owner) || !name || !name[0])
        return nullptr;
    duPlugin* found = owner->FindPlugin(name);
    // The class name check is what makes the downcast below valid.
    if (!IsPluginAlive(found) || lstrcmpW(found->GetPluginClass(), L"duScroll") != 0)
        return nullptr;
    return static_cast<duScroll*>(found);
}

// Returns true only when the stored offset changed, so callers can skip moving and redrawing. A
// reset zeroes the offset and still returns false.
bool TakeScrollPos(int code, int pos, int* stored, bool traceBadCode)
{
    if (code == DU_SB_RESET) {
        *stored = 0;
        return false;
    }
    if (code < DU_SB_LINEUP || code > DU_SB_WHEELDOWN) {
        if (traceBadCode)
            DebugTrace(L"OnVScroll Error pos[%d]\n", pos);
        return false;
    }
    if (pos == *stored)
        return false;
    *stored = pos;
    return true;
}

// POINT members are LONG, a type distinct from int, hence the local copy. It is written back even
// on false, which carries a reset through.
bool TakeScrollPos(int code, int pos, LONG* stored, bool traceBadCode)
{
    int value = *stored;
    bool moved = TakeScrollPos(code, pos, &value, traceBadCode);
    *stored = value;
    return moved;
}

namespace {

// The position is clamped once both limits are in place: with content of 500 and a page grown from
// 100 to 200, position 400 drops to 300.
void SetRange(duScroll* bar, int maximum, int page)
{
    bar->SetMaxPos(maximum);
    bar->SetPage(page);
    if (bar->GetPos() > maximum - page)
        bar->SetPos(maximum - page);
}

// LayoutScrollBars reads the origin from both bars, hidden or not, so position 0 brings content
// that fits back to its start.
void HideBar(duScroll* bar)
{
    bar->SetVisible(0);
    bar->SetPos(0);
}

}  // namespace

// Returns 0 and leaves state untouched unless both bars exist, even if only one would be shown.
int LayoutScrollBars(duPlugin* owner, LPCWSTR vertName, LPCWSTR horzName, SIZE content,
                     duScrollBarsState* state)
{
    duScroll* vert = FindScrollBar(owner, vertName);
    duScroll* horz = FindScrollBar(owner, horzName);
    if (!vert || !horz)
        return 0;
    RECT own, vr, hr;
    owner->GetRect(&own);
    vert->GetRect(&vr);
    horz->GetRect(&hr);
    int w = RectWidth(own), h = RectHeight(own);
    int vw = RectWidth(vr), hh = RectHeight(hr);
    bool fitsX = w >= content.cx, fitsY = h >= content.cy;
    bool showV, showH;
    if (fitsX && fitsY) {
        showV = showH = false;
    } else if (!fitsX && !fitsY) {
        showV = showH = true;
    } else if (fitsX) {
        showV = true;
        // The vertical bar takes width away, which can make the content overflow sideways too. In
        // a view 200 wide, content of 190 fits alone but not beside a bar of 16, as 206 > 200.
        showH = vw + content.cx > w;
    } else {
        showH = true;
        showV = hh + content.cy > h;
    }
    vert->SetVisible(showV);
    horz->SetVisible(showH);
    if (!showV)
        HideBar(vert);
    if (!showH)
        HideBar(horz);
    if (showV && showH) {
        // Each bar covers part of the other's view, so both pages shrink by the crossing bar's
        // thickness.
        SetRange(vert, content.cy, h - hh);
        vert->SetPosBottom(0);
        vert->Resize(nullptr);
        SetRange(horz, content.cx, w - vw);
        horz->SetPosRight(vw);
        horz->Resize(nullptr);
    } else if (showV) {
        SetRange(vert, content.cy, h);
        vert->SetPosBottom(0);
        vert->Resize(nullptr);
    } else if (showH) {
        SetRange(horz, content.cx, w);
        horz->SetPosRight(0);
        horz->Resize(nullptr);
    }
    state->vertShown = showV;
    state->horzShown = showH;
    state->origin.x = horz->GetPos();
    state->origin.y = vert->GetPos();
    return 1;
}
