/*
 * Builds real windows from skin text through WindowFixture and drives them as a user would, with
 * clicks at window coordinates, then checks the controls' state and the notifications collected in
 * w.notes. A test can answer notifications through w.onNotify, which is how refusal and deletion
 * in the middle of an action are exercised. Text measuring, opening of addresses and debug tracing
 * are replaced by functions defined here, so results do not depend on installed fonts and no
 * browser starts. These replacements are global, so each test that installs one puts it back with
 * nullptr at its end.
 */
#include "DirectUI.h"
#include "WindowFixture.h"
#include "duAttributes.h"
#include "duButton.h"
#include "duDebug.h"
#include "duLayout.h"
#include "duLiveSet.h"
#include "duText.h"
#include "duWindowHost.h"
#include <gtest/gtest.h>

namespace {

std::vector<std::wstring> g_lines;
// The trace sink gets nothing but the line, so the lines have to be gathered in a global; a test
// clears it before use.
void Record(const wchar_t* line) { g_lines.push_back(line); }

const wchar_t kTheme[] = L"<theme><dsfont><font name=\"f\" height=\"12\"/></dsfont></theme>";

// Gives the stored left offset, which is negative when it counts from the parent's right edge.
// -9999 stands for a control that was not found and matches no expected value.
int OffsetLeft(WindowFixture& w, const wchar_t* name)
{
    duPlugin* c = w.Find(name);
    return c ? c->GetPosLeft() : -9999;
}

// Gives the real distance between the two left edges, whatever way the offset is stored. Both
// names must exist, as the results of Find are used directly.
int Left(WindowFixture& w, const wchar_t* name, const wchar_t* parent)
{
    RECT r, p;
    w.Find(name)->GetRect(&r);
    w.Find(parent)->GetRect(&p);
    return r.left - p.left;
}

TEST(LayoutTest, RowsAndFills)
{
    std::wstring skin = std::wstring(kTheme) +
        L"<ducontrol><duwindow name=\"lay\" width=\"400\" height=\"100\">"
        L"<layout name=\"row2\" left=\"0\" top=\"0\" width=\"190\" height=\"24\" type=\"2\" xspace=\"14\">"
        L"<button name=\"a1\" width=\"88\" height=\"24\"/><button name=\"a2\" width=\"88\" height=\"24\"/>"
        L"<button name=\"a3\" width=\"88\" height=\"24\" visible=\"false\"/>"
        L"<button name=\"a4\" width=\"88\" height=\"24\" visible=\"false\"/></layout>"
        L"<layout name=\"row1\" left=\"0\" top=\"30\" width=\"300\" height=\"24\" type=\"1\" xspace=\"14\">"
        L"<button name=\"r1\" width=\"88\" height=\"24\"/><button name=\"r2\" width=\"88\" height=\"24\"/></layout>"
        L"<layout name=\"fill\" left=\"0\" top=\"60\" width=\"100\" height=\"20\" type=\"5\">"
        L"<static name=\"f1\" height=\"20\"/><static name=\"f2\" height=\"20\"/><static name=\"f3\" height=\"20\"/></layout>"
        L"<layout name=\"col4\" left=\"300\" top=\"0\" width=\"50\" height=\"100\" type=\"4\" yspace=\"5\">"
        L"<button name=\"v1\" left=\"7\" width=\"10\" height=\"20\"/><button name=\"v2\" left=\"7\" width=\"10\" height=\"20\"/></layout>"
        L"<layout name=\"wrap7\" left=\"0\" top=\"100\" width=\"100\" height=\"100\" type=\"7\" yspace=\"3\" xspace=\"2\">"
        L"<static name=\"w1\" width=\"60\" height=\"10\"/><static name=\"w2\" width=\"60\" height=\"20\"/>"
        L"<static name=\"w3\" width=\"30\" height=\"10\"/><static name=\"w4\" width=\"60\" height=\"10\"/></layout>"
        L"</duwindow></ducontrol>";
    WindowFixture w(skin, {}, L"lay");
    ASSERT_TRUE(w.attached());
    // Type 2 packs from the right edge, last visible control first: a2 is at -88, and a1 at -88 -
    // 14 - 88 = -190. The hidden a3 and a4 take no room. Measured from the left of the 190-pixel
    // row, a2 is at 190 - 88 = 102.
    EXPECT_EQ(-88, OffsetLeft(w, L"a2"));
    EXPECT_EQ(-190, OffsetLeft(w, L"a1"));
    EXPECT_EQ(102, Left(w, L"a2", L"row2"));
    // Swapping which pair is visible must lay the row out again, so a3 and a4 end up exactly where
    // a1 and a2 were.
    SetPluginVisible(w.Find(L"a1"), 0);
    SetPluginVisible(w.Find(L"a2"), 0);
    SetPluginVisible(w.Find(L"a3"), 1);
    SetPluginVisible(w.Find(L"a4"), 1);
    EXPECT_EQ(-88, OffsetLeft(w, L"a4"));
    EXPECT_EQ(-190, OffsetLeft(w, L"a3"));
    EXPECT_EQ(0, Left(w, L"a3", L"row2"));

    EXPECT_EQ(0, Left(w, L"r1", L"row1"));
    // Type 1 packs from the left: 88 + 14 = 102.
    EXPECT_EQ(102, Left(w, L"r2", L"row1"));

    // Three visible controls share 100 pixels; 100 / 3 leaves a remainder of 1, which goes to the
    // first, so the widths add up to 100 without a gap.
    const int widths[] = {34, 33, 33};
    const wchar_t* names[] = {L"f1", L"f2", L"f3"};
    for (int i = 0; i < 3; ++i) {
        RECT r;
        w.Find(names[i])->GetRect(&r);
        EXPECT_EQ(widths[i], RectWidth(r)) << i;
    }
    // Type 4 is the upright form of type 2 and packs from the bottom: v2 at -20, v1 at -20 - 5 -
    // 20 = -45.
    EXPECT_EQ(-20, w.Find(L"v2")->GetPosTop());
    EXPECT_EQ(-45, w.Find(L"v1")->GetPosTop());
    EXPECT_EQ(7, w.Find(L"v1")->GetPosLeft()) << "a column changes only tops";

    // Wrapping row: w2 overflows below w1; w3 follows w2; w4 overflows below the lowest so far.
    const struct {
        const wchar_t* name;
        int left, top;
    } wraps[] = {{L"w1", 0, 0}, {L"w2", 0, 13}, {L"w3", 62, 13}, {L"w4", 0, 36}};
    // The row is 100 wide. After w1 the next left is 60 + 2 = 62, and 62 + 60 is too much, so w2
    // drops to 10 + 3 = 13. w3 fits, as 62 + 30 = 92. w4 would start at 94, so it drops below w2,
    // the lowest at 33, to 33 + 3 = 36.
    for (const auto& c : wraps) {
        RECT r, p;
        w.Find(c.name)->GetRect(&r);
        w.Find(L"wrap7")->GetRect(&p);
        EXPECT_EQ(c.left, r.left - p.left) << c.name;
        EXPECT_EQ(c.top, r.top - p.top) << c.name;
    }
}

TEST(ButtonsTest, CheckBoxRadioAndTabStateMachines)
{
    std::wstring skin = std::wstring(kTheme) +
        L"<ducontrol><duwindow name=\"btn\" width=\"400\" height=\"100\">"
        L"<checkbox name=\"ck\" left=\"0\" top=\"0\" width=\"20\" height=\"20\"/>"
        L"<layout name=\"group\" left=\"0\" top=\"30\" width=\"200\" height=\"20\">"
        L"<radio name=\"ra\" left=\"0\" width=\"20\" height=\"20\" groupid=\"1\" checked=\"true\"/>"
        L"<radio name=\"rb\" left=\"30\" width=\"20\" height=\"20\" groupid=\"1\"/>"
        L"<radio name=\"rc\" left=\"60\" width=\"20\" height=\"20\" groupid=\"2\" checked=\"true\"/>"
        L"<radio name=\"rd\" left=\"90\" width=\"20\" height=\"20\" groupid=\"1\" visible=\"false\" checked=\"false\"/>"
        L"</layout>"
        L"<layout name=\"tabs\" left=\"0\" top=\"60\" width=\"200\" height=\"20\">"
        L"<tabbutton name=\"t1\" left=\"0\" width=\"20\" height=\"20\" tabpage=\"p1\" selected=\"true\"/>"
        L"<tabbutton name=\"t2\" left=\"30\" width=\"20\" height=\"20\" tabpage=\"p2\"/>"
        L"</layout>"
        L"<static name=\"p1\" left=\"300\" top=\"0\" width=\"10\" height=\"10\"/>"
        L"<static name=\"p2\" left=\"300\" top=\"20\" width=\"10\" height=\"10\"/>"
        L"</duwindow></ducontrol>";
    WindowFixture w(skin, {}, L"btn");
    ASSERT_TRUE(w.attached());
    duCheckBox* ck = static_cast<duCheckBox*>(w.Find(L"ck"));
    w.Click(5, 5);
    EXPECT_EQ(1, ck->IsChecked());
    EXPECT_EQ(DU_STATE_CHECKED, ck->GetStoredState());
    w.Click(5, 5);
    EXPECT_EQ(0, ck->IsChecked());
    // The notification carries the new checked value, so two clicks must report 1 and then 0.
    std::vector<int> clicks;
    for (const auto& n : w.notes)
        if (n.code == DUM_CKCLICK)
            clicks.push_back(n.wParam);
    // The extra parentheses are needed because the preprocessor would split the macro argument at
    // the comma inside the braces.
    EXPECT_EQ((std::vector<int>{1, 0}), clicks);
    ck->SetChecked(1);
    EXPECT_EQ(DU_STATE_CHECKED, ck->GetStoredState());

    duRadio* ra = static_cast<duRadio*>(w.Find(L"ra"));
    duRadio* rb = static_cast<duRadio*>(w.Find(L"rb"));
    duRadio* rc = static_cast<duRadio*>(w.Find(L"rc"));
    EXPECT_EQ(1, ra->IsChecked());
    // Clearing the notes first keeps the checkbox clicks out of the count that follows.
    w.notes.clear();
    // The point is inside rb, 30 to 50 both ways. Checking it must uncheck ra, which shares group
    // 1, yet raise a single radio click: the one that loses its check is not reported as clicked.
    w.Click(35, 35);
    EXPECT_EQ(1, rb->IsChecked());
    EXPECT_EQ(0, ra->IsChecked());
    EXPECT_EQ(1, rc->IsChecked()) << "other group untouched";
    ASSERT_FALSE(w.notes.empty());
    int radioClicks = 0;
    for (const auto& n : w.notes)
        radioClicks += n.code == DUM_RADIOCLICK;
    EXPECT_EQ(1, radioClicks);
    w.notes.clear();
    w.Click(35, 35);
    for (const auto& n : w.notes)
        EXPECT_NE(DUM_RADIOCLICK, n.code) << "a checked radio raises nothing";
    EXPECT_EQ(1, rb->IsChecked());

    duTabButton* t1 = static_cast<duTabButton*>(w.Find(L"t1"));
    duTabButton* t2 = static_cast<duTabButton*>(w.Find(L"t2"));
    // The selected tab decides which page shows from the start: p1 is visible and p2 hidden before
    // any click.
    EXPECT_TRUE(w.Find(L"p1")->IsVisible());
    EXPECT_FALSE(w.Find(L"p2")->IsVisible());
    // A non-zero answer to DUM_TBBSELECTED refuses the change. t1 stays selected, and t2 falls
    // back to the state of a control under the mouse.
    w.onNotify = [](duPlugin*, const DUNOTIFY& n) { return n.code == DUM_TBBSELECTED ? 1 : 0; };
    w.Click(35, 65);
    EXPECT_EQ(1, t1->IsSelected()) << "refused";
    EXPECT_EQ(DU_STATE_OVER, t2->GetStoredState());
    w.onNotify = nullptr;
    w.notes.clear();
    w.Click(35, 65);
    EXPECT_EQ(1, t2->IsSelected());
    EXPECT_EQ(0, t1->IsSelected());
    EXPECT_FALSE(w.Find(L"p1")->IsVisible());
    EXPECT_TRUE(w.Find(L"p2")->IsVisible());
    // Order matters here: the new tab reports 1 before the old one reports 0. A handler can thus
    // refuse while the old tab is still selected.
    std::vector<std::pair<std::wstring, int>> tabs;
    for (const auto& n : w.notes)
        if (n.code == DUM_TBBSELECTED)
            tabs.push_back({n.control, n.wParam});
    EXPECT_EQ((std::vector<std::pair<std::wstring, int>>{{L"t2", 1}, {L"t1", 0}}), tabs);

    // The keys go straight to the control, not through the window. Movement does not wrap round at
    // the last tab.
    t2->OnKeyDown(VK_RIGHT, 1, 0);
    EXPECT_EQ(1, t2->IsSelected()) << "Right on the last tab does nothing";
    t2->OnKeyDown(VK_LEFT, 1, 0);
    EXPECT_EQ(1, t1->IsSelected());
}

// The handler deletes the old tab while it is being told that it lost the selection. The walk over
// the tabs must then stop, trace an error and leave the clicked tab unselected.
TEST(ButtonsTest, TabDeletedWhileDeselectedStopsTheWalk)
{
    g_lines.clear();
    SetDebugTraceSink(Record);
    {
        std::wstring skin = std::wstring(kTheme) +
            L"<ducontrol><duwindow name=\"t\" width=\"100\" height=\"30\">"
            L"<tabbutton name=\"t1\" left=\"0\" width=\"20\" height=\"20\" selected=\"true\"/>"
            L"<tabbutton name=\"t2\" left=\"30\" width=\"20\" height=\"20\"/>"
            L"</duwindow></ducontrol>";
        // The inner block destroys the window before the sink is removed, so lines traced during
        // its shutdown also reach Record.
        WindowFixture w(skin, {}, L"t");
        duPlugin* t1 = w.Find(L"t1");
        duTabButton* t2 = static_cast<duTabButton*>(w.Find(L"t2"));
        w.onNotify = [](duPlugin* c, const DUNOTIFY& n) {
            if (n.code == DUM_TBBSELECTED && n.wParam == 0)
                DeletePlugin(c);
            return 0;
        };
        w.Click(35, 5);
        // The object behind t1 is gone by now, so the pointer may be passed to IsPluginAlive but
        // must not be followed.
        EXPECT_FALSE(IsPluginAlive(t1));
        EXPECT_EQ(0, t2->IsSelected());
    }
    SetDebugTraceSink(nullptr);
    bool traced = false;
    for (const auto& l : g_lines)
        traced = traced || l.find(L"error: delete tabbutton in DUM_TBBSELECTED notify\n") != std::wstring::npos;
    EXPECT_TRUE(traced);
}

SIZE FixedMeasure(HDC, LPCWSTR text, int length)
{
    SIZE s = {0, 12};
    for (int i = 0; i < length; ++i)
        s.cx += text[i] == L'\n' ? 0 : 10;
    return s;
}

TEST(TextTest, WrappingWithKnownWidths)
{
    SetTextMeasure(FixedMeasure);
    std::wstring skin = std::wstring(kTheme) +
        L"<ducontrol><duwindow name=\"t\" width=\"100\" height=\"100\">"
        L"<staticex name=\"wrap\" left=\"0\" top=\"0\" width=\"35\" height=\"50\" font=\"f\" linespace=\"2\"/>"
        L"<staticex name=\"thin\" left=\"50\" top=\"0\" width=\"5\" height=\"50\"/>"
        L"</duwindow></ducontrol>";
    WindowFixture w(skin, {}, L"t");
    duStaticEx* wrap = static_cast<duStaticEx*>(w.Find(L"wrap"));
    // A width of 35 holds three characters (30) but not four (40). Line space is added between
    // lines and not after the last: 3 * 12 + 2 * 2 = 40. A line break stays at the end of the line
    // it closes, and a break at the very end of the text opens no further line.
    const struct {
        const wchar_t* text;
        std::vector<std::wstring> lines;
        int height;
    } cases[] = {
        {L"abcdefg", {L"abc", L"def", L"g"}, 12 * 3 + 2 * 2},
        {L"ab\ncd", {L"ab\n", L"cd"}, 26},
        {L"ab\n", {L"ab\n"}, 12},
        {L"", {}, 0},
    };
    for (const auto& c : cases) {
        wrap->SetText(c.text);
        EXPECT_EQ(c.height, wrap->WrapLines()) << c.text;
        ASSERT_EQ(static_cast<int>(c.lines.size()), wrap->GetLineCount()) << c.text;
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(c.lines[i], wrap->GetLine(static_cast<int>(i) + 1)) << c.text;
    }
    wrap->SetText(L"abcdefg");
    wrap->WrapLines();
    // Lines are numbered from 1, so for three lines both 0 and 4 lie outside and give null.
    EXPECT_EQ(nullptr, wrap->GetLine(0));
    EXPECT_EQ(nullptr, wrap->GetLine(4));
    SIZE extent = {};
    wrap->GetLineExtent(2, &extent);
    EXPECT_EQ(30, extent.cx);
    EXPECT_EQ((12 + 2) * 2, extent.cy);

    duStaticEx* thin = static_cast<duStaticEx*>(w.Find(L"thin"));
    // No character fits in 5 pixels. Each line must still take one, or wrapping would make no
    // progress through the text.
    thin->SetText(L"xyz");
    thin->WrapLines();
    EXPECT_EQ(3, thin->GetLineCount()) << "one character per line when narrower than one";
    SetTextMeasure(nullptr);
}

std::vector<std::wstring> g_opened;
// Stands in for the system's opener and keeps the address, so a test can see what would have been
// opened.
int RecordOpen(LPCWSTR url)
{
    g_opened.push_back(url);
    return 42;
}

TEST(TextTest, LinksOpenOnlyWebAddresses)
{
    // The scheme is compared without regard to case. A bare "http:" is not enough, and local paths
    // and script addresses are refused.
    const struct {
        const wchar_t* url;
        bool web;
    } cases[] = {{L"http://x.invalid/License.php", true}, {L"HTTPS://x.invalid/", true},
                 {L"file:///c:/windows/system32/calc.exe", false}, {L"c:\\evil.exe", false},
                 {L"javascript:alert(1)", false}, {L"http:", false}, {L"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.web, IsWebAddress(c.url)) << c.url;

    SetUrlOpener(RecordOpen);
    g_opened.clear();
    std::wstring skin = std::wstring(kTheme) +
        L"<ducontrol><duwindow name=\"t\" width=\"100\" height=\"100\">"
        L"<link name=\"good\" left=\"0\" top=\"0\" width=\"20\" height=\"20\" url=\"https://x.invalid/License.php\"/>"
        L"<link name=\"bad\" left=\"30\" top=\"0\" width=\"20\" height=\"20\" url=\"c:\\evil.exe\"/>"
        L"</duwindow></ducontrol>";
    WindowFixture w(skin, {}, L"t");
    // Both links raise DUM_LKCLICK, but only the web address reaches the opener. The refusal thus
    // concerns the opening, not the click, and an application still hears of both.
    w.Click(5, 5);
    w.Click(35, 5);
    ASSERT_EQ(1u, g_opened.size());
    EXPECT_EQ(L"https://x.invalid/License.php", g_opened[0]);
    int linkClicks = 0;
    for (const auto& n : w.notes)
        linkClicks += n.code == DUM_LKCLICK;
    EXPECT_EQ(2, linkClicks);
    // Calling OpenUrl directly meets the same check as a click and gives 0.
    EXPECT_EQ(0, static_cast<duLink*>(w.Find(L"bad"))->OpenUrl());
    SetUrlOpener(nullptr);
}

TEST(TextTest, StaticTooltipOnlyWhenTheTextDoesNotFit)
{
    SetTextMeasure(FixedMeasure);
    // The style's text is declared for all states, so it applies whatever state the label is in.
    std::wstring skin =
        L"<theme><dsstyle><style name=\"txt\"><text state=\"all\"/></style></dsstyle></theme>"
        L"<ducontrol><duwindow name=\"t\" width=\"200\" height=\"100\">"
        L"<static name=\"tip\" left=\"0\" top=\"0\" width=\"200\" height=\"30\" style=\"txt\" text=\"ok\"/>"
        L"<static name=\"long\" left=\"0\" top=\"40\" width=\"5\" height=\"30\" style=\"txt\" "
        L"text=\"a rather long label\"/>"
        L"<static name=\"own\" left=\"0\" top=\"40\" width=\"5\" height=\"30\" showtooltip=\"true\"/>"
        L"</duwindow></ducontrol>";
    WindowFixture w(skin, {}, L"t");
    EXPECT_EQ(L"", static_cast<duStatic*>(w.Find(L"tip"))->HoverTooltip());
    // With 10 pixels a character, "a rather long label" needs 190 and has 5, so the text itself
    // becomes the tooltip. "ok" needs 20 of 200 and gets none. HoverTooltip is called directly, so
    // the overlapping positions do not matter.
    EXPECT_EQ(L"a rather long label", static_cast<duStatic*>(w.Find(L"long"))->HoverTooltip());
    EXPECT_EQ(L"", static_cast<duStatic*>(w.Find(L"own"))->HoverTooltip())
        << "showtooltip with an empty tooltip shows none";
    SetTextMeasure(nullptr);
}

}  // namespace

namespace {

TEST(TextTest, MarkupLayoutWithKnownWidths)
{
    SetTextMeasure(FixedMeasure);
    std::wstring skin = std::wstring(kTheme) +
        L"<ducontrol><duwindow name=\"t\" width=\"200\" height=\"100\">"
        L"<xmlstatic name=\"wide\" left=\"0\" top=\"0\" width=\"100\" height=\"50\"/>"
        L"<xmlstatic name=\"narrow\" left=\"0\" top=\"50\" width=\"35\" height=\"50\"/>"
        L"</duwindow></ducontrol>";
    WindowFixture w(skin, {}, L"t");
    duXmlStatic* wide = static_cast<duXmlStatic*>(w.Find(L"wide"));
    ASSERT_NE(nullptr, wide);
    // "hello" (50) and "link" (40) fit together within 100, so the nested piece continues the same
    // line. The <br/> ends that line and leaves its break in the line text. Unlike duStaticEx,
    // lines are numbered from 0 here.
    wide->SetText(L"<text ParagraphSpace=\"3\">hello<text Color=\"RGB(0,0,255)\" "
                  L"href=\"http://x.invalid/\">link</text><br/>world</text>");
    ASSERT_EQ(2, wide->GetLaidOutLineCount());
    EXPECT_EQ(L"hellolink\n", wide->GetLineText(0));
    EXPECT_EQ(L"world", wide->GetLineText(1));
    EXPECT_EQ(12, wide->GetLineHeight(1));
    EXPECT_EQ(3, wide->GetParagraphSpace());

    wide->SetText(L"");
    EXPECT_EQ(2, wide->GetLaidOutLineCount()) << "an empty text keeps the old content";
    // Markup whose root is not <text> is turned down like empty text, and the two earlier lines
    // remain. The click below depends on that old content still being laid out.
    wide->SetText(L"<other>no root</other>");
    EXPECT_EQ(2, wide->GetLaidOutLineCount());

    w.notes.clear();
    w.Click(55, 5);  // over "link"
    ASSERT_FALSE(w.notes.empty());
    bool href = false;
    for (const auto& n : w.notes)
        href = href || n.code == DUM_XMLSTATICHREFCLICK;
    EXPECT_TRUE(href);

    duXmlStatic* narrow = static_cast<duXmlStatic*>(w.Find(L"narrow"));
    // Wrapping ignores the borders between pieces: three characters fit in 35, so the third line
    // joins "gh" from the outer text with "i" from the nested one.
    narrow->SetText(L"<text>abcdefgh<text>ij</text></text>");
    ASSERT_EQ(4, narrow->GetLaidOutLineCount());
    EXPECT_EQ(L"abc", narrow->GetLineText(0));
    EXPECT_EQ(L"def", narrow->GetLineText(1));
    EXPECT_EQ(L"ghi", narrow->GetLineText(2));
    EXPECT_EQ(L"j", narrow->GetLineText(3));
    EXPECT_EQ(12, narrow->GetLineHeight(3)) << "the last line gets the running height";
    SetTextMeasure(nullptr);
}

}  // namespace
