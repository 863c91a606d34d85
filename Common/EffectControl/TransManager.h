#pragma once
// The transition manager's capture texture and screen-sized surface.

#include "Platform/Win32Types.h"

HRESULT InitTransManager();
void ReleaseTransManager();
bool IsTransManagerReady();
