// A list control whose rows belong to the nodes of a tree: expanding a node shows the rows of
// its descendants, and check states spread down to descendants and up to ancestors and the
// header's box. Each row starts with a tree-list item that draws the glyph and the check box.
#pragma once
#include "duListCtrl.h"

// These three values are markers, not addresses of nodes, and must be compared before anything
// reads through them. Resolve turns DU_TLI_ROOT into the root record but returns the other two
// unchanged.
#define DU_TLI_ROOT reinterpret_cast<TreeListNode*>(static_cast<ULONG_PTR>(0xFFFF0000))
#define DU_TLI_FIRST reinterpret_cast<TreeListNode*>(static_cast<ULONG_PTR>(0xFFFF0001))
#define DU_TLI_LAST reinterpret_cast<TreeListNode*>(static_cast<ULONG_PTR>(0xFFFF0002))

class duTreeListItem;

// Children hang on firstChild and continue through nextSibling. There is no link to the previous
// sibling, so finding a node's predecessor, as taking it out of the chain requires, means walking
// from parent->firstChild.
struct TreeListNode {
    duPlugin* row;
    int level;
    int expanded;
    TreeListNode* parent;
    TreeListNode* nextSibling;
    TreeListNode* firstChild;
};

class duTreeListCtrl : public duListCtrl {
public:
    duTreeListCtrl();
    void DUAPI Destroy() override;
    void DUAPI RegisterControlProperty() override { duListCtrl::RegisterControlProperty(); }
    void DUAPI OnCreate() override;
    void DUAPI OnChildDelete(duPlugin* child) override;

    // The root is a member of the control, so this is never null, lives as long as the control and
    // must not be freed by the caller.
    virtual TreeListNode* DUAPI GetRootNode() { return &m_root; }
    virtual TreeListNode* DUAPI InsertNode(TreeListNode* parent, TreeListNode* after, LPCWSTR templateName);
    virtual int DUAPI DeleteNode(TreeListNode* node);
    virtual int DUAPI GetNodeRowIndex(TreeListNode* node);
    virtual TreeListNode* DUAPI GetNextNode(TreeListNode* node);
    virtual int DUAPI ExpandNode(TreeListNode* node, int expand);
    virtual TreeListNode* DUAPI GetNextVisibleNode(TreeListNode* node);
    virtual TreeListNode* DUAPI GetSelectedNode();
    virtual int DUAPI SelectNode(TreeListNode* node);
    // This getter and the four after it accept null but skip Resolve: pass GetRootNode() for the
    // root, since DU_TLI_ROOT would be read as a real address.
    virtual duPlugin* DUAPI GetNodeItem(TreeListNode* node) { return node ? node->row : nullptr; }
    virtual int DUAPI IsNodeExpanded(TreeListNode* node) { return node ? node->expanded : 0; }
    virtual TreeListNode* DUAPI GetParentNode(TreeListNode* node) { return node ? node->parent : nullptr; }
    virtual TreeListNode* DUAPI GetNextSiblingNode(TreeListNode* node) { return node ? node->nextSibling : nullptr; }
    virtual TreeListNode* DUAPI GetFirstChildNode(TreeListNode* node) { return node ? node->firstChild : nullptr; }
    virtual void DUAPI SetNodeCheck(TreeListNode* node, int checked, int redraw);

protected:
    ~duTreeListCtrl() {}

private:
    // Null and DU_TLI_ROOT both name the root, so a method that starts here can treat top-level
    // nodes like the children of any other node.
    TreeListNode* Resolve(TreeListNode* node) { return !node || node == DU_TLI_ROOT ? &m_root : node; }
    static duTreeListItem* ItemOf(TreeListNode* node);
    static int CheckOf(TreeListNode* node);
    static int GroupState(TreeListNode* first, int checked);
    TreeListNode* SubtreeEnd(TreeListNode* node);
    void Unlink(TreeListNode* node);
    void FreeSubtree(TreeListNode* node);
    void FreeRecords(TreeListNode* node);

    TreeListNode m_root;
    bool m_deleting;  // rows deleted by the tree itself need no search for their node
};

class duTreeListItem : public duPlugin {
public:
    duTreeListItem();
    // The destructor is protected, so an item must live on the heap and outside code frees it
    // through Destroy; the pointer is dead after the call.
    void DUAPI Destroy() override { delete this; }
    void DUAPI OnMouseLDown(int x, int y) override;
    void DUAPI RegisterControlProperty() override;
    void DUAPI OnCreate() override {}
    void DUAPI DrawObject(HDC dc) override;

    virtual int DUAPI GetLevel() { return m_level; }
    // Storing the level neither recomputes the indent nor redraws; UpdateIndent and a repaint are
    // separate calls.
    virtual void DUAPI SetLevel(int v) { m_level = v; }
    virtual int DUAPI IsExpanded() { return m_expanded; }
    virtual void DUAPI SetExpanded(int v) { m_expanded = v; }
    virtual int DUAPI IsShowCheckBox() { return m_showCheck; }
    virtual void DUAPI SetShowCheckBox(int v) { m_showCheck = v; }
    virtual int DUAPI GetCheckState() { return m_checkState; }
    virtual void DUAPI SetCheckState(int v) { m_checkState = v; }
    virtual TreeListNode* DUAPI GetNode() { return m_node; }
    // Just the pointer is kept. The item does not own the record, so a freed node must not stay
    // set here.
    virtual void DUAPI SetNode(TreeListNode* node) { m_node = node; }
    virtual void DUAPI UpdateIndent();

protected:
    ~duTreeListItem() {}

private:
    RECT GlyphRect() const;
    RECT CheckRect() const;
    duTreeListCtrl* FindTreeList();

    int m_level;
    int m_expanded;
    int m_showCheck;
    int m_checkState;
    TreeListNode* m_node;
    int m_indentX;
    wchar_t m_indentStyle[128];
    int m_expandSpace;
    int m_indentWidth;
    int m_indentHeight;
    wchar_t m_checkImage[128];
    int m_checkWidth;
    int m_checkHeight;
    int m_indentSpace;
    int m_checkSpace;
};
