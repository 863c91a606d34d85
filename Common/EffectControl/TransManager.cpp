#include "Common/EffectControl/TransManager.h"

namespace {

bool g_ready = false;

}  // namespace

// The transitions that draw with them are not built yet; nothing is allocated.
HRESULT InitTransManager()
{
    g_ready = true;
    return S_OK;
}

void ReleaseTransManager()
{
    g_ready = false;
}

bool IsTransManagerReady()
{
    return g_ready;
}
