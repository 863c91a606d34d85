// The adventure's part of a slot body.

#include "Game/AdvPart/Adventure.h"
#include "Lib/app/Report.h"

namespace AdvPart {

// The slot body's blocks are not read yet: a loaded game cannot start.
HRESULT CTWork_Adventure::LoadState(IRWFile*)
{
    return ReportError(SRC_LOC, E_NOTIMPL);
}

// The slot body's blocks are not written yet: a slot holds its header only.
HRESULT CTWork_Adventure::SaveState(IRWFile*)
{
    return S_OK;
}

}  // namespace AdvPart
