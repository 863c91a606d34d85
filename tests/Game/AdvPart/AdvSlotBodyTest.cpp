/*
 * Checks the adventure's share of a save slot: which tagged blocks the body holds and at what
 * offsets, how a damaged body is refused, and how a saved game comes back when the slot is loaded.
 * The tests change the state of one running adventure, write its body or the whole slot, and then
 * either compare bytes at known offsets or load the slot and compare the restored state. Tests
 * that change bytes in the slot file renew its seal before loading it. A load builds a new
 * adventure work, so references taken before it are not used afterwards.
 */
#include "Game/AdvPart/Adventure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Common/AdvObject/AdvObject.h"
#include "Common/BackLogControl/TextRecord.h"
#include "Common/TextControl/AdvTextInfoPack.h"
#include "Game/AdvPart/AdvWedObject.h"
#include "Game/slgpart/slgctrl/SLGEventCtrl.h"
#include "Game/slgpart/slgctrl/SLGTutorialList.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Platform/Text/Text.h"
#include "fixtures/SlotFileSeal.h"
#include "support/AdvSlotBodyTest.h"
#include "support/MessageScriptTest.h"
#include "support/PageLines.h"

namespace {

using namespace AdvPart;
using AdvSound::MakeSoundId;
using AdvSound::SOUND_KIND_BGM;

// Size of the first block including its tag. The next tag, LSNP, has to start exactly here, so a
// change in the first block's layout shows up as a shifted offset.
constexpr DWORD kAdvsSize = 558;
constexpr UINT kSlot = kSlotBodySlot;
// Bytes of the digest that closes the slot file. The damage test keeps its random places in front
// of them.
constexpr DWORD kDigestSize = 16;

// Offsets of the tags in the order asked, each searched after the one before; npos when missing.
std::vector<size_t> TagOffsets(const std::vector<BYTE>& body, const std::vector<std::string>& tags)
{
    std::vector<size_t> offsets;
    const std::string text(body.begin(), body.end());
    size_t from = 0;
    for (const std::string& tag : tags) {
        // A repeated tag finds the next block and not the same one again: the second AdvM is
        // searched from four bytes after the start of the first.
        const size_t at = text.find(tag, from);
        offsets.push_back(at);
        // A miss moves the start to the end of the text, so the tags after a missing one count as
        // missing too instead of being found out of order.
        from = at == std::string::npos ? text.size() : at + tag.size();
    }
    return offsets;
}

// Searches the raw bytes, so the same four letters inside another block's data would count as a
// hit too.
bool Contains(const std::vector<BYTE>& body, const char* tag)
{
    return std::string(body.begin(), body.end()).find(tag) != std::string::npos;
}

// Compares two bodies of one game, before and after the lasting effects start, and then checks
// that ending the sub-tasks brings the body back to its first size.
TEST_F(AdvSlotBodyTest, TheBodyHoldsTheAlwaysBlocksAndTheLastingOnesOnlyWhileTheyLast)
{
    ASSERT_EQ(StartNewGame().back(), RunningState);
    const std::vector<std::string> always = {"ADVs", "LSNP", "CLST", "ATxI", "SVAR",
                                             "SnrO", "TREC", "AdvM", "AdvM", "ASSk"};
    const std::vector<BYTE> plain = Body();
    const std::vector<size_t> offsets = TagOffsets(plain, always);
    EXPECT_EQ(offsets[0], 0u);
    EXPECT_EQ(offsets[1], kAdvsSize);
    // npos is the largest size_t, so a tag missing at the end of the list would still pass as
    // sorted. The count on the next line catches it.
    EXPECT_TRUE(std::is_sorted(offsets.begin(), offsets.end()));
    EXPECT_EQ(std::count(offsets.begin(), offsets.end(), std::string::npos), 0);
    for (const char* const lasting : {"VIBB", "SHAK", "FCSL", "SMTH", "AdWO"})
        EXPECT_FALSE(Contains(plain, lasting)) << lasting;

    StartLastingEffects();
    const std::vector<BYTE> full = Body();
    std::vector<std::string> all = always;
    // The lasting blocks come behind the constant ones in the body. TagOffsets searches forward
    // only, so they have to be appended in this order.
    all.insert(all.end(), {"VIBB", "SHAK", "FCSL", "SMTH", "AdWO"});
    const std::vector<size_t> fullOffsets = TagOffsets(full, all);
    EXPECT_EQ(fullOffsets[1], kAdvsSize);
    EXPECT_EQ(std::count(fullOffsets.begin(), fullOffsets.end(), std::string::npos), 0);
    // The strategy model follows the last block.
    const size_t strategy = std::string(full.begin(), full.end()).find("SLGC", fullOffsets.back());
    EXPECT_EQ(strategy, fullOffsets.back() + WED_OBJECT_STATE_SIZE);
    // The last tag starts 14 bytes before the end: its own four bytes and ten more close the body.
    EXPECT_EQ(TagOffsets(full, {"SLGC", "PLCE", "CHRP", "CHRE", "UNTP", "UNTE", "EVW ", "EVA ", "TURL"}).back(),
              full.size() - 14);
    // The record's flags and priorities in the block.
    EXPECT_EQ(full[27], 1);
    // Low byte of the little-endian draw priority: 0x5000005 is stored as 05 00 00 05.
    EXPECT_EQ(full[28], 0x05);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&full[32])), "room");
    // The name field takes 261 bytes, 260 characters and the terminator, so the byte after it is
    // at 32 + 261 = 293.
    EXPECT_EQ(full[293], 1);

    // The end of every sub-task ends the effects, the object and the display objects, and forgets them.
    CTWork_Adventure& work = *Adventure();
    // The effects are restarted from what the work remembers and the object is started anew, so
    // that all five slots hold an active task before their end is tested.
    work.Delete3DObject();
    ASSERT_EQ(work.RestartLastingEffects(), S_OK);
    ASSERT_EQ(work.Start3DObject(0x5000005, "room"), S_OK);
    ASSERT_NE(g_AdvObjectManager.CreateObject(21, 3, 0, "kept"), nullptr);
    const AdventureEffectSlots& effects = work.Effects();
    for (CTaskInfo* const task : {effects.vibration, effects.shake, effects.focusLines, effects.smoothing,
                                  effects.object3D})
        ASSERT_TRUE(IsTaskActive(task));
    work.EndSubTasks();
    // The list is built from the slots again, so it reads what EndSubTasks left in them and not
    // the pointers of the first loop.
    for (CTaskInfo* const task : {effects.vibration, effects.shake, effects.focusLines, effects.smoothing,
                                  effects.object3D})
        EXPECT_EQ(task, nullptr);
    EXPECT_FALSE(work.Object3D().active);
    EXPECT_FALSE(work.Object3D().visible);
    EXPECT_EQ(g_AdvObjectManager.FindObject(21), nullptr);
    EXPECT_EQ(Body().size(), plain.size());
}

// Goes through the limits of the name in turn: null, 261 characters, 260 characters, and a short
// name stored over the long one.
TEST_F(AdvSlotBodyTest, SceneNamesAreKeptUpTo260Characters)
{
    ASSERT_EQ(StartNewGame().back(), RunningState);
    CTWork_Adventure& work = *Adventure();
    EXPECT_EQ(work.Start3DObject(1, nullptr), E_INVALIDARG);
    const std::string longest(ADV_3D_NAME_MAX, 'r');
    // One character over the limit is refused before the object has a task or counts as active.
    EXPECT_EQ(work.Start3DObject(1, (longest + "r").c_str()), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(work.Effects().object3D, nullptr);
    EXPECT_FALSE(work.Object3D().active);
    // The name is remembered before the scene is opened; this one does not exist.
    EXPECT_NE(work.Start3DObject(1, longest.c_str()), S_OK);
    EXPECT_EQ(std::string(work.Object3D().scene), longest);
    EXPECT_FALSE(work.Object3D().active);

    ASSERT_EQ(work.Start3DObject(2, "room"), S_OK);
    // A shorter name after a longer one is stored zero-filled.
    const std::vector<BYTE> body = Body();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&body[32])), "room");
    // These are the 257 bytes from 36 to 292. Letters left over from the longer name would
    // otherwise be saved behind the shorter one.
    EXPECT_TRUE(std::all_of(body.begin() + 32 + 4, body.begin() + 293, [](BYTE b) { return b == 0; }));
}

// Turns the first tag from ADVs into ADVS and gives the body directly to LoadState, without the
// slot file around it.
TEST_F(AdvSlotBodyTest, AWrongTagFailsBeforeAnyOtherBlockIsRead)
{
    ASSERT_EQ(StartNewGame().back(), RunningState);
    std::vector<BYTE> body = Body();
    body[3] = 'S';
    saves.WriteBytes("body.bin", body);
    CRWFile file;
    ASSERT_EQ(file.Open(saves.Game("body.bin").c_str(), true, false, false), S_OK);
    EXPECT_EQ(Adventure()->LoadState(&file), E_SAVE_DAMAGED);
    DWORD position = 0;
    ASSERT_EQ(file.GetPosition32(&position), S_OK);
    // Only the four bytes of the tag have been read when the load gives up.
    EXPECT_EQ(position, 4u);
    EXPECT_EQ(Adventure()->LoadState(nullptr), E_INVALIDARG);
    EXPECT_EQ(Adventure()->SaveState(nullptr), E_INVALIDARG);
}

// Puts recognisable values into the text, sound, variable, effect and strategy state, saves,
// loads, and looks for the same values in the newly built state.
TEST_F(AdvSlotBodyTest, ASlotSavedAndLoadedBringsTheGameBackAtTheSameCommand)
{
    ASSERT_EQ(StartNewGame().back(), RunningState);
    CTWork_Adventure& work = *Adventure();
    g_AdvTextInfoPack.SetVoiceId(1200007);
    g_AdvTextInfoPack.SetWindowPosition(POINT{120, 340});
    const std::vector<BYTE> page = PageLines({"first", "second"});
    ASSERT_EQ(AddTextHistoryLine(page.data(), 2, 0, 2, 2, false, {nullptr, 0, 0}), S_OK);
    g_TextRecord.CommitLineAttributes();
    // The load has to give this number again, neither losing lines nor adding some twice.
    const UINT backLogLines = g_TextRecord.GetLineCount();
    ASSERT_NE(g_AdvObjectManager.CreateObject(21, 3, 0, "kept"), nullptr);
    AdvSound::CSndObject* const bgm = GlobalSoundManager.CreateObject(MakeSoundId(SOUND_KIND_BGM, 4), "theme");
    ASSERT_NE(bgm, nullptr);
    bgm->SetLoop(true);
    bgm->SetVolume(77);
    ASSERT_EQ(g_SoundStack.Push(), S_OK);
    *g_LocalScenarioVariable.FindSlot("rv") = 9;
    StartLastingEffects();
    // Runs frames until the object stops reporting that it is loading, at most 20, so that the
    // camera and the motion are set on a loaded scene.
    for (int i = 0; i < 20 && TCtrlWedObject_IsLoading(work.Effects().object3D) == 1; ++i)
        Frame();
    ASSERT_EQ(TCtrlWedObject_SetCamFov(work.Effects().object3D, 30.0f), S_OK);
    ASSERT_EQ(work.Load3DMotion("wide", true), S_OK);
    const DWORD position = g_LocalSceneParam.GetScriptPos();
    std::vector<BYTE> sounds;
    // The reference image is taken before the save. The sound objects that exist after the load
    // cannot serve for the comparison, because the BGM without a file has ended by then.
    ASSERT_EQ(GlobalSoundManager.SaveImage(&sounds), S_OK);
    // The strategy model, found again by name.
    CSLGCharacter* const chara = g_SLGUnitCtrl.AddChara(false, new CSLGCharacter, "hero");
    ASSERT_EQ(g_SLGUnitCtrl.GetPlayerUnit(2)->SetChara(chara, 1), S_OK);
    SSLGEventFactor compare;
    compare.kind = SLG_FACTOR_NUMBER;
    compare.value = 40;
    ASSERT_EQ(SLGEventStackRegistory(SLG_EVENT_IT | SLG_CHECK_IT_TOTAL, SLG_COMBINE_ALWAYS | SLG_COMPARE_EQUAL, compare,
                                     0, nullptr, "label", "it"),
              S_OK);
    // The total of 38 differs from the 40 that the event compares with, so the two values cannot
    // be mistaken for each other after the load.
    g_SLGCtrl.SetIT(3, 38);
    ASSERT_EQ(g_SLGTutorialList.Add("Moving", "tut_move", "move"), S_OK);
    ASSERT_EQ(SaveLocalSaveBlank(kSlot), S_OK);

    const std::vector<TaskFunction> states = LoadSlot();
    const std::vector<TaskFunction> expected = {PrepareFrontState, TransferSoundState, RebuildSceneState,
                                                ResumeEffectsState, WaitFadeInState, RunningState};
    // The whole start sequence ran: the load set up a new adventure work in place of the released one.
    EXPECT_EQ(states, expected);
    // The screen stays covered until the effects resume, so that no half-built scene is seen, and
    // the covering fade is gone once the game runs.
    EXPECT_TRUE(coveredUntilResume);
    EXPECT_EQ(Adventure()->Effects().fade, nullptr);

    // Fetched again, because the reference taken at the start belongs to the work that the load
    // released.
    CTWork_Adventure& loaded = *Adventure();
    EXPECT_EQ(g_LocalSceneParam.GetScriptPos(), position);
    EXPECT_EQ(g_AdvTextInfoPack.VoiceId(), 1200007u);
    EXPECT_EQ(g_AdvTextInfoPack.WindowPosition().y, 340);
    EXPECT_EQ(g_TextRecord.GetLineCount(), backLogLines);
    EXPECT_NE(g_AdvObjectManager.FindObject(21), nullptr);
    // The sounds came back whole; a BGM without its file then ends when the sounds are restarted.
    EXPECT_EQ(loaded.SavedSounds().StoredImage(), sounds);
    EXPECT_EQ(g_SoundStack.Depth(), 1u);
    EXPECT_EQ(*g_LocalScenarioVariable.FindSlot("rv"), 9);
    ASSERT_NE(g_SLGUnitCtrl.GetPlayerUnit(2), nullptr);
    ASSERT_NE(g_SLGUnitCtrl.GetPlayerUnit(2)->GetChara(1), nullptr);
    EXPECT_STREQ(g_SLGUnitCtrl.GetPlayerUnit(2)->GetChara(1)->slgName, "hero");
    EXPECT_EQ(g_SLGEventStack.CountNamed("label", "it"), 1);
    EXPECT_EQ(g_SLGEventStack.First(CSLGEventStack::IT)->compare.value, 40u);
    EXPECT_EQ(g_SLGCtrl.totalIT, 38u);
    ASSERT_EQ(g_SLGTutorialList.GetCount(), 1);
    EXPECT_EQ(g_SLGTutorialList.GetItem(1)->text2, "tut_move");

    // The effects run again with the move priority of effects and their own draw priorities.
    AdventureEffectSlots& effects = loaded.Effects();
    // The draw priorities tell the four tasks apart. A restart that mixed them up would still give
    // active tasks, so checking the activity alone is not enough.
    const std::pair<CTaskInfo*, DWORD> restarted[] = {{effects.vibration, 0x5000001},
                                                      {effects.shake, 0x5000002},
                                                      {effects.focusLines, 0x5000003},
                                                      {effects.smoothing, 0x5000004}};
    for (const auto& [task, drPrio] : restarted) {
        ASSERT_TRUE(IsTaskActive(task)) << std::hex << drPrio;
        EXPECT_EQ(task->MvPrio(), ADV_EFFECT_MV_PRIO);
        EXPECT_EQ(task->DrPrio(), drPrio);
    }
    EXPECT_EQ(loaded.RememberedShake().param.period, 200u);
    // The 3D object in its saved state, shown; its sub-animation is remembered but not loaded.
    ASSERT_TRUE(IsTaskActive(effects.object3D));
    EXPECT_EQ(effects.object3D->DrPrio(), 0x5000005u);
    EXPECT_TRUE(effects.object3D->IsVisible());
    WedObjectState state{};
    ASSERT_EQ(TCtrlWedObject_GetState(effects.object3D, &state), S_OK);
    EXPECT_EQ(state.fieldOfView, 30.0f);
    EXPECT_EQ(std::string(loaded.Object3D().subAnimation), "wide");
    EXPECT_TRUE(loaded.Object3D().subAnimationLoop);
    EXPECT_EQ(TCtrlWedObject_PlaySubAnimation(effects.object3D), E_ABORT);
}

// Damages one byte at a time in a copy of a good slot file and starts the game from it, so that
// each place is tried on its own.
TEST_F(AdvSlotBodyTest, DamagedBodiesEndTheGameWithTheDamagedSaveErrorAndShowNothing)
{
    ASSERT_EQ(StartNewGame().back(), RunningState);
    StartLastingEffects();
    ASSERT_EQ(SaveLocalSaveBlank(kSlot), S_OK);
    // The game that made the save is ended first. Each round below starts its own run from the
    // slot.
    ReleaseTaskWork(Root());
    Frame();
    const std::vector<BYTE> whole = saves.ReadBytes(kSlotBodyFile);
    const std::string text(whole.begin(), whole.end());
    const size_t body = text.find("ADVs");
    ASSERT_NE(body, std::string::npos);

    // One place in the adventure's first block, one in the strategy model's control record.
    std::vector<size_t> places = {body + 10, text.find("SLGC", body) + 20};
    // The fixed seed gives the same places each time the same build runs, so a failure can be
    // repeated. The trace names the place by its offset in the body.
    std::mt19937 random(67);
    // Both ends are included: the last possible place is the byte just before the 16-byte digest.
    std::uniform_int_distribution<size_t> place(body, whole.size() - kDigestSize - 1);
    for (int i = 0; i < 24; ++i)
        places.push_back(place(random));
    for (const size_t at : places) {
        SCOPED_TRACE(at - body);
        std::vector<BYTE> damaged = whole;
        // XOR with a nonzero value changes the byte whatever it was, so no round loads an
        // undamaged file.
        damaged[at] ^= 0x5A;
        // With the digest matching again, the load gets past the check of the whole file and has
        // to notice the damage in the blocks.
        ResealSlotDigest(damaged);
        saves.WriteBytes(kSlotBodyFile, damaged);
        // The reports pile up over the rounds, so each round looks for one more and not for a
        // total.
        const size_t before = reports.Count("code=0x80040205");
        g_StartSlot = kSlot;
        EXPECT_TRUE(RunUntilFailure());
        EXPECT_EQ(reports.Count("code=0x80040205"), before + 1);
        // Nothing of the adventure came up.
        EXPECT_FALSE(IsTaskActive(AdventureTask()));
        EXPECT_FALSE(g_UIControl.RootItem()->IsVisible());
        // A refused load leaves the slot file as it was.
        EXPECT_EQ(saves.ReadBytes(kSlotBodyFile), damaged);
        EndFailedGame();
    }
}

// The fuzz targets' resealing finds every run: values changed in the call
// stack, in a middle block, in a saved display object and in the last block
// load once the file is sealed again.
TEST_F(AdvSlotBodyTest, AResealedSlotLoadsTheValuesChangedInItsBlocks)
{
    ASSERT_EQ(StartNewGame().back(), RunningState);
    *g_LocalScenarioVariable.FindSlot("rv") = 9;
    ASSERT_NE(g_AdvObjectManager.CreateObject(21, 3, 0, "kept"), nullptr);
    // The call is pushed with 5 and the file is later changed to 6, so a 6 after the load can only
    // have come from the file.
    SceneCallRecord call{"main", "back", 5, 0};
    ASSERT_EQ(g_LocalSceneParam.PushCall(&call), S_OK);
    StartLastingEffects();
    ASSERT_EQ(SaveLocalSaveBlank(kSlot), S_OK);
    const std::vector<BYTE> whole = saves.ReadBytes(kSlotBodyFile);
    std::vector<BYTE> resealed = whole;
    ResealSlotFile(resealed);
    // Resealing an unchanged file has to give the same bytes. Otherwise the load below could fail
    // because of the seal and not because of the values.
    EXPECT_EQ(resealed, whole);

    std::vector<BYTE> changed = whole;
    const std::string text(whole.begin(), whole.end());
    // The call's value after the stack's tag, count and CRC and the call's two names.
    const size_t callValue = text.find("CLST") + 10 + 2 * SCENE_NAME_SIZE;
    // The value after the tag, the count and the name "rv" with its length.
    const size_t value = text.find("SVAR") + 14;
    // The display object's x after its tag, id and attributes.
    const size_t x = text.find("OBJC", text.find("AdvM")) + 12;
    // The last block before the strategy model.
    const size_t object = text.find("SLGC", x) - WED_OBJECT_STATE_SIZE;
    // Counting back from SLGC works only if the object's block ends right there, so its tag is
    // checked before anything is written.
    ASSERT_EQ(text.substr(object, 4), "AdWO");
    StoreLe32(&changed[callValue], 6);
    StoreLe32(&changed[value], 11);
    StoreLe32(&changed[x], 77);
    // The background colour follows directly after the tag.
    StoreLe32(&changed[object + 4], 0x12345678);
    // The seals are renewed once, after the last change. Any byte written later would make them
    // wrong again.
    ResealSlotFile(changed);
    saves.WriteBytes(kSlotBodyFile, changed);
    ASSERT_EQ(LoadSlot().back(), RunningState);
    // Overwrites the local record, which still holds 5, with the restored call.
    ASSERT_EQ(g_LocalSceneParam.PopCall(&call), S_OK);
    EXPECT_EQ(call.value, 6u);
    EXPECT_EQ(*g_LocalScenarioVariable.FindSlot("rv"), 11);
    ASSERT_NE(g_AdvObjectManager.FindObject(21), nullptr);
    EXPECT_EQ(g_AdvObjectManager.FindObject(21)->Properties().position.x, 77);
    WedObjectState state{};
    ASSERT_EQ(TCtrlWedObject_GetState(Adventure()->Effects().object3D, &state), S_OK);
    EXPECT_EQ(state.bgColour, 0x12345678u);
}

// Plays message scripts and reads the page back in two forms, as the lines laid out in the window
// and as the bytes in the text pack, so that text lost or shown twice is noticed in either.
class AdvSlotBodyMessageTest : public message_test::MessageScriptTest {
protected:
    // The characters of each line laid out in the message window.
    std::vector<int> WindowLines()
    {
        const CTextField& field = Window().MessageText().Field();
        std::vector<int> lines;
        for (UINT line = 0; line < field.GetLineCount(); ++line)
            lines.push_back(field.GetLineCharCount(line));
        return lines;
    }
    // Releases the root's work and runs three frames, so that the release is worked off before
    // another game starts.
    void EndGame()
    {
        ReleaseTaskWork(Root());
        for (int i = 0; i < 3; ++i)
            Frame();
    }
    std::vector<BYTE> PageBytes() const
    {
        // The two pointers are taken as a range: the vector copies the used bytes, so the result
        // stays valid when the pack is filled again.
        return {pack.PageText().GetData(), pack.PageText().GetData() + pack.PageText().GetUsedBytes()};
    }
};

// Loaded by the running adventure or by a new run of the game from the title, the window
// holds the page once, as it did when saved, and keeps it so while the page waits again.
TEST_F(AdvSlotBodyMessageTest, ALoadedPageIsShownOnceHoweverTheSlotIsLoaded)
{
    g_SystemInf.SetTextSpeed(0);
    Cd3Script script;
    script.Command(message_test::AddMessage(script, {false, 1, 0, {"first line", "second line"}, {}}));
    script.Command(message_test::Stop());
    struct Case {
        const char* name;
        std::function<void()> load;
    };
    const Case cases[] = {
        {"restart",
         [&] {
             // The slot number itself travels in the pointer field, as a value and not as an
             // address.
             TaskRequest restart{AdventureTask(), ADV_PART_RESTART, reinterpret_cast<void*>(UINT_PTR{kSlot})};
             AdventureTask()->NotifyParent(TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&restart));
             // The old game can still be in RunningState right after the request, and the loop
             // would then end at once. This frame lets the request take effect first.
             Frame();
             for (int i = 0; i < 200 && State() != RunningState; ++i)
                 Frame();
         }},
        {"title",
         [&] {
             EndGame();
             // The pack and the history are emptied, so that the page can come back only from the
             // slot.
             pack = CAdvTextInfoPack();
             ClearTextHistory();
             g_StartSlot = kSlot;
             StartNewGame(200);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play(script);
        ASSERT_LT(FramesToPageEnd(), 200);
        const std::vector<int> lines = WindowLines();
        ASSERT_EQ(lines.size(), 2u);
        const std::vector<BYTE> page = PageBytes();
        ASSERT_EQ(SaveLocalSaveBlank(kSlot), S_OK);
        c.load();
        ASSERT_EQ(State(), RunningState);
        EXPECT_EQ(PageBytes(), page);
        EXPECT_EQ(WindowLines(), lines);
        // The script waits at the message again after the load, and a second copy of the text
        // could be added on the way. Bytes and lines are therefore compared once more at the
        // page's end.
        EXPECT_LT(FramesToPageEnd(), 200);
        EXPECT_EQ(PageBytes(), page);
        EXPECT_EQ(WindowLines(), lines);
        EndGame();
        // Otherwise the next case would begin from the slot instead of from a new game.
        g_StartSlot = 0;
    }
}

// Restarts from the slot inside the running game and checks the script position, the page and the
// back log together.
TEST_F(AdvSlotBodyMessageTest, ASlotSavedAtAMessageShowsTheSamePageAndWaitsAtItAgain)
{
    g_SystemInf.SetTextSpeed(0);
    Cd3Script script;
    script.Command(message_test::AddMessage(script, {false, 1, 0, {"first line", "second line"}, {}}));
    script.Command(message_test::Stop());
    Play(script);
    ASSERT_LT(FramesToPageEnd(), 200);
    const std::vector<BYTE> page(pack.PageText().GetData(), pack.PageText().GetData() + pack.PageText().GetUsedBytes());
    // Counted with the page on show, so a load that records its lines a second time gives a larger
    // number.
    const UINT backLog = g_TextRecord.GetLineCount();
    const DWORD position = g_LocalSceneParam.GetScriptPos();
    ASSERT_EQ(SaveLocalSaveBlank(kSlot), S_OK);

    TaskRequest restart{AdventureTask(), ADV_PART_RESTART, reinterpret_cast<void*>(UINT_PTR{kSlot})};
    AdventureTask()->NotifyParent(TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&restart));
    Frame();
    for (int i = 0; i < 200 && State() != RunningState; ++i)
        Frame();
    ASSERT_EQ(State(), RunningState);
    EXPECT_EQ(g_LocalSceneParam.GetScriptPos(), position);
    EXPECT_EQ(std::vector<BYTE>(pack.PageText().GetData(), pack.PageText().GetData() + pack.PageText().GetUsedBytes()),
              page);
    EXPECT_TRUE(Window().IsShown());
    EXPECT_LT(FramesToPageEnd(), 200);
    // The page's own lines come back into the back log with it, once.
    EXPECT_EQ(g_TextRecord.GetLineCount(), backLog);
}

}  // namespace
