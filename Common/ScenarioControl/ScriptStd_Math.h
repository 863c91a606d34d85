#pragma once
// The arithmetic commands on scenario variables: the eight assignments, the
// same with the operand chosen by "rv", bit arrays over consecutive slots of
// one space, and a random number into "rv".

#include "Common/ScenarioControl/ScenarioTask.h"

enum class ScriptMathOp { Set, Add, Sub, Mul, Div, And, Or, Xor };

// 33-40: target, value.
template <ScriptMathOp Op>
HRESULT MathHandler(CTaskInfo* task, CTWork_Scenario* work, bool* done);
// 41-48: target and five values; value number "rv" (1 to 5) is used, none otherwise.
template <ScriptMathOp Op>
HRESULT RvMathHandler(CTaskInfo* task, CTWork_Scenario* work, bool* done);
// 49, 50: word count, base, the n bit numbers (n the stored argument count).
HRESULT BitSetHandler(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT BitClearHandler(CTaskInfo* task, CTWork_Scenario* work, bool* done);
// 51, 52: word count, v, base, the n bit numbers; "rv" = v when all (any) are set.
HRESULT BitTestAllHandler(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT BitTestAnyHandler(CTaskInfo* task, CTWork_Scenario* work, bool* done);
// 53: limit; "rv" = a random number from 0 to |limit| - 1.
HRESULT RandomHandler(CTaskInfo* task, CTWork_Scenario* work, bool* done);

constexpr DWORD SCRIPT_BIT_LIST_MAX = 32;
constexpr LONG SCRIPT_BIT_WORDS_MAX = 1000;
