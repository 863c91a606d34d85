#pragma once
// The processor's identification, as the CPUID instruction gives it.

#include "Platform/Win32Types.h"

// The words EAX, EBX, ECX and EDX of the leaf; false where the processor has
// no such instruction or leaf.
bool ReadCpuIdLeaf(UINT leaf, DWORD words[4]);
