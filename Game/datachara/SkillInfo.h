#pragma once
// One skill of a god beast: a row of the god beast's skill table (contents 0
// to 46 of "Info001.zpak"), read with its value checks, and its save form, the
// skill editor's ".sk" files.

#include "Game/datachara/GameDataRecord.h"
#include "Lib/app/LsBinaryLoaderArray.h"

class IBaseCharaInfo;

constexpr UINT SKILL_COLOUR_COUNT = 5;
constexpr UINT SKILL_COMBAT_VALUE_COUNT = 4;

// Flag bits of a skill, also the status word of a battle character.
constexpr DWORD SKILL_FLAG_HEAL = 0x4;
constexpr DWORD SKILL_FLAG_SETUP = 0x20;
constexpr DWORD SKILL_FLAG_PROTECT_WHITE = 0x40;  // then blue, red, green, black
constexpr DWORD SKILL_FLAG_PROTECT_ANY = 0x7C0;
constexpr DWORD SKILL_FLAG_SILENT = 0x800;
constexpr DWORD SKILL_FLAG_MANA_LINK = 0x1000;

// Target code bits.
constexpr int SKILL_TARGET_ROLE_MASK = 0x7;
constexpr int SKILL_TARGET_OTHER_SIDE = 0x1000;
constexpr int SKILL_TARGET_EVERY_SLOT = 0x2000;
constexpr int SKILL_TARGET_NONE_AGAINST_ROLE4 = 0x40000000;

// What a skill does to one side: the opponent group or the ally group.
struct SkillEffectGroup {
    int target = 0;
    // The sign selects the phase, the magnitude the duration.
    int duration = 0;
    // Attack, defence, force, resistance; within -500..500.
    int combat[SKILL_COMBAT_VALUE_COUNT] = {};
    // White, blue, red, green, black; within -100..200.
    int colours[SKILL_COLOUR_COUNT] = {};
    int poolIP = 0;
    int battleMana = 0;
    int chargeBattleMana = 0;
    int skillUses = 0;
    // Bits 0..3 the combat values, 4..8 the colours that the read checks cleared.
    DWORD clearMask = 0;

    template <class Io>
    void Fields(Io& io)
    {
        io(target);
        io(duration);
        io(combat);
        io(colours);
        io(poolIP);
        io(battleMana);
        io(chargeBattleMana);
        io(skillUses);
    }
    // Replaces the values outside their ranges by 0 and marks them in the clear mask.
    void ClearOutOfRange();
};

class CSkillInfo : public CSkillDataRecord {
public:
    static constexpr DWORD kRecordSize = 318;

    DWORD GetRecordSize() const override { return kRecordSize; }
    // Cuts the name at its first "-" and applies the value checks.
    HRESULT ReadRecord(IRFile& file) override;
    HRESULT WriteSave(IRWFile& file) override;
    HRESULT ReadSave(IRFile& file) override;
    HRESULT CopyFrom(const ILsBinaryLoader& other) override;

    // The skill-slot row of the type: -1 for type 0, then 0, 1, and 2 for any other.
    int GetTypeIndex() const;
    // Copies the five field attributes when `values` is given; answers whether any is non-zero.
    bool GetFieldAttributes(int* values = nullptr) const;

    DWORD globalId = 0;
    // Row (from 1) in its god beast's table.
    DWORD localId = 0;
    char name[40] = {};
    int godBeastId = 0;
    int level = 0;
    // 1 white, 2 blue, 3 red, 4 green, 5 black.
    int colour = -1;
    int maxUses = 0;
    int cost = 0;
    int stages = 0;
    int targetLevel = 0;
    int materialPower = 0;
    int forcePower = 0;
    int type = 0;
    int ability = 0;
    DWORD flags = 0;
    int timing = 0;
    int bootName = 0;
    int boot1 = 2;
    int boot2 = 0;
    int boot3 = 1;
    int boot4 = 0;
    int afterCondition = 0;
    int afterArgument = 0;
    int counterPercent = 0;
    int reversePercent = 0;
    // Per colour, within -100..100.
    int fieldAttributes[SKILL_COLOUR_COUNT] = {};
    SkillEffectGroup opponent;
    SkillEffectGroup ally;
    int damageHP = 0;
    int limited = 0;
    int descriptionId = 0;
    int descriptionPages = 0;
    char animation[16] = {};
    DWORD fieldClearMask = 0;

private:
    // The save form has the three clear masks among the fields.
    template <class Io>
    void Fields(Io& io, bool withMasks);
    auto Walk(bool withMasks)
    {
        return [this, withMasks](auto& io) { Fields(io, withMasks); };
    }
    void CutName();
    void ClearOutOfRange();
};

using CSkillArray = ILsBinaryLoaderArray<CSkillInfo>;

// The label index of a target code on the skill screens, 0 for a code they do not name.
int GetSkillTargetIndex(int target);
// 1 when the skill editor may store the skill, else 0.
int CheckSkillSetting(const CSkillInfo& skill);

// The skill that permanent will n of the character's god beast grants; none
// when there is no god beast, n lies past its list or the will names no skill.
// n of 0 or less is reported as E_INVALIDARG.
const CSkillInfo* TUtilityGetLearningSkill(const IBaseCharaInfo* character, int n);
// The same for the permanent will screen, which also logs a god beast
// without a list and a skill number past the god beast's table.
const CSkillInfo* TUtilityGetPerWillSkill(const IBaseCharaInfo* character, int n);
// Binds that skill into column c of its type's row with its full uses and
// adds n to the god beast's learned wills. E_INVALIDARG, changing nothing,
// when there is no such skill, it has no row or c lies outside 0..2.
HRESULT TUtilityLearningSkill(IBaseCharaInfo* character, int n, int c);
// 1 when the skill of will n exists and no slot of its row holds a skill of
// the same global id.
int TUtilityCanLearnSkill(const IBaseCharaInfo* character, int n);
