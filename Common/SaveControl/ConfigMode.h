#pragma once
// The in-game configuration screen's request. The screen itself is not built
// yet: the request makes the modal root that stands for it, and that root
// closes in its first frame after the installed answer has run, so that
// nobody is left in front of an empty screen.

#include <functional>

#include "Platform/Win32Types.h"

class CTaskInfo;

// Given whether a mouse action opened the screen, what the player changes in it.
using ConfigScreenAnswer = std::function<void(bool openedByMouse)>;
void SetConfigScreenAnswer(ConfigScreenAnswer answer);

// The screen as the pending root; the byte tells whether a mouse action opened
// it (null counts as 0). 0x80040200 while another root is pending.
HRESULT TMakeConfigInter(const BYTE* openedByMouse);
