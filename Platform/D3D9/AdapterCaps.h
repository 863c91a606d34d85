#pragma once
// What the one adapter offers: its identity, display modes, the capabilities of
// its HAL device and the formats it accepts where.

#include <span>

#include "Platform/D3D9/D3D9Caps.h"

const D3DCAPS9& HalCaps();
const D3DADAPTER_IDENTIFIER9& AdapterIdentifier();

// The modes full-screen presentation offers in one display format (none for other formats).
std::span<const D3DDISPLAYMODE> DisplayModes(D3DFORMAT format);

// Formats the display can run in (X8R8G8B8, R5G6B5, X1R5G5B5).
bool IsDisplayFormat(D3DFORMAT format);
// Formats a back buffer may have.
bool IsBackBufferFormat(D3DFORMAT format);
// Whether a resource of a kind and usage can have the format.
bool IsResourceFormat(D3DFORMAT format, DWORD usage, D3DRESOURCETYPE type);

// The video memory a device has before tests say otherwise.
constexpr ULONGLONG kDefaultVideoMemory = 512ull << 20;
