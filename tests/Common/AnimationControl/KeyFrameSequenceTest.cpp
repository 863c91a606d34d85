/*
 * Checks how key frames are laid out in time and how they play back. A key list becomes a
 * sequence, the sequence goes into a slot of a sequencer, and the sequencer is started and
 * advanced by hand, with no clock involved. The tests then read back the four-frame window, the
 * blend position, the nearest value and the loop count. Playback needs that order: create both,
 * set the sequence, start, advance. The last test steps a delayed tween and uses none of the
 * fixture.
 */
#include "Common/AnimationControl/KeyFrameSequence.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/ReportRecorder.h"

namespace {

// Keys whose values are their own indices.
struct Keys {
    explicit Keys(std::vector<LONG> times)
    {
        // Sized in full before the loop takes addresses: growing the vector later would move the
        // ints and leave the keys pointing at freed memory. For the same reason a copy of Keys
        // would still point into the original's values.
        values.resize(times.size());
        for (size_t i = 0; i < times.size(); ++i) {
            values[i] = static_cast<int>(i);
            // The low half of the word is the key's index and the high half is a fixed pattern, so
            // a test can see whether a frame keeps 16 bits or all 32.
            keys.push_back({times[i], 0x12340000u + static_cast<DWORD>(i), &values[i]});
        }
    }
    std::vector<int> values;
    std::vector<SKeyFrameKey> keys;
};

// The frame indices of the window p0..p3.
std::vector<DWORD> WindowOf(const CKeyFrameSequencer& sequencer)
{
    SKeyFrame window[4];
    EXPECT_TRUE(sequencer.GetWindow(window, nullptr));
    return {window[0].index, window[1].index, window[2].index, window[3].index};
}

class KeyFrameTest : public ::testing::Test {
protected:
    // The keys must outlive the playback, because the frames point at the caller's values and
    // don't copy them.
    void Play(const Keys& keys, DWORD options)
    {
        ASSERT_TRUE(sequence.Create(static_cast<UINT>(keys.keys.size()), keys.keys.data(), options));
        ASSERT_TRUE(sequencer.Create(1, sizeof(int)));
        ASSERT_TRUE(sequencer.SetSequence(0, &sequence));
        ASSERT_TRUE(sequencer.Start(0));
    }
    int Value() const
    {
        // -1 is no key's index, so a call that leaves the buffer untouched can't pass for a
        // result.
        int value = -1;
        EXPECT_TRUE(sequencer.GetValue(&value, nullptr, nullptr));
        return value;
    }

    // Declared before the sequencer, which is given its address, so that it is destroyed after it.
    CKeyFrameSequence sequence;
    CKeyFrameSequencer sequencer;
    ReportRecorder reports;
};

}  // namespace

TEST_F(KeyFrameTest, AbsoluteTimesGiveStartsAndLengths)
{
    const Keys keys({100, 500, 1000});
    ASSERT_TRUE(sequence.Create(3, keys.keys.data(), KEYFRAME_ABSOLUTE_TIMES));
    EXPECT_EQ(sequence.Count(), 3u);
    EXPECT_EQ(sequence.TotalLength(), 1000);
    // Frame 0 starts at 0 whatever its time says, and its time of 100 becomes its length. The
    // later lengths are differences of starts: 500 - 0 and 1000 - 500.
    const LONG starts[] = {0, 500, 1000};
    const LONG lengths[] = {100, 500, 500};
    for (UINT i = 0; i < 3; ++i) {
        EXPECT_EQ(sequence.Frame(i).start, starts[i]) << i;
        EXPECT_EQ(sequence.Frame(i).length, lengths[i]) << i;
        EXPECT_EQ(sequence.Frame(i).value, &keys.values[i]);
        EXPECT_EQ(sequence.Frame(i).sequence, &sequence);
    }
    // Lengths, and lengths of the segment that starts at a key.
    ASSERT_TRUE(sequence.Create(3, keys.keys.data(), KEYFRAME_CYCLIC));
    // Read as lengths, the times add up from key 1 on: 500 + 1000 = 1500. Frame 0's 100 is not
    // part of any start.
    EXPECT_EQ(sequence.Frame(2).start, 1500);
    EXPECT_EQ(sequence.PlayMode(), KEYFRAME_CYCLIC);
    // Here a key's number is the length of the segment after it, so frame 1 gets key 0's 100 and
    // frame 2 starts at 100 + 500 = 600. The 3 in the options comes back as KEYFRAME_ONCE.
    ASSERT_TRUE(sequence.Create(3, keys.keys.data(), KEYFRAME_LEADING_LENGTHS | 3));
    EXPECT_EQ(sequence.Frame(1).length, 100);
    EXPECT_EQ(sequence.Frame(2).start, 600);
    EXPECT_EQ(sequence.PlayMode(), KEYFRAME_ONCE);
    EXPECT_FALSE(sequencer.Create(0, 4));
    ASSERT_TRUE(sequencer.Create(1, 4));
    EXPECT_FALSE(sequencer.SetSequence(0, &sequence));  // 0x400 cannot be played
    // Slot 1 is out of range for a sequencer of one slot, and that is refused even for null, which
    // is otherwise the way to empty a slot.
    EXPECT_FALSE(sequencer.SetSequence(1, nullptr));
}

TEST_F(KeyFrameTest, KeysOutsideTheLimitsAreRefusedWithTheirMessage)
{
    // The lower limit is tested with 0 and the upper with 0x8000. For absolute times the limits
    // apply to the difference from the previous key, so 500 after 500 is a length of 0, and 500 +
    // 0x8000 after 500 is one of 0x8000.
    const struct {
        std::vector<LONG> times;
        DWORD options;
        const char* message;
    } cases[] = {
        {{0, 100}, 0, "フレーム 0 の長さが 0 以下です。"},
        {{0x8000}, 0, "フレーム 0 の長さが上限を超えています。"},
        {{100, 0}, 0, "フレーム 1 の長さが 0 以下です。"},
        {{100, 0x8000}, 0x100, "フレーム 1 の長さが上限を超えています。"},
        {{100, 500, 500}, KEYFRAME_ABSOLUTE_TIMES, "フレーム 2 の長さが前のフレーム以下です。"},
        {{100, 500, 500 + 0x8000}, KEYFRAME_ABSOLUTE_TIMES, "フレーム 2 の長さが上限を超えています。"},
        {{100, 500, 0}, 0, "フレーム 2 の長さが 0 以下です。"},
        {{100, 500, 0x8000}, 0, "フレーム 2 の長さが上限を超えています。"},
    };
    for (const auto& c : cases) {
        const Keys keys(c.times);
        // Compared as a difference, since the upper-limit message of frame 2 is expected from two
        // of the cases.
        const size_t before = reports.Count(c.message);
        EXPECT_FALSE(sequence.Create(static_cast<UINT>(c.times.size()), keys.keys.data(), c.options)) << c.message;
        EXPECT_EQ(reports.Count(c.message), before + 1) << c.message;
    }
    // Each free-key option lifts the lower limit for its own key: the same zero is refused in the
    // table above when the option is missing.
    const Keys zero({0, 100});
    EXPECT_TRUE(sequence.Create(2, zero.keys.data(), KEYFRAME_FREE_KEY0));
    const Keys freeKey1({100, 0});
    EXPECT_TRUE(sequence.Create(2, freeKey1.keys.data(), KEYFRAME_FREE_KEY1));
    EXPECT_FALSE(sequence.Create(0, zero.keys.data(), 0));
    EXPECT_FALSE(sequence.Create(1, nullptr, 0));
}

TEST_F(KeyFrameTest, OnceModeEndsWithTheWholeWindowOnTheLastFrame)
{
    // The window is the previous, current, next and next-but-one frame, with places beyond either
    // end filled by the frame at that end. At time 0 that gives 0, 0, 1, 2.
    const Keys keys({100, 500, 1000});
    Play(keys, KEYFRAME_ABSOLUTE_TIMES);
    EXPECT_EQ(WindowOf(sequencer), (std::vector<DWORD>{0, 0, 1, 2}));
    EXPECT_EQ(Value(), 0);
    // Halfway through the first segment of 500.
    ASSERT_TRUE(sequencer.Advance(250));
    DWORD t = 0;
    // Either output may be null when the other is asked for. The blend position runs over 65536
    // per segment: 250 / 500 * 65536 = 32768.
    ASSERT_TRUE(sequencer.GetWindow(nullptr, &t));
    EXPECT_EQ(t, 32768u);
    EXPECT_EQ(Value(), 1);  // the nearer key from the middle on
    ASSERT_TRUE(sequencer.Advance(250));
    EXPECT_EQ(WindowOf(sequencer), (std::vector<DWORD>{0, 1, 2, 2}));
    EXPECT_EQ(sequencer.Position(), 500);
    EXPECT_FALSE(sequencer.IsEnded());
    // 500 + 600 = 1100 is past the length of 1000, so playback ends and stays on frame 2.
    ASSERT_TRUE(sequencer.Advance(600));
    EXPECT_TRUE(sequencer.IsEnded());
    EXPECT_EQ(WindowOf(sequencer), (std::vector<DWORD>{2, 2, 2, 2}));
    EXPECT_EQ(Value(), 2);
    ASSERT_TRUE(sequencer.Advance(5000));
    EXPECT_TRUE(sequencer.IsEnded());
    EXPECT_EQ(WindowOf(sequencer), (std::vector<DWORD>{2, 2, 2, 2}));
    // The elapsed time goes on counting after the end: 250 + 250 + 600 + 5000 = 6100.
    EXPECT_EQ(sequencer.Elapsed(), 6100);
    EXPECT_EQ(sequencer.LoopCount(), 0u);
    EXPECT_FALSE(sequencer.HasLoopingSequence());
    SKeyFrame window[4];
    ASSERT_TRUE(sequencer.GetWindow(window, nullptr));
    EXPECT_EQ(window[0].word, 0x0002u);  // the low 16 bits of the key's word
}

TEST_F(KeyFrameTest, RepeatJumpsBackToTheFirstFrameWithoutAClosingSegment)
{
    const Keys keys({100, 500, 1000});
    Play(keys, KEYFRAME_ABSOLUTE_TIMES | KEYFRAME_REPEAT);
    EXPECT_TRUE(sequencer.HasLoopingSequence());
    // Reaching the length exactly already counts as the next round: time 1000 is position 0 of
    // loop 1, so the window never rests on the last frame.
    ASSERT_TRUE(sequencer.Advance(1000));
    EXPECT_EQ(WindowOf(sequencer), (std::vector<DWORD>{0, 0, 1, 2}));
    EXPECT_EQ(sequencer.LoopCount(), 1u);
    EXPECT_EQ(sequencer.Position(), 0);
    EXPECT_FALSE(sequencer.IsEnded());
    // 1000 + 1200 = 2200, which is two rounds of 1000 and 200 over.
    ASSERT_TRUE(sequencer.Advance(1200));
    EXPECT_EQ(sequencer.LoopCount(), 2u);
    EXPECT_EQ(sequencer.Position(), 200);
}

TEST_F(KeyFrameTest, CyclicModeClosesWithTheFirstFramesLength)
{
    const Keys keys({100, 500, 1000});
    Play(keys, KEYFRAME_ABSOLUTE_TIMES | KEYFRAME_CYCLIC);
    // The last frame is a real stop here. A closing segment leads from frame 2 back to frame 0 and
    // lasts frame 0's length, so a round takes 1000 + 100 = 1100 and the loop isn't counted yet.
    ASSERT_TRUE(sequencer.Advance(1000));
    EXPECT_EQ(WindowOf(sequencer), (std::vector<DWORD>{1, 2, 0, 1}));
    EXPECT_EQ(sequencer.LoopCount(), 0u);
    ASSERT_TRUE(sequencer.Advance(50));
    DWORD t = 0;
    ASSERT_TRUE(sequencer.GetWindow(nullptr, &t));
    EXPECT_EQ(t, 32768u);  // half of frame 0's 100
    ASSERT_TRUE(sequencer.Advance(50));
    // In a later round the previous place wraps to the last frame, where the first round had frame
    // 0 twice.
    EXPECT_EQ(WindowOf(sequencer), (std::vector<DWORD>{2, 0, 1, 2}));
    EXPECT_EQ(sequencer.LoopCount(), 1u);
    EXPECT_EQ(sequencer.Position(), 0);
}

TEST_F(KeyFrameTest, SingleKeyFillsEveryPlace)
{
    const Keys keys({300});
    Play(keys, 0);
    EXPECT_EQ(WindowOf(sequencer), (std::vector<DWORD>{0, 0, 0, 0}));
    ASSERT_TRUE(sequencer.Advance(1000));
    EXPECT_TRUE(sequencer.IsEnded());
    EXPECT_EQ(Value(), 0);
}

TEST_F(KeyFrameTest, SequencerRefusesWhatItCannotPlay)
{
    int value = 0;
    EXPECT_FALSE(sequencer.GetValue(&value, nullptr, nullptr));
    ASSERT_TRUE(sequencer.Create(2, sizeof value));
    // Slot 0 has no sequence, so it can't start, and a sequencer that isn't running can't advance.
    EXPECT_FALSE(sequencer.Start(0));
    EXPECT_FALSE(sequencer.Advance(10));
    const Keys keys({100, 200});
    ASSERT_TRUE(sequence.Create(2, keys.keys.data(), 0));
    ASSERT_TRUE(sequencer.SetSequence(1, &sequence));
    ASSERT_TRUE(sequencer.StartAt(1, 150));
    EXPECT_EQ(sequencer.LocalTime(), 150);
    // With no output asked for, the call is refused even while a sequence is playing.
    EXPECT_FALSE(sequencer.GetValue(nullptr, nullptr, nullptr));
    // Restarting the playing sequence through the current frame.
    ASSERT_TRUE(sequencer.Start(KEYFRAME_CURRENT_SEQUENCE));
    EXPECT_EQ(sequencer.LocalTime(), 0);
    // Taking the playing sequence away stops the sequencer.
    ASSERT_TRUE(sequencer.SetSequence(1, nullptr));
    EXPECT_FALSE(sequencer.IsRunning());
}

TEST(DelayedTween, WaitsThenMovesEachValueToItsEnd)
{
    CDelayedTween tween;
    tween.a = {0, 256, 0};
    tween.b = {100, 0, 0};
    tween.c = {5, 5, 0};
    // A delay of 50 and a run of 100. The steps of 40 and 35 make 75, and the 25 left over from
    // the delay count towards the run.
    tween.Start(50, 100);
    EXPECT_EQ(tween.Step(40), 0u);
    EXPECT_EQ(tween.state, CDelayedTween::Waiting);
    EXPECT_EQ(tween.Step(35), 1u);  // 25 ms into the run
    EXPECT_EQ(tween.state, CDelayedTween::Running);
    // A quarter of the way: 256 * 25 / 100 = 64, and below it 100 - 100 * 25 / 100 = 75.
    EXPECT_EQ(tween.a.current, 64);
    EXPECT_EQ(tween.b.current, 75);
    // The step that overshoots the end still returns 1 and lands exactly on the end values.
    EXPECT_EQ(tween.Step(500), 1u);
    EXPECT_EQ(tween.state, CDelayedTween::Done);
    EXPECT_EQ(tween.a.current, 256);
    EXPECT_EQ(tween.b.current, 0);
    EXPECT_EQ(tween.c.current, 5);
}
