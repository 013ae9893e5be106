#include "duBlit.h"
#include "duFont.h"
#include "duImage.h"

namespace {

// One AlphaBlend from the picture's current bitmap; the pixels are premultiplied.
void Blend(HDC dc, HDC source, int x, int y, int w, int h, int sx, int sy, int sw, int sh,
           int alpha)
{
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0)
        return;
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, static_cast<BYTE>(alpha), AC_SRC_ALPHA};
    AlphaBlend(dc, x, y, w, h, source, sx, sy, sw, sh, blend);
}

int ClampAlpha(int alpha) { return alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha); }

// Selects the picture into a memory context for the length of one blit.
class PictureDC {
public:
    explicit PictureDC(duImage* image) : m_dc(CreateCompatibleDC(nullptr)), m_old(nullptr)
    {
        if (m_dc)
            m_old = SelectObject(m_dc, image->GetHBitmap());
    }
    ~PictureDC()
    {
        if (m_dc) {
            SelectObject(m_dc, m_old);
            DeleteDC(m_dc);
        }
    }
    HDC get() const { return m_dc; }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

bool Usable(HDC dc, duImage* image) { return dc && image && image->GetHBitmap() && image->GetBits(); }

}  // namespace

int AlphaBlit(HDC dc, int x, int y, int w, int h, duImage* image, int sx, int sy, int alpha)
{
    if (!Usable(dc, image) || w <= 0 || h <= 0)
        return 0;
    PictureDC src(image);
    Blend(dc, src.get(), x, y, w, h, sx, sy, w, h, ClampAlpha(alpha));
    return 1;
}

int StretchAlphaBlit(HDC dc, int x, int y, int w, int h, duImage* image, int sx, int sy, int sw,
                     int sh, int alpha)
{
    if (!Usable(dc, image) || w <= 0 || h <= 0 || sw <= 0 || sh <= 0)
        return 0;
    PictureDC src(image);
    Blend(dc, src.get(), x, y, w, h, sx, sy, sw, sh, ClampAlpha(alpha));
    return 1;
}

int TileAlphaBlit(HDC dc, int x, int y, int w, int h, duImage* image, int sx, int sy, int tw,
                  int th, int alpha)
{
    if (!Usable(dc, image) || w <= 0 || h <= 0 || tw <= 0 || th <= 0)
        return 0;
    PictureDC src(image);
    alpha = ClampAlpha(alpha);
    for (int i = 0; i <= w / tw; ++i)
        for (int j = 0; j <= h / th; ++j) {
            int left = x + i * tw, top = y + j * th;
            int right = x + (i + 1) * tw < x + w ? x + (i + 1) * tw : x + w;
            int bottom = y + (j + 1) * th < y + h ? y + (j + 1) * th : y + h;
            int cw = right - left, ch = bottom - top;
            Blend(dc, src.get(), left, top, cw, ch, sx, sy, cw, ch, alpha);
        }
    return 1;
}

int StretchVertAlphaBlit(HDC dc, int x, int y, int w, int h, duImage* image, int sx, int sy,
                         int sw, int sh, int t, int b, int alpha)
{
    if (!Usable(dc, image) || w <= 0 || h <= 0 || sw <= 0 || sh <= 0 || t < 0 || b < 0)
        return 0;
    PictureDC src(image);
    HDC s = src.get();
    alpha = ClampAlpha(alpha);
    if (t < h) {
        Blend(dc, s, x, y, w, t, sx, sy, sw, t, alpha);
        if (h < t + b) {
            Blend(dc, s, x, y + t, w, h - t, sx, sy + t, sw, sh - t - b, alpha);
        } else {
            Blend(dc, s, x, y + t, w, h - t - b, sx, sy + t, sw, sh - t - b, alpha);
            Blend(dc, s, x, y + h - b, w, b, sx, sy + sh - b, sw, b, alpha);
        }
    } else {
        Blend(dc, s, x, y, w, h, sx, sy, sw, h, alpha);
    }
    return 1;
}

int StretchHorzAlphaBlit(HDC dc, int x, int y, int w, int h, duImage* image, int sx, int sy,
                         int sw, int sh, int l, int r, int alpha)
{
    if (!Usable(dc, image) || w <= 0 || h <= 0 || sw <= 0 || sh <= 0 || l < 0 || r < 0)
        return 0;
    PictureDC src(image);
    HDC s = src.get();
    alpha = ClampAlpha(alpha);
    if (l < w) {
        Blend(dc, s, x, y, l, h, sx, sy, l, sh, alpha);
        if (w < l + r) {
            Blend(dc, s, x + l, y, w - l, h, sx + l, sy, sw - l - r, sh, alpha);
        } else {
            Blend(dc, s, x + l, y, w - l - r, h, sx + l, sy, sw - l - r, sh, alpha);
            Blend(dc, s, x + w - r, y, r, h, sx + sw - r, sy, r, sh, alpha);
        }
    } else {
        Blend(dc, s, x, y, w, h, sx, sy, w, sh, alpha);
    }
    return 1;
}

int NinePartAlphaBlit(HDC dc, int x, int y, int w, int h, duImage* image, int sx, int sy, int sw,
                      int sh, int l, int r, int t, int b, int alpha)
{
    if (!Usable(dc, image) || w <= 0 || h <= 0 || sw <= 0 || sh <= 0 || l < 0 || r < 0 ||
        t < 0 || b < 0)
        return 0;
    PictureDC src(image);
    HDC s = src.get();
    alpha = ClampAlpha(alpha);
    int mw = w - l - r, mh = h - t - b, smw = sw - l - r, smh = sh - t - b;
    Blend(dc, s, x, y, l, t, sx, sy, l, t, alpha);
    Blend(dc, s, x + l, y, mw, t, sx + l, sy, smw, t, alpha);
    Blend(dc, s, x + w - r, y, r, t, sx + sw - r, sy, r, t, alpha);
    Blend(dc, s, x, y + t, l, mh, sx, sy + t, l, smh, alpha);
    Blend(dc, s, x + l, y + t, mw, mh, sx + l, sy + t, smw, smh, alpha);
    Blend(dc, s, x + w - r, y + t, r, mh, sx + sw - r, sy + t, r, smh, alpha);
    Blend(dc, s, x, y + h - b, l, b, sx, sy + sh - b, l, b, alpha);
    Blend(dc, s, x + l, y + h - b, mw, b, sx + l, sy + sh - b, smw, b, alpha);
    Blend(dc, s, x + w - r, y + h - b, r, b, sx + sw - r, sy + sh - b, r, b, alpha);
    return 1;
}

namespace {

HBITMAP CreateDib(int width, int height, int bitCount, void** bits)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bitCount);
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

// Copies the surface pixels under the block into the buffer (32-bit surfaces only).
void CopyBackground(HDC dc, const RECT& clip, int x, int y, int w, int h, BYTE* buffer)
{
    GdiFlush();  // earlier drawing must have reached the pixels we read
    HBITMAP surface = static_cast<HBITMAP>(GetCurrentObject(dc, OBJ_BITMAP));
    DIBSECTION dib = {};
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
            int px = lx + origin.x, py = ly + origin.y;
            if (px < 0 || py < 0 || px >= sw || py >= sh)
                continue;
            // The library's surfaces are top-down; the header's sign cannot be trusted to say so.
            memcpy(buffer + (row * w + col) * 4, pixels + (py * sw + px) * 4, 4);
        }
}

}  // namespace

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
    HBITMAP dib24 = CreateDib(w, h, 24, &bits24);
    if (textDC && dib24 && bits24) {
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
