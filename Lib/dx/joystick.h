#pragma once
// Game pads through DirectInput 8: the attached game controllers, and each
// pad's axes, sliders, hats and buttons as 64 digital inputs with a level.

#include <array>

#include "Platform/DInput/DInput.h"

// Pad inputs: 0-11 the six axes (positive, negative), 12/14 and 13/15 the two
// sliders (positive, negative), 16-19 the hats up, 20-23 right, 24-27 down,
// 28-31 left, 32-63 the buttons. Only the axes and sliders have levels.
constexpr UINT PAD_INPUT_COUNT = 64;
constexpr UINT PAD_FIRST_HAT = 16;
constexpr UINT PAD_FIRST_BUTTON = 32;

class IJoyStick {
public:
    virtual ~IJoyStick() = default;
    // Fills the 64 held bytes (bit 7 while on) and the 64 levels (0-255);
    // false on any failure, reported, after which the caller zeroes both.
    virtual bool Poll(BYTE* held, BYTE* levels) = 0;
};

// The DirectInput object and the devices of the attached game controllers.
class CDI {
public:
    static constexpr UINT MAX_DEVICES = 16;

    CDI() = default;
    CDI(const CDI&) = delete;
    CDI& operator=(const CDI&) = delete;
    virtual ~CDI();

    // Creates the interface and a device for each attached controller, up to
    // 16; a failed creation is reported and returned.
    HRESULT Init(HINSTANCE instance);
    // Null, reported, when the index is not below the count.
    IDirectInputDevice8A* GetJoyStick(UINT index) const;
    UINT GetCount() const { return m_count; }
    IDirectInput8A* GetInterface() const { return m_input; }
    void Release();

private:
    static BOOL AddDevice(const DIDEVICEINSTANCEA* instance, LPVOID context);

    IDirectInput8A* m_input = nullptr;
    std::array<IDirectInputDevice8A*, MAX_DEVICES> m_devices{};
    UINT m_count = 0;
};

class CJoyStick : public IJoyStick {
public:
    static constexpr LONG AXIS_LIMIT = 4096;
    static constexpr LONG DEAD_ZONE = 409;
    static constexpr BYTE THRESHOLD = 85;
    static constexpr DWORD BUFFER_SIZE = 32;

    CJoyStick() = default;
    CJoyStick(const CJoyStick&) = delete;
    CJoyStick& operator=(const CJoyStick&) = delete;
    ~CJoyStick() override;

    // Standard joystick format, non-exclusive foreground level, every axis
    // -4096 to 4096, a buffer of 32 changes, acquired. An owned device is
    // released with this object.
    bool Setup(IDirectInputDevice8A* device, HWND window, bool owned);
    // Creates the device itself and owns it; on failure nothing is kept.
    bool Create(IDirectInput8A* input, REFGUID instance, HWND window);
    void Release();
    bool Poll(BYTE* held, BYTE* levels) override;
    // Null while the slot holds no device.
    IDirectInputDevice8A* GetDevice() const { return m_device; }

private:
    bool GetState(DIJOYSTATE* state);
    bool Reacquire();
    void ApplyChange(const DIDEVICEOBJECTDATA& change, BYTE* held, BYTE* levels) const;

    IDirectInputDevice8A* m_device = nullptr;
    LONG m_deadZone = DEAD_ZONE;
    BYTE m_threshold = THRESHOLD;
    bool m_owned = false;
};
