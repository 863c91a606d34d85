#pragma once
// The skill card a battle shows for one skill of a character: it spins in at
// the left or the right of the screen, leafs through its pages, spins out on
// cancel and ends itself, which clears the battle's slot.

#include "Game/sazamiutility/Interpolator.h"
#include "Game/scrpart/ExclScreenWork.h"
#include "Game/scrpart/SkillInfoPanel.h"
#include "Game/tsubomiutility/TsuInput.h"

class CTaskInfo;
class IBaseCharaInfo;
struct GodBeastSkillSlot;

constexpr DWORD BATTLE_SKILL_SHOW_MV_PRIO = 9002;

class CBattleSkillShowWork : public CExclScreenTaskWork {
public:
    using StateFunction = HRESULT (CBattleSkillShowWork::*)();
    using DrawFunction = HRESULT (CBattleSkillShowWork::*)();

    CBattleSkillShowWork() = default;
    ~CBattleSkillShowWork() override;
    CBattleSkillShowWork(const CBattleSkillShowWork&) = delete;
    CBattleSkillShowWork& operator=(const CBattleSkillShowWork&) = delete;

    HRESULT Load();
    HRESULT WaitPictures();
    HRESULT WaitPages();
    HRESULT Appear();
    HRESULT Idle();
    HRESULT PageTurn();
    HRESULT Close();
    HRESULT Disappear();
    HRESULT End();
    HRESULT Draw();
    void ReleaseAll();

    CZpakMulTextureLoader loader;
    CTsuNumTexResouce digits[3];  // 16, 20, 24 pixels
    CSkillInfoPanel card;
    SceneInterpolator motion{};
    const GodBeastSkillSlot* entry = nullptr;
    const IBaseCharaInfo* character = nullptr;
    TsuCursorTarget cursorTarget{{0, 0}, -1, -1, -1, -1};
    bool pageTurning = false;
    StateFunction stateFunction = &CBattleSkillShowWork::Load;
    DrawFunction drawFunction = nullptr;
    CTaskInfo* task = nullptr;

private:
    void Next(StateFunction next) { stateFunction = next; }
    // 1 while the card still turns.
    int StepMotion();
};

// The panel under the parent in the slot, drawn at the priority; the entry and character stay the caller's.
HRESULT TMakeBattleSkillShow(CTaskInfo** slot, CTaskInfo* parent, const IBaseCharaInfo* character,
                             const GodBeastSkillSlot* entry, DWORD drPrio);
