#pragma once
// IDirect3DVertexBuffer9 and IDirect3DIndexBuffer9. Both keep their bytes in
// memory: the device draws from client memory, so any pool serves alike.

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "Platform/D3D9/ComObject.h"
#include "Platform/D3D9/D3D9.h"

class Device;

// What draws work out from a buffer's bytes and keep while the bytes stay as they were.
enum BufferFactKind { BUFFER_FACT_CHECK, BUFFER_FACT_HASH, BUFFER_FACT_KINDS };
using BufferFactKey = std::array<UINT, 6>;

// The bytes and the locking shared by both kinds.
class BufferBytes {
public:
    BufferBytes(Device& device, UINT length, DWORD usage, D3DPOOL pool);
    ~BufferBytes();
    BufferBytes(const BufferBytes&) = delete;
    BufferBytes& operator=(const BufferBytes&) = delete;

    HRESULT Lock(UINT offset, UINT size, void** data);
    const BYTE* Data() const { return m_bytes.data(); }
    UINT Length() const { return static_cast<UINT>(m_bytes.size()); }
    DWORD Usage() const { return m_usage; }
    D3DPOOL Pool() const { return m_pool; }
    HRESULT GetDevice(IDirect3DDevice9** device);
    // The bytes may have changed: every lock and unlock forgets what was worked out from them.
    void Touch();

    // What compute() gives for the key, worked out again only when the key or the bytes changed
    // since it was last asked; one key is kept per kind.
    template <class Compute>
    uint64_t Remember(BufferFactKind kind, const BufferFactKey& key, Compute&& compute) const
    {
        Fact& fact = m_facts[kind];
        const uint64_t serial = m_serial.load(std::memory_order_relaxed);
        if (fact.serial != serial || fact.key != key)
            fact = Fact{serial, key, compute()};
        return fact.value;
    }

private:
    struct Fact {
        uint64_t serial = 0;
        BufferFactKey key{};
        uint64_t value = 0;
    };

    HeldReference m_deviceReference;
    Device& m_device;
    std::vector<BYTE> m_bytes;
    const DWORD m_usage;
    const D3DPOOL m_pool;
    // Never 0 and never repeated, so that no fact outlives the bytes it came from; a lock on another
    // thread may change it while a draw reads it.
    std::atomic<uint64_t> m_serial{0};
    // Asked and kept by draws, under the device's lock.
    mutable std::array<Fact, BUFFER_FACT_KINDS> m_facts{};
};

class VertexBuffer final : public ComObject<IDirect3DVertexBuffer9> {
public:
    VertexBuffer(Device& device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);

    HRESULT GetDevice(IDirect3DDevice9** device) override { return m_bytes.GetDevice(device); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override { return D3D_OK; }
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

    const BufferBytes& Bytes() const { return m_bytes; }

private:
    BufferBytes m_bytes;
    const DWORD m_fvf;
};

class IndexBuffer final : public ComObject<IDirect3DIndexBuffer9> {
public:
    IndexBuffer(Device& device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);

    HRESULT GetDevice(IDirect3DDevice9** device) override { return m_bytes.GetDevice(device); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override
    {
        m_bytes.Touch();
        return D3D_OK;
    }
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;

    const BufferBytes& Bytes() const { return m_bytes; }
    D3DFORMAT Format() const { return m_format; }

private:
    BufferBytes m_bytes;
    const D3DFORMAT m_format;
};
