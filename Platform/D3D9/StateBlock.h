#pragma once
// IDirect3DStateBlock9 of type ALL: a copy of every device state, with references
// on the textures and buffers it binds.

#include "Platform/D3D9/ComObject.h"
#include "Platform/D3D9/DeviceState.h"

class Device;

class StateBlock final : public ComObject<IDirect3DStateBlock9> {
public:
    explicit StateBlock(Device& device);
    ~StateBlock() override;

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT Capture() override;
    HRESULT Apply() override;

private:
    HeldReference m_deviceReference;
    Device& m_device;
    DeviceState m_state;
};
