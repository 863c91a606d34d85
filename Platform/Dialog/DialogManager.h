#pragma once
// The dialog window class inside the platform layer.

#include "Platform/Window/Window.h"

inline constexpr char kDialogClassName[] = "#32770";

void RegisterDialogClass();
bool IsDialogWindow(HWND window);

// The modal loop's turn between a person's actions: reads the thread's queue
// and dispatches what is there for windows, due timers among them, through
// the window layer's message calls.
void DispatchPostedMessages();
