// A multi-column list that draws itself: a header strip of captions along the top, rows of
// cells below it. Columns are resized by dragging their right boundary in the header; rows are
// hovered and selected (several with Shift and Ctrl when "multiselect" is on).
#pragma once
#include "duScrollView.h"
#include <string>
#include <vector>

class duReportView;

struct duReportColumn {
    std::wstring caption;
    int width;
    int state;  // 1 normal, 2 over
    int minWidth;
    int maxWidth;
};

struct duReportHeader {
    duReportView* view;
    wchar_t headerStyle[128];
    std::vector<duReportColumn> columns;
    int hotColumn;
    int resizing;
    POINT dragStart;
    int dividerColumn;
    int dragStartWidth;
};

struct duReportRow {
    int height;
    int state;  // 1 normal, 2 over, 4 press
    int selected;
    std::wstring style;
};

// The cells of one column, one per row in row order.
struct duReportCellList {
    std::vector<std::wstring> cells;
};

class duReportView : public duScrollView {
public:
    duReportView();
    void DUAPI Destroy() override { delete this; }
    LPCWSTR DUAPI GetPluginClass() override { return L"duReportView"; }
    void DUAPI OnMouseLeave(int x, int y) override;
    void DUAPI OnMouseLDown(int x, int y) override;
    void DUAPI OnMouseLUp(int x, int y) override;
    void DUAPI OnMouseMove(int x, int y) override;
    void DUAPI RegisterControlProperty() override;
    void DUAPI OnCreate() override;
    void DUAPI DrawObject(HDC dc) override;
    void DUAPI DrawView(HDC) override {}
    void DUAPI GetViewSize(SIZE* size) override;
    void DUAPI OnViewMouseLDown(int x, int y) override;
    void DUAPI OnViewMouseMove(int x, int y) override;
    BOOL DUAPI OnViewSetCursor(int x, int y) override;

    virtual int DUAPI InsertColumn(int index, int width, LPCWSTR caption);
    virtual int DUAPI GetRowCount() { return static_cast<int>(m_rows.size()); }
    virtual int DUAPI InsertRow(int index, int height);
    virtual int DUAPI GetColumnCount() { return static_cast<int>(m_header.columns.size()); }
    virtual int DUAPI GetColumnWidth(int column);
    virtual void DUAPI GetHeaderRect(RECT* out);
    virtual int DUAPI DeleteColumn(int column);
    virtual int DUAPI DeleteRow(int row);
    virtual LPCWSTR DUAPI GetCellText(int row, int column);
    virtual void DUAPI SetCellText(int row, int column, LPCWSTR text);
    virtual LPCWSTR DUAPI GetCellStyle() { return m_cellStyle; }
    virtual void DUAPI SetCellStyle(LPCWSTR name) { CopyName(m_cellStyle, name); }
    virtual int DUAPI GetHeaderHeight() { return m_headerHeight; }
    virtual LPCWSTR DUAPI GetLineStyle() { return m_lineStyle; }
    virtual void DUAPI SetLineStyle(LPCWSTR name) { CopyName(m_lineStyle, name); }
    virtual int DUAPI IsMultiSelect() { return m_multiSelect; }
    virtual void DUAPI SetMultiSelect(int value) { m_multiSelect = value; }

    // For tests and the demo: what the drawing shows.
    int IsRowSelected(int row) const { return ValidRow(row) ? m_rows[row].selected : 0; }
    int GetRowState(int row) const { return ValidRow(row) ? m_rows[row].state : 0; }
    int GetHotRow() const { return m_hotRow; }
    int GetHotColumn() const { return m_header.hotColumn; }
    int GetDividerColumn() const { return m_header.dividerColumn; }
    int IsResizing() const { return m_header.resizing; }

protected:
    ~duReportView() {}

private:
    bool ValidRow(int row) const { return row >= 0 && row < static_cast<int>(m_rows.size()); }
    bool ValidColumn(int c) const { return c >= 0 && c < static_cast<int>(m_header.columns.size()); }
    int ContentWidth();
    int ColumnsWidth() const;
    void ColumnEdges(int column, int contentWidth, int* left, int* right) const;
    int DividerAt(int hx) const;
    int RowTop(int row);
    int FirstVisibleRow();
    void SetRowState(int row, int state);
    void Select(int row, int on);
    void SelectRow(int row);
    void HeaderMove(int hx, int cy);
    void HeaderPress(int hx, int cy);
    void HeaderRelease();
    void HeaderLeave();
    void ClearHotRow();
    bool InRowArea(int y) const { return y - m_rect.top > m_headerHeight; }
    int HeaderX(int x) const { return x + GetViewOrigin().x - m_rect.left; }

    duReportHeader m_header;
    int m_headerHeight;
    wchar_t m_lineStyle[128];
    wchar_t m_cellStyle[128];
    int m_multiSelect;
    int m_hotRow;
    std::vector<duReportCellList> m_cellLists;
    std::vector<duReportRow> m_rows;

    // Row tops are summed once after the rows change, so finding the first visible row of a
    // large view is a search instead of a walk from the top.
    std::vector<int> m_tops;
    bool m_topsValid;
    int m_rowsHeight;
};
