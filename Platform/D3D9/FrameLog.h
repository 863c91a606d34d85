#pragma once
// The clears and draws of a frame that may repeat the one before it, kept instead of
// drawn: each with its own copy of what it draws with (the states, the vertices and
// indices, the OpenGL textures it samples), so that drawing them later puts the same
// pixels in the back buffer as drawing them at once would have.

#include <vector>

#include "Platform/D3D9/GlRenderer.h"

class FrameLog {
public:
    bool Empty() const { return m_operations.empty(); }
    size_t Size() const { return m_operations.size(); }
    void AddClear(const RenderTarget& target, const D3DVIEWPORT9& viewport, DWORD count, const D3DRECT* rects,
                  DWORD flags, D3DCOLOR color, float z);
    void AddDraw(const DeviceState& state, const StageTextures& textures, const RenderTarget& target,
                 const VertexLayout& layout, const DrawCall& call);
    // Whether a kept draw samples the OpenGL texture.
    bool Samples(GLuint texture) const;
    // Draws what was kept, in order, and forgets it. The OpenGL draws and clears made.
    UINT Replay(GlRenderer& renderer);
    // The clears' depth parts alone, in order; the operations stay. The clears made.
    UINT ReplayDepthClears(GlRenderer& renderer) const;
    void Drop();

private:
    struct Operation {
        bool clear;
        RenderTarget target;
        // Clears.
        D3DVIEWPORT9 viewport;
        DWORD rectCount;
        size_t rects;
        DWORD flags;
        D3DCOLOR color;
        float z;
        // Draws: the state's place in m_states, the vertices' (and 32-bit indices') place in m_bytes.
        size_t state;
        StageTextures textures;
        VertexLayout layout;
        D3DPRIMITIVETYPE type;
        UINT vertexCount;
        UINT stride;
        size_t vertices;
        bool indexed;
        size_t indices;
        UINT maxIndex;
    };

    // Room at the end of m_bytes, aligned for any vertex element; its place there.
    size_t Reserve(size_t size);
    size_t Keep(const void* bytes, size_t size);
    void ReplayClear(GlRenderer& renderer, const Operation& operation) const;
    void ReplayDraw(GlRenderer& renderer, const Operation& operation) const;

    std::vector<Operation> m_operations;
    std::vector<DeviceState> m_states;
    std::vector<BYTE> m_bytes;
};
