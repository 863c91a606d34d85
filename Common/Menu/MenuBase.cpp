/*
 * Builds the menu texture in dependent steps: the video texture, its source copy, the link between
 * them, then the PNG pixels read into the source.
 */
#include "Common/Menu/MenuBase.h"

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Common/Utilitys/PngUtility.h"
#include "Lib/app/File.h"
#include "Lib/app/Report.h"

namespace GsMenu {

namespace {

CVTexture* g_menuTexture = nullptr;
CSTexture g_menuSource;

}  // namespace

HRESULT LoadMenuBase()
{
    ReleaseMenuBase();
    const D3DFORMAT format = g_Graphics.GetDefaultTextureFormat();
    HRESULT hr = g_Graphics.CreateTexture(&g_menuTexture, MENU_BASE_EDGE, 1, format, false, "MenuBase");
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    hr = g_menuSource.Create(&g_Graphics, MENU_BASE_EDGE, format);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    hr = g_menuTexture->SetSourceTexture(&g_menuSource);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // A failure from here on leaves both textures in place until the next load or release, so a
    // non-null GetMenuBaseTexture does not prove that the picture was read.
    CPartialFile content;
    hr = OpenArchiveContent(&content, "wnd.arc", "MenuBase.png", nullptr);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    hr = LoadPngToTexture(&g_menuSource, nullptr, content.GetHandle(), "MenuBase.png", format, false, nullptr,
                          nullptr);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

void ReleaseMenuBase()
{
    // The video texture goes first because it is linked to the source released below.
    if (g_menuTexture)
        g_Graphics.ReleaseTexture(g_menuTexture);
    g_menuTexture = nullptr;
    g_menuSource.Release();
}

CVTexture* GetMenuBaseTexture()
{
    return g_menuTexture;
}

}  // namespace GsMenu
