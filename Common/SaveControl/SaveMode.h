#pragma once
// The save/load screen's requests and the save thumbnails. The screen is a
// modal root over the frame captured before it opened (its work is in
// SaveModeWork.h); the save screen also keeps a capture of the game's frame
// from which the thumbnails of the slot it writes are made.

#include "Platform/Win32Types.h"

class CSSurface;
class CTaskInfo;

// The next drawn frame is copied into the capture surface with the frame's mosaic areas.
HRESULT RequestSaveScreenCapture();
// The 400x300 thumbnail from the capture in mosaic blocks of 10, then the
// 100x75 one from it in blocks of 6. 0x80040203 without a capture.
HRESULT MakeSaveThumbnails();
// The capture surface and the thumbnails give up their pictures (the save screen has closed).
void ReleaseSaveScreenCapture();
CSSurface& GetSmallSaveThumbnail();
CSSurface& GetLargeSaveThumbnail();

// The save screen as the pending root, once the background capture (and with
// `capture` the thumbnail capture) has been requested: a failed request pushes
// nothing. 0x80040200 while another root is pending.
HRESULT TMakeSaveInter(CTaskInfo** slot, bool openedByMouse, bool capture);

// The load screen the same way; the result becomes -1 and then the slot
// loaded (1..50), 0 for the beginning, or stays -1 when the player backs out.
// E_INVALIDARG for a null result, 0x80040200 while another root is pending.
HRESULT TMakeLoadInter(CTaskInfo** slot, int* result, bool openedByMouse);
