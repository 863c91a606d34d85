// DirectInput8Create and the DirectInput object: the attached SDL joysticks
// are the game controllers.
#include <cstring>

#include "Platform/DInput/DInput.h"
#include "Platform/DInput/JoystickDevice.h"
#include "Platform/Text/Text.h"
#include "Platform/Window/Sdl.h"

// A device's SetDataFormat compares against the address of this object, so callers must pass this
// one and not a copy.
const DIDATAFORMAT c_dfDIJoystick{24, 0, DIJOYSTATE_SIZE};

namespace {

// The "standard" sub-type of a joystick and of a game pad, in bits 8 to 15 of the device type.
constexpr DWORD kStandardSubtype = 0x0200;

// An instance GUID names the SDL instance id of the joystick it was made for.
constexpr GUID kInstanceGuidBase{0, 0x534A, 0x4453, {'S', 'D', 'L', 'J', 'O', 'Y', 0, 0}};

// Data1 carries the SDL instance id and the other fields stay fixed as a mark; InstanceOfGuid
// takes the two apart again.
GUID InstanceGuid(SDL_JoystickID instance)
{
    GUID guid = kInstanceGuidBase;
    guid.Data1 = static_cast<DWORD>(instance);
    return guid;
}

// Clears Data1 before comparing, so any id passes but a GUID of another form does not. `instance`
// is written only on success, and the id may belong to a joystick that has since gone.
bool InstanceOfGuid(const GUID& guid, SDL_JoystickID* instance)
{
    GUID base = guid;
    base.Data1 = 0;
    if (!(base == kInstanceGuidBase))
        return false;
    *instance = static_cast<SDL_JoystickID>(guid.Data1);
    return true;
}

// SDL's GUID is 16 plain bytes, so the wider fields are put together low byte first, whatever the
// byte order of the machine: bytes 03 00 00 00 give a Data1 of 3.
GUID ProductGuid(const SDL_JoystickGUID& sdl)
{
    GUID guid{};
    guid.Data1 = static_cast<DWORD>(sdl.data[0] | sdl.data[1] << 8 | sdl.data[2] << 16 | sdl.data[3] << 24);
    guid.Data2 = static_cast<WORD>(sdl.data[4] | sdl.data[5] << 8);
    guid.Data3 = static_cast<WORD>(sdl.data[6] | sdl.data[7] << 8);
    std::memcpy(guid.Data4, sdl.data + 8, sizeof guid.Data4);
    return guid;
}

// SDL returns null for a joystick without a known name, hence the fallback. The copy is limited to
// the fixed field, so a long name cannot run past it.
void CopyName(CHAR (&target)[MAX_PATH], const char* utf8)
{
    const std::string name = Utf8ToCp932(utf8 ? utf8 : "");
    StringCchCopyA(target, MAX_PATH, name.c_str());
}

// Takes plain values so that EnumDevices, which has only a list index, and DescribeJoystick, which
// has an open joystick, fill the same record. Fields not set below stay zero.
void Describe(SDL_JoystickID id, const SDL_JoystickGUID& product, SDL_JoystickType type, const char* name,
              DIDEVICEINSTANCEA* device)
{
    *device = DIDEVICEINSTANCEA{};
    device->dwSize = DIDEVICEINSTANCEA_SIZE;
    device->guidInstance = InstanceGuid(id);
    device->guidProduct = ProductGuid(product);
    const bool gamepad = type == SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // A game pad comes out as 0x00010215 and any other joystick type as 0x00010214.
    device->dwDevType = DIDEVTYPE_HID | kStandardSubtype | (gamepad ? DI8DEVTYPE_GAMEPAD : DI8DEVTYPE_JOYSTICK);
    CopyName(device->tszInstanceName, name);
    CopyName(device->tszProductName, name);
}

// Holds the SDL joystick start made by DirectInput8Create until the last Release gives it back.
class DirectInput final : public IDirectInput8A {
public:
    ULONG Release() override
    {
        if (--m_references > 0)
            return m_references;
        StopSdl(SDL_INIT_JOYSTICK);
        delete this;
        return 0;
    }

    // Only decodes the GUID; whether that joystick is still attached is found out in
    // OpenJoystickDevice. The device makes its own SDL start, separate from this object's.
    HRESULT CreateDevice(REFGUID instance, IDirectInputDevice8A** device, void* outer) override
    {
        if (!device || outer)
            return DIERR_INVALIDPARAM;
        *device = nullptr;
        SDL_JoystickID id = 0;
        if (!InstanceOfGuid(instance, &id))
            return DIERR_DEVICENOTREG;
        return OpenJoystickDevice(id, device);
    }

    HRESULT EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKA callback, LPVOID context, DWORD) override
    {
        if (!callback)
            return DIERR_INVALIDPARAM;
        // A class without joysticks is a successful search with no results, so the callback is not
        // called.
        if (deviceClass != DI8DEVCLASS_ALL && deviceClass != DI8DEVCLASS_GAMECTRL)
            return DI_OK;
        // Lets SDL notice pads plugged in since the last look.
        SDL_JoystickUpdate();
        // The index is only a place in SDL's current list and may shift as pads come and go, so
        // the record carries the instance id instead. The record lives on the stack for one
        // callback; the callback must copy what it wants to keep.
        for (int index = 0; index < SDL_NumJoysticks(); ++index) {
            DIDEVICEINSTANCEA device{};
            Describe(SDL_JoystickGetDeviceInstanceID(index), SDL_JoystickGetDeviceGUID(index),
                     SDL_JoystickGetDeviceType(index), SDL_JoystickNameForIndex(index), &device);
            if (callback(&device, context) == DIENUM_STOP)
                break;
        }
        return DI_OK;
    }

private:
    ULONG m_references = 1;
};

}  // namespace

void DescribeJoystick(SDL_Joystick* joystick, DIDEVICEINSTANCEA* instance)
{
    Describe(SDL_JoystickInstanceID(joystick), SDL_JoystickGetGUID(joystick), SDL_JoystickGetType(joystick),
             SDL_JoystickName(joystick), instance);
}

// The result is cleared before the other checks, so each later failure leaves null. The object is
// cast to its interface before it becomes an untyped pointer, because the caller casts it back to
// that interface.
HRESULT DirectInput8Create(HINSTANCE, DWORD version, REFIID interfaceId, LPVOID* out, void* outer)
{
    if (!out)
        return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (version != DIRECTINPUT_VERSION || outer)
        return DIERR_INVALIDPARAM;
    if (!(interfaceId == IID_IDirectInput8A))
        return E_NOINTERFACE;
    // Balanced by the StopSdl in DirectInput::Release.
    if (!StartSdl(SDL_INIT_JOYSTICK))
        return E_FAIL;
    *out = static_cast<IDirectInput8A*>(new DirectInput);
    return DI_OK;
}
