/*
 * Keeps a mesh element both as working arrays in memory and as system-memory Direct3D buffers, and
 * copies the arrays over on request. Prepare must run first: it fixes the vertex format, the index
 * format and the number of subsets that SetVertices, SetSubset and SetSubsetScript then fill.
 * UpdateVisibility rebuilds each subset's list of triangles on screen, and StepTextureAnimation
 * shifts texture coordinates in the working vertices. Neither writes to a Direct3D buffer: the
 * Upload methods do that, and two flags tell them when a copy can be skipped.
 */
#include "Game/sazamiutility/RenderElement.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "Lib/app/Report.h"

namespace {

// How far past the screen's edge a vertex still counts as on it.
constexpr float kScreenMargin = 1.2f;

SceneMaterial MakeDefaultMaterial()
{
    SceneMaterial material;
    material.name = "default";
    material.material.Diffuse = {1, 1, 1, 1};
    material.material.Specular = {1, 1, 1, 1};
    material.material.Power = 1.0f;
    return material;
}

// Where texture coordinate set `set` lies in a vertex and how many floats it has; false without the set.
bool TextureSet(DWORD fvf, UINT vertexSize, DWORD set, UINT& offset, UINT& floats)
{
    const DWORD count = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    const auto floatsOf = [fvf](DWORD n) -> UINT {
        // The format gives each set two bits from bit 16 up, and the codes are not in order of
        // size: 0 means two floats, 1 three, 2 four and 3 one.
        static constexpr UINT kFloats[] = {2, 3, 4, 1};
        return kFloats[(fvf >> (16 + 2 * n)) & 3];
    };
    UINT all = 0;
    for (DWORD n = 0; n < count; ++n)
        all += floatsOf(n) * 4;
    if (set >= count || all > vertexSize)
        return false;
    // The texture coordinates end the vertex, so the first set is found by counting back from its
    // size. Position, normal and two sets of two floats make 40 bytes: all is 16, set 0 lies at 24
    // and set 1 at 32.
    offset = vertexSize - all;
    for (DWORD n = 0; n < set; ++n)
        offset += floatsOf(n) * 4;
    floats = floatsOf(set);
    return true;
}

HRESULT CopyIntoBuffer(IDirect3DIndexBuffer9* buffer, const void* bytes, UINT size)
{
    void* locked = nullptr;
    const HRESULT hr = buffer->Lock(0, size, &locked, D3DLOCK_DISCARD);
    if (FAILED(hr))
        return hr;
    std::memcpy(locked, bytes, size);
    return buffer->Unlock();
}

}  // namespace

// Built on the first call and kept to the program's end, so subsets may hold its address without
// owning it.
const SceneMaterial& DefaultSubsetMaterial()
{
    static const SceneMaterial material = MakeDefaultMaterial();
    return material;
}

// The vertices are not touched: after a change of format SetVertices has to run again, or
// m_vertexSize no longer fits them.
int CRenderElement::Prepare(int subsetCount, DWORD fvf, D3DFORMAT indexFormat)
{
    try {
        if (subsetCount <= 0) {
            m_channels.clear();
            m_subsets.clear();
        } else {
            // Subset s owns slots 2 * s and 2 * s + 1; StepTextureAnimation gets both parts back
            // by dividing by 2, so slot 5 is subset 2, coordinate set 1.
            m_channels.assign(2 * static_cast<size_t>(subsetCount), SceneMotionChannel{});
            m_subsets.clear();
            m_subsets.resize(static_cast<size_t>(subsetCount));
            for (SRenderSubset& subset : m_subsets)
                subset.material = &DefaultSubsetMaterial();
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    m_fvf = fvf;
    m_vertexSize = D3DXGetFVFVertexSize(fvf);
    m_indexFormat = indexFormat;
    return 1;
}

// Once a format is set, everything old is dropped before the arguments are looked at, so each
// later return leaves either a full set of vertices or none. `vertices` must hold count *
// m_vertexSize bytes.
int CRenderElement::SetVertices(IDirect3DDevice9* device, DWORD count, const BYTE* vertices)
{
    if (m_fvf == 0)
        return 0;
    m_vertexBuffer.Reset();
    m_vertexBufferCurrent = false;
    m_vertices.clear();
    m_pristine.clear();
    m_visible.clear();
    m_vertexCount = 0;
    if (!device || !vertices || count == 0)
        return 1;
    const UINT bytes = count * m_vertexSize;
    try {
        m_vertices.assign(vertices, vertices + bytes);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    void* locked = nullptr;
    if (FAILED(device->CreateVertexBuffer(bytes, D3DUSAGE_DYNAMIC, m_fvf, D3DPOOL_SYSTEMMEM, m_vertexBuffer.Out(),
                                          nullptr)) ||
        FAILED(m_vertexBuffer.Get()->Lock(0, bytes, &locked, 0))) {
        m_vertexBuffer.Reset();
        m_vertices.clear();
        return ReportError(SRC_LOC, 0);
    }
    std::memcpy(locked, m_vertices.data(), bytes);
    m_vertexBuffer.Get()->Unlock();
    m_vertexBufferCurrent = true;
    m_pristine = m_vertices;
    // The count is set last: until here it is 0, and the loops over vertices find nothing to do
    // after a failure.
    m_vertexCount = count;
    return 1;
}

int CRenderElement::SetSubset(IDirect3DDevice9* device, DWORD subset, DWORD triangleCount, const WORD* indices,
                              LPCSTR materialName, SceneMaterialMap* materials)
{
    // SelectMaterial leaves its find in materials->selected. The subset keeps only that pointer,
    // so the material must outlive the subset.
    const SceneMaterial* material = nullptr;
    if (materialName && materials && SelectMaterial(*materials, materialName))
        material = materials->selected;
    return SetSubsetTriangles(device, subset, triangleCount, indices, material);
}

int CRenderElement::SetSubsetTriangles(IDirect3DDevice9* device, DWORD subset, DWORD triangleCount,
                                       const WORD* indices, const SceneMaterial* material)
{
    if (subset >= m_subsets.size())
        return 0;
    SRenderSubset& target = m_subsets[subset];
    target = SRenderSubset{};
    target.material = material ? material : &DefaultSubsetMaterial();
    if (!device || !indices || triangleCount == 0)
        return 1;
    try {
        target.indices.assign(indices, indices + static_cast<size_t>(triangleCount) * 3);
        // One flag for each value a WORD can take. Triangles 0 1 2 and 2 1 3 give distinctVertices
        // 0, 1, 2, 3; going by the indices instead, MoveTextureCoordinates would shift vertices 1
        // and 2 twice.
        std::vector<bool> seen(65536, false);
        for (const WORD index : target.indices) {
            if (!seen[index]) {
                seen[index] = true;
                target.distinctVertices.push_back(index);
            }
        }
    } catch (const std::bad_alloc&) {
        target = SRenderSubset{};
        target.material = material ? material : &DefaultSubsetMaterial();
        return 0;
    }
    // The buffer is created unfilled and sized for the whole list, the largest that either index
    // upload copies.
    const UINT bytes = triangleCount * (m_indexFormat == D3DFMT_INDEX32 ? 12 : 6);
    if (FAILED(device->CreateIndexBuffer(bytes, D3DUSAGE_DYNAMIC, m_indexFormat, D3DPOOL_SYSTEMMEM,
                                         target.indexBuffer.Out(), nullptr))) {
        target = SRenderSubset{};
        target.material = material ? material : &DefaultSubsetMaterial();
        return ReportError(SRC_LOC, 0);
    }
    target.triangleCount = triangleCount;
    return 1;
}

int CRenderElement::SetSubsetScript(DWORD subset, DWORD channel, DWORD count, const SceneCommand* commands)
{
    const size_t slot = 2 * static_cast<size_t>(subset) + channel;
    // The channel is tested by itself because the slot alone would let it through: subset 0 with
    // channel 2 gives slot 2, which belongs to subset 1.
    if (channel > 1 || slot >= m_channels.size())
        return 0;
    try {
        InstallMotionChannel(m_channels[slot], TextureCommandTable(), count, commands);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

void CRenderElement::ClearSubsetScripts(int subset, DWORD channel)
{
    for (size_t slot = 0; slot < m_channels.size(); ++slot)
        if (subset < 0 || (slot / 2 == static_cast<size_t>(subset) && slot % 2 == channel))
            ClearMotionChannel(m_channels[slot]);
}

void CRenderElement::SetName(LPCSTR name)
{
    m_name = std::string(name ? name : "").substr(0, kRenderElementNameBytes);
}

int CRenderElement::UploadVertices()
{
    if (!m_vertexBuffer.Get() || m_vertices.empty() || m_fvf == 0)
        return 0;
    if (m_vertexBufferCurrent)
        return 1;
    void* locked = nullptr;
    const UINT bytes = m_vertexCount * m_vertexSize;
    if (FAILED(m_vertexBuffer.Get()->Lock(0, bytes, &locked, D3DLOCK_DISCARD)))
        return 0;
    std::memcpy(locked, m_vertices.data(), bytes);
    m_vertexBuffer.Get()->Unlock();
    m_vertexBufferCurrent = true;
    return 1;
}

// Sends the first `triangles` triangles of `indices`. The list stays in WORDs whatever the
// buffer's format, so a 32-bit buffer gets a widened copy: 4 triangles are 12 indices, 24 bytes as
// they are and 48 widened.
int CRenderElement::UploadSubset(SRenderSubset& subset, const std::vector<WORD>& indices, DWORD triangles)
{
    if (!subset.indexBuffer.Get() || triangles == 0)
        return 0;
    const size_t count = static_cast<size_t>(triangles) * 3;
    if (m_indexFormat != D3DFMT_INDEX32)
        return SUCCEEDED(CopyIntoBuffer(subset.indexBuffer.Get(), indices.data(), static_cast<UINT>(count * 2)));
    const std::vector<DWORD> wide(indices.begin(), indices.begin() + static_cast<std::ptrdiff_t>(count));
    return SUCCEEDED(CopyIntoBuffer(subset.indexBuffer.Get(), wide.data(), static_cast<UINT>(count * 4)));
}

int CRenderElement::UploadIndices(int subset)
{
    int result = 1;
    for (size_t i = 0; i < m_subsets.size(); ++i) {
        SRenderSubset& target = m_subsets[i];
        if ((subset >= 0 && i != static_cast<size_t>(subset)) || target.allIndicesUploaded)
            continue;
        target.allIndicesUploaded = UploadSubset(target, target.indices, target.triangleCount) != 0;
        result &= target.allIndicesUploaded ? 1 : 0;
    }
    return result;
}

int CRenderElement::UploadVisibleIndices(int subset)
{
    int result = 1;
    for (size_t i = 0; i < m_subsets.size(); ++i)
        if (subset < 0 || i == static_cast<size_t>(subset)) {
            result &= UploadSubset(m_subsets[i], m_subsets[i].visibleIndices, m_subsets[i].visibleCount);
            // The buffer no longer holds the full list, so the next UploadIndices has to copy it
            // again.
            m_subsets[i].allIndicesUploaded = false;
        }
    return result;
}

// Works from the memory copies and fills visibleIndices and visibleCount; the index buffers change
// only with UploadVisibleIndices. Depth is not tested, so a triangle beyond the far plane can
// stay.
HRESULT CRenderElement::UpdateVisibility(IDirect3DDevice9* device, const D3DXMATRIX* world)
{
    if (!device)
        return E_INVALIDARG;
    D3DXMATRIX view;
    D3DXMATRIX projection;
    if (FAILED(device->GetTransform(D3DTS_VIEW, &view)) || FAILED(device->GetTransform(D3DTS_PROJECTION, &projection)))
        return E_FAIL;
    D3DXMATRIX toScreen;
    D3DXMatrixMultiply(&toScreen, &view, &projection);
    if (world)
        D3DXMatrixMultiply(&toScreen, world, &toScreen);

    // Each vertex in clip space: (x, y) after the division and whether it lies behind the eye.
    struct Projected {
        float x;
        float y;
        bool behind;
    };
    std::vector<Projected> projected;
    try {
        if (m_visible.size() != m_vertexCount)
            m_visible.assign(m_vertexCount, true);
        projected.resize(m_vertexCount);
        // Room for every triangle is made here, inside the try, so the copying below neither
        // allocates nor passes the end.
        for (SRenderSubset& subset : m_subsets)
            subset.visibleIndices.resize(subset.indices.size());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    for (DWORD v = 0; v < m_vertexCount; ++v) {
        float p[3];
        std::memcpy(p, m_vertices.data() + static_cast<size_t>(v) * m_vertexSize, sizeof p);
        const D3DMATRIX& m = toScreen;
        const float x = p[0] * m._11 + p[1] * m._21 + p[2] * m._31 + m._41;
        const float y = p[0] * m._12 + p[1] * m._22 + p[2] * m._32 + m._42;
        const float w = p[0] * m._14 + p[1] * m._24 + p[2] * m._34 + m._44;
        Projected& out = projected[v];
        // With w at 0 or less the quotient means nothing, so the point gets 0, 0 as a filler and
        // the flag speaks for it. In front of the eye, x = 2.2 with w = 2 gives 1.1, past the edge
        // at 1 but within the margin.
        out.behind = w <= 0;
        out.x = out.behind ? 0 : x / w;
        out.y = out.behind ? 0 : y / w;
        m_visible[v] = !out.behind && std::fabs(out.x) <= kScreenMargin && std::fabs(out.y) <= kScreenMargin;
    }
    for (SRenderSubset& subset : m_subsets) {
        subset.visibleCount = 0;
        for (DWORD t = 0; t < subset.triangleCount; ++t) {
            const WORD* corners = subset.indices.data() + 3 * static_cast<size_t>(t);
            bool keep = false;
            float low[2] = {projected[corners[0]].x, projected[corners[0]].y};
            float high[2] = {low[0], low[1]};
            for (int c = 0; c < 3; ++c) {
                const Projected& p = projected[corners[c]];
                keep = keep || m_visible[corners[c]] || p.behind;
                low[0] = std::min(low[0], p.x);
                low[1] = std::min(low[1], p.y);
                high[0] = std::max(high[0], p.x);
                high[1] = std::max(high[1], p.y);
            }
            // A triangle over the screen with every corner outside it stays too.
            keep = keep || (low[0] <= kScreenMargin && high[0] >= -kScreenMargin && low[1] <= kScreenMargin &&
                            high[1] >= -kScreenMargin);
            // The box test errs towards keeping: corners (3, 0), (0, 3) and (3, 3) have a box from
            // 0 to 3 that meets the screen, though the triangle itself passes it by.
            if (keep) {
                std::copy(corners, corners + 3, subset.visibleIndices.begin() + 3 * subset.visibleCount);
                ++subset.visibleCount;
            }
        }
    }
    return S_OK;
}

int CRenderElement::StepTextureAnimation(float seconds)
{
    for (size_t c = 0; c < m_channels.size(); ++c) {
        // MoveTextureCoordinates takes its subset and coordinate set from these two members, so
        // they are set before the channel is stepped.
        m_channelSubset = c / 2;
        m_channelParity = static_cast<DWORD>(c % 2);
        UINT offset = 0;
        UINT floats = 0;
        if (m_channels[c].commands.empty())
            continue;
        // A channel whose coordinate set the format lacks would write into other vertex fields.
        if (!TextureSet(m_fvf, m_vertexSize, m_channelParity, offset, floats) || floats < 2) {
            if (!m_missingSetReported)
                ReportMessage(SRC_LOC, REPORT_WARNING, "texture animation of \"%s\": no coordinate set %u",
                              m_name.c_str(), m_channelParity);
            m_missingSetReported = true;
            continue;
        }
        StepMotionChannel(m_channels[c], TextureCommandTable(), this, seconds);
    }
    return 1;
}

void CRenderElement::MoveTextureCoordinates(float du, float dv)
{
    UINT offset = 0;
    UINT floats = 0;
    if (m_channelSubset >= m_subsets.size() || !TextureSet(m_fvf, m_vertexSize, m_channelParity, offset, floats))
        return;
    for (const WORD v : m_subsets[m_channelSubset].distinctVertices) {
        // SetSubsetTriangles stores the indices without comparing them to the vertex count, so the
        // bound is tested before the address is formed.
        if (v >= m_vertexCount)
            continue;
        BYTE* const pair = m_vertices.data() + static_cast<size_t>(v) * m_vertexSize + offset;
        float uv[2];
        std::memcpy(uv, pair, sizeof uv);
        uv[0] += du;
        uv[1] += dv;
        std::memcpy(pair, uv, sizeof uv);
        m_vertexBufferCurrent = false;
    }
}

void CRenderElement::Release()
{
    *this = CRenderElement{};
}

void SetMeshVertexAlpha(CRenderElement& element, BYTE alpha)
{
    const DWORD fvf = element.Fvf();
    if (!(fvf & D3DFVF_DIFFUSE))
        return;
    // The colour follows the position, the normal and the point size.
    const UINT offset = D3DXGetFVFVertexSize(fvf & (D3DFVF_POSITION_MASK | D3DFVF_NORMAL | D3DFVF_PSIZE));
    // The non-const Vertices() also marks the buffer as out of date, so the next UploadVertices
    // carries the change over.
    std::vector<BYTE>& vertices = element.Vertices();
    // A D3DCOLOR lies in memory as blue, green, red, alpha, so alpha is its fourth byte. With a
    // position and a normal ahead the offset is 24, and byte 27 of each vertex is written.
    for (size_t at = offset + 3; at < vertices.size(); at += element.VertexSize())
        vertices[at] = alpha;
}
