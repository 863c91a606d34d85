#pragma once
// The standard script commands: no-operations, jumps, conditional jumps and
// calls (told apart by the mode word: 1 jump, 2 call), the switch, calls with
// and without a parameter frame, the return, the timed wait and the yield.

#include "Common/ScenarioControl/ScenarioTask.h"

constexpr WORD SCRIPT_MODE_JUMP = 1;
constexpr WORD SCRIPT_MODE_CALL = 2;

HRESULT NopHandler(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT PassHandler(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT Pass54Handler(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT ReturnHandler(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT CallWithParamsHandler(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT JumpHandler(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT RvJumpHandler(CTaskInfo* task, CTWork_Scenario* work, bool* done);
// The comparisons of the conditional forms, on signed values.
bool CompareEqual(LONG a, LONG b);
bool CompareNotEqual(LONG a, LONG b);
bool CompareLess(LONG a, LONG b);
bool CompareGreater(LONG a, LONG b);
bool CompareLessEqual(LONG a, LONG b);
bool CompareGreaterEqual(LONG a, LONG b);
using ScriptComparison = bool (*)(LONG a, LONG b);
// Arguments: a, b, label, file, and for a call the return label. Made for the six comparisons above.
template <ScriptComparison Compare>
HRESULT CondJumpHandler(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT SwitchJumpHandler(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT CallHandler(CTaskInfo* task, CTWork_Scenario* work, bool* done);
// Arguments: duration in milliseconds, skippable. One timed wait runs at a time.
HRESULT WaitHandler(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT WaitContinuation(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT YieldHandler(CTaskInfo* task, CTWork_Scenario* work, bool* done);

// The rows of the command table.
inline constexpr ScriptCommandRow kStdCommands[] = {
    {0, NopHandler},       {2, PassHandler},   {3, PassHandler},           {4, PassHandler},
    {5, PassHandler},      {6, PassHandler},   {7, PassHandler},           {8, PassHandler},
    {9, PassHandler},      {11, PassHandler},  {10, ReturnHandler},        {12, CallWithParamsHandler},
    {13, JumpHandler},     {14, RvJumpHandler}, {24, RvJumpHandler},
    {15, CondJumpHandler<CompareEqual>},        {25, CondJumpHandler<CompareEqual>},
    {16, CondJumpHandler<CompareNotEqual>},     {26, CondJumpHandler<CompareNotEqual>},
    {17, CondJumpHandler<CompareLess>},         {27, CondJumpHandler<CompareLess>},
    {18, CondJumpHandler<CompareGreater>},      {28, CondJumpHandler<CompareGreater>},
    {19, CondJumpHandler<CompareLessEqual>},    {29, CondJumpHandler<CompareLessEqual>},
    {20, CondJumpHandler<CompareGreaterEqual>}, {30, CondJumpHandler<CompareGreaterEqual>},
    {22, SwitchJumpHandler}, {32, SwitchJumpHandler}, {23, CallHandler},  {54, Pass54Handler},
    {102, WaitHandler},    {103, YieldHandler}};

// The shared tail of the conditional forms: when the condition holds, a jump
// (mode 1) or a call (mode 2) and a fetch; otherwise on to the next command.
HRESULT JumpOrCall(CTaskInfo* task, CTWork_Scenario* work, WORD mode, const char* file, const char* label,
                   const char* returnLabel, bool condition);
