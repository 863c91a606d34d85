#pragma once
// What video-memory surfaces and textures share: the graphics object they
// were made under, the format asked for (resolved again at every reset), and
// the temporary release that frees the object while its description stays.

#include "Platform/D3D9/D3D9.h"

class CGraphics;

template <class Base>
class CVideoMemory : public Base {
public:
    bool OnDeviceLost();
    // Comes back through RestoreAfterReset unless it is temporarily released.
    bool OnDeviceReset();
    HRESULT TempRelease();

    CGraphics* GetGraphics() const { return m_graphics; }
    bool IsTempReleased() const { return m_tempReleased; }
    bool IsReleasePending() const { return m_releasePending; }
    D3DFORMAT GetRequestedFormat() const { return m_requestedFormat; }

protected:
    ~CVideoMemory() override = default;

    // Made under `graphics` for the format asked for; null forgets both.
    void Adopt(CGraphics* graphics, D3DFORMAT requested);
    void MarkReleasePending() { m_releasePending = true; }
    void MarkRestored();

private:
    // The description's format at a reset for the one asked for.
    virtual D3DFORMAT ResolveFormat(D3DFORMAT requested) const = 0;
    // The object made again with its content; a failure reported.
    virtual bool RestoreAfterReset() = 0;

    CGraphics* m_graphics = nullptr;
    bool m_tempReleased = false;
    bool m_releasePending = false;
    D3DFORMAT m_requestedFormat = D3DFMT_UNKNOWN;
};
