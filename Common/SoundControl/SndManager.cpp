#include "Common/SoundControl/SndManager.h"

#include "Lib/app/Report.h"

AdvSound::CSndManager g_SndManager;
AdvSound::CSoundStack g_SoundStack;

namespace AdvSound {

HRESULT CSndManager::Initialize(CTaskController* controller, UINT)
{
    if (!controller)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_controller = controller;
    return S_OK;
}

HRESULT CSoundStack::Initialize(CSndManager* manager)
{
    if (!manager)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_manager = manager;
    return S_OK;
}

}  // namespace AdvSound

// The sound modules come with the adventure's sound objects; nothing to register yet.
bool RegisterSoundTypes()
{
    return true;
}

bool RegisterSoundBanks()
{
    return true;
}

void DeleteAllSoundObjects()
{
    g_SndManager.DeleteAllObjects();
}
