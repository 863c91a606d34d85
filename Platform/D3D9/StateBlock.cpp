/*
 * Copies the device's state and writes it back on request. The block keeps its own references on
 * the bound objects and blocks device resets while it lives.
 */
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
    return HandOut<IDirect3DDevice9>(&m_device, device);
}

HRESULT StateBlock::Capture()
{
    DeviceState captured = m_device.CurrentState();
    // References are taken before the old ones are dropped, so an object in both states survives.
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
