/*
 * Checks how a screen request gathers the characters it is opened for, either from the global
 * roster by a will and an id mask or by pushing them one at a time. PushCharaInfoByMask works on
 * g_SLGUnitCtrl, so the roster must be built before the call. It is emptied after each test so
 * that no characters carry over.
 */
#include "Game/scrpart/ExclScreenCall.h"

#include <gtest/gtest.h>

#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "support/GameDataGlobals.h"

namespace {

class ExclScreenCallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SkillRow skill;
        skill.globalId = 71;
        skill.localId = 1;
        skill.type = 1;
        // The 2 matches the god beast id that MakeRoster gives to learners. The others get 0, for
        // which no skill is found.
        globals.SetSkills(2, {skill}, {{1, 1}});
    }
    void TearDown() override { g_SLGUnitCtrl.Clear(); }

    // A roster of the ids; those in `learners` have the god beast whose will 1 grants a skill.
    void MakeRoster(const std::vector<DWORD>& ids, const std::vector<DWORD>& learners)
    {
        g_SLGUnitCtrl.Clear();
        for (const DWORD id : ids) {
            CSLGCharacter* const character = new CSLGCharacter;
            character->id = id;
            character->godBeast.id = std::count(learners.begin(), learners.end(), id) ? 2 : 0;
            g_SLGUnitCtrl.AddChara(false, character, nullptr);
        }
    }

    GameDataGlobals globals;
};

TEST_F(ExclScreenCallTest, TheMaskTakesLearnersByIdBit)
{
    std::vector<DWORD> sixteen;
    for (DWORD id = 1; id <= 16; ++id)
        sixteen.push_back(id);
    struct Case {
        const char* what;
        std::vector<DWORD> ids;
        std::vector<DWORD> learners;
        int will;
        int mask;
        std::vector<DWORD> taken;
    };
    // Id n is selected by bit n - 1, so 1 << 2 takes id 3. 0x7FFFFFFF covers ids 1 to 31 and
    // leaves out 40 and 0, while -1 takes learners whatever their id. The count stops at fourteen
    // even when more qualify.
    const Case cases[] = {
        {"every id", {1, 2, 3}, {1, 3}, 1, -1, {1, 3}},
        {"the bit of id 3", {1, 2, 3}, {1, 3}, 1, 1 << 2, {3}},
        {"id 40 only with every id", {40, 2}, {40, 2}, 1, 0x7FFFFFFF, {2}},
        {"id 40 with every id", {40, 2}, {40, 2}, 1, -1, {40, 2}},
        {"id 0 never by bit", {0}, {0}, 1, 0x7FFFFFFF, {}},
        {"a will without a skill", {1}, {1}, 2, -1, {}},
        {"nobody can learn", {1, 2}, {}, 1, -1, {}},
        {"at most fourteen", sixteen, sixteen, 1, -1,
         std::vector<DWORD>(sixteen.begin(), sixteen.begin() + 14)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeRoster(c.ids, c.learners);
        CExclScreenCall request;
        // Kind and current start with values a successful call overwrites. When nobody is taken
        // they must still be STATUS and 3, which shows that the request was left alone.
        request.kind = EXCL_SCREEN_STATUS;
        request.current = 3;
        const int result = request.PushCharaInfoByMask(c.will, c.mask);
        std::vector<DWORD> taken;
        for (const IBaseCharaInfo* character : request.characters)
            taken.push_back(character->GetId());
        EXPECT_EQ(taken, c.taken);
        // The result says whether anyone was taken, not how many: two learners also give 1.
        EXPECT_EQ(result, c.taken.empty() ? 0 : 1);
        EXPECT_EQ(request.kind, c.taken.empty() ? EXCL_SCREEN_STATUS : EXCL_SCREEN_SKILL);
        EXPECT_EQ(request.mode, c.taken.empty() ? 0 : EXCL_MODE_LEARN_WILL);
        EXPECT_EQ(request.current, c.taken.empty() ? 3 : 0);
        EXPECT_EQ(request.will, c.taken.empty() ? 0 : c.will);
    }
}

TEST_F(ExclScreenCallTest, AnIndexPastTheEndGivesTheLastCharacter)
{
    CExclScreenCall request;
    EXPECT_EQ(request.openKind, EXCL_SCREEN_CLOSE);
    // On an empty request even index 0 gives null; the fallback to the last character needs at
    // least one.
    EXPECT_EQ(request.GetCharaInfo(0), nullptr);
    CSLGCharacter a;
    CSLGCharacter b;
    ASSERT_EQ(request.PushCharaInfo(&a), S_OK);
    ASSERT_EQ(request.PushCharaInfo(&b), S_OK);
    EXPECT_EQ(request.PushCharaInfo(nullptr), E_INVALIDARG);
    EXPECT_EQ(request.GetCharaInfo(0), &a);
    // Index 7 of two characters gives the second, which also shows that the refused null was not
    // added.
    EXPECT_EQ(request.GetCharaInfo(7), &b);
    request.kind = 3;
    request.Init();
    EXPECT_TRUE(request.characters.empty());
    EXPECT_EQ(request.kind, 0);
    EXPECT_EQ(request.openKind, EXCL_SCREEN_CLOSE);
}

}  // namespace
