/*
 * Writes and reads the scene state as one save block. Saving and loading share one field list, so
 * they cannot disagree on the order or width of a field.
 */
#include "Game/AdvPart/WedObjectState.h"

#include <array>

#include "Lib/app/Report.h"
#include "Lib/app/SaveBlockFields.h"

namespace {

constexpr char kTag[] = "AdWO";

// The entries refer to the fields of s itself, which must outlive the list. 17 fields of 4 bytes
// and fadeAlpha with 1 make 69 of the block's 75 bytes.
std::array<SaveBlockField, 18> Fields(const WedObjectState& s)
{
    return {BlockField(s.bgColour),     BlockField(s.camPosition[0]), BlockField(s.camPosition[1]),
            BlockField(s.camPosition[2]), BlockField(s.camLookAt[0]), BlockField(s.camLookAt[1]),
            BlockField(s.camLookAt[2]), BlockField(s.fieldOfView),    BlockField(s.nearPlane),
            BlockField(s.farPlane),     BlockField(s.fogColour),      BlockField(s.fogDistanceA),
            BlockField(s.fogDistanceB), BlockField(s.bloomBlur),      BlockField(s.bloomPower),
            BlockField(s.bloomShade),   BlockField(s.fadeColour),     BlockField(s.fadeAlpha)};
}

}  // namespace

HRESULT SaveWedObjectState(IRWFile* file, const WedObjectState* state)
{
    if (!file || !state)
        return ReportError(SRC_LOC, E_INVALIDARG);
    return WriteSaveBlock(file, kTag, Fields(*state));
}

HRESULT LoadWedObjectState(IRFile* file, WedObjectState* state)
{
    if (!file || !state)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // The transfer fills a local, so a read that breaks off halfway never reaches the caller's
    // state.
    WedObjectState loaded;
    const HRESULT hr = ReadSaveBlock(file, kTag, Fields(loaded));
    if (SUCCEEDED(hr))
        *state = loaded;
    return hr;
}
