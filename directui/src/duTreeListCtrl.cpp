/*
 * Adds a hierarchy to a list control: a tree of node records sits beside the list's rows, and the
 * list holds the rows of visible nodes while rows under collapsed ancestors live outside it.
 * Inserting, expanding and deleting must therefore keep the records and the row list in step. The
 * first child of a row is expected to be a tree list item, which draws the glyph and check box and
 * passes clicks on them to the list. The list then changes the nodes and writes the resulting
 * states back into the items.
 */
#include "duTreeListCtrl.h"
#include "duBlit.h"
#include "duButton.h"
#include "duImage.h"
#include "duLiveSet.h"
#include <deque>

namespace {

bool IsTreeListItem(duPlugin* control) { return IsTagOf(control, L"treelistitem"); }

void ClearNode(TreeListNode* n)
{
    n->row = nullptr;
    n->level = 0;
    n->expanded = 1;
    n->parent = n->nextSibling = n->firstChild = nullptr;
}

}  // namespace

// ---- duTreeListCtrl ----

duTreeListCtrl::duTreeListCtrl() : m_deleting(false) { ClearNode(&m_root); }

void DUAPI duTreeListCtrl::Destroy()
{
    // The records go first, leaving the root without children, so an OnChildDelete during the
    // release has no nodes to search.
    FreeRecords(&m_root);
    ReleaseList();
    delete this;
}

void DUAPI duTreeListCtrl::OnCreate()
{
    duListCtrl::OnCreate();
    ClearNode(&m_root);
}

// Frees the records below a node without recursion; the rows stay with the control tree.
void duTreeListCtrl::FreeRecords(TreeListNode* top)
{
    TreeListNode* n = top->firstChild;
    while (n) {
        if (n->firstChild) {
            n = n->firstChild;
            continue;
        }
        // The walk is at a leaf; moving the parent's firstChild on turns the parent into a leaf
        // once its children are gone.
        TreeListNode* up = n->parent;
        up->firstChild = n->nextSibling;
        delete n;
        n = up == top ? up->firstChild : up;
    }
}

// Returns null when the row is no longer alive or its template does not begin with a tree list
// item. Callers test for this, so nodes with such rows still work in the tree.
duTreeListItem* duTreeListCtrl::ItemOf(TreeListNode* node)
{
    duPlugin* first = node && IsPluginAlive(node->row) ? node->row->GetFirstChild() : nullptr;
    return IsTreeListItem(first) ? static_cast<duTreeListItem*>(first) : nullptr;
}

// Covers the whole tree in display order, collapsed branches included, and returns null after the
// last node.
TreeListNode* DUAPI duTreeListCtrl::GetNextNode(TreeListNode* node)
{
    if (!node)
        return nullptr;
    if (node->firstChild)
        return node->firstChild;
    for (; node && node != &m_root; node = node->parent)
        if (node->nextSibling)
            return node->nextSibling;
    return nullptr;
}

TreeListNode* DUAPI duTreeListCtrl::GetNextVisibleNode(TreeListNode* node)
{
    if (!node)
        return nullptr;
    if (node->firstChild && node->expanded)
        return node->firstChild;
    for (; node && node != &m_root; node = node->parent)
        if (node->nextSibling)
            return node->nextSibling;
    return nullptr;
}

// Counts visible nodes from the top, so the result matches the list's row index while each of them
// has its row there. A node under a collapsed ancestor is not reached and gives -1.
int DUAPI duTreeListCtrl::GetNodeRowIndex(TreeListNode* node)
{
    int index = 0;
    for (TreeListNode* n = m_root.firstChild; n; n = GetNextVisibleNode(n), ++index)
        if (n == node)
            return index;
    return -1;
}

void duTreeListCtrl::Unlink(TreeListNode* node)
{
    TreeListNode* parent = node->parent;
    if (parent->firstChild == node) {
        parent->firstChild = node->nextSibling;
    } else {
        for (TreeListNode* c = parent->firstChild; c; c = c->nextSibling)
            if (c->nextSibling == node) {
                c->nextSibling = node->nextSibling;
                break;
            }
    }
    // The parent pointer is kept; the sibling link is cut so that the node stands alone with its
    // subtree.
    node->nextSibling = nullptr;
}

TreeListNode* DUAPI duTreeListCtrl::InsertNode(TreeListNode* parent, TreeListNode* after,
                                              LPCWSTR templateName)
{
    if (!templateName)
        return nullptr;
    parent = Resolve(parent);
    TreeListNode* node = new TreeListNode;
    ClearNode(node);
    TreeListNode* prev = nullptr;
    if (after != DU_TLI_FIRST && parent->firstChild) {
        // If the given sibling is not among the children, the loop runs to its end and the node is
        // appended.
        for (TreeListNode* c = parent->firstChild; c; c = c->nextSibling) {
            prev = c;
            if (after != DU_TLI_LAST && c == after)
                break;
        }
    }
    if (prev) {
        node->nextSibling = prev->nextSibling;
        prev->nextSibling = node;
    } else {
        node->nextSibling = parent->firstChild;
        parent->firstChild = node;
    }
    node->parent = parent;
    node->level = parent->level + 1;

    // A node under a collapsed ancestor gets its row now, but the row list holds only rows of
    // visible nodes: the row is taken out again until the ancestors are expanded.
    int index = GetNodeRowIndex(node);
    node->row = InsertItem(index < 0 ? GetItemCount() : index, templateName);
    if (!node->row) {
        // Without a row the node is taken out again, so a failed insert leaves the tree as it was.
        Unlink(node);
        delete node;
        return nullptr;
    }
    if (index < 0) {
        RemoveRowAt(IndexOf(node->row));
        node->row->SetVisible(0);
        UpdateScrollBar();
    }
    if (duTreeListItem* item = ItemOf(node)) {
        item->SetLevel(node->level);
        item->SetExpanded(node->expanded);
        item->SetShowCheckBox(1);
        item->SetNode(node);
        // Comes last because the indent is computed from the level and the check box flag set
        // above.
        item->UpdateIndent();
    }
    return node;
}

// Deletes a node's subtree, children first, without recursion.
void duTreeListCtrl::FreeSubtree(TreeListNode* top)
{
    // Makes OnChildDelete skip its search while the records are being taken apart here.
    m_deleting = true;
    TreeListNode* n = top;
    for (;;) {
        while (n->firstChild)
            n = n->firstChild;
        TreeListNode* up = n->parent;
        // The top node was unlinked by the caller, so its parent's list must not be changed a
        // second time.
        if (n != top)
            up->firstChild = n->nextSibling;
        duPlugin* row = n->row;
        // The selection is cleared before its row is destroyed, so the list does not keep a
        // pointer to it.
        if (row && row == GetSelectedItem())
            SetSelected(nullptr);
        // A row in the list is deleted through the list; one hidden by a collapsed ancestor is not
        // in it and is destroyed directly.
        int index = row ? IndexOf(row) : -1;
        if (index >= 0)
            DeleteItem(index, 0);
        else if (IsPluginAlive(row))
            DeletePlugin(row);
        delete n;
        if (n == top)
            break;
        n = up;
    }
    m_deleting = false;
}

int DUAPI duTreeListCtrl::DeleteNode(TreeListNode* node)
{
    node = Resolve(node);
    if (node == &m_root) {
        // The root is a member of the control and stays; its children are detached and freed one
        // at a time.
        while (m_root.firstChild) {
            TreeListNode* child = m_root.firstChild;
            m_root.firstChild = child->nextSibling;
            child->nextSibling = nullptr;
            FreeSubtree(child);
        }
    } else {
        Unlink(node);
        FreeSubtree(node);
    }
    UpdateScrollBar();
    Relayout();
    return 1;
}

// A row deleted by someone else leaves its node without a row.
void DUAPI duTreeListCtrl::OnChildDelete(duPlugin* child)
{
    duListCtrl::OnChildDelete(child);
    if (m_deleting)
        return;
    for (TreeListNode* n = m_root.firstChild; n; n = GetNextNode(n))
        if (n->row == child)
            n->row = nullptr;
}

// Gives the first node after the whole subtree in display order, or null when the subtree is the
// last one.
TreeListNode* duTreeListCtrl::SubtreeEnd(TreeListNode* node)
{
    for (; node && node != &m_root; node = node->parent)
        if (node->nextSibling)
            return node->nextSibling;
    return nullptr;
}

int DUAPI duTreeListCtrl::ExpandNode(TreeListNode* node, int expand)
{
    if (!node || node == DU_TLI_ROOT || node == &m_root || node->expanded == expand || !node->firstChild)
        return 0;
    TreeListNode* end = SubtreeEnd(node);
    // A node that is itself hidden gives -1. Then just its flag changes, and its rows follow when
    // the ancestors are expanded.
    int at = node->row ? IndexOf(node->row) : -1;
    // Must be set before the walk below, because GetNextVisibleNode enters the children only if
    // this flag is set.
    node->expanded = expand;
    if (at >= 0 && expand) {
        // With the node at row 3 and two visible descendants, their rows go in at 4 and 5. Nested
        // nodes that are collapsed keep their own children out of the list.
        int pos = at + 1;
        for (TreeListNode* n = GetNextVisibleNode(node); n && n != end; n = GetNextVisibleNode(n))
            if (n->row)
                InsertRowAt(pos++, n->row);
    } else if (at >= 0) {
        duPlugin* stop = end ? end->row : nullptr;
        // Each removal moves the later rows up, so the index stays at + 1 until the row after the
        // subtree arrives there. Without such a row the loop runs to the end of the list.
        while (at + 1 < GetItemCount() && GetItem(at + 1) != stop) {
            GetItem(at + 1)->SetVisible(0);
            RemoveRowAt(at + 1);
        }
    }
    UpdateScrollBar();
    Relayout();
    if (duTreeListItem* item = ItemOf(node))
        item->SetExpanded(expand);
    return RedrawPlugin(this, 1);
}

TreeListNode* DUAPI duTreeListCtrl::GetSelectedNode()
{
    duPlugin* selected = GetSelectedItem();
    if (!selected)
        return nullptr;
    // Searches collapsed branches too, so a selected row that is hidden still yields its node.
    for (TreeListNode* n = m_root.firstChild; n; n = GetNextNode(n))
        if (n->row == selected)
            return n;
    return nullptr;
}

int DUAPI duTreeListCtrl::SelectNode(TreeListNode* node)
{
    if (node == &m_root || node == DU_TLI_ROOT)
        return 0;
    // A null node gives a null row, which clears the selection.
    duPlugin* row = node ? node->row : nullptr;
    duPlugin* old = GetSelectedItem();
    if (row == old)
        return 0;
    if (IsPluginAlive(row)) {
        row->SetState(2);
        RedrawPlugin(row, 1);
    }
    if (IsPluginAlive(old)) {
        old->SetState(1);
        if (old->IsVisible())
            RedrawPlugin(old, 1);
    }
    SetSelected(row);
    return 1;
}

// A node without an item counts as unchecked.
int duTreeListCtrl::CheckOf(TreeListNode* node)
{
    duTreeListItem* item = ItemOf(node);
    return item ? item->GetCheckState() : 1;
}

// 2 or 1 when every node of the group agrees with `checked`, 3 when any differs.
int duTreeListCtrl::GroupState(TreeListNode* first, int checked)
{
    for (TreeListNode* n = first; n; n = n->nextSibling)
        if ((CheckOf(n) == 2) != (checked != 0))
            return 3;
    return checked ? 2 : 1;
}

void DUAPI duTreeListCtrl::SetNodeCheck(TreeListNode* node, int checked, int redraw)
{
    if (!node || node == DU_TLI_ROOT || node == &m_root)
        return;
    int state = checked ? 2 : 1;
    // A queue replaces recursion, so deep trees do not use up the stack. The walk ignores the
    // expanded flags and sets hidden descendants as well.
    std::deque<TreeListNode*> pending(1, node);
    while (!pending.empty()) {
        TreeListNode* n = pending.front();
        pending.pop_front();
        if (duTreeListItem* item = ItemOf(n))
            item->SetCheckState(state);
        for (TreeListNode* c = n->firstChild; c; c = c->nextSibling)
            pending.push_back(c);
    }
    // Goes from the nearest ancestor upward, so each one is worked out from children that already
    // have their new state. The top-level nodes then decide the header's box.
    for (TreeListNode* up = node->parent; up && up != &m_root; up = up->parent)
        if (duTreeListItem* item = ItemOf(up))
            item->SetCheckState(GroupState(up->firstChild, checked));
    if (duHeaderCtrl* header = FindHeader()) {
        header->SetCheckState(GroupState(m_root.firstChild, checked));
        RedrawPlugin(header, 1);
    }
    if (redraw)
        RedrawPlugin(this, 1);
}

// ---- duTreeListItem ----

duTreeListItem::duTreeListItem()
    : m_level(0), m_expanded(0), m_showCheck(0), m_checkState(1), m_node(nullptr), m_indentX(0),
      m_expandSpace(0), m_indentWidth(0), m_indentHeight(0), m_checkWidth(0), m_checkHeight(0),
      m_indentSpace(0), m_checkSpace(0)
{
    m_indentStyle[0] = m_checkImage[0] = 0;
}

void DUAPI duTreeListItem::RegisterControlProperty()
{
    DeclareProperty(this, L"indentx", DU_PROPERTY_LONG, &m_indentX, 0);
    DeclareProperty(this, L"indentstyle", DU_PROPERTY_STYLEGROUP, m_indentStyle, 128);
    DeclareProperty(this, L"indentwidth", DU_PROPERTY_LONG, &m_indentWidth, 0);
    DeclareProperty(this, L"indentheight", DU_PROPERTY_LONG, &m_indentHeight, 0);
    DeclareProperty(this, L"checkboximage", DU_PROPERTY_IMAGE, m_checkImage, 128);
    DeclareProperty(this, L"checkboxwidth", DU_PROPERTY_LONG, &m_checkWidth, 0);
    DeclareProperty(this, L"checkboxheight", DU_PROPERTY_LONG, &m_checkHeight, 0);
    DeclareProperty(this, L"indentspace", DU_PROPERTY_LONG, &m_indentSpace, 0);
    DeclareProperty(this, L"checkboxspace", DU_PROPERTY_LONG, &m_checkSpace, 0);
    DeclareProperty(this, L"expandspace", DU_PROPERTY_LONG, &m_expandSpace, 0);
}

// Relative to the item's own corner and centred vertically. Level 3 with an expand space of 16 and
// an indent x of 4 starts at 2 * 16 + 4 = 36.
RECT duTreeListItem::GlyphRect() const
{
    int h = RectHeight(m_rect);
    int left = (m_level - 1) * m_expandSpace + m_indentX;
    int top = (h - m_indentHeight) / 2;
    RECT r = {left, top, left + m_indentWidth, top + m_indentHeight};
    return r;
}

RECT duTreeListItem::CheckRect() const
{
    int h = RectHeight(m_rect);
    // Builds on the glyph's right edge, so the box keeps its place whether or not the glyph is
    // drawn.
    int left = GlyphRect().right + m_indentSpace;
    int top = (h - m_checkHeight) / 2;
    RECT r = {left, top, left + m_checkWidth, top + m_checkHeight};
    return r;
}

void DUAPI duTreeListItem::UpdateIndent()
{
    duPlugin* content = GetFirstChild();
    if (!content)
        return;
    // This sum equals the left edge of CheckRect, so the two have to change together. With level
    // 2, an expand space of 16, indent x 4, glyph width 10 and indent space 2 it is 32; a box of
    // 12 with a space of 3 moves the content to 47.
    int left = (m_level - 1) * m_expandSpace + m_indentSpace + m_indentWidth + m_indentX;
    if (m_showCheck)
        left += m_checkSpace + m_checkWidth;
    content->SetPosLeft(left);
    content->Resize(nullptr);
}

// The list is two levels up, past the row. Its tag is checked before the cast, because the item
// could sit under some other control.
duTreeListCtrl* duTreeListItem::FindTreeList()
{
    duPlugin* row = GetParent();
    duPlugin* list = IsPluginAlive(row) ? row->GetParent() : nullptr;
    return IsTagOf(list, L"treelistctrl")
               ? static_cast<duTreeListCtrl*>(list)
               : nullptr;
}

void DUAPI duTreeListItem::OnMouseLDown(int x, int y)
{
    duTreeListCtrl* tree = FindTreeList();
    // The node is null until InsertNode sets it, so an item used outside a tree list ignores
    // clicks.
    if (!m_node || !tree)
        return;
    POINT p = {x - m_rect.left, y - m_rect.top};
    RECT glyph = GlyphRect(), check = CheckRect();
    if (PtInRect(&glyph, p)) {
        m_expanded = m_expanded ? 0 : 1;
        tree->ExpandNode(m_node, m_expanded);
    } else if (m_showCheck && PtInRect(&check, p)) {
        // State 3 also goes to 1, so clicking a partly checked node unchecks its whole subtree.
        m_checkState = m_checkState == 1 ? 2 : 1;
        tree->SetNodeCheck(m_node, m_checkState == 2, 1);
    }
}

void DUAPI duTreeListItem::DrawObject(HDC dc)
{
    // A node without children has no glyph, but its space stays reserved in the layout.
    if (m_node && m_node->firstChild) {
        RECT glyph = GlyphRect();
        DrawPluginStyle(this, m_indentStyle, dc, &glyph, m_expanded ? 1 : 256, nullptr, GetAlpha());
    }
    if (!m_showCheck)
        return;
    duImage* image = static_cast<duImage*>(GetPluginResource(this, m_checkImage, DU_RES_IMAGE));
    if (!image)
        return;
    RECT r = CheckRect();
    // The image holds its frames side by side, each as wide as the check box, in the order of
    // states 1, 2 and 3. For a width of 13, state 3 is copied from x = 26.
    int frame = m_checkState == 2 ? 1 : (m_checkState == 3 ? 2 : 0);
    AlphaBlit(dc, r.left, r.top, RectWidth(r), RectHeight(r), image, frame * m_checkWidth, 0, GetAlpha());
}
