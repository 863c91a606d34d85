#pragma once
// The dialog window class inside the platform layer.

#include "Platform/Window/Window.h"

inline constexpr char kDialogClassName[] = "#32770";

void RegisterDialogClass();
bool IsDialogWindow(HWND window);
