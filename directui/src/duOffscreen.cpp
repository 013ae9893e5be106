/*
 * Gives drawing code an alpha bitmap to paint into and blends it back onto the target. If the
 * constructor fails at a step, m_dc stays null and BlendBack does nothing.
 */
#include "duOffscreen.h"
#include "duPlugin.h"

namespace {
BLENDFUNCTION SourceOver()
{
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    return blend;
}
}  // namespace

duOffscreen::duOffscreen(HDC target, int width, int height, bool copyBackground)
    : m_target(target), m_dc(nullptr), m_bitmap(nullptr), m_old(nullptr), m_width(width),
      m_height(height)
{
    if (!target || width <= 0 || height <= 0)
        return;
    BITMAPINFO info = {};
    InitDibHeader(&info.bmiHeader, width, height);
    void* bits = nullptr;
    m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!m_bitmap)
        return;
    m_dc = CreateCompatibleDC(target);
    if (!m_dc)
        return;
    m_old = SelectObject(m_dc, m_bitmap);
    if (copyBackground)
        AlphaBlend(m_dc, 0, 0, width, height, target, 0, 0, width, height, SourceOver());
}

duOffscreen::~duOffscreen()
{
    if (m_dc) {
        // The bitmap must leave the context first, as GDI does not delete a selected one.
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
    }
    if (m_bitmap)
        DeleteObject(m_bitmap);
}

void duOffscreen::BlendBack(int sourceX, int width)
{
    if (!m_dc)
        return;
    // A negative width means the rest of the bitmap: 100 wide with sourceX 30 gives 70.
    if (width < 0)
        width = m_width - sourceX;
    if (width <= 0)
        return;
    GdiFlush();
    AlphaBlend(m_target, 0, 0, width, m_height, m_dc, sourceX, 0, width, m_height, SourceOver());
}
