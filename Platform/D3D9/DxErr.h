#pragma once
// The DirectX error-name lookup the reports use.

#include "Platform/Win32Types.h"

// Symbolic name of an HRESULT or Win32-folded code; a neutral text for codes it does not know.
const char* DXGetErrorStringA(HRESULT hr);
