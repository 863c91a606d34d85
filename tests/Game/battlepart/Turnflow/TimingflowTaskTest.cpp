/*
 * Runs a flow through its task: made from a parameter block and two units, read and advanced by
 * control functions, and ended by the call that fetches the result. A second test checks the
 * errors for a null task, a task of another kind and a missing block.
 */
#include "Game/battlepart/Turnflow/TimingflowTask.h"

#include "Lib/app/GameResult.h"
#include "support/FlowCast.h"
#include "support/TaskTreeTest.h"

namespace {

class TimingflowTaskTest : public TaskTreeTest {};

TEST_F(TimingflowTaskTest, MadeFromTheBlockAndEndedWithItsResult)
{
    FlowCast cast;
    cast.Member(0, 0).stats[0] = 100;
    cast.Member(1, 0).stats[0] = 100;
    cast.param.turnLimit = 7;
    cast.param.colours[0] = 30;
    cast.param.combatDeltas[0] = 50;
    CTaskInfo* flowTask = nullptr;
    ASSERT_EQ(TMakeTimingflow(&flowTask, &cast.param, &cast.units[0], &cast.units[1]), S_OK);
    ASSERT_NE(flowTask, nullptr);
    EXPECT_EQ(flowTask->MvPrio(), 10u);
    EXPECT_EQ(TCtrlTimingflow_GetTurn(flowTask), 1);
    EXPECT_EQ(TCtrlTimingflow_GetTurnLimit(flowTask), 7);
    EXPECT_FALSE(TCtrlTimingflow_IsTurnLimit(flowTask));

    // Starts at 9 so that the 0 expected below proves the call wrote it.
    BYTE allRounder = 9;
    CFlowChar* first[FLOW_SIDE_SLOTS] = {};
    CFlowChar* second[FLOW_SIDE_SLOTS] = {};
    ASSERT_EQ(TCtrlTimingflow_GetSide(flowTask, true, &allRounder, first), S_OK);
    ASSERT_EQ(TCtrlTimingflow_GetSide(flowTask, false, &allRounder, second), S_OK);
    EXPECT_EQ(allRounder, 0);
    ASSERT_NE(first[0], nullptr);
    EXPECT_EQ(first[1], nullptr);
    EXPECT_EQ(first[0]->GetAttribute(0), 30);
    EXPECT_EQ(first[0]->GetStat0(), 100) << "side A's modifier has no combat deltas";
    EXPECT_EQ(second[0]->GetAttribute(0), 30);
    // The colour value reaches both sides, but the combat delta of 50 lifts only the second side,
    // from 100 to 150.
    EXPECT_EQ(second[0]->GetStat0(), 150);

    // Closing moves the turn from 1 to 2. With a limit of 7 and nobody to react, the action list
    // stays empty.
    ASSERT_EQ(TCtrlTimingflow_TurnClose(flowTask), S_OK);
    const FlowAction* actions = nullptr;
    int count = -1;
    ASSERT_EQ(TCtrlTimingflow_GetActions(flowTask, &actions, &count), S_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(TCtrlTimingflow_GetTurn(flowTask), 2);

    // Takes the address of the handle because it also clears it. Both result bits are set while
    // both sides still stand.
    EXPECT_EQ(TCtrlTimingflow_GetResult(&flowTask), FLOW_RESULT_FIRST | FLOW_RESULT_SECOND);
    EXPECT_EQ(flowTask, nullptr);
}

TEST_F(TimingflowTaskTest, ControlsCheckTheirTask)
{
    EXPECT_EQ(TCtrlTimingflow_TurnOpen(nullptr), E_INVALIDARG);
    // A valid task that is not a flow gets a different error from a null one.
    EXPECT_EQ(TCtrlTimingflow_FirstRole(Root()), E_OBJECT_MISSING);
    FlowCast cast;
    CTaskInfo* flowTask = nullptr;
    EXPECT_EQ(TMakeTimingflow(&flowTask, nullptr, &cast.units[0], &cast.units[1]), E_INVALIDARG);
    EXPECT_EQ(flowTask, nullptr);
}

}  // namespace
