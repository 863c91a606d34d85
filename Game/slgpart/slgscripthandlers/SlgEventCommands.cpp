/*
 * Turns script commands into calls on the event stack: registrations made of a trigger, a
 * condition word and a list of factors, and deletions by name, by fired state or of everything.
 * Four of the registering commands share UmeEventRegist_Common and differ only in the list bit
 * they give it. It checks the argument count and loads the arguments, then RegisterEvent reads the
 * fields at their fixed positions and the factors through EventFactorCpy. An unusable condition
 * index or too many elements is reported and the event dropped without failing the command; a
 * failed read does fail it.
 */
#include "Game/slgpart/slgscripthandlers/SlgEventCommands.h"

#include <cstring>
#include <iterator>
#include <new>

#include "Common/ScenarioControl/ReaderInput.h"
#include "Game/slgpart/slgscripthandlers/SlgCommandFrame.h"
#include "Lib/app/Report.h"

namespace {

// Label, file, condition index, the base factor's three and the two condition word parts.
constexpr DWORD kFixedArguments = 8;
// A factor is a kind, a value and a text, so element k starts at argument 8 + 3k: the second one
// at 11.
constexpr DWORD kFactorArguments = 3;
constexpr DWORD kConditionIndexAt = 2;
constexpr DWORD kBaseFactorAt = 3;
constexpr DWORD kConditionWordAt = 6;
constexpr DWORD kFirstElementAt = 8;
// Read, and overwritten by the next element.
constexpr DWORD kEmptyElement = 0x8000;
// Indexed directly by argument 2 of a registration, so the order is part of the script format: 0
// picks SLG_CHECK_IT_TOTAL and 10 SLG_CHECK_OCCUPATION. Moving or inserting an entry changes what
// existing scripts register.
constexpr DWORD kConditionBits[] = {SLG_CHECK_IT_TOTAL,  SLG_CHECK_IT_MISSION, SLG_CHECK_MANA,
                                    SLG_CHECK_LOVE,      SLG_CHECK_IP,         SLG_CHECK_CONTACT,
                                    SLG_CHECK_HP,        SLG_CHECK_REMAINING,  SLG_CHECK_DEFEATING,
                                    SLG_CHECK_BATTLE_RESULT, SLG_CHECK_OCCUPATION};
// The mana shortage command takes only a label and a file, so its trigger and condition words are
// fixed here.
constexpr DWORD kManaShortageTrigger = SLG_EVENT_AFTER_MOVE | SLG_CHECK_MANA_BELOW_ZERO;
constexpr DWORD kManaShortageCondition = SLG_COMBINE_FIRST | SLG_COMPARE_ALWAYS;

// The file name argument, or the running scenario file for an empty one.
HRESULT FileArgument(const CParamCtrl3& arguments, const DWORD index, const CTWork_Scenario& work,
                     const char** file)
{
    const HRESULT hr = arguments.GetString(index, file);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // The pointer is readable only because GetString succeeded. No copy is made: the caller gets
    // the argument's text or the work's own name.
    if (!**file)
        *file = work.FileName();
    return S_OK;
}

HRESULT ReadLabelAndFile(const CParamCtrl3& arguments, const CTWork_Scenario& work, const char** label,
                         const char** file)
{
    const HRESULT hr = arguments.GetString(0, label);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return FileArgument(arguments, 1, work, file);
}

HRESULT Register(const DWORD trigger, const DWORD condition, const SSLGEventFactor& base, const int count,
                 const SSLGEventFactor* const elements, const char* const label, const char* const file)
{
    const HRESULT hr = SLGEventStackRegistory(trigger, condition, base, count, elements, label, file);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

// The factors of a registration: the base and the non-empty elements packed from slot 0.
HRESULT ReadFactors(const CParamCtrl3& arguments, const DWORD count, SSLGEventFactor* const base,
                    SSLGEventFactor (&elements)[SLG_EVENT_ELEMENT_LIMIT], int* const elementCount)
{
    // The base factor is read without a counter, so it never counts as an element, even when its
    // kind is not empty.
    HRESULT hr = EventFactorCpy(kBaseFactorAt, &arguments, base, nullptr);
    // The division drops an incomplete last triple: 13 arguments give (13 - 8) / 3 = 1 element,
    // and the last two are not read.
    const DWORD triples = (count - kFixedArguments) / kFactorArguments;
    // The count doubles as the next free slot, so it must start at 0. With a filled, an empty and
    // a filled triple, the third lands in elements[1] and the count ends at 2. The first failure
    // stops the loop.
    for (DWORD k = 0; k < triples && SUCCEEDED(hr); ++k)
        hr = EventFactorCpy(kFirstElementAt + kFactorArguments * k, &arguments, &elements[*elementCount],
                            elementCount);
    return hr;
}

HRESULT RegisterEvent(CTWork_Scenario& work, const CParamCtrl3& arguments, const DWORD count, const DWORD listBit)
{
    const char* label = nullptr;
    const char* file = nullptr;
    LONG index = 0;
    LONG parts[2] = {};
    HRESULT hr = ReadLabelAndFile(arguments, work, &label, &file);
    for (DWORD i = 0; i < 2 && SUCCEEDED(hr); ++i)
        hr = arguments.GetInt(kConditionWordAt + i, &parts[i]);
    if (SUCCEEDED(hr))
        hr = arguments.GetInt(kConditionIndexAt, &index);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // The argument is signed, so both ends are checked before it indexes the table; 0 to 10 pass.
    if (index < 0 || index >= static_cast<LONG>(std::size(kConditionBits))) {
        ReportMessage(SRC_LOC, REPORT_ERROR,
                      "%s - 指定されたイベントの組み合わせは実行出来ません。\n※ このイベントは登録されません。",
                      SRC_LOC.file);
        return S_OK;
    }
    // The element buffer holds 16; a longer command is refused whole.
    if ((count - kFixedArguments) / kFactorArguments > SLG_EVENT_ELEMENT_LIMIT) {
        // This check has to precede ReadFactors, which writes the elements without a bound of its
        // own. Empty elements count here too. Up to 58 arguments pass, as (58 - 8) / 3 is 16; 59
        // give 17 and are refused.
        ReportMessage(SRC_LOC, REPORT_ERROR, "%s - イベントの要素が多すぎます。[%u/%d]\n※ このイベントは登録されません。",
                      SRC_LOC.file, static_cast<unsigned>((count - kFixedArguments) / kFactorArguments),
                      SLG_EVENT_ELEMENT_LIMIT);
        return S_OK;
    }
    SSLGEventFactor base;
    SSLGEventFactor elements[SLG_EVENT_ELEMENT_LIMIT];
    int elementCount = 0;
    if (FAILED(hr = ReadFactors(arguments, count, &base, elements, &elementCount))) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "%s - 元パラメータのロードに失敗。(%s@%s)", SRC_LOC.file, label, file);
        return hr;
    }
    // The trigger joins the command's list with the chosen condition: UmeEventRegistIT with index
    // 2 passes SLG_EVENT_IT | SLG_CHECK_MANA. The two condition parts are ORed into one word, so
    // either may carry any of its bits.
    return Register(listBit | kConditionBits[index], static_cast<DWORD>(parts[0] | parts[1]), base, elementCount,
                    elements, label, file);
}

// Every argument of the command, at least eight, then the registration in the list.
template <DWORD ListBit>
HRESULT UmeEventRegist_Common(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    PollCommandSkip();
    const DWORD count = work->Reader().Current().ArgumentCount();
    // Besides guarding the fixed positions, this keeps the unsigned count - kFixedArguments in the
    // later steps from wrapping to a huge number of elements.
    if (count < kFixedArguments) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "%s - 与えられたパラメータの個数が異常です。[%d/9]", SRC_LOC.file,
                      static_cast<int>(count));
        return E_FAIL;
    }
    CParamCtrl3 arguments(&work->Params());
    HRESULT hr = SetupCommandArguments(&arguments, work, count);
    if (SUCCEEDED(hr))
        hr = RegisterEvent(*work, arguments, count, ListBit);
    return UmeSlgCompleteOrFail(task, done, hr, SRC_LOC);
}

// The label and file of a command with just those two, to the action.
template <class Action>
HRESULT WithLabelAndFile(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done, Action action)
{
    PollCommandSkip();
    CParamCtrl3 arguments(&work->Params());
    const char* label = nullptr;
    const char* file = nullptr;
    HRESULT hr = SetupCommandArguments(&arguments, work, 2);
    if (SUCCEEDED(hr))
        hr = ReadLabelAndFile(arguments, *work, &label, &file);
    // The action runs only once both names are read, and while `arguments` is still alive; its
    // result decides whether the command completes or fails.
    if (SUCCEEDED(hr))
        hr = action(label, file);
    return UmeSlgCompleteOrFail(task, done, hr, SRC_LOC);
}

}  // namespace

HRESULT EventFactorCpy(const DWORD index, const CParamCtrl3* const arguments, SSLGEventFactor* const factor,
                       int* const counter)
{
    if (!arguments || !factor)
        return ReportHResult(E_INVALIDARG, SRC_LOC, REPORT_ERROR, "%s - 渡された引数が不正です。", "EventFactorCpy");
    LONG kind = 0;
    LONG value = 0;
    HRESULT hr = arguments->GetInt(index, &kind);
    if (SUCCEEDED(hr))
        hr = arguments->GetInt(index + 1, &value);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    factor->kind = static_cast<DWORD>(kind);
    factor->value = static_cast<DWORD>(value);
    // A slot that held an empty element is filled again by the next one, so text left from the
    // earlier reading must go.
    factor->text.reset();
    if (factor->IsNamed()) {
        const char* text = nullptr;
        if (FAILED(hr = arguments->GetString(index + 2, &text)))
            return ReportErrorHResult(SRC_LOC, hr);
        const size_t length = std::strlen(text);
        // For a named kind the script's value is replaced by the text's length without the
        // terminator: "abc" takes a 4-byte buffer and gives the value 3. The nothrow form turns a
        // lack of memory into an HRESULT instead of an exception.
        factor->text.reset(new (std::nothrow) char[length + 1]);
        if (!factor->text)
            return ReportError(SRC_LOC, E_OUTOFMEMORY);
        std::memcpy(factor->text.get(), text, length + 1);
        factor->value = static_cast<DWORD>(length);
    }
    // Counted last, so a factor that failed to load leaves the counter unchanged.
    if (counter && !(factor->kind & kEmptyElement))
        ++*counter;
    return S_OK;
}

HRESULT UmeEventRegistIT(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return UmeEventRegist_Common<SLG_EVENT_IT>(task, work, done);
}

HRESULT UmeEventRegistMove(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return UmeEventRegist_Common<SLG_EVENT_MOVE>(task, work, done);
}

HRESULT UmeEventRegistAfterBattle(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return UmeEventRegist_Common<SLG_EVENT_AFTER_BATTLE>(task, work, done);
}

HRESULT UmeEventRegistAfterMove(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return UmeEventRegist_Common<SLG_EVENT_AFTER_MOVE>(task, work, done);
}

HRESULT UmeEventRegistManaShortage(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return WithLabelAndFile(task, work, done, [](const char* const label, const char* const file) {
        // The base is marked empty and no elements follow, so the registration rests on the two
        // fixed words and the names.
        SSLGEventFactor base;
        base.kind = kEmptyElement;
        return Register(kManaShortageTrigger, kManaShortageCondition, base, 0, nullptr, label, file);
    });
}

HRESULT UmeEventDeleteCurrent(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    PollCommandSkip();
    return UmeSlgCompleteOrFail(task, done, g_SLGEventStack.DeleteFiredRegistrations(), SRC_LOC);
}

HRESULT UmeEventDelete(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return WithLabelAndFile(task, work, done, [](const char* const label, const char* const file) {
        // An empty file argument stands for the running scenario file here as well, so a script
        // can withdraw its own events by label alone.
        return g_SLGEventStack.DeleteByNames(label, file);
    });
}

HRESULT UmeEventClearAll(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    PollCommandSkip();
    // No step here yields a result to check, so the command completes unconditionally.
    g_SLGEventStack.FreeAll();
    return UmeSlgComplete(task, done, SRC_LOC);
}
