#include "Game/slgpart/SLGSaveDefault.h"

// The strategy model is not built yet, so a new game has nothing to reset.
HRESULT TaskLocalSaveDefault()
{
    return S_OK;
}
