// Shows a tree, a report view with its header strip, a tree list with a header control and a
// menu bar whose first menu is open, for a screenshot (./dev shot directui_tree_demo.exe 5).
#include "DirectUI.h"
#include "DemoSupport.h"
#include "duMenuBar.h"
#include "duReportView.h"
#include "duTreeCtrl.h"
#include "duTreeListCtrl.h"
#include "duWindowManager.h"

namespace {

// Controls refer to styles, scroll bars and one another by name: tlhead and tlist name each other,
// and the code below looks up menubar, tree, report, tlhead and tlist. The invisible trow layout
// is the row pattern passed to InsertNode; its child order matters, because the cells are reached
// by position. The header at top 226 is 24 high, so the list begins at 250.
const wchar_t kConfig[] =
    L"<directui><theme>"
    L"<dsfont><font name=\"f\" height=\"12\" fontface=\"\x5FAE\x8F6F\x96C5\x9ED1\"/></dsfont>"
    L"<dsstyle>"
    L"<style name=\"back\"><rect state=\"all\" bfill=\"TRUE\" fillcolor=\"RGB(244,246,248)\"/></style>"
    L"<style name=\"panel\"><rect state=\"all\" bfill=\"TRUE\" fillcolor=\"RGB(255,255,255)\"/></style>"
    L"<style name=\"row\"><rect state=\"over\" bfill=\"TRUE\" fillcolor=\"RGB(229,241,251)\"/>"
    L"<rect state=\"press\" bfill=\"TRUE\" fillcolor=\"RGB(204,232,255)\"/></style>"
    L"<style name=\"glyph\"><rect state=\"normal\" bfill=\"TRUE\" fillcolor=\"RGB(90,90,90)\"/>"
    L"<rect state=\"checked\" bfill=\"TRUE\" fillcolor=\"RGB(25,160,162)\"/></style>"
    L"<style name=\"cell\"><text state=\"all\" font=\"f\" textcolor=\"RGB(40,40,40)\" valign=\"center\"/></style>"
    L"<style name=\"head\"><rect state=\"all\" bfill=\"TRUE\" fillcolor=\"RGB(216,221,226)\"/>"
    L"<text state=\"all\" font=\"f\" textcolor=\"RGB(40,40,40)\" valign=\"center\"/></style>"
    L"<style name=\"title\"><rect state=\"over\" bfill=\"TRUE\" fillcolor=\"RGB(204,232,255)\"/>"
    L"<rect state=\"press\" bfill=\"TRUE\" fillcolor=\"RGB(153,209,255)\"/>"
    L"<text state=\"all\" font=\"f\" textcolor=\"RGB(40,40,40)\" halign=\"center\" valign=\"center\"/></style>"
    L"<style name=\"bar\"><rect state=\"all\" bfill=\"TRUE\" fillcolor=\"RGB(232,236,240)\"/></style>"
    L"<style name=\"thumb\"><rect state=\"all\" bfill=\"TRUE\" fillcolor=\"RGB(190,196,202)\"/></style>"
    L"</dsstyle></theme>"
    L"<ducontrol><duwindow name=\"demo\" width=\"660\" height=\"430\" x=\"-1\" y=\"-1\" style=\"back\">"
    L"<menubar name=\"menubar\" left=\"0\" top=\"0\" width=\"660\" height=\"26\" style=\"bar\" itemstyle=\"title\" itemfixwidth=\"24\"/>"
    L"<treectrl name=\"tree\" left=\"10\" top=\"36\" width=\"200\" height=\"384\" style=\"panel\" itemstyle=\"row\" "
    L"indentstyle=\"glyph\" font=\"f\" itemheight=\"22\" indentwidth=\"16\" indentheight=\"8\" iconwidth=\"0\" "
    L"indenticonspace=\"4\" vertscrollbar=\"tv\" horzscrollbar=\"th\">"
    L"<scrollbar name=\"tv\" horzanchor=\"0\" vertanchor=\"2\" left=\"-12\" width=\"12\" top=\"0\" bottom=\"0\" style=\"bar\" thumbstyle=\"thumb\"/>"
    L"<scrollbar name=\"th\" horzanchor=\"2\" vertanchor=\"0\" left=\"0\" right=\"0\" top=\"-12\" height=\"12\" vert=\"false\" style=\"bar\"/>"
    L"</treectrl>"
    L"<reportview name=\"report\" left=\"220\" top=\"36\" width=\"430\" height=\"180\" style=\"panel\" headerheight=\"24\" "
    L"headerstyle=\"head\" linestyle=\"row\" cellstyle=\"cell\" multiselect=\"true\" vertscrollbar=\"rv\" horzscrollbar=\"rh\">"
    L"<scrollbar name=\"rv\" horzanchor=\"0\" vertanchor=\"2\" left=\"-12\" width=\"12\" top=\"0\" bottom=\"0\" style=\"bar\"/>"
    L"<scrollbar name=\"rh\" horzanchor=\"2\" vertanchor=\"0\" left=\"0\" right=\"0\" top=\"-12\" height=\"12\" vert=\"false\" style=\"bar\"/>"
    L"</reportview>"
    L"<headerctrl name=\"tlhead\" left=\"220\" top=\"226\" width=\"430\" height=\"24\" style=\"head\" itemstyle=\"head\" "
    L"listctrl=\"tlist\" borderwidth=\"0\" sepwidth=\"1\"/>"
    L"<treelistctrl name=\"tlist\" left=\"220\" top=\"250\" width=\"430\" height=\"170\" headerctrl=\"tlhead\" "
    L"vertscrollbar=\"lv\" horzscrollbar=\"lh\" style=\"panel\">"
    L"<scrollbar name=\"lv\" horzanchor=\"0\" vertanchor=\"2\" left=\"-12\" width=\"12\" top=\"0\" bottom=\"0\" style=\"bar\"/>"
    L"<scrollbar name=\"lh\" horzanchor=\"2\" vertanchor=\"0\" left=\"0\" right=\"0\" top=\"-12\" height=\"12\" vert=\"false\" style=\"bar\"/>"
    L"</treelistctrl>"
    L"<layout name=\"trow\" visible=\"false\" left=\"0\" top=\"0\" width=\"400\" height=\"22\" style=\"row\">"
    L"<treelistitem name=\"titem\" left=\"0\" top=\"0\" width=\"260\" height=\"22\" indentstyle=\"glyph\" indentx=\"6\" "
    L"indentwidth=\"8\" indentheight=\"8\" expandspace=\"16\" indentspace=\"6\">"
    L"<static name=\"tname\" left=\"0\" top=\"0\" width=\"200\" height=\"22\" style=\"cell\"/></treelistitem>"
    L"<static name=\"tver\" left=\"260\" top=\"0\" width=\"140\" height=\"22\" style=\"cell\"/></layout>"
    L"</duwindow></ducontrol></directui>";

// Set in wWinMain before the timers start, because the first timer uses it without a null check.
duMenuBar* g_bar = nullptr;

LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == 1) {
        // WM_TIMER repeats until killed. Killing it before the press keeps a second press from
        // arriving if the first one runs a menu loop that dispatches timers.
        KillTimer(hwnd, 1);
        // Open the first title as a press would; the submenu stays until the close timer.
        RECT title = g_bar->GetTitleRect(0);
        // The move comes first so the bar sees the pointer over the title before the button goes
        // down, as with a real mouse. The point is 4 pixels in from the title's top left corner.
        SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(title.left + 4, title.top + 4));
        SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(title.left + 4, title.top + 4));
        return 0;
    }
    if (message == WM_TIMER && wParam == 2) {
        KillTimer(hwnd, 2);
        // EndMenu closes the open menu, and WM_CLOSE is posted rather than sent so that a running
        // menu loop can unwind before the window is destroyed.
        EndMenu();
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
        return 0;
    }
    // Queues WM_QUIT so the message loop can end; the message still goes on to DefWindowProcW.
    if (message == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void FillTree(HWND hwnd)
{
    // The cast is unchecked and the pointer is used at once, so the name must belong to a treectrl
    // in kConfig and the skin must already be attached.
    duTreeCtrl* tree = static_cast<duTreeCtrl*>(GetPluginByName(hwnd, L"tree"));
    // A null parent makes a top-level item. The returned pointer serves as parent for the later
    // calls, so parents have to be inserted before their children.
    duTreeItem* pc = tree->InsertItem(L"\x672C\x673A\x786C\x4EF6", L"", nullptr, DU_TVI_LAST);
    duTreeItem* display = tree->InsertItem(L"\x663E\x793A\x5361", L"", pc, DU_TVI_LAST);
    tree->InsertItem(L"Orsena Graphics 6100", L"", display, DU_TVI_LAST);
    duTreeItem* audio = tree->InsertItem(L"\x58F0\x5361", L"", pc, DU_TVI_LAST);
    tree->InsertItem(L"HD Audio", L"", audio, DU_TVI_LAST);
    duTreeItem* net = tree->InsertItem(L"\x7F51\x5361", L"", pc, DU_TVI_LAST);
    tree->InsertItem(L"Ethernet 1G", L"", net, DU_TVI_LAST);
    tree->InsertItem(L"Wireless AX", L"", net, DU_TVI_LAST);
    // Passing 0 asks for the sound card branch to be closed, while its siblings stay as inserted,
    // so the picture can show both states.
    tree->ExpandItem(audio, 0);
    tree->InsertItem(L"\x5916\x8BBE", L"", nullptr, DU_TVI_LAST);
}

void FillReport(HWND hwnd)
{
    duReportView* view = static_cast<duReportView*>(GetPluginByName(hwnd, L"report"));
    // The widths add up to 400, which fits in the 430-pixel view even beside its 12-pixel vertical
    // scroll bar.
    view->InsertColumn(-1, 190, L"\x9A71\x52A8\x540D\x79F0");
    view->InsertColumn(-1, 110, L"\x7248\x672C");
    view->InsertColumn(-1, 100, L"\x72B6\x6001");
    // Three texts per row, matching the three columns above and the bound of the inner loop below.
    const wchar_t* rows[][3] = {
        {L"\x663E\x5361\x9A71\x52A8", L"27.20.100", L"\x5DF2\x5B89\x88C5"},
        {L"\x58F0\x5361\x9A71\x52A8", L"6.0.9235", L"\x53EF\x5347\x7EA7"},
        {L"\x7F51\x5361\x9A71\x52A8", L"12.19.2.45", L"\x5DF2\x5B89\x88C5"},
        {L"\x84DD\x7259\x9A71\x52A8", L"22.80.0", L"\x672A\x5B89\x88C5"},
        {L"\x82AF\x7247\x7EC4", L"10.1.18", L"\x5DF2\x5B89\x88C5"},
        {L"\x89E6\x63A7\x677F", L"19.2.17", L"\x53EF\x5347\x7EA7"},
    };
    for (const auto& r : rows) {
        // InsertRow's result is the row index for SetCellText. Six rows of 22 plus the 24-pixel
        // header take 156 of the view's 180 pixels, leaving room for the 12-pixel horizontal bar.
        int row = view->InsertRow(-1, 22);
        for (int c = 0; c < 3; ++c)
            view->SetCellText(row, c, r[c]);
    }
    // The second row selected, as a press on it leaves it.
    RECT rect;
    // The point skips the 24-pixel header and the first 22-pixel row, then goes 5 pixels into the
    // second. With the report at left 220 and top 36 it is (240, 87), and that row spans 82 to
    // 104. A change to headerheight or the row height must be repeated here.
    view->GetRect(&rect);
    view->OnMouseMove(rect.left + 20, rect.top + 24 + 22 + 5);
    view->OnMouseLDown(rect.left + 20, rect.top + 24 + 22 + 5);
}

void FillTreeList(HWND hwnd)
{
    duTreeListCtrl* list = static_cast<duTreeListCtrl*>(GetPluginByName(hwnd, L"tlist"));
    duHeaderCtrl* header = static_cast<duHeaderCtrl*>(GetPluginByName(hwnd, L"tlhead"));
    // With the header's sepwidth of 1, 259 and 139 become 260 and 140, the widths of titem and
    // tver in the trow layout.
    header->InsertColumn(-1, L"\x8F6F\x4EF6", 0, 259, nullptr);
    header->InsertColumn(-1, L"\x5927\x5C0F", 0, 139, nullptr);
    // parent is an index into this same array, with -1 for a top-level node. A parent must stand
    // before its children, since nodes are made in order; the last entry, for example, hangs under
    // made[3].
    const struct {
        const wchar_t* name;
        const wchar_t* size;
        int parent;
    } nodes[] = {{L"\x5B89\x5168\x536B\x58EB", L"48 MB", -1}, {L"\x75C5\x6BD2\x5E93", L"120 MB", 0},
                 {L"\x5B9E\x65F6\x9632\x62A4", L"6 MB", 0},    {L"\x7CFB\x7EDF\x6E05\x7406", L"12 MB", -1},
                 {L"\x5783\x573E\x6587\x4EF6", L"2 MB", 3}};
    // Starts as nulls. If a parent can't be made, its children are inserted with a null parent,
    // just like top-level nodes.
    TreeListNode* made[5] = {};
    for (int i = 0; i < 5; ++i) {
        made[i] = list->InsertNode(nodes[i].parent < 0 ? nullptr : made[nodes[i].parent], DU_TLI_LAST, L"trow");
        if (!made[i])
            continue;
        duPlugin* row = made[i]->row;
        // Follows the trow layout: the first child is titem, whose first child tname takes the
        // name, and the last child is tver, which takes the size.
        row->GetFirstChild()->GetFirstChild()->SetText(nodes[i].name);
        row->GetLastChild()->SetText(nodes[i].size);
    }
    // Called once both the columns and the rows exist, so the header's widths can reach the rows
    // made above.
    list->ApplyColumnWidths();
    list->ExpandNode(made[3], 0);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    // The skin is a zip holding one deflated, unencrypted config.xml in UTF-16. Locals are
    // destroyed in reverse order, so these bytes outlive demo.
    Bytes skin = MakeZip({{"config.xml", Utf16File(kConfig), nullptr, false}});
    DemoWindow demo(instance, skin, L"duTreeDemo", Proc);
    HWND hwnd = demo.Handle();
    if (!hwnd)
        return 1;
    g_bar = static_cast<duMenuBar*>(GetPluginByName(hwnd, L"menubar"));
    HMENU menu = CreateMenu();
    const wchar_t* titles[] = {L"\x6587\x4EF6", L"\x7F16\x8F91", L"\x67E5\x770B", L"\x5E2E\x52A9"};
    const wchar_t* commands[] = {L"\x626B\x63CF\x786C\x4EF6", L"\x5BFC\x51FA\x5217\x8868", L"\x9000\x51FA"};
    for (const wchar_t* title : titles) {
        HMENU sub = CreatePopupMenu();
        // The ids 100 to 102 repeat in every submenu, which does no harm here because Proc has no
        // WM_COMMAND case.
        for (int i = 0; i < 3; ++i)
            AppendMenuW(sub, MF_STRING, 100 + i, commands[i]);
        // With MF_POPUP the id argument carries the submenu handle, and destroying the parent menu
        // then destroys the submenu too.
        AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), title);
    }
    g_bar->SetMenu(menu);
    FillTree(hwnd);
    FillReport(hwnd);
    FillTreeList(hwnd);
    ShowWindow(hwnd, SW_SHOW);
    // Timer 1 opens the menu 0.7 s after this point and timer 2 closes the demo at 8 s, which
    // leaves about 7.3 s for the screenshot.
    SetTimer(hwnd, 1, 700, nullptr);
    SetTimer(hwnd, 2, 8000, nullptr);
    return demo.Run();
}
