/*
 * Draws a percentage as a pie: a full disc in one colour with a slice of the second colour over
 * it.
 */
#include "duPie.h"
#include "duAttributes.h"
#include <gdiplus.h>

duPie::duPie() : m_percent(0), m_colorAll(RGB(255, 255, 255)), m_colorPercent(RGB(255, 0, 0)) {}

void DUAPI duPie::RegisterControlProperty()
{
    DeclareProperty(this, L"percent", DU_PROPERTY_FLOAT, &m_percent, 0);
    DeclareProperty(this, L"colorall", DU_PROPERTY_COLOR, &m_colorAll, 0);
    DeclareProperty(this, L"colorpercent", DU_PROPERTY_COLOR, &m_colorPercent, 0);
}

namespace {
Gdiplus::Color Opaque(COLORREF c) { return Gdiplus::Color(255, GetRValue(c), GetGValue(c), GetBValue(c)); }
}  // namespace

void DUAPI duPie::DrawObject(HDC dc)
{
    int w = RectWidth(m_rect), h = RectHeight(m_rect);
    // The disc keeps a margin of 3 on each side, so smaller controls have no room for it.
    if (w <= 6 || h <= 6)
        return;
    Gdiplus::Graphics g(dc);
    g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    Gdiplus::SolidBrush all(Opaque(m_colorAll));
    Gdiplus::SolidBrush share(Opaque(m_colorPercent));
    // One percent is 3.6 degrees; 25 gives 90, running clockwise from the top, which is 270
    // degrees in GDI+.
    float sweep = m_percent * 3.6f;
    g.FillPie(&all, 3, 3, w - 6, h - 6, sweep + 270, 360.0f);
    g.FillPie(&share, 3, 3, w - 6, h - 6, 270.0f, sweep);
}
