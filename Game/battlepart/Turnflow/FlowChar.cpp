/*
 * Runs the battle state of one role slot on top of a borrowed status record and the character
 * behind it. Bind comes first: it resets everything, attaches the record and picks a skill slot,
 * from which timing, turn wait and the setup flag are derived. Values of the character are read
 * and written through the record, while battle mana, mana rate, state and side flags live here.
 * The rate modifiers form their own list, apart from the record's modifiers, and must be expired
 * and removed separately.
 */
#include "Game/battlepart/Turnflow/FlowChar.h"

#include <algorithm>

#include "Lib/app/GameResult.h"

namespace {

constexpr int kSkillTypeSilenceable = 3;

// What an unbound battle character answers with.
const CCharaInfo kNoCharacter;

}  // namespace

HRESULT CFlowChar0::SetOrihalcon(int position, int number)
{
    // Unlike the plain setters, which ignore an unbound character, this one reports an error.
    CCharaInfo* const character = Target();
    return character ? character->SetOrihalcon(position, number) : E_OBJECT_MISSING;
}

const CCharaInfo& CFlowChar0::Source() const
{
    const CCharaInfo* const character = Target();
    return character ? *character : kNoCharacter;
}

CFlowChar::CFlowChar()
{
    // During construction the virtual Reset resolves to this class's own version, which calls the
    // base one itself.
    SetUser(this);
    Reset();
}

int CFlowChar::GetAttribute(int n) const
{
    return m_status && n >= 0 && n < BATTLE_COLOUR_COUNT ? m_status->Colour(n) : 0;
}

int CFlowChar::GetAttributeBonus(int n) const
{
    return m_status && n >= 0 && n < BATTLE_COLOUR_COUNT ? m_status->ColourBonus(n) : 0;
}

void CFlowChar::Reset()
{
    CFlowChar0::Reset();
    m_rates.clear();
    m_skillSlot = nullptr;
    m_sideSlots = nullptr;
    m_firstSide = 1;
    m_sideFlag = 1;
    m_defended = 0;
    m_setup = 0;
    m_state = FLOW_STATE_READY;
    m_role = 0;
    m_battleMana = 0;
    m_baseManaRate = 2;
    m_manaRate = 0;
    m_timing = 0;
    m_turnWait = 0;
}

void CFlowChar::Bind(CFlowSide* sideSlots, CBattleStatus* status, int role, int rowSelector)
{
    Reset();
    // The record must be set after Reset, which drops it, and before BindRow, which looks up the
    // slot through it.
    m_status = status;
    m_sideSlots = sideSlots;
    m_role = role;
    m_manaRate = m_baseManaRate;
    // With selector 1, role 2 uses row 1; a role 4 character called in by role 2 passes selector 2
    // and also uses row 1.
    BindRow((rowSelector == 1 ? role : rowSelector) - 1);
}

void CFlowChar::ChangeRole(int role)
{
    // Returning here keeps the current timing and turn wait, which RefreshSkill would otherwise
    // start over.
    if (role == m_role)
        return;
    m_skillSlot = GetSelectedSlot(role - 1);
    SetRoleNumber(role - 1);
    m_role = role;
    RefreshSkill();
}

void CFlowChar::SelectColumn(int row, int column)
{
    // The column is stored first because BindRow asks the character for the slot selected in that
    // row.
    SetSelectedColumn(row, column);
    BindRow(row);
}

void CFlowChar::BindRow(int row)
{
    m_skillSlot = GetSelectedSlot(row);
    RefreshSkill();
}

void CFlowChar::RefreshSkill()
{
    const CSkillInfo* const skill = Skill();
    m_timing = skill ? skill->timing : 0;
    m_turnWait = 0;
    m_setup = skill && (skill->flags & SKILL_FLAG_SETUP) ? 1 : 0;
}

const GodBeastSkillSlot* CFlowChar::UsableSlot() const
{
    const CSkillInfo* const skill = Skill();
    // Silence works up to its level: level 2 stops type 3 skills of levels 1 and 2 but not 3.
    if (skill && skill->type == kSkillTypeSilenceable && m_status && m_status->SilenceLevel() >= skill->level)
        return nullptr;
    return m_skillSlot;
}

bool CFlowChar::CannotAct(bool strict, bool needResources) const
{
    const CSkillInfo* const skill = Skill();
    // Strict refuses from ARMED on, otherwise from ACTED on, so vanished and down characters are
    // refused either way. A skill implies a bound slot, which lets the next line read its uses.
    if (!skill || m_state >= (strict ? FLOW_STATE_ARMED : FLOW_STATE_ACTED))
        return true;
    return needResources && (m_skillSlot->uses <= 0 || m_battleMana < skill->cost);
}

void CFlowChar::SetBattleMana(int mana)
{
    m_battleMana = std::clamp(mana, 0, BATTLE_MANA_LIMIT);
}

void CFlowChar::AddMana(int amount)
{
    if (!m_sideSlots) {
        SetBattleMana(m_battleMana + amount);
        return;
    }
    // Each of the three role slots gains the full amount, not a third, and is held within 0..99 on
    // its own. The called-in slot is not reached.
    for (int slot = 0; slot < FLOW_ROLE_SLOTS; ++slot)
        if (CFlowChar* const member = m_sideSlots->slots[slot])
            member->SetBattleMana(member->m_battleMana + amount);
}

void CFlowChar::AddManaPair(int first, int second)
{
    if (!m_sideSlots)
        return;
    const int amounts[2] = {first, second};
    for (int slot = 0; slot < 2; ++slot)
        if (CFlowChar* const member = m_sideSlots->slots[slot])
            member->SetBattleMana(member->m_battleMana + amounts[slot]);
}

void CFlowChar::AddRateModifier(SkillGroup group, const CSkillInfo& skill)
{
    const SkillEffectGroup& effect = EffectOf(group, skill);
    m_rates.push_back({DurationOf(effect), effect.chargeBattleMana});
    RecomputeRate();
}

void CFlowChar::ExpireRate()
{
    std::erase_if(m_rates, [](RateEntry& entry) { return ExpireOneTurn(entry.duration); });
    RecomputeRate();
}

void CFlowChar::RemoveNewestRate()
{
    if (!m_rates.empty())
        m_rates.pop_back();
    RecomputeRate();
}

void CFlowChar::RecomputeRate()
{
    m_manaRate = m_baseManaRate;
    // Held at every step: base 2 with -5 and then +3 gives 0, then 3, not 0.
    for (const RateEntry& entry : m_rates)
        m_manaRate = std::clamp(m_manaRate + entry.value, 0, BATTLE_MANA_LIMIT);
}

void CFlowChar::CopySideFlags(const CFlowChar& other)
{
    m_firstSide = other.m_firstSide;
    m_sideFlag = other.m_sideFlag;
}

// Must follow Bind, because RefreshSkill overwrites all three fields from the slot's skill.
// Clearing the setup flag makes IsSetup false even when that skill carries it.
void CFlowChar::SetCalledIn(int timing, int turnWait)
{
    m_timing = timing;
    m_turnWait = turnWait;
    m_setup = 0;
}

GodBeastSkillSlot* CFlowChar::OwnSlot() const
{
    CCharaInfo* const character = Target();
    CGodBeastInfo* const beast = character ? character->GetGodBeastInfo() : nullptr;
    if (!beast || !m_skillSlot)
        return nullptr;
    // m_skillSlot is read-only, so the writable slot is found by address among the character's
    // own. A slot that is not there gives null, and SetUses then changes nothing.
    for (auto& row : beast->slots)
        for (GodBeastSkillSlot& slot : row)
            if (&slot == m_skillSlot)
                return &slot;
    return nullptr;
}

void CFlowChar::AddUses(int delta)
{
    if (m_skillSlot)
        SetUses(m_skillSlot->uses + delta);
}

void CFlowChar::SetUses(int uses)
{
    if (GodBeastSkillSlot* const slot = OwnSlot())
        slot->uses = std::clamp(uses, 0, FLOW_USES_LIMIT);
}

void CFlowChar::SetFirstSide(bool first)
{
    m_firstSide = first ? 1 : 0;
    // Both flags start equal; FlipSide later changes only m_sideFlag, so IsFirstSide still tells
    // the starting side.
    m_sideFlag = m_firstSide;
}
