#pragma once
// The survey of what each display adapter offers before a device exists: device
// types, screen formats of the logical screen size, render-target texture formats,
// texture filters and shader versions; and the names under which they are shown and logged.

#include "Platform/D3D9/D3D9.h"

// "HAL", "REF", "SW", else "unknown".
LPCSTR GetDeviceTypeName(D3DDEVTYPE type);
// The display name of a screen or texture format ("32 bit (X8R8G8B8)"), else "unknown".
LPCSTR GetScreenFormatName(D3DFORMAT format);

// Texture filters by the index the boot record stores: 0 point, 1 linear, 2 to 6
// anisotropic x2 to x32.
constexpr UINT kTextureFilterCount = 7;
// The name the log shows, else "unknown".
LPCSTR GetTextureFilterName(UINT index);
// The label the settings dialogs show, else "unknown".
LPCSTR GetTextureFilterLabel(UINT index);
// Whether a device with these TextureFilterCaps and MaxAnisotropy can use the filter.
bool IsTextureFilterSupported(UINT index, DWORD filterCaps, DWORD maxAnisotropy);
// The MAGFILTER, MINFILTER and MAXANISOTROPY sampler values of the filter;
// E_INVALIDARG for an unknown index or a missing output.
HRESULT GetTextureFilterStates(UINT index, DWORD* mag, DWORD* min, DWORD* maxAnisotropy);
