/*
 * Fills and draws three windows, each cut from a parts picture and placed by its own param. Setup
 * comes first, since it resets param and gives the quads their textures. In the profile window
 * SetChara queues the pages and starts the load, then ShowFirstPages drops the former character's
 * pages and hands the first ones to the wipe. The list window copies the will numbers once and
 * refills its lines from that copy at each page turn. The skill window works out its labels,
 * numbers and name in SetSkill, so that Draw only places them.
 */
#include "Game/scrpart/PerWillWindows.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "Game/datachara/BaseCharaInfo.h"
#include "Game/datachara/CharaScreenValues.h"
#include "Game/datachara/GameDataTable.h"
#include "Game/scrpart/ExclGroupDraw.h"
#include "Game/scrpart/ExclScreenGraph.h"
#include "Game/scrpart/ExclScreenTask.h"
#include "Game/scrpart/SkillFeatures.h"
#include "Game/tsubomiutility/TsuInput.h"
#include "Lib/app/Report.h"

namespace {

constexpr RECT kPreviousButton[3] = {{3, 415, 11, 429}, {3, 431, 11, 445}, {3, 447, 11, 461}};
constexpr RECT kNextButton[3] = {{85, 415, 93, 429}, {85, 431, 93, 445}, {85, 447, 93, 461}};
constexpr int kNumberAlignment = 1;

constexpr RECT kProfFrame{248, 0, 495, 159};
constexpr RECT kProfTitle{250, 159, 486, 192};
constexpr POINT kProfTitleAt{50, -25};
constexpr POINT kProfPagesAt{0, 0};
constexpr ExclPageLayout kProfPageLayout{{190, 136}, {230, 136}, {203, 137}, {210, 136}, {220, 137}};
constexpr char kProfPageFormat[] = "gbpr-%s-%03d.png";
constexpr char kProfPageArchive[] = "SG001.zpak";
constexpr int kLargestPage = 999;
constexpr size_t kKeyBytes = 3;

constexpr RECT kSkillFrame{1, 278, 494, 412};
constexpr RECT kSkillTitle{265, 233, 424, 276};
constexpr POINT kSkillTitleAt{-20, -32};
constexpr POINT kNameAt{168, 10};
constexpr POINT kLabelAt[CPerWillSkillWindow::LABEL_COUNT] = {{168, 25}, {168, 43}, {168, 101}};
constexpr POINT kAbilityAt{168, 82};
constexpr POINT kMaterialAt{226, 68};
constexpr POINT kForceAt{252, 68};
constexpr POINT kDurationAt{188, 104};
constexpr RECT kTimingRows[8] = {{1, 1, 171, 25},   {1, 27, 171, 51},   {1, 53, 171, 77},   {1, 79, 171, 103},
                                 {1, 105, 171, 129}, {1, 399, 171, 423}, {1, 425, 171, 449}, {1, 451, 171, 475}};
constexpr RECT kDurationRows[3] = {{356, 124, 432, 149}, {356, 151, 432, 176}, {356, 178, 432, 203}};
constexpr WORD kNameSize = 18;
constexpr WORD kTextWeight = 500;

constexpr RECT kListFrame{1, 0, 248, 278};
constexpr RECT kListTitle{251, 197, 512, 233};
constexpr POINT kListTitleAt{20, -32};
constexpr POINT kFirstLineAt{41, 8};
constexpr int kLineStep = 20;
constexpr RECT kCursorBar{0, 473, 24, 490};
constexpr int kCursorBarX = 11;
constexpr ExclPageLayout kListPageLayout{{181, 253}, {230, 253}, {196, 254}, {208, 252}, {218, 254}};
constexpr WORD kLineSize = 16;

// The rows stand 27 pixels apart and are 25 high, so a row is computed instead of listed: n = 2
// gives top 55 and bottom 80.
RECT TargetRow(const int n)
{
    return RECT{173, 1 + 27 * n, 318, 26 + 27 * n};
}

// The label row, or a hidden label for a row the table does not have.
void SetLabel(CTsuTLSquareRender& label, const int row, const RECT* const rows, const int count)
{
    label.param.visible = row >= 0 && row < count;
    // A hidden label keeps the rectangle of an earlier skill, so visible has to be tested before
    // drawing.
    if (label.param.visible)
        label.SetSrcRect(rows[row]);
}

}  // namespace

// ---- the base ----

SIZE CPerWillWindow::FrameSize() const
{
    // Read back from the frame's source rectangle, so it is valid only once SetupFrame has run;
    // the list's frame gives 247 by 278.
    const TsuRectF& source = frame.SrcRect();
    return SIZE{static_cast<LONG>(source.right - source.left), static_cast<LONG>(source.bottom - source.top)};
}

void CPerWillWindow::SetupFrame(CTexture* const picture, const RECT& frameSource, const RECT& titleSource)
{
    parts = picture;
    param = SquareRenderParam{};
    frame.SetTexture(picture);
    frame.SetSrcRect(frameSource);
    title.SetTexture(picture);
    title.SetSrcRect(titleSource);
    // The pivot counts from the frame's own corner, not from the picture's: a source from x 248 to
    // 495 gives 247 / 2 = 123. It has to follow the reset of param, which would wipe it.
    param.pivotX = (frameSource.right - frameSource.left) / 2;
    param.pivotY = (frameSource.bottom - frameSource.top) / 2;
}

void CPerWillWindow::DrawFrame(const POINT titleAt)
{
    ExclGroupDrawQuad(frame, param, POINT{0, 0});
    ExclGroupDrawQuad(title, param, titleAt);
}

// ---- the god beast's profile ----

void CPerWillProfWindow::Setup(CTexture* const picture, CTsuNumTexResouce* const numbers)
{
    SetupFrame(picture, kProfFrame, kProfTitle);
    controls.Setup(picture, kPreviousButton, kNextButton, numbers, kNumberAlignment);
    pages.Release();
}

namespace {

// "gbpr-%s-%003d.png"; false for a page that does not fit its three digits.
bool ProfPageName(char (&name)[TSU_LOAD_PATH_SIZE], const IBaseCharaInfo& character, const int page)
{
    name[0] = '\0';
    // The name is already empty here, so a refused page leaves no stale text behind.
    if (page < 1 || page > kLargestPage)
        return false;
    // The fourth byte ends the key even when all three places are filled.
    char key[kKeyBytes + 1] = {};
    character.GetShortKey(key);
    key[kKeyBytes] = '\0';
    std::snprintf(name, sizeof name, kProfPageFormat, key, page);
    return true;
}

}  // namespace

HRESULT CPerWillProfWindow::SetChara(IBaseCharaInfo* const shown)
{
    character = shown;
    // No character, or a negative page count, becomes zero pages: nothing is queued, yet the
    // controls are still reset and StartLoad still runs.
    const int count = shown ? std::max(GetProfilePageCount(*shown), 0) : 0;
    for (int page = 1; page <= count; ++page) {
        char name[TSU_LOAD_PATH_SIZE];
        if (!ProfPageName(name, *shown, page)) {
            ReportMessage(SRC_LOC, REPORT_WARNING, "god beast profile page %d has no name", page);
            break;
        }
        if (const HRESULT hr = ExclQueuePicture(loader, name, kProfPageArchive); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    controls.Show(1, count);
    return loader.StartLoad();
}

const TsuLoadEntry* CPerWillProfWindow::PageEntry(const int page) const
{
    char name[TSU_LOAD_PATH_SIZE];
    if (!character || page > controls.count || !ProfPageName(name, *character, page))
        return nullptr;
    return loader.FindEntryByName(kProfPageArchive, name);
}

void CPerWillProfWindow::ShowFirstPages()
{
    // The wipe was given entries of the loader, so it lets go of them before any entry is removed
    // below.
    pages.Release();
    if (previous && previous != character) {
        const int count = std::max(GetProfilePageCount(*previous), 0);
        for (int page = 1; page <= count; ++page) {
            char old[TSU_LOAD_PATH_SIZE];
            char now[TSU_LOAD_PATH_SIZE];
            if (!ProfPageName(old, *previous, page))
                break;
            // A name both characters share is still needed and must stay. With an equal key and
            // counts of 3 before and 2 now, pages 1 and 2 stay and page 3 goes.
            if (!ProfPageName(now, *character, page) || std::strcmp(old, now) != 0 || page > controls.count)
                loader.RemoveEntry(kProfPageArchive, old);
        }
    }
    controls.Show(1, controls.count);
    pages.ShowFirst(PageEntry(1), controls.count > 1 ? PageEntry(2) : nullptr);
    // Set only here, so the next call knows whose pages were shown last; a repeated call for the
    // same character removes nothing.
    previous = character;
}

void CPerWillProfWindow::TurnPage(const int direction)
{
    // Saved because Show moves controls.page; the new page is read back from the controls
    // afterwards. A direction of 0 counts as backwards.
    const int old = controls.page;
    controls.Show(old + (direction > 0 ? 1 : -1), controls.count);
    pages.Start(PageEntry(controls.page), PageEntry(old));
}

int CPerWillProfWindow::StepPageTurn()
{
    return pages.Step(ExclFrameMs());
}

void CPerWillProfWindow::Draw()
{
    DrawFrame(kProfTitleAt);
    pages.Draw(param, kProfPagesAt);
    controls.Draw(param, kProfPageLayout);
}

void CPerWillProfWindow::Release()
{
    pages.Release();
    loader.Clear();
}

// ---- the skill ----

CPerWillSkillWindow::~CPerWillSkillWindow()
{
    // The ability texture sits in the window's own slot, not in loader, so it has to be given back
    // here.
    Release();
}

void CPerWillSkillWindow::Setup(CTexture* const picture, CTexture* const labelPicture,
                                CTsuNumTexResouce* const numbers)
{
    SetupFrame(picture, kSkillFrame, kSkillTitle);
    for (CTsuTLSquareRender& label : labels)
        label.SetTexture(labelPicture);
    for (CTsuNumberRender* const number : {&material, &force, &duration})
        number->resource = numbers;
    force.alignment = kNumberAlignment;
}

HRESULT CPerWillSkillWindow::SetSkill(const IBaseCharaInfo*, const CSkillInfo* const shown)
{
    skill = shown;
    if (!skill)
        return S_OK;
    SetLabel(labels[TIMING], SkillTimingRow(skill->timing), kTimingRows, static_cast<int>(std::size(kTimingRows)));
    const RECT target = TargetRow(SkillTargetRow(skill->opponent.target));
    SetLabel(labels[TARGET], 0, &target, 1);
    durationKind = GetSkillDurationKind(skill->opponent.duration);
    SetLabel(labels[DURATION], durationKind, kDurationRows, static_cast<int>(std::size(kDurationRows)));
    // The kind picks the label row and also decides whether a number is shown. A negative duration
    // loses its sign: -3 becomes 3.
    if (durationKind == SKILL_DURATION_TURNS)
        duration.SetNumber(std::abs(skill->opponent.duration));
    material.SetNumber(skill->materialPower);
    force.SetNumber(skill->forcePower);
    char text[sizeof skill->name + 1];
    CopySkillName(text, *skill);
    if (const HRESULT hr = name.SetText(text, kNameSize, kTextWeight); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    TsuReleaseTextureSlot(abilitySlot);
    // The quad is emptied before the load, so a failure leaves no picture rather than the last
    // skill's.
    ability.SetTexture(nullptr);
    if (FAILED(TsuLoadTextureSlotFromZpak(abilitySlot, EXCL_SCREEN_ARCHIVE, SkillAbilityPicture(*skill)))) {
        // The card goes on without its ability picture.
        TsuReleaseTextureSlot(abilitySlot);
        return S_OK;
    }
    ability.SetTexture(abilitySlot.videoTexture);
    ability.SetSrcRectValues(0, 0, abilitySlot.pictureSize.cx, abilitySlot.pictureSize.cy);
    return S_OK;
}

void CPerWillSkillWindow::Draw()
{
    DrawFrame(kSkillTitleAt);
    if (!skill)
        return;
    ExclGroupDrawText(name, param, kNameAt);
    for (int n = 0; n < LABEL_COUNT; ++n)
        if (labels[n].param.visible)
            ExclGroupDrawQuad(labels[n], param, kLabelAt[n]);
    ExclGroupDrawQuad(ability, param, kAbilityAt);
    ExclGroupDrawNumber(material, param, kMaterialAt);
    ExclGroupDrawNumber(force, param, kForceAt);
    // SetSkill leaves this number alone for other kinds, so it could still hold an earlier skill's
    // turns.
    if (durationKind == SKILL_DURATION_TURNS)
        ExclGroupDrawNumber(duration, param, kDurationAt);
}

void CPerWillSkillWindow::Release()
{
    ability.SetTexture(nullptr);
    TsuReleaseTextureSlot(abilitySlot);
    name.Release();
    loader.Clear();
    skill = nullptr;
    committed = nullptr;
}

// ---- the list ----

void CPerWillListWindow::Setup(CTexture* const picture, CTsuNumTexResouce* const numbers)
{
    SetupFrame(picture, kListFrame, kListTitle);
    cursorBar.SetTexture(picture);
    cursorBar.SetSrcRect(kCursorBar);
    controls.Setup(picture, kPreviousButton, kNextButton, numbers, kNumberAlignment);
}

HRESULT CPerWillListWindow::SetChara(const IBaseCharaInfo* const character)
{
    const CGodBeastInfo* const godBeast = character ? character->GetGodBeastInfo() : nullptr;
    // Clearing first leaves zeros behind a shorter copy and empties the list when there is no god
    // beast. The copy has no bound of its own, so learnedWills must not outgrow
    // PER_WILL_LIST_PLACES.
    std::fill(std::begin(wills), std::end(wills), 0);
    if (godBeast)
        std::copy(std::begin(godBeast->learnedWills), std::end(godBeast->learnedWills), std::begin(wills));
    const int entries =
        static_cast<int>(std::count_if(std::begin(wills), std::end(wills), [](const int w) { return w > 0; }));
    // Rounds up to whole pages: 14 entries give (14 + 12) / 13 = 2. An empty list gives 0 and is
    // raised to one blank page.
    controls.Show(1, std::max((entries + PER_WILL_LIST_LINES - 1) / PER_WILL_LIST_LINES, 1));
    cursor = entries > 0 ? 0 : -1;
    return ShowPage(1);
}

HRESULT CPerWillListWindow::ShowPage(const int page)
{
    std::fill(std::begin(shown), std::end(shown), 0);
    // Page 2 starts at place 13, and page 6 at 65 with only places 65 to 70 left. The first zero
    // ends the page, so entries have to stand without gaps; a page out of range shows nothing.
    for (int k = 0, place = PER_WILL_LIST_LINES * (page - 1);
         k < PER_WILL_LIST_LINES && place >= 0 && place < PER_WILL_LIST_PLACES && wills[place] != 0; ++k, ++place)
        shown[k] = wills[place];
    return SetEntryTexts();
}

HRESULT CPerWillListWindow::SetEntryTexts()
{
    for (int k = 0; k < PER_WILL_LIST_LINES; ++k) {
        lines[k].Release();
        if (shown[k] <= 0)
            continue;
        // Will numbers start at 1 and records at 0, which leaves 0 free to mean an empty place.
        const CPermanentWill* const will = GetPermanentWillTable().GetRecord(static_cast<DWORD>(shown[k] - 1));
        // The number stays in shown, so the line is blank but ShownCount still counts it.
        if (!will) {
            ReportMessage(SRC_LOC, REPORT_WARNING, "permanent will %d is not in the table", shown[k]);
            continue;
        }
        char text[sizeof will->name + 1] = {};
        // Copes with a name that fills its whole field without a terminator: strnlen stops at the
        // field's end and the spare zero byte ends the copy.
        std::memcpy(text, will->name, strnlen(will->name, sizeof will->name));
        if (const HRESULT hr = lines[k].SetText(text, kLineSize, kTextWeight); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    return S_OK;
}

HRESULT CPerWillListWindow::TurnPage(const int direction)
{
    controls.Show(controls.page + (direction > 0 ? 1 : -1), controls.count);
    cursor = 0;
    return ShowPage(controls.page);
}

int CPerWillListWindow::ShownCount() const
{
    return static_cast<int>(std::find(std::begin(shown), std::end(shown), 0) - std::begin(shown));
}

POINT CPerWillListWindow::LineAt(const int k) const
{
    return POINT{kFirstLineAt.x, kFirstLineAt.y + kLineStep * k};
}

int CPerWillListWindow::HitTestEntry(const int k) const
{
    if (k < 0 || k >= PER_WILL_LIST_LINES || shown[k] == 0)
        return 0;
    int width = 0;
    int height = 0;
    // Only the text answers, not the whole row. Turn and scale are left out, so the test fits what
    // is drawn only while the window stands upright at full size.
    lines[k].Measure(&width, &height);
    const POINT at = LineAt(k);
    return TsuCursorTouchesRect(param.x + at.x, param.y + at.y, width, height);
}

void CPerWillListWindow::Draw()
{
    DrawFrame(kListTitleAt);
    for (int k = 0; k < PER_WILL_LIST_LINES; ++k)
        if (shown[k] != 0)
            ExclGroupDrawText(lines[k], param, LineAt(k));
    controls.Draw(param, kListPageLayout);
    // A cursor of -1, as in an empty list, draws no bar. The bar's y comes from LineAt, so it
    // follows the line spacing.
    if (cursor >= 0 && cursor < PER_WILL_LIST_LINES)
        ExclGroupDrawQuad(cursorBar, param, POINT{kCursorBarX, LineAt(cursor).y});
}

void CPerWillListWindow::Release()
{
    for (CTsuTextRender& line : lines)
        line.Release();
    loader.Clear();
}
