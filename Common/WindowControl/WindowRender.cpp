/*
 * Turns one window of a skin into a list of drawable layers and keeps them fitted to the window's
 * rectangle. Build makes a renderer for each layer record, with the texture found by its picture
 * index, while the setters only store a value and mark it as changed. Draw runs UpdateLayout
 * first, which hands the rectangle and two opacities to the layers if something changed or the
 * user's opacity setting moved, and then draws them in the skin's order. Before a successful Build
 * there are no layers, and Draw succeeds without drawing anything.
 */
#include "Common/WindowControl/WindowRender.h"

#include <new>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/WindowControl/SkinVTextureList.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

namespace AdvWindow {

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

// Any kind other than Frame falls back to the base opacity, so it follows the user's setting.
BYTE OpacityOfKind(LONG kind, BYTE baseOpacity, BYTE frameOpacity)
{
    return kind == SKIN_OPACITY_FRAME ? frameOpacity : baseOpacity;
}

// The texture of a layer's picture index.
HRESULT LayerTexture(CSkinVTextureList& textures, LONG image, CTexture** texture)
{
    // The lookup goes into a local first, so the caller's pointer is written only on success.
    CVTexture* found = nullptr;
    const HRESULT hr = textures.GetTexture(static_cast<UINT>(image), &found);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    *texture = found;
    return S_OK;
}

// The two record types keep their picture index in different places, so the caller passes it
// separately. *made is filled only once Init has succeeded; on a failure the renderer is destroyed
// here and *made stays as it was.
template <class Renderer, class Record>
HRESULT MakeLayer(const Record& record, LONG image, CSkinVTextureList& textures,
                  std::unique_ptr<CWindowLayerRender>* made)
{
    CTexture* texture = nullptr;
    HRESULT hr = LayerTexture(textures, image, &texture);
    if (FAILED(hr))
        return hr;
    std::unique_ptr<Renderer> renderer(new (std::nothrow) Renderer);
    if (!renderer)
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    if (FAILED(hr = renderer->Init(&record, texture)))
        return hr;
    *made = std::move(renderer);
    return S_OK;
}

}  // namespace

HRESULT CWindowRender_VariableLayer::Init(const VariableLayerSkin* layer, CTexture* texture)
{
    if (!layer || !texture)
        return ReportError(SRC_LOC, E_INVALIDARG);
    PolyWindowSkin skin{};
    // Sizes and parts are copied index by index, so the record's order must be the one PolyWindow
    // uses, and PolyWindow's counts must not exceed the record's 6 sizes and 9 parts.
    for (UINT k = 0; k < POLY_SOURCE_SIZE_COUNT; ++k)
        skin.sourceSizes[k] = layer->frameSizes[k];
    for (UINT k = 0; k < POLY_PART_COUNT; ++k)
        skin.parts[k] = PolyWindowPart{layer->parts[k].x, layer->parts[k].y, static_cast<DWORD>(layer->parts[k].mode)};
    skin.statusOffsets = layer->statusOffsets;
    skin.statusCount = SKIN_STATUS_COUNT;
    skin.minSize = layer->minSize;
    skin.maxSize = layer->maxSize;
    skin.texture = texture;
    HRESULT hr = m_frame.SetSkin(&skin);
    if (SUCCEEDED(hr))
        hr = m_frame.SetBlendMode(static_cast<UINT>(layer->blend));
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Kept unresolved, since the edges depend on the window's rectangle, which only Layout knows.
    for (UINT k = 0; k < 4; ++k)
        m_edges[k] = layer->areaMargin[k];
    m_opacityKind = layer->opacity;
    m_blend = layer->blend;
    return S_OK;
}

// Each edge is resolved on its own. With x = 100, a width of 200, a left edge of Begin + 10 and a
// right edge of End - 10, the frame runs from 110 to 290 and is 180 wide.
HRESULT CWindowRender_VariableLayer::Layout(const POINT* position, const SIZE* size, BYTE baseOpacity,
                                            BYTE frameOpacity)
{
    if (!position || !size)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const LONG right = position->x + size->cx;
    const LONG bottom = position->y + size->cy;
    LONG x0 = ResolveSkinAlignment(position->x, right, m_edges[0]);
    LONG y0 = ResolveSkinAlignment(position->y, bottom, m_edges[1]);
    const LONG x1 = ResolveSkinAlignment(position->x, right, m_edges[2]);
    const LONG y1 = ResolveSkinAlignment(position->y, bottom, m_edges[3]);
    // A window smaller than its margins would give a negative size, so the near edge is pulled
    // back to the far one. With a width of 10 in the example above, x0 = 110 and x1 = 100 both end
    // at 100, and the frame is 0 wide.
    if (x1 < x0)
        x0 = x1;
    if (y1 < y0)
        y0 = y1;
    m_frame.SetPosition(x0, y0);
    m_frame.SetSize(x1 - x0, y1 - y0);
    m_frame.SetAlpha(OpacityOfKind(m_opacityKind, baseOpacity, frameOpacity));
    if (const HRESULT hr = m_frame.Rebuild(); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT CWindowRender_VariableLayer::Draw(CGraphics* graphics, const RECT* clip)
{
    return m_frame.Draw(graphics, clip);
}

HRESULT CWindowRender_FixedLayer::Init(const FixedLayerSkin* layer, CTexture* texture)
{
    if (!layer || !texture)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_edges[0] = layer->areaMargin[0];
    m_edges[1] = layer->areaMargin[1];
    m_opacityKind = layer->opacity;
    m_blend = layer->blend;
    for (UINT k = 0; k < SKIN_STATUS_COUNT; ++k)
        m_statusOffsets[k] = layer->statusOffsets[k];
    const SkinImageRect& image = layer->image;
    // RECT holds edges, not a size: x = 32 with a width of 16 gives left 32 and right 48.
    m_source = RECT{image.x, image.y, image.x + image.width, image.y + image.height};
    // A plain pointer that the layer never releases; the texture must outlive the layer.
    m_texture = texture;
    return S_OK;
}

// The size serves only as the range for Center and End; the picture is not scaled to it. It is the
// picture's left edge that is aligned, so Center puts that edge at the middle, and centring the
// picture itself takes an offset of minus half its width.
HRESULT CWindowRender_FixedLayer::Layout(const POINT* position, const SIZE* size, BYTE baseOpacity,
                                         BYTE frameOpacity)
{
    if (!position || !size)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_position.x = ResolveSkinAlignment(position->x, position->x + size->cx, m_edges[0]);
    m_position.y = ResolveSkinAlignment(position->y, position->y + size->cy, m_edges[1]);
    m_opacity = OpacityOfKind(m_opacityKind, baseOpacity, frameOpacity);
    return S_OK;
}

HRESULT CWindowRender_FixedLayer::Draw(CGraphics* graphics, const RECT* clip)
{
    return GsDrawTexture(graphics, clip, m_position.x, m_position.y, m_texture, &m_source, 0.0f, 0.0f, 1.0f, 1.0f,
                         0.0f, kWhite, m_opacity, static_cast<UINT>(m_blend));
}

// Null arguments or an empty texture list are refused before Clear, so the former layers survive
// that. Any later failure drops the old layers and those already made, so a half-built window is
// never drawn.
HRESULT CWindowRender::Build(const CWindowSkinInfo* window, CSkinVTextureList* textures)
{
    if (!window || !textures || textures->GetCount() == 0)
        return ReportError(SRC_LOC, E_INVALIDARG);
    Clear();
    m_textures = textures;
    HRESULT hr = S_OK;
    for (UINT i = 0; SUCCEEDED(hr) && i < window->GetLayerCount(); ++i) {
        const SkinLayer* const layer = window->GetLayer(i);
        std::unique_ptr<CWindowLayerRender> renderer;
        // The kind tells which record the base pointer leads to, so it has to be tested before the
        // cast.
        if (layer->kind == SKIN_LAYER_VARIABLE) {
            const auto& variable = *static_cast<const VariableLayerSkin*>(layer);
            hr = MakeLayer<CWindowRender_VariableLayer>(variable, variable.image, *textures, &renderer);
        } else if (layer->kind == SKIN_LAYER_FIXED) {
            const auto& fixed = *static_cast<const FixedLayerSkin*>(layer);
            hr = MakeLayer<CWindowRender_FixedLayer>(fixed, fixed.image.image, *textures, &renderer);
        } else {
            hr = ReportError(SRC_LOC, E_INVALIDARG);
        }
        if (SUCCEEDED(hr)) {
            try {
                m_layers.push_back(std::move(renderer));
            } catch (const std::bad_alloc&) {
                ReportError(SRC_LOC);
                hr = E_OUTOFMEMORY;
            }
        }
    }
    if (FAILED(hr)) {
        Clear();
        m_textures = nullptr;
        return hr;
    }
    // New renderers have no placement yet. The flags force a layout at the next update even if the
    // position and size are not set again.
    m_changed |= kChangedPosition | kChangedSize;
    m_lastOpacitySetting = -1;
    m_frameOpacity = 255;
    return S_OK;
}

HRESULT CWindowRender::SetPosition(const POINT* position)
{
    if (!position)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_position = *position;
    m_changed |= kChangedPosition;
    return S_OK;
}

HRESULT CWindowRender::SetSize(const SIZE* size)
{
    if (!size || size->cx < 0 || size->cy < 0)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_size = *size;
    m_changed |= kChangedSize;
    return S_OK;
}

void CWindowRender::SetFade(UINT level)
{
    // The cap keeps the scaled opacities within a byte: 256 * 255 / 256 is 255, while a larger
    // level could wrap around.
    m_fade = level > kFadeFull ? kFadeFull : level;
    m_changed |= kChangedFade;
}

// After a fade change the layers are laid out at every update.
HRESULT CWindowRender::UpdateLayout()
{
    const LONG setting = static_cast<LONG>(g_SystemInf.GetWindowOpacity());
    if (setting == m_lastOpacitySetting && m_changed == 0)
        return S_OK;
    // At half fade, 128, a setting of 200 gives 128 * 200 / 256 = 100, and the frame's 255 gives
    // 127. The frame value leaves out the user's setting.
    const BYTE base = static_cast<BYTE>(m_fade * static_cast<UINT>(setting) / kFadeFull);
    const BYTE frame = static_cast<BYTE>(m_fade * m_frameOpacity / kFadeFull);
    for (const std::unique_ptr<CWindowLayerRender>& layer : m_layers) {
        if (const HRESULT hr = layer->Layout(&m_position, &m_size, base, frame); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    // Reached only when every layer was laid out. A failure returns earlier with the flags and the
    // old setting kept, so the next update tries again.
    m_lastOpacitySetting = setting;
    m_changed &= ~(kChangedPosition | kChangedSize);
    return S_OK;
}

HRESULT CWindowRender::Draw(CGraphics* graphics, const RECT* clip)
{
    if (!graphics)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (const HRESULT hr = UpdateLayout(); FAILED(hr))
        return hr;
    for (const std::unique_ptr<CWindowLayerRender>& layer : m_layers) {
        if (const HRESULT hr = layer->Draw(graphics, clip); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    return S_OK;
}

// Position, size and fade are kept, so a later Build shows its layers where the old ones stood.
void CWindowRender::Clear()
{
    m_layers.clear();
}

}  // namespace AdvWindow
