#pragma once
// The battle message window as the battle animation drives it: made as a
// child task, told which message to show, asked whether it is still busy, and
// its textures let go of while the game is surrendered. Messages come from
// the speaker's file "bw%s.cd" (its file-name code for %s) in "bw.bin".

#include "Platform/Win32Types.h"

class CSkillInfo;
class CTaskInfo;
class CVTexture;

// Word groups of a message file.
constexpr DWORD BATTLE_WORDS_GREETING = 0;
constexpr DWORD BATTLE_WORDS_DEATH = 6;
// A skill's words are its word group past this.
constexpr DWORD BATTLE_WORDS_SKILL_BASE = 6;
// Composition modes of a reaction: 0 to 4, 1 the attack.
constexpr int BATTLE_COMPOSITION_ATTACK = 1;
constexpr int BATTLE_COMPOSITION_MODES = 5;
// The target flag bit that picks the first reaction of a side.
constexpr int BATTLE_TARGET_FLAG_STRUCK = 0x4;

// The frame texture is the cockpit picture; the window takes the priorities given.
HRESULT TMakeBattleMessage(CTaskInfo** slot, CTaskInfo* parent, DWORD mvPrio, DWORD drPrio, CVTexture* frame);

// Each shows a message picked from its group (a null code or skill: E_INVALIDARG).
HRESULT TCtrlChild_BattleMessage_Greeting(CTaskInfo* task, const char* code);
// The message's position in its file goes to `position`.
HRESULT TCtrlChild_BattleMessage_SkillStart(CTaskInfo* task, const char* code, const CSkillInfo* skill,
                                            int* position);
// The message at `position`; below 0 a random one of the skill's group first.
HRESULT TCtrlChild_BattleMessage_SkillWords(CTaskInfo* task, const char* code, const CSkillInfo* skill,
                                            int position);
HRESULT TCtrlChild_BattleMessage_Reaction(CTaskInfo* task, const char* code, bool ownSide, int composition,
                                          int targetFlags);
HRESULT TCtrlChild_BattleMessage_Death(CTaskInfo* task, const char* code);
// False when the task has no message work.
bool TCtrlChild_BattleMessage_IsBusy(CTaskInfo* task);
HRESULT TCtrlChild_BattleMessage_SurrenderRelease(CTaskInfo* task);
HRESULT TCtrlChild_BattleMessage_SurrenderRestore(CTaskInfo* task);
