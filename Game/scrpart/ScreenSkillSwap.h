#pragma once
// The skill swap screen: the nine skill slots of the current character's god
// beast on the right and, on the left, the skills of its acquired permanent
// wills of one type that sit in no slot. A marked slot and a marked candidate
// change places after a question; marked items open as skill cards.

#include "Game/datachara/GodBeastInfo.h"
#include "Game/sazamiutility/Interpolator.h"
#include "Game/scrpart/ExclScreenWork.h"
#include "Game/scrpart/ScreenStatusRenders.h"
#include "Game/scrpart/SkillInfoPanel.h"
#include "Game/scrpart/TsuSkillWindow.h"
#include "Game/slgpart/SLGRamp.h"
#include "Game/tsubomiutility/TsuButtonRender.h"
#include "Game/tsubomiutility/TsuInput.h"

class CTaskInfo;
class IBaseCharaInfo;

constexpr DWORD SKILL_SWAP_MV_PRIO = 9008;
constexpr DWORD SKILL_SWAP_DR_PRIO = 8008;
constexpr int SKILL_SWAP_SLOTS = 9;
constexpr int SKILL_SWAP_SHOWN = 8;
constexpr int SKILL_SWAP_LIST = 70;
constexpr int SKILL_SWAP_LAST_OFFSET = 62;
constexpr int SKILL_SWAP_ENDED = 2;
constexpr int SKILL_SWAP_EXIT = 4;
// Button states of the scroll and exchange buttons.
constexpr int SKILL_SWAP_BUTTON_NORMAL = 0;
constexpr int SKILL_SWAP_BUTTON_HOVERED = 1;
constexpr int SKILL_SWAP_BUTTON_PRESSED = 2;
constexpr int SKILL_SWAP_BUTTON_DISABLED = 3;

// The first acquired will of the character's god beast whose skill has the skill's local id; -1 for none.
int FindSkillWill(const IBaseCharaInfo* character, const CSkillInfo* skill);
// 1 when the will's skill sits in one of the nine slots.
int IsWillSkillEquipped(const IBaseCharaInfo* character, int will);

class CScreenSkillSwapWork : public CExclScreenTaskWork {
public:
    using StateFunction = HRESULT (CScreenSkillSwapWork::*)();
    using DrawFunction = HRESULT (CScreenSkillSwapWork::*)();

    // Focus groups of the list.
    enum Group { GROUP_ICONS, GROUP_BACK, GROUP_SLOTS, GROUP_SCROLL, GROUP_EXCHANGE, GROUP_CANDIDATES };
    // Which cards are open.
    enum Cards { CARDS_NONE, CARDS_A, CARDS_B, CARDS_BOTH };
    // Focus groups while cards are open: the page buttons of each card, and the list's rows.
    enum CardGroup { CARD_GROUP_A, CARD_GROUP_B, CARD_GROUP_SLOTS, CARD_GROUP_CANDIDATES, CARD_GROUP_SCROLL };
    static constexpr int SCROLL_UP = 0;
    static constexpr int SCROLL_DOWN = 1;

    CScreenSkillSwapWork() = default;
    ~CScreenSkillSwapWork() override;
    CScreenSkillSwapWork(const CScreenSkillSwapWork&) = delete;
    CScreenSkillSwapWork& operator=(const CScreenSkillSwapWork&) = delete;

    // The states in order.
    HRESULT Load();
    HRESULT Wait();
    HRESULT Intro();
    HRESULT Main();
    HRESULT WaitQuery();
    HRESULT CardLoad();
    HRESULT CardAppear();
    HRESULT CardInput();
    HRESULT PageTurn();
    HRESULT CardClose();
    HRESULT Exit();
    HRESULT ExitWait();

    HRESULT DrawList();
    HRESULT DrawCards();
    void ReleaseAll();

    void BuildCandidates(int type, int force);
    void ShowCandidates(int offset);
    void UpdateSwapButton();
    HRESULT Exchange(int type, int slot, int k);
    // The positive list entries from the offset on.
    int Remaining() const;
    int CandidateCount() const { return Remaining() + scrollOffset; }
    bool IsSlotUsable(int n) const;
    bool IsCandidateUsable(int k) const;
    IBaseCharaInfo* Character() const;

    CZpakMulTextureLoader loader;
    CExclCharaIconRender icons[EXCL_ICON_COUNT];
    CTsuButtonRender<long> back;
    CTsuTLSquareRender banner;
    SLGRamp bannerSlide{};
    SceneInterpolator iconFade{};
    CTsuSkillWindow slots[SKILL_SWAP_SLOTS];
    SceneInterpolator slides[SKILL_SWAP_SLOTS] = {};
    CTsuNumTexResouce digits[3];  // 16, 20, 24 pixels
    CTsuTLSquareRender headers[GOD_BEAST_SKILL_ROWS];
    SceneInterpolator headerWipe{};
    CTsuSkillWindow candidates[SKILL_SWAP_SHOWN];
    SceneInterpolator candidateFades[SKILL_SWAP_SHOWN] = {};
    CTsuTLSquareRender candidateHeader;
    SceneInterpolator headerReveal{};
    int listedType = -1;
    int scrollOffset = 0;
    short list[SKILL_SWAP_LIST] = {};
    int markedSlot = -1;
    GodBeastSkillSlot entries[SKILL_SWAP_SHOWN];
    CTsuButtonRender<long> scroll[2];
    CTsuTLSquareRender exchangeBack;
    CTsuButtonRender<long> exchangeLabel;
    int group = GROUP_SLOTS;
    int cursor = 0;
    int savedGroup = GROUP_SLOTS;
    int savedCursor = 0;
    int exitRequest = 0;
    SceneInterpolator cardMotion{};
    CSkillInfoPanel cardA;
    CSkillInfoPanel cardB;
    int cards = CARDS_NONE;
    // The card being opened or closed: 0 A, 1 B, 2 both, -1 none.
    int moving = -1;
    // What the cards were before the last one opened.
    int cardsBefore = CARDS_NONE;
    int cardGroup = CARD_GROUP_A;
    int cardCursor = 0;
    CSkillInfoPanel* turning = nullptr;
    TsuCursorTarget cursorTarget{{0, 0}, -1, -1, -1, -1};
    CTaskInfo* queryTask = nullptr;
    DWORD queryAnswer = 0;
    BYTE queryClick = 0;
    bool exchangeRequest = false;
    StateFunction stateFunction = &CScreenSkillSwapWork::Load;
    DrawFunction drawFunction = nullptr;
    CTaskInfo* task = nullptr;

private:
    void Next(StateFunction state) { stateFunction = state; }
    CGodBeastInfo* GodBeast() const;
    HRESULT SetUp();
    HRESULT FillSlots(bool markActive);
    void StartMotions(float from, float to);
    int StepMotions();
    void PlaceAll();
    int FirstUsableSlot(int type) const;
    int LastUsableSlot() const;
    int NextUsableSlot(int from, int step) const;
    int FirstUsableCandidate() const;
    int LastUsableCandidate() const;
    int NextUsableCandidate(int from, int step) const;
    int MarkedCandidate() const;
    bool MoreBelow() const { return Remaining() > SKILL_SWAP_SHOWN; }
    bool ScrollShown() const { return CandidateCount() > SKILL_SWAP_SHOWN; }
    void ClearHovers();
    void Hover(int item);
    void Scroll(int step);
    void MarkSlot(int n);
    void MarkCandidate(int k);

    // The list's input.
    void ListInput();
    int PickByMouse(bool* decided);
    int NavIcons(DWORD keys, bool* decided);
    int NavBack(DWORD keys, bool* decided);
    int NavSlots(DWORD keys, bool* decided);
    int NavScroll(DWORD keys, bool* decided);
    int NavExchange(DWORD keys, bool* decided);
    int NavCandidates(DWORD keys, bool* decided);
    int CandidatesPastEnd();
    void Choose(int item);

    // The cards.
    HRESULT OpenCard(int which);
    void CloseCards();
    void SetCardMotion(CSkillInfoPanel& panel) const;
    void CardKeys(DWORD keys, bool* decided);
    bool CardMouse(bool* decided);
    void CardChoose(bool decided);
    CSkillInfoPanel* PanelOf(int cardGroupValue);
    void FocusCardButtons(int cardGroupValue, int button);
};

HRESULT TMakeScreenSkillSwap(CTaskInfo** slot, CExclScreenManager* manager, CTaskInfo* parent);
