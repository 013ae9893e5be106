/*
 * Gives the root control its behaviour as a window: placement on the work area, size limits,
 * resize borders, dragging by a caption strip and a shaped outline. The figures come from declared
 * properties, so they are meaningful only after loading; OnCreate then turns the layered flag into
 * a window style. Placement and size limits read the work area through one replaceable global
 * function.
 */
#include "duWindow.h"
#include "duAttributes.h"
#include "duRgn.h"
#include "duWindowHost.h"

namespace {

void SystemWorkArea(RECT* area) { SystemParametersInfoW(SPI_GETWORKAREA, 0, area, 0); }

duWindow::WorkAreaProvider g_workArea = SystemWorkArea;

}  // namespace

void duWindow::SetWorkAreaProvider(WorkAreaProvider provider)
{
    // Null puts the system query back, so g_workArea can be called without a check.
    g_workArea = provider ? provider : SystemWorkArea;
}

duWindow::duWindow()
    : m_captionHeight(0), m_captionLeft(0), m_captionRight(0), m_captionTop(0), m_minWidth(0),
      m_minHeight(0), m_maxWidth(0), m_maxHeight(0), m_x(0), m_y(0), m_borderSize(0),
      m_layered(0), m_lastHit(HTCLIENT)
{
    m_rgnName[0] = 0;
}

void DUAPI duWindow::SetRgnName(LPCWSTR name) { CopyName(m_rgnName, name); }

void DUAPI duWindow::RegisterControlProperty()
{
    DeclareProperty(this, L"captionheight", DU_PROPERTY_LONG, &m_captionHeight, 0);
    DeclareProperty(this, L"minwidth", DU_PROPERTY_LONG, &m_minWidth, 0);
    DeclareProperty(this, L"minheight", DU_PROPERTY_LONG, &m_minHeight, 0);
    DeclareProperty(this, L"maxwidth", DU_PROPERTY_LONG, &m_maxWidth, 0);
    DeclareProperty(this, L"maxheight", DU_PROPERTY_LONG, &m_maxHeight, 0);
    DeclareProperty(this, L"x", DU_PROPERTY_LONG, &m_x, 0);
    DeclareProperty(this, L"y", DU_PROPERTY_LONG, &m_y, 0);
    DeclareProperty(this, L"bordersize", DU_PROPERTY_LONG, &m_borderSize, 0);
    DeclareProperty(this, L"rgn", DU_PROPERTY_RGN, m_rgnName, 128);
    DeclareProperty(this, L"layered", DU_PROPERTY_BOOL, &m_layered, 0);
}

void DUAPI duWindow::OnCreate()
{
    SetCached(1);
    // The bit is added to the existing extended styles; the host reads it back in IsLayered to
    // choose how it paints.
    if (m_layered && m_hwnd)
        SetWindowLongPtrW(m_hwnd, GWL_EXSTYLE,
                          GetWindowLongPtrW(m_hwnd, GWL_EXSTYLE) | WS_EX_LAYERED);
}

POINT duWindow::ComputePlacement(int x, int y, int width, int height, const RECT& workArea)
{
    POINT p;
    // On either axis -1 asks for centring, so it cannot be used as a real coordinate. A window 400
    // wide on a work area 1920 wide gets x = 760.
    p.x = x == -1 ? (RectWidth(workArea) - width) / 2 : x;
    p.y = y == -1 ? (RectHeight(workArea) - height) / 2 : y;
    return p;
}

void duWindow::PlaceWindow()
{
    if (m_width <= 0 || m_height <= 0 || !m_hwnd)
        return;
    RECT area;
    g_workArea(&area);
    POINT p = ComputePlacement(m_x, m_y, m_width, m_height, area);
    ::SetWindowPos(m_hwnd, nullptr, p.x, p.y, m_width, m_height, SWP_NOZORDER | SWP_NOACTIVATE);
}

int duWindow::HitTest(int screenX, int screenY)
{
    // A maximised window offers no resize borders, so each point counts as client area.
    if (m_hwnd && IsZoomed(m_hwnd))
        return m_lastHit = HTCLIENT;
    POINT pt = {screenX, screenY};
    if (m_hwnd)
        ScreenToClient(m_hwnd, &pt);
    RECT client = {0, 0, 0, 0};
    if (m_hwnd)
        GetClientRect(m_hwnd, &client);
    int b = m_borderSize, W = client.right, H = client.bottom;
    int hit = HTCLIENT;
    if (b > 0 && PtInRect(&client, pt)) {
        // Corners are tested before edges, since a corner point satisfies two edge tests. With b =
        // 4 and a client area of 300 by 200, (2, 2) gives HTTOPLEFT, (2, 100) gives HTLEFT and
        // (297, 100) gives HTRIGHT, because 297 >= 296.
        bool top = pt.y < b, left = pt.x < b, right = pt.x >= W - b, bottom = pt.y >= H - b;
        if (top && left)
            hit = HTTOPLEFT;
        else if (top && right)
            hit = HTTOPRIGHT;
        else if (bottom && left)
            hit = HTBOTTOMLEFT;
        else if (bottom && right)
            hit = HTBOTTOMRIGHT;
        else if (top)
            hit = HTTOP;
        else if (left)
            hit = HTLEFT;
        else if (right)
            hit = HTRIGHT;
        else if (bottom)
            hit = HTBOTTOM;
    }
    return m_lastHit = hit;
}

void DUAPI duWindow::OnMouseLDown(int x, int y)
{
    // A caption height of zero turns dragging off.
    if (m_captionHeight == 0 || !m_hwnd)
        return;
    RECT client;
    GetClientRect(m_hwnd, &client);
    InflateRect(&client, m_borderSize, m_borderSize);
    POINT pt = {x, y};
    if (!PtInRect(&client, pt))
        return;
    // m_captionHeight serves as the bottom edge of the strip, not as a distance from m_captionTop:
    // with 5 and 30, rows 5 to 29 drag the window.
    RECT drag = {client.left + m_captionLeft, m_captionTop, client.right - m_captionRight,
                 m_captionHeight};
    if (!PtInRect(&drag, pt) || IsZoomed(m_hwnd))
        return;
    ClientToScreen(m_hwnd, &pt);
    // Capture held by this window would get in the way of the system command sent next, so it is
    // given up first.
    if (GetCapture() == m_hwnd)
        ReleaseCapture();
    SendMessageW(m_hwnd, WM_SYSCOMMAND, 0xF019, MAKELPARAM(pt.x, pt.y));
}

void duWindow::GetMinMaxInfo(MINMAXINFO* info)
{
    if (!info)
        return;
    info->ptMinTrackSize.x = m_minWidth;
    info->ptMinTrackSize.y = m_minHeight;
    RECT area;
    g_workArea(&area);
    unsigned aw = static_cast<unsigned>(RectWidth(area)), ah = static_cast<unsigned>(RectHeight(area));
    // The comparison is unsigned, so a negative maximum counts as huge and the work area becomes
    // the limit: -1 against a width of 1920 gives 1920.
    unsigned w = aw < static_cast<unsigned>(m_maxWidth) ? aw : static_cast<unsigned>(m_maxWidth);
    unsigned h = ah < static_cast<unsigned>(m_maxHeight) ? ah : static_cast<unsigned>(m_maxHeight);
    info->ptMaxSize.x = info->ptMaxTrackSize.x = static_cast<LONG>(w);
    info->ptMaxSize.y = info->ptMaxTrackSize.y = static_cast<LONG>(h);
}

void duWindow::ApplyRegion()
{
    duRgn* rgn = static_cast<duRgn*>(GetPluginResource(this, m_rgnName, DU_RES_RGN));
    if (!rgn || !m_hwnd)
        return;
    HRGN region = rgn->CreateRegion(RectWidth(m_rect), RectHeight(m_rect));
    // After a successful call the system owns the region, so it is not deleted here.
    if (region)
        SetWindowRgn(m_hwnd, region, TRUE);
}
