/*
 * Keeps one task's place in the tree, its flags and its callbacks. The move node, the draw node
 * and the child-list head all carry the task as their user, so a node met in any ring leads back
 * to it. Flag changes are stored first and then notified, to the task itself and after it to its
 * parent. Default callbacks replace null ones, so notifications and device calls need no null
 * test.
 */
#include "Common/TaskSystem/TaskInfo.h"

#include <cstring>

#include "Lib/app/Report.h"

namespace {

bool DefaultDeviceFunction(CTaskInfo*)
{
    return true;
}

int DefaultNotifyFunction(CTaskInfo*, UINT, LPARAM)
{
    return 0;
}

LPARAM AsParameter(CTaskInfo* task)
{
    return reinterpret_cast<LPARAM>(task);
}

}  // namespace

CTaskInfo::CTaskInfo()
    : m_deviceLost(DefaultDeviceFunction), m_deviceReset(DefaultDeviceFunction), m_notify(DefaultNotifyFunction)
{
    SetUser(this);
    m_drawNode.SetUser(this);
    m_children.SetUser(this);
}

CTaskInfo::~CTaskInfo()
{
    DetachOwner();
    // LeaveParent unlinks the first child, so Next moves on each turn and the loop ends with an
    // empty list.
    while (m_children.Next() != &m_children)
        FromNode(m_children.Next())->LeaveParent();
    m_drawNode.Unlink();
    Unlink();
}

void CTaskInfo::SetName(const char* name)
{
    if (!name) {
        m_name.reset();
        return;
    }
    const size_t size = std::strlen(name) + 1;
    // The copy is complete before the old name goes, so the argument may be the task's current
    // name.
    auto copy = std::make_unique<char[]>(size);
    std::memcpy(copy.get(), name, size);
    m_name = std::move(copy);
}

bool CTaskInfo::AddChild(CTaskInfo* task)
{
    bool refused = !task || task->m_parent;
    // Starting at this task also refuses a task as its own child; a cycle would make upward walks
    // endless.
    for (const CTaskInfo* ancestor = this; !refused && ancestor; ancestor = ancestor->m_parent)
        refused = ancestor == task;
    if (refused)
        return ReportError(SRC_LOC, false);
    m_children.LinkNode(task, TRUE);
    task->m_parent = this;
    return true;
}

void CTaskInfo::LeaveParent()
{
    Unlink();
    m_parent = nullptr;
}

int CTaskInfo::Draw()
{
    int result = TaskContinue;
    m_drawNode.CallTaskFunction(&result, this);
    return result;
}

int CTaskInfo::CallReleaseFunc()
{
    NotifyParent(TASK_NOTIFY_CHILD_RELEASED, AsParameter(this));
    const TaskFunction release = m_release;
    // Cleared before the call, so a release that gets back here cannot run twice; a later call
    // logs the null and answers TaskContinue.
    m_release = nullptr;
    if (!release) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "null ptr : Name=\"%s\", MvPrio=%u, DrPrio=%u", NameText(), MvPrio(),
                      DrPrio());
        return TaskContinue;
    }
    int result = TaskContinue;
    release(&result, this);
    return result;
}

void CTaskInfo::SetDeviceLostFunc(TaskDeviceFunction function)
{
    m_deviceLost = function ? function : DefaultDeviceFunction;
}

void CTaskInfo::SetDeviceResetFunc(TaskDeviceFunction function)
{
    m_deviceReset = function ? function : DefaultDeviceFunction;
}

void CTaskInfo::SetNotifyFunc(TaskNotifyFunction function)
{
    m_notify = function ? function : DefaultNotifyFunction;
}

int CTaskInfo::NotifyParent(UINT message, LPARAM parameter)
{
    return m_parent ? m_parent->Notify(message, parameter) : 0;
}

void CTaskInfo::Activate()
{
    SetFlags(Flags() | TASK_FLAG_ACTIVE);
    Notify(TASK_NOTIFY_ACTIVE, 1);
    NotifyParent(TASK_NOTIFY_CHILD_ACTIVE, AsParameter(this));
}

void CTaskInfo::End()
{
    SetFlags(0);
    Notify(TASK_NOTIFY_ACTIVE, 0);
    NotifyParent(TASK_NOTIFY_CHILD_ACTIVE, AsParameter(this));
}

void CTaskInfo::Show()
{
    SetFlags(Flags() | TASK_FLAG_ACTIVE | TASK_FLAG_VISIBLE);
    Notify(TASK_NOTIFY_VISIBLE, 1);
    NotifyParent(TASK_NOTIFY_CHILD_VISIBLE, AsParameter(this));
}

void CTaskInfo::Hide()
{
    SetFlags(Flags() & ~TASK_FLAG_VISIBLE);
    Notify(TASK_NOTIFY_VISIBLE, 0);
    NotifyParent(TASK_NOTIFY_CHILD_VISIBLE, AsParameter(this));
}

void CTaskInfo::DetachOwner()
{
    // The owner may have put another task in the variable since; that one stays.
    if (m_ownerSlot && *m_ownerSlot == this)
        *m_ownerSlot = nullptr;
    m_ownerSlot = nullptr;
}
