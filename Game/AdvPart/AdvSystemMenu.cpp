#include "Game/AdvPart/AdvSystemMenu.h"

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Common/Utilitys/PngUtility.h"
#include "Game/AdvPart/Adventure.h"
#include "Lib/app/File.h"
#include "Lib/app/Report.h"

HRESULT LoadAdventureMenuTexture(CVTexture** const texture, CSTexture* const picture)
{
    if (!texture || !picture)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (*texture)
        g_Graphics.ReleaseTexture(*texture);
    *texture = nullptr;
    picture->Release();
    CPartialFile content;
    HRESULT hr = OpenArchiveContent(&content, "wnd.arc", "MenuItemAdv.png", nullptr);
    if (SUCCEEDED(hr))
        hr = LoadPngToTexture(picture, nullptr, content.GetHandle(), "MenuItemAdv.png", kFormatDefault, true, nullptr,
                              nullptr);
    content.Close();
    if (SUCCEEDED(hr))
        hr = g_Graphics.CreateTexture(texture, picture->GetEdge(), 1, kFormatDefault, false, "MenuItemAdv.png");
    if (SUCCEEDED(hr))
        hr = (*texture)->SetSourceTexture(picture);
    if (SUCCEEDED(hr))
        hr = (*texture)->Update(true);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

namespace AdvPart {

// The tray, the keys and the adventure menu do not reach the adventure yet:
// every waiting command may go on.
bool CTWork_Adventure::PollSystemMenu(HRESULT* const result, CTWork_Scenario* const scenario, bool,
                                      ScriptCommandHandler, ScriptCommandHandler)
{
    if (!result || !scenario) {
        ReportError(SRC_LOC, E_INVALIDARG);
        return true;
    }
    return false;
}

// The requests of the tray, the choice window, the popup menu and the
// strategy task are not answered yet.
bool CTWork_Adventure::OnChildRequest(void*, int*)
{
    return false;
}

// The leave sequences are not built yet.
HRESULT CTWork_Adventure::RequestEnd()
{
    return ReportError(SRC_LOC, E_NOTIMPL);
}

}  // namespace AdvPart
