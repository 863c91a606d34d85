/*
 * Runs the status screen's input as a chain of states, where a state method does one step and
 * names its successor through Next. The pane waits for the sheet, builds its quads, fades in,
 * announces a new will if there is one, takes input, fades out and ends once the next screen is
 * ready. In the Input state, StepInput finds an index from the back action, mouse or keys, and the
 * handler of the focus group acts on it. A choice that fills next starts the leaving states.
 */
#include "Game/scrpart/ScreenStatusInput.h"

#include <algorithm>
#include <cstdio>

#include "Common/Initial.h"
#include "Common/SoundControl/StaticSe.h"
#include "Common/WindowControl/MessageDialogInter.h"
#include "Game/datachara/CharaScreenValues.h"
#include "Game/datachara/GameDataTable.h"
#include "Game/scrpart/ExclScreenMaker.h"
#include "Game/scrpart/ExclScreenManager.h"
#include "Game/scrpart/ExclScreenInput.h"
#include "Game/scrpart/ExclScreenQuads.h"
#include "Game/scrpart/ExclScreenTask.h"
#include "Game/scrpart/StatusCharaLoad.h"
#include "Lib/app/InputPlus.h"

namespace {

constexpr RECT kFrameSource{310, 217, 390, 243};
constexpr POINT kFramePosition{510, 320};
constexpr POINT kFirstLine{520, 350};
constexpr POINT kSecondLine{520, 370};
constexpr WORD kTextSize = 18;
constexpr WORD kTextWeight = 400;
constexpr int kLevelGap = 15;
constexpr UINT kNumberSize = 20;
constexpr UINT kNumberTable = 2;
constexpr LONG kFadeMs = 200;
constexpr LONG kLeaveMs = 400;
constexpr UINT kWillMessage = 17;
constexpr char kReinforcer[] = "リーンフォーサー Lv";
constexpr char kConstructor[] = "コンストラクタ Lv";

constexpr ExclNextScreen kNextScreens[] = {
    {EXCL_SCREEN_SKILL, EXCL_TRANSITION_DIM},         {EXCL_SCREEN_PROFILE, EXCL_TRANSITION_DIM},
    {EXCL_SCREEN_PERMANENT_WILL, EXCL_TRANSITION_HIDE}, {EXCL_SCREEN_PARTY_EDIT, EXCL_TRANSITION_END},
    {EXCL_SCREEN_CLOSE, EXCL_TRANSITION_END},
};

}  // namespace

// The number is placed by the label's measured width, so labels of different lengths keep the same
// gap: a label 160 wide gives an offset of 160 + 15 = 175.
void CSwordAbilityRender::Draw()
{
    if (level <= 0)
        return;
    TsuPlacePart(label.param, param, 0, 0);
    label.param.rotation = param.rotation;
    label.param.colour = param.colour;
    label.ApplyColor();
    label.Draw();
    int width = 0;
    label.Measure(&width, nullptr);
    TsuPlacePart(number.param, param, width + kLevelGap, 0);
    number.param.rotation = param.rotation;
    number.param.colour = param.colour;
    number.ApplyColor();
    number.Layout();
}

CScreenStatusInputWork::~CScreenStatusInputWork()
{
    ReleaseAll();
}

int CScreenStatusInputWork::IconCount() const
{
    return ExclIconCount(*manager->request);
}

// Init asks the manager for the sheet's icons and tabs, so it must not run before the sheet is
// ready. Until then the state stays as it is.
HRESULT CScreenStatusInputWork::WaitSheet()
{
    if (!manager->IsSheetReady())
        return S_OK;
    Next(&CScreenStatusInputWork::Init);
    return S_OK;
}

HRESULT CScreenStatusInputWork::Init()
{
    HRESULT hr = manager->GetJumpTargets(&targets);
    CTexture* const parts = manager->graph.Picture(EXCL_PICTURE_PARTS);
    frame.SetTexture(parts);
    frame.SetSrcRect(kFrameSource);
    frame.param.x = kFramePosition.x;
    frame.param.y = kFramePosition.y;
    if (CTexture* const glyphs = manager->graph.Picture(EXCL_PICTURE_NUMBERS); glyphs && SUCCEEDED(hr))
        hr = levelSet.Setup(glyphs, kNumberSize, kNumberTable);
    const char* const texts[2] = {kReinforcer, kConstructor};
    for (int i = 0; i < 2 && SUCCEEDED(hr); ++i) {
        lines[i].number.resource = &levelSet;
        hr = lines[i].label.SetText(texts[i], kTextSize, kTextWeight);
    }
    if (FAILED(hr)) {
        SetExitErrorHr(SRC_LOC, hr);
        return hr;
    }
    SetSwordAbilities(nullptr);
    StartLinearCounter(alpha, kFadeMs, 0, 255);
    // Drawing is switched on below, so the quads must be transparent first or they could flash
    // before the fade.
    SetAlpha(0);
    current = manager->request->current;
    drawFunction = &CScreenStatusInputWork::Draw;
    Next(&CScreenStatusInputWork::FadeIn);
    return S_OK;
}

void CScreenStatusInputWork::SetAlpha(const int value)
{
    frame.param.colour = ExclWithAlpha(frame.param.colour, value);
    for (CSwordAbilityRender& line : lines)
        line.param.colour = ExclWithAlpha(line.param.colour, value);
}

// The second line moves up when the first has nothing to show: levels 0 and 3 put the constructor
// at y 350, while 2 and 3 put it at 370. Negative levels are stored as 0, which Draw skips, so the
// old number of a hidden line is never seen.
void CScreenStatusInputWork::SetSwordAbilities(const IBaseCharaInfo* character)
{
    if (!character)
        character = manager->request->GetCharaInfo(manager->request->current);
    const int reinforcer = GetReinforcerLevel(*character);
    const int constructor = GetConstructorLevel(*character);
    frame.param.visible = reinforcer > 0 || constructor > 0;
    lines[0].level = std::max(reinforcer, 0);
    lines[1].level = std::max(constructor, 0);
    const POINT second = lines[0].level > 0 ? kSecondLine : kFirstLine;
    lines[0].param.x = kFirstLine.x;
    lines[0].param.y = kFirstLine.y;
    lines[1].param.x = second.x;
    lines[1].param.y = second.y;
    for (CSwordAbilityRender& line : lines)
        if (line.level > 0)
            line.number.SetNumber(line.level);
}

HRESULT CScreenStatusInputWork::FadeIn()
{
    const int running = StepLinearCounterSkip(alpha, ExclFrameMs());
    SetAlpha(ExclRampValue(alpha));
    if (running)
        return S_OK;
    if (manager->request->will <= 0) {
        Next(&CScreenStatusInputWork::Input);
        return S_OK;
    }
    if (const HRESULT hr = ShowWillMessage(); FAILED(hr))
        return hr;
    Next(&CScreenStatusInputWork::WaitMessage);
    return S_OK;
}

// will counts from 1 and the table from 0, so a will of 1 reads record 0. A missing record leaves
// the name blank, and text beyond 127 bytes is cut. The dialog gets the address of dialogTask,
// which WaitMessage polls.
HRESULT CScreenStatusInputWork::ShowWillMessage()
{
    const CPermanentWill* const record =
        GetPermanentWillTable().GetRecord(static_cast<DWORD>(manager->request->will - 1));
    char text[128];
    std::snprintf(text, sizeof text, "パーマネントウイル <%s> を手に入れました。", record ? record->name : "");
    const HRESULT hr = CreateMessageDialogInter(&dialogTask, &dialogResult, text, kWillMessage);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT CScreenStatusInputWork::WaitMessage()
{
    if (dialogTask)
        return S_OK;
    // The closed message acts as a decision on the skill tab. If that fills next, Input leaves at
    // its first check without reading the player's input.
    OnTab(EXCL_SCREEN_SKILL, true);
    Next(&CScreenStatusInputWork::Input);
    return S_OK;
}

HRESULT CScreenStatusInputWork::Input()
{
    if (next != NO_NEXT) {
        Next(&CScreenStatusInputWork::Leave);
        return S_OK;
    }
    bool decided = false;
    const int index = StepInput(&decided);
    // StepInput can change group, so the handler is looked up after it and matches the returned
    // index. An index of -1 points at nothing and calls no handler.
    if (index >= 0)
        (this->*choices[group])(index, decided);
    if (next != NO_NEXT)
        Next(&CScreenStatusInputWork::Leave);
    return S_OK;
}

// Back comes before mouse and keys. The result is also kept in current, which the key methods use
// as their starting index on the next step.
int CScreenStatusInputWork::StepInput(bool* const decided)
{
    const int mode = UpdateMouseInputMode();
    if (ExclTakeBack(&group, decided))
        return current = EXCL_TAB_BACK;
    if (mode == TSU_INPUT_MODE_MOUSE)
        return current = PickByMouse(decided);
    return current = (this->*navigation[group])(decided);
}

// Both hovers are cleared first because the pointer may have left its last target. Icons are tried
// before tabs.
int CScreenStatusInputWork::PickByMouse(bool* const decided)
{
    manager->HoverTab(-1);
    manager->HoverIcon(-1);
    if (const int icon = ExclPickIcon(targets, IconCount(), &group, decided); icon >= 0)
        return icon;
    return ExclPickTab(targets, &group, decided);
}

int CScreenStatusInputWork::NavIcons(bool* const decided)
{
    const DWORD keys = g_InputPlus.GetActionRepeat();
    const int index = ExclStepIcon(keys, current, IconCount(), decided);
    // The returned 0 belongs to the tab group, as Input calls the handler of the new group. The
    // icon index found above is dropped.
    if (keys & TSU_ACTION_DOWN) {
        group = GROUP_TABS;
        manager->HoverIcon(-1);
        return 0;
    }
    return index;
}

int CScreenStatusInputWork::NavTabs(bool* const decided)
{
    const DWORD keys = g_InputPlus.GetActionRepeat();
    int index = current;
    if (keys & TSU_ACTION_RIGHT)
        index = StepEnabledTab(targets.tabs, index, 1);
    if (keys & TSU_ACTION_LEFT)
        index = StepEnabledTab(targets.tabs, index, -1);
    // After a mouse pick current can be -1, so the index is clamped to a real tab: -1 becomes 0.
    if (keys & TSU_ACTION_DECIDE) {
        index = std::clamp(index, 0, EXCL_TAB_COUNT - 1);
        *decided = true;
    }
    if (keys & TSU_ACTION_UP) {
        manager->HoverTab(-1);
        group = GROUP_ICONS;
        return 0;
    }
    return index;
}

void CScreenStatusInputWork::OnIcon(const int index, const bool decided)
{
    if (!decided) {
        manager->HoverIcon(index);
        ExclHover(cursor, GROUP_ICONS, index);
        return;
    }
    // The sound comes before the checks, so deciding on the character already shown is heard but
    // changes nothing.
    RequestSystemSound(TSU_SOUND_DECIDED);
    if (index == manager->request->current || index >= IconCount())
        return;
    manager->ChangeChara(index);
    SetSwordAbilities(manager->request->GetCharaInfo(index));
}

void CScreenStatusInputWork::OnTab(const int index, const bool decided)
{
    if (!decided) {
        manager->HoverTab(index);
        ExclHover(cursor, GROUP_TABS, index);
        return;
    }
    ExclChooseTab(*manager, index, EXCL_SCREEN_STATUS, &next, &state);
}

// Input is reached after FadeIn has finished, so a start at 255 makes no jump. The next screen is
// requested as the fade begins, and WaitNext polls it when the fade is over.
HRESULT CScreenStatusInputWork::Leave()
{
    StartLinearCounter(alpha, kLeaveMs, 255, 0);
    ExclRequestNext(*manager, &next, kNextScreens);
    Next(&CScreenStatusInputWork::FadeOut);
    return S_OK;
}

HRESULT CScreenStatusInputWork::FadeOut()
{
    const int running = StepLinearCounterSkip(alpha, ExclFrameMs());
    SetAlpha(ExclRampValue(alpha));
    if (!running)
        Next(&CScreenStatusInputWork::WaitNext);
    return S_OK;
}

HRESULT CScreenStatusInputWork::WaitNext()
{
    if (ExclNextScreenReady(*manager, next))
        EndExclScreen(*this);
    return S_OK;
}

HRESULT CScreenStatusInputWork::Draw()
{
    if (frame.param.visible && frame.Texture()) {
        frame.ApplyColor();
        frame.RenderTransformed();
    }
    for (CSwordAbilityRender& line : lines)
        line.Draw();
    return S_OK;
}

HRESULT TMakeScreenStatusInput(CTaskInfo** const slot, CExclScreenManager* const manager, CTaskInfo* const parent)
{
    return MakeExclScreenTask<CScreenStatusInputWork>(SRC_LOC, slot, manager, parent, "CScreenStatusInputWork",
        STATUS_INPUT_MV_PRIO, STATUS_INPUT_DR_PRIO);
}
