#pragma once
// The work behind the battle animation control: an effect-animation runtime
// of its own (the shared pools and eight players, one per character place),
// the background scene, the battle's own copies of both sides, the cockpit
// and the message window as children, the opening show, the frame and the
// surrender around a full-screen window.

#include <memory>
#include <string>

#include "Common/DirectGraphics/Texture.h"
#include "Common/TaskSystem/TaskWork.h"
#include "Game/battlepart/BattleCockpitWork.h"
#include "Game/battlepart/BattleParam.h"
#include "Game/battlepart/EsoPlay.h"
#include "Game/battlepart/Turnflow/FieldAttributeList.h"
#include "Game/battlepart/Turnflow/FlowAction.h"
#include "Game/battlepart/Turnflow/Timingflow.h"
#include "Game/sazamiutility/RenderScene.h"

class CSLGUnit;
class CTaskInfo;

// Index = slot side x 4 + role; slot side 0 is the player's, role 3 the side-wide slot.
constexpr int BATTLE_PLAY_SLOTS = 8;
constexpr int BATTLE_SLOT_SIDE_SPAN = 4;
constexpr int BATTLE_SIDE_WIDE_ROLE = 3;
constexpr int BATTLE_QUEUE_SIZE = 18;
// Alpha fades are fixed point with 11 fraction bits.
constexpr int BATTLE_ALPHA_SHIFT = 11;
constexpr int BATTLE_ALPHA_SPEED = 510;
constexpr int BATTLE_ALPHA_OPAQUE = 255;
// Fast-forward runs the whole update this many times a frame.
constexpr int BATTLE_FAST_FORWARD_STEPS = 8;
constexpr float BATTLE_ZOOM_OPEN = 1450.0f;
constexpr float BATTLE_ZOOM_END = 750.0f;
constexpr DWORD BATTLE_OPEN_ZOOM_MS = 500;
constexpr DWORD BATTLE_OPEN_FADE_MS = 250;
constexpr DWORD BATTLE_CLOSE_FADE_MS = 1000;
constexpr char BATTLE_SCENE_ARCHIVE[] = "bf.arc";
constexpr size_t BATTLE_PATH_SIZE = 260;
// A hit's changes are split into at most this many steps.
constexpr int BATTLE_HIT_STEPS = 64;
constexpr int BATTLE_HISTORY_ROWS = BATTLE_QUEUE_SIZE + 1;
constexpr int BATTLE_PAUSE_FRAMES = 16;
constexpr int BATTLE_ALPHA_ENCLOSING = 128;
// Involved marks: in the current action, in an enclosing group.
constexpr int BATTLE_INVOLVED_NOW = 1;
constexpr int BATTLE_INVOLVED_GROUP = 2;

struct BattleQueueEntry {
    FlowAction record{};
    int timing = -1;
    int depth = 0;
};

// One character place: its effect player and what the cockpit and the playback read of it.
class CBattlePlaySlot : public CTestESOPlay {
public:
    CBattlePlaySlot();

    // Back to empty: no job, nothing pending.
    void ResetSlot();
    // One step of the alpha fade; true when its whole value changed.
    bool StepAlpha();
    int Alpha() const { return alpha >> BATTLE_ALPHA_SHIFT; }
    bool AlphaReached() const { return Alpha() == alphaTarget; }
    void SetAlphaNow(int value);
    // The character's motion file, every part in the composition of the role slot's place,
    // linked under the effect root and playing.
    HRESULT LoadMotion(LPCSTR motion, int role);
    // A wait motion that ended starts over from its first frame.
    void RestartWait();

    CFlowChar* chara = nullptr;
    DWORD charaNumber = 0;
    CockpitSlotRecord record;  // hit points, maximum, gauge and rate as shown
    bool dead = false;
    int involved = 0;
    bool dying = false;
    bool dyingShown = false;
    bool gaugePaid = false;
    bool played = false;
    int alpha = BATTLE_ALPHA_OPAQUE << BATTLE_ALPHA_SHIFT;
    int alphaTarget = BATTLE_ALPHA_OPAQUE;
    int alphaSpeed = BATTLE_ALPHA_SPEED;
    int jobId = -1;
    int pendingGauge = -1;
    int wordsPosition = -1;
    bool waitMotion = false;
    CCharaInfo spare;
    std::string effectFile;
    // The targets' reactions are mirrored in x when the actor's effect says so.
    bool mirror = false;

private:
    void LinkRoot();
};

// A target of the current action, with what its hit shows.
struct BattleActionTarget {
    int slot = -1;
    DWORD marks = 0;
    int amount = 0;
    int reverse = 0;
    // 1 damage, 2 defended by the guard, 0 nothing prepared.
    int reactionMode = 0;
    std::string reaction;
};

// The per-action working record of the playback.
struct BattleCurrentAction {
    BattleQueueEntry entry;
    int side = 0;
    int playedRole = 0;
    int role = 0;
    int slot = -1;
    const CSkillInfo* skill = nullptr;
    const CSkillInfo* defending = nullptr;
    int playMode = 0;
    int compositionMode = 0;
    bool groupStart = false;
    bool setup = false;
    bool amountTarget = false;
    DWORD targetMask = 0;
    int targetCount = 0;
    BattleActionTarget targets[FLOW_ACTION_TARGETS + 1];
    int counterTotal = 0;
    int paidHP = 0;
    int stepCount = 0;
    int steps[BATTLE_PLAY_SLOTS][BATTLE_HIT_STEPS] = {};
    bool running = false;
    bool hitPending = false;
    bool spoke = false;
    bool playedBefore = false;
    int pauseFrames = 0;
};

// The slots as an enclosing group left them.
struct BattleHistoryRow {
    int alphaTarget[BATTLE_PLAY_SLOTS] = {};
    int involved[BATTLE_PLAY_SLOTS] = {};
    int actor = -1;
};

// The computer side's role change as it fades.
struct BattleRoleChange {
    int side = 1;
    int numbers[FLOW_ROLE_SLOTS] = {0, 1, 2};
};


class CTWork_BattleAnimeControl;
using BattleAnimeState = int* (*)(int* result, CTaskInfo* task);

class CTWork_BattleAnimeControl : public ITaskWork {
public:
    CTWork_BattleAnimeControl();
    ~CTWork_BattleAnimeControl() override;

    HRESULT Setup(CTaskInfo* task, const BattleParam* param, DWORD value, CSLGUnit* unitA, CSLGUnit* unitB,
                  bool visibleAtOnce);
    HRESULT SetupSides(const BattleParam& param, const CSLGUnit& unitA, const CSLGUnit& unitB);

    // The slot side of a side flag: 1 the side that acts in the coming turn, 0 the other.
    int SlotSideOf(int sideFlag) const { return sideFlag != 0 ? computerActing : 1 - computerActing; }
    CBattlePlaySlot& Slot(int slotSide, int role) { return slots[slotSide * BATTLE_SLOT_SIDE_SPAN + role]; }
    // The battle copies of a slot side, as the flow keeps them.
    const CFlowSide& Side(int slotSide) const { return sides.BuiltSide(BuiltOf(slotSide)); }

    // Gauge rises as the flow makes them on its copies; the slots show the new gauges and rates.
    void TurnStart(int completedTurns);
    void BattleStart();
    void TurnEndBegin();
    HRESULT TurnEnd();
    // The slots take the side model's characters again; the cockpit gets the new records.
    HRESULT RefreshCharacters();
    HRESULT SelectSkill(int sideFlag, int role, int column);
    HRESULT SwapRoles(int sideFlag, int first, int second);
    // Swaps two role slots of a slot side; the living characters take their wait motion again.
    HRESULT SwapSlots(int slotSide, int first, int second);
    // The computer side's characters now in role slots first, second and third take role slots 0, 1 and 2,
    // shown as a fade; nothing to move is done at once.
    HRESULT ChangeRoles(int first, int second, int third);
    // The moved characters take their new role slots, one swap at a time.
    HRESULT ApplyRoleChange();
    HRESULT SetActions(const FlowAction* actions, int count, int timing);
    HRESULT CheckSlotTable() const;
    HRESULT SurrenderRelease();
    HRESULT SurrenderRestore();
    void ReleaseAll();

    // One frame of the timelines, alpha fades, the object tree and the camera (eight with fast-forward).
    HRESULT Update();
    HRESULT Draw();
    // The hit steps of the current action, hit by hit; a failure is kept for the state.
    HRESULT HitEvents();
    void EnterState(BattleAnimeState state);

    std::unique_ptr<CTest3DObject[]> objectPool;
    std::unique_ptr<CTestTexture[]> texturePool;
    std::unique_ptr<EsoSoundEntry[]> soundPool;
    D3DXMATRIX view;
    D3DXMATRIX projection;
    CSTexture cockpitSource;
    CVTexture* cockpitTexture = nullptr;
    CRenderScene scene;
    SceneProjectionInfo sceneInfo{};
    FogRecord fog;
    bool sceneLoaded = false;
    CFieldAttributeList fieldAttributes;
    CTimingflow sides;
    // The side model's action: its actor and the guard's defending skill.
    CFlowChar* sideActor = nullptr;
    const CSkillInfo* sideDefending = nullptr;
    bool allRounder[2] = {};
    CBattlePlaySlot slots[BATTLE_PLAY_SLOTS];
    BattleQueueEntry queue[BATTLE_QUEUE_SIZE];
    int queueCount = 0;
    int playIndex = -1;
    int hitCounter = 0;
    BattleCurrentAction action;
    BattleHistoryRow history[BATTLE_HISTORY_ROWS];
    int historyDepth = 0;
    int actorSlot = -1;
    BattleRoleChange roleChange;
    bool surrendered = false;
    bool openingStarted = false;
    bool drawStart = false;
    bool ready = false;
    bool done = true;
    bool closeRequest = false;
    // Developer switches that nothing sets.
    bool paused = false;
    bool stepRequest = false;
    DWORD openingTimer = 0;
    CTaskInfo* cockpitTask = nullptr;
    CTaskInfo* messageTask = nullptr;
    CTaskInfo* fadeTask = nullptr;
    CTaskInfo* task = nullptr;
    int computerActing = 0;
    // Which built side of the flow is the player's.
    int playerBuilt = 0;
    CBattleCockpitParam cockpitParam;

private:
    int BuiltOf(int slotSide) const { return slotSide == 0 ? playerBuilt : 1 - playerBuilt; }
    HRESULT LoadCockpitTexture();
    HRESULT LoadScene(int background);
    HRESULT MakeChildren(const BattleParam& param, DWORD value);
    void FillSlots();
    void SyncGauges();
    HRESULT UpdateOnce();
    void FillCockpitSides();
};

// The scene file of a background number; numbers outside 1..59 give scene 2.
LPCSTR BattleSceneName(int background);
// The music of a battle: 1 to 39 as given; 0 gives 1 when the player attacked, else 2; 40 and above 1.
int BattleMusicNumber(const BattleParam& param);
