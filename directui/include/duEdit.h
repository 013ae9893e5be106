// Single-line text field: a UTF-16 text with caret, selection, clipboard, one-level undo and
// read-only, password and digits-only modes, scrolled horizontally by whole characters.
#pragma once
#include "duPlugin.h"
#include <string>

// The values equal the Win32 edit styles ES_PASSWORD, ES_READONLY and ES_NUMBER. Each is a single
// bit, so modes combine with OR: all three together are 0x2820.
enum {
    DU_ES_PASSWORD = 0x0020,
    DU_ES_READONLY = 0x0800,
    DU_ES_NUMBER = 0x2000,
};

class duEdit : public duPlugin {
public:
    duEdit();

    void DUAPI Destroy() override;
    LPCWSTR DUAPI GetPluginClass() override { return L"duEdit"; }
    // Counts UTF-16 units, not visible characters: a character stored as a surrogate pair counts
    // as 2.
    int DUAPI GetTextLength() override { return static_cast<int>(m_content.size()); }
    // The pointer leads into m_content and is valid until that string next changes; copy the text
    // before calling anything that may edit it.
    LPCWSTR DUAPI GetText() override { return m_content.c_str(); }
    void DUAPI SetText(LPCWSTR text) override;
    void DUAPI Resize(const RECT* frame) override;
    void DUAPI OnMouseLDown(int x, int y) override;
    void DUAPI OnMouseLUp(int x, int y) override;
    void DUAPI OnMouseMove(int x, int y) override;
    void DUAPI OnMouseDbClick(int x, int y) override;
    int DUAPI OnKillFocus(duPlugin* next) override;
    int DUAPI OnSetFocus(duPlugin* previous) override;
    void DUAPI OnKeyDown(int key, int repeat, int flags) override;
    void DUAPI OnTimer(int id) override;
    int DUAPI OnHookMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    int DUAPI OnSetCursor() override;
    void DUAPI RegisterControlProperty() override;
    void DUAPI OnCreate() override;
    void DUAPI DrawObject(HDC dc) override;

    virtual int DUAPI CharFromPos(int x, int y);
    virtual int DUAPI GetLimitText() { return m_limit; }
    virtual wchar_t DUAPI GetPasswordChar() { return m_passwordChar; }
    virtual DWORD DUAPI GetSel();
    virtual void DUAPI PosFromChar(int index, POINT* out);
    virtual void DUAPI SetLimitText(int limit);
    virtual void DUAPI ReplaceSel(LPCWSTR text, BOOL canUndo);
    virtual BOOL DUAPI IsReadOnly() { return m_readOnly; }
    virtual BOOL DUAPI IsPassword() { return m_password; }
    virtual BOOL DUAPI IsNumber() { return m_number; }
    virtual void DUAPI SetSel(int anchor, int caret);
    virtual void DUAPI Paste();
    virtual void DUAPI Copy();
    virtual void DUAPI Clear();
    virtual void DUAPI Cut();
    virtual void DUAPI SetReadOnly(BOOL on);
    virtual void DUAPI SetPassword(BOOL on);
    virtual void DUAPI SetNumber(BOOL on);
    virtual LPCWSTR DUAPI GetFont() { return m_font; }
    virtual void DUAPI SetFont(LPCWSTR name);
    virtual COLORREF DUAPI GetTextColor() { return m_textColor; }
    virtual void DUAPI SetTextColor(COLORREF v) { m_textColor = v; }
    virtual COLORREF DUAPI GetSelectColor() { return m_selectColor; }
    virtual void DUAPI SetSelectColor(COLORREF v) { m_selectColor = v; }
    virtual int DUAPI GetLeftBorder() { return m_leftBorder; }
    // The border setters only store the number. They do not touch m_format, the area GetTextArea
    // reports, which has to be laid out again to take the new border in.
    virtual void DUAPI SetLeftBorder(int v) { m_leftBorder = v; }
    virtual int DUAPI GetTopBorder() { return m_topBorder; }
    virtual void DUAPI SetTopBorder(int v) { m_topBorder = v; }
    virtual int DUAPI GetRightBorder() { return m_rightBorder; }
    virtual void DUAPI SetRightBorder(int v) { m_rightBorder = v; }
    virtual int DUAPI GetBottomBorder() { return m_bottomBorder; }
    virtual void DUAPI SetBottomBorder(int v) { m_bottomBorder = v; }

    // Takes the font handle again from the font name, without measuring or redrawing.
    void UpdateFont();

    // For owners and tests: the caret index, the selection ends, the scroll offset and layout.
    int GetCaret() const { return m_caret; }
    int GetAnchor() const { return m_anchor; }
    int GetFirstVisible() const { return m_firstVisible; }
    RECT GetTextArea() const { return m_format; }
    HFONT GetFontHandle() const { return m_hfont; }
    std::wstring DisplayText() const;
    // Either half is enough. Typing 3 characters at a bare caret removes nothing, so there is no
    // saved text but a count of 3; deleting a selected "ab" saves "ab" with a count of 0. Both can
    // be undone.
    bool HasUndo() const { return !m_undoText.empty() || m_undoInserted > 0; }

protected:
    // Text-area layout from the control's rectangle.
    void LayoutTextArea();
    bool InTextArea(int x, int y);
    void ScrollCaret();
    void MoveCaretTo(int index, bool extend);
    bool Undo();
    void OnChar(wchar_t c);
    // The heart of every change: replaces the selection, records undo, reports.
    // Answers false when a notification handler destroyed the control.
    bool Replace(const std::wstring& text, bool undo, bool report, bool limit);
    void Redraw();
    void DrawBackground(HDC dc);
    void DrawRuns(HDC dc);
    bool Focused() const { return m_focused != 0; }
    // The anchor may lie before or after the caret, so code that needs an ordered range goes
    // through SelStart and SelEnd. With anchor 7 and caret 3 they give 3 and 7; when the two are
    // equal the selection is empty.
    int SelStart() const { return m_anchor < m_caret ? m_anchor : m_caret; }
    int SelEnd() const { return m_anchor < m_caret ? m_caret : m_anchor; }

    wchar_t m_font[128];
    COLORREF m_textColor, m_selectColor;
    int m_leftBorder, m_topBorder, m_rightBorder, m_bottomBorder;
    int m_timerId;
    int m_hover;
    int m_redrawEnabled;
    std::wstring m_content;  // the live text; the base's text is only the skin's start value
    int m_limit;
    // The handle is separate state from the name in m_font: GetFont answers the name,
    // GetFontHandle this handle, and UpdateFont takes the handle again from the name.
    HFONT m_hfont;
    int m_firstVisible;
    int m_lineHeight, m_aveCharWidth;
    int m_styleBits;
    int m_focused;
    // Together with m_undoText these form the single undo record, so the three must be set and
    // cleared together. HasUndo looks at the count and the text but not at the position.
    int m_undoInserted, m_undoPos;
    std::wstring m_undoText;
    int m_anchor, m_caret;
    wchar_t m_passwordChar;
    int m_leftMargin, m_rightMargin;
    RECT m_format;
    int m_textWidth;
    int m_pointerRegion;
    int m_capturing;
    int m_ownsCaret;
    // IsReadOnly, IsPassword and IsNumber answer from these fields, not from m_styleBits, so code
    // that changes a mode must update them for the queries to agree.
    int m_readOnly, m_password, m_number;

private:
    void SwitchFont(HFONT font, bool redraw);
    void ComputeMargins();
    int Width(int from, int to);
    int PrevChar(int index) const;
    int NextChar(int index) const;
    void ClearUndo();
    void PutCaret();
    void StartMouseSelection();
};

// Word boundaries separated only by blanks, shared with the multi-line edit.
int WordStartBefore(LPCWSTR text, int length, int index);
// Punctuation belongs to the word around it: in "foo.bar baz" the word start after index 0 is 8,
// not 4.
int NextWordStart(LPCWSTR text, int length, int index);

class duSpin : public duEdit {
public:
    duSpin();

    void DUAPI Destroy() override;
    LPCWSTR DUAPI GetPluginClass() override { return L"duSpin"; }
    void DUAPI OnMouseLeave(int x, int y) override;
    void DUAPI OnMouseLDown(int x, int y) override;
    void DUAPI OnMouseLUp(int x, int y) override;
    // Without this override, a double click on one of the spin buttons would be handled by duEdit
    // as a double click in the text.
    void DUAPI OnMouseDbClick(int x, int y) override;
    void DUAPI RegisterControlProperty() override;
    void DUAPI OnCreate() override;
    void DUAPI DrawObject(HDC dc) override;

    // Answers the stored number without reading m_content, so the value and the displayed text are
    // separate state that has to be kept in step.
    virtual int DUAPI GetValue() { return m_value; }
    virtual void DUAPI SetValue(int value);

    // Button rectangles in control coordinates.
    RECT UpButtonRect();
    RECT DownButtonRect();

private:
    // The rectangle is a parameter so that one test serves both the up and the down button.
    bool OnButton(const RECT& button, int x, int y);

    int m_value;
    int m_spinLeft, m_spinWidth, m_spinTop, m_spinBottom;
    wchar_t m_upStyle[128], m_downStyle[128];
    int m_upState, m_downState;
};
