/*
 * Checks how CJoyStick sets up a DirectInput pad and turns its state into PAD_INPUT_COUNT inputs,
 * each with a held bit and a level. The tests up to the last one hand it a ScriptedDevice, whose
 * public fields script the answers and record the calls: a test sets fields, polls, then looks at
 * the Poll snapshot and at the device. What a poll reports combines the current state with the
 * changes buffered since the poll before. The last test goes through CDI and device enumeration
 * with a FakeGamePad instead.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <deque>
#include <set>
#include <vector>

#include "Lib/dx/joystick.h"
#include "Platform/DInput/FakeGamePad.h"
#include "support/RecordingWindow.h"
#include "support/ReportRecorder.h"

namespace {

// A device that answers what the test scripts: a state, buffered changes and
// lost input, and records how it was set up.
class ScriptedDevice final : public IDirectInputDevice8A {
public:
    // Only counts, because the tests keep these devices as locals or members; nothing may be
    // deleted here, even when a pad is told that it owns the device.
    ULONG Release() override { return ++releases, 0; }
    HRESULT SetDataFormat(const DIDATAFORMAT* format) override
    {
        formatSet = format == &c_dfDIJoystick;
        return formatResult;
    }
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override
    {
        cooperativeWindow = window;
        cooperativeFlags = flags;
        return DI_OK;
    }
    HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, LPVOID context, DWORD flags) override
    {
        enumFlags = flags;
        // Offers three absolute axes, instances 0 to 2, whatever the flags, and ends early when
        // the callback asks for it.
        for (DWORD n = 0; n < 3; ++n) {
            DIDEVICEOBJECTINSTANCEA object{};
            object.dwSize = DIDEVICEOBJECTINSTANCEA_SIZE;
            object.dwType = DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(n);
            if (callback(&object, context) == DIENUM_STOP)
                break;
        }
        return DI_OK;
    }
    HRESULT SetProperty(REFGUID property, const DIPROPHEADER* header) override
    {
        if (property == DIPROP_RANGE) {
            const auto* range = reinterpret_cast<const DIPROPRANGE*>(header);
            // Recorded before the result is returned, so a refused range is counted too.
            ranges.push_back({header->dwObj, header->dwHow, range->lMin, range->lMax});
            return rangeResult;
        }
        if (property == DIPROP_BUFFERSIZE)
            bufferSize = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
        return DI_OK;
    }
    HRESULT Acquire() override
    {
        ++acquires;
        // Scripted results are used up in order; once the queue is empty, acquiring succeeds.
        if (acquireResults.empty())
            return DI_OK;
        const HRESULT hr = acquireResults.front();
        acquireResults.pop_front();
        return hr;
    }
    HRESULT Unacquire() override { return ++unacquires, DI_OK; }
    HRESULT Poll() override
    {
        if (lostPolls > 0) {
            --lostPolls;
            return DIERR_INPUTLOST;
        }
        return DI_OK;
    }
    HRESULT GetDeviceState(DWORD size, LPVOID out) override
    {
        if (size != DIJOYSTATE_SIZE)
            return DIERR_INVALIDPARAM;
        if (FAILED(stateResult))
            return stateResult;
        std::memcpy(out, &state, sizeof state);
        return DI_OK;
    }
    HRESULT GetDeviceData(DWORD objectSize, DIDEVICEOBJECTDATA* data, DWORD* count, DWORD) override
    {
        // Accepts reads of one change at a time; a count of 0 on return tells the caller that the
        // buffer is drained.
        if (objectSize != DIDEVICEOBJECTDATA_SIZE || *count != 1)
            return DIERR_INVALIDPARAM;
        // Returns before the queue is touched, so the change is still there for the read that
        // follows a new acquire.
        if (lostReads > 0) {
            --lostReads;
            return DIERR_INPUTLOST;
        }
        *count = changes.empty() ? 0 : 1;
        if (!changes.empty()) {
            *data = changes.front();
            changes.pop_front();
        }
        return DI_OK;
    }
    HRESULT GetDeviceInfo(DIDEVICEINSTANCEA*) override { return DIERR_UNSUPPORTED; }

    struct Range {
        DWORD object;
        DWORD how;
        LONG min;
        LONG max;
    };

    DIJOYSTATE state = Centred();
    std::deque<DIDEVICEOBJECTDATA> changes;
    std::deque<HRESULT> acquireResults;
    int lostPolls = 0;
    int lostReads = 0;
    HRESULT formatResult = DI_OK;
    HRESULT rangeResult = DI_OK;
    HRESULT stateResult = DI_OK;
    bool formatSet = false;
    HWND cooperativeWindow = nullptr;
    DWORD cooperativeFlags = 0;
    // Starts at a value no test expects, because 0 is DIDFT_ALL and would look like a real
    // request.
    DWORD enumFlags = 0xFFFFFFFF;
    DWORD bufferSize = 0;
    std::vector<Range> ranges;
    int acquires = 0;
    int unacquires = 0;
    int releases = 0;

    static DIJOYSTATE Centred()
    {
        DIJOYSTATE centred{};
        // A hat angle of 0 means up, so a state that was merely zeroed would hold all four hats
        // up.
        std::fill(std::begin(centred.rgdwPOV), std::end(centred.rgdwPOV), 0xFFFFFFFFu);
        return centred;
    }
};

// Polls once, at construction, so each Poll(pad) in a test uses up the changes buffered until
// then.
struct Poll {
    std::array<BYTE, PAD_INPUT_COUNT> held{};
    std::array<BYTE, PAD_INPUT_COUNT> levels{};
    bool ok = false;

    explicit Poll(CJoyStick& pad) { ok = pad.Poll(held.data(), levels.data()); }

    std::set<UINT> On() const
    {
        std::set<UINT> on;
        for (UINT i = 0; i < PAD_INPUT_COUNT; ++i)
            if (held[i] & 0x80)
                on.insert(i);
        return on;
    }
};

// The device is declared before the pad, so the pad is destroyed first and its pointer is valid
// until then. A failed ASSERT in SetUp keeps the test body from running.
class JoystickTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pad.Setup(&device, window, false)); }

    ScriptedDevice device;
    CJoyStick pad;
    const HWND window = reinterpret_cast<HWND>(0x1234);
};

// Goes on after a match, so among several pads of this name the last one wins; with none, the
// caller's GUID stays as it was.
BOOL CollectNamed(const DIDEVICEINSTANCEA* instance, LPVOID context)
{
    if (std::strcmp(instance->tszProductName, "Joystick Pad") == 0)
        *static_cast<GUID*>(context) = instance->guidInstance;
    return DIENUM_CONTINUE;
}

}  // namespace

TEST_F(JoystickTest, SetupAsksForTheStandardFormatRangesBufferAndAcquires)
{
    EXPECT_TRUE(device.formatSet);
    EXPECT_EQ(device.cooperativeWindow, window);
    EXPECT_EQ(device.cooperativeFlags, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
    EXPECT_EQ(device.enumFlags, DIDFT_AXIS);
    ASSERT_EQ(device.ranges.size(), 3u);
    for (DWORD n = 0; n < 3; ++n) {
        EXPECT_EQ(device.ranges[n].object, DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(n));
        EXPECT_EQ(device.ranges[n].how, DIPH_BYID);
        EXPECT_EQ(device.ranges[n].min, -4096);
        EXPECT_EQ(device.ranges[n].max, 4096);
    }
    EXPECT_EQ(device.bufferSize, 32u);
    EXPECT_EQ(device.acquires, 1);
    // Not owned: the device stays the caller's.
    pad.Release();
    EXPECT_EQ(device.unacquires, 1);
    EXPECT_EQ(device.releases, 0);
}

// One pad goes through four failing setups in a row: no device, refused format, refused range,
// refused acquire. Each adds one error report, and DIERR_OTHERAPPHASPRIO is the one that prints as
// 0x80070005.
TEST(JoystickSetupTest, EveryFailureIsReportedAndRefused)
{
    ReportRecorder reports;
    CJoyStick pad;
    EXPECT_FALSE(pad.Setup(nullptr, nullptr, false));
    ScriptedDevice noFormat;
    noFormat.formatResult = DIERR_INVALIDPARAM;
    EXPECT_FALSE(pad.Setup(&noFormat, nullptr, true));
    ScriptedDevice noRange;
    noRange.rangeResult = DIERR_INVALIDPARAM;
    EXPECT_FALSE(pad.Setup(&noRange, nullptr, true));
    // The first refusal ends the enumeration, so the other two axes are not tried.
    EXPECT_EQ(noRange.ranges.size(), 1u);
    ScriptedDevice behind;
    behind.acquireResults = {DIERR_OTHERAPPHASPRIO};
    EXPECT_FALSE(pad.Setup(&behind, nullptr, true));
    EXPECT_EQ(reports.Count("error"), 4u);
    EXPECT_EQ(reports.Count("error : hr=0x80070005"), 1u);
    // Nothing was kept: polling has no device.
    std::array<BYTE, PAD_INPUT_COUNT> held{};
    std::array<BYTE, PAD_INPUT_COUNT> levels{};
    EXPECT_FALSE(pad.Poll(held.data(), levels.data()));
}

// Past the dead zone of 409 the level is 1 + (magnitude - 409) * 254 / 3687 in whole numbers: 410
// gives 1, 1628 gives 84, 1629 gives 85 and 4096 gives 255. An input turns on from level 85, and
// larger values stay at 255.
TEST_F(JoystickTest, AxesTakeLevelsBeyondTheDeadZoneAndTurnOnAtTheThreshold)
{
    struct Case {
        LONG value;
        UINT input;  // PAD_INPUT_COUNT: none
        BYTE level;
        bool on;
    };
    const Case cases[] = {
        {409, PAD_INPUT_COUNT, 0, false}, {-409, PAD_INPUT_COUNT, 0, false}, {410, 0, 1, false},
        {1628, 0, 84, false},             {1629, 0, 85, true},               {4096, 0, 255, true},
        {5000, 0, 255, true},             {-4096, 1, 255, true},             {-410, 1, 1, false},
    };
    for (const Case& c : cases) {
        device.state.lX = c.value;
        const Poll poll(pad);
        ASSERT_TRUE(poll.ok);
        for (UINT input = 0; input < PAD_INPUT_COUNT; ++input) {
            EXPECT_EQ(poll.levels[input], input == c.input ? c.level : 0) << c.value << " input " << input;
            EXPECT_EQ((poll.held[input] & 0x80) != 0, input == c.input && c.on) << c.value << " input " << input;
        }
    }
    device.state = ScriptedDevice::Centred();
    device.state.lY = -4096;
    device.state.lZ = 4096;
    device.state.lRz = -4096;
    device.state.rglSlider[0] = -4096;
    device.state.rglSlider[1] = 4096;
    // The positive side of an axis has an even input and the negative side the odd one after it:
    // lY gives 3, lZ 4, lRz 11, slider 0 gives 13 and slider 1 gives 14.
    EXPECT_EQ(Poll(pad).On(), (std::set<UINT>{3, 4, 11, 14, 13}));
}

// A direction's input is 16 + 4 * direction + hat index, with up, right, down and left counted
// from 0, so right on index 1 is 16 + 4 + 1 = 21. The circle falls into eight sectors of 4500 that
// include their lower edge: 2249 is still up, 2250 adds right, 33750 is up alone again. A low word
// of 0xFFFF means centred, whatever the high word holds.
TEST_F(JoystickTest, HatsSetTheirDirectionsAndButtonsTheirInputs)
{
    struct Case {
        DWORD angle;
        std::set<UINT> on;
    };
    // Hat 2 (index 1): up 17, right 21, down 25, left 29.
    const Case cases[] = {
        {0, {17}},          {2249, {17}},       {2250, {17, 21}},   {4500, {17, 21}}, {9000, {21}},
        {13500, {21, 25}},  {18000, {25}},      {22500, {25, 29}},  {27000, {29}},    {31500, {29, 17}},
        {33750, {17}},      {35000, {17}},      {0xFFFFFFFF, {}},   {0x0001FFFF, {}},
    };
    for (const Case& c : cases) {
        device.state.rgdwPOV[1] = c.angle;
        EXPECT_EQ(Poll(pad).On(), c.on) << c.angle;
    }
    device.state = ScriptedDevice::Centred();
    device.state.rgbButtons[0] = 0x80;
    device.state.rgbButtons[31] = 0x80;
    const Poll poll(pad);
    EXPECT_EQ(poll.On(), (std::set<UINT>{32, 63}));
    EXPECT_EQ(poll.levels[32], 0);
}

TEST_F(JoystickTest, ChangesBetweenPollsAreKept)
{
    // A button tapped, an axis flicked and a hat pushed, all back before the poll.
    device.changes = {
        {DIJOFS_BUTTON(4), 0x80, 0, 1, 0}, {DIJOFS_BUTTON(4), 0, 0, 2, 0},
        {DIJOFS_X, 4096, 0, 3, 0},          {DIJOFS_X, 0, 0, 4, 0},
        {DIJOFS_Y, static_cast<DWORD>(-1000), 0, 5, 0},
        {DIJOFS_POV(3), 27000, 0, 6, 0},    {DIJOFS_POV(3), 0xFFFFFFFF, 0, 7, 0},
        {DIJOFS_SLIDER(1), static_cast<DWORD>(-4096), 0, 8, 0},
    };
    const Poll poll(pad);
    ASSERT_TRUE(poll.ok);
    // The device state itself stays centred, so these come from the buffered changes alone: button
    // 4 is 32 + 4, X positive is 0, hat index 3 left is 31 and slider 1 negative is 15.
    EXPECT_EQ(poll.On(), (std::set<UINT>{36, 0, 31, 15}));
    EXPECT_EQ(poll.levels[0], 255);
    // Below the threshold a flick raises the level but does not turn the input on.
    EXPECT_EQ(poll.levels[3], 1 + (1000 - 409) * 254 / 3687);
    EXPECT_TRUE(device.changes.empty());
    EXPECT_TRUE(Poll(pad).On().empty());
}

TEST_F(JoystickTest, LostInputIsAcquiredAgainWithinThePoll)
{
    device.state.rgbButtons[2] = 0x80;
    // Clears the acquire made by Setup, so the count below covers this poll alone.
    device.acquires = 0;
    device.lostPolls = 1;
    device.acquireResults = {DIERR_INPUTLOST, DIERR_INPUTLOST, DI_OK};
    const Poll poll(pad);
    ASSERT_TRUE(poll.ok);
    EXPECT_EQ(poll.On(), std::set<UINT>{34});
    EXPECT_EQ(device.acquires, 3);

    // The read fails once with button 0 still queued; the poll must acquire again and then report
    // it, next to button 2, which is still down.
    device.lostReads = 1;
    device.changes = {{DIJOFS_BUTTON(0), 0x80, 0, 1, 0}};
    EXPECT_EQ(Poll(pad).On(), (std::set<UINT>{32, 34}));

    ReportRecorder reports;
    device.lostPolls = 1;
    // Once these two are used up a further acquire would succeed, so the false result shows that
    // the poll gives up on this refusal.
    device.acquireResults = {DI_OK, DIERR_OTHERAPPHASPRIO};
    EXPECT_FALSE(Poll(pad).ok);
    device.stateResult = DIERR_NOTACQUIRED;
    EXPECT_FALSE(Poll(pad).ok);
    EXPECT_EQ(reports.Count("error : hr="), 2u);
}

TEST(JoystickPadTest, TheControllersOfDirectInputAreFoundAndRead)
{
    ReportRecorder reports;
    FakeGamePad fake("Joystick Pad", 6, 16, 1);
    RecordingWindow window;
    ShowWindow(window.handle, SW_SHOW);
    window.Pump();

    CDI input;
    ASSERT_EQ(input.Init(nullptr), S_OK);
    // Other controllers may be attached to the machine, so the count is only a lower bound; the
    // index equal to it is the first invalid one.
    ASSERT_GE(input.GetCount(), 1u);
    EXPECT_GE(reports.Count("InstName=\"Joystick Pad\"\nProductName=\"Joystick Pad\"\nDeviceType=0x", REPORT_INFO), 1u);
    EXPECT_EQ(input.GetJoyStick(input.GetCount()), nullptr);
    EXPECT_EQ(reports.Count("error"), 1u);
    GUID instance{};
    input.GetInterface()->EnumDevices(DI8DEVCLASS_GAMECTRL, CollectNamed, &instance, DIEDFL_ATTACHEDONLY);

    // The settings page's own pad on the same controller, created and owned.
    CJoyStick pad;
    ASSERT_TRUE(pad.Create(input.GetInterface(), instance, window.handle));
    // Pressed and released before the poll, so input 32 + 7 = 39 can only come from a buffered
    // change.
    fake.SetButton(7, true);
    fake.SetButton(7, false);
    fake.SetAxis(0, -32768);
    Poll poll(pad);
    ASSERT_TRUE(poll.ok);
    EXPECT_EQ(poll.On(), (std::set<UINT>{39, 1}));
    EXPECT_EQ(poll.levels[1], 255);
    EXPECT_FALSE(pad.Create(input.GetInterface(), DIPROP_RANGE, window.handle));

    fake.Unplug();
    EXPECT_FALSE(Poll(pad).ok);
    input.Release();
    EXPECT_EQ(input.GetCount(), 0u);
    EXPECT_EQ(input.GetInterface(), nullptr);
}
