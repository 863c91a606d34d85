#pragma once
// The adventure task: the child of the adventure part's entry task that owns
// the scenario task, the adventure's screen (message window, wait icon,
// system tray, adventure menu, the display objects' image buffer) and one
// owner slot for each kind of sub-task the script starts. Its move function
// is a chain of states.

#include <optional>
#include <string>
#include <utility>

#include "Common/AdvObject/AdvImageBuffer.h"
#include "Common/AdvObject/AdvObjectManager.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/EffectControl/ScreenEffect/ConcentratedLine.h"
#include "Common/EffectControl/ScreenEffect/Shake.h"
#include "Common/EffectControl/ScreenEffect/Smooth.h"
#include "Common/EffectControl/ScreenEffect/Vibrate.h"
#include "Common/Menu/Menu.h"
#include "Common/ScenarioControl/ScenarioTask.h"
#include "Common/SoundControl/SoundManager.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskWork.h"
#include "Common/WindowControl/WindowSkinInfo.h"
#include "Game/AdvPart/WedObjectState.h"
#include "Game/battlepart/BattleParam.h"

class CParamAccess3;
class CTaskInfo;
class IRWFile;

namespace AdvPart {

// Wait-icon modes: the skin's icon kinds, and hidden.
constexpr int WAIT_ICON_PUSH = 0;
constexpr int WAIT_ICON_LINE_BREAK = 1;
constexpr int WAIT_ICON_PAGE_END = 2;
constexpr int WAIT_ICON_AUTO = 3;
constexpr int WAIT_ICON_SKIP = 4;
constexpr int WAIT_ICON_FAST_FORWARD = 5;
constexpr int WAIT_ICON_VOICE = 6;
constexpr int WAIT_ICON_HIDDEN = 8;

// Wait kinds, set by the waiting commands.
constexpr DWORD WAIT_KIND_PLAIN = 0;
constexpr DWORD WAIT_KIND_VOICE = 1;
constexpr DWORD WAIT_KIND_NO_ICON = 2;
constexpr DWORD WAIT_KIND_LINE_BREAK = 3;
constexpr DWORD WAIT_KIND_PAGE_END = 4;

// The tray buttons a running command leaves usable.
constexpr DWORD ADV_TRAY_BUTTONS_BUSY = 3;

// Move and draw priorities of the adventure's tasks.
constexpr DWORD ADVENTURE_MV_PRIO = 100;
constexpr DWORD ADV_SCENARIO_MV_PRIO = 100;
constexpr DWORD ADV_WINDOW_MV_PRIO = 10;
constexpr DWORD ADV_WINDOW_DR_PRIO = 0x6002738;
constexpr DWORD ADV_WAIT_ICON_MV_PRIO = 20;
constexpr DWORD ADV_WAIT_ICON_DR_PRIO = 0x60027d8;
constexpr DWORD ADV_TRAY_MV_PRIO = 10110;
constexpr DWORD ADV_TRAY_DR_PRIO = 0x6002774;
constexpr DWORD ADV_FADE_DR_PRIO = 0xFFFFFFFF;
constexpr DWORD ADV_EFFECT_MV_PRIO = 10;

// Images of the display objects' buffer: the adventure, and a sub-adventure over the strategy map.
constexpr UINT ADV_IMAGE_COUNT = 6;
constexpr UINT ADV_SUB_IMAGE_COUNT = 2;
// The message window's default place.
constexpr POINT ADV_WINDOW_POSITION{100, 300};
constexpr char ADV_DEFAULT_SKIN[] = "Normal";
// The longest 3D scene or sub-animation name.
constexpr size_t ADV_3D_NAME_MAX = 260;

// A lasting screen effect as the adventure remembers it, to start it again after a load.
template <class Param>
struct RememberedEffect {
    bool active = false;
    DWORD drPrio = 0;
    Param param{};
};

struct Remembered3DObject {
    bool active = false;
    DWORD drPrio = 0;
    char scene[ADV_3D_NAME_MAX + 1] = {};
    bool visible = false;
    char subAnimation[ADV_3D_NAME_MAX + 1] = {};
    bool subAnimationLoop = false;
    WedObjectState state{};
};

// The owner slots of the sub-tasks that script commands start.
struct AdventureEffectSlots {
    CTaskInfo* vibration = nullptr;
    CTaskInfo* flash = nullptr;
    CTaskInfo* surprise = nullptr;
    CTaskInfo* shake = nullptr;
    CTaskInfo* focusLines = nullptr;
    CTaskInfo* smoothing = nullptr;
    CTaskInfo* transition = nullptr;
    CTaskInfo* fade = nullptr;
    CTaskInfo* choice = nullptr;
    CTaskInfo* effectAnimation = nullptr;
    CTaskInfo* object3D = nullptr;
    CTaskInfo* missionResult = nullptr;
};

class CTWork_Adventure : public ITaskWork {
public:
    CTWork_Adventure() = default;
    ~CTWork_Adventure() override;
    CTWork_Adventure(const CTWork_Adventure&) = delete;
    CTWork_Adventure& operator=(const CTWork_Adventure&) = delete;

    // Null without a slot file: a new game.
    HRESULT Setup(CTaskInfo* task, IRWFile* slotFile);

    // ---- screen ----
    HRESULT BuildScene();
    HRESULT CreateTray();
    HRESULT LoadMenu();
    HRESULT CreateWaitIconTask();
    HRESULT CreateMessageWindow();
    HRESULT CreateImageBuffer(UINT imageCount);
    void DestroyScene();
    // ---- the remembered 3D object ----
    // Creates the 3D scene object, hidden, and remembers it for a save.
    HRESULT Start3DObject(DWORD drPrio, LPCSTR scene);
    HRESULT Load3DMotion(LPCSTR name, bool loop);
    // Unloads the 3D object's sub-animation and forgets its name.
    void Clear3DMotion();
    void Delete3DObject();
    // Ends every sub-task the script started, forgets the lasting effects
    // and the 3D object, and deletes the display objects.
    void EndSubTasks();
    // Shows the text state's current line again, whole, in a shown window.
    HRESULT RestoreWindowText();
    // Whether the script's position is the message a restored page was saved at; asked once, by its first step.
    bool TakeRestoredPage();
    // The lasting effects and the 3D object from their remembered records.
    HRESULT RestartLastingEffects();
    HRESULT RedrawWindowText();
    // Around a screen that covers the adventure; the hard form is the staff roll's.
    HRESULT SuspendForScreen(bool hard);
    HRESULT ResumeFromScreen(bool hard);

    // ---- the message window and the wait icon ----
    HRESULT SelectWindow(int index);
    int GetCurrentWindowIndex() const { return m_currentWindow; }
    CTaskInfo* GetWindowTask(int index) const;
    CTaskInfo* GetCurrentWindowTask() const { return GetWindowTask(m_currentWindow); }
    HRESULT ShowWindow(bool animate);
    HRESULT HideWindow(bool animate);
    bool IsWindowInMotion() const;
    HRESULT FinishWindowMotion();
    HRESULT ClearWindowText(int index);
    HRESULT ResetWindowText();
    HRESULT SetFastTextStyle(bool on);
    HRESULT SetWaitKind(DWORD kind);
    HRESULT SetWaitIconForced(bool forced);
    HRESULT UpdateWaitIcon(bool autoMode, bool skipMode, bool fastForward);
    // The forced flag and wait kind, then the icon for the reader's modes and the held fast-forward.
    HRESULT SetWaitIconState(bool forced, DWORD kind);
    HRESULT SetWaitIcon(int window, int mode, bool show);
    HRESULT GetWaitIconPosition(POINT* position, CTaskInfo* window, const WaitIconSkin* icon) const;
    int GetCurrentTextLength() const;
    HRESULT StartAutoWait();
    HRESULT IsTrayCommandPending(bool* pending);

    // ---- the system menu and requests ----
    // True when the poll took over the frame; the waiting command then returns *result.
    bool PollSystemMenu(HRESULT* result, CTWork_Scenario* scenario, bool choiceWait, ScriptCommandHandler menuAfter,
                        ScriptCommandHandler menuAfter2);
    // True when the request was handled, its answer in *result.
    bool OnChildRequest(void* request, int* result);
    // The script leaves the adventure for the title.
    HRESULT RequestEnd();
    // The strategy main task's requests to its parent; none counts as handled.
    void OnStrategyRequest(const TaskRequest& request);
    // The popup of the adventure menu; the cursor starts on its first item when the setting asks.
    HRESULT OpenAdventureMenu(bool cursorToFirst, ScriptCommandHandler menuAfter, int parameter);
    // Hides the message window, the tray, the wait icon and the choice window, or
    // shows again those that were shown.
    HRESULT ShowWindows(bool show);
    CTaskInfo* PopupTask() const { return m_popupTask; }
    int ResultWord() const { return m_result; }
    bool AreWindowsHidden() const { return m_windowsHidden; }
    // ---- the part switches: each request installs the first state of its sequence ----
    HRESULT RequestSlgStart();
    HRESULT RequestSlgEnd();
    HRESULT RequestAdvResume();
    HRESULT RequestSceneReset();
    // Hands out the battle's parameter block, which the caller fills in this frame.
    HRESULT RequestBattle(BattleParam** param);
    const BattleParam& PendingBattle() const { return m_battle; }
    HRESULT RequestStatusInter(int characterId);
    HRESULT RequestPartyStatusInter();
    HRESULT RequestPermanentWillInter(int number);
    HRESULT ReleaseSlgMessageWait();

    // ---- the slot body ----
    HRESULT LoadState(IRWFile* file);
    HRESULT SaveState(IRWFile* file);
    HRESULT WriteAdvsBlock(IRWFile* file);
    // A wrong tag or CRC gives 0x80040205.
    HRESULT ReadAdvsBlock(IRWFile* file);

    // ---- state the states and the commands share ----
    CTaskInfo* Task() const { return m_task; }
    CTaskInfo* ScenarioTask() const { return m_scenarioTask; }
    CTaskInfo* TrayTask() const { return m_trayTask; }
    CTaskInfo* WaitIconTask() const { return m_waitIconTask; }
    AdventureEffectSlots& Effects() { return m_effects; }
    // The lasting effects as the screen-effect commands remember them.
    RememberedEffect<VibrateParam>& RememberedVibration() { return m_vibration; }
    RememberedEffect<ShakeParam>& RememberedShake() { return m_shake; }
    RememberedEffect<FocusLineParam>& RememberedFocusLines() { return m_focusLines; }
    RememberedEffect<SmoothParam>& RememberedSmoothing() { return m_smoothing; }
    const Remembered3DObject& Object3D() const { return m_object3D; }
    // The 3D object commands remember what they show.
    void Set3DObjectVisible(bool visible) { m_object3D.visible = visible; }
    int WaitIconMode() const { return m_waitIconMode; }
    int WaitIconWindow() const { return m_waitIconWindow; }
    DWORD WaitKind() const { return m_waitKind; }
    bool IsWaitIconForced() const { return m_waitIconForced; }
    bool IsSwitchPending() const { return m_switchPending; }
    void SetSwitchPending(bool pending) { m_switchPending = pending; }
    bool AreTexturesSuspended() const { return m_texturesSuspended; }
    bool IsHardSuspension() const { return m_hardSuspension; }
    bool IsStrategyActive() const { return m_strategyActive; }
    bool IsSubAdventureActive() const { return m_subAdventureActive; }
    BYTE StartMode() const { return m_startMode; }
    CTaskInfo* StrategyTask() const { return m_strategyTask; }
    bool IsStrategyReady() const { return m_strategyReady; }
    bool IsStartingIntoStrategy() const { return m_startingIntoStrategy; }
    bool IsStrategyWaitReleased() const { return m_strategyWaitReleased; }
    int InterludeKind() const { return m_interludeKind; }
    AdvObject::CImageBuffer& Images() { return m_imageBuffer; }
    AdvObject::CManager& SavedObjects() { return m_savedObjects; }
    AdvSound::CSndManager& SavedSounds() { return m_savedSounds; }
    CVTexture* MenuTexture() const { return m_menuTexture; }
    CSTexture& MenuPicture() { return m_menuPicture; }
    void SetScenarioPaused(bool paused) const;

private:
    // The states of the system menu's sequences.
    friend struct SystemMenuSteps;
    // The steps of the part switches' states.
    friend struct PartSwitchSteps;

    HRESULT GetScreenAnchor(POINT* anchor, DWORD code) const;
    HRESULT GetWindowAnchor(POINT* anchor, CTaskInfo* window, DWORD code) const;
    HRESULT GetTextEndAnchor(POINT* anchor, CTaskInfo* window, DWORD code) const;

    CTaskInfo* m_task = nullptr;
    CTaskInfo* m_scenarioTask = nullptr;
    CTaskInfo* m_trayTask = nullptr;
    CTaskInfo* m_popupTask = nullptr;
    CTaskInfo* m_strategyTask = nullptr;
    AdvObject::CImageBuffer m_imageBuffer;
    CTaskInfo* m_windowTask = nullptr;
    int m_currentWindow = -1;
    CTaskInfo* m_waitIconTask = nullptr;
    int m_waitIconWindow = -1;
    int m_waitIconMode = WAIT_ICON_HIDDEN;
    DWORD m_waitKind = WAIT_KIND_PLAIN;
    bool m_texturesSuspended = false;
    bool m_hardSuspension = false;
    ScriptCommandHandler m_menuAfter = nullptr;
    int m_menuAfterParam = 0;
    int m_result = 0;
    GsMenu::CMenu m_menu;
    CVTexture* m_menuTexture = nullptr;
    CSTexture m_menuPicture;
    bool m_startingIntoStrategy = false;
    bool m_secondaryInput = false;
    // The secondary input mark as the screens and dialogs take it, written back by a query.
    BYTE m_inputMark = 0;
    bool m_switchPending = false;
    bool m_waitIconForced = false;
    bool m_strategyActive = false;
    bool m_subAdventureActive = false;
    bool m_strategyWaitReleased = false;
    std::string m_jumpScenario;
    std::string m_jumpLabel;
    bool m_strategyReady = false;
    AdvObject::CManager m_savedObjects;
    AdvSound::CSndManager m_savedSounds;
    // The scenario and position of the message whose text a restored page already holds.
    std::optional<std::pair<std::string, DWORD>> m_restoredPage;
    bool m_windowsHidden = false;
    bool m_windowWasVisible = false;
    bool m_trayWasVisible = false;
    bool m_waitIconWasVisible = false;
    bool m_choiceWasVisible = false;
    int m_interludeKind = 0;
    int m_interludeParam = 0;
    BattleParam m_battle{};
    DWORD m_autoSaveEntry = 0;
    BYTE m_startMode = 0;
    AdventureEffectSlots m_effects;
    RememberedEffect<VibrateParam> m_vibration;
    RememberedEffect<ShakeParam> m_shake;
    RememberedEffect<FocusLineParam> m_focusLines;
    RememberedEffect<SmoothParam> m_smoothing;
    Remembered3DObject m_object3D;
};

// The states of the start sequence and the running state.
int* PrepareFrontState(int* result, CTaskInfo* task);
int* TransferSoundState(int* result, CTaskInfo* task);
int* RebuildSceneState(int* result, CTaskInfo* task);
int* ResumeEffectsState(int* result, CTaskInfo* task);
int* WaitFadeInState(int* result, CTaskInfo* task);
int* RunningState(int* result, CTaskInfo* task);
// A loaded game that goes straight back to the strategy map.
int* StartInStrategyState(int* result, CTaskInfo* task);
// The switches to and from the strategy part, the battles and the character screens.
int* HideForStrategyState(int* result, CTaskInfo* task);
int* CreateStrategyState(int* result, CTaskInfo* task);
int* WaitStrategyLoadState(int* result, CTaskInfo* task);
int* WaitSubAdventureRequestState(int* result, CTaskInfo* task);
int* ResumeFromLoadInStrategyState(int* result, CTaskInfo* task);
int* EndStrategyState(int* result, CTaskInfo* task);
int* RebuildAfterStrategyState(int* result, CTaskInfo* task);
int* BeginSubAdventureState(int* result, CTaskInfo* task);
int* BuildSubAdventureState(int* result, CTaskInfo* task);
int* EndSubAdventureState(int* result, CTaskInfo* task);
int* BackToStrategyState(int* result, CTaskInfo* task);
int* JumpFromStrategyState(int* result, CTaskInfo* task);
int* StartBattleState(int* result, CTaskInfo* task);
int* RebuildAfterBattleState(int* result, CTaskInfo* task);
int* ResumeAfterBattleState(int* result, CTaskInfo* task);
int* FadeOutForStatusState(int* result, CTaskInfo* task);
int* OpenStatusState(int* result, CTaskInfo* task);
int* FadeInAfterStatusState(int* result, CTaskInfo* task);
int* ResumeAfterStatusState(int* result, CTaskInfo* task);

}  // namespace AdvPart

// What every adventure command handler reaches from its scenario task.
struct AdventureWorkSet {
    CTWork_Scenario* scenario;
    CParamAccess3* params;
    AdvPart::CTWork_Adventure* adventure;
};

// Creates the adventure task under the parent and sets it up; the slot file is null for a new game.
HRESULT TMakeAdventure(CTaskInfo** slot, CTaskInfo* parent, DWORD mvPrio, IRWFile* slotFile);
HRESULT GetAdventureWork(CTaskInfo* scenarioTask, AdventureWorkSet* set);
// The verified work of the adventure task.
HRESULT GetAdventureWorkOfTask(CTaskInfo* task, AdvPart::CTWork_Adventure** work);
int AdventureNotify(CTaskInfo* task, UINT message, LPARAM parameter);
// The skin "Normal" for the window, placed at its default place and size.
HRESULT SetDefaultWindowSkin(CTaskInfo* window);
