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

// The rows of the command table.
inline constexpr ScriptCommandRow kMathCommands[] = {
    {33, MathHandler<ScriptMathOp::Set>},   {34, MathHandler<ScriptMathOp::Add>},
    {35, MathHandler<ScriptMathOp::Sub>},   {36, MathHandler<ScriptMathOp::Mul>},
    {37, MathHandler<ScriptMathOp::Div>},   {38, MathHandler<ScriptMathOp::And>},
    {39, MathHandler<ScriptMathOp::Or>},    {40, MathHandler<ScriptMathOp::Xor>},
    {41, RvMathHandler<ScriptMathOp::Set>}, {42, RvMathHandler<ScriptMathOp::Add>},
    {43, RvMathHandler<ScriptMathOp::Sub>}, {44, RvMathHandler<ScriptMathOp::Mul>},
    {45, RvMathHandler<ScriptMathOp::Div>}, {46, RvMathHandler<ScriptMathOp::And>},
    {47, RvMathHandler<ScriptMathOp::Or>},  {48, RvMathHandler<ScriptMathOp::Xor>},
    {49, BitSetHandler},                    {50, BitClearHandler},
    {51, BitTestAllHandler},                {52, BitTestAnyHandler},
    {53, RandomHandler}};

constexpr DWORD SCRIPT_BIT_LIST_MAX = 32;
constexpr LONG SCRIPT_BIT_WORDS_MAX = 1000;
