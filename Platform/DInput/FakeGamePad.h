#pragma once
// Game pads that tests plug in and drive: SDL virtual joysticks, so every
// change reaches the DirectInput devices as a real pad's would, one event per
// change.

#include "Platform/Win32Types.h"

struct _SDL_Joystick;

class FakeGamePad {
public:
    FakeGamePad(const char* name, int axes, int buttons, int hats);
    ~FakeGamePad();
    FakeGamePad(const FakeGamePad&) = delete;
    FakeGamePad& operator=(const FakeGamePad&) = delete;

    bool IsPlugged() const { return m_joystick != nullptr; }
    // SDL's axis scale, -32768 to 32767.
    void SetAxis(int axis, int value);
    void SetButton(int button, bool down);
    // One of the eight directions in hundredths of a degree, or 0xFFFFFFFF for centred.
    void SetHat(int hat, DWORD hundredths);
    void Unplug();

private:
    _SDL_Joystick* m_joystick = nullptr;
};
