/*
 * Tests the scripted map events: how they are registered, how their conditions are judged, and how
 * fired ones queue up and are withdrawn. Small builders make bare events for calling the checks
 * directly, while Register puts an event into a list of the global stack. A list check that finds
 * a condition met links a copy into the wait stack and leaves the registration in its list; both
 * are found under the same pair of names. A met check gives a positive number, an unmet one 0, and
 * -1 tells of an error. The fixture empties the stack before and after a test.
 */
#include "Game/slgpart/slgctrl/SLGEventCtrl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Game/slgpart/slgctrl/SLGEventChecks.h"
#include "Lib/app/GameResult.h"
#include "support/FailingNew.h"
#include "support/StrategyMapTest.h"

namespace {

using namespace SLGEventChecks;

constexpr DWORD kAll = SLG_COMBINE_ALL;
constexpr DWORD kAny = SLG_COMBINE_ANY;
constexpr DWORD kFirst = SLG_COMBINE_FIRST;
constexpr DWORD kAlways = SLG_COMBINE_ALWAYS;
constexpr DWORD kEq = SLG_COMPARE_EQUAL;
constexpr DWORD kGe = SLG_COMPARE_GREATER_EQUAL;

SSLGEventFactor Factor(DWORD kind, DWORD value = 0)
{
    SSLGEventFactor factor;
    factor.kind = kind;
    factor.value = value;
    return factor;
}

// Makes a factor that owns a copy of the text. Its value holds the length without the closing
// zero, while the buffer has one byte more for it: "hero" gives value 4 and five bytes.
SSLGEventFactor Named(DWORD kind, const std::string& text)
{
    SSLGEventFactor factor = Factor(kind, static_cast<DWORD>(text.size()));
    factor.text.reset(new char[text.size() + 1]);
    std::memcpy(factor.text.get(), text.c_str(), text.size() + 1);
    return factor;
}

// Builds factors from pairs of kind and text. The SLG_FACTOR_NAMED bit decides whether the text is
// kept as a name or read as a decimal number. The "0" put in front turns an empty text into 0
// where stoul would throw, and it does no harm to "21", since "021" is still 21 in base ten.
std::vector<SSLGEventFactor> Factors(std::initializer_list<std::pair<DWORD, std::string>> list)
{
    std::vector<SSLGEventFactor> factors;
    for (const auto& [kind, text] : list)
        factors.push_back((kind & SLG_FACTOR_NAMED) ? Named(kind, text) : Factor(kind, std::stoul("0" + text)));
    return factors;
}

// An event as registered, for the checks alone.
std::unique_ptr<SSLGEventStackInf> Event(DWORD trigger, DWORD condition, SSLGEventFactor compare,
                                         std::vector<SSLGEventFactor> elements = {})
{
    auto event = std::make_unique<SSLGEventStackInf>();
    event->trigger = trigger;
    event->condition = condition;
    event->compare = std::move(compare);
    event->elementCount = static_cast<int>(elements.size());
    // Without elements this is an array of length zero and not a null pointer, so elementCount is
    // what tells that the event is empty.
    event->elements.reset(new SSLGEventFactor[elements.size()]);
    for (size_t i = 0; i < elements.size(); ++i)
        event->elements[i] = std::move(elements[i]);
    return event;
}

class SLGEventCtrlTest : public StrategyMapTest {
protected:
    void SetUp() override
    {
        StrategyMapTest::SetUp();
        g_SLGEventStack.FreeAll();
        ASSERT_EQ(LoadMap(MapDesc::WithPlaces(3).Link(0, 1).Link(1, 2)), S_OK);
        ASSERT_EQ(g_SLGUnitCtrl.MakeUnit("hero", false, &Place(0), nullptr, 0, 0, 47, nullptr, nullptr, nullptr, 0,
                                         &hero),
                  S_OK);
        ASSERT_EQ(g_SLGUnitCtrl.MakeUnit("foe", true, &Place(1), nullptr, 0, 0, 4, nullptr, nullptr, nullptr, 0, &foe),
                  S_OK);
        heroChara = AddChara(hero, 0, "Aki", 11, 80, 100);
        foeChara = AddChara(foe, 0, "Oni", 21, 30, 60);
    }
    void TearDown() override
    {
        g_SLGEventStack.FreeAll();
        StrategyMapTest::TearDown();
    }
    static CSLGCharacter* AddChara(CSLGUnit* unit, UINT slot, const char* name, DWORD id, int hp, int maxHp)
    {
        CSLGCharacter* const chara = CharaIn(unit, slot, hp, maxHp, name);
        chara->SetId(id);
        return chara;
    }
    // Sends an event through SLGEventStackRegistory. The factors come in by const reference and
    // can serve several registrations, as in the tests on fired copies; an empty list goes in as a
    // null pointer with count 0.
    static HRESULT Register(DWORD trigger, DWORD condition, const SSLGEventFactor& compare,
                            const std::vector<SSLGEventFactor>& elements, const char* a, const char* b)
    {
        return SLGEventStackRegistory(trigger, condition, compare, static_cast<int>(elements.size()),
                                      elements.empty() ? nullptr : elements.data(), a, b);
    }

    CSLGUnit* hero = nullptr;
    CSLGUnit* foe = nullptr;
    CSLGCharacter* heroChara = nullptr;
    CSLGCharacter* foeChara = nullptr;
};

TEST(SLGEventConditions, ArrowAndCompound)
{
    // The reference value is 5 throughout. First looks at the leading value alone, so {5, 6, 7}
    // holds and {6, 5, 5} does not, and always holds even where no value fits.
    const struct {
        DWORD condition;
        std::vector<int> values;
        int expected;
    } cases[] = {
        {kAll | kEq, {5, 5, 6}, 0},
        {kAll | kEq, {5, 5, 5}, 1},
        {kAny | kEq, {5, 6, 7}, 1},
        {kAny | kEq, {4, 6, 7}, 0},
        {kFirst | kEq, {5, 6, 7}, 1},
        {kFirst | kEq, {6, 5, 5}, 0},
        {kAlways | kEq, {1, 2}, 1},
        // Without all or any, the last value tested decides.
        {0 | kEq, {5, 6}, 0},
        {0 | kEq, {6, 5}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSLGEventStack::IsCompound(c.condition, 5, static_cast<int>(c.values.size()), c.values.data()),
                  c.expected)
            << std::hex << c.condition;
    EXPECT_EQ(CSLGEventStack::IsCompound(kAll | kEq, 5, 0, nullptr), -1);

    // The current value is the left side: less with 4 asks whether 4 < 5. The always bit wins over
    // the comparison beside it, which 9 would fail. A current value of -1 is not greater than 5,
    // so the comparison has to be signed. 0x40 matches no comparison and gives the error -1.
    const struct {
        DWORD arrow;
        int current;
        int expected;
    } arrows[] = {
        {SLG_COMPARE_ALWAYS | SLG_COMPARE_LESS, 9, 1}, {SLG_COMPARE_LESS, 4, 1},        {SLG_COMPARE_LESS, 5, 0},
        {SLG_COMPARE_LESS_EQUAL, 5, 1},                {SLG_COMPARE_EQUAL, 4, 0},       {kGe, 5, 1},
        {SLG_COMPARE_GREATER, 5, 0},                   {SLG_COMPARE_GREATER, -1, 0},    {0x40, 5, -1},
    };
    for (const auto& c : arrows)
        EXPECT_EQ(CSLGEventStack::IsArrowCheck(c.arrow, 5, c.current), c.expected) << c.arrow << " " << c.current;
}

TEST_F(SLGEventCtrlTest, ChecksOfTheITList)
{
    // Two different numbers keep the checks apart: the mission check reads 3 and the total check
    // 10. Both are tested at their value and one above it, the edge of greater-or-equal.
    g_SLGCtrl.SetIT(3, 10);
    g_SLGCtrl.SetMana(0, 200, 0);
    heroChara->SetValue7(70);
    foeChara->SetValue7(20);
    hero->SetIP(500);
    const auto it = [](DWORD trigger, DWORD value) {
        return ChackEvent_IT(Event(SLG_EVENT_IT | trigger, kFirst | kGe, Factor(SLG_FACTOR_NUMBER, value)).get());
    };
    EXPECT_EQ(it(SLG_CHECK_IT_MISSION, 3), 1);
    EXPECT_EQ(it(SLG_CHECK_IT_MISSION, 4), 0);
    EXPECT_EQ(it(SLG_CHECK_IT_TOTAL, 10), 1);
    EXPECT_EQ(it(SLG_CHECK_IT_TOTAL, 11), 0);

    EXPECT_EQ(ChackEvent_IT_Mana(Event(SLG_EVENT_IT, kFirst | kGe, Factor(0, 200)).get()), 1);
    EXPECT_EQ(ChackEvent_IT_Mana(Event(SLG_EVENT_IT, kFirst | kGe, Factor(SLG_FACTOR_NUMBER, 201)).get()), 0);
    // A name in place of a number is not met even though the always bit would let a number
    // through.
    EXPECT_EQ(ChackEvent_IT_Mana(Event(SLG_EVENT_IT, kFirst | SLG_COMPARE_ALWAYS, Named(SLG_FACTOR_UNIT_NAME, "hero")).get()),
              0);

    // Affection of a unit's characters and of a named character: 70 and 20.
    EXPECT_EQ(ChackEvent_IT_Love(Event(SLG_EVENT_IT, kAll | kGe, Factor(SLG_FACTOR_NUMBER, 20),
                                       Factors({{SLG_FACTOR_UNIT_NAME, "hero"}, {SLG_FACTOR_CHARA_NAME, "Oni"}}))
                                     .get()),
              1);
    EXPECT_EQ(ChackEvent_IT_Love(Event(SLG_EVENT_IT, kAll | kGe, Factor(SLG_FACTOR_NUMBER, 21),
                                       Factors({{SLG_FACTOR_UNIT_NAME, "hero"}, {SLG_FACTOR_CHARA_NUMBER, "21"}}))
                                     .get()),
              0);
    // A character that cannot be found is an error, even with a limit of 0.
    EXPECT_EQ(ChackEvent_IT_Love(Event(SLG_EVENT_IT, kAll | kGe, Factor(SLG_FACTOR_NUMBER, 0),
                                       Factors({{SLG_FACTOR_CHARA_NAME, "nobody"}}))
                                     .get()),
              -1);

    // IP 500 on a place of cost 1000 is 50 %.
    const auto ip = [](DWORD value) {
        return ChackEvent_IT_IP(Event(SLG_EVENT_IT, kAll | kEq, Factor(SLG_FACTOR_NUMBER, value),
                                      Factors({{SLG_FACTOR_CHARA_NUMBER, "11"}}))
                                    .get());
    };
    EXPECT_EQ(ip(50), 1);
    EXPECT_EQ(ip(51), 0);
    // A place that costs nothing counts as a full gauge.
    Place(0).data->baseCost = 0;
    EXPECT_EQ(ip(100), 1);
}

TEST_F(SLGEventCtrlTest, ChecksOfTheAfterBattleCounts)
{
    // 80 % and 50 %; a character without maximum counts as 0 % instead of dividing by zero.
    const auto hp = [](DWORD condition, DWORD value, std::vector<SSLGEventFactor> elements) {
        return CheckEvent_HP(Event(SLG_EVENT_AFTER_BATTLE, condition, Factor(SLG_FACTOR_NUMBER, value),
                                   std::move(elements))
                                 .get());
    };
    EXPECT_EQ(hp(kAll | kGe, 50, Factors({{SLG_FACTOR_UNIT_NAME, "hero"}, {SLG_FACTOR_UNIT_NAME, "foe"}})), 1);
    EXPECT_EQ(hp(kAll | kGe, 51, Factors({{SLG_FACTOR_UNIT_NAME, "hero"}, {SLG_FACTOR_UNIT_NAME, "foe"}})), 0);
    foeChara->SetMaxHP(0);
    EXPECT_EQ(hp(kAll | kEq, 0, Factors({{SLG_FACTOR_CHARA_NAME, "Oni"}})), 1);

    // The two counts are separate. One enemy unit is on the map, and the remaining check finds 1
    // although three count as defeated.
    g_SLGCtrl.defeatCount = 3;
    EXPECT_EQ(CheckEvent_Remaining(Event(SLG_EVENT_AFTER_BATTLE, kFirst | kEq, Factor(SLG_FACTOR_NUMBER, 1)).get()), 1);
    EXPECT_EQ(CheckEvent_Defeating(Event(SLG_EVENT_AFTER_BATTLE, kFirst | kGe, Factor(SLG_FACTOR_NUMBER, 3)).get()), 1);
    EXPECT_EQ(CheckEvent_Defeating(Event(SLG_EVENT_AFTER_BATTLE, kFirst | kGe, Factor(SLG_FACTOR_NUMBER, 4)).get()), 0);
    EXPECT_EQ(CheckEvent_HP(nullptr), -1);
}

TEST_F(SLGEventCtrlTest, ContactMatchesTheUnitThenThePlace)
{
    // The compare factor says which unit must be meant, and the elements say what must be found at
    // the place. The hero stands on P0 and the foe on P1 in all cases.
    struct Case {
        const char* what;
        SSLGEventFactor compare;
        std::vector<SSLGEventFactor> elements;
        const CSLGUnit* unit;
        int place;
        int expected;
    };
    // A side factor asks who stands on the place, not whose unit is passed in: the hero with P1
    // gives 0 because no player is there. A name that fits no unit is merely not met, while an
    // event without elements is the error -1.
    Case cases[] = {
        {"the unit by name, its place", Named(SLG_FACTOR_UNIT_NAME, "hero"), Factors({{SLG_FACTOR_PLACE_NAME, "P0"}}),
         hero, 0, 1},
        {"a place factor that names another place", Named(SLG_FACTOR_UNIT_NAME, "hero"),
         Factors({{SLG_FACTOR_PLACE_NAME, "P2"}}), hero, 0, 0},
        {"another unit", Named(SLG_FACTOR_UNIT_NAME, "hero"), Factors({{SLG_FACTOR_PLACE_NAME, "P1"}}), foe, 1, 0},
        {"the unit by its character", Named(SLG_FACTOR_CHARA_NAME, "Oni"), Factors({{SLG_FACTOR_ENEMY_SIDE, ""}}), foe,
         1, 1},
        {"the player side on a place without players", Factor(SLG_FACTOR_PLAYER_SIDE),
         Factors({{SLG_FACTOR_ENEMY_SIDE, ""}}), hero, 1, 0},
        {"the enemy side where enemies stand", Factor(SLG_FACTOR_ENEMY_SIDE), Factors({{SLG_FACTOR_ENEMY_SIDE, ""}}),
         foe, 1, 1},
        {"an element of a kind past the contact kinds", Factor(SLG_FACTOR_ENEMY_SIDE), Factors({{0x200, ""}}), foe, 1,
         0},
        {"no element", Factor(SLG_FACTOR_ENEMY_SIDE), {}, foe, 1, -1},
        {"a unit that does not exist", Named(SLG_FACTOR_UNIT_NAME, "ghost"), Factors({{SLG_FACTOR_ENEMY_SIDE, ""}}),
         foe, 1, 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto event = Event(SLG_EVENT_MOVE | SLG_CHECK_CONTACT, kAll | SLG_COMPARE_ALWAYS, std::move(c.compare),
                                 std::move(c.elements));
        EXPECT_EQ(ChackEvent_Contact_Unit(event.get(), c.unit, &Place(c.place)), c.expected);
    }
}

TEST_F(SLGEventCtrlTest, MoveAndAfterMoveListsFireOnContact)
{
    // The hero moving onto the foe's place: both sides stand there for the check.
    ASSERT_EQ(Register(SLG_EVENT_MOVE | SLG_CHECK_CONTACT, kAll | SLG_COMPARE_ALWAYS, Factor(SLG_FACTOR_PLAYER_SIDE),
                       Factors({{SLG_FACTOR_ENEMY_SIDE, ""}, {SLG_FACTOR_PLACE_NAME, "P1"}}), "meet", "x"),
              S_OK);
    // Refused for its element, which is the one difference from the next call; that one names a
    // character the foe has.
    ASSERT_EQ(Register(SLG_EVENT_AFTER_MOVE | SLG_CHECK_CONTACT, kAny | SLG_COMPARE_ALWAYS,
                       Named(SLG_FACTOR_UNIT_NAME, "hero"), Factors({{SLG_FACTOR_UNIT_NUMBER, "1"}}), "arrive", "x"),
              E_FAIL);
    ASSERT_EQ(Register(SLG_EVENT_AFTER_MOVE | SLG_CHECK_CONTACT, kAny | SLG_COMPARE_ALWAYS,
                       Named(SLG_FACTOR_UNIT_NAME, "hero"), Factors({{SLG_FACTOR_CHARA_NUMBER, "21"}}), "arrive", "x"),
              S_OK);
    // The hero is put on the place just for the check and taken off again whether or not an event
    // fires, hence a count of 0 after both calls. P2 has no enemy, so "meet" fails there on its
    // first element.
    EXPECT_EQ(g_SLGEventStack.CheckMoveList(hero, &Place(2)), 0);
    EXPECT_EQ(Place(2).GetPlayerUnitCount(), 0);
    EXPECT_EQ(g_SLGEventStack.CheckMoveList(hero, &Place(1)), 1);
    EXPECT_EQ(Place(1).GetPlayerUnitCount(), 0);
    // The result is the number of events waiting, not of those newly fired: "meet" is still in the
    // wait stack and "arrive" makes two. The newer one stands behind the older.
    EXPECT_EQ(g_SLGEventStack.CheckAfterMoveList(0, hero, &Place(1)), 2);
    EXPECT_STREQ(g_SLGEventStack.GetWaitStack()->key, "meet@x");
    EXPECT_STREQ(g_SLGEventStack.GetWaitStack()->next->key, "arrive@x");
}

TEST_F(SLGEventCtrlTest, AfterBattleChecksTheBattleUnits)
{
    const auto contact = [&](std::vector<SSLGEventFactor> elements, const CSLGUnit* player, const CSLGUnit* enemy) {
        return CheckEvent_BattleContact(Event(SLG_EVENT_AFTER_BATTLE | SLG_CHECK_CONTACT, kAll | SLG_COMPARE_ALWAYS,
                                              Factor(0), std::move(elements))
                                            .get(),
                                        player, enemy, &Place(1));
    };
    // Both sides of the battle must be covered by the elements, so naming the hero alone gives 0
    // although it fought. An empty element list is 0 here, where the contact check for moves
    // answers -1.
    EXPECT_EQ(contact(Factors({{SLG_FACTOR_UNIT_NAME, "hero"}, {SLG_FACTOR_CHARA_NAME, "Oni"}}), hero, foe), 1);
    EXPECT_EQ(contact(Factors({{SLG_FACTOR_UNIT_NAME, "hero"}}), hero, foe), 0);
    EXPECT_EQ(contact(Factors({{SLG_FACTOR_PLAYER_SIDE, ""}}), nullptr, nullptr), 0);
    EXPECT_EQ(contact({}, hero, foe), 0);

    // The survivor must be the compare factor's; the elements must have lost.
    const auto result = [&](DWORD survivorKind, DWORD loserKind) {
        // A unit has lost here once its one character is at 0 HP. With both alive there is no
        // loser, and with both at 0 there is no survivor; in either case the check is not met.
        return CheckEvent_BattleResult(Event(SLG_EVENT_AFTER_BATTLE | SLG_CHECK_BATTLE_RESULT,
                                             kAll | SLG_COMPARE_ALWAYS, Factor(survivorKind),
                                             Factors({{loserKind, ""}}))
                                           .get(),
                                       hero, foe);
    };
    EXPECT_EQ(result(SLG_FACTOR_ENEMY_SIDE, SLG_FACTOR_PLAYER_SIDE), 0);
    heroChara->SetHP(0);
    EXPECT_EQ(result(SLG_FACTOR_ENEMY_SIDE, SLG_FACTOR_PLAYER_SIDE), 1);
    EXPECT_EQ(result(SLG_FACTOR_PLAYER_SIDE, SLG_FACTOR_ENEMY_SIDE), 0);
    heroChara->SetHP(10);
    foeChara->SetHP(0);
    EXPECT_EQ(result(SLG_FACTOR_PLAYER_SIDE, SLG_FACTOR_ENEMY_SIDE), 1);
    EXPECT_EQ(result(SLG_FACTOR_PLAYER_SIDE, SLG_FACTOR_PLAYER_SIDE), 0);
    heroChara->SetHP(0);
    EXPECT_EQ(result(SLG_FACTOR_PLAYER_SIDE, SLG_FACTOR_ENEMY_SIDE), 0);

    // The list check clears the battle units and takes the unit off again.
    ASSERT_EQ(Register(SLG_EVENT_AFTER_BATTLE | SLG_CHECK_DEFEATING, kFirst | SLG_COMPARE_ALWAYS,
                       Factor(SLG_FACTOR_NUMBER), {}, "won", ""),
              S_OK);
    // The list check sets both pointers back to null, so they have to be set again for every
    // battle.
    g_SLGEventStack.battlePlayerUnit = hero;
    g_SLGEventStack.battleEnemyUnit = foe;
    EXPECT_EQ(g_SLGEventStack.CheckAfterBattleList(hero, &Place(1)), 1);
    EXPECT_EQ(g_SLGEventStack.battlePlayerUnit, nullptr);
    EXPECT_EQ(g_SLGEventStack.battleEnemyUnit, nullptr);
    EXPECT_EQ(Place(1).GetPlayerUnitCount(), 0);
}

TEST_F(SLGEventCtrlTest, OccupationAndManaBelowZero)
{
    const auto occupation = [&](std::vector<SSLGEventFactor> elements, int passed) {
        return CheckEvent_Occupation(Event(SLG_EVENT_AFTER_MOVE | SLG_CHECK_OCCUPATION, kAny | kEq, Factor(0),
                                           std::move(elements))
                                         .get(),
                                     passed, &Place(2));
    };
    // On a match the check hands back the passed value and not 1: 7 gives 7, and 0 stays 0 even
    // though P2 is in the list. One fitting name is enough under any, but a name that belongs to
    // no place is the error -1.
    EXPECT_EQ(occupation(Factors({{SLG_FACTOR_PLACE_NAME, "P1"}, {SLG_FACTOR_PLACE_NAME, "P2"}}), 7), 7);
    EXPECT_EQ(occupation(Factors({{SLG_FACTOR_PLACE_NAME, "P1"}, {SLG_FACTOR_PLACE_NAME, "P2"}}), 0), 0);
    EXPECT_EQ(occupation(Factors({{SLG_FACTOR_PLACE_NAME, "P1"}}), 7), 0);
    EXPECT_EQ(occupation(Factors({{SLG_FACTOR_PLACE_NAME, "nowhere"}}), 7), -1);
    EXPECT_EQ(occupation({}, 7), 0);

    const auto below = Event(SLG_EVENT_AFTER_MOVE | SLG_CHECK_MANA_BELOW_ZERO, kFirst | SLG_COMPARE_ALWAYS, Factor(0));
    // Zero itself is not below zero; the one point taken off next crosses the border.
    EXPECT_EQ(CheckEvent_ManaBelowZero(below.get()), 0);
    g_SLGCtrl.SubMana(1);
    EXPECT_EQ(CheckEvent_ManaBelowZero(below.get()), 1);
}

TEST_F(SLGEventCtrlTest, RegistrationRefusals)
{
    const SSLGEventFactor number = Factor(SLG_FACTOR_NUMBER, 1);
    // A condition needs a compound bit and a comparison bit. kEq alone lacks the first and kAll
    // alone the second, and each gap has its own report.
    EXPECT_EQ(Register(SLG_EVENT_IT | SLG_CHECK_IT_MISSION, kEq, number, {}, "a", "b"), E_INVALIDARG);
    EXPECT_EQ(reports.Count("指定された複合条件が不正な値です。"), 1u);
    EXPECT_EQ(Register(SLG_EVENT_IT | SLG_CHECK_IT_MISSION, kAll, number, {}, "a", "b"), E_INVALIDARG);
    EXPECT_EQ(reports.Count("指定された不等号が不正な値です。"), 1u);
    EXPECT_EQ(Register(SLG_CHECK_IT_MISSION, kAll | kEq, number, {}, "a", "b"), E_FAIL);
    // Names and numbers are looked up at registration, in the compare factor and in the elements
    // alike.
    EXPECT_EQ(Register(SLG_EVENT_IT, kAll | kEq, Named(SLG_FACTOR_UNIT_NAME, "ghost"), {}, "a", "b"), E_FAIL);
    EXPECT_EQ(reports.Count("SLGEventFactorCheck_Unit - 指定されたユニット \"ghost\" は存在していません。"), 1u);
    EXPECT_EQ(Register(SLG_EVENT_IT, kAll | kEq, number, Factors({{SLG_FACTOR_UNIT_NUMBER, "7"}}), "a", "b"), E_FAIL);
    EXPECT_EQ(Register(SLG_EVENT_IT, kAll | kEq, number, Factors({{SLG_FACTOR_CHARA_NUMBER, "99"}}), "a", "b"), E_FAIL);
    EXPECT_EQ(reports.Count("指定されたキャラクタＩＤ \"99\" は存在していません。"), 1u);
    EXPECT_EQ(Register(SLG_EVENT_IT, kAll | kEq, number, Factors({{SLG_FACTOR_PLACE_NAME, "P9"}}), "a", "b"), E_FAIL);
    EXPECT_EQ(reports.Count("SLGEventFactorCheck - 指定された拠点 \"P9\" は存在していません。"), 1u);
    // None of the refusals above may leave an event or a name behind.
    for (int list = 0; list < CSLGEventStack::ListCount; ++list)
        EXPECT_EQ(g_SLGEventStack.First(static_cast<CSLGEventStack::List>(list)), nullptr);
    EXPECT_TRUE(g_SLGEventStack.Names().empty());
}

TEST_F(SLGEventCtrlTest, FiredCopiesWaitAndTheirNamesWithdrawTheRest)
{
    const SSLGEventFactor three = Factor(SLG_FACTOR_NUMBER, 3);
    // Three registrations share the names "lbl" and "s", two in the IT list and one in the move
    // list. The fourth has another first name and must outlive them.
    for (const DWORD trigger : {SLG_CHECK_IT_MISSION, SLG_CHECK_IT_TOTAL})
        ASSERT_EQ(Register(SLG_EVENT_IT | trigger, kFirst | kGe, three, {}, "lbl", "s"), S_OK);
    ASSERT_EQ(Register(SLG_EVENT_MOVE | SLG_CHECK_CONTACT, kFirst | kGe, three, {}, "lbl", "s"), S_OK);
    ASSERT_EQ(Register(SLG_EVENT_IT | SLG_CHECK_IT_MISSION, kFirst | kGe, three, {}, "other", "s"), S_OK);

    g_SLGCtrl.SetIT(3, 3);
    // The three IT events fire and the move event does not. The names "lbl" and "s" then stand for
    // three registrations and two copies, 5 in all, and the IT list still has its 3.
    EXPECT_EQ(g_SLGEventStack.CheckITList(), 3);
    const SSLGEventStackInf* const running = g_SLGEventStack.GetWaitStack();
    EXPECT_NE(running->trigger & SLG_EVENT_WAITING, 0u);
    EXPECT_EQ(CSLGEventStack::GetEventCount(g_SLGEventStack.First(CSLGEventStack::IT)), 3);
    EXPECT_EQ(g_SLGEventStack.CountNamed("lbl", "s"), 5);

    // The running event stays; the other copy and the registrations of its names go.
    EXPECT_EQ(g_SLGEventStack.DeleteFiredRegistrations(), S_OK);
    EXPECT_EQ(g_SLGEventStack.GetWaitStack(), running);
    EXPECT_EQ(g_SLGEventStack.CountNamed("lbl", "s"), 1);
    // Still waiting are the running copy and the copy of "other". The registration of "other"
    // stays too although it has fired, because the names of the running event select what goes.
    EXPECT_EQ(g_SLGEventStack.GetWaitingCount(), 2);
    EXPECT_EQ(g_SLGEventStack.First(CSLGEventStack::Move), nullptr);
    EXPECT_EQ(CSLGEventStack::GetEventCount(g_SLGEventStack.First(CSLGEventStack::IT)), 1);
}

TEST_F(SLGEventCtrlTest, NextEventKeepsTheSiblingsFindable)
{
    const SSLGEventFactor three = Factor(SLG_FACTOR_NUMBER, 3);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(Register(SLG_EVENT_IT | SLG_CHECK_IT_MISSION, kFirst | kGe, three, {}, "lbl", "s"), S_OK);
    g_SLGCtrl.SetIT(3, 3);
    ASSERT_EQ(g_SLGEventStack.CheckITList(), 3);
    // Three registrations and three copies make 6. Ending the running event must take just its own
    // copy out of the name map, which leaves 5 and keeps the siblings of the same names reachable
    // there.
    EXPECT_EQ(g_SLGEventStack.NextEventStack(), S_OK);
    EXPECT_EQ(g_SLGEventStack.GetWaitingCount(), 2);
    EXPECT_EQ(g_SLGEventStack.CountNamed("lbl", "s"), 5);

    // This is the middle one of three registrations, so the deletion has to unlink a neighbour on
    // either side and make it the new head.
    const SSLGEventStackInf* const keep = g_SLGEventStack.First(CSLGEventStack::IT)->next;
    EXPECT_EQ(g_SLGEventStack.Event_Delete(g_SLGEventStack.Names(), "lbl", "s", keep), S_OK);
    EXPECT_EQ(g_SLGEventStack.CountNamed("lbl", "s"), 1);
    EXPECT_EQ(g_SLGEventStack.First(CSLGEventStack::IT), keep);
    EXPECT_EQ(g_SLGEventStack.GetWaitStack(), nullptr);
    // The name entry goes together with the last event that bears it.
    EXPECT_EQ(g_SLGEventStack.DeleteByNames("lbl", "s"), S_OK);
    EXPECT_TRUE(g_SLGEventStack.Names().empty());
}

TEST_F(SLGEventCtrlTest, FreeAllButRunningKeepsTheRunningHead)
{
    const SSLGEventFactor zero = Factor(SLG_FACTOR_NUMBER, 0);
    ASSERT_EQ(Register(SLG_EVENT_IT | SLG_CHECK_IT_MISSION, kFirst | kGe, zero, {}, "a", "1"), S_OK);
    ASSERT_EQ(Register(SLG_EVENT_IT | SLG_CHECK_IT_MISSION, kFirst | kGe, zero, {}, "b", "2"), S_OK);
    ASSERT_EQ(g_SLGEventStack.CheckITList(), 2);
    const SSLGEventStackInf* const running = g_SLGEventStack.GetWaitStack();
    // What stays is the head of the wait stack, the copy of "a", which was registered first. Its
    // registration goes as well, so "a" counts 1 and "b" 0.
    g_SLGEventStack.FreeAllButRunning();
    EXPECT_EQ(g_SLGEventStack.GetWaitStack(), running);
    EXPECT_EQ(g_SLGEventStack.GetWaitingCount(), 1);
    EXPECT_EQ(g_SLGEventStack.First(CSLGEventStack::IT), nullptr);
    EXPECT_EQ(g_SLGEventStack.CountNamed("a", "1"), 1);
    EXPECT_EQ(g_SLGEventStack.CountNamed("b", "2"), 0);
}

TEST_F(SLGEventCtrlTest, AFailedAllocationLeavesNoHalfMadeEvent)
{
    const SSLGEventFactor place = Named(SLG_FACTOR_PLACE_NAME, "P1");
    const std::vector<SSLGEventFactor> elements = Factors({{SLG_FACTOR_CHARA_NAME, "Oni"}});
    // Registration: the event, its name map node, the map entry's chain.
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        // n picks the allocation that fails, and 0 switches the failing off again before the
        // results are looked at.
        FailNothrowNew(n);
        EXPECT_EQ(Register(SLG_EVENT_IT | SLG_CHECK_LOVE, kAll | kGe, place, elements, "a", "b"),
                  n == 3 ? E_FAIL : E_OUTOFMEMORY);
        FailNothrowNew(0);
        EXPECT_EQ(g_SLGEventStack.First(CSLGEventStack::IT), nullptr);
        EXPECT_TRUE(g_SLGEventStack.Names().empty());
    }
    ASSERT_EQ(Register(SLG_EVENT_IT | SLG_CHECK_IT_MISSION, kAll | kGe, place, elements, "a", "b"), S_OK);
    // Firing: the copy, its name map node.
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        FailNothrowNew(n);
        // Links a copy directly, without judging the condition. After either failure the
        // registration must be the sole event under its names.
        EXPECT_EQ(g_SLGEventStack.EventStackLink(*g_SLGEventStack.First(CSLGEventStack::IT)), E_OUTOFMEMORY);
        FailNothrowNew(0);
        EXPECT_EQ(g_SLGEventStack.GetWaitStack(), nullptr);
        EXPECT_EQ(g_SLGEventStack.CountNamed("a", "b"), 1);
    }
}

TEST_F(SLGEventCtrlTest, AnEventNamingADeletedUnitDoesNotStopTheList)
{
    const SSLGEventFactor zero = Factor(SLG_FACTOR_NUMBER, 0);
    ASSERT_EQ(Register(SLG_EVENT_IT | SLG_CHECK_LOVE, kAll | kGe, zero, Factors({{SLG_FACTOR_UNIT_NAME, "foe"}}),
                       "gone", ""),
              S_OK);
    ASSERT_EQ(Register(SLG_EVENT_IT | SLG_CHECK_IT_MISSION, kFirst | kGe, zero, {}, "later", ""), S_OK);
    // Registration refuses unknown units, so the foe is deleted only after it. The check of "gone"
    // then ends in a warning and the list goes on to "later", which is the one event that waits.
    ASSERT_EQ(g_SLGUnitCtrl.DeleteEnemyUnit(foe), S_OK);
    EXPECT_EQ(g_SLGEventStack.CheckITList(), 1);
    EXPECT_STREQ(g_SLGEventStack.GetWaitStack()->nameA, "later");
    EXPECT_EQ(reports.Count("CSLGEventStack::CheckITList - イベントの条件を確認できませんでした。(gone@)", REPORT_WARNING), 1u);
}

}  // namespace
