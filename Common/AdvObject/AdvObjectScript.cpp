/*
 * Carries out the scenario commands that create, delete and change display objects, and supplies
 * the id, module and background helpers they rest on. A script names an object by type and local
 * id, which a table turns into one global id; local id 0 addresses the whole type in most
 * commands. Most commands read their arguments, hand a small change function to a shared routine
 * that finds the objects in g_AdvObjectManager, and then complete. An absent object does not stop
 * the script, while unreadable arguments and failed changes return an error.
 */
#include "Common/AdvObject/AdvObjectScript.h"

#include <algorithm>
#include <cstdio>

#include "Common/AdvObject/AdvModuleFilter.h"
#include "Common/AdvObject/AdvObject.h"
#include "Common/ScenarioControl/ParamAccess3.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"
#include "Platform/Window/MessageBox.h"

namespace AdvObject {

namespace {

constexpr DWORD kNativeEnd = 0xFFFFFFF1;
constexpr DWORD kScreenWidth = 800;
constexpr DWORD kScreenHeight = 600;
// Used when a script gives layer 0; ObjectLayerBits then falls back to it.
constexpr BYTE kDefaultObjectLayer = 2;
constexpr BYTE kDefaultBgLayer = 1;
constexpr LONG kPictureNone = -1;
constexpr LONG kPlateBankId = 60000000;
constexpr LONG kBackgroundBankId = 10000000;

// A type's global ids run from first up to but not including end. The offset is what is added to a
// local id, so local id 1 lands on first.
struct TypeInfo {
    const char* name;
    DWORD offset;
    DWORD first;
    DWORD end;
    DWORD priority;
};

// Indexed by the type number, so the order of the rows matters. Backgrounds take ids 1 to 10,
// bustups 11 to 110, filters 111 to 120 and environments 121 to 130. The native row adds no offset
// and its range spans all the others.
constexpr TypeInfo kTypes[] = {
    {"native", 0, 1, kNativeEnd, 0},
    {"bg", 0, 1, 11, 0},
    {"bustup", 10, 11, 111, 0x04000000},
    {"filter", 110, 111, 121, 0x06000000},
    {"environment", 120, 121, 131, 0xFE000000},
};

// Keeps the low 8 bits, so 256 becomes 0 and -1 becomes 255.
BYTE Low8(LONG value)
{
    return static_cast<BYTE>(value);
}

// Keeps the low 16 bits with their sign, so 65535 becomes -1.
SHORT Signed16(LONG value)
{
    return static_cast<SHORT>(value);
}

// A type above 4 with a non-zero local id would address slot 0xFFFFFFFF; it is refused as a bad type.
bool IsKnownType(BYTE type)
{
    if (type <= OBJECT_TYPE_LAST)
        return true;
    DebugMessageBox(SRC_LOC, nullptr, MB_ICONWARNING, "", "Type の指定が不正です。");
    return false;
}

// Applies the change to the addressed object, or with local id 0 to every object of the type.
template <class Change>
HRESULT ForEachAddressed(BYTE type, DWORD localId, Change&& change)
{
    CManager& manager = g_AdvObjectManager;
    if (localId != 0) {
        const DWORD slot = MakeObjectId(type, localId);
        CObject* const object = manager.FindObject(slot);
        if (!object) {
            // Reported but answered with success, so a script that names a deleted object runs on.
            ReportObjectMissing("", slot, type, localId);
            return S_OK;
        }
        return change(*object);
    }
    DWORD first = 0;
    DWORD end = 0;
    // An unknown type reaches this only with local id 0, and the command then fails instead of
    // being skipped.
    if (!GetObjectIdRange(type, &first, &end))
        return E_FAIL;
    for (CManager::ObjectList::Node* node = FindFirstObjectInRange(&manager, first, end);
         node != manager.EndObject() && node->Value()->GetId() < end;) {
        CObject& object = *node->Value();
        // The next node is taken first because the change may delete this object, as ObjectDelete
        // does.
        node = node->Next();
        // The first failure ends the walk; objects already changed stay changed.
        if (const HRESULT hr = change(object); FAILED(hr))
            return hr;
    }
    return S_OK;
}

// The end of the object commands: a refused type skipped, the change applied
// to each addressed object (marking its placement changed), the command completed.
template <class Change>
HRESULT ApplyToAddressed(CTaskInfo* task, bool* done, BYTE type, DWORD localId, Change&& change)
{
    if (localId != 0 && !IsKnownType(type))
        return CompleteScenarioCommand(task, done);
    const HRESULT hr = ForEachAddressed(type, localId, [&](CObject& object) {
        const HRESULT changed = change(object);
        // Set even if the change failed. It touches the object after the change, so a change that
        // deletes its object cannot go through here.
        object.SetStateFlags(OBJECT_STATE_MOVED);
        return changed;
    });
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return CompleteScenarioCommand(task, done);
}

// The whole pattern for the commands whose arguments need no checks of their own.
template <class Change>
HRESULT RunObjectCommand(CTaskInfo* task, CTWork_Scenario* work, bool* done, DWORD count, LONG* args,
                         Change&& change)
{
    // The change functions capture the caller's args by reference and are run only after this has
    // filled them in.
    if (const HRESULT hr = ReadIntCommandArguments(work, count, args); FAILED(hr))
        return hr;
    return ApplyToAddressed(task, done, Low8(args[0]), static_cast<DWORD>(args[1]), change);
}

// Sets or adds a pair of the object's properties.
template <class Get, class Set>
HRESULT ChangePair(CTaskInfo* task, CTWork_Scenario* work, bool* done, Get get, Set set)
{
    // The third argument chooses between setting and adding. With a position of (100, 50), the
    // values 10 and -20 give (110, 30) when it is non-zero and (10, -20) when it is 0.
    LONG args[5] = {};
    return RunObjectCommand(task, work, done, 5, args, [&](CObject& object) {
        const POINT current = (object.*get)();
        POINT value{args[3], args[4]};
        if (Low8(args[2]) != 0)
            value = POINT{current.x + value.x, current.y + value.y};
        (object.*set)(&value);
        return S_OK;
    });
}

// Builds names such as bustup-3. The longest, environment with a ten-digit number, needs 22
// characters and fits well within 64.
void MakeObjectName(char (&name)[64], BYTE type, DWORD localId)
{
    std::snprintf(name, sizeof name, "%s-%u", ObjectTypeName(type), localId);
}

}  // namespace

const char* ObjectTypeName(BYTE type)
{
    return type <= OBJECT_TYPE_LAST ? kTypes[type].name : "unknown";
}

// Bustup 3 becomes 3 + 10 = 13. Local id 0 gives the id just before the type's first, so callers
// must deal with 0 before using the result as a slot.
DWORD MakeObjectId(BYTE type, DWORD localId)
{
    return type <= OBJECT_TYPE_LAST ? localId + kTypes[type].offset : OBJECT_NO_SLOT;
}

// Gives a half-open range; on refusal the outputs are not written.
bool GetObjectIdRange(BYTE type, DWORD* first, DWORD* end)
{
    if (type > OBJECT_TYPE_LAST || !first || !end)
        return ReportError(SRC_LOC, false);
    *first = kTypes[type].first;
    *end = kTypes[type].end;
    return true;
}

// Walks the list from its start. When nothing is in range it returns EndObject, which callers
// compare against; null comes only from a null manager.
CManager::ObjectList::Node* FindFirstObjectInRange(CManager* manager, DWORD first, DWORD end)
{
    if (!manager)
        return ReportError(SRC_LOC, nullptr);
    for (CManager::ObjectList::Node* node = manager->FirstObject(); node != manager->EndObject();
         node = node->Next()) {
        const DWORD slot = node->Value()->GetId();
        if (slot >= first && slot < end)
            return node;
    }
    return manager->EndObject();
}

// Type 0 as the override means no override, so the native row cannot be chosen through it. A
// refusal returns 0, which is also the background priority.
DWORD GetObjectTypePriority(BYTE overrideType, BYTE defaultType)
{
    if (defaultType == 0 || defaultType > OBJECT_TYPE_LAST || overrideType > OBJECT_TYPE_LAST)
        return ReportError(SRC_LOC, 0);
    return kTypes[overrideType != 0 ? overrideType : defaultType].priority;
}

// Layers count from 1 and are stored from bit 4 up: 1 gives 0x00, 2 gives 0x10, 4 gives 0x30. A
// layer above 4 is reported and gives 0, the same bits as layer 1.
DWORD ObjectLayerBits(BYTE layerIndex, BYTE defaultIndex)
{
    const BYTE index = layerIndex != 0 ? layerIndex : defaultIndex;
    if (index > 4)
        return ReportError(SRC_LOC, 0);
    return static_cast<DWORD>(index - 1) << 4;
}

void ReportObjectMissing(const char* caption, DWORD slot, BYTE type, DWORD localId)
{
    DebugMessageBox(SRC_LOC, nullptr, MB_ICONWARNING, caption, "AdvObject %u ( type=%s, id=%u ) は存在していません。",
                    slot, ObjectTypeName(type), localId);
}

// ---- modules ----

namespace {

// Takes a module of the kind out from under the key, deleting one of another kind
// (or, when `only`, every module); null when none of the kind was there.
CModule* TakeModule(CObject* object, DWORD key, BYTE kind, bool only)
{
    CModule* const present = object->FindModule(key);
    if (!present)
        return nullptr;
    if (present->GetKindLetter() == kind) {
        // Detached but not deleted: the caller now holds the module and has to add it again or
        // destroy it.
        object->RemoveModule(present);
        return present;
    }
    if (only)
        object->DeleteAllModules();
    else
        object->DeleteModule(present);
    return nullptr;
}

// Puts a module of the kind under the key, using the present one again if the kind matches and
// creating one otherwise. With only set, the object ends up with this module alone.
CModule* AttachModule(CManager* manager, CObject* object, DWORD key, BYTE kind, DWORD data, bool only)
{
    if (!manager || !object)
        return ReportError(SRC_LOC, nullptr);
    CModule* module = TakeModule(object, key, kind, only);
    // A matching module was taken out above and so survives this; modules under other keys do not.
    if (only)
        object->DeleteAllModules();
    if (!module)
        module = manager->CreateModule(kind);
    if (!module) {
        if (only)
            DebugMessageBox(SRC_LOC, nullptr, MB_OK, "", "module creater is not found. : type=%u", kind);
        return ReportError(SRC_LOC, nullptr);
    }
    module->SetApplyKey(data);
    // A refused module belongs to no object, so it has to be destroyed here.
    if (!object->AddModule(key, module)) {
        module->Destroy();
        return nullptr;
    }
    return module;
}

}  // namespace

CModule* AttachObjectModule(CManager* manager, CObject* object, DWORD key, BYTE kind, DWORD data)
{
    return AttachModule(manager, object, key, kind, data, false);
}

// Deletes the object's other modules, unlike AttachObjectModule, which replaces only what is under
// the key.
CModule* SetObjectOnlyModule(CManager* manager, CObject* object, DWORD key, BYTE kind, DWORD data)
{
    return AttachModule(manager, object, key, kind, data, true);
}

// ---- backgrounds ----

HRESULT CreateBgObject(CManager* manager, DWORD n, DWORD priority, BYTE layerIndex, DWORD mode, DWORD value)
{
    // Mode 0 shows a background picture, mode 1 a screen-sized plate with a filter module, mode 2
    // a plain plate; value means something different in each. The number n serves as global id
    // directly, since backgrounds have offset 0.
    if (!manager || n < 1 || n > BG_OBJECT_COUNT || mode >= 3)
        return ReportError(SRC_LOC, E_INVALIDARG);
    char name[64];
    MakeObjectName(name, OBJECT_TYPE_BG, n);
    CObject* const object = manager->CreateObject(n, priority, ObjectLayerBits(layerIndex, kDefaultBgLayer) |
                                                                  CREATE_OBJECT_REUSE,
                                                  name);
    if (!object)
        return ReportError(SRC_LOC, E_FAIL);
    // The reuse flag can hand back an object that already exists, so its modules are dropped and
    // its look is set anew below.
    object->DeleteAllModules();
    CModule* filter = nullptr;
    switch (mode) {
    case 0:
        // Here value counts pictures from 0, so 5 gives id 10000005.
        object->SetImageId(kBackgroundBankId + static_cast<LONG>(value), false);
        break;
    case 1:
        filter = SetObjectOnlyModule(manager, object, 0, 'f', 0);
        if (!filter)
            return ReportError(SRC_LOC, E_FAIL);
        object->SetImageId(kPlateBankId, false);
        // Must be set before ApplyImageId, which builds a plate's surface at the object's size.
        object->SetSizeXY(kScreenWidth, kScreenHeight);
        break;
    default:
        object->SetImageId(0, false);
        // The width is in the low 16 bits and the height in the high ones: 0x02580320 gives 800 by
        // 600.
        object->SetSizeXY(static_cast<LONG>(value & 0xFFFF), static_cast<LONG>(value >> 16));
        break;
    }
    object->SetDrawMode(0);
    object->SetOpacity(255);
    object->SetColor(0xFFFFFF);
    if (const HRESULT hr = object->ApplyImageId(); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // The filter is set up through the same call that reads a stored state: two bytes for 255, one
    // zero byte, then value in four bytes, lowest byte first. Start follows only if the state was
    // accepted.
    if (filter) {
        BYTE state[CModule_Filter_Color::kStateSize];
        StoreLe16(state, 255);
        state[2] = 0;
        StoreLe32(state + 3, value);
        const BYTE* cursor = state;
        DWORD remaining = sizeof state;
        HRESULT hr = filter->LoadState(&cursor, &remaining, nullptr);
        if (SUCCEEDED(hr))
            hr = filter->Start();
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    object->InvalidateIfDirty();
    return S_OK;
}

bool DeleteBgObject(CManager* manager, DWORD n)
{
    if (!manager || n < 1 || n > BG_OBJECT_COUNT)
        return ReportError(SRC_LOC, false);
    return manager->DeleteObjectById(n);
}

bool DeleteAllBgObjects(CManager* manager)
{
    if (!manager)
        return ReportError(SRC_LOC, false);
    // The result is ignored, so gaps among the background numbers do not stop the loop.
    for (DWORD n = 1; n <= BG_OBJECT_COUNT; ++n)
        manager->DeleteObjectById(n);
    return true;
}

// ---- commands ----

HRESULT ObjectCreate(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    LONG args[12] = {};
    if (const HRESULT hr = ReadIntCommandArguments(work, 12, args); FAILED(hr))
        return hr;
    const BYTE type = Low8(args[0]);
    const DWORD localId = static_cast<DWORD>(args[1]);
    // Refused because elsewhere 0 stands for all objects of a type. Unlike the commands that
    // change objects, a bad id or type here returns an error.
    if (localId == 0) {
        DebugMessageBox(SRC_LOC, nullptr, MB_OK, "", "id=0 を指定してオブジェクトを作成することはできません。\n");
        return ReportError(SRC_LOC, E_FAIL);
    }
    if (!IsKnownType(type))
        return ReportError(SRC_LOC, E_FAIL);
    char name[64];
    MakeObjectName(name, type, localId);
    const DWORD flags = ObjectLayerBits(Low8(args[2]), kDefaultObjectLayer) | CREATE_OBJECT_REUSE;
    CObject* const object =
        g_AdvObjectManager.CreateObject(MakeObjectId(type, localId), static_cast<DWORD>(args[3]), flags, name);
    if (!object)
        return ReportError(SRC_LOC, E_FAIL);
    object->DeleteAllModules();
    // The new object starts without a picture; ObjectImage gives it one later, and the size set
    // below is then replaced by that picture's own.
    object->SetImageId(kPictureNone, false);
    // Sizes are cut to unsigned 16 bits and positions to signed ones, so a position can be
    // negative but a size cannot.
    object->SetSizeXY(static_cast<WORD>(args[6]), static_cast<WORD>(args[7]));
    object->SetPosition(Signed16(args[4]), Signed16(args[5]));
    object->SetDrawMode(Low8(args[8]));
    object->SetOpacity(Signed16(args[9]));
    object->SetColor(static_cast<DWORD>(args[10]));
    object->SetVisible(args[11] != 0);
    if (const HRESULT hr = object->ApplyImageId(); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return CompleteScenarioCommand(task, done);
}

HRESULT ObjectDelete(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    LONG args[2] = {};
    if (const HRESULT hr = ReadIntCommandArguments(work, 2, args); FAILED(hr))
        return hr;
    const BYTE type = Low8(args[0]);
    const DWORD localId = static_cast<DWORD>(args[1]);
    CManager& manager = g_AdvObjectManager;
    // Does not use ApplyToAddressed, which sets a flag on the object after the change and would
    // touch a deleted one. It answers S_OK even on failure, so the rest of a type is still
    // deleted.
    const auto remove = [&](CObject& object) {
        // Read now because the message below needs it after the object may be gone.
        const DWORD slot = object.GetId();
        if (!manager.DeleteObject(&object)) {
            ReportError(SRC_LOC);
            DebugMessageBox(SRC_LOC, nullptr, MB_OK, "script ObjectDelete", "オブジェクト %u( %u, %u ) の削除に失敗しました。",
                            slot, type, localId);
        }
        return S_OK;
    };
    if (localId != 0) {
        if (!IsKnownType(type))
            return CompleteScenarioCommand(task, done);
        // An absent object is no error here.
        if (CObject* const object = manager.FindObject(MakeObjectId(type, localId)))
            remove(*object);
    } else if (const HRESULT hr = ForEachAddressed(type, 0, remove); FAILED(hr)) {
        return ReportErrorHResult(SRC_LOC, hr);
    }
    return CompleteScenarioCommand(task, done);
}

HRESULT ObjectVisible(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    LONG args[3] = {};
    return RunObjectCommand(task, work, done, 3, args, [&](CObject& object) {
        // Waits for a running load, so the object does not appear before its picture is there.
        // This holds for hiding as well.
        if (const HRESULT hr = object.PollImageLoad(true); FAILED(hr))
            return hr;
        object.SetVisible(args[2] != 0);
        return S_OK;
    });
}

HRESULT ObjectAlign(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    LONG args[4] = {};
    if (const HRESULT hr = ReadIntCommandArguments(work, 4, args); FAILED(hr))
        return hr;
    const DWORD h = static_cast<DWORD>(args[2]);
    const DWORD v = static_cast<DWORD>(args[3]);
    // The casts to unsigned make negative values large, so this one test keeps both at 0 to 2.
    if (h >= 3 || v >= 3)
        return ReportError(SRC_LOC, E_FAIL);
    return ApplyToAddressed(task, done, Low8(args[0]), static_cast<DWORD>(args[1]), [&](CObject& object) {
        object.SetAlignment(HorizontalAlignBits(h) | VerticalAlignBits(v));
        return S_OK;
    });
}

HRESULT ObjectOffset(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    return ChangePair(task, work, done, &CObject::GetOffset, &CObject::SetOffset);
}

HRESULT ObjectPosition(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    return ChangePair(task, work, done, &CObject::GetPosition, &CObject::SetPositionPt);
}

HRESULT ObjectScale(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    return ChangePair(task, work, done, &CObject::GetScale, &CObject::SetScale);
}

HRESULT ObjectRotate(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    LONG args[4] = {};
    return RunObjectCommand(task, work, done, 4, args, [&](CObject& object) {
        const LONG angle = Signed16(args[3]);
        // Added as LONG, so the sum cannot overflow 16 bits before it is reduced.
        const LONG rotation = Low8(args[2]) != 0 ? object.GetRotation() + angle : angle;
        // A full turn is 3600: 3500 plus 200 gives 100. The remainder keeps its sign, so -100
        // stays -100.
        object.SetRotation(static_cast<SHORT>(rotation % 3600));
        return S_OK;
    });
}

HRESULT ObjectOpacity(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    LONG args[4] = {};
    if (const HRESULT hr = ReadIntCommandArguments(work, 4, args); FAILED(hr))
        return hr;
    const BYTE mode = Low8(args[2]);
    LONG value = Signed16(args[3]);
    // A negative value is wrong only when setting; when adding it lowers the opacity.
    if (mode == 0 && value < 0) {
        DebugMessageBox(SRC_LOC, nullptr, MB_OK, "script ObjectOpacity", "不透明度の指定が不正です。");
        value = 0;
    }
    // An unknown mode is reported and the command skipped, whereas a value out of range is
    // corrected and still used.
    if (mode > 1) {
        DebugMessageBox(SRC_LOC, nullptr, MB_OK, "script ObjectOpacity", "値の指定方法が不正です。");
        return CompleteScenarioCommand(task, done);
    }
    if (value > 256) {
        DebugMessageBox(SRC_LOC, nullptr, MB_OK, "script ObjectOpacity", "不透明度の指定が不正です。");
        value = 256;
    }
    return ApplyToAddressed(task, done, Low8(args[0]), static_cast<DWORD>(args[1]), [&](CObject& object) {
        // Setting allows up to 256, adding stays within 0 to 255: 200 plus 100 gives 255, and 30
        // minus 50 gives 0.
        const LONG opacity = mode == 0 ? value : std::clamp<LONG>(object.GetOpacity() + value, 0, 255);
        object.SetOpacity(static_cast<SHORT>(opacity));
        return S_OK;
    });
}

HRESULT ObjectColor(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    LONG args[3] = {};
    return RunObjectCommand(task, work, done, 3, args, [&](CObject& object) {
        object.SetColor(static_cast<DWORD>(args[2]));
        return S_OK;
    });
}

HRESULT ObjectDrawMode(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    LONG args[3] = {};
    return RunObjectCommand(task, work, done, 3, args, [&](CObject& object) {
        // A refused mode fails the command and, for a whole type, leaves the objects after it
        // unchanged.
        return object.SetDrawMode(Low8(args[2])) ? S_OK : ReportError(SRC_LOC, E_FAIL);
    });
}

HRESULT ObjectImage(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    LONG args[5] = {};
    if (const HRESULT hr = ReadIntCommandArguments(work, 5, args); FAILED(hr))
        return hr;
    const BYTE bank = Low8(args[2]);
    LONG index = args[3];
    // Scripts count pictures in these two banks from 1 and the ids count from 0, so index 1 of
    // bank 1 becomes exactly PICTURE_BANK_SIZE. Index 0 would slip into the bank before, so the
    // command is skipped. Other banks use the index as given.
    if (bank == 1 || bank == 2) {
        if (index == 0) {
            DebugMessageBox(SRC_LOC, nullptr, MB_OK, "script ObjectImage",
                            "画像バンク「bg」と「bustup」は画像インデックスに 0 を指定することはできません。");
            return CompleteScenarioCommand(task, done);
        }
        --index;
    }
    return ApplyToAddressed(task, done, Low8(args[0]), static_cast<DWORD>(args[1]), [&](CObject& object) {
        object.CancelImageLoad();
        object.SetImageId(static_cast<LONG>(bank) * PICTURE_BANK_SIZE + index, false);
        object.SetTag(Low8(args[4]));
        // Only starts the load for a picture that needs a job; the script uses the picture-load
        // wait to hold until it is there.
        return object.ApplyImageId();
    });
}

HRESULT ObjectTag(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    LONG args[3] = {};
    return RunObjectCommand(task, work, done, 3, args, [&](CObject& object) {
        object.SetTag(static_cast<DWORD>(Low8(args[2])));
        return S_OK;
    });
}

}  // namespace AdvObject
