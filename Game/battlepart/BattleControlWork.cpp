/*
 * Runs the data side of the battle animation: it builds the scene, the shared effect pools, the
 * cockpit and message children and the character slots, and turns a list of battle actions into a
 * playback queue. Setup comes first, because the other steps rely on the task, sides and children
 * it stores. The sides hold who fights where; the slots mirror them with gauge records and fade
 * levels, and the cockpit receives pointers to those records. Turn steps and role swaps therefore
 * change the sides first and then refresh the slots and the cockpit. The states drive the work
 * through the task's move function, sharing the done flag, the queue and the pending role change.
 */
#include "Game/battlepart/BattleControlWork.h"

#include <algorithm>
#include <cstring>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/SoundControl/Make01_Sound.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/Utilitys/4agUtility.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Game/battlepart/BattleCockpit.h"
#include "Game/battlepart/BattleControl.h"
#include "Game/battlepart/BattleControlStates.h"
#include "Game/battlepart/BattleEffectFile.h"
#include "Game/battlepart/BattleMessage.h"
#include "Game/battlepart/EsoCamera.h"
#include "Game/slgpart/SLGUtils.h"
#include "Game/slgpart/slgctrl/SLGUnit.h"
#include "Lib/app/File.h"
#include "Lib/app/Report.h"

namespace {

// Sub name given to a character that has none, since motion file names are built from the sub
// name.
constexpr char kDefaultCode[] = "001";
// Index into kSceneNames used for a background number outside 1 to 59.
constexpr int kSceneFallback = 2;
constexpr int kScenes = 60;
// Music numbers from here up are replaced by 1.
constexpr int kMusicLimit = 40;
constexpr LONG kFullVolume = 256;
// Vertical angle in radians, about 43.5 degrees.
constexpr float kFieldOfView = 2 * 0.37986842f;
constexpr float kAspect = 4.0f / 3.0f;
constexpr float kNear = 3.0f;
constexpr float kFar = 10000.0f;
constexpr float kSceneHeight = 260;
constexpr float kSceneEyeZ = -750;
// Play timings of a group's inner records and of a called-in character's.
constexpr int kNestedTiming = 4;
// Takes precedence over the nested timing when a called-in character acts inside a group.
constexpr int kCalledTiming = 9;
// SetActions leaves out records whose actor has this role.
constexpr BYTE kGuardRole = 2;
// Child draw priorities above the control's own.
constexpr DWORD kCockpitAbove = 3;
// One below the cockpit's offset, so the two children have distinct draw priorities.
constexpr DWORD kMessageAbove = 2;

// The playback reaches a role's slot through this table: never a side-wide slot, always a real one.
constexpr int kRoleSlots[2][FLOW_ROLE_SLOTS] = {{0, 1, 2}, {4, 5, 6}};

// One world's places, then the next world's; the game's content fills in the names it uses.
constexpr const char* kSceneNames[kScenes] = {
    "",
    "街道.wed",
    "草原.wed",
    "東方_森.wed",
    "東方_山.wed",
    "東方_湖.wed",
    "東方_洞窟.wed",
    "東方_砂漠.wed",
    "東方_雪原.wed",
    "東方_城.wed",
    "東方_村.wed",
    "東方_港.wed",
    "東方_神殿.wed",
    "東方_遺跡.wed",
    "東方_塔.wed",
    "東方_峡谷.wed",
    "東方_沼.wed",
    "東方_火山.wed",
    "東方_海岸.wed",
    "東方_墓地.wed",
    "東方_橋.wed",
    "東方_砦.wed",
    "西方_森.wed",
    "西方_山.wed",
    "西方_湖.wed",
    "西方_洞窟.wed",
    "西方_砂漠.wed",
    "西方_雪原.wed",
    "西方_城.wed",
    "西方_村.wed",
    "西方_港.wed",
    "西方_神殿.wed",
    "西方_遺跡.wed",
    "西方_塔.wed",
    "西方_峡谷.wed",
    "西方_沼.wed",
    "西方_火山.wed",
    "西方_海岸.wed",
    "西方_墓地.wed",
    "西方_橋.wed",
    "西方_砦.wed",
    "北方_森.wed",
    "北方_山.wed",
    "北方_湖.wed",
    "北方_洞窟.wed",
    "北方_砂漠.wed",
    "北方_雪原.wed",
    "北方_城.wed",
    "北方_村.wed",
    "北方_港.wed",
    "北方_神殿.wed",
    "北方_遺跡.wed",
    "北方_塔.wed",
    "北方_峡谷.wed",
    "北方_沼.wed",
    "北方_火山.wed",
    "北方_海岸.wed",
    "北方_墓地.wed",
    "北方_橋.wed",
    "北方_砦.wed",
};

// Logged with the work's own source line.
HRESULT Failed(const SourceLocation& where, HRESULT hr)
{
    // Passes the code on after logging, so a caller can log and return in one expression.
    return ReportErrorHResult(where, hr);
}

// The first failure of a run of steps that all run; each failure is logged where it happened.
class FirstFailure {
public:
    void Keep(const SourceLocation& where, HRESULT hr)
    {
        // Once m_hr holds a failure, a later one is neither stored nor logged. The step itself has
        // already run, because its result is computed before this call.
        if (FAILED(hr) && SUCCEEDED(m_hr))
            m_hr = Failed(where, hr);
    }
    HRESULT Result() const { return m_hr; }

private:
    HRESULT m_hr = S_OK;
};

}  // namespace

// Entry 0 is never returned: 0, negative numbers and 60 or more all give entry 2, while 1 to 59
// give their own entry.
LPCSTR BattleSceneName(const int background)
{
    return kSceneNames[background >= 1 && background < kScenes ? background : kSceneFallback];
}

// Music 0 means no choice was made, and the opening side decides: 1 when firstIsParty is exactly
// 1, otherwise 2. A set number is kept below the limit, so 39 stays 39 and 40 becomes 1.
int BattleMusicNumber(const BattleParam& param)
{
    if (param.music == 0)
        return param.firstIsParty == 1 ? 1 : 2;
    return param.music >= kMusicLimit ? 1 : param.music;
}

CBattlePlaySlot::CBattlePlaySlot()
{
    ResetSlot();
}

// Sets the three markers to -1, their "none" value. The character, record and fade level are left
// as they are.
void CBattlePlaySlot::ResetSlot()
{
    jobId = -1;
    pendingGauge = -1;
    wordsPosition = -1;
}

// Moves alpha one step towards its target in fixed point, BATTLE_ALPHA_SHIFT bits finer than the
// target and speed. The result tells whether Alpha() changed, not whether the target was reached.
bool CBattlePlaySlot::StepAlpha()
{
    const int before = Alpha();
    const int target = alphaTarget << BATTLE_ALPHA_SHIFT;
    // One call covers 33 thousandths of alphaSpeed: a speed of 1000 moves 33 whole levels. The
    // minimum of 1 keeps a fade moving when the speed is so low that the division gives 0.
    const int step = std::max(1, (alphaSpeed << BATTLE_ALPHA_SHIFT) * 33 / 1000);
    // The clamp to the target stops a step from overshooting; an alpha already at the target stays
    // there.
    alpha = alpha < target ? std::min(alpha + step, target) : std::max(alpha - step, target);
    return Alpha() != before;
}

// Moves the target along with the value, so the next StepAlpha does not fade away from it.
void CBattlePlaySlot::SetAlphaNow(const int value)
{
    alpha = value << BATTLE_ALPHA_SHIFT;
    alphaTarget = value;
}

// Replaces the slot's effect with the character's file for the motion and starts it. The name is
// worked out before anything is reset, so a slot without a character or a failed name keeps its
// current objects; a failed load comes after the reset and does not. Role indexes the composition
// table unchecked and must be a valid role. Textures are a separate step, which SwapSlots takes
// right afterwards.
HRESULT CBattlePlaySlot::LoadMotion(const LPCSTR motion, const int role)
{
    char path[BATTLE_PATH_SIZE];
    HRESULT hr = chara ? BattleAnime_EffectFileName(chara->GetSubName(), motion, path, sizeof path, true) : E_FAIL;
    if (SUCCEEDED(hr)) {
        ResetObjects();
        hr = BattleAnime_LoadEffect(path, this);
    }
    if (FAILED(hr))
        return Failed(SRC_LOC, hr);
    effectFile = path;
    // Compares the text rather than the pointer, so a wait motion is recognised whichever string
    // the caller passes.
    waitMotion = std::strcmp(motion, BATTLE_MOTION_WAIT) == 0;
    for (EsoFileData& part : Entries())
        BattleAnime_SelectComposition(part, BATTLE_POSITION_COMPOSITIONS[role]);
    // The root belongs to the objects just loaded, so it can be attached only after the load.
    LinkRoot();
    SetPlaying(true);
    return S_OK;
}

// Plays the loaded effect again from marker 0 without reading its file. The root is attached again
// and given the slot's current fade level as a fraction of opaque, so a restart in the middle of a
// fade keeps that level.
void CBattlePlaySlot::RestartWait()
{
    ResetObjects();
    JumpToMarker(0);
    LinkRoot();
    if (GetRoot())
        GetRoot()->SetAlpha(static_cast<float>(Alpha()) / BATTLE_ALPHA_OPAQUE);
}

// Hangs the slot's root object under the shared root; if either is absent, nothing happens.
void CBattlePlaySlot::LinkRoot()
{
    if (GetRoot() && g_EsoShared.root)
        GetRoot()->SetBaseObject(g_EsoShared.root, 0, true);
}

// The pools live on the heap and belong to this work; Setup publishes their raw pointers in the
// shared state, which is why the destructor has to withdraw them.
CTWork_BattleAnimeControl::CTWork_BattleAnimeControl()
    : objectPool(std::make_unique<CTest3DObject[]>(ESO_OBJECT_POOL_SIZE)),
      texturePool(std::make_unique<CTestTexture[]>(ESO_TEXTURE_POOL_SIZE)),
      soundPool(std::make_unique<EsoSoundEntry[]>(ESO_SOUND_TABLE_SIZE))
{
    D3DXMatrixIdentity(&view);
    D3DXMatrixPerspectiveFovLH(&projection, kFieldOfView, kAspect, kNear, kFar);
}

CTWork_BattleAnimeControl::~CTWork_BattleAnimeControl()
{
    // The children go with the control's task; their slots must not outlive this work.
    for (CTaskInfo* const child : {cockpitTask, messageTask, fadeTask})
        EndTaskDetach(child);
    // The slots give up their files while the pools still exist: the pool members are destroyed
    // only after this body has run.
    ReleaseAll();
    // Released after the children are detached, since both were given this texture.
    if (cockpitTexture)
        g_Graphics.ReleaseTexture(cockpitTexture);
    // Another runtime may have taken the shared state since.
    if (g_EsoShared.objects == objectPool.get())
        ClearEsoSharedPools();
}

// Builds everything the states need and returns at the first failure, leaving what was already
// made to the destructor. With visibleAtOnce the control starts shown and idle; otherwise it
// starts hidden and waits for the draw start.
HRESULT CTWork_BattleAnimeControl::Setup(CTaskInfo* const owner, const BattleParam* const param, const DWORD value,
                                         CSLGUnit* const unitA, CSLGUnit* const unitB, const bool visibleAtOnce)
{
    if (!owner || !param || !unitA || !unitB)
        return Failed(SRC_LOC, E_INVALIDARG);
    // Stored before anything else because MakeChildren reads the draw priority from it and makes
    // it the children's parent.
    task = owner;
    task->SetMvPrio(BATTLE_ANIME_MV_PRIO);
    task->SetDrPrio(BATTLE_ANIME_DR_PRIO);
    task->SetMoveFunc(visibleAtOnce ? BattleAnime_Idle : BattleAnime_WaitDrawStart, nullptr);
    task->SetDrawFunc(BattleAnime_Draw, nullptr);
    task->SetDeviceLostFunc(BattleAnime_OnDeviceLost);
    task->SetDeviceResetFunc(BattleAnime_OnDeviceReset);
    task->SetNotifyFunc(BattleAnime_Notify);

    InitEsoPlayerGlobals();
    // The pools are published before the pool initialisation, which takes no arguments and so
    // works on the shared state.
    SetEsoSharedPools(objectPool.get(), texturePool.get(), soundPool.get(), false);
    InitEsoObjectPool();

    if (visibleAtOnce) {
        SetTaskActive(task, true);
        ShowTask(task);
    } else {
        HideTask(task);
    }
    // Built side 0 acts first. If firstIsParty is 0, the player is built side 1 and the computer
    // opens; any other value makes the player side 0. TurnEnd compares against this number.
    playerBuilt = param->firstIsParty != 0 ? 0 : 1;
    computerActing = param->firstIsParty == 0 ? 1 : 0;

    if (const HRESULT hr = BgmCommand(1, BattleMusicNumber(*param), true, 0, kFullVolume); FAILED(hr))
        return Failed(SRC_LOC, hr);

    ResetEsoCamera();
    view = GetEsoCameraView();

    // Has to precede MakeChildren, which hands the finished texture to both children.
    if (const HRESULT hr = LoadCockpitTexture(); FAILED(hr))
        return Failed(SRC_LOC, hr);
    if (const HRESULT hr = LoadScene(param->background); FAILED(hr))
        return Failed(SRC_LOC, hr);
    if (const HRESULT hr = SetupSides(*param, *unitA, *unitB); FAILED(hr))
        return Failed(SRC_LOC, hr);
    if (const HRESULT hr = CheckSlotTable(); FAILED(hr))
        return Failed(SRC_LOC, hr);

    queueCount = 0;
    playIndex = -1;
    hitCounter = 0;
    surrendered = openingStarted = drawStart = ready = closeRequest = false;
    // Nothing is queued yet, so the playback counts as finished.
    done = true;

    fieldAttributes.Clear();
    // The battle's own colours enter with a permanent duration, alongside whatever is added later,
    // and TurnEnd sums them per colour.
    fieldAttributes.AddValues(param->colours, BATTLE_DURATION_PERMANENT);
    return MakeChildren(*param, value);
}

// Reads the picture into cockpitSource and builds the drawable texture from it, sized by the
// source's edge. The source is a member rather than a local because the texture keeps being tied
// to it after this call.
HRESULT CTWork_BattleAnimeControl::LoadCockpitTexture()
{
    CPartialFile file;
    HRESULT hr = OpenArchiveContent(&file, COCKPIT_ARCHIVE, COCKPIT_PICTURES, nullptr);
    if (SUCCEEDED(hr))
        hr = Load4agPictureToTexture(&cockpitSource, nullptr, file.GetHandle(), 0, true, 0, 0, D3DFMT_UNKNOWN,
                                     COCKPIT_PICTURES, nullptr, 0);
    if (SUCCEEDED(hr))
        hr = g_Graphics.CreateTexture(&cockpitTexture, cockpitSource.GetEdge(), 1, D3DFMT_UNKNOWN, false,
                                      COCKPIT_PICTURES);
    if (SUCCEEDED(hr))
        hr = cockpitTexture->SetSourceTexture(&cockpitSource);
    if (SUCCEEDED(hr))
        hr = cockpitTexture->Update(true);
    return FAILED(hr) ? Failed(SRC_LOC, hr) : S_OK;
}

// Loads the scene in a fixed order, each step running only if the one before succeeded, and then
// places the camera.
HRESULT CTWork_BattleAnimeControl::LoadScene(const int background)
{
    g_Graphics.ApplyDefaultStateBlock();
    g_Graphics.SetScreenViewport();
    HRESULT hr = SLGSetDefaultFilter(&scene);
    if (SUCCEEDED(hr))
        hr = scene.OpenFile(BATTLE_SCENE_ARCHIVE, BattleSceneName(background));
    if (SUCCEEDED(hr))
        hr = scene.ReadTextureInfo();
    if (SUCCEEDED(hr))
        hr = scene.LoadGeometry();
    if (SUCCEEDED(hr))
        hr = scene.LoadSceneInfo();
    // The projection record is read from INFO: asked before it, the scene would answer its defaults.
    if (SUCCEEDED(hr))
        hr = scene.GetProjectionInfo(&sceneInfo);
    if (SUCCEEDED(hr))
        hr = scene.ApplyFogInfo();
    // Reached on success and on failure alike, so a failed step does not leave the scene's file
    // open.
    scene.CloseFile();
    if (SUCCEEDED(hr))
        hr = scene.ApplyProjectionInfo();
    if (FAILED(hr))
        return Failed(SRC_LOC, hr);
    // Set before the textures are loaded; SurrenderRestore updates the scene's textures only when
    // this is true.
    sceneLoaded = true;
    // Placed after the projection record is applied, so these values stand. The eye at (0, 260,
    // -750) looks level along positive z at (0, 260, 0).
    scene.SetCamPosition(0, kSceneHeight, kSceneEyeZ);
    scene.SetCamLookAt(0, kSceneHeight, 0);
    if (hr = scene.LoadTexture(FALSE); FAILED(hr))
        return Failed(SRC_LOC, hr);
    return S_OK;
}

// Fills the sides from the two units and then the slots. The allRounder flags must be known before
// FillSlots, which uses them to decide which roles exist.
HRESULT CTWork_BattleAnimeControl::SetupSides(const BattleParam& param, const CSLGUnit& unitA,
                                              const CSLGUnit& unitB)
{
    sides.Begin(param, unitA, unitB);
    for (int side = 0; side < 2; ++side) {
        allRounder[side] = Side(side).allRounder;
        for (int role = 0; role < FLOW_ROLE_SLOTS; ++role)
            if (CFlowChar* const chara = Side(side).slots[role]; chara && !*chara->GetSubName())
                chara->SetSubName(kDefaultCode);
    }
    FillSlots();
    return S_OK;
}

// Copies each side's characters into the slots. An all-rounder side fills role 0 alone, and its
// other roles get no character.
void CTWork_BattleAnimeControl::FillSlots()
{
    for (int side = 0; side < 2; ++side)
        for (int role = 0; role < FLOW_ROLE_SLOTS; ++role) {
            CBattlePlaySlot& slot = Slot(side, role);
            CFlowChar* const chara = allRounder[side] && role > 0 ? nullptr : Side(side).slots[role];
            slot.chara = chara;
            // Cleared first, so an empty slot does not keep an earlier character's gauges.
            slot.record = CockpitSlotRecord{};
            if (!chara)
                continue;
            slot.record = {chara, chara->GetHP(), chara->GetMaxHP(), chara->GetBattleMana(), chara->ManaRate()};
            slot.charaNumber = chara->GetId();
            slot.dead = chara->GetHP() < 1;
            // Starts invisible, with the target at 0 too, so the slot stays hidden until a fade-in
            // is set.
            slot.SetAlphaNow(0);
        }
}

// Checks that every table entry lies inside the slot array and that its remainder by the side span
// is not the side-wide place.
HRESULT CTWork_BattleAnimeControl::CheckSlotTable() const
{
    for (const auto& side : kRoleSlots)
        for (const int index : side)
            if (index < 0 || index >= BATTLE_PLAY_SLOTS || index % BATTLE_SLOT_SIDE_SPAN == BATTLE_SIDE_WIDE_ROLE)
                return Failed(SRC_LOC, E_INVALIDARG);
    return S_OK;
}

// Points the cockpit's places at the slots' own records, with null for a place without a
// character.
void CTWork_BattleAnimeControl::FillCockpitSides()
{
    for (int side = 0; side < 2; ++side) {
        for (int role = 0; role < FLOW_ROLE_SLOTS; ++role)
            cockpitParam.slots[side][role] = Slot(side, role).chara ? &Slot(side, role).record : nullptr;
        // Single mode: the side's one record stands in the fourth place.
        cockpitParam.slots[side][3] = allRounder[side] ? cockpitParam.slots[side][0] : nullptr;
    }
}

// Creates the cockpit three and the message two draw priorities above the control. The parameter
// block must be complete, sides included, before the cockpit is created from it.
HRESULT CTWork_BattleAnimeControl::MakeChildren(const BattleParam& param, const DWORD value)
{
    const DWORD drPrio = task->DrPrio();
    cockpitParam.mvPrio = BATTLE_ANIME_MV_PRIO;
    cockpitParam.drPrio = drPrio + kCockpitAbove;
    cockpitParam.flags = value;
    std::copy(std::begin(param.combatDeltas), std::end(param.combatDeltas), cockpitParam.combat);
    std::copy(std::begin(param.colours), std::end(param.colours), cockpitParam.colours);
    cockpitParam.texture = cockpitTexture;
    FillCockpitSides();
    if (const HRESULT hr = TMakeBattleCockpit(&cockpitTask, task, &cockpitParam); FAILED(hr))
        return Failed(SRC_LOC, hr);
    if (const HRESULT hr = TMakeBattleMessage(&messageTask, task, BATTLE_ANIME_MV_PRIO, drPrio + kMessageAbove,
                                              cockpitTexture);
        FAILED(hr))
        return Failed(SRC_LOC, hr);
    return S_OK;
}

// Copies mana and its rate from the characters into the records. Hit points are not touched here.
void CTWork_BattleAnimeControl::SyncGauges()
{
    for (CBattlePlaySlot& slot : slots)
        if (slot.chara) {
            slot.record.mana = slot.chara->GetBattleMana();
            slot.record.manaRate = slot.chara->ManaRate();
        }
}

// The sides may change the characters' mana, so the records are synchronised afterwards; TurnStart
// keeps the same order.
void CTWork_BattleAnimeControl::BattleStart()
{
    sides.BattleStart();
    SyncGauges();
}

void CTWork_BattleAnimeControl::TurnStart(const int completedTurns)
{
    sides.Recharge(completedTurns);
    SyncGauges();
}

// Clears the marks left by the turn's playback in every slot. The sides themselves change in
// TurnEnd.
void CTWork_BattleAnimeControl::TurnEndBegin()
{
    for (CBattlePlaySlot& slot : slots) {
        slot.gaugePaid = slot.played = false;
        slot.pendingGauge = -1;
        slot.wordsPosition = -1;
    }
}

// Closes the turn on the sides first, since the acting side and the characters' places are read
// from them afterwards.
HRESULT CTWork_BattleAnimeControl::TurnEnd()
{
    sides.TurnEnd();
    SyncGauges();
    // Expiry comes before the sums, so the cockpit is sent the values that hold after this turn.
    fieldAttributes.Expire();
    int sums[BATTLE_COLOUR_COUNT] = {};
    for (int i = 0; i < BATTLE_COLOUR_COUNT; ++i)
        sums[i] = fieldAttributes.SumOf(i);
    if (const HRESULT hr = TCtrlBattleCockpit_SetFieldValues(cockpitTask, nullptr, sums); FAILED(hr))
        return Failed(SRC_LOC, hr);
    const int actingBuilt = sides.IsSwapped() ? 1 : 0;
    // With the player as built side 0, swapped sides mean side 1 acts, giving 1 for the computer;
    // unswapped sides give 0.
    computerActing = actingBuilt != playerBuilt ? 1 : 0;
    return RefreshCharacters();
}

// Takes the characters again from the sides and passes them to the cockpit. Only the character
// pointer in a record changes, so gauge values that belong to a moved character must be swapped
// beforehand, as SwapSlots does.
HRESULT CTWork_BattleAnimeControl::RefreshCharacters()
{
    for (int side = 0; side < 2; ++side)
        for (int role = 0; role < FLOW_ROLE_SLOTS; ++role) {
            CBattlePlaySlot& slot = Slot(side, role);
            slot.chara = allRounder[side] && role > 0 ? nullptr : Side(side).slots[role];
            slot.record.character = slot.chara;
        }
    FillCockpitSides();
    const HRESULT hr = TCtrlBattleCockpit_SetCharacters(cockpitTask, cockpitParam.slots[0], cockpitParam.slots[1]);
    return FAILED(hr) ? Failed(SRC_LOC, hr) : S_OK;
}

// Takes a side flag, which SlotSideOf turns into a slot side. An empty role is an error, not a
// request to ignore.
HRESULT CTWork_BattleAnimeControl::SelectSkill(const int sideFlag, const int role, const int column)
{
    const int side = SlotSideOf(sideFlag);
    CFlowChar* const chara = Side(side).slots[role];
    if (!chara)
        return Failed(SRC_LOC, E_FAIL);
    chara->SelectColumn(role, column);
    return S_OK;
}

HRESULT CTWork_BattleAnimeControl::SwapRoles(const int sideFlag, const int first, const int second)
{
    return SwapSlots(SlotSideOf(sideFlag), first, second);
}

// Exchanges two roles of one slot side, in the sides and in the slots. The character pointers are
// not swapped here: RefreshCharacters reads them from the already swapped sides. Loaded effects
// stay with their place, which is why both places load their wait motion again.
HRESULT CTWork_BattleAnimeControl::SwapSlots(const int side, const int first, const int second)
{
    // The sides count by built side, so the slot side is translated first.
    sides.SwapRoles(BuiltOf(side) == 0, first, second, true);
    CBattlePlaySlot& a = Slot(side, first);
    CBattlePlaySlot& b = Slot(side, second);
    std::swap(a.record, b.record);
    std::swap(a.charaNumber, b.charaNumber);
    std::swap(a.dead, b.dead);
    std::swap(a.alpha, b.alpha);
    std::swap(a.alphaTarget, b.alphaTarget);
    if (const HRESULT hr = RefreshCharacters(); FAILED(hr))
        return hr;
    // Before the opening nothing is shown yet; after it each place plays its own composition again.
    if (!openingStarted)
        return S_OK;
    for (const int role : {first, second}) {
        CBattlePlaySlot& slot = Slot(side, role);
        if (!slot.chara)
            continue;
        // A fallen character is reported and gets no wait motion, but the swap still succeeds and
        // the other place is still handled.
        if (slot.chara->GetHP() < 1) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "error : the character in role slot %d is down", role);
            continue;
        }
        if (const HRESULT hr = slot.LoadMotion(BATTLE_MOTION_WAIT, role); FAILED(hr))
            return Failed(SRC_LOC, hr);
        // Follows LoadMotion because the textures are those of the effect just loaded.
        if (const HRESULT hr = slot.LoadTextures(false, false, nullptr); FAILED(hr))
            return Failed(SRC_LOC, hr);
    }
    return S_OK;
}

// Starts the computer's role change. Each number names the former slot whose character is to stand
// in role 0, 1 and 2 in turn. The order 0, 1, 2 changes nothing, so it is finished at once without
// entering a fade.
HRESULT CTWork_BattleAnimeControl::ChangeRoles(const int first, const int second, const int third)
{
    if (first == 0 && second == 1 && third == 2) {
        done = true;
        return S_OK;
    }
    roleChange = BattleRoleChange{SlotSideOf(computerActing), {first, second, third}};
    // Dropped before the state is entered, so the change does not count as finished while it
    // plays.
    done = false;
    EnterState(BattleAnime_RoleFadeOut);
    return S_OK;
}

// Reaches the wanted order by pair swaps. For numbers 2, 0, 1: role 0 finds 2 in slot 2 and swaps,
// giving 2, 1, 0; role 1 finds 0 in slot 2 and swaps, giving 2, 0, 1; role 2 is already right.
HRESULT CTWork_BattleAnimeControl::ApplyRoleChange()
{
    // Who stands where, by former slot; each swap brings one character to its new slot.
    int order[FLOW_ROLE_SLOTS] = {0, 1, 2};
    for (int role = 0; role < FLOW_ROLE_SLOTS; ++role) {
        const int* const at = std::find(order, order + FLOW_ROLE_SLOTS, roleChange.numbers[role]);
        const int now = static_cast<int>(at - order);
        // A number that is not among the former slots is skipped, as is a character already in
        // place.
        if (now == FLOW_ROLE_SLOTS || now == role)
            continue;
        std::swap(order[now], order[role]);
        if (const HRESULT hr = SwapSlots(roleChange.side, now, role); FAILED(hr))
            return hr;
    }
    return S_OK;
}

// Flattens the nested action records into the queue and gives each entry its depth and timing. For
// start A, start B, resolved B, resolved A, the queue becomes start A at depth 0, resolved B at
// depth 1 and resolved A at depth 0. It neither enters a state nor changes the done flag.
HRESULT CTWork_BattleAnimeControl::SetActions(const FlowAction* const actions, const int count, const int timing)
{
    queueCount = 0;
    int depth = 0;
    int dropped = 0;
    const auto append = [&](const FlowAction& record, const int at) {
        if (queueCount < BATTLE_QUEUE_SIZE)
            queue[queueCount++] = BattleQueueEntry{record, 0, at};
        else
            ++dropped;
    };
    // A list that closes more groups than it opened stays at the outer depth.
    const auto close = [&depth] { depth = std::max(depth - 1, 0); };
    for (int i = 0; i < count; ++i) {
        const FlowAction& record = actions[i];
        // The guard's own actions show inside the action it defends against.
        if (record.actorRole == kGuardRole)
            continue;
        switch (record.kind) {
        // A failed action closes its group too, but is appended even directly after its start, so
        // both entries are kept.
        case FLOW_ACTION_FAILED:
            close();
            append(record, depth);
            break;
        case FLOW_ACTION_START:
            append(record, depth);
            // The depth stops at the last history row, however deeply the groups nest.
            depth = std::min(depth + 1, BATTLE_HISTORY_ROWS - 1);
            break;
        case FLOW_ACTION_RESOLVED:
            // Closing first puts the result at the same depth as its start.
            close();
            // An action without reactions inside its group is one entry at the group's depth.
            if (queueCount > 0 && queue[queueCount - 1].record.kind == FLOW_ACTION_START)
                queue[queueCount - 1].record = record;
            else
                append(record, depth);
            break;
        default:
            break;
        }
    }
    if (dropped > 0)
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : %d actions past the %d the queue holds are not shown", dropped,
                      BATTLE_QUEUE_SIZE);
    for (int i = 0; i < queueCount; ++i) {
        BattleQueueEntry& entry = queue[i];
        // The caller's timing applies to outer entries that are not by a called-in character; such
        // a character gets 9 at any depth.
        entry.timing = entry.record.actorRole == FLOW_ROLE_CALLED ? kCalledTiming
                       : entry.depth != 0                          ? kNestedTiming
                                                                   : timing;
    }
    playIndex = 0;
    hitCounter = 0;
    return S_OK;
}

// Lets go of device resources for a lost device. Every step runs even after a failure, and
// surrendered is set regardless, so one failing part does not keep the others from releasing.
HRESULT CTWork_BattleAnimeControl::SurrenderRelease()
{
    FirstFailure failure;
    if (cockpitTexture)
        failure.Keep(SRC_LOC, cockpitTexture->TempRelease());
    scene.SurrenderRelease();
    failure.Keep(SRC_LOC, TCtrlBattleCockpit_SurrenderRelease(cockpitTask));
    failure.Keep(SRC_LOC, TCtrlChild_BattleMessage_SurrenderRelease(messageTask));
    SurrenderReleaseEsoObjects();
    surrendered = true;
    return failure.Result();
}

HRESULT CTWork_BattleAnimeControl::SurrenderRestore()
{
    FirstFailure failure;
    if (cockpitTexture)
        failure.Keep(SRC_LOC, cockpitTexture->EndTempRelease());
    // A scene that never finished loading has no textures to bring back.
    if (sceneLoaded)
        failure.Keep(SRC_LOC, scene.UpdateTexture());
    failure.Keep(SRC_LOC, TCtrlBattleCockpit_SurrenderRestore(cockpitTask));
    failure.Keep(SRC_LOC, TCtrlChild_BattleMessage_SurrenderRestore(messageTask));
    SurrenderRestoreEsoObjects();
    surrendered = false;
    return failure.Result();
}

// Empties the scene and all slots. The cockpit texture is not included; the destructor releases
// it.
void CTWork_BattleAnimeControl::ReleaseAll()
{
    scene.ReleaseTextures();
    scene.Release();
    sceneLoaded = false;
    for (CBattlePlaySlot& slot : slots) {
        // A pending load must be cancelled before ResetSlot sets the job number to -1, after which
        // it could no longer be named.
        if (slot.jobId >= 0)
            slot.CancelTextureLoad(static_cast<DWORD>(slot.jobId));
        slot.FileRelease();
        slot.ResetSlot();
    }
}

// Changes state by replacing the task's move function, so Setup must have stored the task.
void CTWork_BattleAnimeControl::EnterState(const BattleAnimeState state)
{
    task->SetMoveFunc(state, nullptr);
}
