/*
 * Checks how a key frame motion changes the properties of one object as time passes. Attach hands
 * the keys to a new motion, adds it to the object and starts it; the tests then advance time
 * through the object's Update and read the object back. The option bits choose which properties
 * move and whether keys are absolute, relative or repeating. A motion that has ended is deleted by
 * its object, so its pointer is good only while it runs.
 */
#include "Common/AdvObject/AdvModuleKeyFrame.h"

#include <gtest/gtest.h>

#include <vector>

#include "Common/SaveControl/SystemInf.h"
#include "Lib/app/GameResult.h"
#include "support/AdvObjectTest.h"

using namespace AdvObject;

namespace {

// Makes a key with neutral scale and opacity and everything else zero, so a test sets only the
// properties and modes it is about.
SKeyFrameMotionKey Key(LONG time)
{
    SKeyFrameMotionKey key{};
    key.time = time;
    key.scale = POINT{100, 100};
    key.opacity = 255;
    return key;
}

class AdvModuleKeyFrameTest : public AdvObjectTest {
protected:
    void SetUp() override
    {
        AdvObjectTest::SetUp();
        // The switch is global and one test turns it off, so it is set again before each test.
        g_SystemInf.SetScreenEffectEnabled(true);
        object = manager.CreateObject(11, 0, 0, "moving");
        ASSERT_NE(object, nullptr);
    }

    // Attaches and starts a motion over the keys.
    CModule_Animation_KeyFrameMotion* Attach(DWORD options, std::vector<SKeyFrameMotionKey> keys, DWORD id = 1)
    {
        // The order matters: the keys must be set and the motion must belong to the object before
        // Start, which captures the object's current values.
        auto* const motion = static_cast<CModule_Animation_KeyFrameMotion*>(manager.CreateModule('g'));
        EXPECT_NE(motion, nullptr);
        SKeyFrameMotionParams params;
        params.keyCount = static_cast<WORD>(keys.size());
        params.options = options;
        // `keys` is a local copy that ends with this function, yet tests read the motion's keys
        // later. The motion must therefore copy them inside SetParameters.
        params.keys = keys.data();
        EXPECT_TRUE(motion->SetParameters(&params, CModule_Animation_KeyFrameMotion::kParameterSize));
        EXPECT_NE(object->AddModule(id, motion), nullptr);
        EXPECT_EQ(motion->Start(), S_OK);
        return motion;
    }

    CObject* object = nullptr;
};

}  // namespace

TEST_F(AdvModuleKeyFrameTest, PositionMovesFromTheObjectToTheKeyInItsTime)
{
    object->SetPosition(20, 40);
    SKeyFrameMotionKey end = Key(1000);
    end.position = POINT{120, -60};
    end.positionMode = MOTION_LINEAR;
    CModule_Animation_KeyFrameMotion* const motion = Attach(MOTION_POSITION, {Key(0), end});
    EXPECT_EQ(motion->Params().options & MOTION_CAPTURED, MOTION_CAPTURED);
    // The first key was given position 0; the capture replaced it with the object's own.
    EXPECT_EQ(motion->Keys()[0].position.x, 20);
    EXPECT_EQ(object->GetPosition().x, 20);  // nothing moves before the first update

    EXPECT_EQ(object->Update(500), S_FALSE);
    // Half of the time has passed: 20 + 100 / 2 = 70 and 40 - 100 / 2 = -10.
    EXPECT_EQ(object->GetPosition().x, 70);
    EXPECT_EQ(object->GetPosition().y, -10);
    EXPECT_TRUE(object->StateFlags() & OBJECT_STATE_MOVED);
    EXPECT_TRUE(motion->IsRunning());
    // The last key is reached in this call and the motion is deleted, so `motion` must not be used
    // after it.
    EXPECT_EQ(object->Update(500), S_FALSE);
    EXPECT_EQ(object->GetPosition().x, 120);
    EXPECT_EQ(object->GetPosition().y, -60);
    EXPECT_EQ(object->FindModule(1), nullptr);  // ended and deleted
}

TEST_F(AdvModuleKeyFrameTest, WithoutEffectAnimationsAOnceMotionEndsAtItsFirstUpdate)
{
    g_SystemInf.SetScreenEffectEnabled(false);
    SKeyFrameMotionKey end = Key(1000);
    end.position = POINT{300, 200};
    end.positionMode = MOTION_LINEAR;
    Attach(MOTION_POSITION, {Key(0), end});
    // Only 33 of 1000 have passed, yet the object jumps straight to the end position.
    EXPECT_EQ(object->Update(33), S_FALSE);
    EXPECT_EQ(object->GetPosition().x, 300);
    EXPECT_EQ(object->FindModule(1), nullptr);

    // A repeating one stays where it is.
    object->SetPosition(0, 0);
    // The repeating motion has no final value to jump to: it stays attached and leaves the
    // position alone.
    CModule_Animation_KeyFrameMotion* const looping = Attach(MOTION_POSITION | KEYFRAME_REPEAT, {Key(0), end}, 2);
    EXPECT_EQ(object->Update(33), S_FALSE);
    EXPECT_EQ(object->FindModule(2), looping);
    EXPECT_EQ(object->GetPosition().x, 0);
}

TEST_F(AdvModuleKeyFrameTest, RotationWrapsAndOpacityIsCapped)
{
    object->SetRotation(3500);
    SKeyFrameMotionKey end = Key(1000);
    end.rotation = 3700;
    end.rotationMode = MOTION_LINEAR;
    end.opacity = 300;
    end.opacityMode = MOTION_LINEAR;
    Attach(MOTION_ROTATION | MOTION_OPACITY, {Key(0), end});
    // The angle goes from 3500 to 3700 and wraps at 3600. At 496 it is 3500 + 99.2, cut to 3599;
    // at 506 it is 3601.2, which becomes 1; at 1000 it is 3700, which becomes 100.
    EXPECT_EQ(object->Update(496), S_FALSE);
    EXPECT_EQ(object->GetRotation(), 3599);
    EXPECT_EQ(object->Update(10), S_FALSE);
    EXPECT_EQ(object->GetRotation(), 1);
    EXPECT_EQ(object->Update(494), S_FALSE);
    EXPECT_EQ(object->GetRotation(), 100);
    // The key asks for 300, but the object never gets more than 255.
    EXPECT_EQ(object->GetOpacity(), 255);
}

TEST_F(AdvModuleKeyFrameTest, ModesHoldStepAndCurve)
{
    // Each mode covers 400 in 1000. Hold stays at the start until the end, step has jumped by 750,
    // and linear gives exact quarters. Cubic is behind linear at 250 and ahead of it at 750. The
    // unknown mode 9 behaves like hold.
    const struct {
        BYTE mode;
        LONG at250, at750;
    } cases[] = {
        {MOTION_HOLD, 0, 0}, {MOTION_STEP, 0, 400}, {MOTION_LINEAR, 100, 300}, {MOTION_CUBIC, 81, 318}, {9, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        // The start is captured from the object, which the case before may have moved, so it goes
        // back to 0 first.
        object->SetPosition(0, 0);
        SKeyFrameMotionKey end = Key(1000);
        end.position = POINT{400, 0};
        end.positionMode = c.mode;
        Attach(MOTION_POSITION, {Key(0), end});
        EXPECT_EQ(object->Update(250), S_FALSE);
        EXPECT_EQ(object->GetPosition().x, c.at250);
        EXPECT_EQ(object->Update(500), S_FALSE);
        EXPECT_EQ(object->GetPosition().x, c.at750);
        // At 750 the motion is still running under id 1, which the next case uses again.
        object->DeleteAllModules();
    }
}

TEST_F(AdvModuleKeyFrameTest, RelativeKeysAddToTheCapturedBase)
{
    object->SetPosition(100, 100);
    const POINT scale{50, 50};
    object->SetScale(&scale);
    SKeyFrameMotionKey end = Key(1000);
    end.position = POINT{10, -10};
    end.positionMode = MOTION_LINEAR;
    end.scale = POINT{50, 0};
    end.scaleMode = MOTION_LINEAR;
    CModule_Animation_KeyFrameMotion* const motion = Attach(MOTION_POSITION | MOTION_SCALE | MOTION_RELATIVE,
                                                            {Key(0), end});
    // With relative keys the object's values go into the base, and the first key keeps its own 0.
    // In absolute mode the capture overwrites the key instead.
    EXPECT_EQ(motion->Params().basePosition.x, 100);
    EXPECT_EQ(motion->Keys()[0].position.x, 0);
    EXPECT_EQ(object->Update(1000), S_FALSE);
    // Base plus last key: 100 + 10 and 100 - 10 for the position, 50 + 50 and 50 + 0 for the
    // scale.
    EXPECT_EQ(object->GetPosition().x, 110);
    EXPECT_EQ(object->GetPosition().y, 90);
    EXPECT_EQ(object->GetScale().x, 100);
    EXPECT_EQ(object->GetScale().y, 50);
}

TEST_F(AdvModuleKeyFrameTest, DeletingARunningMotionLeavesItsEndValues)
{
    SKeyFrameMotionKey end = Key(1000);
    end.offset = POINT{7, 8};
    end.offsetMode = MOTION_LINEAR;
    end.tag = 5;
    CModule_Animation_KeyFrameMotion* const motion = Attach(MOTION_OFFSET | MOTION_TAG, {Key(0), end});
    EXPECT_EQ(object->Update(100), S_FALSE);
    // Only a tenth of the time has passed, but deletion applies the last key in full: offset 7, 8
    // and the tag, not values from part of the way.
    ASSERT_TRUE(object->DeleteModule(motion));
    EXPECT_EQ(object->GetOffset().x, 7);
    EXPECT_EQ(object->GetOffset().y, 8);
    EXPECT_EQ(object->Properties().tag, 5u);
}

TEST_F(AdvModuleKeyFrameTest, ParametersAndStateKeepTheKeys)
{
    std::vector<SKeyFrameMotionKey> keys = {Key(0), Key(500), Key(900)};
    // Negative values show that the sign survives saving and loading.
    keys[2].rotation = -77;
    keys[2].opacity = -3;
    keys[1].position = POINT{-5, 6};
    const DWORD all = MOTION_TAG | MOTION_OFFSET | MOTION_POSITION | MOTION_SCALE | MOTION_ROTATION | MOTION_OPACITY;
    CModule_Animation_KeyFrameMotion* const motion = Attach(all | KEYFRAME_CYCLIC, keys);
    // Three keys of 40 bytes take 120, which leaves 36 for the rest of the state. A key stores
    // only the properties named in the options: for position alone it is 13 bytes, a time of 4, a
    // point of 8 and a mode of 1.
    EXPECT_EQ(motion->GetStateSize(), 156u);
    UINT fields = 0;
    EXPECT_EQ(KeyFrameKeySize(all, &fields), 40u);
    EXPECT_EQ(fields, 15u);
    EXPECT_EQ(KeyFrameKeySize(MOTION_POSITION, nullptr), 13u);

    std::vector<BYTE> state(motion->GetStateSize());
    BYTE* out = state.data();
    DWORD room = static_cast<DWORD>(state.size());
    ASSERT_EQ(motion->SaveState(&out, &room, nullptr), S_OK);
    // Nothing is left over, so saving writes exactly as much as GetStateSize promises.
    EXPECT_EQ(room, 0u);
    CModule_Animation_KeyFrameMotion copy;
    const BYTE* in = state.data();
    DWORD left = static_cast<DWORD>(state.size());
    ASSERT_EQ(copy.LoadState(&in, &left, nullptr), S_OK);
    EXPECT_EQ(copy.Params().options, motion->Params().options);
    EXPECT_EQ(copy.Keys()[2].rotation, -77);
    EXPECT_EQ(copy.Keys()[2].opacity, -3);
    EXPECT_EQ(copy.Keys()[1].position.x, -5);
    EXPECT_EQ(copy.Keys()[0].time, 1000);  // the captured closing segment
    // A short blob is refused before anything is allocated for it.
    in = state.data();
    left = 20;
    EXPECT_EQ(copy.LoadState(&in, &left, nullptr), E_FAIL);

    // The caller's keys pointer is kept by GetParameters and receives the keys.
    std::vector<SKeyFrameMotionKey> out3(3);
    SKeyFrameMotionParams params;
    params.keys = out3.data();
    // The caller must provide room for all the keys, three here, before this call.
    ASSERT_TRUE(motion->GetParameters(&params, 44));
    EXPECT_EQ(params.keys, out3.data());
    EXPECT_EQ(out3[1].position.y, 6);
    // A size 4 bytes short is refused, and so is a missing key array even when the size is right.
    EXPECT_FALSE(motion->SetParameters(&params, 40));
    params.keys = nullptr;
    EXPECT_FALSE(motion->SetParameters(&params, 44));
    char text[64];
    motion->Describe(text, sizeof text);
    // The options are printed as eight hex digits and include bits the motion set itself, not just
    // those passed to Attach.
    EXPECT_STREQ(text, "Option=0x000013f2, KeyFrames=3");
}
