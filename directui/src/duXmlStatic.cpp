/*
 * Shows text with inline markup: it turns an XML string into runs, breaks the runs into lines of
 * pieces for the control's width, then paints the pieces and handles clicks on links. Creation, a
 * new text and a new size all go through Parse, which refills the runs, and then Layout, which
 * measures them and appends lines. A piece holds only the index of its run and a character range,
 * so runs and lines must be rebuilt together. Painting and mouse handling share PieceRect, so what
 * is drawn and what is hit agree.
 */
#include "duAttributes.h"
#include "duBlit.h"
#include "duFont.h"
#include "duLiveSet.h"
#include "duNotify.h"
#include "duResManager.h"
#include "duText.h"

namespace {

bool SameText(const char* a, const wchar_t* b)
{
    // The :: is needed: inside this namespace the narrow overload hides the global wide one, and a
    // plain call would not find it.
    return ::SameText(Utf8ToWide(a).c_str(), b);
}

// Joins the direct text children only. An element holding "a", a child element around "x", then
// "c" gives "ac".
std::wstring OwnText(const TiXmlElement* element)
{
    std::wstring out;
    for (const TiXmlNode* n = element->FirstChild(); n; n = n->NextSibling())
        if (n->Type() == TiXmlNode::TINYXML_TEXT)
            out += Utf8ToWide(n->Value());
    return out;
}

}  // namespace

duXmlStatic::duXmlStatic()
    : m_paragraphSpace(0), m_defaultColor(0), m_hoverLine(-1), m_hoverPiece(-1)
{
    m_defaultFont[0] = 0;
}

void DUAPI duXmlStatic::SetText(LPCWSTR text)
{
    duPlugin::SetText(text);
    if (Parse())
        Layout();
}

void DUAPI duXmlStatic::Resize(const RECT* frame)
{
    // Layout takes its width from m_rect, so the base class gets the new frame first. Parsing
    // again is what empties m_lines; Layout alone would append a second set of lines to the old
    // one.
    duPlugin::Resize(frame);
    if (Parse())
        Layout();
}

void DUAPI duXmlStatic::OnCreate()
{
    if (Parse())
        Layout();
}

// Returns false, with runs and lines left as they were, when the text is empty or has no top-level
// element named text. Callers run Layout only after true.
bool duXmlStatic::Parse()
{
    if (m_text.empty())
        return false;
    duXmlDocument document;
    document.ParseWide(m_text.c_str());
    TiXmlElement* root = document.RootElement();
    while (root && root->ValueStr() != "text")
        root = root->NextSiblingElement();
    if (!root)
        return false;
    m_runs.clear();
    m_lines.clear();
    // The hover indexes point into the lines just cleared; if kept, the next paint or mouse move
    // could read past the end.
    m_hoverLine = m_hoverPiece = -1;
    m_paragraphSpace = ReadIntAttribute(root, L"ParagraphSpace");
    ReadStringAttribute(root, L"Font", m_defaultFont, 128);
    m_defaultColor = ReadColorAttribute(root, L"Color");
    for (const TiXmlNode* n = root->FirstChild(); n; n = n->NextSibling()) {
        if (n->Type() == TiXmlNode::TINYXML_TEXT) {
            std::wstring text = Utf8ToWide(n->Value());
            if (!text.empty())
                m_runs.push_back({kPlain, text, 0, 0, L"", m_defaultColor, L""});
            continue;
        }
        const TiXmlElement* e = n->ToElement();
        if (!e)
            continue;
        if (SameText(e->Value(), L"br")) {
            m_runs.push_back({kBreak, L"", 0, 0, L"", m_defaultColor, L""});
        } else if (SameText(e->Value(), L"text")) {
            // A styled run takes font, colour and link from its own element, not from the root. A
            // root holding "Hi", then a text element with "there", then br gives three runs:
            // kPlain, kStyled and kBreak.
            std::wstring text = OwnText(e);
            if (!text.empty())
                m_runs.push_back({kStyled, text, 0, 0, GetAttributeText(e, L"Font"),
                                  ReadColorAttribute(e, L"Color"), GetAttributeText(e, L"href")});
        }
    }
    return true;
}

// Stores each run's full size on one line, in its own font. Layout calls this first because it
// compares these widths with the control's.
void duXmlStatic::Measure(HDC dc)
{
    for (Run& run : m_runs) {
        const std::wstring& fontName = run.kind == kStyled ? run.font : std::wstring(m_defaultFont);
        duFont* font = static_cast<duFont*>(GetPluginResource(this, fontName.c_str(), DU_RES_FONT));
        HGDIOBJ handle = font && font->GetHFont() ? static_cast<HGDIOBJ>(font->GetHFont())
                                                  : GetStockObject(DEFAULT_GUI_FONT);
        HGDIOBJ old = SelectObject(dc, handle);
        if (run.kind == kBreak) {
            // A break has no text to measure, so it borrows the height of a digit in the default
            // font; an otherwise empty line gets its height from this.
            run.height = MeasureTextLine(dc, L"1", 1).cy;
            run.width = 0;
        } else {
            SIZE s = MeasureTextLine(dc, run.text.c_str(), static_cast<int>(run.text.size()));
            run.width = s.cx;
            run.height = s.cy;
        }
        SelectObject(dc, old);
    }
}

// Places runs from left to right. x is the width used on the open line, lineHeight its tallest run
// so far, and current its index, or -1 when the next piece must open a line. With a width of 100,
// a run of 60 fits and leaves x at 60; a run of 70 is then split: if 40 of it fit, the other 30
// start a new line with x at 30.
void duXmlStatic::Layout()
{
    HDC dc = GetDC(nullptr);
    Measure(dc);
    const int W = RectWidth(m_rect);
    int x = 0, lineHeight = 0, current = -1;
    auto ensureLine = [&]() {
        if (current < 0) {
            m_lines.push_back({0, 0, {}});
            current = static_cast<int>(m_lines.size()) - 1;
        }
        return current;
    };
    for (int r = 0; r < static_cast<int>(m_runs.size()); ++r) {
        Run& run = m_runs[r];
        if (run.height > lineHeight)
            lineHeight = run.height;
        if (run.kind == kBreak) {
            Line& line = m_lines[ensureLine()];
            // This piece has no characters, but it lets GetLineText give the newline and keeps a
            // line that holds nothing else.
            line.pieces.push_back({r, 0, 0, 0, run.height});
            line.width = x;
            line.height = lineHeight;
            current = -1;
            x = 0;
            lineHeight = 0;
            continue;
        }
        if (x + run.width <= W) {
            m_lines[ensureLine()].pieces.push_back(
                {r, 0, static_cast<int>(run.text.size()), run.width, run.height});
            x += run.width;
            continue;
        }
        const wchar_t* text = run.text.c_str();
        int length = static_cast<int>(run.text.size());
        // Looks for the longest prefix that fits after x. n stays 0 when not even one character
        // fits; the piece is then empty and DrawObject skips it.
        int n = 0, prefixWidth = 0;
        while (n < length) {
            int w = MeasureTextLine(dc, text, n + 1).cx;
            if (x + w > W)
                break;
            ++n;
            prefixWidth = w;
        }
        Line& first = m_lines[ensureLine()];
        first.pieces.push_back({r, 0, n, prefixWidth, run.height});
        first.width = x + prefixWidth;
        first.height = lineHeight;
        x = run.width - prefixWidth;
        lineHeight = 0;
        int pos = n;
        while (x > W && pos < length) {
            // m starts at 1 so that each pass takes at least one character and the loop ends even
            // in a control narrower than that character. At 10 units a character, a width of 100
            // and x at 60, a run of 25 characters is split into 4, 10, 10 and 1.
            int m = 1, w = MeasureTextLine(dc, text + pos, 1).cx;
            while (pos + m < length) {
                int next = MeasureTextLine(dc, text + pos, m + 1).cx;
                if (next > W)
                    break;
                ++m;
                w = next;
            }
            m_lines.push_back({w, run.height, {{r, pos, m, w, run.height}}});
            current = static_cast<int>(m_lines.size()) - 1;
            x -= w;
            pos += m;
        }
        if (pos < length) {
            m_lines.push_back({0, 0, {{r, pos, length - pos, x, run.height}}});
            current = static_cast<int>(m_lines.size()) - 1;
            lineHeight = run.height;
        }
    }
    // Lines closed by a break or a split already have their height; a last line still open gets it
    // here.
    if (current >= 0 && m_lines[current].height == 0)
        m_lines[current].height = lineHeight;
    ReleaseDC(nullptr, dc);
}

std::wstring duXmlStatic::GetLineText(int line) const
{
    std::wstring out;
    if (line < 0 || line >= GetLaidOutLineCount())
        return out;
    for (const Piece& p : m_lines[line].pieces)
        out += m_runs[p.run].kind == kBreak ? std::wstring(L"\n")
                                            : m_runs[p.run].text.substr(p.first, p.count);
    return out;
}

int duXmlStatic::GetLineHeight(int line) const
{
    return line >= 0 && line < GetLaidOutLineCount() ? m_lines[line].height : 0;
}

bool duXmlStatic::IsLink(int run) const
{
    return run >= 0 && run < static_cast<int>(m_runs.size()) && m_runs[run].kind == kStyled &&
           !m_runs[run].href.empty();
}

RECT duXmlStatic::PieceRect(int line, int piece) const
{
    int y = 0;
    for (int l = 0; l < line; ++l)
        y += m_lines[l].height + m_paragraphSpace;
    int bottom = y + m_lines[line].height, x = 0;
    for (int p = 0; p < piece; ++p)
        x += m_lines[line].pieces[p].width;
    const Piece& pc = m_lines[line].pieces[piece];
    RECT r = {x, bottom - pc.height, x + pc.width, bottom};
    return r;
}

bool duXmlStatic::PieceAt(int x, int y, int* line, int* piece) const
{
    POINT pt = {x, y};
    for (int l = 0; l < GetLaidOutLineCount(); ++l)
        for (int p = 0; p < static_cast<int>(m_lines[l].pieces.size()); ++p) {
            RECT r = PieceRect(l, p);
            // PtInRect leaves out the right and bottom edges, so neighbouring pieces never both
            // match, and a break, being of zero width, is never hit.
            if (PtInRect(&r, pt)) {
                *line = l;
                *piece = p;
                return true;
            }
        }
    return false;
}

void DUAPI duXmlStatic::DrawObject(HDC dc)
{
    int alpha = m_alpha < 0 ? 0 : (m_alpha > 255 ? 255 : m_alpha);
    RECT r = {0, 0, RectWidth(m_rect), RectHeight(m_rect)};
    DrawPluginStyle(this, m_style, dc, &r, GetState(), nullptr, alpha);
    if (m_runs.empty() || alpha == 0)
        return;
    // Runs are compared below, not pieces, so a link wrapped over several lines is underlined on
    // all of them at once.
    int hoverRun = m_hoverLine >= 0 ? m_lines[m_hoverLine].pieces[m_hoverPiece].run : -1;
    duFont* defaultFont = static_cast<duFont*>(GetPluginResource(this, m_defaultFont, DU_RES_FONT));
    for (int l = 0; l < GetLaidOutLineCount(); ++l)
        for (int p = 0; p < static_cast<int>(m_lines[l].pieces.size()); ++p) {
            const Piece& pc = m_lines[l].pieces[p];
            const Run& run = m_runs[pc.run];
            if (run.kind == kBreak || pc.count == 0)
                continue;
            RECT box = PieceRect(l, p);
            std::wstring text = run.text.substr(pc.first, pc.count);
            if (run.kind == kPlain) {
                DrawAlphaText(dc, defaultFont, m_defaultColor, text.c_str(),
                              static_cast<int>(text.size()), &box, DU_TEXT_SINGLELINE);
                continue;
            }
            duFont* font = static_cast<duFont*>(GetPluginResource(this, run.font.c_str(), DU_RES_FONT));
            duFont* underlined = nullptr;
            if (IsLink(pc.run) && pc.run == hoverRun) {
                // Without a font resource to copy, the hovered link keeps the plain look.
                if (font) {
                    // The underline goes on a temporary copy, so the font found under the run's
                    // name stays as it is. The copy is destroyed once the text is drawn.
                    underlined = new duFont;
                    underlined->SetHeight(font->GetHeight());
                    underlined->SetWeight(font->GetWeight());
                    underlined->SetItalic(font->GetItalic());
                    underlined->SetStrikeOut(font->GetStrikeOut());
                    underlined->SetFontFace(font->GetFontFace());
                    underlined->SetUnderline(1);
                    underlined->MakeFont();
                }
            }
            DrawAlphaText(dc, underlined ? underlined : font, run.color, text.c_str(),
                          static_cast<int>(text.size()), &box, DU_TEXT_SINGLELINE);
            if (underlined)
                underlined->Destroy();
        }
}

void DUAPI duXmlStatic::OnMouseMove(int x, int y)
{
    int line = -1, piece = -1;
    bool found = PieceAt(x - m_rect.left, y - m_rect.top, &line, &piece);
    // The old run is read before the indexes change. A redraw follows only if the old or the new
    // run is a link, since other runs look the same when hovered.
    int oldRun = m_hoverLine >= 0 ? m_lines[m_hoverLine].pieces[m_hoverPiece].run : -1;
    if (!found) {
        m_hoverLine = m_hoverPiece = -1;
        if (IsLink(oldRun))
            ::RedrawPlugin(this, 1);
        return;
    }
    if (line == m_hoverLine && piece == m_hoverPiece)
        return;
    m_hoverLine = line;
    m_hoverPiece = piece;
    if (IsLink(oldRun) || IsLink(m_lines[line].pieces[piece].run))
        ::RedrawPlugin(this, 1);
}

void DUAPI duXmlStatic::OnMouseLeave(int, int)
{
    int oldRun = m_hoverLine >= 0 ? m_lines[m_hoverLine].pieces[m_hoverPiece].run : -1;
    m_hoverLine = m_hoverPiece = -1;
    if (IsLink(oldRun))
        ::RedrawPlugin(this, 1);
}

int DUAPI duXmlStatic::OnSetCursor()
{
    int run = m_hoverLine >= 0 ? m_lines[m_hoverLine].pieces[m_hoverPiece].run : -1;
    if (IsLink(run))
        return duPlugin::OnSetCursor();
    ::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    return 1;
}

void DUAPI duXmlStatic::OnMouseLDown(int x, int y)
{
    int line = -1, piece = -1;
    if (!PieceAt(x - m_rect.left, y - m_rect.top, &line, &piece))
        return;
    int run = m_lines[line].pieces[piece].run;
    if (!IsLink(run))
        return;
    std::wstring href = m_runs[run].href;  // the handler may change our text
    NotifyUser(this, DUM_XMLSTATICHREFCLICK, static_cast<int>(reinterpret_cast<INT_PTR>(href.c_str())), 0);
    // The handler may also destroy this control, so no member is touched after the call until the
    // control is known to be alive.
    if (IsPluginAlive(this))
        ::RedrawPlugin(this, 1);
}
