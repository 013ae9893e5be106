/*
 * Draws a progress bar as a background style with a second style over the filled part, whose width
 * FillRect derives from the position in percent and the borders.
 */
#include "duProgress.h"
#include "duAttributes.h"

duProgress::duProgress() : m_pos(0), m_leftBorder(0), m_rightBorder(0), m_topBorder(0), m_bottomBorder(0)
{
    m_progressStyle[0] = 0;
}

void DUAPI duProgress::SetProgressStyle(LPCWSTR v) { CopyName(m_progressStyle, v); }

void DUAPI duProgress::RegisterControlProperty()
{
    DeclareProperty(this, L"progresspos", DU_PROPERTY_FLOAT, &m_pos, 0);
    DeclareProperty(this, L"leftborder", DU_PROPERTY_LONG, &m_leftBorder, 0);
    DeclareProperty(this, L"rightborder", DU_PROPERTY_LONG, &m_rightBorder, 0);
    DeclareProperty(this, L"topborder", DU_PROPERTY_LONG, &m_topBorder, 0);
    DeclareProperty(this, L"bottomborder", DU_PROPERTY_LONG, &m_bottomBorder, 0);
    DeclareProperty(this, L"progressstyle", DU_PROPERTY_STYLEGROUP, m_progressStyle, 128);
}

RECT duProgress::FillRect(const RECT& bar) const
{
    RECT fill = {bar.left + m_leftBorder, bar.top + m_topBorder, bar.right - m_rightBorder,
                 bar.bottom - m_bottomBorder};
    if (m_pos > 100)
        return fill;
    if (m_pos < 0) {
        // A negative position gives an empty rectangle, which DrawObject skips.
        RECT empty = {0, 0, 0, 0};
        return empty;
    }
    int inner = RectWidth(bar) - m_rightBorder - m_leftBorder;
    // In a bar 200 wide with side borders of 5, inner is 190, so position 50 ends the fill at 5 +
    // 95 = 100.
    fill.right = static_cast<int>(fill.left + inner * m_pos / 100);
    // Any progress above zero shows at least one pixel, even where rounding gives none.
    if (m_pos != 0 && fill.right == fill.left)
        fill.right = fill.left + 1;
    return fill;
}

void DUAPI duProgress::DrawObject(HDC dc)
{
    RECT bar = {0, 0, RectWidth(m_rect), RectHeight(m_rect)};
    // Keeps alpha within 0 to 255, since the XML value is not limited on loading.
    int alpha = m_alpha < 0 ? 0 : (m_alpha > 255 ? 255 : m_alpha);
    DrawPluginStyle(this, m_style, dc, &bar, DU_STATE_NORMAL, nullptr, alpha);
    RECT fill = FillRect(bar);
    if (!IsRectEmpty(&fill))
        DrawPluginStyle(this, m_progressStyle, dc, &fill, DU_STATE_NORMAL, nullptr, alpha);
}
