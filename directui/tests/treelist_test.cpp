/*
 * Drives a tree list through its node calls and simulated clicks, then compares the visible rows,
 * check states and selection with expected values. The fixture builds the window from the skin
 * text, adds a header column and names each row as it is inserted, so the visible order can be
 * compared as one string such as "N1,N3,N2". Each test has its own fixture and must check both
 * controls before it adds a node. The steps of a table run on one tree, so their order matters.
 */
#include "WindowFixture.h"
#include "duLiveSet.h"
#include "duTreeListCtrl.h"
#include <gtest/gtest.h>
#include <map>

namespace {

// A tree list 200 x 200 with rows of 20 from "trow"; the item's glyph lies at x = 10 (level - 1)
// and is 10 wide; the check box follows 2 pixels later, 10 wide.
std::wstring TreeListSkin()
{
    return L"<ducontrol><duwindow name=\"w\" width=\"300\" height=\"300\">"
           L"<treelistctrl name=\"tl\" left=\"0\" top=\"0\" width=\"200\" height=\"200\" headerctrl=\"hdr\" "
           L"vertscrollbar=\"vb\" horzscrollbar=\"hb\">"
           L"<scrollbar name=\"vb\" horzanchor=\"0\" vertanchor=\"2\" left=\"-16\" width=\"16\" top=\"0\" bottom=\"0\"/>"
           L"<scrollbar name=\"hb\" horzanchor=\"2\" vertanchor=\"0\" left=\"0\" right=\"0\" top=\"-12\" "
           L"height=\"12\" vert=\"false\"/>"
           L"</treelistctrl>"
           L"<headerctrl name=\"hdr\" left=\"0\" top=\"250\" width=\"200\" height=\"20\" listctrl=\"tl\" showcheckbox=\"true\" checkboxwidth=\"10\" checkboxheight=\"10\"/>"
           L"<layout name=\"trow\" visible=\"false\" left=\"0\" top=\"0\" width=\"150\" height=\"20\">"
           L"<treelistitem name=\"item\" left=\"0\" top=\"0\" width=\"120\" height=\"20\" indentwidth=\"10\" "
           L"indentheight=\"10\" expandspace=\"10\" checkboxwidth=\"10\" checkboxheight=\"10\" indentspace=\"2\" "
           L"checkboxspace=\"2\"><static name=\"label\" left=\"0\" top=\"0\" width=\"50\" height=\"20\"/></treelistitem>"
           L"<static name=\"cellb\" left=\"120\" top=\"0\" width=\"30\" height=\"20\"/></layout>"
           L"</duwindow></ducontrol>";
}

struct TreeListFixture {
    // w is declared first and so is complete before the body looks up the controls in it. If
    // either is missing, no column is inserted and the ASSERT_TRUE of the test reports it.
    TreeListFixture() : w(TreeListSkin(), {}, L"w")
    {
        tl = static_cast<duTreeListCtrl*>(w.Find(L"tl"));
        header = static_cast<duHeaderCtrl*>(w.Find(L"hdr"));
        if (tl && header)
            header->InsertColumn(-1, L"name", 0, 150, nullptr);
    }
    // The row pointer becomes the key for Rows(), so only nodes added here print with a name.
    TreeListNode* Add(const wchar_t* name, TreeListNode* parent = nullptr)
    {
        TreeListNode* n = tl->InsertNode(parent, DU_TLI_LAST, L"trow");
        if (n)
            names[n->row] = name;
        return n;
    }
    // A row that Add() did not register prints as an empty entry, because operator[] creates one.
    std::wstring Rows()
    {
        std::wstring out;
        for (int i = 0; i < tl->GetItemCount(); ++i)
            out += (i ? L"," : L"") + names[tl->GetItem(i)];
        return out;
    }
    // Relies on treelistitem being the first child in the trow template, and on the node still
    // having its row.
    duTreeListItem* Item(TreeListNode* n) { return static_cast<duTreeListItem*>(n->row->GetFirstChild()); }
    WindowFixture w;
    duTreeListCtrl* tl;
    duHeaderCtrl* header;
    // Keys are only compared, so entries of destroyed rows may stay. Add() overwrites one if its
    // address is used again.
    std::map<duPlugin*, std::wstring> names;
};

TEST(TreeListTest, ExpandingAndCollapsingMovesRows)
{
    TreeListFixture f;
    ASSERT_TRUE(f.tl && f.header);
    EXPECT_EQ(nullptr, f.tl->InsertNode(nullptr, DU_TLI_LAST, nullptr));
    EXPECT_EQ(nullptr, f.tl->InsertNode(nullptr, DU_TLI_LAST, L"none")) << "no such template";
    TreeListNode* n1 = f.Add(L"N1");
    TreeListNode* n2 = f.Add(L"N2");
    TreeListNode* n3 = f.Add(L"N3", n1);
    // N3 precedes N2 although it was added later: DU_TLI_LAST means last among the children of N1.
    EXPECT_EQ(L"N1,N3,N2", f.Rows());
    EXPECT_EQ(2, f.Item(n3)->GetLevel());
    EXPECT_EQ(1, f.tl->GetNodeRowIndex(n3));
    f.Add(L"N4", n3);
    EXPECT_EQ(L"N1,N3,N4,N2", f.Rows());

    // done tells whether the call should report a change. Collapsing N1 gives 1, then 0 the second
    // time; N2 has no children and gives 0. Expanding N1 brings back N4 as well, since N3 was left
    // expanded.
    const struct {
        TreeListNode* node;
        int expand;
        int done;
        const wchar_t* rows;
    } steps[] = {
        {n3, 0, 1, L"N1,N3,N2"},     {n3, 1, 1, L"N1,N3,N4,N2"}, {n1, 0, 1, L"N1,N2"},
        {n1, 0, 0, L"N1,N2"},        {n2, 0, 0, L"N1,N2"},       {n1, 1, 1, L"N1,N3,N4,N2"},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(s.done != 0, f.tl->ExpandNode(s.node, s.expand) != 0) << f.names[s.node->row];
        EXPECT_EQ(s.rows, f.Rows());
    }
    // Four visible rows of 20.
    EXPECT_EQ(80, f.tl->GetTotalHeight());

    // A node added under a collapsed ancestor stays out of the rows until it is shown.
    f.tl->ExpandNode(n1, 0);
    // N3 itself is expanded; the collapsed ancestor is N1, one level further up.
    TreeListNode* n5 = f.Add(L"N5", n3);
    EXPECT_EQ(L"N1,N2", f.Rows());
    EXPECT_FALSE(n5->row->IsVisible());
    f.tl->ExpandNode(n1, 1);
    EXPECT_EQ(L"N1,N3,N4,N5,N2", f.Rows());

    // The glyph of the item toggles its node.
    RECT r;
    n3->row->GetRect(&r);
    // N3 is at level 2, so its glyph spans 10 to 20 and 15 is the middle.
    f.w.Click(r.left + 15, r.top + 10);
    EXPECT_EQ(L"N1,N3,N2", f.Rows());
    EXPECT_EQ(0, f.Item(n3)->IsExpanded());
}

TEST(TreeListTest, ChecksSpreadDownAndUp)
{
    TreeListFixture f;
    ASSERT_TRUE(f.tl && f.header);
    TreeListNode* a = f.Add(L"A");
    TreeListNode* a1 = f.Add(L"A1", a);
    TreeListNode* a2 = f.Add(L"A2", a);
    TreeListNode* a21 = f.Add(L"A21", a2);
    TreeListNode* b = f.Add(L"B");
    // 1 is unchecked, 2 checked, 3 partly checked. Checking A2 takes A21 along but leaves A1 at 1,
    // so A and the header become 3. In the fourth step clearing A21 also clears A2, whose only
    // child it is, and A drops to 3 because A1 is still 2.
    const struct {
        TreeListNode* node;
        int checked;
        int a, a1, a2, a21, b, header;
    } steps[] = {
        {a2, 1, 3, 1, 2, 2, 1, 3},
        {a1, 1, 2, 2, 2, 2, 1, 3},
        {b, 1, 2, 2, 2, 2, 2, 2},
        {a21, 0, 3, 2, 1, 1, 2, 3},
        {a, 0, 1, 1, 1, 1, 2, 3},
    };
    for (const auto& s : steps) {
        f.tl->SetNodeCheck(s.node, s.checked, 1);
        EXPECT_EQ(s.a, f.Item(a)->GetCheckState());
        EXPECT_EQ(s.a1, f.Item(a1)->GetCheckState());
        EXPECT_EQ(s.a2, f.Item(a2)->GetCheckState());
        EXPECT_EQ(s.a21, f.Item(a21)->GetCheckState());
        EXPECT_EQ(s.b, f.Item(b)->GetCheckState());
        EXPECT_EQ(s.header, f.header->GetCheckState());
    }
    // A partly checked header goes to 1 on a press and leaves the nodes alone.
    f.w.Click(3, 255);
    EXPECT_EQ(1, f.header->GetCheckState());
    EXPECT_EQ(2, f.Item(b)->GetCheckState());
    // The item's box: a press checks the node and its children.
    RECT r;
    a->row->GetRect(&r);
    // A is at level 1: glyph 0 to 10, a gap of 2, box 12 to 22, so 17 is the middle. The last step
    // left A at 1, so this press checks it.
    f.w.Click(r.left + 17, r.top + 10);
    EXPECT_EQ(2, f.Item(a21)->GetCheckState());
}

TEST(TreeListTest, SelectionAndDeletion)
{
    TreeListFixture f;
    ASSERT_TRUE(f.tl && f.header);
    TreeListNode* a = f.Add(L"A");
    TreeListNode* a1 = f.Add(L"A1", a);
    f.Add(L"A11", a1);
    TreeListNode* b = f.Add(L"B");
    // The root cannot be selected, and selecting the current node again reports no change.
    EXPECT_EQ(0, f.tl->SelectNode(f.tl->GetRootNode()));
    EXPECT_EQ(1, f.tl->SelectNode(b));
    EXPECT_EQ(0, f.tl->SelectNode(b));
    EXPECT_EQ(b, f.tl->GetSelectedNode());
    EXPECT_EQ(2, b->row->GetState());
    // Saved first, because b must not be read after DeleteNode.
    duPlugin* bRow = b->row;
    f.tl->DeleteNode(b);
    EXPECT_EQ(nullptr, f.tl->GetSelectedNode());
    EXPECT_FALSE(IsPluginAlive(bRow));

    // Deleting a collapsed node destroys the rows of its hidden descendants too.
    f.tl->ExpandNode(a1, 0);
    duPlugin* hidden = a1->firstChild->row;
    f.tl->DeleteNode(a1);
    EXPECT_FALSE(IsPluginAlive(hidden));
    EXPECT_EQ(L"A", f.Rows());

    // A row deleted by a handler leaves its node without a row; everything goes on.
    DeletePlugin(a->row);
    EXPECT_EQ(nullptr, a->row);
    EXPECT_EQ(0, f.tl->GetItemCount());
    // Null empties the tree: the root has no first child afterwards, not even A, which had already
    // lost its row.
    f.tl->DeleteNode(nullptr);
    EXPECT_EQ(nullptr, f.tl->GetFirstChildNode(f.tl->GetRootNode()));
}

}  // namespace
