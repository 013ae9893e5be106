// A vertical list whose rows are control subtrees copied from a template of the window, sized
// by the columns of a header control; and that header, whose separators resize the columns.
#pragma once
#include "duScrollView.h"
#include <string>
#include <vector>

// Lays out row controls in a scrolling view, with cell widths taken from the columns of a header
// control. InsertItem makes a row from a named template, m_rows keeps the rows in order, and the
// layout methods size and place them. The header owns the column records, finds the column or
// separator under the pointer and hands out the widths as a copy. List and header know each other
// by name only, so each has to look the other up and cope with not finding it. The protected row
// edits let a derived list decide which rows are shown.
class duHeaderCtrl;

class duListCtrl : public duScrollView {
public:
    duListCtrl();
    void DUAPI Destroy() override;
    LPCWSTR DUAPI GetPluginClass() override { return L"duListCtrl"; }
    void DUAPI Resize(const RECT* frame) override;
    void DUAPI OnVScroll(int code, int pos) override;
    void DUAPI OnHScroll(int code, int pos) override;
    int DUAPI OnHookMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    void DUAPI OnChildDelete(duPlugin* child) override;
    void DUAPI RegisterControlProperty() override;
    void DUAPI OnCreate() override;
    // The list paints nothing itself; what is seen comes from its child controls.
    void DUAPI DrawObject(HDC) override {}
    void DUAPI GetViewSize(SIZE* size) override;

    virtual duPlugin* DUAPI InsertItem(int index, LPCWSTR templateName);
    virtual duPlugin* DUAPI GetItem(int index);
    virtual int DUAPI GetItemCount() { return static_cast<int>(m_rows.size()); }
    virtual int DUAPI GetTotalHeight() { return m_totalHeight; }
    // Looks the row up at the time of the call, so for an empty list the result is whatever
    // GetItem gives for m_firstIndex.
    virtual duPlugin* DUAPI GetFirstVisibleItem() { return GetItem(m_firstIndex); }
    virtual int DUAPI SwapItems(int a, int b);
    virtual int DUAPI DeleteItem(int index, int ignored);
    virtual void DUAPI ResetScroll();
    virtual void DUAPI ScrollVert(int delta);
    virtual void DUAPI ScrollHorz(int pos);
    virtual void DUAPI ApplyColumnWidths();
    virtual void DUAPI SetColumnWidth(int column, int width);
    virtual int DUAPI GetSelectedIndex();
    virtual void DUAPI SetSelectedIndex(int index);
    virtual LPCWSTR DUAPI GetHeaderCtrl() { return m_headerName; }
    // Only stores the name. Nothing is looked up or laid out here, so the header need not exist
    // yet.
    virtual void DUAPI SetHeaderCtrl(LPCWSTR name) { CopyName(m_headerName, name); }

    int GetFirstVisibleIndex() const { return m_firstIndex; }
    int GetFirstVisibleOffset() const { return m_firstOffset; }
    duPlugin* GetSelectedItem() const { return m_selected; }
    duPlugin* GetHoveredItem() const { return m_hovered; }
    int IsWheelArmed() const { return m_pressedInside; }

protected:
    // Protected and not virtual: other code cannot delete a list and has to call Destroy, and a
    // derived class must delete as its own type.
    ~duListCtrl() {}
    // What destruction does besides freeing; each class's Destroy deletes as its own class.
    void ReleaseList();
    duHeaderCtrl* FindHeader();
    void Relayout();
    void PlaceRows(int y);
    int IndexOf(duPlugin* row) const;
    // Row-list edits for the tree list, which keeps only the rows of visible nodes here.
    void InsertRowAt(int index, duPlugin* row);
    void RemoveRowAt(int index);
    // Changes the pointer alone: no notification, and no check that the row is in m_rows.
    void SetSelected(duPlugin* row) { m_selected = row; }
    // The position is read from the scroll view and not stored again here, so m_firstIndex and
    // m_firstOffset must be brought up to date whenever the origin moves.
    int VertPos() const { return GetViewOrigin().y; }

private:
    static int RowHeight(duPlugin* row);
    // Widths, total and separator come in as arguments, so one reading of the header can serve a
    // whole run of rows and keep their cells aligned.
    void SizeCells(duPlugin* row, const std::vector<int>& widths, int total, int sep);
    duPlugin* RowAt(int x, int y);
    bool Unhover();
    bool InShownBar(LPCWSTR name, POINT p);

    int m_rowCounter;
    // Selection and hover are pointers, not indexes, so they stay with their row when rows are
    // inserted or swapped. A row that is destroyed must not remain in either.
    duPlugin* m_selected;
    duPlugin* m_hovered;
    // An index, unlike the two pointers above, so a change to m_rows before it makes it name
    // another row until it is updated. With row 4 first in view, an insertion at 1 moves that row
    // to 5.
    int m_firstIndex;
    int m_firstOffset;
    int m_totalHeight;
    wchar_t m_headerName[128];
    // Raw pointers in row order. A row destroyed as a child control must leave this list too, or
    // the next layout would use a dead pointer.
    std::vector<duPlugin*> m_rows;
    int m_pressedInside;
};

// The header holds these records by pointer, so their addresses survive growth of the column list
// and m_hot can point straight at one.
struct HeaderColumn {
    int flag;
    int value;
    int width;
    int sorted;
    int direction;
    int state;
    std::wstring text;
    std::wstring icon;
};

class duHeaderCtrl : public duPlugin {
public:
    duHeaderCtrl();
    void DUAPI Destroy() override { delete this; }
    LPCWSTR DUAPI GetPluginClass() override { return L"duHeaderCtrl"; }
    void DUAPI OnMouseLeave(int x, int y) override;
    void DUAPI OnMouseLDown(int x, int y) override;
    void DUAPI OnMouseLUp(int x, int y) override;
    void DUAPI OnMouseMove(int x, int y) override;
    int DUAPI OnSetCursor() override;
    void DUAPI RegisterControlProperty() override;
    void DUAPI OnCreate() override {}
    void DUAPI DrawObject(HDC dc) override;

    virtual int DUAPI InsertColumn(int index, LPCWSTR caption, int flag, int value, LPCWSTR icon);
    virtual int DUAPI GetColumnCount() { return static_cast<int>(m_columns.size()); }
    virtual int DUAPI GetTotalWidth();
    virtual int DUAPI GetScrollOffset() { return m_scrollOffset; }
    // Only stores the offset; this call neither repaints the header nor scrolls the list.
    virtual void DUAPI SetScrollOffset(int v) { m_scrollOffset = v; }
    virtual int DUAPI GetCheckState() { return m_checkState; }
    virtual void DUAPI SetCheckState(int v) { m_checkState = v; }
    virtual int DUAPI GetColumnWidth(int index);
    virtual void DUAPI SetColumnWidth(int index, int width);
    virtual LPCWSTR DUAPI GetColumnText(int index);
    virtual void DUAPI SetColumnText(int index, LPCWSTR text);
    virtual LPCWSTR DUAPI GetColumnIcon(int index);
    virtual void DUAPI SetColumnIcon(int index, LPCWSTR name);
    virtual int DUAPI GetSepWidth() { return m_sepWidth; }
    virtual void DUAPI SetSepWidth(int v) { m_sepWidth = v; }
    virtual LPCWSTR DUAPI GetSepImage() { return m_sepImage; }
    virtual void DUAPI SetSepImage(LPCWSTR v) { CopyName(m_sepImage, v); }
    virtual LPCWSTR DUAPI GetListCtrl() { return m_listName; }
    virtual void DUAPI SetListCtrl(LPCWSTR v) { CopyName(m_listName, v); }
    virtual int DUAPI GetBorderWidth() { return m_borderWidth; }
    virtual void DUAPI SetBorderWidth(int v) { m_borderWidth = v; }
    virtual LPCWSTR DUAPI GetItemStyle() { return m_itemStyle; }
    virtual void DUAPI SetItemStyle(LPCWSTR v) { CopyName(m_itemStyle, v); }
    virtual int DUAPI GetItemIconX() { return m_itemIconX; }
    virtual void DUAPI SetItemIconX(int v) { m_itemIconX = v; }
    virtual int DUAPI GetItemIconY() { return m_itemIconY; }
    virtual void DUAPI SetItemIconY(int v) { m_itemIconY = v; }
    virtual int DUAPI GetItemIconWidth() { return m_itemIconWidth; }
    virtual void DUAPI SetItemIconWidth(int v) { m_itemIconWidth = v; }
    virtual int DUAPI GetItemIconHeight() { return m_itemIconHeight; }
    virtual void DUAPI SetItemIconHeight(int v) { m_itemIconHeight = v; }
    virtual LPCWSTR DUAPI GetSortStyle() { return m_sortStyle; }
    virtual void DUAPI SetSortStyle(LPCWSTR v) { CopyName(m_sortStyle, v); }
    virtual int DUAPI GetSortX() { return m_sortX; }
    virtual void DUAPI SetSortX(int v) { m_sortX = v; }
    virtual int DUAPI GetSortY() { return m_sortY; }
    virtual void DUAPI SetSortY(int v) { m_sortY = v; }
    virtual int DUAPI GetSortWidth() { return m_sortWidth; }
    virtual void DUAPI SetSortWidth(int v) { m_sortWidth = v; }
    virtual int DUAPI GetSortHeight() { return m_sortHeight; }
    virtual void DUAPI SetSortHeight(int v) { m_sortHeight = v; }
    virtual LPCWSTR DUAPI GetCheckBoxImage() { return m_checkImage; }
    virtual void DUAPI SetCheckBoxImage(LPCWSTR v) { CopyName(m_checkImage, v); }
    virtual int DUAPI IsShowCheckBox() { return m_showCheck; }
    virtual void DUAPI SetShowCheckBox(int v) { m_showCheck = v; }
    virtual int DUAPI GetCheckBoxX() { return m_checkX; }
    virtual void DUAPI SetCheckBoxX(int v) { m_checkX = v; }
    virtual int DUAPI GetCheckBoxY() { return m_checkY; }
    virtual void DUAPI SetCheckBoxY(int v) { m_checkY = v; }
    virtual int DUAPI GetCheckBoxWidth() { return m_checkWidth; }
    virtual void DUAPI SetCheckBoxWidth(int v) { m_checkWidth = v; }
    virtual int DUAPI GetCheckBoxHeight() { return m_checkHeight; }
    virtual void DUAPI SetCheckBoxHeight(int v) { m_checkHeight = v; }

    // The record stays with the header and is read-only here; width changes go through
    // SetColumnWidth.
    const HeaderColumn* GetColumn(int index) const;
    int GetSeparatorIndex() const { return m_sepIndex; }
    int IsResizing() const { return m_resizing; }
    // Returns a copy, so a caller that holds on to it does not see later resizing and must ask
    // again.
    std::vector<int> ColumnWidths() const;

protected:
    ~duHeaderCtrl();

private:
    enum Part { None, Column, Separator };
    // Expects header coordinates, so pointer positions go through ToHeader first. The returned
    // part tells whether the index names a column or a separator.
    Part HitTest(int hx, int hy, int* index) const;
    POINT ToHeader(int x, int y) const;
    RECT CheckBoxRect(int columnLeft) const;
    duListCtrl* FindList();
    void SetHot(HeaderColumn* column);

    std::vector<HeaderColumn*> m_columns;
    HeaderColumn* m_hot;
    int m_resizing;
    POINT m_press;
    int m_sepIndex;
    // Kept along with the press point so that a drag can be measured from where it began, without
    // adding up errors from single moves.
    int m_widthAtPress;
    int m_scrollOffset;
    int m_checkState;
    int m_borderWidth;
    wchar_t m_itemStyle[128];
    int m_itemIconX, m_itemIconY, m_itemIconWidth, m_itemIconHeight;
    wchar_t m_sortStyle[128];
    int m_sortX, m_sortY, m_sortWidth, m_sortHeight;
    wchar_t m_sepImage[128];
    int m_sepWidth;
    int m_showCheck;
    int m_checkX, m_checkY, m_checkWidth, m_checkHeight;
    wchar_t m_checkImage[128];
    wchar_t m_listName[128];
};

// The control of a window by name, when it is of the given class.
duPlugin* FindPluginOfClass(duPlugin* from, LPCWSTR name, LPCWSTR className);
