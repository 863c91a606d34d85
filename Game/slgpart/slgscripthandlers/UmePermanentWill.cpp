/*
 * Gives the god beast of one player character the wills a script command lists. The command finds
 * the character by key, checks the god beast's number against the will lists, then hands the will
 * numbers one at a time to LearnWill, which records the will and learns its skill. Wrong keys and
 * numbers are shown in a box and leave the result a success, while unreadable arguments fail the
 * command.
 */
#include "Game/slgpart/slgscripthandlers/UmePermanentWill.h"

#include "Common/ScenarioControl/ParamAccess3.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Game/AdvPart/ScriptHandlers/AdvCommandFrame.h"
#include "Game/datachara/GameDataTable.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Lib/app/Report.h"
#include "Platform/Window/MessageBox.h"

namespace {

constexpr char kCaption[] = "PermanentWill";

// Learns will w and its skill; a number the god beast's list does not hold is shown.
void LearnWill(CGodBeastInfo& godBeast, const LONG w)
{
    // Beast ids and will numbers both count from 1, the arrays from 0: god beast 2 with will 3
    // reads record 2 of list 1.
    const CSkillPermanentWillList& wills = g_SkillPermanentWillLists[godBeast.id - 1];
    if (w < 1 || static_cast<DWORD>(w) > wills.GetCount()) {
        DebugMessageBox(SRC_LOC, nullptr, MB_ICONERROR, kCaption,
                        "命令: PermanentWill  原因: パーマネント・ウィル番号（%d）が不正です。神獣番号（%u）", w,
                        godBeast.id);
        return;
    }
    AddLearnedWill(&godBeast, w);
    // A full row or a will without a skill still counts as learned.
    AddGodBeastSkill(&godBeast, static_cast<int>(wills.GetRecord(static_cast<DWORD>(w - 1))->skill));
}

}  // namespace

HRESULT UmePermanentWill(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    PollCommandSkip();
    CParamCtrl3 arguments(&work->Params());
    const DWORD count = work->Reader().Current().ArgumentCount();
    const char* key = nullptr;
    HRESULT hr = count >= 1 ? SetupCommandArguments(&arguments, work, count) : ReportError(SRC_LOC, E_INVALIDARG);
    if (SUCCEEDED(hr))
        hr = arguments.GetString(0, &key);
    CSLGCharacter* const character = SUCCEEDED(hr) && key && *key ? g_SLGUnitCtrl.FindPlayerChara(key, nullptr) : nullptr;
    if (SUCCEEDED(hr) && !character)
        DebugMessageBox(SRC_LOC, nullptr, MB_ICONERROR, kCaption,
                        "命令: PermanentWill  原因: キャラクタ（キー=\"%s\"）が存在しない", key ? key : "");
    CGodBeastInfo* const godBeast = character ? character->GetGodBeastInfo() : nullptr;
    if (character && (!godBeast || godBeast->id > PERMANENT_WILL_SKILL_LIST_COUNT))
        DebugMessageBox(SRC_LOC, nullptr, MB_ICONERROR, kCaption, "命令: PermanentWill  原因: 神獣番号（%d）が不正です",
                        character->GetGodBeastNumber());
    else if (godBeast)
        for (DWORD i = 1; i < count && SUCCEEDED(hr); ++i) {
            // Argument 0 is the key, so a count of 4 gives three wills. A failed read stops the
            // loop, but the wills before it stay learned.
            LONG w = 0;
            hr = arguments.GetInt(i, &w);
            if (SUCCEEDED(hr))
                LearnWill(*godBeast, w);
        }
    return CompleteOrFail(SRC_LOC, hr, task, done);
}
