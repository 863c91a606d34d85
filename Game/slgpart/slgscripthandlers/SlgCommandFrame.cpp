/*
 * Provides the steps that strategy script commands share: poll for skipping, read the arguments,
 * act on the model, then set done and advance the script. UmeSlgRunCommand does this for a body
 * with a variable argument list, and UmeSlgActOnPlayerCharaById for a single character id.
 * Handlers that wait or halt return without setting done, which keeps the script on their command.
 * The lookups search g_SLGUnitCtrl and g_SLGPlaceCtrl and return pointers into the model, or null
 * when nothing matches.
 */
#include "Game/slgpart/slgscripthandlers/SlgCommandFrame.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/ScenarioControl/ScenarioVariables.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Game/AdvPart/Adventure.h"
#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Platform/Window/MessageBox.h"

namespace {

// Longer reports are cut to 2047 characters and the terminator.
constexpr size_t kReportBufferSize = 2048;

CSLGCharacter* FindInList(CSLGCharacter& head, const LONG id)
{
    for (CSLGCharacter& chara : SLGCharasAfter(head))
        if (static_cast<LONG>(chara.GetId()) == id)
            return &chara;
    return nullptr;
}

// Empty slots are null and skipped. The key must not be null, since strcmp reads it.
bool HoldsKey(const CSLGUnit& unit, const char* key)
{
    for (const CSLGCharacter* const chara : unit.slots)
        if (chara && std::strcmp(chara->slgName, key) == 0)
            return true;
    return false;
}

}  // namespace

HRESULT UmeSlgAdvanceWithReport(CTaskInfo* const task, const SourceLocation& where)
{
    const HRESULT hr = AdvanceScenarioCommand(task, nullptr, 0);
    if (FAILED(hr))
        ReportMessage(where, REPORT_ERROR, "error : hr=0x%08x", static_cast<unsigned>(hr));
    return hr;
}

// Done is set before the advance, so it stays true even when the advance fails.
HRESULT UmeSlgComplete(CTaskInfo* const task, bool* const done, const SourceLocation& where)
{
    *done = true;
    return UmeSlgAdvanceWithReport(task, where);
}

HRESULT UmeSlgCompleteOrFail(CTaskInfo* const task, bool* const done, const HRESULT hr, const SourceLocation& where)
{
    // Only negative codes fail; S_FALSE completes the command just as S_OK does.
    if (FAILED(hr))
        return ReportErrorHResult(where, hr);
    return UmeSlgComplete(task, done, where);
}

void UmeSlgReportFormat(const SourceLocation& where, const char* const format, ...)
{
    char text[kReportBufferSize];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    // The finished text goes through "%s", so a percent sign inside it is not taken as a format
    // again.
    ReportMessage(where, REPORT_ERROR, "%s", text);
}

HRESULT ReturnZero(CTaskInfo*, CTWork_Scenario*, bool*)
{
    return S_OK;
}

HRESULT UmeSlgHalt(CTWork_Scenario* const work)
{
    // ReturnZero neither sets done nor advances. The S_FALSE returned below is no failure code, so
    // the game itself goes on.
    work->SetHandler(ReturnZero, nullptr);
    return S_FALSE;
}

HRESULT UmeSlgIdle(CTaskInfo*, CTWork_Scenario*, bool*)
{
    return S_OK;
}

HRESULT UmeSlgWaitAdventure(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    AdventureWorkSet set{};
    if (const HRESULT hr = GetAdventureWork(task, &set); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Returning without done keeps this handler current, so the test is repeated until the switch
    // is over.
    if (set.adventure->IsSwitchPending())
        return S_OK;
    return UmeSlgComplete(task, done, SRC_LOC);
}

HRESULT UmeSlgRunCommand(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done,
                         const UmeSlgCommandBody body, const ScriptCommandHandler followUp)
{
    PollCommandSkip();
    // The reader leaves the command record once the arguments are read.
    const DWORD count = work->Reader().Current().ArgumentCount();
    const DWORD flags = UmeSlgCommandFlags(work);
    CParamCtrl3 arguments(&work->Params());
    // A command without arguments skips the set-up, and its body gets null below, so each body has
    // to test for that.
    if (count > 0)
        if (const HRESULT hr = SetupCommandArguments(&arguments, work, count); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    const HRESULT hr = body(task, count > 0 ? &arguments : nullptr, flags);
    // S_FALSE from a body passes this test, which is how a reported error still lets the script
    // move on.
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // With a follow-up the command is not yet complete: done stays untouched, and the follow-up
    // has to complete it.
    if (followUp) {
        work->SetHandler(followUp, nullptr);
        return S_OK;
    }
    return UmeSlgComplete(task, done, SRC_LOC);
}

// The caller's array must have room for count values.
HRESULT UmeSlgReadInts(CTWork_Scenario* const work, const DWORD count, LONG* const values)
{
    PollCommandSkip();
    return ReadIntCommandArguments(work, count, values);
}

DWORD UmeSlgCommandFlags(CTWork_Scenario* const work)
{
    return work->Reader().Current().Words23();
}

bool UmeSlgCheckUnitNumber(const int number, const SourceLocation& where)
{
    if (number >= 1 && number <= SLG_ACTING_UNIT_NUMBER)
        return true;
    DebugMessageBox(where, nullptr, MB_ICONWARNING, "", "部隊番号が不正です。");
    return false;
}

bool UmeSlgCheckUnitChoice(const int number, const SourceLocation& where)
{
    // The cast turns a negative number into a very large one, so a single comparison refuses both
    // ends: -1 and 7 fail, 0 and 6 pass.
    if (static_cast<unsigned>(number) < SLG_ACTING_UNIT_NUMBER)
        return true;
    DebugMessageBox(where, nullptr, MB_ICONERROR, "", "部隊番号の指定が不正です。");
    return false;
}

LONG* UmeSlgOutputVariable(const CParamCtrl3& arguments, const DWORD index, const SourceLocation& where)
{
    LONG* const slot = arguments.Resolve(index);
    // Callers write through the returned pointer, so a slot that resolves must also pass as a
    // scenario variable.
    if (!slot || !CheckScenarioVariable(slot, where)) {
        ReportError(where);
        return nullptr;
    }
    return slot;
}

LONG* UmeSlgResultVariable(const SourceLocation& where)
{
    LONG* const rv = FindScenarioVariable("rv");
    if (!rv)
        ReportError(where);
    return rv;
}

CSLGUnit* UmeSlgFindUnitByName(const char* const name)
{
    CSLGUnit* const unit = g_SLGUnitCtrl.FindPlayerUnit(name);
    // An enemy unit with the same name as a player unit cannot be reached this way.
    return unit ? unit : g_SLGUnitCtrl.FindEnemyUnit(name);
}

CSLGUnit* UmeSlgUnitOfChara(const CSLGCharacter* const character)
{
    return character ? GetPartyUnit(character->GetUnitNumber()) : nullptr;
}

CSLGCharacter* UmeSlgFindPlayerCharaById(const LONG id, BOOL* const outside)
{
    CSLGSide& side = g_SLGUnitCtrl.Side(false);
    CSLGCharacter* const inParty = FindInList(side.party, id);
    CSLGCharacter* const found = inParty ? inParty : FindInList(side.outside, id);
    // The flag is also false when nobody has the id, so callers must test the returned character
    // first. The pointer may be null when the caller does not need the flag.
    if (outside)
        *outside = found && !inParty;
    return found;
}

HRESULT UmeSlgActOnPlayerCharaById(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done,
                                   HRESULT (*const act)(CSLGCharacter* character), const SourceLocation& where)
{
    LONG id = 0;
    HRESULT hr = UmeSlgReadInts(work, 1, &id);
    // The action also runs for an unknown id, with null, and so must accept it; its result decides
    // whether the command completes.
    if (SUCCEEDED(hr))
        hr = act(UmeSlgFindPlayerCharaById(id, nullptr));
    return UmeSlgCompleteOrFail(task, done, hr, where);
}

CSLGCharacter* UmeSlgFindPlayerCharaByKey(const char* const key, BOOL* const outside, CSLGUnit** const unit)
{
    CSLGCharacter* const found = g_SLGUnitCtrl.FindPlayerChara(key, outside);
    // With nobody found this stores null, so the caller's unit is set in either case.
    if (unit)
        *unit = UmeSlgUnitOfChara(found);
    return found;
}

CSLGCharacter* UmeSlgFindEnemyCharaByKey(const char* const key, CSLGUnit** const unit)
{
    CSLGCharacter* const found = g_SLGUnitCtrl.FindEnemyChara(key);
    if (unit) {
        *unit = nullptr;
        // A character that stands in no unit is still returned, with the unit left null. Testing
        // found first keeps HoldsKey from running for a key that matched nobody.
        for (CSLGUnit& at : SLGUnitsAfter(g_SLGUnitCtrl.Side(true).units))
            if (found && HoldsKey(at, key)) {
                *unit = &at;
                break;
            }
    }
    return found;
}

CSLGPlace* UmeSlgFindPlace(const char* const name)
{
    // A null name yields null without reaching the place search.
    return name ? g_SLGPlaceCtrl.FindPlace(name) : nullptr;
}

// Does nothing but poll for skipping and complete, so scripts that contain the command run on.
HRESULT UmeSlgReserved188(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    PollCommandSkip();
    return UmeSlgComplete(task, done, SRC_LOC);
}

HRESULT UmeSlgReserved284(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    return UmeSlgComplete(task, done, SRC_LOC);
}
