#pragma once
// The owner of the adventure's display objects: their creation, tasks and
// lookup by id, the registry of module creators by kind, the link to the
// shared image buffer, the preset module sets and a scratch rectangle list.
// A manager initialised without a graphics object only holds a saved state.

#include <functional>
#include <vector>

#include "Common/AdvObject/AdvModule.h"
#include "Common/AdvObject/RectArrangement.h"
#include "Lib/app/LinkList.h"
#include "Platform/Win32Types.h"

class CGraphics;
class CTaskController;

namespace AdvObject {

class CImageBuffer;
class CObject;
class CPresetModuleSet;

// CreateObject flags: the layer bits and the transient bit are taken over;
// 0x200 re-uses an object that has the id.
constexpr DWORD CREATE_OBJECT_REUSE = 0x200;
constexpr DWORD CREATE_OBJECT_ATTRIBUTES = 0x430;
constexpr DWORD OBJECT_MOVE_PRIORITY = 10;

// Deletes an object that no manager's list holds, with its task if it has one.
void DiscardUnregistered(CObject* object);

class CManager {
public:
    using ObjectList = CLinkList<DWORD, CObject*, std::less<DWORD>>;
    using CreatorList = CLinkList<DWORD, ModuleCreator, std::less<DWORD>>;
    using ScratchList = CLinkList<WORD, RECT, std::less<WORD>>;

    CManager() = default;
    virtual ~CManager();
    CManager(const CManager&) = delete;
    CManager& operator=(const CManager&) = delete;

    // Without a graphics object the manager becomes a holder.
    HRESULT Initialize(UINT width, UINT height, CTaskController* controller, CGraphics* graphics, UINT capacity);
    void Release();

    HRESULT RegisterModuleCreator(DWORD kind, ModuleCreator creator);
    CModule* CreateModule(DWORD kind);
    bool SetImageBuffer(CImageBuffer* buffer);
    CImageBuffer* ImageBuffer() const { return m_imageBuffer; }

    CObject* CreateObject(DWORD id, DWORD priority, DWORD flags, const char* name);
    HRESULT RegisterObject(CObject* object);
    CObject* FindObject(DWORD id);
    bool DeleteObject(CObject* object);
    bool DeleteObjectById(DWORD id);
    void DeleteAllObjects();
    HRESULT RebuildAllObjects();
    // Objects in ascending id order; End() ends the walk.
    ObjectList::Node* FirstObject() { return m_objects.First(); }
    ObjectList::Node* EndObject() { return m_objects.End(); }

    HRESULT AddPreset(CPresetModuleSet* preset);
    CPresetModuleSet* FindPreset(DWORD id);
    void DeleteAllPresets();
    ObjectList::Node* FirstPreset() { return m_presets.First(); }
    ObjectList::Node* EndPreset() { return m_presets.End(); }

    HRESULT AllocCells(UINT width, UINT height, SCellPosition* position, WORD* id);
    HRESULT AllocCellsAt(UINT width, UINT height, SCellPosition* position, WORD* id);
    HRESULT FreeCells(WORD id);

    void PushScratchRect(WORD key, const RECT& rect);
    void ClearScratchRects();
    template <class F>
    void ForEachScratchRect(F&& visit)
    {
        for (ScratchList::Node* node = m_scratch.First(); node != m_scratch.End(); node = node->Next())
            visit(node->Value());
    }

    // ---- saved state ----
    HRESULT CaptureState(std::vector<BYTE>* blob);
    HRESULT RestoreState(const std::vector<BYTE>* blob);
    HRESULT ClearSavedState();
    HRESULT TransferState(CManager* other);
    HRESULT WriteAdvmBlock(HANDLE file);
    HRESULT ReadAdvmBlock(HANDLE file);

    bool IsLive() const { return m_graphics != nullptr; }
    CTaskController* Controller() const { return m_controller; }
    CGraphics* Graphics() const { return m_graphics; }
    UINT Capacity() const { return m_capacity; }
    const std::vector<BYTE>& SavedState() const { return m_blob; }

private:
    CObject* FindIn(ObjectList& list, DWORD id);

    CTaskController* m_controller = nullptr;
    CGraphics* m_graphics = nullptr;
    ObjectList m_objects;
    CreatorList m_creators;
    CImageBuffer* m_imageBuffer = nullptr;
    std::vector<BYTE> m_blob;
    ObjectList m_presets;
    ScratchList m_scratch;
    UINT m_capacity = 0;
};

}  // namespace AdvObject

extern AdvObject::CManager g_AdvObjectManager;
