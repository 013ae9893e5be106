/*
 * Types into a multi-line edit, sets its text and scrolls it, then checks the line records, caret
 * steps, scroll offsets and painted pixels. Text arrives through simulated keys, which need the
 * control focused first, or through SetText, which does not. The lines are laid out anew after a
 * change, and caret moves and bar ranges follow from them. Glyph widths depend on the font in use,
 * so the wrapping tests measure text with the skin's font and size the control from that.
 */
#include "DirectUI.h"
#include "EditKeys.h"
#include "WindowFixture.h"
#include "duMLEdit.h"
#include "duScroll.h"
#include "duTextRun.h"
#include "duWindowHost.h"
#include <gtest/gtest.h>

namespace {

const wchar_t kTheme[] = L"<theme><dsfont><font name=\"f\" height=\"12\"/></dsfont></theme>";

// A multi-line edit of the given size with both bars; the horizontal one hidden unless asked.
std::wstring MLSkin(int width, int height, bool horizontal)
{
    return std::wstring(kTheme) +
           L"<ducontrol><duwindow name=\"w\" width=\"400\" height=\"300\">"
           L"<mledit name=\"ml\" left=\"10\" top=\"10\" width=\"" + std::to_wstring(width) +
           L"\" height=\"" + std::to_wstring(height) +
           L"\" font=\"f\" vertscrollbar=\"vb\" horzscrollbar=\"hb\">"
           L"<scrollbar name=\"vb\" horzanchor=\"0\" vertanchor=\"2\" left=\"-13\" width=\"13\" top=\"0\" bottom=\"0\"/>"
           L"<scrollbar name=\"hb\" horzanchor=\"2\" vertanchor=\"0\" left=\"0\" right=\"13\" top=\"-13\" "
           L"height=\"13\" vert=\"false\" visible=\"" + (horizontal ? L"true" : L"false") + L"\"/>"
           L"</mledit></duwindow></ducontrol>";
}

int Measure(HFONT font, const wchar_t* text)
{
    duMeasureDC dc(nullptr, font);
    return dc.Width(text, lstrlenW(text));
}

// The font of the skin, measured once, so that area widths can be chosen to the pixel.
HFONT SkinFont()
{
    // The fixture is not destroyed, so the font handle taken from its control stays usable by
    // later tests.
    static WindowFixture* w = new WindowFixture(MLSkin(200, 100, false), {}, L"w");
    return static_cast<duMLEdit*>(w->Find(L"ml"))->GetFontHandle();
}

// A control whose text area is exactly `area` pixels wide.
int WidthForArea(int area) { return area + 2 + 15; }

TEST(MLEditTest, LinesBreaksAndCaretSteps)
{
    WindowFixture w(MLSkin(300, 100, false), {}, L"w");
    duMLEdit* ml = static_cast<duMLEdit*>(w.Find(L"ml"));
    ASSERT_NE(nullptr, ml);
    SetPluginFocus(ml, 1);
    // The text has eight characters: abc at 0 to 2, CR at 3, LF at 4 and def at 5 to 7. The caret
    // positions below count both halves of the break.
    SendKeys(w.hwnd(), L"abc{RET}def");
    EXPECT_STREQ(L"abc\r\ndef", ml->GetText());
    ASSERT_EQ(2u, ml->GetLines().size());
    EXPECT_EQ(duMLEdit::EndCrLf, ml->GetLines()[0].ending);
    EXPECT_EQ(duMLEdit::EndText, ml->GetLines()[1].ending);
    SendKeys(w.hwnd(), L"{H}{L}");
    EXPECT_EQ(3, ml->GetCaret()) << "before the CR LF";
    SendKeys(w.hwnd(), L"{R}");
    EXPECT_EQ(5, ml->GetCaret()) << "over the CR LF in one step";
    SendKeys(w.hwnd(), L"{^L}");
    EXPECT_EQ(3, ml->GetCaret()) << "ctrl+left at a line start: end of the line before";
    SendKeys(w.hwnd(), L"{^R}");
    EXPECT_EQ(5, ml->GetCaret()) << "ctrl+right at a line end: start of the next";
    SendKeys(w.hwnd(), L"{U}");
    EXPECT_EQ(0, ml->GetCaret());
    // Shift+up keeps the anchor at 8 and carries column 3 of the second line to column 3 of the
    // first, in front of its break.
    SendKeys(w.hwnd(), L"{^E}{+U}");
    EXPECT_EQ(8, ml->GetAnchor());
    EXPECT_EQ(3, ml->GetCaret());

    // Other control characters, Ctrl+Z included, change nothing.
    SendKeys(w.hwnd(), L"{^E}{^Z}\x02\x1B");
    EXPECT_STREQ(L"abc\r\ndef", ml->GetText());
    SendKeys(w.hwnd(), L"{^A}");
    EXPECT_EQ(MAKELONG(0, 8), static_cast<LONG>(ml->GetSel(nullptr, nullptr)));
    // The paste joins def and abc on one line, so there are three lines, not four.
    SendKeys(w.hwnd(), L"{^C}{^E}{^V}");
    EXPECT_STREQ(L"abc\r\ndefabc\r\ndef", ml->GetText());
    EXPECT_EQ(3u, ml->GetLines().size());

    // Mixed breaks: CR CR LF counts three, a lone LF one.
    ml->SetText(L"a\r\r\nb\nc");
    ASSERT_EQ(3u, ml->GetLines().size());
    EXPECT_EQ(duMLEdit::EndCrCrLf, ml->GetLines()[0].ending);
    // The net count leaves the break out and the length includes it: 1 and 1 + 3. The third line
    // then starts at 4 + 2 = 6.
    EXPECT_EQ(1, ml->GetLines()[0].net);
    EXPECT_EQ(4, ml->GetLines()[0].length);
    EXPECT_EQ(duMLEdit::EndLf, ml->GetLines()[1].ending);
    EXPECT_EQ(6, ml->GetLines()[2].start);
    SendKeys(w.hwnd(), L"{^H}{R}{R}");
    EXPECT_EQ(4, ml->GetCaret()) << "CR CR LF is one step";
}

TEST(MLEditTest, WrapsAtWordsAndBreaksLongWords)
{
    HFONT font = SkinFont();
    // Wide enough for the first word and its blank with 2 pixels to spare; the assert makes sure
    // that the second word cannot fit beside them.
    int fits = Measure(font, L"hello ") + 2;
    ASSERT_LT(fits, Measure(font, L"hello world"));
    WindowFixture w(MLSkin(WidthForArea(fits), 100, false), {}, L"w");
    duMLEdit* ml = static_cast<duMLEdit*>(w.Find(L"ml"));
    ASSERT_TRUE(ml->IsWrapping());
    EXPECT_EQ(fits, RectWidth(ml->GetTextArea()));
    SetPluginFocus(ml, 1);
    SendKeys(w.hwnd(), L"hello world");
    ASSERT_EQ(2u, ml->GetLines().size());
    EXPECT_EQ(6, ml->GetLines()[0].net) << "the blank stays on the first line";
    EXPECT_EQ(duMLEdit::EndWrapped, ml->GetLines()[0].ending);
    SendKeys(w.hwnd(), L"{^H}{E}");
    // Index 6 is both the end of the first line and the start of the second, so the caret needs a
    // flag to tell them apart; PosFromChar takes the same choice as its second argument.
    EXPECT_EQ(6, ml->GetCaret());
    EXPECT_EQ(1, ml->IsAfterWrap());
    POINT end = ml->PosFromChar(6, true), next = ml->PosFromChar(6, false);
    EXPECT_EQ(ml->GetTextArea().top, end.y) << "drawn at the end of the first line";
    EXPECT_GT(end.x, next.x);
    EXPECT_GT(next.y, end.y);

    // A word wider than the area breaks after the last character that fits.
    ml->SetText(L"abcdefghijklmnopqrstuvwxyz");
    // The break is right when this many characters fit and one more does not, whatever the font
    // measures.
    int chars = ml->GetLines()[0].net;
    EXPECT_GT(chars, 1);
    EXPECT_LE(Measure(font, std::wstring(L"abcdefghijklmnopqrstuvwxyz", chars).c_str()), fits);
    EXPECT_GT(Measure(font, std::wstring(L"abcdefghijklmnopqrstuvwxyz", chars + 1).c_str()), fits);

    // Never fewer than one character per line, however narrow.
    WindowFixture thin(MLSkin(WidthForArea(1), 100, false), {}, L"w");
    duMLEdit* t = static_cast<duMLEdit*>(thin.Find(L"ml"));
    // Each W gets a line of its own and the break joins the third one, which makes four lines.
    t->SetText(L"WWW\r\nW");
    ASSERT_EQ(4u, t->GetLines().size());
    EXPECT_EQ(duMLEdit::EndCrLf, t->GetLines()[2].ending) << "no empty line before the break";
    EXPECT_EQ(1, t->GetLines()[3].net);
}

TEST(MLEditTest, TabIsFourBlanksAndAHorizontalBarStopsWrapping)
{
    HFONT font = SkinFont();
    WindowFixture w(MLSkin(120, 100, true), {}, L"w");
    duMLEdit* ml = static_cast<duMLEdit*>(w.Find(L"ml"));
    EXPECT_FALSE(ml->IsWrapping());
    ml->SetText(L"ab\tcd and a line much longer than the area is wide");
    ASSERT_EQ(1u, ml->GetLines().size());
    // The tab counts as four blanks wherever it stands; a stop at every fourth column would add
    // just two after ab. Position 4 is behind the c.
    POINT p = ml->PosFromChar(4, false);
    EXPECT_EQ(ml->GetTextArea().left + Measure(font, L"ab    c"), p.x) << "tab in the middle of a word";
    EXPECT_EQ(Measure(font, L"ab    cd and a line much longer than the area is wide"),
              ml->GetLines()[0].width);

    SetPluginFocus(ml, 1);
    SendKeys(w.hwnd(), L"{^E}");
    EXPECT_GT(ml->GetHorzOffset(), 0) << "scrolled to the caret";
    duScroll* hb = static_cast<duScroll*>(w.Find(L"hb"));
    EXPECT_EQ(ml->GetHorzOffset(), hb->GetPos());
    EXPECT_EQ(ml->GetLines()[0].width, hb->GetMaxPos());
}

TEST(MLEditTest, ScrollsLinesIntoViewAndFollowsTheBar)
{
    WindowFixture w(MLSkin(200, 60, false), {}, L"w");
    duMLEdit* ml = static_cast<duMLEdit*>(w.Find(L"ml"));
    SetPluginFocus(ml, 1);
    SendKeys(w.hwnd(), L"1{RET}2{RET}3{RET}4{RET}5{RET}6{RET}7{RET}8");
    EXPECT_EQ(8u, ml->GetLines().size());
    EXPECT_GT(ml->GetFirstLine(), 0) << "the last line was brought into view";
    duScroll* vb = static_cast<duScroll*>(w.Find(L"vb"));
    // The range is the number of lines, not the index of the last one.
    EXPECT_EQ(8, vb->GetMaxPos());
    EXPECT_EQ(ml->GetFirstLine(), vb->GetPos());
    SendKeys(w.hwnd(), L"{^H}");
    EXPECT_EQ(0, ml->GetFirstLine());
    ml->OnVScroll(DU_SB_LINEDOWN, 2);
    EXPECT_EQ(2, ml->GetFirstLine()) << "positions from the bar are taken as they are";
    SendKeys(w.hwnd(), L"{^A}{DEL}");
    EXPECT_STREQ(L"", ml->GetText());
    EXPECT_EQ(1u, ml->GetLines().size());
}

TEST(MLEditTest, LimitAppliesToTypingNotToSetText)
{
    WindowFixture w(MLSkin(200, 60, false), {}, L"w");
    duMLEdit* ml = static_cast<duMLEdit*>(w.Find(L"ml"));
    SetPluginFocus(ml, 1);
    std::wstring big(65534, L'x');
    big += L"yz";
    ml->SetText(big.c_str());
    EXPECT_EQ(65536, ml->GetTextLength()) << "SetText keeps the whole text";
    SendKeys(w.hwnd(), L"{^E}q");
    EXPECT_EQ(65536, ml->GetTextLength()) << "typing inserts nothing";
    ml->SetText(std::wstring(65533, L'x').c_str());
    SendKeys(w.hwnd(), L"{^E}");
    // The pair is two units and from 65533 would reach 65535, one over the 65534 that typing
    // allows. Inserting half of it would leave a lone surrogate. A single unit still fits, as the
    // next key shows.
    PutClipboardText(w.hwnd(), L"\xD83D\xDE00", 2);
    SendKeys(w.hwnd(), L"{^V}");
    EXPECT_EQ(65533, ml->GetTextLength()) << "a pair that does not fit is left out whole";
    SendKeys(w.hwnd(), L"a");
    EXPECT_EQ(65534, ml->GetTextLength());
    EXPECT_LE(ml->GetCaret(), ml->GetTextLength());
}

TEST(MLEditTest, SelectionIsHighlightedOnEveryLineOnlyWhileFocused)
{
    WindowFixture w(MLSkin(200, 100, false), {}, L"w");
    duMLEdit* ml = static_cast<duMLEdit*>(w.Find(L"ml"));
    ml->SetText(L"WWW\r\nWWW\r\nWWW");
    // The lines start at 0, 5 and 10, so a selection from 1 to 12 touches all three and leaves out
    // the first and the last character.
    ml->SetSel(1, 12, 0);
    duWindowHost* host = GetWindowHost(w.hwnd());
    SetPluginFocus(ml, 1);
    HDC dc = GetDC(w.hwnd());
    host->Paint(dc);
    ReleaseDC(w.hwnd(), dc);
    std::vector<unsigned> px = DibPixels(host->GetBackBuffer());
    RECT r;
    ml->GetRect(&r);
    COLORREF sel = GetSysColor(COLOR_HIGHLIGHT);
    // A COLORREF has red in its low byte, while the bitmap's pixel has blue there and an opaque
    // alpha on top, so the channels are put together in the other order.
    unsigned want = 0xFF000000 | (GetRValue(sel) << 16) | (GetGValue(sel) << 8) | GetBValue(sel);
    auto count = [&](const std::vector<unsigned>& pixels, int line) {
        // Each line takes five characters with its break, so line * 5 is its first one. Eight
        // pixel rows from its top are scanned, and 400 is the window's width and so the length of
        // a pixel row.
        POINT a = ml->PosFromChar(line * 5, false);
        int n = 0;
        for (int y = r.top + a.y; y < r.top + a.y + 8; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += pixels[y * 400 + x] == want;
        return n;
    };
    for (int line = 0; line < 3; ++line)
        EXPECT_GT(count(px, line), 10) << "line " << line;
    SetPluginFocus(ml, 0);
    dc = GetDC(w.hwnd());
    host->Paint(dc);
    ReleaseDC(w.hwnd(), dc);
    // The pixels have to be fetched again, since px still holds those of the focused paint.
    px = DibPixels(host->GetBackBuffer());
    for (int line = 0; line < 3; ++line)
        EXPECT_EQ(0, count(px, line)) << "line " << line;
}

}  // namespace
