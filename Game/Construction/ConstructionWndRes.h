#pragma once
// The construction window's pictures, loaded on the worker thread: every
// picture of "Construction.4ag". The window decodes its building pictures
// into picture 0 while it is open.

#include "Common/Utilitys/4agUtility.h"
#include "Game/slgpart/SLGWindowRes.h"

constexpr char CONSTRUCTION_PICTURE_SET[] = "Construction.4ag";

class CConstructionWndRes : public CSLGWindowRes {
public:
    ~CConstructionWndRes() override;

    HRESULT Initialize() override;
    void Release();

    CSTextureArray pictures;
};

class CJob_ConstructionWndInit final : public CJob_SLGWindowInit {
public:
    explicit CJob_ConstructionWndInit(CConstructionWndRes& holder)
        : CJob_SLGWindowInit(CONSTRUCTION_PICTURE_SET, holder.pictures)
    {
    }

private:
    DWORD LoadMore(IThreadJobHandlerInterface&) override { return THREAD_JOB_SUCCESS; }
};
