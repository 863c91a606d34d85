/*
 * Loads short key frame texts into a sub-animation and checks the keys it builds, the values it
 * gives over time, and the files it refuses. Load writes the text to a temporary folder, plain or
 * compiled, and passes the open file's handle and size to LoadOrClear. Time then moves either by
 * Seek, which At uses to sample one track at a given moment, or by Advance, which the end and loop
 * tests use. GetValues returns the values of the tracks together with a current time. One
 * animation object serves a whole test, so its loop flag carries over from one Load to the next.
 */
#include "Game/AdvPart/Object3DSubAnimation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "fixtures/DefFileCompiler.h"
#include "support/ReportRecorder.h"
#include "support/TempFolder.h"

using namespace AdvPart;

namespace {

class Object3DSubAnimationTest : public ::testing::Test {
protected:
    HRESULT Load(const std::string& text, bool compiled = false)
    {
        // Text and compiled form come from the same source string, so a test can compare the two
        // ways of loading.
        WriteDefinitionFile(folder.Host("motion"), text, compiled);
        CRWFile file;
        EXPECT_EQ(file.Open(folder.Game("motion").c_str(), true, false, false), S_OK);
        DWORD size = 0;
        EXPECT_EQ(file.GetSize32(&size), S_OK);
        return animation.LoadOrClear(file.GetHandle(), size, compiled);
    }

    // The values of a track at a time from the start.
    std::vector<float> At(LONG time, UINT track)
    {
        // Seek takes a time from the start, so the samples of a test do not depend on the order in
        // which they are taken.
        animation.Seek(time);
        SubAnimValues values;
        LONG current = -1;
        EXPECT_EQ(animation.GetValues(&values, &current), S_OK);
        // Only as many numbers as the track uses are copied, three for a camera position and one
        // for the bloom blur, so results compare directly with short literal lists.
        return std::vector<float>(values.tracks[track], values.tracks[track] + SubAnimValueCount(track));
    }

    static std::vector<LONG> Times(const std::vector<SubAnimKey>& keys)
    {
        std::vector<LONG> times;
        for (const SubAnimKey& key : keys)
            times.push_back(key.time);
        return times;
    }

    TempFolder folder;
    ReportRecorder reports;
    CObject3DSubAnimation animation;
};

TEST_F(Object3DSubAnimationTest, TracksSpanTheFileWithTheirFirstAndLastValues)
{
    ASSERT_EQ(Load("KeyFrame 0 { CamPosition 1 2 3 linear; CamFov 4500 none; }\n"
                   "KeyFrame 500 { BgColor 10 20 30 40 linear; FogColor 1 2 3 spline;\n"
                   "               FadeColor 5 6 7 8 none; FadeColor 9 10 11 12 linear; }\n"
                   "KeyFrame 2000 { CamPosition -4 5 6 linear; }\n"),
              S_OK);
    EXPECT_EQ(animation.Length(), 2000u);
    // BgColor is written at 500 only. The track is filled out to the file's first and last times
    // with copies of that key, values and kind included, which gives keys at 0, 500 and 2000.
    EXPECT_EQ(Times(animation.Keys(SUBANIM_BG_COLOR)), (std::vector<LONG>{0, 500, 2000}));
    for (const SubAnimKey& key : animation.Keys(SUBANIM_BG_COLOR)) {
        EXPECT_EQ(std::vector<float>(key.values, key.values + 4), (std::vector<float>{10, 20, 30, 40}));
        EXPECT_EQ(key.kind, SUBANIM_KIND_LINEAR);
    }
    EXPECT_EQ(Times(animation.Keys(SUBANIM_CAM_POSITION)), (std::vector<LONG>{0, 2000}));
    EXPECT_EQ(animation.Keys(SUBANIM_CAM_POSITION)[1].values[0], -4.0f);
    // The file gives the angle in hundredths: 4500 is read as 45.
    EXPECT_FLOAT_EQ(animation.Keys(SUBANIM_CAM_FOV)[0].values[0], 45.0f);
    // FogColor is written with three numbers and the fourth is filled in as 255. Index 1 is the
    // written key, since a copy at time 0 stands before it.
    EXPECT_EQ(animation.Keys(SUBANIM_FOG_COLOR)[1].values[3], 255.0f);
    EXPECT_EQ(animation.Keys(SUBANIM_FOG_COLOR)[1].kind, SUBANIM_KIND_SPLINE);
    // The later statement of a block wins.
    EXPECT_EQ(animation.Keys(SUBANIM_FADE_COLOR)[1].values[0], 9.0f);
    EXPECT_EQ(animation.Keys(SUBANIM_FADE_COLOR)[1].kind, SUBANIM_KIND_LINEAR);

    EXPECT_TRUE(animation.HasTrack(SUBANIM_FADE_COLOR));
    EXPECT_FALSE(animation.HasTrack(SUBANIM_CAM_RANGE));
    // The track count is one past the last track and is answered with false.
    EXPECT_FALSE(animation.HasTrack(SUBANIM_TRACK_COUNT));
    EXPECT_EQ(reports.Count("error"), 1u);
}

TEST_F(Object3DSubAnimationTest, DamagedMotionsAreRefusedAndLeaveNothingLoaded)
{
    // E_DAMAGED_DATA covers errors in the definition itself: times that repeat, run backwards or
    // are negative, ranges whose second value is below the first, colours outside 0 to 255,
    // unknown kinds and empty blocks. E_FAIL covers neighbouring keys more than 32767 apart. 62768
    // - 30000 = 32768 is one too many, while steps of exactly 32767 still build. A lone key at
    // 40000 fails too, because its track is filled out from time 0.
    struct Case {
        const char* text;
        HRESULT expected;
    } const cases[] = {
        {"KeyFrame 1000 { CamFov 1 none; } KeyFrame 1000 { CamFov 2 none; }", E_DAMAGED_DATA},
        {"KeyFrame -5 { CamFov 1 none; }", E_DAMAGED_DATA},
        {"KeyFrame 10 { CamFov 1 none; } KeyFrame 5 { CamFov 1 none; }", E_DAMAGED_DATA},
        {"KeyFrame 0 { CamRange 100 50 none; }", E_DAMAGED_DATA},
        {"KeyFrame 0 { FogRange 3000 2999 linear; }", E_DAMAGED_DATA},
        {"KeyFrame 0 { BgColor 0 0 256 0 none; }", E_DAMAGED_DATA},
        {"KeyFrame 0 { FogColor 0 -1 0 none; }", E_DAMAGED_DATA},
        {"KeyFrame 0 { FadeColor 0 0 0 300 none; }", E_DAMAGED_DATA},
        {"KeyFrame 0 { CamFov 4500 cubic; }", E_DAMAGED_DATA},
        {"KeyFrame 0 { }", E_DAMAGED_DATA},
        {"KeyFrame 0 { CamFov 1 2; }", E_DAMAGED_DATA},
        // Keys too far apart for a sequence.
        {"KeyFrame 0 { CamFov 1 none; } KeyFrame 40000 { CamFov 2 none; }", E_FAIL},
        {"KeyFrame 40000 { CamFov 1 none; }", E_FAIL},
        {"KeyFrame 0 { CamFov 1 none; } KeyFrame 30000 { CamFov 2 none; } KeyFrame 62768 { CamFov 1 none; }",
         E_FAIL},
    };
    for (const Case& c : cases) {
        // Both forms must be refused with the same code, so the checks cannot rest on the text
        // form alone.
        for (const bool compiled : {false, true}) {
            EXPECT_EQ(Load(c.text, compiled), c.expected) << c.text << (compiled ? " compiled" : "");
            EXPECT_EQ(animation.Length(), 0u) << c.text;
            EXPECT_FALSE(animation.HasTrack(SUBANIM_CAM_FOV)) << c.text;
            EXPECT_TRUE(animation.IsFinished()) << c.text;
        }
    }
    // A long but sound one still builds.
    EXPECT_EQ(Load("KeyFrame 0 { CamFov 1 none; } KeyFrame 32767 { CamFov 2 none; } KeyFrame 65534 { CamFov 1 none; }"),
              S_OK);
}

TEST_F(Object3DSubAnimationTest, AFileWhoseOnlyKeyIsAtZeroCountsAsNothingLoaded)
{
    ASSERT_EQ(Load("KeyFrame 0 { CamFov 6000 linear; }"), S_OK);
    // The length is the time of the last key. With a single key at 0 that is 0, the same as for an
    // empty animation, so the load succeeds and yet counts as finished at once.
    EXPECT_EQ(animation.Length(), 0u);
    EXPECT_TRUE(animation.IsFinished());
}

TEST_F(Object3DSubAnimationTest, SegmentsFollowTheKindOfTheirFirstKey)
{
    ASSERT_EQ(Load("KeyFrame 0 { CamPosition 0 100 -50 linear; FogRange 10 20 spline; BloomBlur 1 none; }\n"
                   "KeyFrame 400 { CamPosition 400 300 50 linear; FogRange 40 100 spline; BloomBlur 2 none; }\n"
                   "KeyFrame 1400 { FogRange 30 50 spline; BloomBlur 3 none; }\n"
                   "KeyFrame 3400 { FogRange 90 95 spline; }\n"),
              S_OK);
    // Linear: v_k + t (v_k+1 − v_k); after its last key a track holds its value.
    EXPECT_EQ(At(200, SUBANIM_CAM_POSITION), (std::vector<float>{200, 200, 0}));
    // CamPosition has no key after 400, while FogRange stretches the file to 3400.
    EXPECT_EQ(At(1150, SUBANIM_CAM_POSITION), (std::vector<float>{400, 300, 50}));

    // Catmull-Rom at t = 0.5 of the segment 400..1400, with the spacings 400, 1000 and 2000.
    const auto spline = [](float v0, float v1, float v2, float v3) {
        // Each tangent is the difference between the two neighbouring values, scaled by the
        // segment's length over the time between them: 400 + 1000 = 1400 on the left and 1000 +
        // 2000 = 3000 on the right. This is what keeps unevenly spaced keys smooth.
        const float m1 = 1000.0f / 1400.0f * (v2 - v0);
        const float m2 = 1000.0f / 3000.0f * (v3 - v1);
        return 0.5f * v1 + 0.125f * m1 + 0.5f * v2 - 0.125f * m2;
    };
    // For the first value the tangents are 1000/1400 * 20 = 14.29 and 1000/3000 * 50 = 16.67, so
    // the result is 20 + 1.79 + 15 - 2.08 = 34.70. A straight line would give 35.
    const std::vector<float> fog = At(900, SUBANIM_FOG_RANGE);
    EXPECT_NEAR(fog[0], spline(10, 40, 30, 90), 1e-3);
    EXPECT_NEAR(fog[1], spline(20, 100, 50, 95), 1e-3);
    // At the ends the neighbour key is the end key itself.
    EXPECT_NEAR(At(200, SUBANIM_FOG_RANGE)[0],
                [] {
                    // With no key before the first, the left neighbour is the key itself and the
                    // divisor shrinks to 400, giving m1 = 30. The result is 5 + 3.75 + 20 - 0.71 =
                    // 28.04.
                    const float m1 = 400.0f / 400.0f * (40 - 10);
                    const float m2 = 400.0f / 1400.0f * (30 - 10);
                    return 0.5f * 10 + 0.125f * m1 + 0.5f * 40 - 0.125f * m2;
                }(),
                1e-3);

    // A step shows the key before the segment's own, so each value comes one key late.
    EXPECT_EQ(At(100, SUBANIM_BLOOM_BLUR), std::vector<float>{1});
    EXPECT_EQ(At(399, SUBANIM_BLOOM_BLUR), std::vector<float>{1});
    EXPECT_EQ(At(400, SUBANIM_BLOOM_BLUR), std::vector<float>{1});
    // The keys are 1 at 0, 2 at 400, 3 at 1400 and a filled-in 3 at 3400. The segment from 1400
    // therefore still shows 2, and 3 appears only at the very end.
    EXPECT_EQ(At(1400, SUBANIM_BLOOM_BLUR), std::vector<float>{2});
    EXPECT_EQ(At(3399, SUBANIM_BLOOM_BLUR), std::vector<float>{2});
    EXPECT_EQ(At(3400, SUBANIM_BLOOM_BLUR), std::vector<float>{3});
}

TEST_F(Object3DSubAnimationTest, AMotionEndsOnItsLastValuesOrLoopsAllTracksTogether)
{
    const std::string text = "KeyFrame 0 { CamFov 1000 linear; } KeyFrame 1000 { CamFov 2000 linear; }\n"
                             "KeyFrame 2000 { BloomPower 7 linear; }";
    ASSERT_EQ(Load(text), S_OK);
    SubAnimValues values;
    LONG when = 0;
    // Stops one unit short of the length of 2000. The next step overshoots to 2499 and has to rest
    // on the last values.
    ASSERT_EQ(animation.Advance(1999), S_OK);
    EXPECT_FALSE(animation.IsFinished());
    ASSERT_EQ(animation.Advance(500), S_OK);
    EXPECT_TRUE(animation.IsFinished());
    ASSERT_EQ(animation.GetValues(&values, &when), S_OK);
    EXPECT_FLOAT_EQ(values.tracks[SUBANIM_CAM_FOV][0], 20.0f);
    EXPECT_EQ(values.tracks[SUBANIM_BLOOM_POWER][0], 7.0f);

    // The loop flag survives a load and rebuilds what is loaded.
    ASSERT_EQ(animation.SetLoop(true), S_OK);
    EXPECT_FALSE(animation.IsFinished());
    ASSERT_EQ(Load(text), S_OK);
    EXPECT_TRUE(animation.IsLooping());
    ASSERT_EQ(animation.Advance(2250), S_OK);
    ASSERT_EQ(animation.GetValues(&values, &when), S_OK);
    // 2250 wraps to 250 in a motion of 2000, a quarter of the way from 10 to 20. The CamFov keys
    // end at 1000, but the track loops over the full 2000 like the others.
    EXPECT_FLOAT_EQ(values.tracks[SUBANIM_CAM_FOV][0], 12.5f);
    // The time of the last track given: T_k + (T_k+1 − T_k) t.
    EXPECT_EQ(when, 250);
    // 200 steps of 100 run through ten more rounds, crossing the wrap each time without ever
    // counting as finished.
    for (int frame = 0; frame < 200; ++frame) {
        ASSERT_EQ(animation.Advance(100), S_OK);
        EXPECT_FALSE(animation.IsFinished());
    }
    // The same flag again rewinds every track.
    ASSERT_EQ(animation.SetLoop(true), S_OK);
    ASSERT_EQ(animation.GetValues(&values, &when), S_OK);
    EXPECT_FLOAT_EQ(values.tracks[SUBANIM_CAM_FOV][0], 10.0f);
    EXPECT_EQ(when, 0);

    // Clear drops the keys but keeps the loop flag, and advancing an empty animation succeeds.
    animation.Clear();
    EXPECT_EQ(animation.Length(), 0u);
    EXPECT_TRUE(animation.IsLooping());
    EXPECT_EQ(animation.Advance(10), S_OK);
}

TEST_F(Object3DSubAnimationTest, TheCompiledFormGivesTheValuesOfTheText)
{
    const std::string text = "# a camera swing\n"
                             "KeyFrame 0 { CamLookAt 0 0 0 spline; FadeColor 0 0 0 0 linear; }\n"
                             "KeyFrame 700 { CamLookAt 300 -20 10 spline; }\n"
                             "KeyFrame 1500 { CamLookAt -100 40 0 spline; FadeColor 255 128 0 200 linear; }\n";
    ASSERT_EQ(Load(text, false), S_OK);
    std::vector<std::vector<float>> fromText;
    // The times include keys, points inside segments, the last moment before the end and the end
    // itself.
    for (const LONG time : {0, 123, 700, 1000, 1499, 1500})
        for (const UINT track : {SUBANIM_CAM_LOOK_AT, SUBANIM_FADE_COLOR})
            fromText.push_back(At(time, track));
    ASSERT_EQ(Load(text, true), S_OK);
    // The samples are taken in the same nested order as above, so one running index pairs each
    // with its text counterpart. They must match exactly, not merely closely.
    size_t i = 0;
    for (const LONG time : {0, 123, 700, 1000, 1499, 1500})
        for (const UINT track : {SUBANIM_CAM_LOOK_AT, SUBANIM_FADE_COLOR})
            EXPECT_EQ(At(time, track), fromText[i++]) << time;
    // FadeColor has no key at 700, so its fourth value runs straight from 0 to 200 over 1500 and
    // stands at about 133.3 here.
    EXPECT_NEAR(At(1000, SUBANIM_FADE_COLOR)[3], 200.0f * 1000 / 1500, 0.01);
}

}  // namespace
