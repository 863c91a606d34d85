/*
 * Drives the battle message window frame by frame and checks its text, timing, voices, faces,
 * colours, fade and final picture. A test writes a word file into the data folder, starts a
 * message from it through one of the TCtrlChild calls, and then runs frames, because the new line
 * appears with the next frame and not with the call. Results are mostly read straight from the
 * window's work, so the tests depend on its fields as well as on its functions. Graphics, sound,
 * the frame timer and the character settings are globals shared with the window, which is why the
 * fixture's order of setting up and tearing down matters.
 */
#include "Game/battlepart/BattleMessage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "Common/SoundControl/Make01_Sound.h"
#include "Common/TaskSystem/TaskWorkFunctions.h"
#include "Game/battlepart/BattleMessageWork.h"
#include "Game/datachara/SkillInfo.h"
#include "fixtures/BattleWordWriter.h"
#include "fixtures/SoundPackWriter.h"
#include "support/DialogTaskTest.h"
#include "support/GoldenPicture.h"
#include "support/PictureLoadTest.h"
#include "support/RecordingWindow.h"
#include "support/SoundSceneTest.h"
#include "support/TempFolder.h"

namespace {

// The value is 700001. The colour test gives character 7 a colour and expects it on lines with
// this voice, so the part above 100000 has to stay 7.
constexpr DWORD kVoice = 7 * 100000 + 1;
// Milliseconds per frame. The frame counts below are worked out from it, so another step would
// change them.
constexpr DWORD kStep = 100;
constexpr DWORD kRed = 0xFFFF0000;
constexpr DWORD kBlue = 0xFF0000FF;

// The window under a parent on the program's device and fonts, the voices of
// character 7 on the null sound output, the cockpit picture a frame of one colour.
class BattleMessageTest : public DialogTaskTest {
protected:
    void SetUp() override
    {
        DialogTaskTest::SetUp();
        StartNullSound(Controller(), window, voices);
        // One channel of 3 * 44100 samples at 44100 a second makes a tone of 3 seconds, longer
        // than the time its ten-character line would stay without a voice.
        WriteSoundPack(voices.Host("BV0000"), {{EncodeTone({44100, 1, 3 * 44100, 440.0, 0.5})}});
        std::filesystem::create_directories(data.Host("bw"));
        std::filesystem::create_directories(data.Host("gd"));
        WriteFaces({kRed, kBlue});
        // The source is a member of the fixture so that it stays alive as long as the texture that
        // draws on it.
        ASSERT_EQ(cockpitSource.Create(&g_Graphics, 1024, D3DFMT_UNKNOWN), S_OK);
        ASSERT_EQ(cockpitSource.FillColor(0xFF204080), S_OK);
        ASSERT_EQ(g_Graphics.CreateTexture(&cockpit, 1024, 1, D3DFMT_UNKNOWN, false, "cockpit"), S_OK);
        ASSERT_EQ(cockpit->SetSourceTexture(&cockpitSource), S_OK);
        ASSERT_EQ(cockpit->Update(true), S_OK);
        parent = MakeTask("battle", 1, 1);
        ASSERT_EQ(TMakeBattleMessage(&task, parent, 2, 3, cockpit), S_OK);
        g_FrameTimer.timeStep = kStep;
        Frame();  // admits the window
    }
    void TearDown() override
    {
        // The window goes first because it was handed the cockpit texture, which is released
        // further down. The base fixture is torn down after that release.
        EndTaskNow(task);
        RunFrames();
        GlobalSoundManager.Release();
        g_Graphics.ReleaseTexture(cockpit);
        DialogTaskTest::TearDown();
        StopNullSound();
    }

    // Faces of one colour each, as "BattleFace.4ag" of "gd.arc".
    void WriteFaces(const std::vector<DWORD>& colours) const
    {
        GafContainer faces;
        // The picture at index n - 1 answers face number n: with {kRed, kBlue} face 1 is red, face
        // 2 is blue and face 3 has no picture. The shifts split 0xFFFF0000 into 255, 0, 0, and the
        // alpha byte is dropped.
        for (const DWORD c : colours)
            faces.pictures.push_back(PngPicture(SolidTestPng(120, 75, BYTE(c >> 16), BYTE(c >> 8), BYTE(c))));
        data.WriteBytes("gd/BattleFace.4ag", WriteGafContainer(faces, "BattleFace.4ag").bytes);
    }
    // "bwtest.cd": group g holds the messages given for it.
    void WriteWords(const std::vector<std::vector<std::vector<BattleWordText>>>& groups) const
    {
        // The nesting runs from group to alternative message to line. A line gives its voice (0
        // for none), its sub-lines and, if wanted, a face number.
        BattleWordWriter writer(groups.size());
        for (size_t g = 0; g < groups.size(); ++g) {
            std::vector<DWORD> alternatives;
            for (const std::vector<BattleWordText>& message : groups[g])
                alternatives.push_back(writer.Index(writer.Message(message)));
            // An empty group still counts in the size given to the writer but gets no messages,
            // which is how a test asks for a group without words.
            if (!alternatives.empty())
                writer.Group(g, alternatives);
        }
        data.WriteBytes("bw/bwtest.cd", writer.Build().bytes);
    }
    // The result is dereferenced unchecked, so the task must be alive and hold this work.
    CTWork_BattleMessage& Work() const { return *FindTaskWork<CTWork_BattleMessage>(task); }
    // The face texture's colour, as the load left it.
    DWORD FaceColour() const
    {
        void* bits = nullptr;
        INT pitch = 0;
        CSTexture& face = *Work().face.systemTexture;
        EXPECT_EQ(face.LockRect(0, nullptr, 0, &bits, &pitch), S_OK);
        // The first pixel is enough, since each test face is a single colour.
        const DWORD colour = *static_cast<const DWORD*>(bits);
        face.UnlockRect(0);
        return colour;
    }
    std::string Text() const { return Work().text.text; }
    // Frames until the window is no longer busy; how many it took.
    int FramesWhileBusy(DWORD held = 0, int limit = 200)
    {
        // An idle window gives 0. The limit ends the loop for a window that stays busy, so a
        // mistake shows up as a wrong count instead of a hang. The held keys go into each of the
        // frames.
        int frames = 0;
        while (TCtrlChild_BattleMessage_IsBusy(task) && frames < limit) {
            Frame(held);
            ++frames;
        }
        return frames;
    }

    RecordingWindow window;
    TempFolder voices;
    CSTexture cockpitSource;
    CVTexture* cockpit = nullptr;
    CTaskInfo* parent = nullptr;
    CTaskInfo* task = nullptr;
};

TEST_F(BattleMessageTest, EachLineStaysFortyMillisecondsACharacterAndASecond)
{
    WriteWords({{{{0, {"0123456789"}}, {0, {"ab", "cd"}}}}});
    ASSERT_EQ(TCtrlChild_BattleMessage_Greeting(task, "test"), S_OK);
    EXPECT_TRUE(TCtrlChild_BattleMessage_IsBusy(task));
    Frame();
    EXPECT_EQ(Text(), "0123456789");
    // 1400 ms: the line is shown in its first frame and waits 14 frames of 100 ms.
    for (int i = 0; i < 13; ++i)
        Frame();
    EXPECT_EQ(Work().line, 0u);
    Frame();
    EXPECT_EQ(Work().line, 1u);
    EXPECT_EQ(Text(), "ab\ncd") << "sub-lines joined by a line feed";
    // Four characters without the line feed give 4 * 40 + 1000 = 1160 ms. At 100 ms a frame that
    // is 11.6, so the line needs 12 further frames.
    EXPECT_EQ(Work().lineTime, 1160u);
    EXPECT_EQ(FramesWhileBusy(), 12);
}

TEST_F(BattleMessageTest, AVoiceHoldsItsLineAndASkipCutsItAndEveryLineToOneFrame)
{
    WriteWords({{{{kVoice, {"0123456789"}}, {0, {"two"}}}}});
    ASSERT_EQ(TCtrlChild_BattleMessage_Greeting(task, "test"), S_OK);
    Frame();
    EXPECT_TRUE(IsVoicePlaying(0));
    // Ten characters alone would end after 1400 ms. These 20 frames are 2000 ms, so only the voice
    // can still be holding the line.
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_EQ(Work().line, 0u) << "2 s into a 3 s voice";
    Frame(uif_test::kDecide);
    EXPECT_EQ(Work().line, 1u);
    Frame();
    EXPECT_FALSE(IsVoicePlaying(0));

    ASSERT_EQ(TCtrlChild_BattleMessage_Greeting(task, "test"), S_OK);
    EXPECT_EQ(FramesWhileBusy(kFastForward), 3) << "each line one frame, then the close";
    EXPECT_FALSE(IsVoicePlaying(0)) << "no voice starts under a skip";
}

TEST_F(BattleMessageTest, ClosingHoldsAFifthOfASecondThenFadesAndHides)
{
    WriteWords({{{{0, {"x"}}}}});
    ASSERT_EQ(TCtrlChild_BattleMessage_Greeting(task, "test"), S_OK);
    FramesWhileBusy(kFastForward);
    // The step is shortened only after the message has run out at 100 ms a frame. Each 50 ms frame
    // of the fade then takes 51 off the alpha, a fifth of 255, and the frame that would reach zero
    // hides the window instead.
    g_FrameTimer.timeStep = 50;
    const std::vector<std::pair<int, bool>> expected = {{255, true}, {255, true}, {204, true}, {153, true},
                                                        {102, true}, {51, true},  {51, false}};  // hidden at its last alpha
    for (const auto& [alpha, shown] : expected) {
        Frame();
        EXPECT_EQ(Work().shown, shown);
        EXPECT_EQ(Work().alpha, alpha);
    }
}

TEST_F(BattleMessageTest, TheSameFaceLoadsOnceAndAFaceThatDoesNotLoadIsBlack)
{
    WriteWords({{{{0, {"a"}, 1}, {0, {"b"}, 1}, {0, {"c"}, 3}}}, {{{0, {"d"}, 1}}}});
    ASSERT_EQ(TCtrlChild_BattleMessage_Greeting(task, "test"), S_OK);
    Frame();
    EXPECT_EQ(FaceColour(), kRed);
    // Both pictures turn blue while face 1 is on screen, so loading it a second time would show at
    // once.
    WriteFaces({kBlue, kBlue});
    Frame(kFastForward);
    EXPECT_EQ(Work().line, 1u);
    EXPECT_EQ(FaceColour(), kRed) << "face 1 again: not loaded again";
    Frame(kFastForward);
    EXPECT_EQ(FaceColour(), 0xFF000000u) << "no third picture";
    // If the number stayed at 1 after the failure, the next line with face 1 would count as
    // already loaded and keep the black picture.
    EXPECT_EQ(Work().faceNumber, 0) << "the black texture holds no face";
    EXPECT_TRUE(Work().faceShown);
    FramesWhileBusy(kFastForward);
    WriteFaces({kRed});
    ASSERT_EQ(TCtrlChild_BattleMessage_Reaction(task, "test", false, 1, 0x4), S_OK) << "group 1";
    Frame();
    EXPECT_EQ(FaceColour(), kRed) << "face 1 after the failed load is loaded again, not left black";
}

TEST_F(BattleMessageTest, TheTextColourFollowsTheCharacterColourSetting)
{
    WriteWords({{{{kVoice, {"x"}}, {0, {"y"}}}}});
    g_SystemInf.SetCharacterColor(7, 0x0000FF);
    g_SystemInf.SetCharacterColorOwn(7, true);
    // The character's colour is set for both passes and only the general switch changes, so the
    // white text of the first pass comes from the switch.
    for (const bool on : {false, true}) {
        g_SystemInf.SetCharacterTextColorEnabled(on);
        ASSERT_EQ(TCtrlChild_BattleMessage_Greeting(task, "test"), S_OK);
        Frame();
        EXPECT_EQ(Work().text.settings.attribute.colour, on ? 0x0000FFu : 0xFFFFFFu);
        Frame(kFastForward);
        EXPECT_EQ(Work().text.settings.attribute.colour, 0xFFFFFFu) << "no voice, no speaker";
        FramesWhileBusy(kFastForward);
    }
}

TEST_F(BattleMessageTest, ReactionsSkillsAndDeathsPickTheirGroups)
{
    // Each group's text carries its own number, so the text on screen tells which group was
    // picked.
    std::vector<std::vector<std::vector<BattleWordText>>> groups;
    for (int g = 0; g < 9; ++g)
        groups.push_back({{{0, {"group " + std::to_string(g)}}}});
    WriteWords(groups);
    // (own side, composition, target flags) -> group
    const std::vector<std::tuple<bool, int, int, int>> reactions = {
        {false, 1, 0x4, 1}, {false, 0, 0x4, 2}, {false, 4, 0x4, 2}, {false, 1, 0, 3},
        {true, 1, 0x4, 4},  {true, 2, 0x5, 4},  {true, 1, 0x1, 5},
    };
    // On the own side, flag 0x4 outweighs 0x1: 0x5 gives group 4, and 0x1 alone gives 5. On the
    // other side, 0x4 gives group 1 for composition 1 and group 2 for 0 and 4, while no flag gives
    // 3. Each call comes while the previous message is still up and has to replace it by the next
    // frame.
    for (const auto& [own, composition, flags, group] : reactions) {
        ASSERT_EQ(TCtrlChild_BattleMessage_Reaction(task, "test", own, composition, flags), S_OK);
        Frame();
        EXPECT_EQ(Text(), "group " + std::to_string(group)) << own << composition << flags;
    }
    EXPECT_EQ(TCtrlChild_BattleMessage_Reaction(task, "test", false, 5, 0), E_INVALIDARG);
    ASSERT_EQ(TCtrlChild_BattleMessage_Death(task, "test"), S_OK);
    Frame();
    EXPECT_EQ(Text(), "group 6");

    CSkillInfo skill;
    skill.bootName = 2;
    // SkillStart fills this in, and SkillWords later takes it to find the same message again.
    int position = -1;
    ASSERT_EQ(TCtrlChild_BattleMessage_SkillStart(task, "test", &skill, &position), S_OK);
    Frame();
    EXPECT_EQ(Text(), "group 8");
    // Without the SkillWords call that follows, the next frame would show the greeting's "group
    // 0", so the text checked below has to come from SkillWords.
    ASSERT_EQ(TCtrlChild_BattleMessage_Greeting(task, "test"), S_OK);
    ASSERT_EQ(TCtrlChild_BattleMessage_SkillWords(task, "test", &skill, position), S_OK);
    Frame();
    EXPECT_EQ(Text(), "group 8") << "the skill's message again, at its position";
    EXPECT_EQ(TCtrlChild_BattleMessage_SkillWords(task, "test", nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(TCtrlChild_BattleMessage_Greeting(task, nullptr), E_INVALIDARG);
}

TEST_F(BattleMessageTest, MissingWordsLeaveTheWindowHiddenAndIdle)
{
    // The greeting takes group 0, which is empty here, although group 1 has words. The later name
    // "none" has no word file at all.
    WriteWords({{}, {{{0, {"one"}}}}});
    EXPECT_TRUE(FAILED(TCtrlChild_BattleMessage_Greeting(task, "test"))) << "an empty group";
    EXPECT_FALSE(TCtrlChild_BattleMessage_IsBusy(task));
    EXPECT_FALSE(Work().shown);
    EXPECT_TRUE(FAILED(TCtrlChild_BattleMessage_Greeting(task, "none")));
    EXPECT_FALSE(Work().shown);
    EXPECT_FALSE(TCtrlChild_BattleMessage_IsBusy(parent)) << "a task of another work";
    // The window runs one more frame after the failed calls before the exit boxes are checked.
    Frame();
    EXPECT_TRUE(exitBoxes.empty());
}

TEST_F(BattleMessageTest, ALineWithAFaceLooksAsItsGoldenPicture)
{
    // Face 2 is the blue picture written in SetUp, so the golden picture depends on that colour
    // and on the cockpit's fill colour too.
    WriteWords({{{{0, {"バトルメッセージ", "二行目"}, 2}}}});
    ASSERT_EQ(TCtrlChild_BattleMessage_Greeting(task, "test"), S_OK);
    Frame();
    Frame();
    EXPECT_TRUE(MatchesGoldenScreen(device.Device(), RECT{0, 0, 800, 300}, 4, "BattleMessage.ppm", 24));
}

}  // namespace
