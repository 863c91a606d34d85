#pragma once
// The strategy main task: the map screen that owns the scene, the camera, the
// cursor and the map's sound effects, and drives the map as a chain of steps.
// Every other map display is a child task kept in SlgTaskTable.

#include "Common/TaskSystem/TaskInfo.h"
#include "Game/PartyInfoWnd/PartyInfoWndRes.h"
#include "Game/Construction/ConstructionWnd.h"
#include "Game/Construction/ConstructionWndRes.h"
#include "Game/Training/TrainingWnd.h"
#include "Game/Training/TrainingWndRes.h"
#include "Game/sazamiutility/Interpolator.h"
#include "Game/scrpart/EnergyJump.h"
#include "Game/scrpart/ExclScreenCall.h"
#include "Game/slgpart/SLGCommonWork.h"
#include "Game/slgpart/SLGITGaugeUnit.h"
#include "Game/slgpart/SLGScene.h"
#include "Game/slgpart/SlgMouse.h"
#include "Game/slgpart/slgctrl/SLGUnit.h"
#include "Lib/dx/OVStatic.h"
#include "Lib/app/Report.h"

class CSLGPlace;

// The strategy main task's requests to its parent: a TaskRequest of one of these kinds.
constexpr DWORD SLG_REQUEST_LOAD = 0;            // argument: the chosen slot as the pointer's value, or -1 for none
constexpr DWORD SLG_REQUEST_TITLE = 1;           // argument: none
constexpr DWORD SLG_REQUEST_SUB_ADVENTURE = 2;   // argument: a SlgSubAdventureRequest, or null

// The children's requests the screen answers beside those their own headers name.
constexpr DWORD SLG_REQUEST_ARTIFACT_NOT_READY = 4100;
constexpr DWORD SLG_REQUEST_PLACE_MARKERS_NOT_READY = 4102;
constexpr DWORD SLG_REQUEST_ESO_CAMERA_CLEAR = 4103;

struct SlgSubAdventureRequest {
    const char* label;     // or null
    const char* scenario;  // or null
};

struct SlgMainParam {
    CTaskInfo* parent;
    CTaskInfo** slot;
    // Set while the script runs an event for the screen.
    DWORD mode;
};

constexpr int SLG_MAP_SE_LISTS = 12;
constexpr int SLG_MAP_SE_VOICES = 3;
constexpr DWORD SLG_SE_POINT = 8;
// 16.16: a tick count 0..59 times this, shifted down 16, is the gauge fraction 0..255.
constexpr DWORD SLG_IT_FRACTION_FACTOR = 279620;
constexpr int SLG_HIDDEN_CHILDREN = 17;

// The scene's camera limits, bloom and clear colour.
struct SlgCameraLimits {
    float maxPitch;
    float minPitch;
    float minDistance;
    float maxDistance;
    DWORD bloom;
    DWORD bloomValues[3];
    D3DCOLOR clearColour;
};

// The dialog style of every query the map asks.
constexpr DWORD SLG_QUERY_STYLE = 769;

class CWork_SlgMain : public CWork_SlgCommonPlace, public CWork_SlgMouse {
public:
    CWork_SlgMain();
    ~CWork_SlgMain() override;

    void SetDeferredSteps(TaskFunction first, TaskFunction second);
    // The first, the second moved up in its place.
    TaskFunction PopDeferredStep();
    void SetScreenReturn(TaskFunction step, DWORD value);
    TaskFunction PopScreenReturn();

    // The gauge fraction 0..255 of the ticks gathered toward the next IT step.
    DWORD GaugeFraction() const { return (tickAccumulator * itFractionFactor) >> 16; }

    // The query dialog in its slot under the main task, its answer into dialogAnswer; E_FAIL without the task.
    HRESULT MakeDialog(BYTE flag, LPCSTR text, LPCSTR yes, LPCSTR no, DWORD style);

    // Camera (SLGMainCamera.cpp). Null arguments keep the stored values.
    HRESULT SetCameraPos(const D3DXVECTOR3* lookAt, const float* angles, const float* distance);
    HRESULT InitCameraCounter(CSLGPlace* place, DWORD milliseconds, BOOL finish);
    HRESULT GetCameraCounterProcess(D3DXVECTOR3* point) const;
    HRESULT CalcPlaceWorldToScreen();
    HRESULT CalcStationingUnitToScreen();
    // Scene textures and the common list (SLGMainSetup.cpp); 0 while a list still loads.
    HRESULT UpdateTexture();
    HRESULT UpdateCommonTexture();

    const DWORD itFractionFactor = SLG_IT_FRACTION_FACTOR;
    DWORD tickAccumulator = 0;
    DWORD dueSteps = 0;
    CSLGScene scene;
    int lookAtLock = -1;
    int positionLock = -1;
    BOOL cameraChanged = FALSE;
    SceneInterpolator lookAtCounters[3]{};
    CSLGPlace* cameraTargetPlace = nullptr;
    DWORD hiddenChildren = 0;
    BOOL placeDrawReady = FALSE;
    BOOL artifactDrawReady = FALSE;
    float cursorX = 0.0f;
    float cursorY = 0.0f;
    BOOL cursorValid = FALSE;
    BOOL cursorWarpPending = FALSE;
    DWORD cursorWarpDeadline = 0;
    int loadedSeLists = 0;
    COVlist seLists[SLG_MAP_SE_LISTS];
    BOOL eventRunning = FALSE;
    TaskFunction deferredSteps[2] = {};
    TaskFunction screenReturn = nullptr;
    DWORD screenReturnValue = 0;
    int menuResult = -1;
    int menuValue = 0;
    SlgCameraLimits limits{75.0f, 40.0f, 600.0f, 1500.0f, 0, {4, 0, 0}, 0xFF000000};
    CTrainingWndRes trainingRes;
    CConstructionWndRes constructionRes;
    CPartyInfoWndRes unitWindowRes;
    // The tutorial the next run shows, from 1.
    int tutorialIndex = 0;
    BOOL unitWindowDetail = FALSE;
    DWORD screenReleaseState = 0;
    BOOL released = FALSE;
    CExclScreenCall screenRequest;
    CExclScreenCall windowScreenRequest;
    CSLGUnit unitBackups[6];
    // Number of the party chosen in the battle unit window, 0 for none.
    int battleChoice = 0;
    BYTE battleStarted = 0;
    CEnergyJumpPlaceList energyJumpList;
    // The training window trained someone.
    BYTE trained = 0;
    // The building the construction window chose; no architect when none was.
    ConstructionWndResult constructionResult{};
    BYTE systemScreenOpen = 0;
    // 1 when the last query was answered yes (the query dialog writes a word).
    DWORD dialogAnswer = 0;
    BYTE dialogFlag = 0;
    // The acting unit took the acting place in this action: the after-move events see the occupation.
    BOOL occupiedInAction = FALSE;
    // The place and unit the cursor picked last.
    CSLGPlace* selectedPlace = nullptr;
    CSLGUnit* unitOnMouse = nullptr;
    // An effect animation moves the camera.
    BOOL esoCamera = FALSE;
    // Where a display the script started returns: the message wait it was started from.
    TaskFunction messageWaitStep = nullptr;
    // 0 closed, 1 with the detailed unit window, 2 with the plain one.
    int unitMenuMode = 0;
    // The gauge state is the selection's mode: 0 a unit chosen, 1 the system menu, 2 the map decided,
    // 3 the cursor left the gauge.
    SLGGaugeSelection gaugeSelection{SLG_GAUGE_SELECTION_CLEARED, 0, {}, nullptr};
    // Plain frame time of the enemy's pause before its move.
    LONG enemyPauseMs = 0;
};

// Creates the strategy main task under the parent when the slot holds none, else takes the one there again.
HRESULT TMakeSlgMain(const SlgMainParam* param);
HRESULT GetSlgMainWork(CTaskInfo* task, CWork_SlgMain** work);
// Validates the strategy model before the screen starts; warnings mend what can be mended.
HRESULT CheckErr();

// Reports a failure of the screen: unless quiet, also as an error with hr recorded as the fatal exit error.
HRESULT SlgMainReport(const SourceLocation& where, BOOL quiet, HRESULT hr, LPCSTR format, ...)
    __attribute__((format(printf, 4, 5)));
// Reports the failure and answers the fatal code.
int* SlgMainFail(int* result, const SourceLocation& where, HRESULT hr, LPCSTR message);

// The request record goes to the parent's notify function; its answer is returned.
int SLGMainRequestParent(CTaskInfo* task, DWORD kind, void* argument);
int SlgMainNotify(CTaskInfo* task, UINT type, LPARAM data);
// Shows the task with exactly the children it hid, or hides it with every shown child.
HRESULT SLGMainSetVisible(CTaskInfo* task, BOOL visible);

HRESULT TCtrlChild_StartLoadWait(CTaskInfo* task);
HRESULT TCtrlChild_ReleaseMessageWait(CTaskInfo* task);
// The screen waits until the adventure or a child moves it on.
HRESULT TCtrlChild_StopSlgMain(CTaskInfo* task);
// The adventure's screens: the value kept as the screen release state and the textures released, in the ordered way
// (the map stays shown) when asked; E_FAIL without the task.
HRESULT TCtrlChild_SurrenderRelease(CTaskInfo* task, int value, int ordered);
// The release state cleared and the textures and the shown children back; E_FAIL without the task.
HRESULT TCtrlChild_SurrenderRestore(CTaskInfo* task);
// Asks the adventure to load the slot; E_FAIL without the main task.
HRESULT mcrSLGSaveDataLoad(CTaskInfo* task, DWORD slot);

// Steps.
int* TMvSlgMain_Setup(int* result, CTaskInfo* task);
int* TMvSlgMain_LoadWait(int* result, CTaskInfo* task);
int* TMvSlgMain_LoadWaitWindows(int* result, CTaskInfo* task);
int* TMvSlgMain_LoadWaitCommon(int* result, CTaskInfo* task);
int* TMvSlgMain_WaitWaitDisplay(int* result, CTaskInfo* task);
int* TMvSlgMain_LoadScene(int* result, CTaskInfo* task);
int* TMvSlgMain_CreateDrawTasks(int* result, CTaskInfo* task);
int* TMvSlgMain_CreateBloom(int* result, CTaskInfo* task);
int* TMvSlgMain_WaitDrawReady(int* result, CTaskInfo* task);
int* TMvSlgMain_FirstView(int* result, CTaskInfo* task);
int* TMvSlgMain_OpenMap(int* result, CTaskInfo* task);
int* TMvSlgMain_ResumeEso(int* result, CTaskInfo* task);
int* TMvSlgMain_FilterWait(int* result, CTaskInfo* task);
int* TMvSlgMain_DrawMap(int* result, CTaskInfo* task);
int* TMvSlgMain_Release(int* result, CTaskInfo* task);
int* TMvSlgMain_CameraMove(int* result, CTaskInfo* task);
bool TMvSlgMain_DeviceLost(CTaskInfo* task);
bool TMvSlgMain_DeviceReset(CTaskInfo* task);

// Player control and movement.
int* TMvSlgMain_PlayerControl(int* result, CTaskInfo* task);
int* TMvSlgMain_GaugeControl(int* result, CTaskInfo* task);
int* TMvSlgMain_GaugeSelect(int* result, CTaskInfo* task);
int* TMvSlgMain_GaugeResult(int* result, CTaskInfo* task);
int* TMvSlgMain_ShowCommand(int* result, CTaskInfo* task);
int* TMvSlgMain_PlaceCommandMenu(int* result, CTaskInfo* task);
int* TMvSlgMain_WaitMenuResult(int* result, CTaskInfo* task);
int* TMvSlgMain_PlaceCommandResult(int* result, CTaskInfo* task);
int* TMvSlgMain_UnitShowCommand(int* result, CTaskInfo* task);
int* TMvSlgMain_UnitShowWait(int* result, CTaskInfo* task);
int* TMvSlgMain_UnitShowResult(int* result, CTaskInfo* task);
int* TMvSlgMain_BackToCommand(int* result, CTaskInfo* task);
int* TMvSlgMain_UnitCommandStart(int* result, CTaskInfo* task);
int* TMvSlgMain_UnitCommandMenu(int* result, CTaskInfo* task);
int* TMvSlgMain_UnitCommandWait(int* result, CTaskInfo* task);
int* TMvSlgMain_UnitCommandResult(int* result, CTaskInfo* task);
int* TMvSlgMain_QuickMove(int* result, CTaskInfo* task);
int* TMvSlgMain_ChooseNextPlace(int* result, CTaskInfo* task);
int* TMvSlgMain_ChooseNextPlaceWait(int* result, CTaskInfo* task);
int* TMvSlgMain_NextPlaceDecided(int* result, CTaskInfo* task);
int* TMvSlgMain_AutoMoveReserved(int* result, CTaskInfo* task);
int* TMvSlgMain_AutoMoveTarget(int* result, CTaskInfo* task);
int* TMvSlgMain_Stay(int* result, CTaskInfo* task);
int* TMvSlgMain_MoveStart(int* result, CTaskInfo* task);
int* TMvSlgMain_EnemyMovePause(int* result, CTaskInfo* task);
int* TMvSlgMain_MoveDisplay(int* result, CTaskInfo* task);
int* TMvSlgMain_AfterMove(int* result, CTaskInfo* task);
int* TMvSlgMain_ArrivalDecision(int* result, CTaskInfo* task);
int* TMvSlgMain_Arrive(int* result, CTaskInfo* task);
int* TMvSlgMain_ArriveDone(int* result, CTaskInfo* task);
int* TMvSlgMain_EnergyJumpStart(int* result, CTaskInfo* task);
int* TMvSlgMain_EnergyJumpVanish(int* result, CTaskInfo* task);
int* TMvSlgMain_EnergyJumpTravel(int* result, CTaskInfo* task);
int* TMvSlgMain_EnergyJumpAppear(int* result, CTaskInfo* task);
int* TMvSlgMain_EnergyJumpLanded(int* result, CTaskInfo* task);
HRESULT SLGElaceInfoPanels(CWork_SlgMain* work, BOOL unitToo, BOOL compassToo);
HRESULT SLGRecoverInfoPanels(CTaskInfo* task, CWork_SlgMain* work, BOOL statePanel, BOOL ipGauge);
HRESULT PlayerUnitMoveInitCommon(CTaskInfo* task, CWork_SlgMain* work);
// The unit window and its information drawing for the unit under the cursor; none closes both.
HRESULT DrawUnitInfoWnd(CTaskInfo* task, CWork_SlgMain* work, CSLGUnit* unit);
// Nonzero while the unit window is in a state that blocks the menu.
int SlgUnitWindowBusy();
// 1 without the window.
HRESULT UnitInfoWnd_InputEnable(BOOL on);
// 1 when the window's wait has ended (then ended and its input on), else 0; E_INVALIDARG without it.
HRESULT SlgUnitWindowWaitEnd();
// The acting place becomes the place (none: the acting unit's own) and the move starts; 0 or E_FAIL.
HRESULT mcrSetNextPlace(CSLGPlace* place, CTaskInfo* task);
// One place along the route toward the destination; the unit's own place reopens the choice.
HRESULT mctPlayerUnitAutoMove(CSLGPlace* destination, CTaskInfo* task, CSLGUnit* unit, CSLGPlace* from);
// Each character loses 5 % of its maximum HP, a living one keeping at least 1.
void SlgRouteDamage(CSLGUnit* unit);

// The script's displays: the entries that start one accept only the message wait.
bool SlgInMessageWait(const CTaskInfo& task, const CWork_SlgMain& work);
int* TMvSlgMain_InfoWait(int* result, CTaskInfo* task);
int* TMvSlgMain_EsoFadeOut(int* result, CTaskInfo* task);
int* TMvSlgMain_EsoCamera(int* result, CTaskInfo* task);
int* TMvSlgMain_EsoStart(int* result, CTaskInfo* task);
int* TMvSlgMain_EsoWait(int* result, CTaskInfo* task);
int* TMvSlgMain_EsoRestore(int* result, CTaskInfo* task);
int* TMvSlgMain_EsoEnd(int* result, CTaskInfo* task);

// Screens, windows and the system menu reached from the commands.
int* TMvSlgMain_SystemMenu(int* result, CTaskInfo* task);
int* TMvSlgMain_Construction(int* result, CTaskInfo* task);
int* TMvSlgMain_ConstructionWait(int* result, CTaskInfo* task);
int* TMvSlgMain_Training(int* result, CTaskInfo* task);
int* TMvSlgMain_TrainingWait(int* result, CTaskInfo* task);
// The training window's result record applied to the characters and the mana stock; answers 1.
int SlgTrainingResult(CWork_SlgMain& work, const TrainingWndResult& record);
int* TMvSlgMain_EnergyJump(int* result, CTaskInfo* task);
int* TMvSlgMain_EnergyJumpWait(int* result, CTaskInfo* task);
int* TMvSlgMain_EnergyJumpQuery(int* result, CTaskInfo* task);
int* TMvSlgMain_EnergyJumpAnswer(int* result, CTaskInfo* task);
int* TMvSlgMain_PartyEdit(int* result, CTaskInfo* task);
int* TMvSlgMain_AfterPartyEdit(int* result, CTaskInfo* task);
// The number of a's characters found in b; 1 when that is every member of the larger unit and above 0.
int SlgSameMembers(const CSLGUnit* a, const CSLGUnit* b, int* count);
// The player units around the party edit screen.
namespace PCWork_SlgMain {
// Each unit copied to its backup, then its IP spread over its characters.
void BackupUnitInfo(CWork_SlgMain* work);
// The IP settled from the backups by how each unit's members changed.
HRESULT ResetUnitInfo(CWork_SlgMain* work);
}  // namespace PCWork_SlgMain
int* TMvSlgMain_ActingUnitScreen(int* result, CTaskInfo* task);
int* TMvSlgMain_AfterActingUnitScreen(int* result, CTaskInfo* task);
int* TMvSlgMain_AfterUnitScreen(int* result, CTaskInfo* task);
int* TMvSlgMain_AfterCommandScreen(int* result, CTaskInfo* task);
// The unit window's request to the map: a character screen taken over (1), or whether a cancel is refused.
int SlgWindowRequest(CWork_SlgMain& work, TaskRequest& request);
// While a character screen runs: the map's textures handed over, then taken back at the screen's next signal.
int* TMvSlgMain_ScreenRelease(int* result, CTaskInfo* task);
int* TMvSlgMain_ScreenRestore(int* result, CTaskInfo* task);
// The map shaded with growing squares while a character screen opens over it.
HRESULT SlgShadeForScreen();
// The status screen of the unit's characters, or without one of the unit window's request; the return step
// runs when the screen has ended.
HRESULT MakeScreenParam_UnitInfo(CTaskInfo* task, CWork_SlgMain* work, TaskFunction returnStep, CSLGUnit* unit);
// Battle entry and return.
int* TMvSlgMain_BattleUnitWindow(int* result, CTaskInfo* task);
int* TMvSlgMain_BattleChoice(int* result, CTaskInfo* task);
int* TMvSlgMain_BattleWindowReturn(int* result, CTaskInfo* task);
int* TMvSlgMain_BattleWindowWait(int* result, CTaskInfo* task);
int* TMvSlgMain_BattleDeclined(int* result, CTaskInfo* task);
int* TMvSlgMain_Retreat(int* result, CTaskInfo* task);
int* TMvSlgMain_BattleEntry(int* result, CTaskInfo* task);
int* TMvSlgMain_BattleEntryEnd(int* result, CTaskInfo* task);
int* TMvSlgMain_BattleEntryWait(int* result, CTaskInfo* task);
int* TMvSlgMain_BattleStart(int* result, CTaskInfo* task);
int* TMvSlgMain_BattleDrawStart(int* result, CTaskInfo* task);
int* TMvSlgMain_BattleWait(int* result, CTaskInfo* task);
int* TMvSlgMain_BattleReturn(int* result, CTaskInfo* task);
int* TMvSlgMain_AfterBattle(int* result, CTaskInfo* task);
int* TMvSlgMain_BattleUnitDelete(int* result, CTaskInfo* task);
int* TMvSlgMain_PlayerUnitsDefeated(int* result, CTaskInfo* task);
int* TMvSlgMain_PlayerUnitsDisband(int* result, CTaskInfo* task);
// 1 when no battle is needed (the opponent is stored), 0 when the window is open.
HRESULT DrawBattleUnitInfoWnd(CTaskInfo* task, CWork_SlgMain* work, CSLGPlace* place);
// Settles one unit after a battle; deleted is 1 when the unit left the map.
HRESULT mcrBattleUnitDelete(CSLGUnit* unit, int* deleted);
HRESULT SlgDestroyBattleEnemy(CWork_SlgMain* work);

// Coming back from a window or screen: the map faded in, then the stored screen return.
// The step stored as the screen return, then the return flow at once.
int* SlgReturnToMap(int* result, CTaskInfo* task, CWork_SlgMain& work, TaskFunction step);
int* TMvSlgMain_ReturnFromScreen(int* result, CTaskInfo* task);
int* TMvSlgMain_WaitFilter(int* result, CTaskInfo* task);
int* TMvSlgMain_ScreenReturn(int* result, CTaskInfo* task);

// The status screen of the unit at once; it returns to the unit show command.
HRESULT mcrGoScreenUnitInfo(CTaskInfo* task, CSLGUnit* unit);

// One loading step of the common resources: 1 while something is pending, 0 when all is done.
HRESULT LoadResourceWaitCommon(CWork_SlgMain& work);
// The next sound-effect list; without sound every list counts as loaded.
HRESULT LoadSE(CWork_SlgMain& work);
// E_FAIL (ignored by the callers) when the list cannot sound.
HRESULT SlgPlaySE(CWork_SlgMain& work, DWORD index);
void SlgStopSE(CWork_SlgMain& work, DWORD index);
void SlgReleaseMapResources(CWork_SlgMain& work);

// The current map music (0 for none): 0 or less stops all music, a number already playing is left alone, another is
// started and every other stopped.
HRESULT SLGChangeBGM(int music);

// Time, acting units and events.
int* TMvSlgMain_StartEvents(int* result, CTaskInfo* task);
int* TMvSlgMain_TimeProgress(int* result, CTaskInfo* task);
int* TMvSlgMain_ResumeMap(int* result, CTaskInfo* task);
int* TMvSlgMain_SelectActingUnit(int* result, CTaskInfo* task);
int* TMvSlgMain_ActingUnitReady(int* result, CTaskInfo* task);
int* TMvSlgMain_AfterAction(int* result, CTaskInfo* task);
int* TMvSlgMain_EndAction(int* result, CTaskInfo* task);
int* TMvSlgMain_RunEvent(int* result, CTaskInfo* task);
int* TMvSlgMain_MessageWait(int* result, CTaskInfo* task);
int* TMvSlgMain_EventEnd(int* result, CTaskInfo* task);
int* TMvSlgMain_RunTutorial(int* result, CTaskInfo* task);
int* TMvSlgMain_TutorialEnd(int* result, CTaskInfo* task);
// The frame's scaled milliseconds into the tick accumulator and the IT steps due; `next` is the step the first
// step that needs a display asks for, else null.
HRESULT SlgAdvanceTime(CWork_SlgMain& work, LONG scaledMs, TaskFunction* next);
// IP and recovery of the units on places, training and construction, by `amount` IT steps.
void SlgAdvanceGauges(int amount);
// `count` recovery steps of the player characters off every place and of every enemy character.
void SlgRecoverCharacters(int count, int playerTime, int enemyTime);

// Completion, occupation and level-up displays.
int* TMvSlgMain_BuildingComplete(int* result, CTaskInfo* task);
int* TMvSlgMain_BuildingAppear(int* result, CTaskInfo* task);
int* TMvSlgMain_BuildingAppearTimer(int* result, CTaskInfo* task);
int* TMvSlgMain_BuildingAppearWait(int* result, CTaskInfo* task);
int* TMvSlgMain_DemolishQuery(int* result, CTaskInfo* task);
int* TMvSlgMain_DemolishAnswer(int* result, CTaskInfo* task);
int* TMvSlgMain_Demolish(int* result, CTaskInfo* task);
int* TMvSlgMain_DemolishTimer(int* result, CTaskInfo* task);
int* TMvSlgMain_DemolishWait(int* result, CTaskInfo* task);
int* TMvSlgMain_DemolishDone(int* result, CTaskInfo* task);
int* TMvSlgMain_Occupation(int* result, CTaskInfo* task);
int* TMvSlgMain_Occupy(int* result, CTaskInfo* task);
int* TMvSlgMain_OccupyBreak(int* result, CTaskInfo* task);
int* TMvSlgMain_OccupyTimer(int* result, CTaskInfo* task);
int* TMvSlgMain_LevelUpNext(int* result, CTaskInfo* task);
int* TMvSlgMain_LevelUp(int* result, CTaskInfo* task);
int* TMvSlgMain_LevelUpTimer(int* result, CTaskInfo* task);
