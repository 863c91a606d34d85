#include "Platform/D3D9/StateBlock.h"

#include "Platform/D3D9/Device.h"

StateBlock::StateBlock(Device& device) : m_deviceReference(device, true), m_device(device)
{
    m_device.AddResetBlocker();
    Capture();
}

StateBlock::~StateBlock()
{
    ReleaseBindings(m_state);
    m_device.RemoveResetBlocker();
}

HRESULT StateBlock::GetDevice(IDirect3DDevice9** device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    m_device.AddRef();
    *device = &m_device;
    return D3D_OK;
}

HRESULT StateBlock::Capture()
{
    DeviceState captured = m_device.CurrentState();
    AddRefBindings(captured);
    ReleaseBindings(m_state);
    m_state = captured;
    return D3D_OK;
}

HRESULT StateBlock::Apply()
{
    m_device.ApplyState(m_state);
    return D3D_OK;
}
