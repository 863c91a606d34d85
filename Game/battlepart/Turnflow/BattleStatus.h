#pragma once
// What the battle knows about one character's values: the modifiers that
// skills put on it and the effective values computed from them. Every value
// is held in its range after each single addition, so the order of the
// additions matters.

#include <list>

#include "Platform/Win32Types.h"

class CCharaInfo;
class CSkillInfo;
struct SkillEffectGroup;

constexpr int BATTLE_COMBAT_COUNT = 4;
constexpr int BATTLE_COLOUR_COUNT = 5;
// Attack, defence, force, resistance, then the five colours.
constexpr int BATTLE_DELTA_COUNT = BATTLE_COMBAT_COUNT + BATTLE_COLOUR_COUNT;
constexpr int BATTLE_COMBAT_LIMIT = 1000;
constexpr int BATTLE_COLOUR_LIMIT = 200;
constexpr int BATTLE_MANA_LIMIT = 99;
// A duration of this or more never expires.
constexpr int BATTLE_DURATION_PERMANENT = 100;

// Status word bits, the skill flag bits.
constexpr DWORD BATTLE_STATUS_DAMAGE_HALVED = 0x2000;
constexpr DWORD BATTLE_STATUS_EQUIPMENT_OFF = 0x10000;
constexpr DWORD BATTLE_STATUS_NO_ROLE_CHANGE = 0x20000;
constexpr DWORD BATTLE_STATUS_NO_MANA_GROWTH = 0x40000;
constexpr DWORD BATTLE_STATUS_ATTACKS_REFUSED = 0x1000000;

enum class SkillGroup { Opponent, Ally };

struct CBattleModifier {
    int deltas[BATTLE_DELTA_COUNT] = {};
    int chargeDelta = 0;
    DWORD status = 0;
    int silenceLevel = 0;
    // Bits 0..4: the field attributes the skill's read checks cleared.
    DWORD clearMask = 0;
    // Turns left.
    int duration = 0;
};

const SkillEffectGroup& EffectOf(SkillGroup group, const CSkillInfo& skill);
// The group's duration without the sign that selects its phase.
int DurationOf(const SkillEffectGroup& effect);

// One turn of a duration: false while it stays, true once it has run out
// (a duration of 0 runs out at the first pass).
bool ExpireOneTurn(int& duration);

class CBattleStatus {
public:
    // The record starts over for this character: no modifiers, every value 0.
    void Bind(CCharaInfo* character);
    // Held within 0..99.
    void SetBaseCharge(signed char charge);
    // Rebuilds every value from the character and the active modifiers.
    void Recompute();

    // The group's effect as a modifier; the group's clear mask is applied first.
    void AddSkillModifier(SkillGroup group, const CSkillInfo& skill);
    void AddModifier(const int (&deltas)[BATTLE_DELTA_COUNT], int duration);
    // Bits 0..8 cancel delta i in every modifier.
    void ClearValues(DWORD mask);
    // Bits 0..4 cancel colour delta i of the newest modifier.
    void ClearNewestColours(DWORD mask);
    void RemoveNewest();
    void ExpireModifiers();

    // Power of a skill from the combat totals; with boost the amount grows by
    // the colour value of the skill's colour, in percent.
    int MaterialAttack(const CSkillInfo& skill, bool boost) const;
    int ForceAttack(const CSkillInfo& skill, bool boost) const;
    int MaterialAttackByHP(const CSkillInfo& skill, int hp, bool boost) const;
    int ForceAttackByHP(const CSkillInfo& skill, int hp, bool boost) const;
    int MaterialDefence(const CSkillInfo& skill, bool boost) const;
    int ForceDefence(const CSkillInfo& skill, bool boost) const;
    // The skill's force as a rounded percentage of x.
    static int Percent(const CSkillInfo& skill, int x);

    // What the battle adds to combat value i and colour n of the character.
    int StatBonus(int i) const;
    int ColourBonus(int n) const;

    CCharaInfo* Character() const { return m_character; }
    const std::list<CBattleModifier>& Modifiers() const { return m_modifiers; }
    // Attack, defence, force, resistance.
    int Total(int i) const { return m_totals[i]; }
    int Colour(int n) const { return m_colours[n]; }
    int BaseCharge() const { return m_baseCharge; }
    int Charge() const { return m_charge; }
    DWORD Status() const { return m_status; }
    int SilenceLevel() const { return m_silenceLevel; }
    DWORD ClearBits() const { return m_clearBits; }

private:
    // Base value i with the equipment, held within 0..1000 after each addition.
    int EquippedStat(int i) const;
    int Boosted(const CSkillInfo& skill, long long amount, bool boost) const;

    CCharaInfo* m_character = nullptr;
    std::list<CBattleModifier> m_modifiers;
    int m_totals[BATTLE_COMBAT_COUNT] = {};
    int m_colours[BATTLE_COLOUR_COUNT] = {};
    int m_baseCharge = 0;
    int m_charge = 0;
    DWORD m_status = 0;
    int m_silenceLevel = 0;
    DWORD m_clearBits = 0;
};
