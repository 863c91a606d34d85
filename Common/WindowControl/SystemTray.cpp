/*
 * Runs the system tray, a strip of eight buttons that can hide itself, and turns clicks, shortcuts
 * and the wheel into commands. Item notifications only record which button is focused or
 * activated; ComputeCommand later combines that record with the frame's input and offers the
 * resulting command to the parent task. CommandOfFrame computes it once per Move, so several polls
 * cannot act on it twice. Move then advances the fade that Draw reads. LoadSystemTrayTexture must
 * have succeeded before CreateSystemTray, because trays draw from that one shared texture.
 */
#include "Common/WindowControl/SystemTray.h"

#include <algorithm>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/GameRes/GameRes.h"
#include "Common/main.h"
#include "Common/MouseWheel.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/SoundControl/StaticSe.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/TaskSystem/TaskWorkFunctions.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/UserInterface/UIFItemProc.h"
#include "Common/Utilitys/4agUtility.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Common/Utilitys/Utility.h"
#include "Common/WindowControl/WindowButtonEvents.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/InputPlus.h"
#include "Lib/app/Report.h"

namespace {

using GsUIF::CItem;

constexpr LONG kOriginX = 674;
constexpr LONG kOriginY = 415;
constexpr LONG kTrayWidth = 126;
constexpr LONG kTrayHeight = 185;
// Reaches 10 pixels past the tray at the top, right and bottom, so the tray reacts slightly before
// the pointer is on it. At origin 674, 415 it covers x 704 to 809 and y 405 to 609.
constexpr RECT kHotRect{30, -10, 136, 195};  // relative to the origin
constexpr UINT kSpriteCapacity = 100;
constexpr DWORD kShowTime = 100;
constexpr DWORD kShownTime = 1000;
constexpr DWORD kHideTime = 200;
constexpr UINT kFull = 256;
constexpr UINT kInvisible = 255;

// The values index kButtons and m_buttons and serve as item ids, so their order must match the
// rows of kButtons.
enum TrayButton : UINT { BT_AUTO, BT_SKIP, BT_HISTORY, BT_SAVE, BT_LOAD, BT_SETTINGS, BT_HIDE_WINDOW, BT_PIN };
// Top-to-bottom order on screen: the pin lies at y 149, above the hide button at y 168, though its
// id is higher.
constexpr UINT kCursorOrder[TRAY_BUTTON_COUNT] = {BT_AUTO, BT_SKIP,     BT_HISTORY, BT_SAVE,
                                                  BT_LOAD, BT_SETTINGS, BT_PIN,     BT_HIDE_WINDOW};

enum SystemSound : int { SOUND_FOCUS = 0 };

// Describes one button's place, pictures and commands. With the origin at 674, 415, BT_AUTO is
// drawn at x 674 + 73 + 7 = 754 and y 415 + 23 - 4 = 434; its hover picture is the 46 by 24 area
// of the texture at 0, 237.
struct ButtonLayout {
    RECT hit;  // x, y, width, height relative to the tray
    POINT pictureOffset;
    SIZE pictureSize;
    LONG pictureX;
    LONG pictureY[4];    // normal, hover, pressed, disabled
    // Only the pin has different rows here; the on state of the other buttons looks the same as
    // off.
    LONG onPictureY[4];  // the same with the on bit
    DWORD usableBit;     // 0: always usable
    DWORD keyCommand;
    DWORD mouseCommand;
};

constexpr ButtonLayout kButtons[TRAY_BUTTON_COUNT] = {
    {{73, 23, 53, 14}, {7, -4}, {46, 24}, 0, {212, 237, 262, 187}, {212, 237, 262, 187}, 0x1, TRAY_AUTO, TRAY_AUTO},
    {{73, 43, 53, 14}, {9, -6}, {44, 30}, 47, {218, 249, 280, 187}, {218, 249, 280, 187}, 0x2, TRAY_SKIP, TRAY_SKIP},
    {{73, 62, 53, 14}, {8, -5}, {44, 29}, 92, {217, 247, 277, 187}, {217, 247, 277, 187}, 0x4, TRAY_HISTORY_KEY,
     TRAY_HISTORY_MOUSE},
    {{73, 83, 53, 14}, {9, -5}, {44, 25}, 137, {213, 239, 265, 187}, {213, 239, 265, 187}, 0x8, TRAY_SAVE_KEY,
     TRAY_SAVE_MOUSE},
    {{73, 105, 53, 14}, {7, -6}, {46, 26}, 182, {214, 241, 268, 187}, {214, 241, 268, 187}, 0x10, TRAY_LOAD_KEY,
     TRAY_LOAD_MOUSE},
    {{73, 124, 53, 14}, {-7, -6}, {64, 29}, 229, {217, 247, 277, 187}, {217, 247, 277, 187}, 0x80,
     TRAY_SETTINGS_KEY, TRAY_SETTINGS_MOUSE},
    {{103, 168, 23, 17}, {-2, -3}, {22, 23}, 182, {24, 48, 72, 0}, {24, 48, 72, 0}, 0x100, TRAY_HIDE_WINDOW,
     TRAY_HIDE_WINDOW},
    {{70, 149, 56, 14}, {-1, -3}, {56, 17}, 126, {85, 102, 119, 68}, {17, 34, 51, 0}, 0, TRAY_PIN, TRAY_PIN},
};

CVTexture* g_trayTexture = nullptr;
CSTexture g_traySource;

bool Contains(const RECT& rect, LONG x, LONG y)
{
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

}  // namespace

HRESULT LoadSystemTrayTexture()
{
    ReleaseSystemTrayTexture();
    CPartialFile content;
    HRESULT hr = OpenArchiveContent(&content, "Wnd.arc", "SystemTray.4ag", nullptr);
    if (SUCCEEDED(hr))
        hr = Load4agPictureToTexture(&g_traySource, nullptr, content.GetHandle(), 0, true, 0, 0, D3DFMT_UNKNOWN,
                                     "SystemTray.4ag", nullptr, 0);
    if (SUCCEEDED(hr))
        hr = g_Graphics.CreateTexture(&g_trayTexture, g_traySource.GetEdge(), 1, D3DFMT_UNKNOWN, false, "");
    if (SUCCEEDED(hr))
        hr = g_trayTexture->SetSourceTexture(&g_traySource);
    if (SUCCEEDED(hr))
        hr = g_trayTexture->Update(true);
    if (FAILED(hr)) {
        ReleaseSystemTrayTexture();
        return ReportErrorHResult(SRC_LOC, hr);
    }
    return S_OK;
}

void ReleaseSystemTrayTexture()
{
    if (g_trayTexture)
        g_Graphics.ReleaseTexture(g_trayTexture);
    g_trayTexture = nullptr;
    g_traySource.Release();
}

CTWork_SystemTray::~CTWork_SystemTray()
{
    Cleanup();
}

void CTWork_SystemTray::Cleanup()
{
    // The control may have dropped the tree already, so the root is destroyed only if the control
    // still holds it. The button pointers belong to that tree and are cleared with it.
    if (m_root && m_control && m_control->IsInTree(m_root))
        m_control->DestroyItem(m_root);
    m_root = nullptr;
    for (ButtonRecord& button : m_buttons)
        button = ButtonRecord{};
    m_focused = -1;
    m_activated = -1;
}

void CTWork_SystemTray::SetOrigin(const LONG x, const LONG y)
{
    m_origin = POINT{x, y};
    if (m_root)
        m_root->SetPosition(x, y);
    m_background.SetPosition(x, y);
    m_overlay.SetPosition(x, y);
}

HRESULT CTWork_SystemTray::Start(CTaskInfo* task, const SystemTrayParams& params)
{
    if (!task || !params.control)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Start can be called again, and the items of an earlier start go first. This must come before
    // m_control is replaced, as Cleanup destroys the old items through it.
    Cleanup();
    m_allowed = params.saveLoadAllowed;
    m_task = task;
    m_control = params.control;
    task->SetNotifyFunc(WorkFlagsNotify<CTWork_SystemTray, &CTWork_SystemTray::ApplyRootVisibility>);
    m_texture = g_trayTexture;
    if (!m_texture)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    if (const HRESULT hr = CreateItems(params.rootItemId); FAILED(hr))
        return hr;

    PolyWindowSkin skin{};
    skin.minSize = SIZE{-1, -1};
    skin.maxSize = SIZE{-1, -1};
    skin.texture = m_texture;
    // The overlay takes the skin while its source sizes are still zero; they are filled in only
    // for the background, so the order of these calls matters.
    HRESULT hr = m_overlay.SetSkin(&skin);
    skin.sourceSizes[POLY_LEFT_WIDTH] = kTrayWidth;
    skin.sourceSizes[POLY_TOP_HEIGHT] = kTrayHeight;
    if (SUCCEEDED(hr))
        hr = m_background.SetSkin(&skin);
    if (SUCCEEDED(hr))
        hr = m_sprites.Create(kSpriteCapacity);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    m_background.SetSize(kTrayWidth, kTrayHeight);
    m_background.SetPosition(m_origin.x, m_origin.y);
    m_overlay.SetPosition(m_origin.x, m_origin.y);

    m_focused = -1;
    m_activatedByMouse = 0;
    m_enabled = 1;
    m_progress = 0;
    m_fade = kInvisible;
    // State 7 hides the tray at once and state 3 shows it at once, so no fade runs at the start.
    m_visibility = g_SystemInf.IsSystemTrayAutoHide() ? 7 : 3;
    ApplyRootVisibility();
    return S_OK;
}

// Creates the hidden root and one child per button; child ids are the button ids, which OnNotify
// relies on. On failure the partly built tree stays in m_root until Cleanup.
HRESULT CTWork_SystemTray::CreateItems(const WORD rootItemId)
{
    const GsUIF::ItemDesc rootDesc{rootItemId,
                                   GsUIF::STYLE_HIDDEN | GsUIF::STYLE_OWNER_BIT8,
                                   m_origin.x,
                                   m_origin.y,
                                   kTrayWidth,
                                   kTrayHeight,
                                   {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
                                   0,
                                   0};
    m_root = m_control->CreateItem(nullptr, GsUIF::FormNames[GsUIF::FORM_ITEM], &rootDesc, nullptr);
    if (!m_root)
        return ReportError(SRC_LOC, E_FAIL);
    m_root->SetEventProc(GsUIF::OwnerItemProc<CTWork_SystemTray>);
    m_root->SetUserData(this);
    for (UINT k = 0; k < TRAY_BUTTON_COUNT; ++k) {
        const UINT id = kCursorOrder[k];
        // Neighbours wrap around. Adding the count before subtracting 1 keeps the unsigned value
        // from going below zero: for k = 0 it gives (0 + 8 - 1) % 8 = 7, so up from BT_AUTO is
        // BT_HIDE_WINDOW.
        const DWORD up = kCursorOrder[(k + TRAY_BUTTON_COUNT - 1) % TRAY_BUTTON_COUNT];
        const DWORD down = kCursorOrder[(k + 1) % TRAY_BUTTON_COUNT];
        const RECT& hit = kButtons[id].hit;
        const GsUIF::ItemDesc desc{static_cast<WORD>(id),
                                   GsUIF::STYLE_FOCUSABLE | GsUIF::STYLE_GROUP_ENTRY,
                                   hit.left,
                                   hit.top,
                                   hit.right,
                                   hit.bottom,
                                   {up, down, 0xFFFFFFFF, 0xFFFFFFFF},
                                   0,
                                   0};
        m_buttons[id].item = m_control->CreateItem(m_root, GsUIF::FormNames[GsUIF::FORM_BUTTON], &desc, nullptr);
        if (!m_buttons[id].item)
            return ReportError(SRC_LOC, E_FAIL);
        m_buttons[id].visual = VISUAL_NORMAL;
    }
    UpdateButtonStyles();
    return S_OK;
}

CItem* CTWork_SystemTray::Button(const UINT id) const
{
    return id < TRAY_BUTTON_COUNT ? m_buttons[id].item : nullptr;
}

// A button needs its bit in m_usable, and save and load also need the permission given at Start.
// The pin has no bit and passes with any mask.
bool CTWork_SystemTray::IsUsable(const UINT id) const
{
    const DWORD bit = kButtons[id].usableBit;
    if (bit != 0 && !(m_usable & bit))
        return false;
    if (id == BT_SAVE)
        return (m_allowed & TRAY_ALLOW_SAVE) != 0;
    if (id == BT_LOAD)
        return (m_allowed & TRAY_ALLOW_LOAD) != 0;
    return true;
}

void CTWork_SystemTray::UpdateButtonStyles()
{
    for (UINT id = 0; id < TRAY_BUTTON_COUNT; ++id)
        if (m_buttons[id].item)
            m_buttons[id].item->Show(IsUsable(id));
}

// Bit 9 is set while the task is shown and the tray enabled; bit 8 marks an auto-hidden tray. With
// auto-hide on, showing the root leaves bit 8 alone because RunVisibility controls it. IsRootInert
// reads both.
void CTWork_SystemTray::ApplyRootVisibility()
{
    if (!m_root || !m_task)
        return;
    if (m_enabled && m_task->IsActive() && m_task->IsVisible()) {
        m_root->Show(true);
        if (!g_SystemInf.IsSystemTrayAutoHide())
            m_root->SetFlagBit8(false);
        m_root->SetFlagBit9(true);
    } else {
        m_root->Show(false);
        m_root->SetFlagBit8(true);
        m_root->SetFlagBit9(false);
    }
}

void CTWork_SystemTray::SetEnabled(const bool enabled)
{
    m_enabled = enabled;
    ApplyRootVisibility();
}

void CTWork_SystemTray::SetButtonMask(const DWORD mask)
{
    m_usable = mask & TRAY_ALL_BUTTONS;
    UpdateButtonStyles();
}

void CTWork_SystemTray::SetSkipEnabled(const bool enabled)
{
    m_usable = enabled ? m_usable | kButtons[BT_SKIP].usableBit : m_usable & ~kButtons[BT_SKIP].usableBit;
    UpdateButtonStyles();
}

// Walks the cursor order from either end. With all buttons usable it finds BT_AUTO from the start
// and BT_HIDE_WINDOW from the end; with a mask of 0 both ways end at the pin.
CItem* CTWork_SystemTray::FindUsableButton(const bool fromStart) const
{
    for (UINT k = 0; k < TRAY_BUTTON_COUNT; ++k) {
        const UINT id = kCursorOrder[fromStart ? k : TRAY_BUTTON_COUNT - 1 - k];
        if (m_buttons[id].item && IsUsable(id))
            return m_buttons[id].item;
    }
    return nullptr;
}

// Needs a root. A tray hidden by auto-hide alone is not inert, since bit 9 is still set; this is
// what lets the pointer or focus bring it back.
bool CTWork_SystemTray::IsRootInert() const
{
    const DWORD style = m_root->Style();
    const bool autoHidden = (style & GsUIF::STYLE_OWNER_BIT8) != 0;
    const bool taskShown = (style & GsUIF::STYLE_OWNER_BIT9) != 0;
    return (autoHidden && !taskShown) || !m_root->IsVisible();
}

bool CTWork_SystemTray::PointerInHotRect() const
{
    const RECT hot{m_origin.x + kHotRect.left, m_origin.y + kHotRect.top, m_origin.x + kHotRect.right,
                   m_origin.y + kHotRect.bottom};
    return Contains(hot, g_InputPlus.GetMouseX(), g_InputPlus.GetMouseY());
}

bool CTWork_SystemTray::PointerInTray() const
{
    const RECT tray{m_origin.x, m_origin.y, m_origin.x + kTrayWidth, m_origin.y + kTrayHeight};
    return Contains(tray, g_InputPlus.GetMouseX(), g_InputPlus.GetMouseY());
}

// A negative answer is an error and leaves the command unchanged. A positive one means the parent
// has dealt with the request, so the caller sees TRAY_TAKEN; 0 hands the code back for the caller
// to carry out.
HRESULT CTWork_SystemTray::AskParent(const DWORD code, DWORD* command)
{
    SystemTrayRequest request{m_task, code, 0, nullptr};
    const int answer = m_task->NotifyParent(TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&request));
    if (answer < 0)
        return ReportErrorHResult(SRC_LOC, answer);
    *command = answer != 0 ? TRAY_TAKEN : code;
    return S_OK;
}

HRESULT CTWork_SystemTray::ComputeCommand(const DWORD elapsed, const bool pointerCheck, DWORD* command)
{
    *command = TRAY_NOTHING;
    if (!m_root)
        return S_OK;
    const DWORD pressed = g_InputPlus.GetActionPressed();
    // A press on the tray counts as taken even when it hits no button, so Poll does not also use
    // it to cancel skip or auto mode.
    if (pointerCheck && (pressed & INPUT_LEFT_CLICK) && PointerInTray())
        *command = TRAY_TAKEN;

    // Counts down and tells the parent on each frame that leaves some time: a wait of 100 ms with
    // a 16 ms step leaves 84 and ticks, while 10 ms left becomes 0 with no tick. It runs before
    // the inert check, so a hidden tray still counts.
    if (m_autoWait > elapsed) {
        m_autoWait -= elapsed;
        DWORD ignored = TRAY_NOTHING;
        if (const HRESULT hr = AskParent(TRAY_AUTO_TICK, &ignored); FAILED(hr))
            return hr;
    } else {
        m_autoWait = 0;
    }

    const int activated = m_activated;
    const bool byMouse = m_activatedByMouse != 0;
    // Cleared before use, so one notification gives one command, and an activation that cannot be
    // used now is not kept for a later frame.
    m_activated = -1;
    m_activatedByMouse = 0;
    if (m_focused >= 0) {
        if (m_control->IsCaptured()) {
            *command = TRAY_TAKEN;
        } else if (activated >= 0) {
            const ButtonLayout& button = kButtons[activated];
            *command = byMouse ? button.mouseCommand : button.keyCommand;
            if (!byMouse)
                m_buttons[m_focused].item->KillFocus();
        }
    }
    // An inert tray ignores shortcuts and the wheel as well as clicks.
    if (IsRootInert()) {
        *command = TRAY_NOTHING;
        return S_OK;
    }
    // The pin has no entry in the rules, so it is handled before them. The setting changes before
    // the parent is asked, and RunVisibility acts on it from state 4.
    if (*command == TRAY_PIN) {
        g_SystemInf.SetSystemTrayAutoHide(!g_SystemInf.IsSystemTrayAutoHide());
        return AskParent(TRAY_PIN, command);
    }

    const DWORD code = *command;
    const bool wheelHistory = GetWheelNotches() > 0 && g_SystemInf.IsWheelOpensHistory() &&
                              m_root->IsInActiveGroup();
    struct Rule {
        UINT button;
        DWORD keys;
        DWORD code;
        bool extra;
    };
    // The first match wins, so the order sets the priority when several inputs fall in one frame.
    // A rule with keys 0 matches only its own code or the extra flag. A blocked button is passed
    // over: with saving not allowed and loading usable, INPUT_SAVE together with INPUT_LOAD gives
    // TRAY_LOAD_KEY.
    const Rule rules[] = {
        {BT_HIDE_WINDOW, INPUT_HIDE_WINDOWS | INPUT_MIDDLE_CLICK, TRAY_HIDE_WINDOW, false},
        {BT_SETTINGS, INPUT_SETTINGS, TRAY_SETTINGS_KEY, false},
        {BT_SETTINGS, 0, TRAY_SETTINGS_MOUSE, false},
        {BT_SAVE, INPUT_SAVE, TRAY_SAVE_KEY, false},
        {BT_SAVE, 0, TRAY_SAVE_MOUSE, false},
        {BT_LOAD, INPUT_LOAD, TRAY_LOAD_KEY, false},
        {BT_LOAD, 0, TRAY_LOAD_MOUSE, false},
        {BT_AUTO, INPUT_AUTO_MODE, TRAY_AUTO, false},
        {BT_SKIP, INPUT_SKIP_MODE, TRAY_SKIP, false},
        {BT_HISTORY, INPUT_HISTORY, TRAY_HISTORY_KEY, false},
        {BT_HISTORY, 0, TRAY_HISTORY_MOUSE, wheelHistory},
    };
    for (const Rule& rule : rules)
        if (IsUsable(rule.button) && ((pressed & rule.keys) || code == rule.code || rule.extra))
            return AskParent(rule.code, command);
    if (pressed & INPUT_MENU)
        return AskParent(TRAY_MENU, command);
    if (g_InputPlus.GetActionReleased() & INPUT_RIGHT_CLICK)
        return AskParent(TRAY_RIGHT_RELEASED, command);
    return S_OK;
}

// The first call after a Move computes and returns the real command; later calls get only
// TRAY_TAKEN or TRAY_NOTHING. This also makes m_autoWait count each frame's time once.
HRESULT CTWork_SystemTray::CommandOfFrame(DWORD* command)
{
    if (m_commandComputed) {
        *command = m_command != TRAY_NOTHING ? TRAY_TAKEN : TRAY_NOTHING;
        return S_OK;
    }
    m_commandComputed = true;
    m_command = TRAY_NOTHING;
    const HRESULT hr = ComputeCommand(g_FrameTimer.timeStep, m_task->IsVisible(), &m_command);
    *command = m_command;
    return hr;
}

HRESULT CTWork_SystemTray::Poll(DWORD* command, const bool callerHandlesAdvance)
{
    DWORD code = TRAY_NOTHING;
    const HRESULT hr = CommandOfFrame(&code);
    if (FAILED(hr))
        return hr;
    // An otherwise unused advance press ends skip mode, or else auto mode, and is then reported as
    // taken so that the caller does not also advance. A caller that handles the press itself
    // switches this off.
    if (!callerHandlesAdvance && code == TRAY_NOTHING) {
        if (SkipModeFlag && IsAdvanceInputPressed() && g_SystemInf.IsSkipCancelledByClick()) {
            SkipModeFlag = 0;
            code = TRAY_TAKEN;
        } else if (AutoModeFlag && IsAdvanceInputPressed() && g_SystemInf.IsAutoCancelledByClick()) {
            AutoModeFlag = 0;
            code = TRAY_TAKEN;
        }
    }
    // A command left for the caller ends auto and skip modes if the click settings say so;
    // TRAY_AUTO and TRAY_SKIP leave the flag of their own mode alone.
    if (code != TRAY_NOTHING && code != TRAY_TAKEN && code != TRAY_AUTO_TICK && code != TRAY_OUTSIDE_COMMAND) {
        if (code != TRAY_AUTO && g_SystemInf.IsAutoCancelledByClick())
            AutoModeFlag = 0;
        if (code != TRAY_SKIP && g_SystemInf.IsSkipCancelledByClick())
            SkipModeFlag = 0;
    }
    *command = code;
    return S_OK;
}

// Calls CommandOfFrame even if nobody polled, so shortcuts still reach the parent. Clearing the
// flag last lets the next frame compute its own command.
HRESULT CTWork_SystemTray::Move()
{
    DWORD command = TRAY_NOTHING;
    const HRESULT hr = CommandOfFrame(&command);
    if (SUCCEEDED(hr) && m_task->IsVisible())
        RunVisibility(g_FrameTimer.timeStep);
    m_commandComputed = false;
    return hr;
}

// States 1, 3, 5 and 7 set up a phase, and 2, 4, 6 and 8 run it: fade in, shown, fade out, hidden.
// States 1, 3 and 5 continue into their phase within the same call, so no frame is lost between
// them.
void CTWork_SystemTray::RunVisibility(const DWORD elapsed)
{
    const bool wanted = PointerInHotRect() || m_focused >= 0;
    for (;;) {
        switch (m_visibility) {
        case 1:
            m_duration = kShowTime;
            // m_progress holds how much of the hide was still to go, so the fade turns back
            // without a jump. Stopped 50 ms into the 200 ms hide, it is 256 - 64 = 192, and the
            // show starts at 192 * 100 / 256 = 75 of 100 ms, where the fade is 63 as before.
            m_elapsed = m_progress * kShowTime / kFull;
            m_root->SetFlagBit8(false);
            m_visibility = 2;
            continue;
        case 2: {
            m_elapsed = std::min(m_elapsed + elapsed, m_duration);
            if (m_elapsed == m_duration)
                m_visibility = 3;
            const UINT p = kFull - m_elapsed * kFull / m_duration;
            m_fade = kInvisible * p / kFull;
            m_progress = p;
            return;
        }
        case 3:
            m_duration = kShownTime;
            m_elapsed = 0;
            m_fade = 0;
            m_root->SetFlagBit8(false);
            m_visibility = 4;
            continue;
        case 4:
            // With auto-hide off the tray stays here; otherwise it leaves as soon as neither
            // pointer nor focus holds it.
            if (g_SystemInf.IsSystemTrayAutoHide() && !wanted)
                m_visibility = 5;
            return;
        case 5:
            m_duration = kHideTime;
            m_elapsed = m_progress * kHideTime / kFull;
            m_root->SetFlagBit8(true);
            m_visibility = 6;
            continue;
        case 6: {
            m_elapsed = std::min(m_elapsed + elapsed, m_duration);
            if (m_elapsed == m_duration)
                m_visibility = 7;
            const UINT b = m_elapsed * kFull / m_duration;
            m_fade = kInvisible * b / kFull;
            m_progress = kFull - b;
            // Comes after the switch to 7, so a tray wanted in the last frame of its fade goes to
            // 1 instead.
            if (!IsRootInert() && wanted)
                m_visibility = 1;
            return;
        }
        case 7:
            m_fade = kInvisible;
            m_root->SetFlagBit8(true);
            m_visibility = 8;
            return;
        case 8:
            if (!IsRootInert() && wanted)
                m_visibility = 1;
            return;
        default:
            return;
        }
    }
}

DWORD CTWork_SystemTray::OnEvent(CItem* item, const UINT event, void* parameter)
{
    switch (event) {
    case GsUIF::EV_NOTIFY: {
        const auto* const notify = static_cast<const GsUIF::ItemNotifyInfo*>(parameter);
        if (TakeCancelNotify(*notify))
            return 1;
        OnNotify(*notify);
        return 0;
    }
    case GsUIF::EV_ENTRY_PROPOSAL: {
        auto* const entry = static_cast<GsUIF::ItemEntryInfo*>(parameter);
        entry->candidate = FindUsableButton(entry->fromEnd == 0);
        return 0;
    }
    case GsUIF::EV_NAV_QUERY: {
        auto* const query = static_cast<GsUIF::ItemNavQuery*>(parameter);
        const DWORD key = LeavingSelectKey(*query);
        if (key == 0)
            return 0;
        // For a key that LeavingSelectKey reports, the parent may name the next item in
        // request.item; the target is null if the parent sets nothing.
        SystemTrayRequest request{m_task, TRAY_NAVIGATION, key, nullptr};
        m_task->NotifyParent(TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&request));
        query->target = request.item;
        return 0;
    }
    case GsUIF::EV_FOCUS_LEAVING:
    case GsUIF::EV_FOCUS_ARRIVING:
        return 0;
    default:
        return GsUIF::DefItemProc(item, event, parameter, nullptr);
    }
}

void CTWork_SystemTray::OnNotify(const GsUIF::ItemNotifyInfo& notify)
{
    // The id indexes m_buttons, so a sender that is not a direct child of the root, or whose id is
    // too large, is ignored.
    if (!notify.sender || notify.sender->Parent() != m_root || notify.sender->Id() >= TRAY_BUTTON_COUNT)
        return;
    const int id = notify.sender->Id();
    BYTE& visual = m_buttons[id].visual;
    switch (notify.code) {
    case GsUIF::NT_FOCUS_BY_POINTER:
    case GsUIF::NT_FOCUS_OTHERWISE:
        visual = VISUAL_HOVER;
        m_focused = id;
        break;
    case GsUIF::NT_PRESSED:
        visual = VISUAL_PRESSED;
        break;
    case GsUIF::NT_LEFT_WHILE_PRESSED:
        visual = VISUAL_NORMAL;
        break;
    case GsUIF::NT_FOCUS_LOST:
        visual = VISUAL_NORMAL;
        m_focused = -1;
        break;
    case GsUIF::NT_FOCUS_GAINING:
        RequestSystemSound(SOUND_FOCUS);
        break;
    case GsUIF::NT_CLICKED:
        // For auto, skip and pin, Draw replaces this on bit with the real mode; for the other
        // buttons it selects identical rows.
        visual = VISUAL_HOVER | VISUAL_ON;
        m_activated = id;
        m_activatedByMouse = 1;
        break;
    case GsUIF::NT_DECIDE:
        visual = VISUAL_NORMAL | VISUAL_ON;
        m_activated = id;
        m_activatedByMouse = 0;
        break;
    default:
        break;
    }
}

void CTWork_SystemTray::Draw()
{
    if (!m_root || !m_texture)
        return;
    if (FAILED(g_Graphics.BeginScreenScene()))
        return;
    const UINT alpha = kInvisible - m_fade;
    // The background also follows the window opacity: a fade of 63 gives alpha 192, and with
    // opacity 128 the background gets 192 * 128 / 255 = 96, while the overlay and buttons keep
    // 192. The min keeps the result within a byte.
    m_background.SetAlpha(static_cast<BYTE>(alpha * std::min(g_SystemInf.GetWindowOpacity(), 255u) / 255));
    m_overlay.SetAlpha(static_cast<BYTE>(alpha));
    HRESULT hr = m_background.Draw(&g_Graphics, nullptr);
    if (SUCCEEDED(hr))
        hr = m_overlay.Draw(&g_Graphics, nullptr);

    m_sprites.Reset();
    if (SUCCEEDED(hr))
        hr = m_sprites.SetTexture(m_texture);
    for (UINT id = 0; id < TRAY_BUTTON_COUNT && SUCCEEDED(hr); ++id) {
        // A save or load button without permission is not drawn at all, unlike a button blocked by
        // m_usable, which gets its disabled picture.
        if ((id == BT_SAVE && !(m_allowed & TRAY_ALLOW_SAVE)) || (id == BT_LOAD && !(m_allowed & TRAY_ALLOW_LOAD)))
            continue;
        BYTE& visual = m_buttons[id].visual;
        if (id == BT_AUTO || id == BT_SKIP || id == BT_PIN) {
            const bool on = id == BT_AUTO ? AutoModeFlag != 0
                            : id == BT_SKIP ? SkipModeFlag != 0
                                            : !g_SystemInf.IsSystemTrayAutoHide();
            visual = static_cast<BYTE>((visual & ~VISUAL_ON) | (on ? VISUAL_ON : 0));
        }
        const ButtonLayout& layout = kButtons[id];
        const bool disabled = !m_buttons[id].item->IsVisible() || !IsUsable(id);
        const LONG* const pictures = (visual & VISUAL_ON) ? layout.onPictureY : layout.pictureY;
        const LONG y = pictures[disabled ? 3 : (visual & 3)];
        const RECT source{layout.pictureX, y, layout.pictureX + layout.pictureSize.cx, y + layout.pictureSize.cy};
        hr = m_sprites.AddSprite(m_origin.x + layout.hit.left + layout.pictureOffset.x,
                                 m_origin.y + layout.hit.top + layout.pictureOffset.y, &source, alpha);
    }
    if (SUCCEEDED(hr))
        hr = m_sprites.Flush(&g_Graphics, nullptr);
    if (FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    g_Graphics.EndScene();
}

HRESULT CreateSystemTray(CTaskInfo** slot, CTaskInfo* parent, const SystemTrayParams* params)
{
    if (!params || !params->control)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const auto start = [params](CTWork_SystemTray& work, CTaskInfo* task) {
        // The origin comes first because Start and CreateItems place the items and skins from it.
        work.SetOrigin(kOriginX, kOriginY);
        const HRESULT hr = work.Start(task, *params);
        // A tray that did not start leaves its slot at once.
        if (FAILED(hr))
            task->DetachOwner();
        return hr;
    };
    return MakeTask<CTWork_SystemTray>(SRC_LOC, slot, parent, "CTWork_SystemTray",
                                       {.move = WorkMoveFunction<CTWork_SystemTray, &CTWork_SystemTray::Move>,
                                        .draw = WorkDrawFunction<CTWork_SystemTray, &CTWork_SystemTray::Draw>,
                                        .mvPrio = params->mvPrio,
                                        .drPrio = params->drPrio},
                                       {}, start);
}

HRESULT SystemTrayPoll(CTaskInfo* task, DWORD* command, const bool callerHandlesAdvance)
{
    if (!task)
        return ReportError(SRC_LOC, E_NO_TASK);
    if (!command)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CTWork_SystemTray* work = nullptr;
    if (const HRESULT hr = GetTaskWorkAs(task, &work); FAILED(hr))
        return hr;
    return work->Poll(command, callerHandlesAdvance);
}

// A missing task is only a warning with S_FALSE here, while SystemTrayPoll reports it as an error.
HRESULT SystemTraySetEnabled(CTaskInfo* task, const bool enabled)
{
    if (!task) {
        ReportMessage(SRC_LOC, REPORT_WARNING, "warning");
        return S_FALSE;
    }
    CTWork_SystemTray* work = nullptr;
    if (const HRESULT hr = GetTaskWorkAs(task, &work); FAILED(hr))
        return hr;
    work->SetEnabled(enabled);
    return S_OK;
}

void SystemTraySetButtonMask(CTaskInfo* task, const DWORD mask)
{
    if (CTWork_SystemTray* const work = FindTaskWork<CTWork_SystemTray>(task))
        work->SetButtonMask(mask);
}

void SystemTraySetSkipEnabled(CTaskInfo* task, const bool enabled)
{
    if (CTWork_SystemTray* const work = FindTaskWork<CTWork_SystemTray>(task))
        work->SetSkipEnabled(enabled);
}

CItem* SystemTrayFindUsableButton(CTaskInfo* task, const bool fromStart)
{
    const CTWork_SystemTray* const work = FindTaskWork<CTWork_SystemTray>(task);
    return work ? work->FindUsableButton(fromStart) : nullptr;
}

void SystemTraySetAutoWait(CTaskInfo* task, const DWORD milliseconds)
{
    if (CTWork_SystemTray* const work = FindTaskWork<CTWork_SystemTray>(task))
        work->SetAutoWait(milliseconds);
}

bool SystemTrayIsAutoWaiting(CTaskInfo* task)
{
    if (!task)
        return ReportError(SRC_LOC, false);
    const CTWork_SystemTray* const work = FindTaskWork<CTWork_SystemTray>(task);
    return work && work->IsAutoWaiting();
}

// Looks at the task's flags only: a tray that is auto-hidden, or disabled through
// SystemTraySetEnabled, still counts as visible.
bool SystemTrayIsVisible(const CTaskInfo* task)
{
    return task && task->IsActive() && task->IsVisible();
}

// Acts on the texture shared by the trays, not on a copy for this one. A tray with no texture
// counts as success.
HRESULT SystemTraySuspendTextures(CTaskInfo* task)
{
    CTWork_SystemTray* work = nullptr;
    if (const HRESULT hr = GetTaskWorkAs(task, &work); FAILED(hr))
        return hr;
    // Released after this frame's draw, which still shows the tray.
    return work->Texture() ? work->Texture()->RequestTempRelease() : S_OK;
}

HRESULT SystemTrayResumeTextures(CTaskInfo* task)
{
    CTWork_SystemTray* work = nullptr;
    if (const HRESULT hr = GetTaskWorkAs(task, &work); FAILED(hr))
        return hr;
    return work->Texture() ? work->Texture()->EndTempRelease() : S_OK;
}
