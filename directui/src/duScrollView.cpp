/*
 * Shows content larger than the control by shifting the drawing origin instead of moving a child.
 * GetViewSize gives the content size, here that of an image, and LayoutScrollBars turns it into
 * shown bars and an origin kept in m_origin. DrawObject clips to the area the bars leave free,
 * shifts the device context by that origin and calls DrawView. ToView applies the opposite shift,
 * so the mouse handlers pass content coordinates to the OnView methods.
 */
#include "duScrollView.h"
#include "duAttributes.h"
#include "duBlit.h"
#include "duDebug.h"
#include "duImage.h"
#include "duResBase.h"
#include "duWindowHost.h"

duScrollView::duScrollView() : m_horzShown(0), m_vertShown(0), m_hostWindow(nullptr), m_host(nullptr)
{
    m_vertBar[0] = m_horzBar[0] = m_image[0] = 0;
    m_origin.x = m_origin.y = 0;
}

void DUAPI duScrollView::Destroy() { delete this; }

void DUAPI duScrollView::RegisterControlProperty()
{
    DeclareProperty(this, L"vertscrollbar", DU_PROPERTY_STRING, m_vertBar, 128);
    DeclareProperty(this, L"horzscrollbar", DU_PROPERTY_STRING, m_horzBar, 128);
    DeclareProperty(this, L"image", DU_PROPERTY_STRING, m_image, 128);
}

void DUAPI duScrollView::OnCreate()
{
    UpdateScrollBar();
    SetCached(1);
}

// Searches through the window's host. The host is kept together with the window handle it was
// fetched for, and is fetched again when m_hwnd differs or none was found before.
duPlugin* DUAPI duScrollView::FindPlugin(LPCWSTR name)
{
    if (!m_host || m_hostWindow != m_hwnd) {
        m_host = GetWindowHost(m_hwnd);
        m_hostWindow = m_hwnd;
    }
    return m_host && name ? m_host->FindPlugin(name) : nullptr;
}

void DUAPI duScrollView::Resize(const RECT* frame)
{
    duPlugin::Resize(frame);
    UpdateScrollBar();
}

int DUAPI duScrollView::UpdateScrollBar()
{
    SIZE content = {0, 0};
    GetViewSize(&content);
    duScrollBarsState state;
    if (!LayoutScrollBars(this, m_vertBar, m_horzBar, content, &state))
        return 0;
    m_horzShown = state.horzShown;
    m_vertShown = state.vertShown;
    m_origin = state.origin;
    return 1;
}

// Without an image the size stays 0 by 0, which fits any control, so LayoutScrollBars hides both
// bars.
void DUAPI duScrollView::GetViewSize(SIZE* size)
{
    if (!size)
        return;
    size->cx = size->cy = 0;
    duImage* image = static_cast<duImage*>(GetPluginResource(this, m_image, DU_RES_IMAGE));
    if (image) {
        size->cx = image->GetWidth();
        size->cy = image->GetHeight();
    }
}

// Draws from 0, 0 as if unscrolled, because DrawObject has already set the shift and the clip.
void DUAPI duScrollView::DrawView(HDC dc)
{
    duImage* image = static_cast<duImage*>(GetPluginResource(this, m_image, DU_RES_IMAGE));
    if (image)
        AlphaBlit(dc, 0, 0, image->GetWidth(), image->GetHeight(), image, 0, 0, GetAlpha());
}

// The local area not covered by shown bars. It is empty if either bar cannot be found, and
// DrawObject then paints nothing.
RECT duScrollView::GetViewRect()
{
    RECT view = {0, 0, 0, 0};
    duScroll* vert = FindScrollBar(this, m_vertBar);
    duScroll* horz = FindScrollBar(this, m_horzBar);
    if (!vert || !horz)
        return view;
    RECT vr, hr;
    vert->GetRect(&vr);
    horz->GetRect(&hr);
    view.right = RectWidth(m_rect) - (m_vertShown ? RectWidth(vr) : 0);
    view.bottom = RectHeight(m_rect) - (m_horzShown ? RectHeight(hr) : 0);
    if (view.right < 0)
        view.right = 0;
    if (view.bottom < 0)
        view.bottom = 0;
    return view;
}

void DUAPI duScrollView::DrawObject(HDC dc)
{
    RECT view = GetViewRect();
    if (IsRectEmpty(&view))
        return;
    // The host has put the control's top-left corner at the viewport origin; clip regions
    // are in device units, so the visible area moves by that origin.
    POINT org;
    GetViewportOrgEx(dc, &org);
    HRGN saved = CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn returns 1 only if a clip region was set. Otherwise the null region selected at
    // the end takes the clip away again.
    int hadClip = GetClipRgn(dc, saved);
    HRGN clip = CreateRectRgn(org.x + view.left, org.y + view.top, org.x + view.right,
                              org.y + view.bottom);
    // Intersecting keeps the clip already in force. GDI works on a copy of the region, so the
    // handle can be deleted at once.
    ExtSelectClipRgn(dc, clip, RGN_AND);
    DeleteObject(clip);
    // With the control at device y 50 and a vertical origin of 30, the viewport goes to 20, so
    // image row 30 lands on the control's top row.
    SetViewportOrgEx(dc, org.x - m_origin.x, org.y - m_origin.y, nullptr);
    DrawView(dc);
    SetViewportOrgEx(dc, org.x, org.y, nullptr);
    SelectClipRgn(dc, hadClip == 1 ? saved : nullptr);
    DeleteObject(saved);
}

// Turns window coordinates into content coordinates: y 120 in a control whose top is 100, scrolled
// by 30, is content row 50.
POINT duScrollView::ToView(int x, int y) const
{
    POINT p = {x + m_origin.x - m_rect.left, y + m_origin.y - m_rect.top};
    return p;
}

void DUAPI duScrollView::OnMouseLDown(int x, int y)
{
    POINT p = ToView(x, y);
    OnViewMouseLDown(p.x, p.y);
}

void DUAPI duScrollView::OnMouseLUp(int x, int y)
{
    POINT p = ToView(x, y);
    OnViewMouseLUp(p.x, p.y);
}

void DUAPI duScrollView::OnMouseRDown(int x, int y)
{
    POINT p = ToView(x, y);
    OnViewMouseRDown(p.x, p.y);
}

void DUAPI duScrollView::OnMouseRUp(int x, int y)
{
    POINT p = ToView(x, y);
    OnViewMouseRUp(p.x, p.y);
}

void DUAPI duScrollView::OnMouseHover(int x, int y)
{
    POINT p = ToView(x, y);
    OnViewMouseHover(p.x, p.y);
}

void DUAPI duScrollView::OnMouseMove(int x, int y)
{
    POINT p = ToView(x, y);
    OnViewMouseMove(p.x, p.y);
}

void DUAPI duScrollView::OnMouseDbClick(int x, int y)
{
    POINT p = ToView(x, y);
    OnViewMouseDbClick(p.x, p.y);
}

void DUAPI duScrollView::OnMouseWheel(int keys, int delta, int x, int y)
{
    duScroll* vert = FindScrollBar(this, m_vertBar);
    if (vert && m_vertShown)
        vert->OnMouseWheel(keys, delta, x, y);
}

void DUAPI duScrollView::OnChildShow(duPlugin* child, int show)
{
    if (!child)
        return;
    if (child == FindScrollBar(this, m_vertBar))
        DebugTrace(L"VertScrollBar Show[%d]\n", show);
    else if (child == FindScrollBar(this, m_horzBar))
        DebugTrace(L"HorzScrollBar Show[%d]\n", show);
}

// DrawObject reads the offset when it paints, so storing it and asking for a redraw is the whole
// scroll.
void DUAPI duScrollView::OnVScroll(int code, int pos)
{
    if (TakeScrollPos(code, pos, &m_origin.y, true))
        RedrawPlugin(this, 0);
}

void DUAPI duScrollView::OnHScroll(int code, int pos)
{
    if (TakeScrollPos(code, pos, &m_origin.x, false))
        RedrawPlugin(this, 0);
}

int DUAPI duScrollView::OnSetCursor()
{
    POINT pt;
    GetCursorPos(&pt);
    RECT window = {0, 0, 0, 0};
    GetWindowRect(m_hwnd, &window);
    // The cursor position is in screen units, so the window's corner is taken off before ToView
    // can use it.
    POINT p = ToView(pt.x - window.left, pt.y - window.top);
    if (!OnViewSetCursor(p.x, p.y))
        duPlugin::OnSetCursor();
    return 1;
}
