#pragma once
// The cell allocator of the image buffer: a grid of cells over several square
// images, handing out blocks of cells by an allocation id, first fit, and
// moving one single-column block to an earlier image when nothing else fits.

#include <vector>

#include "Platform/Win32Types.h"

namespace AdvObject {

// Where a block lies: image, column and row of its top-left cell.
struct SCellPosition {
    DWORD image = 0;
    WORD column = 0;
    WORD row = 0;
};

// What the move callback learns of a moved block.
struct SRectMove {
    UINT width;
    UINT height;
    UINT sourceImage;
    UINT sourceColumn;
    UINT sourceRow;
    UINT destImage;
    UINT destColumn;
    UINT destRow;
    SCellPosition* user;
};

// Kind 1: a block was moved.
constexpr UINT RECT_MOVE_BLOCK = 1;
using RectMoveCallback = HRESULT (*)(UINT kind, const SRectMove* move, void* user);

class CRectArrangement {
public:
    static constexpr UINT kMaxIds = 100;

    CRectArrangement();
    virtual ~CRectArrangement() = default;
    CRectArrangement(const CRectArrangement&) = delete;
    CRectArrangement& operator=(const CRectArrangement&) = delete;

    HRESULT Init(UINT images, UINT columns, UINT rows);
    // Blocks are 1 or 2 columns wide and 2 rows high (E_NOTIMPL otherwise).
    // `user` is the owner's position record, which a move keeps current.
    HRESULT Allocate(UINT width, UINT height, SCellPosition* user, WORD* id);
    HRESULT AllocateAt(UINT image, UINT column, UINT row, UINT width, UINT height, SCellPosition* user, WORD* id);
    // S_FALSE when no block has the id.
    HRESULT Free(WORD id);
    HRESULT Find(WORD id, UINT* topLeft, UINT* image, UINT* column, UINT* row) const;
    // Null restores the stock callback, which does nothing.
    void SetMoveCallback(RectMoveCallback callback, void* user);
    void Release();

    // Width and height in cells of the block whose top-left cell Find gave.
    void BlockExtent(UINT topLeft, UINT* width, UINT* height) const;

private:
    struct Cell {
        BYTE width;
        BYTE height;
        SHORT id;
    };
    struct Record {
        UINT topLeft;
        UINT image;
        UINT column;
        UINT row;
        SCellPosition* user;
        WORD id;
    };

    UINT CellIndex(UINT image, UINT row, UINT column) const { return (image * m_rows + row) * m_columns + column; }
    bool IsFree(UINT image, UINT column, UINT row, UINT width, UINT height) const;
    bool FirstFit(UINT width, UINT height, UINT* image, UINT* column, UINT* row) const;
    HRESULT CompactOnce();
    // The checks common to both allocations, then the lowest unused id.
    HRESULT TakeFreeId(UINT width, UINT height, const WORD* out, WORD* id) const;
    HRESULT PlaceAt(WORD id, UINT image, UINT column, UINT row, UINT width, UINT height, SCellPosition* user);
    void FillCells(UINT image, UINT column, UINT row, UINT width, UINT height, SHORT id);
    const Record* FindRecord(WORD id) const;

    std::vector<Cell> m_grid;
    UINT m_images = 0;
    UINT m_columns = 0;
    UINT m_rows = 0;
    bool m_used[kMaxIds] = {};
    std::vector<Record> m_records;
    RectMoveCallback m_callback;
    void* m_callbackUser = nullptr;
};

}  // namespace AdvObject
