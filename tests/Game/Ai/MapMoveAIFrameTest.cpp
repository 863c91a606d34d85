/*
 * Tests loading map-move AI routines from an archive and running them through tables of
 * procedures. Rows are written to an archive in the data folder, optionally with one kind of
 * damage, and loaded into the frame; a failed load must leave no routine behind. For the run tests
 * the derived fixture installs stub procedures whose results come straight from the rows'
 * parameters, so a row's numbers script what its entry does. The stubs report through g_calls,
 * which has to be set before the frame runs and stays valid until TearDown.
 */
#include "Game/Ai/MapMoveAIFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Lib/app/GameResult.h"
#include "fixtures/MapMoveAIWriter.h"
#include "support/DataFolder.h"
#include "support/ReportRecorder.h"

namespace {

// Columns are routine id, practice, its parameter, destination, its parameter, route, its
// parameter and next. Routine 1 is split by a row of routine 2, so loading has to collect entries
// by id and keep their order.
const std::vector<MapMoveAIRow> kTwoRoutines = {
    {1, 3, 40, 5, 0x12345678, 2, 7, -2},
    {2, 0, 0, 1, 0, 0, 0, 0},
    {1, 13, 0, 4, 6, 1, 0, 2},
};

class MapMoveAIFrameTest : public ::testing::Test {
protected:
    HRESULT LoadRows(const std::vector<MapMoveAIRow>& rows, const AIRoutineDamage& damage = {})
    {
        MapMoveAIArchive(rows, damage).Write(data.Host("mmai.arc"));
        return frame.Load("mmai.arc", "mmai.bin");
    }

    DataFolder data;
    ReportRecorder reports;
    CMapMoveAIFrame frame;
};

TEST_F(MapMoveAIFrameTest, LoadsInterleavedRoutinesInFileOrder)
{
    EXPECT_STREQ(frame.GetArchiveName(), "");
    ASSERT_EQ(LoadRows(kTwoRoutines), S_OK);
    EXPECT_STREQ(frame.GetArchiveName(), "mmai.arc");
    EXPECT_STREQ(frame.GetContentName(), "mmai.bin");
    ASSERT_NE(frame.HasRoutine(1), nullptr);
    ASSERT_NE(frame.HasRoutine(2), nullptr);
    EXPECT_EQ(frame.HasRoutine(3), nullptr);
    const std::vector<SMapMoveAIEntry>& first = frame.HasRoutine(1)->Entries();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].practice, 3);
    EXPECT_EQ(first[0].practiceParam, 40u);
    EXPECT_EQ(first[0].destination, 5);
    EXPECT_EQ(first[0].destinationParam, 0x12345678u);
    EXPECT_EQ(first[0].route, 2);
    EXPECT_EQ(first[0].routeParam, 7u);
    EXPECT_EQ(first[0].next, -2);
    EXPECT_EQ(first[1].practice, 13);
    EXPECT_EQ(first[1].next, 2);
    EXPECT_EQ(frame.HasRoutine(2)->Entries().size(), 1u);
}

TEST_F(MapMoveAIFrameTest, HeaderOnlyFileLoadsNoRoutine)
{
    EXPECT_EQ(LoadRows({}), S_OK);
    EXPECT_EQ(frame.GetRoutineCount(), 0u);
}

TEST_F(MapMoveAIFrameTest, FullRoutineTakesItsLastEntry)
{
    AIRoutineDamage full;
    full.fillFirstRoutineTo = AI_ROUTINE_ENTRY_LIMIT;
    ASSERT_EQ(LoadRows(kTwoRoutines, full), S_OK);
    EXPECT_EQ(frame.HasRoutine(1)->Entries().size(), AI_ROUTINE_ENTRY_LIMIT);
}

struct BadFile {
    const char* what;
    AIRoutineDamage damage;
    HRESULT expected;
};

TEST_F(MapMoveAIFrameTest, EveryFailureLeavesTheFrameEmpty)
{
    const BadFile cases[] = {
        {"partial record", {.extraBytes = 5}, E_FAIL},
        {"bad crc", {.badCrcRecord = 2}, E_DAMAGED_DATA},
        {"routine id 0", {.zeroIdRecord = 1}, E_INVALIDARG},
        {"1001st entry", {.fillFirstRoutineTo = AI_ROUTINE_ENTRY_LIMIT + 1}, E_FAIL},
    };
    for (const BadFile& bad : cases) {
        SCOPED_TRACE(bad.what);
        // A good load comes first, so that the failed one has routines and names to clear.
        ASSERT_EQ(LoadRows(kTwoRoutines), S_OK);
        EXPECT_EQ(LoadRows(kTwoRoutines, bad.damage), bad.expected);
        EXPECT_EQ(frame.GetRoutineCount(), 0u);
        EXPECT_STREQ(frame.GetArchiveName(), "???");
        EXPECT_STREQ(frame.GetContentName(), "???");
    }
}

TEST_F(MapMoveAIFrameTest, RefusesMissingNamesAndOtherTags)
{
    ASSERT_EQ(LoadRows(kTwoRoutines), S_OK);
    EXPECT_EQ(frame.Load(nullptr, "mmai.bin"), E_INVALIDARG);
    EXPECT_EQ(frame.GetRoutineCount(), 0u);
    EXPECT_EQ(frame.Load("mmai.arc", nullptr), E_INVALIDARG);
    EXPECT_STREQ(frame.GetContentName(), "???");

    // The tag is "RCAI" and the record fields are zero: the frame has to turn down a file of
    // another kind.
    const std::vector<BYTE> other = AIRoutineFile("RCAI", kTwoRoutines, [](RecordTableWriter& table, const MapMoveAIRow&) {
        table.Word(0).Dword(0).Word(0).Dword(0).Word(0).Dword(0).Word(0);
    });
    BuildZpak({{"mmai.bin", other}}).Write(data.Host("mmai.arc"));
    EXPECT_EQ(frame.Load("mmai.arc", "mmai.bin"), E_DAMAGED_DATA);
}

// Procedures that record their calls: practice p holds when bit p of the parameter's mask says so.
struct Calls {
    std::vector<std::string> log;
    int infos = 0;
};
// The procedures are plain function pointers, so the stubs reach the running test's log through
// this global.
Calls* g_calls = nullptr;

struct CountedDest : IMapMoveDestinationInfo {
    CountedDest() { ++g_calls->infos; }
    ~CountedDest() override { --g_calls->infos; }
};
struct CountedRoute : IMapMoveRouteInfo {
    CountedRoute() { ++g_calls->infos; }
    ~CountedRoute() override { --g_calls->infos; }
};

// The parameter is returned as the result: 0 and 2 let the entry go on, 1 (S_FALSE) drops it, and
// a failure code ends the run.
HRESULT Practice(DWORD param, CSLGUnit*, DWORD, const SMapMoveAIContext* context)
{
    g_calls->log.push_back("p" + std::to_string(context->commandIndex));
    return static_cast<HRESULT>(param);
}
// Hands out an object whatever the result, so the info of a rejected or failed destination must be
// released too.
HRESULT Destination(DWORD param, IMapMoveDestinationInfo** dest, CSLGUnit*, DWORD, const SMapMoveAIContext*)
{
    *dest = new CountedDest;
    return static_cast<HRESULT>(param);
}
HRESULT Route(DWORD param, IMapMoveDestinationInfo* dest, IMapMoveRouteInfo** route, CSLGUnit*, DWORD,
              const SMapMoveAIContext*)
{
    EXPECT_NE(dest, nullptr);
    *route = new CountedRoute;
    return static_cast<HRESULT>(param);
}
HRESULT Apply(IMapMoveDestinationInfo* dest, IMapMoveRouteInfo* route, int next, CSLGUnit*,
              const SMapMoveAIContext* context)
{
    // Entry 2 with both infos and next 9 logs "a2+9"; a minus means at least one of the two was
    // null.
    g_calls->log.push_back("a" + std::to_string(context->commandIndex) + (dest && route ? "+" : "-") +
                           std::to_string(next));
    return S_OK;
}

// The null at number 1 is a hole inside the table, distinct from a number past its end.
const MapMoveAIPracticeProc kPractices[] = {Practice, nullptr};
const MapMoveAIDestinationProc kDestinations[] = {Destination};
const MapMoveAIRouteProc kRoutes[] = {Route};

class MapMoveAIRunTest : public MapMoveAIFrameTest {
protected:
    void SetUp() override
    {
        g_calls = &calls;
        ASSERT_EQ(frame.SetProc(kPractices, 2, kDestinations, 1, kRoutes, 1, Apply), S_OK);
    }
    void TearDown() override
    {
        // Each info created during the test must have been destroyed by now, on the paths that
        // failed as well; a later destructor would find g_calls null.
        EXPECT_EQ(calls.infos, 0);
        g_calls = nullptr;
    }
    Calls calls;
};

TEST_F(MapMoveAIRunTest, AppliesTheFirstEntryThatHolds)
{
    // Entry 0 fails its practice, entry 1 its route, entry 2 holds with a positive non-1 result.
    ASSERT_EQ(LoadRows({{4, 0, 1, 0, 0, 0, 0, 0}, {4, 0, 0, 0, 0, 0, 1, 0}, {4, 0, 2, 0, 0, 0, 0, 9}, {4, 0, 0}}),
              S_OK);
    EXPECT_EQ(frame.Run(4, nullptr), S_OK);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"p0", "p1", "p2", "a2+9"}));
}

TEST_F(MapMoveAIRunTest, NoEntryHoldingAppliesNothingPastTheLastIndex)
{
    ASSERT_EQ(LoadRows({{4, 0, 1}, {4, 0, 0, 0, 1}}), S_OK);
    EXPECT_EQ(frame.Run(4, nullptr), S_OK);
    // Entry 0 stops at its practice, entry 1 at its destination. Apply is still called once, with
    // index 3 for two entries, without a full pair of infos and with next 0.
    EXPECT_EQ(calls.log, (std::vector<std::string>{"p0", "p1", "a3-0"}));
}

TEST_F(MapMoveAIRunTest, ErrorsEndTheRun)
{
    ASSERT_EQ(LoadRows({{4, 1}, {5, 0, static_cast<DWORD>(E_ACCESSDENIED)}, {6, 0, 0, 3}, {7, 0, 0, 0, 0, 7}}),
              S_OK);
    // A hole in the table, a procedure's own error, and numbers past the tables.
    EXPECT_EQ(frame.Run(4, nullptr), E_FAIL);
    EXPECT_EQ(frame.Run(5, nullptr), E_ACCESSDENIED);
    EXPECT_EQ(frame.Run(6, nullptr), E_FAIL);
    EXPECT_EQ(frame.Run(7, nullptr), E_FAIL);
    EXPECT_EQ(frame.Run(8, nullptr), E_NOT_FOUND);
    EXPECT_TRUE(std::none_of(calls.log.begin(), calls.log.end(), [](const std::string& call) { return call[0] == 'a'; }));

    // A null apply procedure is accepted here and refused by Run, ahead of the table hole that
    // gave E_FAIL for routine 4 before.
    ASSERT_EQ(frame.SetProc(kPractices, 2, kDestinations, 1, kRoutes, 1, nullptr), S_OK);
    EXPECT_EQ(frame.Run(4, nullptr), E_OBJECT_MISSING);
    EXPECT_EQ(frame.SetProc(kPractices, 2, nullptr, 3, kRoutes, 1, Apply), E_INVALIDARG);
}

}  // namespace
