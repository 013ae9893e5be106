/*
 * Drives a tree control inside a window built from a small skin: nodes are inserted, mouse
 * messages are sent, and the tests read back node order, hit parts, selection, notifications and
 * painted pixels. TreeFixture creates the window from TreeSkin and finds the tree in it, while its
 * WindowFixture records the notifications that TreeNotes filters. The coordinates and colours
 * expected in the tests follow from the sizes and styles in the skin strings, so the two have to
 * change together. Node pointers are good only until the node or one of its ancestors is deleted.
 */
#include "WindowFixture.h"
#include "duLiveSet.h"
#include "duNotify.h"
#include "duScroll.h"
#include "duTreeCtrl.h"
#include "duWindowHost.h"
#include <gtest/gtest.h>

namespace {

// Each role has its own colour, so one pixel tells what was drawn: blue for a normal row, red for
// a selected one, green for an expander.
const wchar_t kTreeTheme[] =
    L"<theme><dsstyle>"
    L"<style name=\"row\"><rect bfill=\"TRUE\" fillcolor=\"RGB(0,0,255)\" state=\"normal\"/>"
    L"<rect bfill=\"TRUE\" fillcolor=\"RGB(255,0,0)\" state=\"press\"/></style>"
    L"<style name=\"glyph\"><rect bfill=\"TRUE\" fillcolor=\"RGB(0,255,0)\" state=\"normal\"/></style>"
    L"</dsstyle></theme>";

// Rows 20 high; level-1 expander 0-10 (y 5-15), icon 12-28 (y 2-18), text from 31.
std::wstring TreeSkin(bool bars = true)
{
    // These names tie the tree to its two scrollbar children. Without them the children are still
    // in the skin, but the tree refers to neither.
    std::wstring b = bars ? L" vertscrollbar=\"vb\" horzscrollbar=\"hb\"" : L"";
    // The x values add up from the attributes: the expander takes indentwidth 10, the icon starts
    // at 10 + 2 = 12 and ends at 28, and text starts at 28 + 3 = 31. A level-2 node moves right by
    // another 10, so its expander box is 10-20 and its icon 22-38.
    return std::wstring(kTreeTheme) +
           L"<ducontrol><duwindow name=\"w\" width=\"300\" height=\"300\">"
           L"<treectrl name=\"tree\" left=\"0\" top=\"0\" width=\"200\" height=\"100\" itemstyle=\"row\" "
           L"indentstyle=\"glyph\" itemheight=\"20\" indentwidth=\"10\" indentheight=\"10\" "
           L"indenticonspace=\"2\" icontextspace=\"3\"" + b + L">"
           L"<scrollbar name=\"vb\" horzanchor=\"0\" vertanchor=\"2\" left=\"-16\" width=\"16\" top=\"0\" bottom=\"0\"/>"
           L"<scrollbar name=\"hb\" horzanchor=\"2\" vertanchor=\"0\" left=\"0\" right=\"0\" top=\"-12\" "
           L"height=\"12\" vert=\"false\"/>"
           L"</treectrl></duwindow></ducontrol>";
}

// The tree's own notifications, without the host's generic mouse ones.
std::vector<RecordedNotify> TreeNotes(const WindowFixture& w)
{
    // The range test relies on the tree's codes lying together between the click and hover codes;
    // the double click is expected to fall inside it too.
    std::vector<RecordedNotify> out;
    for (const RecordedNotify& n : w.notes)
        if (n.code >= DUM_TREEITEMCLICK && n.code <= DUM_TREEITEMHOVER)
            out.push_back(n);
    return out;
}

struct TreeFixture {
    explicit TreeFixture(bool bars = true) : w(TreeSkin(bars), {}, L"w")
    {
        // Find's result is cast unchecked, which is why each test asserts f.tree before using it.
        tree = static_cast<duTreeCtrl*>(w.Find(L"tree"));
    }
    // By default a node becomes the last one at the top level: a null parent lands beside nodes
    // inserted under DU_TVI_ROOT.
    duTreeItem* Add(const wchar_t* text, duTreeItem* parent = nullptr, duTreeItem* after = DU_TVI_LAST)
    {
        return tree->InsertItem(text, L"", parent, after);
    }
    std::wstring Order()
    {
        // Starts after the root, so the root's own text is left out; a parent comes before its
        // children, and they come before its next sibling.
        std::wstring out;
        for (duTreeItem* n = tree->GetNextItem(tree->GetRootItem()); n; n = tree->GetNextItem(n))
            out += std::wstring(out.empty() ? L"" : L",") + tree->GetItemText(n);
        return out;
    }
    WindowFixture w;
    // Belongs to the window, not to this struct, and dangles once a test deletes the control.
    duTreeCtrl* tree;
};

void Paint(TreeFixture& f, Surface& s)
{
    RECT clip = {0, 0, s.width(), s.height()};
    GetWindowHost(f.w.hwnd())->PaintPlugin(s.dc(), f.tree, &clip);
}

TEST(TreeCtrlTest, InsertionOrderAndDeletion)
{
    TreeFixture f;
    ASSERT_TRUE(f.tree);
    // A made-up address that must never be dereferenced: with no nodes in the tree, the insert has
    // to refuse it unread.
    duTreeItem* stray = reinterpret_cast<duTreeItem*>(f.tree) + 1;
    EXPECT_EQ(nullptr, f.tree->InsertItem(L"x", L"", stray, DU_TVI_LAST))
        << "a node parent while the tree is empty is refused";
    EXPECT_EQ(0, f.tree->GetItemCount());
    POINT p = {10, 10};
    EXPECT_EQ(nullptr, f.tree->HitTest(&p));
    // Starts at 1 by 1 so that the zeros show GetViewSize really wrote the result.
    SIZE size = {1, 1};
    f.tree->GetViewSize(&size);
    EXPECT_EQ(0, size.cx);
    EXPECT_EQ(0, size.cy);

    duTreeItem* a = f.Add(L"a", DU_TVI_ROOT);
    duTreeItem* b = f.Add(L"b");
    duTreeItem* a2 = f.Add(L"a2", a);
    f.Add(L"a1", a, DU_TVI_FIRST);
    f.Add(L"a3", a, b);  // b is no child of a: appended
    // A null sibling appends, just as DU_TVI_LAST does.
    f.Add(L"c", nullptr, nullptr);
    f.Add(L"a2x", a, a2);
    EXPECT_EQ(L"a,a1,a2,a2x,a3,b,c", f.Order());
    EXPECT_EQ(7, f.tree->GetItemCount());
    // Top-level nodes are level 1, so a child of a is level 2; -1 is the answer for no node.
    EXPECT_EQ(2, f.tree->GetItemLevel(a2));
    EXPECT_EQ(-1, f.tree->GetItemLevel(nullptr));
    EXPECT_EQ(1, f.tree->ItemHasChildren(a));
    EXPECT_EQ(1, f.tree->ItemHasChildren(DU_TVI_ROOT));
    EXPECT_EQ(0, f.tree->SetItemData(nullptr, 5));
    EXPECT_EQ(1, f.tree->SetItemData(a2, 5));
    EXPECT_EQ(5, f.tree->GetItemData(a2));

    f.tree->DeleteItem(a2);
    EXPECT_EQ(L"a,a1,a2x,a3,b,c", f.Order());
    // Takes the children along: a, a1, a2x and a3 go, leaving 2 of 6.
    f.tree->DeleteItem(a);
    EXPECT_EQ(L"b,c", f.Order());
    EXPECT_EQ(2, f.tree->GetItemCount());
    f.Add(L"d");
    EXPECT_EQ(L"b,c,d", f.Order()) << "the last child is still known after deletions";
    EXPECT_EQ(1, f.tree->DeleteAllItems());
    EXPECT_EQ(0, f.tree->GetItemCount());
    // The root survives DeleteAllItems and is not part of the item count.
    EXPECT_EQ(L"ROOT", std::wstring(f.tree->GetItemText(f.tree->GetRootItem())));
}

TEST(TreeCtrlTest, HitPartsByPixel)
{
    TreeFixture f;
    ASSERT_TRUE(f.tree);
    duTreeItem* a = f.Add(L"a node with a long text");
    duTreeItem* a1 = f.Add(L"a child with a long text", a);
    duTreeItem* b = f.Add(L"b node with a long text");
    // Rows are 20 high: a covers y 0-20, a1 20-40 and b 40-60, so y 70 is below them all. The part
    // is 3 for the expander, 5 for the icon, 7 for the text and 1 for anywhere else, including no
    // node.
    const struct {
        const char* name;
        int x, y;
        duTreeItem* node;
        int part;
    } cases[] = {
        {"expander of a node with children", 5, 10, a, 3},
        {"gap between expander and icon", 11, 10, a, 1},
        {"icon", 15, 10, a, 5},
        {"text", 40, 10, a, 7},
        {"above the expander box", 5, 2, a, 1},
        {"indentation left of a nested node", 5, 30, a1, 1},
        {"expander box of a node without children", 15, 30, a1, 1},
        {"nested icon", 25, 30, a1, 5},
        {"no expander without children", 5, 50, b, 1},
        {"below the last row", 40, 70, nullptr, 1},
    };
    for (const auto& c : cases) {
        f.w.Move(c.x, c.y);
        EXPECT_EQ(c.node, f.tree->GetHotItem()) << c.name;
        EXPECT_EQ(c.part, f.tree->GetHitPart()) << c.name;
        POINT p = {c.x, c.y};
        EXPECT_EQ(c.node, f.tree->HitTest(&p)) << c.name;
    }
    // Both points are in the same row, so the hot node does not change and only the part has to be
    // worked out again.
    f.w.Move(5, 10);
    f.w.Move(11, 10);
    EXPECT_EQ(1, f.tree->GetHitPart()) << "moving from the expander to the gap";
}

TEST(TreeCtrlTest, ExpansionAndSelectionByMouse)
{
    TreeFixture f;
    ASSERT_TRUE(f.tree);
    duTreeItem* a = f.Add(L"a node with a long text");
    duTreeItem* a1 = f.Add(L"a child with a long text", a);
    duTreeItem* b = f.Add(L"b node with a long text");
    // New nodes start out expanded, so a is collapsed first; two visible rows of 20 give 40.
    f.tree->ExpandItem(a, 0);
    SIZE size;
    f.tree->GetViewSize(&size);
    EXPECT_EQ(40, size.cy) << "collapsed children are not counted";

    f.w.Click(5, 10);  // expander of the collapsed node
    EXPECT_EQ(1, f.tree->IsItemExpanded(a));
    EXPECT_EQ(a, f.tree->GetSelectedItem());
    std::vector<RecordedNotify> notes = TreeNotes(f.w);
    ASSERT_EQ(1u, notes.size());
    EXPECT_EQ(DUM_TREEITEMCLICK, notes[0].code);
    // The notification carries the node in wParam and the hit part in lParam.
    EXPECT_EQ(reinterpret_cast<INT_PTR>(a), notes[0].wParam);
    EXPECT_EQ(3, notes[0].lParam);

    f.w.notes.clear();
    f.w.Click(60, 30);
    EXPECT_EQ(a1, f.tree->GetSelectedItem());
    f.tree->ExpandItem(a, 0);
    EXPECT_EQ(a1, f.tree->GetSelectedItem()) << "collapsing an ancestor keeps the selection";
    f.w.Click(60, 90);  // below every row
    EXPECT_EQ(nullptr, f.tree->GetSelectedItem());
    // The one entry is from the click on a1, since the list was cleared just before it.
    EXPECT_EQ(1u, TreeNotes(f.w).size()) << "a press on no node raises nothing";

    // Node a is collapsed at this point, so the toggle has to expand it.
    f.w.Move(60, 10);
    f.w.Send(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(60, 10));
    EXPECT_EQ(1, f.tree->IsItemExpanded(a)) << "a double click toggles a node with children";
    EXPECT_EQ(DUM_TREEITEMDBCLICK, TreeNotes(f.w).back().code);
    f.w.Send(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(a, f.tree->GetSelectedItem()) << "the tree has no keyboard moves";

    // Deleting the selected node, or its ancestor, clears the selection silently.
    f.w.notes.clear();
    f.w.Click(60, 30);
    ASSERT_EQ(a1, f.tree->GetSelectedItem());
    f.w.notes.clear();
    f.tree->DeleteItem(a);
    EXPECT_EQ(nullptr, f.tree->GetSelectedItem());
    EXPECT_TRUE(TreeNotes(f.w).empty());
    EXPECT_EQ(1, f.tree->GetItemCount());

    // The root collapsed: no row is drawn or hit, but the content size counts the top level.
    f.tree->ExpandItem(f.tree->GetRootItem(), 0);
    POINT p = {60, 10};
    EXPECT_EQ(nullptr, f.tree->HitTest(&p));
    f.tree->GetViewSize(&size);
    // Only b is left at the top level, hence one row of 20.
    EXPECT_EQ(20, size.cy);
    (void)b;
}

TEST(TreeCtrlTest, HandlersMayDeleteNodesOrTheTree)
{
    const struct {
        const char* name;
        int what;  // 0 the clicked node, 1 every node, 2 the tree control
    } cases[] = {{"the clicked node", 0}, {"every node", 1}, {"the tree itself", 2}};
    for (const auto& c : cases) {
        TreeFixture f;
        ASSERT_TRUE(f.tree);
        duTreeItem* a = f.Add(L"a node with a long text");
        f.Add(L"a child with a long text", a);
        duTreeCtrl* tree = f.tree;
        // Captures by reference, so it sees the current case; it runs while the tree is still
        // handling the mouse message.
        f.w.onNotify = [&](duPlugin*, const DUNOTIFY& n) {
            if (n.code != DUM_TREEITEMCLICK && n.code != DUM_TREEITEMHOVER)
                return 0;
            if (c.what == 0)
                tree->DeleteItem(reinterpret_cast<duTreeItem*>(static_cast<INT_PTR>(n.wParam)));
            else if (c.what == 1)
                tree->DeleteAllItems();
            else
                DeletePlugin(tree);
            return 0;
        };
        f.w.Click(5, 10);  // expander and selection change, then the handler
        if (c.what == 2) {
            // The pointer is stale now and serves only as an address to look up, so the case ends
            // here.
            EXPECT_FALSE(IsPluginAlive(tree)) << c.name;
            continue;
        }
        EXPECT_EQ(nullptr, tree->GetSelectedItem()) << c.name;
        // Deleting a took its child too, so the tree is empty in both remaining cases. Moving,
        // hovering and painting must not reach for the freed nodes.
        f.w.Move(60, 10);
        f.w.Send(WM_MOUSEHOVER, 0, MAKELPARAM(60, 10));
        Surface s(300, 300);
        f.w.Send(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(s.dc()), 0);
    }
}

TEST(TreeCtrlTest, DeepChainAndRowDrawing)
{
    TreeFixture f;
    ASSERT_TRUE(f.tree);
    // A chain 100,000 levels deep: loading, expanding, painting and freeing need no recursion.
    duTreeItem* top = f.Add(L"top");
    duTreeItem* n = top;
    // Starts at 1 because top is already the first level; 99,999 more nodes make the last one
    // level 100,000.
    for (int i = 1; i < 100000; ++i)
        n = f.tree->InsertItem(L"", L"", n, DU_TVI_LAST);
    ASSERT_TRUE(n);
    EXPECT_EQ(100000, f.tree->GetItemLevel(n));
    SIZE size;
    f.tree->GetViewSize(&size);
    EXPECT_EQ(100000 * 20, size.cy);
    f.tree->ExpandItem(top, 0);
    f.tree->GetViewSize(&size);
    EXPECT_EQ(20, size.cy);
    f.tree->ExpandItem(top, 1);
    duScroll* vb = static_cast<duScroll*>(f.w.Find(L"vb"));
    ASSERT_TRUE(vb);
    // Asks for position 2,000,000 - 60 = 1,999,940, so painting has to work among the deepest
    // nodes.
    f.tree->OnVScroll(5, 100000 * 20 - 60);
    Surface s(300, 300);
    f.w.Send(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(s.dc()), 0);
    f.tree->DeleteItem(top);
    EXPECT_EQ(0, f.tree->GetItemCount());

    // Rows: the selected row draws pressed, the expander shows on a node with children.
    duTreeItem* a = f.Add(L"a");
    f.Add(L"a1", a);
    // Back to the top, since the old scroll position would shift the rows away from the pixels
    // checked below.
    f.tree->OnVScroll(0, 0);
    f.w.Click(40, 30);
    EXPECT_EQ(a->firstChild, f.tree->GetSelectedItem());
    Surface t(300, 300);
    Paint(f, t);
    // (5, 10) is the middle of the expander box. Heights 3 and 23 are both 3 pixels into their
    // rows, and x = 100 is well clear of the short text, so only the row background shows there.
    EXPECT_EQ(0xFF00FF00u, t.Pixel(5, 10)) << "expander";
    EXPECT_EQ(0xFF0000FFu, t.Pixel(100, 3)) << "normal row";
    EXPECT_EQ(0xFFFF0000u, t.Pixel(100, 23)) << "selected row";
}

TEST(TreeCtrlTest, WithoutScrollBarsRowsHaveNoWidth)
{
    TreeFixture f(false);
    ASSERT_TRUE(f.tree);
    duTreeItem* a = f.Add(L"a");
    f.Add(L"a1", a);
    Surface s(300, 300);
    Paint(f, s);
    EXPECT_EQ(0xFF00FF00u, s.Pixel(5, 10)) << "expanders still appear";
    // The row background is drawn with the row's width, which is nothing here, while the expander
    // has its own 10 by 10 box.
    EXPECT_NE(0xFF0000FFu, s.Pixel(100, 3)) << "no row style";
    POINT p = {15, 10};
    EXPECT_EQ(a, f.tree->HitTest(&p)) << "hit testing uses the content width";
}

}  // namespace
