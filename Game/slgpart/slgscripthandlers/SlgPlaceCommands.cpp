/*
 * Runs the script commands that open, block, occupy and query the places of the active map, and
 * those that read or change mana, owners and mission figures. Each command hands a body to
 * RunPlaceCommand, directly or through a small adapter that first unpacks a place, an integer or
 * an output variable. The body's HRESULT decides what follows: completion, failure, or a halt on
 * the command. Bodies resolve their arguments before acting, and share state through g_SLGCtrl and
 * the places themselves.
 */
#include "Game/slgpart/slgscripthandlers/SlgPlaceCommands.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Game/slgpart/SLGManaRate.h"
#include "Game/slgpart/SLGRouteProtection.h"
#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Game/slgpart/slgscripthandlers/SlgCommandFrame.h"
#include "Platform/Window/MessageBox.h"

namespace {

// A body's answer that keeps the script on the command.
constexpr HRESULT kHaltCommand = 2;
// Room for the message naming two places; snprintf cuts off what does not fit and still terminates
// the text.
constexpr size_t kRouteTextSize = 1024;
constexpr LONG kOwnerFromVariable = -1;

// Says whether PollCommandSkip runs before the arguments are read. The readers of the mission id,
// the IT figures and the defeat count pass None.
enum class Poll { Skip, None };

// Reads exactly `count` arguments (after the skip poll when asked) and runs the body, whose failure ends the game.
template <class Body>
HRESULT RunPlaceCommand(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done, const DWORD count,
                        const Poll poll, Body body)
{
    if (poll == Poll::Skip)
        PollCommandSkip();
    CParamCtrl3 arguments(&work->Params());
    HRESULT hr = SetupCommandArguments(&arguments, work, count);
    if (SUCCEEDED(hr))
        hr = body(arguments);
    // Must be tested before the line below: the halt code 2 is not negative, so SUCCEEDED holds
    // for it and it would not be seen as a failure.
    if (hr == kHaltCommand)
        return UmeSlgHalt(work);
    return UmeSlgCompleteOrFail(task, done, hr, SRC_LOC);
}

// The place of argument `index`; a name no place of the active map has is reported and fails.
HRESULT RequirePlace(const CParamCtrl3& arguments, const DWORD index, CSLGPlace** const place)
{
    // On an unknown name the output is null and the result is E_FAIL, so callers must check the
    // result before they use the place.
    const char* name = nullptr;
    if (const HRESULT hr = arguments.GetString(index, &name); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    *place = UmeSlgFindPlace(name);
    if (*place)
        return S_OK;
    DebugMessageBox(SRC_LOC, nullptr, MB_ICONWARNING, "", "拠点 \"%s\" は存在していません。", name);
    return ReportError(SRC_LOC, E_FAIL);
}

// The command's integer at `index`.
HRESULT IntAt(const CParamCtrl3& arguments, const DWORD index, LONG* const value)
{
    // The failure is reported here, so bodies return it without reporting it again.
    const HRESULT hr = arguments.GetInt(index, value);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

// Turns the null answer of UmeSlgOutputVariable into a result that fits the SUCCEEDED chains of
// the bodies.
HRESULT OutputAt(const CParamCtrl3& arguments, const DWORD index, LONG** const variable)
{
    *variable = UmeSlgOutputVariable(arguments, index, SRC_LOC);
    return *variable ? S_OK : E_FAIL;
}

// The place named by argument 0 to the action, with the integer of argument 1.
template <class Action>
HRESULT RunOnPlace(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done, Action action)
{
    return RunPlaceCommand(task, work, done, 2, Poll::Skip, [&](const CParamCtrl3& arguments) {
        CSLGPlace* place = nullptr;
        LONG value = 0;
        // Both arguments are read before the action runs, so a bad second one leaves the place
        // unchanged.
        HRESULT hr = RequirePlace(arguments, 0, &place);
        if (SUCCEEDED(hr))
            hr = IntAt(arguments, 1, &value);
        if (SUCCEEDED(hr))
            action(*place, value);
        return hr;
    });
}

// The one integer argument to the action.
template <class Action>
HRESULT RunOnValue(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done, Action action)
{
    return RunPlaceCommand(task, work, done, 1, Poll::Skip, [&](const CParamCtrl3& arguments) {
        LONG value = 0;
        const HRESULT hr = IntAt(arguments, 0, &value);
        if (SUCCEEDED(hr))
            action(value);
        return hr;
    });
}

// The value into the variable of the one argument.
template <class Value>
HRESULT StoreValue(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done, const Poll poll, Value value)
{
    return RunPlaceCommand(task, work, done, 1, poll, [&](const CParamCtrl3& arguments) {
        LONG* variable = nullptr;
        // The value is fetched only once there is a variable to hold it.
        const HRESULT hr = OutputAt(arguments, 0, &variable);
        if (SUCCEEDED(hr))
            *variable = value();
        return hr;
    });
}

// The value into the variable of argument 0, from the place of argument 1.
template <class Value>
HRESULT StorePlaceValue(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done, Value value)
{
    return RunPlaceCommand(task, work, done, 2, Poll::Skip, [&](const CParamCtrl3& arguments) {
        LONG* variable = nullptr;
        CSLGPlace* place = nullptr;
        // The variable comes first and the place second, the reverse of what the place setters
        // might suggest. The variable keeps its old value if the place is not found.
        HRESULT hr = OutputAt(arguments, 0, &variable);
        if (SUCCEEDED(hr))
            hr = RequirePlace(arguments, 1, &place);
        if (SUCCEEDED(hr))
            *variable = value(*place);
        return hr;
    });
}

void SetPlaceOpen(CSLGPlace& place, const LONG open)
{
    // The stored bit means closed, so a non-zero `open` clears it and 0 sets it; the other flags
    // are kept.
    place.flags = open ? place.flags & ~SLG_PLACE_FLAG_CLOSED : place.flags | SLG_PLACE_FLAG_CLOSED;
}

bool IsPlayersPlace(const CSLGPlace& place)
{
    // The range test comes first, so an owner number at or above SLG_OWNER_COUNT is never looked
    // up and counts as not the player's. The test is by owner type, so every owner of the player
    // type qualifies.
    return place.owner < SLG_OWNER_COUNT && g_SLGCtrl.GetOwnerType(place.owner) == EALLIENCETYPE_Player;
}

// Slot 0 emptied; its refund when the place is the player's side's, else 0.
int BreakFirstBuilding(CSLGPlace& place)
{
    // The building goes whoever owns the place; ownership decides only whether its value counts
    // towards the script's result.
    const int value = place.BreakBuilding(0);
    return IsPlayersPlace(place) ? value : 0;
}

HRESULT CheckChangeMana()
{
    // The failure code is kept and returned, so it fails the command that asked for the check.
    const HRESULT hr = mcrSLGCheckChangeMana();
    if (FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "%s - mcrSLGCheckChangeMana() の実行に失敗しました。", "");
        return ReportError(SRC_LOC, hr);
    }
    return S_OK;
}

HRESULT RouteProtectBody(const CParamCtrl3& arguments)
{
    CSLGPlace* a = nullptr;
    CSLGPlace* b = nullptr;
    LONG block = 0;
    HRESULT hr = RequirePlace(arguments, 0, &a);
    if (SUCCEEDED(hr))
        hr = RequirePlace(arguments, 1, &b);
    if (SUCCEEDED(hr))
        hr = IntAt(arguments, 2, &block);
    if (FAILED(hr))
        return hr;
    // A non-zero third argument blocks the route between the two places and 0 lifts the block.
    hr = SLGPlaceRouteProtection(block != 0, a, b);
    if (FAILED(hr)) {
        char text[kRouteTextSize];
        std::snprintf(text, sizeof text,
                      "拠点 \"%s\" - \"%s\" は接続されていない可能性があります。通行止めを定義することが出来ませんでした。",
                      a->GetName(), b->GetName());
        ReportHResult(hr, SRC_LOC, REPORT_ERROR, "%s - SLGPlaceRouteProtection() の実行に失敗しました。\n%s",
                      "UmePlaceRouteProtect", text);
        // The failure is logged and shown, but the body still returns S_OK, so two places without
        // a link do not stop the script. An unknown place name does fail the command, through
        // RequirePlace above.
        DebugMessageBox(SRC_LOC, nullptr, MB_ICONWARNING, "", "%s", text);
    }
    return S_OK;
}

// 217: an index of -1 is taken from the variable of argument 2.
HRESULT GetOwnerTypeBody(const CParamCtrl3& arguments)
{
    LONG index = 0;
    HRESULT hr = IntAt(arguments, 1, &index);
    // With -1 as index and 2 in the variable of argument 2, owner 2 is looked up. The substitution
    // is made once: a -1 found in that variable is simply out of range. For any other index
    // argument 2 is not read.
    if (SUCCEEDED(hr) && index == kOwnerFromVariable) {
        LONG* source = nullptr;
        if (SUCCEEDED(hr = OutputAt(arguments, 2, &source)))
            index = *source;
    }
    LONG* variable = nullptr;
    if (SUCCEEDED(hr))
        hr = OutputAt(arguments, 0, &variable);
    // An index out of range answers 0 instead of failing. The source variable has been read by
    // now, so arguments 0 and 2 may name the same variable.
    if (SUCCEEDED(hr))
        *variable = index >= 0 && index < SLG_OWNER_COUNT ? g_SLGCtrl.GetOwnerType(index) : 0;
    return hr;
}

// Result of a search that may find a unit, a character, both or neither. The label is the word the
// error message uses for what was searched.
struct UnitLookup {
    CSLGUnit* unit = nullptr;
    CSLGCharacter* character = nullptr;
    const char* label = "";
};

// The unit (and for the character modes the character) that mode and text describe.
UnitLookup LookUpUnit(const LONG mode, const char* const text)
{
    UnitLookup found;
    switch (mode) {
    case 2:
        found.unit = UmeSlgFindUnitByName(text);
        found.label = "部隊名";
        break;
    case 4:
        // atoi answers 0 for text that does not start with a number, so such text searches for
        // number 0.
        found.unit = GetPartyUnit(std::atoi(text));
        found.label = "味方部隊ＩＤ";
        break;
    case 8:
        // The player's characters take precedence; the enemy's are searched only when none of them
        // has the key. The unit is filled in by the same lookup.
        found.character = UmeSlgFindPlayerCharaByKey(text, nullptr, &found.unit);
        if (!found.character)
            found.character = UmeSlgFindEnemyCharaByKey(text, &found.unit);
        found.label = "キャラクタ名";
        break;
    case 16:
        found.character = UmeSlgFindPlayerCharaById(std::atoi(text), nullptr);
        found.unit = UmeSlgUnitOfChara(found.character);
        found.label = "味方キャラクタＩＤ";
        break;
    // An unknown mode finds nothing and has an empty label, so HasUnitBody treats it like a failed
    // search.
    default:
        break;
    }
    return found;
}

// Taking the array by reference keeps its length, so std::begin and std::end cover all the slots.
// A null unit would match a null slot, which is why the caller tests the unit first.
bool Holds(CSLGUnit* const (&list)[SLG_PLACE_UNITS], const CSLGUnit* const unit)
{
    return std::find(std::begin(list), std::end(list), unit) != std::end(list);
}

HRESULT HasUnitBody(const CParamCtrl3& arguments)
{
    LONG* variable = nullptr;
    CSLGPlace* place = nullptr;
    LONG mode = 0;
    const char* text = nullptr;
    HRESULT hr = OutputAt(arguments, 0, &variable);
    // Set to 0 at once, so the script reads "not here" whichever later step fails or halts.
    if (SUCCEEDED(hr))
        *variable = 0;
    if (SUCCEEDED(hr))
        hr = RequirePlace(arguments, 1, &place);
    if (SUCCEEDED(hr))
        hr = IntAt(arguments, 2, &mode);
    if (SUCCEEDED(hr) && FAILED(hr = arguments.GetString(3, &text)))
        ReportErrorHResult(SRC_LOC, hr);
    if (FAILED(hr))
        return hr;
    // Modes 32 and 64 ask whether any unit of the player or of the enemy is in the place. The text
    // argument must still be present, but it is not used.
    if (mode == 32 || mode == 64) {
        *variable = (mode == 32 ? place->GetPlayerUnitCount() : place->GetEnemyUnitCount()) > 0 ? 1 : 0;
        return S_OK;
    }
    const UnitLookup found = LookUpUnit(mode, text);
    // A character found without a unit is not an error: it passes this test and the answer below
    // is 0.
    if (!found.unit && !found.character) {
        ReportError(SRC_LOC);
        DebugMessageBox(SRC_LOC, nullptr, MB_ICONWARNING, "", "指定された%s \"%s\" が見つかりません。", found.label,
                        text);
        // Stays on the command instead of ending the game, with the variable left at 0.
        return kHaltCommand;
    }
    *variable = found.unit && (Holds(place->playerUnits, found.unit) || Holds(place->enemyUnits, found.unit)) ? 1 : 0;
    return S_OK;
}

HRESULT BreakBuildingBody(const CParamCtrl3& arguments)
{
    LONG rebuild = 0;
    const char* name = nullptr;
    LONG number = 0;
    LONG level = 0;
    // All four arguments are read even when rebuild is 0, in which case number and level have no
    // effect.
    HRESULT hr = IntAt(arguments, 0, &rebuild);
    if (SUCCEEDED(hr) && FAILED(hr = arguments.GetString(1, &name)))
        ReportErrorHResult(SRC_LOC, hr);
    if (SUCCEEDED(hr))
        hr = IntAt(arguments, 2, &number);
    if (SUCCEEDED(hr))
        hr = IntAt(arguments, 3, &level);
    if (FAILED(hr))
        return hr;
    // Looks the place up itself instead of using RequirePlace, so an unknown name is logged
    // without a message box before the command fails.
    CSLGPlace* const place = UmeSlgFindPlace(name);
    if (!place) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "%s - 拠点 \"%s\" は存在していません。", "", name);
        return E_FAIL;
    }
    // Resolved before the building is touched: without a result variable nothing is broken.
    LONG* const rv = UmeSlgResultVariable(SRC_LOC);
    if (!rv)
        return E_FAIL;
    *rv = BreakFirstBuilding(*place);
    // Fills slot 0 again after the break. The under-construction bit is masked out of the number,
    // so the new building does not start as one still being built.
    if (rebuild)
        place->buildings[0] = {static_cast<DWORD>(number) & ~SLG_BUILDING_UNDER_CONSTRUCTION, level, 1};
    // Comes last so that the check sees slot 0 in its final state.
    return CheckChangeMana();
}

HRESULT BreakAllBuildingsBody(const CParamCtrl3&)
{
    LONG* const rv = UmeSlgResultVariable(SRC_LOC);
    if (!rv)
        return E_FAIL;
    *rv = 0;
    // Adds up the refunds of the player's places only. If the player's places yield 30 and 20 and
    // another owner's yields 50, all three buildings go and the result is 50.
    ForEachActivePlace([rv](CSLGPlace& place) { *rv += BreakFirstBuilding(place); });
    return CheckChangeMana();
}

}  // namespace

HRESULT UmePlaceSetEnable(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return RunOnPlace(task, work, done, SetPlaceOpen);
}

HRESULT UmePlaceSetEnableAll(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    // Applies the single value to each active place, with the same meaning as for one place: 0
    // closes, anything else opens.
    return RunOnValue(task, work, done,
                      [](const LONG open) { ForEachActivePlace([open](CSLGPlace& place) { SetPlaceOpen(place, open); }); });
}

HRESULT UmePlaceRouteProtect(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return RunPlaceCommand(task, work, done, 3, Poll::Skip, RouteProtectBody);
}

HRESULT UmePlaceRouteProtectClear(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return RunPlaceCommand(task, work, done, 0, Poll::Skip, [](const CParamCtrl3&) {
        const HRESULT hr = SLGPlaceRouteProtectionClear();
        // Unlike a failed UmePlaceRouteProtect, a failure here is returned and so fails the
        // command.
        if (FAILED(hr)) {
            ReportHResult(hr, SRC_LOC, REPORT_ERROR, "%s - SLGPlaceRouteProtectionClear() の実行に失敗しました。",
                          "UmePlaceRouteProtectClear");
            ReportError(SRC_LOC);
        }
        return hr;
    });
}

HRESULT UmePlaceOccupy(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return RunPlaceCommand(task, work, done, 2, Poll::Skip, [](const CParamCtrl3& arguments) {
        CSLGPlace* place = nullptr;
        LONG owner = 0;
        HRESULT hr = RequirePlace(arguments, 0, &place);
        if (SUCCEEDED(hr))
            hr = IntAt(arguments, 1, &owner);
        // Resolved before OccupyPlace runs, so a missing result variable leaves the place with its
        // owner. A null here has two causes, which the next test tells apart: an argument error
        // keeps its own code, a missing variable becomes E_FAIL.
        LONG* const rv = SUCCEEDED(hr) ? UmeSlgResultVariable(SRC_LOC) : nullptr;
        if (!rv)
            return FAILED(hr) ? hr : E_FAIL;
        *rv = g_SLGCtrl.OccupyPlace(owner, place, TRUE);
        return S_OK;
    });
}

HRESULT UmePlaceGetOwner(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    // Answers the owner's number, not its type; UmeSlgGetOwnerType turns such a number into a
    // type.
    return StorePlaceValue(task, work, done, [](const CSLGPlace& place) { return place.owner; });
}

HRESULT UmeSlgSetOwnerType(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return RunPlaceCommand(task, work, done, 2, Poll::Skip, [](const CParamCtrl3& arguments) {
        LONG values[2] = {};
        HRESULT hr = IntAt(arguments, 0, &values[0]);
        if (SUCCEEDED(hr))
            hr = IntAt(arguments, 1, &values[1]);
        if (SUCCEEDED(hr))
            g_SLGCtrl.SetOwnerType(values[0], values[1]);
        return hr;
    });
}

HRESULT UmeSlgGetOwnerType(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return RunPlaceCommand(task, work, done, 3, Poll::Skip, GetOwnerTypeBody);
}

HRESULT UmeSlgAddManaPool(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return RunOnValue(task, work, done, [](const LONG amount) { g_SLGCtrl.AddManaPool(amount); });
}

HRESULT UmeSlgGetManaPool(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return StoreValue(task, work, done, Poll::Skip, [] {
        int pool = 0;
        // GetMana has separate outputs for its figures; the ones not wanted are passed as null.
        // UmeSlgGetMana takes the second output instead.
        g_SLGCtrl.GetMana(&pool, nullptr, nullptr);
        return pool;
    });
}

HRESULT UmeSlgAddMana(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return RunOnValue(task, work, done, [](const LONG amount) { g_SLGCtrl.AddMana(amount); });
}

HRESULT UmeSlgGetMana(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return StoreValue(task, work, done, Poll::Skip, [] {
        int stock = 0;
        g_SLGCtrl.GetMana(nullptr, &stock, nullptr);
        return stock;
    });
}

HRESULT UmeSlgSetDefaultPlace(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return RunPlaceCommand(task, work, done, 1, Poll::Skip, [](const CParamCtrl3& arguments) {
        CSLGPlace* place = nullptr;
        const HRESULT hr = RequirePlace(arguments, 0, &place);
        // An unknown name fails the command and keeps the previous default place, unlike
        // UmeSlgSetMap, which stores null and goes on.
        if (SUCCEEDED(hr))
            g_SLGCtrl.defaultPlace = place;
        return hr;
    });
}

HRESULT UmePlaceHasUnit(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return RunPlaceCommand(task, work, done, 4, Poll::Skip, HasUnitBody);
}

HRESULT UmePlaceBreakBuilding(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return RunPlaceCommand(task, work, done, 4, Poll::Skip, BreakBuildingBody);
}

HRESULT UmePlaceBreakAllBuildings(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return RunPlaceCommand(task, work, done, 0, Poll::Skip, BreakAllBuildingsBody);
}

HRESULT UmePlaceSetBreakSuppress(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    // The first extra word keeps slot 0's building when the place is reached.
    return RunOnPlace(task, work, done, [](CSLGPlace& place, const LONG on) { place.extraWords[0] = on ? 1 : 0; });
}

HRESULT UmePlaceHasBuilding(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    // Looks at slot 0 only, the slot the break commands empty; any non-zero word counts as a
    // building and is answered as 1.
    return StorePlaceValue(task, work, done, [](const CSLGPlace& place) { return place.buildings[0].word ? 1 : 0; });
}

HRESULT UmeSlgGetMissionID(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return StoreValue(task, work, done, Poll::None, [] { return g_SLGCtrl.GetMissionID(); });
}

HRESULT UmeSlgGetMissionIT(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return StoreValue(task, work, done, Poll::None, [] {
        DWORD mission = 0;
        // GetIT fills the mission's figure and the total separately; here the total is passed as
        // null, and UmeSlgGetTotalIT does the reverse.
        g_SLGCtrl.GetIT(&mission, nullptr);
        return static_cast<LONG>(mission);
    });
}

HRESULT UmeSlgGetTotalIT(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return StoreValue(task, work, done, Poll::None, [] {
        DWORD total = 0;
        g_SLGCtrl.GetIT(nullptr, &total);
        // Script variables are signed, so a total above 2147483647 would reach the script as a
        // negative number.
        return static_cast<LONG>(total);
    });
}

HRESULT UmeSlgGetDefeatCount(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return StoreValue(task, work, done, Poll::None, [] { return g_SLGCtrl.defeatCount; });
}
