/*
 * Runs the scenario commands that move or fade a display object along a straight line, and those
 * that hold the script until a motion or a picture load is over. Move and fade share one path: the
 * arguments become an object slot and a module key, a key list is built, and a key-frame module
 * under that key is started. The waits leave a work object on the scenario task and install a
 * handler, which looks the objects up again in g_AdvObjectManager on each call. A wrong motion
 * target is reported and skipped, so the script goes on.
 */
#include "Common/AdvObject/AdvObjectMotionScript.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "Common/AdvObject/AdvObject.h"
#include "Common/AdvObject/AdvObjectManager.h"
#include "Common/AdvObject/AdvObjectScript.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Common/Utilitys/Utility.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Platform/Window/MessageBox.h"

namespace AdvObject {

namespace {

// Has to stay the letter that creates a CModule_Animation_KeyFrameMotion, because
// StartObjectMotion casts the attached module to that class.
constexpr BYTE kMotionKind = 'g';
// The longest segment a key-frame sequence takes.
constexpr LONG kLongestSegment = 0x7FFF;

bool ScreenEffectsOff()
{
    return !g_SystemInf.IsScreenEffectEnabled(false);
}

// A motion already running on the slot jumps to its end.
void FinishSlotMotion(CObject* object, DWORD key)
{
    // The key alone does not tell the kind: a module of another kind may sit under it, and that
    // one is left untouched here.
    CModule* const present = object->FindModule(key);
    if (present && present->GetKindLetter() == kMotionKind)
        present->Finish();
}

// Two keys from the object's values (or 0 in relative mode) to the end; a time
// beyond one segment's limit is cut into equal linear segments on the same line.
std::vector<SKeyFrameMotionKey> BuildLineKeys(const CObject& object, bool fade, bool relative, LONG time,
                                              POINT position, SHORT opacity)
{
    // Relative keys hold offsets and so start at 0. Absolute keys start where the object stands
    // now, which is why a running motion has to be finished before this is called.
    const POINT startPosition = relative ? POINT{} : object.GetPosition();
    const LONG startOpacity = relative ? 0 : object.GetOpacity();
    // Rounds up: a time of 70000 gives (70000 + 32766) / 32767 = 3 segments, a time of 1 gives 1.
    // The cap keeps the starting key within MOTION_MAX_KEYS as well, a count above which
    // StartObjectMotion refuses.
    const LONGLONG segments =
        std::min<LONGLONG>((static_cast<LONGLONG>(time) + kLongestSegment - 1) / kLongestSegment, MOTION_MAX_KEYS - 1);
    // One key more than there are segments; the first stays all zero, at time 0 and with no mode
    // set.
    std::vector<SKeyFrameMotionKey> keys(static_cast<size_t>(segments) + 1, SKeyFrameMotionKey{});
    // Worked in 64 bits, since distance times j can pass 32. From 100 to 400 in 3 segments gives
    // 200, 300 and exactly 400: each key is computed from the start, so rounding does not add up.
    const auto along = [segments](LONG from, LONG to, LONGLONG j) {
        return static_cast<LONG>(from + (static_cast<LONGLONG>(to) - from) * j / segments);
    };
    // Key times count from the start of the motion, not from the key before: 70000 in 3 segments
    // gives 23333, 46666 and 70000.
    for (LONGLONG j = 1; j <= segments; ++j) {
        SKeyFrameMotionKey& key = keys[static_cast<size_t>(j)];
        key.time = static_cast<LONG>(time * j / segments);
        if (fade) {
            key.opacityMode = MOTION_LINEAR;
            key.opacity = static_cast<SHORT>(along(startOpacity, opacity, j));
        } else {
            key.positionMode = MOTION_LINEAR;
            key.position = POINT{along(startPosition.x, position.x, j), along(startPosition.y, position.y, j)};
        }
    }
    return keys;
}

// The arguments are type, local id, motion id, time, relative flag, then one opacity or an x and a
// y. A bad target or an absent object completes the command, whereas a motion that cannot be
// started returns its error.
HRESULT RunMotionCommand(CTaskInfo* task, CTWork_Scenario* work, bool* done, bool fade)
{
    const char* const caption = fade ? "script ObjectFade" : "script ObjectMove";
    PollCommandSkip();
    LONG args[7] = {};
    if (const HRESULT hr = ReadIntCommandArguments(work, fade ? 6 : 7, args); FAILED(hr))
        return hr;
    const BYTE type = static_cast<BYTE>(args[0]);
    const DWORD localId = static_cast<DWORD>(args[1]);
    const DWORD motionId = static_cast<DWORD>(args[2]);
    // A time of 0 would give no segment and so no key holding the target; 1 gives a single segment
    // that reaches it.
    const LONG time = args[3] == 0 ? 1 : args[3];
    const bool relative = static_cast<BYTE>(args[4]) != 0;
    DWORD slot = 0;
    DWORD key = 0;
    if (const HRESULT hr = ResolveMotionTarget(caption, type, localId, motionId, &slot, &key); FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        return CompleteScenarioCommand(task, done);
    }
    CObject* const object = g_AdvObjectManager.FindObject(slot);
    if (!object) {
        DebugMessageBox(SRC_LOC, nullptr, MB_OK, caption,
                        "id=%u (type=%u, local-id=%u) の AdvObject は存在していません。\nスクリプトを無視します。\n",
                        slot, type, localId);
        return CompleteScenarioCommand(task, done);
    }
    // Must come before the keys are built: BuildLineKeys reads the object's current values, and
    // the new line has to begin at the old one's end.
    FinishSlotMotion(object, key);
    // Both targets are passed but only the one picked by fade is used; in a fade args[6] was not
    // read and is still 0.
    const std::vector<SKeyFrameMotionKey> keys = BuildLineKeys(
        *object, fade, relative, time, POINT{args[5], args[6]}, static_cast<SHORT>(args[5]));
    const DWORD options = (fade ? MOTION_OPACITY : MOTION_POSITION) | (relative ? MOTION_RELATIVE : 0);
    const HRESULT hr = StartObjectMotion(&g_AdvObjectManager, object, motionId, options,
                                         static_cast<UINT>(keys.size()), keys.data());
    if (FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        DebugMessageBox(SRC_LOC, nullptr, MB_OK, caption, "モーション追加/停止失敗。: id=%u (type=%u, local-id=%u)\n",
                        slot, type, localId);
        return hr;
    }
    return CompleteScenarioCommand(task, done);
}

// Fetches the waiting command's data as the type its handler expects. No work at all gives
// E_POINTER, the work of a different command E_BAD_CAST.
template <class T>
HRESULT CommandWorkOf(CTWork_Scenario* work, T** wait)
{
    IScriptCommandWork* const base = work->CommandWork();
    if (!base)
        return ReportError(SRC_LOC, E_POINTER);
    if (CheckedCast(base, wait) != S_OK)
        return ReportError(SRC_LOC, E_BAD_CAST);
    return S_OK;
}

// Polls the object's load; true while its job is still pending.
HRESULT PollPending(CObject& object, bool block, bool* pending)
{
    // Polling comes first because it can itself end the job and build the picture. The flag is
    // only raised, not lowered, so calls for several objects add up to one answer.
    if (const HRESULT hr = object.PollImageLoad(block); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    *pending = *pending || object.PendingJob() != OBJECT_NO_JOB;
    return S_OK;
}

}  // namespace

// Both checks run before the result is given, so a command wrong in both ways shows both messages.
// Type 0 passes; local id 0 does not, as it names no single object.
HRESULT ValidateObjectTypeId(const char* caption, BYTE type, DWORD localId)
{
    bool valid = true;
    if (localId == 0) {
        DebugMessageBox(SRC_LOC, nullptr, MB_OK, caption, "ID の指定が不正です。");
        valid = false;
    }
    if (type > OBJECT_TYPE_LAST) {
        DebugMessageBox(SRC_LOC, nullptr, MB_OK, caption, "Type の指定が不正です。");
        valid = false;
    }
    return valid ? S_OK : ReportError(SRC_LOC, E_FAIL);
}

// Turns the script's numbers into an object id and a module key: type 2, local id 3 and motion 4
// give slot 13 and key 14. The checks go on after a failure so that later ones still show their
// messages.
HRESULT ResolveMotionTarget(const char* caption, BYTE type, DWORD localId, DWORD motionId, DWORD* slot, DWORD* key)
{
    bool valid = true;
    if (const HRESULT hr = ValidateObjectTypeId(caption, type, localId); FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        valid = false;
    }
    if (motionId == 0 || motionId > MOTION_SLOT_COUNT) {
        DebugMessageBox(SRC_LOC, nullptr, MB_OK, caption, "MotionID の指定が不正です。");
        valid = false;
    }
    *slot = MakeObjectId(type, localId);
    // An unknown type arrives here too, because MakeObjectId answers it with OBJECT_NO_SLOT.
    if (*slot == OBJECT_NO_SLOT) {
        DebugMessageBox(SRC_LOC, nullptr, MB_OK, caption, "Type と ID の組み合わせが不正です。");
        valid = false;
    }
    *key = motionId + MOTION_KEY_BASE;
    return valid ? S_OK : ReportError(SRC_LOC, E_INVALID_DATA);
}

// Starts a key-frame motion in one motion slot of the object. A motion already under the key is
// finished and its module used again; a module of another kind there is deleted by the attach. A
// null manager makes the attach fail and ends as E_FAIL.
HRESULT StartObjectMotion(CManager* manager, CObject* object, DWORD motionId, DWORD options, UINT count,
                          const SKeyFrameMotionKey* keys)
{
    if (!object || motionId == 0 || motionId > MOTION_SLOT_COUNT || count > MOTION_MAX_KEYS)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const DWORD key = motionId + MOTION_KEY_BASE;
    FinishSlotMotion(object, key);
    CModule* const module = AttachObjectModule(manager, object, key, kMotionKind, 0);
    if (!module) {
        DebugMessageBox(SRC_LOC, nullptr, MB_OK, "", "モジュールの作成に失敗しました。\n");
        return ReportError(SRC_LOC, E_FAIL);
    }
    auto* const motion = dynamic_cast<CModule_Animation_KeyFrameMotion*>(module);
    if (!motion)
        return ReportError(SRC_LOC, E_BAD_CAST);
    SKeyFrameMotionParams params;
    params.keyCount = static_cast<WORD>(count);
    // MOTION_CAPTURED is stripped, so a caller cannot pass it in with the start options.
    params.options = options & ~MOTION_CAPTURED;
    params.keys = keys;
    if (!motion->SetParameters(&params, CModule_Animation_KeyFrameMotion::kParameterSize))
        return ReportError(SRC_LOC, E_FAIL);
    if (const HRESULT hr = motion->Start(); FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        DebugMessageBox(SRC_LOC, nullptr, MB_OK, "", "モジュール初期化に失敗しました。\n");
        return hr;
    }
    return S_OK;
}

// Local id 0 waits for every object of the type. A missing object is only reported here; the
// handler then finds nothing pending and completes the command.
HRESULT ObjectImageLoadWait(CTaskInfo*, CTWork_Scenario* work, bool* done)
{
    LONG args[3] = {};
    if (const HRESULT hr = ReadIntCommandArguments(work, 3, args); FAILED(hr))
        return hr;
    const BYTE type = static_cast<BYTE>(args[0]);
    const DWORD localId = static_cast<DWORD>(args[1]);
    if (localId != 0 && !g_AdvObjectManager.FindObject(MakeObjectId(type, localId)))
        ReportObjectMissing("", MakeObjectId(type, localId), type, localId);
    std::unique_ptr<CUmeWork_ObjectImageLoadWait> wait(new (std::nothrow) CUmeWork_ObjectImageLoadWait);
    if (!wait)
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    wait->type = type;
    wait->localId = localId;
    // Only the low byte counts, so 256 reads as false.
    wait->block = static_cast<BYTE>(args[2]) != 0;
    // The fields are filled in before this, since the move leaves the local pointer empty. The
    // handler relies on this work being in place.
    work->SetCommandWork(std::move(wait));
    work->SetHandler(ObjectImageLoadWaitProc, nullptr);
    *done = true;
    return S_OK;
}

HRESULT ObjectImageLoadWaitProc(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    CUmeWork_ObjectImageLoadWait* wait = nullptr;
    if (const HRESULT hr = CommandWorkOf(work, &wait); FAILED(hr))
        return hr;
    // A requested skip turns the polling wait into a blocking one, so the pictures are still
    // loaded rather than passed over.
    const bool block = wait->block || IsSkipRequested();
    CManager& manager = g_AdvObjectManager;
    bool pending = false;
    if (wait->localId != 0) {
        if (CObject* const object = manager.FindObject(MakeObjectId(wait->type, wait->localId))) {
            if (const HRESULT hr = PollPending(*object, block, &pending); FAILED(hr))
                return hr;
        }
    } else {
        DWORD first = 0;
        DWORD end = 0;
        if (!GetObjectIdRange(wait->type, &first, &end))
            return ReportError(SRC_LOC, E_FAIL);
        // Stopping at the first id at or past the end relies on the manager's list being in id
        // order.
        for (auto* node = FindFirstObjectInRange(&manager, first, end);
             node != manager.EndObject() && node->Value()->GetId() < end; node = node->Next()) {
            if (const HRESULT hr = PollPending(*node->Value(), block, &pending); FAILED(hr))
                return hr;
        }
    }
    // Returns without completing the command, which keeps the script waiting.
    if (pending)
        return S_OK;
    return CompleteScenarioCommand(task, done);
}

HRESULT ObjectMove(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    return RunMotionCommand(task, work, done, false);
}

HRESULT ObjectFade(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    return RunMotionCommand(task, work, done, true);
}

HRESULT ObjectMoveWait(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    PollCommandSkip();
    LONG args[4] = {};
    if (const HRESULT hr = ReadIntCommandArguments(work, 4, args); FAILED(hr))
        return hr;
    DWORD slot = 0;
    DWORD key = 0;
    const HRESULT resolved = ResolveMotionTarget("script ObjectMoveWait", static_cast<BYTE>(args[0]),
                                                 static_cast<DWORD>(args[1]), static_cast<DWORD>(args[2]), &slot, &key);
    // Not returned at once: the work is still set below, and the command then completes without a
    // wait.
    if (FAILED(resolved))
        ReportErrorHResult(SRC_LOC, resolved);
    CObject* const object = g_AdvObjectManager.FindObject(slot);
    CModule* const module = object ? object->FindModule(key) : nullptr;
    std::unique_ptr<CUmeWork_ObjectMoveWait> wait(new (std::nothrow) CUmeWork_ObjectMoveWait);
    if (!wait)
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    wait->slot = slot;
    wait->key = key;
    wait->cancelable = args[3] != 0;
    work->SetCommandWork(std::move(wait));
    // With no module under the key there is no motion to wait for.
    if (!module || FAILED(resolved))
        return CompleteScenarioCommand(task, done);
    work->SetHandler(ObjectMoveWaitProc, nullptr);
    *done = IsSkipping() || ScreenEffectsOff();
    return S_OK;
}

HRESULT ObjectMoveWaitProc(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    CUmeWork_ObjectMoveWait* wait = nullptr;
    if (const HRESULT hr = CommandWorkOf(work, &wait); FAILED(hr))
        return hr;
    // Looked up by slot and key each time instead of keeping pointers, as the object or module may
    // be gone by now; in that case the command simply completes.
    CObject* const object = g_AdvObjectManager.FindObject(wait->slot);
    CModule* const module = object ? object->FindModule(wait->key) : nullptr;
    bool finish = IsSkipRequested() || ScreenEffectsOff();
    // IsSkipping and the player's input end only a cancelable wait. A requested skip or disabled
    // screen effects end either kind.
    if (wait->cancelable) {
        const bool pressed = IsAdvanceInputPressed();
        finish = finish || pressed || IsSkipping();
        // Leaves the request set for code that asks IsSkipRequested, such as the picture-load wait
        // above.
        if (pressed)
            SetSkipRequested(true);
    }
    if (module) {
        if (module->IsRunning() && !finish)
            return S_OK;
        // Also reached when the wait is cut short, so the object ends at its target and not
        // halfway.
        module->Finish();
    }
    return CompleteScenarioCommand(task, done);
}

}  // namespace AdvObject
