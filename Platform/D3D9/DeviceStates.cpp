// The device's state setters and getters, and state blocks' access to them.
#include <algorithm>
#include <cstring>

#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/VertexDeclaration.h"

// A setter here checks its arguments, takes m_mutex, updates m_state and hands Record a D3D9Call
// holding the same arguments; a refused call returns before it changes or records anything. Where
// a setter flushes, FlushDraws runs while m_state still holds the old value. Getters read under
// the same mutex. Objects bound in m_state are counted references, so replacing one takes the new
// reference before dropping the old. CurrentState and ApplyState move the whole state at once and
// record nothing.
template <class T>
void Device::ChangeState(T& stored, const T& value)
{
    // Compared as bytes, so one test serves plain numbers, matrices and structs alike. Setting
    // 0.0f over -0.0f counts as a change and costs a flush, while storing the same bytes again
    // costs none.
    if (std::memcmp(&stored, &value, sizeof stored) != 0)
        FlushDraws();
    stored = value;
}

// The caller passes a reference into m_state, but the value is read only once the lock is held. A
// null `out` is refused here, so getters built on this need no check of their own.
template <class T>
HRESULT Device::ReadState(const T& stored, T* const out)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    std::lock_guard lock(m_mutex);
    *out = stored;
    return D3D_OK;
}

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    const int slot = TransformSlot(state);
    // The slot must be tested before the cast: -1 as a size_t would index far outside the array.
    if (slot < 0 || !matrix)
        return D3DERR_INVALIDCALL;
    std::lock_guard lock(m_mutex);
    ChangeState(m_state.transforms[static_cast<size_t>(slot)], *matrix);
    D3D9Call call{D3D9CallKind::SetTransform};
    // The call keeps the Direct3D state number, not the slot it maps to.
    call.state = state;
    call.matrix = *matrix;
    Record(std::move(call));
    return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    const int slot = TransformSlot(state);
    if (slot < 0)
        return D3DERR_INVALIDCALL;
    return ReadState(m_state.transforms[static_cast<size_t>(slot)], matrix);
}

HRESULT Device::SetViewport(const D3DVIEWPORT9* viewport)
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    // Locked before the range check, because the limits come from the render target bound at this
    // moment.
    std::lock_guard lock(m_mutex);
    const Image& target = m_renderTarget->GetImage();
    // The viewport may touch the target's edge but not cross it: on a target 640 wide, X 600 with
    // Width 40 passes and Width 41 is refused.
    if (viewport->Width == 0 || viewport->Height == 0 || viewport->X + viewport->Width > target.Width() ||
        viewport->Y + viewport->Height > target.Height())
        return D3DERR_INVALIDCALL;
    ChangeState(m_state.viewport, *viewport);
    D3D9Call call{D3D9CallKind::SetViewport};
    call.viewport = *viewport;
    Record(std::move(call));
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* viewport)
{
    return ReadState(m_state.viewport, viewport);
}

HRESULT Device::SetMaterial(const D3DMATERIAL9* material)
{
    if (!material)
        return D3DERR_INVALIDCALL;
    std::lock_guard lock(m_mutex);
    ChangeState(m_state.material, *material);
    D3D9Call call{D3D9CallKind::SetMaterial};
    call.material = *material;
    Record(std::move(call));
    return D3D_OK;
}

HRESULT Device::GetMaterial(D3DMATERIAL9* material)
{
    return ReadState(m_state.material, material);
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if (!IsRenderState(state))
        return D3DERR_INVALIDCALL;
    std::lock_guard lock(m_mutex);
    ChangeState(m_state.renderStates[state], value);
    D3D9Call call{D3D9CallKind::SetRenderState};
    call.state = state;
    call.value = value;
    Record(std::move(call));
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (!IsRenderState(state))
        return D3DERR_INVALIDCALL;
    return ReadState(m_state.renderStates[state], value);
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
{
    // Accepts 16 samplers although only the first kBlendStages (8) are blended. Direct3D's vertex
    // texture samplers, numbered from 257, are refused.
    if (stage >= kSamplerCount)
        return D3DERR_INVALIDCALL;
    std::lock_guard lock(m_mutex);
    IDirect3DBaseTexture9*& bound = m_state.textures[stage];
    if (bound != texture)
        FlushDraws();
    // Referenced before the old one is released: when the same texture is set again and the
    // binding holds its last reference, the other order would destroy it.
    if (texture)
        texture->AddRef();
    if (bound)
        bound->Release();
    bound = texture;
    D3D9Call call{D3D9CallKind::SetTexture};
    call.stage = stage;
    call.object = texture;
    Record(std::move(call));
    return D3D_OK;
}

HRESULT Device::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture)
{
    if (stage >= kSamplerCount)
        return D3DERR_INVALIDCALL;
    // Held through HandOut, so that a SetTexture on another thread cannot release the texture in
    // between.
    std::lock_guard lock(m_mutex);
    return HandOut(m_state.textures[stage], texture);
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    // Stage states exist for 8 stages only, so stage 8 is refused here though SetTexture accepts
    // it.
    if (stage >= kStageCount || !IsStageState(type))
        return D3DERR_INVALIDCALL;
    std::lock_guard lock(m_mutex);
    ChangeState(m_state.stageStates[stage][type], value);
    D3D9Call call{D3D9CallKind::SetTextureStageState};
    call.stage = stage;
    call.state = type;
    call.value = value;
    Record(std::move(call));
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    if (stage >= kStageCount || !IsStageState(type))
        return D3DERR_INVALIDCALL;
    return ReadState(m_state.stageStates[stage][type], value);
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    // Sampler states count from D3DSAMP_ADDRESSU, which is 1: types 1 to 13 pass, and entry 0 of
    // each row is never set here.
    if (sampler >= kSamplerCount || type < D3DSAMP_ADDRESSU || type >= kSamplerStateCount)
        return D3DERR_INVALIDCALL;
    std::lock_guard lock(m_mutex);
    ChangeState(m_state.samplerStates[sampler][type], value);
    D3D9Call call{D3D9CallKind::SetSamplerState};
    call.stage = sampler;
    call.state = type;
    call.value = value;
    Record(std::move(call));
    return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value)
{
    if (sampler >= kSamplerCount || type < D3DSAMP_ADDRESSU || type >= kSamplerStateCount)
        return D3DERR_INVALIDCALL;
    return ReadState(m_state.samplerStates[sampler][type], value);
}

HRESULT Device::SetFVF(DWORD fvf)
{
    std::lock_guard lock(m_mutex);
    // A declaration overrides the format, so removing one changes the vertex layout even when the
    // FVF number stays the same.
    if (m_state.fvf != fvf || m_state.declaration)
        FlushDraws();
    m_state.fvf = fvf;
    if (m_state.declaration)
        m_state.declaration->Release();
    m_state.declaration = nullptr;
    D3D9Call call{D3D9CallKind::SetFVF};
    call.value = fvf;
    Record(std::move(call));
    return D3D_OK;
}

HRESULT Device::GetFVF(DWORD* fvf)
{
    return ReadState(m_state.fvf, fvf);
}

HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration)
{
    // Null passes and unbinds. Since the format is zeroed below as well, the device then has
    // neither a declaration nor an FVF.
    if (declaration && !AsVertexDeclaration(declaration))
        return D3DERR_INVALIDCALL;
    std::lock_guard lock(m_mutex);
    if (m_state.declaration != declaration || m_state.fvf != 0)
        FlushDraws();
    if (declaration)
        declaration->AddRef();
    if (m_state.declaration)
        m_state.declaration->Release();
    m_state.declaration = declaration;
    m_state.fvf = 0;
    D3D9Call call{D3D9CallKind::SetVertexDeclaration};
    call.object = declaration;
    Record(std::move(call));
    return D3D_OK;
}

HRESULT Device::GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration)
{
    std::lock_guard lock(m_mutex);
    return HandOut(m_state.declaration, declaration);
}

HRESULT Device::SetVertexShader(IDirect3DVertexShader9* shader)
{
    // Only null is accepted; it is recorded and leaves m_state as it was.
    if (shader)
        return D3DERR_INVALIDCALL;
    std::lock_guard lock(m_mutex);
    Record(D3D9Call{D3D9CallKind::SetVertexShader});
    return D3D_OK;
}

HRESULT Device::SetVertexShaderConstantF(UINT startRegister, const float* data, UINT vector4fCount)
{
    // Written as a subtraction so that a huge count cannot wrap a sum; the first test keeps the
    // subtraction itself from wrapping. Start 250 with count 10 fails (10 > 6), while start 256
    // with count 0 passes and copies nothing.
    if (startRegister > kVertexShaderConstants || vector4fCount > kVertexShaderConstants - startRegister ||
        (!data && vector4fCount > 0))
        return D3DERR_INVALIDCALL;
    std::lock_guard lock(m_mutex);
    for (UINT i = 0; i < vector4fCount; ++i)
        std::copy_n(data + 4 * i, 4, m_state.vertexConstants[startRegister + i].begin());
    D3D9Call call{D3D9CallKind::SetVertexShaderConstantF};
    call.state = startRegister;
    call.value = vector4fCount;
    call.constants.assign(data, data + 4 * vector4fCount);
    Record(std::move(call));
    return D3D_OK;
}

HRESULT Device::GetVertexShaderConstantF(UINT startRegister, float* data, UINT vector4fCount)
{
    if (startRegister > kVertexShaderConstants || vector4fCount > kVertexShaderConstants - startRegister ||
        (!data && vector4fCount > 0))
        return D3DERR_INVALIDCALL;
    std::lock_guard lock(m_mutex);
    for (UINT i = 0; i < vector4fCount; ++i)
        std::copy_n(m_state.vertexConstants[startRegister + i].begin(), 4, data + 4 * i);
    return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
    if (stream != 0)
        return D3DERR_INVALIDCALL;
    std::lock_guard lock(m_mutex);
    BindStreamSource(buffer, offset, stride);
    D3D9Call call{D3D9CallKind::SetStreamSource};
    // The call's general fields are reused: stage carries the stream, state the offset and value
    // the stride.
    call.stage = stream;
    call.state = offset;
    call.value = stride;
    call.object = buffer;
    Record(std::move(call));
    return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* buffer)
{
    std::lock_guard lock(m_mutex);
    BindIndices(buffer);
    D3D9Call call{D3D9CallKind::SetIndices};
    call.object = buffer;
    Record(std::move(call));
    return D3D_OK;
}

// Takes no lock itself: SetStreamSource calls it with m_mutex held. A null buffer unbinds, yet
// offset and stride are still stored.
void Device::BindStreamSource(IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
    if (buffer)
        buffer->AddRef();
    if (m_state.streamSource)
        m_state.streamSource->Release();
    m_state.streamSource = buffer;
    m_state.streamOffset = offset;
    m_state.streamStride = stride;
}

void Device::BindIndices(IDirect3DIndexBuffer9* buffer)
{
    if (buffer)
        buffer->AddRef();
    if (m_state.indices)
        m_state.indices->Release();
    m_state.indices = buffer;
}

// The copy's pointers carry no references of their own. AddRefBindings makes the copy an owner;
// ForgetBindings clears them from one that is not.
DeviceState Device::CurrentState()
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

void Device::ApplyState(const DeviceState& state)
{
    std::lock_guard lock(m_mutex);
    FlushDraws();
    // The new bindings are referenced before the old are released, so an object bound in both
    // states survives the switch. These references belong to m_state; those the caller holds
    // through `state` are untouched.
    AddRefBindings(state);
    ReleaseBindings(m_state);
    m_state = state;
}
