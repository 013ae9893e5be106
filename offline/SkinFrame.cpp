/*
 * Draws a window frame from five bitmaps and answers hit tests for the caption and the close spot.
 * The constructor takes the caption height from the title bitmap, and Paint records where the
 * close spot lies, so the hit tests depend on a Paint at the current window size. A bitmap that
 * did not load counts as 0 by 0 and is left out, with the rest of the frame still drawn.
 */
#include "SkinFrame.h"
#include "resource.h"

const char kSkinTitle[] = "Orsena驱动一键安装 - 单机版";

HBRUSH SkinWhiteBrush()
{
    // Callers share this brush and must not delete it, since later control colour requests get the
    // same handle.
    static HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    return white;
}

namespace {

CSize SizeOf(CBitmap& bitmap)
{
    BITMAP info = {};
    if (!bitmap.GetSafeHandle() || !bitmap.GetBitmap(&info))
        return CSize(0, 0);
    return CSize(info.bmWidth, info.bmHeight);
}

}  // namespace

CSkinFrame::CSkinFrame() : m_nCaptionHeight(24), m_rcClose(0, 0, 0, 0)
{
    m_fontTitle.CreateFont(18, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Tahoma");
    m_bmpTitle.LoadBitmap(IDB_TITLE_BAR);
    m_bmpLeft.LoadBitmap(IDB_LEFT_BORDER);
    m_bmpRight.LoadBitmap(IDB_RIGHT_BORDER);
    m_bmpBottom.LoadBitmap(IDB_BOTTOM_BORDER);
    m_bmpClose.LoadBitmap(IDB_CLOSE_SPOT);
    CSize title = SizeOf(m_bmpTitle);
    if (title.cy > 0)
        m_nCaptionHeight = title.cy;
}

void CSkinFrame::Stretch(CDC* pDC, CDC* pMem, CBitmap& bitmap, int left, int top, int right, int bottom)
{
    CSize size = SizeOf(bitmap);
    if (size.cx == 0)
        return;
    CBitmap* old = pMem->SelectObject(&bitmap);
    pDC->StretchBlt(left, top, right - left, bottom - top, pMem, 0, 0, size.cx, size.cy, SRCCOPY);
    pMem->SelectObject(old);
}

void CSkinFrame::Paint(CDC* pDC, const CRect& rc, LPCTSTR title)
{
    pDC->FillSolidRect(&rc, RGB(255, 255, 255));
    CDC mem;
    mem.CreateCompatibleDC(pDC);
    const int h = m_nCaptionHeight;
    // The left bitmap's width serves all three borders.
    const int border = SizeOf(m_bmpLeft).cx;
    Stretch(pDC, &mem, m_bmpTitle, rc.left, rc.top, rc.right, rc.top + h);
    Stretch(pDC, &mem, m_bmpLeft, rc.left, rc.top + h, rc.left + border, rc.bottom);
    Stretch(pDC, &mem, m_bmpRight, rc.right - border, rc.top + h, rc.right, rc.bottom);
    Stretch(pDC, &mem, m_bmpBottom, rc.left + border, rc.bottom - border, rc.right + border, rc.bottom);

    CSize close = SizeOf(m_bmpClose);
    // With a client width of 400 and a 40 by 20 bitmap the spot covers x 360 to 399 and y 0 to 19,
    // as PtInRect leaves out the right and bottom edges. Without the bitmap it is empty and no
    // point hits it.
    m_rcClose.SetRect(rc.right - close.cx, rc.top, rc.right, rc.top + close.cy);
    if (close.cx > 0) {
        CBitmap* old = mem.SelectObject(&m_bmpClose);
        pDC->BitBlt(m_rcClose.left, m_rcClose.top, close.cx, close.cy, &mem, 0, 0, SRCCOPY);
        mem.SelectObject(old);
    }

    CRect bar(rc.left + 20, rc.top, rc.right, rc.top + h);
    // The context belongs to the caller, so mode, colour and font are put back afterwards.
    int oldMode = pDC->SetBkMode(TRANSPARENT);
    COLORREF oldColor = pDC->SetTextColor(RGB(255, 255, 255));
    CFont* oldFont = m_fontTitle.GetSafeHandle() ? pDC->SelectObject(&m_fontTitle) : NULL;
    pDC->DrawText(title, -1, &bar, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (oldFont)
        pDC->SelectObject(oldFont);
    pDC->SetTextColor(oldColor);
    pDC->SetBkMode(oldMode);
}

BOOL CSkinFrame::IsInDragArea(const CRect& client, CPoint point) const
{
    CRect caption = client;
    caption.bottom = m_nCaptionHeight;
    return caption.PtInRect(point) && !m_rcClose.PtInRect(point);
}

HBRUSH CSkinFrame::ControlColor(CDC* pDC, UINT nCtlColor)
{
    // Read-only and disabled edit fields ask with CTLCOLOR_STATIC, so they get the same colours.
    if (nCtlColor != CTLCOLOR_EDIT && nCtlColor != CTLCOLOR_STATIC)
        return NULL;
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetBkColor(RGB(255, 255, 255));
    return SkinWhiteBrush();
}
