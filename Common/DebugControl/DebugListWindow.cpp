/*
 * Runs a tool window that holds a subclassed report list, with a tooltip for each column header.
 * Create passes the object through CreateWindowExA to StaticWindowProc, which builds the children
 * in OnCreate and later routes messages to WindowProc; ListProc sees the list's messages first, to
 * release row data and note clicks. The last list row is a blank one that does not count as data.
 * LoadIni must run before SaveIni can work, because it sets the path. Closing only hides the
 * window, while Destroy ends it and unregisters its class.
 */
#include "Common/DebugControl/DebugListWindow.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "Common/AppFolders.h"
#include "Lib/app/CRC.h"
#include "Lib/app/CallPrevWndProc.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/OwnedHandle.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Text/Text.h"
#include "Platform/Window/Timer.h"

namespace {

constexpr size_t kClassNameLimit = 63;
constexpr size_t kPathLimit = 259;
constexpr int kListId = 100;
constexpr UINT_PTR kRefreshTimer = 1;
// This is WM_APP + 1. WM_APP itself is also in use, as the posted request to realign the header
// tooltips.
constexpr UINT WM_SAVE_PLACEMENT = 0x8001;
constexpr BYTE kTag[4] = {'D', 'B', 'L', 'W'};
// Tag, left, top, width, height and the column count: the part the CRC covers.
constexpr DWORD kHeadSize = 24;
constexpr int kFontHeight = 12;

}  // namespace

CDebugListWindow::~CDebugListWindow()
{
    Destroy();
}

bool CDebugListWindow::Create(HWND owner, int width, int height, LPCSTR className, const LVCOLUMNA* columns,
                              const LPCSTR* toolTips, int columnCount, UINT refreshMessage, UINT refreshInterval)
{
    // Null columns are accepted only with a count of 0.
    if (owner == nullptr || className == nullptr || (columns == nullptr && columnCount > 0) || columnCount < 0)
        return false;
    m_instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE));
    const WNDCLASSA windowClass{CS_DBLCLKS, &CDebugListWindow::StaticWindowProc, 0, 0, m_instance, nullptr,
                                nullptr,    nullptr,                             nullptr, className};
    m_class = RegisterClassA(&windowClass);
    if (m_class == 0)
        return false;
    // The automatic width adds borders and scroll bar room to the column widths. With columns of
    // 100 and 60, a frame of 4, an edge of 2 and a scroll bar of 17, it is 16 + 4 + 17 + 160 =
    // 197.
    if (width < 0) {
        width = 4 * GetSystemMetrics(SM_CXFRAME) + 2 * GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXHSCROLL);
        for (int i = 0; i < columnCount; ++i)
            width += columns[i].cx;
    }
    m_owner = owner;
    m_refreshMessage = refreshMessage;
    // WM_CREATE is handled inside CreateWindowExA, so everything OnCreate reads has to be in place
    // before that call. The arrays stay the caller's, and the pointers to them are dropped as soon
    // as it returns.
    m_newColumns = columns;
    m_newToolTips = toolTips;
    m_newColumnCount = columnCount;
    const HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, className, className, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                       CW_USEDEFAULT, CW_USEDEFAULT, width, height, owner, nullptr, m_instance, this);
    m_newColumns = nullptr;
    m_newToolTips = nullptr;
    if (window == nullptr) {
        // The class is given up here so that a later Create can register the same name again and
        // Destroy finds nothing to undo.
        UnregisterClassA(className, m_instance);
        m_class = 0;
        return false;
    }
    m_className.assign(className, std::min(std::strlen(className), kClassNameLimit));
    // Without a callback the timer arrives as WM_TIMER in WindowProc. It is started only when
    // there is both a message to send and a nonzero interval.
    if (refreshMessage != static_cast<UINT>(-1) && refreshInterval != 0)
        SetTimer(window, kRefreshTimer, refreshInterval, nullptr);
    return true;
}

void CDebugListWindow::Destroy()
{
    // The window goes first, because a class cannot be unregistered while a window of it exists.
    // WM_NCDESTROY clears m_window and m_class is zeroed below, so a second call does nothing.
    if (m_window != nullptr)
        DestroyWindow(m_window);
    if (m_class != 0)
        UnregisterClassA(m_className.c_str(), m_instance);
    m_class = 0;
}

void CDebugListWindow::ResetItems()
{
    // This message passes through ListProc, which hands the data of the old rows to FreeItemData
    // before the control drops them.
    SendMessageA(m_list, LVM_DELETEALLITEMS, 0, 0);
    char empty[] = "";
    LVITEMA row{};
    row.mask = LVIF_TEXT | LVIF_PARAM;
    row.pszText = empty;
    SendMessageA(m_list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&row));
}

LPARAM CDebugListWindow::GetItemData(int row) const
{
    // A failed query returns 0, which the caller cannot tell from a row that stores 0.
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    return SendMessageA(m_list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) != 0 ? item.lParam : 0;
}

bool CDebugListWindow::SetItemData(int row, LPARAM value)
{
    // The old value is overwritten without being freed; a caller that replaces owned data must
    // release it first.
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    item.lParam = value;
    return SendMessageA(m_list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item)) != 0;
}

bool CDebugListWindow::LoadIni()
{
    if (m_window == nullptr) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "no ini file name.");
        return false;
    }
    char path[kPathLimit + 1];
    if (FAILED(StringCchPrintfA(path, sizeof path, "%sdbw-%s.ini", GetAppFolder(AppFolder::Save), m_className.c_str()))) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "no ini file name.");
        return false;
    }
    // The path is kept before the file is opened, so a first run with no file still lets SaveIni
    // create one.
    m_iniPath = path;
    const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ReportMessage(SRC_LOC, REPORT_WARNING, "ini file open failed. : %s : code=%u", path, GetLastError());
        return false;
    }
    const COwnedHandle closer(file);
    const int columnCount = static_cast<int>(SendMessageA(Header(), HDM_GETITEMCOUNT, 0, 0));
    // The file holds the tag at byte 0, left, top, width and height at 4 to 16 and the column
    // count at 20, then all widths, all order entries and a two-byte CRC. Three columns make 24 +
    // 12 + 12 + 2 = 50 bytes.
    BYTE head[kHeadSize];
    WORD crc = 0;
    bool loaded = ReadFileCrc(file, head, kHeadSize, &crc) && std::memcmp(head, kTag, sizeof kTag) == 0;
    const int count = loaded ? static_cast<int>(LoadLe32(head + 20)) : 0;
    // The count is bounded before it sizes the buffer, since the CRC is compared only after the
    // columns are read. A count below the list's own is accepted, but then only the window
    // placement is applied.
    loaded = loaded && count >= 0 && count <= columnCount;
    std::vector<BYTE> columns(static_cast<size_t>(loaded ? count : 0) * 8);
    loaded = loaded && (columns.empty() || ReadFileCrc(file, columns.data(), static_cast<DWORD>(columns.size()), nullptr)) &&
             SUCCEEDED(ReadCrcTrailer(file, &crc));
    if (!loaded) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "ini file load failed. : %s", path);
        return false;
    }
    if (count == columnCount) {
        for (int i = 0; i < count; ++i)
            SendMessageA(m_list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(i),
                         MAKELPARAM(LOWORD(LoadLe32(columns.data() + 4 * i)), 0));
    } else {
        ReportMessage(SRC_LOC, REPORT_WARNING, "warning");
    }
    MoveWindow(m_window, static_cast<LONG>(LoadLe32(head + 4)), static_cast<LONG>(LoadLe32(head + 8)),
               static_cast<LONG>(LoadLe32(head + 12)), static_cast<LONG>(LoadLe32(head + 16)), TRUE);
    // The widths and the order lie outside the CRC: an order is applied only when it fits the list.
    std::vector<int> order(static_cast<size_t>(count));
    // The order entries follow the widths, so with three columns the first one is read at byte 12
    // of the buffer.
    for (int i = 0; i < count; ++i)
        order[static_cast<size_t>(i)] = static_cast<int>(LoadLe32(columns.data() + 4 * (count + i)));
    std::vector<int> columnsInOrder(order.size());
    std::iota(columnsInOrder.begin(), columnsInOrder.end(), 0);
    // Each column index must occur exactly once: 2, 0, 1 is applied, while 0, 0, 1 is ignored and
    // the present order stays.
    if (count == columnCount && std::is_permutation(order.begin(), order.end(), columnsInOrder.begin()))
        SendMessageA(m_list, LVM_SETCOLUMNORDERARRAY, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(order.data()));
    // New widths or a new order move the header items, so the tooltip areas must be measured again
    // after both.
    MoveHeaderTools();
    return true;
}

bool CDebugListWindow::SaveIni()
{
    ReportMessage(SRC_LOC, REPORT_INFO, "debug window ini save.");
    if (m_iniPath.empty()) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "no ini file name.");
        return false;
    }
    const HANDLE file =
        CreateFileA(m_iniPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "ini file open failed. : code=%u", GetLastError());
        return false;
    }
    const COwnedHandle closer(file);
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(m_window, &placement);
    // The normal position is the restored one, even when the window is minimized or maximized. For
    // a tool window it is in screen coordinates, which is what MoveWindow expects in LoadIni.
    const RECT& rect = placement.rcNormalPosition;
    // A failed query can give -1, which must not become a vector size.
    const int count = std::max(0, static_cast<int>(SendMessageA(Header(), HDM_GETITEMCOUNT, 0, 0)));
    std::vector<BYTE> record;
    AppendBytes(record, kTag, sizeof kTag);
    for (LONG value : {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, static_cast<LONG>(count)})
        AppendLe32(record, static_cast<DWORD>(value));
    // The CRC is taken while the record holds only the 24-byte head. Taking it after the columns
    // are appended would make LoadIni reject the file.
    const WORD crc = Crc16(record.data(), record.size(), nullptr);
    for (int i = 0; i < count; ++i)
        AppendLe32(record, static_cast<DWORD>(SendMessageA(m_list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i), 0)));
    std::vector<int> order(static_cast<size_t>(count));
    SendMessageA(m_list, LVM_GETCOLUMNORDERARRAY, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(order.data()));
    for (int column : order)
        AppendLe32(record, static_cast<DWORD>(column));
    // The CRC is stored high byte first, unlike the little-endian numbers before it: 0x1234 is
    // written as 12 34.
    record.push_back(static_cast<BYTE>(crc >> 8));
    record.push_back(static_cast<BYTE>(crc));
    DWORD written = 0;
    if (!WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr) ||
        written != record.size()) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "ini file save failed.");
        return false;
    }
    return true;
}

void CDebugListWindow::RequestRefresh()
{
    // Posting returns before the owner has refreshed, so the caller must not expect new rows yet.
    if (m_refreshMessage != static_cast<UINT>(-1))
        PostMessageA(m_owner, m_refreshMessage, 0, 0);
}

LRESULT CDebugListWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        MoveWindow(m_list, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_ACTIVATE:
        // This is sent rather than posted, so the owner has handled it before activation goes on.
        // wParam is not examined, so losing activation asks for a refresh as well.
        if (m_refreshMessage != static_cast<UINT>(-1))
            SendMessageA(m_owner, m_refreshMessage, 0, 0);
        return 0;
    case WM_SHOWWINDOW:
        m_visible = wParam != 0;
        return 0;
    case WM_CLOSE:
        // The layout is saved at closing because OnDestroy saves only a window that is still
        // shown.
        SendMessageA(m_window, WM_SAVE_PLACEMENT, 0, 0);
        ShowWindow(m_window, SW_HIDE);
        m_visible = false;
        SetFocus(m_owner);
        return 0;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // The realignment is posted so that the header can finish the drag or resize first;
        // measuring during the notification could still give the old rectangles.
        if (header->code == HDN_ENDDRAG || header->code == HDN_ENDTRACKA || header->code == HDN_ENDTRACKW)
            PostMessageA(m_window, WM_APP, 0, 0);
        LRESULT result = 0;
        return OnNotify(header, &result) ? result : DefWindowProcA(m_window, message, wParam, lParam);
    }
    case WM_COMMAND: {
        LRESULT result = 0;
        return OnCommand(reinterpret_cast<HWND>(lParam), LOWORD(wParam), HIWORD(wParam), &result)
                   ? result
                   : DefWindowProcA(m_window, message, wParam, lParam);
    }
    case WM_TIMER:
        if (wParam == kRefreshTimer) {
            // The timer asks for a refresh only while the owner has the keyboard focus, so it
            // leaves the table alone while the user works in the list.
            if (m_refreshMessage != static_cast<UINT>(-1) && GetFocus() == m_owner)
                PostMessageA(m_owner, m_refreshMessage, 0, 0);
            return 0;
        }
        return DefWindowProcA(m_window, message, wParam, lParam);
    case WM_MOUSEWHEEL: {
        RECT listRect;
        // Wheel coordinates are relative to the screen, hence the comparison with the list's
        // window rectangle rather than its client area. Elsewhere the wheel gets default handling.
        const POINT cursor{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (GetWindowRect(m_list, &listRect) && PtInRect(&listRect, cursor))
            return SendMessageA(m_list, message, wParam, lParam);
        return DefWindowProcA(m_window, message, wParam, lParam);
    }
    case WM_APP:
        MoveHeaderTools();
        return 0;
    case WM_SAVE_PLACEMENT:
        SaveIni();
        return 0;
    case WM_DESTROY:
        OnDestroy();
        return 0;
    default:
        return DefWindowProcA(m_window, message, wParam, lParam);
    }
}

bool CDebugListWindow::OnCreate(HWND window, const CREATESTRUCTA*)
{
    // The handle and the object pointer are set before the children are made, because their
    // creation and setup can already send messages to this window. Returning false makes
    // StaticWindowProc undo whatever was built.
    m_window = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    RECT client;
    GetClientRect(window, &client);
    m_list = CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTVIEWA, "List",
                             WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_NOSORTHEADER | LVS_SHOWSELALWAYS |
                                 LVS_SINGLESEL | LVS_REPORT,
                             0, 0, client.right, client.bottom, window,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), m_instance, nullptr);
    if (m_list == nullptr)
        return false;
    // The object pointer must be in place before the procedure is swapped: ListProc sends messages
    // to DefWindowProcA when it finds none, bypassing the list's own handling.
    SetWindowLongPtrA(m_list, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_listProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(m_list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CDebugListWindow::ListProc)));
    SendMessageA(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES);
    for (int i = 0; i < m_newColumnCount; ++i) {
        if (SendMessageA(m_list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&m_newColumns[i])) < 0)
            return false;
    }
    m_font = CreateFontA(kFontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "ＭＳ ゴシック");
    if (m_font == nullptr)
        return false;
    SendMessageA(m_list, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
    m_toolTip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr, m_instance, nullptr);
    if (m_toolTip == nullptr)
        return false;
    for (int i = 0; i < m_newColumnCount; ++i) {
        TOOLINFOA tool{};
        // This size leaves out the structure's last member, so older common controls versions
        // accept it too.
        tool.cbSize = TTTOOLINFOA_V2_SIZE;
        tool.uFlags = TTF_SUBCLASS;
        tool.hwnd = Header();
        // The header window and the column index together identify a tool; MoveHeaderTools must
        // use the same pair to find it again.
        tool.uId = static_cast<UINT_PTR>(i);
        SendMessageA(Header(), HDM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&tool.rect));
        // A column without its own tip shows its title instead.
        const LPCSTR text = m_newToolTips != nullptr && m_newToolTips[i] != nullptr ? m_newToolTips[i] : m_newColumns[i].pszText;
        tool.lpszText = const_cast<LPSTR>(text);
        if (SendMessageA(m_toolTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)) == 0)
            return false;
    }
    ResetItems();
    return true;
}

void CDebugListWindow::OnDestroy()
{
    // Saving comes first, while the list can still report its widths and order. The null tests
    // below let this also clean up after an OnCreate that stopped halfway.
    if (m_visible)
        SaveIni();
    // The rows have to be released here: the parent gets WM_DESTROY before its children, and the
    // list's procedure is restored below, so ListProc will not see the list's own WM_DESTROY.
    FreeDataRows();
    if (m_toolTip != nullptr)
        DestroyWindow(m_toolTip);
    m_toolTip = nullptr;
    if (m_font != nullptr)
        DeleteObject(m_font);
    m_font = nullptr;
    if (m_list != nullptr && m_listProc != nullptr) {
        SetWindowLongPtrA(m_list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_listProc));
        SetWindowLongPtrA(m_list, GWLP_USERDATA, 0);
    }
    m_listProc = nullptr;
}

bool CDebugListWindow::OnNotify(const NMHDR*, LRESULT*)
{
    return false;
}

bool CDebugListWindow::OnCommand(HWND, int, UINT, LRESULT*)
{
    return false;
}

bool CDebugListWindow::IsSelectableRow(int row, int fallback)
{
    // A negative row counts as selectable only with a positive fallback. With five data rows, row
    // 4 passes, row 5 is the blank one and fails, and row -1 passes with fallback 1 but not with
    // 0.
    return row < DataRowCount() && (row >= 0 || fallback > 0);
}

// The base treats item data as plain values with nothing to release. An override must accept 0,
// which GetItemData also returns on failure.
void CDebugListWindow::FreeItemData(LPARAM) {}

int CDebugListWindow::DataRowCount() const
{
    // The blank row is subtracted, so six list items mean five data rows. An empty or absent list
    // would give -1 and is raised to 0.
    return std::max(0, static_cast<int>(SendMessageA(m_list, LVM_GETITEMCOUNT, 0, 0)) - 1);
}

void CDebugListWindow::FreeDataRows()
{
    for (int row = 0; row < DataRowCount(); ++row) {
        FreeItemData(GetItemData(row));
        // Clearing the value keeps a later read of the row from returning data that has been
        // freed.
        SetItemData(row, 0);
    }
}

void CDebugListWindow::MoveHeaderTools()
{
    const int count = static_cast<int>(SendMessageA(Header(), HDM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        TOOLINFOA tool{};
        tool.cbSize = TTTOOLINFOA_V2_SIZE;
        tool.hwnd = Header();
        tool.uId = static_cast<UINT_PTR>(i);
        // The rectangle is asked for by column index, not by position, so a tip follows its
        // column. If column 0, 100 wide, is dragged behind column 1, 60 wide, its area moves from
        // 0-100 to 60-160.
        SendMessageA(Header(), HDM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&tool.rect));
        SendMessageA(m_toolTip, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

HWND CDebugListWindow::Header() const
{
    return reinterpret_cast<HWND>(SendMessageA(m_list, LVM_GETHEADER, 0, 0));
}

LRESULT CDebugListWindow::StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages that arrive before WM_CREATE find no object pointer and take the default path
    // below.
    if (message == WM_CREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        auto* self = static_cast<CDebugListWindow*>(create->lpCreateParams);
        if (self->OnCreate(window, create))
            return 0;
        // Clean-up runs here once. Clearing the pointer before returning -1, which makes the
        // system destroy the window, keeps the WM_DESTROY that may follow from running OnDestroy
        // again.
        self->OnDestroy();
        self->m_window = nullptr;
        self->m_list = nullptr;
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        return -1;
    }
    auto* self = reinterpret_cast<CDebugListWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);
    // This is the window's last message, so the handles are forgotten here and not in WM_DESTROY,
    // where OnDestroy still needs them.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        self->m_window = nullptr;
        self->m_list = nullptr;
        return DefWindowProcA(window, message, wParam, lParam);
    }
    return self->WindowProc(message, wParam, lParam);
}

LRESULT CDebugListWindow::ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<CDebugListWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);
    const WNDPROC previous = self->m_listProc;
    switch (message) {
    case WM_DESTROY:
    case LVM_DELETEALLITEMS:
        // The data must be read before the message is passed on, because the control discards it
        // together with the rows.
        for (int row = 0; row < self->DataRowCount(); ++row)
            self->FreeItemData(self->GetItemData(row));
        break;
    case LVM_DELETEITEM:
        // With three data rows, deleting row 2 frees its data, while deleting row 3, the blank
        // one, frees nothing.
        if (static_cast<int>(wParam) < self->DataRowCount())
            self->FreeItemData(self->GetItemData(static_cast<int>(wParam)));
        break;
    case WM_LBUTTONDOWN: {
        LVHITTESTINFO hit{};
        hit.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // The list's original procedure does the hit test and reports row -1 when the click misses
        // the rows. The result is stored before the click is passed on, so notifications raised by
        // it already see the new row and column.
        CallPrevWndProc(previous, window, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        self->m_clickedRow = hit.iItem;
        self->m_clickedColumn = hit.iSubItem;
        break;
    }
    default:
        break;
    }
    return CallPrevWndProc(previous, window, message, wParam, lParam);
}
