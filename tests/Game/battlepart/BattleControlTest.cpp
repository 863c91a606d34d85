// The battle animation control under a battle's parent task: its set-up from
// generated archives, the control functions on its copies of both sides, the
// opening over stepped frames, the frame's fog, fades and fast-forward, and
// the surrender around a full-screen window.
#include "Game/battlepart/BattleControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "Common/EffectControl/Transition/Fade.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskWorkFunctions.h"
#include "Game/battlepart/BattleCockpit.h"
#include "Game/battlepart/BattleControlStates.h"
#include "Game/battlepart/BattleControlWork.h"
#include "Game/battlepart/BattleEffectFile.h"
#include "Game/battlepart/BattleMessage.h"
#include "Game/battlepart/BattleMessageWork.h"
#include "Game/battlepart/EsoCamera.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/ThreadWorker.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "fixtures/BattleCockpitWriter.h"
#include "fixtures/BattlePictureEffect.h"
#include "fixtures/BattleWordWriter.h"
#include "fixtures/ChunkWriter.h"
#include "fixtures/EsoCtrlWriter.h"
#include "fixtures/SceneWriter.h"
#include "fixtures/WallScene.h"
#include "fixtures/ZpakWriter.h"
#include "support/BattleCast.h"
#include "support/FlowCast.h"
#include "support/DialogTaskTest.h"
#include "support/EsoPlayerTest.h"
#include "support/GoldenPicture.h"
#include "support/PictureLoadTest.h"

namespace {

constexpr D3DCOLOR kFogColour = 0xFF3060A0;
// The names follow the order in the file, not the distance: 4000 is stored first and 700 second.
// On the device 700 becomes the fog's start and 4000 its end.
constexpr float kFogNear = 4000;
constexpr float kFogFar = 700;
// The third player character has no code and is played under the stand-by code "001", so the
// archives below carry effects, names and words for "001" as well.
constexpr const char* kPlayerCodes[3] = {"aa", "bb", ""};
constexpr const char* kEnemyCodes[3] = {"dd", "ee", "ff"};
constexpr DWORD kFloatOne = 0x3F800000;
// Greeting, reactions, death and the skill groups of boot names 1 to 3.
constexpr size_t kWordGroups = 10;

// What a played turn showed, observed frame by frame.
struct TurnRecord {
    // The lists effects, fades and effectFrames grow together, one entry for each action whose
    // effect starts, so the same index means the same action in all three.
    std::vector<std::string> effects;  // the actor's effect file, action by action
    std::vector<std::vector<int>> fades;
    std::vector<std::string> calls;  // as ShownCalls saw them
    std::vector<int> effectFrames;  // the frames in which each action's effect ran
    int pauseFrames = 0;
    float deathDistance = 0;
    int frames = 0;
};

// INFO with the fog distances stored far first.
ChunkData SceneInfo(bool fogOn)
{
    // The projection block is 176 bytes, zero where nothing is written. The camera's floats start
    // at byte 0, the fog switch is at 28, its colour at 32 and the two distances at 36 and 40.
    ChunkData projection(176, 0);
    const float camera[] = {30, 5, 9000};
    std::memcpy(projection.data(), camera, sizeof camera);
    StoreLe32(projection.data() + 28, fogOn ? 1 : 0);
    StoreLe32(projection.data() + 32, kFogColour);
    const float fog[] = {kFogNear, kFogFar};
    std::memcpy(projection.data() + 36, fog, sizeof fog);
    return ChunkBytes("INFO", ChunkBytes("PROJ", projection));
}

// A figure standing for the character in every motion.
std::vector<BYTE> StandingEffect(const char* picture)
{
    return BattlePictureEffect(picture, 2);
}

// An anchored picture with a pair of markers for each hit step.
std::vector<BYTE> HitEffect(const char* picture, int hits = 1)
{
    // The marker times are spread evenly from 0.3 up to, but not including, 0.9. One hit gives 0.3
    // and 0.6; three hits give 0.3, 0.4 and so on to 0.8. With no hits the loop does not run, so
    // the division by zero is not reached.
    std::vector<float> markers;
    for (int i = 0; i < 2 * hits; ++i)
        markers.push_back(0.3f + 0.6f * static_cast<float>(i) / static_cast<float>(2 * hits));
    return BattlePictureEffect(picture, 1, 0x04, markers);
}

std::vector<BYTE> WaitControl(const std::string& effect, int x)
{
    EsoCtrlPayload items;
    items.Word(1);
    // A negative x goes into the unsigned field as its two's complement, so -250 is stored as
    // 0xFFFFFF06.
    AppendEsoCtrlEffect(items, effect, BATTLE_POSITION_COMPOSITIONS[0], 0, static_cast<DWORD>(x), 0, 0, 0);
    return BuildEsoCtrl({EsoCtrlRecord(4, items)}).bytes;
}

// As WaitControl, after a section marker: a slot that played before in the turn starts past it and still strikes.
std::vector<BYTE> MarkedControl(const std::string& effect, int x)
{
    // The marker is a record of its own, type 14, and must stand before the effect's record, so
    // that a start past the marker still finds the effect.
    EsoCtrlPayload marker;
    marker.Word(1).Word(1);
    EsoCtrlPayload items;
    items.Word(1);
    AppendEsoCtrlEffect(items, effect, BATTLE_POSITION_COMPOSITIONS[0], 0, static_cast<DWORD>(x), 0, 0, 0);
    return BuildEsoCtrl({EsoCtrlRecord(14, marker), EsoCtrlRecord(4, items)}).bytes;
}

// The calls that start with the word.
std::vector<std::string> CallsOf(const std::vector<std::string>& calls, const std::string& word)
{
    // The space after the word is part of the comparison, so a call matches on its whole first
    // word. The order of the calls is kept.
    std::vector<std::string> kept;
    for (const std::string& call : calls)
        if (call.rfind(word + " ", 0) == 0)
            kept.push_back(call);
    return kept;
}

// What the cockpit and the message window were told, read off their state frame by frame: timing lamps,
// blinks, number popups and the messages shown.
class ShownCalls {
public:
    // The lamps and the number of popups are taken as they stand now, so that what was shown
    // before the watching began is not reported as a call.
    ShownCalls(const CTWork_BattleCockpit& cockpit, const CTWork_BattleMessage& message)
        : m_cockpit(cockpit),
          m_message(message),
          m_lamps{cockpit.TimingLamp(0).Index(), cockpit.TimingLamp(1).Index()},
          m_popups(cockpit.HitPointLamp().Units().size())
    {
    }

    // Must run once after every frame. It compares the state with that of the frame before, so two
    // calls of the same kind within one frame leave just the later one visible.
    void Observe()
    {
        for (UINT side = 0; side < 2; ++side) {
            // A lamp is reported on any change of its index, so its going out appears too, as
            // index -1.
            if (const int index = m_cockpit.TimingLamp(side).Index(); index != m_lamps[side]) {
                m_lamps[side] = index;
                calls.push_back("timing " + std::to_string(side) + " " + std::to_string(index));
            }
            for (int row = 0; row < 3; ++row) {
                // A blink that starts over is recognised by its time running backwards: 66
                // followed by 33 is a new blink. While a row does not blink, the largest DWORD is
                // kept, so whatever time a new blink shows lies below it.
                const CockpitBlink& blink = m_cockpit.Side(side).slots[row].blink;
                if (blink.duration && blink.elapsed < m_blinks[side][row])
                    calls.push_back("blink " + std::to_string(side) + " " + std::to_string(row));
                m_blinks[side][row] = blink.duration ? blink.elapsed : DWORD(-1);
            }
        }
        const auto& units = m_cockpit.HitPointLamp().Units();
        // New popups are taken to stand behind the known ones. The sign comes from its own flag
        // and not from the magnitude, so a negative zero is recorded as "-0".
        for (size_t u = m_popups; u < units.size(); ++u)
            calls.push_back("popup " + std::to_string(units[u]->side) + " " + (units[u]->negative ? "-" : "") +
                            std::to_string(units[u]->magnitude));
        // Taken over even when popups have gone and the list is shorter, so that the next new one
        // is counted from the right place.
        m_popups = units.size();
        // A message shown this frame stands on its first line with no time passed yet.
        if (m_message.step == BattleMessage_WaitLine && m_message.line == 0 && m_message.elapsed == 0)
            calls.push_back(std::string("words ") + m_message.words.Entry(0).lines[0]);
    }
    std::vector<std::string> calls;

private:
    // Both works are held by reference, so the recorder must not outlive the control whose child
    // tasks own them.
    const CTWork_BattleCockpit& m_cockpit;
    const CTWork_BattleMessage& m_message;
    int m_lamps[2];
    DWORD m_blinks[2][3] = {};
    size_t m_popups;
};

class BattleControlTest : public DialogTaskTest {
protected:
    // The archives are written before a test makes the control, because its set-up reads them. The
    // player's characters get the ids 1 to 3 and the enemy's 10 to 12, which tells the sides apart
    // in the slots. The player's side acts first unless a test changes the parameter.
    void SetUp() override
    {
        DialogTaskTest::SetUp();
        ASSERT_EQ(g_ThreadWorker.Start(nullptr, 0), TWR_OK);
        ResetEsoCameraDefault();
        WriteCockpit();
        WriteScenes(true);
        WriteEffects();
        WriteGreeting();
        parent = MakeTask("battle", 1, 1);
        player = MakeUnit("p", false);
        enemy = MakeUnit("e", true);
        for (UINT slot = 0; slot < 3; ++slot) {
            Member(player, slot, kPlayerCodes[slot], 1 + slot);
            Member(enemy, slot, kEnemyCodes[slot], 10 + slot);
        }
        param.firstIsParty = 1;
    }
    // The control is ended, and frames are run for it to go, before the worker that loads its
    // pictures stops and the units are cleared. The camera is global and would otherwise carry a
    // death's distance into the next test.
    void TearDown() override
    {
        if (task)
            EndTaskNow(task);
        RunFrames();
        g_ThreadWorker.Stop();
        g_SLGUnitCtrl.Clear();
        ResetEsoCameraDefault();
        DialogTaskTest::TearDown();
    }

    void WriteCockpit() const
    {
        // Name pictures exist for every code of both sides and for "001"; a set-up without the
        // cockpit's archive fails.
        BuildZpak({{COCKPIT_PICTURES, WriteBattleCockpitPictures()},
                   {COCKPIT_NAME_PICTURES, WriteBattleNamePictures({"aa", "bb", "001", "dd", "ee", "ff"})}})
            .Write(data.Host(COCKPIT_ARCHIVE));
    }
    void WriteScenes(bool fogOn) const
    {
        // Each scene needs two entries: the scene file and its picture set, named after the scene
        // with "0000" added.
        std::vector<ZpakContent> contents;
        for (const char* name : {"草原", "街道"}) {
            const std::string scene = std::string(name) + ".wed";
            contents.push_back({scene, WallSceneBytes({SceneInfo(fogOn)}, true)});
            contents.push_back({std::string(name) + "0000.4ag",
                                ScenePictureSet(scene, {PngPicture(SolidTestPng(8, 8, 40, 120, 40))}).bytes});
        }
        BuildZpak(contents).Write(data.Host(BATTLE_SCENE_ARCHIVE));
    }
    // The striker's "一撃" has `hits` hit steps.
    void WriteEffects(bool marked = false, int hits = 1) const
    {
        // Both builders take the same arguments, so one pointer chooses for the striker's effect
        // and the default effect alike. The wait and damage controls stay without a marker.
        const auto strike = marked ? MarkedControl : WaitControl;
        std::filesystem::create_directories(data.Host("EG"));
        BuildZpak({{"red.png", EncodePng(SolidTestPng(32, 64, 220, 40, 40))},
                   {"blue.png", EncodePng(SolidTestPng(32, 64, 40, 40, 220))},
                   {"white.png", EncodePng(SolidTestPng(64, 64, 240, 240, 240))},
                   {"yellow.png", EncodePng(SolidTestPng(32, 64, 230, 220, 30))}})
            .Write(data.Host("EG/EsoGraph.zpak"));
        BuildZpak({{"red.eso", StandingEffect("red")},
                   {"blue.eso", StandingEffect("blue")},
                   {"hit.eso", HitEffect("white")},
                   {"strike.eso", HitEffect("white", hits)},
                   {"hurt.eso", HitEffect("yellow")}})
            .Write(data.Host("Info010.zpak"));
        // The actor strikes from its own place; the damage is made at its origin and stands at the target's anchor.
        std::vector<ZpakContent> controls{{"aa_一撃.CD", strike("strike.eso", -250)},
                                          {"dd_ダメージ.CD", WaitControl("hurt.eso", 0)},
                                          {"001_攻撃1.CD", strike("hit.eso", 0)}};
        // x grows before it is used, so the figures stand 100 apart: aa at -250, bb at -150, 001
        // at -50, dd at 50, ee at 150 and ff at 250. The strike above is placed at -250 to match
        // aa.
        int x = -350;
        for (const char* code : {"aa", "bb", "001"})
            controls.push_back({std::string(code) + "_待機.CD", WaitControl("blue.eso", x += 100)});
        for (const char* code : kEnemyCodes)
            controls.push_back({std::string(code) + "_待機.CD", WaitControl("red.eso", x += 100)});
        BuildZpak(controls).Write(data.Host("Info020.zpak"));
    }
    void WriteGreeting() const
    {
        // Only "aa" gets words here, and only group 0, the greeting. Tests that need more lines
        // call WriteWords, which overwrites this file.
        BattleWordWriter writer(1);
        writer.Group(0, {writer.Index(writer.Message({{0, {"いざ"}, 0}}))});
        std::filesystem::create_directories(data.Host("bw"));
        data.WriteBytes("bw/bwaa.cd", writer.Build().bytes);
    }
    static CSLGUnit* MakeUnit(const char* name, bool isEnemy)
    {
        CSLGUnit* unit = nullptr;
        EXPECT_EQ(g_SLGUnitCtrl.MakeUnit(name, isEnemy, nullptr, nullptr, 0, 0, 0, nullptr, nullptr, nullptr, 0, &unit),
                  S_OK);
        return unit;
    }
    static CSLGCharacter& Member(CSLGUnit* unit, UINT slot, const char* code, DWORD id)
    {
        // Everyone starts with 100 of 100 hit points, on which the expected values rest: a strike
        // of 30 leaves 70, and one of 150 kills.
        CSLGCharacter* const character = g_SLGUnitCtrl.AddChara(unit->IsEnemy(), new CSLGCharacter, nullptr);
        character->id = id;
        character->hp = 100;
        character->maxHP = 100;
        character->godBeast.id = 1;
        std::snprintf(character->key, sizeof character->key, "%s", code);
        EXPECT_EQ(unit->SetChara(character, slot), S_OK);
        return *character;
    }

    HRESULT Make(bool visibleAtOnce = false)
    {
        return TMakeBattleAnimeControlEx(&task, parent, &param, 0, player, enemy, visibleAtOnce);
    }
    // Made and opened up to ready.
    void Open()
    {
        // The control stays in its first state until the draw start is given, so without that call
        // the wait for ready would run into its limit.
        ASSERT_EQ(Make(), S_OK);
        ASSERT_EQ(TCtrlChild_BattleControl_DrawStart(task), S_OK);
        ASSERT_TRUE(OpenUntilReady());
    }
    CTWork_BattleAnimeControl& Work()
    {
        // A test that ends its control and makes another must ask again, since the reference
        // belongs to the old task's work.
        CTWork_BattleAnimeControl* work = nullptr;
        EXPECT_EQ(GetBattleAnimeControlWork(task, &work), S_OK);
        return *work;
    }
    // Frames until the control is ready; false at the limit.
    bool OpenUntilReady(int limit = 300)
    {
        // The picture jobs run on another thread. Waiting for them without a time limit before
        // each frame keeps the number of frames independent of how fast files are read.
        for (int i = 0; i < limit; ++i) {
            if (TCtrlChild_BattleControl_IsReady(task))
                return true;
            g_ThreadWorker.WaitJob(static_cast<DWORD>(-1));
            Frame();
        }
        return false;
    }
    TaskFunction State() const { return task->Function(); }
    // Frames, the picture jobs finished before each, until the control is in the state; false at the limit.
    bool FramesUntil(TaskFunction state, int limit = 100)
    {
        // The state is compared before a frame is run, so a control that is already there is left
        // where it stands.
        for (int i = 0; i < limit && State() != state; ++i) {
            g_ThreadWorker.WaitJob(static_cast<DWORD>(-1));
            Frame();
        }
        return State() == state;
    }
    static DWORD RenderState(D3DRENDERSTATETYPE state)
    {
        DWORD value = 0;
        g_Graphics.GetDevice()->GetRenderState(state, &value);
        return value;
    }
    static float FloatState(D3DRENDERSTATETYPE state)
    {
        // Direct3D hands out float render states as the bits of a DWORD; they are copied into a
        // float, not converted as a number.
        const DWORD bits = RenderState(state);
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // Frames, the picture jobs finished before each, until the play is done; false at the limit.
    bool PlayUntilDone(int limit = 400)
    {
        for (int i = 0; i < limit && !TCtrlChild_BattleControl_IsDone(task); ++i) {
            g_ThreadWorker.WaitJob(static_cast<DWORD>(-1));
            Frame();
        }
        return TCtrlChild_BattleControl_IsDone(task);
    }
    // Frames, the picture jobs finished before each, until the run ends; false at the limit.
    bool RunEndsWithin(const int limit)
    {
        // Calls Run directly, because here its answer, false for the end of the program, is the
        // result that is wanted.
        for (int i = 0; i < limit; ++i) {
            g_ThreadWorker.WaitJob(static_cast<DWORD>(-1));
            if (!Controller().Run())
                return true;
        }
        return false;
    }
    // As PlayUntilDone, with what the cockpit and the message window are told from now on.
    std::vector<std::string> PlayShown(int limit = 400)
    {
        CTWork_BattleCockpit* cockpit = nullptr;
        EXPECT_EQ(GetBattleCockpitWork(Work().cockpitTask, &cockpit), S_OK);
        const CTWork_BattleMessage* const message = FindTaskWork<CTWork_BattleMessage>(Work().messageTask);
        if (!cockpit || !message)
            return {};
        // The recorder is made after the caller has started the play, so calls shown in earlier
        // frames are not in the list.
        ShownCalls shown(*cockpit, *message);
        for (int i = 0; i < limit && !TCtrlChild_BattleControl_IsDone(task); ++i) {
            g_ThreadWorker.WaitJob(static_cast<DWORD>(-1));
            Frame();
            shown.Observe();
        }
        EXPECT_TRUE(TCtrlChild_BattleControl_IsDone(task));
        return shown.calls;
    }
    // The player's first character attacks with a skill whose effect is "一撃" (the enemy's with "二撃").
    void GiveAttacks()
    {
        // The characters keep pointers to these two members and the control's copies share them. A
        // test can therefore change attack.flags or attack.bootName after the opening and the next
        // play follows it.
        attack = RoleSkill(1);
        std::snprintf(attack.animation, sizeof attack.animation, "%s", "一撃");
        std::snprintf(attack.name, sizeof attack.name, "%s", "斬");
        attack.colour = 3;
        // Copied once the name and the colour are set, so the two skills differ only in the
        // animation; no control is written for "二撃".
        missing = attack;
        std::snprintf(missing.animation, sizeof missing.animation, "%s", "二撃");
        for (CSLGUnit* unit : {player, enemy}) {
            CSLGCharacter* const first = unit->GetChara(0);
            first->godBeast.slots[0][0].skill = unit == player ? &attack : &missing;
            first->godBeast.slots[0][0].uses = 5;
            first->godBeast.selectedColumns[0] = 0;
        }
    }
    // Opened with the first characters' attacks.
    CTWork_BattleAnimeControl& OpenArmed()
    {
        // The skills go in before the opening, because the control takes its copies of the
        // characters during its set-up.
        GiveAttacks();
        Open();
        return Work();
    }
    static FlowAction Strike(BYTE actorSide, int amount, int targetRole = 1)
    {
        // Side 1 is the unit that acts first in these tests, and roles count from 1. A target
        // without FLOW_MARK_SIDE_A is on the other side, so Strike(1, 30) goes from slot 0 to slot
        // 4.
        FlowAction action{};
        action.kind = FLOW_ACTION_RESOLVED;
        action.actorSide = actorSide;
        action.actorRole = 1;
        action.targetCount = 1;
        action.targets[0].marks = FLOW_MARK_AMOUNT;
        action.targets[0].role = targetRole;
        action.targets[0].amount = amount;
        return action;
    }

    // Every speaker's word file: group g of "bw<code>.cd" says "<code> <g>", so that a shown message names its call.
    void WriteWords() const
    {
        std::filesystem::create_directories(data.Host("bw"));
        for (const std::string code : {"aa", "bb", "001", "dd", "ee", "ff"}) {
            // Group 7 of "bwaa.cd" says "aa 7", so a recorded line names both the speaker and the
            // group that was asked for.
            BattleWordWriter writer(kWordGroups);
            for (size_t g = 0; g < kWordGroups; ++g)
                writer.Group(g, {writer.Index(writer.Message({{0, {code + " " + std::to_string(g)}, 0}}))});
            data.WriteBytes("bw/bw" + code + ".cd", writer.Build().bytes);
        }
    }
    // The cast of the flow's first-role turn: a sweep, a heal and a strike back inside it, a guard;
    // answers the flow's records.
    std::vector<FlowAction> CastFirstRoleTurn()
    {
        const auto give = [this](CSLGCharacter& character, int row, CSkillInfo skill, const char* animation,
                                 int bootName) {
            std::snprintf(skill.animation, sizeof skill.animation, "%s", animation);
            skill.bootName = bootName;
            // The characters keep the skill's address. A deque leaves its elements in place when
            // it grows at the end, where a vector could move them and leave the pointers hanging.
            CSkillInfo& kept = turnSkills.emplace_back(skill);
            character.godBeast.slots[row][0].skill = &kept;
            character.godBeast.slots[row][0].uses = 5;
            character.godBeast.selectedColumns[row] = 0;
        };
        // The numbers are picked so that the whole turn can be followed: the sweeper has 200 of
        // 300 hit points, the first enemy only 50, and the guard 500, which lets it live through
        // the sweep.
        CSLGCharacter& sweeper = *player->GetChara(0);
        sweeper.hp = 200;
        sweeper.maxHP = 300;
        sweeper.stats[0] = 400;
        CSkillInfo hit = FlowSkill(1, SKILL_TARGET_OTHER_SIDE | SKILL_TARGET_EVERY_SLOT | 0x3);
        hit.materialPower = 100;
        give(sweeper, 0, hit, "一撃", 1);
        CSkillInfo heal = FlowSkill(3, SKILL_TARGET_EVERY_SLOT | 0x3);
        heal.timing = 1;
        heal.flags = SKILL_FLAG_HEAL;
        heal.forcePower = 20;
        give(*player->GetChara(2), 2, heal, "癒し", 2);
        enemy->GetChara(0)->hp = 50;
        CSLGCharacter& guard = *enemy->GetChara(1);
        guard.hp = guard.maxHP = 500;
        guard.stats[1] = 300;
        CSkillInfo defence = FlowSkill(2);
        defence.materialPower = 100;
        defence.counterPercent = 10;
        give(guard, 1, defence, "守り", 0);
        enemy->GetChara(2)->stats[0] = 200;
        CSkillInfo back = FlowSkill(3, SKILL_TARGET_OTHER_SIDE | 0x1);
        back.timing = 1;
        back.materialPower = 50;
        give(*enemy->GetChara(2), 2, back, "返し", 3);
        CTimingflow flow;
        flow.Begin(param, *player, *enemy);
        flow.FirstRole();
        // The marked controls are needed because the sweeper and the one who strikes back each
        // play twice in this turn, and a slot's second play starts past the marker.
        WriteEffects(true);
        WriteWords();
        // The records belong to the local flow, so they are copied out before it goes.
        return {flow.Actions(), flow.Actions() + flow.ActionCount()};
    }
    // Opens and plays the records to done with the input held.
    TurnRecord PlayTurn(const std::vector<FlowAction>& actions, DWORD held)
    {
        TurnRecord turn;
        Open();
        CTWork_BattleAnimeControl& work = Work();
        EXPECT_EQ(TCtrlChild_BattleControl_SetActions(task, actions.data(), static_cast<int>(actions.size()), 1),
                  S_OK);
        EXPECT_EQ(TCtrlChild_BattleControl_Play(task), S_OK);
        CTWork_BattleCockpit* cockpit = nullptr;
        EXPECT_EQ(GetBattleCockpitWork(work.cockpitTask, &cockpit), S_OK);
        const CTWork_BattleMessage* const message = FindTaskWork<CTWork_BattleMessage>(work.messageTask);
        if (!cockpit || !message)
            return turn;
        ShownCalls shown(*cockpit, *message);
        for (; turn.frames < 2000 && !TCtrlChild_BattleControl_IsDone(task); ++turn.frames) {
            const int index = work.playIndex;
            // A hit interrupts the waiting for an effect but belongs to the same action, so both
            // states count as long as the play index stays the same.
            const auto inEffect = [this, &work, index] {
                return (State() == BattleAnime_WaitEffect || State() == BattleAnime_Hit) && work.playIndex == index;
            };
            // The list must not be empty, because the count is added to its last entry. The
            // timeline's frame is noted so that a frame in which the effect stood still, waiting
            // for words, is not counted.
            const bool wasInEffect = inEffect() && !turn.effects.empty();
            const DWORD before = wasInEffect ? work.slots[work.action.slot].GetFrame() : 0;
            g_ThreadWorker.WaitJob(static_cast<DWORD>(-1));
            Frame(held);
            // The frame an effect ends in ran its timeline too.
            if (wasInEffect && (!inEffect() || work.slots[work.action.slot].GetFrame() > before))
                ++turn.effectFrames.back();
            // A new action is noticed by the changed index. The first one has no earlier index to
            // differ from, hence the test for an empty list.
            if (State() == BattleAnime_WaitEffect && (index != work.playIndex || turn.effects.empty())) {
                turn.effects.push_back(work.slots[work.action.slot].effectFile);
                std::vector<int>& fade = turn.fades.emplace_back();
                // Slots 3 and 7 are the places for a whole side and hold no character, so their
                // fades are left out.
                for (int slot : {0, 1, 2, 4, 5, 6})
                    fade.push_back(work.slots[slot].alphaTarget);
                turn.effectFrames.push_back(0);
            }
            shown.Observe();
            if (State() == BattleAnime_Pause)
                ++turn.pauseFrames;
            // Overwritten in each frame of the wait, so the last distance the camera was sent to
            // remains. It stays 0 when nobody dies.
            if (State() == BattleAnime_WaitDeaths)
                turn.deathDistance = g_EsoCamera.move.distance;
        }
        turn.calls = shown.calls;
        return turn;
    }

    // All zero: background 0 gives the default scene, and music 0 is chosen by the side that acts
    // first.
    BattleParam param{};
    CSkillInfo attack;
    CSkillInfo missing;
    std::deque<CSkillInfo> turnSkills;
    CSLGUnit* player = nullptr;
    CSLGUnit* enemy = nullptr;
    CTaskInfo* parent = nullptr;
    // Null while no control exists. The tear-down relies on that, so a test that ends the control
    // itself must clear it.
    CTaskInfo* task = nullptr;
};

// Covers the state straight after the making, before a frame has run. The cockpit is given the
// addresses of the slots' records, so a changed record shows without being passed on. The task
// stays invisible until the draw start.
TEST_F(BattleControlTest, SetupBuildsTheSceneSidesFieldListAndChildren)
{
    ASSERT_EQ(Make(), S_OK);
    CTWork_BattleAnimeControl& work = Work();
    EXPECT_EQ(work.computerActing, 0);
    EXPECT_EQ(task->MvPrio(), BATTLE_ANIME_MV_PRIO);
    EXPECT_EQ(*work.scene.ContentName(), "草原.wed");
    const SceneCameraBlock& camera = work.scene.Camera();
    EXPECT_FLOAT_EQ(camera.eye.y, 260);
    EXPECT_FLOAT_EQ(camera.eye.z, -750);
    EXPECT_FLOAT_EQ(camera.target.z, 0);
    // The player's unit fills slots 0 to 2, the other 4 to 6; a character without a code is "001".
    EXPECT_STREQ(work.Slot(0, 0).chara->GetSubName(), "aa");
    EXPECT_STREQ(work.Slot(0, 2).chara->GetSubName(), "001");
    EXPECT_STREQ(work.Slot(1, 1).chara->GetSubName(), "ee");
    EXPECT_EQ(work.Slot(1, 1).charaNumber, 11u);
    EXPECT_EQ(work.Slot(0, BATTLE_SIDE_WIDE_ROLE).chara, nullptr);
    EXPECT_EQ(work.Slot(0, 0).record.hp, 100);
    ASSERT_EQ(work.fieldAttributes.Count(), 1);
    EXPECT_EQ(work.fieldAttributes.Entries().front().duration, BATTLE_DURATION_PERMANENT);
    ASSERT_NE(work.cockpitTask, nullptr);
    ASSERT_NE(work.messageTask, nullptr);
    EXPECT_EQ(work.cockpitTask->DrPrio(), BATTLE_ANIME_DR_PRIO + 3);
    EXPECT_EQ(work.messageTask->DrPrio(), BATTLE_ANIME_DR_PRIO + 2);
    EXPECT_EQ(work.cockpitParam.slots[1][1], &work.Slot(1, 1).record);
    EXPECT_EQ(State(), BattleAnime_WaitDrawStart);
    EXPECT_FALSE(task->IsVisible());
}

// The units are handed over in acting order, yet the slot sides do not follow it: the player's
// unit still fills side 0 and the enemy's side 1. Only computerActing tells who begins.
TEST_F(BattleControlTest, AnEnemyFirstBattleStartsWithTheComputerActingAndItsUnitOnSlotSideOne)
{
    param.firstIsParty = 0;
    ASSERT_EQ(TMakeBattleAnimeControlEx(&task, parent, &param, 0, enemy, player, false), S_OK);
    EXPECT_EQ(Work().computerActing, 1);
    EXPECT_STREQ(Work().Slot(0, 0).chara->GetSubName(), "aa");
    EXPECT_STREQ(Work().Slot(1, 0).chara->GetSubName(), "dd");
}

TEST(BattleControlTables, BackgroundAndMusicNumbersFallBack)
{
    EXPECT_STREQ(BattleSceneName(1), "街道.wed");
    for (const int background : {0, 2, 60, 255})
        EXPECT_STREQ(BattleSceneName(background), "草原.wed") << background;
    EXPECT_STRNE(BattleSceneName(59), "草原.wed");
    // Music 0 depends on who acts first: track 1 for the player, track 2 for the enemy. Numbers up
    // to 39 are played as given, and 40 or more give track 1 even when the enemy begins.
    const struct {
        BYTE music;
        BYTE playerFirst;
        int played;
    } cases[] = {{0, 1, 1}, {0, 0, 2}, {7, 0, 7}, {39, 1, 39}, {40, 0, 1}, {200, 1, 1}};
    for (const auto& c : cases) {
        BattleParam param{};
        param.music = c.music;
        param.firstIsParty = c.playerFirst;
        EXPECT_EQ(BattleMusicNumber(param), c.played) << int(c.music) << " " << int(c.playerFirst);
    }
}

// The scene's archive is restored before the cockpit's is removed, so each failure has one cause.
// The pointer must be null after a failed making, or the tear-down would end a task that is gone.
TEST_F(BattleControlTest, AMissingCockpitPictureOrSceneEndsTheSetupAndReleasesTheTask)
{
    std::filesystem::remove(data.Host(BATTLE_SCENE_ARCHIVE));
    EXPECT_TRUE(FAILED(Make()));
    EXPECT_EQ(task, nullptr);
    WriteScenes(false);
    std::filesystem::remove(data.Host(COCKPIT_ARCHIVE));
    EXPECT_TRUE(FAILED(Make()));
    EXPECT_EQ(task, nullptr);
}

TEST_F(BattleControlTest, ControlFunctionsRefuseBadArgumentsAndTasksOfAnotherKind)
{
    ASSERT_EQ(Make(), S_OK);
    // A count of 0 is accepted together with a null pointer and empties the queue, while a null
    // pointer with a count of 1 is refused. Role slots and skill columns run from 0 to 2, so 3 is
    // the first bad value.
    EXPECT_EQ(TCtrlChild_BattleControl_SetActions(task, nullptr, 0, 0), S_OK);
    EXPECT_EQ(Work().queueCount, 0);
    const FlowAction one{};
    EXPECT_EQ(TCtrlChild_BattleControl_SetActions(task, nullptr, 1, 0), E_INVALIDARG);
    EXPECT_EQ(TCtrlChild_BattleControl_SetActions(task, &one, 1, BATTLE_ANIME_TIMINGS), E_INVALIDARG);
    EXPECT_EQ(TCtrlChild_BattleControl_SwapRoles(task, 1, 0, 3), E_INVALIDARG);
    EXPECT_EQ(TCtrlChild_BattleControl_SelectSkill(task, 1, 3, 0), E_INVALIDARG);
    EXPECT_EQ(TCtrlChild_BattleControl_SelectSkill(task, 1, 0, 3), E_INVALIDARG);

    // A task without any work and a task with work of another kind are told apart: the first gives
    // 0x80040203 silently, the second 0x80040204 with one report. The bare task also counts as
    // done, so a loop waiting on it would not hang.
    CTaskInfo* bare = nullptr;
    ASSERT_NE(CreateTaskInfo(SRC_LOC, &bare, "bare"), nullptr);
    EXPECT_EQ(TCtrlChild_BattleControl_DrawStart(bare), HRESULT(0x80040203));
    EXPECT_TRUE(TCtrlChild_BattleControl_IsDone(bare));
    EXPECT_FALSE(TCtrlChild_BattleControl_IsReady(bare));
    EXPECT_EQ(reports.Count("bad cast : from"), 0u);
    EXPECT_EQ(TCtrlChild_BattleControl_TurnEnd(Work().messageTask), HRESULT(0x80040204));
    EXPECT_EQ(reports.Count("bad cast : from"), 1u);
    ReleaseTask(bare, SRC_LOC);
}

// Role slot 2 is emptied before the making, so the control's copy is empty as well. The refused
// call must not create a character there, and the same call on a filled slot still works.
TEST_F(BattleControlTest, AnEmptyRoleSlotCannotSelectASkill)
{
    ASSERT_EQ(player->SetChara(nullptr, 2), S_OK);
    ASSERT_EQ(Make(), S_OK);
    EXPECT_EQ(TCtrlChild_BattleControl_SelectSkill(task, 1, 2, 0), E_FAIL);
    EXPECT_EQ(Work().Slot(0, 2).chara, nullptr);
    EXPECT_EQ(TCtrlChild_BattleControl_SelectSkill(task, 1, 0, 1), S_OK);
    EXPECT_EQ(Work().Slot(0, 0).chara->GetSelectedColumn(0), 1);
}

// At the battle's start everybody gains the own rate, and the second side's guard 2 on top. Turns
// 0 and 1 then add nothing; from turn 2 on the gain comes back for the acting side alone.
TEST_F(BattleControlTest, GaugesRiseAtTheBattleStartAndFromTheSecondCompletedTurn)
{
    ASSERT_EQ(Make(), S_OK);
    CTWork_BattleAnimeControl& work = Work();
    const int rate = work.Slot(0, 0).chara->ManaRate();
    ASSERT_GT(rate, 0);
    ASSERT_EQ(TCtrlChild_BattleControl_BattleStart(task), S_OK);
    EXPECT_EQ(work.Slot(0, 0).record.mana, rate);
    EXPECT_EQ(work.Slot(0, 1).record.mana, work.Slot(0, 1).chara->ManaRate());
    // The guard of the side that acts second gets 2 more.
    EXPECT_EQ(work.Slot(1, 1).record.mana, work.Slot(1, 1).chara->ManaRate() + 2);
    EXPECT_EQ(work.Slot(1, 0).record.mana, work.Slot(1, 0).chara->ManaRate());

    const int before = work.Slot(0, 0).record.mana;
    for (const int turns : {0, 1})
        ASSERT_EQ(TCtrlChild_BattleControl_TurnStart(task, turns), S_OK);
    EXPECT_EQ(work.Slot(0, 0).record.mana, before);
    ASSERT_EQ(TCtrlChild_BattleControl_TurnStart(task, 2), S_OK);
    EXPECT_EQ(work.Slot(0, 0).record.mana, before + work.Slot(0, 0).chara->ManaRate());
    EXPECT_EQ(work.Slot(1, 0).record.mana, work.Slot(1, 0).chara->ManaRate()) << "only the acting side rises";
}

TEST_F(BattleControlTest, TheTurnEndSwapsTheActingSideAndTheBeginClearsThePerTurnState)
{
    ASSERT_EQ(Make(), S_OK);
    CTWork_BattleAnimeControl& work = Work();
    // Set by hand to values a played turn would leave. For the pending gauge and the words'
    // position -1 means none, since 0 is a possible value.
    work.Slot(1, 2).played = work.Slot(1, 2).gaugePaid = true;
    work.Slot(1, 2).pendingGauge = 5;
    work.Slot(1, 2).wordsPosition = 3;
    ASSERT_EQ(TCtrlChild_BattleControl_TurnEndBegin(task), S_OK);
    EXPECT_FALSE(work.Slot(1, 2).played || work.Slot(1, 2).gaugePaid);
    EXPECT_EQ(work.Slot(1, 2).pendingGauge, -1);
    EXPECT_EQ(work.Slot(1, 2).wordsPosition, -1);

    // Ending the turn turns computerActing over, so two calls lead back to the first side. The
    // acting side 1 of the records then stands for slot side 1.
    ASSERT_EQ(TCtrlChild_BattleControl_TurnEnd(task), S_OK);
    EXPECT_EQ(work.computerActing, 1);
    EXPECT_EQ(work.SlotSideOf(1), 1);
    EXPECT_EQ(work.fieldAttributes.Count(), 1) << "the permanent entry never expires";
    // The cockpit reads the slots' records, also after the refresh.
    EXPECT_EQ(work.cockpitParam.slots[0][0], &work.Slot(0, 0).record);
    ASSERT_EQ(TCtrlChild_BattleControl_TurnEnd(task), S_OK);
    EXPECT_EQ(work.computerActing, 0);
}

TEST_F(BattleControlTest, ARoleSwapExchangesTheSlotsAndTheSideModel)
{
    ASSERT_EQ(Make(), S_OK);
    CTWork_BattleAnimeControl& work = Work();
    ASSERT_EQ(TCtrlChild_BattleControl_SwapRoles(task, 1, 0, 2), S_OK);
    EXPECT_STREQ(work.Slot(0, 0).chara->GetSubName(), "001");
    EXPECT_STREQ(work.Slot(0, 2).chara->GetSubName(), "aa");
    EXPECT_EQ(work.Slot(0, 2).charaNumber, 1u);
    // Slots count from 0 and roles from 1, so the character in slot 2 has role 3. The record's
    // pointer has to follow the move, or the cockpit would show the old character.
    EXPECT_EQ(work.Slot(0, 2).chara->Role(), 3);
    EXPECT_EQ(work.Slot(0, 2).record.character, work.Slot(0, 2).chara);
}

TEST_F(BattleControlTest, TheComputersRoleChangeFadesTheMovedCharactersOutSwapsAndFadesThemIn)
{
    Open();
    CTWork_BattleAnimeControl& work = Work();
    // Each argument names the slot whose character comes to that place: (0, 1, 2) moves nobody,
    // while (2, 0, 1) brings ff to 0, dd to 1 and ee to 2.
    ASSERT_EQ(TCtrlChild_BattleControl_ChangeRoles(0, 1, 2, task), S_OK);
    EXPECT_TRUE(TCtrlChild_BattleControl_IsDone(task)) << "nobody moves: done at once";
    EXPECT_EQ(State(), BattleAnime_Idle);

    // Who stood in 2, 0, 1 takes 0, 1, 2.
    ASSERT_EQ(TCtrlChild_BattleControl_ChangeRoles(2, 0, 1, task), S_OK);
    EXPECT_FALSE(TCtrlChild_BattleControl_IsDone(task));
    // The exchange waits until the figures are invisible. Before it the old character still stands
    // in the slot, and after it the new one starts at alpha 0 with its wait motion loaded afresh.
    ASSERT_TRUE(FramesUntil(BattleAnime_RoleApply));
    EXPECT_EQ(work.Slot(1, 0).alphaTarget, 0);
    EXPECT_STREQ(work.Slot(1, 0).chara->GetSubName(), "dd") << "still in place while fading";
    ASSERT_TRUE(FramesUntil(BattleAnime_RoleFadeIn));
    EXPECT_EQ(work.Slot(1, 0).Alpha(), 0);
    EXPECT_STREQ(work.Slot(1, 0).chara->GetSubName(), "ff");
    EXPECT_STREQ(work.Slot(1, 1).chara->GetSubName(), "dd");
    EXPECT_STREQ(work.Slot(1, 2).chara->GetSubName(), "ee");
    EXPECT_EQ(work.Slot(1, 0).effectFile, "Info020\\ff_待機.CD") << "the wait motion is loaded again";
    ASSERT_TRUE(PlayUntilDone());
    EXPECT_EQ(State(), BattleAnime_Idle);
    for (int role = 0; role < 3; ++role)
        EXPECT_EQ(work.Slot(1, role).Alpha(), BATTLE_ALPHA_OPAQUE) << role;
}

TEST_F(BattleControlTest, ASwapAfterTheOpeningReportsADownCharacterAndReloadsTheLivingOne)
{
    Open();
    CTWork_BattleAnimeControl& work = Work();
    // The character in slot 1 is brought down on the control's copy. The swap puts the living one
    // in its place and loads its wait motion, while the one that is down gives a report instead.
    work.Slot(0, 1).chara->SetHP(0);
    ASSERT_EQ(TCtrlChild_BattleControl_SwapRoles(task, 1, 0, 1), S_OK);
    EXPECT_EQ(reports.Count("is down"), 1u);
    EXPECT_EQ(work.Slot(0, 1).effectFile, "Info020\\aa_待機.CD");
    EXPECT_EQ(work.Slot(0, 1).chara->Role(), 2);
}

TEST_F(BattleControlTest, TheQueueDropsGuardActionsMergesEmptyGroupsAndTimesNestedAndCalledEntries)
{
    ASSERT_EQ(Make(), S_OK);
    const auto record = [](BYTE kind, BYTE role) {
        FlowAction action{};
        action.kind = kind;
        action.actorRole = role;
        return action;
    };
    // Role 2's record goes and the end record is left out. Role 3's start and its resolution
    // follow each other directly and become one entry. Role 1's start stays, because groups lie
    // between it and its resolution, and role 4's stays because its group failed.
    const FlowAction actions[] = {
        record(FLOW_ACTION_START, 1), record(FLOW_ACTION_START, 3), record(FLOW_ACTION_RESOLVED, 3),
        record(FLOW_ACTION_RESOLVED, 2), record(FLOW_ACTION_START, 4), record(FLOW_ACTION_FAILED, 4),
        record(FLOW_ACTION_RESOLVED, 1), record(FLOW_ACTION_END, 0),
    };
    ASSERT_EQ(TCtrlChild_BattleControl_SetActions(task, actions, 8, 3), S_OK);
    const CTWork_BattleAnimeControl& work = Work();
    ASSERT_EQ(work.queueCount, 5);
    const struct {
        BYTE kind;
        BYTE role;
        int depth;
        // Entries at depth 0 carry the timing given to the call, 3. At depth 1 the role decides
        // instead: role 3 gets timing 4 and role 4 gets timing 9.
        int timing;
    } expected[] = {{FLOW_ACTION_START, 1, 0, 3},
                    {FLOW_ACTION_RESOLVED, 3, 1, 4},
                    {FLOW_ACTION_START, 4, 1, 9},
                    {FLOW_ACTION_FAILED, 4, 1, 9},
                    {FLOW_ACTION_RESOLVED, 1, 0, 3}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(work.queue[i].record.kind, expected[i].kind) << i;
        EXPECT_EQ(work.queue[i].record.actorRole, expected[i].role) << i;
        EXPECT_EQ(work.queue[i].depth, expected[i].depth) << i;
        EXPECT_EQ(work.queue[i].timing, expected[i].timing) << i;
    }
}

TEST_F(BattleControlTest, TheQueueStaysAtDepthZeroForSurplusClosesAndKeepsItsFirstEighteenEntries)
{
    ASSERT_EQ(Make(), S_OK);
    // The first two closes have no group to end and must not push the depth below 0. The start at
    // index 2 is closed by the record after it, so the surplus closes behind it are again at depth
    // 0. Twenty entries less the eighteen kept leave the two that are reported.
    std::vector<FlowAction> actions(20);
    for (FlowAction& action : actions) {
        action.kind = FLOW_ACTION_FAILED;
        action.actorRole = 1;
    }
    actions[2].kind = FLOW_ACTION_START;
    ASSERT_EQ(TCtrlChild_BattleControl_SetActions(task, actions.data(), 20, 5), S_OK);
    const CTWork_BattleAnimeControl& work = Work();
    ASSERT_EQ(work.queueCount, BATTLE_QUEUE_SIZE);
    EXPECT_EQ(reports.Count("2 actions past the 18"), 1u);
    for (int i = 0; i < BATTLE_QUEUE_SIZE; ++i) {
        EXPECT_EQ(work.queue[i].depth, 0) << i;
        EXPECT_EQ(work.queue[i].timing, 5) << i;
    }
}

// The play has nothing to show, but it is not done before a frame has run, so a caller that polls
// straight after Play still sees it busy.
TEST_F(BattleControlTest, OnlyGuardRecordsGiveAnEmptyQueueAndThePlayIsDoneAtOnce)
{
    Open();
    FlowAction guard = Strike(1, 10);
    guard.actorRole = 2;
    const FlowAction actions[] = {guard, guard};
    ASSERT_EQ(TCtrlChild_BattleControl_SetActions(task, actions, 2, 1), S_OK);
    EXPECT_EQ(Work().queueCount, 0);
    ASSERT_EQ(TCtrlChild_BattleControl_Play(task), S_OK);
    EXPECT_FALSE(TCtrlChild_BattleControl_IsDone(task));
    Frame();
    EXPECT_TRUE(TCtrlChild_BattleControl_IsDone(task));
    EXPECT_EQ(State(), BattleAnime_Idle);
}

TEST_F(BattleControlTest, AStrikePlaysTheActorsEffectStepsTheHitPointsAndFinishesWithEveryoneShown)
{
    GiveAttacks();
    Open();
    CTWork_BattleAnimeControl& work = Work();
    const FlowAction strike = Strike(1, 30);
    ASSERT_EQ(TCtrlChild_BattleControl_SetActions(task, &strike, 1, 1), S_OK);
    ASSERT_EQ(TCtrlChild_BattleControl_Play(task), S_OK);
    ASSERT_TRUE(FramesUntil(BattleAnime_WaitEffect));
    EXPECT_EQ(work.Slot(0, 0).effectFile, "Info020\\aa_一撃.CD");
    EXPECT_EQ(work.action.stepCount, 1);
    // The steps are kept by slot and then by hit: slot 4 is the enemy's first character, and its
    // single hit carries the whole 30.
    EXPECT_EQ(work.action.steps[4][0], 30);
    EXPECT_EQ(work.action.playMode, 1);
    EXPECT_EQ(work.action.compositionMode, 1);
    EXPECT_EQ(work.action.targets[0].reaction, "Info020\\dd_ダメージ.CD");
    // Only the two characters of the action stay; the others fade out.
    EXPECT_EQ(work.Slot(0, 1).alphaTarget, 0);
    EXPECT_EQ(work.Slot(1, 0).alphaTarget, BATTLE_ALPHA_OPAQUE);
    // Two sets of values are kept apart: the character's, changed when the action begins, and the
    // record's, which the cockpit shows and which follows at the hit. Reading the wrong one gives
    // 70 too early.
    EXPECT_EQ(work.Slot(1, 0).record.hp, 100) << "shown as before until the hit";
    EXPECT_EQ(work.Slot(1, 0).chara->GetHP(), 70) << "the copies took the action at once";
    PlayUntilDone();
    ASSERT_TRUE(PlayUntilDone());
    EXPECT_GE(work.hitCounter, 1);
    EXPECT_EQ(work.Slot(1, 0).record.hp, 70);
    EXPECT_EQ(State(), BattleAnime_Idle);
    for (const int slot : {0, 1, 2, 4, 5, 6})
        EXPECT_EQ(work.slots[slot].alphaTarget, BATTLE_ALPHA_OPAQUE) << slot;
    EXPECT_EQ(work.slots[3].alphaTarget, 0);
    EXPECT_EQ(work.Slot(1, 0).effectFile, "Info020\\dd_待機.CD") << "the target returned to its wait";
}

TEST_F(BattleControlTest, AMissingSkillEffectPlaysTheDefaultAndADeathMovesTheCamera)
{
    GiveAttacks();
    Open();
    CTWork_BattleAnimeControl& work = Work();
    // The enemy strikes side A for 150, more than the 100 the target has. The shown hit points
    // stop at 0, and the camera moves to distance 600 because one side is dying.
    FlowAction strike = Strike(0, 150);
    strike.targets[0].marks |= FLOW_MARK_SIDE_A;
    ASSERT_EQ(TCtrlChild_BattleControl_SetActions(task, &strike, 1, 1), S_OK);
    ASSERT_EQ(TCtrlChild_BattleControl_Play(task), S_OK);
    ASSERT_TRUE(FramesUntil(BattleAnime_WaitEffect));
    EXPECT_EQ(reports.Count("dd_二撃.CD does not load", REPORT_WARNING), 1u);
    EXPECT_EQ(work.action.stepCount, 1) << "the default's hit";
    EXPECT_TRUE(work.Slot(0, 0).dying);
    ASSERT_TRUE(FramesUntil(BattleAnime_WaitDeaths, 200));
    EXPECT_FLOAT_EQ(g_EsoCamera.move.distance, 600.0f);
    ASSERT_TRUE(PlayUntilDone());
    EXPECT_EQ(work.Slot(0, 0).record.hp, 0);
    EXPECT_TRUE(work.Slot(0, 0).dyingShown);
}

TEST_F(BattleControlTest, AGroupStartAimsWhereItsSkillSelectsOnTheCopiesNotWhereTheRecordSaid)
{
    GiveAttacks();
    attack.opponent.target = SKILL_TARGET_OTHER_SIDE | 0x2;
    Open();
    CTWork_BattleAnimeControl& work = Work();
    // The record names role 3 while the skill's mask 0x2 selects role 2, that is slot 4 + 1 = 5.
    // The start is followed by a failed record so that it stays an entry of its own and is not
    // merged.
    FlowAction start = Strike(1, 30, 3);
    start.kind = FLOW_ACTION_START;
    FlowAction end = start;
    end.kind = FLOW_ACTION_FAILED;
    const FlowAction actions[] = {start, end};
    ASSERT_EQ(TCtrlChild_BattleControl_SetActions(task, actions, 2, 1), S_OK);
    ASSERT_EQ(TCtrlChild_BattleControl_Play(task), S_OK);
    ASSERT_TRUE(FramesUntil(BattleAnime_WaitEffect));
    ASSERT_EQ(work.action.targetCount, 1);
    EXPECT_EQ(work.action.targets[0].slot, 5) << "the other side's second role slot";
    EXPECT_EQ(work.action.entry.record.targets[0].role, 2);
    EXPECT_EQ(work.action.targets[0].amount, 0) << "the selection carries no amount";
    EXPECT_EQ(work.action.playMode, 0);
    ASSERT_TRUE(PlayUntilDone());
}

TEST_F(BattleControlTest, AReactionIsReadAheadIntoTheTargetsPicturesAndStandsWithItsPopupAtItsAnchorOrOffByItsRoleSlot)
{
    CTWork_BattleAnimeControl& work = OpenArmed();
    FlowAction strike = Strike(1, 30);
    strike.targetCount = 2;
    strike.targets[1] = strike.targets[0];
    strike.targets[1].role = 2;
    const auto anchorOf = [](const CBattlePlaySlot& slot) {
        return g_EsoShared.objects[slot.GetAnchorObjectIndex()].Matrix().GetWorldPos();
    };
    // The anchors are read before the play, while the targets still stand in their wait motion;
    // the reactions are measured against them later.
    const D3DXVECTOR3 first = anchorOf(work.Slot(1, 0));
    const D3DXVECTOR3 second = anchorOf(work.Slot(1, 1));
    ASSERT_EQ(TCtrlChild_BattleControl_SetActions(task, &strike, 1, 1), S_OK);
    ASSERT_EQ(TCtrlChild_BattleControl_Play(task), S_OK);
    ASSERT_TRUE(FramesUntil(BattleAnime_WaitEffect));
    // Looks for a loaded texture by its file name and tells whether the slot's player owns it. The
    // damage picture belonging to the target before the hit shows that it was read ahead.
    const auto owned = [](const char* picture, const CBattlePlaySlot& slot) {
        for (int i = 0; i < g_EsoShared.textureCount; ++i)
            if (const CTestTexture& texture = g_EsoShared.textures[i];
                texture.IsInUse() && texture.GetFileName() == picture)
                return texture.GetOwner() == slot.GetPlayerId();
        return false;
    };
    EXPECT_TRUE(owned("yellow.png", work.Slot(1, 0))) << "read ahead before the hit";
    EXPECT_EQ(work.Slot(1, 0).effectFile, "Info020\\dd_待機.CD") << "the target still waits";
    for (int i = 0; i < 200 && work.hitCounter < 1; ++i) {
        g_ThreadWorker.WaitJob(static_cast<DWORD>(-1));
        Frame();
    }
    ASSERT_EQ(work.hitCounter, 1);
    EXPECT_EQ(work.Slot(1, 0).effectFile, "Info020\\dd_ダメージ.CD");
    const D3DXVECTOR3 at = work.Slot(1, 0).GetRoot()->Matrix().GetPosition();
    EXPECT_FLOAT_EQ(at.x, first.x);
    EXPECT_FLOAT_EQ(at.z, first.z);
    // Role slot 1's offset, its x turned for slot side 1.
    const D3DXVECTOR3 off = work.Slot(1, 1).GetRoot()->Matrix().GetPosition();
    // The first target stands exactly on its anchor. The second is moved by 82 in x and 69 in z.
    EXPECT_FLOAT_EQ(off.x, second.x + 82);
    EXPECT_FLOAT_EQ(off.z, second.z + 69);
    // The hit's number popups stand where the reactions were just placed.
    CTWork_BattleCockpit* cockpit = nullptr;
    ASSERT_EQ(GetBattleCockpitWork(work.cockpitTask, &cockpit), S_OK);
    std::vector<float> popups;
    for (const auto& unit : cockpit->HitPointLamp().Units())
        popups.push_back(unit->position.x);
    // Sorted, because the order in which the popups are made is not what is checked here.
    std::sort(popups.begin(), popups.end());
    EXPECT_EQ(popups, (std::vector<float>{first.x, second.x + 82})) << "a popup at the scene's origin";
    ASSERT_TRUE(PlayUntilDone());
    EXPECT_EQ(work.sideActor, work.Slot(0, 0).chara);
}

TEST_F(BattleControlTest, WaitMotionsStartOverWhenTheyEnd)
{
    Open();
    CTWork_BattleAnimeControl& work = Work();
    // After 40 frames a timeline that had not started over would stand at 40 or more, so a smaller
    // number shows the restart.
    Frames(40);
    for (const int slot : {0, 1, 4, 5, 6}) {
        EXPECT_TRUE(work.slots[slot].waitMotion) << slot;
        EXPECT_FALSE(work.slots[slot].IsAllDone()) << slot;
        EXPECT_LT(work.slots[slot].GetFrame(), 40u) << slot;
    }
}

TEST_F(BattleControlTest, AnEffectWhoseDefaultDoesNotLoadEitherEndsTheRunWithTheExitError)
{
    GiveAttacks();
    // The archive is replaced by one with wait motions only, before the control opens. The opening
    // still works, but neither the skill's effect nor the default can be found afterwards.
    std::vector<ZpakContent> controls{{"aa_待機.CD", WaitControl("blue.eso", 0)}};
    for (const char* code : {"bb", "001", "dd", "ee", "ff"})
        controls.push_back({std::string(code) + "_待機.CD", WaitControl("red.eso", 0)});
    BuildZpak(controls).Write(data.Host("Info020.zpak"));
    Open();
    FlowAction strike = Strike(0, 10);
    strike.targets[0].marks |= FLOW_MARK_SIDE_A;
    ASSERT_EQ(TCtrlChild_BattleControl_SetActions(task, &strike, 1, 1), S_OK);
    ASSERT_EQ(TCtrlChild_BattleControl_Play(task), S_OK);
    // The ending shows in what Run answers, so the frames are run without the helper that waits
    // for the play to be done.
    EXPECT_TRUE(RunEndsWithin(10));
    EXPECT_EQ(reports.Count("001_攻撃1.cd do not load", REPORT_ERROR), 1u);
    ShowExitError(nullptr);
    EXPECT_FALSE(exitBoxes.empty());
}

TEST_F(BattleControlTest, ClicksAndConfirmsSkipTheWordsButNotTheAction)
{
    CTWork_BattleAnimeControl& work = OpenArmed();
    const FlowAction strike = Strike(1, 10);
    struct Play {
        int frames = 0;
        DWORD effectFrames = 0;
        int hits = 0;
    };
    // The frames to done, and how far the striker's effect ran and hit.
    const auto play = [this, &work, &strike](DWORD buttons) {
        EXPECT_EQ(TCtrlChild_BattleControl_SetActions(task, &strike, 1, 1), S_OK);
        EXPECT_EQ(TCtrlChild_BattleControl_Play(task), S_OK);
        Play played;
        for (; played.frames < 400 && !TCtrlChild_BattleControl_IsDone(task); ++played.frames) {
            g_ThreadWorker.WaitJob(static_cast<DWORD>(-1));
            // The buttons are down in every second frame, so that each time counts as a new press
            // and not as one long hold.
            Frame(played.frames % 2 ? buttons : 0);
            if (State() == BattleAnime_WaitEffect || State() == BattleAnime_Hit) {
                played.effectFrames = std::max(played.effectFrames, work.Slot(0, 0).GetFrame());
                played.hits = work.hitCounter;
            }
        }
        return played;
    };
    // The play without input is the measure: a pressed one must be shorter, yet its effect has to
    // run just as far and hit just as often.
    const Play plain = play(0);
    ASSERT_GT(plain.hits, 0);
    for (const DWORD buttons : {uif_test::kLeftClick, uif_test::kDecide}) {
        const Play pressed = play(buttons);
        EXPECT_LT(pressed.frames, plain.frames) << "the words' line was cut " << buttons;
        EXPECT_EQ(pressed.effectFrames, plain.effectFrames) << buttons;
        EXPECT_EQ(pressed.hits, plain.hits) << buttons;
    }
    // The same strike of 10 was played three times on one control, and 100 less 30 leaves 70.
    EXPECT_EQ(work.Slot(1, 0).record.hp, 70);
}

TEST_F(BattleControlTest, DyingOnBothSidesSpeaksTheLastDeathAndMovesTheCameraToTheCentreFartherOut)
{
    WriteWords();
    CTWork_BattleAnimeControl& work = OpenArmed();
    // Set after the opening and still effective, since the control's copies point to this skill.
    // Boot name 1 gives the words of group 7.
    attack.bootName = 1;
    FlowAction strike = Strike(1, 150);
    // The striker has 100 hit points and pays 120, so it dies with its target, whose loss is 150.
    // Both deaths speak in the same frame, and the recorder sees the line that was set last.
    strike.paidHP = 120;
    ASSERT_EQ(TCtrlChild_BattleControl_SetActions(task, &strike, 1, 1), S_OK);
    ASSERT_EQ(TCtrlChild_BattleControl_Play(task), S_OK);
    ASSERT_TRUE(FramesUntil(BattleAnime_WaitEffect));
    const std::vector<std::string> calls = PlayShown();
    // Slot 4's death words over slot 0's, then the striker's own words at each of its two markers.
    const std::vector<std::string> words = {"words dd 6", "words aa 7", "words aa 7"};
    EXPECT_EQ(CallsOf(calls, "words"), words);
    EXPECT_TRUE(work.Slot(0, 0).dyingShown) << "the striker paid more than it had";
    // Deaths on both sides send the camera to 750 instead of 600, and to x = 0, between the sides.
    EXPECT_FLOAT_EQ(g_EsoCamera.move.distance, 750.0f);
    EXPECT_FLOAT_EQ(g_EsoCamera.move.destinationTarget.x, 0.0f);
    EXPECT_TRUE(work.Slot(1, 0).dyingShown);
}

TEST_F(BattleControlTest, TheFlowsFirstRoleTurnPlaysItsNestedGroupsToDone)
{
    const std::vector<FlowAction> actions = CastFirstRoleTurn();
    ASSERT_EQ(actions.size(), 8u);
    const TurnRecord turn = PlayTurn(actions, 0);
    ASSERT_TRUE(TCtrlChild_BattleControl_IsDone(task));
    CTWork_BattleAnimeControl& work = Work();
    // Of the eight records two fall to the guard and one to the merging of the heal's start with
    // its resolution, which leaves five.
    EXPECT_EQ(work.queueCount, 5) << "the guard's records dropped, the heal's group merged";
    const std::vector<std::string> expectedEffects = {"Info020\\aa_一撃.CD", "Info020\\ff_返し.CD",
                                                      "Info020\\001_癒し.CD", "Info020\\ff_返し.CD",
                                                      "Info020\\aa_一撃.CD"};
    EXPECT_EQ(turn.effects, expectedEffects);
    // Slots 0, 1, 2 and 4, 5, 6: the current action opaque, the enclosing groups half seen, the rest out;
    // the heal takes both of the sweeper's side's first role slots.
    const std::vector<std::vector<int>> expectedFades = {
        {255, 0, 0, 255, 255, 0},       // the sweep's start
        {255, 0, 0, 128, 128, 255},     // the strike back's start inside it
        {255, 255, 255, 128, 128, 128},  // the heal inside that
        {255, 0, 0, 128, 128, 255},     // the strike back, the heal's slots out again
        {255, 0, 0, 255, 255, 0},       // the sweep with the guard
    };
    EXPECT_EQ(turn.fades, expectedFades);
    EXPECT_FLOAT_EQ(turn.deathDistance, 600.0f) << "one side dying";
    EXPECT_EQ(turn.pauseFrames, BATTLE_PAUSE_FRAMES - 1) << "the pause's last frame moves on to the finish";
    EXPECT_TRUE(work.Slot(1, 0).dyingShown);
    // In frame order, side 0 before side 1 within a frame; a lamp shows its cleared index once its fade ends.
    // Words: "<code> <group>"; a slot's first effect of the turn starts its skill's words, a later one and every
    // hit event (a pair of markers gives two) repeat them; the first event speaks the reaction or the death.
    const std::vector<std::string> expectedCalls = {
        // The sweep's start, the strike back's start inside it.
        "timing 0 1", "words aa 7", "timing 1 4", "words ff 9",
        // The heal on its own side: no target blinks, two popups, the first target's reaction from its own side.
        "timing 0 4", "words 001 8", "blink 0 2", "popup 0 -60", "popup 0 -20", "words aa 4",
        "timing 1 -1", "words 001 8", "timing 0 -1", "words 001 8",
        // The strike back on the sweeper, struck by magic.
        "timing 1 4", "words ff 9", "blink 0 0", "blink 1 2", "popup 0 100", "words aa 2",
        "words ff 9", "timing 1 -1", "words ff 9",
        // The guarded sweep: the guard's side shows timing 2, the damages (the farther target's first),
        // the counter on the sweeper, and the death words of the one who falls.
        "timing 0 1", "words aa 7", "blink 0 0", "timing 1 2", "blink 1 0", "blink 1 1",
        "popup 1 100", "popup 1 400", "popup 0 40", "words dd 6",
        "words aa 7", "timing 0 -1", "words aa 7", "timing 1 -1",
    };
    EXPECT_EQ(turn.calls, expectedCalls);
    CTWork_BattleCockpit* cockpit = nullptr;
    ASSERT_EQ(GetBattleCockpitWork(work.cockpitTask, &cockpit), S_OK);
    EXPECT_TRUE(cockpit->Side(1).slots[0].down);
    for (int slot = 0; slot < BATTLE_PLAY_SLOTS; ++slot) {
        // The place for a whole side is the last of each side's span and rests at alpha 0. The
        // cockpit has three rows a side, so the remainder by 3 sends that place to row 0.
        const CBattlePlaySlot& each = work.slots[slot];
        EXPECT_EQ(each.alphaTarget, slot % BATTLE_SLOT_SIDE_SPAN == BATTLE_SIDE_WIDE_ROLE ? 0 : 255) << slot;
        EXPECT_FALSE(cockpit->Side(slot / BATTLE_SLOT_SIDE_SPAN).slots[slot % BATTLE_SLOT_SIDE_SPAN % 3].selected);
        if (each.chara) {
            EXPECT_EQ(each.record.hp, each.chara->GetHP()) << slot;
        }
    }
    // The sweeper starts with 200, is healed by 60, struck for 100 and countered for 40, which
    // leaves 120. The guard loses 100 of its 500.
    EXPECT_EQ(work.Slot(0, 0).record.hp, 120);
    EXPECT_EQ(work.Slot(1, 1).record.hp, 400);
    EXPECT_EQ(work.historyDepth, 0);
}

TEST_F(BattleControlTest, FastForwardPlaysTheSameTurnWithEachEffectEightStepsAFrame)
{
    const std::vector<FlowAction> actions = CastFirstRoleTurn();
    const TurnRecord plain = PlayTurn(actions, 0);
    ASSERT_TRUE(TCtrlChild_BattleControl_IsDone(task));
    // The first control has to be gone and the camera back at its default before the second play,
    // or the two would not start alike. The units can be used again, because the plays change the
    // control's copies.
    EndTaskNow(task);
    task = nullptr;
    RunFrames();
    ResetEsoCameraDefault();
    const TurnRecord held = PlayTurn(actions, kFastForward);
    ASSERT_TRUE(TCtrlChild_BattleControl_IsDone(task));
    EXPECT_EQ(held.effects, plain.effects);
    EXPECT_EQ(held.fades, plain.fades);
    // Lamps and popups fade on the cockpit's clock, which fast-forward leaves as it is; the words and
    // blinks come as in the plain turn, each line shown for one frame.
    for (const char* kind : {"words", "blink"})
        EXPECT_EQ(CallsOf(held.calls, kind), CallsOf(plain.calls, kind)) << kind;
    // Checked before the loop, which reads both lists with one index.
    ASSERT_EQ(held.effectFrames.size(), plain.effectFrames.size());
    // The frames are divided by the eight steps and rounded up, since a last frame that is only
    // partly used still counts: 9 plain frames become 2.
    for (size_t i = 0; i < plain.effectFrames.size(); ++i)
        EXPECT_EQ(held.effectFrames[i],
                  (plain.effectFrames[i] + BATTLE_FAST_FORWARD_STEPS - 1) / BATTLE_FAST_FORWARD_STEPS)
            << i;
    EXPECT_EQ(held.pauseFrames, plain.pauseFrames) << "the pause counts frames";
    EXPECT_FLOAT_EQ(held.deathDistance, plain.deathDistance);
    EXPECT_LT(held.frames * 3, plain.frames) << "the words' lines cut too";
    EXPECT_EQ(Work().Slot(0, 0).record.hp, 120);
    EXPECT_EQ(Work().Slot(1, 0).record.hp, 0);
    EXPECT_TRUE(Work().Slot(1, 0).dyingShown);
}

TEST_F(BattleControlTest, ReactionsArePreparedPerPlayModeAndTheLastHitsPopupsFollowTheSignRule)
{
    CSkillInfo defence = RoleSkill(2);
    std::snprintf(defence.animation, sizeof defence.animation, "%s", "守り");
    CSLGCharacter& guard = *enemy->GetChara(1);
    guard.godBeast.slots[1][0].skill = &defence;
    // Five uses are plenty for the guarded cases, which are played one after the other on the same
    // control.
    guard.godBeast.slots[1][0].uses = 5;
    guard.godBeast.selectedColumns[1] = 0;
    CTWork_BattleAnimeControl& work = OpenArmed();
    // The mode is chosen from the action: 1 for an amount, 2 as soon as a guard takes part, 3 with
    // the sign flag and 4 without an amount. The target's own mark decides whether a guarded
    // action plays the defence or the damage as its reaction.
    const struct {
        const char* name;
        DWORD flags;
        bool guarded;
        DWORD marks;
        int amount;
        int mode;
        const char* reaction;
        int reactionMode;
        std::vector<std::string> popups;
    } cases[] = {
        {"an amount", 0, false, FLOW_MARK_AMOUNT, 0, 1, "Info020\\dd_ダメージ.CD", 1, {"popup 1 0"}},
        {"no amount", 0, false, 0, 0, 4, "Info020\\dd_ダメージ.CD", 1, {}},
        {"defended", 0, true, FLOW_MARK_AMOUNT | FLOW_MARK_DEFENDED, 10, 2, "Info020\\dd_守り.CD", 2, {"popup 1 10"}},
        {"past the guard", 0, true, FLOW_MARK_AMOUNT, 10, 2, "Info020\\dd_ダメージ.CD", 1, {"popup 1 10"}},
        // The reverse heal first; with the sign flag a 0 counts as negative.
        {"signed", 0x4, false, FLOW_MARK_AMOUNT | FLOW_MARK_REVERSED, 0, 3, "", 0, {"popup 1 15", "popup 1 -0"}},
    };
    for (const auto& c : cases) {
        // The flags reach the control through the shared skill, so the battle need not be opened
        // again for each case.
        attack.flags = c.flags;
        FlowAction strike = Strike(1, c.amount);
        strike.guard = c.guarded ? 1 : 0;
        strike.targets[0].marks = c.marks;
        strike.targets[0].reverse = 15;
        ASSERT_EQ(TCtrlChild_BattleControl_SetActions(task, &strike, 1, 1), S_OK) << c.name;
        ASSERT_EQ(TCtrlChild_BattleControl_Play(task), S_OK) << c.name;
        ASSERT_TRUE(FramesUntil(BattleAnime_WaitEffect)) << c.name;
        EXPECT_EQ(work.action.playMode, c.mode) << c.name;
        EXPECT_EQ(work.action.targets[0].reaction, c.reaction) << c.name;
        EXPECT_EQ(work.action.targets[0].reactionMode, c.reactionMode) << c.name;
        EXPECT_EQ(CallsOf(PlayShown(), "popup"), c.popups) << c.name;
    }
}

TEST_F(BattleControlTest, TheHitPointChangesSplitIntoTheEffectsHitStepsWithTheRemainderLast)
{
    // An amount of 31 over three hits gives 10, 10 and 11. For 70 hits the steps are capped at
    // BATTLE_HIT_STEPS, and 90 splits into 63 steps of 1 with the remaining 27 in the last. An
    // effect without hits has no steps at all.
    const struct {
        int hits;
        int amount;
        int steps;
        int first;
        int last;
    } cases[] = {{3, 31, 3, 10, 11}, {70, 90, BATTLE_HIT_STEPS, 1, 27}, {0, 30, 0, 0, 0}};
    for (const auto& c : cases) {
        WriteEffects(false, c.hits);
        CTWork_BattleAnimeControl& work = OpenArmed();
        const FlowAction strike = Strike(1, c.amount);
        ASSERT_EQ(TCtrlChild_BattleControl_SetActions(task, &strike, 1, 1), S_OK) << c.hits;
        ASSERT_EQ(TCtrlChild_BattleControl_Play(task), S_OK) << c.hits;
        ASSERT_TRUE(FramesUntil(BattleAnime_WaitEffect)) << c.hits;
        EXPECT_EQ(work.action.stepCount, c.steps) << c.hits;
        if (c.steps > 0) {
            EXPECT_EQ(work.action.steps[4][0], c.first) << c.hits;
            EXPECT_EQ(work.action.steps[4][c.steps - 1], c.last) << c.hits;
            EXPECT_EQ(work.action.steps[4][c.steps], 0) << c.hits;
        }
        // Every hit event waits for the words again: the long one is not played out.
        if (c.hits < BATTLE_HIT_STEPS) {
            ASSERT_TRUE(PlayUntilDone()) << c.hits;
            // Holds for the effect without hits as well: its 30 points are still taken from the
            // shown value by the time the play is done.
            EXPECT_EQ(work.Slot(1, 0).record.hp, 100 - c.amount) << c.hits;
        }
        // A new control is made for each case, so that the rewritten archive is read and the
        // target starts with 100 again.
        EndTaskNow(task);
        task = nullptr;
        RunFrames();
    }
}

TEST_F(BattleControlTest, ATargetSlotWithoutCharacterIsTakenFromTheOtherSideAndAMissingSkillEndsTheRun)
{
    ASSERT_EQ(enemy->SetChara(nullptr, 2), S_OK);
    CTWork_BattleAnimeControl& work = OpenArmed();
    // The strike is aimed at the enemy's third role, slot 6, which was emptied. The slot of the
    // same role on the acting side, slot 2, is taken instead, with one report.
    const FlowAction astray = Strike(1, 10, 3);
    ASSERT_EQ(TCtrlChild_BattleControl_SetActions(task, &astray, 1, 1), S_OK);
    ASSERT_EQ(TCtrlChild_BattleControl_Play(task), S_OK);
    for (int i = 0; i < 200 && work.hitCounter < 1; ++i) {
        g_ThreadWorker.WaitJob(static_cast<DWORD>(-1));
        Frame();
    }
    ASSERT_EQ(work.hitCounter, 1);
    EXPECT_EQ(reports.Count("参照ミス"), 1u);
    EXPECT_EQ(work.action.targets[0].slot, 2) << "the acting side's slot of that role";
    ASSERT_TRUE(PlayUntilDone());
    EXPECT_EQ(reports.Count("参照ミス"), 1u);

    FlowAction unarmed = Strike(1, 10);
    // Only the first characters were given skills, so an action by role 3 has nothing to play and
    // ends the run.
    unarmed.actorRole = 3;
    ASSERT_EQ(TCtrlChild_BattleControl_SetActions(task, &unarmed, 1, 1), S_OK);
    ASSERT_EQ(TCtrlChild_BattleControl_Play(task), S_OK);
    EXPECT_TRUE(RunEndsWithin(10));
}

TEST_F(BattleControlTest, TheActorPaysItsGaugeOncePerGroupAndTheGuardOncePerAction)
{
    GiveAttacks();
    attack.cost = 3;
    attack.opponent.target = SKILL_TARGET_OTHER_SIDE | 0x3;
    CSkillInfo defence = RoleSkill(2, 5);
    std::snprintf(defence.animation, sizeof defence.animation, "%s", "守り");
    CSLGCharacter& guard = *enemy->GetChara(1);
    guard.godBeast.slots[1][0].skill = &defence;
    guard.godBeast.slots[1][0].uses = 5;
    guard.godBeast.selectedColumns[1] = 0;
    Open();
    CTWork_BattleAnimeControl& work = Work();
    // Both the character's gauge and the shown record are set, because payments reach them at
    // different times.
    for (const int slot : {0, 5}) {
        work.slots[slot].chara->SetBattleMana(20);
        work.slots[slot].record.mana = 20;
    }
    FlowAction start = Strike(1, 0);
    start.kind = FLOW_ACTION_START;
    // Both targets stand on the guard's side.
    FlowAction strike = Strike(1, 10);
    // Both targets are defended, yet the guard pays its 5 once: 20 becomes 15 and not 10. The
    // attacker pays 3 and comes to 17.
    strike.guard = 1;
    strike.targetCount = 2;
    strike.targets[0].marks |= FLOW_MARK_DEFENDED;
    strike.targets[1] = strike.targets[0];
    strike.targets[1].role = 2;
    const FlowAction actions[] = {start, strike};
    ASSERT_EQ(TCtrlChild_BattleControl_SetActions(task, actions, 2, 1), S_OK);
    ASSERT_EQ(work.queueCount, 1) << "merged";
    ASSERT_EQ(TCtrlChild_BattleControl_Play(task), S_OK);
    ASSERT_TRUE(FramesUntil(BattleAnime_WaitEffect));
    EXPECT_EQ(work.Slot(0, 0).record.mana, 17) << "shown paid at the start";
    EXPECT_EQ(work.Slot(1, 1).record.mana, 20) << "the guard shows its payment at the first hit";
    EXPECT_EQ(work.Slot(1, 1).chara->GetBattleMana(), 15);
    ASSERT_TRUE(PlayUntilDone());
    EXPECT_EQ(work.Slot(0, 0).chara->GetBattleMana(), 17);
    EXPECT_EQ(work.Slot(1, 1).record.mana, 15);
    EXPECT_EQ(work.Slot(1, 1).chara->GetBattleMana(), 15);

    // A group start and its own resolution with another's group between: the actor pays once for both.
    FlowAction inner = Strike(0, 0);
    inner.targets[0].marks |= FLOW_MARK_SIDE_A;
    FlowAction innerStart = inner;
    innerStart.kind = FLOW_ACTION_START;
    const FlowAction apart[] = {start, innerStart, inner, strike};
    ASSERT_EQ(TCtrlChild_BattleControl_SetActions(task, apart, 4, 1), S_OK);
    ASSERT_EQ(work.queueCount, 3);
    ASSERT_EQ(TCtrlChild_BattleControl_Play(task), S_OK);
    ASSERT_TRUE(PlayUntilDone(800));
    EXPECT_EQ(work.Slot(0, 0).chara->GetBattleMana(), 14);
}

TEST_F(BattleControlTest, TheOpeningFadesZoomsLoadsGreetsLabelsAndGetsReady)
{
    ASSERT_EQ(Make(), S_OK);
    Frame();
    EXPECT_EQ(State(), BattleAnime_WaitDrawStart) << "waits for the draw start";
    ASSERT_EQ(TCtrlChild_BattleControl_DrawStart(task), S_OK);
    ASSERT_TRUE(FramesUntil(BattleAnime_OpenFadeIn));
    EXPECT_TRUE(Work().openingStarted);
    Frame();
    ASSERT_EQ(State(), BattleAnime_OpenZoom);
    EXPECT_TRUE(TCtrlFade_IsRunning(Work().fadeTask));
    EXPECT_TRUE(task->IsVisible());
    EXPECT_EQ(Work().Slot(0, 0).Alpha(), 0);
    // A job number of 0 or more means that the slot's pictures are still being loaded; it goes
    // back to -1 when the slot has taken them over.
    EXPECT_GE(Work().Slot(0, 0).jobId, 0);
    EXPECT_FLOAT_EQ(g_EsoCamera.zoomReference, BATTLE_ZOOM_OPEN);
    // Zoom = 1450 - 700 (t / 500)^0.15 at the frame's timer.
    g_FrameTimer.timeStep = 250;
    Frame();
    EXPECT_EQ(Work().openingTimer, 250u);
    EXPECT_NEAR(g_EsoCamera.zoomReference, 1450 - 700 * std::pow(0.5f, 0.15f), 0.01);
    Frame();
    EXPECT_EQ(Work().openingTimer, 500u);
    EXPECT_FLOAT_EQ(g_EsoCamera.zoomReference, BATTLE_ZOOM_END);
    // The usual step is set again, since the fades and words that follow also run on this timer.
    g_FrameTimer.timeStep = uif_test::kFrame;
    ASSERT_TRUE(FramesUntil(BattleAnime_OpenLamps));
    EXPECT_TRUE(TCtrlChild_BattleMessage_IsBusy(Work().messageTask)) << "the greeting of unit A's first character";
    EXPECT_EQ(Work().Slot(0, 0).jobId, -1);
    EXPECT_EQ(Work().Slot(0, 0).alphaTarget, BATTLE_ALPHA_OPAQUE);
    Frame();
    EXPECT_EQ(State(), BattleAnime_OpenWait);
    EXPECT_FALSE(TCtrlChild_BattleControl_IsReady(task));
    ASSERT_TRUE(OpenUntilReady());
    EXPECT_EQ(State(), BattleAnime_Idle);
    EXPECT_FALSE(TCtrlChild_BattleMessage_IsBusy(Work().messageTask));
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(Work().Slot(1, slot).Alpha(), BATTLE_ALPHA_OPAQUE);
}

TEST_F(BattleControlTest, WithoutInterfaceAnimationTheOpeningAndCloseRunWithoutFades)
{
    g_SystemInf.SetInterfaceAnimation(false);
    ASSERT_EQ(Make(), S_OK);
    ASSERT_EQ(TCtrlChild_BattleControl_DrawStart(task), S_OK);
    ASSERT_TRUE(FramesUntil(BattleAnime_OpenZoom));
    EXPECT_EQ(Work().fadeTask, nullptr);
    // Without animation the timer starts at its end value, so one frame sets the final zoom and
    // moves on to the wait for the pictures.
    EXPECT_EQ(Work().openingTimer, BATTLE_OPEN_ZOOM_MS);
    Frame();
    EXPECT_EQ(State(), BattleAnime_OpenLoadWait);
    EXPECT_FLOAT_EQ(g_EsoCamera.zoomReference, BATTLE_ZOOM_END);
    ASSERT_TRUE(OpenUntilReady());
    ASSERT_EQ(TCtrlChild_BattleControl_RequestEnd(task), S_OK);
    Frames(2);
    EXPECT_EQ(State(), BattleAnime_CloseWait);
    EXPECT_EQ(Work().fadeTask, nullptr);
    Frame();
    // The pointer may already be cleared when the task has gone, so it is tested before it is
    // used.
    EXPECT_TRUE(!task || !task->IsActive()) << "closed at once";
}

TEST_F(BattleControlTest, FastForwardEndsTheFadeJumpsTheZoomAndWaitsForTheJobs)
{
    ASSERT_EQ(Make(), S_OK);
    ASSERT_EQ(TCtrlChild_BattleControl_DrawStart(task), S_OK);
    ASSERT_TRUE(FramesUntil(BattleAnime_OpenZoom));
    // The first held frame puts the zoom's timer at its end, and by the second the fade is over
    // and the control waits for its pictures. The frame helper is used bare here, so that it is
    // the control itself that waits for the jobs.
    Frame(kFastForward);
    EXPECT_EQ(Work().openingTimer, BATTLE_OPEN_ZOOM_MS);
    Frame(kFastForward);
    EXPECT_FALSE(TCtrlFade_IsRunning(Work().fadeTask));
    EXPECT_FLOAT_EQ(g_EsoCamera.zoomReference, BATTLE_ZOOM_END);
    EXPECT_EQ(State(), BattleAnime_OpenLoadWait);
    // Held, the jobs are waited for: one frame takes every slot out of its wait.
    Frame(kFastForward);
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(Work().Slot(0, slot).jobId, -1) << slot;
    EXPECT_EQ(State(), BattleAnime_OpenLamps);
}

TEST_F(BattleControlTest, AFrameStepsTheTimelinesEightTimesWithFastForwardAndFadesAt510ASecond)
{
    ASSERT_EQ(Make(true), S_OK);
    CTWork_BattleAnimeControl& work = Work();
    CBattlePlaySlot& slot = work.Slot(0, 0);
    char path[260];
    ASSERT_EQ(BattleAnime_EffectFileName("aa", BATTLE_MOTION_WAIT, path, sizeof path, true), S_OK);
    // The slot is loaded and started by hand and Update is called directly, so exactly one step of
    // the control lies between two readings.
    slot.ResetObjects();
    ASSERT_EQ(BattleAnime_LoadEffect(path, &slot), S_OK);
    slot.SetPlaying(true);
    slot.SetAlphaNow(0);
    slot.alphaTarget = BATTLE_ALPHA_OPAQUE;
    ASSERT_EQ(work.Update(), S_OK);
    const DWORD one = slot.GetFrame();
    // The alpha is kept in fixed point: 510 a second over 33 ms is 16.83, shown as 16. Dividing
    // after the shift keeps the fraction, so the nine steps below add up to 151 and not to 9 × 16
    // = 144.
    EXPECT_EQ(slot.alpha, (BATTLE_ALPHA_SPEED << BATTLE_ALPHA_SHIFT) * 33 / 1000);
    EXPECT_EQ(slot.GetRoot()->GetColour()[3], EsoColourByte(16.0f / BATTLE_ALPHA_OPAQUE));
    uif_test::HoldPadActions(pad, kFastForward, kFastForward);
    g_InputPlus.Update(true, false, uif_test::kFrame);
    ASSERT_EQ(work.Update(), S_OK);
    EXPECT_EQ(slot.GetFrame() - one, 8u * one);
    EXPECT_EQ(slot.Alpha(), 9 * 510 * 33 / 1000);
    // The pad is shared state, so fast-forward is let go and the input brought up to date before
    // the test ends.
    uif_test::HoldPadActions(pad, 0, kFastForward);
    g_InputPlus.Update(true, false, uif_test::kFrame);
}

TEST_F(BattleControlTest, TheDrawSetsTheScenesFogInOrderAndFogOffResetsTheStoredKind)
{
    Open();
    IDirect3DDevice9* const d3d = device.Device();
    // Draw is called outside the frame loop, so the scene has to be opened and closed around it by
    // hand.
    d3d->BeginScene();
    EXPECT_EQ(Work().Draw(), S_OK);
    d3d->EndScene();
    EXPECT_EQ(RenderState(D3DRS_FOGENABLE), TRUE);
    EXPECT_EQ(RenderState(D3DRS_FOGCOLOR), kFogColour);
    EXPECT_FLOAT_EQ(FloatState(D3DRS_FOGSTART), kFogFar);
    EXPECT_FLOAT_EQ(FloatState(D3DRS_FOGEND), kFogNear);
    EXPECT_EQ(RenderState(D3DRS_FOGVERTEXMODE), DWORD(D3DFOG_LINEAR));
    // Off through the table kind still resets the vertex mode the record holds.
    EXPECT_EQ(EnableFog(Work().fog, FALSE, 0), S_OK);
    EXPECT_EQ(RenderState(D3DRS_FOGENABLE), FALSE);
    EXPECT_EQ(RenderState(D3DRS_FOGVERTEXMODE), DWORD(D3DFOG_NONE));
    // Compared as raw bits: the fog's start must not have been overwritten with 1.0 when the fog
    // was switched off.
    EXPECT_NE(RenderState(D3DRS_FOGSTART), kFloatOne);
}

TEST_F(BattleControlTest, SurrenderStopsTheDrawAndRestoreBringsTheTexturesBack)
{
    Open();
    ASSERT_EQ(TCtrlChild_BattleControl_SurrenderRelease(task), S_OK);
    EXPECT_TRUE(Work().surrendered);
    EXPECT_TRUE(Work().cockpitTexture->IsTempReleased());
    IDirect3DDevice9* const d3d = device.Device();
    // The calls are recorded around the draw alone, so an empty list shows that a surrendered
    // control does not touch the device. The textures are given up and brought back as a pair with
    // the flag.
    D3D9RecordCalls(d3d, true);
    int result = 0;
    BattleAnime_Draw(&result, task);
    D3D9RecordCalls(d3d, false);
    EXPECT_TRUE(D3D9TakeRecordedCalls(d3d).empty());
    ASSERT_EQ(TCtrlChild_BattleControl_SurrenderRestore(task), S_OK);
    EXPECT_FALSE(Work().surrendered);
    EXPECT_FALSE(Work().cockpitTexture->IsTempReleased());
    EXPECT_TRUE(BattleAnime_OnDeviceLost(task));
    EXPECT_TRUE(BattleAnime_OnDeviceReset(task));
}

TEST_F(BattleControlTest, AnOpenedBattleLooksAsItsGoldenPicture)
{
    ASSERT_EQ(Make(), S_OK);
    ASSERT_EQ(TCtrlChild_BattleControl_DrawStart(task), S_OK);
    ASSERT_TRUE(FramesUntil(BattleAnime_OpenWait, 200));
    // The wait state comes while the figures are still fading in; twenty more frames bring them to
    // rest, so that the picture does not depend on the frame in which the state was reached.
    Frames(20);
    EXPECT_TRUE(MatchesGoldenScreen(device.Device(), RECT{0, 0, 800, 600}, 4, "BattleOpened.ppm", 24));
}

TEST_F(BattleControlTest, AHitFrameShowsTheActorsEffectTheTargetsDamageAndTheNumberPopup)
{
    GiveAttacks();
    Open();
    const FlowAction strike = Strike(1, 30);
    ASSERT_EQ(TCtrlChild_BattleControl_SetActions(task, &strike, 1, 1), S_OK);
    ASSERT_EQ(TCtrlChild_BattleControl_Play(task), S_OK);
    for (int i = 0; i < 200 && Work().hitCounter < 1; ++i) {
        g_ThreadWorker.WaitJob(static_cast<DWORD>(-1));
        Frame();
    }
    ASSERT_EQ(Work().hitCounter, 1);
    // The hit has just happened when the counter rises; two more frames let the reaction and the
    // number popup be drawn before the pictures are compared.
    Frames(2);
    EXPECT_TRUE(MatchesGoldenScreen(device.Device(), RECT{0, 0, 800, 600}, 4, "BattleHit.ppm", 24));
}

}  // namespace
