#pragma once
// How the battle names and loads a character's effect files: "Info020\" and
// the character's file-name code joined to a motion, looked up in the control
// archive, with a default effect standing in for one that does not load.

#include <cstddef>

#include "Game/battlepart/EsoPlay.h"

constexpr char BATTLE_MOTION_WAIT[] = "待機";
constexpr char BATTLE_DEFAULT_EFFECT[] = "001_攻撃1.cd";
// The composition each role slot stands in.
constexpr const char* BATTLE_POSITION_COMPOSITIONS[3] = {"03_中", "02_奥", "04_前"};

// "Info020\<code>_<motion>.CD", or without the underscore; E_INVALIDARG for a null code or motion.
HRESULT BattleAnime_EffectFileName(LPCSTR code, LPCSTR motion, char* out, size_t size, bool separator);
// A file that does not load is replaced by the default effect of the same folder, tried once.
HRESULT BattleAnime_LoadEffect(LPCSTR path, CTestESOPlay* player);
// The part plays the composition of that name when it holds one; its markers are counted again.
void BattleAnime_SelectComposition(EsoFileData& part, LPCSTR name);
