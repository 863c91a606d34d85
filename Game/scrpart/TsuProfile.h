#pragma once
// The profile screen: the current character's profile panel slides in over
// the status sheet; the character icons, the tabs and the panel's page
// buttons are its three focus groups, and it hands over to the next screen
// through the manager.

#include "Game/sazamiutility/Interpolator.h"
#include "Game/scrpart/ExclScreenInput.h"
#include "Game/scrpart/ExclScreenWork.h"
#include "Game/scrpart/ProfilePanel.h"
#include "Game/scrpart/ScreenStatusRenders.h"
#include "Game/tsubomiutility/TsuInput.h"
#include "Game/tsubomiutility/TsuNumberRender.h"

class CTaskInfo;

constexpr DWORD TSU_PROFILE_MV_PRIO = 9006;
constexpr DWORD TSU_PROFILE_DR_PRIO = 8006;
// The panel's way in: from x 800 to 800 minus its width, at y 20.
constexpr int TSU_PROFILE_OFF_SCREEN_X = 800;
constexpr int TSU_PROFILE_Y = 20;

class CTsuProfileWork : public CExclScreenTaskWork {
public:
    using StateFunction = HRESULT (CTsuProfileWork::*)();
    using DrawFunction = HRESULT (CTsuProfileWork::*)();
    using NavFunction = int (CTsuProfileWork::*)(bool* decided);
    using ChoiceFunction = void (CTsuProfileWork::*)(int index, bool decided);

    static constexpr int GROUP_ICONS = EXCL_GROUP_ICONS;
    static constexpr int GROUP_TABS = EXCL_GROUP_TABS;
    static constexpr int GROUP_PAGES = 2;
    static constexpr int NO_NEXT = EXCL_NO_NEXT;

    CTsuProfileWork() = default;
    ~CTsuProfileWork() override;
    CTsuProfileWork(const CTsuProfileWork&) = delete;
    CTsuProfileWork& operator=(const CTsuProfileWork&) = delete;

    // The states in order.
    HRESULT Init();
    HRESULT WaitLoad();
    HRESULT Open();
    HRESULT SlideIn();
    HRESULT Input();
    HRESULT PageTurn();
    HRESULT Reload();
    HRESULT Leave();
    HRESULT SlideOut();
    HRESULT WaitNext();
    HRESULT Draw();

    // An index of 0 or more for the current group, or -1.
    int StepInput(bool* decided);
    int PickIcon(bool* decided);
    int PickTab(bool* decided);
    int PickPageButton(bool* decided);
    int NavIcons(bool* decided);
    int NavTabs(bool* decided);
    int NavPages(bool* decided);
    void OnIcon(int index, bool decided);
    void OnTab(int index, bool decided);
    void OnPageButton(int index, bool decided);
    void ReleaseAll();

    static const NavFunction navigation[3];
    static const ChoiceFunction choices[3];

    CProfilePanel panel;
    SceneInterpolator slide{};
    StatusJumpTargets targets;
    int group = GROUP_ICONS;
    int current = 0;
    int next = NO_NEXT;
    bool characterChanged = false;
    CTsuNumTexResouce numberSet;
    bool pageTurning = false;
    TsuCursorTarget cursor{{0, 0}, -1, -1, -1, -1};
    StateFunction stateFunction = &CTsuProfileWork::Init;
    DrawFunction drawFunction = nullptr;
    CTaskInfo* task = nullptr;

private:
    void Next(StateFunction state) { stateFunction = state; }
    void PlacePanel();
    int IconCount() const;
};

HRESULT TMakeTsuProfile(CTaskInfo** slot, CExclScreenManager* manager, CTaskInfo* parent);
