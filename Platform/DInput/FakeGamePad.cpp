/*
 * Attaches an SDL virtual joystick, opens it and drives its axes, buttons and hats. Each setter
 * stores a value in SDL and then runs an update, which turns the difference into an event. The
 * setters need a pad that is still plugged in, and unplugging gives back the SDL start made by the
 * constructor.
 */
#include "Platform/DInput/FakeGamePad.h"

#include "Platform/Window/Sdl.h"

namespace {

// Only the eight exact directions match; any other number, 0xFFFFFFFF included, centres the hat.
Uint8 SdlHat(DWORD hundredths)
{
    switch (hundredths) {
    case 0:
        return SDL_HAT_UP;
    case 4500:
        return SDL_HAT_RIGHTUP;
    case 9000:
        return SDL_HAT_RIGHT;
    case 13500:
        return SDL_HAT_RIGHTDOWN;
    case 18000:
        return SDL_HAT_DOWN;
    case 22500:
        return SDL_HAT_LEFTDOWN;
    case 27000:
        return SDL_HAT_LEFT;
    case 31500:
        return SDL_HAT_LEFTUP;
    default:
        return SDL_HAT_CENTERED;
    }
}

}  // namespace

// Does not report failure: the joystick pointer stays null, which IsPlugged shows.
FakeGamePad::FakeGamePad(const char* name, int axes, int buttons, int hats)
{
    if (!StartSdl(SDL_INIT_JOYSTICK))
        return;
    SDL_VirtualJoystickDesc description{};
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    // A plain joystick: SDL would rest a game controller's triggers at one end.
    description.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    description.naxes = static_cast<Uint16>(axes);
    description.nbuttons = static_cast<Uint16>(buttons);
    description.nhats = static_cast<Uint16>(hats);
    description.name = name;
    const int index = SDL_JoystickAttachVirtualEx(&description);
    if (index >= 0)
        m_joystick = SDL_JoystickOpen(index);
    // Without a joystick Unplug returns early, so the SDL start has to be given back here.
    if (!m_joystick)
        StopSdl(SDL_INIT_JOYSTICK);
}

FakeGamePad::~FakeGamePad()
{
    Unplug();
}

// Each change is delivered at once, as a pad reports every change it sees.
void FakeGamePad::SetAxis(int axis, int value)
{
    SDL_JoystickSetVirtualAxis(m_joystick, axis, static_cast<Sint16>(value));
    SDL_JoystickUpdate();
}

void FakeGamePad::SetButton(int button, bool down)
{
    SDL_JoystickSetVirtualButton(m_joystick, button, down ? SDL_PRESSED : SDL_RELEASED);
    SDL_JoystickUpdate();
}

void FakeGamePad::SetHat(int hat, DWORD hundredths)
{
    SDL_JoystickSetVirtualHat(m_joystick, hat, SdlHat(hundredths));
    SDL_JoystickUpdate();
}

// Does nothing the second time, so a test may unplug the pad and still let the destructor run.
void FakeGamePad::Unplug()
{
    if (!m_joystick)
        return;
    const SDL_JoystickID instance = SDL_JoystickInstanceID(m_joystick);
    // Detaching takes a list index, which may have changed since the pad was attached, so it is
    // looked up by instance id.
    for (int index = 0; index < SDL_NumJoysticks(); ++index)
        if (SDL_JoystickGetDeviceInstanceID(index) == instance)
            SDL_JoystickDetachVirtual(index);
    SDL_JoystickUpdate();
    // The handle is closed while the joystick subsystem is still started, and the null pointer
    // then marks the pad as unplugged.
    SDL_JoystickClose(m_joystick);
    m_joystick = nullptr;
    StopSdl(SDL_INIT_JOYSTICK);
}
