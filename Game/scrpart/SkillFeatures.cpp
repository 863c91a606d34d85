/*
 * Turns the raw fields of a skill into what a screen needs to show it: feature icons, label rows,
 * a duration kind, a number style, a page file name, a terminated name and a picture number. The
 * functions keep no state between calls. Several of them report a value they cannot map as a
 * warning and still return something the caller can test or use.
 */
#include "Game/scrpart/SkillFeatures.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "Lib/app/Report.h"

namespace {

constexpr DWORD kFlagBanish = 0x10;
constexpr DWORD kFlagAntiBanish = 0x8;
constexpr DWORD kFlagAntiInterrupt = 0x4000;
constexpr DWORD kFlagAntiDefence = 0x8000;
constexpr DWORD kFlagReverseNullified = 0x800000;
constexpr int kFirstTiming = 1;
constexpr int kLastingDuration = 100;
constexpr int kLargestPageNumber = 999;
constexpr size_t kKeyBytes = 3;

// One row of the table: the icon is shown when the skill has this type index and the predicate
// holds.
struct IconRule {
    int typeIndex;
    bool (*applies)(const CSkillInfo& skill);
    int icon;
};

bool Has(const CSkillInfo& skill, const DWORD flag)
{
    return (skill.flags & flag) != 0;
}

// Table order is the order of the icons in the result. When the slots run out, the later rows of a
// type are the ones dropped.
constexpr IconRule kIconRules[] = {
    {0, [](const CSkillInfo& s) { return Has(s, SKILL_FLAG_PROTECT_ANY); }, 1},
    {0, [](const CSkillInfo& s) { return Has(s, kFlagAntiDefence); }, 2},
    {0, [](const CSkillInfo& s) { return Has(s, kFlagAntiInterrupt); }, 3},
    {1, [](const CSkillInfo& s) { return Has(s, kFlagReverseNullified); }, 4},
    {1, [](const CSkillInfo& s) { return Has(s, kFlagAntiDefence); }, 5},
    {1, [](const CSkillInfo& s) { return s.counterPercent > 0; }, 6},
    {2,
     [](const CSkillInfo& s) {
         // This icon gives way to the setup and banish icons, so it never appears together with 7
         // or 9.
         return s.timing == kFirstTiming && !Has(s, SKILL_FLAG_SETUP) && !Has(s, kFlagBanish);
     },
     8},
    {2, [](const CSkillInfo& s) { return Has(s, SKILL_FLAG_SETUP); }, 7},
    {2, [](const CSkillInfo& s) { return Has(s, kFlagBanish); }, 9},
    {2, [](const CSkillInfo& s) { return Has(s, kFlagAntiBanish); }, 10},
};

}  // namespace

// The third rectangle is 21 high and the gaps vary, so the positions cannot be computed from one
// pitch.
const RECT kSkillFeatureIconRects[SKILL_FEATURE_ICON_COUNT] = {
    {446, 145, 466, 165}, {446, 167, 466, 187}, {446, 189, 466, 210}, {446, 212, 466, 232},
    {446, 234, 466, 254}, {446, 255, 466, 275}, {446, 277, 466, 297}, {446, 299, 466, 319},
    {446, 321, 466, 341}, {446, 343, 466, 363},
};

// Returns how many slots were filled; those past the count are left untouched. A negative type
// index matches no rule, so it is reported and yields 0.
int SkillFeatureIcons(const CSkillInfo& skill, int (&icons)[SKILL_FEATURE_SLOTS])
{
    const int typeIndex = skill.GetTypeIndex();
    if (typeIndex < 0)
        ReportMessage(SRC_LOC, REPORT_WARNING, "skill %u: type %d has no feature icons", skill.globalId,
                      skill.type);
    int count = 0;
    for (const IconRule& rule : kIconRules)
        if (rule.typeIndex == typeIndex && count < SKILL_FEATURE_SLOTS && rule.applies(skill))
            icons[count++] = rule.icon;
    return count;
}

int SkillTimingRow(const int timing)
{
    // Indexed by timing: 1 gives row 7, 2 gives row 0 and 9 gives row 6. Timings 0 and 8 have no
    // row and are reported like those outside the table.
    constexpr int kRows[] = {SKILL_NO_ROW, 7, 0, 1, 2, 3, 4, 5, SKILL_NO_ROW, 6};
    if (timing >= 0 && timing < static_cast<int>(std::size(kRows)) && kRows[timing] != SKILL_NO_ROW)
        return kRows[timing];
    ReportMessage(SRC_LOC, REPORT_WARNING, "skill timing %d has no label", timing);
    return SKILL_NO_ROW;
}

int SkillAttributeRow(const int attribute)
{
    if (attribute >= 1 && attribute <= static_cast<int>(SKILL_COLOUR_COUNT))
        return attribute - 1;
    ReportMessage(SRC_LOC, REPORT_WARNING, "skill attribute %d has no colour", attribute);
    return SKILL_NO_ROW;
}

int SkillTargetRow(const int target)
{
    const int row = GetSkillTargetIndex(target);
    // Row 0 is the proper answer only for target 0. For another target it means the lookup found
    // nothing, yet 0 is still returned.
    if (row == 0 && target != 0)
        ReportMessage(SRC_LOC, REPORT_WARNING, "skill target 0x%X has no label", static_cast<unsigned>(target));
    return row;
}

int GetSkillDurationKind(const int duration)
{
    if (duration == 0)
        return SKILL_DURATION_NONE;
    // Both signs of 100 count as lasting; other non-zero values, such as -3, count as turns.
    return duration == kLastingDuration || duration == -kLastingDuration ? SKILL_DURATION_LASTING
                                                                          : SKILL_DURATION_TURNS;
}

// Bit is a position, not a mask, and must lie within the width of flags.
int SkillPowerStyle(const CSkillInfo& skill, const int bit)
{
    return (skill.flags >> bit) & 1 ? 2 : 0;
}

bool MakeSkillPageName(char (&name)[TSU_LOAD_PATH_SIZE], const LPCSTR key, const int descriptionId, const int page)
{
    name[0] = '\0';
    // Three digits each: a larger number would name another skill's page.
    if (descriptionId < 0 || descriptionId > kLargestPageNumber || page < 1 || page > kLargestPageNumber)
        return false;
    char bounded[kKeyBytes + 1] = {};
    // The key may fill its bytes without a terminator, so at most 3 are copied into a zeroed
    // buffer. Key "ab", description 7 and page 2 give "skprofab-007-002.png".
    std::memcpy(bounded, key, strnlen(key, kKeyBytes));
    std::snprintf(name, sizeof name, "skprof%s-%03d-%03d.png", bounded, descriptionId, page);
    return true;
}

// The stored name may use its whole field with no terminator; the destination is one byte longer
// to leave room for one.
void CopySkillName(char (&name)[sizeof CSkillInfo::name + 1], const CSkillInfo& skill)
{
    const size_t length = strnlen(skill.name, sizeof skill.name);
    std::memcpy(name, skill.name, length);
    name[length] = '\0';
}

DWORD SkillAbilityPicture(const CSkillInfo& skill)
{
    // Abilities count from 1, so 3 gives the base plus 2. Zero and negative values share the first
    // picture with ability 1.
    return SKILL_PICTURE_ABILITY + static_cast<DWORD>(skill.ability > 0 ? skill.ability - 1 : 0);
}
