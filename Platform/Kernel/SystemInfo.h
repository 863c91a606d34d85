#pragma once
// What the start-up log reports of the processor, and COM as the program starts and ends it.

#include "Platform/Win32Types.h"

struct SYSTEM_INFO {
    WORD wProcessorArchitecture;
    WORD wReserved;
    DWORD dwPageSize;
    LPVOID lpMinimumApplicationAddress;
    LPVOID lpMaximumApplicationAddress;
    DWORD_PTR dwActiveProcessorMask;
    DWORD dwNumberOfProcessors;
    DWORD dwProcessorType;
    DWORD dwAllocationGranularity;
    WORD wProcessorLevel;
    WORD wProcessorRevision;
};

constexpr WORD PROCESSOR_ARCHITECTURE_INTEL = 0;
constexpr DWORD PROCESSOR_INTEL_PENTIUM = 586;

// The host's processor count; the rest as a Pentium-class machine reports it.
void GetSystemInfo(SYSTEM_INFO* info);

// Nothing here needs COM's apartments: both only count their calls.
HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();
