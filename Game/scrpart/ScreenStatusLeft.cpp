/*
 * Draws and animates the status sheet of the request's current character. Load and WaitLoad fetch
 * the pictures, Build lays out quads that start out of sight, and StepOpening brings them in stage
 * by stage until Idle is reached. From Idle a transition mode fades the sheet in or out, and
 * ChangeChara goes through Reload and back to Idle. The TCtrl functions let other tasks reach the
 * work: they set values on it or read its ready and state fields, while the state methods do the
 * timed work.
 */
#include "Game/scrpart/ScreenStatusLeft.h"

#include <algorithm>

#include "Common/DirectGraphics/Texture.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Game/datachara/CharaScreenValues.h"
#include "Game/scrpart/ExclScreenManager.h"
#include "Game/scrpart/ExclScreenQuads.h"
#include "Game/scrpart/ExclScreenTask.h"
#include "Game/scrpart/StatusCharaLoad.h"
#include "Game/tsubomiutility/TsuInput.h"

namespace {

constexpr size_t kKeyBytes = 16;
constexpr int kPictureX = 41;
constexpr int kPictureY = 48;
constexpr float kNumberSeconds = 0.2f;
constexpr float kStageSeconds = 0.4f;
constexpr float kTransitionSeconds = 0.8f;
// A number starts to grow once the one before it has passed this value on its way from 0 to 1.
constexpr float kNextNumberAt = 0.4f;
constexpr LONG kBannerMs = 400;
constexpr WORD kBannerWidth = 242;
constexpr int kBannerY = 552;
constexpr LONG kFrameFadeMs = 200;
constexpr LONG kIconFadeMs = 200;
constexpr LONG kIconFadeStepMs = 100;
constexpr UINT kNumberSize = 20;
constexpr UINT kNumberTable = 2;
constexpr UINT kSeparatorGlyph = 13;
constexpr int kSeparatorX = 220;
constexpr int kSeparatorY = 190;
// The value at which a stat gauge is full; the HP gauge is scaled by max HP instead.
constexpr int kFullScale = 999;
constexpr int kFillDx = 24;
constexpr int kFillDy = 20;

struct NumberPlace {
    POINT point;
    int alignment;
    int style;
};
// The order matches the array read in SetCharaValues, so a row moved here must move there too.
constexpr NumberPlace kNumbers[STATUS_NUMBER_COUNT] = {
    {{155, 148}, 0, 0}, {{235, 190}, 1, 0}, {{216, 190}, 0, 0}, {{193, 227}, 0, 2},
    {{193, 269}, 0, 2}, {{193, 313}, 0, 2}, {{193, 356}, 0, 2}, {{170, 411}, 1, 0},
    {{170, 440}, 1, 0}, {{170, 490}, 1, 0}, {{170, 522}, 0, 0}};

constexpr POINT kGaugePositions[STATUS_GAUGE_COUNT] = {{19, 190}, {19, 234}, {19, 278}, {19, 322}, {19, 366}};
constexpr RECT kFirstGaugeFrame{0, 0, 256, 32};
constexpr RECT kGaugeFrame{0, 32, 256, 64};
constexpr RECT kHpRows[3] = {{0, 82, 230, 89}, {0, 75, 230, 82}, {0, 68, 230, 75}};
constexpr LONG kValueFillTop = 89;
constexpr LONG kValueFillBottom = 96;

struct LabelPlace {
    RECT source;
    POINT at;
};
constexpr LabelPlace kLabels[STATUS_LABEL_COUNT] = {
    {{0, 102, 139, 139}, {0, 108}},   {{0, 140, 139, 178}, {0, 139}},   {{0, 180, 135, 212}, {12, 175}},
    {{0, 213, 135, 248}, {12, 218}},  {{141, 100, 276, 134}, {12, 258}}, {{142, 142, 279, 176}, {12, 303}},
    {{141, 177, 278, 211}, {12, 348}}, {{141, 213, 278, 247}, {18, 483}}, {{284, 99, 423, 136}, {0, 403}},
    {{284, 139, 423, 176}, {0, 433}}, {{284, 175, 421, 209}, {18, 512}}};

// Banner rows by screen kind 0 to 3.
constexpr RECT kBanners[4] = {{0, 48, 242, 96}, {0, 144, 242, 192}, {0, 96, 242, 144}, {0, 0, 242, 48}};
constexpr POINT kTabPositions[EXCL_TAB_COUNT] = {{356, 570}, {429, 570}, {505, 570}, {595, 570}, {730, 570}};

void DrawNumber(CTsuNumberRender& number)
{
    number.ApplyColor();
    number.Layout();
}

// The fill's right edge: the value's share of the gauge, empty below 0 and full from the scale up.
int FillWidth(const int value, const int scale, const float t)
{
    if (scale <= 0)
        return 0;
    const int held = std::clamp(value, 0, scale);
    // The product comes before the division, as held / scale in integers would be 0 for any value
    // below full. Half the scale at t 0.5 fills about a quarter of the gauge.
    return static_cast<int>(static_cast<float>(STATUS_GAUGE_WIDTH * held / scale) * t);
}

// The percentage is rounded down: 80 of 99 HP gives 80 and the middle row, 81 of 99 gives 81 and
// the last row. A max HP of 0 counts as 0 percent.
const RECT& HpRow(const int hp, const int maxHP)
{
    const int percent = maxHP > 0 ? std::clamp(hp, 0, maxHP) * 100 / maxHP : 0;
    if (percent >= 81)
        return kHpRows[2];
    return percent >= 31 ? kHpRows[1] : kHpRows[0];
}

}  // namespace

CScreenStatusLeftWork::~CScreenStatusLeftWork()
{
    ReleaseAll();
}

IBaseCharaInfo* CScreenStatusLeftWork::CurrentCharacter() const
{
    return manager->request->GetCharaInfo(manager->request->current);
}

int CScreenStatusLeftWork::IconCount() const
{
    return std::min(static_cast<int>(manager->request->characters.size()), EXCL_ICON_COUNT);
}

// Having no picture name to load is no failure: nothing is queued and the sheet goes on without a
// picture. pictureName is a member because TakePicture and ChangeChara find the loader's entry by
// it.
HRESULT CScreenStatusLeftWork::QueuePicture()
{
    if (!ExclPictureName(pictureName, "stn%s.png", CurrentCharacter()->GetSubName(), kKeyBytes))
        return S_OK;
    if (const HRESULT hr = ExclQueuePicture(loader, pictureName); FAILED(hr))
        return hr;
    if (const HRESULT hr = loader.StartLoad(); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT CScreenStatusLeftWork::Load()
{
    if (const HRESULT hr = QueuePicture(); FAILED(hr))
        return hr;
    if (const HRESULT hr = TMakeStatusCharaLoad(&pictureTask, manager, CurrentCharacter(), task); FAILED(hr))
        return hr;
    const LONG kind = manager->request->kind;
    if (kind == EXCL_SCREEN_SKILL || kind == EXCL_SCREEN_PERMANENT_WILL)
        TCtrlStatusCharaLoad_SetMode(pictureTask, EXCL_TRANSITION_SHOW_DIMMED);
    Next(&CScreenStatusLeftWork::WaitLoad);
    return S_OK;
}

HRESULT CScreenStatusLeftWork::WaitLoad()
{
    // Build reads both the manager's shared pictures and this work's own loader, so both must be
    // finished. Opening then takes its first step at once.
    if (!manager->loaded || !loader.PollLoad())
        return S_OK;
    if (const HRESULT hr = Build(); FAILED(hr))
        return hr;
    drawFunction = &CScreenStatusLeftWork::DrawFull;
    Next(&CScreenStatusLeftWork::Opening);
    return Opening();
}

// Replaces statusTexture with a video copy of the loaded picture. If there is no picture or the
// copy fails, statusSize stays zero. Even on success the source rectangle has no width yet: it
// sits at the middle line until RevealStep opens it.
void CScreenStatusLeftWork::TakePicture()
{
    TsuReleaseTextureSlot(statusTexture);
    statusSize = SIZE{};
    const TsuLoadEntry* const entry = pictureName[0] ? loader.FindEntryByName(EXCL_SCREEN_ARCHIVE, pictureName)
                                                     : nullptr;
    if (entry && entry->done && entry->slot.systemTexture &&
        SUCCEEDED(TsuCreateTextureCopy(&statusTexture.videoTexture, entry->slot.systemTexture.get(), D3DFMT_UNKNOWN,
                                       pictureName)))
        statusSize = entry->slot.pictureSize;
    statusPicture.SetTexture(statusTexture.videoTexture);
    statusPicture.SetSrcRectValues(statusSize.cx / 2, 0, statusSize.cx / 2, statusSize.cy);
}

HRESULT CScreenStatusLeftWork::Build()
{
    const CExclScreenGraph& graph = manager->graph;
    const CExclScreenCall& request = *manager->request;
    TakePicture();
    if (CTexture* const glyphs = graph.Picture(EXCL_PICTURE_NUMBERS))
        if (const HRESULT hr = numberSet.Setup(glyphs, kNumberSize, kNumberTable); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    for (int i = 0; i < STATUS_NUMBER_COUNT; ++i) {
        numbers[i].resource = &numberSet;
        numbers[i].alignment = kNumbers[i].alignment;
        numbers[i].style = kNumbers[i].style;
    }
    separator.SetGlyph(&numberSet, kSeparatorGlyph);
    separator.param.colour = ExclWithAlpha(0xFFFFFF, 0);
    separator.param.scaleX = separator.param.scaleY = 0;
    separator.param.pivotIsOrigin = 1;
    ExclPlace(separator, {kSeparatorX, kSeparatorY + separator.info.offsetY});

    banner.SetTexture(graph.Picture(EXCL_PICTURE_BANNERS));
    banner.SetSrcRect(kBanners[std::clamp<LONG>(request.kind, 0, 3)]);
    ExclPlace(banner, {-static_cast<LONG>(kBannerWidth), kBannerY});

    // The values go in before the loop measures the numbers, since the size depends on the digits.
    // UpdateGauges below needs them as well.
    SetCharaValues(*CurrentCharacter());
    for (int i = 0; i < STATUS_NUMBER_COUNT; ++i) {
        int w = 0;
        int h = 0;
        numbers[i].Measure(&w, &h);
        numbers[i].param.x = kNumbers[i].point.x - w / 2;
        numbers[i].param.y = kNumbers[i].point.y + h / 2;
        numbers[i].param.pivotX = -w / 2;
        numbers[i].param.pivotY = h / 2;
        numbers[i].param.scaleX = numbers[i].param.scaleY = 0;
        numbers[i].param.colour = ExclWithAlpha(0xFFFFFF, 0);
        SetupInterpolator(numberMotion[i], kNumberSeconds, 0, 1, 0);
    }
    SetupInterpolator(reveal, kStageSeconds, 0, 1, 0);
    StartLinearCounter(bannerSlide, kBannerMs, 0, kBannerWidth);
    const int count = IconCount();
    // Icons fade in from the middle outwards. With 5 icons, 2 and 1 take 200 ms, 3 and 0 take 300,
    // and 4 takes 400. An odd count needs the last pass at count / 2, where the range check drops
    // the partner index -1.
    for (int k = 0; k <= count / 2; ++k) {
        const LONG time = kIconFadeMs + kIconFadeStepMs * k;
        for (const int icon : {count / 2 + k, count / 2 - 1 - k})
            if (icon >= 0 && icon < count)
                StartLinearCounter(iconFade[icon], time, 0, 255);
    }
    StartLinearCounter(frameFade, kFrameFadeMs, 0, 255);
    SetupInterpolator(growth, kStageSeconds, 0, 1, 0);
    SetupInterpolator(tabFade, kStageSeconds, 0, 1, 0);

    SetUpCharaIcons(icons, request.characters, graph.Picture(EXCL_PICTURE_ICONS));
    // With no characters this gives -1, and SetCurrentIcon then marks none.
    SetCurrentIcon(std::min(static_cast<int>(request.current), count - 1));

    CTexture* const parts = graph.Picture(EXCL_PICTURE_PARTS);
    for (int i = 0; i < STATUS_GAUGE_COUNT; ++i) {
        gaugeFrames[i].SetTexture(parts);
        gaugeFrames[i].SetSrcRect(i == 0 ? kFirstGaugeFrame : kGaugeFrame);
        ExclPlace(gaugeFrames[i], kGaugePositions[i]);
        ExclSetAlpha(gaugeFrames[i], 0);
        gaugeFills[i].SetTexture(parts);
        ExclPlace(gaugeFills[i], {kGaugePositions[i].x + kFillDx, kGaugePositions[i].y + kFillDy});
    }
    UpdateGauges(0);
    for (int i = 0; i < STATUS_LABEL_COUNT; ++i) {
        labels[i].SetTexture(parts);
        labels[i].SetSrcRect(kLabels[i].source);
        ExclPlace(labels[i], kLabels[i].at);
        ExclSetAlpha(labels[i], 0);
    }
    for (int i = 0; i < EXCL_TAB_COUNT; ++i) {
        CScreenNameJumpRender& tab = tabs[i];
        tab.SetTexture(parts);
        tab.index = i;
        ExclPlace(tab, kTabPositions[i]);
        ExclSetAlpha(tab, 0);
        // Bit i of mode disables tab i: a mode of 5 disables tabs 0 and 2.
        tab.SetState((request.mode & (1 << i)) != 0 ? EXCL_TAB_DISABLED : EXCL_TAB_NORMAL);
    }
    // Selection comes after the disabled states are set, because SelectTab leaves disabled tabs
    // alone.
    SelectTab(request.kind);
    return S_OK;
}

// The index of a value is fixed by its users: UpdateGauges reads 1 as max HP, 2 as HP and 3 to 6
// as stats, and StepOpening ties the separator to number 1.
void CScreenStatusLeftWork::SetCharaValues(const IBaseCharaInfo& character)
{
    const int read[STATUS_NUMBER_COUNT] = {character.GetLevel(),   character.GetMaxHP(),     character.GetHP(),
                                           character.GetStat0(),   character.GetStat1(),     character.GetStat2(),
                                           character.GetStat3(),   character.GetIPGrowth(),  GetSheetValue1(character),
                                           GetSheetValue2(character), GetSheetValue3(character)};
    for (int i = 0; i < STATUS_NUMBER_COUNT; ++i) {
        values[i] = read[i];
        numbers[i].SetNumber(read[i]);
    }
}

// Works from values, so SetCharaValues must run first. Gauges 1 to 4 read values 3 to 6: a stat of
// 333 fills a third of its gauge at t 1.
void CScreenStatusLeftWork::UpdateGauges(const float t)
{
    const int hp = values[2];
    const int maxHP = values[1];
    const RECT& row = HpRow(hp, maxHP);
    gaugeFills[0].SetSrcRectValues(row.left, row.top, FillWidth(hp, maxHP, t), row.bottom);
    for (int i = 1; i < STATUS_GAUGE_COUNT; ++i)
        gaugeFills[i].SetSrcRectValues(0, kValueFillTop, FillWidth(values[2 + i], kFullScale, t), kValueFillBottom);
}

// Opens the picture from its middle line to both sides. The slice is drawn at its own place in the
// picture, so nothing shifts as it widens: a width of 200 at 0.25 gives half 100 and c 25, so
// source 75 to 125 is placed at x 41 + 75 = 116.
void CScreenStatusLeftWork::RevealStep()
{
    const int half = statusSize.cx / 2;
    const int c = static_cast<int>(static_cast<float>(half) * reveal.value);
    statusPicture.SetSrcRectValues(half - c, 0, half + c, statusSize.cy);
    ExclPlace(statusPicture, {kPictureX + (half - c), kPictureY});
}

// Returns nonzero while the opening still runs. An early return holds back the later stages:
// frames and labels, gauges, icons with tabs, picture, then numbers with the banner. Finished
// stages are stepped again on later calls, so an ended motion must report 0 and keep its final
// value.
int CScreenStatusLeftWork::StepOpening()
{
    const DWORD elapsed = static_cast<DWORD>(ExclFrameMs());
    const int framesRun = StepLinearCounterSkip(frameFade, ExclFrameMs());
    for (CTsuTLSquareRender* quad = gaugeFrames; quad != gaugeFrames + STATUS_GAUGE_COUNT; ++quad)
        ExclSetAlpha(*quad, ExclRampValue(frameFade));
    for (CTsuTLSquareRender& label : labels)
        ExclSetAlpha(label, ExclRampValue(frameFade));
    if (framesRun)
        return 1;

    const int grows = StepMotionMs(growth, elapsed);
    UpdateGauges(growth.value);
    if (grows)
        return 1;

    int iconsRun = 0;
    for (int i = 0; i < IconCount(); ++i) {
        iconsRun |= StepLinearCounterSkip(iconFade[i], ExclFrameMs());
        ExclSetAlpha(icons[i], ExclRampValue(iconFade[i]));
    }
    const int tabsRun = StepMotionMs(tabFade, elapsed);
    for (CScreenNameJumpRender& tab : tabs)
        ExclSetAlpha(tab, static_cast<int>(tabFade.value * 255));
    if (iconsRun || tabsRun)
        return 1;

    const int reveals = StepMotionMs(reveal, elapsed);
    RevealStep();
    if (reveals)
        return 1;

    int numbersRun = 0;
    for (int i = 0; i < STATUS_NUMBER_COUNT; ++i) {
        // A number that may not start yet also holds back those after it, so the loop stops here
        // and the numbers appear one after another.
        if (i > 0 && numberMotion[i - 1].value <= kNextNumberAt)
            break;
        numbersRun |= StepMotionMs(numberMotion[i], elapsed);
        const float v = numberMotion[i].value;
        numbers[i].param.scaleX = numbers[i].param.scaleY = v;
        numbers[i].param.colour = ExclWithAlpha(0xFFFFFF, static_cast<int>(v * 255));
    }
    // The last number may not have started when the loop breaks, so its value is checked directly;
    // otherwise the opening could end before it is full size.
    numbersRun |= numberMotion[STATUS_NUMBER_COUNT - 1].value < 1.0f;
    const float v = numberMotion[1].value;
    separator.param.scaleX = separator.param.scaleY = v;
    separator.param.colour = ExclWithAlpha(0xFFFFFF, static_cast<int>(v * 255));
    const int slides = StepLinearCounterSkip(bannerSlide, ExclFrameMs());
    // The ramp runs from 0 to 242, so the banner slides in from x -242 to 0.
    banner.param.x = ExclRampValue(bannerSlide) - kBannerWidth;
    // The opening also waits for the character picture's task, so ready is not set before it.
    return slides || numbersRun || !TCtrlStatusCharaLoad_IsReady(pictureTask);
}

HRESULT CScreenStatusLeftWork::Opening()
{
    if (StepOpening())
        return S_OK;
    ready = 1;
    Next(&CScreenStatusLeftWork::Idle);
    return S_OK;
}

// The alphas on screen are saved so that a fade out starts from them without a jump. They sit in
// the top byte of the colour: 0x80FFFFFF gives 128.
void CScreenStatusLeftWork::StartTransition()
{
    ready = 0;
    savedSheetAlpha = static_cast<int>(statusPicture.param.colour >> 24);
    savedTabAlpha = static_cast<int>(tabs[0].param.colour >> 24);
    const bool fadeIn = transitionMode == EXCL_TRANSITION_SHOW || transitionMode == EXCL_TRANSITION_SHOW_DIMMED;
    SetupInterpolator(transition, kTransitionSeconds, fadeIn ? 0.0f : 1.0f, fadeIn ? 1.0f : 0.0f, 0);
}

HRESULT CScreenStatusLeftWork::Idle()
{
    // A mode set during the opening waits until this check sees it. The range test needs END to
    // stay the lowest and SHOW_DIMMED the highest of the modes that run.
    if (transitionMode < EXCL_TRANSITION_END || transitionMode > EXCL_TRANSITION_SHOW_DIMMED)
        return S_OK;
    StartTransition();
    Next(&CScreenStatusLeftWork::Transition);
    return Transition();
}

// Transition fades these parts in each mode it runs. The tabs, banner and icons are separate
// because they fade for END alone.
void CScreenStatusLeftWork::SetSheetAlpha(const int alpha)
{
    for (CTsuNumberRender& number : numbers)
        number.param.colour = ExclWithAlpha(number.param.colour, alpha);
    ExclSetAlpha(statusPicture, alpha);
    ExclSetAlpha(separator, alpha);
    for (int i = 0; i < STATUS_GAUGE_COUNT; ++i) {
        ExclSetAlpha(gaugeFrames[i], alpha);
        ExclSetAlpha(gaugeFills[i], alpha);
    }
    for (CTsuTLSquareRender& label : labels)
        ExclSetAlpha(label, alpha);
}

void CScreenStatusLeftWork::SetChromeAlpha(const int alpha)
{
    for (CScreenNameJumpRender& tab : tabs)
        ExclSetAlpha(tab, alpha);
    ExclSetAlpha(banner, alpha);
    for (CExclCharaIconRender& icon : icons)
        ExclSetAlpha(icon, alpha);
}

HRESULT CScreenStatusLeftWork::Transition()
{
    const int running = StepMotionMs(transition, static_cast<DWORD>(ExclFrameMs()));
    const float v = transition.value;
    const bool fadeIn = transitionMode == EXCL_TRANSITION_SHOW || transitionMode == EXCL_TRANSITION_SHOW_DIMMED;
    // A fade in heads for 255, a fade out starts from the saved alpha: 128 at v 0.5 gives 64.
    SetSheetAlpha(static_cast<int>((fadeIn ? 255 : savedSheetAlpha) * v));
    if (transitionMode == EXCL_TRANSITION_END)
        SetChromeAlpha(static_cast<int>(savedTabAlpha * v));
    if (running)
        return S_OK;
    const bool ends = transitionMode == EXCL_TRANSITION_END;
    transitionMode = EXCL_TRANSITION_NONE;
    ready = 1;
    Next(&CScreenStatusLeftWork::Idle);
    // Both functions are cleared before the textures go, so no later step or draw uses them. State
    // 2 is what TCtrlStatusLeft_IsEnded looks for. The work's own task is ended last, and no
    // member is touched after that.
    if (ends) {
        stateFunction = nullptr;
        drawFunction = nullptr;
        state = 2;
        ReleaseAll();
        EndTask(pictureTask);
        EndTask(task);
    }
    return S_OK;
}

// request->current must already name the new character. The old loader entry is removed before
// QueuePicture writes the new name over pictureName, which would lose the key to it. Drawing goes
// on without the picture until Reload has the new one.
HRESULT CScreenStatusLeftWork::ChangeChara()
{
    Next(&CScreenStatusLeftWork::Reload);
    drawFunction = &CScreenStatusLeftWork::DrawWithoutPicture;
    if (pictureName[0])
        loader.RemoveEntry(EXCL_SCREEN_ARCHIVE, pictureName);
    TsuReleaseTextureSlot(statusTexture);
    statusPicture.SetTexture(nullptr);
    IBaseCharaInfo* const character = CurrentCharacter();
    SetCharaValues(*character);
    SetCurrentIcon(std::min(static_cast<int>(manager->request->current), IconCount() - 1));
    TCtrlStatusCharaLoad_SetChara(pictureTask, character);
    if (const HRESULT hr = QueuePicture(); FAILED(hr))
        return hr;
    // After the opening growth.value is 1, so the gauges jump to the new values without growing
    // again.
    UpdateGauges(growth.value);
    return S_OK;
}

HRESULT CScreenStatusLeftWork::Reload()
{
    if (!loader.PollLoad())
        return S_OK;
    TakePicture();
    // TakePicture leaves the rectangle closed. With reveal.value at 1 since the opening, this
    // opens the new picture in one step.
    RevealStep();
    ExclSetAlpha(statusPicture, 255);
    drawFunction = &CScreenStatusLeftWork::DrawFull;
    Next(&CScreenStatusLeftWork::Idle);
    return S_OK;
}

void CScreenStatusLeftWork::DrawSheet(const bool withPicture)
{
    for (CTsuNumberRender& number : numbers)
        DrawNumber(number);
    if (withPicture)
        ExclDrawQuad(statusPicture);
    ExclDrawQuad(banner);
    ExclDrawQuad(separator);
    for (int i = 0; i < IconCount(); ++i)
        ExclDrawQuad(icons[i]);
    for (CTsuTLSquareRender& frame : gaugeFrames)
        ExclDrawQuad(frame);
    for (CTsuTLSquareRender& fill : gaugeFills)
        ExclDrawQuad(fill);
    for (CScreenNameJumpRender& tab : tabs)
        ExclDrawQuad(tab);
    for (CTsuTLSquareRender& label : labels)
        ExclDrawQuad(label);
}

HRESULT CScreenStatusLeftWork::DrawWithoutPicture()
{
    DrawSheet(false);
    return S_OK;
}

HRESULT CScreenStatusLeftWork::DrawFull()
{
    DrawSheet(true);
    return S_OK;
}

void CScreenStatusLeftWork::ResetTabHover()
{
    for (CScreenNameJumpRender& tab : tabs)
        if (tab.state != EXCL_TAB_DISABLED && tab.state != EXCL_TAB_SELECTED)
            tab.SetState(EXCL_TAB_NORMAL);
}

// The old hover is cleared first, so at most one tab is hovered. Disabled and selected tabs keep
// their state, since a tab must be normal to become hovered.
void CScreenStatusLeftWork::HoverTab(const int n)
{
    for (CScreenNameJumpRender& tab : tabs)
        if (tab.state == EXCL_TAB_HOVERED)
            tab.SetState(EXCL_TAB_NORMAL);
    if (n >= 0 && n < EXCL_TAB_COUNT && tabs[n].state == EXCL_TAB_NORMAL)
        tabs[n].SetState(EXCL_TAB_HOVERED);
}

void CScreenStatusLeftWork::SelectTab(const int n)
{
    for (CScreenNameJumpRender& tab : tabs)
        if (tab.state != EXCL_TAB_DISABLED)
            tab.SetState(EXCL_TAB_NORMAL);
    if (n < 0 || n >= EXCL_TAB_COUNT)
        return;
    if (tabs[n].state != EXCL_TAB_DISABLED)
        tabs[n].SetState(EXCL_TAB_SELECTED);
    // There are more tabs than banner rows, so this bound must keep n within the 4 rows of
    // kBanners.
    if (n <= EXCL_SCREEN_PERMANENT_WILL)
        banner.SetSrcRect(kBanners[n]);
}

void CScreenStatusLeftWork::ClearIconHover()
{
    for (CExclCharaIconRender& icon : icons)
        if (icon.state != EXCL_ICON_CURRENT)
            icon.state = EXCL_ICON_NORMAL;
}

void CScreenStatusLeftWork::HoverIcon(const int n)
{
    for (CExclCharaIconRender& icon : icons)
        if (icon.state == EXCL_ICON_HOVERED)
            icon.state = EXCL_ICON_NORMAL;
    if (n >= 0 && n < EXCL_ICON_COUNT && icons[n].state == EXCL_ICON_NORMAL)
        icons[n].state = EXCL_ICON_HOVERED;
}

// Clears hover as well as the old current icon, so at most one icon is marked afterwards.
void CScreenStatusLeftWork::SetCurrentIcon(const int n)
{
    for (CExclCharaIconRender& icon : icons)
        icon.state = EXCL_ICON_NORMAL;
    if (n >= 0 && n < EXCL_ICON_COUNT)
        icons[n].state = EXCL_ICON_CURRENT;
}

// Runs twice when a transition ends the work, once from Transition and again from the destructor,
// so each step here must bear a repeat.
void CScreenStatusLeftWork::ReleaseAll()
{
    loader.Clear();
    TsuReleaseTextureSlot(statusTexture);
    statusPicture.SetTexture(nullptr);
    numberSet.Release();
}

HRESULT TMakeScreenStatusLeft(CTaskInfo** const slot, CExclScreenManager* const manager, CTaskInfo* const parent)
{
    // The state methods read manager->request without a check, so a missing one is refused here.
    if (!manager || !manager->request)
        return ReportError(SRC_LOC, E_INVALIDARG);
    SetPartLevel(0);
    const auto setup = [manager](CScreenStatusLeftWork& work, CTaskInfo* task) {
        work.manager = manager;
        work.task = task;
        return S_OK;
    };
    return MakeTask<CScreenStatusLeftWork>(SRC_LOC, slot, parent, "CScreenStatusLeftWork",
                                           {.release = ExclScreenRelease<CScreenStatusLeftWork>,
                                            .move = ExclScreenMove<CScreenStatusLeftWork>,
                                            .draw = ExclScreenDraw<CScreenStatusLeftWork>,
                                            .mvPrio = STATUS_LEFT_MV_PRIO,
                                            .drPrio = STATUS_LEFT_DR_PRIO,
                                            .show = true,
                                            .setupReport = TaskSetupReport::Plain},
                                           setup);
}

int TCtrlStatusLeft_IsReady(CTaskInfo* const task)
{
    const CScreenStatusLeftWork* const work = ExclWorkOf<CScreenStatusLeftWork>(task);
    return work && work->ready && TCtrlStatusCharaLoad_IsReady(work->pictureTask) ? 1 : 0;
}

// A task without a work counts as ended, so a caller waiting for the end does not hang.
int TCtrlStatusLeft_IsEnded(CTaskInfo* const task)
{
    const CScreenStatusLeftWork* const work = ExclWorkOf<CScreenStatusLeftWork>(task);
    return !work || work->state == 2 ? 1 : 0;
}

// The targets refer to the work's own arrays, so they are valid no longer than the work. The icon
// count is the full capacity, not the number of characters.
HRESULT TCtrlStatusLeft_GetJumpTargets(CTaskInfo* const task, StatusJumpTargets* const targets)
{
    CScreenStatusLeftWork* const work = ExclWorkOf<CScreenStatusLeftWork>(task);
    if (!work || !targets)
        return E_NO_TASK;
    *targets = StatusJumpTargets{EXCL_TAB_COUNT, EXCL_ICON_COUNT, work->icons, work->tabs};
    return S_OK;
}

HRESULT TCtrlStatusLeft_HoverTab(CTaskInfo* const task, const int n)
{
    if (CScreenStatusLeftWork* const work = ExclWorkOf<CScreenStatusLeftWork>(task))
        n < 0 ? work->ResetTabHover() : work->HoverTab(n);
    return S_OK;
}

HRESULT TCtrlStatusLeft_SelectTab(CTaskInfo* const task, const int n)
{
    if (CScreenStatusLeftWork* const work = ExclWorkOf<CScreenStatusLeftWork>(task))
        work->SelectTab(n);
    return S_OK;
}

HRESULT TCtrlStatusLeft_HoverIcon(CTaskInfo* const task, const int n)
{
    if (CScreenStatusLeftWork* const work = ExclWorkOf<CScreenStatusLeftWork>(task))
        n < 0 ? work->ClearIconHover() : work->HoverIcon(n);
    return S_OK;
}

// The work takes the mode up when it is next in Idle, while the picture task gets it at once.
// Without a work the result is 1, which FAILED does not treat as an error.
HRESULT TCtrlStatusLeft_StartTransition(CTaskInfo* const task, const int mode)
{
    CScreenStatusLeftWork* const work = ExclWorkOf<CScreenStatusLeftWork>(task);
    if (!work)
        return 1;
    work->transitionMode = mode;
    return TCtrlStatusCharaLoad_SetMode(work->pictureTask, mode);
}

HRESULT TCtrlStatusLeft_ChangeChara(CTaskInfo* const task)
{
    CScreenStatusLeftWork* const work = ExclWorkOf<CScreenStatusLeftWork>(task);
    return work ? work->ChangeChara() : E_NO_TASK;
}
