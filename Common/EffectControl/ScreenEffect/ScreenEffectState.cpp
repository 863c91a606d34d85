/*
 * Writes and reads the parameter records of four screen effects as tagged blocks. Each public
 * function passes its tag to Save or Load, which refuse a null argument and hand the record's
 * field list to the block writer or reader. Since one Fields overload serves both directions, the
 * order in these lists is the layout on file, and moving, adding or dropping a field breaks the
 * reading of blocks already saved.
 */
#include "Common/EffectControl/ScreenEffect/ScreenEffectState.h"

#include <array>

#include "Common/EffectControl/ScreenEffect/ConcentratedLine.h"
#include "Common/EffectControl/ScreenEffect/Shake.h"
#include "Common/EffectControl/ScreenEffect/Smooth.h"
#include "Common/EffectControl/ScreenEffect/Vibrate.h"
#include "Lib/app/Report.h"
#include "Lib/app/SaveBlockFields.h"

namespace {

// The fields of each record in block order; one list serves the writer and the reader.
std::array<SaveBlockField, 13> Fields(const FocusLineParam& p)
{
    return {BlockField(p.flags),         BlockField(p.centreX),    BlockField(p.centreY),
            BlockField(p.spawnInterval), BlockField(p.spawnCount), BlockField(p.lifetime),
            BlockField(p.lengthMin),     BlockField(p.lengthMax),  BlockField(p.widthMin),
            BlockField(p.widthMax),      BlockField(p.alpha),      BlockField(p.colour),
            BlockField(p.zoomBlurAlpha)};
}

std::array<SaveBlockField, 6> Fields(const ShakeParam& p)
{
    // Five 4-byte fields and the single byte of the decay make 21 bytes; the 4-byte tag and the
    // 2-byte CRC bring the block to SHAKE_STATE_SIZE, 27.
    return {BlockField(p.amplitudeX), BlockField(p.amplitudeY), BlockField(p.period),
            BlockField(p.halfSwings), BlockField(p.waveform),   BlockField(p.decay)};
}

std::array<SaveBlockField, 3> Fields(const SmoothParam& p)
{
    return {BlockField(p.level), BlockField(p.step), BlockField(p.strength)};
}

std::array<SaveBlockField, 13> Fields(const VibrateParam& p)
{
    // The two amplitude fades stand crossed, the Y fade after the X amplitude and the X fade after
    // the Y one. Sorting them like the later pairs would swap the fades of saved records without
    // changing the block's size.
    return {BlockField(p.amplitudeX),   BlockField(p.amplitudeYFade), BlockField(p.amplitudeY),
            BlockField(p.amplitudeXFade), BlockField(p.scaleX),       BlockField(p.scaleXFade),
            BlockField(p.scaleY),       BlockField(p.scaleYFade),     BlockField(p.rotation),
            BlockField(p.rotationFade), BlockField(p.speed),          BlockField(p.steadyTime),
            BlockField(p.stepCount)};
}

template <class Param>
HRESULT Save(IRWFile* file, const char* tag, const Param* param)
{
    if (!file || !param)
        return ReportError(SRC_LOC, E_INVALIDARG);
    return WriteSaveBlock(file, tag, Fields(*param));
}

template <class Param>
HRESULT Load(IRFile* file, const char* tag, Param* param)
{
    if (!file || !param)
        return ReportError(SRC_LOC, E_INVALIDARG);
    return ReadSaveBlock(file, tag, Fields(*param));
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
