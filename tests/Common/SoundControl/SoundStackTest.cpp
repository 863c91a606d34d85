/*
 * Checks that CSoundStack can store the playing sounds, bring them back later and carry its levels
 * through a file. The fixture binds the stack to GlobalSoundManager, whose objects Push records
 * and Pop restores or replaces. Fades started by Pop advance with Frames, so their volumes can be
 * worked out per frame. The file tests compare saved bytes, which shows both the block layout and
 * that a refused load changes nothing.
 */
#include "Common/SoundControl/SoundManager.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Lib/app/File.h"
#include "fixtures/CrcBytes.h"
#include "support/SoundSceneTest.h"

namespace {

using namespace AdvSound;

class SoundStackTest : public SoundSceneTest {
protected:
    void SetUp() override
    {
        SoundSceneTest::SetUp();
        WritePack("BM0000.bin", {{44100, 2, 132300, 330.0, 0.5}, {44100, 2, 132300, 440.0, 0.5}});
        WriteSoundPack(voices.Host("BV0000"), {{EncodeTone({44100, 1, 132300, 500.0, 0.5})}});
        ASSERT_EQ(stack.Initialize(&GlobalSoundManager), S_OK);
    }
    void TearDown() override
    {
        // The stack is released before the base class takes down the sound scene it is bound to.
        stack.Release();
        SoundSceneTest::TearDown();
    }
    static CSndObject* Bgm(int number) { return GlobalSoundManager.FindObject(MakeSoundId(SOUND_KIND_BGM, number)); }
    // BGM 1 looping at volume 100 is pushed, then replaced by a looping BGM 2.
    void PushAndReplace()
    {
        ASSERT_EQ(BgmCommand(1, 1, true, 0, 100), S_OK);
        Frames(1);
        ASSERT_EQ(stack.Push(), S_OK);
        ASSERT_EQ(BgmCommand(0, 1, false, 0, 0), 1);
        Frames(2);
        // BGM 1 must be gone entirely, so that a later Pop has to build it again from the stored
        // level.
        ASSERT_EQ(Bgm(1), nullptr);
        ASSERT_EQ(BgmCommand(1, 2, true, 0, 256), S_OK);
        Frames(1);
    }
    std::vector<BYTE> Saved()
    {
        const HANDLE file = CreateFileA(data.Game("stack.bin").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns
        // void.
        EXPECT_EQ(stack.Write(file), S_OK);
        CloseHandle(file);
        return data.ReadBytes("stack.bin");
    }
    HRESULT Load(const std::vector<BYTE>& bytes)
    {
        data.WriteBytes("stack.bin", bytes);
        const HANDLE file = CreateFileA(data.Game("stack.bin").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        const HRESULT hr = stack.Read(file);
        CloseHandle(file);
        return hr;
    }

    CSoundStack stack;
};

TEST_F(SoundStackTest, APopFadesTheReplacingMusicOutAndTheStoredOneBackIn)
{
    PushAndReplace();
    ASSERT_EQ(stack.Pop(SOUND_RESTORE_BGM, 1000), S_OK);
    EXPECT_EQ(stack.Depth(), 0u);
    ASSERT_NE(Bgm(1), nullptr);
    EXPECT_EQ(GetSoundState(2, SOUND_KIND_BGM), 3);
    EXPECT_EQ(GetSoundState(1, SOUND_KIND_BGM), 3);
    EXPECT_EQ(Bgm(1)->GetVolume(), 100);
    EXPECT_TRUE(Bgm(1)->Player().IsThreadRunning());
    // The restored track runs from the frame after the pop, the live one already in it.
    Frames(1);
    Frames(5);
    // BGM 2 has faded for six frames of 100 ms: 256 * 600 / 1000 is 153, leaving 103. BGM 1
    // started a frame later and has had five: a fraction of 128 / 256 over the 156 steps from 100
    // to 256 adds 78, giving 178.
    EXPECT_EQ(Bgm(2)->GetVolume(), 256 - 153);
    EXPECT_EQ(Bgm(1)->GetVolume(), 100 + ((128 * 156) >> 8));
    Frames(6);
    EXPECT_EQ(Bgm(2), nullptr);
    EXPECT_EQ(Bgm(1)->GetVolume(), 256);
    EXPECT_EQ(GetSoundState(1, SOUND_KIND_BGM), 2);
}

TEST_F(SoundStackTest, KeepingTheLiveMusicLetsBothPlay)
{
    PushAndReplace();
    ASSERT_EQ(stack.Pop(SOUND_RESTORE_BGM | SOUND_KEEP_BGM, 1000), S_OK);
    EXPECT_EQ(GetSoundState(2, SOUND_KIND_BGM), 2);
    Frames(12);
    EXPECT_EQ(GetSoundState(2, SOUND_KIND_BGM), 2);
    EXPECT_EQ(Bgm(2)->GetVolume(), 256);
    EXPECT_EQ(Bgm(1)->GetVolume(), 256);
}

TEST_F(SoundStackTest, APopWithoutTimeStopsTheLiveMusicAndRestoresAtFullLevel)
{
    PushAndReplace();
    ASSERT_EQ(stack.Pop(SOUND_RESTORE_BGM, 0), S_OK);
    EXPECT_FALSE(Bgm(2)->IsPlayRequested());
    // The track was pushed at 100 but returns at 256: the stored volume is where a timed fade
    // starts, not where it ends.
    EXPECT_EQ(Bgm(1)->GetVolume(), 256);
    Frames(2);
    EXPECT_EQ(Bgm(2), nullptr);
    EXPECT_TRUE(Bgm(1)->IsPlayRequested());
}

TEST_F(SoundStackTest, AVoiceIsDroppedQuietlyUnlessBothKindsWereAskedFor)
{
    for (const DWORD flags : {SOUND_RESTORE_BGM, SOUND_RESTORE_BOTH}) {
        ASSERT_EQ(stack.Push(), S_OK);
        ASSERT_EQ(VoiceCommand(1, 1, 0, true, 0), S_OK);
        // Reports pile up over both passes of the loop, so only the difference belongs to this
        // Pop.
        const size_t errors = reports.Count("error");
        ASSERT_EQ(stack.Pop(flags, 500), S_OK);
        EXPECT_EQ(GlobalSoundManager.FindObject(MakeSoundId(SOUND_KIND_VOICE, 1)), nullptr);
        EXPECT_EQ(reports.Count("error") - errors, flags == SOUND_RESTORE_BOTH ? 1u : 0u) << flags;
    }
}

TEST_F(SoundStackTest, AFullStackAndAnEmptyOneRefuseAndChangeNothing)
{
    EXPECT_EQ(stack.Pop(SOUND_RESTORE_BGM, 0), E_NO_MORE_ITEMS);
    for (DWORD i = 0; i < CSoundStack::MAX_DEPTH; ++i)
        ASSERT_EQ(stack.Push(), S_OK);
    EXPECT_EQ(stack.Push(), E_FAIL);
    EXPECT_EQ(stack.Depth(), CSoundStack::MAX_DEPTH);
    CSoundStack alone;
    // A stack that was never initialized has no sound manager to record from.
    EXPECT_EQ(alone.Push(), E_OBJECT_MISSING);
}

TEST_F(SoundStackTest, ASaveAtDepthThreeHoldsThreeBlocksAndRestoresThem)
{
    ASSERT_EQ(BgmCommand(1, 1, true, 0, 256), S_OK);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(stack.Push(), S_OK);
    const std::vector<BYTE> saved = Saved();
    ASSERT_EQ(std::string(saved.begin(), saved.begin() + 4), "ASSk");
    EXPECT_EQ(saved[4], 3);
    // The file begins with a 10-byte header: tag, depth and a CRC in its last two bytes. Each
    // level follows as 10 bytes with its own tag and length, the image, and 2 closing bytes, so an
    // image of N bytes takes N + 12.
    size_t at = 10;
    for (int level = 0; level < 3; ++level) {
        ASSERT_LT(at + 10, saved.size());
        EXPECT_EQ(std::string(saved.begin() + at, saved.begin() + at + 4), "AdvM") << level;
        DWORD length = 0;
        std::memcpy(&length, saved.data() + at + 4, 4);
        EXPECT_EQ(std::vector<BYTE>(saved.begin() + at + 10, saved.begin() + at + 10 + length),
                  stack.Level(level).StoredImage());
        at += 10 + length + 2;
    }
    EXPECT_EQ(at, saved.size());

    stack.Clear();
    ASSERT_EQ(Load(saved), S_OK);
    EXPECT_EQ(stack.Depth(), 3u);
    EXPECT_EQ(Saved(), saved);
}

TEST_F(SoundStackTest, ADamagedBlockLeavesEveryLevelAndTheDepth)
{
    ASSERT_EQ(BgmCommand(1, 1, true, 0, 256), S_OK);
    ASSERT_EQ(stack.Push(), S_OK);
    ASSERT_EQ(stack.Push(), S_OK);
    const std::vector<BYTE> saved = Saved();
    std::vector<BYTE> tag = saved;
    tag[0] = 'a';
    std::vector<BYTE> deep = saved;
    deep[4] = 11;
    // The CRC is renewed to match, so this copy can only be refused for its depth of 11.
    PutCrcHighFirst(deep, 0, 8);
    std::vector<BYTE> crc = saved;
    crc[9] ^= 1;
    std::vector<BYTE> level = saved;
    // The last byte of the file belongs to the second level, so the first one reads well before
    // the damage shows. Nothing may be replaced until every level has passed.
    level[saved.size() - 1] ^= 1;
    // Leaves the depth at 1 while the files hold 2, so a load that took over any part would be
    // noticed.
    stack.Pop(SOUND_RESTORE_BGM, 0);
    const std::vector<BYTE> before = Saved();
    for (const auto& damaged : {tag, deep, crc, level}) {
        EXPECT_EQ(Load(damaged), E_DAMAGED_DATA);
        EXPECT_EQ(stack.Depth(), 1u);
        EXPECT_EQ(Saved(), before);
    }
}

}  // namespace
