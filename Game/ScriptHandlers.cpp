/*
 * Builds, at compile time, one flat array in which a command id is the index of its handler, and
 * gives out the array's address and length. The families supply rows of id and handler from the
 * subsystems. MakeTable fills the array with a default handler and then lays the families over it
 * in list order, so an id that no family names keeps the default. After that the table is
 * read-only.
 */
#include "Game/ScriptHandlers.h"

#include <array>
#include <span>

#include "Common/AdvObject/AdvObjectMotionScript.h"
#include "Common/AdvObject/AdvObjectScript.h"
#include "Common/ScenarioControl/ScriptStd.h"
#include "Common/ScenarioControl/ScriptStd_Math.h"
#include "Game/AdvPart/ScriptHandlers/Adv3DObjectCommands.h"
#include "Game/AdvPart/ScriptHandlers/AdvChoiceCommands.h"
#include "Game/AdvPart/ScriptHandlers/AdvGenericCommands.h"
#include "Game/AdvPart/ScriptHandlers/AdvMessageCommands.h"
#include "Game/AdvPart/ScriptHandlers/AdvPictureCommands.h"
#include "Game/AdvPart/ScriptHandlers/AdvScreenEffectCommands.h"
#include "Game/AdvPart/ScriptHandlers/AdvSoundCommands.h"
#include "Game/AdvPart/ScriptHandlers/AdvTextStyleCommands.h"
#include "Game/AdvPart/ScriptHandlers/AdvTransitionCommands.h"
#include "Game/AdvPart/ScriptHandlers/AdvWindowCommands.h"
#include "Game/GameCommands.h"
#include "Game/slgpart/slgscripthandlers/SlgCharaCommands.h"
#include "Game/slgpart/slgscripthandlers/SlgCommandFrame.h"
#include "Game/slgpart/slgscripthandlers/SlgEnemyCommands.h"
#include "Game/slgpart/slgscripthandlers/SlgEventCommands.h"
#include "Game/slgpart/slgscripthandlers/SlgMapCommands.h"
#include "Game/slgpart/slgscripthandlers/SlgMissionCommands.h"
#include "Game/slgpart/slgscripthandlers/SlgPlaceCommands.h"
#include "Game/slgpart/slgscripthandlers/SlgPlacementCommands.h"
#include "Game/slgpart/slgscripthandlers/SlgUnitCommands.h"
#include "Game/slgpart/slgscripthandlers/SlgVirtualBattle.h"

namespace {

// The commands the program never implemented: reaching one ends it.
HRESULT NotImplementedErrorHandler(CTaskInfo*, CTWork_Scenario*, bool*)
{
    // Neither the task, the work nor the flag is touched; the failure code alone carries the
    // outcome.
    return E_NOTIMPL;
}

using Table = std::array<ScriptCommandHandler, SCRIPT_COMMAND_COUNT>;

// The rows of ids no family holds: these end the program, and 147 is empty.
constexpr ScriptCommandRow kUnmadeCommands[] = {
    {114, NotImplementedErrorHandler}, {122, NotImplementedErrorHandler}, {175, NotImplementedErrorHandler},
    {176, NotImplementedErrorHandler}, {179, NotImplementedErrorHandler}, {260, NotImplementedErrorHandler},
    {261, NotImplementedErrorHandler}, {147, nullptr}};

using Family = std::span<const ScriptCommandRow>;

// A family missing from this list leaves its ids on the default handler without a compile error.
// Where two families name the same id, the later one wins.
constexpr Family kFamilies[] = {
    kStdCommands,
    kMathCommands,
    AdvObject::kObjectCommands,
    AdvObject::kObjectMotionCommands,
    AdvPart::kMessageCommands,
    AdvPart::kTextStyleCommands,
    AdvPart::kScreenEffectCommands,
    AdvPart::kPictureCommands,
    AdvPart::k3DObjectCommands,
    AdvPart::kGenericCommands,
    AdvPart::kSoundCommands,
    AdvPart::kTransitionCommands,
    AdvPart::kWindowCommands,
    AdvPart::kChoiceCommands,
    kGameCommands,
    kSlgReservedCommands,
    kSlgMissionCommands,
    kSlgUnitCommands,
    kSlgCharaCommands,
    kSlgMapCommands,
    kSlgPlacementCommands,
    kSlgEnemyCommands,
    kSlgPlaceCommands,
    kSlgEventCommands,
    kSlgVirtualBattleCommands,
    kUnmadeCommands,
};

// Rows whose families are not here yet hold the not-implemented notice.
constexpr Table MakeTable()
{
    Table table{};
    // The default has to go in first; after the families it would wipe out their rows.
    for (ScriptCommandHandler& row : table)
        row = NotImplementedCommandHandler;
    // The id indexes the array directly. An id of 286 would be out of range, and because the table
    // is a constant expression that stops the build. A null handler is copied like the others, so
    // entry 147 ends up null.
    for (const Family family : kFamilies)
        for (const ScriptCommandRow& row : family)
            table[row.id] = row.handler;
    return table;
}

constexpr Table kScriptCommandTable = MakeTable();

}  // namespace

const ScriptCommandHandler* ScriptCommandTable()
{
    // The array has static storage: the pointer stays valid for the whole run, and the caller must
    // not free it.
    return kScriptCommandTable.data();
}

DWORD ScriptCommandCount()
{
    return SCRIPT_COMMAND_COUNT;
}
