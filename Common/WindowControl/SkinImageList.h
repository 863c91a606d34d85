#pragma once
// The pictures of one skin image set: every picture of its ".4ag" container
// decoded into a system-memory texture (on the worker thread), in container order.

#include "Common/Utilitys/4agUtility.h"
#include "Lib/user/gaf004/GafCallbacks.h"
#include "Platform/Win32Types.h"

class CGraphics;
class CPartialFile;
class CSTexture;
class IGaf004Loader;

namespace AdvWindow {

class CSkinImageList {
public:
    CSkinImageList() = default;
    CSkinImageList(const CSkinImageList&) = delete;
    CSkinImageList& operator=(const CSkinImageList&) = delete;
    virtual ~CSkinImageList() = default;

    // Decodes every picture of the container in the open content; without a
    // loader one is made for the call. A container of another owner or
    // without pictures is damaged data; a cancelled decode gives 0x800704C7.
    // Any failure leaves the list empty.
    HRESULT LoadContainer(CGraphics* graphics, IGaf004Loader* loader, CPartialFile* content, LPCSTR contentName,
                          GafCancelPoll cancel, void* cancelArgument);
    // 0x80040202 before the list is loaded.
    HRESULT GetImage(UINT index, CSTexture** image) const;
    UINT GetCount() const { return m_pictures.GetCount(); }
    bool IsLoaded() const { return m_loadedOn != nullptr; }
    void Release();

private:
    HRESULT LoadPictures(IGaf004Loader& loader, HANDLE file, LPCSTR contentName, GafCancelPoll cancel,
                         void* cancelArgument);

    CSTextureArray m_pictures;
    CGraphics* m_loadedOn = nullptr;
};

}  // namespace AdvWindow
