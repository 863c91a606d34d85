/*
 * Carries out script commands that change the player's units: who stands in which role slot,
 * option and command flags, IP and planned destination. A handler typically reads its arguments
 * from the scenario work, has the unit number checked, applies a small helper to one unit or to
 * all, and passes the HRESULT on to finish the command. The changes land directly in the unit
 * objects reached through g_SLGUnitCtrl or GetPartyUnit, so later commands see them at once.
 * Characters are moved by first leaving their old unit and then filling the slot, and both units
 * restart at IP 0.
 */
#include "Game/slgpart/slgscripthandlers/SlgUnitCommands.h"

#include <iterator>

#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Game/battlepart/DebugMessageBoxTitled.h"
#include "Game/slgpart/SLGUnitOperations.h"
#include "Game/slgpart/slgscripthandlers/SlgCommandFrame.h"
#include "Platform/Window/MessageBox.h"

namespace {

// Covers the flags SetDestination can set, so that UmeSlgClearPartyDestination removes them in one
// step. A flag added there belongs here too.
constexpr DWORD kDestinationFlags = SLG_UNIT_HOLD_TARGET | SLG_UNIT_KEEP_RESERVATION | SLG_UNIT_MOVE_LOCKED;
// The command bits of UmeParty_Command by mode.
constexpr DWORD kCommandBits[] = {SLG_UNIT_NO_INFO, SLG_UNIT_MOVE_LOCKED, SLG_UNIT_NO_TRAINING,
                                  SLG_UNIT_NO_CONSTRUCTION, SLG_UNIT_SCRIPT_COMMAND};
// Index of SLG_UNIT_MOVE_LOCKED in kCommandBits; the two must stay in step if the table is
// reordered.
constexpr DWORD kMoveLockMode = 1;
// Takes the handler's name first and the unit number second.
constexpr char kNoUnit[] = "%s - 指定されたユニットＩＤ [%d] を持つユニットは存在していません。";

// Touches only the bits in flag; the rest of the unit's flag word stays as it was.
void SetFlag(CSLGUnit& unit, const DWORD flag, const bool on)
{
    unit.flags = on ? unit.flags | flag : unit.flags & ~flag;
}

// Stops at the first slot that fails, so the slots before it are already empty by then. It does
// not set the IP itself, unlike LeaveOwnUnit and PlaceChara.
HRESULT EmptySlots(CSLGUnit& unit)
{
    for (UINT slot = 0; slot < SLG_UNIT_ROLES; ++slot)
        if (const HRESULT hr = unit.SetChara(nullptr, slot); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

// Unit n of the slots, or for 0 every unit of the player's list; an empty slot is reported and fails.
template <class Action>
HRESULT ForChosenUnits(const LONG n, const char* const handler, Action action)
{
    if (n != 0) {
        CSLGUnit* const unit = g_SLGUnitCtrl.GetPlayerUnit(n);
        if (!unit) {
            UmeSlgReportFormat(SRC_LOC, kNoUnit, handler, n);
            return E_FAIL;
        }
        // The action's result is not looked at, so it suits actions that cannot fail, such as
        // setting a flag or the IP.
        action(*unit);
        return S_OK;
    }
    for (CSLGUnit& unit : SLGUnitsAfter(g_SLGUnitCtrl.Side(false).units))
        action(unit);
    return S_OK;
}

// The unit and role checks of the commands that name one role slot: warnings, then E_FAIL.
HRESULT CheckUnitAndRole(const LONG n, const LONG role)
{
    if (!UmeSlgCheckUnitNumber(n, SRC_LOC))
        return E_FAIL;
    // The unsigned cast lets one comparison reject both ends: a role of -1 becomes 4294967295 and
    // fails like one that is too large.
    if (static_cast<DWORD>(role) >= SLG_UNIT_ROLES) {
        DebugMessageBox(SRC_LOC, nullptr, MB_ICONWARNING, "", "ロール番号が不正です。");
        return E_FAIL;
    }
    return S_OK;
}

// The character leaves the unit it stands in, whose IP starts again from 0.
HRESULT LeaveOwnUnit(CSLGCharacter* const character)
{
    CSLGUnit* const unit = UmeSlgUnitOfChara(character);
    // A character that stands in no unit has nothing to leave, which counts as success; callers
    // need not test for it.
    if (!unit)
        return S_OK;
    if (const HRESULT hr = unit->LeaveChara(character); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    unit->SetIP(0);
    return S_OK;
}

// Moves a character into a role slot of target. It leaves its old unit first so that it does not
// stand in two places, and only then is the slot tested and an occupant removed. The target's IP
// is reset only once the character is in; a failure at one step skips the later ones and is
// returned.
HRESULT PlaceChara(CSLGUnit& target, CSLGCharacter* const character, const UINT role)
{
    HRESULT hr = LeaveOwnUnit(character);
    if (SUCCEEDED(hr) && target.GetChara(role))
        hr = target.SetChara(nullptr, role);
    if (SUCCEEDED(hr))
        hr = target.SetChara(character, role);
    if (SUCCEEDED(hr))
        target.SetIP(0);
    return hr;
}

// Puts the character with this id into role of unit n, emptying the whole unit first when clear is
// set. A bad unit or role number gives E_FAIL, while a missing or outside character gives S_FALSE,
// which is a success code, so the script is not failed for it.
HRESULT SetUnitChara(const LONG n, const LONG role, const bool clear, const LONG id)
{
    if (const HRESULT hr = CheckUnitAndRole(n, role); FAILED(hr))
        return hr;
    BOOL outside = FALSE;
    CSLGCharacter* const character = UmeSlgFindPlayerCharaById(id, &outside);
    if (!character) {
        DebugMessageBox(SRC_LOC, nullptr, MB_ICONWARNING, "", "プレイヤーキャラクター %u は存在していません。",
                        static_cast<unsigned>(id));
        return S_FALSE;
    }
    if (outside) {
        DebugMessageBox(SRC_LOC, nullptr, MB_ICONWARNING, "",
                        "プレイヤーキャラクター %u はアウトサイドに居るので部隊に入れることはできません。",
                        static_cast<unsigned>(id));
        return S_FALSE;
    }
    // The first change to a unit; the checks above have returned before anything was touched.
    if (const HRESULT hr = LeaveOwnUnit(character); FAILED(hr))
        return hr;
    CSLGUnit* const target = GetPartyUnit(n);
    if (!target)
        return ReportError(SRC_LOC, E_FAIL);
    // With clear set, the unit ends up holding just this character, and only then is
    // UpdateAllRounder called below.
    HRESULT hr = clear ? EmptySlots(*target) : S_OK;
    if (SUCCEEDED(hr))
        hr = PlaceChara(*target, character, static_cast<UINT>(role));
    if (SUCCEEDED(hr) && clear)
        hr = target->UpdateAllRounder(true);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

// Pair k of UmePartyCreateEx: its character by key when flag bit 2k is set, else by id.
HRESULT PlacePair(CSLGUnit& target, const CParamCtrl3& arguments, const DWORD flags, const DWORD k)
{
    // Arguments 0 and 1 are the unit number and the single switch, so pair 0 has its role at 2 and
    // its character at 3, pair 1 at 4 and 5.
    const DWORD roleAt = 2 + 2 * k;
    LONG role = 0;
    HRESULT hr = arguments.GetInt(roleAt, &role);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Each pair takes two flag bits, of which the lower is tested. With flags 5 (binary 101),
    // pairs 0 and 1 name their character by key and pair 2 by id.
    const bool byKey = (flags >> (2 * k) & 1) != 0;
    const char* key = nullptr;
    LONG id = 0;
    hr = byKey ? arguments.GetString(roleAt + 1, &key) : arguments.GetInt(roleAt + 1, &id);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    BOOL outside = FALSE;
    CSLGCharacter* const character =
        byKey ? g_SLGUnitCtrl.FindPlayerChara(key, &outside) : UmeSlgFindPlayerCharaById(id, &outside);
    hr = character ? S_OK : E_FAIL;
    // A character found outside has to be brought into the party before it can be given a slot.
    if (SUCCEEDED(hr) && outside)
        hr = g_SLGUnitCtrl.MoveCharaToParty(character);
    if (SUCCEEDED(hr))
        hr = PlaceChara(target, character, static_cast<UINT>(role));
    // A failed lookup, move or placement is shown and still ends in S_OK, so the remaining pairs
    // are tried. Only an argument that cannot be read ends the loop in the caller.
    if (FAILED(hr) && byKey)
        DebugMessageBoxTitled(SRC_LOC, MB_ICONERROR, "命令: PartyCreateEx  原因: キャラクタ（キー=\"%s\"）が存在しない",
                              key);
    else if (FAILED(hr))
        DebugMessageBoxTitled(SRC_LOC, MB_ICONERROR, "命令: PartyCreateEx  原因: キャラクタ（番号=%d）が存在しない", id);
    return S_OK;
}

// Arguments are the unit number, the single switch and then pairs of role and character. With the
// switch on, only the first pair is used, and the unit's all-rounder state is updated afterwards.
HRESULT PartyCreateExBody(CTaskInfo*, const CParamCtrl3* const arguments, const DWORD flags)
{
    LONG n = 0;
    LONG single = 0;
    HRESULT hr = arguments ? arguments->GetInt(0, &n) : E_INVALIDARG;
    if (SUCCEEDED(hr))
        hr = arguments->GetInt(1, &single);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    CSLGUnit* const target = GetPartyUnit(n);
    if (!target) {
        DebugMessageBoxTitled(SRC_LOC, MB_ICONERROR, "命令: PartyCreateEx  原因: 指定ユニット %d が存在しない。", n);
        return S_FALSE;
    }
    if (FAILED(hr = mcrSLGPlayerCharToOutSide(target, SLG_UNIT_ROLES, false)))
        return ReportErrorHResult(SRC_LOC, hr);
    // An unpaired last argument is not read.
    const DWORD pairs = single ? 1 : (arguments->Count() - 2) / 2;
    // Seven arguments with the switch off give (7 - 2) / 2 = 2 pairs, at 2 to 5, and argument 6 is
    // left over.
    for (DWORD k = 0; k < pairs && SUCCEEDED(hr); ++k)
        hr = PlacePair(*target, *arguments, flags, k);
    if (SUCCEEDED(hr) && single)
        hr = target->UpdateAllRounder(true);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

// A planned destination: as target (flag word non-zero) or as a reservation from where it stands.
void SetDestination(CSLGUnit& unit, CSLGPlace* const place, const bool asTarget, const bool lock)
{
    // For a reservation the target becomes the unit's present place, while the destination itself
    // goes into reservedPlace and aiTargetPlace in both cases.
    unit.targetPlace = asTarget ? place : unit.place;
    // Only adds its flag: a unit given a target and later a reservation carries both until the
    // destination is cleared. The move lock below, by contrast, is set or removed each time.
    unit.flags |= asTarget ? SLG_UNIT_HOLD_TARGET : SLG_UNIT_KEEP_RESERVATION;
    unit.reservedPlace = place;
    unit.aiTargetPlace = place;
    SetFlag(unit, SLG_UNIT_MOVE_LOCKED, lock);
}

// Looks the place up before any unit is changed, so an unknown name fails with the units as they
// were. Number 0 applies the destination to all player slots; lock counts as on only above 0, so a
// negative value unlocks.
HRESULT SetDestinations(const LONG n, const char* const name, const DWORD mode, const LONG lock)
{
    CSLGPlace* const place = UmeSlgFindPlace(name);
    if (!place) {
        DebugMessageBox(SRC_LOC, nullptr, MB_ICONWARNING, "", "拠点 \"%s\" は存在していません。", name);
        return E_FAIL;
    }
    // Returns S_OK because the slot walk expects an HRESULT from its action.
    const auto apply = [&](CSLGUnit& unit) {
        SetDestination(unit, place, mode != 0, lock > 0);
        return S_OK;
    };
    if (n == 0)
        return UmeSlgForEachPlayerSlot(apply);
    if (!UmeSlgCheckUnitNumber(n, SRC_LOC))
        return E_FAIL;
    CSLGUnit* const unit = GetPartyUnit(n);
    if (!unit)
        return ReportError(SRC_LOC, E_FAIL);
    return apply(*unit);
}

}  // namespace

// Empties the role slots of unit n, or of all player slots for 0. A number refused by
// UmeSlgCheckUnitChoice leaves hr a success, so the command finishes without changing a unit; the
// other commands using that check behave alike.
HRESULT UmePartyClear(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    LONG n = 0;
    HRESULT hr = UmeSlgReadInts(work, 1, &n);
    if (SUCCEEDED(hr) && UmeSlgCheckUnitChoice(n, SRC_LOC)) {
        CSLGUnit* const unit = n ? g_SLGUnitCtrl.GetPlayerUnit(n) : nullptr;
        if (n == 0)
            hr = UmeSlgForEachPlayerSlot(EmptySlots);
        else
            hr = unit ? EmptySlots(*unit) : ReportError(SRC_LOC, E_FAIL);
    }
    return UmeSlgCompleteOrFail(task, done, hr, SRC_LOC);
}

// Arguments are the unit number, 0 for all, and the switch: non-zero sets the lock, 0 removes it.
HRESULT UmePartyLock(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    LONG values[2] = {};
    HRESULT hr = UmeSlgReadInts(work, 2, values);
    if (SUCCEEDED(hr) && UmeSlgCheckUnitChoice(values[0], SRC_LOC))
        hr = ForChosenUnits(values[0], "UmePartyLock",
                            [on = values[1] != 0](CSLGUnit& unit) { SetFlag(unit, SLG_UNIT_LOCKED, on); });
    return UmeSlgCompleteOrFail(task, done, hr, SRC_LOC);
}

// Arguments in order: unit number, role, clear switch, character id.
HRESULT UmePartySetChara(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    LONG values[4] = {};
    HRESULT hr = UmeSlgReadInts(work, 4, values);
    if (SUCCEEDED(hr))
        hr = SetUnitChara(values[0], values[1], values[2] != 0, values[3]);
    return UmeSlgCompleteOrFail(task, done, hr, SRC_LOC);
}

HRESULT UmeCharaLeave(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return UmeSlgActOnPlayerCharaById(task, work, done, LeaveOwnUnit, SRC_LOC);
}

// Unlike the commands that accept 0 for all units, this one needs a single unit, and a bad unit or
// role number arrives here as E_FAIL. The IP restarts only if the slot was really emptied.
HRESULT UmePartyClearRole(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    LONG values[2] = {};
    HRESULT hr = UmeSlgReadInts(work, 2, values);
    if (SUCCEEDED(hr))
        hr = CheckUnitAndRole(values[0], values[1]);
    CSLGUnit* const unit = SUCCEEDED(hr) ? GetPartyUnit(values[0]) : nullptr;
    if (unit && SUCCEEDED(hr = unit->SetChara(nullptr, static_cast<UINT>(values[1]))))
        unit->SetIP(0);
    return UmeSlgCompleteOrFail(task, done, hr, SRC_LOC);
}

// The value goes to SetIP as the script gave it, with no range check here.
HRESULT UmeSetPartyIP(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    LONG values[2] = {};
    HRESULT hr = UmeSlgReadInts(work, 2, values);
    if (SUCCEEDED(hr) && UmeSlgCheckUnitChoice(values[0], SRC_LOC))
        hr = ForChosenUnits(values[0], "UmeSetPartyIP", [ip = values[1]](CSLGUnit& unit) { unit.SetIP(ip); });
    return UmeSlgCompleteOrFail(task, done, hr, SRC_LOC);
}

HRESULT UmeSlgSetPartyDestination(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    PollCommandSkip();
    // The flag word stands before the arguments in the script, so it is read ahead of
    // SetupCommandArguments. Non-zero makes the place a target, 0 a reservation.
    const DWORD mode = UmeSlgCommandMode(work);
    CParamCtrl3 arguments(&work->Params());
    LONG n = 0;
    const char* name = nullptr;
    LONG lock = 0;
    HRESULT hr = SetupCommandArguments(&arguments, work, 3);
    if (SUCCEEDED(hr))
        hr = arguments.GetInt(0, &n);
    if (SUCCEEDED(hr))
        hr = arguments.GetString(1, &name);
    if (SUCCEEDED(hr))
        hr = arguments.GetInt(2, &lock);
    if (SUCCEEDED(hr))
        hr = SetDestinations(n, name, mode, lock);
    return UmeSlgCompleteOrFail(task, done, hr, SRC_LOC);
}

// Applies to all player slots and takes no arguments. The flags and the reservation go, but
// targetPlace and aiTargetPlace keep what SetDestination wrote.
HRESULT UmeSlgClearPartyDestination(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    PollCommandSkip();
    const HRESULT hr = UmeSlgForEachPlayerSlot([](CSLGUnit& unit) {
        unit.flags &= ~kDestinationFlags;
        unit.reservedPlace = nullptr;
        return S_OK;
    });
    return UmeSlgCompleteOrFail(task, done, hr, SRC_LOC);
}

// The flag word selects the command bit and the argument says whether the command is allowed, so
// the sense is inverted: mode 1 with argument 0 sets SLG_UNIT_MOVE_LOCKED, and with argument 1
// removes it.
HRESULT UmeParty_Command(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    const DWORD mode = UmeSlgCommandMode(work);
    LONG allowed = 0;
    HRESULT hr = UmeSlgReadInts(work, 1, &allowed);
    if (SUCCEEDED(hr))
        hr = UmeSlgForEachPlayerSlot([&](CSLGUnit& unit) {
            // Tested before the table is indexed; with five entries, mode 5 is the first to be
            // refused, and the unit's flags are not touched.
            if (mode >= std::size(kCommandBits)) {
                ReportError(SRC_LOC);
                UmeSlgReportFormat(SRC_LOC, "%s - 指定されたコマンド番号が不正です。 (dwMode = %d)", "UmeParty_Command",
                                   static_cast<int>(mode));
                return E_FAIL;
            }
            // A switch of 0 forbids the command.
            SetFlag(unit, kCommandBits[mode], allowed == 0);
            // Happens whether the move is being forbidden or allowed again.
            if (mode == kMoveLockMode)
                unit.aiTargetPlace = nullptr;
            return S_OK;
        });
    return UmeSlgCompleteOrFail(task, done, hr, SRC_LOC);
}

HRESULT UmePartyCreateEx(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return UmeSlgRunCommand(task, work, done, PartyCreateExBody);
}

// Changes only the permission flag; UpdateAllRounder is not called here.
HRESULT UmeEnableAllRounderMode(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    LONG values[2] = {};
    HRESULT hr = UmeSlgReadInts(work, 2, values);
    if (SUCCEEDED(hr) && UmeSlgCheckUnitChoice(values[0], SRC_LOC))
        hr = ForChosenUnits(values[0], "UmeEnableAllRounderMode", [on = values[1] != 0](CSLGUnit& unit) {
            SetFlag(unit, SLG_UNIT_ALL_ROUNDER_ALLOWED, on);
        });
    return UmeSlgCompleteOrFail(task, done, hr, SRC_LOC);
}

// Writes 1 or 0 to the script's result variable. That variable is set to 0 before the number is
// checked, so a refused number completes with the answer 0 instead of an old value.
HRESULT UmeIsEnableAllRounderMode(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    LONG n = 0;
    HRESULT hr = UmeSlgReadInts(work, 1, &n);
    LONG* const rv = SUCCEEDED(hr) ? UmeSlgResultVariable(SRC_LOC) : nullptr;
    if (SUCCEEDED(hr) && !rv)
        hr = E_FAIL;
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    *rv = 0;
    if (!UmeSlgCheckUnitChoice(n, SRC_LOC))
        return UmeSlgComplete(task, done, SRC_LOC);
    // Number 0 stands for all units elsewhere, but a query needs one unit, so 0 leaves the pointer
    // null and fails like an empty slot.
    const CSLGUnit* const unit = n ? g_SLGUnitCtrl.GetPlayerUnit(n) : nullptr;
    if (!unit) {
        UmeSlgReportFormat(SRC_LOC, kNoUnit, "UmeIsEnableAllRounderMode", n);
        return E_FAIL;
    }
    *rv = (unit->flags & SLG_UNIT_ALL_ROUNDER_ALLOWED) ? 1 : 0;
    return UmeSlgComplete(task, done, SRC_LOC);
}
