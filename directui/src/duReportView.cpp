/*
 * Draws and operates a table whose header strip stays at the top but scrolls sideways with the
 * cells. Cell text is kept per column, in lists parallel to the header's columns, each with one
 * string per row, so inserting or deleting a row or column must keep all of them aligned. Row tops
 * are cached and rebuilt by RowTop when marked stale. Mouse input is split by InRowArea: the
 * header part handles column hover and resizing, the rest goes to the base class, and a click
 * selects the row that the last move marked as hot.
 */
#include "duReportView.h"
#include "duLiveSet.h"
#include "duOffscreen.h"
#include <algorithm>

namespace {
const int kMinColumnWidth = 4;
const int kMaxColumnWidth = 0xFFFF;
const int kDefaultRowHeight = 20;
// Half the width of the band around a column boundary that grabs it.
const int kGrip = 2;
}  // namespace

// The cache of row tops starts valid because an empty cache matches an empty row list, so
// appending rows one after another needs no rebuild.
duReportView::duReportView()
    : m_headerHeight(0), m_multiSelect(0), m_hotRow(-1), m_topsValid(true), m_rowsHeight(0)
{
    m_header.view = this;
    m_header.headerStyle[0] = 0;
    m_header.hotColumn = -1;
    m_header.resizing = 0;
    m_header.dragStart.x = m_header.dragStart.y = 0;
    m_header.dividerColumn = -1;
    m_header.dragStartWidth = 0;
    m_lineStyle[0] = m_cellStyle[0] = 0;
}

void DUAPI duReportView::RegisterControlProperty()
{
    DeclareProperty(this, L"headerheight", DU_PROPERTY_LONG, &m_headerHeight, 0);
    DeclareProperty(this, L"headerstyle", DU_PROPERTY_STRING, m_header.headerStyle, 128);
    DeclareProperty(this, L"linestyle", DU_PROPERTY_STRING, m_lineStyle, 128);
    DeclareProperty(this, L"multiselect", DU_PROPERTY_BOOL, &m_multiSelect, 0);
    DeclareProperty(this, L"cellstyle", DU_PROPERTY_STRING, m_cellStyle, 128);
    duScrollView::RegisterControlProperty();
}

void DUAPI duReportView::OnCreate()
{
    // The height is added to row tops when drawing and hit testing, so a negative value would pull
    // the rows above the view.
    if (m_headerHeight < 0)
        m_headerHeight = 0;
    UpdateScrollBar();
    SetCached(1);
}

// ---- columns, rows and cells ----

int DUAPI duReportView::InsertColumn(int index, int width, LPCWSTR caption)
{
    int count = GetColumnCount();
    // An index of -1 appends, and an index equal to the count is accepted as well.
    if (index == -1)
        index = count;
    if (index < 0 || index > count)
        return 0;
    duReportColumn column = {caption ? caption : L"", width > 0 ? width : kMinColumnWidth, 1,
                             kMinColumnWidth, kMaxColumnWidth};
    m_header.columns.insert(m_header.columns.begin() + index, column);
    duReportCellList list;
    // A column added after the rows needs one empty string for each existing row, or indexing its
    // cells by row would run out of range.
    list.cells.resize(m_rows.size());
    m_cellLists.insert(m_cellLists.begin() + index, list);
    return 1;
}

int DUAPI duReportView::DeleteColumn(int column)
{
    if (!ValidColumn(column))
        return 0;
    m_header.columns.erase(m_header.columns.begin() + column);
    m_cellLists.erase(m_cellLists.begin() + column);
    return 1;
}

int DUAPI duReportView::InsertRow(int index, int height)
{
    int count = GetRowCount();
    if (index == -1)
        index = count;
    if (index < 0 || index > count)
        return -1;
    // The row's strings are inserted at the same index in the list of each column, which keeps
    // cell and row indexes equal.
    for (duReportCellList& list : m_cellLists)
        list.cells.insert(list.cells.begin() + index, std::wstring());
    duReportRow row = {height > 0 ? height : kDefaultRowHeight, 1, 0, m_lineStyle};
    m_rows.insert(m_rows.begin() + index, row);
    // An appended row starts where the rows so far end: after heights 20 and 30 its top is 50.
    // This must be read before the total grows. An insertion further up shifts later tops, so the
    // cache is marked stale instead.
    if (m_topsValid && index == count)
        m_tops.push_back(m_rowsHeight);
    else
        m_topsValid = false;
    m_rowsHeight += row.height;
    UpdateScrollBar();
    return index;
}

int DUAPI duReportView::DeleteRow(int row)
{
    if (!ValidRow(row))
        return 0;
    // The height has to leave the total before the row that holds it is erased.
    m_rowsHeight -= m_rows[row].height;
    m_rows.erase(m_rows.begin() + row);
    for (duReportCellList& list : m_cellLists)
        list.cells.erase(list.cells.begin() + row);
    m_topsValid = false;
    return 1;
}

int DUAPI duReportView::GetColumnWidth(int column)
{
    return ValidColumn(column) ? m_header.columns[column].width : 0;
}

LPCWSTR DUAPI duReportView::GetCellText(int row, int column)
{
    if (!ValidRow(row) || !ValidColumn(column))
        return nullptr;
    // The pointer leads into the stored string, so it holds only until that cell is set again or
    // rows or columns are inserted or deleted.
    return m_cellLists[column].cells[row].c_str();
}

void DUAPI duReportView::SetCellText(int row, int column, LPCWSTR text)
{
    if (ValidRow(row) && ValidColumn(column))
        m_cellLists[column].cells[row] = text ? text : L"";
}

// ---- geometry ----

int duReportView::ColumnsWidth() const
{
    int sum = 0;
    for (const duReportColumn& c : m_header.columns)
        sum += c.width;
    return sum;
}

int duReportView::ContentWidth()
{
    RECT view = GetViewRect();
    // Content is at least as wide as the view, so narrow columns still fill it.
    return std::max(ColumnsWidth(), RectWidth(view));
}

void DUAPI duReportView::GetViewSize(SIZE* size)
{
    if (!size)
        return;
    size->cx = ContentWidth();
    size->cy = m_headerHeight + m_rowsHeight;
}

void DUAPI duReportView::GetHeaderRect(RECT* out)
{
    if (!out)
        return;
    ::SetRect(out, 0, 0, ContentWidth(), m_headerHeight);
}

// The last column reaches the content width.
void duReportView::ColumnEdges(int column, int contentWidth, int* left, int* right) const
{
    // Columns of 50 and 80 in a content width of 200 give 0 to 50 and 50 to 200; the last column's
    // own width does not limit its right edge. The index must be valid.
    int x = 0;
    for (int j = 0; j < column; ++j)
        x += m_header.columns[j].width;
    *left = x;
    *right = column == static_cast<int>(m_header.columns.size()) - 1 ? contentWidth : x + m_header.columns[column].width;
}

int duReportView::DividerAt(int hx) const
{
    int b = 0;
    // The last column is left out because its right edge follows the content width and not a
    // stored width. Both comparisons are strict, so a boundary at 50 is grabbed from 49 to 51.
    int last = static_cast<int>(m_header.columns.size()) - 1;
    for (int j = 0; j < last; ++j) {
        b += m_header.columns[j].width;
        if (b - kGrip < hx && hx < b + kGrip)
            return j;
    }
    return -1;
}

int duReportView::RowTop(int row)
{
    // Tops are running sums that exclude the header: heights 20, 30 and 20 give 0, 20 and 50. The
    // rebuild covers all rows at once, and the row asked for must exist.
    if (!m_topsValid) {
        m_tops.resize(m_rows.size());
        int t = 0;
        for (size_t i = 0; i < m_rows.size(); ++i) {
            m_tops[i] = t;
            t += m_rows[i].height;
        }
        m_topsValid = true;
    }
    return m_tops[row];
}

// The first row whose band ends below the view origin, or -1.
int duReportView::FirstVisibleRow()
{
    if (m_rows.empty())
        return -1;
    // The header height is missing on purpose: a row shown at header + top - oy has gone wholly
    // under the strip once top + height is no more than oy.
    int oy = GetViewOrigin().y;
    // Called only to refresh m_tops, which is searched directly below; row 0 exists because an
    // empty list has already returned.
    RowTop(0);
    // The last row whose top is at or above oy is the candidate.
    std::vector<int>::iterator it = std::upper_bound(m_tops.begin(), m_tops.end(), oy);
    // With tops 0, 20 and 50 and oy 25, the search stops at 50 and the candidate is row 1, which
    // ends at 50 and is visible. If oy lies past the last row's end, the loop runs out and the
    // result is -1.
    int i = it == m_tops.begin() ? 0 : static_cast<int>(it - m_tops.begin()) - 1;
    for (; i < GetRowCount(); ++i)
        if (m_tops[i] + m_rows[i].height > oy)
            return i;
    return -1;
}

// ---- rows: hover and selection ----

void duReportView::SetRowState(int row, int state)
{
    // Invalid rows are ignored, so callers may pass m_hotRow while it is -1.
    if (!ValidRow(row))
        return;
    // Going back to state 1 turns into 4 on a selected row, so a row that loses the hover shows
    // its selection again.
    m_rows[row].state = state == 1 && m_rows[row].selected ? 4 : state;
}

void duReportView::Select(int row, int on)
{
    // Sets flag and state together and does not check the index, so the caller must pass a valid
    // row.
    m_rows[row].selected = on;
    m_rows[row].state = on ? 4 : 1;
}

void duReportView::SelectRow(int i)
{
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    if (m_multiSelect && shift) {
        // Shift extends from the nearest selected row at or above the click: with row 2 selected,
        // a click on row 5 selects 2 to 5. With nothing selected above, only the clicked row is
        // taken. Other selected rows stay selected.
        int a = i;
        while (a >= 0 && !m_rows[a].selected)
            --a;
        if (a < 0)
            Select(i, 1);
        for (int k = a < 0 ? i : a; k <= i; ++k)
            Select(k, 1);
    } else if (m_multiSelect && ctrl) {
        Select(i, m_rows[i].selected ? 0 : 1);
    } else {
        // A plain click clears the other selections first. Unselected rows are skipped, so their
        // state is left alone.
        for (int k = 0; k < GetRowCount(); ++k)
            if (m_rows[k].selected)
                Select(k, 0);
        Select(i, 1);
    }
}

void DUAPI duReportView::OnViewMouseLDown(int, int)
{
    // The click coordinates are not used; the row comes from the last mouse move.
    if (!ValidRow(m_hotRow))
        return;
    SelectRow(m_hotRow);
    RedrawPlugin(this, 0);
}

void DUAPI duReportView::OnViewMouseMove(int vx, int vy)
{
    int hit = -1;
    int first = FirstVisibleRow();
    if (first >= 0) {
        int w = ContentWidth();
        // The point and the row rectangles are both in content coordinates, so the scroll origin
        // serves only to stop at the first row below the view.
        int oy = GetViewOrigin().y, h = RectHeight(m_rect);
        for (int i = first; i < GetRowCount(); ++i) {
            int top = m_headerHeight + RowTop(i);
            if (top - oy >= h)
                break;
            RECT r = {0, top, w, top + m_rows[i].height};
            POINT p = {vx, vy};
            if (PtInRect(&r, p)) {
                hit = i;
                break;
            }
        }
    }
    if (hit >= 0) {
        // Moving within the same row changes nothing and saves a redraw.
        if (hit == m_hotRow)
            return;
        SetRowState(hit, 2);
        SetRowState(m_hotRow, 1);
        m_hotRow = hit;
        RedrawPlugin(this, 0);
    } else if (m_hotRow != -1) {
        ClearHotRow();
    }
}

void duReportView::ClearHotRow()
{
    SetRowState(m_hotRow, 1);
    m_hotRow = -1;
    RedrawPlugin(this, 0);
}

// ---- header strip ----

void duReportView::HeaderMove(int hx, int cy)
{
    duReportHeader& h = m_header;
    // During a drag the hover and divider lookups below are skipped, so the column being resized
    // stays the same wherever the pointer goes.
    if (h.resizing) {
        // The column may have been deleted while the drag went on.
        if (!ValidColumn(h.dividerColumn))
            return;
        duReportColumn& c = h.columns[h.dividerColumn];
        // The width is worked out from where the drag began and not from the last move, so limits
        // hit on the way leave no error behind. A drag from 100 to 130 turns a width of 80 into
        // 110; moving back to 10 would give -10, which the minimum raises to 4.
        int width = std::max(c.minWidth, std::min(h.dragStartWidth + hx - static_cast<int>(h.dragStart.x), c.maxWidth));
        if (width != c.width) {
            c.width = width;
            UpdateScrollBar();
            RedrawPlugin(this, 0);
        }
        return;
    }
    int w = ContentWidth();
    for (int j = 0; j < GetColumnCount(); ++j) {
        int left, right;
        ColumnEdges(j, w, &left, &right);
        if (hx >= left && hx < right && cy >= 0 && cy < m_headerHeight) {
            if (j != h.hotColumn) {
                if (ValidColumn(h.hotColumn))
                    h.columns[h.hotColumn].state = 1;
                h.columns[j].state = 2;
                h.hotColumn = j;
                RedrawPlugin(this, 0);
            }
            break;
        }
    }
    // HeaderPress reads this column and does no lookup of its own, so it must be refreshed on
    // moves.
    h.dividerColumn = DividerAt(hx);
}

void duReportView::HeaderPress(int hx, int cy)
{
    duReportHeader& h = m_header;
    // A press away from a divider starts nothing.
    if (!ValidColumn(h.dividerColumn))
        return;
    h.dragStart.x = hx;
    h.dragStart.y = cy;
    h.dragStartWidth = h.columns[h.dividerColumn].width;
    h.resizing = 1;
    // HeaderRelease gives this capture back when the drag ends.
    SetPluginCapture(this);
}

void duReportView::HeaderRelease()
{
    duReportHeader& h = m_header;
    // Button releases arrive here whether or not a drag is running.
    if (!h.resizing)
        return;
    h.resizing = 0;
    h.dragStart.x = h.dragStart.y = 0;
    h.dragStartWidth = 0;
    ReleasePluginCapture(this);
}

void duReportView::HeaderLeave()
{
    duReportHeader& h = m_header;
    // A drag keeps the header's hover state even when the pointer is over the rows.
    if (h.resizing || h.hotColumn == -1)
        return;
    // The hot column may have been deleted since it was marked, so its index is checked before
    // use.
    if (ValidColumn(h.hotColumn)) {
        h.columns[h.hotColumn].state = 1;
        RedrawPlugin(this, 0);
    }
    h.hotColumn = -1;
}

BOOL DUAPI duReportView::OnViewSetCursor(int vx, int vy)
{
    // The header does not scroll vertically, so the origin is taken off y alone; x stays in
    // content coordinates, as DividerAt expects.
    int y = vy - GetViewOrigin().y;
    if (y > m_headerHeight)
        return 0;
    RECT header;
    GetHeaderRect(&header);
    POINT p = {vx, y};
    if (!PtInRect(&header, p) || DividerAt(vx) < 0)
        return 0;
    ::SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
    return 1;
}

// ---- mouse ----

void DUAPI duReportView::OnMouseMove(int x, int y)
{
    HeaderMove(HeaderX(x), y - m_rect.top);
    // The view may be gone after HeaderMove, so no member is touched until this check has passed.
    if (!IsPluginAlive(this))
        return;
    if (InRowArea(y)) {
        HeaderLeave();
        duScrollView::OnMouseMove(x, y);
    } else if (m_hotRow != -1) {
        ClearHotRow();
    }
}

void DUAPI duReportView::OnMouseLDown(int x, int y)
{
    if (InRowArea(y))
        duScrollView::OnMouseLDown(x, y);
    else
        HeaderPress(HeaderX(x), y - m_rect.top);
}

void DUAPI duReportView::OnMouseLUp(int x, int y)
{
    // The drag ends before the area test because the button may be released over the rows.
    HeaderRelease();
    if (InRowArea(y))
        duScrollView::OnMouseLUp(x, y);
}

void DUAPI duReportView::OnMouseLeave(int, int)
{
    HeaderLeave();
    if (ValidRow(m_hotRow))
        ClearHotRow();
}

// ---- drawing ----

void DUAPI duReportView::DrawObject(HDC dc)
{
    int w = RectWidth(m_rect), h = RectHeight(m_rect);
    duOffscreen buffer(dc, w, h, true);
    if (!buffer.ok())
        return;
    HDC b = buffer.dc();
    int alpha = GetAlpha();
    RECT whole = {0, 0, w, h};
    DrawPluginStyle(this, GetStyle(), b, &whole, GetState(), GetText(), alpha);

    POINT origin = GetViewOrigin();
    int content = ContentWidth();
    int columns = GetColumnCount();
    // The edges are the same for all rows and the header, so they are computed once per drawing.
    std::vector<int> lefts(columns), rights(columns);
    for (int j = 0; j < columns; ++j)
        ColumnEdges(j, content, &lefts[j], &rights[j]);

    // Rows can now be drawn in content coordinates: with a header of 20 and an origin of 25, the
    // row whose top is 50 is drawn at 70 and lands at 45.
    SetViewportOrgEx(b, -origin.x, -origin.y, nullptr);
    int first = FirstVisibleRow();
    // With no visible row the loop starts at its end, and only the background and header are
    // drawn.
    for (int i = first < 0 ? GetRowCount() : first; i < GetRowCount(); ++i) {
        int top = m_headerHeight + RowTop(i);
        if (top - origin.y >= h)
            break;
        const duReportRow& row = m_rows[i];
        RECT r = {0, top, content, top + row.height};
        int state = row.state == 1 && row.selected ? 4 : row.state;
        DrawPluginStyle(this, row.style.c_str(), b, &r, state, nullptr, alpha);
        for (int j = 0; j < columns; ++j) {
            RECT cell = {lefts[j], r.top, rights[j], r.bottom};
            // Cells are drawn in state 1; hover and selection are passed to the row style beneath
            // them.
            DrawPluginStyle(this, m_cellStyle, b, &cell, 1, m_cellLists[j].cells[i].c_str(), alpha);
        }
    }
    SetViewportOrgEx(b, 0, 0, nullptr);

    // The header strip last, over any row that scrolled beneath it.
    HRGN clip = CreateRectRgn(0, 0, content, m_headerHeight);
    // Clip regions are in device coordinates, so the origin set next does not move the clip. It
    // keeps header styles from painting over the rows below.
    SelectClipRgn(b, clip);
    // The strip follows horizontal scrolling only.
    SetViewportOrgEx(b, -origin.x, 0, nullptr);
    for (int j = 0; j < columns; ++j) {
        RECT r = {lefts[j], 0, rights[j], m_headerHeight};
        const duReportColumn& c = m_header.columns[j];
        DrawPluginStyle(this, m_header.headerStyle, b, &r, c.state, c.caption.c_str(), alpha);
    }
    SetViewportOrgEx(b, 0, 0, nullptr);
    SelectClipRgn(b, nullptr);
    // SelectClipRgn works on a copy, so the region can be deleted here.
    DeleteObject(clip);
    buffer.BlendBack();
}
