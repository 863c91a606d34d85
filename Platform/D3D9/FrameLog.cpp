/*
 * Stores a frame's clears and draws so that they can be made later, or dropped. Operations sit in
 * m_operations in call order; draw states go to m_states and raw bytes to m_bytes, and an
 * operation refers to both by number or offset. AddClear and AddDraw copy what the caller passed
 * by pointer, so its memory may change afterwards. Replay runs the operations on a renderer and
 * empties the log, while ReplayDepthClears leaves it as it is.
 */
#include "Platform/D3D9/FrameLog.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kAlignment = 16;

UINT IndexAt(const DrawCall& call, UINT i)
{
    if (call.indexFormat == D3DFMT_INDEX32)
        return static_cast<const UINT*>(call.indices)[i];
    return static_cast<const WORD*>(call.indices)[i];
}

}  // namespace

size_t FrameLog::Reserve(size_t size)
{
    // Rounds up to the next multiple of 16: after 20 bytes the next block starts at 32. The result
    // is an offset because a later resize may move the storage and would leave pointers dangling.
    const size_t at = (m_bytes.size() + kAlignment - 1) / kAlignment * kAlignment;
    m_bytes.resize(at + size);
    return at;
}

size_t FrameLog::Keep(const void* bytes, size_t size)
{
    const size_t at = Reserve(size);
    // A clear without rectangles comes here with a null pointer and size 0, which memcpy must not
    // be given.
    if (size > 0)
        std::memcpy(m_bytes.data() + at, bytes, size);
    return at;
}

void FrameLog::AddClear(const RenderTarget& target, const D3DVIEWPORT9& viewport, DWORD count, const D3DRECT* rects,
                        DWORD flags, D3DCOLOR color, float z)
{
    Operation operation{};
    operation.clear = true;
    operation.target = target;
    operation.viewport = viewport;
    operation.rectCount = rects ? count : 0;
    operation.rects = Keep(rects, sizeof(D3DRECT) * operation.rectCount);
    operation.flags = flags;
    operation.color = color;
    operation.z = z;
    m_operations.push_back(operation);
}

void FrameLog::AddDraw(const DeviceState& state, const StageTextures& textures, const RenderTarget& target,
                       const VertexLayout& layout, const DrawCall& call)
{
    Operation operation{};
    operation.clear = false;
    operation.target = target;
    // Taken before the push, so it is the index the new state is about to get.
    operation.state = m_states.size();
    m_states.push_back(state);
    // The copy holds no references: the draw reads the textures it was given, never these.
    ForgetBindings(m_states.back());
    operation.textures = textures;
    operation.layout = layout;
    operation.type = call.type;
    operation.vertexCount = call.vertexCount;
    operation.stride = call.stride;
    operation.indexed = call.indices != nullptr;
    if (operation.indexed) {
        // The vertices the indices may reach, and the indices counted from the first of them.
        const size_t first = static_cast<size_t>(call.minIndex) * call.stride;
        const size_t end = (static_cast<size_t>(call.maxIndex) + 1) * call.stride;
        operation.vertices = Keep(call.vertices + first, end - first);
        operation.indices = Reserve(sizeof(UINT) * call.vertexCount);
        // This pointer holds only until the next Reserve or Keep; the loop fills the block before
        // either can run again.
        UINT* const indices = reinterpret_cast<UINT*>(m_bytes.data() + operation.indices);
        // Indices are widened to 32 bits and shifted to match the trimmed vertices: with minIndex
        // 10, the indices 10, 12, 11 become 0, 2, 1, and a maxIndex of 12 becomes 2.
        for (UINT i = 0; i < call.vertexCount; ++i)
            indices[i] = IndexAt(call, i) - call.minIndex;
        operation.maxIndex = call.maxIndex - call.minIndex;
    } else {
        operation.vertices = Keep(call.vertices, static_cast<size_t>(call.vertexCount) * call.stride);
    }
    m_operations.push_back(operation);
}

bool FrameLog::Samples(GLuint texture) const
{
    return std::any_of(m_operations.begin(), m_operations.end(), [texture](const Operation& operation) {
        const auto& names = operation.textures.names;
        // Clears sample nothing, so their texture names are left out of the search.
        return !operation.clear && std::find(names.begin(), names.end(), texture) != names.end();
    });
}

void FrameLog::ReplayClear(GlRenderer& renderer, const Operation& operation) const
{
    const D3DRECT* const rects =
        operation.rectCount > 0 ? reinterpret_cast<const D3DRECT*>(m_bytes.data() + operation.rects) : nullptr;
    renderer.Clear(operation.target, operation.viewport, operation.rectCount, rects, operation.flags,
                   operation.color, operation.z);
}

void FrameLog::ReplayDraw(GlRenderer& renderer, const Operation& operation) const
{
    DrawCall call{operation.type, operation.vertexCount, m_bytes.data() + operation.vertices, operation.stride};
    if (operation.indexed) {
        call.indices = m_bytes.data() + operation.indices;
        // AddDraw stored 32-bit indices whatever the draw came with, so this format is right for
        // 16-bit originals too.
        call.indexFormat = D3DFMT_INDEX32;
        call.maxIndex = operation.maxIndex;
    }
    renderer.Draw(m_states[operation.state], operation.textures, operation.target, operation.layout, call);
}

UINT FrameLog::Replay(GlRenderer& renderer)
{
    for (const Operation& operation : m_operations) {
        if (operation.clear)
            ReplayClear(renderer, operation);
        else
            ReplayDraw(renderer, operation);
    }
    // Counted before Drop, which empties the list.
    const UINT made = static_cast<UINT>(m_operations.size());
    Drop();
    return made;
}

UINT FrameLog::ReplayDepthClears(GlRenderer& renderer) const
{
    UINT made = 0;
    // Iterates by copy because the flags are changed below; the stored operation keeps its own for
    // a later Replay.
    for (Operation operation : m_operations) {
        if (!operation.clear || !(operation.flags & D3DCLEAR_ZBUFFER))
            continue;
        // Cuts a combined clear down to its depth part, leaving colour and stencil alone.
        operation.flags = D3DCLEAR_ZBUFFER;
        ReplayClear(renderer, operation);
        ++made;
    }
    return made;
}

void FrameLog::Drop()
{
    // The three containers are emptied together, since operations hold positions in the other two.
    m_operations.clear();
    m_states.clear();
    m_bytes.clear();
}
