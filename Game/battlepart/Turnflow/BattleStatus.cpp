/*
 * Computes a character's effective battle values from its own stats, its equipment and an ordered
 * list of modifiers. Methods that change the list or the base charge end in Recompute, which
 * rebuilds the cached totals, colours, charge and status word from scratch, so removing a modifier
 * needs no reverse arithmetic. The attack and defence formulas then read only those cached values.
 * Changes made directly to the character show up in the totals only after another Recompute.
 */
#include "Game/battlepart/Turnflow/BattleStatus.h"

#include <algorithm>

#include "Game/datachara/TableRecords.h"
#include "Game/datachara/tsubomiCharaInfo.h"
#include "Lib/app/SaturatedInt.h"

namespace {

// Status bits an opponent group carries onto its target.
constexpr DWORD kOpponentStatusMask = 0x1072000;
constexpr DWORD kFieldClearBits = 0x1F;
// Values 2 to 5 of an equipment record add to attack, defence, force, resistance.
constexpr int kEquipmentFirstValue = 2;

// Holding after each step makes order count: with a limit of 1000, 950 + 100 - 100 ends at 900,
// but 950 - 100 + 100 ends at 950.
int AddHeld(int value, int delta, int limit)
{
    return std::clamp(value + delta, 0, limit);
}

int StatOf(const CCharaInfo& character, int i)
{
    switch (i) {
    case 0:
        return character.GetStat0();
    case 1:
        return character.GetStat1();
    case 2:
        return character.GetStat2();
    default:
        return character.GetStat3();
    }
}

// The deltas are laid out as four combat values at 0..3, then five colours at 4..8. Status bits,
// silence and the field clear mask are taken for the opponent group only; an ally modifier leaves
// them 0.
CBattleModifier FromGroup(SkillGroup group, const CSkillInfo& skill)
{
    const SkillEffectGroup& effect = EffectOf(group, skill);
    CBattleModifier modifier;
    std::copy(std::begin(effect.combat), std::end(effect.combat), modifier.deltas);
    std::copy(std::begin(effect.colours), std::end(effect.colours), modifier.deltas + BATTLE_COMBAT_COUNT);
    modifier.chargeDelta = effect.chargeBattleMana;
    modifier.duration = DurationOf(effect);
    if (group == SkillGroup::Opponent) {
        modifier.status = skill.flags & kOpponentStatusMask;
        if ((skill.flags & SKILL_FLAG_SILENT) && skill.targetLevel > 0)
            modifier.silenceLevel = skill.targetLevel;
        modifier.clearMask = skill.fieldClearMask & kFieldClearBits;
    }
    return modifier;
}

}  // namespace

const SkillEffectGroup& EffectOf(SkillGroup group, const CSkillInfo& skill)
{
    return group == SkillGroup::Opponent ? skill.opponent : skill.ally;
}

int DurationOf(const SkillEffectGroup& effect)
{
    return effect.duration < 0 ? -effect.duration : effect.duration;
}

bool ExpireOneTurn(int& duration)
{
    if (duration >= BATTLE_DURATION_PERMANENT)
        return false;
    // Without this check a duration of 0 would be decremented to -1 and the entry would stay. A
    // duration of 2 stays at the first pass and runs out at the second.
    if (duration == 0)
        return true;
    return --duration == 0;
}

void CBattleStatus::Bind(CCharaInfo* character)
{
    *this = CBattleStatus();
    // The pointer is borrowed, not owned. Nothing is recomputed here, so the totals stay 0 until a
    // later call such as SetBaseCharge runs Recompute.
    m_character = character;
}

void CBattleStatus::SetBaseCharge(signed char charge)
{
    m_baseCharge = std::clamp<int>(charge, 0, BATTLE_MANA_LIMIT);
    Recompute();
}

// Reads m_character without a check, so callers test it first. Value i of an item sits at index 2
// + i, so defence (i = 1) adds values[3]; positions without an item are skipped.
int CBattleStatus::EquippedStat(int i) const
{
    int value = std::clamp(StatOf(*m_character, i), 0, BATTLE_COMBAT_LIMIT);
    for (int position = 0; position < CHARA_ORIHALCON_COUNT; ++position)
        if (const COrihalconName* const item = m_character->GetCharaOrihalconName(position))
            value = AddHeld(value, item->values[kEquipmentFirstValue + i], BATTLE_COMBAT_LIMIT);
    return value;
}

void CBattleStatus::Recompute()
{
    // The status word comes first: it decides whether the equipment counts.
    m_status = 0;
    m_silenceLevel = 0;
    m_clearBits = 0;
    for (const CBattleModifier& modifier : m_modifiers) {
        m_status |= modifier.status;
        // Silence levels do not add up: levels 2 and 3 together give 3.
        m_silenceLevel = std::max(m_silenceLevel, modifier.silenceLevel);
        m_clearBits |= modifier.clearMask;
    }
    for (int i = 0; i < BATTLE_COMBAT_COUNT; ++i) {
        if (!m_character)
            m_totals[i] = 0;
        else if (m_status & BATTLE_STATUS_EQUIPMENT_OFF)
            m_totals[i] = std::clamp(StatOf(*m_character, i), 0, BATTLE_COMBAT_LIMIT);
        else
            m_totals[i] = EquippedStat(i);
    }
    std::fill(std::begin(m_colours), std::end(m_colours), 0);
    m_charge = m_baseCharge;
    // Runs from the oldest modifier to the newest; as every addition is held in range, reordering
    // the list could change the results.
    for (const CBattleModifier& modifier : m_modifiers) {
        for (int i = 0; i < BATTLE_COMBAT_COUNT; ++i)
            m_totals[i] = AddHeld(m_totals[i], modifier.deltas[i], BATTLE_COMBAT_LIMIT);
        for (int n = 0; n < BATTLE_COLOUR_COUNT; ++n)
            m_colours[n] = AddHeld(m_colours[n], modifier.deltas[BATTLE_COMBAT_COUNT + n], BATTLE_COLOUR_LIMIT);
        m_charge = AddHeld(m_charge, modifier.chargeDelta, BATTLE_MANA_LIMIT);
    }
}

void CBattleStatus::AddSkillModifier(SkillGroup group, const CSkillInfo& skill)
{
    m_modifiers.push_back(FromGroup(group, skill));
    // The new modifier is already in the list, so the mask reaches its deltas too. ClearValues
    // also does the Recompute, even with a mask of 0.
    ClearValues(EffectOf(group, skill).clearMask);
}

void CBattleStatus::AddModifier(const int (&deltas)[BATTLE_DELTA_COUNT], int duration)
{
    CBattleModifier modifier;
    std::copy(std::begin(deltas), std::end(deltas), modifier.deltas);
    modifier.duration = duration;
    m_modifiers.push_back(modifier);
    Recompute();
}

// Only deltas are zeroed, and for good: mask 0x11 cancels attack (bit 0) and the first colour (bit
// 4). Each modifier stays in the list with its charge, status bits, silence level and duration.
void CBattleStatus::ClearValues(DWORD mask)
{
    for (CBattleModifier& modifier : m_modifiers)
        for (int i = 0; i < BATTLE_DELTA_COUNT; ++i)
            if (mask & (1u << i))
                modifier.deltas[i] = 0;
    Recompute();
}

// Here bit 0 means the first colour, delta 4, whereas in ClearValues bit 0 means attack.
void CBattleStatus::ClearNewestColours(DWORD mask)
{
    if (!m_modifiers.empty())
        for (int n = 0; n < BATTLE_COLOUR_COUNT; ++n)
            if (mask & (1u << n))
                m_modifiers.back().deltas[BATTLE_COMBAT_COUNT + n] = 0;
    Recompute();
}

void CBattleStatus::RemoveNewest()
{
    if (!m_modifiers.empty())
        m_modifiers.pop_back();
    Recompute();
}

void CBattleStatus::ExpireModifiers()
{
    // The predicate counts each duration down in place while deciding on removal, so one call is
    // exactly one turn.
    std::erase_if(m_modifiers, [](CBattleModifier& modifier) { return ExpireOneTurn(modifier.duration); });
    Recompute();
}

// The amount arrives at ten times its final scale, so the percentage is added before the last
// digit is cut. Power 55 with attack 300 gives 1650; a colour value of 20 raises it to 1980, and
// the result is 198, or 165 without boost. A skill colour outside 1..5 gets no boost.
int CBattleStatus::Boosted(const CSkillInfo& skill, long long amount, bool boost) const
{
    if (boost && skill.colour >= 1 && skill.colour <= BATTLE_COLOUR_COUNT)
        amount += amount * m_colours[skill.colour - 1] / 100;
    return SaturatedInt(amount / 10);
}

int CBattleStatus::MaterialAttack(const CSkillInfo& skill, bool boost) const
{
    return Boosted(skill, static_cast<long long>(skill.materialPower) * m_totals[0] / 10, boost);
}

int CBattleStatus::ForceAttack(const CSkillInfo& skill, bool boost) const
{
    return Boosted(skill, static_cast<long long>(skill.forcePower) * m_totals[2] / 10, boost);
}

// Scales the attack by hp as a percentage: with hp 100 the result equals MaterialAttack, and with
// hp 50 power 55 and attack 300 give 825, then 82. The cast makes the whole product 64-bit.
int CBattleStatus::MaterialAttackByHP(const CSkillInfo& skill, int hp, bool boost) const
{
    return Boosted(skill, static_cast<long long>(skill.materialPower) * m_totals[0] * hp / 1000, boost);
}

int CBattleStatus::ForceAttackByHP(const CSkillInfo& skill, int hp, bool boost) const
{
    return Boosted(skill, static_cast<long long>(skill.forcePower) * m_totals[2] * hp / 1000, boost);
}

int CBattleStatus::MaterialDefence(const CSkillInfo& skill, bool boost) const
{
    return Boosted(skill, static_cast<long long>(skill.materialPower) * m_totals[1] / 10, boost);
}

int CBattleStatus::ForceDefence(const CSkillInfo& skill, bool boost) const
{
    return Boosted(skill, static_cast<long long>(skill.forcePower) * m_totals[3] / 10, boost);
}

int CBattleStatus::Percent(const CSkillInfo& skill, int x)
{
    // Adding 50 rounds a non-negative product to the nearest whole: 25 percent of 30 is 750, then
    // 800, giving 8.
    return SaturatedInt((static_cast<long long>(x) * skill.forcePower + 50) / 100);
}

// The equipment counts as part of the character here, so switching it off shows as a loss: base
// 200 with 50 from items gives 200 - 250 = -50.
int CBattleStatus::StatBonus(int i) const
{
    return m_character ? m_totals[i] - EquippedStat(i) : 0;
}

int CBattleStatus::ColourBonus(int n) const
{
    return m_character ? m_colours[n] - std::clamp(m_character->GetAttribute(n), 0, BATTLE_COLOUR_LIMIT) : 0;
}
