#include "Game/sazamiutility/ReanderSet.h"

#include <new>

void CReanderSet::SetName(LPCSTR text)
{
    name = std::string(text ? text : "").substr(0, kReanderSetNameBytes);
}

int CReanderSet::SetObjectMotion(DWORD channel, DWORD count, const SceneCommand* commands)
{
    if (channel > 2)
        return 0;
    try {
        motions[channel].Install(count, commands);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}
