/*
 * Paints a push button from a three-frame bitmap and tracks the mouse so that the hovered look
 * comes and goes. A mouse move arms tracking; the hover and leave messages then switch m_bHover
 * and ask for a repaint, and DrawItem picks the frame from it. Drawing goes to an off-screen
 * canvas first and reaches the screen in one step.
 */
#include "SkinButton.h"
#include "resource.h"

BEGIN_MESSAGE_MAP(CSkinButton, CButton)
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEHOVER()
    ON_WM_MOUSELEAVE()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CSkinButton::CSkinButton() : m_crTransparent(RGB(255, 0, 255)), m_bHover(FALSE), m_bTracking(FALSE)
{
    m_bmpButton.LoadBitmap(IDB_SKIN_BUTTON);
    m_font.CreateFont(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Tahoma");
}

void CSkinButton::PreSubclassWindow()
{
    // Owner drawing is what makes Windows ask for DrawItem; the type bits are cleared first
    // because button types are values, not separate flags.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    CButton::PreSubclassWindow();
}

void CSkinButton::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bTracking) {
        TRACKMOUSEEVENT track = {};
        track.cbSize = sizeof track;
        track.dwFlags = TME_HOVER | TME_LEAVE;
        track.hwndTrack = m_hWnd;
        track.dwHoverTime = 1;
        m_bTracking = _TrackMouseEvent(&track);
    }
    CButton::OnMouseMove(nFlags, point);
}

void CSkinButton::OnMouseHover(UINT, CPoint)
{
    m_bHover = TRUE;
    // The leave notice is still pending after a hover, so the flag stays set and further moves do
    // not arm tracking again.
    m_bTracking = TRUE;
    Invalidate();
}

void CSkinButton::OnMouseLeave()
{
    m_bHover = FALSE;
    m_bTracking = FALSE;
    Invalidate();
}

BOOL CSkinButton::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CSkinButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    CRect rc(lpDrawItemStruct->rcItem);
    CDC mem;
    mem.CreateCompatibleDC(pDC);
    CBitmap canvas;
    canvas.CreateCompatibleBitmap(pDC, rc.Width(), rc.Height());
    CBitmap* oldCanvas = mem.SelectObject(&canvas);
    mem.FillSolidRect(0, 0, rc.Width(), rc.Height(), m_crTransparent);

    BITMAP info = {};
    if (m_bmpButton.GetSafeHandle() && m_bmpButton.GetBitmap(&info)) {
        CDC art;
        art.CreateCompatibleDC(pDC);
        CBitmap* oldArt = art.SelectObject(&m_bmpButton);
        // A bitmap 240 pixels wide has frames of 80, so the pressed frame 2 starts at 160. That
        // frame needs the hover flag too: a press by keyboard with the mouse elsewhere shows frame
        // 0.
        const int frameWidth = info.bmWidth / 3;
        const int frame = FrameIndex(m_bHover, (lpDrawItemStruct->itemState & ODS_SELECTED) != 0);
        mem.TransparentBlt(0, 0, rc.Width(), rc.Height(), &art, frame * frameWidth, 0, frameWidth, info.bmHeight,
                           m_crTransparent);
        // A bitmap can be selected into only one device context at a time, so the member bitmap
        // must be released for the next paint.
        art.SelectObject(oldArt);
    }

    CString text;
    GetWindowText(text);
    mem.SetBkMode(TRANSPARENT);
    mem.SetTextColor(RGB(255, 255, 255));
    CFont* oldFont = m_font.GetSafeHandle() ? mem.SelectObject(&m_font) : NULL;
    CRect textRect(0, 0, rc.Width(), rc.Height());
    mem.DrawText(text, -1, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (oldFont)
        mem.SelectObject(oldFont);

    // The rounded corners stay magenta in the canvas; leave them out so the dialog shows through.
    pDC->TransparentBlt(rc.left, rc.top, rc.Width(), rc.Height(), &mem, 0, 0, rc.Width(), rc.Height(), m_crTransparent);
    mem.SelectObject(oldCanvas);
}
