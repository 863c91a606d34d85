/*
 * Loads the picture sets of the save and load screens from the archive once and keeps them until
 * ReleaseSaveLoadSkins. The caller's cancel test is asked before loading and handed on to the
 * picture loader through PollCancel. GetSaveLoadSkin only returns a reference, so a load has to
 * succeed first.
 */
#include "Common/SystemOption/SaveLoadSkins.h"

#include "Common/Utilitys/4agUtility.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

namespace {

const char kSkinArchive[] = "wnd.arc";

struct SkinSet {
    const char* content;
    CSTextureArray pictures;
};

// GetSaveLoadSkin depends on this order: 0 is save, 1 is load.
SkinSet g_skins[2] = {{"Save.4ag", {}}, {"Load.4ag", {}}};
bool g_loaded = false;

struct CancelContext {
    SkinCancelTest test;
    void* flag;
};

BOOL PollCancel(void* context)
{
    const auto* const cancel = static_cast<const CancelContext*>(context);
    // The test may be null, which means the load cannot be cancelled.
    return cancel->test && cancel->test(cancel->flag) ? TRUE : FALSE;
}

HRESULT LoadSkin(SkinSet& skin, CancelContext& cancel)
{
    CPartialFile content;
    HRESULT hr = OpenArchiveContent(&content, kSkinArchive, skin.content, nullptr);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    hr = skin.pictures.Load(content, skin.content, PollCancel, &cancel);
    content.Close();
    // Cancelling is logged as a notice, not as an error, but still ends the load.
    if (hr == E_USER_CANCELLED) {
        ReportMessage(SRC_LOC, REPORT_NOTICE, "cancel");
        return hr;
    }
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

}  // namespace

HRESULT LoadSaveLoadSkins(SkinCancelTest cancelTest, void* flag)
{
    if (g_loaded)
        return S_OK;
    CancelContext cancel{cancelTest, flag};
    if (cancelTest && cancelTest(flag)) {
        ReportMessage(SRC_LOC, REPORT_NOTICE, "cancel");
        return E_USER_CANCELLED;
    }
    // Stopping early leaves g_loaded false, so the next call goes through both sets again.
    for (SkinSet& skin : g_skins)
        if (const HRESULT hr = LoadSkin(skin, cancel); FAILED(hr))
            return hr;
    g_loaded = true;
    return S_OK;
}

void ReleaseSaveLoadSkins()
{
    for (SkinSet& skin : g_skins)
        skin.pictures.Release();
    g_loaded = false;
}

const CSTextureArray& GetSaveLoadSkin(bool save)
{
    return g_skins[save ? 0 : 1].pictures;
}
