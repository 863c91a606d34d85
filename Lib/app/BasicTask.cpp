/*
 * Runs a list node's current task function and lets the node step on to its stored follow-up.
 */
#include "Lib/app/BasicTask.h"

#include "Lib/app/Report.h"

int* CBasicTask::CallTaskFunction(int* result, CTaskInfo* task)
{
    if (!m_function) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "null ptr : prio=0x%08x", Key());
        *result = TaskError;
        return result;
    }
    return m_function(result, task ? task : static_cast<CTaskInfo*>(User()));
}

void CBasicTask::SetFunctions(TaskFunction function, TaskFunction followUp)
{
    // The old follow-up is read here before the next line overwrites it.
    m_function = function ? function : m_followUp;
    m_followUp = followUp;
}
