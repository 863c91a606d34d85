/*
 * Decodes a whole picture container into one list, all or nothing. LoadContainer empties the list,
 * borrows or makes a loader and hands it to LoadPictures. The graphics pointer is stored only once
 * every picture is in, and GetImage checks that pointer before it gives out a texture.
 */
#include "Common/WindowControl/SkinImageList.h"

#include "Common/Utilitys/Gaf004Utility.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Lib/user/gaf004/Gaf004Loader.h"
#include "Platform/Kernel/Kernel.h"

namespace AdvWindow {

HRESULT CSkinImageList::LoadContainer(CGraphics* graphics, IGaf004Loader* loader, CPartialFile* content,
                                      LPCSTR contentName, GafCancelPoll cancel, void* cancelArgument)
{
    Release();
    if (!graphics || !contentName || !content || !content->GetHandle() ||
        content->GetHandle() == INVALID_HANDLE_VALUE) {
        return ReportError(SRC_LOC, E_INVALIDARG);
    }
    // The handle may stand at any position, so decoding is made to start from byte 0.
    if (const HRESULT hr = content->Seek64(0, FILE_BEGIN); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    IGaf004Loader* made = nullptr;
    if (!loader) {
        if (const GafResult result = CreateGaf004Loader(GAF_INTERFACE_VERSION, &made)) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "error : gr=%u", result);
            return GafResultToHResult(result);
        }
        loader = made;
    }
    const HRESULT hr = LoadPictures(*loader, content->GetHandle(), contentName, cancel, cancelArgument);
    // A caller's loader is closed too but stays the caller's: made is null then, and only a loader
    // made here is released.
    loader->Close();
    ReleaseGafInterface(made);
    if (FAILED(hr)) {
        // Pictures decoded before the failure or cancel are dropped.
        Release();
        return hr;
    }
    m_loadedOn = graphics;
    return S_OK;
}

HRESULT CSkinImageList::LoadPictures(IGaf004Loader& loader, HANDLE file, LPCSTR contentName, GafCancelPoll cancel,
                                     void* cancelArgument)
{
    HRESULT hr = OpenGafContainer(loader, file, contentName, nullptr, 0, E_DAMAGED_DATA);
    if (FAILED(hr))
        return hr;
    const UINT count = loader.GetPictureCount();
    if (count == 0)
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    if (FAILED(hr = m_pictures.Allocate(count)))
        return hr;
    for (UINT i = 0; i < count; ++i) {
        hr = m_pictures.LoadPicture(loader, i, cancel, cancelArgument);
        // A cancel is passed on unchanged and logged as a notice, not as an error.
        if (hr == E_USER_CANCELLED) {
            ReportMessage(SRC_LOC, REPORT_NOTICE, "cancel");
            return hr;
        }
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    return S_OK;
}

HRESULT CSkinImageList::GetImage(UINT index, CSTexture** image) const
{
    if (!image || index >= GetCount())
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Slots are allocated before they are decoded, so a valid index alone does not prove that
    // loading has finished.
    if (!IsLoaded()) {
        return ReportError(SRC_LOC, E_WRONG_THREAD);
    }
    *image = m_pictures.GetTexture(index);
    return S_OK;
}

void CSkinImageList::Release()
{
    m_pictures.Release();
    m_loadedOn = nullptr;
}

}  // namespace AdvWindow
