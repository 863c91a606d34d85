/*
 * Runs the screen that lists a god beast's skill slots, opens the card of a chosen one and, when
 * the request carries a permanent will, lets a skill be learned. Each state is a member function
 * that picks its successor with Next: loading, intro, main, then card load, appearance, input and
 * closing back to main, and at last the exit states. drawFunction changes separately, between the
 * plain list and the list with a card on top. The manager's request and status are shared with the
 * other screens, so setup waits for the idle status and the exit reports requested, then done.
 */
#include "Game/scrpart/SkillShow.h"

#include "Common/Initial.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Game/datachara/CharaScreenValues.h"
#include "Game/scrpart/ExclScreenManager.h"
#include "Game/scrpart/ExclScreenQuads.h"
#include "Game/scrpart/ExclScreenTask.h"
#include "Game/scrpart/StatusCharaLoad.h"
#include "Lib/app/Report.h"

namespace {

constexpr DWORD kPictureChoices = 19;
constexpr DWORD kPictureBars = 8;
constexpr DWORD kPictureCard = 9;
constexpr DWORD kPictureLabels = 10;
// Index 0 is the small set, 1 the medium and 2 the large one; the cards take them in the reverse
// order, large first.
constexpr UINT kDigitSizes[3] = {16, 20, 24};
constexpr UINT kDigitSet = 2;

// A window's x is 800 - 350 * motion, so it slides in from 800 and rests at 450.
constexpr int kSlideFrom = 800;
constexpr int kSlideDistance = 350;
constexpr int kStartX = 900;
constexpr int kFirstRowY = 58;
constexpr int kTypeStep = 164;
constexpr int kSlotStep = 48;
constexpr float kSlideSeconds = 0.150f;
// Each window takes a little longer than the one before: window 0 arrives after 0.150 s, window 4
// after 0.150 + 4 * 0.045 = 0.33 s.
constexpr float kSlideStagger = 0.045f;
constexpr POINT kHeaderAt[GOD_BEAST_SKILL_ROWS] = {{408, 25}, {408, 190}, {408, 356}};
constexpr RECT kHeaderRects[GOD_BEAST_SKILL_ROWS] = {{320, 1, 505, 40}, {320, 42, 505, 81}, {320, 83, 505, 122}};
// The full width of a header rectangle, 505 - 320; it must change together with kHeaderRects or
// the wipe stops short or runs over.
constexpr int kHeaderWipe = 185;
constexpr float kHeaderSeconds = 0.5f;
constexpr float kCardSeconds = 0.35f;
constexpr float kCardTurn = -270.0f;
constexpr POINT kCardAt{422, 26};
constexpr POINT kLearningCardAt{10, 26};
constexpr float kBoxSeconds = 0.4f;
constexpr float kFadeSeconds = 0.4f;
constexpr SIZE kPromptSize{300, 70};
constexpr POINT kPromptAt{0, 530};
constexpr char kPromptText[] = "スキルを習得する場所を選択してください。";
constexpr WORD kPromptTextSize = 14;
constexpr WORD kPromptTextWeight = 500;
constexpr RECT kChoiceBoxRect{0, 0, 256, 107};
constexpr POINT kChoiceBoxAt{302, 526};
// The centre of the box on the screen: 302 + 256 / 2 = 430 and 526 + 107 / 2 = 579, rounded down.
constexpr POINT kChoiceBoxPivot{430, 579};
constexpr POINT kChoiceAt[2] = {{73, 11}, {73, 39}};
constexpr RECT kChoiceRows[2][4] = {
    {{0, 112, 111, 140}, {0, 140, 111, 168}, {0, 168, 111, 196}, {0, 196, 111, 224}},
    {{111, 112, 222, 140}, {111, 140, 222, 168}, {111, 168, 222, 196}, {111, 196, 222, 224}},
};

struct ExitRow {
    int action;
    int transition;
};
// An exit action without a row starts no transition, the same as a row with EXCL_TRANSITION_NONE.
constexpr ExitRow kExitRows[] = {
    {EXCL_SCREEN_STATUS, EXCL_TRANSITION_BRIGHTEN},        {EXCL_SCREEN_SKILL, EXCL_TRANSITION_NONE},
    {EXCL_SCREEN_PROFILE, EXCL_TRANSITION_NONE},          {EXCL_SCREEN_PERMANENT_WILL, EXCL_TRANSITION_HIDE},
    {EXCL_SCREEN_PARTY_EDIT, EXCL_TRANSITION_END},         {EXCL_SCREEN_CLOSE, EXCL_TRANSITION_END},
};

// Rounds to the nearest step: 0 gives 0, 0.5 gives 128 and 1 gives 255.
int AlphaOf(const SceneInterpolator& motion)
{
    return static_cast<int>(255.0f * motion.value + 0.5f);
}

}  // namespace

CSkillShowWork::~CSkillShowWork()
{
    ReleaseAll();
}

// Read from the request every time, not stored: the screen turns into a browsing one the moment
// will is set to 0, as SetUpScreen does for a will that grants nothing.
bool CSkillShowWork::IsLearning() const
{
    return manager->request->will > 0;
}

IBaseCharaInfo* CSkillShowWork::Character() const
{
    return manager->request->GetCharaInfo(manager->request->current);
}

// Windows, prompt and cards go before the digit sets and the loader whose pictures they use.
// ExitWait calls this and the destructor calls it again, so each release must bear being repeated.
void CSkillShowWork::ReleaseAll()
{
    for (CTsuSkillWindow& window : windows)
        window.Release();
    prompt.Release();
    card.Release();
    learningCard.Release();
    for (CTsuNumTexResouce& set : digits)
        set.Release();
    loader.Clear();
}

HRESULT CSkillShowWork::Load()
{
    constexpr ExclContent kContents[] = {{kPictureChoices, 1}, {kPictureBars, 1}, {kPictureCard, 1}, {kPictureLabels, 1}};
    if (const HRESULT hr = ExclStartContents(loader, kContents); FAILED(hr)) {
        SetExitErrorHr(SRC_LOC, hr);
        return hr;
    }
    Next(&CSkillShowWork::WaitPictures);
    return S_OK;
}

HRESULT CSkillShowWork::WaitPictures()
{
    // The screen before this one still holds the hand-over until it has ended.
    if (loader.PollLoad() != 1 || !manager->loaded || !manager->IsSheetReady() ||
        manager->Status() != EXCL_STATUS_IDLE)
        return S_OK;
    if (const HRESULT hr = SetUpScreen(); FAILED(hr))
        return hr;
    // Set only after the setup has succeeded, so the list is not drawn with half-filled windows.
    drawFunction = &CSkillShowWork::DrawList;
    Next(&CSkillShowWork::Intro);
    return S_OK;
}

// Windows run type by type: with three columns, window 5 is type 1, slot 2. Without a god beast
// every window gets a null entry, attribute 1 and no active mark.
HRESULT CSkillShowWork::FillWindows()
{
    godBeast = Character()->GetGodBeastInfo();
    if (!godBeast)
        ReportMessage(SRC_LOC, REPORT_WARNING, "character %u has no god beast: its skill slots stay empty",
                      Character()->GetId());
    const int attribute = godBeast ? GetGodBeastAttribute(*godBeast) : 1;
    for (int n = 0; n < SKILL_SHOW_WINDOWS; ++n) {
        const int type = n / GOD_BEAST_SKILL_COLUMNS;
        const int slot = n % GOD_BEAST_SKILL_COLUMNS;
        const GodBeastSkillSlot* const entry = godBeast ? &godBeast->slots[type][slot] : nullptr;
        const bool active = godBeast && godBeast->selectedColumns[type] == slot;
        if (const HRESULT hr = windows[n].SetContent(entry, attribute, active); FAILED(hr))
            return hr;
    }
    return S_OK;
}

// The order matters: the will is settled first because IsLearning decides the rest, the digit sets
// precede the windows and cards that point at them, and the focus needs filled windows. When
// browsing it returns before the learning card, the prompt and the choice box are set up.
HRESULT CSkillShowWork::SetUpScreen()
{
    CExclScreenCall& request = *manager->request;
    // A will that grants nothing leaves the screen browsing.
    if (IsLearning() && !TUtilityGetLearningSkill(Character(), request.will)) {
        ReportMessage(SRC_LOC, REPORT_WARNING, "permanent will %d grants no skill: the skill screen only browses",
                      request.will);
        request.will = 0;
    }
    // A glyph picture the manager does not have leaves its digit set without a setup and is not an
    // error; a failing setup is.
    for (int n = 0; n < 3; ++n)
        if (CTexture* const glyphs = manager->graph.Picture(static_cast<DWORD>(n)))
            if (const HRESULT hr = digits[n].Setup(glyphs, kDigitSizes[n], kDigitSet); FAILED(hr))
                return ReportErrorHResult(SRC_LOC, hr);
    const auto picture = [this](const DWORD content) { return ExclLoadedPicture(loader, content); };
    for (int n = 0; n < SKILL_SHOW_WINDOWS; ++n) {
        windows[n].Setup(&digits[0], picture(kPictureBars), picture(kPictureLabels), picture(kPictureCard));
        windows[n].x = kStartX;
        // Three groups of three rows: window 4 sits at 58 + 164 * 1 + 48 * 1 = 270.
        windows[n].y = kFirstRowY + kTypeStep * (n / 3) + kSlotStep * (n % 3);
        windows[n].SetState(SKILL_WINDOW_NORMAL);
        SetupInterpolator(slides[n], kSlideSeconds + kSlideStagger * static_cast<float>(n), 0, 1, 0);
    }
    if (const HRESULT hr = FillWindows(); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    card.Setup(picture(kPictureCard), picture(kPictureLabels), &digits[2], &digits[1], &digits[0]);
    StartCard(0, 1);
    for (UINT type = 0; type < GOD_BEAST_SKILL_ROWS; ++type) {
        headers[type].SetTexture(picture(kPictureLabels));
        const RECT& rect = kHeaderRects[type];
        // The right edge starts at the left one, so the header has no width until PlaceWindows
        // opens it.
        headers[type].SetSrcRectValues(rect.left, rect.top, rect.left, rect.bottom);
        ExclPlace(headers[type], kHeaderAt[type]);
    }
    SetupInterpolator(headerWipe, kHeaderSeconds, 0, 1, 0);
    FocusFirstSlot();
    if (!IsLearning())
        return S_OK;
    learningCard.Setup(picture(kPictureCard), picture(kPictureLabels), &digits[2], &digits[1], &digits[0]);
    learningCard.param.x = kLearningCardAt.x;
    learningCard.param.y = kLearningCardAt.y;
    // The box draws from the query dialog's skins; without them it stays empty.
    if (SUCCEEDED(prompt.Init(kPromptSize.cx, kPromptSize.cy)))
        prompt.SetText(kPromptText, kPromptTextSize, kPromptTextWeight);
    // Placed by its centre so that it grows from the middle: 0 + 300 / 2 = 150 and 530 + 70 / 2 =
    // 565, with the pivot at (150, 35).
    prompt.param.x = kPromptAt.x + kPromptSize.cx / 2;
    prompt.param.y = kPromptAt.y + kPromptSize.cy / 2;
    prompt.param.pivotX = kPromptSize.cx / 2;
    prompt.param.pivotY = kPromptSize.cy / 2;
    prompt.param.scaleX = prompt.param.scaleY = 0;
    prompt.param.visible = 1;
    SetupInterpolator(promptZoom, kBoxSeconds, 0, 1, 0);
    choiceBox.SetTexture(picture(kPictureChoices));
    choiceBox.SetSrcRect(kChoiceBoxRect);
    for (int n = 0; n < 2; ++n) {
        choices[n].SetTexture(picture(kPictureChoices));
        choices[n].SetTable(kChoiceRows[n], 4);
    }
    SetupInterpolator(choiceZoom, kBoxSeconds, 0, 1, 0);
    PlaceChoiceBox(0);
    return S_OK;
}

// Applies the first value at once, so the card does not keep the turn and scale of its last motion
// until the next step.
void CSkillShowWork::StartCard(const float from, const float to)
{
    card.param.x = kCardAt.x;
    card.param.y = kCardAt.y;
    SetupInterpolator(cardMotion, kCardSeconds, from, to, 0);
    SetCardMotion(card, cardMotion);
}

// The card unwinds as it grows: motion 0 is -270 degrees at scale 0, 0.5 is -135 degrees at half
// size, and 1 is upright at full size.
void CSkillShowWork::SetCardMotion(CSkillInfoPanel& panel, const SceneInterpolator& motion) const
{
    panel.param.rotation = kCardTurn - kCardTurn * motion.value;
    panel.param.scaleX = panel.param.scaleY = motion.value;
}

void CSkillShowWork::PlaceChoiceBox(const float zoom)
{
    const POINT pivot{kChoiceBoxPivot.x - kChoiceBoxAt.x, kChoiceBoxPivot.y - kChoiceBoxAt.y};
    choiceBox.param.x = kChoiceBoxPivot.x;
    choiceBox.param.y = kChoiceBoxPivot.y;
    choiceBox.param.pivotX = pivot.x;
    choiceBox.param.pivotY = pivot.y;
    choiceBox.param.scaleX = choiceBox.param.scaleY = zoom;
    // Both choices share the box's screen point and differ only in their pivot, so all three scale
    // as one piece. The first gets pivot (128 - 73, 53 - 11) = (55, 42), which at full size puts
    // its left edge at 430 - 55 = 375, the box's 302 plus 73.
    for (int n = 0; n < 2; ++n) {
        choices[n].param = choiceBox.param;
        choices[n].param.pivotX = pivot.x - kChoiceAt[n].x;
        choices[n].param.pivotY = pivot.y - kChoiceAt[n].y;
    }
}

// Learning also accepts a window without an entry, as long as there is a god beast; browsing needs
// an entry to show. A disabled window is refused in both cases.
bool CSkillShowWork::IsUsable(const int n) const
{
    if (windows[n].state == SKILL_WINDOW_DISABLED)
        return false;
    return IsLearning() ? godBeast != nullptr : windows[n].entry != nullptr;
}

// A negative type searches all windows; type 1 looks only at windows 3 to 5. Returns -1 when none
// is usable, so check the result before using it as an index.
int CSkillShowWork::FirstUsable(const int type) const
{
    for (int n = 0; n < SKILL_SHOW_WINDOWS; ++n)
        if ((type < 0 || n / 3 == type) && IsUsable(n))
            return n;
    return -1;
}

// With no usable window the focus moves to the icon group, so the cursor does not rest on a slot
// that cannot be chosen.
void CSkillShowWork::FocusFirstSlot()
{
    const int first = FirstUsable(-1);
    group = first >= 0 ? GROUP_SLOTS : GROUP_ICONS;
    cursor = first >= 0 ? first : 0;
}

// Halfway through their motions a window is at 800 - 175 = 625 and a header shows 92 of its 185
// columns.
void CSkillShowWork::PlaceWindows()
{
    for (int n = 0; n < SKILL_SHOW_WINDOWS; ++n)
        windows[n].x = kSlideFrom - static_cast<int>(static_cast<float>(kSlideDistance) * slides[n].value);
    for (UINT type = 0; type < GOD_BEAST_SKILL_ROWS; ++type) {
        const RECT& rect = kHeaderRects[type];
        const int right = rect.left + static_cast<int>(static_cast<float>(kHeaderWipe) * headerWipe.value);
        headers[type].SetSrcRectValues(rect.left, rect.top, right, rect.bottom);
    }
}

// Covers the windows and headers only; the prompt and the learning card keep their own alpha and
// stay visible while the list fades.
void CSkillShowWork::SetListAlpha(const int alpha)
{
    for (CTsuSkillWindow& window : windows)
        window.colour = ExclWithAlpha(window.colour, alpha);
    for (CTsuTLSquareRender& header : headers)
        ExclSetAlpha(header, alpha);
}

HRESULT CSkillShowWork::Intro()
{
    const DWORD elapsed = static_cast<DWORD>(ExclFrameMs());
    // The results are joined with |= so that every motion is stepped each frame; a
    // short-circuiting || would hold the later ones until the earlier ones end.
    int running = StepMotionMs(headerWipe, elapsed);
    for (SceneInterpolator& slide : slides)
        running |= StepMotionMs(slide, elapsed);
    if (IsLearning()) {
        running |= StepMotionMs(promptZoom, elapsed);
        prompt.param.scaleX = prompt.param.scaleY = promptZoom.value;
    }
    PlaceWindows();
    if (running)
        return S_OK;
    manager->GetJumpTargets(&targets);
    Next(IsLearning() ? &CSkillShowWork::LearningIntro : &CSkillShowWork::Main);
    return S_OK;
}

// A served request ends the frame with its own result, before any input is read.
HRESULT CSkillShowWork::Main()
{
    HRESULT hr = S_OK;
    if (ServeRequests(&hr))
        return hr;
    if (FAILED(hr = MainInput()))
        return hr;
    // The value 0 asks for the card of the selected window. CardClose puts -1 back, or the card
    // would open again on the next frame.
    return cardOpen == 0 ? OpenCard(selected) : S_OK;
}

// Starts the card at scale 0 and queues its pictures; DrawList stays in use until CardLoad has
// them. When learning, the choice box starts closed with its cursor on the learn choice.
HRESULT CSkillShowWork::OpenCard(const int n)
{
    StartCard(0, 1);
    if (const HRESULT hr = card.SetSkill(Character(), windows[n].entry); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    if (IsLearning()) {
        SetupInterpolator(choiceZoom, kBoxSeconds, 0, 1, 0);
        PlaceChoiceBox(0);
        choiceVisible = true;
        learnGroup = GROUP_CHOICES;
        learnCursor = CHOICE_LEARN;
    }
    Next(&CSkillShowWork::CardLoad);
    return S_OK;
}

// The first pages can be shown only after the load has ended, and only then does the draw function
// switch to the one with the card.
HRESULT CSkillShowWork::CardLoad()
{
    if (card.loader.PollLoad() != 1)
        return S_OK;
    card.ShowFirstPages();
    drawFunction = &CSkillShowWork::DrawCard;
    Next(&CSkillShowWork::CardAppear);
    return S_OK;
}

// Cross-fades with the list: its alpha is 255 less that of the card's motion, so it is gone when
// the card is upright.
HRESULT CSkillShowWork::CardAppear()
{
    const DWORD elapsed = static_cast<DWORD>(ExclFrameMs());
    const int turning = StepMotionMs(cardMotion, elapsed);
    SetCardMotion(card, cardMotion);
    SetListAlpha(255 - AlphaOf(cardMotion));
    if (turning)
        return S_OK;
    // Reached only once the card has stopped, so the choice box opens after the card and not
    // beside it. When browsing the zoom is not stepped and the box is not drawn.
    if (IsLearning() && StepMotionMs(choiceZoom, elapsed)) {
        PlaceChoiceBox(choiceZoom.value);
        return S_OK;
    }
    PlaceChoiceBox(choiceZoom.value);
    Next(&CSkillShowWork::CardInput);
    return S_OK;
}

HRESULT CSkillShowWork::CardInput()
{
    if (IsLearning())
        LearningCardInput();
    else
        BrowseCardInput();
    // The input may already have moved on to another state, such as closing; the check keeps a
    // page turn from overriding that.
    if (pageTurning && stateFunction == &CSkillShowWork::CardInput)
        Next(&CSkillShowWork::CardPageTurn);
    return S_OK;
}

// Page and button input waits while the wipe runs. turningCard names the card being turned;
// without one the turn ends at once.
HRESULT CSkillShowWork::CardPageTurn()
{
    if (turningCard && turningCard->StepPageTurn())
        return S_OK;
    pageTurning = false;
    Next(&CSkillShowWork::CardInput);
    return S_OK;
}

// Plays the opening motions backwards. The choice box is included only if it is shown, so a
// browsing card closes alone.
void CSkillShowWork::CloseCard()
{
    SetupInterpolator(cardMotion, kCardSeconds, 1, 0, 0);
    if (choiceVisible)
        SetupInterpolator(choiceZoom, kBoxSeconds, 1, 0, 0);
    Next(&CSkillShowWork::CardClose);
}

// Unlike the opening, card and choice box move together, and the state ends when the slower one
// does: 0.4 s with the box, 0.35 s without.
HRESULT CSkillShowWork::CardClose()
{
    const DWORD elapsed = static_cast<DWORD>(ExclFrameMs());
    int running = StepMotionMs(cardMotion, elapsed);
    SetCardMotion(card, cardMotion);
    SetListAlpha(255 - AlphaOf(cardMotion));
    if (choiceVisible) {
        running |= StepMotionMs(choiceZoom, elapsed);
        PlaceChoiceBox(choiceZoom.value);
    }
    if (running)
        return S_OK;
    cardOpen = -1;
    // Safe to refill later: the card keeps its Setup pictures, and the next OpenCard only has to
    // call SetSkill.
    card.Release();
    choiceVisible = false;
    learnRequest = false;
    drawFunction = &CSkillShowWork::DrawList;
    Next(&CSkillShowWork::Main);
    return S_OK;
}

// Publishes the next screen in the request and starts the sheet's transition while the list still
// fades. Disabled windows keep their state; the others lose their highlight.
HRESULT CSkillShowWork::Exit()
{
    for (CTsuSkillWindow& window : windows)
        if (window.state != SKILL_WINDOW_DISABLED)
            window.SetState(SKILL_WINDOW_NORMAL);
    SetupInterpolator(listFade, kFadeSeconds, 1, 0, 0);
    CExclScreenCall& request = *manager->request;
    // Going back means the screen kind stored in openKind. It is resolved before the request and
    // the transition table use the action.
    if (exitAction == EXCL_TAB_BACK)
        exitAction = request.openKind;
    manager->Status() = EXCL_STATUS_REQUESTED;
    request.kind = exitAction;
    for (const ExitRow& row : kExitRows)
        if (row.action == exitAction && row.transition != EXCL_TRANSITION_NONE)
            manager->StartTransition(row.transition, 1);
    Next(&CSkillShowWork::ExitFade);
    return S_OK;
}

HRESULT CSkillShowWork::ExitFade()
{
    const int running = StepMotionMs(listFade, static_cast<DWORD>(ExclFrameMs()));
    SetListAlpha(AlphaOf(listFade));
    if (!running)
        Next(&CSkillShowWork::ExitWait);
    return S_OK;
}

// What to wait for depends on the target: status, profile and permanent will need the sheet ready,
// party edit and closing need it ended, and the others leave at once.
HRESULT CSkillShowWork::ExitWait()
{
    switch (exitAction) {
    case EXCL_SCREEN_STATUS:
    case EXCL_SCREEN_PROFILE:
    case EXCL_SCREEN_PERMANENT_WILL:
        if (!manager->IsSheetReady())
            return S_OK;
        break;
    case EXCL_SCREEN_PARTY_EDIT:
    case EXCL_SCREEN_CLOSE:
        if (!manager->IsSheetEnded())
            return S_OK;
        break;
    default:
        break;
    }
    CExclScreenCall& request = *manager->request;
    // The will and mode are cleared before the status says done, so the next screen does not
    // inherit this one's learning mode. After that the pictures go, both state functions are
    // emptied and the task is ended.
    request.will = 0;
    request.mode = 0;
    manager->Status() = EXCL_STATUS_DONE;
    ReleaseAll();
    state = SKILL_SHOW_ENDED;
    stateFunction = nullptr;
    drawFunction = nullptr;
    task->End();
    return S_OK;
}

HRESULT CSkillShowWork::DrawList()
{
    for (CTsuSkillWindow& window : windows)
        window.Draw();
    for (CTsuTLSquareRender& header : headers)
        ExclDrawQuad(header);
    if (!IsLearning())
        return S_OK;
    if (const HRESULT hr = prompt.Draw(); FAILED(hr))
        return hr;
    learningCard.Draw();
    return S_OK;
}

// The list is drawn even when it has faded to alpha 0, because the same call draws the prompt and
// the learning card. The choice box comes last and lies over the card.
HRESULT CSkillShowWork::DrawCard()
{
    if (const HRESULT hr = DrawList(); FAILED(hr))
        return hr;
    card.Draw();
    if (!choiceVisible)
        return S_OK;
    ExclDrawQuad(choiceBox);
    for (CTsuButtonRender<int>& choice : choices)
        ExclDrawQuad(choice);
    return S_OK;
}

// Rejects a null manager or request here because the states read both without checking.
HRESULT TMakeSkillShow(CTaskInfo** const slot, CExclScreenManager* const manager, CTaskInfo* const parent)
{
    if (!manager || !manager->request)
        return ReportError(SRC_LOC, E_INVALIDARG);
    SetPartLevel(0);
    // Gives the work its manager and task, which its states need, and records the task as the
    // manager's current screen.
    const auto setup = [manager](CSkillShowWork& work, CTaskInfo* task) {
        work.manager = manager;
        work.task = task;
        manager->screenTask = task;
        return S_OK;
    };
    return MakeTask<CSkillShowWork>(SRC_LOC, slot, parent, "CSkillShowWork",
                                    {.release = ExclScreenRelease<CSkillShowWork>,
                                     .move = ExclScreenMove<CSkillShowWork>,
                                     .draw = ExclScreenDraw<CSkillShowWork>,
                                     .mvPrio = SKILL_SHOW_MV_PRIO,
                                     .drPrio = SKILL_SHOW_DR_PRIO,
                                     .show = true,
                                     .setupReport = TaskSetupReport::Plain},
                                    setup);
}
