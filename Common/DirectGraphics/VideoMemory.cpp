/*
 * Carries video-memory objects through a lost device and a temporary release: the Direct3D object
 * goes, while the description and requested format stay for making it again.
 */
#include "Common/DirectGraphics/VideoMemory.h"

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Surface.h"
#include "Common/DirectGraphics/Texture.h"

template <class Base>
bool CVideoMemory<Base>::OnDeviceLost()
{
    // A temporarily released object was already freed by TempRelease.
    if (m_graphics && !m_tempReleased)
        this->ReleaseDeviceObject(m_graphics->GetDevice());
    return true;
}

template <class Base>
bool CVideoMemory<Base>::OnDeviceReset()
{
    if (!m_graphics)
        return true;
    // The format is renewed even for a temporarily released object, so that its later restore uses
    // the current one.
    this->SetDescFormat(ResolveFormat(m_requestedFormat));
    if (m_tempReleased)
        return true;
    return RestoreAfterReset();
}

template <class Base>
HRESULT CVideoMemory<Base>::TempRelease()
{
    const CResourceLockGuard guard(this->ResourceLock());
    if (!m_tempReleased) {
        this->ReleaseObject();
        m_tempReleased = true;
        m_releasePending = false;
    }
    return S_OK;
}

template <class Base>
void CVideoMemory<Base>::Adopt(CGraphics* const graphics, const D3DFORMAT requested)
{
    m_graphics = graphics;
    m_requestedFormat = requested;
    m_tempReleased = false;
    m_releasePending = false;
}

template <class Base>
void CVideoMemory<Base>::MarkRestored()
{
    m_tempReleased = false;
    m_releasePending = false;
}

// The template bodies are visible only here, so another base class needs its own instantiation
// line to link.
template class CVideoMemory<CSurface>;
template class CVideoMemory<CTexture>;
