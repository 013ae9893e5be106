// Picture blits with per-pixel alpha, and text drawing that keeps the surface's alpha.
#pragma once
#include <windows.h>

// Forward declarations are enough because the functions below take pictures and fonts by pointer
// only.
class duImage;
class duFont;

// There is no source size to pass: the w by h pixels starting at (sx, sy) are drawn at their own
// size, and a different size needs StretchAlphaBlit.
int AlphaBlit(HDC dc, int x, int y, int w, int h, duImage* image, int sx, int sy, int alpha);
int StretchAlphaBlit(HDC dc, int x, int y, int w, int h, duImage* image, int sx, int sy, int sw,
                     int sh, int alpha);
int TileAlphaBlit(HDC dc, int x, int y, int w, int h, duImage* image, int sx, int sy, int tw,
                  int th, int alpha);
int StretchVertAlphaBlit(HDC dc, int x, int y, int w, int h, duImage* image, int sx, int sy,
                         int sw, int sh, int top, int bottom, int alpha);
int StretchHorzAlphaBlit(HDC dc, int x, int y, int w, int h, duImage* image, int sx, int sy,
                         int sw, int sh, int left, int right, int alpha);
int NinePartAlphaBlit(HDC dc, int x, int y, int w, int h, duImage* image, int sx, int sy, int sw,
                      int sh, int left, int right, int top, int bottom, int alpha);

// The values equal GDI's DT_ flags of the same meaning and combine with OR: 0x1 | 0x4 = 0x5
// centers both ways. Left and top have no bit of their own.
enum {
    DU_TEXT_CENTER = 0x1,
    DU_TEXT_RIGHT = 0x2,
    DU_TEXT_VCENTER = 0x4,
    DU_TEXT_BOTTOM = 0x8,
    DU_TEXT_SINGLELINE = 0x20,
};

int DrawAlphaText(HDC dc, duFont* font, COLORREF color, LPCWSTR text, int length,
                  const RECT* rect, int flags);
