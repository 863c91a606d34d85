/*
 * Runs the title screen as a numbered step machine: Step calls the entry of kSteps at m_step, and
 * a step moves on by writing another number there. Steps 1 to 6 load the pictures, create the
 * buttons, start the music and fade in; step 7 idles until a button event arrives. OnEvent finds
 * the button, OnButtonNotify sets its look, and Activate leaves the menu for step 8, the load
 * screen, or step 13, the closing. A load screen left without a slot leads back to 7. Step 14 ends
 * the task and sends the answer to the parent.
 */
#include "Game/TitlePart/TitleTrial.h"

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/EffectControl/Transition/Fade.h"
#include "Common/SaveControl/SaveMode.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/SoundControl/Make01_Sound.h"
#include "Common/SoundControl/StaticSe.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Common/Tasks/WaitScreen.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/UserInterface/UIFItemProc.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Common/WindowControl/DialogBase.h"
#include "Common/main.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/InputPlus.h"
#include "Lib/app/Report.h"

namespace {

using GsUIF::CItem;

constexpr char kArchive[] = "gd.arc";
constexpr char kContent[] = "TitleTrial.4ag";

constexpr int kTitleBgm = 17;
constexpr LONG kBgmVolume = 255;
constexpr DWORD kFadeTime = 1000;
constexpr DWORD kQuickBgmFade = 100;
// Added to the screen's own draw priority: the title part passes 1000, so the fade gets 1100.
constexpr DWORD kFadeAbove = 100;
constexpr DWORD kFastForward = 0x1000;

constexpr WORD kRootId = 1200;
constexpr DWORD kButtonStyle = GsUIF::STYLE_FOCUSABLE | GsUIF::STYLE_GROUP_ENTRY;

enum SystemSound : int { SOUND_FOCUS = 0, SOUND_ACTIVATE = 1 };

// Position and size, not the edges a RECT holds. DrawPiece converts: {92, 713, 212, 40} becomes
// left 92, top 713, right 304, bottom 753.
struct Cut {
    LONG x;
    LONG y;
    LONG width;
    LONG height;
};

struct Piece {
    POINT destination;
    Cut source;
};

// Drawn in this order from the first picture.
constexpr Piece kPieces[] = {
    {{0, 0}, {1, 1, 800, 600}},        {{294, 432}, {92, 713, 212, 40}}, {{223, 471}, {306, 713, 354, 4}},
    {{23, 17}, {621, 603, 180, 36}},   {{0, 543}, {1, 686, 800, 25}},
};

// The index is the button's id and also its TitleChoice value. Width and height serve twice, as
// the item's area on the screen and as the size of the cut from the atlas.
constexpr Cut kButtonRects[CTWork_TitleTrial::BUTTON_COUNT] = {
    {250, 535, 74, 39}, {351, 535, 76, 40}, {489, 536, 60, 38}};
// One row per button, one column per Look, so the order has to match both enums.
constexpr POINT kButtonSources[CTWork_TitleTrial::BUTTON_COUNT][CTWork_TitleTrial::LOOK_COUNT] = {
    {{77, 603}, {153, 603}, {229, 603}}, {{79, 644}, {157, 644}, {235, 644}}, {{375, 644}, {437, 644}, {499, 644}}};

// Up and left go to the previous button, down and right to the next.
GsUIF::ItemDesc Desc(WORD id, DWORD style, const Cut& rect, const void* user)
{
    // The user pointer travels as an integer, so what it points to has to outlive the item. Both
    // callers pass the work or a member of it.
    return GsUIF::ItemDesc{id,
                           style,
                           rect.x,
                           rect.y,
                           rect.width,
                           rect.height,
                           {GsUIF::NAV_PREV_SIBLING, GsUIF::NAV_NEXT_SIBLING, GsUIF::NAV_PREV_SIBLING,
                            GsUIF::NAV_NEXT_SIBLING},
                           reinterpret_cast<UINT_PTR>(user),
                           0};
}

void DrawPiece(CVTexture* texture, LONG x, LONG y, const Cut& source)
{
    const RECT rect{source.x, source.y, source.x + source.width, source.y + source.height};
    GsDrawTexture(&g_Graphics, nullptr, x, y, texture, &rect, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0xFFFFFF, 255,
                  GS_BLEND_NORMAL);
}

// The video textures restore themselves; the work only has to be there.
bool TitleDeviceFunction(CTaskInfo* task)
{
    CTWork_TitleTrial* work = nullptr;
    GetTaskWorkAs(task, &work);
    return true;
}

bool Quick()
{
    // Asked afresh at the opening and at the closing, so holding the action during one does not
    // decide the other.
    return !g_SystemInf.IsInterfaceAnimationEnabled() || (g_InputPlus.GetActionHeld() & kFastForward) != 0;
}

}  // namespace

// The position is the step number that the functions write as plain literals, for example 7 for
// StepMenu and 13 for StepClose. An entry put in the middle shifts the ones after it, and those
// literals must follow.
const CTWork_TitleTrial::StepFunction CTWork_TitleTrial::kSteps[] = {
    &CTWork_TitleTrial::StepIdle,
    &CTWork_TitleTrial::StepStart,
    &CTWork_TitleTrial::StepLoad,
    &CTWork_TitleTrial::StepItems,
    &CTWork_TitleTrial::StepMusic,
    &CTWork_TitleTrial::StepFadeIn,
    &CTWork_TitleTrial::StepShow,
    &CTWork_TitleTrial::StepMenu,
    &CTWork_TitleTrial::StepLoadScreenPrepare,
    &CTWork_TitleTrial::StepLoadScreen,
    &CTWork_TitleTrial::StepLoadScreenBack,
    &CTWork_TitleTrial::StepLoadScreenSettle,
    &CTWork_TitleTrial::StepLoadScreenResult,
    &CTWork_TitleTrial::StepClose,
    &CTWork_TitleTrial::StepAnswer,
};

CTWork_TitleTrial::~CTWork_TitleTrial()
{
    // A load that failed halfway leaves some slots null, hence the test.
    for (CVTexture*& texture : m_textures) {
        if (texture)
            g_Graphics.ReleaseTexture(texture);
        texture = nullptr;
    }
    DestroyItems();
}

void CTWork_TitleTrial::Setup(CTaskInfo* task)
{
    m_task = task;
    task->SetMoveFunc(DialogMove<CTWork_TitleTrial>, nullptr);
    task->SetDrawFunc(DialogDraw<CTWork_TitleTrial>, nullptr);
    task->SetDeviceLostFunc(TitleDeviceFunction);
    task->SetDeviceResetFunc(TitleDeviceFunction);
    m_mouse = false;
    // The default step 0 idles and does not advance by itself; 1 sets the chain going.
    m_step = 1;
}

HRESULT CTWork_TitleTrial::Step(DWORD elapsed)
{
    return (this->*kSteps[m_step])(elapsed);
}

HRESULT CTWork_TitleTrial::StepIdle(DWORD)
{
    return S_OK;
}

HRESULT CTWork_TitleTrial::StepStart(DWORD)
{
    m_step = 2;
    return S_OK;
}

HRESULT CTWork_TitleTrial::StepLoad(DWORD)
{
    CPartialFile file;
    HRESULT hr = OpenArchiveContent(&file, kArchive, kContent, nullptr);
    if (SUCCEEDED(hr))
        hr = m_pictures.Load(file, kContent, nullptr, nullptr);
    if (FAILED(hr))
        return hr;
    // The count must match exactly, since the loop below reads PICTURE_COUNT pictures and
    // m_textures has that many slots.
    if (m_pictures.GetCount() != PICTURE_COUNT)
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    // When a step of this loop fails, the textures created so far stay in m_textures, and the
    // destructor releases them.
    for (UINT i = 0; i < PICTURE_COUNT; ++i) {
        CSTexture* const picture = m_pictures.GetTexture(i);
        hr = g_Graphics.CreateTexture(&m_textures[i], picture->GetEdge(), 1, kFormatDefault, false, "");
        if (SUCCEEDED(hr))
            hr = m_textures[i]->SetSourceTexture(picture);
        if (SUCCEEDED(hr))
            hr = m_textures[i]->Update(true);
        if (FAILED(hr))
            return hr;
    }
    m_step = 3;
    return S_OK;
}

HRESULT CTWork_TitleTrial::StepItems(DWORD)
{
    if (const HRESULT hr = CreateItems(); FAILED(hr))
        return hr;
    // The buttons stay hidden through the music and fade-in steps; StepShow brings them up.
    m_root->Show(false);
    m_step = 4;
    return S_OK;
}

HRESULT CTWork_TitleTrial::StepMusic(DWORD)
{
    // Without the music the title still works; the sound layer reports why.
    BgmCommand(1, kTitleBgm, true, 0, kBgmVolume);
    HideWaitScreen(FALSE);
    m_step = 5;
    return S_OK;
}

HRESULT CTWork_TitleTrial::StepFadeIn(DWORD)
{
    // The wait screen dismissed in StepMusic may still be up. The step stays at 5 until it is
    // gone, so that the fade does not start behind it.
    if (IsWaitScreenShown())
        return S_OK;
    // The quick way creates no fade and leaves m_fade null; the next step is 6 in both cases.
    if (!Quick()) {
        const HRESULT hr = TMakeFade(&m_fade, m_task, kFadeTime, 0, true, 0, 0, m_task->DrPrio() + kFadeAbove);
        if (FAILED(hr))
            return hr;
    }
    m_step = 6;
    return S_OK;
}

bool CTWork_TitleTrial::FadeRuns()
{
    if (IsAdvanceInputPressed())
        EndTaskDetach(m_fade);
    if (TCtrlFade_IsRunning(m_fade))
        return true;
    // A finished fade holds its last opacity until it is ended; the slot is needed again for the closing.
    EndTaskDetach(m_fade);
    return false;
}

HRESULT CTWork_TitleTrial::StepShow(DWORD)
{
    if (FadeRuns())
        return S_OK;
    m_task->Show();
    m_root->Show(true);
    m_step = 7;
    return S_OK;
}

HRESULT CTWork_TitleTrial::StepMenu(DWORD)
{
    return S_OK;
}

HRESULT CTWork_TitleTrial::StepLoadScreenPrepare(DWORD)
{
    // Set in steps 8, 9 and 10, around the opening of the load screen; 8 and 10 do nothing else
    // but advance.
    g_FrameTimer.discardNextStep = true;
    m_step = 9;
    return S_OK;
}

HRESULT CTWork_TitleTrial::StepLoadScreen(DWORD)
{
    g_FrameTimer.discardNextStep = true;
    // The load screen gets the address of m_slot, and StepLoadScreenResult reads the outcome
    // there. m_mouse tells it whether the load button was clicked or chosen by other input.
    if (const HRESULT hr = TMakeLoadInter(nullptr, &m_slot, m_mouse); FAILED(hr))
        return hr;
    m_step = 10;
    return S_OK;
}

HRESULT CTWork_TitleTrial::StepLoadScreenBack(DWORD)
{
    g_FrameTimer.discardNextStep = true;
    m_step = 11;
    return S_OK;
}

HRESULT CTWork_TitleTrial::StepLoadScreenSettle(DWORD)
{
    m_step = 12;
    return S_OK;
}

HRESULT CTWork_TitleTrial::StepLoadScreenResult(DWORD)
{
    // -1 means that no slot was chosen: the menu comes back, with the focus on the load button
    // when automatic selection is on.
    if (m_slot == -1) {
        m_root->Show(true);
        if (g_SystemInf.IsAutoSelectDefault())
            m_buttons[TITLE_LOAD].item->SetFocus(false);
        m_step = 7;
        return S_OK;
    }
    m_choice = TITLE_LOAD;
    m_step = 13;
    return S_OK;
}

HRESULT CTWork_TitleTrial::StepClose(DWORD)
{
    // Read once, so that music and picture agree: quick gives a music fade of 100 and no picture
    // fade, otherwise both take 1000.
    const bool quick = Quick();
    BgmCommand(0, kTitleBgm, true, quick ? kQuickBgmFade : kFadeTime, 0);
    if (!quick) {
        const HRESULT hr = TMakeFade(&m_fade, m_task, kFadeTime, 0, false, 0, 0, m_task->DrPrio() + kFadeAbove);
        if (FAILED(hr))
            return hr;
    }
    m_step = 14;
    return S_OK;
}

HRESULT CTWork_TitleTrial::StepAnswer(DWORD)
{
    if (FadeRuns())
        return S_OK;
    m_task->Hide();
    m_task->End();
    // The record is a local, valid just while NotifyParent runs, so the receiver has to copy what
    // it needs. TitlePartNotify does so with the slot.
    TitleAnswer answer{m_task, m_choice, m_choice == TITLE_LOAD ? static_cast<DWORD>(m_slot) : 0};
    m_task->NotifyParent(TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&answer));
    // Back to idle: a further Step call would otherwise send the answer again.
    m_step = 0;
    return S_OK;
}

HRESULT CTWork_TitleTrial::CreateItems()
{
    // Makes a repeated call start from nothing instead of leaving a second tree of items behind.
    DestroyItems();
    m_control = g_TaskController ? g_TaskController->UIControl() : nullptr;
    GsUIF::CControl* const control = m_control;
    if (!control)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    const GsUIF::ItemDesc rootDesc = Desc(kRootId, 0, {0, 0, GsUIF::ROOT_WIDTH, GsUIF::ROOT_HEIGHT}, this);
    m_root = control->CreateItem(nullptr, GsUIF::FormNames[GsUIF::FORM_ITEM], &rootDesc, nullptr);
    if (!m_root)
        return ReportError(SRC_LOC, E_FAIL);
    m_root->SetEventProc(GsUIF::OwnerItemProc<CTWork_TitleTrial>);
    // OwnerItemProc is instantiated for this class, so the root's user data has to be the work
    // itself.
    m_root->SetUserData(this);
    m_root->SetGroup(control->CurrentGroup());
    // The loop index becomes the item id, which Activate compares with the TitleChoice values.
    for (UINT id = 0; id < BUTTON_COUNT; ++id) {
        Button& button = m_buttons[id];
        // The item stays null until its creation succeeds, and Draw and OnEvent skip buttons
        // without an item.
        button = Button{nullptr, LOOK_NORMAL, kButtonSources[id]};
        const GsUIF::ItemDesc desc = Desc(static_cast<WORD>(id), kButtonStyle, kButtonRects[id], &button);
        button.item = control->CreateItem(m_root, GsUIF::FormNames[GsUIF::FORM_BUTTON], &desc, nullptr);
        if (!button.item)
            return ReportError(SRC_LOC, E_FAIL);
    }
    return S_OK;
}

void CTWork_TitleTrial::DestroyItems()
{
    // The control may have dropped the tree already, so the root is looked up before it is
    // destroyed. The buttons are its children and go with it; their pointers just need clearing.
    if (m_root && m_control && m_control->IsInTree(m_root))
        m_control->DestroyItem(m_root);
    m_root = nullptr;
    for (Button& button : m_buttons)
        button.item = nullptr;
}

DWORD CTWork_TitleTrial::OnEvent(CItem* item, UINT event, void* parameter)
{
    // The sender is matched by pointer. A notice from an item that is not one of the buttons falls
    // through to the default procedure, like other events.
    if (event == GsUIF::EV_NOTIFY) {
        const auto& notify = *static_cast<const GsUIF::ItemNotifyInfo*>(parameter);
        for (Button& button : m_buttons)
            if (button.item && button.item == notify.sender) {
                OnButtonNotify(button, notify.code);
                return 0;
            }
    }
    return GsUIF::DefItemProc(item, event, parameter, nullptr);
}

void CTWork_TitleTrial::OnButtonNotify(Button& button, DWORD code)
{
    switch (code) {
    case GsUIF::NT_FOCUS_BY_POINTER:
    case GsUIF::NT_FOCUS_OTHERWISE:
        button.look = LOOK_FOCUSED;
        RequestSystemSound(SOUND_FOCUS);
        break;
    case GsUIF::NT_PRESSED:
        button.look = LOOK_PRESSED;
        break;
    // Dragging off a pressed button shows the normal look, not the focused one.
    case GsUIF::NT_LEFT_WHILE_PRESSED:
    case GsUIF::NT_FOCUS_LOST:
        button.look = LOOK_NORMAL;
        break;
    case GsUIF::NT_CLICKED:
    case GsUIF::NT_DECIDE:
        button.look = LOOK_FOCUSED;
        // Remembers the kind of input for the load screen.
        m_mouse = code == GsUIF::NT_CLICKED;
        Activate(button);
        break;
    default:
        break;
    }
}

void CTWork_TitleTrial::Activate(const Button& button)
{
    RequestSystemSound(SOUND_ACTIVATE);
    // Hiding the buttons keeps a second choice from coming in while the later steps run; after a
    // cancelled load StepLoadScreenResult shows them again.
    m_root->Show(false);
    switch (button.item->Id()) {
    case TITLE_NEW_GAME:
        m_choice = TITLE_NEW_GAME;
        m_step = 13;
        break;
    case TITLE_LOAD:
        // m_choice is left alone here, because the load screen can still be cancelled;
        // StepLoadScreenResult sets it once there is a slot.
        m_step = 8;
        break;
    case TITLE_EXIT:
        m_choice = TITLE_EXIT;
        m_step = 13;
        g_RunWhileInactive = 1;
        break;
    default:
        break;
    }
}

void CTWork_TitleTrial::Draw() const
{
    // Everything is drawn from the first picture. The slot is null until StepLoad has created the
    // texture.
    CVTexture* const atlas = m_textures[0];
    if (!atlas)
        return;
    for (const Piece& piece : kPieces)
        DrawPiece(atlas, piece.destination.x, piece.destination.y, piece.source);
    for (const Button& button : m_buttons) {
        if (!button.item)
            continue;
        // The look picks the column: a focused load button is cut from (157, 644) with the item's
        // size of 76 by 40.
        const POINT& source = button.sources[button.look];
        DrawPiece(atlas, button.item->ScreenX(), button.item->ScreenY(),
                  Cut{source.x, source.y, button.item->Width(), button.item->Height()});
    }
}

HRESULT TMakeTitleTrial(CTaskInfo** slot, CTaskInfo* parent, DWORD mvPrio, DWORD drPrio)
{
    // Setup installs the move and draw functions that need the work; the idle draw function of the
    // plan holds the place until then.
    const auto setup = [](CTWork_TitleTrial& work, CTaskInfo* task) {
        work.Setup(task);
        return S_OK;
    };
    return MakeTask<CTWork_TitleTrial>(SRC_LOC, slot, parent, "CTWork_TitleTrial",
                                       {.draw = IdleTaskFunction, .mvPrio = mvPrio, .drPrio = drPrio}, {}, setup);
}
