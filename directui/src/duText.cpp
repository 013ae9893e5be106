/*
 * Implements three text controls: a label with a tooltip, a label that breaks its text into lines,
 * and a link that opens a web page. The wrapping label keeps its lines as a cache, which SetText
 * and a change of size empty and which WrapLines fills again when next drawn or asked. The link
 * acts on release, and only if the press was made on it. Measuring and opening go through two
 * replaceable function pointers shared by the whole process, so swapping one affects every
 * control.
 */
#include "duText.h"
#include "duAttributes.h"
#include "duBlit.h"
#include "duFont.h"
#include "duLiveSet.h"
#include "duNotify.h"
#include "duStyleGroup.h"
#include "duWindowHost.h"
#include <shellapi.h>

namespace {

SIZE GdiMeasure(HDC dc, LPCWSTR text, int length)
{
    RECT r = {0, 0, 0, 0};
    // DT_NOPREFIX makes an ampersand count as a character, and DT_SINGLELINE keeps a line feed
    // from starting a new row.
    DrawTextW(dc, text, length, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SIZE s = {r.right - r.left, r.bottom - r.top};
    return s;
}

TextMeasure g_measure = GdiMeasure;

int ShellOpen(LPCWSTR url)
{
    return static_cast<int>(reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", url, nullptr, nullptr, SW_SHOW)));
}

UrlOpener g_opener = ShellOpen;

}  // namespace

// Null restores the GDI measurement, so the pointer can be called without a check.
void SetTextMeasure(TextMeasure measure) { g_measure = measure ? measure : GdiMeasure; }

SIZE MeasureTextLine(HDC dc, LPCWSTR text, int length) { return g_measure(dc, text, length); }

void SetUrlOpener(UrlOpener opener) { g_opener = opener ? opener : ShellOpen; }

bool IsWebAddress(LPCWSTR url)
{
    if (!url)
        return false;
    return CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, url, 7, L"http://", 7) == CSTR_EQUAL ||
           CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, url, 8, L"https://", 8) == CSTR_EQUAL;
}

// ---- static ----

duStatic::duStatic() : m_showTooltip(0) { m_tooltip[0] = 0; }

void DUAPI duStatic::RegisterControlProperty()
{
    DeclareProperty(this, L"showtooltip", DU_PROPERTY_BOOL, &m_showTooltip, 0);
    DeclareProperty(this, L"tooltip", DU_PROPERTY_STRING, m_tooltip, 1024);
}

// Null clears the tooltip, and longer text is cut to 1023 characters plus the terminator.
void DUAPI duStatic::SetToolTip(LPCWSTR text)
{
    m_tooltip[0] = 0;
    if (text)
        lstrcpynW(m_tooltip, text, 1024);
}

std::wstring duStatic::HoverTooltip()
{
    // An explicit tooltip wins even when it is empty, in which case OnMouseIn shows nothing.
    // Otherwise the label's own text is offered if it does not fit.
    if (m_showTooltip)
        return m_tooltip;
    if (m_text.empty())
        return std::wstring();
    duStyleGroup* group = static_cast<duStyleGroup*>(GetPluginResource(this, m_style, DU_RES_STYLE));
    if (!group)
        return std::wstring();
    for (int i = 0; i < group->GetCount(); ++i) {
        duStyleBase* s = group->GetStyle(i);
        if (!s || s->GetStyleType() != DU_STYLE_TEXT)
            continue;
        SIZE size = {0, 0};
        static_cast<duTextStyle*>(s)->GetTextExtent(m_text.c_str(), &size);
        RECT frame = {0, 0, RectWidth(m_rect), RectHeight(m_rect)}, box;
        ComputeStyleRect(s->GetLeft(), s->GetTop(), s->GetRight(), s->GetBottom(), s->GetWidth(),
                         s->GetHeight(), &frame, &box);
        // The text size is tested as a point in the box. With a 100 by 20 box at the origin, 80 by
        // 15 fits and gives no tooltip; a width of exactly 100 does not, so the full text is
        // shown.
        bool fits = box.left <= size.cx && size.cx < box.right && box.top <= size.cy &&
                    size.cy < box.bottom;
        return fits ? std::wstring() : m_text;
    }
    return std::wstring();
}

void DUAPI duStatic::OnMouseIn(int, int)
{
    duWindowHost* host = GetWindowHost(m_hwnd);
    if (!host)
        return;
    std::wstring tip = HoverTooltip();
    if (!tip.empty())
        host->ShowToolTip(tip.c_str());
}

void DUAPI duStatic::OnMouseLeave(int, int)
{
    if (duWindowHost* host = GetWindowHost(m_hwnd))
        host->HideToolTip();
}

// ---- word-wrapped static ----

duStaticEx::duStaticEx() : m_lineSpace(0), m_textColor(0) { m_font[0] = 0; }

void DUAPI duStaticEx::RegisterControlProperty()
{
    DeclareProperty(this, L"font", DU_PROPERTY_FONT, m_font, 128);
    DeclareProperty(this, L"linespace", DU_PROPERTY_LONG, &m_lineSpace, 0);
    DeclareProperty(this, L"textcolor", DU_PROPERTY_COLOR, &m_textColor, 0);
}

void DUAPI duStaticEx::SetFont(LPCWSTR v) { CopyName(m_font, v); }

void DUAPI duStaticEx::SetText(LPCWSTR text)
{
    duPlugin::SetText(text);
    m_lines.clear();
}

void DUAPI duStaticEx::Resize(const RECT* frame)
{
    RECT before = m_rect;
    duPlugin::Resize(frame);
    // A mere move keeps the lines, since wrapping depends on the size and not on the position.
    if (RectWidth(before) != RectWidth(m_rect) || RectHeight(before) != RectHeight(m_rect))
        m_lines.clear();
}

// Fills the line cache and returns the bottom of the last line, or 0 if there is no text or no
// room. Breaks fall between characters, not words. With 10 pixel characters and a width of 30,
// "abcdef" becomes "abc" and "def"; at height 12 and spacing 2 their tops are 0 and 14, and the
// result is 26.
int DUAPI duStaticEx::WrapLines()
{
    int width = RectWidth(m_rect), height = RectHeight(m_rect);
    if (m_text.empty() || width <= 0 || height <= 0)
        return 0;
    if (!m_lines.empty())
        return m_lines.back().top + m_lines.back().height;
    HDC dc = GetDC(m_hwnd);
    duFont* font = static_cast<duFont*>(GetPluginResource(this, m_font, DU_RES_FONT));
    HGDIOBJ font_handle = font && font->GetHFont() ? static_cast<HGDIOBJ>(font->GetHFont())
                                                   : GetStockObject(SYSTEM_FONT);
    HGDIOBJ old = SelectObject(dc, font_handle);
    const wchar_t* text = m_text.c_str();
    int length = static_cast<int>(m_text.size());
    int start = 0, y = 0, lastHeight = 0;
    for (int end = start + 1; end <= length; ++end) {
        SIZE size = MeasureTextLine(dc, text + start, end - start);
        // The line feed stays in the stored line, and a text that ends in one gets no extra empty
        // line.
        if (text[end - 1] == L'\n') {
            m_lines.push_back({y, size.cy, std::wstring(text + start, end - start)});
            y += size.cy + m_lineSpace;
            start = end;
            lastHeight = size.cy;
            continue;
        }
        // A single character wider than the control still gets a line of its own; without the
        // second test the loop would store empty lines.
        if (size.cx > width && end - start > 1) {
            SIZE kept = MeasureTextLine(dc, text + start, end - 1 - start);
            m_lines.push_back({y, kept.cy, std::wstring(text + start, end - 1 - start)});
            y += kept.cy + m_lineSpace;
            start = end - 1;
            // The character that did not fit starts the next line, so it is measured again on its
            // own.
            size = MeasureTextLine(dc, text + start, end - start);
        }
        lastHeight = size.cy;
    }
    if (start < length)
        m_lines.push_back({y, lastHeight, std::wstring(text + start, length - start)});
    SelectObject(dc, old);
    ReleaseDC(m_hwnd, dc);
    return m_lines.empty() ? 0 : m_lines.back().top + m_lines.back().height;
}

// Lines are numbered from 1. The pointer refers to the cache, so it is valid only until SetText or
// a change of size clears that.
LPCWSTR DUAPI duStaticEx::GetLine(int index)
{
    if (index < 1 || index > GetLineCount())
        return nullptr;
    return m_lines[index - 1].text.c_str();
}

void DUAPI duStaticEx::GetLineExtent(int index, SIZE* out)
{
    if (!out || index < 1 || index > GetLineCount())
        return;
    out->cx = out->cy = 0;
    const std::wstring& text = m_lines[index - 1].text;
    duFont* font = static_cast<duFont*>(GetPluginResource(this, m_font, DU_RES_FONT));
    if (text.empty() || !font)
        return;
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font->GetHFont());
    SIZE size = MeasureTextLine(screen, text.c_str(), static_cast<int>(text.size()));
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    out->cx = size.cx;
    out->cy = (size.cy + m_lineSpace) * index;
}

void DUAPI duStaticEx::DrawObject(HDC dc)
{
    int alpha = m_alpha < 0 ? 0 : (m_alpha > 255 ? 255 : m_alpha);
    RECT r = {0, 0, RectWidth(m_rect), RectHeight(m_rect)};
    // The style gets no text, because the wrapped lines are drawn below.
    DrawPluginStyle(this, m_style, dc, &r, DU_STATE_ALL, nullptr, alpha);
    if (m_text.empty() || alpha == 0)
        return;
    if (m_lines.empty())
        WrapLines();
    duFont* font = static_cast<duFont*>(GetPluginResource(this, m_font, DU_RES_FONT));
    for (const Line& line : m_lines) {
        RECT box = {0, line.top, RectWidth(m_rect), line.top + line.height};
        DrawAlphaText(dc, font, m_textColor, line.text.c_str(), static_cast<int>(line.text.size()),
                      &box, DU_TEXT_SINGLELINE);
    }
}

// ---- link ----

duLink::duLink() { m_url[0] = 0; }

void DUAPI duLink::RegisterControlProperty()
{
    DeclareProperty(this, L"url", DU_PROPERTY_STRING, m_url, 1024);
}

// Null keeps the current address, unlike SetToolTip, where it clears.
void DUAPI duLink::SetUrl(LPCWSTR url)
{
    if (url)
        lstrcpynW(m_url, url, 1024);
}

int DUAPI duLink::OpenUrl()
{
    // The address comes from the skin or the application; only web pages are opened.
    if (!IsWebAddress(m_url))
        return 0;
    return g_opener(m_url);
}

void DUAPI duLink::OnMouseIn(int, int)
{
    SetState(DU_STATE_OVER);
    ::RedrawPlugin(this, 1);
}

void DUAPI duLink::OnMouseLeave(int, int)
{
    SetState(DU_STATE_NORMAL);
    ::RedrawPlugin(this, 1);
}

void DUAPI duLink::OnMouseLDown(int, int)
{
    SetState(DU_STATE_PRESS);
    ::RedrawPlugin(this, 1);
}

void DUAPI duLink::OnMouseLUp(int, int)
{
    // Read before the state changes, as it tells whether the press began on this link; a button
    // released here after a press elsewhere does not count as a click.
    int was = GetState();
    SetState(DU_STATE_OVER);
    ::RedrawPlugin(this, 1);
    if (was == DU_STATE_PRESS && IsPluginAlive(this)) {
        OpenUrl();
        // Sent even if OpenUrl refused the address, and sent last because the handler may destroy
        // the link.
        NotifyUser(this, DUM_LKCLICK, 0, 0);
    }
}
