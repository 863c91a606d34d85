#pragma once
// The save and load screens' requests. The screens themselves are not built
// yet: a request makes the modal root that stands for its screen, and that
// root closes in its first frame, the load screen answering with what the
// installed answer gives, or with no slot when none is installed, so that
// nobody is left in front of an empty screen.

#include <functional>

#include "Common/DirectGraphics/Surface.h"
#include "Common/TaskSystem/TaskWork.h"
#include "Platform/Win32Types.h"

class CTaskInfo;

// Given whether a mouse action opened the screen, the slot the player loads
// (1..50, 0 for the beginning) or -1 for none.
using LoadScreenAnswer = std::function<int(bool openedByMouse)>;
// Empty restores the answer of no slot.
void SetLoadScreenAnswer(LoadScreenAnswer answer);

// Given whether a mouse action opened the screen, what the player does in the save screen.
using SaveScreenAnswer = std::function<void(bool openedByMouse)>;
void SetSaveScreenAnswer(SaveScreenAnswer answer);

class CTWork_SaveLoadInter : public ITaskWork {
public:
    int* result = nullptr;  // null for the save screen
    bool openedByMouse = false;
};

// The next drawn frame is copied into the capture surface, the frame the slot thumbnails show.
HRESULT RequestSaveScreenCapture();
// Without a surface until a capture is requested, and again once the save screen has closed.
const CSSurface& GetSaveScreenCapture();

// The save screen as the pending root; with `capture` it requests the capture
// itself. 0x80040200 while another root is pending.
HRESULT TMakeSaveInter(CTaskInfo** slot, bool openedByMouse, bool capture);

// The screen as the pending root, the result set to -1 until it answers;
// E_INVALIDARG for a null result, 0x80040200 while another root is pending.
HRESULT TMakeLoadInter(CTaskInfo** slot, int* result, bool openedByMouse);
