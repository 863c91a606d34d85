#pragma once
// A message window's own video-memory textures, into which the pictures of its
// skin's image set are uploaded; the window's layers draw from them. Main thread only.

#include <vector>

#include "Lib/app/DebugHierarchy.h"
#include "Platform/Win32Types.h"

class CGraphics;
class CVTexture;

namespace AdvWindow {

class CSkinImageList;

class CSkinVTextureList : public CDebugHierarchy {
public:
    CSkinVTextureList() = default;
    CSkinVTextureList(const CSkinVTextureList&) = delete;
    CSkinVTextureList& operator=(const CSkinVTextureList&) = delete;
    ~CSkinVTextureList() override;

    // Texture i is a square of edge sizes[i], one level, the default format.
    HRESULT Create(CGraphics* graphics, UINT count, const UINT* sizes);
    // Picture i becomes the upload source of texture i; each must match its
    // texture's edge and format.
    HRESULT Attach(const CSkinImageList* images);
    HRESULT Upload(bool markAllDirty);
    HRESULT SuspendAll();
    HRESULT ResumeAll();
    HRESULT GetTexture(UINT index, CVTexture** texture) const;
    UINT GetCount() const { return static_cast<UINT>(m_textures.size()); }
    void DetachAll();
    void Release();

private:
    template <class Call>
    HRESULT ForEach(Call call);

    std::vector<CVTexture*> m_textures;
    CGraphics* m_graphics = nullptr;
};

}  // namespace AdvWindow
