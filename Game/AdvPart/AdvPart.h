#pragma once
// The adventure part on the root task: it creates the adventure task, hands
// the root task to the next part when the adventure asks to leave, and
// answers the slot save's request for the adventure's state.

#include "Common/TaskSystem/TaskWork.h"
#include "Lib/app/BasicTask.h"
#include "Platform/Win32Types.h"

class CTaskInfo;
class IRWFile;

// Requests of the adventure task to the entry task (a TaskRequest; the
// restart's slot number is its argument).
constexpr DWORD ADV_PART_RESTART = 0;
constexpr DWORD ADV_PART_TITLE = 1;

class CTWork_AdvPart : public ITaskWork {
public:
    CTWork_AdvPart() = default;
    // Ends the adventure task and drops the back log's cached skin picture.
    ~CTWork_AdvPart() override;
    CTWork_AdvPart(const CTWork_AdvPart&) = delete;
    CTWork_AdvPart& operator=(const CTWork_AdvPart&) = delete;

    CTaskInfo* adventureTask = nullptr;
    // What the root task runs once the adventure part ends; null while it runs.
    TaskFunction nextMove = nullptr;
};

// The adventure part's first step on the root task.
int* TMakeAdvPart(int* result, CTaskInfo* task);
// Ends the adventure part and installs the next part's first step.
int* LeaveAdvPart(int* result, CTaskInfo* task);
int AdvPartNotify(CTaskInfo* task, UINT message, LPARAM parameter);
HRESULT GetAdvPartWork(CTaskInfo* task, CTWork_AdvPart** work);
// The adventure's blocks of a slot body.
HRESULT SaveAdventureState(CTaskInfo* adventureTask, IRWFile* file);
