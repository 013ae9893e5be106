// Shows the text and list controls (edit, password edit, spin, multi-line edit, list box, item
// list with group headers and a combo box whose drop-down is open) for a few seconds, so that
// people can look at a screenshot of them.
#include "DirectUI.h"
#include "DemoSupport.h"
#include "duComboBox.h"
#include "duListBox.h"
#include "duWindowManager.h"

namespace {

// The code below finds kind, drivers and notes by name, so they must keep their names and element
// types. Names tie the skin together too: controls name styles, text styles name fonts, drivers
// names its scroll bar lv, and kind names the window drop and the list dlist. The combo style
// paints a strip 20 wide at left -20, and kind sets rightborder to 20 to match. A hex escape
// swallows any hex digits that follow it, so each one here is ended by a backslash or a space.
const wchar_t kConfig[] =
    L"<directui><theme>"
    L"<dsfont><font name=\"f\" height=\"13\" fontface=\"\x5FAE\x8F6F\x96C5\x9ED1\"/>"
    L"<font name=\"b\" height=\"13\" weight=\"700\" fontface=\"\x5FAE\x8F6F\x96C5\x9ED1\"/></dsfont>"
    L"<dsstyle>"
    L"<style name=\"back\"><rect state=\"all\" fill=\"true\" fillcolor=\"RGB(244,246,248)\"/></style>"
    L"<style name=\"field\"><rect state=\"all\" fill=\"true\" border=\"true\" fillcolor=\"RGB(255,255,255)\" bordercolor=\"RGB(170,178,189)\"/></style>"
    L"<style name=\"label\"><text state=\"all\" textcolor=\"RGB(40,40,40)\" font=\"f\" valign=\"center\"/></style>"
    L"<style name=\"up\"><rect state=\"all\" fill=\"true\" fillcolor=\"RGB(210,216,224)\"/></style>"
    L"<style name=\"down\"><rect state=\"all\" fill=\"true\" fillcolor=\"RGB(190,198,208)\"/></style>"
    L"<style name=\"row\"><rect state=\"press\" fill=\"true\" fillcolor=\"RGB(46,139,214)\"/>"
    L"<rect state=\"over\" fill=\"true\" fillcolor=\"RGB(214,232,248)\"/>"
    L"<text state=\"normal\" left=\"6\" textcolor=\"RGB(40,40,40)\" font=\"f\" valign=\"center\"/>"
    L"<text state=\"over\" left=\"6\" textcolor=\"RGB(40,40,40)\" font=\"f\" valign=\"center\"/>"
    L"<text state=\"disable\" left=\"6\" textcolor=\"RGB(160,160,160)\" font=\"f\" valign=\"center\"/>"
    L"<text state=\"press\" left=\"6\" textcolor=\"RGB(255,255,255)\" font=\"f\" valign=\"center\"/></style>"
    L"<style name=\"header\"><rect state=\"all\" fill=\"true\" fillcolor=\"RGB(226,230,236)\"/>"
    L"<text state=\"all\" left=\"6\" textcolor=\"RGB(20,20,20)\" font=\"b\" valign=\"center\"/></style>"
    L"<style name=\"bar\"><rect state=\"all\" fill=\"true\" fillcolor=\"RGB(232,235,239)\"/></style>"
    L"<style name=\"thumb\"><rect state=\"all\" fill=\"true\" fillcolor=\"RGB(170,178,189)\"/></style>"
    L"<style name=\"arrow\"><rect state=\"all\" fill=\"true\" fillcolor=\"RGB(210,216,224)\"/></style>"
    L"<style name=\"combo\"><rect state=\"all\" fill=\"true\" border=\"true\" fillcolor=\"RGB(255,255,255)\" bordercolor=\"RGB(170,178,189)\"/>"
    L"<rect state=\"all\" left=\"-20\" width=\"20\" fill=\"true\" fillcolor=\"RGB(210,216,224)\"/></style>"
    L"</dsstyle></theme>"
    L"<ducontrol><duwindow name=\"demo\" width=\"560\" height=\"360\" x=\"-1\" y=\"-1\" style=\"back\">"
    L"<static name=\"l1\" left=\"20\" top=\"16\" width=\"80\" height=\"24\" style=\"label\" text=\"\x7528\x6237\x540D\"/>"
    L"<edit name=\"user\" left=\"100\" top=\"16\" width=\"170\" height=\"24\" style=\"field\" font=\"f\" "
    L"leftborder=\"4\" topborder=\"4\" text=\"\x5F20\x4E09 Zhang San\"/>"
    L"<static name=\"l2\" left=\"20\" top=\"50\" width=\"80\" height=\"24\" style=\"label\" text=\"\x5BC6\x7801\"/>"
    L"<edit name=\"pass\" left=\"100\" top=\"50\" width=\"170\" height=\"24\" style=\"field\" font=\"f\" "
    L"leftborder=\"4\" topborder=\"4\" password=\"true\" text=\"secret\"/>"
    L"<static name=\"l3\" left=\"20\" top=\"84\" width=\"80\" height=\"24\" style=\"label\" text=\"\x6570\x91CF\"/>"
    L"<spin name=\"count\" left=\"100\" top=\"84\" width=\"80\" height=\"24\" style=\"field\" font=\"f\" "
    L"leftborder=\"4\" topborder=\"4\" rightborder=\"18\" value=\"12\" spinleft=\"17\" spinwidth=\"16\" "
    L"spintop=\"1\" spinbottom=\"1\" upstyle=\"up\" downstyle=\"down\"/>"
    L"<mledit name=\"notes\" left=\"20\" top=\"120\" width=\"250\" height=\"110\" style=\"field\" font=\"f\" "
    L"vertscrollbar=\"nv\" horzscrollbar=\"nh\">"
    L"<scrollbar name=\"nv\" horzanchor=\"0\" vertanchor=\"2\" left=\"-13\" width=\"13\" top=\"1\" bottom=\"1\" "
    L"style=\"bar\" thumbstyle=\"thumb\" upstyle=\"arrow\" downstyle=\"arrow\" arrowheight=\"13\"/>"
    L"<scrollbar name=\"nh\" horzanchor=\"2\" vertanchor=\"0\" left=\"0\" right=\"13\" top=\"-13\" height=\"13\" "
    L"vert=\"false\" visible=\"false\"/></mledit>"
    L"<static name=\"l4\" left=\"20\" top=\"244\" width=\"80\" height=\"24\" style=\"label\" text=\"\x7C7B\x578B\"/>"
    L"<combobox name=\"kind\" left=\"100\" top=\"244\" width=\"170\" height=\"24\" style=\"combo\" font=\"f\" "
    L"leftborder=\"4\" topborder=\"4\" rightborder=\"20\" readonly=\"true\" window=\"drop\" listbox=\"dlist\" "
    L"windowheight=\"200\"/>"
    L"<listbox name=\"drivers\" left=\"290\" top=\"16\" width=\"250\" height=\"130\" style=\"field\" itemheight=\"24\" "
    L"itemstyle=\"row\" vertscrollbar=\"lv\">"
    L"<scrollbar name=\"lv\" horzanchor=\"0\" vertanchor=\"2\" left=\"-13\" width=\"13\" top=\"1\" bottom=\"1\" "
    L"style=\"bar\" thumbstyle=\"thumb\" upstyle=\"arrow\" downstyle=\"arrow\" arrowheight=\"13\"/></listbox>"
    L"<listboxex name=\"groups\" left=\"290\" top=\"160\" width=\"250\" height=\"180\" style=\"field\" itemstyle=\"row\" "
    L"vertscrollbar=\"gv\">"
    L"<scrollbar name=\"gv\" horzanchor=\"0\" vertanchor=\"2\" left=\"-13\" width=\"13\" top=\"1\" bottom=\"1\" "
    L"style=\"bar\" thumbstyle=\"thumb\"/>"
    L"<impanelnode name=\"g1\" height=\"24\" style=\"header\" text=\"\x663E\x5361\x9A71\x52A8\"/>"
    L"<static name=\"g1a\" height=\"24\" style=\"label\" text=\"    \x663E\x5361\x9A71\x52A8 27.20\"/>"
    L"<static name=\"g1b\" height=\"24\" style=\"label\" text=\"    \x58F0\x5361\x9A71\x52A8 6.0\"/>"
    L"<impanelnode name=\"g2\" height=\"24\" style=\"header\" text=\"\x7F51\x5361\x9A71\x52A8\"/>"
    L"<static name=\"g2a\" height=\"24\" style=\"label\" text=\"    \x65E0\x7EBF\x7F51\x5361 22.1\"/>"
    L"<static name=\"g2b\" height=\"24\" style=\"label\" text=\"    \x6709\x7EBF\x7F51\x5361 10.4\"/>"
    L"</listboxex>"
    L"</duwindow>"
    L"<duwindow name=\"drop\" width=\"170\" height=\"100\" style=\"field\">"
    L"<listbox name=\"dlist\" left=\"1\" top=\"1\" right=\"1\" bottom=\"1\" horzanchor=\"2\" vertanchor=\"2\" "
    L"itemheight=\"24\" itemstyle=\"row\"/></duwindow>"
    L"</ducontrol></directui>";

// Runs the demo by two timers: 2 opens the drop-down and 1 ends the program. DestroyWindow brings
// WM_DESTROY, which posts the quit message that stops DemoWindow::Run. Timers with other ids go on
// to DefWindowProcW.
LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == 1) {
        DestroyWindow(hwnd);
        return 0;
    }
    if (message == WM_TIMER && wParam == 2) {
        // Open the combo box's drop-down: a press on it runs the drop-down until it closes.
        KillTimer(hwnd, 2);
        // The timer had to go first: the press below does not return while the drop-down is open,
        // and another tick in that time would press again.
        duPlugin* combo = GetPluginByName(hwnd, L"kind");
        RECT r;
        combo->GetRect(&r);
        // The point lies 10 in from the combo box's corner. With the skin's left of 100 and top of
        // 244 that is 110, 254, well to the left of the strip the combo style paints from 250 on.
        // A move to the point comes before the press, as it would from a real mouse.
        SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(r.left + 10, r.top + 10));
        SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 10, r.top + 10));
        return 0;
    }
    if (message == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Adds the rows, items and notes that the skin text does not hold. It runs before the window is
// shown, so the first picture already has them.
void Fill(HWND hwnd)
{
    duListBox* list = static_cast<duListBox*>(GetPluginByName(hwnd, L"drivers"));
    // Seven rows at the skin's itemheight of 24 need 168, more than the list's height of 130, so
    // the scroll bar lv has something to scroll.
    const wchar_t* rows[] = {L"\x82AF\x7247\x7EC4\x9A71\x52A8", L"\x663E\x5361\x9A71\x52A8",
                             L"\x58F0\x5361\x9A71\x52A8", L"\x7F51\x5361\x9A71\x52A8",
                             L"\x84DD\x7259\x9A71\x52A8", L"\x89E6\x63A7\x677F\x9A71\x52A8",
                             L"\x8BFB\x5361\x5668\x9A71\x52A8"};
    for (const wchar_t* row : rows)
        list->InsertItem(-1, row, nullptr);
    list->SetCurSel(1);
    // The disabled row is a different one from the selected row, so both looks can be seen in the
    // same screenshot.
    list->SetItemDisable(4, 1);
    duComboBox* combo = static_cast<duComboBox*>(GetPluginByName(hwnd, L"kind"));
    // Three items at dlist's itemheight of 24 need 72, well under the windowheight of 200 that the
    // skin gives the combo box.
    for (const wchar_t* item : {L"\x5168\x90E8\x9A71\x52A8", L"\x9700\x8981\x66F4\x65B0", L"\x5DF2\x5B89\x88C5"})
        combo->AddItem(item, nullptr);
    combo->SetCurSel(0);
    GetPluginByName(hwnd, L"notes")
        ->SetText(L"\x5B89\x88C5\x5B8C\x6210\x540E\x8BF7\x91CD\x65B0\x542F\x52A8\x8BA1\x7B97\x673A\x3002\r\n"
                  L"Restart the computer when the installation has finished.\r\n"
                  L"\x9A71\x52A8\x7A0B\x5E8F\x7248\x672C 27.20.100.9316");
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    // The skin is built in memory as a zip with one entry. Its styles draw only rectangles and
    // text, so it needs no picture files beside config.xml.
    Bytes skin = MakeZip({{"config.xml", Utf16File(kConfig), nullptr, false}});
    DemoWindow demo(instance, skin, L"duEditDemo", Proc);
    HWND hwnd = demo.Handle();
    // Neither timer is set yet, so without an attached window nothing would post the quit message
    // and Run would not return.
    if (!hwnd)
        return 1;
    Fill(hwnd);
    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
    // The half second gives the window time to paint before the press. Timer 1 then fires at 8000
    // ms, which leaves the open drop-down about 7.5 seconds on the screen.
    SetTimer(hwnd, 2, 500, nullptr);
    SetTimer(hwnd, 1, 8000, nullptr);
    // Run destroys the window manager before it returns, so no control pointer may be used after
    // this call.
    return demo.Run();
}
