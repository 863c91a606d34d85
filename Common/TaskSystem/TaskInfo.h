#pragma once
// One task of the task tree: its move node (the CBasicTask base, keyed by
// MvPrio), its draw node (keyed by DrPrio), its children, flags, work and the
// functions the controller calls on it.

#include <memory>

#include "Lib/app/BasicTask.h"
#include "Lib/app/DebugHierarchy.h"
#include "Platform/Win32Types.h"

class ITaskWork;

constexpr DWORD TASK_FLAG_ACTIVE = 0x1;
constexpr DWORD TASK_FLAG_VISIBLE = 0x2;
constexpr DWORD TASK_FLAG_PAUSED = 0x4;  // skipped by both passes; its children still run
constexpr DWORD TASK_FLAG_PERSISTENT = 0x10;  // carried across root switches (sound tasks)
constexpr DWORD TASK_FLAG_NEW = 0x80000000;   // added during this frame, not run yet

enum TaskNotification : UINT {
    TASK_NOTIFY_ACTIVE = 1,            // parameter 1 activated, 0 deactivated
    TASK_NOTIFY_VISIBLE = 2,           // parameter 1 shown, 0 hidden
    TASK_NOTIFY_CHILD_RELEASED = 3,    // parameter the child
    TASK_NOTIFY_CHILD_ACTIVE = 4,      // parameter the child
    TASK_NOTIFY_CHILD_VISIBLE = 5,     // parameter the child
    TASK_NOTIFY_SHUTDOWN = 6,
    TASK_NOTIFY_SETTINGS_CHANGED = 7,
    TASK_NOTIFY_REQUEST = 13,          // parameter a TaskRequest
};

// The record of notification 13.
struct TaskRequest {
    CTaskInfo* task;  // the requesting task, or null
    DWORD kind;
    void* argument;
    LPARAM second = 0;  // the map works' second parameter
};

using TaskDeviceFunction = bool (*)(CTaskInfo* task);
using TaskNotifyFunction = int (*)(CTaskInfo* task, UINT message, LPARAM parameter);

class CTaskInfo : public CBasicTask, public virtual CDebugHierarchy {
public:
    CTaskInfo();
    // Clears the owner's variable (when still set), leaves every list and
    // orphans any children left (the controller releases them first).
    ~CTaskInfo() override;

    // The task a move, draw or child-list node belongs to.
    static CTaskInfo* FromNode(const CChain* node) { return static_cast<CTaskInfo*>(node->User()); }
    CBasicTask& DrawNode() { return m_drawNode; }
    const CBasicTask& DrawNode() const { return m_drawNode; }
    const CChain& ChildList() const { return m_children; }

    DWORD MvPrio() const { return Key(); }
    DWORD DrPrio() const { return m_drawNode.Key(); }
    // Set the keys only; a task in the tree is re-sorted by the controller.
    void SetMvPrio(DWORD priority) { SetKey(priority); }
    void SetDrPrio(DWORD priority) { m_drawNode.SetKey(priority); }

    // Null when unnamed; NameText gives "" then.
    const char* Name() const { return m_name.get(); }
    const char* NameText() const { return m_name ? m_name.get() : ""; }
    void SetName(const char* name);

    // The flags live in the key of the child-list head.
    DWORD Flags() const { return m_children.Key(); }
    void SetFlags(DWORD flags) { m_children.SetKey(flags); }
    bool IsActive() const { return (Flags() & TASK_FLAG_ACTIVE) != 0; }
    bool IsVisible() const { return (Flags() & TASK_FLAG_VISIBLE) != 0; }
    bool IsPaused() const { return (Flags() & TASK_FLAG_PAUSED) != 0; }
    bool IsNew() const { return (Flags() & TASK_FLAG_NEW) != 0; }

    CTaskInfo* Parent() const { return m_parent; }
    // Appends to the children; refused ("error") for null, a task that has a
    // parent, this task itself or one of its ancestors.
    bool AddChild(CTaskInfo* task);
    // Takes the move node out of its list and forgets the parent.
    void LeaveParent();

    void SetMoveFunc(TaskFunction function, TaskFunction followUp) { SetFunctions(function, followUp); }
    void SetDrawFunc(TaskFunction function, TaskFunction followUp) { m_drawNode.SetFunctions(function, followUp); }
    bool HasDrawFunc() const { return m_drawNode.Function() != nullptr; }
    // Runs the draw function; answers its control code.
    int Draw();

    void SetReleaseFunc(TaskFunction function) { m_release = function; }
    TaskFunction ReleaseFunc() const { return m_release; }
    // Notification 3 to the parent, then the release function once; answers its code.
    int CallReleaseFunc();

    ITaskWork* Work() const { return m_work; }
    void SetWork(ITaskWork* work) { m_work = work; }

    // Null restores the defaults (true, true, 0).
    void SetDeviceLostFunc(TaskDeviceFunction function);
    void SetDeviceResetFunc(TaskDeviceFunction function);
    void SetNotifyFunc(TaskNotifyFunction function);
    bool OnDeviceLost() { return m_deviceLost(this); }
    bool OnDeviceReset() { return m_deviceReset(this); }
    int Notify(UINT message, LPARAM parameter) { return m_notify(this, message, parameter); }
    // 0 without a parent.
    int NotifyParent(UINT message, LPARAM parameter);

    // Flag changes with their notifications to the task and its parent.
    void Activate();
    void End();  // clears every flag
    void Show();  // active and visible
    void Hide();

    // The owner's variable that points at this task, or null.
    void SetOwnerSlot(CTaskInfo** slot) { m_ownerSlot = slot; }
    CTaskInfo** OwnerSlot() const { return m_ownerSlot; }
    // Clears the owner's variable when it still points here and forgets it.
    void DetachOwner();

private:
    std::unique_ptr<char[]> m_name;
    CBasicTask m_drawNode;
    TaskFunction m_release = nullptr;
    CTaskInfo* m_parent = nullptr;
    CChain m_children;
    ITaskWork* m_work = nullptr;  // owned through the release function
    TaskDeviceFunction m_deviceLost;
    TaskDeviceFunction m_deviceReset;
    TaskNotifyFunction m_notify;
    CTaskInfo** m_ownerSlot = nullptr;
};
