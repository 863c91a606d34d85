#pragma once
// "SysListView32" in report mode, with its "SysHeader32" column header:
// columns, rows with sub-item texts and item data, selection, column order,
// header drag and divider tracking, and custom draw of cells.

#include <string>
#include <vector>

#include "Platform/Dialog/Control.h"

class ListViewControl : public Control {
public:
    using Control::Control;
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

    bool ClickCell(int row, int column);
    bool DragColumn(int fromPosition, int toPosition);
    bool ResizeColumn(int column, int width);

    // Colours a parent chooses for a cell through NM_CUSTOMDRAW (CLR_DEFAULT: its own).
    struct CellColours {
        COLORREF text;
        COLORREF background;
    };
    CellColours QueryCellColours(int row, int column);

    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    // A column's header rectangle in the header's client coordinates.
    RECT ColumnRect(int column) const;
    const std::vector<int>& Order() const { return m_order; }

private:
    struct Column {
        std::string text;
        int width;
        int format;
    };
    struct Row {
        std::vector<std::string> texts;
        LPARAM param = 0;
        UINT state = 0;
    };

    bool HasRow(int row) const { return row >= 0 && row < static_cast<int>(m_rows.size()); }
    int HeaderHeight() const;
    RECT CellRect(int row, int column) const;
    int HitTest(POINT point, int* column) const;
    LRESULT InsertColumn(int index, const LVCOLUMNA& column);
    LRESULT InsertRow(const LVITEMA& item);
    bool SetRowTexts(const LVITEMA& item);
    void FillItem(LVITEMA& item) const;
    // Applies a state change with LVN_ITEMCHANGING / LVN_ITEMCHANGED; single
    // selection first takes the mark from every other row.
    bool SetState(int row, UINT state, UINT mask);
    bool ChangeState(int row, UINT state, UINT mask);
    void DeleteRow(int row);
    LRESULT NotifyHeader(UINT code, int column, HDITEMA* item) const;

    HWND m_header = nullptr;
    std::vector<Column> m_columns;
    std::vector<int> m_order;
    std::vector<Row> m_rows;
    DWORD m_extendedStyle = 0;
};

// "SysHeader32": the column header of a list view, which keeps its columns.
class HeaderControl : public Control {
public:
    using Control::Control;
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;
};
