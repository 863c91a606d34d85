#pragma once
// Everything the script or a sub-animation changed of the adventure's 3D scene,
// and its save block "AdWO".

#include "Platform/Win32Types.h"

class IRFile;
class IRWFile;

struct WedObjectState {
    // 0xAARRGGBB; kept and saved, not drawn.
    DWORD bgColour = 0;
    float camPosition[3] = {0, 0, 1000.0f};
    float camLookAt[3] = {0, 0, 0};
    // Degrees.
    float fieldOfView = 45.0f;
    float nearPlane = 50.0f;
    float farPlane = 40000.0f;
    // 0xFFRRGGBB.
    DWORD fogColour = 0;
    float fogDistanceA = 0;
    float fogDistanceB = 0;
    INT bloomBlur = 0;
    INT bloomPower = 0;
    INT bloomShade = 0;
    // 0x00BBGGRR as the fill takes it.
    DWORD fadeColour = 0;
    BYTE fadeAlpha = 0;
};

// The whole block on file.
constexpr DWORD WED_OBJECT_STATE_SIZE = 75;

// A null file or state: "error", E_INVALIDARG. A failed transfer answers its code; a tag or CRC that does not
// check, 0x8007049C. A state that fails to load is left as it was.
HRESULT SaveWedObjectState(IRWFile* file, const WedObjectState* state);
HRESULT LoadWedObjectState(IRFile* file, WedObjectState* state);
