/*
 * Implements a single-line edit control, duEdit, and a number field with two step buttons, duSpin,
 * on top of it. Typing, pasting, deleting, undo and SetText all edit through Replace, which swaps
 * the selection for new text, keeps the undo record, moves the caret, scrolls and notifies. The
 * selection runs between m_anchor and m_caret, both counted in UTF-16 units of m_content, and
 * m_firstVisible is the character at the left edge of the text area. Handlers may destroy the
 * control during a notification, so Replace and Undo return false when it is gone, and callers
 * must then stop using it.
 */
#include "duEdit.h"
#include "duAttributes.h"
#include "duFont.h"
#include "duLiveSet.h"
#include "duNotify.h"
#include "duTextRun.h"
#include "duWindowHost.h"
#include <stdio.h>

namespace {

const int kDefaultLimit = 30000;
const int kLargestLimit = 32766;

// GetKeyState sets the high bit of a SHORT while the key is down, which makes the value negative.
bool KeyHeld(int key) { return GetKeyState(key) < 0; }

// The longest int, -2147483648, takes 11 characters and the terminator, so 16 are enough.
std::wstring NumberText(int value)
{
    wchar_t buffer[16];
    swprintf(buffer, 16, L"%d", value);
    return buffer;
}

int Clamp(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

}  // namespace

// ---- word boundaries ----

int WordStartBefore(LPCWSTR text, int length, int index)
{
    // Steps back over one character, then over spaces, then to the start of the word. In "one
    // two", 7 gives 4, the start of "two", and 4 gives 0.
    int i = Clamp(index, 0, length);
    if (i > 0)
        --i;
    if (i < length && text[i] == L' ')
        while (i > 0 && text[i] == L' ')
            --i;
    while (i > 0 && text[i - 1] != L' ')
        --i;
    return i;
}

int NextWordStart(LPCWSTR text, int length, int index)
{
    // Starts by looking at the character before index, so a caller that wants the word after the
    // caret passes caret + 1. In "one two", 1 looks at the first "o", runs to the space at 3 and
    // returns 4. Without a further word the result is the length.
    int i = Clamp(index, 0, length);
    if (i > 0)
        --i;
    if (i < length && text[i] == L' ') {
        while (i < length && text[i] == L' ')
            ++i;
        return i;
    }
    while (i < length && text[i] != L' ')
        ++i;
    while (i < length && text[i] == L' ')
        ++i;
    return i;
}

// ---- duEdit ----

duEdit::duEdit()
    : m_textColor(0), m_selectColor(GetSysColor(COLOR_HIGHLIGHT)), m_leftBorder(0),
      m_topBorder(0), m_rightBorder(0), m_bottomBorder(0), m_timerId(0), m_hover(0),
      m_redrawEnabled(1), m_limit(kDefaultLimit),
      m_hfont(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))), m_firstVisible(0),
      m_lineHeight(0), m_aveCharWidth(0), m_styleBits(0), m_focused(0), m_undoInserted(0),
      m_undoPos(0), m_anchor(0), m_caret(0), m_passwordChar(L'*'), m_leftMargin(0),
      m_rightMargin(0), m_textWidth(0), m_pointerRegion(0), m_capturing(0), m_ownsCaret(0),
      m_readOnly(0), m_password(0), m_number(0)
{
    m_font[0] = 0;
    SetRectEmpty(&m_format);
}

// Unhooked first, so that the hook list never holds a pointer to freed memory.
void DUAPI duEdit::Destroy()
{
    RemoveMessageHook(this);
    delete this;
}

// The masked text is as long as the real one, so an index into m_content fits both.
std::wstring duEdit::DisplayText() const
{
    return m_password ? std::wstring(m_content.size(), m_passwordChar) : m_content;
}

// Signed distance in pixels as displayed: when from lies after to, the result is negative.
// PosFromChar relies on this for characters scrolled off to the left.
int duEdit::Width(int from, int to)
{
    if (from > to)
        return -Width(to, from);
    std::wstring shown = DisplayText();
    from = Clamp(from, 0, static_cast<int>(shown.size()));
    to = Clamp(to, 0, static_cast<int>(shown.size()));
    duMeasureDC measure(m_hwnd, m_hfont);
    return measure.Width(shown.c_str() + from, to - from);
}

// A surrogate pair counts as one step. With a pair at 0 and 1, PrevChar(2) gives 0 and NextChar(0)
// gives 2, so the caret doesn't stop inside it.
int duEdit::PrevChar(int index) const
{
    if (index <= 0)
        return 0;
    int i = index - 1;
    if (i > 0 && IS_LOW_SURROGATE(m_content[i]) && IS_HIGH_SURROGATE(m_content[i - 1]))
        --i;
    return i;
}

int duEdit::NextChar(int index) const
{
    int n = static_cast<int>(m_content.size());
    if (index >= n)
        return n;
    int i = index + 1;
    if (i < n && IS_LOW_SURROGATE(m_content[i]) && IS_HIGH_SURROGATE(m_content[i - 1]))
        ++i;
    return i;
}

// Positions are relative to the control's corner, not the window's. The character m_firstVisible
// sits at m_format.left, and earlier ones fall to the left of it.
void DUAPI duEdit::PosFromChar(int index, POINT* out)
{
    if (!out)
        return;
    int i = Clamp(index, 0, static_cast<int>(m_content.size()));
    out->x = static_cast<short>(m_format.left + Width(m_firstVisible, i));
    out->y = static_cast<short>(m_format.top);
}

// Finds the boundary nearest to x, measured from the control's left edge. Positions left of the
// text area search the scrolled-off part, the others search from m_firstVisible on.
int DUAPI duEdit::CharFromPos(int x, int)
{
    if (x == m_format.left)
        return m_firstVisible;
    int rel = x - m_format.left;
    int n = static_cast<int>(m_content.size());
    // Bisection for the last boundary at or before rel, over [low, high].
    int low = rel >= 0 ? m_firstVisible : 0;
    int high = rel >= 0 ? n : m_firstVisible;
    // Even the lowest boundary lies right of the point, so there is nothing further left to find.
    if (Width(m_firstVisible, low) > rel)
        return low;
    while (low < high) {
        // Rounded up, since low = mid must make progress when the two are neighbours.
        int mid = (low + high + 1) / 2;
        if (Width(m_firstVisible, mid) <= rel)
            low = mid;
        else
            high = mid - 1;
    }
    int limit = rel >= 0 ? n : m_firstVisible;
    if (low >= limit)
        return low;
    // Picks the closer side, with ties going right. With characters 10 wide and rel 14, low is 1,
    // before is 4 and after is 6, so 1 is returned; with rel 15 both are 5 and the result is 2.
    int before = rel - Width(m_firstVisible, low);
    int after = Width(m_firstVisible, low + 1) - rel;
    return after > before + 1 ? low : low + 1;
}

DWORD DUAPI duEdit::GetSel() { return MAKELONG(SelStart(), SelEnd()); }

// Zero selects the largest limit. So does a negative value, because the unsigned cast turns it
// into a huge number. Text already in the control isn't shortened.
void DUAPI duEdit::SetLimitText(int limit)
{
    m_limit = limit == 0 || static_cast<unsigned>(limit) >= kLargestLimit ? kLargestLimit : limit;
}

void DUAPI duEdit::SetSel(int anchor, int caret)
{
    ClampSelection(anchor, caret, static_cast<int>(m_content.size()), &m_anchor, &m_caret);
    if (m_redrawEnabled)
        Redraw();
}

// The undo record describes one edit: at m_undoPos, m_undoInserted characters now stand where
// m_undoText stood before.
void duEdit::ClearUndo()
{
    m_undoInserted = 0;
    m_undoPos = 0;
    m_undoText.clear();
}

// Replaces the selection with text. Without undo the history is dropped, report sends
// DUM_EDITCHANGE, and limit cuts the new text to fit m_limit. False means that a handler destroyed
// the control. m_readOnly isn't looked at, so that check is up to the caller.
bool duEdit::Replace(const std::wstring& text, bool undo, bool report, bool limit)
{
    int n = static_cast<int>(m_content.size());
    int s = Clamp(SelStart(), 0, n), e = Clamp(SelEnd(), 0, n);
    // Nothing to remove and nothing to insert counts as success, without a redraw or a
    // notification.
    if (s == e && text.empty())
        return true;
    std::wstring inserted = text;
    // The length passed is what remains once the selection is gone, so replaced characters make
    // room for new ones: 9 characters with 3 selected count as 6.
    if (limit)
        inserted.resize(FittingLength(inserted.c_str(), static_cast<int>(inserted.size()),
                                      n - (e - s), m_limit));
    std::wstring removed = m_content.substr(s, e - s);
    m_content.replace(s, e - s, inserted);
    m_textWidth = Width(0, static_cast<int>(m_content.size()));

    if (!removed.empty()) {
        if (!undo) {
            ClearUndo();
        } else {
            // Successive deletions join into one record as long as nothing was inserted in
            // between. Delete removes at the same position and appends. Backspace ends where the
            // record starts and prepends: in "abcd" with the caret at 3, two of them record "c" at
            // 2, then "bc" at 1.
            bool extending = m_undoInserted == 0 && !m_undoText.empty();
            if (extending && s == m_undoPos) {
                m_undoText += removed;
            } else if (extending && e == m_undoPos) {
                m_undoText = removed + m_undoText;
                m_undoPos = s;
            } else {
                m_undoText = removed;
                m_undoPos = s;
            }
            m_undoInserted = 0;
        }
    }
    if (!inserted.empty()) {
        if (!undo) {
            // Insertion extends the record when it starts at the recorded position, as it does
            // right after removing a selection, or at the end of the run typed so far. Typing "a"
            // and "b" at 0 counts 1, then 2, so one undo removes both. Anywhere else a new record
            // begins.
            ClearUndo();
        } else if (s == m_undoPos || (m_undoInserted > 0 && s == m_undoPos + m_undoInserted)) {
            m_undoInserted += static_cast<int>(inserted.size());
        } else {
            m_undoPos = s;
            m_undoInserted = static_cast<int>(inserted.size());
            m_undoText.clear();
        }
    }
    m_anchor = m_caret = s + static_cast<int>(inserted.size());
    if (m_redrawEnabled)
        Redraw();
    ScrollCaret();
    if (!report)
        return true;
    // Sent when text, caret and scroll position agree, because the handler may read them or
    // destroy the control.
    NotifyUser(this, DUM_EDITCHANGE, 0, 0);
    return IsPluginAlive(this) != 0;
}

// A null text is treated as empty and so deletes the selection.
void DUAPI duEdit::ReplaceSel(LPCWSTR text, BOOL canUndo)
{
    Replace(text ? text : L"", canUndo != 0, true, true);
}

// Selects what the last edit inserted and replaces it with what that edit removed. Replace records
// this as a new edit, so a second Undo restores the first state. After typing "ab" in an empty
// field, Undo removes it and records "ab" as removed; the next one inserts it again and leaves it
// selected.
bool duEdit::Undo()
{
    if (m_readOnly)
        return true;
    std::wstring saved = m_undoText;
    int n = static_cast<int>(m_content.size());
    m_anchor = Clamp(m_undoPos, 0, n);
    m_caret = Clamp(m_undoPos + m_undoInserted, 0, n);
    // The record must be empty before Replace runs, or the reversal would be merged into the edit
    // it reverses. That is why the text was copied and the selection set beforehand.
    ClearUndo();
    if (!Replace(saved, true, true, true))
        return false;
    n = static_cast<int>(m_content.size());
    m_anchor = Clamp(m_undoPos, 0, n);
    m_caret = Clamp(m_undoPos + m_undoInserted, 0, n);
    if (m_redrawEnabled)
        Redraw();
    NotifyUser(this, DUM_EDITCHANGE, 0, 0);
    if (!IsPluginAlive(this))
        return false;
    ScrollCaret();
    return true;
}

void DUAPI duEdit::Copy()
{
    // A password never leaves the control.
    if (m_password || SelStart() == SelEnd())
        return;
    PutClipboardText(m_hwnd, m_content.c_str() + SelStart(), SelEnd() - SelStart());
}

void DUAPI duEdit::Clear()
{
    if (!m_readOnly)
        Replace(L"", true, true, true);
}

// A password can't be copied, so cutting stops before Clear would delete text that never reached
// the clipboard. On a read-only field Cut copies and Clear does nothing.
void DUAPI duEdit::Cut()
{
    if (m_password)
        return;
    Copy();
    Clear();
}

void DUAPI duEdit::Paste()
{
    if (m_readOnly)
        return;
    std::wstring text;
    // When no text can be had from the clipboard, a password field still loses its selection,
    // while other fields stay as they are.
    if (GetClipboardText(m_hwnd, &text))
        Replace(text, true, true, true);
    else if (m_password)
        Clear();
}

void DUAPI duEdit::SetReadOnly(BOOL on)
{
    m_readOnly = on ? 1 : 0;
    m_styleBits = on ? m_styleBits | DU_ES_READONLY : m_styleBits & ~DU_ES_READONLY;
}

void DUAPI duEdit::SetPassword(BOOL on)
{
    m_password = on ? 1 : 0;
    m_styleBits = on ? m_styleBits | DU_ES_PASSWORD : m_styleBits & ~DU_ES_PASSWORD;
}

void DUAPI duEdit::SetNumber(BOOL on)
{
    m_number = on ? 1 : 0;
    m_styleBits = on ? m_styleBits | DU_ES_NUMBER : m_styleBits & ~DU_ES_NUMBER;
}

void DUAPI duEdit::SetFont(LPCWSTR name)
{
    CopyName(m_font, name);
    if (!name)
        return;
    duFont* font = static_cast<duFont*>(GetPluginResource(this, m_font, DU_RES_FONT));
    if (font && font->GetHFont())
        SwitchFont(font->GetHFont(), true);
}

// Falls back to the stock GUI font when the named one isn't found, whereas SetFont keeps the
// current font in that case.
void duEdit::UpdateFont()
{
    duFont* font = static_cast<duFont*>(GetPluginResource(this, m_font, DU_RES_FONT));
    m_hfont = font && font->GetHFont() ? font->GetHFont()
                                       : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// Side margins are half an average character for scalable fonts and zero for others.
void duEdit::ComputeMargins()
{
    int margin, sample;
    {
        duMeasureDC measure(m_hwnd, m_hfont);
        TEXTMETRICW tm = measure.Metrics();
        if (!(tm.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE))) {
            m_leftMargin = m_rightMargin = 0;
            return;
        }
        margin = tm.tmAveCharWidth / 2;
        sample = measure.Width(L"'**'", 4);
    }
    // Too narrow a control keeps the margins it had. With an average width of 7 the margin is 3,
    // and a sample of 20 pixels then needs a control at least 26 wide.
    if (RectWidth(m_rect) < margin + sample + margin)
        return;
    m_leftMargin = m_rightMargin = margin;
}

// The order matters: the margins and the layout need the new font's metrics, and the text width
// needs the new font.
void duEdit::SwitchFont(HFONT font, bool redraw)
{
    m_hfont = font;
    TEXTMETRICW tm = duMeasureDC(m_hwnd, m_hfont).Metrics();
    m_lineHeight = tm.tmHeight;
    m_aveCharWidth = tm.tmAveCharWidth;
    ComputeMargins();
    LayoutTextArea();
    m_textWidth = Width(0, static_cast<int>(m_content.size()));
    if (redraw && m_redrawEnabled)
        Redraw();
    // A caret's height is fixed when it is created, so a focused control needs a new one for the
    // new line height.
    duWindowHost* host = GetWindowHost(m_hwnd);
    if (m_focused && host) {
        host->DestroyCaret();
        host->CreateCaret(1, m_lineHeight);
        PutCaret();
        host->ShowCaret();
    }
}

// Computes the text area relative to the control's corner. A control 100 wide with margins of 3
// and side borders of 5 gets 8 to 92.
void duEdit::LayoutTextArea()
{
    int w = RectWidth(m_rect), h = RectHeight(m_rect);
    m_format.left = m_leftMargin;
    m_format.top = 0;
    m_format.right = w - m_rightMargin;
    // Leaves room for at least one average character before the borders are taken off.
    if (m_format.right < m_format.left + m_aveCharWidth)
        m_format.right = m_format.left + m_aveCharWidth;
    m_format.bottom = m_lineHeight < h ? m_lineHeight : h;
    m_format.top += m_topBorder;
    m_format.left += m_leftBorder;
    m_format.right -= m_rightBorder;
    m_format.bottom += m_topBorder;
    if (m_focused)
        PutCaret();
}

void DUAPI duEdit::Resize(const RECT* frame)
{
    duPlugin::Resize(frame);
    LayoutTextArea();
}

// The point comes in the coordinates of m_rect and is shifted to those of m_format.
bool duEdit::InTextArea(int x, int y)
{
    POINT p = {x - m_rect.left, y - m_rect.top};
    return PtInRect(&m_format, p) != 0;
}

void duEdit::PutCaret()
{
    duWindowHost* host = GetWindowHost(m_hwnd);
    if (!host)
        return;
    POINT p;
    PosFromChar(m_caret, &p);
    host->SetCaretPos(m_rect.left + p.x, m_rect.top + p.y);
}

// Keeps the caret visible by moving m_firstVisible. It goes a third of the area past the edge, so
// that not every further keystroke scrolls. With an area from 0 to 90 and the caret at 95, it
// moves on until the caret is at 60 or less.
void duEdit::ScrollCaret()
{
    int third = RectWidth(m_format) / 3;
    POINT p;
    PosFromChar(m_caret, &p);
    if (p.x < m_format.left) {
        while (m_firstVisible > 0 && p.x < m_format.left + third) {
            m_firstVisible = PrevChar(m_firstVisible);
            PosFromChar(m_caret, &p);
        }
        if (m_redrawEnabled)
            Redraw();
    } else if (p.x > m_format.right) {
        POINT end;
        PosFromChar(static_cast<int>(m_content.size()), &end);
        // Also stops once the end of the text fits, so that no empty space is opened up on the
        // right.
        while (p.x > m_format.right - third && end.x > m_format.right) {
            m_firstVisible = NextChar(m_firstVisible);
            PosFromChar(m_caret, &p);
            PosFromChar(static_cast<int>(m_content.size()), &end);
        }
        if (m_redrawEnabled)
            Redraw();
    }
    if (m_focused)
        PutCaret();
}

void duEdit::Redraw() { RedrawHidingCaret(this, m_ownsCaret != 0); }

// Leaving the anchor alone is what extends a selection; moving it along collapses the selection.
void duEdit::MoveCaretTo(int index, bool extend)
{
    m_caret = Clamp(index, 0, static_cast<int>(m_content.size()));
    if (!extend)
        m_anchor = m_caret;
    ScrollCaret();
    if (m_redrawEnabled)
        Redraw();
}

// Replaces the whole text without applying m_limit and without undo. Drawing stays off until the
// end, so handlers run while m_redrawEnabled is 0 and half-finished states aren't shown.
void DUAPI duEdit::SetText(LPCWSTR text)
{
    m_redrawEnabled = 0;
    m_anchor = 0;
    m_caret = static_cast<int>(m_content.size());
    if (!Replace(text ? text : L"", false, true, false))
        return;
    m_firstVisible = 0;
    m_anchor = m_caret = 0;
    // Replace has already notified if it changed anything. This one comes after the caret and
    // scroll position have returned to the start.
    NotifyUser(this, DUM_EDITCHANGE, 0, 0);
    if (!IsPluginAlive(this))
        return;
    ScrollCaret();
    m_redrawEnabled = 1;
    Redraw();
}

void DUAPI duEdit::OnKeyDown(int key, int, int)
{
    if (KeyHeld(VK_MENU))
        return;
    bool shift = KeyHeld(VK_SHIFT), ctrl = KeyHeld(VK_CONTROL);
    int n = static_cast<int>(m_content.size());
    switch (key) {
    case VK_HOME: MoveCaretTo(0, shift); break;
    case VK_END: MoveCaretTo(n, shift); break;
    case VK_LEFT:
        if (!ctrl)
            MoveCaretTo(PrevChar(m_caret), shift);
        else if (m_caret != 0)
            MoveCaretTo(WordStartBefore(m_content.c_str(), n, m_caret), shift);
        break;
    case VK_RIGHT:
        // The + 1 makes up for the step back at the start of NextWordStart.
        if (!ctrl)
            MoveCaretTo(NextChar(m_caret), shift);
        else if (m_caret != n)
            MoveCaretTo(NextWordStart(m_content.c_str(), n, m_caret + 1), shift);
        break;
    case VK_INSERT:
        if (ctrl)
            Copy();
        else if (shift)
            Paste();
        break;
    case VK_DELETE:
        if (m_readOnly || (shift && ctrl))
            break;
        if (SelStart() != SelEnd()) {
            if (shift)
                Cut();
            else
                Clear();
            break;
        }
        // Without a selection one is made for Clear to delete: back one character with Shift, to
        // the end with Ctrl, forward one otherwise. The deletion thus goes through Replace and can
        // be undone. At the end of the text the selection stays empty and nothing happens.
        m_anchor = m_caret;
        if (shift)
            m_caret = PrevChar(m_caret);
        else if (ctrl)
            m_caret = n;
        else
            m_caret = NextChar(m_caret);
        ScrollCaret();
        Clear();
        break;
    default:
        break;
    }
}

// Ctrl with a letter arrives as the letter's place in the alphabet: C is 3, V 22, X 24 and Z 26.
// Backspace is 8.
void duEdit::OnChar(wchar_t c)
{
    switch (c) {
    case 3:
        Copy();
        return;
    case 8:
        if (m_readOnly || KeyHeld(VK_CONTROL))
            return;
        if (SelStart() == SelEnd() && m_caret > 0) {
            m_anchor = m_caret;
            m_caret = PrevChar(m_caret);
            ScrollCaret();
        }
        Clear();
        return;
    case 22:
        Paste();
        return;
    case 24:
        if (!m_readOnly)
            Cut();
        return;
    case 26:
        Undo();
        return;
    default:
        break;
    }
    if (m_readOnly || c < 32 || c == 127)
        return;
    // Number mode lets a minus sign through at any position.
    if (m_number && !(c >= L'0' && c <= L'9') && c != L'-')
        return;
    Replace(std::wstring(1, c), true, true, true);
}

// Returns 0 on every path. Hover is tracked for any shown control, while the other messages count
// only for the one with the focus. The editing calls may destroy the control, so nothing after
// them uses a member.
int DUAPI duEdit::OnHookMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEMOVE) {
        if (!IsPluginShown(this))
            return 0;
        POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        int inside = PtInRect(&m_rect, p) ? 1 : 0;
        if (inside != m_hover) {
            m_hover = inside;
            SetState(inside ? DU_STATE_OVER : DU_STATE_NORMAL);
            Redraw();
        }
        return 0;
    }
    duWindowHost* host = GetWindowHost(m_hwnd);
    if (!host || host->GetFocusPlugin() != this)
        return 0;
    switch (message) {
    case WM_CHAR:
        OnChar(static_cast<wchar_t>(wParam));
        break;
    case WM_UNICHAR:
        if (wParam == UNICODE_NOCHAR || wParam > 0xFFFFF)
            break;
        if (wParam <= 0xFFFF) {
            OnChar(static_cast<wchar_t>(wParam));
        } else if (!m_readOnly && !m_number) {
            // Splits a code point above 0xFFFF into a surrogate pair. For 0x1F600, v is 0xF600,
            // the high half is 0xD800 + 0x3D = 0xD83D and the low half 0xDC00 + 0x200 = 0xDE00.
            // Both go in by one Replace, so they form one edit.
            unsigned v = static_cast<unsigned>(wParam) - 0x10000;
            wchar_t pair[2] = {static_cast<wchar_t>(0xD800 + (v >> 10)),
                               static_cast<wchar_t>(0xDC00 + (v & 0x3FF))};
            Replace(std::wstring(pair, 2), true, true, true);
        }
        break;
    case WM_SYSKEYDOWN:
        // Bit 29 is set while Alt is down, so this is Alt+Backspace.
        if (wParam == VK_BACK && (lParam & (1 << 29)) && HasUndo())
            Undo();
        break;
    case WM_CUT: if (!m_readOnly) Cut(); break;
    case WM_COPY: Copy(); break;
    case WM_PASTE: Paste(); break;
    case WM_CLEAR: Clear(); break;
    case WM_ENABLE: Redraw(); break;
    default: break;
    }
    return 0;
}

void duEdit::StartMouseSelection()
{
    m_capturing = 1;
    BeginMouseSelection(this, m_timerId);
    ScrollCaret();
    m_pointerRegion = 0;
}

void DUAPI duEdit::OnMouseLDown(int x, int y)
{
    POINT p = ConfineToTextArea(this, m_format, x, y, nullptr);
    m_anchor = m_caret = CharFromPos(p.x, p.y);
    StartMouseSelection();
    if (!m_focused)
        ::SetFocus(m_hwnd);
    Redraw();
}

// Only the caret follows the mouse; the anchor stays where the press put it, and the text between
// is selected. m_pointerRegion is kept for OnTimer.
void DUAPI duEdit::OnMouseMove(int x, int y)
{
    if (!m_capturing || GetCapturePlugin(this) != this)
        return;
    POINT p = ConfineToTextArea(this, m_format, x, y, &m_pointerRegion);
    m_caret = CharFromPos(p.x, p.y);
    if (m_focused)
        PutCaret();
    Redraw();
}

// Scrolls on while the mouse rests beyond an edge of the text area, one character per tick: back
// for a negative region, forward for a positive one.
void DUAPI duEdit::OnTimer(int id)
{
    if (id != m_timerId || m_pointerRegion == 0)
        return;
    m_caret = m_pointerRegion < 0 ? PrevChar(m_caret) : NextChar(m_caret);
    ScrollCaret();
    Redraw();
}

void DUAPI duEdit::OnMouseLUp(int, int)
{
    if (!m_capturing)
        return;
    EndMouseSelection(this, m_timerId);
    m_capturing = 0;
}

// Works from the caret that the first click set. In "one two" a caret at 5 selects from 4 to 7.
void DUAPI duEdit::OnMouseDbClick(int, int)
{
    int n = static_cast<int>(m_content.size());
    int caret = m_caret;
    m_anchor = WordStartBefore(m_content.c_str(), n, caret);
    m_caret = NextWordStart(m_content.c_str(), n, caret);
    StartMouseSelection();
    Redraw();
}

int DUAPI duEdit::OnSetCursor() { return SetTextCursor(this, m_format); }

int DUAPI duEdit::OnSetFocus(duPlugin*)
{
    m_focused = m_ownsCaret = 1;
    duWindowHost* host = GetWindowHost(m_hwnd);
    if (host) {
        host->CreateCaret(1, m_lineHeight);
        PutCaret();
        host->ShowCaret();
    }
    return 0;
}

int DUAPI duEdit::OnKillFocus(duPlugin*)
{
    m_focused = 0;
    duWindowHost* host = GetWindowHost(m_hwnd);
    if (host)
        host->DestroyCaret();
    m_ownsCaret = 0;
    // The selection is highlighted only while focused, so losing the focus changes the picture
    // just when there is one.
    if (SelStart() != SelEnd())
        Redraw();
    return 0;
}

void DUAPI duEdit::RegisterControlProperty()
{
    DeclareProperty(this, L"leftborder", DU_PROPERTY_LONG, &m_leftBorder, 0);
    DeclareProperty(this, L"topborder", DU_PROPERTY_LONG, &m_topBorder, 0);
    DeclareProperty(this, L"rightborder", DU_PROPERTY_LONG, &m_rightBorder, 0);
    DeclareProperty(this, L"bottomborder", DU_PROPERTY_LONG, &m_bottomBorder, 0);
    DeclareProperty(this, L"font", DU_PROPERTY_FONT, m_font, 128);
    DeclareProperty(this, L"textcolor", DU_PROPERTY_COLOR, &m_textColor, 0);
    DeclareProperty(this, L"selectcolor", DU_PROPERTY_COLOR, &m_selectColor, 0);
    DeclareProperty(this, L"readonly", DU_PROPERTY_BOOL, &m_readOnly, 0);
    DeclareProperty(this, L"password", DU_PROPERTY_BOOL, &m_password, 0);
    DeclareProperty(this, L"number", DU_PROPERTY_BOOL, &m_number, 0);
}

void DUAPI duEdit::OnCreate()
{
    // The declared properties point straight at these flags, so each setter runs once to bring
    // m_styleBits in line.
    SetReadOnly(m_readOnly);
    SetPassword(m_password);
    SetNumber(m_number);
    SetCached(1);
    m_timerId = NewTimerId();
    AddMessageHook(this);
    UpdateFont();
    SwitchFont(m_hfont, false);
    ClearUndo();
    LayoutTextArea();
    // Text given before creation is put in without undo, limit or notification, once the font is
    // known and can be measured.
    if (!m_text.empty()) {
        m_anchor = m_caret = Clamp(m_caret, 0, static_cast<int>(m_content.size()));
        Replace(m_text, false, false, false);
        m_anchor = m_caret = 0;
        ScrollCaret();
    }
}

void duEdit::DrawBackground(HDC dc)
{
    RECT box = {0, 0, RectWidth(m_rect), RectHeight(m_rect)};
    DrawPluginStyle(this, m_style, dc, &box, GetState(), nullptr, m_alpha);
}

// Draws up to three runs: before, inside and after the selection. Drawing starts at character 0,
// which lies left of the text area when scrolled, and the clip cuts off what sticks out.
void duEdit::DrawRuns(HDC dc)
{
    std::wstring shown = DisplayText();
    if (shown.empty())
        return;
    // The paint's own clip stays; the text area narrows it for the runs only.
    int saved = SaveDC(dc);
    IntersectClipRect(dc, m_format.left, m_format.top, m_format.right, m_format.bottom);
    POINT at;
    PosFromChar(0, &at);
    int s = SelStart(), e = SelEnd(), n = static_cast<int>(shown.size());
    // Without a visible selection the first run is the whole text and the others are empty.
    // Selecting 2 to 5 of 8 characters gives 0-2, 2-5 and 5-8.
    int bounds[4] = {0, n, n, n};
    bool selection = m_focused && s != e;
    if (selection) {
        bounds[1] = s;
        bounds[2] = e;
    }
    duMeasureDC measure(m_hwnd, m_hfont);
    int x = at.x;
    for (int run = 0; run < 3; ++run) {
        int from = bounds[run], to = bounds[run + 1];
        if (to <= from)
            continue;
        bool selected = selection && run == 1;
        // Selected text takes the complement of the highlight colour, so 0x000080 gives 0xFFFF7F.
        DrawTextRun(dc, x, at.y, shown.c_str() + from, to - from, m_hfont,
                    selected ? 0xFFFFFF - m_selectColor : m_textColor, selected, m_selectColor);
        x += measure.Width(shown.c_str() + from, to - from);
    }
    RestoreDC(dc, saved);
}

void DUAPI duEdit::DrawObject(HDC dc)
{
    DrawBackground(dc);
    DrawRuns(dc);
}

// ---- duSpin ----

duSpin::duSpin()
    : m_value(0), m_spinLeft(0), m_spinWidth(0), m_spinTop(0), m_spinBottom(0),
      m_upState(DU_STATE_NORMAL), m_downState(DU_STATE_NORMAL)
{
    m_upStyle[0] = m_downStyle[0] = 0;
}

void DUAPI duSpin::Destroy()
{
    RemoveMessageHook(this);
    delete this;
}

// m_spinLeft is measured from the right edge. With a width of 100, spinleft 20 and spinwidth 18
// the buttons span 80 to 98.
RECT duSpin::UpButtonRect()
{
    int w = RectWidth(m_rect), h = RectHeight(m_rect);
    RECT r;
    r.left = w - m_spinLeft;
    r.right = r.left + m_spinWidth;
    r.top = m_spinTop;
    r.bottom = r.top + (h - m_spinBottom - m_spinTop) / 2;
    return r;
}

// Takes what the upper button leaves, including an odd pixel: with height 25 and 2 at top and
// bottom, the upper one is 2 to 12 and this one 12 to 23.
RECT duSpin::DownButtonRect()
{
    RECT r = UpButtonRect();
    r.top = r.bottom;
    r.bottom = RectHeight(m_rect) - m_spinBottom;
    return r;
}

bool duSpin::OnButton(const RECT& button, int x, int y)
{
    POINT p = {x - m_rect.left, y - m_rect.top};
    return PtInRect(&button, p) != 0;
}

// Forgetting the press here means that a release after leaving and coming back makes no step.
void DUAPI duSpin::OnMouseLeave(int, int)
{
    bool changed = m_upState != DU_STATE_NORMAL || m_downState != DU_STATE_NORMAL;
    m_upState = m_downState = DU_STATE_NORMAL;
    if (changed)
        Redraw();
}

void DUAPI duSpin::OnMouseLDown(int x, int y)
{
    if (InTextArea(x, y) && !m_readOnly) {
        duEdit::OnMouseLDown(x, y);
        return;
    }
    if (OnButton(UpButtonRect(), x, y))
        m_upState = DU_STATE_PRESS;
    else if (OnButton(DownButtonRect(), x, y))
        m_downState = DU_STATE_PRESS;
    else
        return;
    Redraw();
}

// A step needs press and release on the same button. The state is reset before SetValue, whose
// handlers may destroy the control, and the base call that ends a mouse selection runs only if it
// still exists.
void DUAPI duSpin::OnMouseLUp(int x, int y)
{
    if (OnButton(UpButtonRect(), x, y) && m_upState == DU_STATE_PRESS) {
        m_upState = DU_STATE_NORMAL;
        SetValue(m_value + 1);
    } else if (OnButton(DownButtonRect(), x, y) && m_downState == DU_STATE_PRESS) {
        m_downState = DU_STATE_NORMAL;
        SetValue(m_value - 1);
    }
    if (IsPluginAlive(this))
        duEdit::OnMouseLUp(x, y);
}

void DUAPI duSpin::OnMouseDbClick(int x, int y)
{
    // On a button the second click of a double click is not another step.
    if (InTextArea(x, y) && !m_readOnly)
        duEdit::OnMouseLDown(x, y);
}

// SetText shows the number and may run handlers, so the control is tested before going on.
void DUAPI duSpin::SetValue(int value)
{
    m_value = value;
    std::wstring text = NumberText(value);
    SetText(text.c_str());
    if (!IsPluginAlive(this))
        return;
    m_anchor = 0;
    m_caret = static_cast<int>(m_content.size());
    // Writes the number again without notifying, so the field shows value even if a handler of
    // SetText put in something else.
    Replace(text, false, false, false);
    m_anchor = m_caret = 0;
    NotifyUser(this, DUM_SPINCHANGE, value, 0);
}

void DUAPI duSpin::RegisterControlProperty()
{
    duEdit::RegisterControlProperty();
    DeclareProperty(this, L"value", DU_PROPERTY_LONG, &m_value, 0);
    DeclareProperty(this, L"spinleft", DU_PROPERTY_LONG, &m_spinLeft, 0);
    DeclareProperty(this, L"spinwidth", DU_PROPERTY_LONG, &m_spinWidth, 0);
    DeclareProperty(this, L"spintop", DU_PROPERTY_LONG, &m_spinTop, 0);
    DeclareProperty(this, L"spinbottom", DU_PROPERTY_LONG, &m_spinBottom, 0);
    DeclareProperty(this, L"upstyle", DU_PROPERTY_STYLEGROUP, m_upStyle, 128);
    DeclareProperty(this, L"downstyle", DU_PROPERTY_STYLEGROUP, m_downStyle, 128);
}

// The number flag must be set before duEdit::OnCreate, which passes it to SetNumber. The text is
// stored directly, so creation sends no change notification.
void DUAPI duSpin::OnCreate()
{
    m_number = 1;
    m_content = NumberText(m_value);
    m_anchor = m_caret = 0;
    duEdit::OnCreate();
}

// Paints the buttons between background and text, which is why it doesn't call duEdit::DrawObject.
void DUAPI duSpin::DrawObject(HDC dc)
{
    DrawBackground(dc);
    RECT up = UpButtonRect(), down = DownButtonRect();
    DrawPluginStyle(this, m_upStyle, dc, &up, m_upState, nullptr, m_alpha);
    DrawPluginStyle(this, m_downStyle, dc, &down, m_downState, nullptr, m_alpha);
    DrawRuns(dc);
}
