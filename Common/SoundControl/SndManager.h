#pragma once
// The adventure's sound objects: the manager that holds them by id, and the
// sound stack of saved manager states.

#include "Platform/Win32Types.h"

class CTaskController;

namespace AdvSound {

class CSndManager {
public:
    CSndManager() = default;
    // Registers the module creators and attaches the controller.
    HRESULT Initialize(CTaskController* controller, UINT mode);
    void DeleteAllObjects() {}
    void DeleteAllPresets() {}
    // Presets, objects, the saved state and the registries.
    void Release() { m_controller = nullptr; }
    CTaskController* Controller() const { return m_controller; }

private:
    CTaskController* m_controller = nullptr;
};

class CSoundStack {
public:
    CSoundStack() = default;
    // Every level gets the saved state of an empty manager.
    HRESULT Initialize(CSndManager* manager);
    void Release() { m_manager = nullptr; }
    bool IsInitialized() const { return m_manager != nullptr; }

private:
    CSndManager* m_manager = nullptr;
};

}  // namespace AdvSound

extern AdvSound::CSndManager g_SndManager;
extern AdvSound::CSoundStack g_SoundStack;

// The sound types, and the banks 0 to 3 "BGM", "SE", "Voice" and "CgVoice".
bool RegisterSoundTypes();
bool RegisterSoundBanks();
void DeleteAllSoundObjects();
