/*
 * Runs the game's tree of tasks once per frame: moves them, draws them, serves captures, releases
 * what has ended and switches between roots. The current root heads two rings, one of top-level
 * tasks sorted by move priority and one of draw nodes sorted by draw priority, while children hang
 * below their parents. A modal root waits in m_pendingRoot until the end of a frame, when the
 * running tasks are suspended on m_rootStack; they come back when that root ends. Tasks are only
 * marked as ended while moving and are deleted later in Run, after drawing.
 */
#include "Common/TaskSystem/TaskControler.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "Common/Initial.h"
#include "Common/TaskSystem/TaskControlerGraphics.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Common/main.h"
#include "Lib/app/AddressText.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/InputPlus.h"
#include "Lib/app/Report.h"
#include "Platform/Window/MessageBox.h"

std::unique_ptr<CTaskController> g_TaskController;

namespace {

constexpr UINT REPEAT_LIMIT = 3000;
constexpr UINT LOST_DEVICE_TRY_LIMIT = 100;
constexpr UINT FRAME_MOSAIC_AREAS = 100;
constexpr LONG SCREEN_WIDTH = 800;
constexpr LONG SCREEN_HEIGHT = 600;

// Serves for nodes of the task rings, the child lists and the draw ring alike.
CTaskInfo* TaskOf(const CChain* node)
{
    return CTaskInfo::FromNode(node);
}

void RemoveDrawNodes(CTaskInfo* task)
{
    task->DrawNode().Unlink();
    const CChain& children = task->ChildList();
    for (CChain* node = children.Next(); node != &children; node = node->Next())
        RemoveDrawNodes(TaskOf(node));
}

template <class Function>
void ForEachDescendant(CTaskInfo* task, Function&& function)
{
    const CChain& children = task->ChildList();
    for (CChain* node = children.Next(); node != &children; node = node->Next()) {
        function(TaskOf(node));
        ForEachDescendant(TaskOf(node), function);
    }
}

// Every task below the given one, each after its own descendants, then the task itself.
HRESULT NotifyPostOrder(CTaskInfo* task, UINT message, LPARAM parameter)
{
    const CChain& children = task->ChildList();
    for (CChain* node = children.Next(); node != &children;) {
        CTaskInfo* const child = TaskOf(node);
        node = node->Next();
        const HRESULT hr = NotifyPostOrder(child, message, parameter);
        if (hr < 0)
            return hr;
    }
    const int answer = task->Notify(message, parameter);
    if (answer < 0)
        return ReportErrorHResult(SRC_LOC, answer);
    return S_OK;
}

// The task, then its descendants in pre-order.
bool CallDeviceFunctions(CTaskInfo* task, bool (CTaskInfo::*function)())
{
    // Reported where it fails; the callers further up only pass the false on, so one failure gives
    // one report from this function.
    if (!(task->*function)())
        return ReportError(SRC_LOC, false);
    const CChain& children = task->ChildList();
    for (CChain* node = children.Next(); node != &children; node = node->Next()) {
        if (!CallDeviceFunctions(TaskOf(node), function))
            return false;
    }
    return true;
}

}  // namespace

CTaskController::~CTaskController()
{
    ReleaseAll();
}

// Drops whatever an earlier Init built, so it can be called again. m_baseRoot remembers this first
// root while others run above it, because saving is addressed to it. A mosaic area that cannot be
// created is reported but does not fail the call.
bool CTaskController::Init(GsUIF::CControl* control, CGraphics* graphics)
{
    ReleaseAll();
    CTaskInfo* const root = new (std::nothrow) CTaskInfo;
    if (!root)
        return ReportError(SRC_LOC, false);
    root->SetName("DefaultRootTask");
    m_root = root;
    m_baseRoot = root;
    if (m_frameMosaicArea.Create(FRAME_MOSAIC_AREAS, SCREEN_WIDTH, SCREEN_HEIGHT) != 0)
        ReportError(SRC_LOC);
    root->Activate();
    root->SetMvPrio(0);
    root->SetReleaseFunc(ClearTaskWork);
    m_control = control;
    m_graphics = graphics;
    return true;
}

// The order matters. Ended tasks are released only after both draw passes, and the root changes
// only once nothing is walking the rings. False means the frame loop cannot go on, either after an
// error or because the base root has ended.
bool CTaskController::Run()
{
    if (!m_root) {
        SetExitErrorHr(SRC_LOC, E_OBJECT_MISSING);
        return false;
    }
    m_frameFlag = 0;
    if (m_control) {
        const GsUIF::ItemWheelInfo wheel{GetWheelNotches(), GetWheelScrollLines()};
        m_control->Update(&g_InputPlus, &wheel);
    }
    if (!MoveAll())
        return false;
    // Surface captures cost an extra drawing of the whole frame ahead of the ordinary one. A
    // surface capture requested during the ordinary pass stays listed until the next Run, whereas
    // a texture capture requested there is still copied in the same pass.
    if (!m_surfaceCaptures.empty()) {
        const HRESULT hr = DrawPass(TASK_DRAW_PASS_SURFACE_CAPTURE, nullptr, &m_surfaceCaptures);
        m_surfaceCaptures.clear();
        if (hr < 0) {
            SetExitErrorHr(SRC_LOC, hr);
            return false;
        }
    }
    HRESULT hr = DrawPass(TASK_DRAW_PASS_ORDINARY, &m_textureCaptures, nullptr);
    m_textureCaptures.clear();
    if (hr < 0) {
        SetExitErrorHr(SRC_LOC, hr);
        return false;
    }
    hr = FlushTaskTempReleases(m_graphics);
    if (hr < 0) {
        SetExitErrorHr(SRC_LOC, hr);
        return false;
    }
    if (!ReleaseEnded()) {
        SetExitErrorHr(SRC_LOC, E_FAIL);
        return false;
    }
    if (!PopRoot())
        return false;
    // Comes after PopRoot, so when a root ends with a successor pending, the roots below are first
    // restored and the successor is then pushed on top of them in the same frame.
    PushPendingRoot();
    // Visit skips tasks that carry this flag, so a task added during a frame is first moved in the
    // next one. Clearing it any earlier would let the walk reach a task made moments before.
    ClearNewFlags(m_root);
    return true;
}

bool CTaskController::AddTask(CTaskInfo* parent, CTaskInfo* task)
{
    // Refuses the current root and any parent that lies below the task itself, which would close a
    // loop. With B a child of A, adding A under B walks from B up to A and stops there.
    bool refused = !task || !m_root || task == m_root;
    for (const CTaskInfo* ancestor = parent; !refused && ancestor; ancestor = ancestor->Parent())
        refused = ancestor == task;
    if (refused)
        return ReportError(SRC_LOC, false);
    // The task leaves its old place first, so this also serves to move a task to another parent.
    // Without a parent it becomes a top-level task beside the root, not a child of it.
    task->DrawNode().Unlink();
    task->LeaveParent();
    task->SetFlags(task->Flags() | TASK_FLAG_ACTIVE);
    task->Notify(TASK_NOTIFY_ACTIVE, 1);
    task->SetFlags(task->Flags() | TASK_FLAG_NEW);
    if (!parent)
        m_root->InsertSorted(task);
    else if (!parent->AddChild(task))
        return false;
    if (task->HasDrawFunc())
        m_root->DrawNode().InsertSorted(&task->DrawNode());
    return true;
}

bool CTaskController::SetDrPrio(CTaskInfo* task, DWORD priority)
{
    // A task whose draw node is in no ring, such as one suspended under another root, gets false
    // and keeps its old priority.
    if (!task || !m_root || !task->IsActive() || !task->DrawNode().IsLinked())
        return false;
    task->SetDrPrio(priority);
    m_root->DrawNode().InsertSorted(&task->DrawNode());
    return true;
}

// There is one slot. The replaced task is handed back unreleased and becomes the caller's to deal
// with; nullptr empties the slot.
CTaskInfo* CTaskController::SetPendingRoot(CTaskInfo* task)
{
    CTaskInfo* const previous = m_pendingRoot;
    m_pendingRoot = task;
    return previous;
}

// Goes to the base root even while a modal root is running. Answers that are not negative are
// passed through to the caller unchanged.
HRESULT CTaskController::WriteSaveData(IRWFile* file)
{
    if (!file)
        return ReportErrorHResult(SRC_LOC, E_INVALIDARG);
    if (!m_baseRoot)
        return ReportErrorHResult(SRC_LOC, E_OBJECT_MISSING);
    TaskRequest request{nullptr, 0, file};
    const int answer = m_baseRoot->Notify(TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&request));
    if (answer < 0)
        return ReportErrorHResult(SRC_LOC, answer);
    return answer;
}

HRESULT CTaskController::Broadcast(UINT message, LPARAM parameter)
{
    if (!m_root)
        return S_FALSE;
    // Starts with the running root and its children, goes on to the other top-level tasks and then
    // to the suspended trees. Null entries in the stack are separators between pushes.
    HRESULT hr = NotifyPostOrder(m_root, message, parameter);
    for (CChain* node = m_root->Next(); hr >= 0 && node != m_root;) {
        CTaskInfo* const task = TaskOf(node);
        node = node->Next();
        hr = NotifyPostOrder(task, message, parameter);
    }
    for (size_t i = 0; hr >= 0 && i < m_rootStack.size(); ++i) {
        if (m_rootStack[i])
            hr = NotifyPostOrder(m_rootStack[i], message, parameter);
    }
    return hr < 0 ? hr : S_OK;
}

bool CTaskController::BroadcastDeviceLost()
{
    return BroadcastDeviceChange(&CTaskInfo::OnDeviceLost);
}

bool CTaskController::BroadcastDeviceReset()
{
    return BroadcastDeviceChange(&CTaskInfo::OnDeviceReset);
}

// Each task once: the running tree, the pending root alone, then the suspended trees.
bool CTaskController::BroadcastDeviceChange(bool (CTaskInfo::*function)())
{
    if (m_root) {
        if (!CallDeviceFunctions(m_root, function))
            return false;
        for (CChain* node = m_root->Next(); node != m_root; node = node->Next()) {
            if (!CallDeviceFunctions(TaskOf(node), function))
                return false;
        }
    }
    if (m_pendingRoot && !(m_pendingRoot->*function)())
        return ReportError(SRC_LOC, false);
    for (CTaskInfo* const task : m_rootStack) {
        if (task && !CallDeviceFunctions(task, function))
            return false;
    }
    return true;
}

HRESULT CTaskController::AddTextureCapture(CSTexture* texture, CEsMosaicArea* mosaic)
{
    return AddCapture(m_textureCaptures, texture, mosaic);
}

HRESULT CTaskController::AddSurfaceCapture(CSSurface* surface, CEsMosaicArea* mosaic)
{
    return AddCapture(m_surfaceCaptures, surface, mosaic);
}

template <class T>
HRESULT CTaskController::AddCapture(std::vector<Capture<T>>& captures, T* object, CEsMosaicArea* mosaic)
{
    if (!object)
        return ReportErrorHResult(SRC_LOC, E_INVALIDARG);
    // An object is listed once. A second request for it succeeds, but the mosaic area given with
    // the first one stays.
    const auto listed = [object](const Capture<T>& capture) { return capture.object == object; };
    if (std::none_of(captures.begin(), captures.end(), listed))
        captures.push_back({object, mosaic});
    return S_OK;
}

HRESULT CTaskController::RemoveTextureCapture(CSTexture* texture)
{
    const auto listed = [texture](const Capture<CSTexture>& capture) { return capture.object == texture; };
    const auto found = std::find_if(m_textureCaptures.begin(), m_textureCaptures.end(), listed);
    if (!texture || found == m_textureCaptures.end())
        return S_FALSE;
    m_textureCaptures.erase(found);
    return S_OK;
}

bool CTaskController::IsRegistered(const CTaskInfo* task) const
{
    return task == m_root || task == m_pendingRoot || task == m_baseRoot || task->Parent() || task->IsLinked() ||
           task->DrawNode().IsLinked() || std::find(m_rootStack.begin(), m_rootStack.end(), task) != m_rootStack.end();
}

bool CTaskController::MoveAll()
{
    UINT topIndex = 0;
    if (!Visit(m_root, topIndex))
        return false;
    for (CChain* node = m_root->Next(); node != m_root;) {
        CTaskInfo* const task = TaskOf(node);
        node = node->Next();
        if (!Visit(task, ++topIndex))
            return false;
    }
    return true;
}

// An ended task has its children ended before they are visited, so the end travels down the whole
// subtree in one walk. The root is left out because its draw node heads the draw ring; unlinking
// it would cut off the nodes of all other tasks.
bool CTaskController::Visit(CTaskInfo* task, UINT topIndex)
{
    if (!task->IsNew() && !task->IsPaused() && task->IsActive() && !MoveTask(task, topIndex))
        return false;
    if (!task->IsActive() && task != m_root) {
        task->DrawNode().Unlink();
        task->DetachOwner();
        // The next node is taken first: an ended child's notification may move it elsewhere.
        const CChain& children = task->ChildList();
        for (CChain *node = children.Next(), *next = node->Next(); node != &children;
             node = next, next = node->Next()) {
            if (TaskOf(node)->IsActive())
                TaskOf(node)->End();
        }
    }
    const CChain& children = task->ChildList();
    for (CChain *node = children.Next(), *next = node->Next(); node != &children; node = next, next = node->Next()) {
        if (!Visit(TaskOf(node), topIndex))
            return false;
    }
    return true;
}

// Calls the move function again for as long as it answers TaskRepeat and the task is still active
// and not paused. The count starts afresh at each visit, and the 3000th repeat in a row is treated
// as an endless loop and stops the game. TaskEnd makes the whole move step fail, and Run with it.
bool CTaskController::MoveTask(CTaskInfo* task, UINT topIndex)
{
    for (UINT count = 0;;) {
        int result = TaskError;
        if (!task->Function()) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "null ptr : Name=\"%s\", MvPrio=%u, DrPrio=%u", task->NameText(),
                          task->MvPrio(), task->DrPrio());
            SetExitErrorHr(SRC_LOC, E_FAIL);
        } else {
            task->CallTaskFunction(&result, task);
        }
        const bool repeatable = task->IsActive() && !task->IsPaused();
        switch (result) {
        case TaskContinue:
            return true;
        case TaskRepeat:
            if (++count >= REPEAT_LIMIT) {
                ReportMessage(SRC_LOC, REPORT_ERROR,
                              "過剰な繰り返し実行が発生しました。\nCount=%u\nName=\"%s\"\nContinue=%u\n", topIndex,
                              task->NameText(), count);
                SetExitError(SRC_LOC, EXIT_ERROR_GENERAL, EXIT_ERROR_TYPE_NONE, 0);
                return false;
            }
            if (!repeatable)
                return true;
            break;
        case TaskEnd:
            return false;
        default:
            SetExitError(SRC_LOC, EXIT_ERROR_TASK_CODE, EXIT_ERROR_TYPE_NONE, 0);
            return false;
        }
    }
}

// Draws all tasks, then copies the captures from the finished frame. If the device was lost and
// could be restored, the frame is drawn and copied again from the start. If it is still lost, the
// pass ends without an error.
HRESULT CTaskController::DrawPass(UINT mode, const TextureCaptures* textures, const SurfaceCaptures* surfaces)
{
    if (mode >= 4)
        return ReportErrorHResult(SRC_LOC, E_INVALIDARG);
    m_drawPassMode = mode;
    HRESULT hr = S_OK;
    for (;;) {
        m_frameMosaicArea.Clear();
        if (!DrawTasks()) {
            hr = ReportError(SRC_LOC, E_FAIL);
            break;
        }
        if (textures)
            CopyCaptures(*textures, CopyFrameToTexture);
        if (surfaces)
            CopyCaptures(*surfaces, CopyFrameToSurface);
        if (TestTaskDevice(m_graphics) >= 0) {
            m_lostDeviceTries = 0;
            break;
        }
        // A lost device: one recovery try per pass. While it stays lost the
        // pass ends and the main loop's per-frame test takes over.
        bool restored = false;
        hr = RestoreTaskDevice(m_graphics, &restored);
        if (hr < 0) {
            ReportErrorHResult(SRC_LOC, hr);
            break;
        }
        if (!restored) {
            if (++m_lostDeviceTries >= LOST_DEVICE_TRY_LIMIT) {
                ReportMessage(SRC_LOC, REPORT_ERROR, "復旧の試行回数が規定値を超えました。");
                m_lostDeviceTries = 0;
            }
            break;
        }
        m_lostDeviceTries = 0;
    }
    m_drawPassMode = TASK_DRAW_PASS_ORDINARY;
    return hr;
}

bool CTaskController::DrawTasks()
{
    if (!PrepareTaskDrawing(m_graphics))
        return ReportError(SRC_LOC, false);
    CChain& ring = m_root->DrawNode();
    for (CChain* node = ring.Next(); node != &ring;) {
        CTaskInfo* const task = TaskOf(node);
        // Read ahead because a draw function may take its own task out of the ring.
        node = node->Next();
        if (!task->IsVisible() || task->IsPaused())
            continue;
        if (task->Draw() != TaskContinue) {
            SetExitError(SRC_LOC, EXIT_ERROR_TASK_CODE, EXIT_ERROR_TYPE_NONE, 0);
            return false;
        }
    }
    return true;
}

// A copy error is reported and ends the list.
template <class T>
void CTaskController::CopyCaptures(const std::vector<Capture<T>>& captures, HRESULT (*copy)(CGraphics*, T*))
{
    // An error here does not fail the pass. The captures after it are left uncopied and are still
    // dropped from the list by Run.
    for (const Capture<T>& capture : captures) {
        const HRESULT hr = copy(m_graphics, capture.object);
        if (hr < 0) {
            ReportErrorHResult(SRC_LOC, hr);
            return;
        }
        if (capture.mosaic)
            capture.mosaic->CopyFrom(&m_frameMosaicArea, nullptr);
    }
}

bool CTaskController::ReleaseEnded()
{
    bool released = true;
    const CChain& children = m_root->ChildList();
    for (CChain* node = children.Next(); node != &children;) {
        CTaskInfo* const child = TaskOf(node);
        node = node->Next();
        // When the root has ended, all its children go, active or not. The root itself and the
        // active top-level tasks are left for PopRoot, which may keep some of them. The results
        // are joined with &=, so one failure does not keep the others from being released.
        if (!m_root->IsActive() || !child->IsActive())
            released &= ReleaseSubtree(child);
        else
            released &= ReleaseInactiveDescendants(child);
    }
    for (CChain* node = m_root->Next(); node != m_root;) {
        CTaskInfo* const task = TaskOf(node);
        node = node->Next();
        released &= ReleaseInactiveDescendants(task);
        if (!task->IsActive())
            released &= ReleaseSubtree(task);
    }
    return released;
}

bool CTaskController::ReleaseInactiveDescendants(CTaskInfo* task)
{
    bool released = true;
    const CChain& children = task->ChildList();
    for (CChain* node = children.Next(); node != &children;) {
        CTaskInfo* const child = TaskOf(node);
        node = node->Next();
        released &= child->IsActive() ? ReleaseInactiveDescendants(child) : ReleaseSubtree(child);
    }
    return released;
}

// Children go first, so that a parent still hears of each child and its work
// outlives the owner slots that its children clear.
bool CTaskController::ReleaseSubtree(CTaskInfo* task)
{
    bool released = true;
    const CChain& children = task->ChildList();
    while (children.Next() != &children)
        released &= ReleaseSubtree(TaskOf(children.Next()));
    // The release stands on the left of && so that the task is deleted even if one of its children
    // failed.
    return InrTaskRelease(task) && released;
}

// Clears the controller's own pointers to the task before it is deleted. The release function runs
// while the task is still linked to its parent and is expected to leave no work behind.
bool CTaskController::InrTaskRelease(CTaskInfo* task)
{
    if (task == m_baseRoot)
        m_baseRoot = nullptr;
    if (task == m_pendingRoot)
        m_pendingRoot = nullptr;
    task->DrawNode().Unlink();
    const int code = task->CallReleaseFunc();
    task->LeaveParent();
    if (task->Work()) {
        DebugMessageBox(SRC_LOC, nullptr, MB_OK, nullptr,
                        "タスクワークが開放されていないようです。 : Addr=%08x Name=\"%s\" Work=%08x\n",
                        AddressText(task), task->NameText(), AddressText(task->Work()));
    }
    delete task;
    return code == TaskContinue;
}

// The root goes last because it heads the ring that the first loop empties. InrTaskRelease resets
// m_baseRoot and m_pendingRoot on the way.
void CTaskController::ReleaseAll()
{
    if (m_root) {
        while (m_root->Next() != m_root)
            ReleaseSubtree(TaskOf(m_root->Next()));
    }
    for (CTaskInfo* const task : m_rootStack) {
        if (task)
            ReleaseSubtree(task);
    }
    m_rootStack.clear();
    m_depth = 0;
    if (m_pendingRoot)
        ReleaseSubtree(m_pendingRoot);
    if (m_root)
        ReleaseSubtree(m_root);
    m_root = nullptr;
    m_textureCaptures.clear();
    m_surfaceCaptures.clear();
}

// Undoes one PushPendingRoot once the current root has ended. At depth 0 there is nothing to
// return to, so the answer is false and the ended root stays for ReleaseAll. Persistent tasks are
// set aside before the root is deleted and join the restored one; the other top-level tasks go
// with it.
bool CTaskController::PopRoot()
{
    if (m_root->IsActive())
        return true;
    if (m_depth == 0)
        return false;
    if (m_control)
        m_control->PopGroup();
    std::vector<CTaskInfo*> kept;
    while (m_root->Next() != m_root) {
        CTaskInfo* const task = TaskOf(m_root->Next());
        if (task->Flags() & TASK_FLAG_PERSISTENT) {
            SuspendTopLevel(task);
            kept.push_back(task);
        } else {
            ReleaseSubtree(task);
        }
    }
    ReleaseSubtree(m_root);
    m_root = m_rootStack.back();
    m_rootStack.pop_back();
    AddDescendantDrawNodes(m_root);
    // The suspended tasks come back in their old ring order, so equal MvPrios keep it.
    const auto separator = std::find(m_rootStack.rbegin(), m_rootStack.rend(), nullptr).base() - 1;
    // The separator is the last null in the stack, so only the tasks of the latest push are taken.
    // With null, A, null, B, C the search gives index 2, B and C are resumed, and null and A stay
    // for the pop after this one.
    for (auto entry = separator + 1; entry != m_rootStack.end(); ++entry) {
        if ((*entry)->IsActive())
            ResumeTopLevel(*entry);
        else
            ReleaseSubtree(*entry);
    }
    m_rootStack.erase(separator, m_rootStack.end());
    for (CTaskInfo* const task : kept) {
        AddTask(nullptr, task);
        AddDescendantDrawNodes(task);
    }
    --m_depth;
    g_FrameTimer.discardNextStep = true;
    return true;
}

// Suspends the running tree and makes the pending task the root. With top-level tasks A, P and B
// under root R, where P is persistent, the stack gains null, A, B, R, and P moves on to the new
// root. PopRoot depends on this layout: R on top, the null at the bottom.
void CTaskController::PushPendingRoot()
{
    if (!m_pendingRoot)
        return;
    CTaskInfo* const root = m_pendingRoot;
    m_pendingRoot = nullptr;
    root->DrawNode().Unlink();
    root->LeaveParent();
    root->SetMvPrio(0);
    root->SetDrPrio(0);
    m_rootStack.push_back(nullptr);
    std::vector<CTaskInfo*> kept;
    while (m_root->Next() != m_root) {
        CTaskInfo* const task = TaskOf(m_root->Next());
        SuspendTopLevel(task);
        if (task->Flags() & TASK_FLAG_PERSISTENT)
            kept.push_back(task);
        else
            m_rootStack.push_back(task);
    }
    // Top-level tasks lost their draw nodes in SuspendTopLevel, and this does the same for the
    // root's own descendants. The draw ring of the old root is then empty and can be filled again
    // when it returns.
    ForEachDescendant(m_root, [](CTaskInfo* task) { task->DrawNode().Unlink(); });
    m_rootStack.push_back(m_root);
    m_root = root;
    m_root->Activate();
    AddDescendantDrawNodes(m_root);
    for (CTaskInfo* const task : kept) {
        AddTask(nullptr, task);
        AddDescendantDrawNodes(task);
    }
    if (m_control)
        m_control->PushGroup();
    ++m_depth;
    g_FrameTimer.discardNextStep = true;
}

// Out of both rings with all its descendants.
void CTaskController::SuspendTopLevel(CTaskInfo* task)
{
    task->LeaveParent();
    RemoveDrawNodes(task);
}

// Unlike AddTask it leaves the flags alone and sends no TASK_NOTIFY_ACTIVE, so a suspended task
// carries on where it stopped. Persistent tasks go through AddTask and do get the notification.
void CTaskController::ResumeTopLevel(CTaskInfo* task)
{
    m_root->InsertSorted(task);
    if (task->HasDrawFunc())
        m_root->DrawNode().InsertSorted(&task->DrawNode());
    AddDescendantDrawNodes(task);
}

// Rebuilds the draw ring from the tree, since suspending a task unlinks the draw nodes of its
// whole subtree. The given task itself is not included; callers link it separately where needed.
void CTaskController::AddDescendantDrawNodes(CTaskInfo* task)
{
    CChain& ring = m_root->DrawNode();
    ForEachDescendant(task, [&ring](CTaskInfo* descendant) {
        if (descendant->HasDrawFunc())
            ring.InsertSorted(&descendant->DrawNode());
    });
}

// Covers the root, the top-level tasks and everything below them. It runs after a root change, so
// tasks that AddTask has just flagged there can move in the next frame.
void CTaskController::ClearNewFlags(CTaskInfo* root)
{
    const auto clear = [](CTaskInfo* task) { task->SetFlags(task->Flags() & ~TASK_FLAG_NEW); };
    clear(root);
    ForEachDescendant(root, clear);
    for (CChain* node = root->Next(); node != root; node = node->Next()) {
        clear(TaskOf(node));
        ForEachDescendant(TaskOf(node), clear);
    }
}
