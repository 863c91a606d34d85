#pragma once
// The DirectInput device of one SDL joystick. SDL's joystick events are
// buffered per device while it is acquired, so that a change between two
// reads is kept.

#include "Platform/DInput/DInput.h"

// Opens the joystick of that SDL instance id; DIERR_DEVICENOTREG when it is not attached.
HRESULT OpenJoystickDevice(int32_t instanceId, IDirectInputDevice8A** device);

struct _SDL_Joystick;
// The instance record of an open joystick, as EnumDevices lists it.
void DescribeJoystick(_SDL_Joystick* joystick, DIDEVICEINSTANCEA* instance);
