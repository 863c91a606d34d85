/*
 * Turns the script's picture commands into display objects held by the object manager. A
 * background command, or a bust-up change without a fade, does all its work in one call and
 * completes itself. A bust-up change with a fade runs over several frames: Bustup starts the
 * loads, BustupLoadWait waits for them and starts the cross-fade, BustupApply switches the
 * objects, and BustupTransitionWait holds the script until the fade is gone. These steps share
 * nothing but the CUmeWork_Bustup installed on the scenario and the adventure's transition slot,
 * so their order must stay as it is. BustupClear takes the same way with its own apply step.
 */
#include "Game/AdvPart/ScriptHandlers/AdvPictureCommands.h"

#include <cstdio>

#include "Common/AdvObject/AdvObject.h"
#include "Common/AdvObject/AdvObjectManager.h"
#include "Common/AdvObject/AdvObjectScript.h"
#include "Common/EffectControl/Transition/CrossFade.h"
#include "Common/SaveControl/GlobalSave.h"
#include "Common/SaveControl/LocalSceneParam.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/Utilitys/4agUtility.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Common/main.h"
#include "Game/AdvPart/Adventure.h"
#include "Game/AdvPart/ScriptHandlers/AdvCommandFrame.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Platform/Window/MessageBox.h"

namespace AdvPart {

namespace {

using AdvObject::CObject;

constexpr UINT kStyle = MB_ICONERROR;
// Both backgrounds of the bg command lie on this layer, so only their priorities, 0 and 1, tell
// them apart.
constexpr BYTE kBgLayer = 1;
// Picture numbers 3 to 34 count as overlays of the bg command; a number outside draws no overlay
// and gives no message.
constexpr DWORD kOverlayFirst = 3;
constexpr DWORD kOverlayLast = 34;
// A background is a display object, whose layer and priority the object takes
// as attribute bits and a priority word: not the effects' layer rule.
constexpr DWORD kLayerMax = 254;
// BgSet refuses a larger value, while BgFill reports it and goes on.
constexpr DWORD kPriorityMax = 0xFFFFFE;
// The kind decides how CreateBgObject's last argument is read: a picture index from 0 here, a
// colour with kBgColour.
constexpr DWORD kBgPicture = 0;
constexpr DWORD kBgColour = 1;
// The first image id of the bust-up bank. SetBustup adds the picture index to it and
// ObjectBustupMode subtracts it again, so the factor 2 must agree with kBustupBank.
constexpr LONG kBustupBankId = 2 * AdvObject::PICTURE_BANK_SIZE;
constexpr UINT kBustupBank = 2;
constexpr size_t kBustupNameMax = 100;
// Values of one bust-up in the script, in this order: mode, buffer, picture, priority, x, y.
constexpr DWORD kBustupArguments = 6;
constexpr char kBgCaption[] = "script bg";
constexpr char kBustupModeCaption[] = "script ObjectBustupMode";

AdvObject::CManager& Objects()
{
    return g_AdvObjectManager;
}

// The object type is part of the id, so bust-up buffer 1 and background 1 are different objects;
// backgrounds are looked up by their bare number.
DWORD BustupObjectId(DWORD buffer)
{
    return AdvObject::MakeObjectId(AdvObject::OBJECT_TYPE_BUSTUP, buffer);
}

// Null means that the buffer holds no object, which SetBustup uses to tell a new bust-up from a
// changed one.
CObject* FindBustup(DWORD buffer)
{
    return Objects().FindObject(BustupObjectId(buffer));
}

// Goes through the ids of buffers 1 to 100 without asking which of them exist; objects of other
// types are not touched.
void DeleteAllBustups()
{
    for (DWORD buffer = 1; buffer <= BUSTUP_BUFFER_COUNT; ++buffer)
        Objects().DeleteObjectById(BustupObjectId(buffer));
}

// Times above the limit, read without sign, are cut to it.
DWORD LimitFadeTime(LONG value)
{
    // A script value of -1 reads as 4294967295 here and comes out as 30000 with a warning; 30000
    // itself passes.
    const auto time = static_cast<DWORD>(value);
    if (time <= BUSTUP_FADE_MAX)
        return time;
    ReportMessage(SRC_LOC, REPORT_WARNING, "warning");
    return BUSTUP_FADE_MAX;
}

// Background `number` with the picture, its load waited for unless told not to.
HRESULT ShowBg(DWORD number, BYTE layer, DWORD priority, DWORD picture, bool viewed, bool wait)
{
    // Picture 0 deletes the background in this call, so finding no object afterwards is a normal
    // result and not an error.
    if (const HRESULT hr = SetBgObject(number, layer, priority, picture, viewed); FAILED(hr))
        return hr;
    CObject* const object = Objects().FindObject(number);
    if (!wait || !object)
        return S_OK;
    if (const HRESULT hr = object->PollImageLoad(true); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

// Takes the picture index from 0, finds the file name and the index within that file, and reads
// the origin from there. ObjectBustupMode treats E_DAMAGED_DATA from here apart from other
// failures.
HRESULT ReadBustupOrigin(DWORD picture, POINT* origin)
{
    char name[MAX_PATH + 1];
    UINT index = 0;
    if (const HRESULT hr = MakeBustupFileName(name, sizeof name, &index, picture); FAILED(hr))
        return hr;
    return Get4agPictureOrigin(origin, name, index, nullptr, 0);
}

// Takes off what earlier commands left on a buffer, so that a new bust-up starts opaque, in white
// and without modules. Position, origin and visibility are left alone, since PlaceBustup sets them
// right after.
void ResetBustupState(CObject& object)
{
    object.DeleteAllModules();
    object.SetDrawMode(0);
    object.SetOpacity(255);
    object.SetColor(0xFFFFFF);
    object.SetAlignment(AdvObject::OBJECT_ALIGN_MASK);
}

// The loaded record's object placed and shown. One that existed before takes
// the record's priority; a held picture becomes its surface now.
HRESULT PlaceBustup(const BustupRecord& record)
{
    // An object made by this same command got its priority at creation. An older one goes through
    // creation again with the reuse flag; in a change with a fade this happens only now, so the
    // old priority holds while the picture loads.
    if (!record.createdNow) {
        if (const HRESULT hr = CreateBustupObject(record); FAILED(hr))
            return hr;
    }
    CObject* const object = FindBustup(record.buffer);
    if (!object)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    // With a fade, SetBustup only had the picture held back, so the old one stayed on the screen
    // until this step.
    if (record.deferred) {
        if (const HRESULT hr = object->UpdateImageIfNeeded(); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    // keepState is set only for an object that was there before the command, so a new one is reset
    // in any case.
    if (!record.keepState)
        ResetBustupState(*object);
    if (const HRESULT hr = SetBustupOrigin(record); FAILED(hr))
        return hr;
    object->SetPosition(record.x, record.y);
    // Comes last: a new object was hidden by SetBustup and must not show before its picture,
    // origin and position are set.
    object->SetVisible(true);
    return S_OK;
}

// The group's values into the record; false after the group's messages when one is wrong.
bool ReadBustupGroup(const CParamCtrl3& arguments, DWORD group, BustupRecord* record, HRESULT* hr)
{
    // Argument 0 is the fade time, so group 0 reads arguments 1 to 6 and group 1 reads 7 to 12.
    // The first failed read ends the loop and stays in hr, which the caller tests before the
    // result.
    LONG values[kBustupArguments] = {};
    for (DWORD i = 0; i < kBustupArguments && SUCCEEDED(*hr); ++i)
        *hr = arguments.GetInt(1 + group * kBustupArguments + i, &values[i]);
    if (FAILED(*hr))
        return false;
    // Messages count the bust-ups from 1. The picture stays 0 in the record until its number has
    // passed the checks below.
    const DWORD number = group + 1;
    *record = BustupRecord{static_cast<DWORD>(values[0]), static_cast<DWORD>(values[1]), 0,
                           static_cast<DWORD>(values[3]), values[4], values[5]};
    bool good = true;
    // A wrong buffer does not return yet, so that a wrong picture in the same group is reported in
    // the same run.
    if (record->buffer == 0 || record->buffer > BUSTUP_BUFFER_COUNT) {
        DebugMessageBox(SRC_LOC, nullptr, kStyle, "",
                        "第 %u バストアップのバッファ番号の指定が間違っています。\nバッファ番号は 1 ～ %u の範囲で指定してください。",
                        number, BUSTUP_BUFFER_COUNT);
        good = false;
    }
    // A bust-up to be hidden needs no picture, so its picture value is not looked at.
    if (!(record->mode & BUSTUP_SHOW))
        return good;
    const auto picture = static_cast<DWORD>(values[2]);
    SIZE size{};
    if (picture == 0) {
        DebugMessageBox(SRC_LOC, nullptr, kStyle, "",
                        "第 %u バストアップの画像番号の指定が間違っています。\nバッファ番号は 1 以上の範囲で指定してください。",
                        number);
        return false;
    }
    // A shown bust-up is placed by its origin, so a picture without one counts as damaged.
    if (!GetBustupPictureSize(picture, true, &size)) {
        DebugMessageBox(SRC_LOC, nullptr, kStyle, "",
                        "第 %u バストアップの画像番号 %u の画像が存在していないか、破損しています。\n", number, picture);
        return false;
    }
    // Each side may be up to 1024: a picture of 1024 by 1024 passes, one of 1025 by 10 does not.
    if (size.cx > BUSTUP_SIZE_MAX || size.cy > BUSTUP_SIZE_MAX) {
        DebugMessageBox(SRC_LOC, nullptr, kStyle, "",
                        "第 %u バストアップの画像番号 %u の画像のサイズが %u を超えています。\nw=%u, h=%u", number,
                        picture, static_cast<UINT>(BUSTUP_SIZE_MAX), static_cast<UINT>(size.cx),
                        static_cast<UINT>(size.cy));
        return false;
    }
    // The script counts pictures from 1, the record and the image bank from 0: script picture 1 is
    // stored as 0.
    record->picture = picture - 1;
    return good;
}

// The task goes into the adventure's transition slot, which is where BustupTransitionWait later
// looks for its end.
HRESULT StartBustupFade(CTWork_Adventure& adventure, DWORD fadeTime)
{
    const HRESULT hr =
        TMakeTrans_CrossFade(&adventure.Effects().transition, adventure.Task(), fadeTime, BUSTUP_FADE_DR_PRIO);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

// The slot belongs to the adventure, so a transition that this command did not start counts too.
bool IsTransitionRunning(CTWork_Adventure& adventure)
{
    return IsTaskActive(adventure.Effects().transition);
}

// Only tells the user; Bustup and BustupClear then make their change at once without the fade.
void ReportTransitionRunning()
{
    DebugMessageBox(SRC_LOC, nullptr, kStyle, "", "既にトランジションが動作中の為、フェードを行いません。");
}

// The adventure and the wait object of a waiting step.
HRESULT GetBustupWait(CTaskInfo* task, CTWork_Scenario* work, CTWork_Adventure** adventure, CUmeWork_Bustup** wait)
{
    // A step keeps no locals from frame to frame, so both pointers are fetched anew on each call.
    AdventureWorkSet set{};
    if (const HRESULT hr = GetAdventureWork(task, &set); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    *adventure = set.adventure;
    return GetCommandWork(work, wait);
}

}  // namespace

// The two deletions are decided first and ignore layer, priority and viewed.
HRESULT SetBgObject(DWORD number, BYTE layer, DWORD priority, DWORD picture, bool viewed)
{
    AdvObject::CManager& manager = Objects();
    if (number == 0) {
        AdvObject::DeleteAllBgObjects(&manager);
        return S_OK;
    }
    if (picture == 0) {
        AdvObject::DeleteBgObject(&manager, number);
        return S_OK;
    }
    if (const HRESULT hr = AdvObject::CreateBgObject(&manager, number, priority, layer, kBgPicture, picture - 1);
        FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Marked only after the object was created, so a failed creation leaves the picture unmarked.
    if (viewed)
        SetCgViewed(picture - 1);
    return S_OK;
}

// Serves both to make a buffer's object and, through the reuse flag, to give an existing one the
// record's priority. Buffer 7 gets the name "bustup-7".
HRESULT CreateBustupObject(const BustupRecord& record)
{
    char name[kBustupNameMax + 1];
    std::snprintf(name, sizeof name, "bustup-%u", record.buffer);
    if (!Objects().CreateObject(BustupObjectId(record.buffer), record.priority, AdvObject::CREATE_OBJECT_REUSE, name))
        return ReportError(SRC_LOC, E_FAIL);
    return S_OK;
}

// Reads the origin from the picture file of the record, so the object must exist and
// record.picture must already count from 0.
HRESULT SetBustupOrigin(const BustupRecord& record)
{
    CObject* const object = FindBustup(record.buffer);
    if (!object)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    POINT origin{};
    if (const HRESULT hr = ReadBustupOrigin(record.picture, &origin); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    object->SetOrigin(&origin);
    return S_OK;
}

// Writes createdNow, keepState and deferred into the record, because PlaceBustup needs them and,
// in a change with a fade, runs frames later. Without deferral it calls PlaceBustup itself.
HRESULT SetBustup(bool show, bool keep, bool deferred, BustupRecord* record)
{
    if (!record)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (record->buffer == 0 || record->buffer > BUSTUP_BUFFER_COUNT) {
        DebugMessageBox(SRC_LOC, nullptr, kStyle, "", "不正なバストアップバッファ番号です。: bustup-id=%u",
                        record->buffer);
        return E_INVALIDARG;
    }
    CObject* object = FindBustup(record->buffer);
    // With deferral the object must stay on the screen to be captured by the cross-fade;
    // BustupApply deletes it afterwards. Hiding an empty buffer is no error.
    if (!show) {
        if (!deferred && object)
            Objects().DeleteObject(object);
        return S_OK;
    }
    // Must be noted before the creation below, after which an old and a new object look the same.
    record->createdNow = !object;
    record->keepState = object && keep;
    record->deferred = deferred;
    if (!object) {
        if (const HRESULT hr = CreateBustupObject(*record); FAILED(hr))
            return hr;
        object = FindBustup(record->buffer);
        ResetBustupState(*object);
        // A new bust-up stays invisible while its picture loads, so it cannot show in the old
        // scene before the fade.
        object->SetVisible(false);
    }
    // Picture index 4 becomes the bank's first id plus 4.
    object->SetImageId(kBustupBankId + static_cast<LONG>(record->picture), deferred);
    HRESULT hr = object->ApplyImageId();
    if (SUCCEEDED(hr) && !deferred) {
        hr = object->PollImageLoad(true);
        if (SUCCEEDED(hr))
            hr = PlaceBustup(*record);
    }
    // On failure the buffer ends up empty, even if it showed another picture before the call.
    if (FAILED(hr)) {
        Objects().DeleteObjectById(BustupObjectId(record->buffer));
        return ReportErrorHResult(SRC_LOC, hr);
    }
    return S_OK;
}

// ---- backgrounds ----

HRESULT bg(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    PollCommandSkip();
    LONG args[3] = {};
    if (const HRESULT hr = ReadIntCommandArguments(work, 3, args); FAILED(hr))
        return hr;
    const auto overlay = static_cast<DWORD>(args[0]);
    const auto picture = static_cast<DWORD>(args[1]);
    // The third argument means "do not wait": 0 waits for the load, any other value goes on while
    // it runs.
    const bool wait = args[2] == 0;
    // The old backgrounds go before the picture is checked, so picture 0 clears the screen, and a
    // missing picture leaves it without a background as well.
    AdvObject::DeleteAllBgObjects(&Objects());
    if (picture != 0) {
        SIZE size{};
        if (!GetBgPictureSize(picture, &size)) {
            DebugMessageBox(SRC_LOC, g_MainWindow, kStyle, kBgCaption, "指定された画像 %u は存在していません。", picture);
            return CompleteScenarioCommand(task, done);
        }
        if (const HRESULT hr = ShowBg(1, kBgLayer, 0, picture, true, wait); FAILED(hr))
            return hr;
        // The overlay becomes background 2 with priority 1 beside the main picture's 0. It is
        // shown only together with a main picture and is not marked as viewed.
        if (overlay >= kOverlayFirst && overlay <= kOverlayLast) {
            if (const HRESULT hr = ShowBg(2, kBgLayer, 1, overlay, false, wait); FAILED(hr))
                return hr;
        }
    }
    return CompleteScenarioCommand(task, done);
}

HRESULT BgSet(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    PollCommandSkip();
    LONG args[6] = {};
    if (const HRESULT hr = ReadIntCommandArguments(work, 6, args); FAILED(hr))
        return hr;
    const auto number = static_cast<DWORD>(args[0]);
    const auto layer = static_cast<DWORD>(args[1]);
    const auto priority = static_cast<DWORD>(args[2]);
    const auto picture = static_cast<DWORD>(args[3]);
    // Number 0, which would delete all backgrounds in SetBgObject, is refused here. All checks
    // come before the first change, so a refused command leaves the screen as it was.
    if (number == 0 || number > AdvObject::BG_OBJECT_COUNT)
        return PassScriptError(SRC_LOC, task, done, kStyle, "", " bg 番号が不正です。 ");
    if (layer > kLayerMax)
        return PassScriptError(SRC_LOC, task, done, kStyle, "", "レイヤー番号が不正です。 ");
    if (priority > kPriorityMax)
        return PassScriptError(SRC_LOC, task, done, kStyle, "", "描画優先度が不正です。 ");
    SIZE size{};
    // Picture 0 passes unchecked, because it asks for the background to be deleted.
    if (picture != 0 && !GetBgPictureSize(picture, &size))
        return PassScriptError(SRC_LOC, task, done, kStyle, "", "指定された画像 %u が存在しません。", picture);
    // The fifth argument marks the picture as viewed; the sixth is 0 to wait for the load.
    if (const HRESULT hr = ShowBg(number, static_cast<BYTE>(layer), priority, picture, args[4] != 0, args[5] == 0);
        FAILED(hr))
        return hr;
    return CompleteScenarioCommand(task, done);
}

HRESULT BgFill(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    PollCommandSkip();
    LONG args[4] = {};
    if (const HRESULT hr = ReadIntCommandArguments(work, 4, args); FAILED(hr))
        return hr;
    const auto number = static_cast<DWORD>(args[0]);
    const auto layer = static_cast<DWORD>(args[1]);
    const auto priority = static_cast<DWORD>(args[2]);
    // Reported only: a number above 10 is then refused by the creation.
    if (number > AdvObject::BG_OBJECT_COUNT)
        DebugMessageBox(SRC_LOC, nullptr, kStyle, "", " bg 番号が不正です。 ");
    if (layer > kLayerMax)
        DebugMessageBox(SRC_LOC, nullptr, kStyle, "", "レイヤー番号が不正です。 ");
    if (priority > kPriorityMax)
        DebugMessageBox(SRC_LOC, nullptr, kStyle, "", "描画優先度が不正です。 ");
    // Number 0 fills nothing but removes all backgrounds; the other values are then unused.
    if (number == 0) {
        AdvObject::DeleteAllBgObjects(&Objects());
    } else if (const HRESULT hr = AdvObject::CreateBgObject(&Objects(), number, priority, static_cast<BYTE>(layer),
                                                            kBgColour, static_cast<DWORD>(args[3]));
               FAILED(hr)) {
        return ReportErrorHResult(SRC_LOC, hr);
    }
    return CompleteScenarioCommand(task, done);
}

// ---- bust-ups ----

HRESULT ObjectBustupMode(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    PollCommandSkip();
    LONG args[2] = {};
    if (const HRESULT hr = ReadIntCommandArguments(work, 2, args); FAILED(hr))
        return hr;
    const auto type = static_cast<BYTE>(args[0]);
    const auto localId = static_cast<DWORD>(args[1]);
    if (localId == 0) {
        DebugMessageBox(SRC_LOC, g_MainWindow, kStyle, kBustupModeCaption, "ID に 0 を指定することはできません。");
        return CompleteScenarioCommand(task, done);
    }
    const DWORD slot = AdvObject::MakeObjectId(type, localId);
    CObject* const object = Objects().FindObject(slot);
    // A missing object is passed over without a message.
    if (!object)
        return CompleteScenarioCommand(task, done);
    const LONG image = object->GetImageId();
    // The id is tested for a negative value before its bank is worked out, since only an id from 0
    // up belongs to a bank.
    if (image < 0 || AdvObject::PictureBank(image) != kBustupBank) {
        DebugMessageBox(SRC_LOC, nullptr, kStyle, "", "オブジェクト %u( %u, %u ) の画像はバストアップ用ではありません。", slot,
                        type, localId);
        return CompleteScenarioCommand(task, done);
    }
    object->SetAlignment(AdvObject::OBJECT_ALIGN_MASK);
    // Reverses the sum in SetBustup to get back the picture index from 0.
    const auto picture = static_cast<DWORD>(image - kBustupBankId);
    POINT origin{};
    const HRESULT hr = ReadBustupOrigin(picture, &origin);
    // A picture without an origin is only reported: the object keeps the origin it had and still
    // gets its edge flags. Any other failure ends the command with an error.
    if (hr == E_DAMAGED_DATA)
        DebugMessageBox(SRC_LOC, nullptr, kStyle, "", "画像に原点情報が添付されていないようです。: index=%u", picture);
    else if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    else
        object->SetOrigin(&origin);
    object->SetEdgeFlags(true, true);
    return CompleteScenarioCommand(task, done);
}

HRESULT Bustup(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    PollCommandSkip();
    AdventureWorkSet set{};
    if (const HRESULT hr = GetAdventureWork(task, &set); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    CUmeWork_Bustup* wait = nullptr;
    // Installed even when no fade follows, because the records are read straight into it.
    if (const HRESULT hr = InstallCommandWork(work, &wait); FAILED(hr))
        return hr;
    const CdRecord command = work->Reader().Current();
    const DWORD groups = command.Mode();
    const DWORD items = command.ArgumentCount();
    // Two groups need 2 x 6 + 1 = 13 arguments. The limit of 10 groups also keeps the loop below
    // within the records array.
    if (groups > BUSTUP_GROUP_MAX || items != groups * kBustupArguments + 1)
        return ReportError(SRC_LOC, E_FAIL);
    CParamCtrl3 arguments(&work->Params());
    LONG fade = 0;
    HRESULT hr = arguments.Setup(items);
    if (SUCCEEDED(hr))
        hr = arguments.GetInt(0, &fade);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    wait->fadeTime = LimitFadeTime(fade);
    bool good = true;
    for (DWORD group = 0; group < groups; ++group) {
        // The call stands left of &&, so each group is checked and reported even after an earlier
        // one was wrong.
        good = ReadBustupGroup(arguments, group, &wait->records[group], &hr) && good;
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    // One wrong group refuses the whole command before any object has changed.
    if (!good)
        return ReportError(SRC_LOC, E_FAIL);
    wait->itemCount = items;
    wait->recordCount = groups;

    // A busy transition or fade, or skipping, costs only the fade: the bust-ups still change, all
    // within this call.
    bool fading = wait->fadeTime != 0;
    if (fading && IsTransitionRunning(*set.adventure)) {
        ReportTransitionRunning();
        fading = false;
    } else if (fading && IsTaskActive(set.adventure->Effects().fade)) {
        DebugMessageBox(SRC_LOC, nullptr, kStyle, "", "既にフェードが動作中の為、フェードを行いません。");
        fading = false;
    } else if (IsSkipping()) {
        fading = false;
    }
    for (DWORD i = 0; i < wait->recordCount; ++i) {
        BustupRecord& record = wait->records[i];
        const bool show = (record.mode & BUSTUP_SHOW) != 0;
        // Left on the screen for the capture; BustupApply removes it under the fade.
        if (!show && fading)
            continue;
        // A failed bust-up is reported and the remaining ones are still done.
        if (const HRESULT placed = SetBustup(show, (record.mode & BUSTUP_KEEP_STATE) != 0, fading, &record);
            FAILED(placed))
            ReportErrorHResult(SRC_LOC, placed);
    }
    if (!fading)
        return CompleteScenarioCommand(task, done, wait->itemCount);
    work->SetHandler(BustupLoadWait, nullptr);
    return S_OK;
}

HRESULT BustupLoadWait(CTaskInfo* task, CTWork_Scenario* work, bool*)
{
    CTWork_Adventure* adventure = nullptr;
    CUmeWork_Bustup* wait = nullptr;
    if (const HRESULT hr = GetBustupWait(task, work, &adventure, &wait); FAILED(hr))
        return hr;
    // While the reader skips, the polls below wait for the load to finish instead of coming back
    // frame after frame.
    const bool skip = PollCommandSkip();
    bool pending = false;
    for (DWORD i = 0; i < wait->recordCount; ++i) {
        const BustupRecord& record = wait->records[i];
        CObject* const object = (record.mode & BUSTUP_SHOW) ? FindBustup(record.buffer) : nullptr;
        if (!object || object->PendingJob() == AdvObject::OBJECT_NO_JOB)
            continue;
        if (const HRESULT hr = object->PollImageLoad(skip); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        // Asked again after the poll, so a load that has just ended does not cost another frame.
        pending = pending || object->PendingJob() != AdvObject::OBJECT_NO_JOB;
    }
    if (pending)
        return S_OK;
    // With the gate closed no fade starts, but the steps go on: BustupApply makes the change and
    // BustupTransitionWait finds nothing to wait for.
    if (IsEffectGateOpen()) {
        if (const HRESULT hr = StartBustupFade(*adventure, wait->fadeTime); FAILED(hr))
            return hr;
    }
    // The capture is drawn in this frame: the objects change in the next.
    work->SetHandler(BustupApply, nullptr);
    return S_OK;
}

HRESULT BustupApply(CTaskInfo*, CTWork_Scenario* work, bool*)
{
    CUmeWork_Bustup* wait = nullptr;
    if (const HRESULT hr = GetCommandWork(work, &wait); FAILED(hr))
        return hr;
    for (DWORD i = 0; i < wait->recordCount; ++i) {
        const BustupRecord& record = wait->records[i];
        CObject* const object = FindBustup(record.buffer);
        // An empty buffer is normal here, for example when the script hides a bust-up that was not
        // shown.
        if (!object)
            continue;
        if (!(record.mode & BUSTUP_SHOW)) {
            Objects().DeleteObject(object);
        } else if (const HRESULT hr = PlaceBustup(record); FAILED(hr)) {
            // Only the bust-up that failed is removed; the loop goes on with the others.
            ReportErrorHResult(SRC_LOC, hr);
            Objects().DeleteObjectById(BustupObjectId(record.buffer));
        }
    }
    work->SetHandler(BustupTransitionWait, nullptr);
    return S_OK;
}

HRESULT BustupClear(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    PollCommandSkip();
    AdventureWorkSet set{};
    if (const HRESULT hr = GetAdventureWork(task, &set); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    LONG fade = 0;
    if (const HRESULT hr = ReadIntCommandArguments(work, 1, &fade); FAILED(hr))
        return hr;
    const DWORD fadeTime = LimitFadeTime(fade);
    if (fadeTime != 0) {
        // A running transition is reported and a closed gate is passed over silently; both fall
        // through to the deletion at once.
        if (IsTransitionRunning(*set.adventure)) {
            ReportTransitionRunning();
        } else if (IsEffectGateOpen()) {
            CUmeWork_Bustup* wait = nullptr;
            // Holds no records and an item count of 0, but BustupTransitionWait needs a wait
            // object and fails without one.
            if (const HRESULT hr = InstallCommandWork(work, &wait); FAILED(hr))
                return hr;
            if (const HRESULT hr = StartBustupFade(*set.adventure, fadeTime); FAILED(hr))
                return hr;
            work->SetHandler(BustupClearApply, nullptr);
            return S_OK;
        }
    }
    DeleteAllBustups();
    return CompleteScenarioCommand(task, done);
}

HRESULT BustupClearApply(CTaskInfo*, CTWork_Scenario* work, bool*)
{
    // Runs in the step after the fade was started, so the bust-ups were still there for its
    // capture.
    DeleteAllBustups();
    work->SetHandler(BustupTransitionWait, nullptr);
    return S_OK;
}

HRESULT BustupTransitionWait(CTaskInfo* task, CTWork_Scenario* work, bool*)
{
    CTWork_Adventure* adventure = nullptr;
    CUmeWork_Bustup* wait = nullptr;
    if (const HRESULT hr = GetBustupWait(task, work, &adventure, &wait); FAILED(hr))
        return hr;
    PollCommandSkip();
    // Skipping ends the transition at once, so the test below can already let the command finish
    // in this call.
    if (IsSkipping())
        EndTaskDetach(adventure->Effects().transition);
    if (IsTransitionRunning(*adventure))
        return S_OK;
    // Only now does the script leave the command, past the number of arguments that the first step
    // noted.
    if (const HRESULT hr = AdvanceScenarioCommand(task, nullptr, wait->itemCount); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT BustupMode(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    PollCommandSkip();
    LONG args[2] = {};
    if (const HRESULT hr = ReadIntCommandArguments(work, 2, args); FAILED(hr))
        return hr;
    // The first argument is the horizontal alignment, the second the vertical one. The joined bits
    // go into the scene parameters; no object on the screen is changed here.
    g_LocalSceneParam.SetBustupMode(AdvObject::VerticalAlignBits(static_cast<UINT>(args[1])) |
                                    AdvObject::HorizontalAlignBits(static_cast<UINT>(args[0])));
    return CompleteScenarioCommand(task, done);
}

}  // namespace AdvPart
