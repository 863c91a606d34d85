/*
 * Hands out places for small blocks on a row of images, each a grid of two by two cells, and names
 * each block by an id. Allocation takes the lowest free id and the first gap; if there is none, it
 * moves one narrow block to an earlier image, tells the callback and tries once more. The grid,
 * the used flags and the records describe the same blocks and have to change together. Init must
 * come first, as without images no block fits.
 */
#include "Common/AdvObject/RectArrangement.h"

#include <new>

#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

namespace AdvObject {

namespace {

// Ids count up from 0, so a negative value cannot be mistaken for a block.
constexpr SHORT kFreeId = -1;

HRESULT IgnoreMove(UINT, const SRectMove*, void*)
{
    return S_OK;
}

// Blocks take both rows, so a free column is free from top to bottom.
bool IsSupportedBlock(UINT width, UINT height)
{
    return (width == 1 || width == 2) && height == 2;
}

}  // namespace

// With a default in place CompactOnce can call the callback without a null test.
CRectArrangement::CRectArrangement() : m_callback(IgnoreMove) {}

HRESULT CRectArrangement::Init(UINT images, UINT columns, UINT rows)
{
    if (images == 0 || images > kMaxIds || columns == 0 || columns > kMaxIds || rows == 0 || rows > kMaxIds)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // The compaction only knows blocks spanning both rows of two columns.
    if (columns != 2 || rows != 2)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Comes after the argument checks, so a refused call keeps the old arrangement.
    Release();
    try {
        m_grid.assign(static_cast<size_t>(images) * rows * columns, Cell{0, 0, kFreeId});
        // Each record holds a different id below kMaxIds, so the vector does not grow beyond this
        // and PlaceAt can append without allocating.
        m_records.reserve(kMaxIds);
    } catch (const std::bad_alloc&) {
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    }
    // Set last: if memory runs out, the sizes stay 0 from Release and nothing can be placed.
    m_images = images;
    m_columns = columns;
    m_rows = rows;
    return S_OK;
}

// Does no bounds check; the callers keep the block inside the image.
bool CRectArrangement::IsFree(UINT image, UINT column, UINT row, UINT width, UINT height) const
{
    for (UINT r = row; r < row + height; ++r) {
        for (UINT c = column; c < column + width; ++c) {
            if (m_grid[CellIndex(image, r, c)].id != kFreeId)
                return false;
        }
    }
    return true;
}

// Goes image by image, then column by column, so low images fill first. The outputs are written
// only on success.
bool CRectArrangement::FirstFit(UINT width, UINT height, UINT* image, UINT* column, UINT* row) const
{
    if (width > m_columns || height > m_rows)
        return false;
    for (UINT i = 0; i < m_images; ++i) {
        for (UINT c = 0; c + width <= m_columns; ++c) {
            for (UINT r = 0; r + height <= m_rows; ++r) {
                if (IsFree(i, c, r, width, height)) {
                    *image = i;
                    *column = c;
                    *row = r;
                    return true;
                }
            }
        }
    }
    return false;
}

// Picks the id without marking it; PlaceAt does that, so a failed placement uses up no id.
HRESULT CRectArrangement::TakeFreeId(UINT width, UINT height, const WORD* out, WORD* id) const
{
    if (!out)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (!IsSupportedBlock(width, height))
        return ReportError(SRC_LOC, E_NOTIMPL);
    for (WORD candidate = 0; candidate < kMaxIds; ++candidate) {
        if (!m_used[candidate]) {
            *id = candidate;
            return S_OK;
        }
    }
    return ReportError(SRC_LOC, E_NO_MORE_ITEMS);
}

// Also resets the stored sizes to 0, so a block's extent has to be written after this call.
void CRectArrangement::FillCells(UINT image, UINT column, UINT row, UINT width, UINT height, SHORT id)
{
    for (UINT r = row; r < row + height; ++r) {
        for (UINT c = column; c < column + width; ++c)
            m_grid[CellIndex(image, r, c)] = Cell{0, 0, id};
    }
}

// All checks come before the first change, so a refused block leaves no trace.
HRESULT CRectArrangement::PlaceAt(WORD id, UINT image, UINT column, UINT row, UINT width, UINT height,
                                  SCellPosition* user)
{
    if (image >= m_images || column + width > m_columns || row + height > m_rows)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (id >= kMaxIds || m_used[id] || !IsFree(image, column, row, width, height))
        return ReportError(SRC_LOC, E_OBJECT_EXISTS);
    m_used[id] = true;
    FillCells(image, column, row, width, height, static_cast<SHORT>(id));
    // CellIndex takes the row before the column, unlike the other methods here. The top-left cell
    // alone carries the block's size, which Free, BlockExtent and CompactOnce read there.
    const UINT topLeft = CellIndex(image, row, column);
    m_grid[topLeft].width = static_cast<BYTE>(width);
    m_grid[topLeft].height = static_cast<BYTE>(height);
    m_records.push_back(Record{topLeft, image, column, row, user, id});
    return S_OK;
}

// Frees a column in a later image by moving one narrow block forward. With narrow blocks in column
// 0 of images 0 and 1, a block of width 2 fits nowhere; the one in image 1 moves to column 1 of
// image 0, and image 1 is empty.
HRESULT CRectArrangement::CompactOnce()
{
    // The first single-column block from the second image on.
    Record* candidate = nullptr;
    for (UINT i = 1; i < m_images && !candidate; ++i) {
        for (UINT c = 0; c < m_columns && !candidate; ++c) {
            for (UINT r = 0; r < m_rows && !candidate; ++r) {
                const Cell& cell = m_grid[CellIndex(i, r, c)];
                // Skips free cells, wide blocks and the lower cell of a narrow block, whose stored
                // size is 0.
                if (cell.width != 1 || cell.height != 2)
                    continue;
                for (Record& record : m_records) {
                    if (record.id == static_cast<WORD>(cell.id))
                        candidate = &record;
                }
            }
        }
    }
    if (!candidate)
        return ReportError(SRC_LOC, E_NO_MORE_ITEMS);
    UINT image = 0;
    UINT column = 0;
    UINT row = 0;
    // The gap must lie in an earlier image; a move within the same image would gain no room.
    if (!FirstFit(1, 2, &image, &column, &row) || image >= candidate->image)
        return ReportError(SRC_LOC, E_NO_MORE_ITEMS);

    // Taken before the record is changed, since it needs the old position as well as the new one.
    const SRectMove move{1, 2, candidate->image, candidate->column, candidate->row, image, column, row,
                         candidate->user};
    const SHORT id = static_cast<SHORT>(candidate->id);
    FillCells(candidate->image, candidate->column, candidate->row, 1, 2, kFreeId);
    FillCells(image, column, row, 1, 2, id);
    candidate->topLeft = CellIndex(image, row, column);
    m_grid[candidate->topLeft].width = 1;
    m_grid[candidate->topLeft].height = 2;
    candidate->image = image;
    candidate->column = column;
    candidate->row = row;
    // Called once grid and record show the new place. The move is a local, valid only during the
    // call, and the result is ignored.
    m_callback(RECT_MOVE_BLOCK, &move, m_callbackUser);
    return S_OK;
}

// At most one block is moved, and it stays moved even if the second search fails. That happens if
// the image it left holds another narrow block. A request of width 1 gains nothing here, as
// compaction needs the same kind of gap.
HRESULT CRectArrangement::Allocate(UINT width, UINT height, SCellPosition* user, WORD* id)
{
    WORD freeId = 0;
    if (const HRESULT hr = TakeFreeId(width, height, id, &freeId); FAILED(hr))
        return hr;
    UINT image = 0;
    UINT column = 0;
    UINT row = 0;
    if (!FirstFit(width, height, &image, &column, &row)) {
        ReportMessage(SRC_LOC, REPORT_INFO, "report");
        if (const HRESULT hr = CompactOnce(); FAILED(hr))
            return hr;
        if (!FirstFit(width, height, &image, &column, &row))
            return ReportError(SRC_LOC, E_NO_MORE_ITEMS);
    }
    if (const HRESULT hr = PlaceAt(freeId, image, column, row, width, height, user); FAILED(hr))
        return hr;
    *id = freeId;
    return S_OK;
}

// Never compacts: an occupied place is an error.
HRESULT CRectArrangement::AllocateAt(UINT image, UINT column, UINT row, UINT width, UINT height,
                                     SCellPosition* user, WORD* id)
{
    WORD freeId = 0;
    if (const HRESULT hr = TakeFreeId(width, height, id, &freeId); FAILED(hr))
        return hr;
    if (const HRESULT hr = PlaceAt(freeId, image, column, row, width, height, user); FAILED(hr))
        return hr;
    *id = freeId;
    return S_OK;
}

// The pointer leads into m_records and is void once a record is erased.
const CRectArrangement::Record* CRectArrangement::FindRecord(WORD id) const
{
    for (const Record& record : m_records) {
        if (record.id == id)
            return &record;
    }
    return nullptr;
}

// An unknown id gives S_FALSE, which still passes SUCCEEDED.
HRESULT CRectArrangement::Free(WORD id)
{
    const Record* const record = FindRecord(id);
    if (!record)
        return S_FALSE;
    const Cell& cell = m_grid[record->topLeft];
    // The extent is passed by value, so clearing the top-left cell does not disturb the loop.
    FillCells(record->image, record->column, record->row, cell.width, cell.height, kFreeId);
    m_used[id] = false;
    // Last, because record points into this vector.
    m_records.erase(m_records.begin() + (record - m_records.data()));
    return S_OK;
}

// Each output may be null. A later Allocate can move the block, so the position is not lasting.
HRESULT CRectArrangement::Find(WORD id, UINT* topLeft, UINT* image, UINT* column, UINT* row) const
{
    const Record* const record = FindRecord(id);
    if (!record)
        return ReportError(SRC_LOC, E_NOT_FOUND);
    if (topLeft)
        *topLeft = record->topLeft;
    if (image)
        *image = record->image;
    if (column)
        *column = record->column;
    if (row)
        *row = record->row;
    return S_OK;
}

// Gives 0 by 0 outside the grid and for a cell that is not a block's top-left one.
void CRectArrangement::BlockExtent(UINT topLeft, UINT* width, UINT* height) const
{
    const bool inGrid = topLeft < m_grid.size();
    *width = inGrid ? m_grid[topLeft].width : 0;
    *height = inGrid ? m_grid[topLeft].height : 0;
}

void CRectArrangement::SetMoveCallback(RectMoveCallback callback, void* user)
{
    m_callback = callback ? callback : IgnoreMove;
    m_callbackUser = user;
}

// Makes all ids available again without calling the move callback, which stays set for the next
// Init.
void CRectArrangement::Release()
{
    m_records.clear();
    m_grid.clear();
    m_images = 0;
    m_columns = 0;
    m_rows = 0;
    for (bool& used : m_used)
        used = false;
}

}  // namespace AdvObject
