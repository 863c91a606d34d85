#include "Platform/Kernel/CrtFile.h"

#include "Platform/Kernel/HostPath.h"

FILE* CrtFopen(LPCSTR fileName, LPCSTR mode)
{
    if (!fileName || !mode)
        return nullptr;
    return std::fopen(HostPathFromGamePath(fileName).c_str(), mode);
}
