#pragma once
// The status screen's input pane: the focus groups of the character icons
// and the tabs, mouse picking, the character's sword abilities, the
// announcement of a new permanent will, and the hand-over to the next screen.

#include "Game/scrpart/ExclScreenInput.h"
#include "Game/scrpart/ExclScreenWork.h"
#include "Game/scrpart/ScreenStatusRenders.h"
#include "Game/slgpart/SLGRamp.h"
#include "Game/tsubomiutility/TsuInput.h"
#include "Game/tsubomiutility/TsuNumberRender.h"
#include "Game/tsubomiutility/TsuTextRender.h"

class CTaskInfo;
class IBaseCharaInfo;

constexpr DWORD STATUS_INPUT_MV_PRIO = 9003;
constexpr DWORD STATUS_INPUT_DR_PRIO = 8003;
// The input pane's state word when back was chosen with open kind -2.
constexpr int STATUS_INPUT_BACK_HELD = EXCL_STATE_BACK_HELD;
constexpr LONG EXCL_OPEN_KIND_HOLD = -2;

// One sword ability: its label and level, drawn only for a level above 0.
class CSwordAbilityRender {
public:
    virtual ~CSwordAbilityRender() = default;

    void Draw();

    CTsuTextRender label;
    CTsuNumberRender number;
    int level = 0;
    SquareRenderParam param;
};

class CScreenStatusInputWork : public CExclScreenTaskWork {
public:
    using StateFunction = HRESULT (CScreenStatusInputWork::*)();
    using DrawFunction = HRESULT (CScreenStatusInputWork::*)();
    using NavFunction = int (CScreenStatusInputWork::*)(bool* decided);
    using ChoiceFunction = void (CScreenStatusInputWork::*)(int index, bool decided);

    static constexpr int GROUP_ICONS = EXCL_GROUP_ICONS;
    static constexpr int GROUP_TABS = EXCL_GROUP_TABS;
    static constexpr int NO_NEXT = EXCL_NO_NEXT;

    CScreenStatusInputWork() = default;
    ~CScreenStatusInputWork() override;
    CScreenStatusInputWork(const CScreenStatusInputWork&) = delete;
    CScreenStatusInputWork& operator=(const CScreenStatusInputWork&) = delete;

    HRESULT WaitSheet();
    HRESULT Init();
    HRESULT FadeIn();
    HRESULT WaitMessage();
    HRESULT Input();
    HRESULT Leave();
    HRESULT FadeOut();
    HRESULT WaitNext();
    HRESULT Draw();

    // An index of 0 or more for the current group, or -1.
    int StepInput(bool* decided);
    int PickByMouse(bool* decided);
    int NavIcons(bool* decided);
    int NavTabs(bool* decided);
    void OnIcon(int index, bool decided);
    void OnTab(int index, bool decided);
    // Null: the request's current character.
    void SetSwordAbilities(const IBaseCharaInfo* character);
    HRESULT ShowWillMessage();
    int IconCount() const;
    void ReleaseAll() { levelSet.Release(); }

    StatusJumpTargets targets;
    NavFunction navigation[2] = {&CScreenStatusInputWork::NavIcons, &CScreenStatusInputWork::NavTabs};
    ChoiceFunction choices[2] = {&CScreenStatusInputWork::OnIcon, &CScreenStatusInputWork::OnTab};
    int current = 0;
    int group = GROUP_ICONS;
    int next = NO_NEXT;
    SLGRamp alpha{};
    CTsuTLSquareRender frame;
    CTsuNumTexResouce levelSet;
    CTaskInfo* dialogTask = nullptr;
    BYTE dialogResult = 0;
    TsuCursorTarget cursor{{0, 0}, -1, -1, -1, -1};
    CSwordAbilityRender lines[2];
    StateFunction stateFunction = &CScreenStatusInputWork::WaitSheet;
    DrawFunction drawFunction = nullptr;
    CTaskInfo* task = nullptr;

private:
    void Next(StateFunction state) { stateFunction = state; }
    void SetAlpha(int value);
};

HRESULT TMakeScreenStatusInput(CTaskInfo** slot, CExclScreenManager* manager, CTaskInfo* parent);
