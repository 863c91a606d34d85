#pragma once
// The load screen's request. The screen itself is not built yet: the request
// makes the modal root that stands for it, and that root answers in its first
// frame with what the installed answer gives, or with no slot when none is
// installed, so that nobody is left in front of an empty screen.

#include <functional>

#include "Common/TaskSystem/TaskWork.h"
#include "Platform/Win32Types.h"

class CTaskInfo;

// Given whether a mouse action opened the screen, the slot the player loads
// (1..50, 0 for the beginning) or -1 for none.
using LoadScreenAnswer = std::function<int(bool openedByMouse)>;
// Empty restores the answer of no slot.
void SetLoadScreenAnswer(LoadScreenAnswer answer);

class CTWork_SaveLoadInter : public ITaskWork {
public:
    int* result = nullptr;
    bool openedByMouse = false;
};

// The screen as the pending root, the result set to -1 until it answers;
// E_INVALIDARG for a null result, 0x80040200 while another root is pending.
HRESULT TMakeLoadInter(CTaskInfo** slot, int* result, bool openedByMouse);
