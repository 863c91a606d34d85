#pragma once
// The staff roll between scenes, a placeholder in this edition: a modal
// interlude whose screen draws nothing of its own and ends on the first input
// action pressed while it runs; then the suspended tree resumes.

#include "Common/TaskSystem/TaskWork.h"
#include "Platform/Win32Types.h"

class CTaskInfo;

// The work of the interlude, the modal root.
class CTWork_StaffRoleInter : public ITaskWork {
public:
    // Ends the screen when it still runs.
    ~CTWork_StaffRoleInter() override;

    CTaskInfo* screen = nullptr;
    DWORD kind = 0;
};

// The work of the screen under the interlude.
class CTWork_StaffRole : public ITaskWork {};

// The interlude as the pending root; 0x80040200 while another root is pending.
HRESULT TMakeStaffRoleInter(DWORD kind);
// The screen, shown, under the parent. The placeholder does not use the kind.
HRESULT TMakeStaffRole(CTaskInfo** slot, CTaskInfo* parent, DWORD kind);
