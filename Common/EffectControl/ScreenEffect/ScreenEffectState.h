#pragma once
// The save blocks of the lasting screen effects: a 4-byte tag and the
// parameter record field by field through a running CRC-16, then the CRC high
// byte first. A loaded record starts its effect anew.

#include "Platform/Win32Types.h"

class IRFile;
class IRWFile;
struct FocusLineParam;
struct ShakeParam;
struct SmoothParam;
struct VibrateParam;

// Whole blocks on file.
constexpr DWORD FOCUS_LINE_STATE_SIZE = 52;
constexpr DWORD SHAKE_STATE_SIZE = 27;
constexpr DWORD SMOOTH_STATE_SIZE = 18;
constexpr DWORD VIBRATE_STATE_SIZE = 58;

// A null file or record: "error", E_INVALIDARG. A failed transfer answers its
// code; a tag or CRC that does not check, 0x8007049C (the record may then be
// partly overwritten and is to be discarded).
HRESULT SaveFocusLineState(IRWFile* file, const FocusLineParam* param);
HRESULT LoadFocusLineState(IRFile* file, FocusLineParam* param);
HRESULT SaveShakeState(IRWFile* file, const ShakeParam* param);
HRESULT LoadShakeState(IRFile* file, ShakeParam* param);
HRESULT SaveSmoothState(IRWFile* file, const SmoothParam* param);
HRESULT LoadSmoothState(IRFile* file, SmoothParam* param);
HRESULT SaveVibrateState(IRWFile* file, const VibrateParam* param);
HRESULT LoadVibrateState(IRFile* file, VibrateParam* param);
