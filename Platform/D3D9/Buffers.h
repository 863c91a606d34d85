#pragma once
// IDirect3DVertexBuffer9 and IDirect3DIndexBuffer9. Both keep their bytes in
// memory: the device draws from client memory, so any pool serves alike.

#include <vector>

#include "Platform/D3D9/ComObject.h"
#include "Platform/D3D9/D3D9.h"

class Device;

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

private:
    HeldReference m_deviceReference;
    Device& m_device;
    std::vector<BYTE> m_bytes;
    const DWORD m_usage;
    const D3DPOOL m_pool;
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
    HRESULT Unlock() override { return D3D_OK; }
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;

    const BufferBytes& Bytes() const { return m_bytes; }
    D3DFORMAT Format() const { return m_format; }

private:
    BufferBytes m_bytes;
    const D3DFORMAT m_format;
};
