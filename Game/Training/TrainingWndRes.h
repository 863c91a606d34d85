#pragma once
// The training window's pictures, loaded on the worker thread: every picture
// of "training.4ag" and the digits of "SG000.zpak" content 1.

#include "Common/DirectGraphics/Texture.h"
#include "Common/Utilitys/4agUtility.h"
#include "Game/slgpart/SLGWindowRes.h"

constexpr char TRAINING_PICTURE_SET[] = "training.4ag";

class CTrainingWndRes : public CSLGWindowRes {
public:
    ~CTrainingWndRes() override;

    HRESULT Initialize() override;
    void Release();

    CSTextureArray pictures;
    CSTexture numberPicture;
};

class CJob_TrainingWndInit final : public CJob_SLGWindowInit {
public:
    explicit CJob_TrainingWndInit(CTrainingWndRes& holder)
        : CJob_SLGWindowInit(TRAINING_PICTURE_SET, holder.pictures), m_holder(holder)
    {
    }

private:
    DWORD LoadMore(IThreadJobHandlerInterface& handler) override;

    CTrainingWndRes& m_holder;
};
