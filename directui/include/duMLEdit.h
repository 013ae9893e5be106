// Multi-line text field: a UTF-16 text with CR LF breaks, split into display lines that wrap
// to the text area unless a horizontal scroll bar is shown, with caret, selection, clipboard
// and two named scroll bars.
#pragma once
#include "duPlugin.h"
#include <string>
#include <vector>

// Edits a multi-line text and shows it through a table of display lines. m_content is the text
// itself and m_lines is derived from it by measuring, so a change of text, font or wrapping width
// makes the table stale until it is rebuilt. Caret and anchor are indexes into the text;
// PosFromChar and CharFromPos convert between indexes and points by way of the lines.
class duMeasureDC;
class duScroll;

class duMLEdit : public duPlugin {
public:
    // How a display line ends.
    enum { EndText = 0, EndWrapped = 1, EndCrLf = 2, EndCrCrLf = 3, EndLf = 4 };
    // Holds positions, not text. A line starting at 10 with "abc" and CR LF has net 3, length 5
    // and ending EndCrLf, and the next line starts at 15.
    struct Line {
        int length;  // to the next line's start, break included
        int net;     // visible characters
        int ending;
        int width;
        int start;
    };

    duMLEdit();

    void DUAPI Destroy() override;
    // Its own class name, so that the factory's table and type information agree with it.
    LPCWSTR DUAPI GetPluginClass() override { return L"duMLEdit"; }
    // Counts UTF-16 units, so a CR LF break adds two.
    int DUAPI GetTextLength() override { return static_cast<int>(m_content.size()); }
    // Points into the live text, so the pointer is good only until the text next changes.
    LPCWSTR DUAPI GetText() override { return m_content.c_str(); }
    void DUAPI SetText(LPCWSTR text) override;
    void DUAPI OnMouseLDown(int x, int y) override;
    void DUAPI OnMouseLUp(int x, int y) override;
    void DUAPI OnMouseMove(int x, int y) override;
    void DUAPI OnMouseWheel(int keys, int delta, int x, int y) override;
    int DUAPI OnKillFocus(duPlugin* next) override;
    int DUAPI OnSetFocus(duPlugin* previous) override;
    void DUAPI OnKeyDown(int key, int repeat, int flags) override;
    void DUAPI OnTimer(int id) override;
    void DUAPI OnVScroll(int code, int pos) override;
    void DUAPI OnHScroll(int code, int pos) override;
    int DUAPI OnHookMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    int DUAPI OnSetCursor() override;
    void DUAPI RegisterControlProperty() override;
    void DUAPI OnCreate() override;
    void DUAPI DrawObject(HDC dc) override;

    virtual void DUAPI SetSel(int anchor, int caret, int afterWrap);
    virtual DWORD DUAPI GetSel(int* start, int* end);

    // For tests and owners.
    const std::vector<Line>& GetLines() const { return m_lines; }
    int GetCaret() const { return m_caret; }
    int GetAnchor() const { return m_anchor; }
    int IsAfterWrap() const { return m_afterWrap; }
    // Wrapping is the absence of the kAutoHScroll bit: style bits 0x44 wrap, 0xC4 do not.
    int IsWrapping() const { return !(m_styleBits & kAutoHScroll); }
    int GetFirstLine() const { return m_firstLine; }
    int GetHorzOffset() const { return m_horzOffset; }
    RECT GetTextArea() const { return m_format; }
    HFONT GetFontHandle() const { return m_hfont; }
    POINT PosFromChar(int index, bool afterWrap);
    int CharFromPos(int x, int y, int* afterWrap);

private:
    enum { kMultiLine = 0x0004, kAutoVScroll = 0x0040, kAutoHScroll = 0x0080 };

    duScroll* VertBar();
    duScroll* HorzBar();
    bool BarShown(duScroll* bar);
    RECT VisibleArea();
    int VisibleLines() const;
    void AdjustTextArea();
    void UpdateBars();
    int Width(const duMeasureDC& dc, int start, int count) const;
    int FitCount(const duMeasureDC& dc, int start, int count, int w) const;
    // Const, so it only returns the line; storing it in m_lines is left to the caller.
    Line BuildLine(const duMeasureDC& dc, int start) const;
    void RebuildAll();
    void RebuildFrom(int changeStart, int changeEnd, int delta);
    int LineOf(int index) const;
    // At a wrap one index is both the end of a line and the start of the next. LineOf is given the
    // index alone, while this method can also consult m_afterWrap to choose the side.
    int LineOfCaret() const;
    int StepBack(int index) const;
    int StepForward(int index) const;
    void Scroll(int dx, int dy);
    void ScrollCaret();
    void PutCaret();
    void Redraw();
    void MoveCaret(int index, bool extend, int afterWrap);
    void Replace(const std::wstring& text, bool limit, bool scroll);
    void Copy();
    void Cut();
    void Paste();
    void Clear();
    void OnChar(wchar_t c);
    // The anchor may lie on either side of the caret: anchor 12 and caret 5 give start 5 and end
    // 12. When both are equal the selection is empty and start equals end.
    int SelStart() const { return m_anchor < m_caret ? m_anchor : m_caret; }
    int SelEnd() const { return m_anchor < m_caret ? m_caret : m_anchor; }

    int m_timerId;
    int m_ownsCaret;
    wchar_t m_vertBar[128], m_horzBar[128], m_font[128];
    COLORREF m_textColor, m_selectColor;
    std::wstring m_content;
    int m_limit;
    HFONT m_hfont;
    int m_lineHeight, m_aveCharWidth;
    int m_styleBits;
    int m_focused;
    int m_afterWrap;
    int m_anchor, m_caret;
    RECT m_format;
    int m_textWidth;
    int m_pointerRegion;
    int m_capturing;
    int m_firstLine, m_horzOffset;
    std::vector<Line> m_lines;
};
