/*
 * Drives the edit and spin controls in a window built from a skin string, by sending keys and
 * mouse messages and then reading text, anchor, caret and recorded notifications. Keys go to the
 * window, so a control must have the focus before SendKeys can reach it. Several tests go through
 * the system clipboard, and what one step leaves there is what a later step pastes or compares.
 * Notifications pile up in the fixture's list until a test clears it. Positions taken from a
 * control are relative to it and are shifted to window coordinates before they are sent.
 */
#include "DirectUI.h"
#include "EditKeys.h"
#include "WindowFixture.h"
#include "duEdit.h"
#include "duTextRun.h"
#include "duLiveSet.h"
#include "duWindowHost.h"
#include <gtest/gtest.h>

namespace {

// Tests rely on these numbers: the window width of 400 is the row length when the back buffer is
// read, the 60 wide edit is there to scroll, and the spin's width, rightborder, spinleft and
// spinwidth decide its button rectangles.
const wchar_t kEditSkin[] =
    L"<theme><dsfont><font name=\"f\" height=\"12\"/></dsfont>"
    L"<dsstyle><style name=\"up\"><rect state=\"all\" fillcolor=\"RGB(255,0,0)\"/></style>"
    L"<style name=\"down\"><rect state=\"all\" fillcolor=\"RGB(0,0,255)\"/></style></dsstyle></theme>"
    L"<ducontrol><duwindow name=\"e\" width=\"400\" height=\"120\">"
    L"<edit name=\"ed\" left=\"10\" top=\"10\" width=\"300\" height=\"20\" font=\"f\"/>"
    L"<edit name=\"narrow\" left=\"10\" top=\"40\" width=\"60\" height=\"20\" font=\"f\"/>"
    L"<edit name=\"pw\" left=\"100\" top=\"40\" width=\"100\" height=\"20\" font=\"f\" password=\"true\"/>"
    L"<edit name=\"num\" left=\"210\" top=\"40\" width=\"100\" height=\"20\" font=\"f\" number=\"true\"/>"
    L"<edit name=\"ro\" left=\"10\" top=\"70\" width=\"100\" height=\"20\" font=\"f\" readonly=\"true\" text=\"fixed\"/>"
    L"<spin name=\"sp\" left=\"200\" top=\"70\" width=\"100\" height=\"20\" font=\"f\" value=\"5\" rightborder=\"20\" "
    L"spinleft=\"20\" spinwidth=\"20\" upstyle=\"up\" downstyle=\"down\"/>"
    L"</duwindow></ducontrol>";

class EditTest : public ::testing::Test {
protected:
    EditTest() : w(kEditSkin, {}, L"e") {}

    // The cast is unchecked, so the name has to be that of an edit or, as for "sp", of a control
    // derived from one.
    duEdit* Edit(const wchar_t* name) { return static_cast<duEdit*>(w.Find(name)); }
    duEdit* Focus(const wchar_t* name)
    {
        duEdit* e = Edit(name);
        SetPluginFocus(e, 1);
        return e;
    }
    // Counts since the list was last cleared, so clear w.notes just before the action under test.
    int Count(int code)
    {
        int n = 0;
        for (const auto& note : w.notes)
            n += note.code == code;
        return n;
    }
    // Where the boundary before character i lies, in window coordinates.
    POINT At(duEdit* e, int i)
    {
        POINT p;
        e->PosFromChar(i, &p);
        RECT r;
        e->GetRect(&r);
        // The control's corner turns the position into window coordinates, and 2 pixels more put
        // the point inside the line of text rather than on its top edge.
        p.x += r.left;
        p.y += r.top + 2;
        return p;
    }

    WindowFixture w;
};

TEST_F(EditTest, KeySequencesGiveTextCaretAndSelection)
{
    // Keys in braces: ^ Ctrl, + Shift; L R H E arrows/home/end, BS, DEL, INS; ^Z etc. are the
    // control characters; everything else is typed.
    const struct {
        const wchar_t* name;
        const wchar_t* start;
        // Undo swaps the text with the saved one, which is why a second {^Z} brings "abc" back,
        // selected from 0 to 3. Two backspaces on "abcd" are undone together and leave 2 to 4
        // selected. In the surrogate case the second {L} crosses two units at once, so {BS}
        // removes the "a".
        const wchar_t* keys;
        const wchar_t* text;
        // The anchor is the end that stays and the caret the end that moves; equal values mean no
        // selection. {E}{+H} on "hello" selects backwards and gives 5 and 0.
        int anchor, caret;
    } cases[] = {
        {L"typing", L"", L"abc", L"abc", 3, 3},
        {L"insert in the middle", L"ac", L"{H}{R}b", L"abc", 2, 2},
        {L"left stops at 0", L"ab", L"{H}{L}{L}x", L"xab", 1, 1},
        {L"right stops at the end", L"ab", L"{R}{R}{R}x", L"abx", 3, 3},
        {L"shift selects, typing replaces", L"hello", L"{E}{+L}{+L}p!", L"help!", 5, 5},
        {L"shift+home selects back", L"hello", L"{E}{+H}", L"hello", 5, 0},
        {L"backspace", L"abc", L"{E}{BS}", L"ab", 2, 2},
        {L"backspace at 0 changes nothing", L"abc", L"{H}{BS}", L"abc", 0, 0},
        {L"delete forward", L"abc", L"{H}{DEL}", L"bc", 0, 0},
        {L"shift+delete deletes back", L"abc", L"{E}{+DEL}", L"ab", 2, 2},
        {L"ctrl+delete to the end", L"hello world", L"{H}{R}{R}{^DEL}", L"he", 2, 2},
        {L"ctrl+shift+delete nothing", L"abc", L"{H}{^+DEL}", L"abc", 0, 0},
        {L"ctrl+right from 0", L"hello world", L"{H}{^R}", L"hello world", 6, 6},
        {L"ctrl+left from 8", L"hello world", L"{H}{R}{R}{R}{R}{R}{R}{R}{R}{^L}", L"hello world", 6, 6},
        {L"ctrl+left from 6", L"hello world", L"{H}{^R}{^L}", L"hello world", 0, 0},
        {L"ctrl+shift+right selects a word", L"hello world", L"{H}{^+R}", L"hello world", 0, 6},
        {L"undo typing", L"", L"abc{^Z}", L"", 0, 0},
        {L"redo is a second undo, selected", L"", L"abc{^Z}{^Z}", L"abc", 0, 3},
        {L"undo a replaced selection", L"hello", L"{H}{+R}{+R}J{^Z}", L"hello", 0, 2},
        {L"undo backspaces restores them", L"abcd", L"{E}{BS}{BS}{^Z}", L"abcd", 2, 4},
        {L"undo after undo after delete", L"abcd", L"{H}{DEL}{^Z}{^Z}", L"bcd", 0, 0},
        {L"control characters are not typed", L"", L"a\x01\x02\x7F" L"b", L"ab", 2, 2},
        {L"surrogate pair is one step", L"a\xD83D\xDE00" L"b", L"{E}{L}{L}{BS}", L"\xD83D\xDE00" L"b", 0, 0},
    };
    duEdit* e = Focus(L"ed");
    for (const auto& c : cases) {
        // One control serves all rows, so SetText is what separates a row from the text and caret
        // of the one before.
        e->SetText(c.start);
        SendKeys(w.hwnd(), c.keys);
        EXPECT_EQ(std::wstring(c.text), e->GetText()) << c.name;
        EXPECT_EQ(c.anchor, e->GetAnchor()) << c.name;
        EXPECT_EQ(c.caret, e->GetCaret()) << c.name;
        EXPECT_LE(e->GetCaret(), e->GetTextLength()) << c.name;
    }
}

TEST_F(EditTest, ModesFilterWhatTheUserMayChange)
{
    duEdit* num = Focus(L"num");
    // The filter works on each typed character: "x" and "." are dropped and the rest is kept in
    // order, without checking that the result is a number.
    SendKeys(w.hwnd(), L"1-2-3x.");
    EXPECT_STREQ(L"1-2-3", num->GetText()) << "digits and '-' anywhere";
    PutClipboardText(w.hwnd(), L"abc", 3);
    SendKeys(w.hwnd(), L"{^V}");
    EXPECT_STREQ(L"1-2-3abc", num->GetText()) << "pasting is not filtered";

    duEdit* ro = Focus(L"ro");
    EXPECT_STREQ(L"fixed", ro->GetText());
    // The clipboard still holds "abc" from above, so the paste has something to insert if the
    // read-only check failed.
    SendKeys(w.hwnd(), L"{E}x{BS}{DEL}{^V}{^X}{^Z}");
    EXPECT_STREQ(L"fixed", ro->GetText());
    EXPECT_EQ(TRUE, ro->IsReadOnly());
}

TEST_F(EditTest, ClipboardCopyCutPaste)
{
    duEdit* e = Focus(L"ed");
    e->SetText(L"\x6B63\x5728 copy");
    // Two units selected, without the blank. The cut further down takes three, so the two
    // clipboard contents can be told apart.
    e->SetSel(0, 2);
    SendKeys(w.hwnd(), L"{^C}");
    std::wstring clip;
    ASSERT_TRUE(GetClipboardText(w.hwnd(), &clip));
    EXPECT_EQ(L"\x6B63\x5728", clip);
    SendKeys(w.hwnd(), L"{E}{^V}");
    EXPECT_STREQ(L"\x6B63\x5728 copy\x6B63\x5728", e->GetText());
    e->SetSel(0, 3);
    w.Send(WM_CUT);
    EXPECT_STREQ(L"copy\x6B63\x5728", e->GetText());
    ASSERT_TRUE(GetClipboardText(w.hwnd(), &clip));
    EXPECT_EQ(L"\x6B63\x5728 ", clip);
    // An empty selection at 0 makes the paste an insertion at the front, which restores the text
    // as it was before the cut.
    e->SetSel(0, 0);
    SendKeys(w.hwnd(), L"{+INS}");
    EXPECT_STREQ(L"\x6B63\x5728 copy\x6B63\x5728", e->GetText());

    // A password never reaches the clipboard.
    duEdit* pw = Focus(L"pw");
    // Every way to copy or cut is tried on the selected password. The proof is that the clipboard
    // still holds the three units cut from the other edit.
    SendKeys(w.hwnd(), L"secret{+H}{^C}{^X}{^INS}");
    w.Send(WM_COPY);
    w.Send(WM_CUT);
    EXPECT_STREQ(L"secret", pw->GetText());
    ASSERT_TRUE(GetClipboardText(w.hwnd(), &clip));
    EXPECT_EQ(L"\x6B63\x5728 ", clip);
    EXPECT_EQ(L"******", pw->DisplayText());

    // With no text on the clipboard, paste deletes a password's selection.
    ASSERT_TRUE(OpenClipboard(w.hwnd()));
    // The clipboard has to be open before it can be emptied, and closed again before the edit can
    // open it to paste.
    EmptyClipboard();
    CloseClipboard();
    pw->SetSel(0, 3);
    SendKeys(w.hwnd(), L"{^V}");
    EXPECT_STREQ(L"ret", pw->GetText());
}

TEST_F(EditTest, LimitCutsInsertionsAndNeverSplitsAPair)
{
    duEdit* e = Focus(L"ed");
    // Zero, negative and too large values all end up as the maximum, 32766.
    const struct {
        int given, stored;
    } limits[] = {{0, 32766}, {-1, 32766}, {40000, 32766}, {32766, 32766}, {12, 12}};
    for (const auto& l : limits) {
        e->SetLimitText(l.given);
        EXPECT_EQ(l.stored, e->GetLimitText()) << l.given;
    }
    // Four characters under a limit of 5 leave room for one, so pasting "xyz" adds only "x".
    e->SetLimitText(5);
    e->SetText(L"abcd");
    SendKeys(w.hwnd(), L"{E}");
    PutClipboardText(w.hwnd(), L"xyz", 3);
    SendKeys(w.hwnd(), L"{^V}");
    EXPECT_STREQ(L"abcdx", e->GetText());

    w.notes.clear();
    SendKeys(w.hwnd(), L"q");
    EXPECT_STREQ(L"abcdx", e->GetText()) << "full: nothing typed";
    EXPECT_EQ(1, Count(DUM_EDITCHANGE)) << "but the change is still reported";
    // The selection is removed before the room is measured: "abcdx" less two leaves 3 characters,
    // and "q" fits.
    SendKeys(w.hwnd(), L"{+L}{+L}q");
    EXPECT_STREQ(L"abcq", e->GetText()) << "a selection is still replaced";
    EXPECT_EQ(4, e->GetCaret());

    // Room for one unit only: the pair is left out whole.
    e->SetText(L"abc");
    SendKeys(w.hwnd(), L"{E}");
    e->SetLimitText(4);
    PutClipboardText(w.hwnd(), L"\xD83D\xDE00\xD83D\xDE00", 4);
    SendKeys(w.hwnd(), L"{^V}");
    EXPECT_STREQ(L"abc", e->GetText());
    // Three units are free now. The first pair takes two, and the second is left out because a
    // single unit remains; for the same reason the typed pair below is refused.
    e->SetLimitText(6);
    SendKeys(w.hwnd(), L"{^V}");
    EXPECT_STREQ(L"abc\xD83D\xDE00", e->GetText());
    w.Send(WM_UNICHAR, 0x1F600);
    EXPECT_STREQ(L"abc\xD83D\xDE00", e->GetText()) << "a typed pair beyond the limit";

    // The text is not cut by a lower limit or by SetText; the caret stays inside.
    e->SetLimitText(2);
    EXPECT_STREQ(L"abc\xD83D\xDE00", e->GetText());
    e->SetText(L"longer than two");
    EXPECT_STREQ(L"longer than two", e->GetText());
    SendKeys(w.hwnd(), L"{E}z");
    EXPECT_STREQ(L"longer than two", e->GetText());
    // Both ends are brought to the text length, 15: 100 because it lies beyond the end, and -1
    // because it stands for the end.
    e->SetSel(100, -1);
    EXPECT_EQ(15, e->GetAnchor());
    EXPECT_EQ(15, e->GetCaret());
}

TEST_F(EditTest, SetTextNotifiesAndScrollsBack)
{
    duEdit* e = Edit(L"ed");
    w.notes.clear();
    // Even a call that changes nothing notifies once, and setting "x" notifies twice. A handler
    // must not take one DUM_EDITCHANGE to mean one SetText.
    e->SetText(L"");
    EXPECT_EQ(1, Count(DUM_EDITCHANGE)) << "empty to empty";
    w.notes.clear();
    e->SetText(L"x");
    EXPECT_EQ(2, Count(DUM_EDITCHANGE));
    EXPECT_EQ(0, e->GetCaret());

    duEdit* n = Focus(L"narrow");
    SendKeys(w.hwnd(), L"a rather long line of text");
    EXPECT_GT(n->GetFirstVisible(), 0) << "scrolled to keep the caret in view";
    // The position already takes the scrolling into account, so a caret in view must lie between
    // the edges of the text area.
    POINT p;
    n->PosFromChar(n->GetCaret(), &p);
    RECT area = n->GetTextArea();
    EXPECT_LE(p.x, area.right);
    EXPECT_GE(p.x, area.left);
    SendKeys(w.hwnd(), L"{H}");
    EXPECT_EQ(0, n->GetFirstVisible());
    n->SetText(L"short");
    EXPECT_EQ(0, n->GetFirstVisible());
}

TEST_F(EditTest, MousePicksCharactersAndWords)
{
    duEdit* e = Edit(L"ed");
    e->SetText(L"hello world");
    // Boundaries are measured rather than written as numbers, because character widths depend on
    // the font.
    POINT p2 = At(e, 2), p7 = At(e, 7);
    w.Move(p2.x, p2.y);
    w.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p2.x, p2.y));
    EXPECT_EQ(e, GetWindowHost(w.hwnd())->GetFocusPlugin());
    EXPECT_EQ(2, e->GetCaret());
    w.Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p7.x, p7.y));
    w.Send(WM_LBUTTONUP, 0, MAKELPARAM(p7.x, p7.y));
    // The selection is packed into one value with the anchor in the low word and the caret in the
    // high word, so a drag from 2 to 7 keeps its direction.
    EXPECT_EQ(MAKELONG(2, 7), static_cast<LONG>(e->GetSel()));
    EXPECT_EQ(nullptr, GetWindowHost(w.hwnd())->GetCapturePlugin());

    // Windows reports a double click as down, up, double click, up, and the test sends all four.
    // The first press also collapses the selection left by the drag.
    w.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p2.x, p2.y));
    w.Send(WM_LBUTTONUP, 0, MAKELPARAM(p2.x, p2.y));
    w.Send(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p2.x, p2.y));
    w.Send(WM_LBUTTONUP, 0, MAKELPARAM(p2.x, p2.y));
    EXPECT_EQ(0, e->GetAnchor());
    EXPECT_EQ(6, e->GetCaret()) << "the word and the blank after it";

    // A position a pixel right of a boundary picks that boundary; the far end picks the end.
    RECT r;
    e->GetRect(&r);
    POINT end = At(e, 11);
    // CharFromPos wants a position relative to the control, so the left edge that At added is
    // taken off again.
    EXPECT_EQ(11, e->CharFromPos(end.x - r.left + 40, 0));
    EXPECT_EQ(7, e->CharFromPos(p7.x - r.left + 1, 0));
}

TEST_F(EditTest, HandlerThatDeletesTheEditStopsTheChange)
{
    duEdit* e = Focus(L"ed");
    // Deletes the control from inside its own notification. The first typed character triggers
    // this, so the code that sent the notification must not touch the control afterwards, and the
    // remaining keys find no edit.
    w.onNotify = [&](duPlugin* c, const DUNOTIFY& n) {
        if (n.code == DUM_EDITCHANGE)
            DeletePlugin(c);
        return 0;
    };
    SendKeys(w.hwnd(), L"ab{^Z}");
    // Only the address is used here; the object behind it is gone.
    EXPECT_FALSE(IsPluginAlive(e));
    w.onNotify = nullptr;
}

TEST_F(EditTest, SelectedRunIsDrawnOnTheSelectionColour)
{
    duEdit* e = Focus(L"ed");
    e->SetSelectColor(RGB(0, 0, 200));
    e->SetTextColor(RGB(0, 0, 0));
    e->SetText(L"WWWW WWWW");
    e->SetSel(0, 4);
    duWindowHost* host = GetWindowHost(w.hwnd());
    HDC dc = GetDC(w.hwnd());
    host->Paint(dc);
    ReleaseDC(w.hwnd(), dc);
    // The pixels are read from the host's back buffer and not from the screen, so other windows
    // cannot disturb the result.
    std::vector<unsigned> px = DibPixels(host->GetBackBuffer());
    ASSERT_FALSE(px.empty());
    // Characters 0 to 3 are selected and 5 to 8 are not. The blank between them is skipped.
    POINT a = At(e, 0), b = At(e, 4), c = At(e, 5), d = At(e, 9);
    // 0xFF0000C8 is the selection colour, as 200 is 0xC8. The last counter catches pixels that are
    // neither opaque nor untouched, such as glyph edges whose alpha was not filled in.
    int width = 400, selected = 0, dark = 0, other = 0;
    // Starts 2 rows higher to undo the shift made in At.
    for (int y = a.y - 2; y < a.y + 10; ++y) {
        for (int x = a.x; x < b.x; ++x)
            selected += px[y * width + x] == 0xFF0000C8;
        for (int x = c.x; x < d.x; ++x) {
            dark += px[y * width + x] == 0xFF000000;
            other += (px[y * width + x] >> 24) != 0xFF && px[y * width + x] != 0;
        }
    }
    EXPECT_GT(selected, 10) << "selection background";
    EXPECT_GT(dark, 5) << "unselected text in the text colour";
    EXPECT_EQ(0, other) << "text pixels are opaque, the rest untouched";
}

TEST_F(EditTest, SpinStepsFromItsStoredValue)
{
    duSpin* sp = static_cast<duSpin*>(Edit(L"sp"));
    ASSERT_NE(nullptr, sp);
    EXPECT_STREQ(L"5", sp->GetText());
    RECT r, up = sp->UpButtonRect(), down = sp->DownButtonRect();
    sp->GetRect(&r);
    // The button's left edge is counted from the control's right side, 100-20 = 80, and the height
    // of 20 is split into two halves of 10.
    EXPECT_EQ(80, up.left);
    EXPECT_EQ(10, up.bottom);
    EXPECT_EQ(10, down.top);
    EXPECT_EQ(20, down.bottom);
    // The button rectangles are relative to the control, while clicks are sent in window
    // coordinates.
    POINT u = {r.left + up.left + 5, r.top + up.top + 3}, dn = {r.left + down.left + 5, r.top + down.top + 3};
    w.notes.clear();
    w.Click(u.x, u.y);
    EXPECT_STREQ(L"6", sp->GetText());
    ASSERT_EQ(1, Count(DUM_SPINCHANGE));
    for (const auto& n : w.notes) {
        if (n.code == DUM_SPINCHANGE) {
            EXPECT_EQ(6, n.wParam);
        }
    }

    SetPluginFocus(sp, 1);
    // {H}{+E} selects the old text, so the typed digits replace it; "x" is refused.
    SendKeys(w.hwnd(), L"{^+E}{H}{+E}42x");
    EXPECT_STREQ(L"42", sp->GetText()) << "digits only";
    // The step starts from the stored 6 and gives 7. Had the typed 42 been read, it would show 43.
    w.Click(u.x, u.y);
    EXPECT_STREQ(L"7", sp->GetText()) << "the typed text is not read back";

    w.Click(dn.x, dn.y);
    // The click before has already gone from 7 to 6, so the double click message itself must not
    // step again.
    w.Send(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(dn.x, dn.y));
    w.Send(WM_LBUTTONUP, 0, MAKELPARAM(dn.x, dn.y));
    EXPECT_EQ(6, sp->GetValue()) << "a double click on a button steps once";

    // The digit filter covers typing only: a negative value set from code is kept and shown.
    sp->SetValue(-3);
    EXPECT_STREQ(L"-3", sp->GetText());
    EXPECT_EQ(-3, sp->GetValue());
}

}  // namespace
