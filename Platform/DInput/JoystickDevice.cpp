/*
 * Implements the DirectInput device over an open SDL joystick. Current state is read straight from
 * SDL, while changes travel through a queue: one process-wide SDL handler files raw events under
 * the joystick's instance id, and GetDeviceData later takes them out and translates them. The
 * handler and the devices share those queues under a single lock. A device needs its data format
 * set before it can be acquired, its properties can change only while it is not acquired, and its
 * queue keeps events only while it is.
 */
#include "Platform/DInput/JoystickDevice.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "Platform/Window/Sdl.h"
#include "Platform/Window/Window.h"

namespace {

// The standard format holds six axes and two sliders, four hats and 32 buttons.
constexpr int kAxisCount = 8;
constexpr int kHatCount = 4;
constexpr int kButtonCount = 32;
// Reported for a hat at rest and for a hat the pad lacks; 0 would mean up.
constexpr DWORD kCentredHat = 0xFFFFFFFFu;
// A range as a device has it before the game sets one.
constexpr LONG kDefaultMin = 0;
// With this range SDL's 65536 positions map one to one: -32768 becomes 0, 0 becomes 32768 and
// 32767 becomes 65535.
constexpr LONG kDefaultMax = 65535;

// An event as SDL gave it; `value` is an axis position, a hat's direction bits or a button state.
// Translate scales it only when the game takes it.
struct RawEvent {
    Uint32 type;
    Uint8 index;
    Sint32 value;
    Uint32 time;
};

// What SDL's event handler fills for one open device.
struct EventBuffer {
    // Not cleared once set, so a device whose pad was pulled out stays unusable and a new one must
    // be opened.
    bool unplugged = false;
    DWORD capacity = 0;  // 0 while not acquired: nothing is kept
    // Set when an event was dropped, and cleared by the GetDeviceData call that reports it or by a
    // change of buffering.
    bool overflowed = false;
    std::deque<RawEvent> events;
};

// The lock guards the map and also the contents of each buffer in it.
struct Buffers {
    std::mutex lock;
    // Several devices may be open on one joystick.
    std::multimap<SDL_JoystickID, std::shared_ptr<EventBuffer>> byInstance;
};

// Never destroyed, so an event or a Release that comes during program exit still finds the map and
// its lock.
Buffers& DeviceBuffers()
{
    static Buffers* const buffers = new Buffers;
    return *buffers;
}

// Copies the event to each device open on its joystick. Other event types return before the
// lookup; SDL_JOYDEVICEADDED in particular carries a list index where the others carry an instance
// id, and could match the wrong device.
void OnJoystickEvent(const SDL_Event& event)
{
    RawEvent raw{event.type, 0, 0, event.common.timestamp};
    switch (event.type) {
    case SDL_JOYAXISMOTION:
        raw.index = event.jaxis.axis;
        raw.value = event.jaxis.value;
        break;
    case SDL_JOYHATMOTION:
        raw.index = event.jhat.hat;
        raw.value = event.jhat.value;
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        raw.index = event.jbutton.button;
        raw.value = event.jbutton.state;
        break;
    case SDL_JOYDEVICEREMOVED:
        break;
    default:
        return;
    }
    // Every joystick event has the instance id in the same place.
    Buffers& buffers = DeviceBuffers();
    const std::lock_guard guard(buffers.lock);
    const auto [first, last] = buffers.byInstance.equal_range(event.jdevice.which);
    for (auto open = first; open != last; ++open) {
        EventBuffer& buffer = *open->second;
        // A removal is noted even with a capacity of 0, so a device that is not acquired learns of
        // it too. A full buffer keeps its older events and drops the new one: with a capacity of 2
        // the third event only sets the flag. With a capacity of 0 the size test also holds, but
        // the flag stays false.
        if (event.type == SDL_JOYDEVICEREMOVED)
            buffer.unplugged = true;
        else if (buffer.events.size() >= buffer.capacity)
            buffer.overflowed = buffer.capacity != 0;
        else
            buffer.events.push_back(raw);
    }
}

// Registers once per process, however many devices are opened; a second handler would queue each
// change twice.
void ListenToJoysticks()
{
    static std::once_flag listening;
    std::call_once(listening, [] { AddSdlEventHandler(SDL_JOYAXISMOTION, SDL_JOYDEVICEREMOVED, OnJoystickEvent); });
}

// Hats are matched as whole values, so the centred state and combinations that are no direction
// both fall to the default.
DWORD HatHundredths(Uint8 hat)
{
    switch (hat) {
    case SDL_HAT_UP:
        return 0;
    case SDL_HAT_RIGHTUP:
        return 4500;
    case SDL_HAT_RIGHT:
        return 9000;
    case SDL_HAT_RIGHTDOWN:
        return 13500;
    case SDL_HAT_DOWN:
        return 18000;
    case SDL_HAT_LEFTDOWN:
        return 22500;
    case SDL_HAT_LEFT:
        return 27000;
    case SDL_HAT_LEFTUP:
        return 31500;
    default:
        return kCentredHat;
    }
}

struct AxisRange {
    LONG min = kDefaultMin;
    LONG max = kDefaultMax;

    // SDL's -32768..32767 spread over the range, the centre on the range's middle.
    LONG Scale(Sint32 value) const
    {
        // 64 bits are needed: a span can reach 2^32 - 1, and it is multiplied by up to 65535.
        const int64_t span = static_cast<int64_t>(max) - min;
        // Adding 32767, half the divisor, rounds to the nearest step. For a range of -1000 to 1000
        // the centre gives (32768 * 2000 + 32767) / 65535 = 1000, so the result is 0, and the two
        // ends land exactly on -1000 and 1000.
        return static_cast<LONG>(min + ((static_cast<int64_t>(value) + 32768) * span + 32767) / 65535);
    }
};

// Owns the SDL handle and one SDL start, both taken over from OpenJoystickDevice, and shares its
// event buffer with the map. It is either acquired or not; Lose is the one way back, whether the
// game asks for it or the input goes away.
class JoystickDevice final : public IDirectInputDevice8A {
public:
    JoystickDevice(SDL_Joystick* joystick, std::shared_ptr<EventBuffer> buffer)
        : m_joystick(joystick), m_buffer(std::move(buffer))
    {
    }

    ULONG Release() override
    {
        if (--m_references > 0)
            return m_references;
        {
            Buffers& buffers = DeviceBuffers();
            const std::lock_guard guard(buffers.lock);
            // Compares the buffer and not the instance id, because other devices may be listening
            // to the same joystick.
            std::erase_if(buffers.byInstance, [this](const auto& open) { return open.second == m_buffer; });
        }
        SDL_JoystickClose(m_joystick);
        StopSdl(SDL_INIT_JOYSTICK);
        delete this;
        return 0;
    }

    HRESULT SetDataFormat(const DIDATAFORMAT* format) override
    {
        if (m_acquired)
            return DIERR_ACQUIRED;
        // Compared by address, so a copy with equal contents is refused.
        if (format != &c_dfDIJoystick)
            return DIERR_INVALIDPARAM;
        m_formatSet = true;
        return DI_OK;
    }

    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override
    {
        // The flags form two pairs, and exactly one of each must be set: 5 (exclusive, foreground)
        // passes, 3 (both of the first pair) fails.
        const DWORD exclusive = flags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE);
        const DWORD foreground = flags & (DISCL_FOREGROUND | DISCL_BACKGROUND);
        if (exclusive == 0 || exclusive == (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE) || foreground == 0 ||
            foreground == (DISCL_FOREGROUND | DISCL_BACKGROUND))
            return DIERR_INVALIDPARAM;
        // The window matters only for the foreground level, so a background device may pass any
        // handle.
        if (foreground == DISCL_FOREGROUND && !IsWindow(window))
            return E_HANDLE;
        m_window = window;
        // Only the foreground choice is kept; exclusive and non-exclusive behave alike. The level
        // may change while acquired and then counts from the next input check.
        m_foregroundOnly = foreground == DISCL_FOREGROUND;
        return DI_OK;
    }

    HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, LPVOID context, DWORD flags) override
    {
        if (!callback)
            return DIERR_INVALIDPARAM;
        struct Kind {
            DWORD type;
            int count;
            DWORD (*offset)(DWORD);
            const char* name;
        };
        // Counts are cut to what DIJOYSTATE holds. One axis formula covers the sliders as well,
        // since they follow the six axes: axis 6 gives offset 24, the first slider.
        const Kind kinds[] = {
            {DIDFT_ABSAXIS, std::min(SDL_JoystickNumAxes(m_joystick), kAxisCount), [](DWORD n) { return n * 4; }, "Axis"},
            {DIDFT_PSHBUTTON, std::min(SDL_JoystickNumButtons(m_joystick), kButtonCount), DIJOFS_BUTTON, "Button"},
            {DIDFT_POV, std::min(SDL_JoystickNumHats(m_joystick), kHatCount), DIJOFS_POV, "POV"},
        };
        for (const Kind& kind : kinds) {
            // The axis and button filters cover several bits, and any one of them is enough to ask
            // for that kind.
            const bool wanted = flags == DIDFT_ALL || (kind.type == DIDFT_ABSAXIS && (flags & DIDFT_AXIS) != 0) ||
                                (kind.type == DIDFT_PSHBUTTON && (flags & DIDFT_BUTTON) != 0) ||
                                (kind.type == DIDFT_POV && (flags & DIDFT_POV) != 0);
            for (int n = 0; wanted && n < kind.count; ++n) {
                DIDEVICEOBJECTINSTANCEA object{};
                object.dwSize = DIDEVICEOBJECTINSTANCEA_SIZE;
                object.dwOfs = kind.offset(static_cast<DWORD>(n));
                // Button 3 becomes 0x304: the kind in the low byte, the instance above it. AxisOf
                // reads an axis number back from such a value when a property is set by id.
                object.dwType = kind.type | DIDFT_MAKEINSTANCE(static_cast<DWORD>(n));
                std::snprintf(object.tszName, sizeof object.tszName, "%s %d", kind.name, n + 1);
                if (callback(&object, context) == DIENUM_STOP)
                    return DI_OK;
            }
        }
        return DI_OK;
    }

    HRESULT SetProperty(REFGUID property, const DIPROPHEADER* header) override
    {
        if (!header || header->dwHeaderSize != DIPROPHEADER_SIZE)
            return DIERR_INVALIDPARAM;
        // Neither property may change while acquired, so queued events are scaled by the range
        // that was in force when they arrived.
        if (m_acquired)
            return DIERR_ACQUIRED;
        if (property == DIPROP_BUFFERSIZE) {
            if (header->dwSize != DIPROPDWORD_SIZE || header->dwHow != DIPH_DEVICE)
                return DIERR_INVALIDPARAM;
            // Only remembered here; Acquire hands it to the event buffer.
            m_bufferSize = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
            return DI_OK;
        }
        if (property == DIPROP_RANGE) {
            const auto* range = reinterpret_cast<const DIPROPRANGE*>(header);
            // The size is tested first, so the limits are read only from a record that claims to
            // hold them. Equal limits are refused as well.
            if (header->dwSize != DIPROPRANGE_SIZE || range->lMin >= range->lMax)
                return DIERR_INVALIDPARAM;
            if (header->dwHow == DIPH_DEVICE) {
                // Fills all eight ranges, including those of axes the pad does not have.
                m_ranges.fill(AxisRange{range->lMin, range->lMax});
                return DI_OK;
            }
            const int axis = AxisOf(*header);
            if (axis < 0)
                return DIERR_OBJECTNOTFOUND;
            m_ranges[axis] = AxisRange{range->lMin, range->lMax};
            return DI_OK;
        }
        return DIERR_UNSUPPORTED;
    }

    HRESULT Acquire() override
    {
        if (!m_formatSet)
            return DIERR_INVALIDPARAM;
        // Tested before the acquired state, so an acquired device whose pad has gone answers
        // DIERR_UNPLUGGED and not DI_NOEFFECT.
        if (IsUnplugged())
            return DIERR_UNPLUGGED;
        if (m_acquired)
            return DI_NOEFFECT;
        if (m_foregroundOnly && GetForegroundWindow() != m_window)
            return DIERR_OTHERAPPHASPRIO;
        m_acquired = true;
        // Starts with an empty queue, so nothing from an earlier acquisition is delivered.
        SetBuffering(m_bufferSize);
        return DI_OK;
    }

    HRESULT Unacquire() override
    {
        if (!m_acquired)
            return DI_NOEFFECT;
        Lose();
        return DI_OK;
    }

    HRESULT Poll() override
    {
        // GetDeviceState and GetDeviceData do not update SDL themselves, so a game polls first to
        // see fresh input.
        SDL_JoystickUpdate();
        return CheckInput();
    }

    HRESULT GetDeviceState(DWORD size, LPVOID out) override
    {
        if (size != DIJOYSTATE_SIZE || !out)
            return DIERR_INVALIDPARAM;
        if (const HRESULT hr = CheckInput(); FAILED(hr))
            return hr;
        // Starts at zero, so an axis the pad lacks reads 0 whatever its range. Filled locally, so
        // the caller's memory is written only on success.
        DIJOYSTATE state{};
        LONG* const axes[kAxisCount] = {&state.lX,  &state.lY,  &state.lZ,           &state.lRx,
                                        &state.lRy, &state.lRz, &state.rglSlider[0], &state.rglSlider[1]};
        const int axisCount = std::min(SDL_JoystickNumAxes(m_joystick), kAxisCount);
        for (int axis = 0; axis < axisCount; ++axis)
            *axes[axis] = m_ranges[axis].Scale(SDL_JoystickGetAxis(m_joystick, axis));
        const int hatCount = std::min(SDL_JoystickNumHats(m_joystick), kHatCount);
        // Goes through all four hats, not just the pad's own, because a zero left in a missing hat
        // would read as up.
        for (int hat = 0; hat < kHatCount; ++hat)
            state.rgdwPOV[hat] = hat < hatCount ? HatHundredths(SDL_JoystickGetHat(m_joystick, hat)) : kCentredHat;
        const int buttonCount = std::min(SDL_JoystickNumButtons(m_joystick), kButtonCount);
        for (int button = 0; button < buttonCount; ++button)
            state.rgbButtons[button] = SDL_JoystickGetButton(m_joystick, button) != 0 ? 0x80 : 0;
        *static_cast<DIJOYSTATE*>(out) = state;
        return DI_OK;
    }

    HRESULT GetDeviceData(DWORD objectSize, DIDEVICEOBJECTDATA* data, DWORD* count, DWORD flags) override
    {
        // A device without a buffer size has no queue to read, so the call is refused rather than
        // answered with no changes.
        if (objectSize != DIDEVICEOBJECTDATA_SIZE || !count || !data || flags != 0 || m_bufferSize == 0)
            return DIERR_INVALIDPARAM;
        if (const HRESULT hr = CheckInput(); FAILED(hr))
            return hr;
        // Events are moved out under the lock and translated after it is released, so the handler
        // is held up only for the copy.
        std::deque<RawEvent> taken;
        bool overflowed = false;
        {
            Buffers& buffers = DeviceBuffers();
            const std::lock_guard guard(buffers.lock);
            const size_t n = std::min<size_t>(*count, m_buffer->events.size());
            taken.assign(m_buffer->events.begin(), m_buffer->events.begin() + static_cast<std::ptrdiff_t>(n));
            m_buffer->events.erase(m_buffer->events.begin(), m_buffer->events.begin() + static_cast<std::ptrdiff_t>(n));
            // Reading the flag also clears it, so one overflow is reported once. DI_BUFFEROVERFLOW
            // is a success code: the changes stored with it are valid.
            overflowed = std::exchange(m_buffer->overflowed, false);
        }
        DWORD stored = 0;
        for (const RawEvent& raw : taken) {
            DIDEVICEOBJECTDATA item{};
            // Events for parts beyond the standard format are taken from the queue but not stored,
            // so the returned count can be lower than the number taken.
            if (!Translate(raw, item))
                continue;
            item.dwTimeStamp = raw.time;
            // Runs on across calls and acquisitions; skipped events use no number.
            item.dwSequence = ++m_sequence;
            data[stored++] = item;
        }
        *count = stored;
        return overflowed ? DI_BUFFEROVERFLOW : DI_OK;
    }

    HRESULT GetDeviceInfo(DIDEVICEINSTANCEA* instance) override
    {
        if (!instance || instance->dwSize != DIDEVICEINSTANCEA_SIZE)
            return DIERR_INVALIDPARAM;
        DescribeJoystick(m_joystick, instance);
        return DI_OK;
    }

private:
    // Asks SDL and the flag set by the event handler; either is enough. Takes the buffer lock,
    // which is not recursive, so the caller must not hold it.
    bool IsUnplugged() const
    {
        if (!SDL_JoystickGetAttached(m_joystick))
            return true;
        Buffers& buffers = DeviceBuffers();
        const std::lock_guard guard(buffers.lock);
        return m_buffer->unplugged;
    }

    // Discards queued events and any pending overflow along with setting the capacity; 0 stops
    // collection. Like IsUnplugged, it must be called without the lock held.
    void SetBuffering(DWORD capacity)
    {
        Buffers& buffers = DeviceBuffers();
        const std::lock_guard guard(buffers.lock);
        m_buffer->capacity = capacity;
        m_buffer->overflowed = false;
        m_buffer->events.clear();
    }

    void Lose()
    {
        m_acquired = false;
        SetBuffering(0);
    }

    // The input is lost once the pad is gone or, in the foreground level,
    // once the window is no longer in front.
    HRESULT CheckInput()
    {
        if (!m_acquired)
            return DIERR_NOTACQUIRED;
        // Lose clears the acquired state, so this branch runs once per loss and the next call
        // stops at the test above. The foreground window is looked at only here and in Acquire, so
        // a switch away and back between two calls goes unnoticed.
        if (IsUnplugged() || (m_foregroundOnly && GetForegroundWindow() != m_window)) {
            Lose();
            return DIERR_INPUTLOST;
        }
        return DI_OK;
    }

    // Gives the axis number, or -1 for an object that is no axis of this pad. Id 0x202 and offset
    // 8 both mean axis 2; offset 32, the first hat, gives 8 and fails the range test.
    int AxisOf(const DIPROPHEADER& header) const
    {
        const int axisCount = std::min(SDL_JoystickNumAxes(m_joystick), kAxisCount);
        int axis = -1;
        if (header.dwHow == DIPH_BYID && (header.dwObj & DIDFT_AXIS) != 0)
            axis = static_cast<int>(DIDFT_GETINSTANCE(header.dwObj));
        else if (header.dwHow == DIPH_BYOFFSET && header.dwObj % 4 == 0)
            axis = static_cast<int>(header.dwObj / 4);
        return axis >= 0 && axis < axisCount ? axis : -1;
    }

    // Returns false for an index the standard format has no place for. The ranges are applied
    // here, so buffered and immediate axis values agree.
    bool Translate(const RawEvent& raw, DIDEVICEOBJECTDATA& item) const
    {
        switch (raw.type) {
        case SDL_JOYAXISMOTION:
            if (raw.index >= kAxisCount)
                return false;
            item.dwOfs = raw.index * 4u;
            item.dwData = static_cast<DWORD>(m_ranges[raw.index].Scale(raw.value));
            return true;
        case SDL_JOYHATMOTION:
            if (raw.index >= kHatCount)
                return false;
            item.dwOfs = DIJOFS_POV(raw.index);
            item.dwData = HatHundredths(static_cast<Uint8>(raw.value));
            return true;
        // Button presses and releases are what remains, since a removal is never queued; `value`
        // tells them apart.
        default:
            if (raw.index >= kButtonCount)
                return false;
            item.dwOfs = DIJOFS_BUTTON(raw.index);
            item.dwData = raw.value != 0 ? 0x80 : 0;
            return true;
        }
    }

    SDL_Joystick* const m_joystick;
    // Also held by the map until Release, and changed by the event handler, so its contents are
    // touched only under the lock.
    const std::shared_ptr<EventBuffer> m_buffer;
    ULONG m_references = 1;
    bool m_formatSet = false;
    HWND m_window = nullptr;
    bool m_foregroundOnly = false;
    std::array<AxisRange, kAxisCount> m_ranges{};
    // The size the game asked for; the buffer's own capacity equals it only while the device is
    // acquired.
    DWORD m_bufferSize = 0;
    bool m_acquired = false;
    DWORD m_sequence = 0;
};

}  // namespace

// Opens the joystick with this instance id and registers an event buffer for it. `device` is
// written only on success. The SDL start made here belongs to the device from then on and is given
// back by its Release.
HRESULT OpenJoystickDevice(int32_t instanceId, IDirectInputDevice8A** device)
{
    if (!StartSdl(SDL_INIT_JOYSTICK))
        return E_FAIL;
    ListenToJoysticks();
    SDL_Joystick* joystick = nullptr;
    // SDL opens by list index, so the id is searched for; it is not found if the pad was unplugged
    // after it was listed.
    for (int index = 0; index < SDL_NumJoysticks() && !joystick; ++index)
        if (SDL_JoystickGetDeviceInstanceID(index) == instanceId)
            joystick = SDL_JoystickOpen(index);
    if (!joystick) {
        StopSdl(SDL_INIT_JOYSTICK);
        return DIERR_DEVICENOTREG;
    }
    auto buffer = std::make_shared<EventBuffer>();
    {
        Buffers& buffers = DeviceBuffers();
        const std::lock_guard guard(buffers.lock);
        // Registered with a capacity of 0: a removal is noticed from now on, but changes are
        // queued only after Acquire.
        buffers.byInstance.emplace(instanceId, buffer);
    }
    *device = new JoystickDevice(joystick, std::move(buffer));
    return DI_OK;
}
