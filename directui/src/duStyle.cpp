/*
 * Creates, loads and paints the four kinds of visual element that a skin can stack on a control:
 * images, text, rectangles and lines. CreateStyleByKind turns an XML tag into an object,
 * LoadFromXml fills it, and Draw places it in the frame that the caller passes in. The kinds share
 * one set of offsets, sizes and a state mask in the base class, and each Draw gets its box through
 * ComputeBox, so a change to ComputeStyleRect moves them all. Images and fonts are held by name
 * and looked up in the resource manager when needed, so the manager has to be set before an image
 * can appear.
 */
#include "duStyle.h"
#include "duAttributes.h"
#include "duBlit.h"
#include "duFont.h"
#include "duImage.h"
#include "duResManager.h"
#include <gdiplus.h>

namespace {

// A type that matches none of the names falls back to a solid line.
Gdiplus::DashStyle DashOf(LPCWSTR type)
{
    if (SameText(type, L"dash"))
        return Gdiplus::DashStyleDash;
    if (SameText(type, L"dot"))
        return Gdiplus::DashStyleDot;
    if (SameText(type, L"dashdot"))
        return Gdiplus::DashStyleDashDot;
    if (SameText(type, L"dashnotdot"))
        return Gdiplus::DashStyleDashDotDot;
    return Gdiplus::DashStyleSolid;
}

Gdiplus::Color ArgbOf(COLORREF color, int alpha)
{
    return Gdiplus::Color(static_cast<BYTE>(alpha), GetRValue(color), GetGValue(color),
                          GetBValue(color));
}

POINT ReadPoint(TiXmlElement* element, LPCWSTR name)
{
    int p[2];
    ReadPointAttribute(element, name, p);
    POINT pt = {p[0], p[1]};
    return pt;
}

// Returns 0 and copies nothing when there is no destination, otherwise 1.
int CopyPoint(const POINT& from, POINT* to)
{
    if (!to)
        return 0;
    *to = from;
    return 1;
}

// A null source resets the point to 0, 0 instead of leaving the old value.
void AssignPoint(POINT& to, const POINT* from)
{
    to.x = from ? from->x : 0;
    to.y = from ? from->y : 0;
}

// A line end counts from the box's left or top edge, or from its right or bottom one when
// negative.
POINT AnchorPoint(const POINT& pt, const RECT& box)
{
    // Zero counts as the near edge, so in a box from 10 to 110 an x of 0 gives 10, while -1 gives
    // 109.
    POINT at = {pt.x >= 0 ? pt.x + box.left : pt.x + box.right,
                pt.y >= 0 ? pt.y + box.top : pt.y + box.bottom};
    return at;
}

}  // namespace

// Turns offsets into a box inside the frame. Negative left and top count from the far edge, while
// right and bottom are added to the far edge, so insets there are negative. A non-zero width or
// height overrides right or bottom. In a frame from 100 to 300, left 10 and width 50 give 110 to
// 160, and left -60 with the same width gives 240 to 290. With a null frame or output nothing is
// written.
void ComputeStyleRect(int left, int top, int right, int bottom, int width, int height,
                      const RECT* frame, RECT* out)
{
    if (!frame || !out)
        return;
    // Working from a copy lets frame and out point to the same rectangle.
    const RECT f = *frame;
    out->left = left < 0 ? f.right + left : f.left + left;
    out->top = top < 0 ? f.bottom + top : f.top + top;
    out->right = f.right + right;
    out->bottom = f.bottom + bottom;
    if (width != 0 && out->right - out->left != width)
        out->right = out->left + width;
    if (height != 0 && out->bottom - out->top != height)
        out->bottom = out->top + height;
    // Only a box that is empty in both directions becomes the whole frame; one with zero width but
    // some height is kept.
    if (out->right - out->left == 0 && out->bottom - out->top == 0)
        *out = f;
}

// The caller owns the new object; an unknown kind gives null.
duStyleBase* CreateStyleOfType(int kind)
{
    switch (kind) {
    case DU_STYLE_IMAGE: return new duImageStyle;
    case DU_STYLE_TEXT: return new duTextStyle;
    case DU_STYLE_RECT: return new duRectStyle;
    case DU_STYLE_LINE: return new duLineStyle;
    default: return nullptr;
    }
}

duStyleBase* CreateStyleByKind(LPCWSTR tag)
{
    if (!tag)
        return nullptr;
    static const wchar_t* const kTags[] = {L"image", L"text", L"rect", L"line"};
    // The table position plus one is passed as the kind, so the tags must stay in the order of the
    // DU_STYLE_ constants: "rect" at index 2 asks for kind 3.
    for (int i = 0; i < 4; ++i)
        if (SameText(tag, kTags[i]))
            return CreateStyleOfType(i + 1);
    return nullptr;
}

// ---- base ----

duStyleBase::duStyleBase()
    : m_left(0), m_top(0), m_right(0), m_bottom(0), m_width(0), m_height(0),
      m_state(DU_STATE_NORMAL), m_resManager(nullptr)
{
}

// The derived loaders call this first and then read their own attributes from the same element.
int DUAPI duStyleBase::LoadFromXml(TiXmlElement* element)
{
    m_left = ReadCoordAttribute(element, L"left");
    m_top = ReadCoordAttribute(element, L"top");
    m_right = ReadCoordAttribute(element, L"right");
    m_bottom = ReadCoordAttribute(element, L"bottom");
    m_width = ReadCoordAttribute(element, L"width");
    m_height = ReadCoordAttribute(element, L"height");
    m_state = ReadStateAttribute(element, L"state");
    return 1;
}

void duStyleBase::ComputeBox(const RECT* frame, RECT* box)
{
    ComputeStyleRect(m_left, m_top, m_right, m_bottom, m_width, m_height, frame, box);
}

// ---- image ----

duImageStyle::duImageStyle()
    : m_leftPart(0), m_rightPart(0), m_topPart(0), m_bottomPart(0), m_selectLeft(0),
      m_selectTop(0), m_selectWidth(0), m_selectHeight(0)
{
}

int DUAPI duImageStyle::LoadFromXml(TiXmlElement* element)
{
    duStyleBase::LoadFromXml(element);
    m_leftPart = ReadCoordAttribute(element, L"left_part");
    m_topPart = ReadCoordAttribute(element, L"top_part");
    m_rightPart = ReadCoordAttribute(element, L"right_part");
    m_bottomPart = ReadCoordAttribute(element, L"bottom_part");
    m_selectLeft = ReadCoordAttribute(element, L"selectleft");
    m_selectTop = ReadCoordAttribute(element, L"selecttop");
    m_selectWidth = ReadCoordAttribute(element, L"selectwidth");
    m_selectHeight = ReadCoordAttribute(element, L"selectheight");
    m_picFile = GetAttributeText(element, L"picfile");
    m_paintMode = GetAttributeText(element, L"paintmode");
    return 1;
}

void DUAPI duImageStyle::Draw(HDC dc, const RECT* rect, LPCWSTR, int alpha)
{
    if (!dc || !rect || alpha == 0 || !m_resManager)
        return;
    // The picture is looked up by name on each draw, so changing the name is enough to draw
    // another one; duStyleGroup's gray drawing depends on that.
    duImage* image =
        static_cast<duImage*>(m_resManager->GetResObj(m_picFile.c_str(), DU_RES_IMAGE));
    if (!image)
        return;
    RECT box;
    ComputeBox(rect, &box);
    int x = box.left, y = box.top, w = box.right - box.left, h = box.bottom - box.top;
    int sx = m_selectLeft, sy = m_selectTop, sw = m_selectWidth, sh = m_selectHeight;
    // Without a selection of positive width and height the whole image is the source, and the
    // selection's offset is dropped as well.
    if (sw <= 0 || sh <= 0) {
        sx = sy = 0;
        sw = image->GetWidth();
        sh = image->GetHeight();
    }
    LPCWSTR mode = m_paintMode.c_str();
    if (SameText(mode, L"normal")) {
        // Normal mode never scales. A 32 by 32 source in a 20 by 20 box is cut to 20 by 20; in a
        // 40 by 40 box it is painted at 32 by 32 from the top left corner.
        if (w <= sw && h <= sh)
            AlphaBlit(dc, x, y, w, h, image, sx, sy, alpha);
        else
            AlphaBlit(dc, x, y, sw, sh, image, sx, sy, alpha);
    } else if (SameText(mode, L"tile")) {
        TileAlphaBlit(dc, x, y, w, h, image, sx, sy, sw, sh, alpha);
    } else if (SameText(mode, L"stretch")) {
        StretchAlphaBlit(dc, x, y, w, h, image, sx, sy, sw, sh, alpha);
    } else if (SameText(mode, L"stretchvert")) {
        StretchVertAlphaBlit(dc, x, y, w, h, image, sx, sy, sw, sh, m_topPart, m_bottomPart, alpha);
    } else if (SameText(mode, L"stretchhorz")) {
        // The left and right parts are passed along only here and in the nine-part mode. A mode
        // that matches no name paints nothing.
        StretchHorzAlphaBlit(dc, x, y, w, h, image, sx, sy, sw, sh, m_leftPart, m_rightPart, alpha);
    } else if (SameText(mode, L"stretchpartall")) {
        NinePartAlphaBlit(dc, x, y, w, h, image, sx, sy, sw, sh, m_leftPart, m_rightPart,
                          m_topPart, m_bottomPart, alpha);
    }
}

// ---- text ----

duTextStyle::duTextStyle() : m_textColor(0), m_singleLine(1) {}

int DUAPI duTextStyle::LoadFromXml(TiXmlElement* element)
{
    duStyleBase::LoadFromXml(element);
    m_textColor = ReadColorAttribute(element, L"textcolor");
    ReadBoolAttribute(element, L"bsingleline", &m_singleLine);
    m_font = GetAttributeText(element, L"font");
    m_hAlign = GetAttributeText(element, L"halign");
    m_vAlign = GetAttributeText(element, L"valign");
    return 1;
}

// Gives null when there is no resource manager, so callers must not count on a font.
duFont* duTextStyle::FindFont()
{
    return m_resManager ? static_cast<duFont*>(m_resManager->GetResObj(m_font.c_str(), DU_RES_FONT))
                        : nullptr;
}

HFONT DUAPI duTextStyle::GetHFont()
{
    duFont* font = FindFont();
    return font ? font->GetHFont() : nullptr;
}

// Horizontal and vertical alignment are tested separately and their bits combined. An alignment
// that matches no name adds no bit.
int duTextStyle::DrawFlags()
{
    int flags = 0;
    if (SameText(m_hAlign.c_str(), L"center"))
        flags |= DU_TEXT_CENTER;
    else if (SameText(m_hAlign.c_str(), L"right"))
        flags |= DU_TEXT_RIGHT;
    if (SameText(m_vAlign.c_str(), L"center"))
        flags |= DU_TEXT_VCENTER;
    else if (SameText(m_vAlign.c_str(), L"bottom"))
        flags |= DU_TEXT_BOTTOM;
    if (m_singleLine)
        flags |= DU_TEXT_SINGLELINE;
    return flags;
}

void DUAPI duTextStyle::Draw(HDC dc, const RECT* rect, LPCWSTR text, int alpha)
{
    if (!dc || !rect || !text || !*text || alpha == 0)
        return;
    RECT box;
    ComputeBox(rect, &box);
    DrawAlphaText(dc, FindFont(), m_textColor, text, lstrlenW(text), &box, DrawFlags());
}

void DUAPI duTextStyle::GetTextExtent(LPCWSTR text, SIZE* size)
{
    if (!size)
        return;
    // Cleared before the text is checked, so empty or null text measures 0 by 0.
    size->cx = size->cy = 0;
    if (!text || !*text)
        return;
    HFONT font = GetHFont();
    // The stock font lets text be measured even when the named font is not found.
    if (!font)
        font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    // Measuring needs no window, so the screen DC serves; the old font goes back in before the DC
    // is released.
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font);
    RECT r = {0, 0, 0, 0};
    DrawTextW(screen, text, -1, &r, DT_CALCRECT | (m_singleLine ? DT_SINGLELINE : DT_WORDBREAK));
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    size->cx = r.right - r.left;
    size->cy = r.bottom - r.top;
}

// ---- rectangle ----

duRectStyle::duRectStyle()
    : m_fillColor(0xFFFFFF), m_borderColor(0), m_fill(0), m_border(0), m_borderWidth(1)
{
}

int DUAPI duRectStyle::LoadFromXml(TiXmlElement* element)
{
    duStyleBase::LoadFromXml(element);
    m_fillColor = ReadColorAttribute(element, L"fillcolor");
    m_borderColor = ReadColorAttribute(element, L"bordercolor");
    // Two spellings set the same flag. They are read in this order, so a value stored by the
    // second call replaces that of the first; the border flag works likewise.
    ReadBoolAttribute(element, L"bfill", &m_fill);
    ReadBoolAttribute(element, L"fill", &m_fill);
    ReadBoolAttribute(element, L"bborder", &m_border);
    ReadBoolAttribute(element, L"border", &m_border);
    m_borderType = GetAttributeText(element, L"bordertype");
    m_borderWidth = ReadCoordAttribute(element, L"borderwidth");
    return 1;
}

void DUAPI duRectStyle::Draw(HDC dc, const RECT* rect, LPCWSTR, int alpha)
{
    if (!dc || !rect)
        return;
    // The cast to BYTE in ArgbOf would wrap, turning 256 into 0 and so an opaque shape into an
    // invisible one.
    alpha = alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha);
    RECT box;
    ComputeBox(rect, &box);
    // Only the part being painted is filled; an outline keeps the edges that show, the others
    // move to just outside the paint area, past the reach of the pen.
    RECT area;
    if (GetClipBox(dc, &area) == ERROR)
        return;
    Gdiplus::Graphics graphics(dc);
    RECT fill;
    if (m_fill && IntersectRect(&fill, &box, &area)) {
        Gdiplus::SolidBrush brush(ArgbOf(m_fillColor, alpha));
        graphics.FillRectangle(&brush, static_cast<INT>(fill.left), static_cast<INT>(fill.top),
                               static_cast<INT>(fill.right - fill.left),
                               static_cast<INT>(fill.bottom - fill.top));
    }
    RECT outline;
    // The paint area grows by the pen width plus 2, with widths below 1 taken as 1. For a width of
    // 1 and an area from 100 to 200 it becomes 97 to 203, so a box from 0 to 10000 is outlined at
    // 97 and 202, both outside the visible part.
    int reach = (m_borderWidth > 0 ? m_borderWidth : 1) + 2;
    InflateRect(&area, reach, reach);
    if (m_border && IntersectRect(&outline, &box, &area)) {
        Gdiplus::Pen pen(ArgbOf(m_borderColor, alpha), static_cast<Gdiplus::REAL>(m_borderWidth));
        pen.SetDashStyle(DashOf(m_borderType.c_str()));
        // One less in each direction, because the pen draws on the end coordinate: a box from 0 to
        // 100 gets its right edge at 99, inside the box.
        graphics.DrawRectangle(&pen, static_cast<INT>(outline.left), static_cast<INT>(outline.top),
                               static_cast<INT>(outline.right - outline.left - 1),
                               static_cast<INT>(outline.bottom - outline.top - 1));
    }
}

// ---- line ----

duLineStyle::duLineStyle() : m_color(0), m_lineWidth(1)
{
    m_start.x = m_start.y = m_end.x = m_end.y = 0;
}

int DUAPI duLineStyle::LoadFromXml(TiXmlElement* element)
{
    duStyleBase::LoadFromXml(element);
    m_color = ReadColorAttribute(element, L"color");
    m_lineWidth = ReadCoordAttribute(element, L"linewidth");
    m_lineType = GetAttributeText(element, L"linetype");
    m_start = ReadPoint(element, L"startpoint");
    m_end = ReadPoint(element, L"endpoint");
    return 1;
}

int DUAPI duLineStyle::GetStartPoint(POINT* pt) { return CopyPoint(m_start, pt); }

void DUAPI duLineStyle::SetStartPoint(const POINT* pt) { AssignPoint(m_start, pt); }

int DUAPI duLineStyle::GetEndPoint(POINT* pt) { return CopyPoint(m_end, pt); }

void DUAPI duLineStyle::SetEndPoint(const POINT* pt) { AssignPoint(m_end, pt); }

void DUAPI duLineStyle::Draw(HDC dc, const RECT* rect, LPCWSTR, int alpha)
{
    if (!dc || !rect)
        return;
    alpha = alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha);
    RECT box;
    ComputeBox(rect, &box);
    // Both ends are resolved against the computed box on each draw, so a line follows its control
    // when that is resized.
    const POINT from = AnchorPoint(m_start, box);
    const POINT to = AnchorPoint(m_end, box);
    Gdiplus::Graphics graphics(dc);
    Gdiplus::Pen pen(ArgbOf(m_color, alpha), static_cast<Gdiplus::REAL>(m_lineWidth));
    pen.SetDashStyle(DashOf(m_lineType.c_str()));
    graphics.DrawLine(&pen, Gdiplus::Point(from.x, from.y), Gdiplus::Point(to.x, to.y));
}
