/*
 * Runs small probe commands through the scenario controller to check how handlers read arguments,
 * finish, wait and fail. ProbeTable puts the probes over a few ids in a copy of the program's
 * command table, and Run compiles a listing and starts it as "main" with that table. Each
 * Controller().Run() in a test is one frame. The probes leave their traces in g_seen, g_waitFrames
 * and g_deletedWaits, which SetUp clears, so a test can tell which commands ran, in which frame,
 * and whether wait objects were freed.
 */
#include "Game/AdvPart/ScriptHandlers/AdvCommandFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Common/Utilitys/Utility.h"
#include "Game/ScriptHandlers.h"
#include "fixtures/Cd3Source.h"
#include "support/ScenarioTaskTest.h"

namespace {

// Ids the probes take over in a copy of the program's table.
constexpr DWORD kImmediate = 200;
constexpr DWORD kWaiting = 201;
constexpr DWORD kFailing = 202;
// One probe per way of taking an argument outside 0..10.
constexpr DWORD kReportAndPass = 203;
constexpr DWORD kReportAndFail = 204;
constexpr DWORD kClamp = 205;
constexpr DWORD kSubstitute = 206;

// Arguments in the order the commands accepted them; a command that fails or is passed over adds
// nothing.
std::vector<LONG> g_seen;
int g_waitFrames = 0;

// A wait object that counts its deletion.
class ProbeWait : public IScriptCommandWork {
public:
    // The counter is borrowed and must outlive the object, which is why the tests hand in a
    // global.
    explicit ProbeWait(int* deleted) : m_deleted(deleted) {}
    ~ProbeWait() override { ++*m_deleted; }
    int frames = 0;

private:
    int* m_deleted;
};
// A second, unrelated work type, so that asking for a ProbeWait has something to refuse.
class OtherWait : public IScriptCommandWork {};

int g_deletedWaits = 0;

// The probes' one argument.
HRESULT ReadOneArgument(CTWork_Scenario* work, LONG* value)
{
    CParamCtrl3 arguments(&work->Params());
    // The item count is checked before any argument is read, so "200 1 2" fails here and its first
    // value is not recorded.
    const HRESULT hr = SetupCommandArguments(&arguments, work, 1);
    return SUCCEEDED(hr) ? arguments.GetInt(0, value) : hr;
}

// One argument, recorded; the next command runs at once.
HRESULT ImmediateProbe(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    PollCommandSkip();
    LONG value = 0;
    if (const HRESULT hr = ReadOneArgument(work, &value); FAILED(hr))
        return hr;
    g_seen.push_back(value);
    return CompleteScenarioCommand(task, done);
}

// Waits two frames, or none while skipping.
HRESULT WaitStep(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    ProbeWait* wait = nullptr;
    if (const HRESULT hr = GetCommandWork(work, &wait); FAILED(hr))
        return hr;
    ++g_waitFrames;
    // Frames 1 and 2 return with done untouched, which keeps the command current; the third call
    // counts to 3 and falls through to completion. While skipping, the first call completes
    // without counting.
    if (!IsSkipping() && ++wait->frames <= 2)
        return S_OK;
    return CompleteScenarioCommand(task, done);
}

HRESULT WaitingProbe(CTaskInfo*, CTWork_Scenario* work, bool* done)
{
    PollCommandSkip();
    CParamCtrl3 arguments(&work->Params());
    HRESULT hr = SetupCommandArguments(&arguments, work, 0);
    // The wait is installed only when the item count was right, so a damaged command leaves no
    // object behind.
    if (SUCCEEDED(hr))
        hr = InstallCommandWork<ProbeWait>(work, nullptr, &g_deletedWaits);
    if (FAILED(hr))
        return hr;
    // From here on WaitStep answers for this command. It fetches the object installed above and
    // would fail with E_POINTER if there were none.
    work->SetHandler(WaitStep, nullptr);
    // The wait's own step runs in this frame, so a skipped wait passes at once.
    *done = true;
    return S_OK;
}

HRESULT FailingProbe(CTaskInfo*, CTWork_Scenario*, bool*)
{
    // The test looks for this value in the exit report as 0x80070005.
    return E_ACCESSDENIED;
}

// Records its one argument and completes; out of 0..10 the policy answers for
// the command, or changes the value and answers nothing so the command goes on.
template <std::optional<HRESULT> (*policy)(CTaskInfo*, bool*, LONG*)>
HRESULT PolicyProbe(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    PollCommandSkip();
    LONG value = 0;
    if (const HRESULT hr = ReadOneArgument(work, &value); FAILED(hr))
        return hr;
    if (value < 0 || value > 10) {
        // An engaged optional ends the command with that result before anything is recorded. With
        // nullopt the code falls through and records the value as the policy left it: 12 becomes
        // 10 under Clamp and 0 under Substitute.
        if (const std::optional<HRESULT> answer = policy(task, done, &value))
            return *answer;
    }
    g_seen.push_back(value);
    return CompleteScenarioCommand(task, done);
}

std::optional<HRESULT> ReportAndPass(CTaskInfo* task, bool* done, LONG* value)
{
    // Completes the command through task and done, so the script goes on with the next command and
    // the bad value is missing from g_seen.
    return PassScriptError(SRC_LOC, task, done, MB_ICONERROR, "script pass", "bad value : %d", *value);
}

std::optional<HRESULT> ReportAndFail(CTaskInfo*, bool*, LONG* value)
{
    // The failing result goes back to the controller and ends the game; done is not needed for
    // that.
    return FailScriptError(SRC_LOC, E_INVALIDARG, MB_ICONERROR, "script fail", "bad value : %d", *value);
}

std::optional<HRESULT> Clamp(CTaskInfo*, bool*, LONG* value)
{
    ReportMessage(SRC_LOC, REPORT_WARNING, "warning");
    *value = std::clamp<LONG>(*value, 0, 10);
    return std::nullopt;
}

std::optional<HRESULT> Substitute(CTaskInfo*, bool*, LONG* value)
{
    DebugMessageBox(SRC_LOC, nullptr, MB_ICONERROR, "", "bad value : %d, 0 taken", *value);
    *value = 0;
    return std::nullopt;
}

std::array<ScriptCommandHandler, SCRIPT_COMMAND_COUNT> ProbeTable()
{
    std::array<ScriptCommandHandler, SCRIPT_COMMAND_COUNT> table{};
    // The other ids keep the program's own handlers, so listings can mix probes with real commands
    // such as 102.
    std::copy_n(ScriptCommandTable(), SCRIPT_COMMAND_COUNT, table.begin());
    table[kImmediate] = ImmediateProbe;
    table[kWaiting] = WaitingProbe;
    table[kFailing] = FailingProbe;
    table[kReportAndPass] = PolicyProbe<ReportAndPass>;
    table[kReportAndFail] = PolicyProbe<ReportAndFail>;
    table[kClamp] = PolicyProbe<Clamp>;
    table[kSubstitute] = PolicyProbe<Substitute>;
    return table;
}

// Gives each test a fresh probe table and cleared counters, with skip and auto mode reset before
// and after.
class AdvCommandFrameTest : public ScenarioTaskTest {
protected:
    void SetUp() override
    {
        ScenarioTaskTest::SetUp();
        // These are globals and would otherwise carry over from the test before.
        g_seen.clear();
        g_waitFrames = 0;
        g_deletedWaits = 0;
        ResetSkipAutoMode();
        SetSkipRequested(false);
    }
    void TearDown() override
    {
        // A test may leave SkipModeFlag set; the reset keeps it from reaching tests of other
        // fixtures.
        ResetSkipAutoMode();
        ScenarioTaskTest::TearDown();
    }
    void Run(const std::string& listing)
    {
        Install("main", CompileCd3Source(listing));
        Start(table.data(), SCRIPT_COMMAND_COUNT, "main");
    }
    // Held as a member because Start gets a pointer into it, so it lives as long as the fixture.
    std::array<ScriptCommandHandler, SCRIPT_COMMAND_COUNT> table = ProbeTable();
};

TEST_F(AdvCommandFrameTest, ImmediateCommandsRunInOneFrameUpToTheFirstWait)
{
    // Frame 1 runs both 200s and the first step of 201; frame 2 only waits; frame 3 ends the wait
    // and runs "200 3". That makes three wait steps in all.
    Run("200 1\n200 2\n201\n200 3\n*end\n102 30000 0\n");
    EXPECT_TRUE(Controller().Run());
    EXPECT_EQ(g_seen, (std::vector<LONG>{1, 2}));
    EXPECT_EQ(g_waitFrames, 1);
    EXPECT_TRUE(Controller().Run());
    EXPECT_EQ(g_seen, (std::vector<LONG>{1, 2}));
    // The wait ends in its third frame and the command after it runs in that frame.
    EXPECT_TRUE(Controller().Run());
    EXPECT_EQ(g_seen, (std::vector<LONG>{1, 2, 3}));
    EXPECT_EQ(g_waitFrames, 3);
    EXPECT_EQ(g_deletedWaits, 1);
    EXPECT_EQ(Scenario()->CommandWork(), nullptr);
}

TEST_F(AdvCommandFrameTest, ASkippedWaitPassesInTheFrameItStarts)
{
    // Set after SetUp, which clears skip mode. WaitStep still runs once, so g_waitFrames is 1 and
    // not 0.
    SkipModeFlag = 1;
    Run("201\n200 9\n102 30000 0\n");
    EXPECT_TRUE(Controller().Run());
    EXPECT_EQ(g_waitFrames, 1);
    EXPECT_EQ(g_seen, (std::vector<LONG>{9}));
}

TEST_F(AdvCommandFrameTest, AFailingHandlerEndsTheGameWithItsResult)
{
    Run("200 1\n202\n200 2\n");
    EXPECT_FALSE(Controller().Run());
    EXPECT_EQ(g_seen, (std::vector<LONG>{1}));
    EXPECT_EQ(reports.Count("type=3, code=0x80070005"), 1u);
}

TEST_F(AdvCommandFrameTest, ACommandWithAnotherItemCountIsADamagedScript)
{
    Run("200 1 2\n200 3\n");
    EXPECT_FALSE(Controller().Run());
    // Neither command left a value: the first was refused and the second was not reached.
    EXPECT_TRUE(g_seen.empty());
    EXPECT_EQ(reports.Count("damaged command : main(0x00000000) id=200 items=2, 1 expected"), 1u);
    EXPECT_EQ(reports.Count("type=3, code=0x8007049c"), 1u);
}

// One policy probe and its expected outcome: the id to call, the report's text and level, whether
// the script survives, and the values recorded.
struct PolicyCase {
    DWORD id;
    const char* message;
    UINT level;
    bool goesOn;
    // Includes the 5 that is in range and, if the script goes on, the final 7 from the plain
    // probe.
    std::vector<LONG> seen;
};

class AdvCommandPolicyTest : public AdvCommandFrameTest, public ::testing::WithParamInterface<PolicyCase> {};

TEST_P(AdvCommandPolicyTest, ShowsItsMessageAndOutcome)
{
    const PolicyCase& policy = GetParam();
    const std::string id = std::to_string(policy.id);
    // An argument in range passes untouched; the bad one meets the policy.
    Run(id + " 5\n" + id + " 12\n200 7\n*end\n102 30000 0\n");
    EXPECT_EQ(Controller().Run(), policy.goesOn);
    EXPECT_EQ(g_seen, policy.seen);
    EXPECT_EQ(reports.Count(policy.message, policy.level), 1u);
    // 0x80070057 is E_INVALIDARG, the result handed back by ReportAndFail; a policy that goes on
    // must not produce this exit.
    EXPECT_EQ(reports.Count("type=3, code=0x80070057"), policy.goesOn ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Policies, AdvCommandPolicyTest,
                         ::testing::Values(PolicyCase{kReportAndPass, "bad value : 12", REPORT_ERROR, true, {5, 7}},
                                           PolicyCase{kReportAndFail, "bad value : 12", REPORT_ERROR, false, {5}},
                                           PolicyCase{kClamp, "warning", REPORT_WARNING, true, {5, 10, 7}},
                                           PolicyCase{kSubstitute, "bad value : 12, 0 taken", REPORT_ERROR, true,
                                                      {5, 0, 7}}));

TEST_F(AdvCommandFrameTest, WaitObjectsAreVerifiedAndReplaced)
{
    Run("102 30000 0\n");
    CTWork_Scenario* const work = Scenario();
    ProbeWait* wait = nullptr;
    // No command has run yet, so there is no work to find. This differs from work of the wrong
    // type, which gives E_BAD_CAST below.
    EXPECT_EQ(GetCommandWork(work, &wait), E_POINTER);
    ASSERT_EQ(InstallCommandWork<OtherWait>(work, nullptr), S_OK);
    EXPECT_EQ(GetCommandWork(work, &wait), E_BAD_CAST);
    EXPECT_EQ(wait, nullptr);

    ProbeWait* first = nullptr;
    ASSERT_EQ(InstallCommandWork<ProbeWait>(work, &first, &g_deletedWaits), S_OK);
    ASSERT_EQ(GetCommandWork(work, &wait), S_OK);
    EXPECT_EQ(wait, first);
    ASSERT_EQ(InstallCommandWork<ProbeWait>(work, nullptr, &g_deletedWaits), S_OK);
    // Installing over an existing wait deletes the old one. Only the first ProbeWait is gone at
    // this point; the second is still installed.
    EXPECT_EQ(g_deletedWaits, 1);
    // Only the wrong type is reported as a bad cast; the missing work at the start is not.
    EXPECT_EQ(reports.Count("bad cast : from"), 1u);
}

}  // namespace
