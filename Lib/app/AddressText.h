#pragma once
// Report lines print addresses in 32 bits.

#include <cstdint>

#include "Platform/Win32Types.h"

inline DWORD AddressText(const void* address)
{
    return static_cast<DWORD>(reinterpret_cast<uintptr_t>(address));
}
