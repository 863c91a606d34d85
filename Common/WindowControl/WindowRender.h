#pragma once
// A message window drawn as the stack of layers its skin describes: variable
// layers (nine-part frames that follow the window's edges) and fixed layers
// (one picture placed by its left and top edges), faded and made see-through
// by the user's window opacity.

#include <memory>
#include <vector>

#include "Common/WindowControl/PolyWindow.h"
#include "Common/WindowControl/WindowSkinInfo.h"
#include "Lib/app/DebugHierarchy.h"
#include "Platform/Win32Types.h"

class CGraphics;
class CTexture;

namespace AdvWindow {

class CSkinVTextureList;

class CWindowLayerRender {
public:
    CWindowLayerRender() = default;
    CWindowLayerRender(const CWindowLayerRender&) = delete;
    CWindowLayerRender& operator=(const CWindowLayerRender&) = delete;
    virtual ~CWindowLayerRender() = default;

    virtual BOOL IsFixedLayer() const = 0;
    virtual HRESULT Draw(CGraphics* graphics, const RECT* clip) = 0;
    // The window's rectangle, the opacity of Base layers and that of Frame layers.
    virtual HRESULT Layout(const POINT* position, const SIZE* size, BYTE baseOpacity, BYTE frameOpacity) = 0;
};

class CWindowRender_VariableLayer final : public CWindowLayerRender {
public:
    HRESULT Init(const VariableLayerSkin* layer, CTexture* texture);
    BOOL IsFixedLayer() const override { return FALSE; }
    HRESULT Draw(CGraphics* graphics, const RECT* clip) override;
    HRESULT Layout(const POINT* position, const SIZE* size, BYTE baseOpacity, BYTE frameOpacity) override;

    const CPolyWindow& Frame() const { return m_frame; }

private:
    CPolyWindow m_frame;
    SkinAlign m_edges[4] = {};  // left, top, right, bottom
    LONG m_opacityKind = SKIN_OPACITY_BASE;
    LONG m_blend = 0;
};

class CWindowRender_FixedLayer final : public CWindowLayerRender {
public:
    HRESULT Init(const FixedLayerSkin* layer, CTexture* texture);
    BOOL IsFixedLayer() const override { return TRUE; }
    HRESULT Draw(CGraphics* graphics, const RECT* clip) override;
    HRESULT Layout(const POINT* position, const SIZE* size, BYTE baseOpacity, BYTE frameOpacity) override;

private:
    SkinAlign m_edges[2] = {};  // left, top
    LONG m_opacityKind = SKIN_OPACITY_BASE;
    LONG m_blend = 0;
    POINT m_statusOffsets[SKIN_STATUS_COUNT] = {};
    CTexture* m_texture = nullptr;
    RECT m_source{};
    POINT m_position{};
    BYTE m_opacity = 255;
};

class CWindowRender : public CDebugHierarchy {
public:
    static constexpr UINT kFadeFull = 256;

    CWindowRender() = default;
    CWindowRender(const CWindowRender&) = delete;
    CWindowRender& operator=(const CWindowRender&) = delete;
    ~CWindowRender() override = default;

    // One renderer per layer of the window; a failure leaves the render empty.
    HRESULT Build(const CWindowSkinInfo* window, CSkinVTextureList* textures);
    HRESULT SetPosition(const POINT* position);
    HRESULT SetSize(const SIZE* size);
    // 0 invisible .. 256 fully visible.
    void SetFade(UINT level);
    HRESULT UpdateLayout();
    HRESULT Draw(CGraphics* graphics, const RECT* clip);
    void Clear();

    UINT GetLayerCount() const { return static_cast<UINT>(m_layers.size()); }
    const CWindowLayerRender* GetLayer(UINT index) const { return m_layers[index].get(); }

private:
    static constexpr DWORD kChangedPosition = 0x1;
    static constexpr DWORD kChangedSize = 0x2;
    static constexpr DWORD kChangedFade = 0x4;

    std::vector<std::unique_ptr<CWindowLayerRender>> m_layers;
    CSkinVTextureList* m_textures = nullptr;
    POINT m_position{};
    SIZE m_size{};
    LONG m_lastOpacitySetting = -1;
    UINT m_frameOpacity = 255;
    UINT m_fade = kFadeFull;
    DWORD m_changed = 0;
};

}  // namespace AdvWindow
