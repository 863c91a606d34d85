#pragma once
// The large pictures of the current character behind the character menu
// screens: the full picture (two copies that slide together at the
// opening), its g picture, the face with its frame, the role badge and the
// unit mark; a character change shows the quarter-size low pictures at once
// and cross-fades to the full ones as they load.

#include "Game/sazamiutility/Interpolator.h"
#include "Game/scrpart/ExclScreenWork.h"
#include "Game/slgpart/SLGRamp.h"
#include "Game/tsubomiutility/TsuSquareRender.h"
#include "Game/tsubomiutility/TsuTextureLoader.h"

class CTaskInfo;
class IBaseCharaInfo;

constexpr DWORD STATUS_CHARA_MV_PRIO = 9004;
constexpr DWORD STATUS_CHARA_DR_PRIO = 8001;

// Transition modes the screens hand over with.
constexpr int EXCL_TRANSITION_NONE = 0;
constexpr int EXCL_TRANSITION_DIM = 1;
constexpr int EXCL_TRANSITION_BRIGHTEN = 2;
constexpr int EXCL_TRANSITION_END = 3;
constexpr int EXCL_TRANSITION_HIDE = 4;
constexpr int EXCL_TRANSITION_SHOW = 5;
constexpr int EXCL_TRANSITION_SHOW_DIMMED = 6;

class CStatusCharaLoad : public CExclScreenTaskWork {
public:
    using StateFunction = HRESULT (CStatusCharaLoad::*)();
    using DrawFunction = HRESULT (CStatusCharaLoad::*)();

    CStatusCharaLoad() = default;
    ~CStatusCharaLoad() override;
    CStatusCharaLoad(const CStatusCharaLoad&) = delete;
    CStatusCharaLoad& operator=(const CStatusCharaLoad&) = delete;

    HRESULT QueueAll();
    HRESULT WaitLoad();
    HRESULT Setup();
    HRESULT Opening();
    HRESULT Idle();
    HRESULT Transition();
    HRESULT Reload();
    HRESULT Crossfade();

    HRESULT DrawOpening();
    HRESULT DrawNormal();
    HRESULT DrawLow();
    HRESULT DrawCrossfade();

    HRESULT QueueBadges();
    HRESULT QueueFullPictures();
    HRESULT TakeFullPictures();
    // A face that cannot be loaded is the run's fatal error.
    HRESULT LoadFace();
    void LoadLowPictures();
    void ReleasePictures();
    void SetupOpening();
    // 1 while the opening runs.
    int StepOpening();
    void SetupCrossfade();
    int StepCrossfade();
    void StartTransition();
    int StepTransition();
    void ApplyTransition(float v);
    void ReleaseAll();

    CTsuTLSquareRender copies[2];
    CTsuTLSquareRender gPicture;
    CZpakMulTextureLoader badgeLoader;
    CZpakMulTextureLoader pictureLoader;
    SLGRamp slide[2]{};
    SLGRamp copyAlpha[2]{};
    SceneInterpolator transition{};
    SceneInterpolator gFade{};
    SLGRamp faceAlpha{};
    IBaseCharaInfo* character = nullptr;
    CTsuTLSquareRender face;
    CTsuTLSquareRender frame;
    CTsuTLSquareRender badge;
    CTsuTLSquareRender mark;
    int opened = 0;
    int reloadRequested = 0;
    // The running transition; the one asked for waits in transitionMode.
    int mode = EXCL_TRANSITION_NONE;
    int ready = 0;
    int visible = 1;
    int crossfading = 0;
    TsuTextureSlot fullSlot;
    TsuTextureSlot gSlot;
    TsuTextureSlot faceSlot;
    TsuTextureSlot lowFullSlot;
    TsuTextureSlot lowGSlot;
    CTsuTLSquareRender lowFull;
    CTsuTLSquareRender lowG;
    int savedGrey = 0;
    int savedAlpha = 0;
    int savedFaceAlpha = 0;
    int savedGAlpha = 0;
    SLGRamp crossfade{};
    SLGRamp revealFull{};
    SLGRamp revealG{};
    SIZE fullSize{};
    SIZE gSize{};
    int transitionMode = EXCL_TRANSITION_NONE;
    StateFunction stateFunction = &CStatusCharaLoad::QueueAll;
    DrawFunction drawFunction = nullptr;

private:
    void Next(StateFunction next) { stateFunction = next; }
    POINT FullPosition() const;
    POINT GPosition() const;
    void PlaceFaceBlock();
    HRESULT DrawFaceBlock();
    int FaceAlphaValue() const { return faceAlpha.value >> 16; }
};

HRESULT TMakeStatusCharaLoad(CTaskInfo** slot, CExclScreenManager* manager, IBaseCharaInfo* character,
                             CTaskInfo* parent);
HRESULT TCtrlStatusCharaLoad_SetMode(CTaskInfo* task, int mode);
HRESULT TCtrlStatusCharaLoad_SetChara(CTaskInfo* task, IBaseCharaInfo* character);
// Opened, with no transition and no cross-fade running.
int TCtrlStatusCharaLoad_IsReady(CTaskInfo* task);
