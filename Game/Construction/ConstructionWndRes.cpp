/*
 * Drops the previous pictures before starting a load, and cancels a running load before freeing
 * what it fills.
 */
#include "Game/Construction/ConstructionWndRes.h"

#include <new>

CConstructionWndRes::~CConstructionWndRes()
{
    Release();
}

HRESULT CConstructionWndRes::Initialize()
{
    Release();
    return StartJob(std::unique_ptr<IThreadJob>(new (std::nothrow) CJob_ConstructionWndInit(*this)));
}

void CConstructionWndRes::Release()
{
    CancelLoad();
    pictures.Release();
}
