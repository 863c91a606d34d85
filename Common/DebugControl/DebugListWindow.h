#pragma once
// A developer's tool window beside the game window: a table in a report list
// view that refreshes itself by asking its owner, and keeps its placement and
// column layout in a small file per window in the save folder.

#include <string>

#include "Platform/Dialog/Controls.h"

// A concrete window calls Destroy in its own destructor, so that its
// FreeItemData still runs for the rows left.
class CDebugListWindow {
public:
    CDebugListWindow() = default;
    virtual ~CDebugListWindow();
    CDebugListWindow(const CDebugListWindow&) = delete;
    CDebugListWindow& operator=(const CDebugListWindow&) = delete;

    // A negative width fits the columns. refreshMessage -1: the window never asks for a refresh.
    bool Create(HWND owner, int width, int height, LPCSTR className, const LVCOLUMNA* columns,
                const LPCSTR* toolTips, int columnCount, UINT refreshMessage, UINT refreshInterval);
    void Destroy();
    // Deletes every row and inserts the one empty row.
    void ResetItems();
    LPARAM GetItemData(int row) const;
    bool SetItemData(int row, LPARAM value);
    bool LoadIni();
    bool SaveIni();
    void RequestRefresh();

    HWND Window() const { return m_window; }
    HWND List() const { return m_list; }
    bool IsShown() const { return m_visible; }
    // The row and column under the last left click in the list.
    int ClickedRow() const { return m_clickedRow; }
    int ClickedColumn() const { return m_clickedColumn; }

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual bool OnCreate(HWND window, const CREATESTRUCTA* create);
    virtual void OnDestroy();
    virtual bool OnNotify(const NMHDR* header, LRESULT* result);
    virtual bool OnCommand(HWND control, int id, UINT code, LRESULT* result);
    virtual bool IsSelectableRow(int row, int fallback);
    // Frees what a data row's item data points at.
    virtual void FreeItemData(LPARAM itemData);

    HWND Owner() const { return m_owner; }
    int DataRowCount() const;

private:
    static LRESULT StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void FreeDataRows();
    void MoveHeaderTools();
    HWND Header() const;

    HINSTANCE m_instance = nullptr;
    ATOM m_class = 0;
    HWND m_window = nullptr;
    HWND m_list = nullptr;
    WNDPROC m_listProc = nullptr;
    HWND m_owner = nullptr;
    UINT m_refreshMessage = static_cast<UINT>(-1);
    HFONT m_font = nullptr;
    int m_clickedRow = -1;
    int m_clickedColumn = -1;
    std::string m_className;
    std::string m_iniPath;
    HWND m_toolTip = nullptr;
    bool m_visible = false;
    // The columns handed to Create, read while the window is being made.
    const LVCOLUMNA* m_newColumns = nullptr;
    const LPCSTR* m_newToolTips = nullptr;
    int m_newColumnCount = 0;
};

// The base of the concrete debug windows, which build themselves in Open.
class CDbgWndBase : public CDebugListWindow {
public:
    virtual bool Open(HWND owner) = 0;
};
