#pragma once
// The transition manager: the one video texture through which every
// transition draws its captured old picture, and the screen-sized lockable
// surface that receives the back-buffer copy of a starting transition.

#include "Lib/app/DebugHierarchy.h"
#include "Platform/Win32Types.h"

class CGraphics;
class CSTexture;
class CTWork_TransitionBase;
class CVSurface;
class CVTexture;

class CTransManager : public virtual CDebugHierarchy {
public:
    CTransManager() = default;
    ~CTransManager() override;
    CTransManager(const CTransManager&) = delete;
    CTransManager& operator=(const CTransManager&) = delete;

    // 0 when the texture held is already large enough, 1 when both were made.
    HRESULT Init(CGraphics* graphics);
    // Nothing happens while no device is held.
    void Release();
    // The texture with the capture uploaded into it (linked first when another
    // capture drew last); null ("error") without capture or texture.
    CVTexture* GetTexture(CSTexture* capture);

    CVTexture* Texture() const { return m_texture; }
    CVSurface* Surface() const { return m_surface; }
    CGraphics* Device() const { return m_device; }
    // The transition whose capture waits in the surface; null when it is free.
    CTWork_TransitionBase* Current() const { return m_current; }
    void SetCurrent(CTWork_TransitionBase* work) { m_current = work; }

private:
    CVTexture* m_texture = nullptr;
    CVSurface* m_surface = nullptr;
    CGraphics* m_device = nullptr;
    CTWork_TransitionBase* m_current = nullptr;
};

extern CTransManager g_TransManager;

// The manager on the program's graphics object; a failure is reported and answered.
HRESULT InitTransManager();
void ReleaseTransManager();
