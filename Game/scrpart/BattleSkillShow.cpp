/*
 * Runs a skill card through its life as a chain of state functions, where a state hands over by
 * naming its successor with Next. Two loads come first, the shared pictures and then the card's
 * pages, and drawing starts after both. The card then spins in, alternates between Idle and
 * PageTurn, and spins out on cancel until End closes the task.
 */
#include "Game/scrpart/BattleSkillShow.h"

#include "Common/Initial.h"
#include "Common/SoundControl/StaticSe.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Game/datachara/CharaScreenValues.h"
#include "Game/scrpart/ExclScreenGraph.h"
#include "Game/scrpart/ExclScreenTask.h"
#include "Lib/app/InputPlus.h"

namespace {

constexpr DWORD kPictureCard = 9;
constexpr DWORD kPictureLabels = 10;
constexpr UINT kDigitSizes[3] = {16, 20, 24};
constexpr UINT kDigitSet = 2;
constexpr POINT kLeftAt{20, 26};
constexpr POINT kRightAt{422, 26};
constexpr float kMotionSeconds = 0.35f;
constexpr float kTurn = -270.0f;

}  // namespace

CBattleSkillShowWork::~CBattleSkillShowWork()
{
    ReleaseAll();
}

void CBattleSkillShowWork::ReleaseAll()
{
    // The card was set up with the loader's pictures and the digit sets, so it lets go of them
    // before they are released.
    card.Release();
    loader.Clear();
    for (CTsuNumTexResouce& set : digits)
        set.Release();
}

HRESULT CBattleSkillShowWork::Load()
{
    // Contents 0 to 2 are the glyph pictures of the digit sets; WaitPictures looks them up by the
    // number of the set.
    constexpr ExclContent kContents[] = {{kPictureCard, 1}, {kPictureLabels, 1}, {0, 0}, {1, 0}, {2, 0}};
    if (const HRESULT hr = ExclStartContents(loader, kContents); FAILED(hr)) {
        SetExitErrorHr(SRC_LOC, hr);
        return hr;
    }
    Next(&CBattleSkillShowWork::WaitPictures);
    return S_OK;
}

HRESULT CBattleSkillShowWork::WaitPictures()
{
    if (loader.PollLoad() != 1)
        return S_OK;
    for (DWORD n = 0; n < 3; ++n)
        if (CTexture* const glyphs = ExclLoadedPicture(loader, n))
            if (const HRESULT hr = digits[n].Setup(glyphs, kDigitSizes[n], kDigitSet); FAILED(hr))
                return ReportErrorHResult(SRC_LOC, hr);
    // The digit sets go in from large to small: 24, 20, then 16 pixels.
    card.Setup(ExclLoadedPicture(loader, kPictureCard), ExclLoadedPicture(loader, kPictureLabels), &digits[2],
               &digits[1], &digits[0]);
    if (const HRESULT hr = card.SetSkill(character, entry); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    Next(&CBattleSkillShowWork::WaitPages);
    return S_OK;
}

HRESULT CBattleSkillShowWork::WaitPages()
{
    // This is the card's own loader, a second wait after the one in WaitPictures.
    if (card.loader.PollLoad() != 1)
        return S_OK;
    card.ShowFirstPages();
    // Without a character the card goes to the right, as for one that lacks the flag.
    const POINT at = character && character->HasAnyFlag(CHARA_FLAG_IN_UNIT) ? kLeftAt : kRightAt;
    card.param.x = at.x;
    card.param.y = at.y;
    SetupInterpolator(motion, kMotionSeconds, 0, 1, 0);
    // One step before drawing is switched on, so the first frame drawn already has the turn and
    // scale of the motion.
    StepMotion();
    drawFunction = &CBattleSkillShowWork::Draw;
    Next(&CBattleSkillShowWork::Appear);
    return S_OK;
}

int CBattleSkillShowWork::StepMotion()
{
    const int running = StepMotionMs(motion, static_cast<DWORD>(ExclFrameMs()));
    // At value 0 the rotation is -270 and the scale 0, at 0.5 they are -135 and 0.5, at 1 they are
    // 0 and 1. Close runs the value from 1 back to 0, which plays the same path in reverse.
    card.param.rotation = kTurn - kTurn * motion.value;
    card.param.scaleX = card.param.scaleY = motion.value;
    return running;
}

HRESULT CBattleSkillShowWork::Appear()
{
    if (!StepMotion())
        Next(&CBattleSkillShowWork::Idle);
    return S_OK;
}

HRESULT CBattleSkillShowWork::Idle()
{
    // A turn begun by an earlier frame's input comes before the cancel test, so cancel is not read
    // until the turn has ended.
    if (pageTurning) {
        Next(&CBattleSkillShowWork::PageTurn);
        return PageTurn();
    }
    if (g_InputPlus.GetActionRepeat() & (TSU_ACTION_CANCEL | TSU_ACTION_RIGHT_CLICK)) {
        card.ResetButtons();
        RequestSystemSound(TSU_SOUND_REFUSED);
        Next(&CBattleSkillShowWork::Close);
        return S_OK;
    }
    if (SkillCardPageInput(card, cursorTarget, 0) == SkillPageInput::Turned)
        pageTurning = true;
    return S_OK;
}

HRESULT CBattleSkillShowWork::PageTurn()
{
    if (card.StepPageTurn())
        return S_OK;
    pageTurning = false;
    Next(&CBattleSkillShowWork::Idle);
    return S_OK;
}

HRESULT CBattleSkillShowWork::Close()
{
    SetupInterpolator(motion, kMotionSeconds, 1, 0, 0);
    Next(&CBattleSkillShowWork::Disappear);
    return S_OK;
}

HRESULT CBattleSkillShowWork::Disappear()
{
    if (!StepMotion())
        Next(&CBattleSkillShowWork::End);
    return S_OK;
}

HRESULT CBattleSkillShowWork::End()
{
    ReleaseAll();
    stateFunction = nullptr;
    drawFunction = nullptr;
    task->End();
    return S_OK;
}

HRESULT CBattleSkillShowWork::Draw()
{
    card.Draw();
    return S_OK;
}

// Character and entry are kept as bare pointers and read after the pictures have loaded, so both
// must outlive this call.
HRESULT TMakeBattleSkillShow(CTaskInfo** const slot, CTaskInfo* const parent, const IBaseCharaInfo* const character,
                             const GodBeastSkillSlot* const entry, const DWORD drPrio)
{
    SetPartLevel(0);
    const auto setup = [character, entry](CBattleSkillShowWork& work, CTaskInfo* task) {
        work.character = character;
        work.entry = entry;
        work.task = task;
        return S_OK;
    };
    return MakeTask<CBattleSkillShowWork>(SRC_LOC, slot, parent, "CBattleSkillShowWork",
                                          {.release = ExclScreenRelease<CBattleSkillShowWork>,
                                           .move = ExclScreenMove<CBattleSkillShowWork>,
                                           .draw = ExclScreenDraw<CBattleSkillShowWork>,
                                           .mvPrio = BATTLE_SKILL_SHOW_MV_PRIO,
                                           .drPrio = drPrio,
                                           .show = true,
                                           .setupReport = TaskSetupReport::Plain},
                                          setup);
}
