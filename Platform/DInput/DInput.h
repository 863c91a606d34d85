#pragma once
// DirectInput 8 for game pads, under its Windows names and values, over SDL2
// joysticks. Only the standard joystick data format exists.

#include "Platform/Win32Types.h"

using REFGUID = const GUID&;
using REFIID = const GUID&;

constexpr DWORD DIRECTINPUT_VERSION = 0x0800;

constexpr HRESULT DI_OK = S_OK;
constexpr HRESULT DI_NOEFFECT = S_FALSE;
constexpr HRESULT DI_BUFFEROVERFLOW = S_FALSE;
constexpr HRESULT DIERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DIERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DIERR_OBJECTNOTFOUND = MakeHResult(0x80070002u);
constexpr HRESULT DIERR_OTHERAPPHASPRIO = E_ACCESSDENIED;
constexpr HRESULT DIERR_NOTACQUIRED = MakeHResult(0x8007000Cu);
constexpr HRESULT DIERR_INPUTLOST = MakeHResult(0x8007001Eu);
constexpr HRESULT DIERR_ACQUIRED = MakeHResult(0x800700AAu);
constexpr HRESULT DIERR_DEVICENOTREG = MakeHResult(0x80040154u);
constexpr HRESULT DIERR_UNPLUGGED = MakeHResult(0x80040209u);

constexpr DWORD DI8DEVCLASS_ALL = 0;
constexpr DWORD DI8DEVCLASS_GAMECTRL = 4;
constexpr DWORD DIEDFL_ATTACHEDONLY = 0x00000001;
constexpr DWORD DI8DEVTYPE_JOYSTICK = 0x14;
constexpr DWORD DI8DEVTYPE_GAMEPAD = 0x15;
constexpr DWORD DIDEVTYPE_HID = 0x00010000;

constexpr BOOL DIENUM_STOP = 0;
constexpr BOOL DIENUM_CONTINUE = 1;

constexpr DWORD DISCL_EXCLUSIVE = 0x00000001;
constexpr DWORD DISCL_NONEXCLUSIVE = 0x00000002;
constexpr DWORD DISCL_FOREGROUND = 0x00000004;
constexpr DWORD DISCL_BACKGROUND = 0x00000008;

// Object types: the low byte says what the object is, bits 8-23 its instance.
constexpr DWORD DIDFT_ALL = 0x00000000;
constexpr DWORD DIDFT_ABSAXIS = 0x00000002;
constexpr DWORD DIDFT_AXIS = 0x00000003;
constexpr DWORD DIDFT_PSHBUTTON = 0x00000004;
constexpr DWORD DIDFT_BUTTON = 0x0000000C;
constexpr DWORD DIDFT_POV = 0x00000010;
constexpr DWORD DIDFT_MAKEINSTANCE(DWORD instance) { return (instance & 0xFFFF) << 8; }
constexpr DWORD DIDFT_GETINSTANCE(DWORD type) { return (type >> 8) & 0xFFFF; }

// The standard joystick state (80 bytes) and the offsets of its fields.
struct DIJOYSTATE {
    LONG lX;
    LONG lY;
    LONG lZ;
    LONG lRx;
    LONG lRy;
    LONG lRz;
    LONG rglSlider[2];
    DWORD rgdwPOV[4];
    BYTE rgbButtons[32];
};
constexpr DWORD DIJOYSTATE_SIZE = 80;
static_assert(sizeof(DIJOYSTATE) == DIJOYSTATE_SIZE);

constexpr DWORD DIJOFS_X = 0;
constexpr DWORD DIJOFS_Y = 4;
constexpr DWORD DIJOFS_Z = 8;
constexpr DWORD DIJOFS_RX = 12;
constexpr DWORD DIJOFS_RY = 16;
constexpr DWORD DIJOFS_RZ = 20;
constexpr DWORD DIJOFS_SLIDER(DWORD n) { return 24 + n * 4; }
constexpr DWORD DIJOFS_POV(DWORD n) { return 32 + n * 4; }
constexpr DWORD DIJOFS_BUTTON(DWORD n) { return 48 + n; }

struct DIDATAFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwDataSize;
};
extern const DIDATAFORMAT c_dfDIJoystick;

// One buffered change: the state offset of the object, its new value (axes in
// the set range, hats in hundredths of a degree, buttons 0x80 or 0).
struct DIDEVICEOBJECTDATA {
    DWORD dwOfs;
    DWORD dwData;
    DWORD dwTimeStamp;
    DWORD dwSequence;
    UINT_PTR uAppData;
};
// The record's size as the game's 32-bit build passes it.
constexpr DWORD DIDEVICEOBJECTDATA_SIZE = 20;

// Properties are named by GUIDs; these are the ones the layer knows.
inline constexpr GUID DIPROP_BUFFERSIZE{0x44494E01, 0, 0, {'D', 'I', 'P', 'R', 'O', 'P', 0, 1}};
inline constexpr GUID DIPROP_RANGE{0x44494E04, 0, 0, {'D', 'I', 'P', 'R', 'O', 'P', 0, 4}};

constexpr DWORD DIPH_DEVICE = 0;
constexpr DWORD DIPH_BYOFFSET = 1;
constexpr DWORD DIPH_BYID = 2;

struct DIPROPHEADER {
    DWORD dwSize;
    DWORD dwHeaderSize;
    DWORD dwObj;
    DWORD dwHow;
};
struct DIPROPDWORD {
    DIPROPHEADER diph;
    DWORD dwData;
};
struct DIPROPRANGE {
    DIPROPHEADER diph;
    LONG lMin;
    LONG lMax;
};
constexpr DWORD DIPROPHEADER_SIZE = 16;
constexpr DWORD DIPROPDWORD_SIZE = 20;
constexpr DWORD DIPROPRANGE_SIZE = 24;

struct DIDEVICEINSTANCEA {
    DWORD dwSize;
    GUID guidInstance;
    GUID guidProduct;
    DWORD dwDevType;
    CHAR tszInstanceName[MAX_PATH];
    CHAR tszProductName[MAX_PATH];
    GUID guidFFDriver;
    WORD wUsagePage;
    WORD wUsage;
};
constexpr DWORD DIDEVICEINSTANCEA_SIZE = 580;

struct DIDEVICEOBJECTINSTANCEA {
    DWORD dwSize;
    GUID guidType;
    DWORD dwOfs;
    DWORD dwType;
    DWORD dwFlags;
    CHAR tszName[MAX_PATH];
    DWORD dwFFMaxForce;
    DWORD dwFFForceResolution;
    WORD wCollectionNumber;
    WORD wDesignatorIndex;
    WORD wUsagePage;
    WORD wUsage;
    DWORD dwDimension;
    WORD wExponent;
    WORD wReportId;
};
constexpr DWORD DIDEVICEOBJECTINSTANCEA_SIZE = 316;

using LPDIENUMDEVICESCALLBACKA = BOOL (*)(const DIDEVICEINSTANCEA* instance, LPVOID context);
using LPDIENUMDEVICEOBJECTSCALLBACKA = BOOL (*)(const DIDEVICEOBJECTINSTANCEA* object, LPVOID context);

// A device: acquired, it reads the pad; with DISCL_FOREGROUND only while its
// window is the foreground window. A device that lost its input (its window
// went to the back, or the pad was unplugged) answers DIERR_INPUTLOST once,
// then DIERR_NOTACQUIRED until acquired again; an unplugged pad cannot be.
class IDirectInputDevice8A {
public:
    virtual ULONG Release() = 0;
    virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, LPVOID context, DWORD flags) = 0;
    virtual HRESULT SetProperty(REFGUID property, const DIPROPHEADER* header) = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    virtual HRESULT Poll() = 0;
    virtual HRESULT GetDeviceState(DWORD size, LPVOID state) = 0;
    // Takes up to *count buffered changes, oldest first (flags 0) and stores
    // how many it took in *count.
    virtual HRESULT GetDeviceData(DWORD objectSize, DIDEVICEOBJECTDATA* data, DWORD* count, DWORD flags) = 0;
    // The record EnumDevices gives for the device; dwSize must be DIDEVICEINSTANCEA_SIZE.
    virtual HRESULT GetDeviceInfo(DIDEVICEINSTANCEA* instance) = 0;

protected:
    virtual ~IDirectInputDevice8A() = default;
};

class IDirectInput8A {
public:
    virtual ULONG Release() = 0;
    virtual HRESULT CreateDevice(REFGUID instance, IDirectInputDevice8A** device, void* outer) = 0;
    virtual HRESULT EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKA callback, LPVOID context, DWORD flags) = 0;

protected:
    virtual ~IDirectInput8A() = default;
};

inline constexpr GUID IID_IDirectInput8A{0x44494E38, 0x0041, 0, {'I', 'D', 'I', 'N', 'P', 'U', 'T', 8}};

HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFIID interfaceId, LPVOID* out, void* outer);
