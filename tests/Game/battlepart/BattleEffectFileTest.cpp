// The effect file names of the battle and the composition each part of an
// actor's effect plays, over plain part lists.
#include "Game/battlepart/BattleEffectFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/ReportRecorder.h"

namespace {

// Every name a rule may pick, so that a missing choice would show as a kept label.
const std::vector<std::string> kOffered = {
    "01_始", "出力", "02_奥", "03_中", "04_前", "05_オールラウンダー_奥", "06_オールラウンダー_中",
    "07_オールラウンダー_前", "08_オールラウンダー_出力", "09_サポーター_奥", "10_サポーター_中",
    "11_サポーター_前", "12_サポーター_出力", "03_中_赤", "04_前_白", "other", "other2"};

// Braced lists in the case tables fill this in order, so {"other", 0, false} is a part that starts
// on "other", has no mirror flag and holds no other composition.
struct PartSource {
    std::string label;
    DWORD mirror = 0;
    bool offersAll = true;
};

// The part holds the names of kOffered in their order, or only its label when offersAll is false.
// The selected index is the place where the label turned up, so a label has to be in kOffered for
// a full part; "出力", for example, gives index 1.
EsoFileData Part(const PartSource& source)
{
    EsoFileData part;
    const std::vector<std::string> names = source.offersAll ? kOffered : std::vector<std::string>{source.label};
    for (const std::string& name : names) {
        EsoComposition composition{};
        // The copy stops one character short of the array, and the zeroed composition supplies the
        // terminator even for a name that fills it.
        std::strncpy(composition.header.name, name.c_str(), sizeof composition.header.name - 1);
        part.compositions.push_back(composition);
        if (name == source.label)
            part.selected = static_cast<int>(part.compositions.size() - 1);
    }
    part.mirror = source.mirror;
    return part;
}

// A part with nothing selected gives an empty name instead of being left out, so the result keeps
// one entry per part and compares by position.
std::vector<std::string> Chosen(const std::vector<EsoFileData>& parts)
{
    std::vector<std::string> names;
    for (const EsoFileData& part : parts)
        names.emplace_back(part.Selected() ? part.Selected()->header.name : "");
    return names;
}

// The attribute and skill number are the same for each case: the set-up case expects the "_赤"
// names with attribute 3, and the reporting cases look for 77 in the report text. Changing either
// value here means changing those expectations.
BattleCompositionChoice Choice(int mode, int role, int target, bool area = false, bool setup = false)
{
    BattleCompositionChoice choice;
    choice.mode = mode;
    choice.playedRole = role;
    choice.targetRole = target;
    choice.area = area;
    choice.setup = setup;
    choice.attribute = 3;
    choice.skillId = 77;
    return choice;
}

TEST(BattleCompositionChoice, EachRulePicksItsCompositionsPartByPart)
{
    // The expected names show how a role number turns into a place: 0 gives 中, 1 gives 奥 and 2
    // gives 前, for the played role as well as the target. Choice(2, 1, 0) therefore puts parts 0
    // and 1 on "02_奥" and turns the target part "04_前" into "03_中".
    const struct {
        const char* what;
        BattleCompositionChoice choice;
        std::vector<PartSource> parts;
        std::vector<std::string> chosen;
        size_t reports;
    } cases[] = {
        {"attack keeps its start and output parts, the rest at the first target",
         Choice(1, 0, 2, true),
         {{"01_始"}, {"出力"}, {"other"}},
         {"01_始", "出力", "04_前"},
         0},
        {"attack output in a skill for one target is reported and kept",
         Choice(1, 1, 1),
         {{"出力"}, {"other"}},
         {"出力", "02_奥"},
         1},
        {"side-wide actor keeps part 0 and output, the rest at the first target",
         Choice(2, 3, 0),
         {{"other"}, {"出力"}, {"other2"}},
         {"other", "出力", "03_中"},
         1},
        {"own place for parts 0 and 1, then target parts and the all-rounder table",
         Choice(2, 1, 0),
         {{"other"}, {"other"}, {"04_前"}, {"other"}},
         {"02_奥", "02_奥", "03_中", "05_オールラウンダー_奥"},
         0},
        {"a supporter's other parts take the supporter table",
         Choice(0, 2, 0),
         {{"other"}, {"other"}, {"other"}},
         {"04_前", "04_前", "09_サポーター_奥"},
         0},
        {"an area skill's other parts take the whole side",
         Choice(2, 2, 1, true),
         {{"other"}, {"other"}, {"other"}, {"出力"}},
         {"04_前", "04_前", "12_サポーター_出力", "出力"},
         0},
        {"an area skill of another role takes the all-rounder whole side",
         Choice(2, 0, 1, true),
         {{"other"}, {"other"}, {"other"}},
         {"03_中", "03_中", "08_オールラウンダー_出力"},
         0},
        {"the set-up joins the own place and the colour for every later part",
         Choice(0, 0, 2, false, true),
         {{"other"}, {"other"}, {"出力"}, {"02_奥"}},
         {"03_中", "03_中", "03_中_赤", "03_中_赤"},
         0},
        {"a name the part lacks leaves its composition",
         Choice(1, 0, 0),
         {{"other", 0, false}},
         {"other"},
         0},
    };
    for (const auto& c : cases) {
        // A new recorder for each case, made before the call, keeps the reports of one case out of
        // the next one's count.
        ReportRecorder reports;
        std::vector<EsoFileData> parts;
        for (const PartSource& source : c.parts)
            parts.push_back(Part(source));
        // The call needs a flag to write to, but its result is left to the mirror test below.
        bool mirror = false;
        BattleAnime_ChooseCompositions(parts, c.choice, mirror);
        EXPECT_EQ(Chosen(parts), c.chosen) << c.what;
        EXPECT_EQ(reports.Count("全体"), c.reports) << c.what;
        if (c.reports) {
            EXPECT_EQ(reports.Count("Global ID：77"), 1u) << c.what;
        }
    }
}

TEST(BattleCompositionChoice, TheMirrorFlagComesFromThePartsEachRuleReads)
{
    // The flags are laid out so that reading the wrong part gives the wrong answer: in {0, 1, 0}
    // only part 1 can turn the flag on. The cases that keep the flag start from false with
    // mirrored parts, so copying from part 0 would show; starting from true alone would not tell
    // the two apart.
    const struct {
        const char* what;
        BattleCompositionChoice choice;
        std::vector<DWORD> mirrors;
        bool before;
        bool after;
    } cases[] = {
        {"attack reads part 1", Choice(1, 0, 0), {0, 1, 0}, false, true},
        {"attack with a single part keeps the flag", Choice(1, 0, 0), {1}, true, true},
        {"attack with a single part keeps a clear flag", Choice(1, 0, 0), {1}, false, false},
        {"side-wide reads the last part after the first", Choice(2, 3, 0), {1, 1, 0}, true, false},
        {"own place reads the last part after the second", Choice(2, 0, 0), {0, 0, 1}, false, true},
        {"own place with two parts keeps the flag", Choice(2, 0, 0), {1, 1}, false, false},
    };
    for (const auto& c : cases) {
        std::vector<EsoFileData> parts;
        for (const DWORD mirror : c.mirrors)
            parts.push_back(Part({"other", mirror}));
        bool mirror = c.before;
        BattleAnime_ChooseCompositions(parts, c.choice, mirror);
        EXPECT_EQ(mirror, c.after) << c.what;
    }
}

TEST(BattleEffectFileName, MotionsJoinTheCodeWithOrWithoutTheSeparator)
{
    // Both names end up with one underscore between code and motion, although the last argument
    // differs.
    char path[260];
    ASSERT_EQ(BattleAnime_EffectFileName("aa", BATTLE_MOTION_DEATH, path, sizeof path, true), S_OK);
    EXPECT_STREQ(path, "Info020\\aa_死亡.CD");
    ASSERT_EQ(BattleAnime_EffectFileName("001", BATTLE_MOTION_SETUP, path, sizeof path, false), S_OK);
    EXPECT_STREQ(path, "Info020\\001_セットアップ.CD");
    EXPECT_EQ(BattleAnime_EffectFileName(nullptr, BATTLE_MOTION_WAIT, path, sizeof path, true), E_INVALIDARG);
    EXPECT_EQ(BattleAnime_EffectFileName("aa", nullptr, path, sizeof path, true), E_INVALIDARG);
    // The folder "Info020\" alone takes 8 characters, so a size of 8 has no room left for the
    // code, the motion or the terminator.
    EXPECT_TRUE(FAILED(BattleAnime_EffectFileName("aa", BATTLE_MOTION_WAIT, path, 8, true)));
}

}  // namespace
