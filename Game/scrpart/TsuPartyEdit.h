#pragma once
// The party edit screen: the six player units with three role slots each and
// a pool of the strategy characters beside them. A character picked from a
// slot or the pool is dropped on another slot or back into the pool, and the
// strategy model's units change at once.

#include "Game/sazamiutility/Interpolator.h"
#include "Game/scrpart/ExclScreenWork.h"
#include "Game/scrpart/PartyEditCards.h"
#include "Game/tsubomiutility/TsuInput.h"
#include "Game/tsubomiutility/TsuTextureLoader.h"

class CTaskInfo;

constexpr DWORD PARTY_EDIT_MV_PRIO = 9005;
constexpr DWORD PARTY_EDIT_DR_PRIO = 8005;
constexpr int PARTY_EDIT_UNITS = 6;
constexpr int PARTY_EDIT_POOL_LIMIT = 14;
constexpr int PARTY_EDIT_POOL_CARDS = 8;
// The request's mode bit that leaves the pool out.
constexpr LONG EXCL_MODE_NO_POOL = 0x20;
// The work's state word.
constexpr int PARTY_EDIT_LEAVING = 2;
constexpr int PARTY_EDIT_ENDED = 3;

class CTsuPartyEditWork : public CExclScreenTaskWork {
public:
    using StateFunction = HRESULT (CTsuPartyEditWork::*)();
    using DrawFunction = HRESULT (CTsuPartyEditWork::*)();

    enum Area { AREA_NONE = -1, AREA_SLOTS, AREA_HEADERS, AREA_PAGE, AREA_POOL, AREA_ARROWS, AREA_BUTTONS };
    enum Exit { EXIT_NONE, EXIT_CLOSE, EXIT_STATUS };
    static constexpr int POOL = -1;
    static constexpr int ARROW_UP = 0;
    static constexpr int ARROW_DOWN = 1;
    static constexpr int BUTTON_STATUS = 0;
    static constexpr int BUTTON_CLOSE = 4;
    static constexpr int SLOT_COUNT = PARTY_EDIT_UNITS * PARTY_PANEL_CARDS;

    // A unit slot (unit 0-5, role 0-2) or a pool entry (POOL, pool index).
    struct Position {
        int unit;
        int slot;
    };
    struct Cursor {
        int area;
        int unit;
        int slot;
        int decide;
    };

    CTsuPartyEditWork() = default;
    ~CTsuPartyEditWork() override;
    CTsuPartyEditWork(const CTsuPartyEditWork&) = delete;
    CTsuPartyEditWork& operator=(const CTsuPartyEditWork&) = delete;

    // The states in order.
    HRESULT Start();
    HRESULT WaitLoad();
    HRESULT Opening();
    HRESULT Run();
    HRESULT WaitDialog();
    HRESULT Leave();
    HRESULT Closing();
    HRESULT End();

    HRESULT Draw();
    HRESULT DrawEmpty() { return S_OK; }
    void ReleaseAll();

    HRESULT Load();
    void BuildPool();
    HRESULT Setup();
    void SetupOpening();
    int StepOpening();
    void SetupLeave();
    int StepClosing();
    HRESULT ShowHPDialog();

    // The rules.
    CSLGCharacter* GetChara(Position at) const;
    bool CanPick(Position at) const;
    bool CanDrop(Position target) const;
    bool IsTarget(Position at) const;
    void Pick(Position at);
    void Drop();
    void Move(Position target);
    bool Exchange(Position target, Position from);
    void DisableInvalidTargets();
    void SelectCard();
    void ScrollPool(int offset);
    int VisiblePool() const;

    // Slot searches over the linear slot number 3 x unit + role; -1 for none.
    int FindInRange(int from, int to) const;
    int FindNextTarget(int from) const { return FindInRange(from + 1, SLOT_COUNT - 1); }
    int FindPrevTarget(int from) const { return FindInRange(from - 1, 0); }
    int FindTargetRight() const { return FindInRange(SLOT_COUNT / 2, SLOT_COUNT - 1); }
    int FindTargetLeft() const { return FindInRange(0, SLOT_COUNT / 2 - 1); }
    int FindPoolTarget(int from, int step) const;

    // Input: true when the cursor's action is to run.
    bool KeyInput();
    bool MouseInput();
    void DoAction(const Cursor& at);

    CPartyEditUnitPanel panels[PARTY_EDIT_UNITS];
    CZpakMulTextureLoader loader;
    CTsuNumTexResouce styles[2];
    SceneInterpolator screenFade{};
    SceneInterpolator pageButtonFade{};
    Position held{POOL, -1};
    CSLGCharacter* heldChara = nullptr;
    CPartyEditPMWindow pageButton;
    int page = 0;
    CSLGCharacter* pool[PARTY_EDIT_POOL_LIMIT] = {};
    int poolCount = 0;
    int poolOffset = 0;
    CPartyEditCharaCard poolCards[PARTY_EDIT_POOL_CARDS];
    SceneInterpolator poolFades[PARTY_EDIT_POOL_CARDS] = {};
    CAllowRender arrows[2];
    SceneInterpolator arrowFade{};
    // Button 0 to the status screen and button 4 to close; states 0 inactive, 1 normal, 2 hovered, 3 pressed.
    CTsuButtonRender<long> buttons[2];
    int exitCode = EXIT_NONE;
    TsuCursorTarget cursorTarget{{0, 0}, -1, -1, -1, -1};
    Cursor cursor{AREA_NONE, -1, -1, 0};
    CTaskInfo* dialogTask = nullptr;
    DWORD dialogAnswer = 0;
    BYTE dialogClick = 0;
    int hpWarning = 0;
    StateFunction stateFunction = &CTsuPartyEditWork::Start;
    DrawFunction drawFunction = &CTsuPartyEditWork::DrawEmpty;
    CTaskInfo* task = nullptr;

private:
    void Next(StateFunction state) { stateFunction = state; }
    bool Holding() const { return heldChara != nullptr; }
    CSLGUnit* UnitOf(int unit) const { return panels[unit].unit; }
    CPartyEditCharaCard* CardAt(Position at);
    void SetOpacity(int alpha);
    void ClearHovers();
    void HoverCard(CPartyEditCharaCard* card);
    void Target(int area, int item);
    bool PlacesDiffer(const CSLGUnit& unit, const void* place) const;
    const void* RequestPlace() const;

    // Cancel and the right button: a hold is dropped, else the close button is chosen.
    bool GoBack();
    // Keyboard navigation by area: true when the area's action is to run.
    bool NavUnitSlots(DWORD pressed, DWORD repeated);
    bool NavUnitHeader(DWORD pressed);
    bool NavPageButton(DWORD repeated);
    bool NavPool(DWORD pressed, DWORD repeated);
    bool NavArrows(DWORD pressed, DWORD repeated);
    bool NavButtons(DWORD pressed, DWORD repeated);
    void GoSlot(int n);
    void GoPool(int k);
    void GoUnitsRightFirst();
    void GoPoolSide();

    void OnUnitSlot(int unit, int slot, int decide);
    void OnUnitHeader(int unit, int decide);
    void OnPageButton(int decide);
    void OnPool(int k, int decide);
    void OnArrow(int arrow, int decide);
    void OnButton(int button, int decide);
};

HRESULT TMakeTsuPartyEdit(CTaskInfo** slot, CExclScreenManager* manager, CTaskInfo* parent);
