// The construction window over generated architect and building tables:
// the table checks, the building list, availability by mana, levels and
// pages, and the record the map reads at the end.
#include "Game/Construction/ConstructionWnd.h"

#include <gtest/gtest.h>

#include <functional>

#include "Lib/app/GameResult.h"
#include "support/MapWindowTest.h"

namespace {

using Highest = std::function<DWORD(UINT level, UINT building)>;

// Opens the window on the fixture's param and slot and then steps it frame by frame. Tests change
// tables or architects before Open() and watch the window through Work(), whose state number tells
// how far it has come: 7 while fading in, 9 when it takes input, 17 at the query and 18 after a
// cancel.
class ConstructionWndTest : public MapWindowTest {
protected:
    void SetUp() override
    {
        MapWindowTest::SetUp();
        AddPictureSet(CONSTRUCTION_PICTURE_SET, {1024});
        AddPictureSet(BUILDING_PREVIEW_PICTURES, std::vector<UINT>(12, 16));
        AddPictureSet(BUILDING_NAME_PICTURES, std::vector<UINT>(12, 16));
        // One picture more than there are buildings, because building 1 has a separate picture for
        // each of its two pages.
        AddPictureSet(BUILDING_EXPLANATION_PICTURES, std::vector<UINT>(13, 16));
        SetSoundTables();
        // Between the costs of level 2 (80) and level 3 (120), so the tests can cross the limit by
        // one level step.
        g_SLGCtrl.manaStock = 100;
        param.result = &result;
    }

    // Every type raises buildings 1..3 up to its level, at most 3; three levels of each building.
    void SetSoundTables()
    {
        // The load below reads the tables together, so each type has to be written before it.
        for (UINT type = 1; type <= ARCHITECT_TYPES; ++type)
            WriteArchitects(type, ARCHITECT_LEVELS, [](UINT level, UINT building) {
                return building <= 3 ? std::min<DWORD>(level, 3) : 0;
            });
        // An ASSERT in a helper leaves just the helper: the building tables would not be set, but
        // the calling test would go on.
        ASSERT_EQ(LoadArchitectTables(), S_OK);
        SetBuildingLevels(3);
    }

    // Table `type`, read again with the others.
    void SetArchitects(const UINT type, const UINT levels, const Highest& highest,
                       const std::function<void(ArchitectRow&, UINT j)>& damage = {})
    {
        WriteArchitects(type, levels, highest, damage);
        ASSERT_EQ(LoadArchitectTables(), S_OK);
    }
    // Writes the file without loading it. `highest` gives the highest building level an architect
    // of that level can raise, with 0 for none, and `damage` may then spoil single rows.
    void WriteArchitects(const UINT type, const UINT levels, const Highest& highest,
                         const std::function<void(ArchitectRow&, UINT j)>& damage = {})
    {
        std::vector<ArchitectRow> rows;
        // The level is not stored in a row but follows from its position: rows 0 to
        // ARCHITECT_BUILDINGS - 1 are level 1, and the next row is level 2 of building 1. A table
        // with fewer levels therefore simply ends earlier.
        for (UINT j = 0; j < levels * ARCHITECT_BUILDINGS; ++j) {
            ArchitectRow row{{type, 0, j % ARCHITECT_BUILDINGS + 1, highest(j / ARCHITECT_BUILDINGS + 1,
                                                                            j % ARCHITECT_BUILDINGS + 1),
                              0, 0}};
            // Runs after the row is complete, so it can overwrite the type in values[0] or the
            // building in values[2].
            if (damage)
                damage(row, j);
            rows.push_back(row);
        }
        globals.ReplaceInfo000("Architect00" + std::to_string(type) + ".bin", TableOf(rows));
    }
    // Every building at levels 1..n; level l costs 40 l mana with a progress target of 7 l.
    void SetBuildingLevels(const int levels, const DWORD number = 0)
    {
        std::vector<std::vector<BuildingRow>> tables;
        for (UINT n = 1; n <= ARCHITECT_BUILDINGS; ++n) {
            std::vector<BuildingRow> rows;
            for (int level = 1; level <= levels; ++level) {
                BuildingRow row;
                // A number other than 0 is put into the records of each table, which makes them
                // disagree with the building they stand for.
                row.number = number ? number : n;
                row.name = "b" + std::to_string(n);
                row.firstValue = level;
                for (int t = 0; t < 4; ++t) {
                    // The four entries belong to the architect types 1 to 4. The cost is the same
                    // for each type, but the progress target grows by one per type, so a wrong
                    // index shows: level 2 gives 14 for type 1 and 15 for type 2.
                    row.firstList[t] = 40 * level;
                    row.secondList[t] = 7 * level + t;
                }
                rows.push_back(row);
            }
            tables.push_back(rows);
        }
        SetBuildings(tables);
    }
    CSLGCharacter* Architect(const DWORD number, const int type, const int level)
    {
        CSLGCharacter* const chara = Chara(number, 1, 0, ("a" + std::to_string(number)).c_str());
        chara->values9to12[0] = type;
        chara->constructionAbility = level;
        return chara;
    }
    HRESULT Open()
    {
        // Without a holder from the caller the window loads its pictures into its own one;
        // holderPassed chooses between the two ways.
        return TMakeConstructionWnd(&slot, parent, &param, holderPassed ? &holder : nullptr);
    }
    CTWork_ConstructionWnd* Work() const
    {
        CTWork_ConstructionWnd* work = nullptr;
        // Null before the opening and after a refused one, so loops can ask for it without
        // checking the slot first.
        return slot && SUCCEEDED(GetConstructionWndWork(slot, &work)) ? work : nullptr;
    }
    // Frames until the window takes input.
    void RunToInput()
    {
        // At most 100 frames, so a window that gets stuck fails the assertions below instead of
        // hanging the test.
        for (int i = 0; i < 100 && (!Work() || Work()->state != 9); ++i)
            FrameAfterJobs();
        ASSERT_NE(Work(), nullptr);
        ASSERT_EQ(Work()->state, 9);
    }
    void Decide(const int id)
    {
        // Sends the notice a decided button would send, then runs one frame so that the window
        // acts on it before the test looks.
        Notice(Work()->root, Work()->buttons[static_cast<size_t>(id)].item, GsUIF::NT_DECIDE);
        Frame(33);
    }
    bool Shown(const int id) const
    {
        // A button beyond the current list has no item at all, hence the null check before asking
        // for visibility.
        const ConstructionButton& button = Work()->buttons[static_cast<size_t>(id)];
        return button.item && button.item->IsVisible();
    }

    CConstructionWndParam param;
    // Starts with values that no outcome leaves in place, so both a finished order and the zeros
    // of a cancel can be told from an untouched record. The pointer is a mere marker and must not
    // be followed.
    ConstructionWndResult result{reinterpret_cast<IBaseCharaInfo*>(1), 9, 9, 9, 9};
    CConstructionWndRes holder;
    bool holderPassed = false;
    CTaskInfo* slot = nullptr;
};

// The architect is of type 1, while the damage goes into tables 2, 3 and 4. The opening thus has
// to check the tables of types that nobody present uses.
TEST_F(ConstructionWndTest, InconsistentTablesRefuseTheOpening)
{
    ASSERT_EQ(param.AddChara(Architect(1, 1, 2)), S_OK);
    const auto rising = [](UINT level, UINT) { return std::min<DWORD>(level, 3); };
    // SetArchitects expects the load to succeed, so these faults pass the reading and are refused
    // at the opening. Row 5 gets a foreign type, row 14 a building number one too high, and level
    // 6 drops from 3 to 1.
    const std::vector<std::pair<const char*, std::function<void()>>> faults = {
        {"another type", [&] { SetArchitects(2, 10, rising, [](ArchitectRow& r, UINT j) { r.values[0] = j == 5 ? 3 : 2; }); }},
        {"another building", [&] { SetArchitects(2, 10, rising, [](ArchitectRow& r, UINT j) { r.values[2] += j == 14; }); }},
        {"a falling level", [&] { SetArchitects(3, 10, [](UINT level, UINT) { return level == 6 ? 1u : 3u; }); }},
        {"more than ten levels", [&] { SetArchitects(4, 11, rising); }},
    };
    for (const auto& [name, damage] : faults) {
        damage();
        EXPECT_EQ(Open(), E_INVALID_DATA) << name;
        EXPECT_EQ(slot, nullptr) << name;
        SetSoundTables();
    }
    // The same architect opens the window once the tables are sound again, so the refusals came
    // from the damage.
    EXPECT_EQ(Open(), S_OK);
}

TEST_F(ConstructionWndTest, ABuildingRecordOfNoKnownNumberStopsTheWindowWhenChosen)
{
    // Puts 13 into the records of each building, one past the last building that has explanation
    // pages.
    SetBuildingLevels(3, 13);
    ASSERT_EQ(param.AddChara(Architect(1, 1, 2)), S_OK);
    ASSERT_EQ(Open(), S_OK);
    bool stopped = false;
    // Calls the controller directly because the run is expected to return false. Waiting for the
    // jobs first keeps the loading from using up the 50 frames.
    for (int i = 0; i < 50 && !stopped; ++i) {
        g_ThreadWorker.WaitJob(static_cast<DWORD>(-1));
        g_FrameTimer.timeStep = 33;
        stopped = !g_TaskController->Run();
    }
    EXPECT_TRUE(stopped) << "a fatal failure";
    EXPECT_EQ(Work()->state, 5);
    EXPECT_EQ(Work()->shown, nullptr);
}

TEST_F(ConstructionWndTest, ABuildingTableShorterThanTheHighestLevelIsNamed)
{
    SetBuildingLevels(2);
    // An architect of type 1 and level 3 may raise building 1 to level 3, but its table has just
    // two records.
    ASSERT_EQ(param.AddChara(Architect(1, 1, 3)), S_OK);
    EXPECT_EQ(Open(), E_INVALID_DATA);
    EXPECT_EQ(reports.Count("建築物 1 の建築物レベル 3 のデータが存在していません。"), 1u);
}

TEST_F(ConstructionWndTest, WithoutAnArchitectOrABuildingTheWindowDoesNotOpen)
{
    // Type 0 is no architect, and an architect of level 0 can raise nothing; neither counts.
    CSLGCharacter* const none = Architect(1, 0, 3);
    CSLGCharacter* const levelless = Architect(2, 2, 0);
    ASSERT_EQ(param.AddChara(none), S_OK);
    ASSERT_EQ(param.AddChara(levelless), S_OK);
    EXPECT_EQ(Open(), E_FAIL);
    EXPECT_EQ(reports.Count("建築士がいません。"), 1u);
    EXPECT_EQ(slot, nullptr);

    // A short table: levels past its end hold no record, and no building for them.
    SetArchitects(1, 2, [](UINT, UINT building) { return building == 1 ? 1u : 0u; });
    // Drops the two characters added above. The new record also loses the result pointer, which
    // has to be set again.
    param = CConstructionWndParam{};
    param.result = &result;
    ASSERT_EQ(param.AddChara(Architect(3, 1, 2)), S_OK);
    EXPECT_EQ(Open(), S_OK) << "level 2 is in the table";
    EXPECT_EQ(Work()->buildingCount, 1u);
    EndTask(slot);
    Frame(33);
    // Replaces the first entry directly, so the count stays at 1 and the level 2 architect is
    // gone.
    param.characters[0] = Architect(4, 1, 5);
    EXPECT_EQ(Open(), E_FAIL) << "level 5 is not, so it has no building";

    EXPECT_EQ(param.AddChara(nullptr), E_INVALIDARG);
    // Three entries fill the list: a further one is refused, and index 3 lies just outside it.
    param.count = 3;
    EXPECT_EQ(param.AddChara(none), E_FAIL);
    EXPECT_EQ(param.GetChara(3), nullptr);
    param.result = nullptr;
    EXPECT_EQ(Open(), E_INVALIDARG);
}

TEST_F(ConstructionWndTest, TheWindowOpensAfterItsOwnLoadWithAFadeOfThreeHundredMilliseconds)
{
    ASSERT_EQ(param.AddChara(Architect(1, 1, 2)), S_OK);
    ASSERT_EQ(Open(), S_OK);
    EXPECT_FALSE(slot->IsVisible());
    // Visibility is checked before each frame, so the window must stay hidden in each state it
    // passes on the way to 7.
    for (int i = 0; i < 50 && Work()->state < 7; ++i) {
        EXPECT_FALSE(slot->IsVisible()) << "state " << Work()->state;
        FrameAfterJobs();
    }
    ASSERT_EQ(Work()->state, 7);
    EXPECT_TRUE(slot->IsVisible());
    EXPECT_EQ(Work()->holder, &Work()->ownHolder);
    EXPECT_EQ(Work()->ownHolder.pictures.GetCount(), 1u);
    // Half of the 300 ms gives 255 * 150 / 300 = 127.5, cut to 127. The bar reaches its place
    // together with full opacity.
    Frame(150);
    EXPECT_EQ(Work()->opacity, 127);
    EXPECT_EQ(Work()->barOffset, -5);
    Frame(150);
    EXPECT_EQ(Work()->opacity, 255);
    EXPECT_EQ(Work()->barOffset, 0);
    Frame(33);
    EXPECT_EQ(Work()->state, 9);

    // Fast forward ends the closing fade at once.
    HoldFastForward(true);
    Press(kCancel);
    EXPECT_TRUE(RunUntilEnded(slot, 4)) << "cancel, fade out at once, end";
}

TEST_F(ConstructionWndTest, TheDecideButtonNeedsTheManaOfTheShownLevel)
{
    g_SLGCtrl.manaStock = 100;
    holderPassed = true;
    ASSERT_EQ(holder.Initialize(), S_OK);
    ASSERT_EQ(param.AddChara(Architect(1, 2, 3)), S_OK);
    ASSERT_EQ(Open(), S_OK);
    g_SystemInf.SetInterfaceAnimation(false);
    RunToInput();
    EXPECT_EQ(Work()->buildingCount, 3u);
    EXPECT_EQ(Work()->shown->firstValue, 3) << "the highest level first";
    // Level 3 costs 40 * 3 = 120 mana; one level lower it is 80, which the stock of 100 covers.
    EXPECT_EQ(Work()->buttons[CONSTRUCTION_BUTTON_DECIDE].state, CONSTRUCTION_BUTTON_GREYED) << "120 > 100";
    Decide(CONSTRUCTION_BUTTON_DECIDE);
    EXPECT_EQ(Work()->state, 9) << "a greyed button cannot be chosen";
    Decide(CONSTRUCTION_BUTTON_LEVEL_DOWN);
    EXPECT_EQ(Work()->shown->firstValue, 2);
    EXPECT_EQ(Work()->buttons[CONSTRUCTION_BUTTON_DECIDE].state, 0);
    Decide(CONSTRUCTION_BUTTON_LEVEL_UP);
    // The second step up has no level left to go to and must leave the selection unchanged.
    Decide(CONSTRUCTION_BUTTON_LEVEL_UP);
    EXPECT_EQ(Work()->shown->firstValue, 3) << "not past the highest level";
    Decide(CONSTRUCTION_BUTTON_LEVEL_DOWN);
    Decide(CONSTRUCTION_BUTTON_DECIDE);
    Frame(33);
    ASSERT_EQ(Work()->state, 17);
    EXPECT_EQ(Work()->QueryStyle(), SLG_WINDOW_QUERY_STYLE);
    // The automatic choice in the query applies when the window is worked by keys; in mouse mode
    // the plain style stays.
    g_SystemInf.SetAutoSelectDefault(true);
    EXPECT_EQ(Work()->QueryStyle(), SLG_WINDOW_QUERY_STYLE + SLG_WINDOW_QUERY_AUTO_SELECT) << "by keys";
    Work()->mouseMode = 1;
    EXPECT_EQ(Work()->QueryStyle(), SLG_WINDOW_QUERY_STYLE) << "by the mouse";
    Answer(*Work(), true);
    ASSERT_TRUE(RunUntilEnded(slot));
    // The result is read after the window has ended. Level 2 costs 40 * 2 = 80, and type 2 reads
    // entry 1 of the progress list, 7 * 2 + 1 = 15.
    EXPECT_EQ(result.architect, param.characters[0]);
    EXPECT_EQ(result.building, 1u);
    EXPECT_EQ(result.level, 2u);
    EXPECT_EQ(result.progressTarget, 15u) << "B of type 2 at level 2";
    EXPECT_EQ(result.manaCost, 80u);
}

TEST_F(ConstructionWndTest, ChangingTheArchitectReselectsTheFirstBuildingAndResetsLevelAndPage)
{
    // Type 3 may raise just buildings 1 and 4, each to level 2, so its list is shorter than that
    // of type 1 and has a gap in the numbers.
    SetArchitects(3, 10, [](UINT, UINT building) { return building == 1 || building == 4 ? 2u : 0u; });
    ASSERT_EQ(param.AddChara(Architect(1, 1, 3)), S_OK);
    ASSERT_EQ(param.AddChara(Architect(2, 3, 1)), S_OK);
    ASSERT_EQ(Open(), S_OK);
    g_SystemInf.SetInterfaceAnimation(false);
    RunToInput();
    // Building buttons count positions in the architect's list, not building numbers; for type 1
    // the third position happens to be building 3.
    Decide(CONSTRUCTION_BUTTON_BUILDING + 2);
    Frame(33);
    EXPECT_EQ(Work()->shown->number, 3u);
    EXPECT_FALSE(Shown(CONSTRUCTION_BUTTON_PAGE_NEXT)) << "building 3 has one page";
    Decide(CONSTRUCTION_BUTTON_BUILDING);
    Frame(33);
    EXPECT_TRUE(Shown(CONSTRUCTION_BUTTON_PAGE_NEXT));
    Decide(CONSTRUCTION_BUTTON_PAGE_NEXT);
    EXPECT_EQ(Work()->page, 1);
    Decide(CONSTRUCTION_BUTTON_PAGE_NEXT);
    EXPECT_EQ(Work()->page, 1) << "page 2 of 2 is the last";
    // From level 3, index 2, to level 2, index 1.
    Decide(CONSTRUCTION_BUTTON_LEVEL_DOWN);
    EXPECT_EQ(Work()->levelIndex, 1);

    Decide(CONSTRUCTION_BUTTON_ARCHITECT + 1);
    Frame(33);
    EXPECT_EQ(Work()->selectedArchitect, CONSTRUCTION_BUTTON_ARCHITECT + 1);
    EXPECT_EQ(Work()->selectedBuilding, CONSTRUCTION_BUTTON_BUILDING);
    EXPECT_EQ(Work()->buildingCount, 2u);
    EXPECT_EQ(Work()->shown->number, 1u);
    EXPECT_EQ(Work()->levelIndex, 1) << "the new architect's highest level";
    EXPECT_EQ(Work()->page, 0);
    // Type 3 fills two positions, so the third button, used a moment ago for the first architect,
    // must be gone.
    EXPECT_EQ(Work()->buttons[CONSTRUCTION_BUTTON_BUILDING + 2].item, nullptr);
}

TEST_F(ConstructionWndTest, CancelGivesAnAllZeroRecordAndTellsTheParent)
{
    BYTE mouseMode = 1;
    // The window writes back how it was last worked; starting at 1 makes the change to 0 visible.
    param.mouseMode = &mouseMode;
    ASSERT_EQ(param.AddChara(Architect(1, 1, 1)), S_OK);
    ASSERT_EQ(Open(), S_OK);
    g_SystemInf.SetInterfaceAnimation(false);
    RunToInput();
    Press(kCancel);
    EXPECT_EQ(Work()->state, 18);
    ASSERT_TRUE(RunUntilEnded(slot));
    EXPECT_EQ(result.architect, nullptr);
    EXPECT_EQ(result.building + result.level + result.progressTarget + result.manaCost, 0u);
    EXPECT_EQ(mouseMode, 0) << "the cancel came from the keys";
}

// Building 1 has two pictures, 0 and 1. From building 2 on, the picture number equals the building
// number, and a second page, where there is one, repeats the picture. A page that does not exist
// gives -1, and the unknown building 13 has no pages.
TEST_F(ConstructionWndTest, TheExplanationTableGivesPagesAndPictures)
{
    // Building, pages, then the pictures of pages 1 and 2.
    const std::tuple<DWORD, int, int, int> cases[] = {
        {1, 2, 0, 1}, {2, 2, 2, 2}, {3, 1, 3, -1}, {7, 1, 7, -1}, {8, 2, 8, 8}, {12, 2, 12, 12}, {13, 0, -1, -1}};
    for (const auto& [building, pages, first, second] : cases) {
        EXPECT_EQ(BuildingExplanationPages(building), pages) << building;
        EXPECT_EQ(BuildingExplanationPicture(building, 0), first) << building;
        EXPECT_EQ(BuildingExplanationPicture(building, 1), second) << building;
    }
}

}  // namespace
