/*
 * Reads, checks and saves skill records, and lets a character learn skills from its god beast's
 * list of wills. A table row passes through ReadRecord, which walks the fields, cuts the name and
 * zeroes combat, colour and attribute values out of range, leaving a mask bit for each. The save
 * form uses the same walk with the masks added and runs no checks. CheckSkillSetting judges a
 * finished skill by five rules without changing it. The learning functions share one lookup,
 * WillSkill, which goes from will number to skill number to skill, and the skill's type then picks
 * the slot row.
 */
#include "Game/datachara/SkillInfo.h"

#include <algorithm>
#include <cstring>

#include "Common/Utilitys/DebugOutput.h"
#include "Game/datachara/BaseCharaInfo.h"
#include "Game/datachara/GameDataTable.h"
#include "Game/datachara/GodBeastInfo.h"
#include "Platform/Window/MessageBox.h"

namespace {

// Replaces a value outside lo..hi by 0, marking `bit` in the mask.
void ClearValue(int& value, int lo, int hi, DWORD bit, DWORD& mask)
{
    if (value < lo || value > hi) {
        value = 0;
        mask |= bit;
    }
}

}  // namespace

// The mask only gains bits here, so the caller has to empty it before a fresh read. A combat[1] of
// 600 becomes 0 and sets 0x2; a colours[2] of 201 becomes 0 and sets 1 << 6, which is 0x40.
void SkillEffectGroup::ClearOutOfRange()
{
    for (UINT i = 0; i < SKILL_COMBAT_VALUE_COUNT; ++i)
        ClearValue(combat[i], -500, 500, 1u << i, clearMask);
    for (UINT i = 0; i < SKILL_COLOUR_COUNT; ++i)
        ClearValue(colours[i], -100, 200, 1u << (SKILL_COMBAT_VALUE_COUNT + i), clearMask);
}

// One walk serves reading and writing, so the order of these calls is the layout of the data;
// moving a line changes both directions at once, and data stored before no longer fits.
template <class Io>
void CSkillInfo::Fields(Io& io, bool withMasks)
{
    io(globalId);
    io(localId);
    io(name);
    io(godBeastId);
    io(level);
    io(colour);
    io(maxUses);
    io(cost);
    io(stages);
    io(targetLevel);
    io(materialPower);
    io(forcePower);
    io(type);
    io(ability);
    io(flags);
    io(timing);
    io(bootName);
    io(boot1);
    io(boot2);
    io(boot3);
    io(boot4);
    io(afterCondition);
    io(afterArgument);
    io(counterPercent);
    io(reversePercent);
    io(fieldAttributes);
    for (SkillEffectGroup* const group : {&opponent, &ally}) {
        group->Fields(io);
        if (withMasks)
            io(group->clearMask);
    }
    io(damageHP);
    io(limited);
    io(descriptionId);
    io(descriptionPages);
    io(animation);
    if (withMasks)
        io(fieldClearMask);
}

HRESULT CSkillInfo::ReadRecord(IRFile& file)
{
    // The row form stores no masks, so without these resets bits from an earlier read into this
    // object would survive.
    opponent.clearMask = 0;
    ally.clearMask = 0;
    fieldClearMask = 0;
    const HRESULT hr = ReadFields(SRC_LOC, file, Walk(false));
    CutName();
    ClearOutOfRange();
    return hr;
}

HRESULT CSkillInfo::WriteSave(IRWFile& file)
{
    return WriteFields(SRC_LOC, file, Walk(true));
}

HRESULT CSkillInfo::ReadSave(IRFile& file)
{
    return ReadFields(SRC_LOC, file, Walk(true));
}

HRESULT CSkillInfo::CopyFrom(const ILsBinaryLoader& other)
{
    return CopyRecord(*this, other);
}

void CSkillInfo::CutName()
{
    if (char* const hyphen = std::strchr(name, '-'))
        *hyphen = '\0';
}

void CSkillInfo::ClearOutOfRange()
{
    for (UINT i = 0; i < SKILL_COLOUR_COUNT; ++i)
        ClearValue(fieldAttributes[i], -100, 100, 1u << i, fieldClearMask);
    opponent.ClearOutOfRange();
    ally.ClearOutOfRange();
}

int CSkillInfo::GetTypeIndex() const
{
    switch (type) {
    case 0:
        return -1;
    case 1:
        return 0;
    case 2:
        return 1;
    default:
        return 2;
    }
}

bool CSkillInfo::GetFieldAttributes(int* values) const
{
    if (values)
        std::copy(std::begin(fieldAttributes), std::end(fieldAttributes), values);
    return std::any_of(std::begin(fieldAttributes), std::end(fieldAttributes), [](int v) { return v != 0; });
}

// Codes are matched whole, not bit by bit: 0x1 gives 5 and 0x1001 gives 8, while 0x6 is not listed
// and gives 0.
int GetSkillTargetIndex(int target)
{
    static const struct {
        int target;
        int index;
    } kLabels[] = {
        {0x1, 5},      {0x2, 6},      {0x4, 7},      {0x40000004, 7}, {0x1001, 8},  {0x1002, 9},
        {0x1004, 10},  {0x40001004, 10}, {0x2003, 1}, {0x2007, 1},     {0x3003, 2},  {0x3007, 2},
        {0x4000, 3},   {0xC000, 3},   {0x5000, 4},
    };
    for (const auto& label : kLabels)
        if (label.target == target)
            return label.index;
    return 0;
}

namespace {

bool IsSetup(const CSkillInfo& skill)
{
    return (skill.flags & SKILL_FLAG_SETUP) != 0;
}

// A target that skips role 4 is only for a setup skill of role 3 or a first-timing skill.
bool TargetAllowed(const CSkillInfo& skill)
{
    const int target = skill.opponent.target;
    if ((target & SKILL_TARGET_NONE_AGAINST_ROLE4) == 0)
        return true;
    // The bit is accepted only on the plain role 4 code, with or without the other-side bit;
    // 0x40002007 is refused.
    if (target != 0x40000004 && target != 0x40001004)
        return false;
    return (skill.type == 3 && IsSetup(skill)) || skill.timing == 1;
}

bool TimingAllowed(const CSkillInfo& skill)
{
    switch (skill.type) {
    case 1:
        return skill.timing == 2;
    case 2:
        // The mask takes any role bit or the every-slot bit, so 0x1001 passes and 0x4000 does not.
        return skill.timing == 3 && (skill.opponent.target == 2 || (skill.opponent.target & 0x2007) != 0);
    case 3:
        return skill.timing != 2 && skill.timing != 3;
    default:
        return true;
    }
}

// A skill that protects any colour protects its own.
bool ProtectionAllowed(const CSkillInfo& skill)
{
    if (skill.type == 2 || (skill.flags & SKILL_FLAG_PROTECT_ANY) == 0)
        return true;
    // Keeps the shift below within 0..4; the default colour of -1 would give a negative count.
    if (skill.colour < 1 || skill.colour > static_cast<int>(SKILL_COLOUR_COUNT))
        return false;
    // Red, colour 3, needs 0x40 << 2, which is 0x100; a red skill that protects only blue, 0x80,
    // is refused.
    return (skill.flags & (SKILL_FLAG_PROTECT_WHITE << (skill.colour - 1))) != 0;
}

bool AfterConditionAllowed(const CSkillInfo& skill)
{
    if (skill.timing == 10 || (IsSetup(skill) && skill.boot3 == 10))
        return true;
    return skill.afterCondition == 0 && skill.afterArgument == 0;
}

// Together with TimingAllowed this keeps setup skills out of types 1 and 2, which demand timing 2
// and 3 while a setup skill demands 4.
bool SetupAllowed(const CSkillInfo& skill)
{
    if (!IsSetup(skill))
        return true;
    return skill.timing == 4 && (skill.flags & SKILL_FLAG_MANA_LINK) == 0 && skill.damageHP == 0;
}

}  // namespace

int CheckSkillSetting(const CSkillInfo& skill)
{
    return TargetAllowed(skill) && TimingAllowed(skill) && ProtectionAllowed(skill) && AfterConditionAllowed(skill) &&
                   SetupAllowed(skill)
               ? 1
               : 0;
}

namespace {

// The skill of will n of the character's god beast; the title names the
// asking operation in the message about a bad n.
const CSkillInfo* WillSkill(const IBaseCharaInfo* const character, const int n, const LPCSTR title)
{
    if (n <= 0) {
        DebugMessageBox(SRC_LOC, nullptr, MB_ICONERROR, title,
                        "パーマネントウイルデータのインデックスが不正です %d", n);
        ReportErrorHResult(SRC_LOC, E_INVALIDARG);
        return nullptr;
    }
    const CGodBeastInfo* const godBeast = character ? character->GetGodBeastInfo() : nullptr;
    if (!godBeast)
        return nullptr;
    // Keeps the list index below in range at its upper end; CCharaInfo hands out its god beast
    // only for ids of 1 and above.
    if (godBeast->id > PERMANENT_WILL_SKILL_LIST_COUNT) {
        ReportMessage(SRC_LOC, REPORT_WARNING, "god beast %u has no permanent will list", godBeast->id);
        return nullptr;
    }
    // Will and skill numbers count from 1, records from 0: will 3 is record 2, and if it names
    // skill 5 the table row is 4.
    const CSkillPermanentWill* const will =
        g_SkillPermanentWillLists[godBeast->id - 1].GetRecord(static_cast<DWORD>(n - 1));
    const CSkillArray* const table = godBeast->GetSkillTable();
    if (!will || will->skill < 1 || !table)
        return nullptr;
    const CSkillInfo* const skill = table->GetRecord(will->skill - 1);
    if (!skill)
        ReportMessage(SRC_LOC, REPORT_WARNING, "permanent will %d names skill %u past god beast %u's table", n,
                      will->skill, godBeast->id);
    return skill;
}

}  // namespace

const CSkillInfo* TUtilityGetLearningSkill(const IBaseCharaInfo* character, int n)
{
    return WillSkill(character, n, "TUtilityLearningSkill");
}

const CSkillInfo* TUtilityGetPerWillSkill(const IBaseCharaInfo* character, int n)
{
    return WillSkill(character, n, "TUtilityGetPerWillSkill");
}

HRESULT TUtilityLearningSkill(IBaseCharaInfo* character, int n, int c)
{
    const CSkillInfo* const skill = TUtilityGetLearningSkill(character, n);
    // The lookup has already reported such an n, so this returns without a second report.
    if (n < 1)
        return E_INVALIDARG;
    const int row = skill ? skill->GetTypeIndex() : -1;
    if (row < 0 || c < 0 || c >= static_cast<int>(GOD_BEAST_SKILL_COLUMNS))
        return ReportError(SRC_LOC, E_INVALIDARG);
    // A skill was found, so the character and its god beast exist and need no test of their own.
    CGodBeastInfo* const godBeast = character->GetGodBeastInfo();
    godBeast->slots[row][c].Bind(skill);
    AddLearnedWill(godBeast, n);
    return S_OK;
}

// Looks only at the row of the skill's type and compares global ids. A row full of other skills
// still answers 1, since the column is chosen later by the caller of TUtilityLearningSkill.
int TUtilityCanLearnSkill(const IBaseCharaInfo* character, int n)
{
    const CSkillInfo* const skill = TUtilityGetLearningSkill(character, n);
    const int row = skill ? skill->GetTypeIndex() : -1;
    if (row < 0)
        return 0;
    const GodBeastSkillSlot(&slots)[GOD_BEAST_SKILL_COLUMNS] = character->GetGodBeastInfo()->slots[row];
    const bool held = std::any_of(std::begin(slots), std::end(slots), [skill](const GodBeastSkillSlot& slot) {
        return slot.skill && slot.skill->globalId == skill->globalId;
    });
    return held ? 0 : 1;
}
