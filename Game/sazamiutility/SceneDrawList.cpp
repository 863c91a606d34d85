/*
 * Keeps a scene's objects in draw order and draws them on the state cache's device. For each node
 * the vertex shader is chosen first, then the object is drawn once per pass with its pass mask
 * set. The culled path relies on the visible triangle counts held by the element and skips the
 * passes when they sum to 0. The functions that draw a whole list stop at the first failure, so
 * the nodes after it stay undrawn.
 */
#include "Game/sazamiutility/SceneDrawList.h"

#include <algorithm>
#include <string>

#include "Game/sazamiutility/D3DStateCache.h"
#include "Lib/app/GameResult.h"
#include "Platform/Text/Text.h"

namespace {

constexpr size_t kTagBytes = 255;
constexpr DWORD kPassMasks[] = {kPassOpaque, kPassAlpha, kPassBlended};

// Sets the node's shader with its constants and the matrices in c0 to c7, or no shader. The shader record to
// draw with, or null.
const SceneShaderRecord* SelectShader(const SceneDrawNode& node, const D3DXMATRIX* extra)
{
    IDirect3DDevice9* const device = GetStateCacheDevice();
    CReanderSet& object = *node.object;
    const bool shaded = node.useShader && node.shader && (object.drawFlags & kDrawVertexShader) &&
                        !(object.drawFlags & kDrawNearRange);
    if (!device)
        return nullptr;
    // The shader is cleared rather than left alone, or the one set for an earlier node would apply
    // to this object too.
    if (!shaded) {
        device->SetVertexShader(nullptr);
        return nullptr;
    }
    device->SetVertexShaderConstantF(32, &node.shader->constants[0][0], 32);
    device->SetVertexShader(node.shader->shader);
    D3DXMATRIX world;
    D3DXMATRIX view;
    D3DXMATRIX projection;
    object.BuildObjectWorldMatrix(world);
    if (extra && (object.drawFlags & kDrawExtraMatrix))
        D3DXMatrixMultiply(&world, &world, extra);
    // Both come from the device, so the camera must have been applied before the nodes are drawn.
    device->GetTransform(D3DTS_VIEW, &view);
    device->GetTransform(D3DTS_PROJECTION, &projection);
    D3DXMATRIX worldView;
    D3DXMatrixMultiply(&worldView, &world, &view);
    D3DXMATRIX all;
    D3DXMatrixMultiply(&all, &worldView, &projection);
    D3DXMATRIX transposed[2];
    // D3DX matrices are laid out for row vectors; transposed, each register holds one column,
    // ready for a dot product with the position. c0 to c3 take world, view and projection
    // combined, c4 to c7 world and view.
    D3DXMatrixTranspose(&transposed[0], &all);
    D3DXMatrixTranspose(&transposed[1], &worldView);
    device->SetVertexShaderConstantF(0, &transposed[0].m[0][0], 8);
    return node.shader;
}

template <typename Draw>
HRESULT DrawPasses(CReanderSet& object, Draw draw)
{
    // The opaque pass comes first and is the only one to hand true to the draw. The last mask
    // tried stays in the object.
    for (const DWORD mask : kPassMasks) {
        object.passMask = mask;
        const HRESULT hr = draw(mask == kPassOpaque);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// The text after the first "<" up to the next ">" or the end; a double-byte character never starts or ends it.
std::string TagOf(const std::string& name)
{
    LPCSTR c = name.c_str();
    while (*c && *c != '<')
        c = CharNextA(c);
    std::string tag;
    if (!*c)
        return tag;
    for (c = CharNextA(c); *c && *c != '>';) {
        LPCSTR const next = CharNextA(c);
        // A character that would pass 255 bytes is left out whole: after 254 bytes a two-byte one
        // ends the tag.
        if (tag.size() + (next - c) > kTagBytes)
            break;
        tag.append(c, next);
        c = next;
    }
    return tag;
}

}  // namespace

void AppendDrawNode(SceneDrawList& list, CReanderSet* object)
{
    // Searching from the back finds the last node that may stay in front, and base() is the place
    // right after it, or the start when none is found. With priorities 1, 2, 2, 5 a new 2 goes
    // just before the 5. The list must already be sorted.
    const auto after = std::find_if(list.rbegin(), list.rend(), [object](const SceneDrawNode& node) {
        return node.object->priority <= object->priority;
    });
    list.insert(after.base(), SceneDrawNode{nullptr, FALSE, object});
}

void SortDrawList(SceneDrawList& list)
{
    SceneDrawList sorted;
    sorted.reserve(list.size());
    for (const SceneDrawNode& node : list) {
        AppendDrawNode(sorted, node.object);
        sorted.back().shader = node.shader;
        sorted.back().useShader = node.useShader;
    }
    list.swap(sorted);
}

void RemoveDrawNode(SceneDrawList& list, const CReanderSet* object)
{
    const auto node =
        std::find_if(list.begin(), list.end(), [object](const SceneDrawNode& n) { return n.object == object; });
    if (node != list.end())
        list.erase(node);
}

HRESULT DrawSceneNode(const SceneDrawNode& node, const D3DXMATRIX* extra, DWORD* count)
{
    if (!node.object)
        return E_INVALID_DATA;
    CReanderSet& object = *node.object;
    const SceneShaderRecord* const shader = SelectShader(node, extra);
    // Counted once per node, not per pass, and before drawing, so a node that then fails is
    // included.
    if (count && object.element)
        for (const SRenderSubset& subset : object.element->Subsets())
            *count += subset.triangleCount;
    return DrawPasses(object, [&](bool upload) { return object.Draw(upload, extra, shader, TRUE); });
}

HRESULT DrawSceneNodeCulled(const SceneDrawNode& node, BOOL force, const D3DXMATRIX* extra, DWORD* count)
{
    if (!node.object)
        return E_INVALID_DATA;
    CReanderSet& object = *node.object;
    const SceneShaderRecord* const shader = SelectShader(node, extra);
    if (!object.element)
        return S_OK;
    // The visible counts live in the element. A shared one may still hold the counts for another
    // object's place, so they are worked out again; otherwise the last ones are reused unless
    // forced.
    if (force || object.sharedElement) {
        D3DXMATRIX world;
        object.BuildObjectWorldMatrix(world);
        if (extra)
            D3DXMatrixMultiply(&world, &world, extra);
        const HRESULT hr = object.element->UpdateVisibility(GetStateCacheDevice(), &world);
        if (FAILED(hr))
            return hr;
    }
    DWORD visible = 0;
    for (const SRenderSubset& subset : object.element->Subsets())
        visible += subset.visibleCount;
    if (count)
        *count += visible;
    if (visible == 0)
        return S_OK;
    return DrawPasses(object, [&](bool upload) { return object.DrawVisible(upload, extra, shader, TRUE); });
}

HRESULT DrawSceneNodes(const SceneDrawList& list, const D3DXMATRIX* extra, DWORD* count)
{
    for (const SceneDrawNode& node : list) {
        const HRESULT hr = DrawSceneNode(node, extra, count);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT DrawSceneNodesCulled(const SceneDrawList& list, BOOL force, const D3DXMATRIX* extra, DWORD* count)
{
    for (const SceneDrawNode& node : list) {
        const HRESULT hr = DrawSceneNodeCulled(node, force, extra, count);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT DrawSceneNodesTagged(const SceneDrawList& list, LPCSTR tag, BOOL culled, BOOL force, const D3DXMATRIX* extra,
                             DWORD* count)
{
    // A null tag becomes an empty one, which matches "door" and "door<>" alike; an element with no
    // name at all is skipped either way.
    const std::string wanted = tag ? tag : "";
    for (const SceneDrawNode& node : list) {
        if (!node.object || !node.object->element || node.object->element->Name().empty() ||
            TagOf(node.object->element->Name()) != wanted)
            continue;
        const HRESULT hr =
            culled ? DrawSceneNodeCulled(node, force, extra, count) : DrawSceneNode(node, extra, count);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}
