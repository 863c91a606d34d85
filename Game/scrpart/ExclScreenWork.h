#pragma once
// The bases of the character menu screens' works: a state word, and for the
// screens the manager they run under.

#include "Common/TaskSystem/TaskWork.h"

class CExclScreenManager;
class CTaskInfo;

class CExclScreenWork : public ITaskWork {
public:
    int state = 0;
};

class CExclScreenTaskWork : public CExclScreenWork {
public:
    CExclScreenManager* manager = nullptr;
};

// A state function for the screens' helper tasks: ends the task once its work's state word is 5.
int* TExclScreenWork_EndWhenDone(int* result, CTaskInfo* task);
