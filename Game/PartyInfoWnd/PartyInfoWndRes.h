#pragma once
// The unit information window's pictures, loaded on the worker thread: every
// picture of "PartyInfo.4ag", and picture 0 of "PartyInfoFace.4ag" in a
// system-memory surface.

#include "Common/DirectGraphics/Surface.h"
#include "Common/Utilitys/4agUtility.h"
#include "Game/slgpart/SLGWindowRes.h"

constexpr char PARTY_INFO_PICTURE_SET[] = "PartyInfo.4ag";
constexpr char PARTY_INFO_FACE_PICTURES[] = "PartyInfoFace.4ag";

class CPartyInfoWndRes : public CSLGWindowRes {
public:
    ~CPartyInfoWndRes() override;

    HRESULT Initialize() override;
    void Release();

    CSTextureArray pictures;
    CSSurface face;
};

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
