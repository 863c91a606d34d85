/*
 * Keeps the contents of vertex and index buffers in byte vectors and hands out pointers straight
 * into them. Both buffer classes leave range checks and device access to a BufferBytes member and
 * add their own description. Each successful lock takes a new serial from a shared counter, which
 * makes Remember compute its facts again.
 */
#include "Platform/D3D9/Buffers.h"

#include "Platform/D3D9/Device.h"

namespace {

// Starts at 1 because serial 0 marks a Fact that was never filled.
std::atomic<uint64_t> g_nextSerial{1};

}  // namespace

BufferBytes::BufferBytes(Device& device, UINT length, DWORD usage, D3DPOOL pool)
    : m_deviceReference(device, true), m_device(device), m_bytes(length), m_usage(usage), m_pool(pool)
{
    Touch();
}

void BufferBytes::Touch()
{
    m_serial.store(g_nextSerial.fetch_add(1, std::memory_order_relaxed), std::memory_order_relaxed);
}

BufferBytes::~BufferBytes()
{
    // The device is still alive here: m_deviceReference is declared first and so released last.
    if (m_pool == D3DPOOL_DEFAULT)
        m_device.ReleaseVideoMemory(m_bytes.size());
}

HRESULT BufferBytes::Lock(UINT offset, UINT size, void** data)
{
    // Subtracting avoids the overflow of offset + size: with 100 bytes, offset 90 and size 20 fail
    // because 20 > 10.
    if (!data || offset > m_bytes.size() || (size && size > m_bytes.size() - offset))
        return D3DERR_INVALIDCALL;
    *data = m_bytes.data() + offset;
    Touch();
    return D3D_OK;
}

HRESULT BufferBytes::GetDevice(IDirect3DDevice9** device)
{
    return HandOut<IDirect3DDevice9>(&m_device, device);
}

VertexBuffer::VertexBuffer(Device& device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : m_bytes(device, length, usage, pool), m_fvf(fvf)
{
}

HRESULT VertexBuffer::Lock(UINT offset, UINT size, void** data, DWORD)
{
    return m_bytes.Lock(offset, size, data);
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = D3DVERTEXBUFFER_DESC{D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, m_bytes.Usage(), m_bytes.Pool(),
                                 m_bytes.Length(), m_fvf};
    return D3D_OK;
}

IndexBuffer::IndexBuffer(Device& device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : m_bytes(device, length, usage, pool), m_format(format)
{
}

HRESULT IndexBuffer::Lock(UINT offset, UINT size, void** data, DWORD)
{
    return m_bytes.Lock(offset, size, data);
}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = D3DINDEXBUFFER_DESC{m_format, D3DRTYPE_INDEXBUFFER, m_bytes.Usage(), m_bytes.Pool(), m_bytes.Length()};
    return D3D_OK;
}
