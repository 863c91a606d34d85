/*
 * Describes the machine from sysconf and fixed values, and keeps a process-wide count in place of
 * real COM initialisation.
 */
#include "Platform/Kernel/SystemInfo.h"

#include <unistd.h>

#include <atomic>

namespace {

std::atomic<int> g_comInitialised{0};

}  // namespace

void GetSystemInfo(SYSTEM_INFO* info)
{
    *info = SYSTEM_INFO{};
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    info->dwNumberOfProcessors = processors > 0 ? static_cast<DWORD>(processors) : 1;
    // One bit per processor: 4 processors give 0xF. From 32 on the mask is simply full, which
    // avoids too wide a shift.
    info->dwActiveProcessorMask =
        info->dwNumberOfProcessors >= 32 ? 0xFFFFFFFFu : (DWORD_PTR{1} << info->dwNumberOfProcessors) - 1;
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
    info->dwProcessorType = PROCESSOR_INTEL_PENTIUM;
    info->dwPageSize = static_cast<DWORD>(sysconf(_SC_PAGESIZE));
    info->dwAllocationGranularity = 0x10000;
    info->wProcessorLevel = 6;
}

HRESULT CoInitialize(LPVOID)
{
    return g_comInitialised++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    --g_comInitialised;
}
