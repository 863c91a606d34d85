#pragma once
// The shared pictures of the adventure screen: square textures cut into cells,
// each a video-memory texture fed by a system-memory copy into which the
// display objects render, and the allocator of blocks of cells.

#include <memory>

#include "Common/AdvObject/RectArrangement.h"
#include "Lib/app/DebugHierarchy.h"
#include "Platform/Win32Types.h"

class CGraphics;
class CSTexture;
class CVTexture;

namespace AdvObject {

class CImageBuffer : public virtual CDebugHierarchy {
public:
    static constexpr UINT kMaxImages = 100;
    static constexpr UINT kMaxCellsPerSide = 10;
    static constexpr WORD kNoCells = 0xFFFF;

    class CImage {
    public:
        CImage();
        virtual ~CImage();
        CImage(const CImage&) = delete;
        CImage& operator=(const CImage&) = delete;

        HRESULT Create(CGraphics* graphics, UINT edge);
        CVTexture* Video() const { return m_video; }
        CSTexture* System() const { return m_system.get(); }

    private:
        CVTexture* m_video = nullptr;
        std::unique_ptr<CSTexture> m_system;
        CGraphics* m_graphics = nullptr;
    };

    CImageBuffer() = default;
    ~CImageBuffer() override;
    CImageBuffer(const CImageBuffer&) = delete;
    CImageBuffer& operator=(const CImageBuffer&) = delete;

    HRESULT Create(CGraphics* graphics, UINT cellSize, UINT cellsPerSide, UINT imageCount);
    void Release();

    // Cells for a length in pixels; 1 for 0.
    UINT CellsFor(UINT length) const;
    // Blocks span both rows; the position record stays current across moves.
    HRESULT AllocCells(UINT width, UINT height, SCellPosition* position, WORD* id);
    HRESULT AllocCellsAt(UINT width, UINT height, SCellPosition* position, WORD* id);
    // Nothing for kNoCells; S_FALSE for an id no block has.
    HRESULT FreeCells(WORD id);
    // The block's image's video texture and its rectangle in pixels.
    HRESULT GetCellRect(WORD id, CVTexture** texture, RECT* rect) const;
    bool ComputeRect(UINT column, UINT row, UINT width, UINT height, RECT* rect) const;
    HRESULT SuspendTextures();
    HRESULT ResumeTextures();

    UINT ImageCount() const { return m_imageCount; }
    UINT CellSize() const { return m_cellSize; }
    UINT CellsPerSide() const { return m_cellsPerSide; }
    UINT TotalCells() const { return m_totalCells; }
    const CImage* Image(UINT index) const { return index < m_imageCount ? &m_images[index] : nullptr; }

private:
    static HRESULT OnCellsMoved(UINT kind, const SRectMove* move, void* user);
    HRESULT CheckBlock(UINT width, UINT height, UINT* columns) const;

    std::unique_ptr<CImage[]> m_images;
    UINT m_imageCount = 0;
    UINT m_cellSize = 0;
    UINT m_cellsPerSide = 0;
    UINT m_cellsPerImage = 0;
    UINT m_totalCells = 0;
    CRectArrangement m_arrangement;
};

}  // namespace AdvObject
