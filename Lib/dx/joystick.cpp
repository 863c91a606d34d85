/*
 * Finds the attached game controllers through DirectInput and turns a controller's axes, hats and
 * buttons into two byte arrays: held, with the top bit set for an active input, and levels, with
 * the strength of the axis inputs. Setup configures and acquires a device before Poll can read it.
 * Poll takes a snapshot of the state and then drains the device's event buffer through the same
 * axis and hat helpers; these only raise values, so a release does not erase a brief press. CDI
 * owns the devices it enumerates, while a CJoyStick may own or borrow its device.
 */
#include "Lib/dx/joystick.h"

#include <algorithm>

#include "Lib/app/Report.h"

namespace {

constexpr BYTE kOn = 0x80;

// The positive and negative inputs of the six axes and the two sliders, in
// the order of the state record.
struct AxisInputs {
    UINT positive;
    UINT negative;
};
// Indexed by axis number, which is the field's byte offset in DIJOYSTATE divided by 4. The sliders
// interleave: slider 0 uses 12 and 14, slider 1 uses 13 and 15.
constexpr AxisInputs kAxisInputs[] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11}, {12, 14}, {13, 15}};
constexpr DWORD kFirstHatOffset = DIJOFS_POV(0);
constexpr UINT kHatCount = 4;

// The axis inputs take their level from the deflection beyond the dead zone:
// 1 just outside it, 255 at full deflection.
void RaiseAxis(UINT axis, LONG value, LONG deadZone, BYTE threshold, BYTE* held, BYTE* levels)
{
    UINT input;
    int64_t magnitude;
    if (value > deadZone) {
        input = kAxisInputs[axis].positive;
        magnitude = value;
    } else if (value < -deadZone) {
        input = kAxisInputs[axis].negative;
        // Widened before the negation, since the lowest LONG has no positive counterpart.
        magnitude = -static_cast<int64_t>(value);
    } else {
        return;
    }
    const int64_t live = CJoyStick::AXIS_LIMIT - deadZone;
    const int64_t beyond = magnitude - deadZone;
    // Were the limit 1000 and the dead zone 200, a value of 600 would give live 800, beyond 400
    // and level 1 + 400 * 254 / 800 = 128. beyond is at least 1 here, so a dead zone equal to the
    // limit takes the 255 branch and does not divide by zero.
    const BYTE level = beyond > live ? 255 : static_cast<BYTE>(1 + beyond * 254 / live);
    // Keeps the peak of the poll: a later, smaller change cannot lower it.
    levels[input] = std::max(levels[input], level);
    if (levels[input] >= threshold)
        held[input] |= kOn;
}

// Eight sectors of 45 degrees around the hat, starting with up.
void ApplyHat(UINT hat, DWORD angle, BYTE* held)
{
    // A centred hat; only the low word is compared because some drivers report 65535 instead of
    // -1.
    if (LOWORD(angle) == 0xFFFF)
        return;
    enum Direction : BYTE { Up = 1, Right = 2, Down = 4, Left = 8 };
    constexpr BYTE kSectors[] = {Up, Up | Right, Right, Right | Down, Down, Down | Left, Left, Left | Up};
    // Angles are hundredths of a degree clockwise from up. 4500 gives 2250 / 4500 + 1 = 1, up and
    // right; 33749 gives 6 + 1 = 7, left and up; from 33750 the circle is back at sector 0.
    const UINT sector = angle < 2250 || angle >= 33750 ? 0 : (angle - 2250) / 4500 + 1;
    // Inputs are grouped by direction, then by hat: hat 1 pushed right lands at PAD_FIRST_HAT + 1
    // * 4 + 1. A diagonal sets two inputs.
    for (UINT direction = 0; direction < 4; ++direction)
        if ((kSectors[sector] & (1u << direction)) != 0)
            held[PAD_FIRST_HAT + direction * kHatCount + hat] |= kOn;
}

struct RangeSetting {
    IDirectInputDevice8A* device;
    HRESULT result;
};

BOOL SetAxisRange(const DIDEVICEOBJECTINSTANCEA* object, LPVOID context)
{
    auto* setting = static_cast<RangeSetting*>(context);
    DIPROPRANGE range{{DIPROPRANGE_SIZE, DIPROPHEADER_SIZE, object->dwType, DIPH_BYID},
                      -CJoyStick::AXIS_LIMIT,
                      CJoyStick::AXIS_LIMIT};
    // EnumObjects does not pass on a failure inside the callback, so the result travels back in
    // the context.
    setting->result = setting->device->SetProperty(DIPROP_RANGE, &range.diph);
    return SUCCEEDED(setting->result) ? DIENUM_CONTINUE : DIENUM_STOP;
}

}  // namespace

CDI::~CDI()
{
    Release();
}

HRESULT CDI::Init(HINSTANCE instance)
{
    Release();
    LPVOID created = nullptr;
    const HRESULT hr = DirectInput8Create(instance, DIRECTINPUT_VERSION, IID_IDirectInput8A, &created, nullptr);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    m_input = static_cast<IDirectInput8A*>(created);
    const HRESULT enumerated = m_input->EnumDevices(DI8DEVCLASS_GAMECTRL, AddDevice, this, DIEDFL_ATTACHEDONLY);
    // A failed enumeration is only reported; Init still succeeds with the devices found so far.
    if (FAILED(enumerated))
        ReportErrorHResult(SRC_LOC, enumerated);
    return S_OK;
}

BOOL CDI::AddDevice(const DIDEVICEINSTANCEA* instance, LPVOID context)
{
    CDI* const self = static_cast<CDI*>(context);
    ReportMessage(SRC_LOC, REPORT_INFO, "InstName=\"%s\"\nProductName=\"%s\"\nDeviceType=0x%08x",
                  instance->tszInstanceName, instance->tszProductName, instance->dwDevType);
    IDirectInputDevice8A* device = nullptr;
    const HRESULT hr = self->m_input->CreateDevice(instance->guidInstance, &device, nullptr);
    if (FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        return DIENUM_STOP;
    }
    self->m_devices[self->m_count++] = device;
    return self->m_count < MAX_DEVICES ? DIENUM_CONTINUE : DIENUM_STOP;
}

IDirectInputDevice8A* CDI::GetJoyStick(UINT index) const
{
    if (index >= m_count)
        return ReportError(SRC_LOC, nullptr);
    // No reference is added: the CDI still owns the device, and the pointer is good until it
    // releases its devices.
    return m_devices[index];
}

void CDI::Release()
{
    for (UINT i = 0; i < m_count; ++i) {
        m_devices[i]->Unacquire();
        m_devices[i]->Release();
        m_devices[i] = nullptr;
    }
    m_count = 0;
    if (m_input) {
        m_input->Release();
        m_input = nullptr;
    }
}

CJoyStick::~CJoyStick()
{
    Release();
}

bool CJoyStick::Setup(IDirectInputDevice8A* device, HWND window, bool owned)
{
    if (!device)
        return ReportError(SRC_LOC, false);
    Release();
    // DirectInput refuses changes of format, cooperative level and buffer size on an acquired
    // device, so Acquire comes last. On failure m_device stays null and the device remains the
    // caller's to release.
    HRESULT hr = device->SetDataFormat(&c_dfDIJoystick);
    if (SUCCEEDED(hr))
        hr = device->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
    if (SUCCEEDED(hr)) {
        RangeSetting setting{device, S_OK};
        hr = device->EnumObjects(SetAxisRange, &setting, DIDFT_AXIS);
        if (SUCCEEDED(hr))
            hr = setting.result;
    }
    if (SUCCEEDED(hr)) {
        // Without a buffer size GetDeviceData has no records to give, and Poll depends on them.
        DIPROPDWORD buffer{{DIPROPDWORD_SIZE, DIPROPHEADER_SIZE, 0, DIPH_DEVICE}, BUFFER_SIZE};
        hr = device->SetProperty(DIPROP_BUFFERSIZE, &buffer.diph);
    }
    if (SUCCEEDED(hr))
        hr = device->Acquire();
    if (FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        return false;
    }
    m_device = device;
    m_owned = owned;
    return true;
}

bool CJoyStick::Create(IDirectInput8A* input, REFGUID instance, HWND window)
{
    if (!input)
        return ReportError(SRC_LOC, false);
    IDirectInputDevice8A* device = nullptr;
    const HRESULT hr = input->CreateDevice(instance, &device, nullptr);
    if (FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        return false;
    }
    if (!Setup(device, window, true)) {
        device->Release();
        return false;
    }
    return true;
}

void CJoyStick::Release()
{
    if (!m_device)
        return;
    m_device->Unacquire();
    if (m_owned)
        m_device->Release();
    m_device = nullptr;
    m_owned = false;
}

bool CJoyStick::Reacquire()
{
    HRESULT hr;
    do
        hr = m_device->Acquire();
    while (hr == DIERR_INPUTLOST);
    if (FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        return false;
    }
    return true;
}

bool CJoyStick::GetState(DIJOYSTATE* state)
{
    if (!m_device)
        return ReportError(SRC_LOC, false);
    // A device that lost its input answers so here or in the poll below.
    m_device->Acquire();
    while (m_device->Poll() == DIERR_INPUTLOST)
        if (!Reacquire())
            return false;
    const HRESULT hr = m_device->GetDeviceState(DIJOYSTATE_SIZE, state);
    if (FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        return false;
    }
    return true;
}

void CJoyStick::ApplyChange(const DIDEVICEOBJECTDATA& change, BYTE* held, BYTE* levels) const
{
    const DWORD offset = change.dwOfs;
    // Offset 8, for example, is lZ: axis 2, inputs 4 and 5.
    if (offset < kFirstHatOffset && offset % 4 == 0)
        RaiseAxis(offset / 4, static_cast<LONG>(change.dwData), m_deadZone, m_threshold, held, levels);
    else if (offset >= kFirstHatOffset && offset < DIJOFS_POV(kHatCount) && offset % 4 == 0)
        ApplyHat((offset - kFirstHatOffset) / 4, change.dwData, held);
    else if (offset >= DIJOFS_BUTTON(0) && offset < DIJOFS_BUTTON(PAD_INPUT_COUNT - PAD_FIRST_BUTTON))
        held[PAD_FIRST_BUTTON + offset - DIJOFS_BUTTON(0)] |= static_cast<BYTE>(change.dwData & kOn);
}

// A failed state read leaves both arrays untouched; a failure while draining leaves them holding
// the snapshot and the changes applied so far.
bool CJoyStick::Poll(BYTE* held, BYTE* levels)
{
    DIJOYSTATE state;
    if (!GetState(&state))
        return false;
    std::fill(held, held + PAD_FIRST_BUTTON, 0);
    std::copy(std::begin(state.rgbButtons), std::end(state.rgbButtons), held + PAD_FIRST_BUTTON);
    std::fill(levels, levels + PAD_INPUT_COUNT, 0);
    const LONG axes[] = {state.lX,  state.lY,  state.lZ,           state.lRx,
                         state.lRy, state.lRz, state.rglSlider[0], state.rglSlider[1]};
    for (UINT axis = 0; axis < std::size(axes); ++axis)
        RaiseAxis(axis, axes[axis], m_deadZone, m_threshold, held, levels);
    for (UINT hat = 0; hat < kHatCount; ++hat)
        ApplyHat(hat, state.rgdwPOV[hat], held);
    // The changes since the last poll keep flicks and taps the state missed.
    for (;;) {
        DIDEVICEOBJECTDATA change{};
        // In, the room for one record; out, the number taken. Each read removes its record, so a
        // count of 0 means the buffer is drained.
        DWORD count = 1;
        const HRESULT hr = m_device->GetDeviceData(DIDEVICEOBJECTDATA_SIZE, &change, &count, 0);
        if (hr == DIERR_INPUTLOST) {
            if (!Reacquire())
                return false;
            continue;
        }
        if (FAILED(hr)) {
            ReportErrorHResult(SRC_LOC, hr);
            return false;
        }
        if (count == 0)
            return true;
        ApplyChange(change, held, levels);
    }
}
