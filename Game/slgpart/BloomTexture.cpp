#include "Game/slgpart/BloomTexture.h"

#include <iterator>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Texture.h"
#include "Lib/app/Report.h"

namespace {

constexpr UINT kBloomEdge = 256;

// Made through the graphics object, which releases and re-creates them around a device reset.
CVTexture* g_bloomTextures[2] = {};

}  // namespace

HRESULT CreateBloomTextures()
{
    ReleaseBloomTextures();
    for (CVTexture*& texture : g_bloomTextures) {
        const HRESULT hr = g_Graphics.CreateTexture(&texture, kBloomEdge, 1, kFormatDefault, true, "");
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    return S_OK;
}

void ReleaseBloomTextures()
{
    for (CVTexture*& texture : g_bloomTextures) {
        if (texture)
            g_Graphics.ReleaseTexture(texture);
        texture = nullptr;
    }
}

CTexture* GetBloomTexture(UINT index)
{
    return index < std::size(g_bloomTextures) ? g_bloomTextures[index] : nullptr;
}
