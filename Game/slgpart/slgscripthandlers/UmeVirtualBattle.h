#pragma once
// The wait object of the virtual-battle script command: the two temporary
// units it built from the command's characters, and the skill records it
// changed for the battle. Deleting it puts every changed record back and
// deletes the temporary characters and units.

#include "Common/ScenarioControl/ScenarioTask.h"
#include "Game/datachara/SkillInfo.h"

class CSLGUnit;

// Three characters a side, one change per skill row.
constexpr int UME_VIRTUAL_BATTLE_SKILL_CHANGES = 2 * 3 * 3;

class CUmeVirtualBattle : public IScriptCommandWork {
public:
    CUmeVirtualBattle() = default;
    ~CUmeVirtualBattle() override;
    CUmeVirtualBattle(const CUmeVirtualBattle&) = delete;
    CUmeVirtualBattle& operator=(const CUmeVirtualBattle&) = delete;

    // The shared record gets the material power and force 0 for the battle; its values before are kept with it.
    void ChangeSkill(CSkillInfo& record, int materialPower);

    CSLGUnit* playerUnit = nullptr;
    CSLGUnit* enemyUnit = nullptr;

private:
    struct SkillBackup {
        CSkillInfo* record = nullptr;
        CSkillInfo values;
    };

    SkillBackup m_backups[UME_VIRTUAL_BATTLE_SKILL_CHANGES];
    int m_backupCount = 0;
};
