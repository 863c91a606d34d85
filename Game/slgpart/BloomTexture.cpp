/*
 * Creates, releases and looks up the two square render textures of the bloom pass. Creation fills
 * the pointers the caller passes, while release and lookup work on the two globals.
 */
#include "Game/slgpart/BloomTexture.h"

#include <utility>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Texture.h"
#include "Lib/app/Report.h"

CVTexture* g_BloomCopyTexture = nullptr;
CVTexture* g_BloomWorkTexture = nullptr;

namespace {

constexpr UINT kBloomEdge = 256;

// Takes the pointer by reference and nulls it, so a second release does nothing and
// CreateBloomTextures accepts the pointer again.
void Release(CVTexture*& texture)
{
    if (texture)
        g_Graphics.ReleaseTexture(texture);
    texture = nullptr;
}

}  // namespace

HRESULT CreateBloomTextures(CGraphics* const graphics, CVTexture** const copy, CVTexture** const work)
{
    // A pointer that already holds a texture is refused, because creating over it would lose the
    // old one.
    if (!graphics || !copy || !work || *copy || *work) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "E_INVALIDARG.");
        return E_INVALIDARG;
    }
    for (const auto& [texture, name] : {std::pair{copy, "BloomTexture_0"}, std::pair{work, "BloomTexture_1"}}) {
        const HRESULT hr = graphics->CreateTexture(texture, kBloomEdge, 1, kFormatDefault, true, name);
        if (FAILED(hr)) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "CGraphics::CreateTexture() Error.");
            return hr;
        }
    }
    return S_OK;
}

void ReleaseBloomTextures()
{
    Release(g_BloomCopyTexture);
    Release(g_BloomWorkTexture);
}

CTexture* GetBloomTexture(const UINT index)
{
    switch (index) {
    case 0:
        return g_BloomCopyTexture;
    case 1:
        return g_BloomWorkTexture;
    default:
        return nullptr;
    }
}
