#pragma once
// What the skill card and the skill rows read off a skill record: its label
// rows, its feature icons and the names of its description pages. A code no
// table row answers gives no row (logged), never an index outside a table.

#include "Game/datachara/SkillInfo.h"
#include "Game/tsubomiutility/TsuTextureLoader.h"

constexpr int SKILL_FEATURE_SLOTS = 4;
constexpr int SKILL_FEATURE_ICON_COUNT = 10;
constexpr int SKILL_NO_ROW = -1;
constexpr char SKILL_PAGE_ARCHIVE[] = "SG001.zpak";
// The ability pictures follow in "SG000.zpak".
constexpr DWORD SKILL_PICTURE_ABILITY = 21;

// Icons 1 to 10 in the card picture, shared by the rows.
extern const RECT kSkillFeatureIconRects[SKILL_FEATURE_ICON_COUNT];

// Duration kinds: none, a number of turns, lasting.
constexpr int SKILL_DURATION_NONE = 0;
constexpr int SKILL_DURATION_TURNS = 1;
constexpr int SKILL_DURATION_LASTING = 2;

// Icons 1 to 10, left to right, by the skill's type; the count.
int SkillFeatureIcons(const CSkillInfo& skill, int (&icons)[SKILL_FEATURE_SLOTS]);
int SkillTimingRow(int timing);
// 0 to 4 for white to black.
int SkillAttributeRow(int attribute);
// The label row of the opponent target code; 0 (logged) for a code outside the table.
int SkillTargetRow(int target);
int GetSkillDurationKind(int duration);
// The number style of material (bit 0) or force (bit 1): 2 shows the suffix glyph.
int SkillPowerStyle(const CSkillInfo& skill, int bit);
// "skprof%s-%003d-%003d.png"; false (the name empty) when a number does not fit its three digits.
bool MakeSkillPageName(char (&name)[TSU_LOAD_PATH_SIZE], LPCSTR key, int descriptionId, int page);
// The content of the skill's ability picture in "SG000.zpak".
DWORD SkillAbilityPicture(const CSkillInfo& skill);
// The skill's name, read from its fixed field only.
void CopySkillName(char (&name)[sizeof CSkillInfo::name + 1], const CSkillInfo& skill);
