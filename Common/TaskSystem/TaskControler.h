#pragma once
// The task controller: owns the task tree, runs the move and draw passes of
// every frame, releases the tasks that ended, switches to and from modal
// roots and broadcasts notifications and device changes.
//
// The root task heads two rings: its move node heads the top-level tasks by
// MvPrio, its draw node heads every task of the tree that draws, by DrPrio.

#include <memory>
#include <vector>

#include "Common/TaskSystem/TaskInfo.h"
#include "Lib/app/MosaicAreaEs.h"

class CGraphics;
class CSSurface;
class CSTexture;
class IRWFile;
namespace GsUIF {
class CControl;
}

constexpr UINT TASK_DRAW_PASS_ORDINARY = 0;
constexpr UINT TASK_DRAW_PASS_SURFACE_CAPTURE = 2;

class CTaskController {
public:
    CTaskController() = default;
    // Releases the running tree, every suspended tree, the pending root and the root.
    virtual ~CTaskController();
    CTaskController(const CTaskController&) = delete;
    CTaskController& operator=(const CTaskController&) = delete;

    // Releases any previous tree and makes the base root "DefaultRootTask".
    bool Init(GsUIF::CControl* control, CGraphics* graphics);
    // One frame; false ends the program.
    bool Run();

    // Registers the task, active and new, as the last child of the parent or
    // at top level by MvPrio; a task with a draw function joins the draw ring.
    bool AddTask(CTaskInfo* parent, CTaskInfo* task);
    // Re-sorts an active task in the draw ring.
    bool SetDrPrio(CTaskInfo* task, DWORD priority);
    // The task becomes the root at the end of the frame; answers the previous pending root.
    CTaskInfo* SetPendingRoot(CTaskInfo* task);
    // Hands the open slot file to the base root (request 13 {null, 0, file}).
    HRESULT WriteSaveData(IRWFile* file);

    // Notification to every task, each after the tasks below it; 1 without a
    // root, a negative answer ends the broadcast and is returned.
    HRESULT Broadcast(UINT message, LPARAM parameter);
    bool BroadcastDeviceLost();
    bool BroadcastDeviceReset();

    // Copies of the next frame (textures, ordinary pass) or of an extra pass
    // (surfaces), each once; with a set, the frame's mosaic areas go along.
    HRESULT AddTextureCapture(CSTexture* texture, CEsMosaicArea* mosaic);
    HRESULT AddSurfaceCapture(CSSurface* surface, CEsMosaicArea* mosaic);
    // S_OK when the texture was listed, S_FALSE otherwise.
    HRESULT RemoveTextureCapture(CSTexture* texture);

    // Whether the task is in the running tree, a suspended one, or a root.
    bool IsRegistered(const CTaskInfo* task) const;

    CTaskInfo* Root() const { return m_root; }
    CTaskInfo* PendingRoot() const { return m_pendingRoot; }
    GsUIF::CControl* UIControl() const { return m_control; }
    CTaskInfo* BaseRoot() const { return m_baseRoot; }
    UINT RootDepth() const { return m_depth; }
    UINT DrawPassMode() const { return m_drawPassMode; }
    CEsMosaicArea* FrameMosaicArea() { return &m_frameMosaicArea; }
    // A byte for the frame, cleared when the next frame starts.
    void SetFrameFlag(BYTE flag) { m_frameFlag = flag; }

private:
    template <class T>
    struct Capture {
        T* object;
        CEsMosaicArea* mosaic;
    };
    using TextureCaptures = std::vector<Capture<CSTexture>>;
    using SurfaceCaptures = std::vector<Capture<CSSurface>>;

    bool BroadcastDeviceChange(bool (CTaskInfo::*function)());
    bool MoveAll();
    bool Visit(CTaskInfo* task, UINT topIndex);
    bool MoveTask(CTaskInfo* task, UINT topIndex);
    HRESULT DrawPass(UINT mode, const TextureCaptures* textures, const SurfaceCaptures* surfaces);
    bool DrawTasks();
    template <class T>
    static HRESULT AddCapture(std::vector<Capture<T>>& captures, T* object, CEsMosaicArea* mosaic);
    template <class T>
    void CopyCaptures(const std::vector<Capture<T>>& captures, HRESULT (*copy)(CGraphics*, T*));
    bool ReleaseEnded();
    bool ReleaseInactiveDescendants(CTaskInfo* task);
    bool ReleaseSubtree(CTaskInfo* task);
    bool InrTaskRelease(CTaskInfo* task);
    void ReleaseAll();
    // False when the base root ended: the program should end.
    bool PopRoot();
    void PushPendingRoot();
    void SuspendTopLevel(CTaskInfo* task);
    void ResumeTopLevel(CTaskInfo* task);
    void AddDescendantDrawNodes(CTaskInfo* task);
    void ClearNewFlags(CTaskInfo* task);

    CTaskInfo* m_root = nullptr;
    // Per modal level: a null separator, the suspended top-level tasks, the suspended root.
    std::vector<CTaskInfo*> m_rootStack;
    UINT m_depth = 0;
    CTaskInfo* m_pendingRoot = nullptr;
    CTaskInfo* m_baseRoot = nullptr;
    GsUIF::CControl* m_control = nullptr;
    CGraphics* m_graphics = nullptr;
    UINT m_drawPassMode = TASK_DRAW_PASS_ORDINARY;
    CEsMosaicArea m_frameMosaicArea;
    TextureCaptures m_textureCaptures;
    SurfaceCaptures m_surfaceCaptures;
    // Draw passes in a row that found the device lost and could not recover it.
    UINT m_lostDeviceTries = 0;
    BYTE m_frameFlag = 0;
};

// The program's controller, made by start-up and deleted at shutdown.
extern std::unique_ptr<CTaskController> g_TaskController;
