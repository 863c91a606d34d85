/*
 * Computes with scenario variables in place. The assignments go through Assign or AssignByRv,
 * which read a target slot and an operand, and Apply does the operation. The bit commands treat
 * consecutive slots as one row of bits: ReadBitArray checks the base and finds how far its space
 * reaches, and BitWord turns a bit number into a slot. The variable "rv" links the commands: it
 * selects the operand in one group and receives the result of the bit tests and the random number.
 */
#include "Common/ScenarioControl/ScriptStd_Math.h"

#include <limits>

#include "Common/Initial.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/ScenarioControl/ScenarioVariables.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/Kernel.h"

namespace {

using Operation = ScriptMathOp;

// Sums and products wrap as 32-bit values do; a division by zero or of the
// smallest value by -1 has no result and fails.
template <Operation operation>
HRESULT Apply(LONG* target, LONG value)
{
    // The unsigned copies make wrapping well defined, which signed overflow is not: 2147483647 + 1
    // gives -2147483648. The low 32 bits of a product are the same for signed and unsigned
    // factors.
    const DWORD a = static_cast<DWORD>(*target);
    const DWORD b = static_cast<DWORD>(value);
    switch (operation) {
    case Operation::Set:
        *target = value;
        break;
    case Operation::Add:
        *target = static_cast<LONG>(a + b);
        break;
    case Operation::Sub:
        *target = static_cast<LONG>(a - b);
        break;
    case Operation::Mul:
        *target = static_cast<LONG>(a * b);
        break;
    case Operation::Div:
        // Both cases are tested before the division, so the target keeps its value when the
        // command fails. Other quotients round toward zero: -7 / 2 gives -3.
        if (value == 0 || (*target == std::numeric_limits<LONG>::min() && value == -1))
            return ReportError(SRC_LOC, E_FAIL);
        *target /= value;
        break;
    case Operation::And:
        *target &= value;
        break;
    case Operation::Or:
        *target |= value;
        break;
    case Operation::Xor:
        *target ^= value;
        break;
    }
    return S_OK;
}

// A failure already in hr is passed on without moving the script.
HRESULT Advance(CTWork_Scenario* work, HRESULT hr, bool* done)
{
    if (SUCCEEDED(hr))
        hr = work->Advance(nullptr, 0);
    *done = SUCCEEDED(hr);
    return hr;
}

// The target and the integer of a command whose records ReadTargetAndInt does not take, with its reports.
HRESULT ReadTargetAndValue(CTWork_Scenario* work, LONG** target, LONG* value)
{
    CParamCtrl3 arguments(&work->Params());
    HRESULT hr = arguments.Setup(2);
    *target = SUCCEEDED(hr) ? arguments.Resolve(0) : nullptr;
    if (SUCCEEDED(hr) && !*target)
        hr = E_FAIL;
    if (SUCCEEDED(hr))
        hr = arguments.GetInt(1, value);
    return hr;
}

template <Operation operation>
HRESULT Assign(CTWork_Scenario* work, bool* done)
{
    PollCommandSkip();
    LONG* target = nullptr;
    LONG value = 0;
    // ReadTargetAndInt is tried first; when it returns false, the general path reads the two
    // arguments and supplies the error code if that fails too.
    HRESULT hr = work->Params().ReadTargetAndInt(&target, &value) ? S_OK : ReadTargetAndValue(work, &target, &value);
    if (SUCCEEDED(hr))
        hr = Apply<operation>(target, value);
    if (FAILED(hr))
        return ReportError(SRC_LOC, hr);
    return Advance(work, hr, done);
}

constexpr DWORD kRvValues = 5;

// All five values are read before one is chosen, so a bad argument fails the command even when
// "rv" would not pick it.
template <Operation operation>
HRESULT AssignByRv(CTWork_Scenario* work, bool* done)
{
    PollCommandSkip();
    CParamCtrl3 arguments(&work->Params());
    HRESULT hr = arguments.Setup(1 + kRvValues);
    const LONG* const rv = SUCCEEDED(hr) ? FindScenarioVariable("rv") : nullptr;
    if (SUCCEEDED(hr) && !rv)
        hr = E_FAIL;
    LONG* const target = SUCCEEDED(hr) ? arguments.Resolve(0) : nullptr;
    if (SUCCEEDED(hr) && !target)
        hr = E_FAIL;
    LONG values[kRvValues] = {};
    for (DWORD i = 0; SUCCEEDED(hr) && i < kRvValues; ++i)
        hr = arguments.GetInt(1 + i, &values[i]);
    if (SUCCEEDED(hr) && !CheckScenarioVariable(target, SRC_LOC))
        hr = E_FAIL;
    // An "rv" of 3 picks values[2], the argument at place 3. With 0 or 6 the target stays as it is
    // and the command still succeeds. A zero among the values fails a division only when it is the
    // chosen one.
    if (SUCCEEDED(hr) && *rv >= 1 && *rv <= static_cast<LONG>(kRvValues))
        hr = Apply<operation>(target, values[*rv - 1]);
    if (FAILED(hr))
        return ReportError(SRC_LOC, hr);
    return Advance(work, hr, done);
}

// The list of bit numbers of a bit-array command: the word count and the base
// from their places, then n bit numbers from `first` on, each inside both the
// word count and the base's space.
struct BitList {
    LONG* base = nullptr;
    DWORD words = 0;  // the words of the base's space from the base on
    LONG count = 0;
};

HRESULT ReadBitArray(CParamAccess3& params, const CParamCtrl3& arguments, DWORD baseAt, BitList* list)
{
    HRESULT hr = arguments.GetInt(0, &list->count);
    if (SUCCEEDED(hr))
        list->base = arguments.Resolve(baseAt);
    // The lower bound on the count is what lets BitWord cast it to DWORD for its comparison.
    if (SUCCEEDED(hr) && (!list->base || list->count < 1 || list->count > SCRIPT_BIT_WORDS_MAX ||
                          !CheckScenarioVariable(list->base, SRC_LOC)))
        hr = E_FAIL;
    LONG* first = nullptr;
    DWORD size = 0;
    if (SUCCEEDED(hr) && !params.SpaceOfSlot(list->base, &first, &size))
        hr = E_FAIL;
    // In a space of 150 slots, a base at slot 140 leaves 10 words. A larger count is still
    // accepted here; BitWord then refuses the bits from 320 on.
    if (SUCCEEDED(hr))
        list->words = size - static_cast<DWORD>(list->base - first);
    return hr;
}

// The word of bit b, or null when it lies past the array or the space.
LONG* BitWord(const BitList& list, DWORD b)
{
    // Bit 70 lies in word 2. A negative bit number arrives as a large unsigned one, so -1 gives
    // word 134217727 and fails the test against the count.
    const DWORD word = b / 32;
    if (word >= static_cast<DWORD>(list.count) || word >= list.words) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : bit %u outside the array", b);
        return nullptr;
    }
    return list.base + word;
}

// The stored argument count covers only the bit numbers; the word count and base come on top,
// hence n + 2 below. With n = 0 the array is still checked and nothing is changed.
HRESULT ChangeBits(CTWork_Scenario* work, bool* done, bool set)
{
    PollCommandSkip();
    const DWORD n = work->Reader().Current().ArgumentCount();
    if (n > SCRIPT_BIT_LIST_MAX)
        return ReportError(SRC_LOC, E_FAIL);
    CParamCtrl3 arguments(&work->Params());
    HRESULT hr = arguments.Setup(n + 2);
    BitList list;
    if (SUCCEEDED(hr))
        hr = ReadBitArray(work->Params(), arguments, 1, &list);
    for (DWORD i = 0; SUCCEEDED(hr) && i < n; ++i) {
        LONG number = 0;
        hr = arguments.GetInt(2 + i, &number);
        const DWORD b = static_cast<DWORD>(number);
        LONG* const word = SUCCEEDED(hr) ? BitWord(list, b) : nullptr;
        if (SUCCEEDED(hr) && !word)
            hr = E_FAIL;
        if (SUCCEEDED(hr)) {
            // Bit 70 becomes 1 << 6 in its word. Working in unsigned lets bit 31, the sign bit of
            // the slot, be handled like the others.
            const DWORD bit = 1u << (b % 32);
            *word = static_cast<LONG>(set ? static_cast<DWORD>(*word) | bit : static_cast<DWORD>(*word) & ~bit);
        }
    }
    if (FAILED(hr))
        return ReportError(SRC_LOC, hr);
    hr = work->Advance(nullptr, 0);
    if (FAILED(hr)) {
        SetExitErrorHr(SRC_LOC, hr);
        return hr;
    }
    *done = true;
    return S_OK;
}

// The bit numbers start at place 3, after the word count, v and the base. When the test does not
// hold, "rv" keeps its earlier value and the command still succeeds.
HRESULT TestBits(CTWork_Scenario* work, bool* done, bool all)
{
    PollCommandSkip();
    const DWORD n = work->Reader().Current().ArgumentCount();
    if (n > SCRIPT_BIT_LIST_MAX)
        return ReportError(SRC_LOC, E_FAIL);
    CParamCtrl3 arguments(&work->Params());
    HRESULT hr = arguments.Setup(n + 3);
    LONG v = 0;
    if (SUCCEEDED(hr))
        hr = arguments.GetInt(1, &v);
    BitList list;
    if (SUCCEEDED(hr))
        hr = ReadBitArray(work->Params(), arguments, 2, &list);
    // The start value is also the result for an empty list: true for the all form, false for the
    // any form.
    bool holds = all;
    for (DWORD i = 0; SUCCEEDED(hr) && i < n; ++i) {
        LONG number = 0;
        hr = arguments.GetInt(3 + i, &number);
        const DWORD b = static_cast<DWORD>(number);
        const LONG* const word = SUCCEEDED(hr) ? BitWord(list, b) : nullptr;
        // A tested word has to be a named variable itself, not only the base. The remaining
        // numbers are checked even after the result is settled.
        if (SUCCEEDED(hr) && (!word || !CheckScenarioVariable(word, SRC_LOC)))
            hr = E_FAIL;
        if (SUCCEEDED(hr)) {
            const bool on = (static_cast<DWORD>(*word) >> (b % 32) & 1) != 0;
            holds = all ? holds && on : holds || on;
        }
    }
    if (SUCCEEDED(hr) && holds) {
        LONG* const rv = FindScenarioVariable("rv");
        if (rv)
            *rv = v;
        else
            hr = E_FAIL;
    }
    if (FAILED(hr))
        return ReportError(SRC_LOC, hr);
    return Advance(work, hr, done);
}

}  // namespace

template <ScriptMathOp Op>
HRESULT MathHandler(CTaskInfo*, CTWork_Scenario* work, bool* done)
{
    return Assign<Op>(work, done);
}

template <ScriptMathOp Op>
HRESULT RvMathHandler(CTaskInfo*, CTWork_Scenario* work, bool* done)
{
    return AssignByRv<Op>(work, done);
}

// The bodies are visible only in this source file, so the handlers in the command table need these
// instantiations. A new operation needs one in each group and a case in Apply, whose switch would
// otherwise succeed without changing the target.
template HRESULT MathHandler<ScriptMathOp::Set>(CTaskInfo*, CTWork_Scenario*, bool*);
template HRESULT MathHandler<ScriptMathOp::Add>(CTaskInfo*, CTWork_Scenario*, bool*);
template HRESULT MathHandler<ScriptMathOp::Sub>(CTaskInfo*, CTWork_Scenario*, bool*);
template HRESULT MathHandler<ScriptMathOp::Mul>(CTaskInfo*, CTWork_Scenario*, bool*);
template HRESULT MathHandler<ScriptMathOp::Div>(CTaskInfo*, CTWork_Scenario*, bool*);
template HRESULT MathHandler<ScriptMathOp::And>(CTaskInfo*, CTWork_Scenario*, bool*);
template HRESULT MathHandler<ScriptMathOp::Or>(CTaskInfo*, CTWork_Scenario*, bool*);
template HRESULT MathHandler<ScriptMathOp::Xor>(CTaskInfo*, CTWork_Scenario*, bool*);
template HRESULT RvMathHandler<ScriptMathOp::Set>(CTaskInfo*, CTWork_Scenario*, bool*);
template HRESULT RvMathHandler<ScriptMathOp::Add>(CTaskInfo*, CTWork_Scenario*, bool*);
template HRESULT RvMathHandler<ScriptMathOp::Sub>(CTaskInfo*, CTWork_Scenario*, bool*);
template HRESULT RvMathHandler<ScriptMathOp::Mul>(CTaskInfo*, CTWork_Scenario*, bool*);
template HRESULT RvMathHandler<ScriptMathOp::Div>(CTaskInfo*, CTWork_Scenario*, bool*);
template HRESULT RvMathHandler<ScriptMathOp::And>(CTaskInfo*, CTWork_Scenario*, bool*);
template HRESULT RvMathHandler<ScriptMathOp::Or>(CTaskInfo*, CTWork_Scenario*, bool*);
template HRESULT RvMathHandler<ScriptMathOp::Xor>(CTaskInfo*, CTWork_Scenario*, bool*);

HRESULT BitSetHandler(CTaskInfo*, CTWork_Scenario* work, bool* done)
{
    return ChangeBits(work, done, true);
}
HRESULT BitClearHandler(CTaskInfo*, CTWork_Scenario* work, bool* done)
{
    return ChangeBits(work, done, false);
}
HRESULT BitTestAllHandler(CTaskInfo*, CTWork_Scenario* work, bool* done)
{
    return TestBits(work, done, true);
}
HRESULT BitTestAnyHandler(CTaskInfo*, CTWork_Scenario* work, bool* done)
{
    return TestBits(work, done, false);
}

// "rv" is looked up before a number is drawn, so a command that fails takes nothing from the
// random sequence. A negative limit acts like its absolute value, since a remainder takes the sign
// of the dividend: 17 % -5 is 2. A limit of 0 gives 0 without dividing.
HRESULT RandomHandler(CTaskInfo*, CTWork_Scenario* work, bool* done)
{
    PollCommandSkip();
    CParamCtrl3 arguments(&work->Params());
    HRESULT hr = arguments.Setup(1);
    LONG limit = 0;
    if (SUCCEEDED(hr))
        hr = arguments.GetInt(0, &limit);
    LONG* const rv = SUCCEEDED(hr) ? FindScenarioVariable("rv") : nullptr;
    if (SUCCEEDED(hr) && !rv)
        hr = E_FAIL;
    if (FAILED(hr))
        return ReportError(SRC_LOC, hr);
    // The random number is never negative, so the remainder runs from 0 to |limit| - 1.
    const LONG random = CrtRand();
    *rv = limit == 0 ? 0 : random % limit;
    return Advance(work, hr, done);
}
