// Measuring and drawing of plain text runs for the edit controls: widths come from the font
// on a DC of the host window; runs are drawn with per-pixel alpha onto the window's surface.
#pragma once
#include <windows.h>
#include <string>

// A DC of a window with a font selected, for measurements; restores and releases on exit.
class duMeasureDC {
public:
    duMeasureDC(HWND hwnd, HFONT font);
    ~duMeasureDC();
    HDC dc() const { return m_dc; }
    int Width(LPCWSTR text, int length) const;
    // The selected font's metrics, all zero without a DC.
    TEXTMETRICW Metrics() const;

private:
    duMeasureDC(const duMeasureDC&);
    duMeasureDC& operator=(const duMeasureDC&);
    HWND m_hwnd;
    HDC m_dc;
    HGDIOBJ m_oldFont;
};

// Draws one run at (x, y) in DC coordinates. Selected runs are opaque on the selection colour;
// unselected runs keep every pixel the text did not touch transparent.
void DrawTextRun(HDC dc, int x, int y, LPCWSTR text, int length, HFONT font, COLORREF color,
                 bool selected, COLORREF background);

// The character count that ends a cut at most `count` characters into `text`, never between
// the two halves of a surrogate pair.
int WholeCharacters(LPCWSTR text, int count);

// How many of the `length` characters of an insertion fit when `kept` characters of the text
// stay and the text may hold `limit`; a cut never splits a surrogate pair.
int FittingLength(LPCWSTR text, int length, int kept, int limit);

// Stores a selection asked of a text of `length` characters: an anchor of -1 collapses onto the
// caret; otherwise both ends are clamped to the length, compared unsigned so -1 means the end.
void ClampSelection(int anchor, int caret, int length, int* storedAnchor, int* storedCaret);

// Puts text on the clipboard as Unicode text for the window; reads it back. Both answer false
// when the clipboard cannot be had or holds no Unicode text.
bool PutClipboardText(HWND owner, LPCWSTR text, int length);
bool GetClipboardText(HWND owner, std::wstring* out);

class duPlugin;
// The I-beam cursor over a control's text area (control coordinates), the arrow elsewhere.
int SetTextCursor(duPlugin* control, const RECT& textArea);
// A mouse selection holds the host's capture and runs the control's auto-scroll timer.
void BeginMouseSelection(duPlugin* control, int timerId);
void EndMouseSelection(duPlugin* control, int timerId);
// A point of the window made control-relative and confined to the text area; region tells
// where the unconfined point lay: -1 left of the area, 1 right of it, else 0.
POINT ConfineToTextArea(duPlugin* control, const RECT& textArea, int x, int y, int* region);
// Repaints a text control with the host's caret hidden while it paints.
void RedrawHidingCaret(duPlugin* control, bool ownsCaret);
