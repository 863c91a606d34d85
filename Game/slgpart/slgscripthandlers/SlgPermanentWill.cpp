#include "Game/slgpart/slgscripthandlers/SlgCharaCommands.h"

#include "Common/Utilitys/DebugOutput.h"
#include "Game/AdvPart/Adventure.h"
#include "Game/battlepart/DebugMessageBoxTitled.h"
#include "Game/datachara/GameDataTable.h"
#include "Game/slgpart/slgscripthandlers/SlgCommandFrame.h"
#include "Platform/Window/MessageBox.h"

namespace {

constexpr LONG kLastWillNumber = 60000;

// Learns will w and its skill; a number the god beast's list does not hold is shown.
void LearnWill(CGodBeastInfo& godBeast, const LONG w)
{
    const CSkillPermanentWillList& wills = g_SkillPermanentWillLists[godBeast.id - 1];
    if (w < 1 || static_cast<DWORD>(w) > wills.GetCount()) {
        DebugMessageBoxTitled(SRC_LOC, MB_ICONERROR,
                              "命令: PermanentWill  原因: パーマネント・ウィル番号（%d）が不正です。神獣番号（%u）", w,
                              godBeast.id);
        return;
    }
    AddLearnedWill(&godBeast, w);
    // A full row or a will without a skill still counts as learned.
    AddGodBeastSkill(&godBeast, static_cast<int>(wills.GetRecord(static_cast<DWORD>(w - 1))->skill));
}

// key, will numbers. A missing character, a god beast without a will list
// or a number past that list is shown in a box and skipped.
HRESULT PermanentWillBody(CTaskInfo*, const CParamCtrl3* const arguments, DWORD)
{
    const char* key = nullptr;
    if (arguments)
        if (const HRESULT hr = arguments->GetString(0, &key); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    CSLGCharacter* const character = key && *key ? g_SLGUnitCtrl.FindPlayerChara(key, nullptr) : nullptr;
    if (!character) {
        DebugMessageBoxTitled(SRC_LOC, MB_ICONERROR, "命令: PermanentWill  原因: キャラクタ（キー=\"%s\"）が存在しない",
                              key ? key : "");
        return S_FALSE;
    }
    CGodBeastInfo* const godBeast = character->GetGodBeastInfo();
    // A character without a god beast answers -1 as its number, which is out of range too.
    if (!godBeast || godBeast->id > PERMANENT_WILL_SKILL_LIST_COUNT) {
        DebugMessageBoxTitled(SRC_LOC, MB_ICONERROR, "命令: PermanentWill  原因: 神獣番号（%d）が不正です",
                              character->GetGodBeastNumber());
        return S_FALSE;
    }
    for (DWORD i = 1; i < arguments->Count(); ++i) {
        LONG w = 0;
        if (const HRESULT hr = arguments->GetInt(i, &w); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        LearnWill(*godBeast, w);
    }
    return S_OK;
}

}  // namespace

HRESULT UmePermanentWill(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return UmeSlgRunCommand(task, work, done, PermanentWillBody);
}

HRESULT UmeSlgShowPermanentWill(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    LONG w = 0;
    if (const HRESULT hr = ReadIntCommandArguments(work, 1, &w); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    if (w <= 0 || w > kLastWillNumber) {
        DebugMessageBox(SRC_LOC, nullptr, MB_ICONERROR, "", "パーマネントウィル番号が不正です。");
        return UmeSlgComplete(task, done, SRC_LOC);
    }
    AdventureWorkSet set{};
    HRESULT hr = GetAdventureWork(task, &set);
    if (SUCCEEDED(hr))
        hr = set.adventure->RequestPermanentWillInter(w);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    work->SetHandler(UmeSlgWaitAdventure, nullptr);
    return S_OK;
}
