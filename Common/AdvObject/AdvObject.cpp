/*
 * Holds an object's properties and modules and ties it to a task that moves and draws it. Each
 * frame the move callback runs Update, which sees to the image, resets the module results and lets
 * the modules build them again. The draw callback runs Draw, which renders the image into its cell
 * when dirty and puts the cell on screen with properties and module results combined. Modules sit
 * in three lists, by id, apply key and update key, that must hold the same set. Releasing the task
 * deletes the object through its manager.
 */
#include "Common/AdvObject/AdvObject.h"

#include <algorithm>
#include <numbers>

#include "Common/AdvObject/AdvImageBuffer.h"
#include "Common/AdvObject/AdvObjectManager.h"
#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/Initial.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Platform/Window/MessageBox.h"
#include "Common/Utilitys/Utility.h"
#include "Common/main.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

namespace AdvObject {

namespace {

constexpr UINT kDrawModeCount = 21;

CObject* ObjectOfTask(CTaskInfo* task)
{
    CObject* object = nullptr;
    return SUCCEEDED(GetTaskWorkAs(task, &object)) ? object : nullptr;
}

}  // namespace

// The unsigned division turns a negative id into a very high bank number instead of a negative
// one.
UINT PictureBank(LONG imageId)
{
    return static_cast<DWORD>(imageId) / static_cast<DWORD>(PICTURE_BANK_SIZE);
}

// Gives the codes GetAlignOrigin reads: 0 for the near edge, 1 for the centre, 2 for the far edge.
// An index above 2 falls back to 0, so code 3, the object's own anchor, can't be asked for here.
DWORD HorizontalAlignBits(UINT index)
{
    return index <= 2 ? index : 0;
}

DWORD VerticalAlignBits(UINT index)
{
    return index <= 2 ? index << 2 : 0;
}

// The low 24 bits order objects within a layer and the layer moves them as a block: priority
// 0x12345 in layer 0x10 becomes 0x04012345.
DWORD GetLayerDrawPriority(DWORD attributes, DWORD priority)
{
    const DWORD base = priority & 0xFFFFFF;
    switch (attributes & OBJECT_LAYER_MASK) {
    case 0x10:
        return base + 0x04000000;
    case 0x20:
        return base + 0x06000000;
    // The subtraction wraps in a DWORD: a base of 5 gives 0xFE000005.
    case 0x30:
        return base - 0x02000000;
    default:
        return base;
    }
}

CObject::CObject()
{
    Value() = this;
}

CObject::~CObject()
{
    ReleaseImage();
    DeleteAllModules();
}

// Returns the properties to their defaults but keeps what ties the object to its surroundings: id,
// attributes, priority and its cell in the image buffer. Position, size, image and tag are among
// those lost.
void CObject::ResetProperties()
{
    const SObjectProperties kept = m_props;
    m_props = SObjectProperties{};
    m_props.id = kept.id;
    m_props.attributes = kept.attributes;
    m_props.priority = kept.priority;
    m_props.cellId = kept.cellId;
    m_props.cellPosition = kept.cellPosition;
}

// A null point is reported and leaves the old value; SetOrigin, SetOffset and SetScale do the
// same.
bool CObject::SetPositionPt(const POINT* point)
{
    if (!point)
        return ReportError(SRC_LOC, false);
    m_props.position = *point;
    return true;
}

// The anchor counts on an axis only while that axis has the own-anchor alignment (3 or 12); see
// GetAlignOrigin.
bool CObject::SetOrigin(const POINT* point)
{
    if (!point)
        return ReportError(SRC_LOC, false);
    m_props.anchor = *point;
    return true;
}

bool CObject::SetOffset(const POINT* point)
{
    if (!point)
        return ReportError(SRC_LOC, false);
    m_props.anchorOffset = *point;
    return true;
}

bool CObject::SetSize(const POINT* size)
{
    if (!size)
        return ReportError(SRC_LOC, false);
    return SetSizeXY(size->x, size->y);
}

// Negative sizes are refused, zero is accepted. The dirty area is tied to the image size, so it is
// reset with it, and its answer becomes the result.
bool CObject::SetSizeXY(LONG width, LONG height)
{
    if (width < 0 || height < 0)
        return ReportError(SRC_LOC, false);
    m_props.size = SIZE{width, height};
    return m_dirtyArea.Reset(&m_props.size);
}

bool CObject::SetScale(const POINT* scale)
{
    if (!scale)
        return ReportError(SRC_LOC, false);
    m_props.scale = *scale;
    return true;
}

void CObject::SetOpacity(SHORT opacity)
{
    if (opacity < 0)
        opacity = 0;
    else if (opacity > 255)
        opacity = 255;
    m_props.opacity = opacity;
}

bool CObject::SetDrawMode(BYTE mode)
{
    if (mode >= kDrawModeCount)
        return ReportError(SRC_LOC, false);
    m_props.drawMode = mode;
    return true;
}

// Both flags are cleared first, so passing false removes an inset set earlier.
void CObject::SetEdgeFlags(bool x, bool y)
{
    m_props.attributes = (m_props.attributes & ~(OBJECT_INSET_X | OBJECT_INSET_Y)) | (x ? OBJECT_INSET_X : 0) |
                         (y ? OBJECT_INSET_Y : 0);
}

// The visibility is kept in the attributes and in the task; both must change together.
void CObject::SetVisible(bool visible)
{
    m_props.attributes = visible ? m_props.attributes | OBJECT_VISIBLE : m_props.attributes & ~OBJECT_VISIBLE;
    SetTaskVisible(m_task, visible);
}

// False means the tag was already set, not an error. A real change invalidates the whole image, as
// the null rect asks for.
bool CObject::SetTag(DWORD tag)
{
    if (tag == m_props.tag)
        return false;
    m_props.tag = tag;
    InvalidateRect(nullptr);
    return true;
}

// The point of the image that alignment picks, in image pixels. A 101x40 image centred across and
// aligned to the bottom gives (50, 40), as the shift rounds down.
POINT CObject::GetAlignOrigin() const
{
    POINT origin{};
    switch (m_props.attributes & OBJECT_ALIGN_H_MASK) {
    case 1:
        origin.x = m_props.size.cx >> 1;
        break;
    case 2:
        origin.x = m_props.size.cx;
        break;
    case 3:
        origin.x = m_props.anchor.x;
        break;
    default:
        break;
    }
    switch (m_props.attributes & OBJECT_ALIGN_V_MASK) {
    case 4:
        origin.y = m_props.size.cy >> 1;
        break;
    case 8:
        origin.y = m_props.size.cy;
        break;
    case 12:
        origin.y = m_props.anchor.y;
        break;
    default:
        break;
    }
    return origin;
}

// The image point that lands on the object's position, and about which it is scaled and rotated. A
// 100x40 image centred both ways with an offset of (-10, 0) gives (40, 20).
POINT CObject::GetPivot() const
{
    const POINT origin = GetAlignOrigin();
    return POINT{origin.x + m_props.anchorOffset.x, origin.y + m_props.anchorOffset.y};
}

// ---- modules ----

CModule* CObject::FindModule(DWORD id) const
{
    for (const ModuleList::Node* node = m_idList.First(); node != m_idList.End(); node = node->Next()) {
        if (node->Key() == id)
            return node->Value();
    }
    return nullptr;
}

UINT CObject::ModuleCount() const
{
    UINT count = 0;
    for (const ModuleList::Node* node = m_idList.First(); node != m_idList.End(); node = node->Next())
        ++count;
    return count;
}

// Puts the module into the three lists or into none. Null, an id already in use and a module that
// has an owner are refused; the owner check keeps one module from being destroyed by two objects.
// After a failure the module still belongs to the caller.
CObject::ModuleList::Node* CObject::AddModule(DWORD id, CModule* module)
{
    if (!module || FindModule(id) || module->Owner())
        return ReportError(SRC_LOC, nullptr);
    // Each insert runs only if the one before it worked, so a null updateNode stands for a failure
    // at any stage, and the nodes that did get in are taken out again.
    ModuleList::Node* const idNode = m_idList.Insert(id, module);
    ModuleList::Node* const applyNode = idNode ? m_applyList.Insert(module->ApplyKey(), module) : nullptr;
    ModuleList::Node* const updateNode = applyNode ? m_updateList.Insert(module->UpdateKey(), module) : nullptr;
    if (!updateNode) {
        ReportError(SRC_LOC);
        if (applyNode)
            m_applyList.Recycle(applyNode);
        if (idNode)
            m_idList.Recycle(idNode);
        return nullptr;
    }
    module->SetId(id);
    module->SetOwner(this);
    return idNode;
}

namespace {

// Searches by pointer, not by key, and stops at once after recycling, since the node can't be used
// to go on.
void EraseModule(CObject::ModuleList& list, const CModule* module)
{
    for (CObject::ModuleList::Node* node = list.First(); node != list.End(); node = node->Next()) {
        if (node->Value() == module) {
            list.Recycle(node);
            return;
        }
    }
}

}  // namespace

// Takes the module out of the lists without destroying it, so the caller has to keep or destroy
// it. The id lookup confirms that this very module is registered.
bool CObject::RemoveModule(CModule* module)
{
    if (!module || module->Owner() != this || FindModule(module->Id()) != module)
        return ReportError(SRC_LOC, false);
    // The area the module touched is marked before it is detached, so the image is redrawn there
    // without it.
    RECT affected{};
    switch (module->GetAffectedRect(&affected)) {
    case MODULE_AFFECTS_RECT:
        InvalidateRect(&affected);
        break;
    case MODULE_AFFECTS_ALL:
        InvalidateRect(nullptr);
        break;
    default:
        break;
    }
    AddDirtyRects();
    EraseModule(m_idList, module);
    EraseModule(m_applyList, module);
    EraseModule(m_updateList, module);
    module->SetOwner(nullptr);
    return true;
}

// A null or foreign module skips Finish and is then refused by RemoveModule, so another object's
// module isn't ended by mistake. After success the pointer must not be used.
bool CObject::DeleteModule(CModule* module)
{
    // A module deleted while it runs is put on its end first.
    if (module && module->Owner() == this && module->IsRunning())
        module->Finish();
    if (!RemoveModule(module))
        return false;
    module->Destroy();
    return true;
}

bool CObject::DeleteModuleById(DWORD id)
{
    CModule* const module = FindModule(id);
    if (!module)
        return ReportError(SRC_LOC, false);
    return DeleteModule(module);
}

// Unlike DeleteModule, this neither finishes running modules nor marks any area dirty.
void CObject::DeleteAllModules()
{
    m_idList.RemoveAll();
    m_applyList.RemoveAll();
    // The update list still holds each module once, so it serves to destroy them after the other
    // two are emptied. The node is recycled before its module goes.
    while (m_updateList.First() != m_updateList.End()) {
        CModule* const module = m_updateList.First()->Value();
        m_updateList.Recycle(m_updateList.First());
        module->SetOwner(nullptr);
        module->Destroy();
    }
}

// ---- task and frame ----

HRESULT CObject::CreateTask(DWORD drawPriority, DWORD movePriority, const char* name)
{
    // A second call just renames the task; the priorities passed with it are ignored.
    if (m_task) {
        m_task->SetName(name);
        return S_OK;
    }
    CTaskInfo* const task = CreateTaskInfo(SRC_LOC, &m_task, name);
    if (!task)
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    // The work pointer is how the callbacks find the object again, through ObjectOfTask.
    task->SetWork(this);
    task->SetReleaseFunc(ObjectTaskRelease);
    task->SetMoveFunc(ObjectTaskMove, nullptr);
    task->SetDrawFunc(ObjectTaskDraw, nullptr);
    task->SetDrPrio(drawPriority);
    task->SetMvPrio(movePriority);
    return S_OK;
}

// Ends the task instead of deleting the object here; the deletion follows from ObjectTaskRelease.
// False means there was no task.
bool CObject::DeactivateTask()
{
    if (!m_task)
        return false;
    m_task->End();
    return true;
}

// A normal frame answers S_FALSE, which still counts as success for ObjectTaskMove. An image
// failure returns before the module results are reset and the modules run.
HRESULT CObject::Update(DWORD elapsed)
{
    if (const HRESULT hr = ApplyImageId(); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    if (const HRESULT hr = PollImageLoad(false); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);

    // Last frame's results are kept for the comparison below, then reset to neutral. Modules such
    // as vibrate add to what they find, so without the reset their shares would pile up from frame
    // to frame.
    const POINT offset = m_moduleOffset;
    const POINT scale = m_moduleScale;
    const SHORT rotation = m_moduleRotation;
    m_moduleOffset = POINT{0, 0};
    m_moduleScale = POINT{100, 100};
    m_moduleRotation = 0;

    if (m_manager)
        m_manager->ClearScratchRects();
    if (m_state & OBJECT_STATE_ALL_DIRTY)
        m_dirtyArea.AddRect(nullptr);

    // The next node is taken before Update runs, because a finished module is deleted at once and
    // its node recycled. For the same reason a module's Update must not remove the module that
    // follows it.
    for (ModuleList::Node* node = m_updateList.First(); node != m_updateList.End();) {
        CModule* const module = node->Value();
        node = node->Next();
        module->Update(elapsed);
        if (module->State() & MODULE_STATE_FINISHED)
            DeleteModuleById(module->Id());
    }

    // Catches the return to rest too: an offset of (5, 0) last frame and none now also counts as a
    // move.
    if (offset.x != m_moduleOffset.x || offset.y != m_moduleOffset.y || scale.x != m_moduleScale.x ||
        scale.y != m_moduleScale.y || rotation != m_moduleRotation)
        m_state |= OBJECT_STATE_MOVED;
    if (IsDirty())
        AddDirtyRects();
    return S_FALSE;
}

// Draws the source rect with its pivot at x, y, and adds the object's mosaic areas to the task's
// when it has such a list. It uses m_manager unchecked, so callers must have tested it, as Draw
// does.
HRESULT CObject::DrawAt(const RECT* clip, CVTexture* texture, const RECT& source, LONG x, LONG y,
                        POINT pivot, LONG scaleX, LONG scaleY, LONG rotation)
{
    CGraphics* const graphics = m_manager->Graphics();
    CEsMosaicArea* const frameMosaic = GetTaskMosaicArea();
    const DWORD opacity = static_cast<DWORD>(std::clamp<LONG>(m_props.opacity, 0, 255));
    // Without scale or rotation the pivot is simply subtracted in whole pixels, and the mosaic
    // areas get the same corner as the picture.
    if (scaleX == 100 && scaleY == 100 && rotation == 0) {
        const LONG left = x - pivot.x;
        const LONG top = y - pivot.y;
        const HRESULT hr = GsDrawTexture(graphics, clip, left, top, texture, &source, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f,
                                         m_props.color, opacity, m_props.drawMode);
        if (frameMosaic)
            AppendMovedMosaicAreas(frameMosaic, &m_mosaic, clip, left, top);
        return hr;
    }
    // Percent and tenths of a degree go through 16.16 steps: a scale of 150 becomes 98304 and then
    // 1.5, a rotation of 900 becomes 16384 and then a quarter turn. The 64-bit products leave room
    // for large scales.
    const LONGLONG sx16 = static_cast<LONGLONG>(scaleX) * 65536 / 100;
    const LONGLONG sy16 = static_cast<LONGLONG>(scaleY) * 65536 / 100;
    const LONGLONG r16 = static_cast<LONGLONG>(rotation) * 65536 / 3600;
    const float fx = static_cast<float>(sx16) / 65536.0f;
    const float fy = static_cast<float>(sy16) / 65536.0f;
    const float radians = static_cast<float>(static_cast<double>(r16) * 2.0 * std::numbers::pi / 65536.0);
    const float px = static_cast<float>(pivot.x);
    const float py = static_cast<float>(pivot.y);
    const HRESULT hr = GsDrawTexture(graphics, clip, x, y, texture, &source, px, py, fx, fy, radians, m_props.color,
                                     opacity, m_props.drawMode);
    if (frameMosaic)
        AppendTransformedMosaicAreas(frameMosaic, &m_mosaic, clip, x, y, px, py, fx, fy, radians);
    return hr;
}

HRESULT CObject::Draw(CGraphics* graphics)
{
    CImageBuffer* const buffer = m_manager ? m_manager->ImageBuffer() : nullptr;
    if (!buffer || !graphics)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    // Offsets and rotations add up, while scales multiply as percentages: a module scale of 150 on
    // an object scale of 50 gives 75.
    const LONG x = m_props.position.x + m_moduleOffset.x;
    const LONG y = m_props.position.y + m_moduleOffset.y;
    const LONG scaleX = m_moduleScale.x * m_props.scale.x / 100;
    const LONG scaleY = m_moduleScale.y * m_props.scale.y / 100;
    const LONG rotation = m_moduleRotation + m_props.rotation;
    POINT pivot = GetPivot();
    graphics->SetMipmapEnable(0, true);
    const RECT* const clip = (m_props.attributes & OBJECT_CLIP) ? &m_props.clip : nullptr;

    if (m_props.imageId < 0)
        return ReportError(SRC_LOC, E_FAIL);
    if (m_picture.GetWidth() == 0) {
        DebugMessageBox(SRC_LOC, nullptr, MB_OK, "AdvObject", "画像がロードされていません。: %s", m_name.c_str());
        return ReportError(SRC_LOC, E_FAIL);
    }
    // If the changed rects weren't collected for this drawing yet, the dirty area is reset and
    // filled here, so RenderImage has them.
    if (IsDirty()) {
        if (!(m_state & OBJECT_STATE_RECTS_COLLECTED)) {
            m_dirtyArea.Reset(&m_props.size);
            AddDirtyRects();
        }
        RenderImage();
    }

    CVTexture* texture = nullptr;
    RECT cells{};
    if (const HRESULT hr = buffer->GetCellRect(m_props.cellId, &texture, &cells); FAILED(hr))
        return hr;
    // Takes the image's own size from the cell's corner, not the whole rect the buffer reports.
    RECT source{cells.left, cells.top, cells.left + m_props.size.cx, cells.top + m_props.size.cy};
    // An inset drops the outer pixel row or column on both sides; the rest stays in place.
    LONG insetX = 0;
    LONG insetY = 0;
    if (m_props.attributes & OBJECT_INSET_X) {
        ++source.left;
        --source.right;
        insetX = 1;
    }
    if (m_props.attributes & OBJECT_INSET_Y) {
        ++source.top;
        --source.bottom;
        insetY = 1;
    }
    // Moving the pivot with the source keeps the remaining pixels where they were: at position 100
    // with pivot 32, column 1 lands on 69 with or without the inset.
    pivot.x -= insetX;
    pivot.y -= insetY;
    const HRESULT hr =
        DrawAt(clip, texture, source, x, y, pivot, scaleX, scaleY, rotation);
    // Cleared even if DrawAt failed. The early returns above skip this, so they don't clear the
    // flags.
    m_state &= ~(OBJECT_STATE_CHANGED | OBJECT_STATE_RECTS_COLLECTED | OBJECT_STATE_MOVED);
    return FAILED(hr) ? hr : S_OK;
}

int* ObjectTaskMove(int* result, CTaskInfo* task)
{
    CObject* const object = ObjectOfTask(task);
    if (!object)
        return TaskAnswer(result, TaskError);
    const HRESULT hr = object->Update(g_FrameTimer.timeStep);
    if (FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    return TaskAnswer(result, TaskContinue);
}

// A missing object, manager or graphics skips the drawing but keeps the task alive, whereas
// ObjectTaskMove answers a missing object with an error.
int* ObjectTaskDraw(int* result, CTaskInfo* task)
{
    CObject* const object = ObjectOfTask(task);
    CGraphics* const graphics = object && object->Manager() ? object->Manager()->Graphics() : nullptr;
    if (!graphics)
        return TaskAnswer(result, TaskContinue);
    if (SUCCEEDED(graphics->BeginScene())) {
        // State, viewport and filtering are set again per object, so settings left by earlier
        // drawing don't carry over.
        graphics->ApplyDefaultStateBlock();
        graphics->SetScreenViewport();
        graphics->SetConfiguredFiltering(0);
        // The result is dropped: a failed drawing doesn't end the task.
        object->Draw(graphics);
        graphics->EndScene();
    }
    return TaskAnswer(result, TaskContinue);
}

// Deletes the object once its task is released, but only if the manager still lists this same
// object under its id; otherwise it reports an error and deletes nothing.
int* ObjectTaskRelease(int* result, CTaskInfo* task)
{
    CObject* const object = ObjectOfTask(task);
    CManager* const manager = object ? object->Manager() : nullptr;
    if (!manager || manager->FindObject(object->GetId()) != object) {
        ReportError(SRC_LOC);
        return TaskAnswer(result, TaskError);
    }
    // Task and object let go of each other before the deletion, so neither keeps a pointer to the
    // other. DeleteObject comes last, as the object must not be touched after it.
    task->SetWork(nullptr);
    task->DetachOwner();
    object->DetachTask();
    manager->DeleteObject(object);
    return TaskAnswer(result, TaskContinue);
}

}  // namespace AdvObject
