/*
 * Reads one CPUID leaf through the compiler's helper, which first checks that the leaf is
 * supported; on false the caller's words stay untouched.
 */
#include "Platform/Kernel/Processor.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

bool ReadCpuIdLeaf(const UINT leaf, DWORD words[4])
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(leaf, &eax, &ebx, &ecx, &edx))
        return false;
    words[0] = eax;
    words[1] = ebx;
    words[2] = ecx;
    words[3] = edx;
    return true;
#else
    (void)leaf;
    (void)words;
    return false;
#endif
}
