/*
 * Keeps a set of equal square pictures cut into cells and hands out blocks of cells, each known by
 * a WORD id. A picture is a pair: a system-memory texture holding the pixels and a video texture
 * fed from it. The arrangement decides which cells a block gets, and this code turns cells into
 * pixel rectangles. When the arrangement moves a block it calls back, and the pixels and the
 * holder's position record follow. Create has to succeed first, since it sets the cell size and
 * counts that the calculations rely on.
 */
#include "Common/AdvObject/AdvImageBuffer.h"

#include <new>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/GsCopy.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/Utilitys/Utility.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

namespace AdvObject {

// Defined here because the unique_ptr member needs the complete CSTexture, which the header only
// forward-declares.
CImageBuffer::CImage::CImage() = default;

CImageBuffer::CImage::~CImage()
{
    // The system texture is destroyed only after this body ends, so the video texture must let go
    // of it first. m_video is null when Create failed early or was not called.
    if (m_video) {
        m_video->DetachSourceTexture();
        m_graphics->ReleaseTexture(m_video);
    }
}

HRESULT CImageBuffer::CImage::Create(CGraphics* graphics, UINT edge)
{
    // Stored before anything can fail, because the destructor needs it to release the video
    // texture of a half-finished Create.
    m_graphics = graphics;
    if (const HRESULT hr = graphics->CreateTexture(&m_video, edge, 1, kFormatDefault, false, ""); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    m_system.reset(new (std::nothrow) CSTexture);
    if (!m_system)
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    if (const HRESULT hr = m_system->Create(graphics, edge, kFormatDefault); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    if (const HRESULT hr = m_video->SetSourceTexture(m_system.get()); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

CImageBuffer::~CImageBuffer()
{
    Release();
}

HRESULT CImageBuffer::Create(CGraphics* graphics, UINT cellSize, UINT cellsPerSide, UINT imageCount)
{
    // Checked before Release, so bad arguments leave an existing set of pictures untouched.
    if (!graphics || cellSize == 0 || cellsPerSide == 0 || imageCount == 0 || imageCount > kMaxImages ||
        cellsPerSide > kMaxCellsPerSide)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // The edge is rounded up, so a picture can be larger than its cells: 10 cells of 100 pixels
    // need 1000, which becomes 1024.
    const DWORD edge = RoundUpPowerOfTwo(cellSize * cellsPerSide);
    if (edge == 0 || edge == 0xFFFFFFFFu)
        return ReportError(SRC_LOC, E_INVALIDARG);
    Release();
    m_images.reset(new (std::nothrow) CImage[imageCount]);
    if (!m_images)
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    m_imageCount = imageCount;
    HRESULT hr = S_OK;
    for (UINT i = 0; i < imageCount && SUCCEEDED(hr); ++i)
        hr = m_images[i].Create(graphics, edge);
    if (SUCCEEDED(hr))
        hr = m_arrangement.Init(imageCount, cellsPerSide, cellsPerSide);
    // Drops the pictures already made as well; the CImage destructor copes with half-built ones.
    if (FAILED(hr)) {
        Release();
        return hr;
    }
    // The pointer goes in as CDebugHierarchy* because OnCellsMoved casts the void* back to exactly
    // that type. With a virtual base, a plain this could be a different address.
    m_arrangement.SetMoveCallback(OnCellsMoved, static_cast<CDebugHierarchy*>(this));
    m_cellSize = cellSize;
    m_cellsPerSide = cellsPerSide;
    m_cellsPerImage = cellsPerSide * cellsPerSide;
    m_totalCells = m_cellsPerImage * imageCount;
    return S_OK;
}

void CImageBuffer::Release()
{
    m_arrangement.Release();
    m_images.reset();
    m_imageCount = 0;
    m_cellSize = 0;
    m_cellsPerSide = 0;
    m_cellsPerImage = 0;
    m_totalCells = 0;
}

UINT CImageBuffer::CellsFor(UINT length) const
{
    // Lengths round up to whole cells: with 64-pixel cells, 64 gives 1 and 65 gives 2. The size is
    // 0 outside Create and Release, and this guard keeps it from being a divisor.
    if (m_cellSize == 0)
        return ReportError(SRC_LOC, 0);
    if (length == 0)
        return 1;
    return (length + m_cellSize - 1) / m_cellSize;
}

HRESULT CImageBuffer::CheckBlock(UINT width, UINT height, UINT* columns) const
{
    const UINT cw = CellsFor(width);
    const UINT ch = CellsFor(height);
    // A block may need one or two cells each way. Only the columns are passed back, since both
    // allocators take two rows whatever the height.
    if (cw < 1 || cw > 2 || ch < 1 || ch > 2)
        return ReportError(SRC_LOC, E_INVALIDARG);
    *columns = cw;
    return S_OK;
}

HRESULT CImageBuffer::AllocCells(UINT width, UINT height, SCellPosition* position, WORD* id)
{
    if (!position || !id)
        return ReportError(SRC_LOC, E_INVALIDARG);
    UINT columns = 0;
    if (const HRESULT hr = CheckBlock(width, height, &columns); FAILED(hr))
        return hr;
    WORD block = kNoCells;
    // The record behind position must outlive the block, because a later move writes the new place
    // into it.
    if (const HRESULT hr = m_arrangement.Allocate(columns, 2, position, &block); FAILED(hr))
        return hr;
    UINT image = 0;
    UINT column = 0;
    UINT row = 0;
    if (const HRESULT hr = m_arrangement.Find(block, nullptr, &image, &column, &row); FAILED(hr))
        return hr;
    position->image = image;
    position->column = static_cast<WORD>(column);
    position->row = static_cast<WORD>(row);
    *id = block;
    return S_OK;
}

HRESULT CImageBuffer::AllocCellsAt(UINT width, UINT height, SCellPosition* position, WORD* id)
{
    if (!position || !id)
        return ReportError(SRC_LOC, E_INVALIDARG);
    UINT columns = 0;
    if (const HRESULT hr = CheckBlock(width, height, &columns); FAILED(hr))
        return hr;
    // Here position is also an input: it names the wanted image, column and row before it becomes
    // the block's record.
    return m_arrangement.AllocateAt(position->image, position->column, position->row, columns, 2, position, id);
}

HRESULT CImageBuffer::FreeCells(WORD id)
{
    if (id == kNoCells)
        return S_OK;
    return m_arrangement.Free(id);
}

bool CImageBuffer::ComputeRect(UINT column, UINT row, UINT width, UINT height, RECT* rect) const
{
    // Right and bottom are exclusive. With 64-pixel cells, column 2, row 0, width 1 and height 2
    // give left 128, top 0, right 192, bottom 128.
    if (!rect || width == 0 || height == 0 || column + width > m_cellsPerSide || row + height > m_cellsPerSide)
        return ReportError(SRC_LOC, false);
    *rect = RECT{static_cast<LONG>(column * m_cellSize), static_cast<LONG>(row * m_cellSize),
                 static_cast<LONG>((column + width) * m_cellSize), static_cast<LONG>((row + height) * m_cellSize)};
    return true;
}

HRESULT CImageBuffer::GetCellRect(WORD id, CVTexture** texture, RECT* rect) const
{
    if (!texture || !rect)
        return ReportError(SRC_LOC, E_INVALIDARG);
    UINT topLeft = 0;
    UINT image = 0;
    UINT column = 0;
    UINT row = 0;
    if (const HRESULT hr = m_arrangement.Find(id, &topLeft, &image, &column, &row); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    UINT width = 0;
    UINT height = 0;
    m_arrangement.BlockExtent(topLeft, &width, &height);
    if (image >= m_imageCount || !ComputeRect(column, row, width, height, rect))
        return ReportError(SRC_LOC, E_FAIL);
    *texture = m_images[image].Video();
    return S_OK;
}

HRESULT CImageBuffer::SuspendTextures()
{
    // Stops at the first failure, so the pictures after it are not asked.
    for (UINT i = 0; i < m_imageCount; ++i) {
        const HRESULT hr = m_images[i].Video()->RequestTempRelease();
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    return S_OK;
}

HRESULT CImageBuffer::ResumeTextures()
{
    for (UINT i = 0; i < m_imageCount; ++i) {
        const HRESULT hr = m_images[i].Video()->EndTempRelease();
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    return S_OK;
}

HRESULT CImageBuffer::OnCellsMoved(UINT kind, const SRectMove* move, void* user)
{
    if (kind != RECT_MOVE_BLOCK)
        return S_OK;
    CImageBuffer* buffer = nullptr;
    // CDebugHierarchy is a virtual base, from which static_cast cannot go down, so the way back to
    // CImageBuffer is a checked run-time cast.
    if (CheckedCast(static_cast<CDebugHierarchy*>(user), &buffer) != S_OK) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "bad cast : from \"CDebugHierarchy\"");
        return E_BAD_CAST;
    }
    RECT source{};
    RECT dest{};
    // Both rectangles and both image indexes are checked before any pixel is copied.
    if (!buffer->ComputeRect(move->sourceColumn, move->sourceRow, move->width, move->height, &source) ||
        !buffer->ComputeRect(move->destColumn, move->destRow, move->width, move->height, &dest) ||
        move->sourceImage >= buffer->m_imageCount || move->destImage >= buffer->m_imageCount)
        return ReportError(SRC_LOC, E_FAIL);
    const CImage& to = buffer->m_images[move->destImage];
    HRESULT hr = GsCopyTexture(to.System()->GetTexture(), dest.left, dest.top,
                               buffer->m_images[move->sourceImage].System()->GetTexture(), &source);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // The owner is not redrawn for a move, so its pixels go up now.
    hr = to.Video()->Update(true);
    if (FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    // The record is updated even when the upload failed, because the system-memory pixels have
    // already moved by then. A failed copy returns earlier and leaves the record alone.
    if (move->user) {
        move->user->image = move->destImage;
        move->user->column = static_cast<WORD>(move->destColumn);
        move->user->row = static_cast<WORD>(move->destRow);
    }
    return hr;
}

}  // namespace AdvObject
