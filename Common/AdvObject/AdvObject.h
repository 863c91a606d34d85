/*
 * Declares the object and the free functions that serve it. Saved properties sit in one plain
 * block, while surfaces, dirty rectangles, lists and the task are runtime state beside it. Module
 * results go into members of their own, so an update leaves the base position, scale and rotation
 * in the block as they were. The manager binds itself, sets up the dirty rectangles and creates
 * the task before it links the object into its list; saving writes the property record first and
 * the modules after it.
 */
#pragma once
// One picture of the adventure screen: a background, a bust-up, a filter
// plate or an environment layer. The object is the work of its own task,
// whose move function advances its modules and whose draw function draws it
// with one sprite call from its cells of the shared image buffer.

#include <functional>
#include <memory>
#include <string>

#include "Common/AdvObject/AdvModule.h"
#include "Common/AdvObject/RectArrangement.h"
#include "Common/DirectGraphics/Surface.h"
#include "Common/TaskSystem/TaskWork.h"
#include "Lib/app/DirtyArea.h"
#include "Lib/app/LinkList.h"
#include "Lib/app/MosaicAreaEs.h"
#include "Platform/Win32Types.h"

class CGraphics;
class CTaskInfo;

namespace AdvObject {

class CManager;

// Attribute bits.
constexpr DWORD OBJECT_ALIGN_H_MASK = 0x3;
constexpr DWORD OBJECT_ALIGN_V_MASK = 0xC;
// Union of the two masks above, 0x3 | 0xC; SetAlignment replaces exactly these four bits.
constexpr DWORD OBJECT_ALIGN_MASK = 0xF;
// Two bits, so the layer field is 0x00, 0x10, 0x20 or 0x30. Together with the priority it decides
// the draw priority of the task.
constexpr DWORD OBJECT_LAYER_MASK = 0x30;
// Lies outside CREATE_OBJECT_ATTRIBUTES (0x430), so flags passed to CreateObject cannot set it;
// the manager goes through SetVisible.
constexpr DWORD OBJECT_VISIBLE = 0x100;
constexpr DWORD OBJECT_TRANSIENT = 0x400;
constexpr DWORD OBJECT_CLIP = 0x800;
constexpr DWORD OBJECT_INSET_X = 0x1000;
constexpr DWORD OBJECT_INSET_Y = 0x2000;

// State bits (not saved).
constexpr DWORD OBJECT_STATE_CHANGED = 0x1;
constexpr DWORD OBJECT_STATE_RECTS_COLLECTED = 0x2;
constexpr DWORD OBJECT_STATE_MOVED = 0x4;
constexpr DWORD OBJECT_STATE_RELOAD = 0x8;
constexpr DWORD OBJECT_STATE_ALL_DIRTY = 0x10;
constexpr DWORD OBJECT_STATE_POSITION_HELD = 0x20;
constexpr DWORD OBJECT_STATE_HOLD = 0x40;
constexpr DWORD OBJECT_STATE_LOADED = 0x80;
// RestoreState sets this on display objects before their record is read; preset sets are read
// without it.
constexpr DWORD OBJECT_STATE_RESTORING = 0x100;
// 0x1 | 0x10 = 0x11. IsDirty answers true when either of the two bits is set.
constexpr DWORD OBJECT_STATE_RERENDER = OBJECT_STATE_CHANGED | OBJECT_STATE_ALL_DIRTY;

constexpr LONG OBJECT_NO_PICTURE = -1;
constexpr LONG OBJECT_NO_JOB = -1;
constexpr LONG PICTURE_BANK_SIZE = 10000000;
constexpr UINT OBJECT_NAME_LENGTH = 32;

// The saved properties of an object.
struct SObjectProperties {
    DWORD id = 0;
    DWORD attributes = 0;
    POINT position{};
    POINT anchor{};
    POINT anchorOffset{};
    // SetPriority keeps the low 24 bits; a write through MutableProperties skips that mask.
    DWORD priority = 0;
    SIZE size{};
    RECT clip{};
    LONG imageId = OBJECT_NO_PICTURE;
    DWORD tag = 0;
    // Refers to a block of the image buffer in this run, so a restore overwrites the value read
    // and relies on cellPosition instead.
    WORD cellId = 0xFFFF;
    SCellPosition cellPosition{};
    POINT scale{100, 100};
    SHORT rotation = 0;
    SHORT opacity = 255;
    BYTE drawMode = 0;
    DWORD color = 0xFFFFFF;
};

// The bank of a picture id, the id read unsigned.
UINT PictureBank(LONG imageId);
DWORD HorizontalAlignBits(UINT index);
DWORD VerticalAlignBits(UINT index);
// The task holds its own copy of the result, so it must be worked out again when the layer bits or
// the priority change, as CreateObject does for a reused object.
DWORD GetLayerDrawPriority(DWORD attributes, DWORD priority);
// Decodes picture `id` into the surface (banks 1 and 2), its mosaic areas into
// the set; with a job id out as a worker job. Plates (banks 0 and 6) load nothing.
HRESULT LoadObjectPicture(CSSurface* surface, CEsMosaicArea* mosaic, LONG id, LONG* jobId);

int* ObjectTaskMove(int* result, CTaskInfo* task);
int* ObjectTaskDraw(int* result, CTaskInfo* task);
// The manager swaps this for IdleTaskFunction before it deletes an object itself, so that ending
// the task does not reach back into the object.
int* ObjectTaskRelease(int* result, CTaskInfo* task);

// The object is its own list node: RegisterObject stores the object's address in its Value() and
// links it under its id. It is also the work of its task, so its address must not change while it
// is registered.
class CObject : public CLinkListNode<DWORD, CObject*, std::less<DWORD>>, public ITaskWork {
public:
    using ModuleList = CLinkList<DWORD, CModule*, std::less<DWORD>>;

    CObject();
    // The manager's delete loops do no unlinking of their own; they rely on destruction taking the
    // node out of its list.
    ~CObject() override;

    // ---- properties ----
    DWORD GetId() const { return m_props.id; }
    // Changes the property but not the key under which a registered node was linked, so set the id
    // before registering.
    void SetId(DWORD id) { m_props.id = id; }
    const std::string& GetName() const { return m_name; }
    // Null becomes "unknown". The task name is formatted separately and does not follow a change
    // made here.
    void SetName(const char* name) { m_name = name ? name : "unknown"; }
    const SObjectProperties& Properties() const { return m_props; }
    SObjectProperties& MutableProperties() { return m_props; }
    void ResetProperties();

    void SetPosition(LONG x, LONG y) { m_props.position = POINT{x, y}; }
    bool SetPositionPt(const POINT* point);
    POINT GetPosition() const { return m_props.position; }
    // Other attributes survive and stray bits in the argument are dropped: attributes 0x135 with
    // bits 0x1A give 0x130 | 0xA = 0x13A.
    void SetAlignment(DWORD bits) { m_props.attributes = (m_props.attributes & ~OBJECT_ALIGN_MASK) | (bits & OBJECT_ALIGN_MASK); }
    bool SetOrigin(const POINT* point);
    bool SetOffset(const POINT* point);
    POINT GetOffset() const { return m_props.anchorOffset; }
    bool SetSize(const POINT* size);
    bool SetSizeXY(LONG width, LONG height);
    bool SetScale(const POINT* scale);
    POINT GetScale() const { return m_props.scale; }
    void SetRotation(SHORT rotation) { m_props.rotation = rotation; }
    SHORT GetRotation() const { return m_props.rotation; }
    void SetOpacity(SHORT opacity);
    SHORT GetOpacity() const { return m_props.opacity; }
    void SetColor(DWORD color) { m_props.color = color; }
    bool SetDrawMode(BYTE mode);
    void SetEdgeFlags(bool x, bool y);
    void SetVisible(bool visible);
    bool IsVisible() const { return (m_props.attributes & OBJECT_VISIBLE) != 0; }
    bool SetTag(DWORD tag);
    bool SetImageId(LONG id, bool hold);
    LONG GetImageId() const { return m_props.imageId; }
    void SetClipRect(const RECT& clip) { m_props.clip = clip; }
    // Replaces the whole word, visibility included; to change one field, merge it with
    // GetAttributes first.
    void SetAttributes(DWORD attributes) { m_props.attributes = attributes; }
    DWORD GetAttributes() const { return m_props.attributes; }
    // Cuts the value to 24 bits: 0x01000005 is stored as 5.
    void SetPriority(DWORD priority) { m_props.priority = priority & 0xFFFFFF; }

    // The module results of the current update.
    void SetModuleOffset(const POINT& offset) { m_moduleOffset = offset; }
    POINT GetModuleOffset() const { return m_moduleOffset; }
    void SetModuleScale(const POINT& scale) { m_moduleScale = scale; }
    POINT GetModuleScale() const { return m_moduleScale; }
    void SetModuleRotation(SHORT rotation) { m_moduleRotation = rotation; }
    SHORT GetModuleRotation() const { return m_moduleRotation; }

    POINT GetAlignOrigin() const;
    POINT GetPivot() const;

    // ---- modules ----
    // Does not start the module; null (reported) for a null module, an id in
    // use or a module already attached.
    ModuleList::Node* AddModule(DWORD id, CModule* module);
    bool RemoveModule(CModule* module);
    bool DeleteModule(CModule* module);
    bool DeleteModuleById(DWORD id);
    void DeleteAllModules();
    CModule* FindModule(DWORD id) const;
    ModuleList& IdList() { return m_idList; }
    ModuleList& UpdateList() { return m_updateList; }
    ModuleList& ApplyList() { return m_applyList; }
    UINT ModuleCount() const;

    // ---- task and frame ----
    CManager* Manager() const { return m_manager; }
    void SetManager(CManager* manager) { m_manager = manager; }
    CTaskInfo* Task() const { return m_task; }
    // The manager passes the draw priority from GetLayerDrawPriority; the task joins the
    // controller later, once the object is linked.
    HRESULT CreateTask(DWORD drawPriority, DWORD movePriority, const char* name);
    bool DeactivateTask();
    // Forgets the task without touching it.
    void DetachTask() { m_task = nullptr; }
    HRESULT Update(DWORD elapsed);
    HRESULT Draw(CGraphics* graphics);

    // ---- picture ----
    HRESULT ApplyImageId();
    HRESULT PollImageLoad(bool wait);
    HRESULT UpdateImageIfNeeded();
    HRESULT UpdateImage();
    HRESULT AllocCells();
    HRESULT RenderImage();
    void InvalidateRect(const RECT* rect);
    void AddDirtyRects();
    bool InvalidateIfDirty();
    bool IsDirty() const { return (m_state & OBJECT_STATE_RERENDER) != 0; }
    void ClearDirty();
    void CancelImageLoad();
    void ReleaseImage();
    HRESULT InitDirtyRects(UINT capacity);
    HRESULT Rebuild();
    HRESULT RestoreRuntime();

    // ---- saved state ----
    static constexpr UINT kObjcRecordSize = 137;
    static constexpr UINT kModulePartHead = 7;
    // CaptureState sizes its buffer from this, so it must cover everything WriteObjcRecord and
    // WriteModules put out; a smaller value leaves them too little room.
    UINT GetSaveSize() const;
    // Asked twice per capture, once to add up sizes and once to write, so the answer must not
    // change in between.
    bool IsSaved() const;
    HRESULT WriteObjcRecord(BYTE** cursor, DWORD* remaining) const;
    HRESULT WriteModules(BYTE** cursor, DWORD* remaining) const;
    // Hands back the number of modules that follow the record; LoadModules takes it as its count
    // and goes on from the same cursor.
    HRESULT ReadObjcRecord(const BYTE** cursor, DWORD* remaining, DWORD* moduleCount);
    HRESULT LoadModules(const BYTE** cursor, DWORD* remaining, DWORD count);

    DWORD StateFlags() const { return m_state; }
    void SetStateFlags(DWORD bits) { m_state |= bits; }
    void ClearStateFlags(DWORD bits) { m_state &= ~bits; }
    LONG PendingJob() const { return m_jobId; }
    const CSSurface& PictureSurface() const { return m_picture; }
    const CEsMosaicArea& MosaicAreas() const { return m_mosaic; }
    const SDirtyRects& DirtyRects() const { return m_dirtyRects; }

private:
    HRESULT BuildPictureSurface();
    HRESULT DrawAt(const RECT* clip, CVTexture* texture, const RECT& source, LONG x, LONG y,
                   POINT pivot, LONG scaleX, LONG scaleY, LONG rotation);

    // Not owned; the manager is the one that deletes its objects.
    CManager* m_manager = nullptr;
    std::string m_name = "unknown";
    ModuleList m_idList;
    ModuleList m_updateList;
    ModuleList m_applyList;
    DWORD m_state = 0;
    LONG m_appliedImageId = OBJECT_NO_PICTURE;
    CSSurface m_picture;
    CSSurface m_loaded;
    WORD m_cellsWide = 0;
    WORD m_cellsHigh = 0;
    // Null before CreateTask and after DetachTask; CreateObject refuses to reuse an object in that
    // state.
    CTaskInfo* m_task = nullptr;
    SObjectProperties m_props;
    CDirtyArea m_dirtyArea;
    SDirtyRects m_dirtyRects;
    // Freed with the object. Being a unique_ptr, it also rules out copying the object.
    std::unique_ptr<RECT[]> m_rectArray;
    // This and the next two members start neutral: no offset, scale 100 as in the properties, no
    // rotation.
    POINT m_moduleOffset{0, 0};
    POINT m_moduleScale{100, 100};
    SHORT m_moduleRotation = 0;
    LONG m_jobId = OBJECT_NO_JOB;
    CEsMosaicArea m_mosaic;
    CEsMosaicArea m_loadingMosaic;
};

}  // namespace AdvObject
