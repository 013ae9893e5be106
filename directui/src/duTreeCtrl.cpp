/*
 * Shows a scrolling tree whose nodes are heap records linked under a hidden root at level 0, with
 * one fixed-height row for each node not hidden by a collapsed ancestor. Edits change the links,
 * then adjust or drop two caches: the content size and the first row in view. Painting and hit
 * testing both begin at FirstVisible and step with NextVisible, so their row geometry has to
 * agree. Mouse moves record the hot node and the part under the pointer, and button presses act on
 * that record. A notification handler may destroy the tree, so its life is checked after each one.
 */
#include "duTreeCtrl.h"
#include "duBlit.h"
#include "duFont.h"
#include "duImage.h"
#include "duLiveSet.h"
#include "duNotify.h"
#include "duOffscreen.h"
#include "duWindowHost.h"

namespace {

duTreeItem* NewItem(LPCWSTR text, LPCWSTR image)
{
    duTreeItem* item = new duTreeItem;
    item->text = text ? text : L"";
    // Zero stands for not measured yet; NodeWidth fills it in on demand.
    item->textWidth = 0;
    item->image = image ? image : L"";
    item->level = 0;
    item->expanded = 1;
    item->parent = item->nextSibling = item->firstChild = item->lastChild = nullptr;
    item->data = 0;
    item->counted = 1;
    return item;
}

// Null, DU_TVI_ROOT and the hidden root's own address all mean the root, so passing null to
// DeleteItem empties the tree.
bool IsRootHandle(duTreeItem* item, duTreeItem* root)
{
    return !item || item == DU_TVI_ROOT || item == root;
}

}  // namespace

// Keeps one memory DC with the last font selected, so measuring many nodes in the same font costs
// no DC or font changes. Returns 0 if no DC can be created.
int duTextMeter::Width(HFONT font, const std::wstring& text)
{
    if (!m_dc && !(m_dc = CreateCompatibleDC(nullptr)))
        return 0;
    if (font != m_font) {
        HGDIOBJ old = SelectObject(m_dc, font);
        // Only the first object replaced is the DC's own font; later ones are fonts of callers and
        // must not overwrite it.
        if (!m_old)
            m_old = old;
        m_font = font;
    }
    RECT r = {0, 0, 0, 0};
    DrawTextW(m_dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    return r.right - r.left;
}

void duTextMeter::Reset()
{
    if (!m_dc)
        return;
    // The DC's own font goes back before the DC is deleted, and clearing m_font makes the next
    // Width select its font again.
    if (m_old)
        SelectObject(m_dc, m_old);
    DeleteDC(m_dc);
    m_dc = nullptr;
    m_old = nullptr;
    m_font = nullptr;
}

namespace {

RECT Box(int left, int top, int width, int height)
{
    RECT r = {left, top, left + width, top + height};
    return r;
}

}  // namespace

// The size starts as valid because zero rows and zero width are right for an empty tree.
// InsertItem can then keep it up to date without a full walk.
duTreeCtrl::duTreeCtrl()
    : m_root(NewItem(L"ROOT", L"")), m_hotItem(nullptr), m_selItem(nullptr), m_itemCount(0),
      m_itemHeight(18), m_indentWidth(0), m_indentHeight(0), m_iconWidth(16), m_iconHeight(16),
      m_indentIconSpace(0), m_iconTextSpace(0), m_textColor(0), m_toolTipShown(0), m_toolTip(0),
      m_hitPart(HitRow), m_sizeValid(true), m_firstCache(nullptr), m_firstCacheIndex(0), m_measureFont(nullptr)
{
    m_itemStyle[0] = m_indentStyle[0] = m_font[0] = 0;
    m_size.cx = m_size.cy = 0;
}

duTreeCtrl::~duTreeCtrl()
{
    FreeChildren(m_root);
    delete m_root;
}

void DUAPI duTreeCtrl::RegisterControlProperty()
{
    DeclareProperty(this, L"itemstyle", DU_PROPERTY_STYLEGROUP, m_itemStyle, 128);
    DeclareProperty(this, L"font", DU_PROPERTY_FONT, m_font, 128);
    DeclareProperty(this, L"indentstyle", DU_PROPERTY_STYLEGROUP, m_indentStyle, 128);
    DeclareProperty(this, L"itemheight", DU_PROPERTY_LONG, &m_itemHeight, 0);
    DeclareProperty(this, L"indentwidth", DU_PROPERTY_LONG, &m_indentWidth, 0);
    DeclareProperty(this, L"indentheight", DU_PROPERTY_LONG, &m_indentHeight, 0);
    DeclareProperty(this, L"iconwidth", DU_PROPERTY_LONG, &m_iconWidth, 0);
    DeclareProperty(this, L"iconheight", DU_PROPERTY_LONG, &m_iconHeight, 0);
    DeclareProperty(this, L"indenticonspace", DU_PROPERTY_LONG, &m_indentIconSpace, 0);
    DeclareProperty(this, L"icontextspace", DU_PROPERTY_LONG, &m_iconTextSpace, 0);
    DeclareProperty(this, L"btooltip", DU_PROPERTY_BOOL, &m_toolTip, 0);
    duScrollView::RegisterControlProperty();
}

void DUAPI duTreeCtrl::OnCreate()
{
    // A skin's row height below 1 would make every row empty and the row arithmetic divide
    // by zero; such a value keeps the default.
    if (m_itemHeight <= 0)
        m_itemHeight = 18;
    Invalidate();
    UpdateScrollBar();
    SetCached(1);
}

// ---- the node tree ----

duTreeItem* DUAPI duTreeCtrl::InsertItem(LPCWSTR text, LPCWSTR image, duTreeItem* parent,
                                         duTreeItem* after)
{
    // Handles are not looked up, so a non-root parent has to be a live node of this tree.
    if (IsRootHandle(parent, m_root))
        parent = m_root;
    else if (!m_root->firstChild)
        return nullptr;  // a node handle while the tree is empty cannot be one of ours
    duTreeItem* item = NewItem(text, image);
    item->parent = parent;
    item->level = parent->level + 1;
    // A node counts when its whole chain of ancestors is expanded. The parent's own flag already
    // sums up the levels above it, so one step is enough.
    item->counted = parent == m_root ? 1 : (parent->counted && parent->expanded);

    duTreeItem* prev = nullptr;  // null: insert as first child
    if (after == DU_TVI_FIRST || !parent->firstChild) {
        prev = nullptr;
    } else if (after == DU_TVI_LAST) {
        prev = parent->lastChild;
    } else {
        // A null sibling, or one that belongs to another parent, falls back to appending at the
        // end.
        prev = parent->lastChild;
        if (after && after->parent == parent)
            prev = after;
    }
    if (prev) {
        item->nextSibling = prev->nextSibling;
        prev->nextSibling = item;
    } else {
        item->nextSibling = parent->firstChild;
        parent->firstChild = item;
    }
    // Having no next sibling means the node was linked at the end, which also covers the first
    // child of an empty parent.
    if (!item->nextSibling)
        parent->lastChild = item;
    ++m_itemCount;

    // The content size grows by one row; only this node's width can raise it.
    m_firstCache = nullptr;
    // Adding to the totals avoids walking the tree on each insert. With 5 rows counted, a new
    // visible node makes cy 6, while one under a collapsed parent leaves it at 5. A stale size is
    // left for GetViewSize to rebuild.
    if (m_sizeValid && item->counted) {
        m_size.cy += 1;
        int width = NodeWidth(item);
        if (width > m_size.cx)
            m_size.cx = width;
    }
    UpdateScrollBar();
    return item;
}

// Must run for a node before it is freed, so that neither the hot nor the selected pointer is left
// dangling and the count stays right.
void duTreeCtrl::Forget(duTreeItem* item)
{
    if (m_hotItem == item)
        m_hotItem = nullptr;
    if (m_selItem == item)
        m_selItem = nullptr;
    --m_itemCount;
}

// Frees every descendant, children before their parent, without recursion: trees may be far
// deeper than the stack.
void duTreeCtrl::FreeChildren(duTreeItem* parent)
{
    duTreeItem* n = parent->firstChild;
    while (n) {
        if (n->firstChild) {
            n = n->firstChild;
            continue;
        }
        // The walk has reached a leaf. Moving the parent's firstChild on makes the parent a leaf
        // itself once its last child is gone. For a parent with A (child A1) and B, the order is
        // A1, A, B.
        duTreeItem* up = n->parent;
        up->firstChild = n->nextSibling;
        Forget(n);
        delete n;
        n = up == parent ? up->firstChild : up;
    }
    parent->lastChild = nullptr;
}

int DUAPI duTreeCtrl::DeleteItem(duTreeItem* item)
{
    if (IsRootHandle(item, m_root)) {
        FreeChildren(m_root);
    } else {
        duTreeItem* parent = item->parent;
        duTreeItem* prev = nullptr;
        // Siblings are linked one way, so the predecessor has to be searched for; it stays null
        // when the node is the first child.
        for (duTreeItem* c = parent->firstChild; c && c != item; c = c->nextSibling)
            prev = c;
        if (prev)
            prev->nextSibling = item->nextSibling;
        else
            parent->firstChild = item->nextSibling;
        if (parent->lastChild == item)
            parent->lastChild = prev;
        // The node is already unlinked here, so FreeChildren can take its subtree apart without
        // touching the siblings.
        FreeChildren(item);
        Forget(item);
        delete item;
    }
    // The cached first row may be one of the freed nodes, so the caches are dropped before
    // UpdateScrollBar runs.
    Invalidate();
    UpdateScrollBar();
    return 1;
}

int DUAPI duTreeCtrl::ItemHasChildren(duTreeItem* item)
{
    if (IsRootHandle(item, m_root))
        item = m_root;
    return item->firstChild ? 1 : 0;
}

// Walks in display order through collapsed nodes as well. Starting at a node, it carries on past
// that node's subtree to the end of the tree.
duTreeItem* DUAPI duTreeCtrl::GetNextItem(duTreeItem* item)
{
    if (!item)
        return nullptr;
    if (item->firstChild)
        return item->firstChild;
    for (; item; item = item->parent)
        if (item->nextSibling)
            return item->nextSibling;
    return nullptr;
}

// Steps to the next row on display. It checks the expanded flag of the given node but not those of
// its ancestors, so the start must itself be visible, or be the root.
duTreeItem* duTreeCtrl::NextVisible(duTreeItem* item) const
{
    if (item->firstChild && item->expanded)
        return item->firstChild;
    for (; item && item != m_root; item = item->parent)
        if (item->nextSibling)
            return item->nextSibling;
    return nullptr;
}

void DUAPI duTreeCtrl::SetItemText(duTreeItem* item, LPCWSTR text)
{
    if (!item)
        return;
    item->text = text ? text : L"";
    // The old width belongs to the old text; zero makes NodeWidth measure again.
    item->textWidth = 0;
    Invalidate();
}

void DUAPI duTreeCtrl::SetItemImage(duTreeItem* item, LPCWSTR name)
{
    if (item)
        item->image = name ? name : L"";
}

// Whether each node of the subtree counts in the content size follows its ancestors'
// expanded flags; walked without recursion.
void duTreeCtrl::RecountSubtree(duTreeItem* top)
{
    for (duTreeItem* n = top->firstChild; n;) {
        duTreeItem* p = n->parent;
        // Parents are visited before their children, so the parent's flag is already up to date
        // when it is read.
        n->counted = p == m_root ? 1 : (p->counted && p->expanded);
        if (n->firstChild) {
            n = n->firstChild;
            continue;
        }
        // Climbs until a sibling is found or the top is reached, which ends the walk without
        // leaving the subtree.
        while (n != top && !n->nextSibling)
            n = n->parent;
        n = n == top ? nullptr : n->nextSibling;
    }
}

void DUAPI duTreeCtrl::ExpandItem(duTreeItem* item, int expanded)
{
    if (!item || item->expanded == expanded)
        return;
    item->expanded = expanded;
    // The size walk does not read the counted flags; InsertItem does, to decide whether a new node
    // adds a row. They must follow each change of expansion.
    RecountSubtree(item);
    Invalidate();
    UpdateScrollBar();
}

int DUAPI duTreeCtrl::SetItemData(duTreeItem* item, int value)
{
    if (!item)
        return 0;
    item->data = value;
    return 1;
}

// ---- sizes ----

void duTreeCtrl::Invalidate()
{
    m_sizeValid = false;
    m_firstCache = nullptr;
}

HFONT duTreeCtrl::MeasureFont()
{
    if (!m_measureFont) {
        duFont* font = static_cast<duFont*>(GetPluginResource(this, m_font, DU_RES_FONT));
        m_measureFont = font ? font->GetHFont() : nullptr;
    }
    // The stock font is not stored, so the skin font is looked up again on the next call and used
    // once it exists.
    return m_measureFont ? m_measureFont : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

// Gives the x where the node's text ends. Level 2 with an indent of 20, an icon of 16, no spacing
// and 50 of text gives 40 + 16 + 50 = 106.
int duTreeCtrl::NodeWidth(duTreeItem* item)
{
    if (!item->textWidth && !item->text.empty())
        item->textWidth = m_meter.Width(MeasureFont(), item->text);
    return m_indentWidth * item->level + m_indentIconSpace + m_iconWidth + m_iconTextSpace +
           item->textWidth;
}

void DUAPI duTreeCtrl::GetViewSize(SIZE* size)
{
    if (!size)
        return;
    if (!m_sizeValid) {
        m_size.cx = m_size.cy = 0;
        for (duTreeItem* n = m_root->firstChild; n; n = NextVisible(n)) {
            ++m_size.cy;
            int width = NodeWidth(n);
            if (width > m_size.cx)
                m_size.cx = width;
        }
        m_sizeValid = true;
    }
    // cy holds the number of rows, so a change of the row height needs no new walk.
    size->cx = m_size.cx;
    size->cy = m_size.cy * m_itemHeight;
}

void DUAPI duTreeCtrl::SetFont(LPCWSTR name)
{
    if (!name || !GetPluginResource(this, name, DU_RES_FONT))
        return;
    CopyName(m_font, name);
    m_measureFont = nullptr;
    // GetNextItem also reaches nodes inside collapsed branches, whose widths would otherwise still
    // be those of the old font when they are expanded.
    for (duTreeItem* n = m_root; n; n = GetNextItem(n))
        n->textWidth = 0;
    Invalidate();
    UpdateScrollBar();
    RedrawPlugin(this, 0);
}

void DUAPI duTreeCtrl::SetItemHeight(int height)
{
    // The row height is a divisor in FirstVisible, so zero and negative values are refused.
    if (height <= 0)
        return;
    m_itemHeight = height;
    m_firstCache = nullptr;
    UpdateScrollBar();
    RedrawPlugin(this, 0);
}

// ---- rows ----

duTreeItem* duTreeCtrl::FirstVisible(int* top)
{
    if (!m_itemCount || !m_root->expanded)
        return nullptr;
    int oy = GetViewOrigin().y;
    int index = oy > 0 ? oy / m_itemHeight : 0;
    duTreeItem* n;
    int at;
    // Rows can be walked forward only, so the cached row helps when the target is at or below it.
    // Scrolling up starts again from the first row.
    if (m_firstCache && m_firstCacheIndex <= index) {
        n = m_firstCache;
        at = m_firstCacheIndex;
    } else {
        n = NextVisible(m_root);
        at = 0;
    }
    for (; n && at < index; ++at)
        n = NextVisible(n);
    if (!n)
        return nullptr;
    m_firstCache = n;
    m_firstCacheIndex = index;
    *top = index * m_itemHeight - oy;
    return n;
}

// Takes a point in the coordinates of m_rect and returns a row rectangle relative to the control.
// Rows are as wide as the content, so a point to the right of the widest node hits nothing.
bool duTreeCtrl::RowAt(int x, int y, Row* row)
{
    int px = x - m_rect.left, py = y - m_rect.top;
    int top = 0;
    duTreeItem* n = FirstVisible(&top);
    if (!n)
        return false;
    SIZE content;
    GetViewSize(&content);
    int ox = GetViewOrigin().x;
    int height = RectHeight(m_rect);
    for (; n && top < height; n = NextVisible(n), top += m_itemHeight) {
        RECT r = {-ox, top, -ox + content.cx, top + m_itemHeight};
        POINT p = {px, py};
        if (PtInRect(&r, p)) {
            row->item = n;
            row->rect = r;
            return true;
        }
    }
    return false;
}

duTreeItem* DUAPI duTreeCtrl::HitTest(const POINT* point)
{
    Row row;
    return point && RowAt(point->x, point->y, &row) ? row.item : nullptr;
}

// ---- mouse ----

void duTreeCtrl::HideTip()
{
    if (duWindowHost* host = GetWindowHost(m_hwnd))
        host->HideToolTip();
    m_toolTipShown = 0;
}

void DUAPI duTreeCtrl::SetToolTip(int value)
{
    m_toolTip = value;
    if (value && m_toolTipShown)
        HideTip();
}

void DUAPI duTreeCtrl::OnMouseMove(int x, int y)
{
    Row row = {nullptr, {0, 0, 0, 0}};
    // A miss leaves row.item null, so the comparison below also clears the hot node when the
    // pointer leaves the rows.
    bool hit = RowAt(x, y, &row);
    if (row.item != m_hotItem) {
        m_hotItem = row.item;
        RedrawPlugin(this, 0);
        if (m_toolTipShown)
            HideTip();
    }
    m_hitPart = HitRow;
    if (!hit) {
        if (m_toolTipShown)
            HideTip();
        return;
    }
    POINT p = {x - m_rect.left, y - m_rect.top};
    const RECT& r = row.rect;
    // Level 1 starts at the left edge, so level 3 with an indent of 20 is moved by 40. These boxes
    // must match those in DrawRow, or clicks would land beside what is painted.
    int d = (row.item->level - 1) * m_indentWidth;
    RECT expander = Box(r.left + d, r.top + (m_itemHeight - m_indentHeight) / 2, m_indentWidth,
                        m_indentHeight);
    int iconLeft = r.left + d + m_indentWidth + m_indentIconSpace;
    RECT icon = Box(iconLeft, r.top + (m_itemHeight - m_iconHeight) / 2, m_iconWidth, m_iconHeight);
    RECT text = {iconLeft + m_iconWidth + m_iconTextSpace, r.top, r.right, r.bottom};
    if (row.item->firstChild && PtInRect(&expander, p))
        m_hitPart = HitExpander;
    if (PtInRect(&icon, p))
        m_hitPart = HitIcon;
    if (PtInRect(&text, p))
        m_hitPart = HitText;
}

void DUAPI duTreeCtrl::OnMouseLeave(int, int)
{
    if (m_hotItem) {
        m_hotItem = nullptr;
        RedrawPlugin(this, 0);
    }
    m_hitPart = HitRow;
}

// The hot node and hit part of the last move decide: the host moves the mouse to every
// button message's point first.
void duTreeCtrl::Press(int code)
{
    bool changed = false;
    if (m_hotItem && m_hitPart == HitExpander) {
        ExpandItem(m_hotItem, m_hotItem->expanded ? 0 : 1);
        changed = true;
    }
    if (m_selItem != m_hotItem)
        changed = true;
    // A press outside the rows has a null hot node, so it clears the selection and sends no
    // notification.
    m_selItem = m_hotItem;
    if (m_selItem) {
        NotifyUser(this, code, static_cast<int>(reinterpret_cast<INT_PTR>(m_selItem)), m_hitPart);
        if (!IsPluginAlive(this))
            return;  // the handler destroyed the tree
    }
    if (changed)
        RedrawPlugin(this, 0);
}

void DUAPI duTreeCtrl::OnMouseLDown(int, int) { Press(DUM_TREEITEMCLICK); }
void DUAPI duTreeCtrl::OnMouseRDown(int, int) { Press(DUM_TREEITEMRBTNCLICK); }

// Here a double click anywhere on a row with children toggles it, whichever part was hit.
void DUAPI duTreeCtrl::OnMouseDbClick(int, int)
{
    bool changed = m_selItem != m_hotItem;
    m_selItem = m_hotItem;
    if (m_selItem && m_selItem->firstChild) {
        ExpandItem(m_selItem, m_selItem->expanded ? 0 : 1);
        changed = true;
    }
    if (m_selItem) {
        NotifyUser(this, DUM_TREEITEMDBCLICK, static_cast<int>(reinterpret_cast<INT_PTR>(m_selItem)), 0);
        if (!IsPluginAlive(this))
            return;
    }
    if (changed)
        RedrawPlugin(this, 0);
}

void DUAPI duTreeCtrl::OnMouseHover(int, int)
{
    if (!m_hotItem)
        return;
    NotifyUser(this, DUM_TREEITEMHOVER, static_cast<int>(reinterpret_cast<INT_PTR>(m_hotItem)),
               m_hitPart);
    // The handler may have deleted the node (which clears the hot node) or the whole tree.
    if (!IsPluginAlive(this) || !m_hotItem || !m_toolTip || m_toolTipShown)
        return;
    if (duWindowHost* host = GetWindowHost(m_hwnd))
        host->ShowToolTip(m_hotItem->text.c_str());
    // Keeps later hovers from showing the tip again until HideTip clears the flag.
    m_toolTipShown = 1;
}

// ---- drawing ----

void duTreeCtrl::DrawRow(HDC dc, duTreeItem* item, const RECT& r)
{
    int alpha = GetAlpha();
    // Selection wins over hovering, so a selected row looks the same under the pointer.
    int state = item == m_selItem ? DU_STATE_PRESS : (item == m_hotItem ? DU_STATE_OVER : DU_STATE_NORMAL);
    DrawPluginStyle(this, m_itemStyle, dc, &r, state, nullptr, alpha);
    int d = (item->level - 1) * m_indentWidth;
    if (item->firstChild) {
        RECT expander = Box(r.left + d, r.top + (m_itemHeight - m_indentHeight) / 2,
                            m_indentWidth, m_indentHeight);
        DrawPluginStyle(this, m_indentStyle, dc, &expander,
                        item->expanded ? DU_STATE_NORMAL : DU_STATE_CHECKED, nullptr, alpha);
    }
    int iconLeft = r.left + d + m_indentWidth + m_indentIconSpace;
    // The icon's space is kept even when a node has no image, so texts on the same level line up.
    if (!item->image.empty())
        if (duImage* image = static_cast<duImage*>(GetPluginResource(this, item->image.c_str(), DU_RES_IMAGE)))
            AlphaBlit(dc, iconLeft, r.top + (m_itemHeight - m_iconHeight) / 2, m_iconWidth,
                      m_iconHeight, image, 0, 0, alpha);
    if (!item->text.empty()) {
        RECT text = {iconLeft + m_iconWidth + m_iconTextSpace, r.top, r.right, r.bottom};
        duFont* font = static_cast<duFont*>(GetPluginResource(this, m_font, DU_RES_FONT));
        DrawAlphaText(dc, font, m_textColor, item->text.c_str(), static_cast<int>(item->text.size()),
                      &text, DU_TEXT_VCENTER | DU_TEXT_SINGLELINE);
    }
}

// Paints background and rows into an offscreen buffer and blends it back in one step. Buffer
// coordinates start at the control's corner, and a first row with a negative top is clipped by the
// buffer's edge.
void DUAPI duTreeCtrl::DrawObject(HDC dc)
{
    int w = RectWidth(m_rect), h = RectHeight(m_rect);
    duOffscreen buffer(dc, w, h, true);
    if (!buffer.ok())
        return;
    RECT whole = {0, 0, w, h};
    DrawPluginStyle(this, GetStyle(), buffer.dc(), &whole, GetState(), nullptr, GetAlpha());
    int top = 0;
    duTreeItem* n = FirstVisible(&top);
    int ox = GetViewOrigin().x;
    RECT view = GetViewRect();
    for (; n && top < h; n = NextVisible(n), top += m_itemHeight) {
        RECT row = {-ox, top, view.right, top + m_itemHeight};
        DrawRow(buffer.dc(), n, row);
    }
    buffer.BlendBack();
}
