#pragma once
// The bases of the character menu screens' works: a state word, and for the
// screens the manager they run under.

#include "Common/TaskSystem/TaskWork.h"

class CExclScreenManager;

class CExclScreenWork : public ITaskWork {
public:
    int state = 0;
};

class CExclScreenTaskWork : public CExclScreenWork {
public:
    CExclScreenManager* manager = nullptr;
};
