/*
 * Turns the script's sound commands into BgmCommand, SeCommand, VoiceCommand and sound-stack
 * calls. A typical command reads its integer arguments, limits time and volume, issues the call
 * and completes the scenario command through CompleteOrFail. The two waits work differently: they
 * install a step as the work's handler, and that step advances the scenario once the sound has
 * ended. Skip mode and held fast-forward are shared state that shortens fades and silences
 * one-shot sounds and voices.
 */
#include "Game/AdvPart/ScriptHandlers/AdvSoundCommands.h"

#include <algorithm>

#include "Common/AdvObject/AdvObjectScript.h"
#include "Common/BackLogControl/TextRecord.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/SoundControl/Make01_Sound.h"
#include "Common/SoundControl/SoundManager.h"
#include "Common/SoundControl/VoicePlaybackFade.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/Utilitys/EffectTime.h"
#include "Common/Utilitys/Utility.h"
#include "Common/WindowControl/SystemTray.h"
#include "Game/AdvPart/Adventure.h"
#include "Game/AdvPart/ScriptHandlers/AdvCommandFrame.h"
#include "Platform/Window/MessageBox.h"

namespace AdvPart {

namespace {

// Operation codes passed as the first argument of BgmCommand, SeCommand and VoiceCommand alike.
constexpr int kStop = 0;
constexpr int kPlay = 1;
constexpr int kFade = 2;
constexpr LONG kFullVolume = 256;
// Highest music number that BgmChange stops when the script names no previous track; the sweep
// includes it.
constexpr int kBgmCount = 39;


// While skipping or fast-forwarding, fades are instant and one-shot sounds stay silent.
bool IsFast()
{
    return SkipModeFlag != 0 || IsFastForwardHeld();
}

// Compared without sign, so a negative time is the longest one.
DWORD LimitTime(const LONG time)
{
    // The cast happens before the clamp, so -1 arrives as 0xFFFFFFFF and is cut down as an
    // overlong time instead of being taken for zero.
    return ClampEffectTime(static_cast<DWORD>(time), 0);
}

// Keeps script volumes within 0 to 256: 300 becomes 256 and -5 becomes 0.
LONG ClampVolume(const LONG volume)
{
    return std::clamp<LONG>(volume, 0, kFullVolume);
}

// BgmPlay, BgmVolume and SeVolume: (number, time, volume), looping.
template <HRESULT (*command)(int, int, bool, DWORD, LONG), int operation>
HRESULT LoopedCommand(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    // The sound function and the operation are template arguments, so the wrappers differ only in
    // those two and share one argument order and one set of limits.
    PollCommandSkip();
    LONG arguments[3] = {};
    if (const HRESULT hr = ReadIntCommandArguments(work, 3, arguments); FAILED(hr))
        return hr;
    const DWORD time = IsFast() ? 0 : LimitTime(arguments[1]);
    return CompleteOrFail(SRC_LOC, command(operation, arguments[0], true, time, ClampVolume(arguments[2])), task, done);
}

}  // namespace

HRESULT BgmPlay(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return LoopedCommand<BgmCommand, kPlay>(task, work, done);
}

HRESULT BgmStop(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    PollCommandSkip();
    LONG arguments[2] = {};
    if (const HRESULT hr = ReadIntCommandArguments(work, 2, arguments); FAILED(hr))
        return hr;
    const DWORD time = IsFast() ? 0 : LimitTime(arguments[1]);
    return CompleteOrFail(SRC_LOC, BgmCommand(kStop, arguments[0], false, time, kFullVolume), task, done);
}

// Starts the next track before stopping the old one, both with the same time, so the two fades
// overlap. The arguments are previous track, next track and time.
HRESULT BgmChange(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    PollCommandSkip();
    LONG arguments[3] = {};
    if (const HRESULT hr = ReadIntCommandArguments(work, 3, arguments); FAILED(hr))
        return hr;
    const LONG previous = arguments[0];
    // LimitTime is not used here because it would turn a negative time into the longest fade. With
    // the signed minimum, -1 stays negative and gives 0, while an overlong time is cut to
    // kLongestEffectTime.
    const LONG next = arguments[1];
    // Signed here: a negative change time plays without a fade.
    const LONG limited = std::min<LONG>(arguments[2], kLongestEffectTime);
    const DWORD time = IsFast() || limited <= 0 ? 0 : static_cast<DWORD>(limited);
    HRESULT hr = BgmCommand(kPlay, next, true, time, kFullVolume);
    // A previous number of 0 means the script does not say what is playing, so every number but
    // the new one is stopped. With previous 0 and next 5, that is 1 to 4 and 6 to 39. The first
    // failure ends the sweep and is the result reported.
    if (previous != 0) {
        if (SUCCEEDED(hr))
            hr = BgmCommand(kStop, previous, false, time, kFullVolume);
    } else {
        for (int number = 1; number <= kBgmCount && SUCCEEDED(hr); ++number)
            if (number != next)
                hr = BgmCommand(kStop, number, false, time, kFullVolume);
    }
    return CompleteOrFail(SRC_LOC, hr, task, done);
}

HRESULT BgmVolume(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return LoopedCommand<BgmCommand, kFade>(task, work, done);
}

HRESULT se(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    PollCommandSkip();
    LONG arguments[4] = {};
    if (const HRESULT hr = ReadIntCommandArguments(work, 4, arguments); FAILED(hr))
        return hr;
    const LONG number = arguments[0];
    // Zero is refused because it is no single effect's number: SeWaitStep uses it to ask about and
    // stop whatever is playing.
    if (number == 0)
        return FailScriptError(SRC_LOC, E_FAIL, MB_ICONERROR, "script se",
                               "ＳＥの番号には１以上の値を指定してください。");
    const LONG volume = ClampVolume(arguments[2]);
    const bool loop = arguments[3] != 0;
    HRESULT hr = S_OK;
    // While fast, a one-shot effect is dropped and hr stays S_OK, so the command still completes.
    // A looping effect must start even then, since it is meant to last beyond the skipped passage;
    // it starts with time 0.
    if (!IsFast())
        hr = SeCommand(kPlay, number, loop, LimitTime(arguments[1]), volume);
    else if (loop)
        hr = SeCommand(kPlay, number, true, 0, volume);
    return CompleteOrFail(SRC_LOC, hr, task, done);
}

HRESULT SeStop(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    PollCommandSkip();
    LONG arguments[2] = {};
    if (const HRESULT hr = ReadIntCommandArguments(work, 2, arguments); FAILED(hr))
        return hr;
    // IsFast is not consulted, so the fade keeps its length during a skip, unlike the one in
    // BgmStop.
    return CompleteOrFail(SRC_LOC, SeCommand(kStop, arguments[0], false, LimitTime(arguments[1]), kFullVolume), task,
                    done);
}

HRESULT SeVolume(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    return LoopedCommand<SeCommand, kFade>(task, work, done);
}

HRESULT Voice(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    LONG voiceId = 0;
    if (const HRESULT hr = ReadIntCommandArguments(work, 1, &voiceId); FAILED(hr))
        return hr;
    // Voice id 0, or a skip in progress, plays nothing and still completes the command.
    if (!IsFast() && voiceId != 0) {
        const DWORD id = static_cast<DWORD>(voiceId);
        if (const HRESULT hr = PlayCharacterVoice(id); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        // The fade entry is added only after playback has started, and its state is set by the
        // same id, so the entry has to exist first.
        AddVoicePlaybackFade(id);
        SetVoicePlaybackFadeState(id, VPFVS_DROP_WHEN_DONE);
    }
    return CompleteScenarioCommand(task, done);
}

HRESULT VoiceStop(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    return CompleteOrFail(SRC_LOC, VoiceCommand(kStop, 0, 0, false, 0), task, done);
}

HRESULT SoundPush(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    PollCommandSkip();
    // Depth is tested before the push, so a full stack is reported to the script author and left
    // as it was.
    if (g_SoundStack.Depth() >= AdvSound::CSoundStack::MAX_DEPTH)
        return PassScriptError(SRC_LOC, task, done, MB_ICONERROR, "script SoundPush",
                               "サウンドスタックが満杯です。これ以上サウンドを退避することはできません。");
    return CompleteOrFail(SRC_LOC, g_SoundStack.Push(), task, done);
}

HRESULT SoundPop(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    PollCommandSkip();
    LONG arguments[2] = {};
    if (const HRESULT hr = ReadIntCommandArguments(work, 2, arguments); FAILED(hr))
        return hr;
    if (g_SoundStack.Depth() == 0)
        return PassScriptError(SRC_LOC, task, done, MB_ICONERROR, "script SoundPop",
                               "サウンドスタックが空です。これ以上サウンドを戻すことはできません。");
    // The script's order is the reverse of Pop's parameters: arguments (a, b) become Pop(b, a).
    return CompleteOrFail(SRC_LOC,
                    g_SoundStack.Pop(static_cast<DWORD>(arguments[1]), static_cast<DWORD>(arguments[0])), task,
                    done);
}

HRESULT SoundStackClear(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    PollCommandSkip();
    g_SoundStack.Clear();
    return CompleteScenarioCommand(task, done);
}

HRESULT SeWait(CTaskInfo* const task, CTWork_Scenario* const work, bool* const done)
{
    PollCommandSkip();
    AdventureWorkSet set{};
    if (const HRESULT hr = GetAdventureWork(task, &set); FAILED(hr))
        return hr;
    // Clears a skip request left from before the wait, so that it does not carry over into it.
    SetSkipRequested(false);
    ShowTask(set.adventure->WaitIconTask());
    if (AutoModeFlag)
        if (const HRESULT hr = set.adventure->StartAutoWait(); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    // The command is not completed here. SeWaitStep takes over as handler and moves the scenario
    // on when no effect is playing.
    work->SetHandler(SeWaitStep, nullptr);
    *done = true;
    return S_OK;
}

// Runs repeatedly until the effects end. Each pass sets the wait icon, wait kind and tray buttons
// again, then polls the system menu before looking at the sound.
HRESULT SeWaitStep(CTaskInfo* const task, CTWork_Scenario* const work, bool*)
{
    AdventureWorkSet set{};
    if (const HRESULT hr = GetAdventureWork(task, &set); FAILED(hr))
        return hr;
    PollCommandSkip();
    CTWork_Adventure* const adventure = set.adventure;
    adventure->SetWaitIconForced(true);
    adventure->SetWaitKind(WAIT_KIND_PLAIN);
    SystemTraySetButtonMask(adventure->TrayTask(), ADV_TRAY_BUTTONS_BUSY);
    HRESULT result = S_OK;
    // When the menu poll returns true, its result ends this pass and the sound is left untouched.
    if (adventure->PollSystemMenu(&result, work, false, SeWaitStep, nullptr))
        return result;
    if (IsSePlaying(0)) {
        // Stopping the effects does not advance the scenario at once. The step returns, and a
        // later pass that finds nothing playing leaves the wait.
        if (SkipModeFlag != 0 || IsAdvanceInputPressed())
            if (const HRESULT hr = SeCommand(kStop, 0, false, 0, kFullVolume); FAILED(hr))
                return ReportErrorHResult(SRC_LOC, hr);
        return S_OK;
    }
    // The forced icon is released only on this path, before the scenario advances, so a new way
    // out of the wait must release it too.
    adventure->SetWaitIconForced(false);
    if (const HRESULT hr = AdvanceScenarioCommand(task, nullptr, 0); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

// Lighter than SeWait: it needs no adventure work and starts neither the wait icon nor the auto
// wait.
HRESULT VoiceWait(CTaskInfo*, CTWork_Scenario* const work, bool* const done)
{
    PollCommandSkip();
    SetSkipRequested(false);
    work->SetHandler(VoiceWaitStep, nullptr);
    *done = true;
    return S_OK;
}

HRESULT VoiceWaitStep(CTaskInfo* const task, CTWork_Scenario*, bool*)
{
    PollCommandSkip();
    if (IsVoicePlaying(0)) {
        // Only the advance input cuts the voice short; SkipModeFlag is not tested as it is in
        // SeWaitStep. The scenario again advances on a later pass, once no voice is playing.
        if (IsAdvanceInputPressed())
            if (const HRESULT hr = VoiceCommand(kStop, 0, 0, false, 0); FAILED(hr))
                return ReportErrorHResult(SRC_LOC, hr);
        return S_OK;
    }
    if (const HRESULT hr = AdvanceScenarioCommand(task, nullptr, 0); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

}  // namespace AdvPart
