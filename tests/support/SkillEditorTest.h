#pragma once
// A skill for the skill editor's tests: every field set, every coded field a
// value of its list, and a setting the editor accepts; read from its ".sk"
// file as the editor reads one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/battlepart/SkillFile.h"
#include "Game/datachara/SkillInfo.h"
#include "fixtures/GameDataWriter.h"
#include "support/TempFolder.h"

inline SkillSave EditorSkillSave()
{
    SkillSave save;
    SkillRow& row = save.row;
    row.globalId = 7;
    row.localId = 2;
    row.name = "Flare";
    row.godBeastId = 3;
    row.level = 5;
    row.colour = 3;
    row.maxUses = 4;
    row.cost = 6;
    row.stages = 2;
    row.targetLevel = 3;
    row.materialPower = 120;
    row.forcePower = 40;
    row.type = 1;
    row.ability = 12;
    row.flags = 0x1 | 0x4 | 0x2000;
    row.timing = 2;
    row.bootName = 9;
    row.boot1 = 1;
    row.boot2 = 3;
    row.boot3 = 6;
    row.boot4 = 5;
    row.counterPercent = 30;
    row.reversePercent = 20;
    row.fieldAttributes[0] = 10;
    row.fieldAttributes[1] = -20;
    row.fieldAttributes[3] = 5;
    row.opponent = {0x1001, -3, {-10, 0, 5, 0}, {0, 0, -15, 0, 0}, -100, -2, 1, -1};
    row.ally = {0x2007, 100, {0, 10, 0, 0}, {5, 0, 0, 0, 0}, 50, 3, -1, 2};
    row.damageHP = -30;
    row.limited = 2;
    row.descriptionId = 44;
    row.descriptionPages = 1;
    row.animation = "fire01";
    save.opponentClearMask = 0x3;
    save.allyClearMask = 0x10;
    save.fieldClearMask = 0x1;
    return save;
}

// The skill of the ".sk" bytes, read through the editor's own reader.
inline CSkillInfo SkillFromSave(const TempFolder& folder, const SkillSave& save)
{
    folder.WriteBytes("fixture.sk", SkillSaveBytes(save));
    CSkillInfo skill;
    EXPECT_EQ(ReadSkillFile(folder.Game("fixture.sk").c_str(), skill), S_OK);
    return skill;
}

// The skill's ".sk" bytes, written by the editor's own writer.
inline std::vector<BYTE> SkillFileBytes(const TempFolder& folder, CSkillInfo skill)
{
    EXPECT_EQ(WriteSkillFile(folder.Game("written.sk").c_str(), skill), S_OK);
    return folder.ReadBytes("written.sk");
}
