#pragma once
// A mesh element of a scene: its vertices in one flexible vertex format with their
// vertex buffer, and its subsets, each a triangle list with a material, an index
// buffer, a list of the triangles on screen and two texture-animation channels.

#include <string>
#include <vector>

#include "Game/sazamiutility/MotionChannel.h"
#include "Game/sazamiutility/SceneNameList.h"
#include "Lib/app/OwnedCom.h"
#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3DX9.h"

struct SRenderSubset {
    // Never null: the default material when the subset names none that exists.
    const SceneMaterial* material = nullptr;
    DWORD triangleCount = 0;
    std::vector<WORD> indices;
    COwnedCom<IDirect3DIndexBuffer9> indexBuffer;
    DWORD visibleCount = 0;
    std::vector<WORD> visibleIndices;
    // The index buffer holds `indices` (not the visible ones): drawing them all again copies nothing.
    bool allIndicesUploaded = false;
    // Each vertex the indices reach, once, in first-seen order.
    std::vector<WORD> distinctVertices;
};

constexpr size_t kRenderElementNameBytes = 259;

// "default": white diffuse and specular, black ambient and emissive, power 1, no textures.
const SceneMaterial& DefaultSubsetMaterial();
// The texture commands: "wait", "texMove", "texMove2", "texStep".
const SceneCommandTable& TextureCommandTable();

class CRenderElement {
public:
    CRenderElement() = default;
    virtual ~CRenderElement() = default;
    CRenderElement(CRenderElement&&) = default;
    CRenderElement& operator=(CRenderElement&&) = default;

    // 1, or 0 when memory runs out. A count of 0 or less leaves no subsets and no channels.
    int Prepare(int subsetCount, DWORD fvf, D3DFORMAT indexFormat);
    // 1, or 0 without a vertex format or when the buffer cannot be made. Without a device the element
    // keeps no vertices; with one the vertices go into a dynamic system-memory buffer.
    int SetVertices(IDirect3DDevice9* device, DWORD count, const BYTE* vertices);
    // 0 for a subset past the prepared ones or when the buffer cannot be made. Without a device the subset
    // keeps no triangles.
    int SetSubset(IDirect3DDevice9* device, DWORD subset, DWORD triangleCount, const WORD* indices,
                  LPCSTR materialName, SceneMaterialMap* materials);
    // The same with the material itself (null: the default one).
    int SetSubsetTriangles(IDirect3DDevice9* device, DWORD subset, DWORD triangleCount, const WORD* indices,
                           const SceneMaterial* material);
    // Channel 0 or 1 of the subset; 0 for another channel or an element without channels.
    int SetSubsetScript(DWORD subset, DWORD channel, DWORD count, const SceneCommand* commands);
    // A subset of -1: every subset.
    void ClearSubsetScripts(int subset, DWORD channel);
    // Cut to 259 bytes; an empty text leaves no name.
    void SetName(LPCSTR name);

    // Copies the working vertices into the buffer unless it holds them already.
    int UploadVertices();
    // A subset of -1: every subset. The indices are copied unless the buffer holds them already.
    int UploadIndices(int subset);
    int UploadVisibleIndices(int subset);
    // Marks the vertices that project inside the screen with a margin of a fifth and keeps each subset's
    // triangles that reach it. E_INVALIDARG without a device.
    HRESULT UpdateVisibility(IDirect3DDevice9* device, const D3DXMATRIX* world);
    // Runs every texture channel for `seconds`.
    int StepTextureAnimation(float seconds);
    // Adds to the texture coordinates of the channel now running, on every vertex of its subset.
    void MoveTextureCoordinates(float du, float dv);
    // Leaves an empty element.
    void Release();

    const std::string& Name() const { return m_name; }
    DWORD Fvf() const { return m_fvf; }
    UINT VertexSize() const { return m_vertexSize; }
    DWORD VertexCount() const { return m_vertexCount; }
    // The working copy, for changes: the next upload copies it again.
    std::vector<BYTE>& Vertices()
    {
        m_vertexBufferCurrent = false;
        return m_vertices;
    }
    const std::vector<BYTE>& Vertices() const { return m_vertices; }
    IDirect3DVertexBuffer9* VertexBuffer() const { return m_vertexBuffer.Get(); }
    D3DFORMAT IndexFormat() const { return m_indexFormat; }
    std::vector<SRenderSubset>& Subsets() { return m_subsets; }
    const std::vector<SRenderSubset>& Subsets() const { return m_subsets; }
    // Channel 2 * subset + channel.
    const std::vector<SceneMotionChannel>& Channels() const { return m_channels; }

private:
    int UploadSubset(SRenderSubset& subset, const std::vector<WORD>& indices, DWORD triangles);

    std::string m_name;
    DWORD m_vertexCount = 0;
    // The working copy, which the texture animation changes, and the copy taken when the buffer was made.
    std::vector<BYTE> m_vertices;
    std::vector<BYTE> m_pristine;
    COwnedCom<IDirect3DVertexBuffer9> m_vertexBuffer;
    // The buffer holds the working copy as it is now.
    bool m_vertexBufferCurrent = false;
    std::vector<bool> m_visible;
    DWORD m_fvf = 0;
    UINT m_vertexSize = 0;
    std::vector<SRenderSubset> m_subsets;
    D3DFORMAT m_indexFormat = D3DFMT_INDEX16;
    // The channel now running: its subset and texture coordinate set.
    size_t m_channelSubset = 0;
    DWORD m_channelParity = 0;
    std::vector<SceneMotionChannel> m_channels;
    bool m_missingSetReported = false;
};

class CRenderElementEx : public CRenderElement {
public:
    float extra = 1.0f;
};

// Writes the alpha into every vertex's diffuse colour; nothing for a format without one.
void SetMeshVertexAlpha(CRenderElement& element, BYTE alpha);
