/*
 * Turns a recorded list of Direct3D calls into ordered (state, value) pairs and supplies the
 * expected pairs for blending and for the first texture stage setups. Order and repeated calls are
 * kept, so an equality check also catches a state set twice or in another sequence.
 */
#pragma once
// Reading the device's call record in the tests of 2D drawing.

#include <utility>
#include <vector>

#include "Platform/D3D9/D3D9Testing.h"

using StatePairs = std::vector<std::pair<DWORD, DWORD>>;

// The (state, value) pairs of the calls of one kind, in order; stage states only of `stage`.
inline StatePairs StatesOf(const std::vector<D3D9Call>& calls, const D3D9CallKind kind, const DWORD stage = 0)
{
    StatePairs pairs;
    for (const D3D9Call& call : calls) {
        // The stage only filters texture stage states; for other kinds the argument has no effect.
        if (call.kind == kind && (kind != D3D9CallKind::SetTextureStageState || call.stage == stage))
            pairs.emplace_back(call.state, call.value);
    }
    return pairs;
}

// The alpha test passes at equality: with alphaRef 1, only pixels of alpha 0 are dropped.
inline StatePairs BlendRenderStates(const DWORD blend, const DWORD source, const DWORD destination,
                                    const DWORD operation, const DWORD alphaRef)
{
    return {{D3DRS_ALPHABLENDENABLE, blend}, {D3DRS_SRCBLEND, source},  {D3DRS_DESTBLEND, destination},
            {D3DRS_BLENDOP, operation},      {D3DRS_ALPHATESTENABLE, TRUE}, {D3DRS_ALPHAREF, alphaRef},
            {D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL}};
}

inline const StatePairs kModulateStageStates{
    {D3DTSS_COLOROP, D3DTOP_MODULATE}, {D3DTSS_COLORARG1, D3DTA_TEXTURE}, {D3DTSS_COLORARG2, D3DTA_DIFFUSE},
    {D3DTSS_ALPHAOP, D3DTOP_MODULATE}, {D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, {D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
};

// SELECTARG1 ignores the second argument, but its values belong here because they are recorded as
// calls too.
inline const StatePairs kDiffuseStageStates{
    {D3DTSS_COLOROP, D3DTOP_SELECTARG1}, {D3DTSS_COLORARG1, D3DTA_DIFFUSE}, {D3DTSS_COLORARG2, D3DTA_CURRENT},
    {D3DTSS_ALPHAOP, D3DTOP_SELECTARG1}, {D3DTSS_ALPHAARG1, D3DTA_DIFFUSE}, {D3DTSS_ALPHAARG2, D3DTA_CURRENT},
};
