#include "Game/slgpart/BloomTexture.h"

#include <iterator>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Texture.h"
#include "Lib/app/Report.h"

namespace {

constexpr UINT kBloomEdge = 256;

CVTexture g_bloomTextures[2];

}  // namespace

HRESULT CreateBloomTextures()
{
    for (CVTexture& texture : g_bloomTextures) {
        const HRESULT hr = texture.Create(&g_Graphics, kBloomEdge, 1, kFormatDefault, true);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    return S_OK;
}

void ReleaseBloomTextures()
{
    for (CVTexture& texture : g_bloomTextures)
        texture.Release();
}

CTexture* GetBloomTexture(UINT index)
{
    return index < std::size(g_bloomTextures) ? &g_bloomTextures[index] : nullptr;
}
