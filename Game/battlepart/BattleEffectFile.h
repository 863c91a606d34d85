#pragma once
// How the battle names and loads a character's effect files: "Info020\" and
// the character's file-name code joined to a motion, looked up in the control
// archive, with a default effect standing in for one that does not load; and
// which composition each part of an acting character's effect plays.

#include <cstddef>
#include <vector>

#include "Game/battlepart/EsoPlay.h"

constexpr char BATTLE_MOTION_WAIT[] = "待機";
constexpr char BATTLE_MOTION_DEATH[] = "死亡";
constexpr char BATTLE_MOTION_DAMAGE[] = "ダメージ";
constexpr char BATTLE_MOTION_SETUP[] = "_セットアップ";
constexpr char BATTLE_DEFAULT_EFFECT[] = "001_攻撃1.cd";
// The composition each role slot stands in.
constexpr const char* BATTLE_POSITION_COMPOSITIONS[3] = {"03_中", "02_奥", "04_前"};
// By the first target's role slot; slot 0 is the far one here although it stands in the middle.
constexpr const char* BATTLE_ALL_ROUNDER_COMPOSITIONS[3] = {"05_オールラウンダー_奥", "06_オールラウンダー_中",
                                                            "07_オールラウンダー_前"};
constexpr const char* BATTLE_SUPPORTER_COMPOSITIONS[3] = {"09_サポーター_奥", "10_サポーター_中", "11_サポーター_前"};
constexpr char BATTLE_WHOLE_SIDE_COMPOSITION[] = "08_オールラウンダー_出力";
constexpr char BATTLE_SUPPORTER_WHOLE_SIDE_COMPOSITION[] = "12_サポーター_出力";
// Skill attributes 1 to 5.
constexpr const char* BATTLE_ATTRIBUTE_COLOURS[5] = {"白", "青", "赤", "緑", "黒"};
constexpr char BATTLE_PART_START[] = "01_始";
constexpr char BATTLE_PART_OUTPUT[] = "出力";
// Skill flags that make an area skill.
constexpr DWORD BATTLE_AREA_SKILL_FLAGS = 0x13000;

// What the composition choice reads of an action.
struct BattleCompositionChoice {
    int mode = 0;        // 1 attack, 2 magic, 0 otherwise
    int playedRole = 0;  // 0 to 2, 3 the side-wide slot
    int targetRole = 0;  // the first target's role slot, 0 without one
    bool area = false;
    bool setup = false;
    int attribute = 1;
    DWORD skillId = 0;
};

// "Info020\<code>_<motion>.CD", or without the underscore; E_INVALIDARG for a null code or motion.
HRESULT BattleAnime_EffectFileName(LPCSTR code, LPCSTR motion, char* out, size_t size, bool separator);
// A file that does not load is replaced by the default effect of the same folder, tried once.
HRESULT BattleAnime_LoadEffect(LPCSTR path, CTestESOPlay* player);
// The part plays the composition of that name when it holds one; its markers are counted again.
void BattleAnime_SelectComposition(EsoFileData& part, LPCSTR name);
// Every part of the actor's freshly loaded effect takes its composition; `mirror` takes the
// mirror byte of the parts the rule reads it from, and stays when there is none.
void BattleAnime_ChooseCompositions(std::vector<EsoFileData>& parts, const BattleCompositionChoice& choice,
                                    bool& mirror);
