/*
 * Gives text controls their shared helpers: measuring with a window DC, painting a run of text
 * with correct alpha, cutting text and selections to limits, clipboard transfer, and cursor, caret
 * and mouse capture handling. The helpers keep no state between calls; a control passes in its own
 * rectangles, selection fields and timer id. A mouse selection opened with BeginMouseSelection has
 * to be closed by EndMouseSelection with the same timer id, and ConfineToTextArea maps mouse
 * points into the text.
 */
#include "duTextRun.h"
#include "duImage.h"
#include "duLiveSet.h"
#include "duPlugin.h"
#include "duWindowHost.h"
#include <string.h>

duMeasureDC::duMeasureDC(HWND hwnd, HFONT font)
    : m_hwnd(hwnd), m_dc(GetDC(hwnd)), m_oldFont(nullptr)
{
    if (m_dc && font)
        m_oldFont = SelectObject(m_dc, font);
}

duMeasureDC::~duMeasureDC()
{
    if (!m_dc)
        return;
    // The old font goes back first, so the DC is not released with the caller's font still
    // selected.
    if (m_oldFont)
        SelectObject(m_dc, m_oldFont);
    ReleaseDC(m_hwnd, m_dc);
}

int duMeasureDC::Width(LPCWSTR text, int length) const
{
    if (!m_dc || !text || length <= 0)
        return 0;
    SIZE size = {0, 0};
    GetTextExtentPoint32W(m_dc, text, length, &size);
    return size.cx;
}

TEXTMETRICW duMeasureDC::Metrics() const
{
    TEXTMETRICW tm = {};
    if (m_dc)
        GetTextMetricsW(m_dc, &tm);
    return tm;
}

// GDI text output writes zero alpha, which would spoil a target with per-pixel alpha. The run is
// therefore drawn into a 32-bit bitmap of its own size, its alpha is repaired there, and the
// result is blended onto dc.
void DrawTextRun(HDC dc, int x, int y, LPCWSTR text, int length, HFONT font, COLORREF color,
                 bool selected, COLORREF background)
{
    if (!dc || !text || length <= 0)
        return;
    HDC memory = CreateCompatibleDC(dc);
    if (!memory)
        return;
    HGDIOBJ oldFont = font ? SelectObject(memory, font) : nullptr;
    SIZE size = {0, 0};
    GetTextExtentPoint32W(memory, text, length, &size);
    BYTE* bits = nullptr;
    HBITMAP bitmap = size.cx > 0 && size.cy > 0 ? CreateDib32(size.cx, size.cy, &bits) : nullptr;
    if (bitmap) {
        HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
        DWORD* pixels = reinterpret_cast<DWORD*>(bits);
        int count = size.cx * size.cy;
        SetTextColor(memory, color);
        if (selected) {
            SetBkMode(memory, OPAQUE);
            SetBkColor(memory, background);
            TextOutW(memory, 0, 0, text, length);
            // GDI batches its calls, so the drawing must be flushed before the bits are touched
            // directly.
            GdiFlush();
            for (int i = 0; i < count; ++i)
                pixels[i] |= 0xFF000000;
        } else {
            // White text survives this marking: GDI writes it as 0x00FFFFFF, which differs from
            // the untouched 0xFFFFFFFF.
            memset(bits, 0xFF, static_cast<size_t>(count) * 4);
            SetBkMode(memory, TRANSPARENT);
            TextOutW(memory, 0, 0, text, length);
            GdiFlush();
            // GDI leaves alpha alone only where it did not draw, so untouched white stays
            // all-ones and becomes transparent; everything it drew becomes opaque.
            for (int i = 0; i < count; ++i)
                pixels[i] = pixels[i] == 0xFFFFFFFF ? 0 : pixels[i] | 0xFF000000;
        }
        BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        AlphaBlend(dc, x, y, size.cx, size.cy, memory, 0, 0, size.cx, size.cy, blend);
        SelectObject(memory, oldBitmap);
        DeleteObject(bitmap);
    }
    if (oldFont)
        SelectObject(memory, oldFont);
    DeleteDC(memory);
}

// Shortens a cut that would split a surrogate pair: with a pair at indexes 2 and 3, a count of 3
// becomes 2. It looks at text[count], so that element must be readable, if only as the terminator.
int WholeCharacters(LPCWSTR text, int count)
{
    if (count <= 0 || !text)
        return 0;
    if (IS_HIGH_SURROGATE(text[count - 1]) && IS_LOW_SURROGATE(text[count]))
        return count - 1;
    return count;
}

// With 8 characters kept and a limit of 10, a text of 5 is cut to 2, or to 1 if the second is half
// of a pair.
int FittingLength(LPCWSTR text, int length, int kept, int limit)
{
    if (kept + length <= limit)
        return length;
    int room = limit - kept;
    return room > 0 ? WholeCharacters(text, room) : 0;
}

void ClampSelection(int anchor, int caret, int length, int* storedAnchor, int* storedCaret)
{
    // An anchor of -1 means no selection: the stored anchor collapses onto the stored caret, and
    // the caret argument is ignored.
    if (anchor == -1) {
        *storedAnchor = *storedCaret;
        return;
    }
    // As unsigned, a negative position is huge and lands on the length too: for length 10, both 15
    // and -5 become 10.
    unsigned n = static_cast<unsigned>(length);
    *storedAnchor = static_cast<unsigned>(anchor) > n ? static_cast<int>(n) : anchor;
    *storedCaret = static_cast<unsigned>(caret) > n ? static_cast<int>(n) : caret;
}

bool PutClipboardText(HWND owner, LPCWSTR text, int length)
{
    if (!text || length <= 0 || !OpenClipboard(owner))
        return false;
    EmptyClipboard();
    bool done = false;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (static_cast<size_t>(length) + 1) * sizeof(wchar_t));
    if (memory) {
        wchar_t* target = static_cast<wchar_t*>(GlobalLock(memory));
        if (target) {
            memcpy(target, text, static_cast<size_t>(length) * sizeof(wchar_t));
            target[length] = 0;
            GlobalUnlock(memory);
            // On success the system owns the block, so it is freed here only when the hand-over
            // did not happen.
            done = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        }
        if (!done)
            GlobalFree(memory);
    }
    CloseClipboard();
    return done;
}

bool GetClipboardText(HWND owner, std::wstring* out)
{
    if (!out || !OpenClipboard(owner))
        return false;
    bool found = false;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (data) {
        const wchar_t* text = static_cast<const wchar_t*>(GlobalLock(data));
        if (text) {
            // Clipboard memory is another program's: never read past its block.
            size_t limit = GlobalSize(data) / sizeof(wchar_t);
            size_t n = 0;
            while (n < limit && text[n])
                ++n;
            // The copy is taken while the block is locked, since it still belongs to the
            // clipboard.
            out->assign(text, n);
            found = true;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return found;
}

int SetTextCursor(duPlugin* control, const RECT& textArea)
{
    POINT p;
    RECT window, r;
    GetCursorPos(&p);
    GetWindowRect(control->GetHwnd(), &window);
    control->GetRect(&r);
    p.x -= window.left + r.left;
    p.y -= window.top + r.top;
    ::SetCursor(LoadCursorW(nullptr, PtInRect(&textArea, p) ? IDC_IBEAM : IDC_ARROW));
    return 1;
}

void RedrawHidingCaret(duPlugin* control, bool ownsCaret)
{
    duWindowHost* host = GetWindowHost(control->GetHwnd());
    bool caret = host && ownsCaret;
    if (caret)
        host->HideCaret();
    RedrawPlugin(control, 0);
    if (caret && IsPluginAlive(control))
        host->ShowCaret();
}

void BeginMouseSelection(duPlugin* control, int timerId)
{
    SetPluginCapture(control);
    SetPluginTimer(control, timerId, 100);
}

void EndMouseSelection(duPlugin* control, int timerId)
{
    KillPluginTimer(control, timerId);
    // Capture that has passed to another control is left alone.
    if (GetCapturePlugin(control) == control)
        ReleasePluginCapture(control);
}

POINT ConfineToTextArea(duPlugin* control, const RECT& area, int x, int y, int* region)
{
    RECT r;
    control->GetRect(&r);
    POINT p = {x - r.left, y - r.top};
    // The region is taken before clamping and treats the right edge as inside: for an area from 10
    // to 50, x = 50 gives 0 and x = 51 gives 1, yet both are clamped to 49.
    if (region)
        *region = p.x < area.left ? -1 : p.x > area.right ? 1 : 0;
    p.x = p.x < area.left ? area.left : p.x > area.right - 1 ? area.right - 1 : p.x;
    p.y = p.y < area.top ? area.top : p.y > area.bottom - 1 ? area.bottom - 1 : p.y;
    return p;
}
