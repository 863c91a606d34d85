#include "Game/slgpart/slgscripthandlers/UmeVirtualBattle.h"

#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"

namespace {

// The characters leave the unit and are deleted, whatever the battle left in its slots; then the unit goes.
void ReleaseUnit(CSLGUnit* const unit)
{
    if (!unit)
        return;
    for (UINT slot = 0; slot < SLG_UNIT_ROLES; ++slot)
        if (CSLGCharacter* const character = unit->GetChara(slot))
            g_SLGUnitCtrl.DeleteChara(character, false, unit);
    unit->RemoveFromSideList();
    unit->RemoveFromMapList();
    delete unit;
}

}  // namespace

CUmeVirtualBattle::~CUmeVirtualBattle()
{
    // Newest first: a record two characters share gets the values from before the first change.
    for (int i = m_backupCount - 1; i >= 0; --i)
        *m_backups[i].record = m_backups[i].values;
    ReleaseUnit(playerUnit);
    ReleaseUnit(enemyUnit);
}

void CUmeVirtualBattle::ChangeSkill(CSkillInfo& record, const int materialPower)
{
    if (m_backupCount >= UME_VIRTUAL_BATTLE_SKILL_CHANGES)
        return;
    m_backups[m_backupCount++] = {&record, record};
    record.materialPower = materialPower;
    record.forcePower = 0;
}
