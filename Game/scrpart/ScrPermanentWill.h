#pragma once
// The permanent will screen: the current character's god beast and its name
// revealed, then its profile window, its list of permanent wills and the
// skill window sliding in; five focus groups (the character icons, the tabs,
// the list entries, the list's page buttons and the profile's page buttons).
// It only shows what the god beast carries.

#include "Game/sazamiutility/Interpolator.h"
#include "Game/scrpart/ExclScreenInput.h"
#include "Game/scrpart/ExclScreenWork.h"
#include "Game/scrpart/PerWillWindows.h"
#include "Game/scrpart/ScreenStatusRenders.h"
#include "Game/slgpart/SLGRamp.h"
#include "Game/tsubomiutility/TsuInput.h"

class CTaskInfo;
class IBaseCharaInfo;

constexpr DWORD SCR_PERMANENT_WILL_MV_PRIO = 9007;
constexpr DWORD SCR_PERMANENT_WILL_DR_PRIO = 8007;

class CScrPermanentWillWork : public CExclScreenTaskWork {
public:
    using StateFunction = HRESULT (CScrPermanentWillWork::*)();
    using DrawFunction = HRESULT (CScrPermanentWillWork::*)();
    using NavFunction = int (CScrPermanentWillWork::*)(bool* decided);
    using ChoiceFunction = void (CScrPermanentWillWork::*)(int index, bool decided);

    static constexpr int GROUP_ICONS = EXCL_GROUP_ICONS;
    static constexpr int GROUP_TABS = EXCL_GROUP_TABS;
    static constexpr int GROUP_LIST = 2;
    static constexpr int GROUP_LIST_PAGES = 3;
    static constexpr int GROUP_PROF_PAGES = 4;
    static constexpr int GROUP_COUNT = 5;
    static constexpr int NO_NEXT = EXCL_NO_NEXT;

    CScrPermanentWillWork() = default;
    ~CScrPermanentWillWork() override;
    CScrPermanentWillWork(const CScrPermanentWillWork&) = delete;
    CScrPermanentWillWork& operator=(const CScrPermanentWillWork&) = delete;

    // The states in order.
    HRESULT Queue();
    HRESULT WaitQueue();
    HRESULT WaitWindows();
    HRESULT Opening();
    HRESULT Input();
    HRESULT ListTurn();
    HRESULT SkillUpdate();
    HRESULT ProfTurn();
    HRESULT Reload();
    HRESULT ShowNew();
    HRESULT Leave();
    HRESULT Fade();
    HRESULT WaitNext();
    HRESULT Draw();

    HRESULT QueuePictures();
    void Setup();
    void SetupPictures();
    void SetWindowsChara();
    // 1 while the reveals or the slides run.
    int StepOpening();
    HRESULT ChangeChara(int n);
    void ShowPictures();
    void Release();
    void ReleaseAll() { Release(); }

    // An index of 0 or more for the current group, or -1.
    int StepInput(bool* decided);
    int PickIcon(bool* decided);
    int PickTab(bool* decided);
    int PickListEntry(bool* decided);
    int PickListPageButton(bool* decided);
    int PickProfPageButton(bool* decided);
    int NavIcons(bool* decided);
    int NavTabs(bool* decided);
    int NavList(bool* decided);
    int NavListPages(bool* decided);
    int NavProfPages(bool* decided);
    void OnIcon(int index, bool decided);
    void OnTab(int index, bool decided);
    void OnListEntry(int index, bool decided);
    void OnListPageButton(int index, bool decided);
    void OnProfPageButton(int index, bool decided);

    static const NavFunction navigation[GROUP_COUNT];
    static const ChoiceFunction choices[GROUP_COUNT];

    StatusJumpTargets targets;
    int next = NO_NEXT;
    CZpakMulTextureLoader loader;
    char beastName[TSU_LOAD_PATH_SIZE] = {};
    char nameName[TSU_LOAD_PATH_SIZE] = {};
    CTsuTLSquareRender beast;
    CTsuTLSquareRender name;
    TsuTextureSlot beastSlot;
    TsuTextureSlot nameSlot;
    SIZE nameSize{};
    SLGRamp beastReveal{};
    SceneInterpolator nameReveal{};
    SceneInterpolator fade{};
    CPerWillProfWindow prof;
    SceneInterpolator profSlide{};
    CPerWillSkillWindow skill;
    SceneInterpolator skillSlide{};
    CPerWillListWindow list;
    SceneInterpolator listSlide{};
    int group = GROUP_ICONS;
    int current = 0;
    bool characterChanged = false;
    CTsuNumTexResouce numbersA;
    CTsuNumTexResouce numbersB;
    bool listTurned = false;
    bool skillUpdate = false;
    bool profTurning = false;
    TsuCursorTarget cursor{{0, 0}, -1, -1, -1, -1};
    StateFunction stateFunction = &CScrPermanentWillWork::Queue;
    DrawFunction drawFunction = nullptr;
    CTaskInfo* task = nullptr;

private:
    void Next(StateFunction state) { stateFunction = state; }
    IBaseCharaInfo* Character() const;
    int IconCount() const;
    int ProfPageCount() const { return prof.controls.count; }
    // Copies the loaded picture into the slot and puts it on the quad; its size, zero when it did not load.
    SIZE ShowPicture(CTsuTLSquareRender& quad, TsuTextureSlot& slot, LPCSTR pictureName);
    void PlaceBeast();
    void PlaceWindows();
    void SetAlpha(int alpha);
};

HRESULT TMakeScrPermanentWill(CTaskInfo** slot, CExclScreenManager* manager, CTaskInfo* parent);
