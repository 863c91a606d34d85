#pragma once
// The effects of a skill on battle characters and sides, shared by the rule
// engine and by the replay of its records on the animation's snapshot.

#include "Game/battlepart/Turnflow/FlowAction.h"
#include "Game/battlepart/Turnflow/TargetList.h"

constexpr DWORD SKILL_FLAG_BY_HP_MATERIAL = 0x1;
constexpr DWORD SKILL_FLAG_BY_HP_FORCE = 0x2;
constexpr DWORD SKILL_FLAG_VANISH_PROOF = 0x8;
constexpr DWORD SKILL_FLAG_VANISH = 0x10;
constexpr DWORD SKILL_FLAG_NO_INTERRUPTION = 0x4000;
constexpr DWORD SKILL_FLAG_ANTI_DEFENCE = 0x8000;
constexpr DWORD SKILL_FLAG_REVIVE = 0x80000;
constexpr DWORD SKILL_FLAG_REMOVE_OWN_SETUP = 0x100000;
constexpr DWORD SKILL_FLAG_REMOVE_OTHER_SETUP = 0x200000;
constexpr DWORD SKILL_FLAG_MANA_BURST = 0x400000;
constexpr DWORD SKILL_FLAG_NO_REVERSE = 0x800000;
// The character flag of one who fills every role of an all-rounder unit.
constexpr DWORD CHARA_FLAG_ALL_ROUNDER = 0x2;

// The roles (bits 0..2) whose targets the other side's guard protects.
DWORD DefenceMask(const CSkillInfo& defenderSkill, const CFlowSide& other);
// Whether the guard's mask covers the target: on side flag 0 in a covered role.
bool IsCovered(const CFlowChar& target, DWORD mask);

void AllyEffect(CFlowChar& target, const CSkillInfo& skill);
// The before phase: each source's group whose duration is 0 or less.
void BeforeEffects(CFlowChar& target, const CSkillInfo* opponentSource, const CSkillInfo* allySource);
// The after phase; a duration of 0 undoes what its before phase added.
void AfterEffects(CFlowChar& target, const CSkillInfo* opponentSource, const CSkillInfo* allySource);
void AdjustUses(CFlowChar& character, const CSkillInfo* allySource, const CSkillInfo* opponentSource, int n);
// Hands the actor's battle mana to its targets, recording the shares in the entries.
void ManaLink(CFlowChar& actor, const CTargetList& targets, FlowTargetEntry* entries);
void FieldBefore(CFlowSide& side, const CSkillInfo& skill, const CSkillInfo* guardSkill);
void FieldAfter(const CSkillInfo& skill, CFlowSide& side);
// Every character in the reaction ring of the side's called-in character is down.
void RemoveSetup(CFlowSide& side);

// What Damage needs besides the characters.
struct DamageContext {
    int counterSum = 0;
    int reversePercent = 0;
    bool roleAction = false;
};
void Damage(CFlowChar& target, DamageContext& context, FlowTargetEntry& entry, CFlowChar& actor,
            const CSkillInfo& skill, const CSkillInfo* guardSkill);
