/*
 * Runs the permanent will screen as a state machine: stateFunction names the step for the frame,
 * and a step that has to wait returns S_OK without calling Next. Pictures are queued, the windows
 * are set up and load their own data, the opening plays, and Input takes over. The choice handlers
 * raise flags such as characterChanged or profTurning, and Input turns one of them per frame into
 * a state that comes back to it; next leads through the fade to the end instead. The shown
 * character is read from the manager's request, so a change there has to be followed by a reload.
 */
#include "Game/scrpart/ScrPermanentWill.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "Common/DirectGraphics/Texture.h"
#include "Common/Initial.h"
#include "Common/SoundControl/StaticSe.h"
#include "Game/datachara/CharaScreenValues.h"
#include "Game/scrpart/ExclScreenGraph.h"
#include "Game/scrpart/ExclScreenInput.h"
#include "Game/scrpart/ExclScreenMaker.h"
#include "Game/scrpart/ExclScreenManager.h"
#include "Game/scrpart/ExclScreenQuads.h"
#include "Game/scrpart/ExclScreenTask.h"
#include "Game/scrpart/ScreenStatusInput.h"
#include "Game/scrpart/StatusCharaLoad.h"
#include "Lib/app/InputPlus.h"
#include "Lib/app/Report.h"

namespace {

constexpr DWORD kPictureWindows = 13;
constexpr DWORD kPictureLabels = 10;
constexpr DWORD kPictureNumbersA = 0;
constexpr UINT kSizeA = 0;
constexpr UINT kTableA = 0;
constexpr DWORD kPictureNumbersB = 1;
constexpr UINT kSizeB = 1;
constexpr UINT kTableB = 2;
constexpr char kBeastFormat[] = "pw%s.png";
constexpr char kNameFormat[] = "gbName%s.png";
constexpr size_t kKeyBytes = 3;
// By the god beast's number; a number past the table stands on its first row.
constexpr POINT kBeastLayout[] = {{40, 50}, {82, 86}, {46, 76}, {75, 30}, {68, 39},
                                  {64, 77}, {81, 87}, {25, 78}, {122, 89}, {42, 90}};
constexpr POINT kNameAt{40, 50};
constexpr LONG kBeastRevealMs = 600;
constexpr float kNameRevealSeconds = 0.8f;
constexpr float kSlideSeconds = 0.6f;
constexpr float kFadeSeconds = 0.6f;
constexpr int kOffScreenX = 800;
constexpr POINT kProfAt{539, 52};
constexpr POINT kSkillAt{21, 397};
constexpr POINT kListAt{536, 255};
constexpr ExclNextScreen kNextScreens[] = {
    {EXCL_SCREEN_STATUS, EXCL_TRANSITION_SHOW},         {EXCL_SCREEN_SKILL, EXCL_TRANSITION_SHOW_DIMMED},
    {EXCL_SCREEN_PROFILE, EXCL_TRANSITION_SHOW_DIMMED}, {EXCL_SCREEN_PARTY_EDIT, EXCL_TRANSITION_END},
    {EXCL_SCREEN_CLOSE, EXCL_TRANSITION_END},
};

bool HasGodBeastPages(const IBaseCharaInfo* const character)
{
    return character && GetProfilePageCount(*character) > 0;
}

// The terminator is written after the call, so the name takes at most three bytes of the short
// key, whatever GetShortKey leaves in the buffer. A key of abc turns pw%s.png into pwabc.png.
bool MakeName(char (&out)[TSU_LOAD_PATH_SIZE], const LPCSTR format, const IBaseCharaInfo& character)
{
    char key[kKeyBytes + 1] = {};
    character.GetShortKey(key);
    key[kKeyBytes] = '\0';
    return ExclPictureName(out, format, key, kKeyBytes);
}

// The number is unsigned, so one comparison covers everything past the table: 3 gives {75, 30},
// while 10 falls back to {40, 50}. Without a god beast the number counts as 0, which is the same
// first row.
POINT BeastPosition(const IBaseCharaInfo& character)
{
    const CGodBeastInfo* const godBeast = character.GetGodBeastInfo();
    const DWORD g = godBeast ? godBeast->id : 0;
    return g < std::size(kBeastLayout) ? kBeastLayout[g] : kBeastLayout[0];
}

// v is 0 at from and 1 at to, and the cast cuts the fraction off the distance covered: from 800 to
// 539 at 0.5 the distance is -130.5, cut to -130, so the result is 670.
int Slid(const int from, const int to, const float v)
{
    return from + static_cast<int>(static_cast<float>(to - from) * v);
}

}  // namespace

// Indexed by group, so the order must follow the GROUP_ constants, as must that of choices below:
// entry 2 serves GROUP_LIST and entry 4 GROUP_PROF_PAGES.
const CScrPermanentWillWork::NavFunction CScrPermanentWillWork::navigation[GROUP_COUNT] = {
    &CScrPermanentWillWork::NavIcons, &CScrPermanentWillWork::NavTabs, &CScrPermanentWillWork::NavList,
    &CScrPermanentWillWork::NavListPages, &CScrPermanentWillWork::NavProfPages};
const CScrPermanentWillWork::ChoiceFunction CScrPermanentWillWork::choices[GROUP_COUNT] = {
    &CScrPermanentWillWork::OnIcon, &CScrPermanentWillWork::OnTab, &CScrPermanentWillWork::OnListEntry,
    &CScrPermanentWillWork::OnListPageButton, &CScrPermanentWillWork::OnProfPageButton};

CScrPermanentWillWork::~CScrPermanentWillWork()
{
    Release();
}

IBaseCharaInfo* CScrPermanentWillWork::Character() const
{
    return manager->request->GetCharaInfo(manager->request->current);
}

int CScrPermanentWillWork::IconCount() const
{
    return ExclIconCount(*manager->request);
}

// ---- states ----

HRESULT CScrPermanentWillWork::QueuePictures()
{
    for (const DWORD content : {kPictureWindows, kPictureLabels})
        if (const HRESULT hr = ExclQueueContent(loader, content, 1); FAILED(hr))
            return hr;
    const IBaseCharaInfo& character = *Character();
    // Both names are kept in members: SetupPictures finds the loaded entries by them, and
    // ShowPictures later needs them to drop the entries of the character that was left.
    MakeName(beastName, kBeastFormat, character);
    MakeName(nameName, kNameFormat, character);
    for (const char* const picture : {beastName, nameName})
        if (const HRESULT hr = ExclQueuePicture(loader, picture); FAILED(hr))
            return hr;
    return loader.StartLoad();
}

HRESULT CScrPermanentWillWork::Queue()
{
    if (const HRESULT hr = QueuePictures(); FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        SetExitErrorHr(SRC_LOC, hr);
        return hr;
    }
    Next(&CScrPermanentWillWork::WaitQueue);
    return S_OK;
}

HRESULT CScrPermanentWillWork::WaitQueue()
{
    // The screen before this one holds the hand-over until it has ended.
    if (loader.PollLoad() != 1 || !manager->IsSheetReady() || manager->Status() != EXCL_STATUS_IDLE)
        return S_OK;
    Setup();
    Next(&CScrPermanentWillWork::WaitWindows);
    return S_OK;
}

// Runs once the sheet and this screen's pictures are ready. The number sets come first because the
// windows are handed their addresses, and PlaceWindows has to follow skill.Setup and the slide
// setup, since it reads the skill frame's width and the slides' values.
void CScrPermanentWillWork::Setup()
{
    if (CTexture* const glyphs = manager->graph.Picture(kPictureNumbersA))
        if (const HRESULT hr = numbersA.Setup(glyphs, kSizeA, kTableA); FAILED(hr))
            ReportErrorHResult(SRC_LOC, hr);
    if (CTexture* const glyphs = manager->graph.Picture(kPictureNumbersB))
        if (const HRESULT hr = numbersB.Setup(glyphs, kSizeB, kTableB); FAILED(hr))
            ReportErrorHResult(SRC_LOC, hr);
    SetupPictures();
    CTexture* const parts = ExclLoadedPicture(loader, kPictureWindows);
    prof.Setup(parts, &numbersA);
    skill.Setup(parts, ExclLoadedPicture(loader, kPictureLabels), &numbersB);
    list.Setup(parts, &numbersA);
    for (SceneInterpolator* const slide : {&profSlide, &skillSlide, &listSlide})
        SetupInterpolator(*slide, kSlideSeconds, 0.0f, 1.0f, 0);
    PlaceWindows();
    SetWindowsChara();
    if (const HRESULT hr = manager->GetJumpTargets(&targets); FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    current = manager->request->current;
}

// Unhooks the old texture before looking for the new one, so that a missing entry or a failed copy
// leaves the quad with no texture instead of a released one. The loader keeps its system memory
// texture; the slot gets a separate video copy, which has to be released with the slot.
SIZE CScrPermanentWillWork::ShowPicture(CTsuTLSquareRender& quad, TsuTextureSlot& slot, const LPCSTR pictureName)
{
    TsuReleaseTextureSlot(slot);
    quad.SetTexture(nullptr);
    const TsuLoadEntry* const entry = loader.FindEntryByName(EXCL_SCREEN_ARCHIVE, pictureName);
    if (!entry || !entry->done || !entry->slot.systemTexture)
        return SIZE{};
    if (const HRESULT hr =
            TsuCreateTextureCopy(&slot.videoTexture, entry->slot.systemTexture.get(), D3DFMT_UNKNOWN, pictureName);
        FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        TsuReleaseTextureSlot(slot);
        return SIZE{};
    }
    slot.pictureSize = entry->slot.pictureSize;
    quad.SetTexture(slot.videoTexture);
    quad.SetSrcRectValues(0, 0, slot.pictureSize.cx, slot.pictureSize.cy);
    return slot.pictureSize;
}

void CScrPermanentWillWork::PlaceBeast()
{
    ExclPlace(beast, BeastPosition(*Character()));
    ExclPlace(name, kNameAt);
}

void CScrPermanentWillWork::SetupPictures()
{
    const SIZE beastSize = ShowPicture(beast, beastSlot, beastName);
    nameSize = ShowPicture(name, nameSlot, nameName);
    PlaceBeast();
    beast.SetSrcRectValues(0, 0, beastSize.cx, 0);
    StartLinearCounter(beastReveal, kBeastRevealMs, 0, static_cast<WORD>(beastSize.cy));
    // The name starts as an empty strip at its middle: a picture 200 wide gets a source from x 100
    // to 100 and stands at x 140, from where StepOpening widens it to both sides.
    const LONG half = nameSize.cx / 2;
    name.SetSrcRectValues(half, 0, half, nameSize.cy);
    name.param.x = kNameAt.x + half;
    SetupInterpolator(nameReveal, kNameRevealSeconds, 0.0f, 1.0f, 0);
}

void CScrPermanentWillWork::SetWindowsChara()
{
    IBaseCharaInfo* const character = Character();
    if (const HRESULT hr = prof.SetChara(character); FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    if (const HRESULT hr = list.SetChara(character); FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    // The skill shown belonged to the character before, so the window is emptied and fills again
    // once a list entry is decided.
    skill.Clear();
}

// Drawing begins here: drawFunction stays null until the windows have their data, so a half-loaded
// screen is not shown.
HRESULT CScrPermanentWillWork::WaitWindows()
{
    if (prof.loader.PollLoad() != 1 || list.loader.PollLoad() != 1 || !skill.IsIdle())
        return S_OK;
    prof.ShowFirstPages();
    drawFunction = &CScrPermanentWillWork::Draw;
    Next(&CScrPermanentWillWork::Opening);
    return S_OK;
}

// The skill window comes in from the left, starting one frame width outside, and the other two
// from x 800. A half-run list slide gives 800 - 132 = 668.
void CScrPermanentWillWork::PlaceWindows()
{
    const int skillWidth = skill.FrameSize().cx;
    prof.param.x = Slid(kOffScreenX, kProfAt.x, profSlide.value);
    prof.param.y = kProfAt.y;
    skill.param.x = Slid(-skillWidth, kSkillAt.x, skillSlide.value);
    skill.param.y = kSkillAt.y;
    list.param.x = Slid(kOffScreenX, kListAt.x, listSlide.value);
    list.param.y = kListAt.y;
}

// Two stages share one return value: as long as the beast or the name is still being revealed it
// returns 1 early and the slides stand still; after that it moves the windows until the slides
// end. Opening hands over to Input on the first 0.
int CScrPermanentWillWork::StepOpening()
{
    const DWORD elapsed = static_cast<DWORD>(ExclFrameMs());
    int revealing = StepLinearCounterSkip(beastReveal, elapsed);
    const TsuRectF& source = beast.SrcRect();
    beast.SetSrcRectValues(0, 0, static_cast<int>(source.right), ExclRampValue(beastReveal));
    revealing |= StepMotionMs(nameReveal, elapsed);
    const LONG half = nameSize.cx / 2;
    // Source and position move together, so the strip grows from the middle without shifting the
    // picture: with half at 100 and a value of 0.25, d is 25, the source runs from 75 to 125 and x
    // is 40 + 75 = 115.
    const LONG d = static_cast<LONG>(static_cast<float>(half) * nameReveal.value);
    name.SetSrcRectValues(half - d, 0, half + d, nameSize.cy);
    name.param.x = kNameAt.x + (half - d);
    if (revealing)
        return 1;
    int sliding = 0;
    for (SceneInterpolator* const slide : {&profSlide, &skillSlide, &listSlide})
        sliding |= StepMotionMs(*slide, elapsed);
    PlaceWindows();
    return sliding;
}

HRESULT CScrPermanentWillWork::Opening()
{
    if (!StepOpening())
        Next(&CScrPermanentWillWork::Input);
    return S_OK;
}

// Takes one pending flag per frame, in this order, and reads input when none is set. Leaving comes
// first; a flag passed over stays set for a later run of Input. The states behind the other flags
// must therefore clear their own before they return here, or Input would enter them again and
// again.
HRESULT CScrPermanentWillWork::Input()
{
    if (next != NO_NEXT)
        Next(&CScrPermanentWillWork::Leave);
    else if (characterChanged)
        Next(&CScrPermanentWillWork::Reload);
    else if (listTurned)
        Next(&CScrPermanentWillWork::ListTurn);
    else if (skillUpdate)
        Next(&CScrPermanentWillWork::SkillUpdate);
    else if (profTurning)
        Next(&CScrPermanentWillWork::ProfTurn);
    else {
        bool decided = false;
        const int index = StepInput(&decided);
        if (index >= 0)
            (this->*choices[group])(index, decided);
    }
    return S_OK;
}

// Puts the focus on the first entry of the new page, since the old index may lie past the end of a
// shorter one.
HRESULT CScrPermanentWillWork::ListTurn()
{
    list.controls.Reset();
    group = GROUP_LIST;
    current = 0;
    listTurned = false;
    Next(&CScrPermanentWillWork::Input);
    return S_OK;
}

// Holds input back until the skill window is idle; only then is the skill that OnListEntry set
// committed.
HRESULT CScrPermanentWillWork::SkillUpdate()
{
    if (!skill.IsIdle())
        return S_OK;
    skill.Commit();
    skillUpdate = false;
    Next(&CScrPermanentWillWork::Input);
    return S_OK;
}

HRESULT CScrPermanentWillWork::ProfTurn()
{
    if (prof.StepPageTurn())
        return S_OK;
    profTurning = false;
    Next(&CScrPermanentWillWork::Input);
    return S_OK;
}

// The change of character waits twice: here for the screen's own pictures and the sheet, in
// ShowNew for the windows' data. The old beast and name stay drawn until ShowPictures swaps them.
HRESULT CScrPermanentWillWork::Reload()
{
    if (loader.PollLoad() != 1 || !manager->IsSheetReady())
        return S_OK;
    Next(&CScrPermanentWillWork::ShowNew);
    return S_OK;
}

HRESULT CScrPermanentWillWork::ShowNew()
{
    if (prof.loader.PollLoad() != 1 || list.loader.PollLoad() != 1 || !skill.IsIdle())
        return S_OK;
    ShowPictures();
    characterChanged = false;
    Next(&CScrPermanentWillWork::Input);
    return S_OK;
}

// The manager must change first, because Character() reads the request's current number and the
// new names are made from it. They go into local buffers, as beastName and nameName must keep
// naming the pictures still shown. Choosing the current character does nothing and sets no flag.
HRESULT CScrPermanentWillWork::ChangeChara(const int n)
{
    if (n == manager->request->current)
        return S_OK;
    characterChanged = true;
    manager->ChangeChara(n);
    char beastNext[TSU_LOAD_PATH_SIZE];
    char nameNext[TSU_LOAD_PATH_SIZE];
    MakeName(beastNext, kBeastFormat, *Character());
    MakeName(nameNext, kNameFormat, *Character());
    for (const char* const picture : {beastNext, nameNext})
        if (const HRESULT hr = ExclQueuePicture(loader, picture); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    if (const HRESULT hr = loader.StartLoad(); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    SetWindowsChara();
    return S_OK;
}

void CScrPermanentWillWork::ShowPictures()
{
    char beastNext[TSU_LOAD_PATH_SIZE];
    char nameNext[TSU_LOAD_PATH_SIZE];
    MakeName(beastNext, kBeastFormat, *Character());
    MakeName(nameNext, kNameFormat, *Character());
    TsuReleaseTextureSlot(beastSlot);
    TsuReleaseTextureSlot(nameSlot);
    // An entry goes when the new character does not use it. With equal names it is the very entry
    // ShowPicture is about to copy, and removing it would leave the quad blank.
    if (std::strcmp(beastName, beastNext) != 0)
        loader.RemoveEntry(EXCL_SCREEN_ARCHIVE, beastName);
    if (std::strcmp(nameName, nameNext) != 0)
        loader.RemoveEntry(EXCL_SCREEN_ARCHIVE, nameName);
    // The colour holds alpha in its top byte, so 0x80FFFFFF gives 128. It is read from the beast
    // before the swap and put back on the quads and windows afterwards.
    const int alpha = static_cast<int>(beast.param.colour >> 24);
    ShowPicture(beast, beastSlot, beastNext);
    nameSize = ShowPicture(name, nameSlot, nameNext);
    PlaceBeast();
    SetAlpha(alpha);
    prof.ShowFirstPages();
    std::memcpy(beastName, beastNext, sizeof beastName);
    std::memcpy(nameName, nameNext, sizeof nameName);
}

// ---- input ----

int CScrPermanentWillWork::StepInput(bool* const decided)
{
    const int mode = UpdateMouseInputMode();
    if (ExclTakeBack(&group, decided))
        return current = EXCL_TAB_BACK;
    if (mode != TSU_INPUT_MODE_MOUSE)
        return current = (this->*navigation[group])(decided);
    for (const NavFunction pick :
         {&CScrPermanentWillWork::PickIcon, &CScrPermanentWillWork::PickTab, &CScrPermanentWillWork::PickListEntry,
          &CScrPermanentWillWork::PickListPageButton, &CScrPermanentWillWork::PickProfPageButton})
        if (const int index = (this->*pick)(decided); index >= 0)
            return current = index;
    cursor = TsuCursorTarget{{0, 0}, -1, -1, -1, -1};
    return -1;
}

// Being first in the pick order, it also clears the icon and tab highlights, so that a pointer
// that has moved elsewhere leaves none behind.
int CScrPermanentWillWork::PickIcon(bool* const decided)
{
    manager->HoverIcon(-1);
    manager->HoverTab(-1);
    return ExclPickIcon(targets, IconCount(), &group, decided);
}

int CScrPermanentWillWork::PickTab(bool* const decided)
{
    return ExclPickTab(targets, &group, decided);
}

int CScrPermanentWillWork::PickListEntry(bool* const decided)
{
    for (int k = 0; k < PER_WILL_LIST_LINES; ++k)
        if (list.HitTestEntry(k)) {
            group = GROUP_LIST;
            *decided = ExclLeftClicked();
            return k;
        }
    return -1;
}

int CScrPermanentWillWork::PickListPageButton(bool* const decided)
{
    const int button = list.controls.Pick(true, decided);
    if (button >= 0)
        group = GROUP_LIST_PAGES;
    return button;
}

int CScrPermanentWillWork::PickProfPageButton(bool* const decided)
{
    prof.controls.Reset();
    const int button = prof.controls.Pick(false, decided);
    if (button >= 0)
        group = GROUP_PROF_PAGES;
    return button;
}

int CScrPermanentWillWork::NavIcons(bool* const decided)
{
    const DWORD keys = g_InputPlus.GetActionRepeat();
    const int index = ExclStepIcon(keys, current, IconCount(), decided);
    // Up goes to the nearest group above that has something to focus: the last list entry, else
    // the previous-page button when the profile has at least two pages. With neither, the focus
    // stays on the icons.
    if (keys & TSU_ACTION_UP) {
        if (const int shown = list.ShownCount(); shown > 0) {
            group = GROUP_LIST;
            return shown - 1;
        }
        if (ProfPageCount() > 1) {
            group = GROUP_PROF_PAGES;
            return EXCL_PAGE_PREVIOUS;
        }
    }
    if (keys & TSU_ACTION_DOWN) {
        group = GROUP_TABS;
        manager->HoverIcon(-1);
        return 0;
    }
    return index;
}

int CScrPermanentWillWork::NavTabs(bool* const decided)
{
    return ExclNavTabs(*manager, current, &group, decided);
}

int CScrPermanentWillWork::NavList(bool* const decided)
{
    const DWORD keys = g_InputPlus.GetActionRepeat();
    const int shown = list.ShownCount();
    // current may come from another page or group. With 3 entries shown, 4 becomes 2; with none
    // shown it becomes 0, which OnListEntry ignores.
    const int index = std::clamp(current, 0, std::max(shown - 1, 0));
    if (list.controls.HasPages())
        if (const int button = list.controls.StepByKeys(keys, decided); button >= 0) {
            group = GROUP_LIST_PAGES;
            return button;
        }
    if (keys & TSU_ACTION_DECIDE)
        *decided = true;
    if (keys & TSU_ACTION_UP) {
        if (index > 0)
            return index - 1;
        if (ProfPageCount() > 1) {
            group = GROUP_PROF_PAGES;
            return EXCL_PAGE_PREVIOUS;
        }
    }
    if (keys & TSU_ACTION_DOWN) {
        if (index < shown - 1)
            return index + 1;
        manager->HoverIcon(-1);
        manager->HoverTab(-1);
        group = GROUP_ICONS;
        return 0;
    }
    return index;
}

int CScrPermanentWillWork::NavListPages(bool* const decided)
{
    const DWORD keys = g_InputPlus.GetActionRepeat();
    if (const int button = list.controls.StepByKeys(keys, decided); button >= 0)
        return button;
    if (keys & TSU_ACTION_UP) {
        list.controls.Reset();
        group = GROUP_LIST;
        return 0;
    }
    return std::clamp(current, EXCL_PAGE_PREVIOUS, EXCL_PAGE_NEXT);
}

int CScrPermanentWillWork::NavProfPages(bool* const decided)
{
    if (ProfPageCount() <= 1)
        return -1;
    const DWORD keys = g_InputPlus.GetActionRepeat();
    if (const int button = prof.controls.StepByKeys(keys, decided); button >= 0)
        return button;
    if (keys & TSU_ACTION_DOWN) {
        if (list.ShownCount() > 1) {
            group = GROUP_LIST;
            return 0;
        }
        group = GROUP_ICONS;
        return manager->request->current;
    }
    return std::clamp(current, EXCL_PAGE_PREVIOUS, EXCL_PAGE_NEXT);
}

void CScrPermanentWillWork::OnIcon(const int index, const bool decided)
{
    if (!decided) {
        manager->HoverIcon(index);
        ExclHover(cursor, GROUP_ICONS, index);
        return;
    }
    // The range is tested before the number reaches GetCharaInfo. A place without a character and
    // a character without profile pages are refused with the same sound.
    if (index >= IconCount() || !HasGodBeastPages(manager->request->GetCharaInfo(index))) {
        RequestSystemSound(TSU_SOUND_REFUSED);
        return;
    }
    if (FAILED(ChangeChara(index)))
        ReportMessage(SRC_LOC, REPORT_ERROR, "the god beast of character %d cannot be queued", index);
    RequestSystemSound(TSU_SOUND_DECIDED);
}

void CScrPermanentWillWork::OnTab(const int index, const bool decided)
{
    if (!decided) {
        manager->HoverTab(index);
        ExclHover(cursor, GROUP_TABS, index);
        return;
    }
    ExclChooseTab(*manager, index, EXCL_SCREEN_PERMANENT_WILL, &next, &state);
}

void CScrPermanentWillWork::OnListEntry(const int index, const bool decided)
{
    // A page past a gap in the god beast's list can stand empty.
    if (index >= list.ShownCount())
        return;
    list.cursor = index;
    if (!decided) {
        ExclHover(cursor, GROUP_LIST, index);
        return;
    }
    skillUpdate = true;
    if (FAILED(skill.SetSkill(Character(), TUtilityGetPerWillSkill(Character(), list.shown[index]))))
        ReportMessage(SRC_LOC, REPORT_ERROR, "the skill of permanent will %d cannot be shown", list.shown[index]);
    RequestSystemSound(TSU_SOUND_DECIDED);
}

void CScrPermanentWillWork::OnListPageButton(const int index, const bool decided)
{
    if (!decided) {
        list.controls.Hover(index);
        ExclHover(cursor, GROUP_LIST_PAGES, index);
        return;
    }
    list.controls.Press(index);
    if (FAILED(list.TurnPage(index == EXCL_PAGE_PREVIOUS ? -1 : 1)))
        ReportMessage(SRC_LOC, REPORT_ERROR, "list page %d cannot be shown", list.controls.page);
    listTurned = true;
    RequestSystemSound(TSU_SOUND_DECIDED);
}

void CScrPermanentWillWork::OnProfPageButton(const int index, const bool decided)
{
    if (!decided) {
        prof.controls.Hover(index);
        ExclHover(cursor, GROUP_PROF_PAGES, index);
        return;
    }
    prof.controls.Press(index);
    // ProfTurn steps the page turn started here and holds input back until it has run out.
    profTurning = true;
    prof.TurnPage(index == EXCL_PAGE_NEXT ? 1 : -1);
    RequestSystemSound(TSU_SOUND_DECIDED);
}

// ---- leaving ----

HRESULT CScrPermanentWillWork::Leave()
{
    SetupInterpolator(fade, kFadeSeconds, 1.0f, 0.0f, 0);
    ExclRequestNext(*manager, &next, kNextScreens);
    Next(&CScrPermanentWillWork::Fade);
    return S_OK;
}

// Covers what Draw draws: the two quads and the three windows. A part drawn there but left out
// here would stay solid through the fade.
void CScrPermanentWillWork::SetAlpha(const int alpha)
{
    ExclSetAlpha(beast, alpha);
    ExclSetAlpha(name, alpha);
    for (CPerWillWindow* const window : {static_cast<CPerWillWindow*>(&prof), static_cast<CPerWillWindow*>(&skill),
                                         static_cast<CPerWillWindow*>(&list)})
        window->param.colour = ExclWithAlpha(window->param.colour, alpha);
}

HRESULT CScrPermanentWillWork::Fade()
{
    const int running = StepMotionMs(fade, static_cast<DWORD>(ExclFrameMs()));
    SetAlpha(static_cast<int>(fade.value * 255.0f));
    if (!running)
        Next(&CScrPermanentWillWork::WaitNext);
    return S_OK;
}

HRESULT CScrPermanentWillWork::WaitNext()
{
    if (ExclNextScreenReady(*manager, next)) {
        state = EXCL_STATE_ENDED;
        EndExclScreen(*this);
    }
    return S_OK;
}

// The quads let go of their textures before the slots release them. The destructor calls this too,
// so it has to stand a second run after ReleaseAll.
void CScrPermanentWillWork::Release()
{
    beast.SetTexture(nullptr);
    name.SetTexture(nullptr);
    TsuReleaseTextureSlot(beastSlot);
    TsuReleaseTextureSlot(nameSlot);
    prof.Release();
    skill.Release();
    list.Release();
    numbersA.Release();
    numbersB.Release();
    loader.Clear();
}

// Drawn from back to front: the beast lies under the windows and its name on top of them.
HRESULT CScrPermanentWillWork::Draw()
{
    ExclDrawQuad(beast);
    prof.Draw();
    skill.Draw();
    list.Draw();
    ExclDrawQuad(name);
    return S_OK;
}

HRESULT TMakeScrPermanentWill(CTaskInfo** const slot, CExclScreenManager* const manager, CTaskInfo* const parent)
{
    return MakeExclScreenTask<CScrPermanentWillWork>(SRC_LOC, slot, manager, parent, "CScrPermanentWillWork",
        SCR_PERMANENT_WILL_MV_PRIO, SCR_PERMANENT_WILL_DR_PRIO);
}
