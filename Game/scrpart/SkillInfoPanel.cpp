/*
 * Fills, animates and draws the card of one skill. SetSkill turns the record into numbers, label
 * rows and icons and queues the page and ability pictures; once the owner has polled the loader to
 * its end, ShowFirstPages takes the textures from it. A page turn puts the new page and the
 * leaving one into the wipe, which StepPageTurn then runs. Page names are built once to queue a
 * picture and again to find it, so m_pageKey must not change in between. The free functions at the
 * end turn one frame of input into a hover or a page turn.
 */
#include "Game/scrpart/SkillInfoPanel.h"

#include <algorithm>
#include <cstdlib>

#include "Common/DirectGraphics/Texture.h"
#include "Common/SoundControl/StaticSe.h"
#include "Game/datachara/BaseCharaInfo.h"
#include "Game/datachara/GodBeastInfo.h"
#include "Game/scrpart/ExclGroupDraw.h"
#include "Game/scrpart/ExclScreenGraph.h"
#include "Game/scrpart/ExclScreenQuads.h"
#include "Game/scrpart/ExclScreenTask.h"
#include "Game/tsubomiutility/TsuInput.h"
#include "Lib/app/InputPlus.h"
#include "Lib/app/Report.h"

namespace {

constexpr RECT kBackgroundSource{1, 1, 370, 511};
// In the order of the SKILL_BUTTON_ states, not of the picture: the hovered rectangle lies lowest
// (y 55) and the pressed one between the two (y 37).
constexpr RECT kPreviousButton[3] = {{446, 19, 493, 35}, {446, 55, 493, 71}, {446, 37, 493, 53}};
constexpr RECT kNextButton[3] = {{446, 91, 492, 107}, {446, 127, 492, 143}, {446, 109, 492, 125}};
constexpr RECT kTimingRows[8] = {{1, 1, 171, 25},     {1, 27, 171, 51},    {1, 53, 171, 77},
                                 {1, 79, 171, 103},   {1, 105, 171, 129},  {1, 399, 171, 423},
                                 {1, 425, 171, 449},  {1, 451, 171, 475}};
constexpr RECT kAttributeRows[5] = {{468, 145, 485, 163}, {468, 165, 485, 183}, {468, 185, 485, 203},
                                    {468, 205, 485, 223}, {468, 225, 485, 243}};
constexpr RECT kDurationRows[3] = {{356, 124, 432, 149}, {356, 151, 432, 176}, {356, 178, 432, 203}};
constexpr RECT kLimitedMark{446, 365, 499, 385};

constexpr POINT kNameAt{37, 36};
// In the order of the Number enum, from the card's top left corner: uses and maximum uses share
// the line at y 175, material and force the line at y 139.
constexpr POINT kNumberAt[CSkillInfoPanel::NUMBER_COUNT] = {{126, 104}, {138, 175}, {179, 175}, {148, 205},
                                                             {296, 105}, {181, 139}, {321, 139}};
constexpr POINT kLabelAt[CSkillInfoPanel::LABEL_COUNT] = {{118, 66}, {238, 175}, {110, 235}, {102, 299}};
constexpr int kDurationNumberGap = 28;
constexpr POINT kAbilityAt{100, 269};
constexpr POINT kLimitedAt{193, 303};
constexpr POINT kIconAt[SKILL_FEATURE_SLOTS] = {{248, 303}, {271, 303}, {294, 303}, {317, 303}};
constexpr POINT kPagesAt{47, 331};
constexpr POINT kButtonAt[2] = {{187, 456}, {284, 456}};
constexpr POINT kCurrentPageAt{246, 457};
constexpr POINT kSeparatorAt{254, 457};
constexpr POINT kPageCountAt{275, 457};

constexpr WORD kNameSize = 18;
constexpr WORD kNameWeight = 500;
constexpr UINT kSeparatorGlyph = 13;
constexpr DWORD kFlagTargetLevel = 0x800 | 0x10;
constexpr int kMaterialBit = 0;
constexpr int kForceBit = 1;

// The rows are 25 high with a gap of 2, hence the step of 27: row 0 spans y 1 to 26, row 3 spans y
// 82 to 107.
RECT TargetRow(const int n)
{
    return RECT{173, 1 + 27 * n, 318, 26 + 27 * n};
}

// An entry that is null, not done or without a texture clears the quad and gives an empty size, so
// a failed load draws no stale picture. The size pointer may be null.
void SetPicture(CTsuTLSquareRender& quad, const TsuLoadEntry* const entry, SIZE* const size)
{
    CTexture* const texture = entry && entry->done ? entry->slot.videoTexture : nullptr;
    quad.SetTexture(texture);
    const SIZE picture = texture ? entry->slot.pictureSize : SIZE{};
    quad.SetSrcRectValues(0, 0, picture.cx, picture.cy);
    if (size)
        *size = picture;
}

}  // namespace

CSkillInfoPanel::CSkillInfoPanel()
{
    InitParams();
}

CSkillInfoPanel::~CSkillInfoPanel()
{
    Release();
}

// Resets the placement and the page state only; the entry, the loader and the wipe keep what they
// hold. Clearing m_pivotSet makes the next Draw work out the pivot again.
void CSkillInfoPanel::InitParams()
{
    param = SquareRenderParam{};
    m_pivotSet = false;
    currentPage = 0;
    character = nullptr;
}

void CSkillInfoPanel::Setup(CTexture* const backgroundPicture, CTexture* const labelPicture,
                            CTsuNumTexResouce* const large, CTsuNumTexResouce* const medium,
                            CTsuNumTexResouce* const small)
{
    background.SetTexture(backgroundPicture);
    background.SetSrcRect(kBackgroundSource);
    for (int n = 0; n < NUMBER_COUNT; ++n) {
        numbers[n].resource = n >= MATERIAL ? large : medium;
        numbers[n].SetNumber(-1);
    }
    duration.resource = medium;
    const RECT* const tables[2] = {kPreviousButton, kNextButton};
    for (int n = 0; n < 2; ++n) {
        buttons[n].SetTexture(backgroundPicture);
        buttons[n].SetTable(tables[n], 3);
        buttons[n].state = SKILL_BUTTON_NORMAL;
    }
    pageCount.resource = small;
    currentPageNumber.resource = small;
    ExclSetDigitGlyph(separator, small, kSeparatorGlyph);
    for (CTsuNumberDigitRender& dash : dashes)
        ExclSetDigitGlyph(dash, medium, TSU_NUMBER_GLYPH_MINUS);
    for (CTsuTLSquareRender& icon : icons)
        icon.SetTexture(backgroundPicture);
    limitedMark.SetTexture(backgroundPicture);
    limitedMark.SetSrcRect(kLimitedMark);
    // The attribute rows lie in the card picture, beside the page buttons; the other three label
    // tables belong to the label picture.
    for (int n = 0; n < LABEL_COUNT; ++n)
        labels[n].SetTexture(n == ATTRIBUTE ? backgroundPicture : labelPicture);
}

// 0 without a skill, and a negative count in the record also reads as 0, so callers can compare
// against it without a check of their own.
int CSkillInfoPanel::PageCount() const
{
    return entry && entry->skill ? std::max(entry->skill->descriptionPages, 0) : 0;
}

// Of three pages, page 1 offers only next, page 3 only previous and page 2 both. It relies on
// currentPage, which SetSkill leaves alone until ShowFirstPages sets it to 1.
bool CSkillInfoPanel::CanTurn(const int button) const
{
    return button == SKILL_PAGE_NEXT ? currentPage < PageCount() : currentPage > 1;
}

bool CSkillInfoPanel::ButtonUnderCursor(const int button)
{
    return PageCount() > 1 && buttons[button].HitTestCursor();
}

// Either of the two flag bits is enough. The entry must be set, as it is read without a check;
// Draw returns before this call when there is none.
bool CSkillInfoPanel::ShowsTargetLevel() const
{
    return (entry->skill->flags & kFlagTargetLevel) != 0;
}

// A row outside the table, such as SKILL_NO_ROW, hides the label instead of reading past the
// rectangles. labelRows keeps the row as given, even for a hidden label.
void CSkillInfoPanel::SetLabel(const int label, const int row, const RECT* const rects, const int count)
{
    labelRows[label] = row;
    labels[label].param.visible = row >= 0 && row < count;
    if (labels[label].param.visible)
        labels[label].SetSrcRect(rects[row]);
}

void CSkillInfoPanel::SetIcons(const CSkillInfo& skill)
{
    int shown[SKILL_FEATURE_SLOTS] = {};
    const int count = SkillFeatureIcons(skill, shown);
    for (int n = 0; n < SKILL_FEATURE_SLOTS; ++n) {
        icons[n].param.visible = n < count;
        // Icon codes start at 1 and the rectangles at 0: code 10 takes rectangle 9. Slots from
        // count on hold no code and are skipped.
        if (n < count)
            icons[n].SetSrcRect(kSkillFeatureIconRects[shown[n] - 1]);
    }
}

// Starts a fresh load with the description pages first and the ability picture last. The skill's
// page key must already be in m_pageKey, since the names are made from it.
HRESULT CSkillInfoPanel::QueuePictures(const CSkillInfo& skill)
{
    loader.Clear();
    const int count = std::max(skill.descriptionPages, 0);
    for (int page = 1; page <= count; ++page) {
        char pageName[TSU_LOAD_PATH_SIZE];
        if (!MakeSkillPageName(pageName, m_pageKey, skill.descriptionId, page)) {
            ReportMessage(SRC_LOC, REPORT_WARNING, "skill page %d of description %d has no name", page,
                          skill.descriptionId);
            // Ends the page queue but not the load: if page 3 has no name, pages 1 and 2 and the
            // ability picture still load, and ShowPage leaves page 3 empty.
            break;
        }
        if (const HRESULT hr = ExclQueuePicture(loader, pageName, SKILL_PAGE_ARCHIVE, 1); FAILED(hr))
            return hr;
    }
    if (const HRESULT hr = ExclQueueContent(loader, SkillAbilityPicture(skill), 1); FAILED(hr))
        return hr;
    return loader.StartLoad();
}

// A null slot, or one without a skill, empties the card and returns S_OK without starting a load.
// Otherwise the load begins last, after the texts, labels and key are in place, and its result is
// returned.
HRESULT CSkillInfoPanel::SetSkill(const IBaseCharaInfo* const owner, const GodBeastSkillSlot* const shown)
{
    character = owner;
    entry = shown && shown->skill ? shown : nullptr;
    // The wipe and the ability quad show textures taken from the loader's entries, so they let go
    // of them before QueuePictures clears the loader.
    wipe.Release();
    ability.SetTexture(nullptr);
    if (!entry)
        return S_OK;
    const CSkillInfo& skill = *entry->skill;
    numbers[MATERIAL].style = SkillPowerStyle(skill, kMaterialBit);
    numbers[FORCE].style = SkillPowerStyle(skill, kForceBit);
    // Must follow the order of the Number enum, because the loop below assigns by index.
    const int values[NUMBER_COUNT] = {skill.level, entry->uses,          skill.maxUses,  skill.cost,
                                      skill.targetLevel, skill.materialPower, skill.forcePower};
    for (int n = 0; n < NUMBER_COUNT; ++n)
        numbers[n].SetNumber(values[n]);
    char text[sizeof skill.name + 1];
    CopySkillName(text, skill);
    if (const HRESULT hr = name.SetText(text, kNameSize, kNameWeight); FAILED(hr))
        return hr;
    // Cleared first so that nothing of the previous owner's key is left when there is no
    // character.
    std::fill(std::begin(m_pageKey), std::end(m_pageKey), '\0');
    if (character)
        character->GetShortKey(m_pageKey);
    SetLabel(TIMING, SkillTimingRow(skill.timing), kTimingRows, 8);
    SetLabel(ATTRIBUTE, SkillAttributeRow(skill.colour), kAttributeRows, 5);
    const int target = SkillTargetRow(skill.opponent.target);
    const RECT targetRow = TargetRow(target);
    // The row is computed, not looked up, so it is passed as a table of one and the label is
    // visible whatever the target. SetLabel records row 0 for it, which the next line replaces
    // with the real row.
    SetLabel(TARGET, 0, &targetRow, 1);
    labelRows[TARGET] = target;
    durationKind = GetSkillDurationKind(skill.opponent.duration);
    SetLabel(DURATION, durationKind, kDurationRows, 3);
    // Only a duration in turns has a number; the sign is dropped, so 3 and -3 both show 3.
    if (durationKind == SKILL_DURATION_TURNS)
        duration.SetNumber(std::abs(skill.opponent.duration));
    limitedMark.param.visible = skill.limited > 0;
    SetIcons(skill);
    return QueuePictures(skill);
}

const TsuLoadEntry* CSkillInfoPanel::PageEntry(const int page) const
{
    char pageName[TSU_LOAD_PATH_SIZE];
    if (!entry || !MakeSkillPageName(pageName, m_pageKey, entry->skill->descriptionId, page))
        return nullptr;
    return loader.FindEntryByName(SKILL_PAGE_ARCHIVE, pageName);
}

// A page outside 1 to PageCount, or one whose picture did not load, gives the quad no texture and
// an empty size. That lets ShowFirstPages ask for page 2 of a skill with a single page.
void CSkillInfoPanel::ShowPage(const int quad, const int page)
{
    const TsuLoadEntry* const shown = page >= 1 && page <= PageCount() ? PageEntry(page) : nullptr;
    const bool loaded = shown && shown->done && shown->slot.videoTexture;
    wipe.SetPage(quad, loaded ? shown->slot.videoTexture : nullptr, loaded ? shown->slot.pictureSize : SIZE{});
}

// Call it after the loader has finished, because the textures are read from its entries here and
// not fetched again by Draw. Page 2 is put into the second quad but stays hidden until a turn.
void CSkillInfoPanel::ShowFirstPages()
{
    if (!entry)
        return;
    ShowPage(0, 1);
    wipe.pages[0].param.visible = 1;
    ShowPage(1, 2);
    wipe.pages[1].param.visible = 0;
    currentPage = 1;
    pageCount.SetNumber(PageCount());
    currentPageNumber.SetNumber(1);
    SetPicture(ability, loader.FindEntry(EXCL_SCREEN_ARCHIVE, SkillAbilityPicture(*entry->skill)), nullptr);
}

// A direction above 0 goes forward, 0 or less goes back; the range is not checked. From page 2
// forward, quad 0 gets page 3 and quad 1 the leaving page 2 before the wipe begins.
int CSkillInfoPanel::TurnPage(const int direction)
{
    const int old = currentPage;
    currentPage += direction > 0 ? 1 : -1;
    ShowPage(0, currentPage);
    ShowPage(1, old);
    wipe.Begin();
    currentPageNumber.SetNumber(currentPage);
    return currentPage;
}

int CSkillInfoPanel::StepPageTurn()
{
    return wipe.Step(ExclFrameMs());
}

void CSkillInfoPanel::ResetButtons()
{
    for (CTsuButtonRender<long>& button : buttons)
        button.state = SKILL_BUTTON_NORMAL;
}

// Resetting both buttons first leaves at most one of them out of the normal state.
void CSkillInfoPanel::HoverButton(const int n)
{
    ResetButtons();
    buttons[n].state = SKILL_BUTTON_HOVERED;
}

void CSkillInfoPanel::PressButton(const int n)
{
    ResetButtons();
    buttons[n].state = SKILL_BUTTON_PRESSED;
}

void CSkillInfoPanel::DrawQuad(CTsuTLSquareRender& quad, const POINT offset) const
{
    ExclGroupDrawQuad(quad, param, offset);
}

void CSkillInfoPanel::DrawNumber(CTsuNumberRender& number, const POINT offset) const
{
    ExclGroupDrawNumber(number, param, offset);
}

void CSkillInfoPanel::DrawPageControls()
{
    for (int n = 0; n < 2; ++n)
        DrawQuad(buttons[n], kButtonAt[n]);
    DrawQuad(separator, kSeparatorAt);
    DrawNumber(currentPageNumber, kCurrentPageAt);
    DrawNumber(pageCount, kPageCountAt);
}

// Paints back to front, the background first, and draws nothing without an entry or while the card
// is hidden.
void CSkillInfoPanel::Draw()
{
    if (!entry || !param.visible)
        return;
    // Set once, at the first draw after InitParams, to (370 - 1) / 2 = 184 and (511 - 1) / 2 =
    // 255. A pivot given before that draw is overwritten.
    if (!m_pivotSet) {
        m_pivotSet = true;
        param.pivotX = (kBackgroundSource.right - kBackgroundSource.left) / 2;
        param.pivotY = (kBackgroundSource.bottom - kBackgroundSource.top) / 2;
    }
    DrawQuad(background, POINT{0, 0});
    for (int n = 0; n < NUMBER_COUNT; ++n)
        if (n != TARGET_LEVEL || ShowsTargetLevel())
            DrawNumber(numbers[n], kNumberAt[n]);
    for (int n = 0; n < LABEL_COUNT; ++n)
        if (labels[n].param.visible)
            DrawQuad(labels[n], kLabelAt[n]);
    // The number stands inside the label row, 28 to the right of its left edge: x 102 + 28 = 130.
    if (durationKind == SKILL_DURATION_TURNS)
        DrawNumber(duration, POINT{kLabelAt[DURATION].x + kDurationNumberGap, kLabelAt[DURATION].y});
    // An ability of 1 or less shows no picture, although QueuePictures queues one for it as well.
    if (entry->skill->ability > 1 && ability.Texture())
        DrawQuad(ability, kAbilityAt);
    ExclGroupDrawText(name, param, kNameAt);
    wipe.Draw(param, kPagesAt);
    for (int n = 0; n < SKILL_FEATURE_SLOTS; ++n)
        if (icons[n].param.visible)
            DrawQuad(icons[n], kIconAt[n]);
    if (limitedMark.param.visible)
        DrawQuad(limitedMark, kLimitedAt);
    // Two dashes stand in for the target level that the number loop above skipped; the second
    // starts where the ink of the first ends.
    if (!ShowsTargetLevel()) {
        DrawQuad(dashes[0], kNumberAt[TARGET_LEVEL]);
        DrawQuad(dashes[1], POINT{kNumberAt[TARGET_LEVEL].x + dashes[0].info.inkWidth, kNumberAt[TARGET_LEVEL].y});
    }
    if (PageCount() > 1)
        DrawPageControls();
}

// Textures are dropped before the loader that supplied them is cleared. The pictures given to
// Setup and the placement stay, so SetSkill can fill the card again.
void CSkillInfoPanel::Release()
{
    name.Release();
    wipe.Release();
    ability.SetTexture(nullptr);
    loader.Clear();
    entry = nullptr;
}

// Does not ask CanTurn, so the caller must have done so. The button keeps its pressed look until
// the next reset or hover.
void SkillCardTurn(CSkillInfoPanel& card, const int button)
{
    card.PressButton(button);
    card.TurnPage(button == SKILL_PAGE_NEXT ? 1 : -1);
    RequestSystemSound(TSU_SOUND_DECIDED);
}

SkillPageInput SkillCardPageInput(CSkillInfoPanel& card, TsuCursorTarget& cursor, const int area)
{
    card.ResetButtons();
    const DWORD keys = g_InputPlus.GetActionRepeat();
    if (UpdateMouseInputMode() == TSU_INPUT_MODE_KEYS) {
        // Previous is tried first: with both keys held the card goes back if it can, and forward
        // only from page 1.
        for (const int button : {SKILL_PAGE_PREVIOUS, SKILL_PAGE_NEXT}) {
            const DWORD key = button == SKILL_PAGE_NEXT ? TSU_ACTION_RIGHT : TSU_ACTION_LEFT;
            if (card.PageCount() > 1 && (keys & key) && card.CanTurn(button)) {
                SkillCardTurn(card, button);
                return SkillPageInput::Turned;
            }
        }
        return SkillPageInput::None;
    }
    for (const int button : {SKILL_PAGE_PREVIOUS, SKILL_PAGE_NEXT}) {
        if (!card.ButtonUnderCursor(button))
            continue;
        // A click towards a page that does not exist falls through and only hovers the button.
        if ((keys & TSU_ACTION_LEFT_CLICK) && card.CanTurn(button)) {
            SkillCardTurn(card, button);
            return SkillPageInput::Turned;
        }
        card.HoverButton(button);
        SetCursorTarget(cursor, area, button);
        if (cursor.current != cursor.previous)
            RequestSystemSound(TSU_SOUND_CHANGED);
        return SkillPageInput::Hovered;
    }
    return SkillPageInput::None;
}
