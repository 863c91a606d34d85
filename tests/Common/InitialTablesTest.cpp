/*
 * Runs the table-loading step of start-up against generated archives and checks which tables hold
 * fresh rows afterwards. A stamp is written into the generated rows, and Probes() looks for it in
 * the first row of selected global tables. The fixture prepares a device and the dialog pictures,
 * then LoadTables() runs the step once on the root task. Complete archives must lead on to the
 * next step; an archive lacking one content must stop the loading at that point, with a report and
 * an exit box.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/InitialTask.h"
#include "Common/WindowControl/DialogBase.h"
#include "Game/datachara/GameDataTable.h"
#include "fixtures/DialogPictures.h"
#include "fixtures/GameDataWriter.h"
#include "support/DataFolder.h"
#include "support/GraphicsTestDevice.h"
#include "support/TaskTreeTest.h"

namespace {

// Whether a table start-up reads holds the rows of this load.
struct Probe {
    const char* name;
    // True only for rows carrying this stamp, so rows left by an earlier load with another stamp
    // count as not loaded.
    std::function<bool(DWORD stamp)> loaded;
};

template <class Array>
DWORD FirstOf(const Array& table, DWORD (*field)(const typename Array::Record&))
{
    // An empty table answers 0, which matches none of the stamps used here (7, then 11 to 18).
    return table.GetCount() > 0 ? field(*table.GetRecord(0)) : 0;
}

// In the order start-up loads them.
std::vector<Probe> Probes()
{
    // The position in this list is the number used in Missing::probe, so an entry added in the
    // middle shifts those numbers.
    return {
        {"FilterIndex.bin",
         [](DWORD s) { return FirstOf(g_FilterIndexArray, [](const CFilterIndex& r) -> DWORD { return r.first; }) == s; }},
        {"ChargeMana.bin",
         [](DWORD s) {
             // The count is checked as well, so a table with the right first row but too few rows
             // does not pass.
             return g_ChargeManaArray.GetCount() == 4 &&
                    FirstOf(g_ChargeManaArray, [](const CChargeMana& r) { return static_cast<DWORD>(r.charge[0]); }) == s;
         }},
        {"skill tables",
         [](DWORD s) { return FirstOf(g_SkillArrays[46], [](const CSkillInfo& r) { return r.globalId; }) == s; }},
        {"will lists",
         [](DWORD s) {
             // List 13 is the one left out of the short Info001.zpak, so this probe fails there
             // although lists 0 to 12 are present.
             return FirstOf(g_SkillPermanentWillLists[13], [](const CSkillPermanentWill& r) { return r.value; }) == s;
         }},
        {"mp001.bin",
         [](DWORD s) {
             return GetMissionPartyTable().GetCount() == 3 &&
                    FirstOf(GetMissionPartyTable(), [](const CPartyInfo& r) { return r.characterRow; }) == s;
         }},
        {"OrihalconName.bin",
         [](DWORD s) { return FirstOf(g_OrihalconNameBinany, [](const COrihalconName& r) { return r.number; }) == s; }},
        {"Architect004.bin",
         [](DWORD s) { return FirstOf(GetArchitectTable(4), [](const CArchitect& r) { return r.values[0]; }) == s; }},
        {"building_012.bin",
         [](DWORD s) { return FirstOf(GetBuildingTable(12), [](const CBuilding& r) { return r.number; }) == s; }},
        {"PermanentWill.bin",
         [](DWORD s) { return FirstOf(GetPermanentWillTable(), [](const CPermanentWill& r) { return r.number; }) == s; }},
    };
}

class InitialTablesTest : public TaskTreeTest {
protected:
    void SetUp() override
    {
        TaskTreeTest::SetUp();
        ASSERT_EQ(device.Create(), D3D_OK);
        std::filesystem::create_directories(data.Host("wnd"));
        data.WriteBytes("wnd/dialog.4ag", WriteDialogPictures());
        ASSERT_EQ(LoadDialogTextures(), S_OK);
    }
    void TearDown() override
    {
        // The device is a member and is destroyed only after TearDown() returns, so it still
        // exists while the textures are released.
        ReleaseDialogTextures();
        TaskTreeTest::TearDown();
    }

    int LoadTables()
    {
        Root()->SetMoveFunc(Initial_LoadTables, nullptr);
        // Starts as a failure, so a call that sets no result is not taken for success.
        int result = TaskError;
        Root()->CallTaskFunction(&result, Root());
        return result;
    }
    // Which of the probes hold this stamp's rows.
    static std::vector<bool> Loaded(DWORD stamp)
    {
        std::vector<bool> loaded;
        for (const Probe& probe : Probes())
            loaded.push_back(probe.loaded(stamp));
        return loaded;
    }
    std::string ExitBox()
    {
        // Shows the recorded error and answers the newest box text. If no box appeared, the empty
        // answer makes the caller's search for an hr code fail.
        ShowExitError(nullptr);
        return exitBoxes.empty() ? "" : exitBoxes.back();
    }

    GraphicsTestDevice device{GraphicsTestOptions{.width = 64, .height = 64}, &g_Graphics};
    DataFolder data;
};

TEST_F(InitialTablesTest, StartUpLoadsEveryTableOfTheGeneratedArchives)
{
    StartupInfo000(7).Write(data.Host("Info000.zpak"));
    StartupInfo001(7).Write(data.Host("Info001.zpak"));
    ASSERT_EQ(LoadTables(), TaskContinue);
    EXPECT_EQ(Root()->Function(), Initial_ResetGame);
    EXPECT_EQ(Loaded(7), std::vector<bool>(Probes().size(), true));
    EXPECT_TRUE(exitBoxes.empty());
}

// Each missing table ends start-up with its error recorded; the tables
// before it in start-up's order are loaded and none after it.
TEST_F(InitialTablesTest, AMissingTableEndsStartUpWithItsRecordedError)
{
    struct Missing {
        std::string content;  // of "Info000.zpak"; empty: the last content of "Info001.zpak"
        size_t probe;         // the first probe it leaves unloaded
        const char* report;
        const char* box = "hr8007049c";  // no content of the name
    };
    // The missing content need not be the one its probe reads. Without Architect003.bin, probe 6
    // looks at table 4, and without building_001.bin, probe 7 looks at table 12; both must stay
    // unloaded because loading ends at the first missing table.
    const std::vector<Missing> cases = {
        {"FilterIndex.bin", 0, "FilterIndex: error 8007049C"},
        {"ChargeMana.bin", 1, "ChargeMana: error 8007049C"},
        {"", 3, "error 80004005: index2=13", "hr80004005"},  // no content of the number
        {"mp001.bin", 4, "ExitErrorReprot entry : error=3, type=3, code=0x8007049c"},
        {"OrihalconName.bin", 5, "ExitErrorReprot entry : error=3, type=3, code=0x8007049c"},
        {"Architect003.bin", 6, "ExitErrorReprot entry : error=3, type=3, code=0x8007049c"},
        {"building_001.bin", 7, "ExitErrorReprot entry : error=3, type=3, code=0x8007049c"},
        {"PermanentWill.bin", 8, "ExitErrorReprot entry : error=3, type=3, code=0x8007049c"},
    };
    DWORD stamp = 10;
    for (const Missing& m : cases) {
        SCOPED_TRACE(m.content.empty() ? "Info001.zpak" : m.content);
        // The global tables may still hold the previous case's rows; a new stamp for each case,
        // starting at 11, tells them apart.
        ++stamp;
        ShowExitError(nullptr);
        // Emptied after the call above, so the text that ExitBox() returns later can only come
        // from this case.
        exitBoxes.clear();
        std::vector<ZpakContent> tables = StartupInfo000Tables(stamp);
        std::erase_if(tables, [&m](const ZpakContent& c) { return c.name == m.content; });
        BuildInfo000(tables).Write(data.Host("Info000.zpak"));
        ZpakArchive skills = StartupInfo001(stamp);
        if (m.content.empty()) {
            SkillRow skill;
            skill.globalId = stamp;
            std::vector<std::vector<BYTE>> skillTables, willLists;
            // Skill tables 0 to 46 are complete, but the will lists stop at 12, so the load fails
            // on list 13 and reports index2=13.
            for (size_t n = 0; n < 47; ++n)
                skillTables.push_back(TableOf<SkillRow>({skill}).Content());
            for (size_t n = 0; n < 13; ++n)
                willLists.push_back(TableOf<SkillPermanentWillRow>({{stamp, 1}}).Content());
            skills = BuildInfo001(skillTables, willLists);
        }
        skills.Write(data.Host("Info001.zpak"));

        // Several cases expect the same report text and the reports add up over the loop, so only
        // the increase by one is checked.
        const size_t before = reports.Count(m.report);
        EXPECT_EQ(LoadTables(), TaskError);
        EXPECT_EQ(reports.Count(m.report), before + 1);
        std::vector<bool> expected(Probes().size(), false);
        // With probe 3, the first three entries become true and the rest stay false, which catches
        // both a table skipped early and one loaded after the failure.
        std::fill(expected.begin(), expected.begin() + static_cast<ptrdiff_t>(m.probe), true);
        EXPECT_EQ(Loaded(stamp), expected);
        EXPECT_NE(ExitBox().find(m.box), std::string::npos);
    }
}

}  // namespace
