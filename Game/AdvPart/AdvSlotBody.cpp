// The adventure's part of a slot body.

#include "Common/TaskSystem/TaskUtility.h"
#include "Game/AdvPart/Adventure.h"
#include "Game/AdvPart/AdvWedObject.h"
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

void CTWork_Adventure::Clear3DMotion()
{
    if (IsTaskActive(m_effects.object3D))
        TCtrlWedObject_ClearSubAnimation(m_effects.object3D);
    m_object3D.subAnimation[0] = '\0';
}

}  // namespace AdvPart
