/*
 * Builds small skins as XML strings, loads them into a WindowFixture and drives the list box,
 * combo box and item list with synthetic mouse and key input, then checks indices, rectangles,
 * scroll positions and notifications. The skin helpers fix the geometry, so the numbers in the
 * tests follow from rows 20 pixels high in a list 100 pixels high. Notifications are read
 * afterwards from w.notes or acted on at once through w.onNotify, which is how the tests delete
 * controls in the middle of a click. An opening combo box runs its own message loop inside the
 * press, so the combo tests post the input for the open drop-down first and call Open last.
 */
#include "DirectUI.h"
#include "EditKeys.h"
#include "WindowFixture.h"
#include "duAttributes.h"
#include "duComboBox.h"
#include "duListBox.h"
#include "duListBoxEx.h"
#include "duLiveSet.h"
#include "duScroll.h"
#include "duWindowHost.h"
#include <gtest/gtest.h>

namespace {

// Put in front of each skin below. It defines the font "f" and the row style "row", which the
// controls refer to by name, so renaming either here means changing the skins too.
const wchar_t kListTheme[] =
    L"<theme><dsfont><font name=\"f\" height=\"12\"/></dsfont>"
    L"<dsstyle><style name=\"row\"><rect state=\"all\" fillcolor=\"RGB(200,200,200)\"/>"
    L"<text state=\"all\" font=\"f\"/></style></dsstyle></theme>";

// A 16 pixel strip along the right edge: the negative left counts from that side, and top and
// bottom of 0 stretch it over the full height of its parent.
const wchar_t kBar[] =
    L"<scrollbar name=\"bar\" horzanchor=\"0\" vertanchor=\"2\" left=\"-16\" width=\"16\" top=\"0\" bottom=\"0\"/>";

std::wstring ListSkin(const std::wstring& listAttributes)
{
    // The list is 100 high with rows of 20, so five rows fit exactly. The extra attributes land
    // inside the open listbox tag, after a space, so they must be plain attribute text such as
    // fade="true".
    return std::wstring(kListTheme) +
           L"<ducontrol><duwindow name=\"w\" width=\"300\" height=\"300\">"
           L"<listbox name=\"list\" left=\"10\" top=\"10\" width=\"200\" height=\"100\" itemheight=\"20\" "
           L"itemstyle=\"row\" vertscrollbar=\"bar\" itemiconwidth=\"16\" itemiconheight=\"16\" " +
           listAttributes + L">" + kBar + L"</listbox></duwindow></ducontrol>";
}

int Count(const WindowFixture& w, int code)
{
    // Counts over everything recorded since w.notes was last cleared, so a test that cares about
    // one stretch of input clears the notes first.
    int n = 0;
    for (const auto& note : w.notes)
        n += note.code == code;
    return n;
}

void Fill(duListBox* list, int rows)
{
    // The labels start again at "row 0" with each call, so filling twice gives rows with equal
    // texts.
    for (int i = 0; i < rows; ++i)
        list->InsertItem(-1, (L"row " + std::to_wstring(i)).c_str(), nullptr);
}

// The middle of a row of the list, in window coordinates.
POINT RowPoint(duPlugin* list, int row, int scroll = 0)
{
    RECT r;
    list->GetRect(&r);
    // For row 1 at scroll 30 the offset from the list's top is 20 + 10 - 30 = 0, the first pixel
    // line of the list. An x of 50 keeps clear of the scroll bar, which covers 184 to 200.
    POINT p = {r.left + 50, r.top + row * 20 + 10 - scroll};
    return p;
}

TEST(ListBoxTest, EmptyListAndIndexRanges)
{
    WindowFixture w(ListSkin(L""), {}, L"w");
    duListBox* list = static_cast<duListBox*>(w.Find(L"list"));
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(-1, list->GetCurSel());
    // The keys are sent to the window, so the list needs the focus to be the control that receives
    // them.
    SetPluginFocus(list, 1);
    SendKeys(w.hwnd(), L"{D}{U}");
    EXPECT_EQ(-1, list->GetCurSel()) << "arrows do nothing on an empty list";
    EXPECT_EQ(1, list->RefreshScroll());
    EXPECT_FALSE(list->GetVertScrollBar()->IsVisible());
    EXPECT_EQ(0, list->GetScrollPos());

    // The order matters, because the valid range grows with the count. On the empty list 1 and -2
    // are refused and 0 is taken; then 1 equals the count and is taken, as is -1, which makes
    // three rows. Now 4 is past the end, while 3 is taken as the fourth row.
    const struct {
        int index, result;
    } inserts[] = {{1, 0}, {-2, 0}, {0, 1}, {1, 1}, {-1, 1}, {4, 0}, {3, 1}};
    for (const auto& c : inserts)
        EXPECT_EQ(c.result, list->InsertItem(c.index, L"x", L"")) << c.index;
    EXPECT_EQ(4, list->GetCount());

    // The two values just outside the valid range 0 to 3. An index of -1 is accepted for inserting
    // but names no row here.
    for (int bad : {-1, 4}) {
        EXPECT_EQ(nullptr, list->GetItemText(bad));
        EXPECT_EQ(nullptr, list->GetItemIcon(bad));
        EXPECT_EQ(0, list->SetItemText(bad, L"y"));
        EXPECT_EQ(0, list->IsItemDisable(bad));
        EXPECT_EQ(0, list->SetItemDisable(bad, 1));
        EXPECT_EQ(16, list->GetItemIconWidth(bad)) << "the list's default";
        EXPECT_EQ(0, list->SetItemIconX(bad, 3));
        EXPECT_EQ(0, list->DeleteItem(bad));
        list->SetCurSel(bad);
        EXPECT_EQ(-1, list->GetCurSel());
    }
    EXPECT_EQ(16, list->GetItemIconHeight(0)) << "new rows take the defaults";
    list->SetCurSel(2);
    EXPECT_EQ(2, list->GetCurSel());
    list->DeleteItem(2);
    EXPECT_EQ(-1, list->GetCurSel()) << "deleting forgets the selected row";
    list->ResetContent();
    EXPECT_EQ(0, list->GetCount());
}

TEST(ListBoxTest, ScrollBarShowsWithOneRowMoreThanFits)
{
    WindowFixture w(ListSkin(L""), {}, L"w");
    duListBox* list = static_cast<duListBox*>(w.Find(L"list"));
    duScroll* bar = static_cast<duScroll*>(list->GetVertScrollBar());
    Fill(list, 5);
    EXPECT_FALSE(bar->IsVisible()) << "five rows of 20 fill 100 exactly";
    Fill(list, 1);
    EXPECT_TRUE(bar->IsVisible());
    // The maximum is the whole content height, 6 * 20 = 120, not the furthest position. With a
    // page of 100 the furthest position is 120 - 100 = 20.
    EXPECT_EQ(120, bar->GetMaxPos());
    EXPECT_EQ(100, bar->GetPage());
    bar->SetPos(50);
    list->RefreshScroll();
    EXPECT_EQ(20, bar->GetPos()) << "pulled back to maximum - page";
    EXPECT_EQ(20, list->GetScrollPos());
    // Five rows are left and fit again, so the deletion itself must hide the bar and return the
    // offset to 0; nothing calls RefreshScroll here.
    list->DeleteItem(0);
    EXPECT_FALSE(bar->IsVisible());
    EXPECT_EQ(0, list->GetScrollPos());
}

TEST(ListBoxTest, HotRowSelectionAndKeys)
{
    WindowFixture w(ListSkin(L""), {}, L"w");
    duListBox* list = static_cast<duListBox*>(w.Find(L"list"));
    Fill(list, 3);
    list->SetItemDisable(1, 1);
    // Row 4 would lie at 80 to 100, inside the list but under its three rows, so this point hits
    // the list and no row.
    POINT r0 = RowPoint(list, 0), r1 = RowPoint(list, 1), below = RowPoint(list, 4);
    w.Move(r0.x, r0.y);
    EXPECT_EQ(0, list->GetHotIndex());
    w.Move(r1.x, r1.y);
    EXPECT_EQ(-1, list->GetHotIndex()) << "a disabled row is never hot";
    // Makes row 0 hot again first. After the disabled row there is no hot row, and the next check
    // needs one that can stay.
    w.Move(r0.x, r0.y);
    w.Move(below.x, below.y);
    EXPECT_EQ(0, list->GetHotIndex()) << "below the last row the hot row stays";
    w.Send(WM_MOUSELEAVE);
    EXPECT_EQ(-1, list->GetHotIndex());

    POINT r2 = RowPoint(list, 2);
    w.notes.clear();
    w.Click(r2.x, r2.y);
    w.Click(r2.x, r2.y);
    ASSERT_EQ(1, Count(w, DUM_LBSELCHANGED)) << "clicking the selected row again raises nothing";
    // The notification carries the old index in wParam and the new one in lParam, with -1 for no
    // earlier selection.
    for (const auto& n : w.notes)
        if (n.code == DUM_LBSELCHANGED) {
            EXPECT_EQ(-1, n.wParam);
            EXPECT_EQ(2, n.lParam);
        }
    EXPECT_EQ(2, list->GetCurSel());
    SetPluginFocus(list, 1);
    w.notes.clear();
    // More presses than there are rows, to run into both ends. Wrapping round would leave the four
    // down presses on some row other than 2.
    SendKeys(w.hwnd(), L"{U}{U}{U}");
    EXPECT_EQ(0, list->GetCurSel());
    SendKeys(w.hwnd(), L"{D}{D}{D}{D}");
    EXPECT_EQ(2, list->GetCurSel());
    EXPECT_EQ(0, Count(w, DUM_LBSELCHANGED)) << "keys raise nothing";
}

TEST(ListBoxTest, HandlerThatDeletesTheList)
{
    WindowFixture w(ListSkin(L""), {}, L"w");
    duListBox* list = static_cast<duListBox*>(w.Find(L"list"));
    Fill(list, 3);
    // The handler runs while the list is still processing the click, so the list's own code has to
    // cope with being gone when the notification returns.
    w.onNotify = [](duPlugin* c, const DUNOTIFY& n) {
        if (n.code == DUM_LBSELCHANGED)
            DeletePlugin(c);
        return 0;
    };
    // Taken before the click, since the list's rectangle can't be asked for once the handler has
    // deleted it. From then on the pointer serves just as a key for IsPluginAlive.
    POINT p = RowPoint(list, 1);
    w.Click(p.x, p.y);
    w.onNotify = nullptr;
    EXPECT_FALSE(IsPluginAlive(list));
    // Moves over the place where row 2 was. The window must no longer pass mouse input to the
    // deleted list.
    w.Move(p.x, p.y + 20);
}

TEST(ListBoxTest, HotRowFadesInStepsOfTen)
{
    // The period is static and outlives this test, so the last line sets it to 30 for whatever
    // runs next.
    duListBox::SetFadePeriod(1);
    WindowFixture w(ListSkin(L"fade=\"true\""), {}, L"w");
    duListBox* list = static_cast<duListBox*>(w.Find(L"list"));
    Fill(list, 3);
    POINT r0 = RowPoint(list, 0);
    w.Move(r0.x, r0.y);
    EXPECT_EQ(0, list->GetFadeAlpha());
    std::vector<int> seen;
    DWORD start = GetTickCount();
    // The fade advances on timer messages, so the test has to pump them itself. The unsigned
    // subtraction stays right when the tick count wraps, and the 5 seconds keep a fade that stops
    // short from looping on while messages arrive.
    while (list->GetFadeAlpha() < 255 && GetTickCount() - start < 5000) {
        MSG msg;
        if (!GetMessageW(&msg, nullptr, 0, 0))
            break;
        // Decided before dispatching but recorded after it, so that each entry is the alpha that
        // the tick produced.
        bool tick = msg.message == WM_TIMER && msg.hwnd == w.hwnd();
        DispatchMessageW(&msg);
        if (tick)
            seen.push_back(list->GetFadeAlpha());
    }
    // Twenty-five steps of 10 reach 250, and the twenty-sixth is cut to 255 instead of going on to
    // 260. The loop below therefore leaves out the last entry.
    ASSERT_EQ(26u, seen.size());
    for (size_t i = 0; i + 1 < seen.size(); ++i)
        EXPECT_EQ(10 * static_cast<int>(i + 1), seen[i]);
    EXPECT_EQ(255, seen.back());
    // Gives a timer that is still running time to fire, so that the loop below would dispatch its
    // message and expose a change in the alpha.
    Sleep(20);
    MSG msg;
    while (PeekMessageW(&msg, w.hwnd(), WM_TIMER, WM_TIMER, PM_REMOVE))
        DispatchMessageW(&msg);
    EXPECT_EQ(255, list->GetFadeAlpha()) << "and then stays";
    duListBox::SetFadePeriod(30);
}

TEST(ListBoxTest, PaintDrawsOnlyTheRowsInView)
{
    WindowFixture w(ListSkin(L""), {}, L"w");
    duListBox* list = static_cast<duListBox*>(w.Find(L"list"));
    Fill(list, 1000);
    RedrawPlugin(list, 0);
    EXPECT_EQ(5, list->GetRowsDrawn());
    // Scrolled by 30, the view covers 30 to 130 of the content. That touches row 1 (20 to 40)
    // through row 6 (120 to 140), hence six rows. No redraw is requested here, so scrolling has to
    // repaint before the count is read.
    list->OnVScroll(DU_SB_LINEDOWN, 30);
    EXPECT_EQ(30, list->GetScrollPos());
    EXPECT_EQ(6, list->GetRowsDrawn()) << "a row cut at the top and one at the bottom";
    // This point is at the very top of the list. A hit test that ignored the offset would find row
    // 0 there.
    POINT p = RowPoint(list, 1, 30);
    w.Move(p.x, p.y);
    EXPECT_EQ(1, list->GetHotIndex()) << "hit tests follow the scroll offset";
}

// ---- combo box ----

std::wstring ComboSkin(int windowHeight, const std::wstring& dropList)
{
    // Both combo boxes name the same drop window and list. They differ in that "combo" can be
    // typed into and keeps 20 pixels on the right for its arrow, while "pick" is read-only. The
    // windowHeight argument limits the drop-down of both.
    return std::wstring(kListTheme) +
           L"<ducontrol><duwindow name=\"w\" width=\"300\" height=\"300\">"
           L"<combobox name=\"combo\" left=\"10\" top=\"10\" width=\"120\" height=\"20\" font=\"f\" "
           L"rightborder=\"20\" window=\"drop\" listbox=\"dlist\" windowheight=\"" +
           std::to_wstring(windowHeight) + L"\"/>"
           L"<combobox name=\"pick\" left=\"10\" top=\"40\" width=\"120\" height=\"20\" readonly=\"true\" "
           L"window=\"drop\" listbox=\"dlist\" windowheight=\"" + std::to_wstring(windowHeight) + L"\"/>"
           L"</duwindow>"
           L"<duwindow name=\"drop\" width=\"120\" height=\"64\">" + dropList + L"</duwindow>"
           L"</ducontrol>";
}

// The margins of 2 above and below the list count towards the drop-down's height, and they are the
// 2 added to the y of points in the tests.
const wchar_t kDropList[] =
    L"<listbox name=\"dlist\" left=\"0\" top=\"2\" right=\"0\" bottom=\"2\" horzanchor=\"2\" "
    L"vertanchor=\"2\" itemheight=\"20\" itemstyle=\"row\" vertscrollbar=\"dbar\">"
    L"<scrollbar name=\"dbar\" horzanchor=\"0\" vertanchor=\"2\" left=\"-16\" width=\"16\" top=\"0\" bottom=\"0\"/>"
    L"</listbox>";

// Sets the static unroll step to 0 for each combo test and puts 40 back afterwards, since the
// value is shared by the combo boxes of later tests. Open returns once the drop-down has closed
// again, so something already in the queue must close it.
class ComboTest : public ::testing::Test {
protected:
    void SetUp() override { duComboBox::SetUnrollStep(0); }
    void TearDown() override { duComboBox::SetUnrollStep(40); }

    void Open(WindowFixture& w, duComboBox* combo)
    {
        // The drop-down stays open while this window is the active one; a hidden window
        // will do (showing and hiding an active window costs seconds under Wine).
        SetActiveWindow(w.hwnd());
        RECT r;
        combo->GetRect(&r);
        // A press on the arrow part, outside the text area.
        w.Move(r.right - 5, r.top + 5);
        // Sent rather than posted, so the drop-down's loop runs inside this call. The handlers
        // under test may delete the combo box meanwhile, which is why its rectangle is read
        // beforehand and nothing touches it afterwards.
        w.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.right - 5, r.top + 5));
    }
    // Posts a mouse message at a point of the open drop-down, given in its own coordinates.
    void PostToDropDown(WindowFixture& w, duComboBox* combo, UINT message, int x, int y)
    {
        // The drop-down hangs from the combo box's lower left corner. Its window doesn't exist yet
        // when the tests post, so the messages go to the owner in the owner's coordinates: with
        // the box at 10,10 and 20 high, the point 30,32 becomes 40,62.
        RECT r;
        combo->GetRect(&r);
        PostMessageW(w.hwnd(), message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0,
                     MAKELPARAM(r.left + x, r.bottom + y));
    }
    // Searches by window class instead of asking the combo box, which some tests have deleted by
    // the time they call this.
    bool DropDownExists() { return FindWindowW(L"DUCOMBOXLISTBOXWND", nullptr) != nullptr; }
};

TEST_F(ComboTest, ItemsFindAndSelection)
{
    WindowFixture w(ComboSkin(200, kDropList), {}, L"w");
    duComboBox* combo = static_cast<duComboBox*>(w.Find(L"combo"));
    ASSERT_NE(nullptr, combo);
    // AddItem returns the new number of items, while FindItem below returns an index from 0. The
    // third item is therefore added with 3 and found at 2.
    EXPECT_EQ(1, combo->AddItem(L"Alpha", nullptr));
    EXPECT_EQ(2, combo->AddItem(L"beta", nullptr));
    EXPECT_EQ(3, combo->AddItem(L"Beta", nullptr));
    EXPECT_EQ(4, combo->AddItem(L"beta", nullptr));
    EXPECT_EQ(2, combo->FindItem(L"Beta")) << "case counts";
    EXPECT_EQ(1, combo->FindItem(L"beta")) << "the first of two equal texts";
    EXPECT_EQ(-1, combo->FindItem(L"BETA"));
    EXPECT_EQ(-1, combo->FindItem(nullptr));
    // Four items exist, so 4 is the highest index that can be inserted at and 5 is refused.
    EXPECT_EQ(0, combo->InsertItem(5, L"x", nullptr));
    EXPECT_EQ(0, combo->InsertItem(-2, L"x", nullptr));
    EXPECT_EQ(1, combo->InsertItem(4, L"end", nullptr));
    EXPECT_EQ(DU_COMBO_DEFAULT_ICON, combo->GetItemIconX(0));
    EXPECT_EQ(DU_COMBO_DEFAULT_ICON, combo->GetItemIconX(9));
    EXPECT_EQ(nullptr, combo->GetItemText(9));
    EXPECT_EQ(0, combo->GetItemData(-1));
    combo->SetItemData(1, 77);
    EXPECT_EQ(77, combo->GetItemData(1));

    // With five items the accepted selections are -1 to 4, where -1 means none; these two lie just
    // outside.
    for (int bad : {-2, 5})
        combo->SetCurSel(bad);
    EXPECT_EQ(-1, combo->GetCurSel());
    EXPECT_EQ(2, combo->SelectItem(L"Beta"));
    EXPECT_STREQ(L"Beta", combo->GetText());
    SetPluginFocus(combo, 1);
    // The End key puts the caret behind the selected text, so the typing extends it. The box now
    // shows a text that differs from its item, which the next checks rely on.
    SendKeys(w.hwnd(), L"{E} typed");
    combo->SetCurSel(2);
    EXPECT_STREQ(L"Beta typed", combo->GetText()) << "the current index changes nothing";
    // The items are now Alpha, beta, beta and end. The stored index 2 names another item than
    // before, and the up key goes on from there to 1.
    EXPECT_EQ(1, combo->DeleteItem(2));
    EXPECT_EQ(2, combo->GetCurSel()) << "deleting leaves the index";
    EXPECT_STREQ(L"Beta typed", combo->GetText()) << "and the text";
    SendKeys(w.hwnd(), L"{U}");
    EXPECT_EQ(1, combo->GetCurSel());
    EXPECT_STREQ(L"beta", combo->GetText());
    combo->SetCurSel(-1);
    EXPECT_STREQ(L"", combo->GetText());
    combo->ResetContent();
    EXPECT_EQ(0, combo->GetCount());
    EXPECT_EQ(-1, combo->GetCurSel());
}

TEST_F(ComboTest, DropDownHeight)
{
    WindowFixture w(ComboSkin(200, kDropList), {}, L"w");
    duComboBox* combo = static_cast<duComboBox*>(w.Find(L"combo"));
    EXPECT_EQ(200, combo->DropDownHeight()) << "no items: the window height";
    for (const wchar_t* t : {L"a", L"b", L"c"})
        combo->AddItem(t, nullptr);
    // Three rows of 20 plus the list's margins of 2 and 2. The 23 rows further down would need 464
    // and are cut to 200.
    EXPECT_EQ(64, combo->DropDownHeight());
    for (int i = 0; i < 20; ++i)
        combo->AddItem(L"more", nullptr);
    EXPECT_EQ(200, combo->DropDownHeight()) << "at most the window height";
}

TEST_F(ComboTest, ClickingARowChoosesItAndCloses)
{
    WindowFixture w(ComboSkin(200, kDropList), {}, L"w");
    duComboBox* combo = static_cast<duComboBox*>(w.Find(L"combo"));
    for (const wchar_t* t : {L"\x4E00", L"\x4E8C", L"\x4E09"})
        combo->AddItem(t, nullptr);
    // Past the margin of 2 and the first row of 20, then half a row: the middle of the second row.
    // Both messages wait in the queue until Open starts the loop.
    PostToDropDown(w, combo, WM_MOUSEMOVE, 30, 2 + 20 + 10);
    PostToDropDown(w, combo, WM_LBUTTONDOWN, 30, 2 + 20 + 10);
    Open(w, combo);
    EXPECT_FALSE(DropDownExists());
    EXPECT_EQ(nullptr, combo->GetDropDown());
    EXPECT_EQ(1, combo->GetCurSel());
    EXPECT_STREQ(L"\x4E8C", combo->GetText());
    EXPECT_EQ(1, Count(w, DUM_COMBOSELCHANGE));
    // No button release was posted, so closing the drop-down has to clear the pressed look by
    // itself.
    EXPECT_EQ(DU_STATE_NORMAL, combo->GetStoredState());
}

TEST_F(ComboTest, ScrollBarAndKeysKeepItOpen)
{
    // A height of 44 leaves 40 for the list, so two of the four rows fit and the scroll bar is
    // needed.
    WindowFixture w(ComboSkin(44, kDropList), {}, L"w");
    duComboBox* combo = static_cast<duComboBox*>(w.Find(L"combo"));
    for (const wchar_t* t : {L"a", L"b", L"c", L"d"})
        combo->AddItem(t, nullptr);
    EXPECT_EQ(44, combo->DropDownHeight());
    // The middle of the scroll bar, which takes the right 16 of 120 pixels. If this press or the
    // keys closed the drop-down, the last click would choose nothing and the count below would be
    // 0.
    PostToDropDown(w, combo, WM_MOUSEMOVE, 120 - 8, 20);
    PostToDropDown(w, combo, WM_LBUTTONDOWN, 120 - 8, 20);
    PostToDropDown(w, combo, WM_LBUTTONUP, 120 - 8, 20);
    PostMessageW(w.hwnd(), WM_KEYDOWN, VK_DOWN, 1);
    PostMessageW(w.hwnd(), WM_KEYDOWN, VK_DOWN, 1);
    // Still open: this click on the first row chooses it.
    PostToDropDown(w, combo, WM_MOUSEMOVE, 30, 2 + 10);
    // This point meets "a" only while the list is scrolled by less than 10 pixels, so the earlier
    // input must not have moved it further.
    PostToDropDown(w, combo, WM_LBUTTONDOWN, 30, 2 + 10);
    Open(w, combo);
    EXPECT_FALSE(DropDownExists());
    EXPECT_EQ(1, Count(w, DUM_COMBOSELCHANGE));
    EXPECT_STREQ(L"a", combo->GetText());
}

TEST_F(ComboTest, NonClientPressClosesWithoutBeingDispatched)
{
    WindowFixture w(ComboSkin(200, kDropList), {}, L"w");
    duComboBox* combo = static_cast<duComboBox*>(w.Find(L"combo"));
    combo->AddItem(L"a", nullptr);
    const UINT marker = WM_APP + 7;
    PostMessageW(w.hwnd(), WM_KEYDOWN, VK_DOWN, 1);
    // A press on the caption, if dispatched, would start the system's move command and show up in
    // w.sysCommands. The marker posted behind it shows where the loop stopped reading the queue.
    PostMessageW(w.hwnd(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
    PostMessageW(w.hwnd(), marker, 0, 0);
    Open(w, combo);
    EXPECT_FALSE(DropDownExists());
    EXPECT_EQ(0, Count(w, DUM_COMBOSELCHANGE)) << "no key chooses a row";
    EXPECT_EQ(-1, combo->GetCurSel());
    EXPECT_TRUE(w.sysCommands.empty()) << "the press was not dispatched";
    MSG msg;
    EXPECT_TRUE(PeekMessageW(&msg, w.hwnd(), marker, marker, PM_REMOVE))
        << "the loop returned at the press, leaving later messages queued";
}

TEST_F(ComboTest, ZeroHeightDropDownClosesAtTheNextClick)
{
    WindowFixture w(ComboSkin(0, kDropList), {}, L"w");
    duComboBox* pick = static_cast<duComboBox*>(w.Find(L"pick"));
    pick->AddItem(L"a", nullptr);
    RECT r;
    pick->GetRect(&r);
    // This point is outside both combo boxes. With a height of 0 there is no row to hit, so the
    // press can only close the drop-down, and it must be queued before the opening press below.
    PostMessageW(w.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 200));
    SetActiveWindow(w.hwnd());
    // A read-only combo box opens wherever it is pressed, its text area included.
    w.Move(r.left + 5, r.top + 5);
    w.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 5, r.top + 5));
    EXPECT_FALSE(DropDownExists());
    EXPECT_EQ(-1, pick->GetCurSel());
}

TEST_F(ComboTest, HandlerThatDeletesTheComboBox)
{
    WindowFixture w(ComboSkin(200, kDropList), {}, L"w");
    duComboBox* combo = static_cast<duComboBox*>(w.Find(L"combo"));
    combo->AddItem(L"a", nullptr);
    combo->AddItem(L"b", nullptr);
    w.onNotify = [](duPlugin* c, const DUNOTIFY& n) {
        if (n.code == DUM_COMBOSELCHANGE)
            DeletePlugin(c);
        return 0;
    };
    // The middle of the first row. Nothing is selected yet, so choosing it is a change and the
    // handler is called, deleting the combo box while its own loop is still on the stack.
    PostToDropDown(w, combo, WM_MOUSEMOVE, 30, 12);
    PostToDropDown(w, combo, WM_LBUTTONDOWN, 30, 12);
    Open(w, combo);
    EXPECT_FALSE(IsPluginAlive(combo));
    EXPECT_FALSE(DropDownExists());
    w.onNotify = nullptr;
}

TEST_F(ComboTest, HandlerThatDestroysTheDropDownWindow)
{
    WindowFixture w(ComboSkin(200, kDropList), {}, L"w");
    duComboBox* combo = static_cast<duComboBox*>(w.Find(L"combo"));
    combo->AddItem(L"a", nullptr);
    // Here the combo box survives but its window goes during the notification. It must still
    // finish the choice, forget the handle and return to its normal state.
    w.onNotify = [](duPlugin* c, const DUNOTIFY& n) {
        if (n.code == DUM_COMBOSELCHANGE)
            DestroyWindow(static_cast<duComboBox*>(c)->GetDropDown());
        return 0;
    };
    PostToDropDown(w, combo, WM_MOUSEMOVE, 30, 12);
    PostToDropDown(w, combo, WM_LBUTTONDOWN, 30, 12);
    Open(w, combo);
    w.onNotify = nullptr;
    EXPECT_FALSE(DropDownExists());
    EXPECT_EQ(nullptr, combo->GetDropDown());
    EXPECT_EQ(0, combo->GetCurSel());
    EXPECT_EQ(DU_STATE_NORMAL, combo->GetStoredState());
}

TEST_F(ComboTest, OwnerWindowDestroyedWhileOpen)
{
    WindowFixture w(ComboSkin(200, kDropList), {}, L"w");
    duComboBox* combo = static_cast<duComboBox*>(w.Find(L"combo"));
    combo->AddItem(L"a", nullptr);
    // Kept in a local so that the handle can still be tested once the window is destroyed.
    HWND hwnd = w.hwnd();
    // The drop-down's loop dispatches this close to the owner, which takes the combo box down with
    // it while the press is still being handled.
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    Open(w, combo);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(IsPluginAlive(combo));
    EXPECT_FALSE(DropDownExists()) << "closed and freed with its owner";
}

// ---- item list and group headers ----

std::wstring ItemListSkin(const std::wstring& items)
{
    // The items follow the bar as children and are stacked in the order given, each with its own
    // height, so this list has no itemheight.
    return std::wstring(kListTheme) +
           L"<ducontrol><duwindow name=\"w\" width=\"300\" height=\"300\">"
           L"<listboxex name=\"items\" left=\"10\" top=\"10\" width=\"200\" height=\"100\" "
           L"itemstyle=\"row\" vertscrollbar=\"bar\">" + kBar + items +
           L"</listboxex></duwindow></ducontrol>";
}

int TopOf(WindowFixture& w, const wchar_t* name)
{
    // Measured from the list's top, which keeps its position in the window out of the expected
    // values. In the next test "b" lies under heights 20, 30 and 20, so it is at 70.
    RECT r, list;
    w.Find(name)->GetRect(&r);
    w.Find(L"items")->GetRect(&list);
    return r.top - list.top;
}

TEST(ItemListTest, GroupHeadersCollapseAcrossLevels)
{
    // A header governs the items after it up to the next header of the same or a lower level
    // number. So h2 covers just b, since h4 is also level 1, while h1 covers everything down to
    // h3. The heights add up to 200.
    WindowFixture w(ItemListSkin(
        L"<impanelnode name=\"h1\" level=\"0\" height=\"20\"/><static name=\"a\" height=\"30\"/>"
        L"<impanelnode name=\"h2\" level=\"1\" height=\"20\"/><static name=\"b\" height=\"30\"/>"
        L"<impanelnode name=\"h4\" level=\"1\" height=\"20\"/><static name=\"d\" height=\"30\"/>"
        L"<impanelnode name=\"h3\" level=\"0\" height=\"20\"/><static name=\"c\" height=\"30\"/>"), {}, L"w");
    ASSERT_TRUE(w.attached());
    duListBoxEx* list = static_cast<duListBoxEx*>(w.Find(L"items"));
    duScroll* bar = static_cast<duScroll*>(list->GetVertScrollBar());
    EXPECT_EQ(70, TopOf(w, L"b"));
    EXPECT_TRUE(bar->IsVisible()) << "200 pixels of items in 100";
    RECT item;
    w.Find(L"a")->GetRect(&item);
    EXPECT_EQ(200 - 16, RectWidth(item)) << "items leave room for the bar";

    // Collapse h2 first, then h1: everything up to h3 goes, h2's own items included.
    RECT h2;
    w.Find(L"h2")->GetRect(&h2);
    w.Click(h2.left + 5, h2.top + 5);
    EXPECT_FALSE(w.Find(L"b")->IsVisible());
    EXPECT_TRUE(w.Find(L"h4")->IsVisible()) << "the next header of the same level ends the group";
    EXPECT_EQ(DU_STATE_CHECKED, w.Find(L"h2")->GetStoredState());
    // The list starts at 10,10, so this hits h1, which stays first whatever is collapsed. What
    // remains is h1, h3 and c, 70 pixels in all, and the bar can go.
    w.Click(15, 15);
    for (const wchar_t* hidden : {L"a", L"h2", L"b", L"h4", L"d"})
        EXPECT_FALSE(w.Find(hidden)->IsVisible()) << hidden;
    EXPECT_TRUE(w.Find(L"c")->IsVisible());
    EXPECT_EQ(20, TopOf(w, L"h3")) << "hidden items take no room";
    EXPECT_FALSE(bar->IsVisible());
    // Expanding h1 brings back b as well, although h2 was collapsed on its own before: the inner
    // state isn't kept.
    w.Click(15, 15);
    for (const wchar_t* shown : {L"a", L"h2", L"b", L"h4", L"d", L"c"})
        EXPECT_TRUE(w.Find(shown)->IsVisible()) << shown << ": expanding shows all";
    int expands = 0;
    // Packs the sequence into one number, one digit for each notification. A wParam of 0 adds the
    // digit 1 and a wParam of 1 adds 2, so 0, 0, 1 gives 1, 11, 112. Adding 1 keeps leading zeros
    // from vanishing.
    for (const auto& n : w.notes)
        if (n.code == DUM_IMPEXPAND)
            expands = expands * 10 + n.wParam + 1;
    EXPECT_EQ(112, expands) << "collapse, collapse, expand";
}

TEST(ItemListTest, ReleaseOnThePressedItemSelectsIt)
{
    WindowFixture w(ItemListSkin(L"<static name=\"a\" height=\"30\"/><static name=\"b\" height=\"30\"/>"),
                    {}, L"w");
    duListBoxEx* list = static_cast<duListBoxEx*>(w.Find(L"items"));
    duPlugin* a = w.Find(L"a");
    duPlugin* b = w.Find(L"b");
    std::vector<std::pair<duPlugin*, duPlugin*>> changes;
    w.onNotify = [&](duPlugin*, const DUNOTIFY& n) {
        if (n.code == DUM_LBEXSELCHANGED) {
            // Unlike the plain list box, this notification carries pointers to the old and new
            // item rather than indices, with null for no earlier selection.
            changes.push_back({reinterpret_cast<duPlugin*>(n.wParam), reinterpret_cast<duPlugin*>(n.lParam)});
            EXPECT_EQ(changes.back().first, list->GetSelItem()) << "raised before selecting";
        }
        return 0;
    };
    // Item a covers window y 10 to 40 and b covers 40 to 70, so 15 and 45 hit one of each.
    w.Click(20, 15);
    w.Click(20, 45);
    ASSERT_EQ(2u, changes.size());
    EXPECT_EQ(nullptr, changes[0].first);
    EXPECT_EQ(a, changes[0].second);
    EXPECT_EQ(a, changes[1].first);
    EXPECT_EQ(b, changes[1].second);
    EXPECT_EQ(b, list->GetSelItem());

    // A handler that deletes the pressed item: it is never selected.
    w.onNotify = [&](duPlugin*, const DUNOTIFY& n) {
        if (n.code == DUM_LBEXSELCHANGED)
            DeletePlugin(a);
        return 0;
    };
    w.Click(20, 15);
    EXPECT_FALSE(IsPluginAlive(a));
    EXPECT_EQ(b, list->GetSelItem());
    EXPECT_EQ(nullptr, list->GetPressItem());
    // The handler refers to locals that are destroyed before w, which was declared first, so it
    // must not stay installed while the window is torn down.
    w.onNotify = nullptr;
}

}  // namespace
