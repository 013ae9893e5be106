/*
 * Scrolls a list of rows built from a template under a header whose columns set the cells' widths.
 * The list and the header find each other by name, and a column dragged in the header is stored
 * there first and then passed to the list's rows. The list keeps its rows in order with their
 * total height, and remembers the row at the top of the view with its distance from the start of
 * the content. Scrolling walks from that row, hides the rows and shows again those inside the
 * view. A message hook drives hover, selection and the wheel.
 */
#include "duListCtrl.h"
#include "duBlit.h"
#include "duDebug.h"
#include "duImage.h"
#include "duLiveSet.h"
#include "duNotify.h"
#include "duOffscreen.h"
#include "duStyleGroup.h"
#include "duWindowHost.h"
#include <algorithm>

// The callers static_cast the result, so the class name must match exactly. An empty name, a
// missing control or another class gives null.
duPlugin* FindPluginOfClass(duPlugin* from, LPCWSTR name, LPCWSTR className)
{
    if (!IsPluginAlive(from) || !name || !name[0])
        return nullptr;
    duPlugin* found = from->FindPlugin(name);
    if (!IsPluginAlive(found) || lstrcmpW(found->GetPluginClass(), className) != 0)
        return nullptr;
    return found;
}

// ---- duListCtrl ----

duListCtrl::duListCtrl()
    : m_rowCounter(0), m_selected(nullptr), m_hovered(nullptr), m_firstIndex(0), m_firstOffset(0),
      m_totalHeight(0), m_pressedInside(0)
{
    m_headerName[0] = 0;
}

// The rows are controls of the tree and go with it; the list only forgets them.
void duListCtrl::ReleaseList() { RemoveMessageHook(this); }

void DUAPI duListCtrl::Destroy()
{
    ReleaseList();
    delete this;
}

void DUAPI duListCtrl::RegisterControlProperty()
{
    DeclareProperty(this, L"headerctrl", DU_PROPERTY_STRING, m_headerName, 128);
    duScrollView::RegisterControlProperty();
}

void DUAPI duListCtrl::OnCreate()
{
    duScrollView::OnCreate();
    AddMessageHook(this);
}

duHeaderCtrl* duListCtrl::FindHeader()
{
    return static_cast<duHeaderCtrl*>(FindPluginOfClass(this, m_headerName, L"duHeaderCtrl"));
}

void DUAPI duListCtrl::GetViewSize(SIZE* size)
{
    if (!size)
        return;
    duHeaderCtrl* header = FindHeader();
    size->cx = header ? header->GetTotalWidth() : 0;
    size->cy = m_totalHeight;
}

int duListCtrl::RowHeight(duPlugin* row)
{
    RECT r;
    row->GetRect(&r);
    return RectHeight(r);
}

int duListCtrl::IndexOf(duPlugin* row) const
{
    std::vector<duPlugin*>::const_iterator it = std::find(m_rows.begin(), m_rows.end(), row);
    return it == m_rows.end() ? -1 : static_cast<int>(it - m_rows.begin());
}

void duListCtrl::InsertRowAt(int index, duPlugin* row)
{
    m_rows.insert(m_rows.begin() + index, row);
    m_totalHeight += RowHeight(row);
    if (index < m_firstIndex) {
        ++m_firstIndex;
        m_firstOffset += RowHeight(row);
    }
}

void duListCtrl::RemoveRowAt(int index)
{
    // Measured before the erase, so the row must still exist. m_totalHeight stays right only while
    // a row keeps the height it had when added.
    int h = RowHeight(m_rows[index]);
    // A row above the view goes: with rows of 20, first index 5 and offset 100, removing index 2
    // gives 4 and 80, still the same first row.
    if (index < m_firstIndex) {
        --m_firstIndex;
        m_firstOffset -= h;
    }
    m_totalHeight -= h;
    m_rows.erase(m_rows.begin() + index);
    if (m_firstIndex > static_cast<int>(m_rows.size()))
        m_firstIndex = static_cast<int>(m_rows.size());
}

duPlugin* DUAPI duListCtrl::InsertItem(int index, LPCWSTR templateName)
{
    int count = GetItemCount();
    if (index == -1)
        index = count;
    if (index < 0 || index > count || !templateName)
        return nullptr;
    duPlugin* templ = FindPlugin(templateName);
    duWindowHost* host = GetWindowHost(m_hwnd);
    if (!IsPluginAlive(templ) || !host)
        return nullptr;
    // m_rowCounter counts the rows created and is not lowered by a deletion, so a number is not
    // given out again.
    duPlugin* row = host->CreateFromTemplate(templ, this, nullptr, m_rowCounter);
    if (!row)
        return nullptr;
    ++m_rowCounter;
    row->SetVisible(0);
    m_rows.insert(m_rows.begin() + index, row);
    m_totalHeight += RowHeight(row);
    if (index < m_firstIndex) {
        // The rows above the view changed: find again the row that holds the view's top.
        int y = 0, pos = VertPos();
        // The scroll position is kept, so the content slides down under it: with rows of 20 and
        // position 50, inserting at 0 again gives index 2 and offset 40, but that is now the
        // former second row.
        m_firstIndex = 0;
        m_firstOffset = 0;
        for (size_t i = 0; i < m_rows.size(); ++i) {
            int h = RowHeight(m_rows[i]);
            if (pos >= y && pos < y + h) {
                m_firstIndex = static_cast<int>(i);
                m_firstOffset = y;
                break;
            }
            y += h;
        }
    }
    UpdateScrollBar();
    // Offset 40 at position 50 gives -10: the first row starts 10 above the view.
    PlaceRows(m_firstOffset - VertPos());
    return row;
}

duPlugin* DUAPI duListCtrl::GetItem(int index)
{
    return index >= 0 && index < GetItemCount() ? m_rows[index] : nullptr;
}

int DUAPI duListCtrl::SwapItems(int a, int b)
{
    if (a == b || !GetItem(a) || !GetItem(b))
        return 0;
    std::swap(m_rows[a], m_rows[b]);
    return 1;
}

void duListCtrl::PlaceRows(int y)
{
    int height = RectHeight(m_rect);
    // With a height of 100, a start at -10 and rows of 40, the tops are -10, 30 and 70, and the
    // next, 110, ends the loop. Rows past the bottom are not hidden here; ScrollVert hides them
    // all beforehand.
    for (size_t i = m_firstIndex; i < m_rows.size(); ++i) {
        duPlugin* row = m_rows[i];
        int h = RowHeight(row);
        row->SetPosTop(y);
        row->Resize(nullptr);
        row->SetVisible(1);
        y += h;
        if (y >= height)
            break;
    }
}

// Cells take the width of the column at their position; cells beyond the columns keep theirs.
void duListCtrl::SizeCells(duPlugin* row, const std::vector<int>& widths, int total, int sep)
{
    // The header spaces its columns by width plus separator, so a cell takes both and stays under
    // its column: 100 and 4 make 104.
    row->SetPosWidth(total);
    size_t i = 0;
    for (duPlugin* cell = row->GetFirstChild(); cell && i < widths.size(); cell = cell->GetNextSibling(), ++i)
        cell->SetPosWidth(widths[i] + sep);
}

void duListCtrl::Relayout()
{
    for (duPlugin* row : m_rows)
        row->SetVisible(0);
    if (m_rows.empty()) {
        m_firstIndex = m_firstOffset = 0;
        return;
    }
    duHeaderCtrl* header = FindHeader();
    if (!header || !header->GetColumnCount())
        return;
    std::vector<int> widths = header->ColumnWidths();
    int total = header->GetTotalWidth(), sep = header->GetSepWidth();
    int height = RectHeight(m_rect);
    int y = -VertPos();
    bool first = true;
    for (size_t i = 0; i < m_rows.size() && y < height; ++i) {
        duPlugin* row = m_rows[i];
        int h = RowHeight(row);
        // y is now the row's bottom. At position 50 with rows of 20 the bottoms are -30, -10 and
        // 10, so index 2 is first and its offset is 10 - 20 + 50 = 40. A row ending exactly at the
        // top edge counts as first too.
        y += h;
        if (y < 0)
            continue;
        if (first) {
            m_firstIndex = static_cast<int>(i);
            m_firstOffset = y - h + VertPos();
            first = false;
        }
        row->SetVisible(1);
        SizeCells(row, widths, total, sep);
        row->SetPosTop(y - h);
        row->Resize(nullptr);
    }
}

void DUAPI duListCtrl::ScrollVert(int delta)
{
    if (m_rows.empty())
        return;
    for (duPlugin* row : m_rows)
        row->SetVisible(0);
    // A deletion can leave the index one past the last row. The walk then starts over from the
    // top.
    if (m_firstIndex >= GetItemCount()) {
        m_firstIndex = 0;
        m_firstOffset = 0;
    }
    // a is the distance from the top of the remembered first row to the new top of the view, with
    // VertPos still holding the old position. With rows of 20, position 50, first index 2 and
    // offset 40, a delta of 30 gives a = 40.
    int a = delta + VertPos() - m_firstOffset;
    if (a >= RowHeight(m_rows[m_firstIndex])) {
        // Down: 40 uses up rows 2 and 3 and raises the offset to 80. Row 4 would make a negative,
        // so its height is given back, and a = 0 is the distance into it.
        int i = m_firstIndex;
        for (; i < GetItemCount(); ++i) {
            int h = RowHeight(m_rows[i]);
            a -= h;
            if (a < 0) {
                a += h;
                break;
            }
            m_firstOffset += h;
        }
        m_firstIndex = i;
    } else if (a < 0) {
        // Up: a delta of -30 gives a = -20. Adding row 1 brings it to 0, so that row is first with
        // offset 20.
        int i = m_firstIndex - 1;
        for (; i >= 0; --i) {
            int h = RowHeight(m_rows[i]);
            m_firstOffset -= h;
            a += h;
            if (a >= 0)
                break;
        }
        if (i < 0)
            m_firstIndex = m_firstOffset = a = 0;
        else
            m_firstIndex = i;
    }
    PlaceRows(-a);
}

void DUAPI duListCtrl::ScrollHorz(int pos)
{
    // Rows and header take the same shift, which keeps cells under their columns.
    for (duPlugin* row : m_rows)
        row->SetPosLeft(-pos);
    if (duHeaderCtrl* header = FindHeader()) {
        header->SetScrollOffset(pos);
        RedrawPlugin(header, 1);
    }
    // The qualified call skips this class's own Resize, which would run the vertical pass as well.
    duPlugin::Resize(nullptr);
}

void DUAPI duListCtrl::OnVScroll(int code, int pos)
{
    // Has to run before the base call: the move is the difference to VertPos, which would be zero
    // once the new position is stored.
    if (code >= 1 && code <= 7 && pos != VertPos())
        ScrollVert(pos - VertPos());
    duScrollView::OnVScroll(code, pos);  // stores the position and redraws, or traces a bad code
}

void DUAPI duListCtrl::OnHScroll(int code, int pos)
{
    if (code >= 1 && code <= 7 && pos != GetViewOrigin().x)
        ScrollHorz(pos);
    duScrollView::OnHScroll(code, pos);
}

void DUAPI duListCtrl::Resize(const RECT* frame)
{
    duScrollView::Resize(frame);
    // A move by 0 changes no position but picks the rows to show again for the new height.
    if (!m_rows.empty())
        ScrollVert(0);
}

void DUAPI duListCtrl::ApplyColumnWidths()
{
    duHeaderCtrl* header = FindHeader();
    if (!header || !header->GetColumnCount())
        return;
    std::vector<int> widths = header->ColumnWidths();
    int total = header->GetTotalWidth(), sep = header->GetSepWidth();
    // Hidden rows are sized too, because scrolling only places and shows rows and leaves the
    // cells' widths alone.
    for (duPlugin* row : m_rows)
        SizeCells(row, widths, total, sep);
    duPlugin::Resize(nullptr);
    ScrollVert(0);
}

void DUAPI duListCtrl::SetColumnWidth(int column, int width)
{
    duHeaderCtrl* header = FindHeader();
    if (!header)
        return;
    // The header stores the new width before it calls here, so this total already includes it and
    // only one cell per row has to change.
    int total = header->GetTotalWidth(), sep = header->GetSepWidth();
    for (duPlugin* row : m_rows) {
        row->SetPosWidth(total);
        int i = 0;
        for (duPlugin* cell = row->GetFirstChild(); cell; cell = cell->GetNextSibling(), ++i)
            if (i == column) {
                cell->SetPosWidth(width + sep);
                break;
            }
    }
    duPlugin::Resize(nullptr);
    UpdateScrollBar();
    RedrawPlugin(this, 1);
}

int DUAPI duListCtrl::DeleteItem(int index, int)
{
    if (!GetItem(index))
        return 0;
    duPlugin* row = m_rows[index];
    // The row leaves m_rows before it is deleted. If OnChildDelete runs for it, IndexOf gives -1
    // and its height is not subtracted twice.
    RemoveRowAt(index);
    UpdateScrollBar();
    if (m_selected == row)
        m_selected = nullptr;
    if (m_hovered == row)
        m_hovered = nullptr;
    DeletePlugin(row);
    Relayout();
    return 1;
}

// A row deleted by someone else (an application handler, say) leaves the row list at once, so
// that nothing here touches it afterwards.
void DUAPI duListCtrl::OnChildDelete(duPlugin* child)
{
    int index = IndexOf(child);
    if (index >= 0)
        RemoveRowAt(index);
    if (m_selected == child)
        m_selected = nullptr;
    if (m_hovered == child)
        m_hovered = nullptr;
}

void DUAPI duListCtrl::ResetScroll()
{
    duScrollView::OnVScroll(0, 0);
    m_firstIndex = m_firstOffset = 0;
    if (IsPluginAlive(m_hovered)) {
        m_hovered->SetState(1);
        RedrawPlugin(m_hovered, 1);
    }
    m_hovered = nullptr;
    UpdateScrollBar();
    PlaceRows(0);
}

int DUAPI duListCtrl::GetSelectedIndex() { return m_selected ? IndexOf(m_selected) : -1; }

void DUAPI duListCtrl::SetSelectedIndex(int index)
{
    duPlugin* row = GetItem(index);
    if (!row)
        return;
    // The old row is reset before the new one is set, so choosing the selected row again leaves it
    // marked. Hidden rows change state too and need no redraw.
    if (IsPluginAlive(m_selected)) {
        m_selected->SetState(1);
        if (m_selected->IsVisible())
            RedrawPlugin(m_selected, 1);
    }
    row->SetState(2);
    m_selected = row;
    if (row->IsVisible())
        RedrawPlugin(row, 1);
}

// ---- mouse, seen as a message hook ----

duPlugin* duListCtrl::RowAt(int x, int y)
{
    POINT p = {x, y};
    for (size_t i = m_firstIndex; i < m_rows.size(); ++i) {
        duPlugin* row = m_rows[i];
        if (!row)
            continue;
        RECT r;
        row->GetRect(&r);
        if (r.top >= m_rect.bottom)
            break;
        if (PtInRect(&r, p))
            return row;
    }
    return nullptr;
}

bool duListCtrl::Unhover()
{
    // The selected row keeps its look even when it was the hovered one. False tells the caller
    // that nothing was changed.
    if (!IsPluginAlive(m_hovered) || m_hovered == m_selected)
        return false;
    m_hovered->SetState(1);
    duPlugin* was = m_hovered;
    m_hovered = nullptr;
    RedrawPlugin(was, 1);
    return true;
}

bool duListCtrl::InShownBar(LPCWSTR name, POINT p)
{
    duPlugin* bar = FindScrollBar(this, name);
    if (!bar || !bar->IsVisible())
        return false;
    RECT r;
    bar->GetRect(&r);
    return PtInRect(&r, p) != 0;
}

int DUAPI duListCtrl::OnHookMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_LBUTTONDOWN && message != WM_MOUSEMOVE && message != WM_MOUSEWHEEL)
        return 0;
    if (!IsPluginShown(this)) {
        m_pressedInside = 0;
        return 0;
    }
    POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    bool inside = PtInRect(&m_rect, p) != 0;
    // A bar can cover part of the list's rectangle, so a point on one must not count as a row.
    bool onBar = InShownBar(GetVertScrollBar(), p) || InShownBar(GetHorzScrollBar(), p);
    if (message == WM_LBUTTONDOWN) {
        m_pressedInside = inside && !onBar;
        if (!m_pressedInside)
            return 0;
        duPlugin* row = RowAt(p.x, p.y);
        if (!row || row == m_selected)
            return 0;
        if (IsPluginAlive(m_selected)) {
            m_selected->SetState(1);
            RedrawPlugin(m_selected, 1);
        }
        row->SetState(4);
        m_selected = row;
        RedrawPlugin(row, 1);
    } else if (message == WM_MOUSEMOVE) {
        if (!inside || onBar) {
            Unhover();
            return 0;
        }
        duPlugin* row = RowAt(p.x, p.y);
        if (!row || row == m_selected) {
            if (Unhover())
                RedrawPlugin(this, 1);
        } else if (row != m_hovered) {
            // If the hovered row has since been selected, Unhover leaves it as it is, and
            // m_hovered simply moves on to the new row.
            Unhover();
            row->SetState(2);
            m_hovered = row;
            RedrawPlugin(this, 1);
        }
    } else if (m_pressedInside) {
        duScroll* bar = FindScrollBar(this, GetVertScrollBar());
        if (bar && bar->IsVisible())
            bar->OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), p.x, p.y);
    }
    return 0;
}

// ---- duHeaderCtrl ----

duHeaderCtrl::duHeaderCtrl()
    : m_hot(nullptr), m_resizing(0), m_sepIndex(-1), m_widthAtPress(0), m_scrollOffset(0),
      m_checkState(1), m_borderWidth(1), m_itemIconX(0), m_itemIconY(0), m_itemIconWidth(0),
      m_itemIconHeight(0), m_sortX(0), m_sortY(0), m_sortWidth(0), m_sortHeight(0), m_sepWidth(0),
      m_showCheck(0), m_checkX(0), m_checkY(0), m_checkWidth(0), m_checkHeight(0)
{
    m_press.x = m_press.y = 0;
    m_itemStyle[0] = m_sortStyle[0] = m_sepImage[0] = m_checkImage[0] = m_listName[0] = 0;
}

duHeaderCtrl::~duHeaderCtrl()
{
    // The header owns its columns; m_hot only points at one of them.
    for (HeaderColumn* c : m_columns)
        delete c;
}

void DUAPI duHeaderCtrl::RegisterControlProperty()
{
    DeclareProperty(this, L"borderwidth", DU_PROPERTY_LONG, &m_borderWidth, 0);
    DeclareProperty(this, L"itemstyle", DU_PROPERTY_STYLEGROUP, m_itemStyle, 128);
    DeclareProperty(this, L"itemiconx", DU_PROPERTY_LONG, &m_itemIconX, 0);
    DeclareProperty(this, L"itemicony", DU_PROPERTY_LONG, &m_itemIconY, 0);
    DeclareProperty(this, L"itemiconwidth", DU_PROPERTY_LONG, &m_itemIconWidth, 0);
    DeclareProperty(this, L"itemiconheight", DU_PROPERTY_LONG, &m_itemIconHeight, 0);
    DeclareProperty(this, L"sortstyle", DU_PROPERTY_STYLEGROUP, m_sortStyle, 128);
    DeclareProperty(this, L"sortx", DU_PROPERTY_LONG, &m_sortX, 0);
    DeclareProperty(this, L"sorty", DU_PROPERTY_LONG, &m_sortY, 0);
    DeclareProperty(this, L"sortwidth", DU_PROPERTY_LONG, &m_sortWidth, 0);
    DeclareProperty(this, L"sortheight", DU_PROPERTY_LONG, &m_sortHeight, 0);
    DeclareProperty(this, L"sepimage", DU_PROPERTY_IMAGE, m_sepImage, 128);
    DeclareProperty(this, L"sepwidth", DU_PROPERTY_LONG, &m_sepWidth, 0);
    DeclareProperty(this, L"showcheckbox", DU_PROPERTY_BOOL, &m_showCheck, 0);
    DeclareProperty(this, L"checkboxx", DU_PROPERTY_LONG, &m_checkX, 0);
    DeclareProperty(this, L"checkboxy", DU_PROPERTY_LONG, &m_checkY, 0);
    DeclareProperty(this, L"checkboxwidth", DU_PROPERTY_LONG, &m_checkWidth, 0);
    DeclareProperty(this, L"checkboxheight", DU_PROPERTY_LONG, &m_checkHeight, 0);
    DeclareProperty(this, L"checkboximage", DU_PROPERTY_IMAGE, m_checkImage, 128);
    DeclareProperty(this, L"listctrl", DU_PROPERTY_STRING, m_listName, 128);
}

int DUAPI duHeaderCtrl::InsertColumn(int index, LPCWSTR caption, int flag, int value, LPCWSTR icon)
{
    int count = GetColumnCount();
    if (index == -1)
        index = count;
    if (index < 0 || index > count)
        return 0;
    HeaderColumn* c = new HeaderColumn;
    c->flag = flag;
    // With flag 0 the value is the width: 120 gives width 120. Otherwise it goes to the value
    // field and the width starts at 0.
    c->value = flag ? value : 0;
    c->width = flag ? 0 : value;
    c->sorted = 0;
    c->direction = 0;
    c->state = 1;
    c->text = caption ? caption : L"";
    c->icon = icon ? icon : L"";
    // Heap objects keep their address when the vector grows, so m_hot stays valid.
    m_columns.insert(m_columns.begin() + index, c);
    return 1;
}

const HeaderColumn* duHeaderCtrl::GetColumn(int index) const
{
    return index >= 0 && index < static_cast<int>(m_columns.size()) ? m_columns[index] : nullptr;
}

std::vector<int> duHeaderCtrl::ColumnWidths() const
{
    std::vector<int> widths;
    for (const HeaderColumn* c : m_columns)
        widths.push_back(c->width);
    return widths;
}

int DUAPI duHeaderCtrl::GetTotalWidth()
{
    if (m_columns.empty())
        return 0;
    // Borders on both sides, then each column with its separator: border 1, separator 4 and widths
    // 100 and 50 give 2 + 104 + 54 = 160. Without columns the result is 0, not the borders.
    int total = 2 * m_borderWidth;
    for (const HeaderColumn* c : m_columns)
        total += c->width + m_sepWidth;
    return total;
}

int DUAPI duHeaderCtrl::GetColumnWidth(int index)
{
    const HeaderColumn* c = GetColumn(index);
    return c ? c->width : 0;
}

duListCtrl* duHeaderCtrl::FindList()
{
    return static_cast<duListCtrl*>(FindPluginOfClass(this, m_listName, L"duListCtrl"));
}

void DUAPI duHeaderCtrl::SetColumnWidth(int index, int width)
{
    if (!GetColumn(index))
        return;
    m_columns[index]->width = width;
    if (duListCtrl* list = FindList())
        list->SetColumnWidth(index, width);
}

LPCWSTR DUAPI duHeaderCtrl::GetColumnText(int index)
{
    const HeaderColumn* c = GetColumn(index);
    // Points into the column's own string, so it holds only until the text changes or the column
    // goes.
    return c ? c->text.c_str() : nullptr;
}

void DUAPI duHeaderCtrl::SetColumnText(int index, LPCWSTR text)
{
    if (GetColumn(index))
        m_columns[index]->text = text ? text : L"";
}

LPCWSTR DUAPI duHeaderCtrl::GetColumnIcon(int index)
{
    const HeaderColumn* c = GetColumn(index);
    return c ? c->icon.c_str() : nullptr;
}

void DUAPI duHeaderCtrl::SetColumnIcon(int index, LPCWSTR name)
{
    if (GetColumn(index))
        m_columns[index]->icon = name ? name : L"";
}

POINT duHeaderCtrl::ToHeader(int x, int y) const
{
    // Header coordinates count from the left edge of the unscrolled content: x 50, header left 10
    // and offset 30 give 70.
    POINT p = {x - m_rect.left + m_scrollOffset, y - m_rect.top};
    return p;
}

duHeaderCtrl::Part duHeaderCtrl::HitTest(int hx, int hy, int* index) const
{
    int height = RectHeight(m_rect);
    int x = m_borderWidth;
    if (hy < 0 || hy >= height)
        return None;
    // With border 1, widths 100 and 50 and separator 4, 1 to 100 hits column 0, 101 to 104 its
    // separator, and 105 starts column 1. The index is also written on the way to None, so the
    // returned part has to be looked at first.
    for (size_t i = 0; i < m_columns.size(); ++i) {
        int w = m_columns[i]->width;
        *index = static_cast<int>(i);
        if (hx >= x && hx < x + w)
            return Column;
        if (hx >= x + w && hx < x + w + m_sepWidth)
            return Separator;
        x += w + m_sepWidth;
    }
    return None;
}

RECT duHeaderCtrl::CheckBoxRect(int columnLeft) const
{
    RECT r = {columnLeft + m_checkX, m_checkY, columnLeft + m_checkX + m_checkWidth,
              m_checkY + m_checkHeight};
    return r;
}

void duHeaderCtrl::SetHot(HeaderColumn* column)
{
    // Staying on the same column returns early and so keeps a pressed state of 4. Leaving it
    // resets the state to 1, and the release then does not sort.
    if (m_hot == column)
        return;
    if (m_hot)
        m_hot->state = 1;
    if (column)
        column->state = 2;
    m_hot = column;
    RedrawPlugin(this, 1);
}

void DUAPI duHeaderCtrl::OnMouseMove(int x, int y)
{
    POINT p = ToHeader(x, y);
    if (m_resizing) {
        duListCtrl* list = FindList();
        if (!list || !GetColumn(m_sepIndex))
            return;
        HeaderColumn* c = m_columns[m_sepIndex];
        // Counted from the width at the press, not from the last move: a width of 100 pressed at
        // 200 and dragged to 230 gives 130. Dragging past the column's left edge stops at 0.
        int width = m_widthAtPress + p.x - m_press.x;
        c->width = width > 0 ? width : 0;
        if (GetTotalWidth() <= RectWidth(m_rect) + m_scrollOffset && m_scrollOffset != 0) {
            c->width = std::max(0, c->width - m_scrollOffset);
            m_widthAtPress = std::max(0, m_widthAtPress - m_scrollOffset);
            m_scrollOffset = 0;
            list->ScrollHorz(0);
        }
        list->SetColumnWidth(m_sepIndex, c->width);
        RedrawPlugin(this, 1);
        return;
    }
    int index = -1;
    Part part = HitTest(p.x, p.y, &index);
    if (part == Column) {
        SetHot(m_columns[index]);
        return;
    }
    // No hot column plus a separator index is what OnMouseLDown takes as the start of a resize; -1
    // prevents it elsewhere.
    SetHot(nullptr);
    m_sepIndex = part == Separator ? index : -1;
}

void DUAPI duHeaderCtrl::OnMouseLDown(int x, int y)
{
    POINT p = ToHeader(x, y);
    if (m_hot) {
        RECT box = CheckBoxRect(m_borderWidth);
        // The box sits in the first column only. A click on it does not put the column into state
        // 4, so the release does not sort.
        if (m_hot == m_columns.front() && m_showCheck && PtInRect(&box, p)) {
            m_checkState = m_checkState == 1 ? 2 : 1;
            int state = m_checkState;
            NotifyUser(this, DUM_HEADERCKCLICK, state, 0);
            if (!IsPluginAlive(this))
                return;
        } else {
            m_hot->state = 4;
        }
        RedrawPlugin(this, 1);
    } else if (GetColumn(m_sepIndex)) {
        m_resizing = 1;
        m_press = p;
        m_widthAtPress = m_columns[m_sepIndex]->width;
        SetPluginCapture(this);
    }
}

void DUAPI duHeaderCtrl::OnMouseLUp(int, int)
{
    ReleasePluginCapture(this);
    m_resizing = 0;
    // State 4 remains only if the press was on this column and the pointer did not leave it.
    if (!m_hot || m_hot->state != 4)
        return;
    HeaderColumn* c = m_hot;
    // The first click marks the column and keeps its starting direction 0; later clicks alternate
    // 1, 0, 1.
    if (c->sorted)
        c->direction = c->direction ? 0 : 1;
    else
        c->sorted = 1;
    int index = static_cast<int>(std::find(m_columns.begin(), m_columns.end(), c) - m_columns.begin());
    NotifyUser(this, DUM_HEADERSORT, index, c->direction);
    if (!IsPluginAlive(this))
        return;  // the handler destroyed the header with its columns
    c->state = 1;
    RedrawPlugin(this, 1);
}

void DUAPI duHeaderCtrl::OnMouseLeave(int, int)
{
    if (m_hot) {
        m_hot->state = 1;
        m_hot = nullptr;
        RedrawPlugin(this, 1);
    }
}

int DUAPI duHeaderCtrl::OnSetCursor()
{
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(m_hwnd, &pt);
    POINT p = ToHeader(pt.x, pt.y);
    int index = -1;
    if (HitTest(p.x, p.y, &index) == Separator) {
        ::SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
        return 1;
    }
    return duPlugin::OnSetCursor();
}

void DUAPI duHeaderCtrl::DrawObject(HDC dc)
{
    int w = RectWidth(m_rect), h = RectHeight(m_rect);
    RECT whole = {0, 0, w, h};
    DrawPluginStyle(this, GetStyle(), dc, &whole, GetState(), GetText(), GetAlpha());
    int total = GetTotalWidth();
    // The buffer is as wide as all columns together, so scrolling only means copying another part
    // of it.
    duOffscreen buffer(dc, total, h, false);
    if (!buffer.ok())
        return;
    HDC b = buffer.dc();
    DrawPluginStyle(this, GetStyle(), b, &whole, GetState(), GetText(), GetAlpha());
    duStyleGroup* item = static_cast<duStyleGroup*>(GetPluginResource(this, m_itemStyle, DU_RES_STYLE));
    duStyleGroup* sort = static_cast<duStyleGroup*>(GetPluginResource(this, m_sortStyle, DU_RES_STYLE));
    duImage* icon = nullptr;
    duImage* check = static_cast<duImage*>(GetPluginResource(this, m_checkImage, DU_RES_IMAGE));
    duImage* sep = static_cast<duImage*>(GetPluginResource(this, m_sepImage, DU_RES_IMAGE));
    int x = m_borderWidth;
    for (size_t i = 0; item && i < m_columns.size(); ++i) {
        const HeaderColumn* c = m_columns[i];
        RECT col = {x, 0, x + c->width, h};
        item->Draw(b, &col, c->state, c->text.c_str(), GetAlpha());
        icon = c->icon.empty() ? nullptr : static_cast<duImage*>(GetPluginResource(this, c->icon.c_str(), DU_RES_IMAGE));
        RECT r, part;
        if (icon) {
            ::SetRect(&r, x + m_itemIconX, m_itemIconY, x + m_itemIconX + m_itemIconWidth,
                    m_itemIconY + m_itemIconHeight);
            // Cut to the column: an icon from 30 to 60 in a column from 0 to 40 is drawn from 30
            // to 40.
            if (IntersectRect(&part, &r, &col))
                AlphaBlit(b, part.left, part.top, RectWidth(part), RectHeight(part), icon, 0, 0, GetAlpha());
        }
        if (sort && c->sorted) {
            int left = (m_sortX < 0 ? col.right : col.left) + m_sortX;
            ::SetRect(&r, left, m_sortY, left + m_sortWidth, m_sortY + m_sortHeight);
            if (IntersectRect(&part, &r, &col))
                sort->Draw(b, &part, c->direction ? 1 : 256, nullptr, GetAlpha());
        }
        if (i == 0 && m_showCheck && check) {
            r = CheckBoxRect(x);
            if (IntersectRect(&part, &r, &col)) {
                // The frames lie side by side in the image: states 1, 2 and 3 use frames 0, 1 and
                // 2, so state 2 with a width of 16 reads from 16.
                int frame = m_checkState == 2 ? 1 : (m_checkState == 3 ? 2 : 0);
                AlphaBlit(b, part.left, part.top, RectWidth(part), RectHeight(part), check,
                          frame * m_checkWidth, 0, GetAlpha());
            }
        }
        if (sep)
            AlphaBlit(b, col.right, 0, m_sepWidth, h, sep, 0, 0, GetAlpha());
        // The same step as in HitTest, so the drawn edges and the places that react to the mouse
        // agree.
        x += c->width + m_sepWidth;
    }
    // Only the part that lies inside the header reaches the target.
    buffer.BlendBack(m_scrollOffset, std::min(total - m_scrollOffset, w));
}
