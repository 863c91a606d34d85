#pragma once
// What every strategy command handler shares: completion with a report, the
// halt that keeps the script on a bad command, the idle wait, the runner of
// the commands with a variable argument list, the unit number checks and the
// model lookups by name, key and character id.

#include "Common/ScenarioControl/ParamAccess3.h"
#include "Common/ScenarioControl/ScenarioTask.h"
#include "Game/slgpart/slgctrl/SLGChainRange.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Lib/app/Report.h"

// AdvanceScenarioCommand; a failure is logged at `where` and returned.
HRESULT UmeSlgAdvanceWithReport(CTaskInfo* task, const SourceLocation& where);
// Done set, then the advance: the next command runs in this frame.
HRESULT UmeSlgComplete(CTaskInfo* task, bool* done, const SourceLocation& where);
// A failure ends the game, reported at `where`; a success completes.
HRESULT UmeSlgCompleteOrFail(CTaskInfo* task, bool* done, HRESULT hr, const SourceLocation& where);
// Into a 2048-byte buffer, then to the log at `where`.
void UmeSlgReportFormat(const SourceLocation& where, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The handler of a halted command: the script stays on it, frame after frame.
HRESULT ReturnZero(CTaskInfo* task, CTWork_Scenario* work, bool* done);
// ReturnZero becomes current; the handler returns this.
HRESULT UmeSlgHalt(CTWork_Scenario* work);
// The handler of a command that waits until something else moves the script.
HRESULT UmeSlgIdle(CTaskInfo* task, CTWork_Scenario* work, bool* done);
// The handler of a command that waits while the adventure carries out its request, then completes.
HRESULT UmeSlgWaitAdventure(CTaskInfo* task, CTWork_Scenario* work, bool* done);

// A command body of the runner: null arguments for a command without any.
// Negative ends the game; positive is a reported error the script goes past.
using UmeSlgCommandBody = HRESULT (*)(CTaskInfo* task, const CParamCtrl3* arguments, DWORD flags);
// Polls skipping, reads every argument the command has and runs the body;
// with a follow-up the script waits in it, else the command completes.
HRESULT UmeSlgRunCommand(CTaskInfo* task, CTWork_Scenario* work, bool* done, UmeSlgCommandBody body,
                         ScriptCommandHandler followUp = nullptr);

// Polls skipping, then reads the command's `count` integer arguments.
HRESULT UmeSlgReadInts(CTWork_Scenario* work, DWORD count, LONG* values);
// Reads the command's one argument, a character id, and runs `act` on that player character (null when
// none has it); a failure ends the game, reported at `where`, else the command completes.
HRESULT UmeSlgActOnPlayerCharaById(CTaskInfo* task, CTWork_Scenario* work, bool* done,
                                   HRESULT (*act)(CSLGCharacter* character), const SourceLocation& where);

// The command's 32-bit flag word and its low 16 bits, read before its arguments.
DWORD UmeSlgCommandFlags(CTWork_Scenario* work);
inline DWORD UmeSlgCommandMode(CTWork_Scenario* work)
{
    return UmeSlgCommandFlags(work) & 0xFFFF;
}

// 1..7; otherwise the warning box "部隊番号が不正です。" and false.
bool UmeSlgCheckUnitNumber(int number, const SourceLocation& where);
// 0..6; otherwise the error box "部隊番号の指定が不正です。" and false.
bool UmeSlgCheckUnitChoice(int number, const SourceLocation& where);
// The output variable of argument `index`; null after "error" when it names no defined variable.
LONG* UmeSlgOutputVariable(const CParamCtrl3& arguments, DWORD index, const SourceLocation& where);
// "rv"; null after "error" when the scenario does not define it.
LONG* UmeSlgResultVariable(const SourceLocation& where);

// The player units of numbers 1 to 6 in order, as the commands that act on "all" take them.
template <class Action>
HRESULT UmeSlgForEachPlayerSlot(Action action);
// The player's character list, then the outside list.
template <class Action>
void UmeSlgForEachPlayerChara(Action action);

// Player unit list first, then the enemy unit list.
CSLGUnit* UmeSlgFindUnitByName(const char* name);
// The unit a player character stands in, from its unit number (7 the acting unit), or null.
CSLGUnit* UmeSlgUnitOfChara(const CSLGCharacter* character);
// Player character list, then the outside list, by character id.
CSLGCharacter* UmeSlgFindPlayerCharaById(LONG id, BOOL* outside);
// By key, with its unit.
CSLGCharacter* UmeSlgFindPlayerCharaByKey(const char* key, BOOL* outside, CSLGUnit** unit);
// The enemy character lists by key; the unit is the first enemy unit that holds a character with that key.
CSLGCharacter* UmeSlgFindEnemyCharaByKey(const char* key, CSLGUnit** unit);
CSLGPlace* UmeSlgFindPlace(const char* name);

// The empty commands 188 and 284.
HRESULT UmeSlgReserved188(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgReserved284(CTaskInfo* task, CTWork_Scenario* work, bool* done);

inline constexpr ScriptCommandRow kSlgReservedCommands[] = {{188, UmeSlgReserved188}, {284, UmeSlgReserved284}};

template <class Action>
HRESULT UmeSlgForEachPlayerSlot(Action action)
{
    for (int n = 1; n <= SLG_PLAYER_UNIT_COUNT; ++n) {
        CSLGUnit* const unit = g_SLGUnitCtrl.GetPlayerUnit(n);
        if (!unit)
            return ReportError(SRC_LOC, E_FAIL);
        if (const HRESULT hr = action(*unit); FAILED(hr))
            return hr;
    }
    return S_OK;
}

template <class Action>
void UmeSlgForEachPlayerChara(Action action)
{
    CSLGSide& player = g_SLGUnitCtrl.Side(false);
    for (CSLGCharacter& chara : SLGCharasAfter(player.party))
        action(chara);
    for (CSLGCharacter& chara : SLGCharasAfter(player.outside))
        action(chara);
}
