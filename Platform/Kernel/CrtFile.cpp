/*
 * Passes file opening and access checks to the host after converting the path, failing at once on
 * null arguments.
 */
#include "Platform/Kernel/CrtFile.h"

#include <unistd.h>

#include "Platform/Kernel/HostPath.h"

FILE* CrtFopen(LPCSTR fileName, LPCSTR mode)
{
    if (!fileName || !mode)
        return nullptr;
    return std::fopen(HostPathFromGamePath(fileName).c_str(), mode);
}

int CrtAccess(LPCSTR fileName, int mode)
{
    // Bits other than 2 and 4 are refused, so mode 1 gives -1.
    if (!fileName || (mode & ~6) != 0)
        return -1;
    const int host = (mode & 2 ? W_OK : 0) | (mode & 4 ? R_OK : 0);
    return access(HostPathFromGamePath(fileName).c_str(), host == 0 ? F_OK : host) == 0 ? 0 : -1;
}
