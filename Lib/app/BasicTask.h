#pragma once
// One list node of the task tree: a CChain with the task function the node
// runs and the follow-up function that a chain of steps moves on to.

#include "Lib/app/Chain.h"

class CTaskInfo;

// The control codes a task function answers.
constexpr int TaskContinue = 0;  // done for this frame
constexpr int TaskEnd = 1;       // stop the frame and end the program without an error message
constexpr int TaskRepeat = 2;    // run the same function again at once
constexpr int TaskError = -1;    // fatal; any code other than 0, 1 and 2 acts alike

// Stores a control code through `result` and returns `result`.
using TaskFunction = int* (*)(int* result, CTaskInfo* task);

class CBasicTask : public CChain {
public:
    CBasicTask() = default;
    ~CBasicTask() override = default;

    // Runs the current function on `task`, or on the task the node belongs
    // to when none is given. Without a function it logs and yields an error code.
    virtual int* CallTaskFunction(int* result, CTaskInfo* task);

    TaskFunction Function() const { return m_function; }
    TaskFunction FollowUp() const { return m_followUp; }
    // A null function installs the stored follow-up; the follow-up is replaced in any case.
    void SetFunctions(TaskFunction function, TaskFunction followUp);

private:
    TaskFunction m_function = nullptr;
    TaskFunction m_followUp = nullptr;
};
