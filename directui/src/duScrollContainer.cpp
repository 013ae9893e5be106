/*
 * Scrolls a child plugin by moving it: the view is placed at the negated origin, and two scroll
 * bars found by name supply that origin. UpdateScrollBar measures the view, lets LayoutScrollBars
 * choose the bars and then moves the view; later reports from the bars arrive in OnVScroll and
 * OnHScroll and move it along one axis. A message hook forwards the wheel to the vertical bar once
 * a click inside the container has armed it.
 */
#include "duScrollContainer.h"
#include "duLiveSet.h"
#include "duNotify.h"

duScrollContainer::duScrollContainer() : m_horzShown(0), m_vertShown(0), m_wheelArmed(0)
{
    m_vertBar[0] = m_horzBar[0] = m_view[0] = 0;
    m_origin.x = m_origin.y = 0;
}

// The hook is removed first, so that no message is passed to a deleted object.
void DUAPI duScrollContainer::Destroy()
{
    RemoveMessageHook(this);
    delete this;
}

void DUAPI duScrollContainer::RegisterControlProperty()
{
    DeclareProperty(this, L"vertscrollbar", DU_PROPERTY_STRING, m_vertBar, 128);
    DeclareProperty(this, L"horzscrollbar", DU_PROPERTY_STRING, m_horzBar, 128);
    DeclareProperty(this, L"view", DU_PROPERTY_STRING, m_view, 128);
}

// The view is looked up by name on each call instead of being kept, so no stored pointer can
// outlive it.
duPlugin* duScrollContainer::FindView()
{
    duPlugin* view = m_view[0] ? FindPlugin(m_view) : nullptr;
    return IsPluginAlive(view) ? view : nullptr;
}

void DUAPI duScrollContainer::OnCreate()
{
    if (duPlugin* view = FindView()) {
        // Plain offsets from our left and top edges, kept even when negative.
        view->SetHorzAnchor(3);
        view->SetVertAnchor(3);
        view->SetPosTop(0);
        view->SetPosLeft(0);
        view->Resize(nullptr);
    }
    UpdateScrollBar();
    AddMessageHook(this);
}

void DUAPI duScrollContainer::Resize(const RECT* frame)
{
    duPlugin::Resize(frame);
    NotifyUser(this, DUM_SCROLLCONTAINERSIZE, RectWidth(m_rect), RectHeight(m_rect));
}

void DUAPI duScrollContainer::GetViewSize(SIZE* size)
{
    if (!size)
        return;
    size->cx = size->cy = 0;
    if (duPlugin* view = FindView()) {
        RECT r;
        view->GetRect(&r);
        size->cx = RectWidth(r);
        size->cy = RectHeight(r);
    }
}

int DUAPI duScrollContainer::UpdateScrollBar()
{
    SIZE content = {0, 0};
    GetViewSize(&content);
    duScrollBarsState state;
    if (!LayoutScrollBars(this, m_vertBar, m_horzBar, content, &state))
        return 0;
    m_horzShown = state.horzShown;
    m_vertShown = state.vertShown;
    m_origin = state.origin;
    if (duPlugin* view = FindView()) {
        // Scrolling forward moves the content back, hence the negated offsets: an origin of 50
        // puts the view's edge at -50.
        view->SetPosLeft(-m_origin.x);
        view->Resize(nullptr);
        view->SetPosTop(-m_origin.y);
        view->Resize(nullptr);
    }
    return 1;
}

void DUAPI duScrollContainer::OnVScroll(int code, int pos)
{
    if (!TakeScrollPos(code, pos, &m_origin.y, true))
        return;
    if (duPlugin* view = FindView()) {
        view->SetPosTop(-pos);
        view->Resize(nullptr);
    }
    RedrawPlugin(this, 0);
}

void DUAPI duScrollContainer::OnHScroll(int code, int pos)
{
    if (!TakeScrollPos(code, pos, &m_origin.x, false))
        return;
    if (duPlugin* view = FindView()) {
        view->SetPosLeft(-pos);
        view->Resize(nullptr);
    }
    RedrawPlugin(this, 0);
}

// The shown flag is tested first, because a hidden bar still has a rectangle that could contain
// the point.
bool duScrollContainer::HitsShownBar(LPCWSTR name, int shown, POINT p)
{
    duScroll* bar = shown ? FindScrollBar(this, name) : nullptr;
    if (!bar)
        return false;
    RECT r;
    bar->GetRect(&r);
    return PtInRect(&r, p) != 0;
}

int DUAPI duScrollContainer::OnHookMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!IsPluginShown(this)) {
        m_wheelArmed = 0;
        return 0;
    }
    if (message == WM_LBUTTONDOWN) {
        POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        // A click in the container but off its shown bars arms the wheel; a click anywhere else
        // disarms it.
        m_wheelArmed = PtInRect(&m_rect, p) && !HitsShownBar(m_vertBar, m_vertShown, p) &&
                       !HitsShownBar(m_horzBar, m_horzShown, p);
    } else if (message == WM_MOUSEWHEEL && m_wheelArmed && m_vertShown) {
        // These words carry signed values, so they are cast to short: a high word of 65416 is a
        // delta of -120.
        if (duScroll* vert = FindScrollBar(this, m_vertBar))
            vert->OnMouseWheel(static_cast<short>(LOWORD(wParam)), static_cast<short>(HIWORD(wParam)),
                               static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    }
    return 0;
}

void DUAPI duScrollContainer::DrawObject(HDC dc) { DrawOwnStyle(this, dc); }
