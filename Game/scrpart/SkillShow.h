#pragma once
// The skill screen: the nine skill slots of the current character's god
// beast beside the status sheet, the active slot of each type chosen, the
// card of a slot's skill, and, for a permanent will, learning its skill into
// a slot with the granted skill's card, a prompt, a choice box and questions.

#include "Game/datachara/GodBeastInfo.h"
#include "Game/sazamiutility/Interpolator.h"
#include "Game/scrpart/ExclScreenWork.h"
#include "Game/scrpart/ScreenStatusRenders.h"
#include "Game/scrpart/SkillInfoPanel.h"
#include "Game/scrpart/TsuSkillWindow.h"
#include "Game/tsubomiutility/TsuButtonRender.h"
#include "Game/tsubomiutility/TsuInput.h"
#include "Game/tsubomiutility/TsuMsgBox.h"

class CTaskInfo;
class IBaseCharaInfo;

constexpr DWORD SKILL_SHOW_MV_PRIO = 9002;
constexpr DWORD SKILL_SHOW_DR_PRIO = 8004;
constexpr int SKILL_SHOW_WINDOWS = 9;
// The work's state word: ended, or back chosen with open kind -2.
constexpr int SKILL_SHOW_ENDED = 2;
constexpr int SKILL_SHOW_BACK_HELD = 4;

class CSkillShowWork : public CExclScreenTaskWork {
public:
    using StateFunction = HRESULT (CSkillShowWork::*)();
    using DrawFunction = HRESULT (CSkillShowWork::*)();

    static constexpr int GROUP_SLOTS = 0;
    static constexpr int GROUP_ICONS = 1;
    static constexpr int GROUP_TABS = 2;
    // Learning's card focus groups.
    static constexpr int GROUP_CARD1 = 0;
    static constexpr int GROUP_CARD2 = 1;
    static constexpr int GROUP_CHOICES = 2;
    static constexpr int CHOICE_LEARN = 0;
    static constexpr int CHOICE_CANCEL = 1;
    static constexpr int NO_EXIT = -1;

    enum class Query { None, Learn, Overwrite, Leave };

    CSkillShowWork() = default;
    ~CSkillShowWork() override;
    CSkillShowWork(const CSkillShowWork&) = delete;
    CSkillShowWork& operator=(const CSkillShowWork&) = delete;

    // The states in order.
    HRESULT Load();
    HRESULT WaitPictures();
    HRESULT Intro();
    HRESULT Main();
    HRESULT CardLoad();
    HRESULT CardAppear();
    HRESULT CardInput();
    HRESULT CardPageTurn();
    HRESULT CardClose();
    HRESULT Exit();
    HRESULT ExitFade();
    HRESULT ExitWait();
    // Learning's states.
    HRESULT LearningIntro();
    HRESULT LearningCardLoad();
    HRESULT LearningCardGrow();
    HRESULT LearningCardSwap();
    HRESULT LearnShrink();
    HRESULT LearnPromptOut();
    HRESULT LearnedWait();
    HRESULT WaitQuery();

    HRESULT DrawList();
    HRESULT DrawCard();

    bool CanChangeActiveSlot() const;
    void SetActiveSlot(int type, int slot);
    bool IsLearning() const;
    bool IsUsable(int n) const;
    void ReleaseAll();

    CZpakMulTextureLoader loader;
    SceneInterpolator slides[SKILL_SHOW_WINDOWS] = {};
    CTsuSkillWindow windows[SKILL_SHOW_WINDOWS];
    CTsuTLSquareRender headers[GOD_BEAST_SKILL_ROWS];
    SceneInterpolator headerWipe{};
    CTsuNumTexResouce digits[3];  // 16, 20, 24 pixels
    CGodBeastInfo* godBeast = nullptr;
    int group = GROUP_SLOTS;
    int cursor = 0;
    CSkillInfoPanel card;
    SceneInterpolator cardMotion{};
    int cardOpen = -1;
    int selected = -1;
    int selectedType = -1;
    int selectedSlot = -1;
    StatusJumpTargets targets;
    SceneInterpolator listFade{};
    int exitAction = NO_EXIT;
    bool pageTurning = false;
    bool characterChanged = false;
    bool learnNow = false;
    TsuCursorTarget cursorTarget{{0, 0}, -1, -1, -1, -1};
    GodBeastSkillSlot learning;
    CSkillInfoPanel learningCard;
    SceneInterpolator learningMotion{};
    CTsuMsgBox prompt;
    SceneInterpolator promptZoom{};
    CTsuTLSquareRender choiceBox;
    CTsuButtonRender<int> choices[2];
    SceneInterpolator choiceZoom{};
    bool choiceVisible = false;
    int learnGroup = GROUP_CHOICES;
    int learnCursor = CHOICE_LEARN;
    CSkillInfoPanel* turningCard = nullptr;
    bool learnRequest = false;
    bool leaveRequest = false;
    CTaskInfo* queryTask = nullptr;
    DWORD queryAnswer = 0;
    BYTE queryClick = 0;
    Query query = Query::None;
    StateFunction stateFunction = &CSkillShowWork::Load;
    DrawFunction drawFunction = nullptr;
    CTaskInfo* task = nullptr;

private:
    void Next(StateFunction state) { stateFunction = state; }
    IBaseCharaInfo* Character() const;
    HRESULT SetUpScreen();
    HRESULT FillWindows();
    void PlaceWindows();
    void SetListAlpha(int alpha);
    void SetCardMotion(CSkillInfoPanel& panel, const SceneInterpolator& motion) const;
    void StartCard(float from, float to);
    void FocusFirstSlot();
    int FirstUsable(int type) const;

    // Input of the main state.
    HRESULT MainInput();
    int PickByMouse(bool* decided);
    int NavSlots(bool* decided);
    int NavIcons(bool* decided);
    int NavTabs(bool* decided);
    void Hover(int item);
    void ChooseSlot(int n);
    HRESULT ChooseIcon(int n);
    void ChooseTab(int n);
    void LeaveLikeBack();
    HRESULT OpenCard(int n);
    // Requests the main state answers before its input; true when one took the frame.
    bool ServeRequests(HRESULT* hr);

    // Input of the card state.
    void BrowseCardInput();
    void LearningCardInput();
    // True when an item is left hovered; a click on one acts at once.
    bool MouseOnLearningCard(bool clicked);
    bool PageInput(CSkillInfoPanel& panel, int button, bool decided);
    int PickPageButton(CSkillInfoPanel& panel) const;
    void KeysOnChoices(DWORD keys);
    void KeysOnCard(DWORD keys, int focus, CSkillInfoPanel& panel);
    void ChooseChoice(int n);
    void CloseCard();

    // Learning.
    void DisableForLearning();
    HRESULT Ask(Query kind, LPCSTR text);
    void Answer();
    HRESULT StartLearnNow();
    void PlaceChoiceBox(float zoom);
};

HRESULT TMakeSkillShow(CTaskInfo** slot, CExclScreenManager* manager, CTaskInfo* parent);
