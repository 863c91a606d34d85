/*
 * Creates, registers and deletes adventure objects, keeping the object, its node in the id list
 * and its task in step. Registration does what can fail first and links last, so a failed object
 * is in no list; deletion cuts the task loose before the object goes. CreateObject works after
 * Initialize has been given a graphics object, and cell requests also need SetImageBuffer. Presets
 * live in a second list of the same type but get no task here.
 */
#include "Common/AdvObject/AdvObjectManager.h"

#include <cstdio>
#include <new>

#include "Common/AdvObject/AdvImageBuffer.h"
#include "Common/AdvObject/AdvModuleFilter.h"
#include "Common/AdvObject/AdvModuleKeyFrame.h"
#include "Common/AdvObject/AdvModuleShake.h"
#include "Common/AdvObject/AdvModuleVibrate.h"
#include "Common/AdvObject/AdvObject.h"
#include "Common/AdvObject/AdvPresetModule.h"
#include "Common/GameConstString.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Platform/Window/MessageBox.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

// Empty until Initialize is called; as a static object it is destroyed at program exit, which runs
// Release.
AdvObject::CManager g_AdvObjectManager;

namespace AdvObject {

namespace {

struct BuiltInCreator {
    DWORD kind;
    ModuleCreator creator;
};

// CreateModule matches on the kind. The letters are character codes, so 'f' to 'i' are kinds 102
// to 105.
constexpr BuiltInCreator kBuiltInCreators[] = {
    {0, CreateModuleOf<CModule_Null>},
    {1, CreateModuleOf<CModule_Preset>},
    {'f', CreateModuleOf<CModule_Filter_Color>},
    {'g', CreateModuleOf<CModule_Animation_KeyFrameMotion>},
    {'h', CreateModuleOf<CModule_TempMotion_Vibrate>},
    {'i', CreateModuleOf<CModule_TempMotion_Shake>},
};

// Id 5 without a name gives AdvObject-5["unknown"]. Taking the array by reference keeps sizeof at
// 64, and snprintf cuts a longer text to 63 characters plus the terminator.
void FormatTaskName(char (&name)[64], const CObject& object)
{
    std::snprintf(name, sizeof name, "AdvObject-%u[\"%s\"]", object.GetId(), object.GetName().c_str());
}

}  // namespace

// For an object whose registration failed, where a task may or may not exist yet. The release
// function and the work pointer are replaced before ReleaseTask, so releasing the task does not
// touch the object deleted below.
void DiscardUnregistered(CObject* object)
{
    if (CTaskInfo* const task = object->Task()) {
        task->SetReleaseFunc(IdleTaskFunction);
        task->SetWork(nullptr);
        task->DetachOwner();
        object->DetachTask();
        ReleaseTask(task, SRC_LOC);
    }
    delete object;
}

CManager::~CManager()
{
    Release();
}

HRESULT CManager::Initialize(UINT width, UINT height, CTaskController* controller, CGraphics* graphics,
                             UINT capacity)
{
    // Holder mode is decided before the other arguments are checked, so they may be zero or null
    // here, and no module creators are registered.
    if (!graphics) {
        m_controller = nullptr;
        m_graphics = nullptr;
        return S_OK;
    }
    if (width == 0 || height == 0 || !controller || capacity == 0)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (!m_scratch.InitPool(capacity)) {
        DebugMessageBox(SRC_LOC, nullptr, MB_OK, "CManager::Initialize()", "作業用 dirty rects を作成できませんでした。");
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return S_OK;
    }
    // RegisterModuleCreator refuses a kind it already has, so initialising a second time needs a
    // Release in between.
    for (const BuiltInCreator& entry : kBuiltInCreators) {
        if (const HRESULT hr = RegisterModuleCreator(entry.kind, entry.creator); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    m_capacity = capacity;
    m_controller = controller;
    // IsLive tests this pointer. It is set after the steps that can fail, so a new manager whose
    // creators could not be registered does not count as live.
    m_graphics = graphics;
    m_imageBuffer = nullptr;
    return S_OK;
}

void CManager::Release()
{
    m_creators.Release();
    DeleteAllPresets();
    // Objects go while the controller and the image buffer are still set: FreeCells fails without
    // a buffer, so clearing the pointers first would stop cells from being given back.
    DeleteAllObjects();
    m_scratch.Release();
    m_blob.clear();
    // clear() alone keeps the capacity; this asks the vector to give the memory back too.
    m_blob.shrink_to_fit();
    m_controller = nullptr;
    m_graphics = nullptr;
    m_imageBuffer = nullptr;
    m_capacity = 0;
}

// A second creator for the same kind is refused with E_FAIL rather than replacing the first.
HRESULT CManager::RegisterModuleCreator(DWORD kind, ModuleCreator creator)
{
    if (!creator)
        return ReportError(SRC_LOC, E_INVALIDARG);
    for (CreatorList::Node* node = m_creators.First(); node != m_creators.End(); node = node->Next()) {
        if (node->Key() == kind && node->Value())
            return ReportError(SRC_LOC, E_FAIL);
    }
    if (!m_creators.Insert(kind, creator))
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    return S_OK;
}

// Gives null for an unknown kind, after a message box, or when the creator returns nothing. The
// module is not yet attached to an object.
CModule* CManager::CreateModule(DWORD kind)
{
    for (CreatorList::Node* node = m_creators.First(); node != m_creators.End(); node = node->Next()) {
        if (node->Key() != kind || !node->Value())
            continue;
        CModule* const module = node->Value()(nullptr);
        if (!module) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "error");
            return nullptr;
        }
        module->SetCreator(node->Value());
        return module;
    }
    DebugMessageBox(SRC_LOC, nullptr, MB_OK, GetGameConstString(GCS_GAME_TITLE),
                    "指定されたモジュールは登録されていません。: Type=%u", kind);
    return nullptr;
}

// Null detaches the current buffer. A manager without graphics accepts null alone, and a buffer
// without cells is refused. The manager only borrows the buffer and does not delete the one it
// replaces.
bool CManager::SetImageBuffer(CImageBuffer* buffer)
{
    if (buffer && buffer->TotalCells() == 0) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return false;
    }
    if (!IsLive()) {
        if (buffer) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "error");
            return false;
        }
        return true;
    }
    m_imageBuffer = buffer;
    // The objects' pictures were drawn for the previous buffer, so each object is invalidated,
    // also when the new buffer is null.
    for (ObjectList::Node* node = m_objects.First(); node != m_objects.End(); node = node->Next())
        node->Value()->InvalidateRect(nullptr);
    return true;
}

// Compares the id in the object's properties, not the node key, and returns the first match.
// Objects and presets share it because both lists have the same type.
CObject* CManager::FindIn(ObjectList& list, DWORD id)
{
    for (ObjectList::Node* node = list.First(); node != list.End(); node = node->Next()) {
        if (node->Value()->GetId() == id)
            return node->Value();
    }
    return nullptr;
}

CObject* CManager::FindObject(DWORD id)
{
    return FindIn(m_objects, id);
}

// An id already in use fails unless CREATE_OBJECT_REUSE is given and the object has a task. Reuse
// replaces name, layer and priority and shows the object; its other properties, the transient bit
// among them, stay as they were.
CObject* CManager::CreateObject(DWORD id, DWORD priority, DWORD flags, const char* name)
{
    if (!IsLive()) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return nullptr;
    }
    if (!name)
        name = "unknown";
    CObject* object = FindObject(id);
    if (object) {
        if (!(flags & CREATE_OBJECT_REUSE) || !object->Task()) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "error");
            return nullptr;
        }
        object->SetName(name);
        char taskName[64];
        FormatTaskName(taskName, *object);
        object->Task()->SetName(taskName);
        object->SetAttributes((object->GetAttributes() & ~OBJECT_LAYER_MASK) | (flags & OBJECT_LAYER_MASK));
        object->SetPriority(priority);
        // The priority is read back from the object because SetPriority may have masked it; the
        // task would otherwise keep the draw priority of its earlier layer.
        SetTaskDrPrio(object->Task(), GetLayerDrawPriority(object->GetAttributes(), object->Properties().priority));
    } else {
        object = new (std::nothrow) CObject;
        if (!object) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "error");
            return nullptr;
        }
        object->SetId(id);
        object->SetName(name);
        object->SetPriority(priority);
        // Flags 0x620 leave 0x420, that is layer 0x20 and the transient bit; the reuse bit 0x200
        // is not stored.
        object->SetAttributes(flags & CREATE_OBJECT_ATTRIBUTES);
        object->SetVisible(false);
        if (const HRESULT hr = RegisterObject(object); FAILED(hr)) {
            // RegisterObject fails before it links, so DeleteObject would not find this object and
            // refuse it.
            DiscardUnregistered(object);
            ReportErrorHResult(SRC_LOC, hr);
            return nullptr;
        }
    }
    object->SetVisible(true);
    return object;
}

// Id, name, attributes and priority must be set beforehand, since they form the task name and draw
// priority. Ownership passes to the manager on success and stays with the caller on failure.
// Duplicate ids are not looked for here; both callers rule them out first.
HRESULT CManager::RegisterObject(CObject* object)
{
    if (!object)
        return ReportError(SRC_LOC, E_INVALIDARG);
    object->SetManager(this);
    object->Value() = object;
    char taskName[64];
    FormatTaskName(taskName, *object);
    const DWORD drawPriority = GetLayerDrawPriority(object->GetAttributes(), object->Properties().priority);
    if (const HRESULT hr = object->InitDirtyRects(m_capacity); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    if (const HRESULT hr = object->CreateTask(drawPriority, OBJECT_MOVE_PRIORITY, taskName); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Sends the object's own size through the setter, so a size it refuses, for instance one read
    // from a save, stops the registration.
    if (!object->SetSizeXY(object->Properties().size.cx, object->Properties().size.cy))
        return ReportError(SRC_LOC, E_FAIL);
    // No step from here on reports a failure, so a linked object is a registered one.
    m_objects.End()->Link(object->GetId(), object);
    ShowTask(object->Task());
    m_controller->AddTask(nullptr, object->Task());
    return S_OK;
}

// Returns false, without a report, for null and for an object that its id does not lead to in this
// manager, such as a preset.
bool CManager::DeleteObject(CObject* object)
{
    if (!object || FindObject(object->GetId()) != object)
        return false;
    if (CTaskInfo* const task = object->Task()) {
        // A task that ends later must no longer reach the object, so both links to it go before
        // EndTaskDetach.
        task->SetReleaseFunc(IdleTaskFunction);
        task->SetWork(nullptr);
        EndTaskDetach(task);
        object->DetachTask();
    }
    delete object;
    return true;
}

bool CManager::DeleteObjectById(DWORD id)
{
    return DeleteObject(FindObject(id));
}

void CManager::DeleteAllObjects()
{
    // Deleting removes the first node, so the loop starts again from the front. The lookup in
    // DeleteObject also meets that node first, so its identity check holds.
    while (m_objects.First() != m_objects.End())
        DeleteObject(m_objects.First()->Value());
}

// Stops at the first failure; objects with higher ids are then not rebuilt.
HRESULT CManager::RebuildAllObjects()
{
    for (ObjectList::Node* node = m_objects.First(); node != m_objects.End(); node = node->Next()) {
        if (const HRESULT hr = node->Value()->Rebuild(); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    return S_OK;
}

// Takes ownership: DeleteAllPresets deletes what is linked here. Ids are not compared, and
// FindPreset returns the first match.
HRESULT CManager::AddPreset(CPresetModuleSet* preset)
{
    if (!preset)
        return ReportError(SRC_LOC, E_INVALIDARG);
    preset->SetManager(this);
    preset->Value() = preset;
    m_presets.End()->Link(preset->GetId(), preset);
    return S_OK;
}

CPresetModuleSet* CManager::FindPreset(DWORD id)
{
    // The cast holds because AddPreset is the one place that links into this list, and it takes
    // preset sets.
    return static_cast<CPresetModuleSet*>(FindIn(m_presets, id));
}

void CManager::DeleteAllPresets()
{
    // Deleted directly, as DeleteObject searches the object list and would refuse a preset.
    while (m_presets.First() != m_presets.End())
        delete m_presets.First()->Value();
}

HRESULT CManager::AllocCells(UINT width, UINT height, SCellPosition* position, WORD* id)
{
    // There is no buffer between Initialize and SetImageBuffer, nor in a manager without graphics.
    if (!m_imageBuffer)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    return m_imageBuffer->AllocCells(width, height, position, id);
}

HRESULT CManager::AllocCellsAt(UINT width, UINT height, SCellPosition* position, WORD* id)
{
    if (!m_imageBuffer)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    return m_imageBuffer->AllocCellsAt(width, height, position, id);
}

HRESULT CManager::FreeCells(WORD id)
{
    if (!m_imageBuffer)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    return m_imageBuffer->FreeCells(id);
}

void CManager::PushScratchRect(WORD key, const RECT& rect)
{
    m_scratch.Insert(key, rect);
}

void CManager::ClearScratchRects()
{
    // The manager has one scratch list, so rectangles left from one use would turn up in the next
    // walk.
    m_scratch.RemoveAll();
}

}  // namespace AdvObject
