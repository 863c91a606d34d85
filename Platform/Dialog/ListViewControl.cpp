/*
 * Keeps the columns, rows and column order of a report-mode list and answers the LVM_* messages
 * from them; the child header window reads the same columns through HeaderControl. Cell texts are
 * stored by column index, while m_order lists those indices from left to right, so dragging a
 * column changes m_order alone. Once a row exists, its state changes through ChangeState, which
 * asks the parent before it stores anything. ClickCell, DragColumn and ResizeColumn act out user
 * input with its notifications. A handler may destroy the window or delete rows in the middle of
 * such a step.
 */
#include "Platform/Dialog/ListViewControl.h"

#include "Platform/Dialog/Dialog.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr int kHeaderHeight = 20;
constexpr int kRowHeight = 16;
constexpr int kDefaultColumnWidth = 80;
constexpr int kHeaderId = 0;

// Every column once.
bool IsOrderOfColumns(const int* order, int count)
{
    // Compared with 0 to count - 1: for three columns 2, 0, 1 passes, while 0, 0, 1 and 0, 1, 3
    // fail. ColumnRect uses the entries of m_order as indices into m_columns, so a wrong one would
    // read out of bounds.
    std::vector<int> columns(static_cast<size_t>(count));
    std::iota(columns.begin(), columns.end(), 0);
    return std::is_permutation(order, order + count, columns.begin());
}

}  // namespace

LRESULT ListViewControl::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    switch (message) {
    case WM_CREATE: {
        RECT client;
        GetClientRect(Window(), &client);
        // Under LVS_NOCOLUMNHEADER the header is created too, only not visible, so that
        // LVM_GETHEADER still has a window to answer with.
        m_header = CreateWindowExA(0, WC_HEADERA, "", WS_CHILD | ((Style() & LVS_NOCOLUMNHEADER) ? 0 : WS_VISIBLE), 0,
                                   0, client.right, kHeaderHeight, Window(),
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(kHeaderId)), nullptr, nullptr);
        // An answer of -1 to WM_CREATE makes the creation of the list itself fail.
        return m_header != nullptr ? 0 : -1;
    }
    case WM_SIZE:
        // The low word is the new client width. The header follows it, with height 0 under
        // LVS_NOCOLUMNHEADER.
        MoveWindow(m_header, 0, 0, LOWORD(lParam), HeaderHeight(), FALSE);
        return 0;
    case WM_NOTIFY:
        // What NotifyHeader sends arrives here and goes on to the list's parent. The parent's
        // answer travels back the same way, which is how its refusal reaches DragColumn and
        // ResizeColumn.
        if (reinterpret_cast<const NMHDR*>(lParam)->hwndFrom == m_header)
            return SendMessageA(Parent(), WM_NOTIFY, wParam, lParam);
        return 0;
    case LVM_GETHEADER:
        return reinterpret_cast<LRESULT>(m_header);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        // A mask of 0 replaces the whole style; otherwise only the masked bits change: style 0x21
        // with mask 0x20 and value 0 becomes 0x01.
        const DWORD mask = wParam == 0 ? 0xFFFFFFFFu : static_cast<DWORD>(wParam);
        const DWORD previous = m_extendedStyle;
        m_extendedStyle = (m_extendedStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
        Changed();
        return previous;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return m_extendedStyle;
    case LVM_INSERTCOLUMNA:
        return lParam == 0 ? -1 : InsertColumn(index, *reinterpret_cast<const LVCOLUMNA*>(lParam));
    case LVM_DELETECOLUMN: {
        if (index < 0 || index >= ColumnCount())
            return FALSE;
        m_columns.erase(m_columns.begin() + index);
        // The order must stay a permutation of the remaining indices: deleting column 1 from 2, 0,
        // 1 leaves 2, 0, and the renumbering turns that into 1, 0.
        std::erase(m_order, index);
        for (int& column : m_order) {
            if (column > index)
                --column;
        }
        // A row may hold fewer texts than there are columns; it then has nothing to remove for
        // this one.
        for (Row& row : m_rows) {
            if (static_cast<size_t>(index) < row.texts.size())
                row.texts.erase(row.texts.begin() + index);
        }
        Changed();
        return TRUE;
    }
    case LVM_GETCOLUMNA:
    case LVM_SETCOLUMNA: {
        auto* column = reinterpret_cast<LVCOLUMNA*>(lParam);
        if (column == nullptr || index < 0 || index >= ColumnCount())
            return FALSE;
        Column& target = m_columns[static_cast<size_t>(index)];
        if (message == LVM_SETCOLUMNA) {
            if ((column->mask & LVCF_TEXT) != 0)
                target.text = TextIn(column->pszText);
            if ((column->mask & LVCF_WIDTH) != 0)
                target.width = column->cx;
            if ((column->mask & LVCF_FMT) != 0)
                target.format = column->fmt;
            Changed();
            return TRUE;
        }
        // A negative cchTextMax counts as no room; cast directly to size_t it would become a huge
        // length.
        if ((column->mask & LVCF_TEXT) != 0)
            CopyTextOut(target.text, column->pszText, static_cast<size_t>(std::max(column->cchTextMax, 0)));
        if ((column->mask & LVCF_WIDTH) != 0)
            column->cx = target.width;
        if ((column->mask & LVCF_FMT) != 0)
            column->fmt = target.format;
        if ((column->mask & LVCF_SUBITEM) != 0)
            column->iSubItem = index;
        return TRUE;
    }
    case LVM_GETCOLUMNWIDTH:
        return index >= 0 && index < ColumnCount() ? m_columns[static_cast<size_t>(index)].width : 0;
    case LVM_SETCOLUMNWIDTH:
        if (index < 0 || index >= ColumnCount())
            return FALSE;
        // The cast to SHORT brings back the sign: a low word of 0xFFFF is -1. Negative widths,
        // among them the LVSCW_AUTOSIZE values, give the default width instead of measuring the
        // texts.
        m_columns[static_cast<size_t>(index)].width =
            static_cast<SHORT>(LOWORD(lParam)) < 0 ? kDefaultColumnWidth : static_cast<SHORT>(LOWORD(lParam));
        Changed();
        return TRUE;
    case LVM_GETCOLUMNORDERARRAY: {
        // wParam is the number of entries the caller's array can take. A larger array will do, a
        // smaller one would be overrun by the copy.
        if (lParam == 0 || index < ColumnCount())
            return FALSE;
        std::copy(m_order.begin(), m_order.end(), reinterpret_cast<int*>(lParam));
        return TRUE;
    }
    case LVM_SETCOLUMNORDERARRAY: {
        const int* order = reinterpret_cast<const int*>(lParam);
        // Here the count must match exactly. The tests run in this order because IsOrderOfColumns
        // reads that many entries through the pointer.
        if (order == nullptr || index != ColumnCount() || !IsOrderOfColumns(order, index))
            return FALSE;
        m_order.assign(order, order + index);
        Changed();
        return TRUE;
    }
    case LVM_GETITEMCOUNT:
        return static_cast<LRESULT>(m_rows.size());
    case LVM_INSERTITEMA:
        return lParam == 0 ? -1 : InsertRow(*reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_SETITEMA: {
        const auto* item = reinterpret_cast<const LVITEMA*>(lParam);
        if (item == nullptr || !HasRow(item->iItem))
            return FALSE;
        // Item data belongs to the whole row, so it is taken only along with sub-item 0.
        if ((item->mask & LVIF_PARAM) != 0 && item->iSubItem == 0)
            m_rows[static_cast<size_t>(item->iItem)].param = item->lParam;
        if ((item->mask & LVIF_TEXT) != 0 && !SetRowTexts(*item))
            return FALSE;
        if ((item->mask & LVIF_STATE) != 0)
            SetState(item->iItem, item->state, item->stateMask);
        Changed();
        return TRUE;
    }
    case LVM_GETITEMA: {
        auto* item = reinterpret_cast<LVITEMA*>(lParam);
        if (item == nullptr || !HasRow(item->iItem))
            return FALSE;
        FillItem(*item);
        return TRUE;
    }
    case LVM_SETITEMTEXTA: {
        auto* item = reinterpret_cast<LVITEMA*>(lParam);
        if (item == nullptr || !HasRow(index))
            return FALSE;
        // The row comes from wParam, not from the struct's iItem. The copy carries it to
        // SetRowTexts and leaves the caller's struct as it was.
        LVITEMA text = *item;
        text.iItem = index;
        return SetRowTexts(text);
    }
    case LVM_GETITEMTEXTA: {
        auto* item = reinterpret_cast<LVITEMA*>(lParam);
        if (item == nullptr || !HasRow(index) || item->iSubItem < 0)
            return 0;
        const Row& row = m_rows[static_cast<size_t>(index)];
        // A cell the row has no text for reads as empty.
        const std::string text =
            static_cast<size_t>(item->iSubItem) < row.texts.size() ? row.texts[static_cast<size_t>(item->iSubItem)] : "";
        return static_cast<LRESULT>(CopyTextOut(text, item->pszText, static_cast<size_t>(std::max(item->cchTextMax, 0))));
    }
    case LVM_SETITEMSTATE: {
        const auto* item = reinterpret_cast<const LVITEMA*>(lParam);
        // Index -1 addresses all rows at once; any other index must name an existing row.
        if (item == nullptr || (index != -1 && !HasRow(index)))
            return FALSE;
        if (index != -1)
            return SetState(index, item->state, item->stateMask);
        for (int row = 0; row < static_cast<int>(m_rows.size()); ++row)
            ChangeState(row, item->state, item->stateMask);
        return TRUE;
    }
    case LVM_GETITEMSTATE:
        return HasRow(index) ? static_cast<LRESULT>(m_rows[static_cast<size_t>(index)].state & static_cast<UINT>(lParam)) : 0;
    case LVM_GETNEXTITEM: {
        // A row must carry all the flags asked for. With neither flag given every row matches, so
        // the answer is simply the next row.
        const UINT flags = static_cast<UINT>(lParam) & (LVNI_SELECTED | LVNI_FOCUSED);
        // Starts behind `index`, so -1 begins at row 0.
        for (int row = std::max(index + 1, 0); row < static_cast<int>(m_rows.size()); ++row) {
            if ((m_rows[static_cast<size_t>(row)].state & flags) == flags)
                return row;
        }
        return -1;
    }
    case LVM_GETSELECTEDCOUNT:
        return std::count_if(m_rows.begin(), m_rows.end(), [](const Row& row) { return (row.state & LVIS_SELECTED) != 0; });
    case LVM_DELETEITEM:
        if (!HasRow(index))
            return FALSE;
        DeleteRow(index);
        Changed();
        return TRUE;
    case LVM_DELETEALLITEMS: {
        NMLISTVIEW all{};
        all.iItem = -1;
        // With a nonzero answer the parent declines a separate LVN_DELETEITEM for each row, and
        // the rows are dropped without one. Either way they go from the end, so the rows still
        // present keep their indices.
        const bool quiet = Notify(&all.hdr, LVN_DELETEALLITEMS) != 0;
        while (!m_rows.empty()) {
            if (quiet)
                m_rows.pop_back();
            else
                DeleteRow(static_cast<int>(m_rows.size()) - 1);
        }
        Changed();
        return TRUE;
    }
    case LVM_GETITEMRECT:
        if (!HasRow(index) || lParam == 0)
            return FALSE;
        *reinterpret_cast<RECT*>(lParam) = CellRect(index, -1);
        return TRUE;
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
        auto* hit = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (hit == nullptr)
            return -1;
        // The struct receives both the row and the column; -1 in iSubItem means that no column
        // lies under the point.
        hit->iItem = HitTest(hit->pt, &hit->iSubItem);
        hit->flags = hit->iItem < 0 ? LVHT_NOWHERE : LVHT_ONITEMLABEL;
        return hit->iItem;
    }
    case LVM_ENSUREVISIBLE:
    case LVM_REDRAWITEMS:
        Changed();
        return TRUE;
    case WM_LBUTTONDOWN: {
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        int column = -1;
        const int row = HitTest(point, &column);
        // Kept as a plain handle so that it can still be tested after the state changes, whose
        // notifications can lead to the window's destruction.
        const HWND self = Window();
        SetFocus(self);
        // A click that hits no row takes the selected mark from the rows but leaves the focused
        // mark where it is.
        if (row >= 0)
            SetState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        else
            for (int other = 0; other < static_cast<int>(m_rows.size()) && IsWindow(self); ++other)
                ChangeState(other, 0, LVIS_SELECTED);
        if (!IsWindow(self))
            return 0;
        // NM_CLICK is sent for a click beside the rows too, with iItem -1, and comes after the
        // selection has changed.
        NMITEMACTIVATE click{};
        click.iItem = row;
        click.iSubItem = column;
        click.ptAction = point;
        Notify(&click.hdr, NM_CLICK);
        return 0;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_MOUSEWHEEL:
        // Scrolled here; not handed on to the parent.
        return 0;
    default:
        return Control::Handle(message, wParam, lParam);
    }
}

bool ListViewControl::ClickCell(int row, int column)
{
    if (!Usable())
        return false;
    // A negative row stands for a click on the empty space below the rows. With a visible header
    // and three rows, y is 20 + 48 + 2 = 70, which HitTest turns into row 3, one past the last.
    POINT point{2, HeaderHeight() + static_cast<int>(m_rows.size()) * kRowHeight + 2};
    if (row >= 0) {
        if (!HasRow(row) || column < 0 || column >= ColumnCount())
            return false;
        const RECT cell = CellRect(row, column);
        point = POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    }
    // Through the window procedure, so that a subclass sees the click.
    SendMessageA(Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    return true;
}

bool ListViewControl::DragColumn(int fromPosition, int toPosition)
{
    const int count = ColumnCount();
    if (!Usable() || (m_extendedStyle & LVS_EX_HEADERDRAGDROP) == 0 || fromPosition < 0 || fromPosition >= count ||
        toPosition < 0 || toPosition >= count)
        return false;
    // Positions count from left to right on screen, while the notifications name the column by its
    // index.
    const int column = m_order[static_cast<size_t>(fromPosition)];
    HDITEMA item{};
    item.mask = HDI_ORDER;
    item.iOrder = fromPosition;
    // A nonzero answer refuses the drag. The result is still true: it tells that the drag could be
    // tried, not that the order changed.
    if (NotifyHeader(HDN_BEGINDRAG, column, &item) != 0)
        return true;
    item.iOrder = toPosition;
    if (NotifyHeader(HDN_ENDDRAG, column, &item) == 0) {
        // Since the column is taken out first, it ends up exactly at toPosition: in 0, 1, 2, 3 a
        // drag from 0 to 2 gives 1, 2, 3 and then 1, 2, 0, 3.
        m_order.erase(m_order.begin() + fromPosition);
        m_order.insert(m_order.begin() + toPosition, column);
        Changed();
    }
    return true;
}

bool ListViewControl::ResizeColumn(int column, int width)
{
    if (!Usable() || column < 0 || column >= ColumnCount() || width < 0)
        return false;
    HDITEMA item{};
    item.mask = HDI_WIDTH;
    // HDN_BEGINTRACKA carries the old width and can refuse the change, which still answers true.
    item.cxy = m_columns[static_cast<size_t>(column)].width;
    if (NotifyHeader(HDN_BEGINTRACKA, column, &item) != 0)
        return true;
    item.cxy = width;
    // The parent hears the end of tracking while the old width is still stored, and its answer is
    // not used. HDN_ITEMCHANGEDA follows after the assignment, so a parent that then asks for the
    // width gets the new one.
    NotifyHeader(HDN_ENDTRACKA, column, &item);
    m_columns[static_cast<size_t>(column)].width = width;
    NotifyHeader(HDN_ITEMCHANGEDA, column, &item);
    Changed();
    return true;
}

// Plays the custom-draw stages without painting: control, row, then cell. The parent is asked
// about the next stage only if its answer to the current one requests it. One struct serves all
// stages, so colours set for the row also hold for the cell unless the last stage replaces them.
ListViewControl::CellColours ListViewControl::QueryCellColours(int row, int column)
{
    NMLVCUSTOMDRAW draw{};
    draw.clrText = CLR_DEFAULT;
    draw.clrTextBk = CLR_DEFAULT;
    if (!HasRow(row))
        return {draw.clrText, draw.clrTextBk};
    draw.nmcd.dwDrawStage = CDDS_PREPAINT;
    GetClientRect(Window(), &draw.nmcd.rc);
    // Without a request for item stages, colours set at this first stage are not used.
    if ((Notify(&draw.nmcd.hdr, NM_CUSTOMDRAW) & CDRF_NOTIFYITEMDRAW) == 0)
        return {CLR_DEFAULT, CLR_DEFAULT};
    draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row);
    draw.nmcd.rc = CellRect(row, -1);
    draw.nmcd.lItemlParam = m_rows[static_cast<size_t>(row)].param;
    draw.nmcd.uItemState = (m_rows[static_cast<size_t>(row)].state & LVIS_SELECTED) != 0 ? ODS_SELECTED : 0;
    if ((Notify(&draw.nmcd.hdr, NM_CUSTOMDRAW) & CDRF_NOTIFYSUBITEMDRAW) == 0)
        return {draw.clrText, draw.clrTextBk};
    draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
    draw.nmcd.rc = CellRect(row, column);
    draw.iSubItem = column;
    Notify(&draw.nmcd.hdr, NM_CUSTOMDRAW);
    return {draw.clrText, draw.clrTextBk};
}

// Adds up the widths in screen order until the column turns up. With widths 80, 50, 30 and order
// 2, 0, 1, column 0 spans 30 to 110. An unknown column gives an empty rectangle.
RECT ListViewControl::ColumnRect(int column) const
{
    int left = 0;
    for (int shown : m_order) {
        const int width = m_columns[static_cast<size_t>(shown)].width;
        if (shown == column)
            return RECT{left, 0, left + width, kHeaderHeight};
        left += width;
    }
    return RECT{0, 0, 0, 0};
}

int ListViewControl::HeaderHeight() const
{
    return (Style() & LVS_NOCOLUMNHEADER) != 0 ? 0 : kHeaderHeight;
}

RECT ListViewControl::CellRect(int row, int column) const
{
    // Row 2 below a visible header starts at 20 + 2 * 16 = 52. The rows are not offset by any
    // scroll position.
    const int top = HeaderHeight() + row * kRowHeight;
    // A negative column asks for the whole row; its width is the sum of all columns, whatever
    // their order.
    if (column < 0) {
        int width = 0;
        for (const Column& each : m_columns)
            width += each.width;
        return RECT{0, top, width, top + kRowHeight};
    }
    const RECT header = ColumnRect(column);
    return RECT{header.left, top, header.right, top + kRowHeight};
}

int ListViewControl::HitTest(POINT point, int* column) const
{
    *column = -1;
    // Needed before the division, which rounds towards zero: a point 5 pixels above the first row
    // would otherwise count as row 0.
    if (point.y < HeaderHeight())
        return -1;
    const int row = (point.y - HeaderHeight()) / kRowHeight;
    if (!HasRow(row))
        return -1;
    for (int each = 0; each < ColumnCount(); ++each) {
        const RECT rect = ColumnRect(each);
        // The right edge is exclusive, so a point on the border belongs to one column only, and a
        // column of width 0 is never hit.
        if (point.x >= rect.left && point.x < rect.right) {
            *column = each;
            return row;
        }
    }
    // Beside the columns a row is hit only under LVS_EX_FULLROWSELECT, and `column` then stays -1.
    return (m_extendedStyle & LVS_EX_FULLROWSELECT) != 0 ? row : -1;
}

LRESULT ListViewControl::InsertColumn(int index, const LVCOLUMNA& column)
{
    // An index outside the range is pulled to the nearest end, so a large one appends; the answer
    // is the index really used.
    index = std::clamp(index, 0, ColumnCount());
    m_columns.insert(m_columns.begin() + index,
                     Column{(column.mask & LVCF_TEXT) != 0 ? TextIn(column.pszText) : "",
                            (column.mask & LVCF_WIDTH) != 0 ? column.cx : kDefaultColumnWidth,
                            (column.mask & LVCF_FMT) != 0 ? column.fmt : LVCFMT_LEFT});
    // Indices from the new one on move up before it enters the order. Inserting column 1 into
    // order 1, 0 gives 2, 0 and then 2, 1, 0.
    for (int& shown : m_order) {
        if (shown >= index)
            ++shown;
    }
    m_order.insert(m_order.begin() + std::min<size_t>(static_cast<size_t>(index), m_order.size()), index);
    // Moves the texts along so that they stay under their columns. Rows too short to reach the new
    // index need nothing, as a missing cell reads as empty.
    for (Row& row : m_rows) {
        if (static_cast<size_t>(index) <= row.texts.size())
            row.texts.insert(row.texts.begin() + index, std::string());
    }
    Changed();
    return index;
}

LRESULT ListViewControl::InsertRow(const LVITEMA& item)
{
    // A row comes into being through its first cell; texts for other sub-items need an existing
    // row.
    if (item.iSubItem != 0)
        return -1;
    const int at = std::clamp(item.iItem, 0, static_cast<int>(m_rows.size()));
    Row row;
    // At least one text, so that texts[0] exists even before the first column does.
    row.texts.resize(static_cast<size_t>(std::max(ColumnCount(), 1)));
    if ((item.mask & LVIF_TEXT) != 0)
        row.texts[0] = TextIn(item.pszText);
    if ((item.mask & LVIF_PARAM) != 0)
        row.param = item.lParam;
    // A new row takes its state directly, without the notifications that ChangeState sends.
    if ((item.mask & LVIF_STATE) != 0)
        row.state = item.state & item.stateMask;
    m_rows.insert(m_rows.begin() + at, std::move(row));
    Changed();
    return at;
}

bool ListViewControl::SetRowTexts(const LVITEMA& item)
{
    // Sub-item 0 is accepted even without columns, to match the one text that InsertRow gives each
    // row. The caller must have checked iItem.
    if (item.iSubItem < 0 || (item.iSubItem >= ColumnCount() && item.iSubItem != 0))
        return false;
    Row& row = m_rows[static_cast<size_t>(item.iItem)];
    // Rows grow on demand: a column appended behind a short row leaves it without a text until one
    // is set.
    if (row.texts.size() <= static_cast<size_t>(item.iSubItem))
        row.texts.resize(static_cast<size_t>(item.iSubItem) + 1);
    row.texts[static_cast<size_t>(item.iSubItem)] = TextIn(item.pszText);
    Changed();
    return true;
}

// Writes only the fields that the mask names and leaves the others to the caller. The row must
// exist.
void ListViewControl::FillItem(LVITEMA& item) const
{
    const Row& row = m_rows[static_cast<size_t>(item.iItem)];
    if ((item.mask & LVIF_TEXT) != 0) {
        const std::string text = item.iSubItem >= 0 && static_cast<size_t>(item.iSubItem) < row.texts.size()
                                     ? row.texts[static_cast<size_t>(item.iSubItem)]
                                     : "";
        CopyTextOut(text, item.pszText, static_cast<size_t>(std::max(item.cchTextMax, 0)));
    }
    if ((item.mask & LVIF_PARAM) != 0)
        item.lParam = row.param;
    if ((item.mask & LVIF_STATE) != 0)
        item.state = row.state & item.stateMask;
}

bool ListViewControl::SetState(int row, UINT state, UINT mask)
{
    // Runs only when the change sets the selected mark; clearing it or moving the focus leaves the
    // other rows alone.
    if ((Style() & LVS_SINGLESEL) != 0 && (mask & state & LVIS_SELECTED) != 0) {
        const HWND self = Window();
        for (int other = 0; other < static_cast<int>(m_rows.size()); ++other) {
            if (other != row && (m_rows[static_cast<size_t>(other)].state & LVIS_SELECTED) != 0) {
                ChangeState(other, 0, LVIS_SELECTED);
                // The handler of the notification may have destroyed the window, so the loop ends
                // before it reads the rows again.
                if (!IsWindow(self))
                    return false;
            }
        }
    }
    return ChangeState(row, state, mask);
}

bool ListViewControl::ChangeState(int row, UINT state, UINT mask)
{
    if (!HasRow(row))
        return false;
    const UINT before = m_rows[static_cast<size_t>(row)].state;
    // Bits outside the mask survive: focused and selected (3) with state 0 and mask 2 leaves
    // focused (1). If nothing changes, the answer is true and the parent hears nothing.
    const UINT after = (before & ~mask) | (state & mask);
    if (after == before)
        return true;
    NMLISTVIEW change{};
    change.iItem = row;
    change.uNewState = after;
    change.uOldState = before;
    change.uChanged = LVIF_STATE;
    change.lParam = m_rows[static_cast<size_t>(row)].param;
    const HWND self = Window();
    // A nonzero answer refuses the change. The handler may also have destroyed the window or
    // deleted the row, so both are tested, the window first, before m_rows is indexed again.
    if (Notify(&change.hdr, LVN_ITEMCHANGING) != 0 || !IsWindow(self) || !HasRow(row))
        return false;
    m_rows[static_cast<size_t>(row)].state = after;
    Changed();
    // Sent after the new state is stored, so a parent that queries the row from its handler sees
    // it.
    Notify(&change.hdr, LVN_ITEMCHANGED);
    return true;
}

void ListViewControl::DeleteRow(int row)
{
    NMLISTVIEW gone{};
    gone.iItem = row;
    // Hands the parent the row's item data, its last chance to release what that refers to. The
    // row is erased only after the notification, and callers must pass an existing row.
    gone.lParam = m_rows[static_cast<size_t>(row)].param;
    Notify(&gone.hdr, LVN_DELETEITEM);
    m_rows.erase(m_rows.begin() + row);
}

LRESULT ListViewControl::NotifyHeader(UINT code, int column, HDITEMA* item) const
{
    NMHEADERA header{};
    // Sent in the header's name but to the list's own window: the WM_NOTIFY case compares hwndFrom
    // with m_header and passes the message on to the parent.
    header.hdr = NMHDR{m_header, static_cast<UINT_PTR>(kHeaderId), code};
    header.iItem = column;
    header.pitem = item;
    return SendMessageA(Window(), WM_NOTIFY, static_cast<WPARAM>(kHeaderId), reinterpret_cast<LPARAM>(&header));
}

LRESULT HeaderControl::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The header holds no columns itself and looks up its list for each message. Without one, the
    // count is -1 and the other queries answer FALSE.
    const ListViewControl* list = ControlOf<ListViewControl>(Parent(), WC_LISTVIEWA);
    switch (message) {
    case HDM_GETITEMCOUNT:
        return list != nullptr ? list->ColumnCount() : -1;
    case HDM_GETITEMRECT: {
        const int column = static_cast<int>(static_cast<INT_PTR>(wParam));
        if (list == nullptr || lParam == 0 || column < 0 || column >= list->ColumnCount())
            return FALSE;
        *reinterpret_cast<RECT*>(lParam) = list->ColumnRect(column);
        return TRUE;
    }
    case HDM_GETORDERARRAY: {
        // wParam is the room in the caller's array, which must take every column.
        if (list == nullptr || lParam == 0 || static_cast<int>(wParam) < list->ColumnCount())
            return FALSE;
        std::copy(list->Order().begin(), list->Order().end(), reinterpret_cast<int*>(lParam));
        return TRUE;
    }
    default:
        return Control::Handle(message, wParam, lParam);
    }
}
