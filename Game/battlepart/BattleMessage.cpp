/*
 * Drives the message window task from outside: makes it, tells it what to show, asks whether it is
 * busy and lets its textures go for a while. The show functions reduce their arguments to a word
 * group or a position and share one path, which resets the window, loads the words and starts the
 * display. A new message therefore replaces the one on screen. The window's own steps then play it
 * frame by frame.
 */
#include "Game/battlepart/BattleMessage.h"

#include <cstdio>

#include "Common/DirectGraphics/Texture.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Common/TaskSystem/TaskWorkFunctions.h"
#include "Game/battlepart/BattleMessageWork.h"
#include "Game/cdreader/CdReader1CRC.h"
#include "Game/datachara/SkillInfo.h"
#include "Lib/app/Report.h"

namespace {

constexpr char kWordFileFormat[] = "bw%s.cd";
constexpr size_t kWordFileNameSize = 64;

// The message of the group, or the one at a position, loaded into a reset window and shown.
struct MessagePick {
    DWORD group = 0;
    int position = -1;  // below 0: a random one of the group
};

// A null code or a task without message work leaves the window as it was. A failure after the
// reset leaves it hidden and idle.
HRESULT ShowMessage(CTaskInfo* const task, const char* const code, const MessagePick pick, int* const position)
{
    if (!code)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CTWork_BattleMessage* work = nullptr;
    if (const HRESULT hr = GetTaskWorkAs(task, &work); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    BattleMessage_Reset(*work);
    char name[kWordFileNameSize];
    // The return value is the length the full name needs, so a cut name is caught: five fixed
    // characters leave room for a code of 58.
    const int length = std::snprintf(name, sizeof name, kWordFileFormat, code);
    if (length < 0 || static_cast<size_t>(length) >= sizeof name)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CCdReader1CRC reader;
    const HRESULT hr = pick.position < 0
                           ? work->words.LoadRandom(&reader, name, pick.group)
                           : work->words.LoadAt(&reader, name, static_cast<DWORD>(pick.position));
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Known only after loading, since the pick may be random; handing it to SkillWords later shows
    // the same message again.
    if (position)
        *position = static_cast<int>(work->words.StartPosition());
    BattleMessage_Start(*work);
    return S_OK;
}

DWORD SkillGroup(const CSkillInfo& skill)
{
    // Skill groups follow the death group 6, so a bootName of 1 reads group 7.
    return static_cast<DWORD>(skill.bootName) + BATTLE_WORDS_SKILL_BASE;
}

// Groups 1 to 5: struck from the other side by an attack or otherwise, or without
// the struck flag; from the own side with the flag or without.
DWORD ReactionGroup(const bool ownSide, const int composition, const int targetFlags)
{
    // The composition counts only for a struck target of the other side: flags 0x4 give 1 for an
    // attack and 2 for magic, flags 0 give 3.
    const bool struck = (targetFlags & BATTLE_TARGET_FLAG_STRUCK) != 0;
    if (ownSide)
        return struck ? 4 : 5;
    if (!struck)
        return 3;
    return composition == BATTLE_COMPOSITION_ATTACK ? 1 : 2;
}

}  // namespace

HRESULT TMakeBattleMessage(CTaskInfo** const slot, CTaskInfo* const parent, const DWORD mvPrio, const DWORD drPrio,
                           CVTexture* const frame)
{
    // The frame pointer is handed through to the setup, which stores it. The window does not
    // release that texture, so it must outlive the window.
    return MakeTask<CTWork_BattleMessage>(
        SRC_LOC, slot, parent, "CTWork_BattleMessage",
        {.move = BattleMessage_Run,
         .draw = BattleMessage_Draw,
         .mvPrio = mvPrio,
         .drPrio = drPrio,
         .show = true,
         .setupReport = TaskSetupReport::Silent},
        [frame](CTWork_BattleMessage& work, CTaskInfo* const task) { return SetupBattleMessage(work, task, frame); });
}

HRESULT TCtrlChild_BattleMessage_Greeting(CTaskInfo* const task, const char* const code)
{
    return ShowMessage(task, code, {BATTLE_WORDS_GREETING}, nullptr);
}

HRESULT TCtrlChild_BattleMessage_SkillStart(CTaskInfo* const task, const char* const code,
                                            const CSkillInfo* const skill, int* const position)
{
    if (!skill)
        return ReportError(SRC_LOC, E_INVALIDARG);
    return ShowMessage(task, code, {SkillGroup(*skill)}, position);
}

HRESULT TCtrlChild_BattleMessage_SkillWords(CTaskInfo* const task, const char* const code,
                                            const CSkillInfo* const skill, const int position)
{
    if (!skill)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // At position 0 or above the group is ignored; below 0 it limits the random pick.
    return ShowMessage(task, code, {SkillGroup(*skill), position}, nullptr);
}

HRESULT TCtrlChild_BattleMessage_Reaction(CTaskInfo* const task, const char* const code, const bool ownSide,
                                          const int composition, const int targetFlags)
{
    // Refused before the shared path runs, so the message on screen stays.
    if (composition < 0 || composition >= BATTLE_COMPOSITION_MODES)
        return ReportError(SRC_LOC, E_INVALIDARG);
    return ShowMessage(task, code, {ReactionGroup(ownSide, composition, targetFlags)}, nullptr);
}

HRESULT TCtrlChild_BattleMessage_Death(CTaskInfo* const task, const char* const code)
{
    return ShowMessage(task, code, {BATTLE_WORDS_DEATH}, nullptr);
}

bool TCtrlChild_BattleMessage_IsBusy(CTaskInfo* const task)
{
    // Busy ends with the last line, before the closing fade, so a caller that waits on this may go
    // on while the window is still visible.
    const CTWork_BattleMessage* const work = FindTaskWork<CTWork_BattleMessage>(task);
    return work && work->busy;
}

HRESULT TCtrlChild_BattleMessage_SurrenderRelease(CTaskInfo* const task)
{
    CTWork_BattleMessage* work = nullptr;
    if (const HRESULT hr = GetTaskWorkAs(task, &work); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Both pointers are used directly, so the window's setup must have succeeded. Only the text
    // buffer's result reaches the caller.
    work->face.videoTexture->TempRelease();
    return work->text.buffer->TempRelease();
}

HRESULT TCtrlChild_BattleMessage_SurrenderRestore(CTaskInfo* const task)
{
    CTWork_BattleMessage* work = nullptr;
    if (const HRESULT hr = GetTaskWorkAs(task, &work); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Undoes the release above, in the same order.
    work->face.videoTexture->EndTempRelease();
    return work->text.buffer->EndTempRelease();
}
