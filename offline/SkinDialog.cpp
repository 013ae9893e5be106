/*
 * Gives dialogs a drawn frame and turns mouse input on it into window actions. OnPaint lets
 * m_frame draw and thereby record the close spot; the mouse and cursor handlers ask m_frame about
 * it afterwards, so before the first paint nothing counts as the close spot. Derived dialogs must
 * call this OnInitDialog to get the rounded outline.
 */
#include "SkinDialog.h"
#include "resource.h"

BEGIN_MESSAGE_MAP(CSkinDialog, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_SETCURSOR()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CSkinDialog::CSkinDialog(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent)
{
}

BOOL CSkinDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    ApplyRoundedRegion();
    return TRUE;
}

void CSkinDialog::ApplyRoundedRegion()
{
    CRect rc;
    GetClientRect(&rc);
    HRGN region = CreateRoundRectRgn(rc.left, rc.top, rc.right, rc.bottom, 5, 5);
    if (region && !SetWindowRgn(region, TRUE))
        DeleteObject(region);  // the window took no ownership
}

void CSkinDialog::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    m_frame.Paint(&dc, rc, kSkinTitle);
}

BOOL CSkinDialog::OnEraseBkgnd(CDC*)
{
    // The paint handler fills the whole client area, so erasing it first would only add flicker.
    return TRUE;
}

void CSkinDialog::OnLButtonDown(UINT nFlags, CPoint point)
{
    CRect rc;
    GetClientRect(&rc);
    // Windows treats the forwarded caption press as the start of a window move and runs the drag
    // itself.
    if (m_frame.IsInDragArea(rc, point))
        SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    CDialog::OnLButtonDown(nFlags, point);
}

void CSkinDialog::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_frame.IsInCloseSpot(point))
        SendMessage(WM_CLOSE);
    CDialog::OnLButtonUp(nFlags, point);
}

BOOL CSkinDialog::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    CPoint cursor;
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    if (m_frame.IsInCloseSpot(cursor)) {
        SetCursor(::LoadCursor(NULL, IDC_HAND));
        return TRUE;
    }
    return CDialog::OnSetCursor(pWnd, nHitTest, message);
}

HBRUSH CSkinDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH brush = CSkinFrame::ControlColor(pDC, nCtlColor);
    return brush ? brush : CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}
