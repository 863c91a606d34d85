#pragma once
// The system button tray in the lower right corner of the adventure screen:
// eight buttons (auto, skip, history, save, load, settings, hide window, pin)
// whose clicks and keys become one command code a frame. Every command is
// offered to the parent task first (notification 13); the tray fades itself
// in and out under auto-hide and counts down the auto mode's page wait.

#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/TaskSystem/TaskWork.h"
#include "Common/UserInterface/UIFItem.h"
#include "Common/WindowControl/PolyWindow.h"
#include "Platform/Win32Types.h"

class CTaskInfo;
class CVTexture;

namespace GsUIF {
class CControl;
}  // namespace GsUIF

// Command codes of a poll.
constexpr DWORD TRAY_NOTHING = 0;
constexpr DWORD TRAY_TAKEN = 1;
constexpr DWORD TRAY_AUTO = 4;
constexpr DWORD TRAY_SKIP = 5;
constexpr DWORD TRAY_HIDE_WINDOW = 6;
constexpr DWORD TRAY_PIN = 8;
constexpr DWORD TRAY_SAVE_KEY = 9;
constexpr DWORD TRAY_SAVE_MOUSE = 10;
constexpr DWORD TRAY_LOAD_KEY = 11;
constexpr DWORD TRAY_LOAD_MOUSE = 12;
constexpr DWORD TRAY_HISTORY_KEY = 13;
constexpr DWORD TRAY_HISTORY_MOUSE = 14;
constexpr DWORD TRAY_MENU = 15;
constexpr DWORD TRAY_RIGHT_RELEASED = 16;
constexpr DWORD TRAY_SETTINGS_KEY = 17;
constexpr DWORD TRAY_SETTINGS_MOUSE = 18;
constexpr DWORD TRAY_AUTO_TICK = 19;      // only told to the parent
constexpr DWORD TRAY_NAVIGATION = 20;     // asks the parent for an item outside the tray
constexpr DWORD TRAY_OUTSIDE_COMMAND = 21;  // made outside the tray

constexpr UINT TRAY_BUTTON_COUNT = 8;
constexpr DWORD TRAY_ALL_BUTTONS = 0x1FF;
constexpr DWORD TRAY_ALLOW_SAVE = 0x1;
constexpr DWORD TRAY_ALLOW_LOAD = 0x2;

// The record of notification 13 to the parent. For TRAY_NAVIGATION `input` holds
// the direction as a select action (0x8, 0x10, 0x20, 0x40) and the parent may put
// the item to go to in `item`.
struct SystemTrayRequest {
    CTaskInfo* task;
    DWORD code;
    DWORD input;
    GsUIF::CItem* item;
};

struct SystemTrayParams {
    DWORD mvPrio;
    DWORD drPrio;
    GsUIF::CControl* control;
    WORD rootItemId;
    DWORD saveLoadAllowed;  // TRAY_ALLOW_SAVE, TRAY_ALLOW_LOAD
};

// "SystemTray.4ag" of "Wnd.arc", shared by every tray.
HRESULT LoadSystemTrayTexture();
void ReleaseSystemTrayTexture();

HRESULT CreateSystemTray(CTaskInfo** slot, CTaskInfo* parent, const SystemTrayParams* params);
// The frame's command; a second poll in a frame gives 1 for a command, 0 for none.
// Without `callerHandlesAdvance` an advance input ends the skip or auto mode when
// the settings say a click does.
HRESULT SystemTrayPoll(CTaskInfo* task, DWORD* command, bool callerHandlesAdvance);
// 1 (with a warning) for a null task.
HRESULT SystemTraySetEnabled(CTaskInfo* task, bool enabled);
void SystemTraySetButtonMask(CTaskInfo* task, DWORD mask);
void SystemTraySetSkipEnabled(CTaskInfo* task, bool enabled);
// The first usable button in cursor order, or the last one without `fromStart`.
GsUIF::CItem* SystemTrayFindUsableButton(CTaskInfo* task, bool fromStart);
void SystemTraySetAutoWait(CTaskInfo* task, DWORD milliseconds);
bool SystemTrayIsAutoWaiting(CTaskInfo* task);
bool SystemTrayIsVisible(const CTaskInfo* task);
HRESULT SystemTraySuspendTextures(CTaskInfo* task);
HRESULT SystemTrayResumeTextures(CTaskInfo* task);

class CTWork_SystemTray : public ITaskWork {
public:
    // Visual state of a button: bits 0-1 normal, hover, pressed; bit 2 on.
    static constexpr BYTE VISUAL_NORMAL = 0;
    static constexpr BYTE VISUAL_HOVER = 1;
    static constexpr BYTE VISUAL_PRESSED = 2;
    static constexpr BYTE VISUAL_ON = 4;

    CTWork_SystemTray() = default;
    ~CTWork_SystemTray() override;
    CTWork_SystemTray(const CTWork_SystemTray&) = delete;
    CTWork_SystemTray& operator=(const CTWork_SystemTray&) = delete;

    HRESULT Start(CTaskInfo* task, const SystemTrayParams& params);
    void SetOrigin(LONG x, LONG y);

    HRESULT Poll(DWORD* command, bool callerHandlesAdvance);
    HRESULT Move();
    void Draw();
    // The task's active or visible flag changed.
    void ApplyRootVisibility();

    void SetEnabled(bool enabled);
    void SetButtonMask(DWORD mask);
    void SetSkipEnabled(bool enabled);
    GsUIF::CItem* FindUsableButton(bool fromStart) const;
    void SetAutoWait(DWORD milliseconds) { m_autoWait = milliseconds; }
    bool IsAutoWaiting() const { return m_autoWait != 0; }
    CVTexture* Texture() const { return m_texture; }

    DWORD OnEvent(GsUIF::CItem* item, UINT event, void* parameter);

    GsUIF::CItem* RootItem() const { return m_root; }
    GsUIF::CItem* Button(UINT id) const;
    BYTE VisualState(UINT id) const { return m_buttons[id].visual; }
    UINT Fade() const { return m_fade; }
    UINT VisibilityState() const { return m_visibility; }

private:
    struct ButtonRecord {
        GsUIF::CItem* item;
        BYTE visual;
    };

    void Cleanup();
    HRESULT CreateItems(WORD rootItemId);
    bool IsUsable(UINT id) const;
    void UpdateButtonStyles();
    bool IsRootInert() const;
    bool PointerInHotRect() const;
    bool PointerInTray() const;
    HRESULT AskParent(DWORD code, DWORD* command);
    HRESULT ComputeCommand(DWORD elapsed, bool pointerCheck, DWORD* command);
    HRESULT CommandOfFrame(DWORD* command);
    void RunVisibility(DWORD elapsed);
    void OnNotify(const GsUIF::ItemNotifyInfo& notify);

    CTaskInfo* m_task = nullptr;
    POINT m_origin{};
    ButtonRecord m_buttons[TRAY_BUTTON_COUNT]{};
    GsUIF::CControl* m_control = nullptr;
    GsUIF::CItem* m_root = nullptr;
    int m_focused = -1;
    int m_activated = -1;
    BYTE m_activatedByMouse = 0;
    DWORD m_command = TRAY_NOTHING;
    bool m_commandComputed = false;
    DWORD m_usable = TRAY_ALL_BUTTONS;
    UINT m_visibility = 0;
    DWORD m_duration = 0;
    DWORD m_elapsed = 0;
    UINT m_progress = 0;
    UINT m_fade = 255;
    DWORD m_autoWait = 0;
    BYTE m_enabled = 0;
    DWORD m_allowed = 0;
    CVTexture* m_texture = nullptr;
    CPolyWindow m_background;
    CPolyWindow m_overlay;
    CGsSprite m_sprites;
};
