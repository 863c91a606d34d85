#pragma once
// The unit information window's pictures, loaded on the worker thread: every
// picture of "PartyInfo.4ag", and picture 0 of "PartyInfoFace.4ag" in a
// system-memory surface.

#include "Common/DirectGraphics/Surface.h"
#include "Common/Utilitys/4agUtility.h"
#include "Game/slgpart/SLGWindowRes.h"

constexpr char PARTY_INFO_PICTURE_SET[] = "PartyInfo.4ag";
constexpr char PARTY_INFO_FACE_PICTURES[] = "PartyInfoFace.4ag";

// While the window's openers are tested without a worker, the holder's loads
// are stood in for: Initialize answers the first value, GetResult 1 for the
// frames, then the last value.
struct PartyInfoWndResStandIn {
    HRESULT initializeResult = S_OK;
    int loadFrames = 0;
    HRESULT loadResult = S_OK;
};

class CPartyInfoWndRes : public CSLGWindowRes {
public:
    ~CPartyInfoWndRes() override;

    HRESULT Initialize() override;
    HRESULT GetResult();
    void Release();

    CSTextureArray pictures;
    CSSurface face;

private:
    bool m_stoodIn = false;
    int m_standInFrames = 0;
};

// Main thread only; null ends the stand-in. It stays the caller's.
void SetPartyInfoWndResStandIn(const PartyInfoWndResStandIn* standIn);

class CJob_PartyInfoWndInit final : public CJob_SLGWindowInit {
public:
    explicit CJob_PartyInfoWndInit(CPartyInfoWndRes& holder)
        : CJob_SLGWindowInit(PARTY_INFO_PICTURE_SET, holder.pictures), m_holder(holder)
    {
    }

private:
    DWORD LoadMore(IThreadJobHandlerInterface& handler) override;

    CPartyInfoWndRes& m_holder;
};
