#pragma once
// The status sheet pane: what stays on screen while the status, skill,
// profile and permanent will screens of one request replace one another —
// the status picture, the numbers with their gauges and labels, the row of
// character icons, the five tabs and the title banner. It owns the
// character picture task.

#include "Game/sazamiutility/Interpolator.h"
#include "Game/scrpart/ExclScreenWork.h"
#include "Game/scrpart/ScreenStatusRenders.h"
#include "Game/slgpart/SLGRamp.h"
#include "Game/tsubomiutility/TsuNumberRender.h"
#include "Game/tsubomiutility/TsuTextureLoader.h"

class CTaskInfo;
class IBaseCharaInfo;

constexpr DWORD STATUS_LEFT_MV_PRIO = 9003;
constexpr DWORD STATUS_LEFT_DR_PRIO = 8003;
constexpr int STATUS_NUMBER_COUNT = 11;
constexpr int STATUS_GAUGE_COUNT = 5;
constexpr int STATUS_LABEL_COUNT = 11;
constexpr int STATUS_GAUGE_WIDTH = 230;

class CScreenStatusLeftWork : public CExclScreenTaskWork {
public:
    using StateFunction = HRESULT (CScreenStatusLeftWork::*)();
    using DrawFunction = HRESULT (CScreenStatusLeftWork::*)();

    CScreenStatusLeftWork() = default;
    ~CScreenStatusLeftWork() override;
    CScreenStatusLeftWork(const CScreenStatusLeftWork&) = delete;
    CScreenStatusLeftWork& operator=(const CScreenStatusLeftWork&) = delete;

    HRESULT Load();
    HRESULT WaitLoad();
    HRESULT Opening();
    HRESULT Idle();
    HRESULT Transition();
    HRESULT Reload();

    HRESULT DrawFull();
    HRESULT DrawWithoutPicture();

    HRESULT Build();
    void SetCharaValues(const IBaseCharaInfo& character);
    // The fills at a growth of t, 0 to 1.
    void UpdateGauges(float t);
    int StepOpening();
    void RevealStep();
    HRESULT ChangeChara();
    void ResetTabHover();
    void HoverTab(int n);
    void SelectTab(int n);
    void ClearIconHover();
    void HoverIcon(int n);
    void SetCurrentIcon(int n);
    void ReleaseAll();

    IBaseCharaInfo* CurrentCharacter() const;
    int IconCount() const;

    int ready = 0;
    StateFunction stateFunction = &CScreenStatusLeftWork::Load;
    DrawFunction drawFunction = nullptr;
    CTaskInfo* task = nullptr;
    CTaskInfo* pictureTask = nullptr;
    CZpakMulTextureLoader loader;
    TsuTextureSlot statusTexture;
    SIZE statusSize{};
    CTsuTLSquareRender statusPicture;
    CTsuTLSquareRender banner;
    CTsuTLSquareRender gaugeFrames[STATUS_GAUGE_COUNT];
    CTsuTLSquareRender gaugeFills[STATUS_GAUGE_COUNT];
    CTsuNumTexResouce numberSet;
    CTsuNumberRender numbers[STATUS_NUMBER_COUNT];
    CTsuNumberDigitRender separator;
    CExclCharaIconRender icons[EXCL_ICON_COUNT];
    CScreenNameJumpRender tabs[EXCL_TAB_COUNT];
    SceneInterpolator numberMotion[STATUS_NUMBER_COUNT]{};
    SceneInterpolator reveal{};
    SceneInterpolator growth{};
    SceneInterpolator tabFade{};
    SceneInterpolator transition{};
    SLGRamp bannerSlide{};
    SLGRamp iconFade[EXCL_ICON_COUNT]{};
    SLGRamp frameFade{};
    CTsuTLSquareRender labels[STATUS_LABEL_COUNT];
    int transitionMode = 0;
    int savedSheetAlpha = 0;
    int savedTabAlpha = 0;
    char pictureName[TSU_LOAD_PATH_SIZE] = {};
    int values[STATUS_NUMBER_COUNT] = {};

private:
    void Next(StateFunction next) { stateFunction = next; }
    HRESULT QueuePicture();
    void TakePicture();
    void SetSheetAlpha(int alpha);
    void SetChromeAlpha(int alpha);
    void StartTransition();
    void DrawSheet(bool withPicture);
};

HRESULT TMakeScreenStatusLeft(CTaskInfo** slot, CExclScreenManager* manager, CTaskInfo* parent);
int TCtrlStatusLeft_IsReady(CTaskInfo* task);
// The pane has ended (its state word is 2) or is gone.
int TCtrlStatusLeft_IsEnded(CTaskInfo* task);
HRESULT TCtrlStatusLeft_GetJumpTargets(CTaskInfo* task, StatusJumpTargets* targets);
HRESULT TCtrlStatusLeft_HoverTab(CTaskInfo* task, int n);
HRESULT TCtrlStatusLeft_SelectTab(CTaskInfo* task, int n);
HRESULT TCtrlStatusLeft_HoverIcon(CTaskInfo* task, int n);
// 1 when the pane has no work.
HRESULT TCtrlStatusLeft_StartTransition(CTaskInfo* task, int mode);
HRESULT TCtrlStatusLeft_ChangeChara(CTaskInfo* task);
