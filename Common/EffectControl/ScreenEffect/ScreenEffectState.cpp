#include "Common/EffectControl/ScreenEffect/ScreenEffectState.h"

#include <array>
#include <cstring>
#include <span>

#include "Common/EffectControl/ScreenEffect/ConcentratedLine.h"
#include "Common/EffectControl/ScreenEffect/Shake.h"
#include "Common/EffectControl/ScreenEffect/Smooth.h"
#include "Common/EffectControl/ScreenEffect/Vibrate.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"

namespace {

constexpr DWORD kTagSize = 4;

// One field of a record: a byte, or a 32-bit integer or float kept as its bits.
struct Field {
    void* address;
    UINT width;
};

template <class T>
Field F(const T& field)
{
    static_assert(sizeof(T) == 1 || sizeof(T) == 4);
    return Field{const_cast<T*>(&field), sizeof(T)};
}

DWORD FieldBits(const Field& field)
{
    if (field.width == 1)
        return *static_cast<const BYTE*>(field.address);
    DWORD bits = 0;
    std::memcpy(&bits, field.address, sizeof bits);
    return bits;
}

void SetFieldBits(const Field& field, DWORD bits)
{
    if (field.width == 1)
        *static_cast<BYTE*>(field.address) = static_cast<BYTE>(bits);
    else
        std::memcpy(field.address, &bits, sizeof bits);
}

HRESULT WriteBlock(IRWFile* file, const char* tag, std::span<const Field> fields)
{
    WORD crc = 0;
    HRESULT hr = file->WriteCrc16(tag, kTagSize, &crc);
    for (const Field& field : fields) {
        if (FAILED(hr))
            break;
        BYTE bytes[4];
        StoreLeN(bytes, field.width, FieldBits(field));
        hr = file->WriteCrc16(bytes, field.width, &crc);
    }
    if (SUCCEEDED(hr)) {
        const BYTE stored[2] = {static_cast<BYTE>(crc >> 8), static_cast<BYTE>(crc)};
        hr = file->Write(stored, sizeof stored);
    }
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT ReadBlock(IRFile* file, const char* tag, std::span<const Field> fields)
{
    WORD crc = 0;
    char read[kTagSize];
    HRESULT hr = file->ReadCrc16(read, kTagSize, &crc);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    if (std::memcmp(read, tag, kTagSize) != 0)
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    for (const Field& field : fields) {
        BYTE bytes[4];
        hr = file->ReadCrc16(bytes, field.width, &crc);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        SetFieldBits(field, LoadLeN(bytes, field.width));
    }
    BYTE stored[2];
    hr = file->ReadCrc16(stored, sizeof stored, &crc);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return crc == 0 ? S_OK : ReportError(SRC_LOC, E_DAMAGED_DATA);
}

// The fields of each record in block order; one list serves the writer and the reader.
std::array<Field, 13> Fields(const FocusLineParam& p)
{
    return {F(p.flags),    F(p.centreX),   F(p.centreY),  F(p.spawnInterval), F(p.spawnCount),
            F(p.lifetime), F(p.lengthMin), F(p.lengthMax), F(p.widthMin),     F(p.widthMax),
            F(p.alpha),    F(p.colour),    F(p.zoomBlurAlpha)};
}

std::array<Field, 6> Fields(const ShakeParam& p)
{
    return {F(p.amplitudeX), F(p.amplitudeY), F(p.period), F(p.halfSwings), F(p.waveform), F(p.decay)};
}

std::array<Field, 3> Fields(const SmoothParam& p)
{
    return {F(p.level), F(p.step), F(p.strength)};
}

std::array<Field, 13> Fields(const VibrateParam& p)
{
    return {F(p.amplitudeX), F(p.amplitudeYFade), F(p.amplitudeY),  F(p.amplitudeXFade), F(p.scaleX),
            F(p.scaleXFade), F(p.scaleY),         F(p.scaleYFade),  F(p.rotation),       F(p.rotationFade),
            F(p.speed),      F(p.steadyTime),     F(p.stepCount)};
}

template <class Param>
HRESULT Save(IRWFile* file, const char* tag, const Param* param)
{
    if (!file || !param)
        return ReportError(SRC_LOC, E_INVALIDARG);
    return WriteBlock(file, tag, Fields(*param));
}

template <class Param>
HRESULT Load(IRFile* file, const char* tag, Param* param)
{
    if (!file || !param)
        return ReportError(SRC_LOC, E_INVALIDARG);
    return ReadBlock(file, tag, Fields(*param));
}

}  // namespace

HRESULT SaveFocusLineState(IRWFile* file, const FocusLineParam* param)
{
    return Save(file, "FCSL", param);
}

HRESULT LoadFocusLineState(IRFile* file, FocusLineParam* param)
{
    return Load(file, "FCSL", param);
}

HRESULT SaveShakeState(IRWFile* file, const ShakeParam* param)
{
    return Save(file, "SHAK", param);
}

HRESULT LoadShakeState(IRFile* file, ShakeParam* param)
{
    return Load(file, "SHAK", param);
}

HRESULT SaveSmoothState(IRWFile* file, const SmoothParam* param)
{
    return Save(file, "SMTH", param);
}

HRESULT LoadSmoothState(IRFile* file, SmoothParam* param)
{
    return Load(file, "SMTH", param);
}

HRESULT SaveVibrateState(IRWFile* file, const VibrateParam* param)
{
    return Save(file, "VIBB", param);
}

HRESULT LoadVibrateState(IRFile* file, VibrateParam* param)
{
    return Load(file, "VIBB", param);
}
