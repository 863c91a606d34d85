/*
 * Writes the fuzzer's bytes out as a skill file and has ReadSkillFile parse it, with seeds made by
 * saving one skill row five times, once for each listed kind of damage, None included.
 */
#include <vector>

#include "Game/battlepart/SkillFile.h"
#include "Game/datachara/SkillInfo.h"
#include "fixtures/GameDataWriter.h"
#include "fuzz/FuzzTarget.h"

namespace {

// The bytes as a ".sk" file, read as the skill editor loads one.
void RunSkillFile(const BYTE* data, size_t size)
{
    // ReadSkillFile takes a path and not a handle, so this object stays in scope until the read
    // returns.
    const CFuzzFile file(data, size, "input.sk");
    CSkillInfo skill;
    ReadSkillFile(file.GamePath().c_str(), skill);
}

std::vector<std::vector<BYTE>> SkillFileSeeds()
{
    SkillSave save;
    save.row.globalId = 7;
    save.row.name = "Flare";
    save.row.type = 1;
    save.row.timing = 2;
    save.row.opponent.target = 0x1001;
    save.row.animation = "fire01";
    save.opponentClearMask = 0x3;
    std::vector<std::vector<BYTE>> seeds;
    for (const SkillSaveDamage damage : {SkillSaveDamage::None, SkillSaveDamage::Crc, SkillSaveDamage::Short,
                                         SkillSaveDamage::LongName, SkillSaveDamage::LongAnimation})
        seeds.push_back(SkillSaveBytes(save, damage));
    return seeds;
}

}  // namespace

HOSHIZUE_FUZZ_TARGET(SkillFile, RunSkillFile, SkillFileSeeds);
