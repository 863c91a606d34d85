/*
 * Exercises DirectInput with a made-up game pad plugged in by the fixture. SetUp creates the input
 * object, finds the pad by name, opens it and sets the joystick data format; the tests then choose
 * a cooperative level and acquire the device before reading. Input arrives by two routes: State
 * returns the present position of everything, and Drain empties the buffer of changes. Further
 * tests cover lost input, refused arguments and the device's identity record.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Platform/DInput/DInput.h"
#include "Platform/DInput/FakeGamePad.h"
#include "support/RecordingWindow.h"

namespace {

// Names the pad and also filters the enumeration, so that real controllers on the machine are
// passed over.
constexpr char kPadName[] = "Fake Pad";

// The context is the caller's vector. The record is copied because the pointer is only good during
// the callback, and the enumeration goes on after a match so that SetUp can tell if there is more
// than one.
BOOL CollectNamed(const DIDEVICEINSTANCEA* instance, LPVOID context)
{
    if (std::strcmp(instance->tszProductName, kPadName) == 0)
        static_cast<std::vector<DIDEVICEINSTANCEA>*>(context)->push_back(*instance);
    return DIENUM_CONTINUE;
}

BOOL CollectObjects(const DIDEVICEOBJECTINSTANCEA* object, LPVOID context)
{
    static_cast<std::vector<DIDEVICEOBJECTINSTANCEA>*>(context)->push_back(*object);
    return DIENUM_CONTINUE;
}

class DirectInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The objects are made in a fixed order: input, enumeration, device, data format. An
        // ASSERT here stops the rest and skips the test body.
        LPVOID created = nullptr;
        ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &created, nullptr), DI_OK);
        input = static_cast<IDirectInput8A*>(created);
        ASSERT_TRUE(pad.IsPlugged());
        std::vector<DIDEVICEINSTANCEA> found;
        ASSERT_EQ(input->EnumDevices(DI8DEVCLASS_GAMECTRL, CollectNamed, &found, DIEDFL_ATTACHEDONLY), DI_OK);
        ASSERT_EQ(found.size(), 1u);
        instance = found[0];
        ASSERT_EQ(input->CreateDevice(instance.guidInstance, &device, nullptr), DI_OK);
        // The data format lays out what GetDeviceState returns, and has to be set before the
        // device can be acquired.
        ASSERT_EQ(device->SetDataFormat(&c_dfDIJoystick), DI_OK);
    }

    void TearDown() override
    {
        // Either pointer may still be null if SetUp stopped early. The device is released before
        // the object that created it.
        if (device)
            device->Release();
        if (input)
            input->Release();
    }

    // Sets how many changes the device keeps. Call it before Acquire, since properties cannot be
    // changed on an acquired device.
    void SetBuffer(DWORD size)
    {
        DIPROPDWORD buffer{{DIPROPDWORD_SIZE, DIPROPHEADER_SIZE, 0, DIPH_DEVICE}, size};
        ASSERT_EQ(device->SetProperty(DIPROP_BUFFERSIZE, &buffer.diph), DI_OK);
    }

    // Lets the pad be read whichever window has the focus, so no window is needed.
    void Background()
    {
        ASSERT_EQ(device->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), DI_OK);
    }

    // Requires an acquired device with a buffer. Changes are returned oldest first.
    std::vector<DIDEVICEOBJECTDATA> Drain()
    {
        std::vector<DIDEVICEOBJECTDATA> changes;
        for (;;) {
            DIDEVICEOBJECTDATA change{};
            // Goes in as the room available and comes out as the number delivered, so it is set
            // again on each pass; 0 means the buffer is empty.
            DWORD count = 1;
            // SUCCEEDED also accepts DI_BUFFEROVERFLOW, which is a success code.
            EXPECT_TRUE(SUCCEEDED(device->GetDeviceData(DIDEVICEOBJECTDATA_SIZE, &change, &count, 0)));
            if (count == 0)
                return changes;
            changes.push_back(change);
        }
    }

    // Polls before reading, so the state reflects the latest input. The device must be acquired.
    DIJOYSTATE State()
    {
        DIJOYSTATE state{};
        EXPECT_EQ(device->Poll(), DI_OK);
        EXPECT_EQ(device->GetDeviceState(DIJOYSTATE_SIZE, &state), DI_OK);
        return state;
    }

    // As a member it exists before SetUp runs, so the enumeration there can find it. The tests
    // count on six axes and on button 12 and hat 2 being absent.
    FakeGamePad pad{kPadName, 6, 12, 2};
    IDirectInput8A* input = nullptr;
    IDirectInputDevice8A* device = nullptr;
    DIDEVICEINSTANCEA instance{};
};

}  // namespace

TEST_F(DirectInputTest, APadReadsThroughTheStandardFormatInTheRangeSet)
{
    EXPECT_EQ(instance.dwSize, DIDEVICEINSTANCEA_SIZE);
    EXPECT_EQ(instance.dwDevType & 0xFF, DI8DEVTYPE_JOYSTICK);
    EXPECT_STREQ(instance.tszInstanceName, kPadName);

    std::vector<DIDEVICEOBJECTINSTANCEA> axes;
    ASSERT_EQ(device->EnumObjects(CollectObjects, &axes, DIDFT_AXIS), DI_OK);
    ASSERT_EQ(axes.size(), 6u);
    for (DWORD n = 0; n < axes.size(); ++n) {
        // Each axis is a four-byte LONG at the start of DIJOYSTATE, so axis 2 lies at offset 8.
        EXPECT_EQ(axes[n].dwOfs, n * 4);
        EXPECT_EQ(DIDFT_GETINSTANCE(axes[n].dwType), n);
        EXPECT_TRUE(axes[n].dwType & DIDFT_ABSAXIS);
    }
    DIPROPRANGE range{{DIPROPRANGE_SIZE, DIPROPHEADER_SIZE, 0, DIPH_DEVICE}, -4096, 4096};
    ASSERT_EQ(device->SetProperty(DIPROP_RANGE, &range.diph), DI_OK);
    // Narrows the third axis alone. It comes after the device-wide range, which would otherwise
    // cover this axis too.
    DIPROPRANGE zRange{{DIPROPRANGE_SIZE, DIPROPHEADER_SIZE, axes[2].dwType, DIPH_BYID}, 0, 100};
    ASSERT_EQ(device->SetProperty(DIPROP_RANGE, &zRange.diph), DI_OK);
    // The axes are numbered 0 to 5, so there is no axis 7.
    DIPROPRANGE missing{{DIPROPRANGE_SIZE, DIPROPHEADER_SIZE, DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(7), DIPH_BYID}, 0, 1};
    EXPECT_EQ(device->SetProperty(DIPROP_RANGE, &missing.diph), DIERR_OBJECTNOTFOUND);
    // The structure's size is part of the request, and a wrong one is refused.
    range.diph.dwSize = 20;
    EXPECT_EQ(device->SetProperty(DIPROP_RANGE, &range.diph), DIERR_INVALIDPARAM);
    Background();
    EXPECT_EQ(device->Poll(), DIERR_NOTACQUIRED);
    ASSERT_EQ(device->Acquire(), DI_OK);
    // Acquiring twice does no harm and is reported as having no effect.
    EXPECT_EQ(device->Acquire(), DI_NOEFFECT);
    EXPECT_EQ(device->SetProperty(DIPROP_RANGE, &zRange.diph), DIERR_ACQUIRED);

    DIJOYSTATE state = State();
    EXPECT_EQ(state.lX, 0);
    // At rest an axis reads the middle of its range: 50 in 0 to 100, and 0 in -4096 to 4096.
    EXPECT_EQ(state.lZ, 50);
    // A centred hat has no direction and reads as all ones.
    EXPECT_EQ(state.rgdwPOV[0], 0xFFFFFFFFu);
    // The ends of the raw range must land exactly on the ends of the range set: 32767 becomes 4096
    // and -32768 becomes -4096.
    pad.SetAxis(0, 32767);
    pad.SetAxis(1, -32768);
    pad.SetAxis(2, 32767);
    // Hat directions are in hundredths of a degree clockwise from up: 9000 is right and 31500 is
    // up and left.
    pad.SetHat(0, 9000);
    pad.SetHat(1, 31500);
    pad.SetButton(3, true);
    state = State();
    EXPECT_EQ(state.lX, 4096);
    EXPECT_EQ(state.lY, -4096);
    EXPECT_EQ(state.lZ, 100);
    EXPECT_EQ(state.rglSlider[0], 0);
    EXPECT_EQ(state.rgdwPOV[0], 9000u);
    EXPECT_EQ(state.rgdwPOV[1], 31500u);
    EXPECT_EQ(state.rgdwPOV[2], 0xFFFFFFFFu);
    EXPECT_EQ(state.rgbButtons[3], 0x80);
    // Buttons count from 0, so 12 is the first one the pad lacks and stays 0.
    EXPECT_EQ(state.rgbButtons[12], 0);
    // One byte less than the 80 of DIJOYSTATE, which no longer fits the data format.
    EXPECT_EQ(device->GetDeviceState(79, &state), DIERR_INVALIDPARAM);
}

TEST_F(DirectInputTest, BufferedChangesKeepATapBetweenReads)
{
    Background();
    SetBuffer(4);
    ASSERT_EQ(device->Acquire(), DI_OK);
    pad.SetButton(5, true);
    pad.SetButton(5, false);
    // The state shows only the present, with the button already up. The press survives in the
    // buffer alone.
    EXPECT_EQ(State().rgbButtons[5], 0);
    const std::vector<DIDEVICEOBJECTDATA> changes = Drain();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].dwOfs, DIJOFS_BUTTON(5));
    EXPECT_EQ(changes[0].dwData, 0x80u);
    EXPECT_EQ(changes[1].dwOfs, DIJOFS_BUTTON(5));
    EXPECT_EQ(changes[1].dwData, 0u);
    // Sequence numbers give the order of changes even when they happen close together.
    EXPECT_LT(changes[0].dwSequence, changes[1].dwSequence);
    DIDEVICEOBJECTDATA change{};
    DWORD count = 1;
    EXPECT_EQ(device->GetDeviceData(24, &change, &count, 0), DIERR_INVALIDPARAM);

    // Nothing is kept while the device is not acquired.
    device->Unacquire();
    // The hat moves while nobody is listening, so no change may appear after the device is
    // acquired again.
    pad.SetHat(0, 0);
    ASSERT_EQ(device->Acquire(), DI_OK);
    EXPECT_TRUE(Drain().empty());
    // A full buffer keeps the oldest changes and says it overflowed.
    for (int i = 0; i < 6; ++i)
        pad.SetButton(0, i % 2 == 0);
    DIDEVICEOBJECTDATA all[8] = {};
    // More room than the buffer holds, so the 4 below is the device's own count.
    count = 8;
    EXPECT_EQ(device->GetDeviceData(DIDEVICEOBJECTDATA_SIZE, all, &count, 0), DI_BUFFEROVERFLOW);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(all[0].dwData, 0x80u);
}

TEST_F(DirectInputTest, InputIsLostWithTheForegroundAndWithThePad)
{
    RecordingWindow window;
    ShowWindow(window.handle, SW_SHOW);
    window.Pump();
    // A value that is not the handle of a window.
    EXPECT_EQ(device->SetCooperativeLevel(reinterpret_cast<HWND>(0x7FF0), DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), E_HANDLE);
    // Exclusive and non-exclusive contradict each other, so the pair is refused.
    EXPECT_EQ(device->SetCooperativeLevel(window.handle, DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND),
              DIERR_INVALIDPARAM);
    ASSERT_EQ(device->SetCooperativeLevel(window.handle, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    ASSERT_EQ(device->Acquire(), DI_OK);
    EXPECT_EQ(device->Poll(), DI_OK);

    InjectFocus(window.handle, false);
    window.Pump();
    // The loss is reported once and also ends the acquisition, so the next poll finds the device
    // not acquired.
    EXPECT_EQ(device->Poll(), DIERR_INPUTLOST);
    EXPECT_EQ(device->Poll(), DIERR_NOTACQUIRED);
    // A foreground device cannot be acquired until its window has the focus again.
    EXPECT_EQ(device->Acquire(), DIERR_OTHERAPPHASPRIO);
    InjectFocus(window.handle, true);
    window.Pump();
    ASSERT_EQ(device->Acquire(), DI_OK);
    EXPECT_EQ(device->Poll(), DI_OK);

    pad.Unplug();
    DIJOYSTATE state{};
    EXPECT_EQ(device->GetDeviceState(DIJOYSTATE_SIZE, &state), DIERR_INPUTLOST);
    // Losing the pad differs from losing the focus: the first read reports lost input too, but the
    // device cannot be acquired again.
    EXPECT_EQ(device->Acquire(), DIERR_UNPLUGGED);
}

TEST(DirectInputCreateTest, RefusesOtherVersionsInterfacesAndDevices)
{
    // Starts as a non-null value, so the check below proves that a refused call clears it.
    LPVOID created = reinterpret_cast<LPVOID>(1);
    EXPECT_EQ(DirectInput8Create(nullptr, 0x0700, IID_IDirectInput8A, &created, nullptr), DIERR_INVALIDPARAM);
    EXPECT_EQ(created, nullptr);
    // Any identifier that names no supported interface will do here; below, the same one serves as
    // a device that does not exist.
    EXPECT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, DIPROP_RANGE, &created, nullptr), E_NOINTERFACE);
    ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &created, nullptr), DI_OK);
    auto* const input = static_cast<IDirectInput8A*>(created);
    IDirectInputDevice8A* device = nullptr;
    EXPECT_EQ(input->CreateDevice(DIPROP_RANGE, &device, nullptr), DIERR_DEVICENOTREG);
    EXPECT_EQ(device, nullptr);
    input->Release();
}

namespace {

TEST_F(DirectInputTest, DeviceInfoIsTheRecordTheEnumerationGave)
{
    DIDEVICEINSTANCEA info{};
    // The caller states the size of its structure before the call, and the record is filled only
    // if that size is accepted.
    info.dwSize = DIDEVICEINSTANCEA_SIZE;
    ASSERT_EQ(device->GetDeviceInfo(&info), DI_OK);
    EXPECT_TRUE(info.guidInstance == instance.guidInstance);
    EXPECT_TRUE(info.guidProduct == instance.guidProduct);
    EXPECT_EQ(info.dwDevType, instance.dwDevType);
    EXPECT_STREQ(info.tszInstanceName, instance.tszInstanceName);
    EXPECT_STREQ(info.tszProductName, kPadName);

    DIDEVICEINSTANCEA older{};
    // A size other than that of the current structure is refused, as is a null pointer.
    older.dwSize = 324;
    EXPECT_EQ(device->GetDeviceInfo(&older), DIERR_INVALIDPARAM);
    EXPECT_EQ(device->GetDeviceInfo(nullptr), DIERR_INVALIDPARAM);
}

}  // namespace
