// The four style kinds: one drawing step placed in a box relative to a control's rectangle.
#pragma once
#include "duResBase.h"
#include <string>

// Describes how a control is painted as separate steps, each an object with a box, a state value
// and a Draw call. The base class holds the placement and the state, and the four concrete kinds
// add their own attributes. A style is created empty from a tag or a kind number and can then be
// filled by LoadFromXml or by the setters. Drawing goes through the base interface, so the caller
// need not know the kind. The values start at 1, so a zero is none of the kinds.
enum {
    DU_STYLE_IMAGE = 1,
    DU_STYLE_TEXT = 2,
    DU_STYLE_RECT = 3,
    DU_STYLE_LINE = 4,
};

// Abstract, because GetStyleType and Draw are pure virtual; code holds pointers to it and creates
// one of the concrete kinds.
class duStyleBase : public duObject {
public:
    duStyleBase();
    LPCWSTR DUAPI GetPluginClass() override { return L"duStyleBase"; }

    virtual int DUAPI GetStyleType() = 0;
    // The text is a parameter for all kinds, which lets one loop draw mixed styles through base
    // pointers. The style itself stores no caption.
    virtual void DUAPI Draw(HDC dc, const RECT* rect, LPCWSTR text, int alpha) = 0;
    virtual int DUAPI LoadFromXml(TiXmlElement* element);
    virtual int DUAPI GetLeft() { return m_left; }
    // The placement setters only store the number. Nothing is recomputed or repainted here, so a
    // visible change needs a new draw.
    virtual void DUAPI SetLeft(int v) { m_left = v; }
    virtual int DUAPI GetTop() { return m_top; }
    virtual void DUAPI SetTop(int v) { m_top = v; }
    virtual int DUAPI GetRight() { return m_right; }
    virtual void DUAPI SetRight(int v) { m_right = v; }
    virtual int DUAPI GetBottom() { return m_bottom; }
    virtual void DUAPI SetBottom(int v) { m_bottom = v; }
    virtual int DUAPI GetWidth() { return m_width; }
    virtual void DUAPI SetWidth(int v) { m_width = v; }
    virtual int DUAPI GetHeight() { return m_height; }
    virtual void DUAPI SetHeight(int v) { m_height = v; }
    virtual int DUAPI GetState() { return m_state; }
    virtual void DUAPI SetState(int v) { m_state = v; }

    // Stores the raw pointer and nothing more, so the manager must stay alive for as long as this
    // style uses it.
    void SetResManager(duResManager* owner) { m_resManager = owner; }
    duResManager* GetResManagerPtr() const { return m_resManager; }
    void ComputeBox(const RECT* frame, RECT* box);

protected:
    // By the rule given at ComputeStyleRect, in a frame from x = 100 to x = 300 a left of -50
    // starts the box at 250, and a right of -10 ends it at 290. The fields hold these offsets and
    // not final coordinates, so one style can serve frames of different sizes.
    int m_left, m_top, m_right, m_bottom, m_width, m_height;
    int m_state;
    duResManager* m_resManager;
};

class duImageStyle : public duStyleBase {
public:
    duImageStyle();
    // The object frees itself, so it must have been made with new and must not be touched after
    // this call. The other three concrete kinds work the same way.
    void DUAPI Destroy() override { delete this; }
    LPCWSTR DUAPI GetPluginClass() override { return L"duImageStyle"; }
    int DUAPI GetStyleType() override { return DU_STYLE_IMAGE; }
    void DUAPI Draw(HDC dc, const RECT* rect, LPCWSTR text, int alpha) override;
    int DUAPI LoadFromXml(TiXmlElement* element) override;

    virtual int DUAPI GetLeftPart() { return m_leftPart; }
    virtual void DUAPI SetLeftPart(int v) { m_leftPart = v; }
    virtual int DUAPI GetTopPart() { return m_topPart; }
    virtual void DUAPI SetTopPart(int v) { m_topPart = v; }
    virtual int DUAPI GetRightPart() { return m_rightPart; }
    virtual void DUAPI SetRightPart(int v) { m_rightPart = v; }
    virtual int DUAPI GetBottomPart() { return m_bottomPart; }
    virtual void DUAPI SetBottomPart(int v) { m_bottomPart = v; }
    virtual int DUAPI GetSelectLeft() { return m_selectLeft; }
    virtual void DUAPI SetSelectLeft(int v) { m_selectLeft = v; }
    virtual int DUAPI GetSelectTop() { return m_selectTop; }
    virtual void DUAPI SetSelectTop(int v) { m_selectTop = v; }
    virtual int DUAPI GetSelectWidth() { return m_selectWidth; }
    virtual void DUAPI SetSelectWidth(int v) { m_selectWidth = v; }
    virtual int DUAPI GetSelectHeight() { return m_selectHeight; }
    virtual void DUAPI SetSelectHeight(int v) { m_selectHeight = v; }
    // The pointer leads into the string member and is good until the next SetPicFile or the end of
    // the style; copy the text to keep it longer.
    virtual LPCWSTR DUAPI GetPicFile() { return m_picFile.c_str(); }
    // Null becomes an empty string, since assigning a null pointer to a std::wstring is undefined.
    // The other string setters of the image, text and rectangle styles do the same.
    virtual void DUAPI SetPicFile(LPCWSTR v) { m_picFile = v ? v : L""; }
    virtual LPCWSTR DUAPI GetPaintMode() { return m_paintMode.c_str(); }
    virtual void DUAPI SetPaintMode(LPCWSTR v) { m_paintMode = v ? v : L""; }

private:
    int m_leftPart, m_rightPart, m_topPart, m_bottomPart;
    int m_selectLeft, m_selectTop, m_selectWidth, m_selectHeight;
    std::wstring m_picFile;
    std::wstring m_paintMode;
};

class duFont;

// Refers to its font by name, with FindFont turning the name into a font object. GetHFont and
// GetTextExtent are public, so text can be measured with this style without drawing it.
class duTextStyle : public duStyleBase {
public:
    duTextStyle();
    void DUAPI Destroy() override { delete this; }
    LPCWSTR DUAPI GetPluginClass() override { return L"duTextStyle"; }
    int DUAPI GetStyleType() override { return DU_STYLE_TEXT; }
    void DUAPI Draw(HDC dc, const RECT* rect, LPCWSTR text, int alpha) override;
    int DUAPI LoadFromXml(TiXmlElement* element) override;

    virtual HFONT DUAPI GetHFont();
    virtual void DUAPI GetTextExtent(LPCWSTR text, SIZE* size);
    virtual LPCWSTR DUAPI GetFont() { return m_font.c_str(); }
    virtual void DUAPI SetFont(LPCWSTR v) { m_font = v ? v : L""; }
    virtual COLORREF DUAPI GetTextColor() { return m_textColor; }
    virtual void DUAPI SetTextColor(COLORREF v) { m_textColor = v; }
    virtual int DUAPI GetSingleLine() { return m_singleLine; }
    virtual void DUAPI SetSingleLine(int v) { m_singleLine = v; }
    virtual LPCWSTR DUAPI GetHAlign() { return m_hAlign.c_str(); }
    virtual void DUAPI SetHAlign(LPCWSTR v) { m_hAlign = v ? v : L""; }
    virtual LPCWSTR DUAPI GetVAlign() { return m_vAlign.c_str(); }
    virtual void DUAPI SetVAlign(LPCWSTR v) { m_vAlign = v ? v : L""; }

    // Takes no arguments, so the result depends on the style's own state, not on the text or
    // rectangle being drawn.
    int DrawFlags();

private:
    duFont* FindFont();

    COLORREF m_textColor;
    int m_singleLine;
    std::wstring m_font, m_hAlign, m_vAlign;
};

// The fill and the border have a flag and a colour each, so switching one off leaves its colour
// stored for later.
class duRectStyle : public duStyleBase {
public:
    duRectStyle();
    void DUAPI Destroy() override { delete this; }
    LPCWSTR DUAPI GetPluginClass() override { return L"duRectStyle"; }
    int DUAPI GetStyleType() override { return DU_STYLE_RECT; }
    void DUAPI Draw(HDC dc, const RECT* rect, LPCWSTR text, int alpha) override;
    int DUAPI LoadFromXml(TiXmlElement* element) override;

    virtual COLORREF DUAPI GetFillColor() { return m_fillColor; }
    virtual void DUAPI SetFillColor(COLORREF v) { m_fillColor = v; }
    virtual COLORREF DUAPI GetBorderColor() { return m_borderColor; }
    virtual void DUAPI SetBorderColor(COLORREF v) { m_borderColor = v; }
    virtual int DUAPI GetFill() { return m_fill; }
    virtual void DUAPI SetFill(int v) { m_fill = v; }
    virtual int DUAPI GetBorder() { return m_border; }
    virtual void DUAPI SetBorder(int v) { m_border = v; }
    virtual LPCWSTR DUAPI GetBorderType() { return m_borderType.c_str(); }
    virtual void DUAPI SetBorderType(LPCWSTR v) { m_borderType = v ? v : L""; }
    virtual int DUAPI GetBorderWidth() { return m_borderWidth; }
    virtual void DUAPI SetBorderWidth(int v) { m_borderWidth = v; }

private:
    // A COLORREF keeps red in the low byte: pure red is 0x000000FF, and 0x00FF0000 is blue.
    // Web-style RRGGBB values need their bytes swapped first.
    COLORREF m_fillColor, m_borderColor;
    int m_fill, m_border, m_borderWidth;
    std::wstring m_borderType;
};

class duLineStyle : public duStyleBase {
public:
    duLineStyle();
    void DUAPI Destroy() override { delete this; }
    LPCWSTR DUAPI GetPluginClass() override { return L"duLineStyle"; }
    int DUAPI GetStyleType() override { return DU_STYLE_LINE; }
    void DUAPI Draw(HDC dc, const RECT* rect, LPCWSTR text, int alpha) override;
    int DUAPI LoadFromXml(TiXmlElement* element) override;

    virtual COLORREF DUAPI GetColor() { return m_color; }
    virtual void DUAPI SetColor(COLORREF v) { m_color = v; }
    virtual int DUAPI GetLineWidth() { return m_lineWidth; }
    virtual void DUAPI SetLineWidth(int v) { m_lineWidth = v; }
    virtual LPCWSTR DUAPI GetLineType() { return m_lineType.c_str(); }
    // Null falls back to "solid" here, unlike the other string setters, which fall back to an
    // empty string. An empty string passed in is stored as it is.
    virtual void DUAPI SetLineType(LPCWSTR v) { m_lineType = v ? v : L"solid"; }
    virtual int DUAPI GetStartPoint(POINT* pt);
    virtual void DUAPI SetStartPoint(const POINT* pt);
    virtual int DUAPI GetEndPoint(POINT* pt);
    virtual void DUAPI SetEndPoint(const POINT* pt);

private:
    COLORREF m_color;
    int m_lineWidth;
    std::wstring m_lineType;
    // The two ends are kept apart from the inherited box fields, so a line has both a box and its
    // own points.
    POINT m_start, m_end;
};

// Makes an empty style of the kind that the element tag names ("image", "text", "rect",
// "line", any case); null for any other tag.
duStyleBase* CreateStyleByKind(LPCWSTR tag);
// Takes one of the DU_STYLE_ numbers, the same values that GetStyleType returns.
duStyleBase* CreateStyleOfType(int kind);

// Box of a style inside a frame: negative left and top count from the far edges, right and
// bottom are added to them, width and height override, an empty result is the frame itself.
void ComputeStyleRect(int left, int top, int right, int bottom, int width, int height,
                      const RECT* frame, RECT* out);
