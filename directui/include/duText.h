// Text controls: label, word-wrapped label, rich-text label and hyperlink.
#pragma once
#include "duPlugin.h"
#include <string>
#include <vector>

// Puts text on the window in four ways. The plain label and the link paint through DrawOwnStyle,
// while the wrapped and the rich-text label keep laid-out lines as fields and draw in their own
// DrawObject. Those two also override SetText and Resize, since their line breaks depend on both
// the text and the width. Measuring text and opening addresses go through replaceable functions,
// so both can be tested without real fonts or a browser.
class duStatic : public duPlugin {
public:
    duStatic();
    void DUAPI Destroy() override { delete this; }
    LPCWSTR DUAPI GetPluginClass() override { return L"duStatic"; }
    void DUAPI OnMouseIn(int x, int y) override;
    void DUAPI OnMouseLeave(int x, int y) override;
    void DUAPI RegisterControlProperty() override;
    void DUAPI DrawObject(HDC dc) override { DrawOwnStyle(this, dc); }

    virtual int DUAPI IsShowToolTip() { return m_showTooltip; }
    virtual void DUAPI SetShowToolTip(int v) { m_showTooltip = v; }
    virtual LPCWSTR DUAPI GetToolTip() { return m_tooltip; }
    virtual void DUAPI SetToolTip(LPCWSTR text);

    // The tooltip the static would show on hover, or empty for none.
    std::wstring HoverTooltip();

private:
    int m_showTooltip;
    // A fixed buffer with room for 1023 characters and the terminator.
    wchar_t m_tooltip[1024];
};

// Measures one line of text; a seam so that wrapping can be tested with known widths.
typedef SIZE (*TextMeasure)(HDC dc, LPCWSTR text, int length);
// The function belongs to no control, so a replacement is not limited to one label. It must match
// the TextMeasure signature, including its plain C++ calling convention.
void SetTextMeasure(TextMeasure measure);
SIZE MeasureTextLine(HDC dc, LPCWSTR text, int length);

// Keeps the result of wrapping in m_lines, which GetLineCount reads directly; the count therefore
// reflects the last wrap, not a fresh one.
class duStaticEx : public duPlugin {
public:
    duStaticEx();
    void DUAPI Destroy() override { delete this; }
    LPCWSTR DUAPI GetPluginClass() override { return L"duStaticEx"; }
    void DUAPI SetText(LPCWSTR text) override;
    void DUAPI Resize(const RECT* frame) override;
    void DUAPI RegisterControlProperty() override;
    void DUAPI DrawObject(HDC dc) override;

    virtual LPCWSTR DUAPI GetFont() { return m_font; }
    virtual void DUAPI SetFont(LPCWSTR v);
    virtual COLORREF DUAPI GetTextColor() { return m_textColor; }
    virtual void DUAPI SetTextColor(COLORREF v) { m_textColor = v; }
    virtual int DUAPI GetLineSpace() { return m_lineSpace; }
    // Stores the spacing without wrapping again, so the tops already held in m_lines stay as they
    // are until the lines are rebuilt.
    virtual void DUAPI SetLineSpace(int v) { m_lineSpace = v; }
    virtual int DUAPI WrapLines();
    virtual int DUAPI GetLineCount() { return static_cast<int>(m_lines.size()); }
    virtual LPCWSTR DUAPI GetLine(int index);
    virtual void DUAPI GetLineExtent(int index, SIZE* out);

private:
    // Each line owns a copy of its text, so it stays valid when the control's text changes.
    struct Line {
        int top;
        int height;
        std::wstring text;
    };
    wchar_t m_font[128];
    int m_lineSpace;
    COLORREF m_textColor;
    std::vector<Line> m_lines;
};

// Rich-text label: a small markup of plain runs, styled runs, links and line breaks.
class duXmlStatic : public duPlugin {
public:
    duXmlStatic();
    void DUAPI Destroy() override { delete this; }
    LPCWSTR DUAPI GetPluginClass() override { return L"duXmlStatic"; }
    void DUAPI SetText(LPCWSTR text) override;
    void DUAPI Resize(const RECT* frame) override;
    void DUAPI OnCreate() override;
    void DUAPI OnMouseMove(int x, int y) override;
    void DUAPI OnMouseLeave(int x, int y) override;
    void DUAPI OnMouseLDown(int x, int y) override;
    int DUAPI OnSetCursor() override;
    void DUAPI DrawObject(HDC dc) override;

    // The laid-out lines, for callers that need the text's geometry.
    int GetLaidOutLineCount() const { return static_cast<int>(m_lines.size()); }
    std::wstring GetLineText(int line) const;
    int GetLineHeight(int line) const;
    int GetParagraphSpace() const { return m_paragraphSpace; }

private:
    enum { kPlain = 1, kStyled = 2, kBreak = 3 };
    // One stretch of the markup with its own font, colour and link address; kind takes one of the
    // three values above.
    struct Run {
        int kind;
        std::wstring text;
        int width, height;
        std::wstring font;
        COLORREF color;
        std::wstring href;
    };
    // Names a part of a run by numbers instead of copying text: first 6 and count 5 in "hello
    // world" give "world". This lets a run that wraps be spread over several lines while keeping
    // one font and one link.
    struct Piece {
        int run, first, count, width, height;
    };
    struct Line {
        int width, height;
        std::vector<Piece> pieces;
    };
    bool Parse();
    void Layout();
    void Measure(HDC dc);
    bool IsLink(int run) const;
    // Reports its hit as a line index and a piece index, the same pair that PieceRect takes.
    bool PieceAt(int x, int y, int* line, int* piece) const;
    RECT PieceRect(int line, int piece) const;

    int m_paragraphSpace;
    wchar_t m_defaultFont[128];
    COLORREF m_defaultColor;
    std::vector<Run> m_runs;
    std::vector<Line> m_lines;
    // These are positions in the layout and not pointers, so they lose their meaning once m_lines
    // is rebuilt.
    int m_hoverLine, m_hoverPiece;
};

// Opens addresses for links; a seam so that tests never start a browser.
typedef int (*UrlOpener)(LPCWSTR url);
void SetUrlOpener(UrlOpener opener);
// Only http and https addresses are handed to the shell.
bool IsWebAddress(LPCWSTR url);

// Keeps its address apart from the displayed text, so the caption and the target can differ.
class duLink : public duPlugin {
public:
    duLink();
    void DUAPI Destroy() override { delete this; }
    LPCWSTR DUAPI GetPluginClass() override { return L"duLink"; }
    void DUAPI OnMouseIn(int x, int y) override;
    void DUAPI OnMouseLeave(int x, int y) override;
    void DUAPI OnMouseLDown(int x, int y) override;
    void DUAPI OnMouseLUp(int x, int y) override;
    void DUAPI RegisterControlProperty() override;
    void DUAPI DrawObject(HDC dc) override { DrawOwnStyle(this, dc); }

    virtual LPCWSTR DUAPI GetUrl() { return m_url; }
    virtual void DUAPI SetUrl(LPCWSTR url);
    virtual int DUAPI OpenUrl();

private:
    wchar_t m_url[1024];
};
