/*
 * Draws pictures and text onto a device context with per-pixel alpha. A picture blit checks its
 * input, opens a PictureDC for the length of the call and hands one or more rectangles to Blend,
 * which drops empty or invisible ones. The tiling, three-part and nine-part variants differ in how
 * they split the target. DrawAlphaText goes another way: it copies the background into a buffer,
 * draws the text over it and puts the finished block back.
 */
#include "duBlit.h"
#include "duFont.h"
#include "duImage.h"
#include "duPlugin.h"

namespace {

// Where a blit may draw: the part of the surface being painted, in logical units.
bool PaintArea(HDC dc, RECT* area) { return GetClipBox(dc, area) != ERROR; }

// One AlphaBlend from the picture's current bitmap; the pixels are premultiplied. Nothing is
// drawn outside the paint area: a copy of the same size is cut to it (sizes read from a skin can
// be enormous), a scaled copy is left whole for the system to clip, unless none of it shows.
void Blend(HDC dc, const RECT& area, HDC source, int x, int y, int w, int h, int sx, int sy,
           int sw, int sh, int alpha)
{
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0)
        return;
    // The sums are 64-bit because x + w can pass the int range when sizes are huge.
    long long left = x, top = y, right = left + w, bottom = top + h;
    if (right <= area.left || bottom <= area.top || left >= area.right || top >= area.bottom)
        return;
    // Source and target are cut together, pixel for pixel: x = -10 and w = 100 in an area from 0
    // to 50 become x = 0 and w = 50, and sx grows by 10.
    if (w == sw && h == sh) {
        long long cutLeft = left > area.left ? left : area.left;
        long long cutTop = top > area.top ? top : area.top;
        long long cutRight = right < area.right ? right : area.right;
        long long cutBottom = bottom < area.bottom ? bottom : area.bottom;
        sx += static_cast<int>(cutLeft - left);
        sy += static_cast<int>(cutTop - top);
        x = static_cast<int>(cutLeft);
        y = static_cast<int>(cutTop);
        w = sw = static_cast<int>(cutRight - cutLeft);
        h = sh = static_cast<int>(cutBottom - cutTop);
    }
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, static_cast<BYTE>(alpha), AC_SRC_ALPHA};
    AlphaBlend(dc, x, y, w, h, source, sx, sy, sw, sh, blend);
}

// Needed before Blend casts to BYTE, where 256 would wrap to 0 and make the picture vanish.
int ClampAlpha(int alpha) { return alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha); }

// Selects the picture into a memory context for the length of one blit and draws from it.
class PictureDC {
public:
    // A bitmap can be selected into only one memory context at a time, so two of these must not be
    // alive for the same picture. If the paint area cannot be read it is set empty, which gives
    // Blend defined bounds.
    PictureDC(HDC target, duImage* image)
        : m_target(target), m_dc(CreateCompatibleDC(nullptr)), m_old(nullptr)
    {
        if (!PaintArea(target, &m_area))
            SetRectEmpty(&m_area);
        if (m_dc)
            m_old = SelectObject(m_dc, image->GetHBitmap());
    }
    ~PictureDC()
    {
        if (m_dc) {
            // The old object goes back first, so that the picture's bitmap is released before the
            // context is deleted.
            SelectObject(m_dc, m_old);
            DeleteDC(m_dc);
        }
    }
    const RECT& area() const { return m_area; }
    void Blend(int x, int y, int w, int h, int sx, int sy, int sw, int sh, int alpha)
    {
        ::Blend(m_target, m_area, m_dc, x, y, w, h, sx, sy, sw, sh, alpha);
    }

private:
    HDC m_target;
    RECT m_area;
    HDC m_dc;
    HGDIOBJ m_old;
};

bool Usable(HDC dc, duImage* image) { return dc && image && image->GetHBitmap() && image->GetBits(); }

}  // namespace

// Copies without scaling, so the source rectangle has the target's size. A result of 1 means the
// input was usable, not that a pixel was visible.
int AlphaBlit(HDC dc, int x, int y, int w, int h, duImage* image, int sx, int sy, int alpha)
{
    if (!Usable(dc, image) || w <= 0 || h <= 0)
        return 0;
    PictureDC src(dc, image);
    src.Blend(x, y, w, h, sx, sy, w, h, ClampAlpha(alpha));
    return 1;
}

int StretchAlphaBlit(HDC dc, int x, int y, int w, int h, duImage* image, int sx, int sy, int sw,
                     int sh, int alpha)
{
    if (!Usable(dc, image) || w <= 0 || h <= 0 || sw <= 0 || sh <= 0)
        return 0;
    PictureDC src(dc, image);
    src.Blend(x, y, w, h, sx, sy, sw, sh, ClampAlpha(alpha));
    return 1;
}

int TileAlphaBlit(HDC dc, int x, int y, int w, int h, duImage* image, int sx, int sy, int tw,
                  int th, int alpha)
{
    if (!Usable(dc, image) || w <= 0 || h <= 0 || tw <= 0 || th <= 0)
        return 0;
    PictureDC src(dc, image);
    alpha = ClampAlpha(alpha);
    // Only the cells that meet the paint area are drawn: a box of a few billion pixels would
    // otherwise take as many calls.
    const RECT& area = src.area();
    // The first column is the one that holds the left edge of the paint area: with x = 0, tw = 30
    // and area.left = 65 it is 65 / 30 = 2, which starts at 60.
    long long firstColumn = area.left > x ? (static_cast<long long>(area.left) - x) / tw : 0;
    long long firstRow = area.top > y ? (static_cast<long long>(area.top) - y) / th : 0;
    long long lastColumn = (static_cast<long long>(area.right) - x) / tw;
    long long lastRow = (static_cast<long long>(area.bottom) - y) / th;
    // As an index, w / tw includes the partial cell: w = 100 and tw = 30 give columns 0 to 3, the
    // last one 10 wide. When w divides evenly, the last cell has no width and Blend drops it.
    if (lastColumn > w / tw)
        lastColumn = w / tw;
    if (lastRow > h / th)
        lastRow = h / th;
    long long right = static_cast<long long>(x) + w, bottom = static_cast<long long>(y) + h;
    for (long long i = firstColumn; i <= lastColumn; ++i)
        for (long long j = firstRow; j <= lastRow; ++j) {
            long long left = x + i * tw, top = y + j * th;
            long long cellRight = left + tw < right ? left + tw : right;
            long long cellBottom = top + th < bottom ? top + th : bottom;
            int cw = static_cast<int>(cellRight - left), ch = static_cast<int>(cellBottom - top);
            src.Blend(static_cast<int>(left), static_cast<int>(top), cw, ch, sx, sy, cw, ch, alpha);
        }
    return 1;
}

// Keeps the top t and bottom b source rows at their own height and stretches the rows between
// them, while the width is scaled from sw to w throughout. With t = 10, b = 20, h = 100 and sh =
// 50, the middle 20 source rows fill 70.
int StretchVertAlphaBlit(HDC dc, int x, int y, int w, int h, duImage* image, int sx, int sy,
                         int sw, int sh, int t, int b, int alpha)
{
    if (!Usable(dc, image) || w <= 0 || h <= 0 || sw <= 0 || sh <= 0 || t < 0 || b < 0)
        return 0;
    PictureDC src(dc, image);
    alpha = ClampAlpha(alpha);
    if (t < h) {
        src.Blend(x, y, w, t, sx, sy, sw, t, alpha);
        // Too short for both ends, so the bottom band is left out. With t = 10, b = 20 and h = 25,
        // the middle source rows fill the 15 rows below the top band.
        if (h < t + b) {
            src.Blend(x, y + t, w, h - t, sx, sy + t, sw, sh - t - b, alpha);
        } else {
            src.Blend(x, y + t, w, h - t - b, sx, sy + t, sw, sh - t - b, alpha);
            src.Blend(x, y + h - b, w, b, sx, sy + sh - b, sw, b, alpha);
        }
    } else {
        src.Blend(x, y, w, h, sx, sy, sw, h, alpha);
    }
    return 1;
}

// The same split as StretchVertAlphaBlit turned sideways: l and r keep their widths, the height is
// scaled from sh to h, and the right end is given up when w < l + r.
int StretchHorzAlphaBlit(HDC dc, int x, int y, int w, int h, duImage* image, int sx, int sy,
                         int sw, int sh, int l, int r, int alpha)
{
    if (!Usable(dc, image) || w <= 0 || h <= 0 || sw <= 0 || sh <= 0 || l < 0 || r < 0)
        return 0;
    PictureDC src(dc, image);
    alpha = ClampAlpha(alpha);
    if (l < w) {
        src.Blend(x, y, l, h, sx, sy, l, sh, alpha);
        if (w < l + r) {
            src.Blend(x + l, y, w - l, h, sx + l, sy, sw - l - r, sh, alpha);
        } else {
            src.Blend(x + l, y, w - l - r, h, sx + l, sy, sw - l - r, sh, alpha);
            src.Blend(x + w - r, y, r, h, sx + sw - r, sy, r, sh, alpha);
        }
    } else {
        src.Blend(x, y, w, h, sx, sy, w, sh, alpha);
    }
    return 1;
}

int NinePartAlphaBlit(HDC dc, int x, int y, int w, int h, duImage* image, int sx, int sy, int sw,
                      int sh, int l, int r, int t, int b, int alpha)
{
    if (!Usable(dc, image) || w <= 0 || h <= 0 || sw <= 0 || sh <= 0 || l < 0 || r < 0 ||
        t < 0 || b < 0)
        return 0;
    PictureDC src(dc, image);
    alpha = ClampAlpha(alpha);
    // Sizes of the stretched middle in the target and in the source: w = 20, sw = 10 and borders
    // of 4 give mw = 12 and smw = 2. If one of them is zero or negative, Blend drops the parts
    // that use it, while the corners keep their size.
    int mw = w - l - r, mh = h - t - b, smw = sw - l - r, smh = sh - t - b;
    src.Blend(x, y, l, t, sx, sy, l, t, alpha);
    src.Blend(x + l, y, mw, t, sx + l, sy, smw, t, alpha);
    src.Blend(x + w - r, y, r, t, sx + sw - r, sy, r, t, alpha);
    src.Blend(x, y + t, l, mh, sx, sy + t, l, smh, alpha);
    src.Blend(x + l, y + t, mw, mh, sx + l, sy + t, smw, smh, alpha);
    src.Blend(x + w - r, y + t, r, mh, sx + sw - r, sy + t, r, smh, alpha);
    src.Blend(x, y + h - b, l, b, sx, sy + sh - b, l, b, alpha);
    src.Blend(x + l, y + h - b, mw, b, sx + l, sy + sh - b, smw, b, alpha);
    src.Blend(x + w - r, y + h - b, r, b, sx + sw - r, sy + sh - b, r, b, alpha);
    return 1;
}

namespace {

// The pixel memory belongs to the bitmap and goes away with DeleteObject. Callers preset their
// pointer to null, since it is not written when the header cannot be built.
HBITMAP CreateDib(int width, int height, int bitCount, void** bits)
{
    BITMAPINFO info = {};
    if (!InitDibHeader(&info.bmiHeader, width, height))
        return nullptr;
    info.bmiHeader.biBitCount = static_cast<WORD>(bitCount);
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

// Copies the surface pixels under the block into the buffer (32-bit surfaces only).
void CopyBackground(HDC dc, const RECT& clip, int x, int y, int w, int h, BYTE* buffer)
{
    GdiFlush();  // earlier drawing must have reached the pixels we read
    HBITMAP surface = static_cast<HBITMAP>(GetCurrentObject(dc, OBJ_BITMAP));
    DIBSECTION dib = {};
    // Only a DIB section fills the whole structure; for another kind of bitmap GetObjectW returns
    // a smaller size, and the buffer is left as it was.
    if (!surface || GetObjectW(surface, sizeof dib, &dib) != sizeof dib ||
        dib.dsBm.bmBitsPixel != 32 || !dib.dsBm.bmBits)
        return;
    POINT origin = {0, 0};
    GetViewportOrgEx(dc, &origin);
    int sw = dib.dsBm.bmWidth, sh = dib.dsBm.bmHeight;
    const BYTE* pixels = static_cast<const BYTE*>(dib.dsBm.bmBits);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            int lx = x + col, ly = y + row;
            if (lx < clip.left || lx >= clip.right || ly < clip.top || ly >= clip.bottom)
                continue;
            // x and y are logical but the pixel array is in device units, so the viewport origin
            // is added: x = 5 with an origin of 100 reads column 105.
            int px = lx + origin.x, py = ly + origin.y;
            if (px < 0 || py < 0 || px >= sw || py >= sh)
                continue;
            // The library's surfaces are top-down; the header's sign cannot be trusted to say so.
            memcpy(buffer + (row * w + col) * 4, pixels + (py * sw + px) * 4, 4);
        }
}

}  // namespace

// Works in an off-screen block no larger than the measured text, because GDI text output does not
// maintain the alpha byte of a 32-bit surface. The font is borrowed and is not deleted here.
int DrawAlphaText(HDC dc, duFont* font, COLORREF color, LPCWSTR text, int length,
                  const RECT* rect, int flags)
{
    if (!dc || !text || !rect || length <= 0)
        return 0;
    RECT clip, overlap;
    if (GetClipBox(dc, &clip) == ERROR || !IntersectRect(&overlap, &clip, rect))
        return 0;
    HFONT hfont = font ? font->GetHFont() : nullptr;
    if (!hfont)
        hfont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    bool single = (flags & DU_TEXT_SINGLELINE) != 0;

    HGDIOBJ oldFont = SelectObject(dc, hfont);
    RECT measured = {0, 0, 0, 0};
    // Word wrapping has to be measured against the real width; a single line may start from an
    // empty rectangle and grow.
    if (!single)
        measured = *rect;
    DrawTextW(dc, text, length, &measured,
              DT_CALCRECT | (single ? DT_SINGLELINE : DT_WORDBREAK));
    SelectObject(dc, oldFont);
    int rw = rect->right - rect->left, rh = rect->bottom - rect->top;
    int w = measured.right - measured.left, h = measured.bottom - measured.top;
    w = w < rw ? w : rw;
    h = h < rh ? h : rh;
    if (w <= 0 || h <= 0)
        return 0;
    int x = rect->left, y = rect->top;
    if (flags & DU_TEXT_CENTER)
        x = rect->left + (rw - w) / 2;
    else if (flags & DU_TEXT_RIGHT)
        x = rect->right - w;
    // The measured block is placed as a whole: text 16 high in a rectangle 40 high starts 12 down
    // when centred.
    if (flags & DU_TEXT_VCENTER)
        y = rect->top + (rh - h) / 2;
    else if (flags & DU_TEXT_BOTTOM)
        y = rect->bottom - h;

    HDC memory = CreateCompatibleDC(dc);
    void* bits32 = nullptr;
    HBITMAP dib32 = CreateDib(w, h, 32, &bits32);
    if (!memory || !dib32 || !bits32) {
        if (dib32)
            DeleteObject(dib32);
        if (memory)
            DeleteDC(memory);
        return 0;
    }
    BYTE* buffer = static_cast<BYTE*>(bits32);
    memset(buffer, 0, static_cast<size_t>(w) * h * 4);
    CopyBackground(dc, clip, x, y, w, h, buffer);

    HDC textDC = CreateCompatibleDC(dc);
    void* bits24 = nullptr;
    // 24-bit pixels have no fourth byte, so the text can change only the colours, and the alpha
    // taken from the background stays in the buffer.
    HBITMAP dib24 = CreateDib(w, h, 24, &bits24);
    if (textDC && dib24 && bits24) {
        // 24-bit rows are padded to a multiple of 4 bytes: w = 5 needs 15 and takes 16. The 32-bit
        // buffer needs no padding.
        int stride = (w * 3 + 3) & ~3;
        BYTE* rgb = static_cast<BYTE*>(bits24);
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col)
                memcpy(rgb + row * stride + col * 3, buffer + (row * w + col) * 4, 3);
        HGDIOBJ oldBitmap = SelectObject(textDC, dib24);
        HGDIOBJ oldTextFont = SelectObject(textDC, hfont);
        SetBkMode(textDC, TRANSPARENT);
        SetTextColor(textDC, color);
        RECT target = {0, 0, w, h};
        UINT format = single ? DT_SINGLELINE | DT_END_ELLIPSIS : DT_WORDBREAK;
        if (!single && (flags & DU_TEXT_CENTER))
            format |= DT_CENTER;
        else if (!single && (flags & DU_TEXT_RIGHT))
            format |= DT_RIGHT;
        DrawTextW(textDC, text, length, &target, format);
        // Batched text output must reach the bitmap before its bytes are read directly.
        GdiFlush();
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col)
                memcpy(buffer + (row * w + col) * 4, rgb + row * stride + col * 3, 3);
        SelectObject(textDC, oldTextFont);
        SelectObject(textDC, oldBitmap);
    }
    if (dib24)
        DeleteObject(dib24);
    if (textDC)
        DeleteDC(textDC);

    // Both corners are zero in colour and alpha, so this clears the block on the target. The blend
    // then has nothing underneath to mix with, and the buffer, which already contains the
    // background, does not have it added a second time.
    TRIVERTEX vertices[2] = {};
    vertices[0].x = x;
    vertices[0].y = y;
    vertices[1].x = x + w;
    vertices[1].y = y + h;
    GRADIENT_RECT area = {0, 1};
    GradientFill(dc, vertices, 2, &area, 1, GRADIENT_FILL_RECT_H);
    HGDIOBJ oldMemory = SelectObject(memory, dib32);
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc, x, y, w, h, memory, 0, 0, w, h, blend);
    SelectObject(memory, oldMemory);
    DeleteObject(dib32);
    DeleteDC(memory);
    return 1;
}
