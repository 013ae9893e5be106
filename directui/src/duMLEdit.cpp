/*
 * Implements a multi-line text editor over one flat string, m_content, with m_lines as a derived
 * table of display lines that covers it without gaps. Keys, characters and clipboard commands set
 * the anchor and caret, then edit through Replace, which splices the string, rebuilds the affected
 * lines and may scroll. Drawing, hit testing and caret placement read that table, so it must be
 * rebuilt after a change to the text or the wrapping width. Positions are relative to the control;
 * PutCaret adds the control's own origin.
 */
#include "duMLEdit.h"
#include "duAttributes.h"
#include "duEdit.h"
#include "duFont.h"
#include "duLiveSet.h"
#include "duScroll.h"
#include "duTextRun.h"
#include "duWindowHost.h"
#include <algorithm>

namespace {

const int kLimit = 65534;

// A held key sets the high bit of the state, which makes the SHORT negative; the toggle bit alone
// does not.
bool KeyHeld(int key) { return GetKeyState(key) < 0; }

int Clamp(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

// Tabs are measured and drawn as four blanks wherever they stand.
std::wstring ExpandTabs(const wchar_t* text, int count)
{
    std::wstring out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (text[i] == L'\t')
            out.append(4, L' ');
        else
            out.push_back(text[i]);
    }
    return out;
}

// Wrapped and final lines own no break characters, hence zero: after a soft wrap the next line
// starts directly behind the drawn text.
int BreakLength(int ending)
{
    switch (ending) {
    case duMLEdit::EndCrLf: return 2;
    case duMLEdit::EndCrCrLf: return 3;
    case duMLEdit::EndLf: return 1;
    default: return 0;
    }
}

}  // namespace

duMLEdit::duMLEdit()
    : m_timerId(0), m_ownsCaret(0), m_textColor(0), m_selectColor(GetSysColor(COLOR_HIGHLIGHT)),
      m_limit(kLimit), m_hfont(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))),
      m_lineHeight(0), m_aveCharWidth(0), m_styleBits(0), m_focused(0), m_afterWrap(0),
      m_anchor(0), m_caret(0), m_textWidth(0), m_pointerRegion(0), m_capturing(0),
      m_firstLine(0), m_horzOffset(0)
{
    m_vertBar[0] = m_horzBar[0] = m_font[0] = 0;
    SetRectEmpty(&m_format);
    // Even empty text has one line, because RebuildFrom and the position methods index the table
    // without testing for an empty one.
    Line empty = {0, 0, EndText, 0, 0};
    m_lines.push_back(empty);
}

void DUAPI duMLEdit::Destroy()
{
    // Unhook first, while the object still exists; no member may be touched after the delete.
    RemoveMessageHook(this);
    delete this;
}

// ---- measuring and display lines ----

int duMLEdit::Width(const duMeasureDC& dc, int start, int count) const
{
    if (count <= 0)
        return 0;
    std::wstring run = ExpandTabs(m_content.c_str() + start, count);
    return dc.Width(run.c_str(), static_cast<int>(run.size())) & 0xFFFF;
}

// How many characters from start fit into w pixels, tabs expanded; one measurement.
int duMLEdit::FitCount(const duMeasureDC& dc, int start, int count, int w) const
{
    std::wstring run = ExpandTabs(m_content.c_str() + start, count);
    int fit = 0;
    SIZE size;
    if (!GetTextExtentExPointW(dc.dc(), run.c_str(), static_cast<int>(run.size()), w, &fit, nullptr,
                               &size))
        return 0;
    // The fit counts expanded characters, so it is mapped back to source characters. For "a", tab,
    // "b" and a fit of 4, the running sum goes 1, 5, and the result is 1: a tab that fits only
    // partly is left out.
    int expanded = 0, chars = 0;
    for (; chars < count; ++chars) {
        expanded += m_content[start + chars] == L'\t' ? 4 : 1;
        if (expanded > fit)
            break;
    }
    return chars;
}

// Finds the hard break first, then shortens the line if wrapping needs it. net counts the drawn
// characters and length adds the break, so start + length is where the next line begins; EndText
// means that no line follows.
duMLEdit::Line duMLEdit::BuildLine(const duMeasureDC& dc, int start) const
{
    const wchar_t* text = m_content.c_str();
    int n = static_cast<int>(m_content.size());
    Line line = {0, n - start, EndText, 0, start};
    for (int i = start; i < n; ++i) {
        if (text[i] == L'\n') {
            line.net = i - start;
            line.ending = EndLf;
            break;
        }
        // A CR without a following LF is no break and stays in the line. In "ab" CR CR LF the
        // match comes at index 3, giving net 2 and length 5.
        if (text[i] == L'\r' && i + 1 < n && text[i + 1] == L'\n') {
            bool doubled = i > start && text[i - 1] == L'\r';
            line.net = (doubled ? i - 1 : i) - start;
            line.ending = doubled ? EndCrCrLf : EndCrLf;
            break;
        }
    }
    int w = RectWidth(m_format);
    if (!IsWrapping()) {
        line.width = Width(dc, start, line.net);
    } else {
        // A prefix wider than the area decides without measuring the rest of a long line.
        int probe = std::min(line.net, 4 * std::max(0, w) + 64);
        // For w = 100 at most 464 characters are measured here. If they fit and the line is
        // longer, the full width still has to be measured below.
        int probeWidth = Width(dc, start, probe);
        bool over = probeWidth > w;
        if (!over) {
            line.width = probe == line.net ? probeWidth : Width(dc, start, line.net);
            over = line.width > w;
        }
        if (over) {
            // The last word start that still fits ends the line, keeping the blanks before it.
            // Past the probe nothing fits, so word starts are sought within it only.
            int span = probeWidth > w ? probe : line.net;
            int fitted = 0;
            for (int c = NextWordStart(text + start, span, 1); c > fitted && c <= span;
                 c = NextWordStart(text + start, span, c + 1)) {
                // When the span was cut at the probe, a word start at its very end may be just the
                // cut, so it is not accepted as a place to break.
                if ((span < line.net && c == span) || Width(dc, start, c) > w)
                    break;
                fitted = c;
                if (c == span)
                    break;
            }
            // No word start fits, so the break falls inside the word. At least one character is
            // taken, otherwise the callers' loops would never advance.
            if (fitted == 0)
                fitted = std::max(1, FitCount(dc, start, probe, w));
            // A single character wider than the area is a whole line, not a break before nothing.
            if (fitted < line.net) {
                line.net = fitted;
                line.ending = EndWrapped;
            }
            // Measured again because the line may have been shortened, and because a probe that
            // was too wide left the width at zero.
            line.width = Width(dc, start, line.net);
        }
    }
    line.length = line.net + BreakLength(line.ending);
    return line;
}

void duMLEdit::RebuildAll()
{
    duMeasureDC dc(m_hwnd, m_hfont);
    m_lines.clear();
    int p = 0;
    for (;;) {
        Line line = BuildLine(dc, p);
        m_lines.push_back(line);
        // The text width is a high-water mark: rebuilding only raises it, and Replace sets it back
        // to zero once the text is empty.
        m_textWidth = std::max(m_textWidth, line.width);
        if (line.ending == EndText)
            break;
        p += line.length;
    }
}

// Builds lines again from the one that holds the change until a new line starts where an old
// one did (shifted by the change), then keeps the old lines after it, shifted.
void duMLEdit::RebuildFrom(int changeStart, int changeEnd, int delta)
{
    // changeStart and changeEnd are positions in the old text, while BuildLine reads the new text,
    // so m_content must already be spliced when this runs.
    std::vector<Line> old;
    old.swap(m_lines);
    int first = 0;
    while (first + 1 < static_cast<int>(old.size()) && old[first + 1].start <= changeStart)
        ++first;
    // An edit can shorten a line's first word enough for it to fit on the wrapped line above, so
    // that line is built again too.
    if (IsWrapping() && first > 0)
        --first;
    m_lines.assign(old.begin(), old.begin() + first);
    duMeasureDC dc(m_hwnd, m_hfont);
    int p = old[first].start;
    size_t k = first + 1;
    for (;;) {
        Line line = BuildLine(dc, p);
        m_lines.push_back(line);
        m_textWidth = std::max(m_textWidth, line.width);
        if (line.ending == EndText)
            return;
        p += line.length;
        // Passes over old lines that the new ones have overtaken. Only starts at or behind the end
        // of the replaced range are shifted.
        while (k < old.size() && old[k].start + (old[k].start >= changeEnd ? delta : 0) < p)
            ++k;
        // From here on both text and breaks are unchanged. With lines at 0, 4 and 8, inserting one
        // character at 1 makes the first line end at 5, which equals 4 + 1, so the other two are
        // kept with starts 5 and 9.
        if (k < old.size() && old[k].start >= changeEnd && old[k].start + delta == p) {
            for (; k < old.size(); ++k) {
                Line shifted = old[k];
                shifted.start += delta;
                m_lines.push_back(shifted);
            }
            return;
        }
    }
}

// Binary search for the last line whose start is not above the index. An index at a soft wrap
// therefore belongs to the lower line. Rounding mid up keeps the loop moving when only two lines
// remain.
int duMLEdit::LineOf(int index) const
{
    int low = 0, high = static_cast<int>(m_lines.size()) - 1;
    while (low < high) {
        int mid = (low + high + 1) / 2;
        if (m_lines[mid].start <= index)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

// One index at a soft wrap names two places, the end of the upper line and the start of the lower.
// m_afterWrap picks the upper one.
int duMLEdit::LineOfCaret() const
{
    int l = LineOf(m_caret);
    if (m_afterWrap && l > 0 && m_caret == m_lines[l].start && m_lines[l - 1].ending == EndWrapped)
        --l;
    return l;
}

POINT duMLEdit::PosFromChar(int index, bool afterWrap)
{
    index = Clamp(index, 0, static_cast<int>(m_content.size()));
    int l = LineOf(index);
    if (afterWrap && l > 0 && index == m_lines[l].start && m_lines[l - 1].ending == EndWrapped)
        --l;
    duMeasureDC dc(m_hwnd, m_hfont);
    POINT p;
    p.x = m_format.left + Width(dc, m_lines[l].start, index - m_lines[l].start) - m_horzOffset;
    p.y = m_format.top + (l - m_firstLine) * m_lineHeight;
    return p;
}

int duMLEdit::CharFromPos(int x, int y, int* afterWrap)
{
    // The row may be negative for a point above the area, which is how moving up reaches lines
    // before the first visible one; the clamp then keeps it inside the table.
    int row = m_lineHeight > 0 ? (y - m_format.top) / m_lineHeight : 0;
    int l = Clamp(m_firstLine + row, 0, static_cast<int>(m_lines.size()) - 1);
    const Line& line = m_lines[l];
    int at = x + m_horzOffset - m_format.left;
    int found;
    // Behind the text the caret stops in front of the break characters, since net excludes them.
    if (at >= line.width) {
        found = line.net;
    } else if (at <= 0) {
        found = 0;
    } else {
        duMeasureDC dc(m_hwnd, m_hfont);
        // Finds the longest prefix not wider than the pointer offset by measuring whole prefixes,
        // the same way PosFromChar measures them.
        int low = 0, high = line.net;
        while (low < high) {
            int mid = (low + high + 1) / 2;
            if (Width(dc, line.start, mid) <= at)
                low = mid;
            else
                high = mid - 1;
        }
        found = low;
        // Picks the nearer edge of the character that was hit, with ties going left. For one
        // spanning 10 to 18, offset 14 stays before it and 15 goes behind it.
        if (low < line.net) {
            int before = at - Width(dc, line.start, low);
            int after = Width(dc, line.start, low + 1) - at;
            if (before - after >= 1)
                found = low + 1;
        }
    }
    if (afterWrap)
        *afterWrap = found == line.net && line.ending == EndWrapped ? 1 : 0;
    return line.start + found;
}

// ---- bars and the text area ----

duScroll* duMLEdit::VertBar() { return FindScrollBar(this, m_vertBar); }
duScroll* duMLEdit::HorzBar() { return FindScrollBar(this, m_horzBar); }

// The live set is asked before the bar's own method is called, so a pointer to a removed bar is
// not dereferenced.
bool duMLEdit::BarShown(duScroll* bar) { return bar && IsPluginAlive(bar) && bar->IsVisible(); }

RECT duMLEdit::VisibleArea()
{
    RECT area = {0, 0, 0, 0};
    duScroll* vert = VertBar();
    duScroll* horz = HorzBar();
    if (!vert || !horz)
        return area;
    area.right = RectWidth(m_rect) - (vert->IsVisible() ? vert->GetPosWidth() : 0);
    area.bottom = RectHeight(m_rect) - (horz->IsVisible() ? horz->GetPosHeight() : 0);
    area.right = std::max(0, static_cast<int>(area.right));
    area.bottom = std::max(0, static_cast<int>(area.bottom));
    return area;
}

// Counts whole lines only. The line height is zero until OnCreate has read the font metrics, hence
// the guard.
int duMLEdit::VisibleLines() const
{
    return m_lineHeight > 0 ? RectHeight(m_format) / m_lineHeight : 0;
}

void duMLEdit::UpdateBars()
{
    duScroll* vert = VertBar();
    if (BarShown(vert)) {
        // The vertical bar counts display lines, while the horizontal one below counts pixels.
        vert->SetMaxPos(static_cast<int>(m_lines.size()));
        vert->SetPage(VisibleLines());
        vert->SetPos(m_firstLine);
    }
    duScroll* horz = HorzBar();
    if (BarShown(horz)) {
        horz->SetMaxPos(m_textWidth);
        horz->SetPage(RectWidth(m_format));
        horz->SetPos(m_horzOffset);
    }
}

void duMLEdit::AdjustTextArea()
{
    if (m_format.right < m_format.left + m_aveCharWidth)
        m_format.right = m_format.left + m_aveCharWidth;
    int v = m_lineHeight > 0 ? RectHeight(m_format) / m_lineHeight : 0;
    // Cuts the area to whole lines but keeps at least one: a height of 100 with 16-pixel lines
    // becomes 96.
    m_format.bottom = m_format.top + m_lineHeight * std::max(1, v);
    // Pulls both offsets back so that a larger area or a shorter text does not leave the view
    // beyond the end.
    m_horzOffset = std::min(m_horzOffset, std::max(0, m_textWidth - RectWidth(m_format)));
    m_firstLine = std::min(m_firstLine, std::max(0, static_cast<int>(m_lines.size()) - v));
    UpdateBars();
    RECT visible = VisibleArea();
    if (m_format.bottom > visible.bottom)
        m_format.bottom = visible.bottom;
    // Soft breaks depend on the width of the area, so the whole table is built again rather than a
    // part of it.
    if (IsWrapping())
        RebuildAll();
    if (m_focused)
        PutCaret();
}

// ---- scrolling and the caret ----

void duMLEdit::Scroll(int dx, int dy)
{
    // dx is in pixels and dy in lines. With offset 30 and text width 200, dx is held between -30
    // and 170, so the offset stays within the text. Callers do the redrawing.
    dx = Clamp(dx, -m_horzOffset, m_textWidth - m_horzOffset);
    int v = VisibleLines();
    int first = Clamp(m_firstLine + dy, 0, std::max(0, static_cast<int>(m_lines.size()) - v));
    if (dx == 0 && first == m_firstLine)
        return;
    m_horzOffset += dx;
    m_firstLine = first;
    UpdateBars();
}

void duMLEdit::ScrollCaret()
{
    int l = LineOfCaret(), v = VisibleLines(), f = m_firstLine;
    int count = static_cast<int>(m_lines.size());
    int dy = l < f ? l - f : l >= f + v ? l - v - f + 1 : 0;
    POINT p = PosFromChar(m_caret, m_afterWrap != 0);
    int w = RectWidth(m_format), c = std::max(1, m_aveCharWidth);
    int dx = 0;
    // Sideways the view jumps, so typing at an edge does not scroll at each character. For w = 300
    // and c = 7, leaving on the left puts the caret 98 pixels into the area, and leaving on the
    // right puts it at 196.
    if (p.x < m_format.left)
        dx = p.x - m_format.left - c * (w / 3 / c);
    else if (p.x > m_format.right)
        dx = p.x - m_format.left - c * ((2 * w) / 3 / c);
    // The last condition covers text that shrank and left blank rows below it; Scroll then
    // corrects the first line even when dx and dy are zero.
    if (dx || dy || (f > 0 && count - f < v)) {
        // Keeps the end of the widest line from being pulled inside the right edge. A value that
        // is too negative is cut by Scroll to the current offset.
        if (m_horzOffset + dx + w > m_textWidth)
            dx = m_textWidth - w - m_horzOffset;
        Scroll(dx, dy);
    }
    if (m_focused)
        PutCaret();
}

void duMLEdit::PutCaret()
{
    duWindowHost* host = GetWindowHost(m_hwnd);
    if (!host)
        return;
    POINT p = PosFromChar(m_caret, m_afterWrap != 0);
    RECT visible = VisibleArea();
    // A caret beyond the right or bottom edge is held at that edge, so it does not appear over the
    // bars.
    p.x = std::min(p.x, visible.right);
    p.y = std::min(p.y, visible.bottom);
    host->SetCaretPos(m_rect.left + p.x, m_rect.top + p.y);
}

void duMLEdit::Redraw() { RedrawHidingCaret(this, m_ownsCaret != 0); }

// A line break or a surrogate pair counts as one step, so the caret does not stop inside it. From
// behind "a" CR CR LF, index 4, this returns 1.
int duMLEdit::StepBack(int i) const
{
    const wchar_t* t = m_content.c_str();
    if (i <= 0)
        return 0;
    if (i >= 2 && t[i - 2] == L'\r' && t[i - 1] == L'\n')
        return i >= 3 && t[i - 3] == L'\r' ? i - 3 : i - 2;
    if (i >= 2 && IS_LOW_SURROGATE(t[i - 1]) && IS_HIGH_SURROGATE(t[i - 2]))
        return i - 2;
    return i - 1;
}

int duMLEdit::StepForward(int i) const
{
    const wchar_t* t = m_content.c_str();
    int n = static_cast<int>(m_content.size());
    if (i >= n)
        return n;
    // Reading past i is within bounds: the string ends with a null, and the third character is
    // looked at only after the second proved to be a CR.
    if (t[i] == L'\r' && t[i + 1] == L'\n')
        return i + 2;
    if (t[i] == L'\r' && t[i + 1] == L'\r' && t[i + 2] == L'\n')
        return i + 3;
    if (IS_HIGH_SURROGATE(t[i]) && IS_LOW_SURROGATE(t[i + 1]))
        return i + 2;
    return i + 1;
}

// Without extend the anchor follows the caret and the selection collapses; with it the anchor
// stays as the fixed end. Redrawing is left to the caller.
void duMLEdit::MoveCaret(int index, bool extend, int afterWrap)
{
    m_caret = Clamp(index, 0, static_cast<int>(m_content.size()));
    m_afterWrap = afterWrap;
    if (!extend)
        m_anchor = m_caret;
    ScrollCaret();
}

// Only stores the clamped selection; it neither scrolls nor redraws.
void DUAPI duMLEdit::SetSel(int anchor, int caret, int afterWrap)
{
    ClampSelection(anchor, caret, static_cast<int>(m_content.size()), &m_anchor, &m_caret);
    m_afterWrap = afterWrap ? 1 : 0;
}

DWORD DUAPI duMLEdit::GetSel(int* start, int* end)
{
    if (start)
        *start = SelStart();
    if (end)
        *end = SelEnd();
    // The packed result has 16 bits for each end, so positions above 65535 are complete only
    // through the pointers.
    return MAKELONG(SelStart(), SelEnd());
}

// ---- changes ----

void duMLEdit::Replace(const std::wstring& text, bool limit, bool scroll)
{
    // Both ends are clamped to the current text, so the splice below cannot run out of range.
    int n = static_cast<int>(m_content.size());
    int s = Clamp(SelStart(), 0, n), e = Clamp(SelEnd(), 0, n);
    if (s == e && text.empty())
        return;
    std::wstring inserted = text;
    // Room is counted as if the selection were already gone, so replacing ten characters makes
    // room for ten.
    if (limit)
        inserted.resize(FittingLength(inserted.c_str(), static_cast<int>(inserted.size()),
                                      n - (e - s), m_limit));
    // With a selection the work goes on even if none of the new text fits: the selection is still
    // deleted.
    if (s == e && inserted.empty())
        return;
    m_content.replace(s, e - s, inserted);
    if (m_content.empty())
        m_textWidth = 0;
    // Must follow the splice. The last argument is the signed change in length: 5 characters
    // replaced by 2 give -3.
    RebuildFrom(s, e, static_cast<int>(inserted.size()) - (e - s));
    m_anchor = m_caret = s + static_cast<int>(inserted.size());
    m_afterWrap = 0;
    if (scroll)
        ScrollCaret();
    UpdateBars();
}

void duMLEdit::Copy()
{
    if (SelStart() != SelEnd())
        PutClipboardText(m_hwnd, m_content.c_str() + SelStart(), SelEnd() - SelStart());
}

// An empty replacement deletes the selection, and Replace returns at once when there is none.
void duMLEdit::Clear() { Replace(L"", true, true); }

void duMLEdit::Cut()
{
    // Copying comes first, because clearing collapses the selection it reads.
    Copy();
    Clear();
}

void duMLEdit::Paste()
{
    std::wstring text;
    if (GetClipboardText(m_hwnd, &text))
        Replace(text, true, true);
}

void DUAPI duMLEdit::SetText(LPCWSTR text)
{
    // Selecting everything turns Replace into an exchange of the whole text. The length limit is
    // not applied here, and a null pointer empties the control.
    m_anchor = 0;
    m_caret = static_cast<int>(m_content.size());
    Replace(text ? text : L"", false, false);
    // The scroll position stays, within what the new text allows.
    m_firstLine = std::min(m_firstLine, std::max(0, static_cast<int>(m_lines.size()) - VisibleLines()));
    m_horzOffset = std::min(m_horzOffset, std::max(0, m_textWidth - RectWidth(m_format)));
    UpdateBars();
    Redraw();
}

// ---- input ----

void DUAPI duMLEdit::OnKeyDown(int key, int, int)
{
    if (KeyHeld(VK_MENU))
        return;
    bool shift = KeyHeld(VK_SHIFT), ctrl = KeyHeld(VK_CONTROL);
    int n = static_cast<int>(m_content.size());
    int l = LineOfCaret();
    // Taken by value, as edits below replace the table. The chars pointer is likewise valid only
    // until the text changes, and only the two word moves use it.
    const Line line = m_lines[l];
    const wchar_t* chars = m_content.c_str() + line.start;
    int wrap = 0;
    switch (key) {
    // With Ctrl, a caret at the start of a line goes to the end of the line above, in front of its
    // break; word searches stay within one line.
    case VK_LEFT:
        if (!ctrl)
            MoveCaret(StepBack(m_caret), shift, 0);
        else if (m_caret == line.start && l > 0)
            MoveCaret(m_lines[l - 1].start + m_lines[l - 1].net, shift, 0);
        else
            MoveCaret(line.start + WordStartBefore(chars, line.net, m_caret - line.start), shift, 0);
        break;
    // With Ctrl, a caret at the line's end goes to the start of the next one. Otherwise the search
    // begins one character further on, so that it makes progress.
    case VK_RIGHT:
        if (!ctrl)
            MoveCaret(StepForward(m_caret), shift, 0);
        else if (m_caret >= line.start + line.net && l + 1 < static_cast<int>(m_lines.size()))
            MoveCaret(m_lines[l + 1].start, shift, 0);
        else
            MoveCaret(line.start + NextWordStart(chars, line.net, m_caret - line.start + 1), shift, 0);
        break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
        // Vertical moves go through pixels: the caret's position is shifted by a line or a page
        // and hit-tested again. The column comes from the current caret each time, so crossing a
        // short line loses the earlier one.
        POINT p = PosFromChar(m_caret, m_afterWrap != 0);
        int step = key == VK_UP || key == VK_DOWN ? m_lineHeight : RectHeight(m_format);
        int y = key == VK_UP || key == VK_PRIOR ? p.y - step : p.y + step;
        int index = CharFromPos(p.x, y, &wrap);
        MoveCaret(index, shift, wrap);
        break;
    }
    case VK_HOME:
        if (ctrl) {
            m_anchor = 0;
            MoveCaret(0, true, 0);
        } else {
            MoveCaret(line.start, shift, 0);
        }
        break;
    case VK_END:
        if (ctrl) {
            m_anchor = n;
            MoveCaret(n, true, 0);
        } else {
            // The end of a wrapped line shares its index with the next line's start, so without
            // the flag the caret would show one line lower.
            MoveCaret(line.start + line.net, shift, line.ending == EndWrapped ? 1 : 0);
        }
        break;
    case VK_INSERT:
        if (ctrl)
            Copy();
        else if (shift)
            Paste();
        break;
    case VK_DELETE:
        if (shift && ctrl)
            return;
        if (SelStart() != SelEnd()) {
            if (shift)
                Cut();
            else
                Clear();
            break;
        }
        // With nothing selected, the range to delete is first made into a selection: one step
        // back, the rest of the line, or one step forward. In front of CR LF a forward step takes
        // both characters.
        m_anchor = m_caret;
        if (shift)
            m_caret = StepBack(m_caret);
        else if (ctrl)
            m_caret = line.start + line.net;
        else
            m_caret = StepForward(m_caret);
        Clear();
        break;
    case VK_RETURN:
        // Return is the owner's to handle; the line break itself arrives as a character.
        SendMessageW(::GetParent(m_hwnd), WM_USER, 0, 0);
        return;
    default:
        return;
    }
    // The pointer is only looked up in the live set, not dereferenced, so the test works even if
    // handling the key destroyed the control.
    if (IsPluginAlive(this))
        Redraw();
}

void duMLEdit::OnChar(wchar_t c)
{
    switch (c) {
    // Ctrl with a letter arrives as that letter's place in the alphabet: 1 is Ctrl+A, which
    // selects everything, 3 is Ctrl+C, 22 is Ctrl+V and 24 is Ctrl+X.
    case 1:
        m_anchor = 0;
        m_caret = static_cast<int>(m_content.size());
        m_afterWrap = 0;
        ScrollCaret();
        return;
    case 3: Copy(); return;
    case 8:
        if (KeyHeld(VK_CONTROL))
            return;
        // Without a selection Backspace selects one step back, so a whole line break goes at once.
        if (SelStart() == SelEnd()) {
            m_anchor = m_caret;
            m_caret = StepBack(m_caret);
        }
        Clear();
        return;
    case 9: Replace(L"\t", true, true); return;
    case 10:
    // Either character inserts a full CR LF pair, so typed breaks have one form.
    case 13: Replace(L"\r\n", true, true); return;
    case 22: Paste(); return;
    case 24: Cut(); return;
    default: break;
    }
    if (c < 32 || c == 127)
        return;
    Replace(std::wstring(1, c), true, true);
}

int DUAPI duMLEdit::OnHookMessage(HWND, UINT message, WPARAM wParam, LPARAM)
{
    duWindowHost* host = GetWindowHost(m_hwnd);
    // Characters belong to the window, so only the plugin that holds the host's focus may take
    // them.
    if (message != WM_CHAR || !host || host->GetFocusPlugin() != this)
        return 0;
    OnChar(static_cast<wchar_t>(wParam));
    if (IsPluginAlive(this))
        Redraw();
    return 0;
}

void DUAPI duMLEdit::OnMouseLDown(int x, int y)
{
    m_capturing = 1;
    BeginMouseSelection(this, m_timerId);
    POINT p = ConfineToTextArea(this, m_format, x, y, nullptr);
    // No wrap flag is requested, so a click at the end of a wrapped line puts the caret at the
    // start of the next.
    m_anchor = m_caret = CharFromPos(p.x, p.y, nullptr);
    m_afterWrap = 0;
    ScrollCaret();
    // Cleared so that the timer does not extend the selection before a move has left the area.
    m_pointerRegion = 0;
    if (!m_focused)
        ::SetFocus(m_hwnd);
    Redraw();
}

void DUAPI duMLEdit::OnMouseMove(int x, int y)
{
    if (!m_capturing || GetCapturePlugin(this) != this)
        return;
    // Stores the side on which the pointer left the area; OnTimer reads it to go on selecting
    // while the mouse rests.
    POINT p = ConfineToTextArea(this, m_format, x, y, &m_pointerRegion);
    m_caret = CharFromPos(p.x, p.y, &m_afterWrap);
    if (m_focused)
        PutCaret();
    Redraw();
}

void DUAPI duMLEdit::OnTimer(int id)
{
    if (id != m_timerId || m_pointerRegion == 0)
        return;
    // Each tick extends the selection by one step, backward for a negative region, and MoveCaret
    // scrolls along. The anchor from the button press stays.
    MoveCaret(m_pointerRegion < 0 ? StepBack(m_caret) : StepForward(m_caret), true, 0);
    Redraw();
}

void DUAPI duMLEdit::OnMouseLUp(int, int)
{
    if (!m_capturing)
        return;
    EndMouseSelection(this, m_timerId);
    m_capturing = 0;
    Redraw();
}

void DUAPI duMLEdit::OnMouseWheel(int keys, int delta, int x, int y)
{
    if (duScroll* bar = VertBar())
        bar->OnMouseWheel(keys, delta, x, y);
}

void DUAPI duMLEdit::OnVScroll(int code, int pos)
{
    if (TakeScrollPos(code, pos, &m_firstLine, false))
        Redraw();
}

void DUAPI duMLEdit::OnHScroll(int code, int pos)
{
    if (TakeScrollPos(code, pos, &m_horzOffset, false))
        Redraw();
}

int DUAPI duMLEdit::OnSetCursor() { return SetTextCursor(this, m_format); }

int DUAPI duMLEdit::OnSetFocus(duPlugin*)
{
    m_focused = m_ownsCaret = 1;
    if (duWindowHost* host = GetWindowHost(m_hwnd)) {
        // The caret is created and placed before it is shown, so it does not appear first at an
        // old position.
        host->CreateCaret(1, m_lineHeight);
        PutCaret();
        host->ShowCaret();
    }
    return 0;
}

int DUAPI duMLEdit::OnKillFocus(duPlugin*)
{
    m_focused = 0;
    if (duWindowHost* host = GetWindowHost(m_hwnd))
        host->DestroyCaret();
    m_ownsCaret = 0;
    return 0;
}

void DUAPI duMLEdit::RegisterControlProperty()
{
    // The bars are kept by name and looked up again at each use, so no pointer to them is stored
    // here.
    DeclareProperty(this, L"vertscrollbar", DU_PROPERTY_STRING, m_vertBar, 128);
    DeclareProperty(this, L"horzscrollbar", DU_PROPERTY_STRING, m_horzBar, 128);
    DeclareProperty(this, L"font", DU_PROPERTY_FONT, m_font, 128);
    DeclareProperty(this, L"textcolor", DU_PROPERTY_COLOR, &m_textColor, 0);
    DeclareProperty(this, L"selectcolor", DU_PROPERTY_COLOR, &m_selectColor, 0);
}

void DUAPI duMLEdit::OnCreate()
{
    m_content.clear();
    m_lines.assign(1, Line{0, 0, EndText, 0, 0});
    m_limit = kLimit;
    m_styleBits = kMultiLine | kAutoVScroll;
    if (BarShown(HorzBar()))
        m_styleBits |= kAutoHScroll;
    m_timerId = NewTimerId();
    // Without a usable font resource the stock GUI font from the constructor stays in use.
    duFont* font = static_cast<duFont*>(GetPluginResource(this, m_font, DU_RES_FONT));
    if (font && font->GetHFont())
        m_hfont = font->GetHFont();
    // The metrics must be read before AdjustTextArea, which rounds the area by line height and
    // average character width.
    TEXTMETRICW tm = duMeasureDC(m_hwnd, m_hfont).Metrics();
    m_lineHeight = tm.tmHeight;
    m_aveCharWidth = tm.tmAveCharWidth;
    ::SetRect(&m_format, 2, 2, RectWidth(m_rect) - 15, RectHeight(m_rect) - 2);
    AdjustTextArea();
    AddMessageHook(this);
    UpdateBars();
}

void DUAPI duMLEdit::DrawObject(HDC dc)
{
    RECT box = {0, 0, RectWidth(m_rect), RectHeight(m_rect)};
    DrawPluginStyle(this, m_style, dc, &box, GetState(), nullptr, m_alpha);
    if (m_content.empty())
        return;
    // Saving and restoring the DC keeps the clip region set here from affecting later drawing.
    int saved = SaveDC(dc);
    IntersectClipRect(dc, m_format.left, m_format.top, m_format.right, m_format.bottom);
    duMeasureDC measure(m_hwnd, m_hfont);
    int s = SelStart(), e = SelEnd();
    // Goes one line past the whole ones, limited to the table; the clip region trims what does not
    // fit.
    int last = std::min(m_firstLine + VisibleLines(), static_cast<int>(m_lines.size()) - 1);
    for (int l = std::max(0, m_firstLine); l <= last; ++l) {
        const Line& line = m_lines[l];
        int from = line.start, to = line.start + line.net;
        int bounds[4] = {from, to, to, to};
        bool selection = m_focused && s != e && s < to && e > from;
        if (selection) {
            bounds[1] = Clamp(s, from, to);
            bounds[2] = Clamp(e, from, to);
        }
        int x = m_format.left - m_horzOffset;
        int y = m_format.top + (l - m_firstLine) * m_lineHeight;
        for (int run = 0; run < 3; ++run) {
            if (bounds[run + 1] <= bounds[run])
                continue;
            std::wstring text = ExpandTabs(m_content.c_str() + bounds[run], bounds[run + 1] - bounds[run]);
            DrawTextRun(dc, x, y, text.c_str(), static_cast<int>(text.size()), m_hfont, m_textColor,
                        selection && run == 1, m_selectColor);
            // Uses the same 16-bit mask as Width, so that runs and caret positions are advanced
            // alike.
            x += measure.Width(text.c_str(), static_cast<int>(text.size())) & 0xFFFF;
        }
    }
    RestoreDC(dc, saved);
}
