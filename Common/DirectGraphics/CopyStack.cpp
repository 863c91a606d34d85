#include "Common/DirectGraphics/CopyStack.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/DirectGraphics/GsBlendFunc_Normal.h"
#include "Common/DirectGraphics/PixelFormatInfo.h"
#include "Common/DirectGraphics/Texture.h"
#include "Lib/app/Report.h"

namespace {

constexpr UINT kMaxStages = 8;

// A copy as the screen rectangle it covers and the texture coordinates over it.
struct StackCopy {
    float left, top, right, bottom;
    float u0, v0, uPerPixel, vPerPixel;
    BYTE alpha;
};

struct StackVertex {
    float x, y, z, rhw;
    float tex[kMaxStages][2];
};
constexpr DWORD kStackFvf = D3DFVF_XYZRHW | D3DFVF_TEX8;

// A part of the screen that one set of a group's copies covers, as a bit per copy.
struct StackCell {
    unsigned mask;
    float left, top, right, bottom;
};

// The copy of an untinted, upright, unmirrored quad; false for any other.
bool ReadCopy(const GsSpriteVertex* const quad, StackCopy* const copy)
{
    const GsSpriteVertex& topLeft = quad[0];
    const GsSpriteVertex& topRight = quad[1];
    const GsSpriteVertex& bottomLeft = quad[2];
    const GsSpriteVertex& bottomRight = quad[4];
    for (UINT i = 0; i < GS_QUAD_VERTICES; ++i) {
        if (quad[i].diffuse != topLeft.diffuse)
            return false;
    }
    if ((topLeft.diffuse & 0xFFFFFF) != 0xFFFFFF || topLeft.y != topRight.y || bottomLeft.y != bottomRight.y ||
        topLeft.x != bottomLeft.x || topRight.x != bottomRight.x || topLeft.u != bottomLeft.u ||
        topRight.u != bottomRight.u || topLeft.v != topRight.v || bottomLeft.v != bottomRight.v ||
        !(topRight.x > topLeft.x) || !(bottomLeft.y > topLeft.y) || !(topRight.u > topLeft.u) ||
        !(bottomLeft.v > topLeft.v))
        return false;
    *copy = StackCopy{topLeft.x,
                      topLeft.y,
                      topRight.x,
                      bottomLeft.y,
                      topLeft.u,
                      topLeft.v,
                      (topRight.u - topLeft.u) / (topRight.x - topLeft.x),
                      (bottomLeft.v - topLeft.v) / (bottomLeft.y - topLeft.y),
                      static_cast<BYTE>(topLeft.diffuse >> 24)};
    return true;
}

// The visible copies of the batch in order; false when one of them does not compose.
bool ReadCopies(const CGsSprite& sprites, std::vector<StackCopy>* const copies)
{
    for (UINT i = 0; i < sprites.Count(); ++i) {
        StackCopy copy{};
        if (!ReadCopy(sprites.Vertices() + i * GS_QUAD_VERTICES, &copy))
            return false;
        // A Normal copy of alpha 0 leaves the screen as it is.
        if (copy.alpha != 0)
            copies->push_back(copy);
    }
    return true;
}

bool IsOpaque(const CTexture& texture)
{
    PixelFormatInfo info{};
    return GetPixelFormatInfo(texture.GetFormat(), &info) && info.alphaMask == 0;
}

// Whether every pixel centre of the copy falls on a texel centre, one texel a pixel:
// point sampling then reads what filtering reads.
bool IsTexelForPixel(const StackCopy& copy, const float edge)
{
    const auto whole = [](float value) { return value == std::floor(value); };
    return copy.uPerPixel * edge == 1.0f && copy.vPerPixel * edge == 1.0f && whole(copy.u0 * edge) &&
           whole(copy.v0 * edge) && whole(copy.left + 0.5f) && whole(copy.top + 0.5f);
}

// The edges of the copies along one axis inside [low, high], sorted, each once.
std::vector<float> Edges(const StackCopy* const copies, const UINT count, const float low, const float high,
                         float StackCopy::*const first, float StackCopy::*const second)
{
    std::vector<float> edges{low, high};
    for (UINT i = 0; i < count; ++i) {
        for (const float edge : {copies[i].*first, copies[i].*second}) {
            if (edge > low && edge < high)
                edges.push_back(edge);
        }
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

// The grid the group's edges cut the screen into, the cells no copy covers left out, sorted by the
// copies over them.
std::vector<StackCell> Cells(const StackCopy* const copies, const UINT count, const RECT& screen)
{
    const float left = static_cast<float>(screen.left) - 0.5f;
    const float top = static_cast<float>(screen.top) - 0.5f;
    const std::vector<float> xs =
        Edges(copies, count, left, static_cast<float>(screen.right) - 0.5f, &StackCopy::left, &StackCopy::right);
    const std::vector<float> ys =
        Edges(copies, count, top, static_cast<float>(screen.bottom) - 0.5f, &StackCopy::top, &StackCopy::bottom);
    std::vector<StackCell> cells;
    for (size_t row = 0; row + 1 < ys.size(); ++row) {
        for (size_t column = 0; column + 1 < xs.size(); ++column) {
            const StackCell area{0, xs[column], ys[row], xs[column + 1], ys[row + 1]};
            unsigned mask = 0;
            for (UINT i = 0; i < count; ++i) {
                const StackCopy& copy = copies[i];
                if (copy.left <= area.left && area.right <= copy.right && copy.top <= area.top &&
                    area.bottom <= copy.bottom)
                    mask |= 1u << i;
            }
            if (mask != 0)
                cells.push_back(StackCell{mask, area.left, area.top, area.right, area.bottom});
        }
    }
    std::stable_sort(cells.begin(), cells.end(),
                     [](const StackCell& a, const StackCell& b) { return a.mask < b.mask; });
    return cells;
}

// Stage 0 weighs the first copy; every later stage lays its copy over what the stages before made,
// the alpha gathering what the copies cover.
void SetChainStages(IDirect3DDevice9* const device, IDirect3DTexture9* const texture, const UINT stages)
{
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CONSTANT);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_CONSTANT);
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    for (DWORD stage = 1; stage < stages; ++stage) {
        device->SetTexture(stage, texture);
        device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_LERP);
        device->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_LERP);
        device->SetTextureStageState(stage, D3DTSS_COLORARG0, D3DTA_CONSTANT);
        device->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_CURRENT);
        device->SetTextureStageState(stage, D3DTSS_ALPHAARG0, D3DTA_CONSTANT);
        device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
        device->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, stage);
    }
    if (stages < kMaxStages) {
        device->SetTextureStageState(stages, D3DTSS_COLOROP, D3DTOP_DISABLE);
        device->SetTextureStageState(stages, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    }
}

// The sampler states from addressing to anisotropy of the stages a stack draws with.
constexpr DWORD kFirstSamplerState = D3DSAMP_ADDRESSU;
constexpr DWORD kSamplerStates = D3DSAMP_MAXANISOTROPY - D3DSAMP_ADDRESSU + 1;
using StackSamplers = std::array<std::array<DWORD, kSamplerStates>, kMaxStages>;

StackSamplers GetSamplers(IDirect3DDevice9* const device, const UINT stages)
{
    StackSamplers samplers{};
    for (DWORD stage = 0; stage < stages; ++stage) {
        for (DWORD i = 0; i < kSamplerStates; ++i)
            device->GetSamplerState(stage, static_cast<D3DSAMPLERSTATETYPE>(kFirstSamplerState + i),
                                    &samplers[stage][i]);
    }
    return samplers;
}

void SetSamplers(IDirect3DDevice9* const device, const UINT stages, const StackSamplers& samplers)
{
    for (DWORD stage = 0; stage < stages; ++stage) {
        for (DWORD i = 0; i < kSamplerStates; ++i)
            device->SetSamplerState(stage, static_cast<D3DSAMPLERSTATETYPE>(kFirstSamplerState + i),
                                    samplers[stage][i]);
    }
}

// Every stage samples as stage 0 does, or by point where that reads the same texels.
StackSamplers ChainSamplers(const StackSamplers& saved, const UINT stages, const bool point)
{
    std::array<DWORD, kSamplerStates> first = saved[0];
    if (point) {
        first[D3DSAMP_MAGFILTER - kFirstSamplerState] = D3DTEXF_POINT;
        first[D3DSAMP_MINFILTER - kFirstSamplerState] = D3DTEXF_POINT;
    }
    StackSamplers chain{};
    std::fill(chain.begin(), chain.begin() + stages, first);
    return chain;
}

void AddCellVertices(const StackCell& cell, const StackCopy* const copies, const UINT count,
                     std::vector<StackVertex>* const vertices)
{
    constexpr int kCornerX[GS_QUAD_VERTICES] = {0, 1, 0, 1, 1, 0};
    constexpr int kCornerY[GS_QUAD_VERTICES] = {0, 0, 1, 0, 1, 1};
    const float xs[2] = {cell.left, cell.right};
    const float ys[2] = {cell.top, cell.bottom};
    for (UINT corner = 0; corner < GS_QUAD_VERTICES; ++corner) {
        StackVertex vertex{xs[kCornerX[corner]], ys[kCornerY[corner]], 0.0f, 1.0f, {}};
        for (UINT i = 0; i < count; ++i) {
            const StackCopy& copy = copies[i];
            vertex.tex[i][0] = copy.u0 + (vertex.x - copy.left) * copy.uPerPixel;
            vertex.tex[i][1] = copy.v0 + (vertex.y - copy.top) * copy.vPerPixel;
        }
        vertices->push_back(vertex);
    }
}

// One group of copies, at most one per stage: a draw for each set of copies that covers a part.
HRESULT DrawGroup(IDirect3DDevice9* const device, const StackCopy* const copies, const UINT count,
                  const RECT& screen)
{
    const std::vector<StackCell> cells = Cells(copies, count, screen);
    std::vector<StackVertex> vertices;
    for (size_t first = 0; first < cells.size();) {
        const unsigned mask = cells[first].mask;
        vertices.clear();
        size_t end = first;
        for (; end < cells.size() && cells[end].mask == mask; ++end)
            AddCellVertices(cells[end], copies, count, &vertices);
        for (UINT i = 0; i < count; ++i) {
            const DWORD weight = (mask >> i & 1u) ? copies[i].alpha : 0;
            device->SetTextureStageState(i, D3DTSS_CONSTANT, D3DCOLOR_ARGB(weight, weight, weight, weight));
        }
        const HRESULT hr = device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(vertices.size() / 3),
                                                   vertices.data(), sizeof(StackVertex));
        if (FAILED(hr))
            return hr;
        first = end;
    }
    return S_OK;
}

// The stages after the first back to off and empty, stage 0 as a Normal sprite draw leaves it.
void RestoreStates(IDirect3DDevice9* const device, const UINT stages, const StackSamplers& samplers)
{
    for (DWORD stage = 1; stage < stages; ++stage) {
        device->SetTexture(stage, nullptr);
        device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_DISABLE);
        device->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    }
    device->SetTexture(0, nullptr);
    SetSamplers(device, stages, samplers);
    GsBlendFunc::Normal::SetRenderStates(device, 0xFF);
    GsBlendFunc::Normal::SetStageStates(device, 0);
}

bool IsPointFilter(const DWORD filter)
{
    return filter == D3DTEXF_POINT || filter == D3DTEXF_NONE;
}

// Whether the stack samples what the quads sample: a point sample between texels picks its texel by
// how its coordinates were interpolated, which differs between the quads and the stack's parts.
// Where every copy maps pixels onto texel centres, point sampling reads the same and is cheaper.
bool SamplesAsTheQuads(IDirect3DDevice9* const device, const std::vector<StackCopy>& copies, const float edge,
                       bool* const point)
{
    *point = std::all_of(copies.begin(), copies.end(),
                         [edge](const StackCopy& copy) { return IsTexelForPixel(copy, edge); });
    DWORD magFilter = 0;
    DWORD minFilter = 0;
    device->GetSamplerState(0, D3DSAMP_MAGFILTER, &magFilter);
    device->GetSamplerState(0, D3DSAMP_MINFILTER, &minFilter);
    return *point || (!IsPointFilter(magFilter) && !IsPointFilter(minFilter));
}

HRESULT DrawCopies(IDirect3DDevice9* const device, IDirect3DTexture9* const texture, const std::vector<StackCopy>& copies,
                   const UINT stages, const RECT& screen, const bool point)
{
    const UINT used = std::min(stages, static_cast<UINT>(copies.size()));
    const StackSamplers saved = GetSamplers(device, used);
    device->SetVertexShader(nullptr);
    device->SetFVF(kStackFvf);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    SetFixedSpriteStates(device);
    device->SetTexture(0, texture);
    SetSamplers(device, used, ChainSamplers(saved, used, point));
    HRESULT hr = S_OK;
    for (size_t first = 0; first < copies.size() && SUCCEEDED(hr); first += stages) {
        const UINT count = std::min(stages, static_cast<UINT>(copies.size() - first));
        SetChainStages(device, texture, count);
        hr = DrawGroup(device, copies.data() + first, count, screen);
    }
    RestoreStates(device, used, saved);
    return hr;
}

}  // namespace

HRESULT GsFlushCopyStack(CGsSprite* const sprites, const CGraphics* const graphics)
{
    if (!sprites || !graphics)
        return ReportError(SRC_LOC, E_INVALIDARG);
    IDirect3DDevice9* const device = graphics->GetDevice();
    const CTexture* const texture = sprites->Texture();
    const UINT stages = std::min<UINT>(graphics->GetDeviceCaps().MaxTextureBlendStages, kMaxStages);
    std::vector<StackCopy> copies;
    const auto* const video = dynamic_cast<const CVTexture*>(texture);
    bool point = false;
    if (!device || !texture || !texture->GetTexture() || (video && video->IsTempReleased()) || stages < 2 ||
        sprites->BlendIndex() != GS_BLEND_NORMAL || !IsOpaque(*texture) || !ReadCopies(*sprites, &copies) ||
        !SamplesAsTheQuads(device, copies, static_cast<float>(texture->GetEdge()), &point))
        return sprites->Flush(graphics, nullptr);
    const RECT screen{0, 0, static_cast<LONG>(graphics->GetBackBufferWidth()),
                      static_cast<LONG>(graphics->GetBackBufferHeight())};
    HRESULT hr = S_OK;
    if (!copies.empty())
        hr = DrawCopies(device, texture->GetTexture(), copies, stages, screen, point);
    sprites->Reset();
    sprites->SetTexture(nullptr);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}
