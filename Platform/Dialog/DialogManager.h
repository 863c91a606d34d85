#pragma once
// The dialog window class inside the platform layer.

#include "Platform/Window/Window.h"

inline constexpr char kDialogClassName[] = "#32770";

void RegisterDialogClass();
bool IsDialogWindow(HWND window);

// Dispatches what was posted, as a modal loop does between a person's actions.
void DispatchPostedMessages();
