/*
 * Runs the two role-change tables entry by entry: the practices, which answer whether a condition
 * holds, and the requirements, which pick a member and a skill column for a role. A three-member
 * scene is built anew for each table row, altered through its cast, and then bound. Bind() copies
 * the slots into the request, and Work() derives the work record from that request, so Work() must
 * come after Bind(). Outcomes are read from the returned HRESULT and from the work record's
 * members and columns. The remaining tests call the hit point and column helpers directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Game/Ai/RoleChangeAI.h"
#include "support/BattleCast.h"
#include "support/ReportRecorder.h"

namespace {

constexpr DWORD kVanish = 0x10;
constexpr DWORD kAntiVanish = 0x08;

// Side A: member 0 at 60 of 100, member 1 at 90, member 2 at 30, each with 10
// mana. Row 1 holds: member 0 columns 0 (cost 3, material 100, force 50) and
// 1 (8, 300, 20), column 0 selected; member 1 column 0 (5, 200, 80);
// member 2 columns 1 (1, 50, 90), selected, and 2 (12, 900, 0), which its
// mana cannot pay.
struct Scene {
    Scene()
    {
        cast.Chara(0, 60);
        cast.Chara(1, 90);
        cast.Chara(2, 30);
        // The order of these calls matters twice. The column given last in a row is the selected
        // one, so member 0 gets column 1 before 0 and member 2 gets 2 before 1. The order also
        // fixes the index in cast.skills: index 2 is member 1's skill of cost 5, which the vanish
        // case relies on.
        cast.Give(0, 1, 1, ValuedSkill(8, 300, 20));
        cast.Give(0, 1, 0, ValuedSkill(3, 100, 50));
        cast.Give(1, 1, 0, ValuedSkill(5, 200, 80));
        cast.Give(2, 1, 2, ValuedSkill(12, 900, 0));
        cast.Give(2, 1, 1, ValuedSkill(1, 50, 90));
    }
    void Bind()
    {
        side = cast.Side(0, true);
        for (int m = 0; m < 3; ++m) {
            // Ten mana pays for the costs 8, 3, 5 and 1 but not for 12, which keeps member 2's
            // column 2 unusable.
            cast.flows[m].AddMana(10);
            request.sideA.slots[m] = side.slots[m];
        }
    }
    // Gives each role its own number in roleOrder, then takes the current members from the
    // request, which has to be bound by then.
    CRoleChangeWork Work() const
    {
        CRoleChangeWork work;
        for (int role = 0; role < 3; ++role)
            work.roleOrder[role] = role;
        FillCurrentMembers(&request, &work);
        return work;
    }

    BattleCast cast;
    CFlowSide side;
    CRoleChangeRequest request;
};

class RoleChangeProcTest : public ::testing::Test {
protected:
    // A scene of its own for each case of a table.
    Scene& Fresh()
    {
        // Assigning destroys the previous scene, so a reference kept from an earlier Fresh() must
        // not be used after this.
        scene = std::make_unique<Scene>();
        return *scene;
    }

    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
    ReportRecorder reports;
};

TEST_F(RoleChangeProcTest, Practices)
{
    // Rows sit in pairs around a limit. The maximum is 100, so hit points equal the rate: with
    // {40, 60, 60}, procedure 1 compares the highest rate, 60, and holds for 50 but not for 61,
    // while procedure 3 compares the lowest, 40, and holds for 40 but not for 50. In {0, 60, 0}
    // two members are dead, which procedures 5 and 6 count. The last row, -5, shows that the DWORD
    // parameter is read as signed.
    const struct {
        int procedure;
        int parameter;
        int hp[3];
        int turn, limit;
        bool holds;
    } cases[] = {
        {0, 0, {40, 60, 60}, 0, 100, true},     {1, 50, {40, 60, 60}, 0, 100, true},
        {1, 61, {40, 60, 60}, 0, 100, false},   {2, 60, {40, 60, 60}, 0, 100, true},
        {2, 59, {40, 60, 60}, 0, 100, false},   {3, 50, {40, 60, 60}, 0, 100, false},
        {3, 40, {40, 60, 60}, 0, 100, true},    {4, 40, {40, 60, 60}, 0, 100, true},
        {4, 39, {40, 60, 60}, 0, 100, false},   {5, 0, {40, 60, 60}, 0, 100, true},
        {5, 2, {0, 60, 0}, 0, 100, true},       {5, 3, {0, 60, 0}, 0, 100, false},
        {6, 1, {0, 60, 0}, 0, 100, false},      {6, 2, {0, 60, 0}, 0, 100, true},
        {7, 4, {50, 50, 50}, 4, 100, true},     {7, 3, {50, 50, 50}, 4, 100, false},
        {7, 100, {50, 50, 50}, 100, 100, false}, {8, 4, {50, 50, 50}, 5, 100, true},
        {8, 6, {50, 50, 50}, 5, 100, false},    {8, 0, {50, 50, 50}, 100, 100, false},
        {9, 4, {50, 50, 50}, 5, 100, false},    {9, 5, {50, 50, 50}, 5, 100, true},
        {9, 0, {50, 50, 50}, 100, 100, true},   {10, 0, {50, 50, 50}, 5, 20, true},
        {10, 0, {50, 50, 50}, 5, 100, false},   {10, 0, {50, 50, 50}, 100, 20, false},
        {11, 0, {50, 50, 50}, 5, 100, true},    {11, 0, {50, 50, 50}, 19, 20, true},
        {11, 0, {50, 50, 50}, 20, 20, false},   {11, 0, {50, 50, 50}, -1, 20, true},
        {1, -5, {0, 0, 0}, 0, 100, true},
    };
    for (const auto& c : cases) {
        Scene& s = Fresh();
        for (int m = 0; m < 3; ++m)
            s.cast.charas[m].hp = c.hp[m];
        s.Bind();
        s.request.turnCounter = c.turn;
        s.request.turnLimit = c.limit;
        // Not taken from Scene::Work(), which would fill in the current members beforehand and
        // hide whether the practice did so.
        CRoleChangeWork work;
        const HRESULT hr =
            g_RoleChangePractices[c.procedure](&work, static_cast<DWORD>(c.parameter), &s.request, 0, nullptr);
        EXPECT_EQ(hr, c.holds ? S_OK : S_FALSE) << c.procedure << " p " << c.parameter << " T " << c.turn;
        EXPECT_EQ(work.currentMembers[1], c.holds ? 1 : -1) << c.procedure;
        // With the check-only argument at 1 the answer is S_OK even for rows whose condition has
        // just failed.
        EXPECT_EQ(g_RoleChangePractices[c.procedure](&work, 0, &s.request, 1, nullptr), S_OK);
    }
}

// Member 1 has 5 hit points and a maximum of 0, so it yields no rate. That leaves 60 from member 0
// and 30 from member 2.
TEST_F(RoleChangeProcTest, HitPointRatesOfASideOverlookAMaximumOf0)
{
    scene->cast.Chara(1, 5, 0);
    scene->Bind();
    RoleChangeSide& side = scene->request.sideA;
    EXPECT_EQ(GetMaxHPRate(side), 60);
    EXPECT_EQ(GetMinHPRate(side), 30);
    // An all-rounder side is judged by slot 0 alone, so the 30 of member 2 drops out and the
    // lowest rate becomes 60.
    side.allRounder = 1;
    EXPECT_EQ(GetMinHPRate(side), 60);
    // Now the only character counted has no maximum. The rate falls back to 0, yet with 5 hit
    // points it is not dead.
    side.slots[0] = scene->side.slots[1];
    EXPECT_EQ(GetMaxHPRate(side), 0);
    EXPECT_EQ(CountDeadMembers(side), 0u);
}

TEST_F(RoleChangeProcTest, RequirementsForRole1)
{
    // Each row calls one procedure for role 1, after an optional change to the cast. A member and
    // column of -1 mean that nobody was found. Example for procedure 8: with skill choice the
    // payable costs are 3, 8, 5 and 1, so member 0 wins with column 1; without it only the
    // selected 3, 5 and 1 compete and member 1 wins with column 0.
    const struct {
        const char* name;
        int procedure;
        int parameter;
        BYTE skillChoice;
        std::function<void(BattleCast&)> change;
        int member, column;
    } cases[] = {
        {"0: the role's own member first", 0, 0, 0, nullptr, 1, 0},
        {"0: a candidate's column comes from the row it holds now", 0, 0, 0,
         [](BattleCast& c) {
             c.charas[1].hp = 0;
             // Giving a skill in row 2 also makes that the current row of member 2, so the
             // expected column 2 differs from the column 1 it has selected in row 1.
             c.Give(2, 2, 2, ValuedSkill(0, 0, 0));
         },
         2, 2},
        {"1: its own member, no column", 1, 0, 1, nullptr, 1, -1},
        {"2: highest hit points", 2, 0, 0, nullptr, 1, 0},
        {"2: the lower role number keeps a tie", 2, 0, 0, [](BattleCast& c) { c.charas[0].hp = 90; }, 0, 0},
        {"2: a selected skill that cannot be paid is passed over", 2, 0, 0,
         [](BattleCast& c) { c.Give(1, 1, 2, ValuedSkill(11, 0, 0)); }, 0, 0},
        {"2: nor one without uses", 2, 0, 0, [](BattleCast& c) { c.charas[1].godBeast.slots[1][0].uses = 0; }, 0, 0},
        {"2: nor a member without a maximum", 2, 0, 0, [](BattleCast& c) { c.charas[1].maxHP = 0; }, 0, 0},
        {"3: lowest hit points", 3, 0, 0, nullptr, 2, 1},
        {"4: first at 70 % or more", 4, 70, 0, nullptr, 1, 0},
        {"5: first at 50 % or less", 5, 50, 0, nullptr, 2, 1},
        {"6: first at 60 hit points or more", 6, 60, 0, nullptr, 0, 0},
        {"7: nobody at 10 or less", 7, 10, 0, nullptr, -1, -1},
        {"7: a negative parameter is signed", 7, -1, 0, nullptr, -1, -1},
        {"8: highest cost over every usable column", 8, 0, 1, nullptr, 0, 1},
        {"8: only the selected columns without skill choice", 8, 0, 0, nullptr, 1, 0},
        {"8: nobody when every usable skill costs 0", 8, 0, 1,
         [](BattleCast& c) {
             // The 12 is left as it is to show that an unpayable skill does not count as a
             // positive cost; the remaining ones become 0.
             for (CSkillInfo& skill : c.skills)
                 skill.cost = skill.cost == 12 ? 12 : 0;
         },
         -1, -1},
        {"9: lowest cost", 9, 0, 1, nullptr, 2, 1},
        {"10: highest material", 10, 0, 1, nullptr, 0, 1},
        {"11: lowest material", 11, 0, 1, nullptr, 2, 1},
        {"12: highest force", 12, 0, 1, nullptr, 2, 1},
        {"13: lowest force", 13, 0, 1, nullptr, 0, 1},
        {"27: the first with a vanish skill", 27, 0, 0,
         [](BattleCast& c) { c.skills[2].flags = kVanish; }, 1, 0},
        {"28: nobody with an anti-vanish skill", 28, 0, 0, nullptr, -1, -1},
        {"28: found in the member's own row", 28, 0, 0,
         [](BattleCast& c) { c.Give(0, 0, 1, ValuedSkill(0, 0, 0, kAntiVanish)); }, 0, 1},
    };
    for (const auto& c : cases) {
        Scene& s = Fresh();
        if (c.change)
            c.change(s.cast);
        s.Bind();
        s.request.skillChoice = c.skillChoice;
        CRoleChangeWork work = s.Work();
        EXPECT_EQ(g_RoleChangeRequirements[c.procedure](&work, 1, static_cast<DWORD>(c.parameter), &s.request, 0,
                                                        nullptr),
                  S_OK)
            << c.name;
        EXPECT_EQ(work.newMembers[1], c.member) << c.name;
        EXPECT_EQ(work.skillColumns[1], c.column) << c.name;
        // Of the three roles one is assigned on success, leaving two open; a search without a
        // result leaves the three open.
        EXPECT_EQ(work.CountUnassigned(), c.member == -1 ? 3 : 2) << c.name;
    }
}

TEST_F(RoleChangeProcTest, RequirementsOnAnAllRounderOnlyChooseTheColumn)
{
    // Role 1 keeps member 1 in each row, and the column is sought on the character in slot 0,
    // whose costs are 3 and 8. Procedure 9, lowest cost, is the one row expecting column 0. At 0
    // hit points procedure 2 finds no column, while procedure 3 still does.
    const struct {
        int procedure;
        int hp;
        int column;
    } cases[] = {
        {0, 60, 1}, {1, 60, -1}, {2, 60, 1}, {2, 0, -1}, {3, 0, 1}, {4, 60, 1}, {7, 60, 1},
        {8, 60, 1}, {9, 60, 0},  {10, 60, 1}, {13, 60, 1}, {27, 60, 1}, {28, 60, 1},
    };
    for (const auto& c : cases) {
        Scene& s = Fresh();
        s.cast.charas[0].hp = c.hp;
        s.Bind();
        s.request.sideA.allRounder = 1;
        s.request.skillChoice = 1;
        CRoleChangeWork work = s.Work();
        EXPECT_EQ(g_RoleChangeRequirements[c.procedure](&work, 1, 0, &s.request, 0, nullptr), S_OK) << c.procedure;
        EXPECT_EQ(work.newMembers[1], 1) << c.procedure;
        EXPECT_EQ(work.skillColumns[1], c.column) << c.procedure;
    }
}

TEST_F(RoleChangeProcTest, UnimplementedRequirementsAndCheckOnly)
{
    scene->Bind();
    for (int procedure = 0; procedure < static_cast<int>(ROLE_CHANGE_REQUIREMENT_COUNT); ++procedure) {
        CRoleChangeWork work = scene->Work();
        const bool missing = (procedure >= 14 && procedure <= 26) || procedure >= 29;
        EXPECT_EQ(g_RoleChangeRequirements[procedure](&work, 1, 0, &scene->request, 0, nullptr),
                  missing ? E_NOTIMPL : S_OK)
            << procedure;
        // A fresh record, since the call above may already have assigned role 1. Check-only
        // answers S_OK for the unimplemented numbers too and assigns nobody.
        CRoleChangeWork untouched = scene->Work();
        EXPECT_EQ(g_RoleChangeRequirements[procedure](&untouched, 1, 0, &scene->request, 1, nullptr), S_OK)
            << procedure;
        EXPECT_EQ(untouched.CountUnassigned(), 3) << procedure;
    }
}

TEST_F(RoleChangeProcTest, ASlotWithUsesButNoSkillIsUnusable)
{
    // Claims three uses for any slot while no skill has been given, a mismatch that the column
    // check has to catch by itself.
    class UsesWithoutSkill : public CCharaInfo {
    public:
        int GetSlotUses(int, int) const override { return 3; }
    };
    UsesWithoutSkill character;
    character.godBeast.id = 1;
    // Counted beforehand, so that just the one error from IsColumnUsable is measured. ChooseColumn
    // runs after the comparison and cannot disturb it.
    const size_t errors = reports.Count("error");
    EXPECT_FALSE(IsColumnUsable(&character, 0, 0));
    EXPECT_EQ(reports.Count("error"), errors + 1);
    EXPECT_EQ(ChooseColumn(1, 0, &character), -1);
    EXPECT_EQ(GetSlotSkill(nullptr, 0, 0), nullptr);
}

}  // namespace
