#pragma once
// A running 64-bit hash of what a frame draws into the back buffer: two frames
// with the same digest drew the same picture.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Platform/D3D9/GlRenderer.h"

class FrameDigest {
public:
    void Add(const void* bytes, size_t size);
    // Values whose bytes are all of their value (no padding).
    template <class T>
    void AddValue(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        Add(&value, sizeof value);
    }
    uint64_t Value() const { return m_value; }

    // A clear of the back buffer: what it clears, where and to what.
    void AddClear(const D3DVIEWPORT9& viewport, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color,
                  float z);
    // A draw into the back buffer: the states the renderer reads, the textures' content, the
    // vertex layout and the vertices and indices drawn.
    void AddDraw(const DeviceState& state, const StageTextures& textures, const VertexLayout& layout,
                 const DrawCall& call);

private:
    uint64_t m_value = 0;
};
