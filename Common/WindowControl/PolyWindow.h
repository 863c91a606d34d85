#pragma once
// A resizable window frame of nine parts cut from one square texture: four
// corners, four edges and a centre, each placed at its own size, stretched or
// tiled along each axis, drawn as one indexed triangle list.

#include <vector>

#include "Common/DirectGraphics/DrawSprite.h"
#include "Platform/D3D9/D3DX9.h"
#include "Platform/Win32Types.h"

class CGraphics;
class CTexture;

// Part modes: the horizontal mode in bits 0-1, the vertical one in bits 4-5.
constexpr DWORD POLY_H_FIXED = 0x00;
constexpr DWORD POLY_H_STRETCH = 0x01;
constexpr DWORD POLY_H_WRAP = 0x02;
constexpr DWORD POLY_H_NONE = 0x03;
constexpr DWORD POLY_V_FIXED = 0x00;
constexpr DWORD POLY_V_STRETCH = 0x10;
constexpr DWORD POLY_V_WRAP = 0x20;
constexpr DWORD POLY_V_NONE = 0x30;
constexpr DWORD POLY_PART_LEAVE_OUT = 0x10000000;

// Parts in record order.
constexpr UINT POLY_TOP_LEFT = 0;
constexpr UINT POLY_TOP_RIGHT = 1;
constexpr UINT POLY_BOTTOM_LEFT = 2;
constexpr UINT POLY_BOTTOM_RIGHT = 3;
constexpr UINT POLY_TOP = 4;
constexpr UINT POLY_BOTTOM = 5;
constexpr UINT POLY_LEFT = 6;
constexpr UINT POLY_RIGHT = 7;
constexpr UINT POLY_CENTER = 8;
constexpr UINT POLY_PART_COUNT = 9;

// Source sizes in record order.
constexpr UINT POLY_LEFT_WIDTH = 0;
constexpr UINT POLY_RIGHT_WIDTH = 1;
constexpr UINT POLY_TOP_HEIGHT = 2;
constexpr UINT POLY_BOTTOM_HEIGHT = 3;
constexpr UINT POLY_CENTER_WIDTH = 4;
constexpr UINT POLY_CENTER_HEIGHT = 5;
constexpr UINT POLY_SOURCE_SIZE_COUNT = 6;

struct PolyWindowPart {
    LONG x;
    LONG y;
    DWORD mode;
};

// Filled by the caller; CPolyWindow::SetSkin copies it.
struct PolyWindowSkin {
    LONG sourceSizes[POLY_SOURCE_SIZE_COUNT];
    PolyWindowPart parts[POLY_PART_COUNT];
    const POINT* statusOffsets;  // may be null with a count of 0
    UINT statusCount;
    SIZE minSize;  // a negative value becomes the natural size
    SIZE maxSize;  // a negative value becomes the larger of 800 x 600 and the minimum
    RECT insets;   // the frame fills the window rectangle shrunk by these
    CTexture* texture;
};

class CPolyWindow {
public:
    CPolyWindow() = default;
    CPolyWindow(const CPolyWindow&) = delete;
    CPolyWindow& operator=(const CPolyWindow&) = delete;
    virtual ~CPolyWindow() = default;

    // A refused skin leaves the previous one. The current size is clamped into the new limits.
    HRESULT SetSkin(const PolyWindowSkin* skin);
    HRESULT GetSkin(PolyWindowSkin* skin) const;

    // Setters only mark what they change; the next Rebuild or Draw builds.
    void SetPosition(LONG x, LONG y);
    // Clamped into the skin's limits.
    void SetSize(LONG width, LONG height);
    void SetAlpha(BYTE alpha);
    // 0x00BBGGRR: the low, middle and high byte become colour bytes 0, 1 and 2.
    void SetColor(COLORREF color);
    HRESULT SetBlendMode(UINT mode);
    HRESULT SetStatus(UINT status);
    // Stored rounded down to whole numbers.
    HRESULT SetPivot(const D3DXVECTOR2* pivot);
    void SetPivot(float x, float y);
    HRESULT SetScale(const D3DXVECTOR2* scale);
    void SetScale(float x, float y);

    HRESULT Rebuild();
    HRESULT Draw(CGraphics* graphics, const RECT* clip);
    void FreeBuffers();

    POINT GetPosition() const { return m_position; }
    SIZE GetSize() const { return m_size; }
    BYTE GetAlpha() const { return m_alpha; }
    LONG GetNaturalWidth() const { return m_naturalWidth; }
    LONG GetNaturalHeight() const { return m_naturalHeight; }
    UINT GetVertexCount() const { return m_vertexCount; }
    UINT GetTriangleCount() const { return m_triangleCount; }
    const GsSpriteVertex* GetVertices() const { return m_vertices.data(); }

private:
    static constexpr DWORD kDirtyColor = 0x01;
    static constexpr DWORD kDirtyBuffers = 0x02;
    static constexpr DWORD kDirtyPosition = 0x04;
    static constexpr DWORD kDirtySize = 0x08;
    static constexpr DWORD kDirtyPivot = 0x10;
    static constexpr DWORD kDirtyScale = 0x20;
    static constexpr DWORD kDirtyStatus = 0x40;

    HRESULT AllocateBuffers();
    HRESULT BuildVertices();
    void Mark(DWORD flags) { m_dirty |= flags; }

    PolyWindowSkin m_skin{};
    std::vector<POINT> m_statusOffsets;
    POINT m_position{};
    SIZE m_size{};
    LONG m_naturalWidth = 0;
    LONG m_naturalHeight = 0;
    D3DXVECTOR2 m_pivot{0.0f, 0.0f};
    D3DXVECTOR2 m_scale{1.0f, 1.0f};
    std::vector<GsSpriteVertex> m_vertices;
    std::vector<WORD> m_indices;
    UINT m_vertexCount = 0;
    UINT m_triangleCount = 0;
    UINT m_blendMode = GS_BLEND_NORMAL;
    BYTE m_color[3] = {255, 255, 255};
    BYTE m_alpha = 255;
    UINT m_status = 0;
    DWORD m_dirty = 0;
};
