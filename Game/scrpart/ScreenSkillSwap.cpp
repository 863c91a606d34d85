/*
 * Lets the player exchange the skill in one of the god beast's slots for one that an acquired will
 * grants and that is not equipped yet. stateFunction moves through loading, the intro, Main and
 * the closing, with detours for the confirming dialog and for the cards, which show the skill of
 * the marked slot, of the marked candidate or of both. The slot windows point into the god beast's
 * own data, while list holds the candidate wills by number and entries holds the skills of the
 * rows in sight. The motions are stepped first and PlaceAll then turns their values into positions
 * and alphas.
 */
#include "Game/scrpart/ScreenSkillSwap.h"

#include <algorithm>

#include "Common/Initial.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Common/WindowControl/QueryDialogEs.h"
#include "Game/datachara/CharaScreenValues.h"
#include "Game/scrpart/ExclScreenManager.h"
#include "Game/scrpart/ExclScreenQuads.h"
#include "Game/scrpart/ExclScreenTask.h"
#include "Lib/app/Report.h"

namespace {

constexpr DWORD kPictureBars = 8;
constexpr DWORD kPictureCard = 9;
constexpr DWORD kPictureLabels = 10;
constexpr UINT kDigitSizes[3] = {16, 20, 24};
constexpr UINT kDigitSet = 2;
constexpr int kColumns = static_cast<int>(GOD_BEAST_SKILL_COLUMNS);

constexpr POINT kHeaderAt[GOD_BEAST_SKILL_ROWS] = {{408, 25}, {408, 190}, {408, 356}};
constexpr int kHeaderWidth = 185;
constexpr int kSlotX = 450;
constexpr int kSlideFrom = 800;
constexpr int kSlotTop = 58;
constexpr int kTypeStep = 164;
constexpr int kSlotStep = 48;
constexpr POINT kCandidateHeaderAt{4, 72};
constexpr POINT kCandidateAt{41, 105};
constexpr int kCandidateStep = 47;
constexpr POINT kScrollAt[2] = {{85, 485}, {175, 485}};
constexpr RECT kScrollRows[2][4] = {
    {{1, 344, 71, 395}, {1, 291, 71, 342}, {1, 240, 71, 291}, {1, 187, 71, 238}},
    {{73, 346, 143, 397}, {73, 293, 143, 344}, {73, 240, 143, 291}, {73, 187, 143, 238}},
};
constexpr POINT kExchangeAt{258, 485};
constexpr RECT kExchangeBack{1, 131, 122, 185};
constexpr POINT kExchangeLabelShift{19, 11};
constexpr RECT kExchangeRows[4] = {
    {356, 247, 424, 287}, {356, 289, 424, 329}, {356, 331, 424, 371}, {356, 205, 424, 245}};
constexpr RECT kBannerRow{0, 192, 242, 240};
constexpr int kBannerY = 552;
constexpr LONG kBannerMs = 400;
constexpr int kBannerWidth = 242;
constexpr POINT kBackAt{730, 570};
constexpr RECT kBackRows[4] = {{387, 240, 465, 270}, {387, 270, 465, 300}, {387, 300, 465, 330}, {387, 330, 465, 360}};
constexpr int kBackNormal = 1;
constexpr POINT kCardAAt{422, 26};
constexpr POINT kCardBAt{10, 26};
constexpr float kCardSeconds = 0.35f;
constexpr float kCardTurn = -270.0f;
constexpr float kFadeSeconds = 0.4f;
constexpr float kWipeSeconds = 0.5f;
constexpr float kSlideStagger = 0.045f;
constexpr float kCandidateStagger = 0.03f;
// A slide of no time still runs one step.
constexpr float kShortest = 0.001f;

// The added half rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128.
int AlphaOf(const SceneInterpolator& motion)
{
    return static_cast<int>(255.0f * motion.value + 0.5f);
}

RECT HeaderRect(const int type)
{
    return RECT{320, 1 + 41 * type, 505, 40 + 41 * type};
}

// The acquired wills: the positive entries packed from the start.
int AcquiredCount(const CGodBeastInfo& godBeast)
{
    // The bound is tested before the entry is read, so a full table ends at its size. Entries
    // after the first zero are not counted: 5, 8, 0, 3 gives 2.
    int count = 0;
    while (count < static_cast<int>(GOD_BEAST_LEARNED_WILLS) && godBeast.learnedWills[count] > 0)
        ++count;
    return count;
}

}  // namespace

// Returns the first acquired will whose skill has the same localId, or -1 when there is none or an
// argument is null. The comparison is by id and not by pointer, so two objects for one skill still
// match.
int FindSkillWill(const IBaseCharaInfo* const character, const CSkillInfo* const skill)
{
    const CGodBeastInfo* const godBeast = character ? character->GetGodBeastInfo() : nullptr;
    if (!godBeast || !skill)
        return -1;
    for (int i = 0; i < AcquiredCount(*godBeast); ++i) {
        const int will = godBeast->learnedWills[i];
        const CSkillInfo* const granted = TUtilityGetLearningSkill(character, will);
        if (granted && granted->localId == skill->localId)
            return will;
    }
    return -1;
}

// Goes from slot to will through FindSkillWill; empty slots are passed over, and without a god
// beast nothing counts as equipped.
int IsWillSkillEquipped(const IBaseCharaInfo* const character, const int will)
{
    const CGodBeastInfo* const godBeast = character ? character->GetGodBeastInfo() : nullptr;
    if (!godBeast)
        return 0;
    for (const auto& row : godBeast->slots)
        for (const GodBeastSkillSlot& slot : row)
            if (slot.skill && FindSkillWill(character, slot.skill) == will)
                return 1;
    return 0;
}

CScreenSkillSwapWork::~CScreenSkillSwapWork()
{
    ReleaseAll();
}

void CScreenSkillSwapWork::ReleaseAll()
{
    loader.Clear();
    for (CTsuSkillWindow& window : slots)
        window.Release();
    for (CTsuSkillWindow& window : candidates)
        window.Release();
    for (CTsuNumTexResouce& set : digits)
        set.Release();
    cardA.Release();
    cardB.Release();
}

IBaseCharaInfo* CScreenSkillSwapWork::Character() const
{
    return manager->request->GetCharaInfo(manager->request->current);
}

CGodBeastInfo* CScreenSkillSwapWork::GodBeast() const
{
    IBaseCharaInfo* const character = Character();
    return character ? character->GetGodBeastInfo() : nullptr;
}

HRESULT CScreenSkillSwapWork::Load()
{
    constexpr ExclContent kContents[] = {{kPictureBars, 1}, {kPictureCard, 1}, {kPictureLabels, 1}};
    if (const HRESULT hr = ExclStartContents(loader, kContents); FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    Next(&CScreenSkillSwapWork::Wait);
    return S_OK;
}

HRESULT CScreenSkillSwapWork::Wait()
{
    if (loader.PollLoad() != 1 || !manager->loaded)
        return S_OK;
    if (const HRESULT hr = SetUp(); FAILED(hr)) {
        SetExitErrorHr(SRC_LOC, hr);
        return hr;
    }
    drawFunction = &CScreenSkillSwapWork::DrawList;
    Next(&CScreenSkillSwapWork::Intro);
    return S_OK;
}

// n counts the slots row by row: n / kColumns is the type and n % kColumns the column. An empty
// slot is passed on as null, not as an entry without a skill, because IsSlotUsable tests the
// window's entry pointer. Filling the slots also drops the slot mark.
HRESULT CScreenSkillSwapWork::FillSlots(const bool markActive)
{
    const CGodBeastInfo* const godBeast = GodBeast();
    const int attribute = godBeast ? GetGodBeastAttribute(*godBeast) : 1;
    for (int n = 0; n < SKILL_SWAP_SLOTS; ++n) {
        const int type = n / kColumns;
        const GodBeastSkillSlot* const entry = godBeast ? &godBeast->slots[type][n % kColumns] : nullptr;
        const bool active = markActive && godBeast && godBeast->selectedColumns[type] == n % kColumns;
        if (const HRESULT hr = slots[n].SetContent(entry && entry->skill ? entry : nullptr, attribute, active);
            FAILED(hr))
            return hr;
    }
    markedSlot = -1;
    return S_OK;
}

HRESULT CScreenSkillSwapWork::SetUp()
{
    for (int n = 0; n < 3; ++n)
        if (CTexture* const glyphs = manager->graph.Picture(static_cast<DWORD>(n)))
            if (const HRESULT hr = digits[n].Setup(glyphs, kDigitSizes[n], kDigitSet); FAILED(hr))
                return ReportErrorHResult(SRC_LOC, hr);
    const auto picture = [this](const DWORD content) { return ExclLoadedPicture(loader, content); };
    const CExclScreenCall& request = *manager->request;
    SetUpCharaIcons(icons, request.characters, manager->graph.Picture(EXCL_PICTURE_ICONS));
    back.SetTexture(manager->graph.Picture(EXCL_PICTURE_PARTS));
    back.SetTable(kBackRows, 4);
    back.state = kBackNormal;
    ExclPlace(back, kBackAt);
    ExclSetAlpha(back, 0);
    banner.SetTexture(manager->graph.Picture(EXCL_PICTURE_BANNERS));
    banner.SetSrcRect(kBannerRow);
    ExclPlace(banner, {-kBannerWidth, kBannerY});
    for (int n = 0; n < SKILL_SWAP_SLOTS; ++n) {
        slots[n].Setup(&digits[0], picture(kPictureBars), picture(kPictureLabels), picture(kPictureCard));
        slots[n].x = kSlideFrom;
        // The type adds steps of 164 and the column steps of 48: the second slot of the second row
        // stands at 58 + 164 + 48 = 270.
        slots[n].y = kSlotTop + kTypeStep * (n / kColumns) + kSlotStep * (n % kColumns);
    }
    if (const HRESULT hr = FillSlots(true); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    for (UINT type = 0; type < GOD_BEAST_SKILL_ROWS; ++type) {
        headers[type].SetTexture(picture(kPictureLabels));
        ExclPlace(headers[type], kHeaderAt[type]);
    }
    for (int k = 0; k < SKILL_SWAP_SHOWN; ++k) {
        candidates[k].Setup(&digits[0], picture(kPictureBars), picture(kPictureLabels), picture(kPictureCard));
        candidates[k].x = kCandidateAt.x;
        candidates[k].y = kCandidateAt.y + kCandidateStep * k;
        candidates[k].colour = ExclWithAlpha(candidates[k].colour, 0);
    }
    candidateHeader.SetTexture(picture(kPictureLabels));
    ExclPlace(candidateHeader, kCandidateHeaderAt);
    for (int b = 0; b < 2; ++b) {
        scroll[b].SetTexture(picture(kPictureLabels));
        scroll[b].SetTable(kScrollRows[b], 4);
        scroll[b].state = SKILL_SWAP_BUTTON_NORMAL;
        ExclPlace(scroll[b], kScrollAt[b]);
        ExclSetAlpha(scroll[b], 0);
    }
    exchangeBack.SetTexture(picture(kPictureLabels));
    exchangeBack.SetSrcRect(kExchangeBack);
    ExclPlace(exchangeBack, kExchangeAt);
    exchangeLabel.SetTexture(picture(kPictureLabels));
    exchangeLabel.SetTable(kExchangeRows, 4);
    exchangeLabel.state = SKILL_SWAP_BUTTON_DISABLED;
    ExclPlace(exchangeLabel, {kExchangeAt.x + kExchangeLabelShift.x, kExchangeAt.y + kExchangeLabelShift.y});
    for (CSkillInfoPanel* const card : {&cardA, &cardB})
        card->Setup(picture(kPictureCard), picture(kPictureLabels), &digits[2], &digits[1], &digits[0]);
    StartMotions(0, 1);
    // The first list of candidates belongs to the type of the first usable slot, or to type 0 when
    // there is none, so the slots must have been filled before this.
    const int first = FirstUsableSlot(-1);
    BuildCandidates(first >= 0 ? first / kColumns : 0, 0);
    for (int i = 0; i < EXCL_ICON_COUNT; ++i)
        icons[i].state = i == request.current ? EXCL_ICON_CURRENT : EXCL_ICON_NORMAL;
    PlaceAll();
    return S_OK;
}

// The motions start together and differ in length, so the parts arrive one after another: slot 0
// takes the shortest time, slot 4 takes 0.18 seconds, and candidate row 2 takes 0.46. Values from
// 0 to 1 bring the screen in, and from 1 to 0 they take it out.
void CScreenSkillSwapWork::StartMotions(const float from, const float to)
{
    SetupInterpolator(iconFade, kFadeSeconds, from, to, 0);
    for (int n = 0; n < SKILL_SWAP_SLOTS; ++n)
        SetupInterpolator(slides[n], std::max(kSlideStagger * static_cast<float>(n), kShortest), from, to, 0);
    SetupInterpolator(headerWipe, kWipeSeconds, from, to, 0);
    SetupInterpolator(headerReveal, kFadeSeconds, from, to, 0);
    for (int k = 0; k < SKILL_SWAP_SHOWN; ++k)
        SetupInterpolator(candidateFades[k], kFadeSeconds + kCandidateStagger * static_cast<float>(k), from, to, 0);
}

int CScreenSkillSwapWork::StepMotions()
{
    const DWORD elapsed = static_cast<DWORD>(ExclFrameMs());
    int running = StepMotionMs(iconFade, elapsed);
    for (SceneInterpolator& slide : slides)
        running |= StepMotionMs(slide, elapsed);
    running |= StepMotionMs(headerWipe, elapsed);
    running |= StepMotionMs(headerReveal, elapsed);
    for (SceneInterpolator& fade : candidateFades)
        running |= StepMotionMs(fade, elapsed);
    PlaceAll();
    return running;
}

// Works from the motions' current values alone, so it has to follow a step for the change to be
// seen. A half-run slide puts a slot at 800 - 175 = 625, and a half-run wipe shows 92 of a
// header's 185 columns, the fraction being cut off.
void CScreenSkillSwapWork::PlaceAll()
{
    const int iconAlpha = AlphaOf(iconFade);
    for (CExclCharaIconRender& icon : icons)
        ExclSetAlpha(icon, iconAlpha);
    ExclSetAlpha(back, iconAlpha);
    ExclPlace(banner, {ExclRampValue(bannerSlide) - kBannerWidth, kBannerY});
    for (int n = 0; n < SKILL_SWAP_SLOTS; ++n)
        slots[n].x = kSlideFrom - static_cast<int>(static_cast<float>(kSlideFrom - kSlotX) * slides[n].value);
    for (UINT type = 0; type < GOD_BEAST_SKILL_ROWS; ++type) {
        const RECT rect = HeaderRect(static_cast<int>(type));
        headers[type].SetSrcRectValues(rect.left, rect.top,
                                       rect.left + static_cast<int>(kHeaderWidth * headerWipe.value), rect.bottom);
    }
    const RECT listed = HeaderRect(std::max(listedType, 0));
    candidateHeader.SetSrcRectValues(listed.left, listed.top,
                                     listed.left + static_cast<int>(kHeaderWidth * headerReveal.value), listed.bottom);
    const int revealAlpha = AlphaOf(headerReveal);
    for (CTsuButtonRender<long>& button : scroll)
        ExclSetAlpha(button, revealAlpha);
    ExclSetAlpha(exchangeBack, revealAlpha);
    ExclSetAlpha(exchangeLabel, revealAlpha);
    for (int k = 0; k < SKILL_SWAP_SHOWN; ++k)
        candidates[k].colour = ExclWithAlpha(candidates[k].colour, AlphaOf(candidateFades[k]));
}

// list is packed from the start and filled up with 0, so the count stops at the first entry that
// is not positive or at the end of the array.
int CScreenSkillSwapWork::Remaining() const
{
    int count = 0;
    for (int i = scrollOffset; i < SKILL_SWAP_LIST && list[i] > 0; ++i)
        ++count;
    return count;
}

// Lists the acquired wills whose skill has this type and sits in no slot. When the type is already
// listed, the call leaves scroll and marks alone unless force is set.
void CScreenSkillSwapWork::BuildCandidates(const int type, const int force)
{
    if (type == listedType && !force)
        return;
    listedType = type;
    scrollOffset = 0;
    std::fill(std::begin(list), std::end(list), static_cast<short>(0));
    // The slot mark goes with the old list, as an exchange needs a slot of the listed type.
    markedSlot = -1;
    IBaseCharaInfo* const character = Character();
    const CGodBeastInfo* const godBeast = GodBeast();
    int count = 0;
    // Past the list's room the rest stay unlisted.
    for (int i = 0; godBeast && i < AcquiredCount(*godBeast) && count < SKILL_SWAP_LIST; ++i) {
        const int will = godBeast->learnedWills[i];
        const CSkillInfo* const skill = TUtilityGetLearningSkill(character, will);
        if (skill && skill->GetTypeIndex() == type && !IsWillSkillEquipped(character, will))
            list[count++] = static_cast<short>(will);
    }
    ShowCandidates(0);
}

void CScreenSkillSwapWork::ShowCandidates(const int offset)
{
    // Has to be set before Remaining is called, which counts from it.
    scrollOffset = offset;
    const CGodBeastInfo* const godBeast = GodBeast();
    const int attribute = godBeast ? GetGodBeastAttribute(*godBeast) : 1;
    const int shown = std::min(Remaining(), SKILL_SWAP_SHOWN);
    for (int k = 0; k < SKILL_SWAP_SHOWN; ++k) {
        // The window is handed the address of entries[k], so the row is cleared and refilled in
        // place; rows past the shown ones get null and stand empty.
        entries[k] = GodBeastSkillSlot{};
        if (k < shown)
            entries[k].Bind(TUtilityGetLearningSkill(Character(), list[offset + k]));
        candidates[k].SetContent(entries[k].skill ? &entries[k] : nullptr, attribute, false);
    }
}

bool CScreenSkillSwapWork::IsSlotUsable(const int n) const
{
    return n >= 0 && n < SKILL_SWAP_SLOTS && slots[n].entry && slots[n].state != SKILL_WINDOW_DISABLED;
}

bool CScreenSkillSwapWork::IsCandidateUsable(const int k) const
{
    return k >= 0 && k < SKILL_SWAP_SHOWN && candidates[k].entry && candidates[k].state != SKILL_WINDOW_DISABLED;
}

// The mark lives in the candidate window's active flag with no index beside it, so filling the
// rows again with false drops it.
int CScreenSkillSwapWork::MarkedCandidate() const
{
    for (int k = 0; k < SKILL_SWAP_SHOWN; ++k)
        if (candidates[k].entry && candidates[k].active)
            return k;
    return -1;
}

void CScreenSkillSwapWork::UpdateSwapButton()
{
    // The slot must be of the listed type, or the candidate's skill would not belong in its row.
    // When all is ready the button is lifted out of disabled but otherwise left alone, so another
    // state it has taken on meanwhile is kept.
    const bool ready = markedSlot >= 0 && markedSlot / kColumns == listedType && MarkedCandidate() >= 0;
    if (!ready)
        exchangeLabel.state = SKILL_SWAP_BUTTON_DISABLED;
    else if (exchangeLabel.state == SKILL_SWAP_BUTTON_DISABLED)
        exchangeLabel.state = SKILL_SWAP_BUTTON_NORMAL;
}

// Puts the skill of candidate row k into the slot and gives its place in the list to the skill
// that was there. With a list of 4, 7, 9, offset 0 and k = 1, a slot that held the skill of will 2
// leaves 4, 2, 9; a slot with no acquired will behind it leaves 4, 9.
HRESULT CScreenSkillSwapWork::Exchange(const int type, const int slot, const int k)
{
    IBaseCharaInfo* const character = Character();
    CGodBeastInfo* const godBeast = GodBeast();
    if (!godBeast)
        return E_FAIL;
    // Must be read before the new skill is learned into the slot, or the new will would be found
    // instead of the old one.
    const int replaced = FindSkillWill(character, godBeast->slots[type][slot].skill);
    const int will = list[scrollOffset + k];
    if (const HRESULT hr = TUtilityLearningSkill(character, will, slot); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    godBeast->slots[type][slot].uses = 0;
    const int n = type * kColumns + slot;
    slots[n].SetContent(&godBeast->slots[type][slot], GetGodBeastAttribute(*godBeast), true);
    if (replaced < 0) {
        // A skill of no acquired will has nothing to stand for it in the list.
        std::copy(std::begin(list) + scrollOffset + k + 1, std::end(list), std::begin(list) + scrollOffset + k);
        list[SKILL_SWAP_LIST - 1] = 0;
        // The list is one shorter now, so the offset is held back to the last one that still fills
        // the rows, or to 0 for a short list. Filling the rows again also drops the candidate
        // mark.
        ShowCandidates(std::min(scrollOffset, std::max(CandidateCount() - SKILL_SWAP_SHOWN, 0)));
        return S_OK;
    }
    list[scrollOffset + k] = static_cast<short>(replaced);
    entries[k] = GodBeastSkillSlot{};
    entries[k].Bind(TUtilityGetLearningSkill(character, replaced));
    // The candidate stays marked, as the slot does above, so the same pair can be exchanged back.
    candidates[k].SetContent(&entries[k], GetGodBeastAttribute(*godBeast), true);
    return S_OK;
}

// The banner comes first: as long as its ramp runs, the other motions are not stepped. Afterwards
// the focus goes to the first usable slot, or to icon 0 when there is none.
HRESULT CScreenSkillSwapWork::Intro()
{
    if (StepLinearCounterSkip(bannerSlide, static_cast<DWORD>(ExclFrameMs()))) {
        PlaceAll();
        return S_OK;
    }
    if (StepMotions())
        return S_OK;
    const int first = FirstUsableSlot(-1);
    group = first >= 0 ? GROUP_SLOTS : GROUP_ICONS;
    cursor = std::max(first, 0);
    Next(&CScreenSkillSwapWork::Main);
    return S_OK;
}

// The exit request is looked at before the exchange request, and both before this frame's input.
// After the input, a moving of 0 or more means that a card is to be opened, and that happens
// within the same frame.
HRESULT CScreenSkillSwapWork::Main()
{
    if (exitRequest == SKILL_SWAP_EXIT) {
        Next(&CScreenSkillSwapWork::Exit);
        return S_OK;
    }
    if (exchangeRequest) {
        exchangeRequest = false;
        const HRESULT hr =
            CreateQueryDialogEs(&queryTask, task, SKILL_SWAP_MV_PRIO, SKILL_SWAP_DR_PRIO, &queryAnswer, &queryClick,
                                "スキルを交換した場合、使用回数が０になりますがよろしいですか？", "はい", "いいえ", 33, 17);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        // Clears the answer of an earlier dialog, so that WaitQuery cannot take it for this one.
        queryAnswer = 0;
        Next(&CScreenSkillSwapWork::WaitQuery);
        return S_OK;
    }
    ListInput();
    if (moving >= 0)
        return OpenCard(moving);
    return S_OK;
}

// The dialog counts as open as long as queryTask is set. Main is made the next state before the
// answer is looked at, so a refusal and a missing mark lead back there as well; an answer of 1 is
// what lets the exchange happen.
HRESULT CScreenSkillSwapWork::WaitQuery()
{
    if (queryTask)
        return S_OK;
    Next(&CScreenSkillSwapWork::Main);
    const int k = MarkedCandidate();
    if (queryAnswer != 1 || markedSlot < 0 || k < 0)
        return S_OK;
    return Exchange(markedSlot / kColumns, markedSlot % kColumns, k);
}

// Enters the close request in both the manager's own status and the shared request, then runs the
// opening backwards: the motions from 1 to 0 and the banner's ramp from 242 to 0.
HRESULT CScreenSkillSwapWork::Exit()
{
    CExclScreenCall& request = *manager->request;
    manager->ownStatus = EXCL_STATUS_REQUESTED;
    request.status = EXCL_STATUS_REQUESTED;
    request.kind = EXCL_SCREEN_CLOSE;
    StartMotions(1, 0);
    StartLinearCounter(bannerSlide, kBannerMs, static_cast<WORD>(kBannerWidth), 0);
    Next(&CScreenSkillSwapWork::ExitWait);
    return S_OK;
}

// The end depends on the manager's ended and not on the motions, which go on being stepped while
// it is awaited. The state and draw functions are cleared because the pictures they would use have
// been released.
HRESULT CScreenSkillSwapWork::ExitWait()
{
    StepMotions();
    StepLinearCounterSkip(bannerSlide, static_cast<DWORD>(ExclFrameMs()));
    if (!manager->ended)
        return S_OK;
    manager->ownStatus = EXCL_STATUS_DONE;
    manager->request->status = EXCL_STATUS_DONE;
    ReleaseAll();
    state = SKILL_SWAP_ENDED;
    stateFunction = nullptr;
    drawFunction = nullptr;
    task->End();
    return S_OK;
}

HRESULT CScreenSkillSwapWork::DrawList()
{
    for (int i = 0; i < std::min(static_cast<int>(manager->request->characters.size()), EXCL_ICON_COUNT); ++i)
        ExclDrawQuad(icons[i]);
    ExclDrawQuad(back);
    ExclDrawQuad(banner);
    for (CTsuSkillWindow& window : slots)
        window.Draw();
    for (CTsuTLSquareRender& header : headers)
        ExclDrawQuad(header);
    for (CTsuSkillWindow& window : candidates)
        window.Draw();
    ExclDrawQuad(candidateHeader);
    if (ScrollShown())
        for (CTsuButtonRender<long>& button : scroll)
            ExclDrawQuad(button);
    ExclDrawQuad(exchangeBack);
    ExclDrawQuad(exchangeLabel);
    return S_OK;
}

// cards tells which cards stand open, and moving which one is on its way in or out: 0 for cardA, 1
// for cardB, 2 for both, -1 for none. A card being opened is not in cards yet, so both have to be
// asked.
HRESULT CScreenSkillSwapWork::DrawCards()
{
    DrawList();
    if (cards == CARDS_A || cards == CARDS_BOTH || moving == 0 || moving == 2)
        cardA.Draw();
    if (cards == CARDS_B || cards == CARDS_BOTH || moving == 1 || moving == 2)
        cardB.Draw();
    return S_OK;
}

// The cards.

void CScreenSkillSwapWork::SetCardMotion(CSkillInfoPanel& panel) const
{
    // A value of 0 gives -270 degrees at scale 0, 0.5 gives -135 at half size, and 1 an upright
    // card at full size; closing runs the same way backwards.
    panel.param.rotation = kCardTurn - kCardTurn * cardMotion.value;
    panel.param.scaleX = panel.param.scaleY = cardMotion.value;
}

HRESULT CScreenSkillSwapWork::OpenCard(const int which)
{
    CSkillInfoPanel& panel = which == 0 ? cardA : cardB;
    const POINT at = which == 0 ? kCardAAt : kCardBAt;
    const GodBeastSkillSlot* const entry = which == 0 ? slots[markedSlot].entry : candidates[MarkedCandidate()].entry;
    panel.param.x = at.x;
    panel.param.y = at.y;
    if (const HRESULT hr = panel.SetSkill(Character(), entry); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    moving = which;
    cardsBefore = cards;
    // The focus is saved for the first card alone. Saving it again for the second would overwrite
    // the place in the list that CardClose returns to when no card is left.
    if (cards == CARDS_NONE) {
        savedGroup = group;
        savedCursor = cursor;
    }
    SetupInterpolator(cardMotion, kCardSeconds, 0, 1, 0);
    SetCardMotion(panel);
    Next(&CScreenSkillSwapWork::CardLoad);
    return S_OK;
}

// Waits for the panel's data before the motion starts. OpenCard has already set the card to scale
// 0, so switching to DrawCards does not flash it at full size.
HRESULT CScreenSkillSwapWork::CardLoad()
{
    CSkillInfoPanel& panel = moving == 0 ? cardA : cardB;
    if (panel.loader.PollLoad() != 1)
        return S_OK;
    panel.ShowFirstPages();
    drawFunction = &CScreenSkillSwapWork::DrawCards;
    Next(&CScreenSkillSwapWork::CardAppear);
    return S_OK;
}

HRESULT CScreenSkillSwapWork::CardAppear()
{
    const int running = StepMotionMs(cardMotion, static_cast<DWORD>(ExclFrameMs()));
    SetCardMotion(moving == 0 ? cardA : cardB);
    if (running)
        return S_OK;
    const bool openedA = moving == 0;
    moving = -1;
    // With a card open already, the new one joins it and the focus goes to a page button. A single
    // card sends the focus to the opposite side instead, to the candidates for cardA and to the
    // slots for cardB, where the skill to compare it with can be chosen.
    if (cardsBefore != CARDS_NONE) {
        cards = CARDS_BOTH;
        FocusCardButtons(CARD_GROUP_B, SKILL_PAGE_NEXT);
    } else if (openedA) {
        cards = CARDS_A;
        cardGroup = CARD_GROUP_CANDIDATES;
        cardCursor = 0;
    } else {
        cards = CARDS_B;
        cardGroup = CARD_GROUP_SLOTS;
        const CSkillInfo* const skill = cardB.entry ? cardB.entry->skill : nullptr;
        cardCursor = std::max(FirstUsableSlot(skill ? skill->GetTypeIndex() : -1), 0);
    }
    Next(&CScreenSkillSwapWork::CardInput);
    return S_OK;
}

void CScreenSkillSwapWork::CloseCards()
{
    // Both open: only the last one goes; else every open card.
    moving = cards == CARDS_BOTH ? (cardsBefore == CARDS_A ? 1 : 0) : 2;
    SetupInterpolator(cardMotion, kCardSeconds, 1, 0, 0);
    Next(&CScreenSkillSwapWork::CardClose);
}

HRESULT CScreenSkillSwapWork::CardClose()
{
    const int running = StepMotionMs(cardMotion, static_cast<DWORD>(ExclFrameMs()));
    if (moving != 1)
        SetCardMotion(cardA);
    if (moving != 0)
        SetCardMotion(cardB);
    if (running)
        return S_OK;
    if (moving != 1)
        cardA.Release();
    if (moving != 0)
        cardB.Release();
    const int closed = moving;
    moving = -1;
    // One of two cards has gone and the other stays open, so the focus moves to the side from
    // which a second card can be opened again.
    if (closed != 2) {
        cards = closed == 0 ? CARDS_B : CARDS_A;
        cardsBefore = CARDS_NONE;
        cardGroup = cards == CARDS_A ? CARD_GROUP_CANDIDATES : CARD_GROUP_SLOTS;
        cardCursor = cards == CARDS_A ? std::max(FirstUsableCandidate(), 0) : std::max(markedSlot, 0);
        Next(&CScreenSkillSwapWork::CardInput);
        return S_OK;
    }
    // No card is left, so the focus returns to the place OpenCard saved and the list is drawn
    // alone again.
    cards = CARDS_NONE;
    group = savedGroup;
    cursor = savedCursor;
    drawFunction = &CScreenSkillSwapWork::DrawList;
    Next(&CScreenSkillSwapWork::Main);
    return S_OK;
}

// Holds input back while the panel in turning still runs its page turn; without a panel the state
// ends at once.
HRESULT CScreenSkillSwapWork::PageTurn()
{
    if (turning && turning->StepPageTurn())
        return S_OK;
    turning = nullptr;
    Next(&CScreenSkillSwapWork::CardInput);
    return S_OK;
}

// The request is checked here because the work later reads manager->request without testing it.
// The banner's ramp from 0 to 242 is started in setup, ready for Intro to step once the pictures
// are loaded.
HRESULT TMakeScreenSkillSwap(CTaskInfo** const slot, CExclScreenManager* const manager, CTaskInfo* const parent)
{
    if (!manager || !manager->request)
        return ReportError(SRC_LOC, E_INVALIDARG);
    SetPartLevel(0);
    const auto setup = [manager](CScreenSkillSwapWork& work, CTaskInfo* task) {
        work.manager = manager;
        work.task = task;
        manager->screenTask = task;
        StartLinearCounter(work.bannerSlide, kBannerMs, 0, static_cast<WORD>(kBannerWidth));
        return S_OK;
    };
    return MakeTask<CScreenSkillSwapWork>(SRC_LOC, slot, parent, "CScreenSkillSwapWork",
                                          {.release = ExclScreenRelease<CScreenSkillSwapWork>,
                                           .move = ExclScreenMove<CScreenSkillSwapWork>,
                                           .draw = ExclScreenDraw<CScreenSkillSwapWork>,
                                           .mvPrio = SKILL_SWAP_MV_PRIO,
                                           .drPrio = SKILL_SWAP_DR_PRIO,
                                           .show = true,
                                           .setupReport = TaskSetupReport::Plain},
                                          setup);
}
