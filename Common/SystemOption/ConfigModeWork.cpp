/*
 * Runs a settings screen as a task: the move callback advances the work's current step and the
 * draw callback paints the result. Setup takes two copies of the live settings, one to edit and
 * one to go back to, then loads the skin, builds the controls and creates the first page. Control
 * events reach the root item, whose user data is the work, and the sender's user word leads back
 * to its ConfigControl record. The handlers change that record's state, which drawing uses to
 * choose a picture, and start page changes or button actions by setting another step. Drawing
 * paints nothing until both the skin texture and a page exist.
 */
#include "Common/SystemOption/ConfigModeWork.h"

#include <algorithm>
#include <iterator>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/main.h"
#include "Common/SoundControl/SoundManager.h"
#include "Common/SoundControl/StaticSe.h"
#include "Common/SystemOption/SettingListProp.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/TextControl/TextCharaImage.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/UserInterface/UIFItemProc.h"
#include "Common/Utilitys/4agUtility.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Lib/app/File.h"
#include "Lib/app/Report.h"

namespace {

using GsUIF::CItem;

constexpr char kSkinArchive[] = "wnd.arc";
constexpr char kSkinContent[] = "Config.4ag";
constexpr WORD kRootId = 1300;
constexpr DWORD kControlStyle = GsUIF::STYLE_FOCUSABLE | GsUIF::STYLE_GROUP_ENTRY;
constexpr UINT kSprites = 100;
constexpr DWORD kSmoothLevel = 5;
constexpr UINT kGlyphPageEdge = 256;
constexpr DWORD kHelpFace = 3;
constexpr WORD kHelpHeight = 18;
constexpr DWORD kHelpDecoration = TEXT_DECO_SHADOW | TEXT_DECO_OUTLINE | TEXT_DECO_SHADOW_OUTLINE;
// The preview is a fraction of 256, so 256 leaves the panel as opaque as the screen's own alpha
// allows.
constexpr UINT kOpacityPreviewMax = 256;

enum SystemSound : int { SOUND_CURSOR = 0, SOUND_DECIDE = 1 };

// One fixed control: its item rectangle, the skin position of its picture for each state, and its
// help text. The picture size is separate because it can differ from the item: the voice tab is 92
// x 34, its picture 93 x 33.
struct ScreenControlRow {
    WORD id;
    LONG x;
    LONG y;
    LONG width;
    LONG height;
    // Indexed by ConfigControl::state, so the order of these points has to match the state
    // constants.
    POINT sources[CONFIG_STATE_COUNT];
    SIZE pictureSize;
    const char* help;
};

// The tabs, then the buttons, in the order of the work's records.
const ScreenControlRow kScreenRows[CONFIG_SCREEN_CONTROLS] = {
    {CONFIG_TAB_BASIC, 34, 529, 61, 34, {{505, 87}, {505, 122}, {505, 157}, {505, 52}}, {61, 33},
     "基本的な設定を行います。"},
    {CONFIG_TAB_VOICE, 120, 529, 92, 34, {{568, 87}, {568, 122}, {568, 157}, {568, 52}}, {93, 33},
     "キャラクターの音声に関する設定を行います。"},
    {CONFIG_BUTTON_DETAIL, 490, 568, 74, 32, {{1, 231}, {1, 265}, {1, 299}, {1, 197}}, {74, 32},
     "ゲームの詳細な設定を行います。"},
    {CONFIG_BUTTON_RESET, 575, 566, 72, 33, {{77, 232}, {77, 267}, {77, 302}, {77, 197}}, {72, 33},
     "設定を初期状態に戻します。"},
    {CONFIG_BUTTON_APPLY, 666, 568, 41, 28, {{151, 227}, {151, 257}, {151, 287}, {151, 197}}, {41, 28},
     "設定を適用してコンフィグ画面を閉じます。"},
    {CONFIG_BUTTON_DISCARD, 715, 566, 69, 30, {{194, 229}, {194, 261}, {194, 293}, {194, 197}}, {69, 30},
     "設定を変更前の状態に戻してコンフィグ画面を閉じます。"},
};

// The pictures of the screen's own controls, built once from the rows.
struct ScreenPictures {
    // The control records keep pointers into these rows, so the table has to outlive the screen's
    // work; at namespace scope it does.
    ConfigPictureRow rows[CONFIG_SCREEN_CONTROLS];
    ScreenPictures()
    {
        for (UINT c = 0; c < CONFIG_SCREEN_CONTROLS; ++c) {
            const ScreenControlRow& row = kScreenRows[c];
            rows[c] = StatePictures(0, 0, row.pictureSize.cx, row.pictureSize.cy, row.sources);
        }
    }
};
const ScreenPictures kScreenPictures;

using PageFactory = HRESULT (*)(CConfigModePgae** page);
// Indexed by the page number, which is also the id of the page's tab (0 basic, 1 voice); the order
// here has to follow the tab ids.
constexpr PageFactory kPageFactories[CONFIG_PAGE_COUNT] = {CreateConfigPageBasic, CreateConfigPageVoice};

// A skin of the sheet with every part left out, for the caller to fill.
PolyWindowSkin EmptySkin(const LONG (&sizes)[POLY_SOURCE_SIZE_COUNT], CTexture* texture)
{
    PolyWindowSkin skin{};
    std::copy(std::begin(sizes), std::end(sizes), skin.sourceSizes);
    // Callers overwrite just the parts they use; a part they don't mention stays left out.
    for (PolyWindowPart& part : skin.parts)
        part = PolyWindowPart{0, 0, POLY_PART_LEAVE_OUT};
    skin.minSize = SIZE{-1, -1};
    skin.maxSize = SIZE{-1, -1};
    skin.texture = texture;
    return skin;
}

// The stretched panel: the sheet's 800 x 348 bottom and a 2-pixel row above it.
PolyWindowSkin PanelSkin(CTexture* texture)
{
    PolyWindowSkin skin = EmptySkin({800, 0, 0, 348, 0, 2}, texture);
    skin.parts[POLY_BOTTOM_LEFT] = PolyWindowPart{1, 461, POLY_H_FIXED | POLY_V_FIXED};
    skin.parts[POLY_LEFT] = PolyWindowPart{1, 461, POLY_H_STRETCH | POLY_V_STRETCH};
    return skin;
}

// Uses just the three top parts, stretching both ways, so one piece of the sheet can frame
// controls of different sizes.
PolyWindowSkin FocusSkin(CTexture* texture)
{
    constexpr DWORD kStretch = POLY_H_STRETCH | POLY_V_STRETCH;
    PolyWindowSkin skin = EmptySkin({23, 15, 34, 0, 2, 0}, texture);
    skin.parts[POLY_TOP_LEFT] = PolyWindowPart{854, 534, kStretch};
    skin.parts[POLY_TOP_RIGHT] = PolyWindowPart{855, 570, kStretch};
    skin.parts[POLY_TOP] = PolyWindowPart{870, 534, kStretch};
    skin.insets = RECT{-10, 0, -6, 0};
    return skin;
}

// Forwards the root item's events to the work stored as its user data; without a work the event
// gets the default handling.
DWORD ConfigItemProc(CItem* item, UINT event, void* parameter, void* userData)
{
    auto* const work = static_cast<CTWork_ConfigMode*>(userData);
    return work ? work->OnItemEvent(item, event, parameter) : GsUIF::DefItemProc(item, event, parameter, nullptr);
}

// A failure to find the work or an error from the step ends in TaskFail; otherwise the task goes
// on to the next frame.
int* ConfigModeMove(int* result, CTaskInfo* task)
{
    CTWork_ConfigMode* work = nullptr;
    HRESULT hr = GetTaskWorkAs(task, &work);
    if (SUCCEEDED(hr))
        hr = work->RunStep(g_FrameTimer.timeStep);
    if (FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    return TaskAnswer(result, TaskContinue);
}

int* ConfigModeDraw(int* result, CTaskInfo* task)
{
    CTWork_ConfigMode* work = nullptr;
    if (FAILED(GetTaskWorkAs(task, &work)))
        return TaskAnswer(result, TaskError);
    // A scene that can't be begun just costs this frame; the task continues and tries again at the
    // next draw.
    if (FAILED(g_Graphics.BeginScreenScene()))
        return TaskAnswer(result, TaskContinue);
    const HRESULT hr = work->Draw();
    // The scene is closed before the result is looked at, so a failed draw doesn't leave it open.
    g_Graphics.EndScene();
    if (FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    return TaskAnswer(result, TaskContinue);
}

// Reacts to the shutdown message alone, giving the work the chance to put the live settings back.
int ConfigModeNotify(CTaskInfo* task, UINT message, LPARAM)
{
    if (message == TASK_NOTIFY_SHUTDOWN)
        if (CTWork_ConfigMode* work = nullptr; GetTaskWorkAs(task, &work) == S_OK)
            work->OnShutdown();
    return 0;
}

bool ConfigModeDeviceReset(CTaskInfo* task)
{
    CTWork_ConfigMode* work = nullptr;
    return GetTaskWorkAs(task, &work) == S_OK && SUCCEEDED(work->OnDeviceReset());
}

// Maps a control id to its index in kScreenRows and m_screenControls: 0 and 1 stay as they are,
// 1012 gives 1012 - 1010 + 2 = 4. An id outside both ranges gives CONFIG_SCREEN_CONTROLS, which
// callers treat as no control.
UINT ScreenIndex(UINT id)
{
    if (id <= CONFIG_TAB_VOICE)
        return id;
    if (id >= CONFIG_BUTTON_DETAIL && id <= CONFIG_BUTTON_DISCARD)
        return id - CONFIG_BUTTON_DETAIL + 2;
    return CONFIG_SCREEN_CONTROLS;
}

}  // namespace

HRESULT TMakeConfigMode(CTaskInfo** slot, CTaskInfo* parent, DWORD mvPrio, DWORD drPrio, const BYTE* mouse)
{
    const auto init = [mouse](CTWork_ConfigMode& work, CTaskInfo* task) { return work.Init(task, mouse); };
    return MakeTask<CTWork_ConfigMode>(SRC_LOC, slot, parent, "CTWork_ConfigMode",
                                       {.move = ConfigModeMove,
                                        .draw = ConfigModeDraw,
                                        .mvPrio = mvPrio,
                                        .drPrio = drPrio,
                                        .setupReport = TaskSetupReport::Silent},
                                       init);
}

// ---- setup and release ----

CTWork_ConfigMode::~CTWork_ConfigMode()
{
    // The page goes first because its items were created under m_root, which is destroyed next.
    m_page.reset();
    // The tree may already be gone, so it is looked up before it is destroyed. It must not outlive
    // the work: the root's user data is this object and the items' user words point into
    // m_screenControls.
    if (m_control && m_root && m_control->IsInTree(m_root))
        m_control->DestroyItem(m_root);
    EndTaskDetach(m_question);
    // Released before m_skin, which is its source texture.
    if (m_skinVideo)
        g_Graphics.ReleaseTexture(m_skinVideo);
    m_skin.Release();
    m_help.Release();
    m_helpPages.Release();
    m_smooth.Release();
}

// Does just the light part of the start; the skin, controls and page wait for Setup, and the task
// stays hidden until Setup shows it.
HRESULT CTWork_ConfigMode::Init(CTaskInfo* task, const BYTE* mouse)
{
    m_task = task;
    task->SetNotifyFunc(ConfigModeNotify);
    task->SetDeviceResetFunc(ConfigModeDeviceReset);
    task->Hide();
    // Reduces the byte to 0 or 1; a null pointer counts as keys.
    m_mouse = mouse && *mouse ? 1 : 0;
    if (const HRESULT hr = m_smooth.Initialize(kSmoothLevel); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    m_pageIndex = CONFIG_TAB_BASIC;
    return SetStep(1);
}

// Builds the whole screen in order of dependence: the frames need the skin texture, and the page
// needs the root item and the screen controls it links to. The first failure stops the chain, and
// what was made so far is left to the destructor.
HRESULT CTWork_ConfigMode::Setup()
{
    // Taken before anything can be edited; OnShutdown restores from this copy, while the pages
    // work on m_edited.
    m_opening = g_SystemInf;
    m_edited = g_SystemInf;
    if (!m_keyAssign.CopyFrom(&g_KeyAssignInfo))
        return ReportError(SRC_LOC, E_FAIL);
    m_changed = false;
    m_onPageControl = false;
    m_tabChanging = false;
    m_skip = false;
    m_focusedId = -1;
    HRESULT hr = LoadSkin();
    if (SUCCEEDED(hr))
        hr = SetUpFrames();
    if (SUCCEEDED(hr))
        hr = CreateItems();
    if (SUCCEEDED(hr))
        hr = SetUpHelp();
    if (SUCCEEDED(hr))
        hr = SwitchPage();
    if (SUCCEEDED(hr))
        hr = m_sprites.Create(kSprites);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    PlacePage(0, 0);
    // The marker starts around the current tab; for the basic tab that is left 34, top 529, right
    // 95, bottom 563.
    const CItem* const tab = m_screenControls[m_pageIndex].item;
    m_marker = RECT{tab->X(), tab->Y(), tab->X() + tab->Width(), tab->Y() + tab->Height()};
    // Entered after the last call that can fail here, so a failed setup doesn't open the mode and
    // OnShutdown then has nothing to restore.
    BeginConfigMode();
    m_time = 0;
    m_alpha = 0;
    SetOpacityPreview(static_cast<LONG>(g_SystemInf.GetWindowOpacity()));
    // The top bar starts 10 pixels above its place and the bottom group 10 below, both at alpha 0,
    // ready for the opening animation.
    m_topOffset = -10;
    m_bottomOffset = 10;
    // Keeps the time spent loading in this step out of the opening animation.
    g_FrameTimer.discardNextStep = true;
    m_task->Show();
    return SetStep(2);
}

HRESULT CTWork_ConfigMode::LoadSkin()
{
    CPartialFile content;
    HRESULT hr = OpenArchiveContent(&content, kSkinArchive, kSkinContent, nullptr);
    if (SUCCEEDED(hr))
        hr = Load4agPictureToTexture(&m_skin, nullptr, content.GetHandle(), 0, true, 0, 0, D3DFMT_UNKNOWN,
                                     kSkinContent, nullptr, 0);
    // Closed whether or not the picture loaded; the later calls use just the texture.
    content.Close();
    // The drawable texture is made with the edge of the loaded sheet and filled from it. If a
    // later call fails, m_skinVideo still holds the texture for the destructor to release.
    if (SUCCEEDED(hr))
        hr = g_Graphics.CreateTexture(&m_skinVideo, m_skin.GetEdge(), 1, D3DFMT_UNKNOWN, false, "");
    if (SUCCEEDED(hr))
        hr = m_skinVideo->SetSourceTexture(&m_skin);
    if (SUCCEEDED(hr))
        hr = m_skinVideo->Update(true);
    if (FAILED(hr))
        ReportMessage(SRC_LOC, REPORT_ERROR, "%s : %s hr=0x%08x", kSkinArchive, kSkinContent,
                      static_cast<UINT>(hr));
    return hr;
}

HRESULT CTWork_ConfigMode::SetUpFrames()
{
    const PolyWindowSkin panel = PanelSkin(m_skinVideo);
    HRESULT hr = m_panel.SetSkin(&panel);
    const PolyWindowSkin focus = FocusSkin(m_skinVideo);
    if (SUCCEEDED(hr))
        hr = m_focusFrame.SetSkin(&focus);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Both frames start invisible: Draw sets the panel's alpha every time, and FrameItem sets the
    // focus frame's when a control gains the focus.
    m_panel.SetAlpha(0);
    m_panel.SetPosition(0, 0);
    m_panel.SetSize(800, 600);
    m_focusFrame.SetAlpha(0);
    return S_OK;
}

HRESULT CTWork_ConfigMode::SetUpHelp()
{
    const UINT sizes[] = {kGlyphPageEdge};
    HRESULT hr = m_helpPages.Create(&g_Graphics, 1, sizes);
    if (SUCCEEDED(hr))
        hr = m_help.Init(&g_Graphics, nullptr, nullptr, 0);
    if (SUCCEEDED(hr))
        hr = m_helpPages.AddTextField(&m_help);
    // The text area, 439..763 by 504..547, lies inside the help bar that DrawBars paints at
    // 432..769 by 496..548; move the two together.
    if (SUCCEEDED(hr))
        hr = m_help.SetSize(324, 43);
    if (SUCCEEDED(hr))
        hr = m_help.SetPosition(439, 504);
    if (SUCCEEDED(hr))
        hr = m_help.SetCharSpace(0);
    if (SUCCEEDED(hr))
        hr = m_help.SetLineSpace(0);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT CTWork_ConfigMode::CreateItems()
{
    // Kept: the controller may be gone before this work is released, the control is not.
    m_control = g_TaskController ? g_TaskController->UIControl() : nullptr;
    GsUIF::CControl* const control = m_control;
    if (!control)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    const DWORD stay = GsUIF::NAV_STAY;
    const GsUIF::ItemDesc rootDesc{kRootId, GsUIF::STYLE_HIDDEN, 0, 0, 800, 600, {stay, stay, stay, stay}, 0, 0};
    m_root = control->CreateItem(nullptr, "Item", &rootDesc, nullptr);
    if (!m_root)
        return ReportError(SRC_LOC, E_FAIL);
    m_root->SetEventProc(ConfigItemProc);
    // Lets ConfigItemProc find the work again; the child controls' notifications come through this
    // root.
    m_root->SetUserData(this);
    m_root->SetGroup(control->CurrentGroup());
    for (UINT c = 0; c < CONFIG_SCREEN_CONTROLS; ++c) {
        const ScreenControlRow& row = kScreenRows[c];
        // Tabs lead to each other; the buttons to the previous and the next one.
        const UINT previous = c < 2 ? 1 - c : 2 + (c + 1) % 4;
        // The same ring forwards: index 2 gives 2 + 1 % 4 = 3, and index 5 gives 2 + 4 % 4 = 2.
        const UINT next = c < 2 ? 1 - c : 2 + (c - 1) % 4;
        const DWORD back = kScreenRows[previous].id;
        const DWORD forth = kScreenRows[next].id;
        ConfigControl& record = m_screenControls[c];
        // Filled before the item is created, because the item carries the record's address from
        // the start. The records are members of a non-copyable work, so that address stays valid.
        record = ConfigControl{};
        record.kind = CONFIG_PLAIN_BUTTON;
        record.pictures = kScreenPictures.rows[c].data();
        record.help = row.help;
        const GsUIF::ItemDesc desc{row.id,  kControlStyle,  row.x, row.y, row.width, row.height,
                                   {back, forth, back, forth}, reinterpret_cast<UINT_PTR>(&record), 0};
        record.item = control->CreateItem(m_root, "Button", &desc, nullptr);
        if (!record.item)
            return ReportError(SRC_LOC, E_FAIL);
    }
    // Left and right walk one ring: tab 0, tab 1, then the four buttons.
    m_screenControls[0].item->SetNavigationLeft(CONFIG_BUTTON_DISCARD);
    m_screenControls[1].item->SetNavigationRight(CONFIG_BUTTON_DETAIL);
    m_screenControls[2].item->SetNavigationLeft(CONFIG_TAB_VOICE);
    m_screenControls[5].item->SetNavigationRight(CONFIG_TAB_BASIC);
    // Hidden until a later step shows it, so the controls aren't usable while the screen is still
    // opening.
    m_root->Show(false);
    return S_OK;
}

const ConfigControl* CTWork_ConfigMode::ScreenControl(UINT id) const
{
    const UINT index = ScreenIndex(id);
    return index < CONFIG_SCREEN_CONTROLS ? &m_screenControls[index] : nullptr;
}

ConfigControl* CTWork_ConfigMode::ScreenControl(UINT id)
{
    const UINT index = ScreenIndex(id);
    return index < CONFIG_SCREEN_CONTROLS ? &m_screenControls[index] : nullptr;
}

// ---- pages, focus and help ----

HRESULT CTWork_ConfigMode::SwitchPage()
{
    if (m_pageIndex >= CONFIG_PAGE_COUNT)
        return ReportError(SRC_LOC, E_FAIL);
    m_page.reset();
    CConfigModePgae* made = nullptr;
    HRESULT hr = kPageFactories[m_pageIndex](&made);
    // Owned before the result is checked, so a page handed back along with an error is still
    // freed.
    m_page.reset(made);
    if (SUCCEEDED(hr))
        hr = m_page->CreateItems(m_control, m_root, this);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    const WORD first = m_page->GetFirstItem();
    const WORD last = m_page->GetLastItem();
    // Ids below the first page id mean that the page has no item to go to; up and down then stay
    // on the screen's controls.
    const bool filled = first >= CONFIG_FIRST_PAGE_ID && last >= CONFIG_FIRST_PAGE_ID;
    if (filled) {
        // The page number serves as the id of its tab, so leaving the page at the top or the
        // bottom leads to the current tab.
        m_page->Control(first)->item->SetNavigationUp(m_pageIndex);
        m_page->Control(last)->item->SetNavigationDown(m_pageIndex);
    }
    // The reverse way: up from a tab or button enters the page at its last item, down at its
    // first.
    for (ConfigControl& record : m_screenControls) {
        record.item->SetNavigationUp(filled ? last : GsUIF::NAV_STAY);
        record.item->SetNavigationDown(filled ? first : GsUIF::NAV_STAY);
    }
    return S_OK;
}

void CTWork_ConfigMode::FrameItem(const CItem* item)
{
    if (!item) {
        m_focusFrame.SetAlpha(0);
        return;
    }
    // The frame stands out 2 pixels on each side: a 61 x 34 tab at (34, 529) gets a 65 x 38 frame
    // at (32, 527).
    m_focusFrame.SetPosition(item->ScreenX() - 2, item->ScreenY() - 2);
    m_focusFrame.SetSize(item->Width() + 4, item->Height() + 4);
    m_focusFrame.SetAlpha(static_cast<BYTE>(m_alpha));
}

HRESULT CTWork_ConfigMode::ShowHelp(const char* text)
{
    m_help.Clear();
    // Just the pointer is kept, for HelpText, so the caller's text has to live as long as the help
    // line shows it.
    m_helpText = text;
    if (!text)
        return S_OK;
    STextAppendInfo info{text, kHelpFace, kHelpHeight, FW_NORMAL, {}, TEXT_DEFAULT_RUN_FLAGS};
    info.attribute.colour = 0xFFFFFF;
    info.attribute.quality = static_cast<BYTE>(CSystemInf::GetAntialiasLevel());
    // Decoration follows the live settings, not the edited copy.
    info.attribute.decoration = g_SystemInf.IsTextDecorationEnabled() ? kHelpDecoration : 0;
    HRESULT hr = m_help.SetText(&info);
    if (SUCCEEDED(hr))
        hr = m_help.UpdateGlyphs(true);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

// Takes a signed value so that one below zero becomes 0 rather than a huge unsigned number; 300
// becomes 256.
void CTWork_ConfigMode::SetOpacityPreview(LONG value)
{
    m_opacityPreview = static_cast<UINT>(std::clamp<LONG>(value, 0, kOpacityPreviewMax));
}

HRESULT CTWork_ConfigMode::ApplyPreview()
{
    if (const HRESULT hr = m_page->Refresh(); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // These go straight into the live settings, which is why the opening copy is needed to undo
    // them.
    g_SystemInf.SetWindowOpacity(m_edited.GetWindowOpacity());
    SetOpacityPreview(static_cast<LONG>(m_edited.GetWindowOpacity()));
    for (UINT n = 0; n < 4; ++n) {
        g_SystemInf.SetSoundFlag(n, m_edited.IsSoundFlagSet(n));
        g_SystemInf.SetVolume(n, m_edited.GetVolume(n));
    }
    // Needed once the four switches and volumes are set, so that sounds already loaded follow them
    // as well.
    GlobalSoundManager.ApplyVolumeToAll();
    return S_OK;
}

void CTWork_ConfigMode::ClearFocus()
{
    // Taking the focus away raises a focus-losing notification, which would reset m_focusedId. The
    // flag makes OnItemEvent keep it, so that RestoreFocus can find the control again.
    m_keepFocused = true;
    if (m_control)
        m_control->SetFocus(nullptr, false);
    m_keepFocused = false;
}

void CTWork_ConfigMode::RestoreFocus()
{
    // The focus comes back just for key users who have automatic selection on, and only if a
    // control was remembered.
    if (m_mouse || !g_SystemInf.IsAutoSelectDefault() || m_focusedId < 0)
        return;
    // The remembered id may belong to the page or to the screen itself, which keep their records
    // apart.
    const ConfigControl* const record =
        IsConfigPageId(static_cast<UINT>(m_focusedId)) ? m_page->Control(static_cast<UINT>(m_focusedId))
                                                       : ScreenControl(static_cast<UINT>(m_focusedId));
    if (record && m_control)
        m_control->SetFocus(record->item, false);
}

void CTWork_ConfigMode::OnShutdown()
{
    // With the mode closed there is nothing to undo: it hasn't been opened yet or has already
    // ended.
    if (!IsConfigModeOpen())
        return;
    if (!RestoreSystemSettings(&m_opening))
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
    EndConfigMode();
}

HRESULT CTWork_ConfigMode::OnDeviceReset()
{
    const HRESULT hr = m_page ? m_page->OnDeviceReset() : S_OK;
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

// ---- the controls' events ----

DWORD CTWork_ConfigMode::OnItemEvent(CItem* item, UINT event, void* parameter)
{
    if (event != GsUIF::EV_NOTIFY)
        return GsUIF::DefItemProc(item, event, parameter, nullptr);
    const auto& notify = *static_cast<const GsUIF::ItemNotifyInfo*>(parameter);
    auto* const record = notify.sender ? reinterpret_cast<ConfigControl*>(notify.sender->UserWord()) : nullptr;
    if (!record)
        return 0;
    // While tabs are changing, focus moves leave the frame, the help line and the remembered
    // control alone.
    if (notify.code == GsUIF::NT_FOCUS_GAINING && !m_tabChanging) {
        FrameItem(notify.sender);
        m_focusedId = notify.sender->Id();
        m_onPageControl = IsConfigPageId(notify.sender->Id());
        ShowHelp(record->help);
    } else if (notify.code == GsUIF::NT_FOCUS_LOSING && !m_tabChanging) {
        FrameItem(nullptr);
        ShowHelp(nullptr);
        if (!m_keepFocused) {
            m_focusedId = -1;
            m_onPageControl = false;
        }
    }
    switch (record->kind) {
    case CONFIG_SCROLL_BAR:
        OnScrollBarNotify(record, notify);
        break;
    case CONFIG_RADIO:
        OnRadioNotify(record, notify);
        break;
    // Kinds other than scroll bars and radios share the button handling.
    default:
        OnButtonNotify(record, notify.code);
        break;
    }
    return 0;
}

// Also records whether pointer or keys were used last, which RestoreFocus later relies on.
bool CTWork_ConfigMode::OnFocusNotify(ConfigControl* record, DWORD code)
{
    if (code != GsUIF::NT_FOCUS_BY_POINTER && code != GsUIF::NT_FOCUS_OTHERWISE)
        return false;
    record->state = CONFIG_FOCUSED;
    m_mouse = code == GsUIF::NT_FOCUS_BY_POINTER;
    RequestSystemSound(SOUND_CURSOR);
    return true;
}

void CTWork_ConfigMode::OnButtonNotify(ConfigControl* record, DWORD code)
{
    if (OnFocusNotify(record, code))
        return;
    switch (code) {
    case GsUIF::NT_PRESSED:
        record->state = CONFIG_PRESSED;
        break;
    case GsUIF::NT_LEFT_WHILE_PRESSED:
    case GsUIF::NT_FOCUS_LOST:
        record->state = CONFIG_NORMAL;
        break;
    case GsUIF::NT_CLICKED:
    case GsUIF::NT_DECIDE:
        // Set before OnDecide, which may take the focus away; the focus-lost notification can then
        // still put the control back to normal.
        record->state = CONFIG_FOCUSED;
        m_mouse = code == GsUIF::NT_CLICKED;
        OnDecide(record->item);
        break;
    default:
        break;
    }
}

// Translates part or option codes into the record's state and its hot part. The codes come in as a
// table because scroll bars and radios use different ones for the same movements.
bool CTWork_ConfigMode::OnPartNotify(ConfigControl* record, const GsUIF::ItemNotifyInfo& notify,
                                     const PartCodes& codes)
{
    const DWORD code = notify.code;
    const int part = static_cast<int>(notify.value);
    if (OnFocusNotify(record, code))
        return true;
    // Leaving a part keeps the hot index, unlike losing the focus or going inactive, which clears
    // it to -1.
    if (code == GsUIF::NT_LEFT_WHILE_PRESSED || code == codes.left) {
        record->state = CONFIG_NORMAL;
    } else if (code == GsUIF::NT_FOCUS_LOST || code == codes.inactive) {
        record->state = CONFIG_NORMAL;
        record->hot = -1;
    } else if (code == codes.over) {
        record->state = CONFIG_FOCUSED;
        m_mouse = notify.flag;
        // Sounds just when the part changes, so repeated notifications over the same part stay
        // silent.
        if (part != record->hot) {
            record->hot = part;
            RequestSystemSound(SOUND_CURSOR);
        }
    } else if (code == codes.pressed) {
        record->state = CONFIG_PRESSED;
        record->hot = part;
        m_mouse = notify.flag;
    } else {
        return false;
    }
    return true;
}

void CTWork_ConfigMode::OnScrollBarNotify(ConfigControl* record, const GsUIF::ItemNotifyInfo& notify)
{
    static constexpr PartCodes kCodes{GsUIF::NT_PART_ACTIVE, GsUIF::NT_PART_PRESSED, GsUIF::NT_PART_LEFT,
                                      GsUIF::NT_PART_INACTIVE};
    const WORD id = record->item->Id();
    if (OnPartNotify(record, notify, kCodes)) {
        // The shared handler has already taken this code for the state; the bar adds its sound
        // here.
        if (notify.code == GsUIF::NT_PART_PRESSED)
            RequestSystemSound(SOUND_DECIDE);
    } else if (notify.code == GsUIF::NT_POSITION_CHANGED && IsConfigPageId(id) && m_page) {
        m_page->OnScroll(id, GetControlScrollValue(record));
    }
}

void CTWork_ConfigMode::OnRadioNotify(ConfigControl* record, const GsUIF::ItemNotifyInfo& notify)
{
    static constexpr PartCodes kCodes{GsUIF::NT_OPTION_HIGHLIGHTED, GsUIF::NT_OPTION_PRESSED, GsUIF::NT_OPTION_LEFT,
                                      GsUIF::NT_OPTION_UNHIGHLIGHTED};
    const WORD id = record->item->Id();
    if (OnPartNotify(record, notify, kCodes))
        return;
    if (notify.code == GsUIF::NT_PRESSED) {
        record->state = CONFIG_PRESSED;
    } else if (notify.code == GsUIF::NT_OPTION_CLICKED || notify.code == GsUIF::NT_OPTION_DECIDED) {
        // A click and a key decision differ just in the mouse flag; either way the page gets the
        // option's index.
        record->state = CONFIG_FOCUSED;
        m_mouse = notify.code == GsUIF::NT_OPTION_CLICKED;
        RequestSystemSound(SOUND_DECIDE);
        if (IsConfigPageId(id) && m_page)
            m_page->OnRadio(id, static_cast<int>(notify.value));
    }
}

void CTWork_ConfigMode::OnDecide(const CItem* item)
{
    const WORD id = item->Id();
    RequestSystemSound(SOUND_DECIDE);
    if (id < CONFIG_FIRST_PAGE_ID) {
        // Deciding the tab already shown gives the sound and nothing else. Otherwise the index
        // changes at once, while the page object is replaced later by SwitchPage.
        if (id != m_pageIndex && id < CONFIG_PAGE_COUNT) {
            const bool right = id > m_pageIndex;
            m_pageIndex = id;
            ClearFocus();
            // Going from tab 0 to tab 1 starts at step 6, going back at step 11, so the slide
            // follows the direction of the tabs.
            SetStep(right ? 6 : 11);
        }
        return;
    }
    if (IsConfigPageId(id)) {
        if (ConfigControl* const record = m_page->Control(id)) {
            // Flipped before the page is told, so the page finds the new value in the record.
            record->ticked = !record->ticked;
            m_page->OnDecide(id);
        }
        return;
    }
    const struct {
        WORD id;
        UINT step;
    } kButtons[] = {{CONFIG_BUTTON_DETAIL, 21}, {CONFIG_BUTTON_RESET, 28}, {CONFIG_BUTTON_APPLY, 24},
                    {CONFIG_BUTTON_DISCARD, 26}};
    for (const auto& button : kButtons)
        if (button.id == id) {
            // The remembered control survives this, so the focus can return to the button if the
            // screen goes back to input.
            ClearFocus();
            SetStep(button.step);
        }
}

// ---- drawing ----

HRESULT CTWork_ConfigMode::DrawPicture(LONG x, LONG y, LONG sourceX, LONG sourceY, LONG width, LONG height,
                                       UINT alpha)
{
    const RECT source{sourceX, sourceY, sourceX + width, sourceY + height};
    const HRESULT hr = m_sprites.AddSprite(x, y, &source, alpha);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT CTWork_ConfigMode::BeginSprites()
{
    m_sprites.Reset();
    HRESULT hr = m_sprites.SetTexture(m_skinVideo);
    if (SUCCEEDED(hr))
        hr = m_sprites.SetBlendFunc(GS_BLEND_NORMAL);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT CTWork_ConfigMode::DrawBars()
{
    const UINT a = m_alpha;
    HRESULT hr = BeginSprites();
    if (SUCCEEDED(hr))
        hr = DrawPicture(0, m_topOffset, 0, 337, 800, 66, a);
    if (SUCCEEDED(hr))
        hr = DrawPicture(432, 496, 412, 405, 337, 52, a);
    if (SUCCEEDED(hr))
        hr = DrawPicture(754, 18, 837, 1, 46, 531, a);
    if (SUCCEEDED(hr))
        hr = DrawPicture(0, 54, 813, 1, 22, 468, a);
    if (SUCCEEDED(hr))
        hr = m_sprites.Flush(&g_Graphics, nullptr);
    if (SUCCEEDED(hr))
        hr = m_help.Draw(a);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

// Paints the two backgrounds, the tabs and buttons, then the tab marker. The sprites are added
// from back to front, so the order matters.
HRESULT CTWork_ConfigMode::DrawBottomGroup()
{
    const UINT a = m_alpha;
    const LONG dy = m_bottomOffset;
    HRESULT hr = BeginSprites();
    if (SUCCEEDED(hr))
        hr = DrawPicture(391, 547 + dy, 1, 405, 409, 53, a);
    if (SUCCEEDED(hr))
        hr = DrawPicture(0, 511 + dy, 374, 246, 426, 89, a);
    for (UINT c = 0; SUCCEEDED(hr) && c < CONFIG_SCREEN_CONTROLS; ++c) {
        const ConfigControl& record = m_screenControls[c];
        const CItem* const item = record.item;
        // A separator to the left of the voice tab: 120 - 25 = 95 is exactly where the basic tab
        // ends (34 + 61).
        if (item->Id() == CONFIG_TAB_VOICE)
            hr = DrawPicture(item->X() - 25, item->Y() + dy, 967, 1, 13, 34, a);
        // The remainder keeps the index inside the row of state pictures.
        const ConfigPicture& picture = record.pictures[record.state % CONFIG_STATE_COUNT];
        if (SUCCEEDED(hr))
            hr = DrawPicture(item->X() + picture.x, item->Y() + picture.y + dy, picture.sourceX, picture.sourceY,
                             picture.width, picture.height, a);
    }
    // Two corner pieces around the marked tab; for the basic tab they land at (30, 527) and (75,
    // 541). They leave out the bottom offset, so they don't slide with the rest.
    if (SUCCEEDED(hr))
        hr = DrawPicture(m_marker.left - 4, m_marker.top - 2, 765, 52, 25, 21, a);
    if (SUCCEEDED(hr))
        hr = DrawPicture(m_marker.right - 20, m_marker.top + 12, 765, 75, 26, 21, a);
    if (SUCCEEDED(hr))
        hr = m_sprites.Flush(&g_Graphics, nullptr);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT CTWork_ConfigMode::Draw()
{
    // Nothing can be painted before the skin is loaded and a page is made.
    if (!m_skinVideo || !m_page)
        return S_OK;
    // Multiplies the two fractions: a preview of 128 at alpha 128 gives 64. The cap matters when
    // both are 256, since 256 would become 0 in a byte.
    m_panel.SetAlpha(static_cast<BYTE>(std::min<UINT>(m_opacityPreview * m_alpha / 256, 255)));
    HRESULT hr = m_panel.Draw(&g_Graphics, nullptr);
    if (SUCCEEDED(hr))
        hr = m_smooth.Render(1, m_alpha);
    // At alpha 0 the frame, bars, controls and page would be invisible, so they are skipped.
    if (FAILED(hr) || m_alpha == 0)
        return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
    hr = m_focusFrame.Draw(&g_Graphics, nullptr);
    if (SUCCEEDED(hr))
        hr = DrawBars();
    if (SUCCEEDED(hr))
        hr = DrawBottomGroup();
    if (SUCCEEDED(hr))
        hr = m_page->Draw();
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}
