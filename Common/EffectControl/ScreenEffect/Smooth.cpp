#include "Common/EffectControl/ScreenEffect/Smooth.h"

HRESULT CSmooth::Render(UINT, UINT) const
{
    return S_OK;
}
