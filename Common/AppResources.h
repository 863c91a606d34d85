#pragma once
// The program's resources that the platform serves by id: the accelerator
// table and the program's own cursor.

#include "Platform/Win32Types.h"

constexpr WORD IDR_MAIN_ACCELERATORS = 106;

// Once, before the resources are loaded.
void RegisterAppResources();
