// The colour filter, shake and vibrate modules on a display object.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "Common/AdvObject/AdvModuleFilter.h"
#include "Common/AdvObject/AdvModuleShake.h"
#include "Common/AdvObject/AdvModuleVibrate.h"
#include "Common/RandomTable.h"
#include "support/AdvObjectTest.h"
#include "support/PictureLoadTest.h"

using namespace AdvObject;

namespace {

// Parameters go in before the module joins the object, and Start comes last because a module may
// need its owner to start. The cast is unchecked, so T must be the class registered for the kind
// letter. The checks are EXPECT because googletest's ASSERT macros cannot stand in a function that
// returns a value.
template <class T, class Params>
T* AttachModule(CManager& manager, CObject& object, BYTE kind, const Params& params, UINT size, DWORD id = 1)
{
    auto* const module = static_cast<T*>(manager.CreateModule(kind));
    EXPECT_NE(module, nullptr);
    EXPECT_TRUE(module->SetParameters(&params, size));
    EXPECT_NE(object.AddModule(id, module), nullptr);
    EXPECT_EQ(module->Start(), S_OK);
    return module;
}

}  // namespace

TEST_F(AdvObjectTest, ColourFilterFillsThePlateAtEveryRerender)
{
    CObject* const object = manager.CreateObject(111, 0, 0, "filter");
    ASSERT_NE(object, nullptr);
    object->SetSizeXY(16, 8);
    // Byte 0 is the opacity (0x80 = 128), byte 2 the blend (1 prints as Add) and bytes 4 to 6 are
    // red, green and blue, as the Describe check below shows.
    const BYTE red[8] = {0x80, 0, 1, 0, 255, 0, 0, 0};
    auto* const filter = AttachModule<CModule_Filter_Color>(manager, *object, 'f', red, 8);
    object->SetImageId(60000000, false);
    ASSERT_EQ(object->Update(0), S_FALSE);

    // Draw must run between BeginScene and EndScene. An ASSERT failing in here leaves the lambda,
    // not the test.
    const auto draw = [&] {
        ASSERT_EQ(g_Graphics.BeginScene(), S_OK);
        EXPECT_EQ(object->Draw(&g_Graphics), S_OK);
        g_Graphics.EndScene();
    };
    CVTexture* texture = nullptr;
    RECT cells{};
    // Looks the cell up anew on each call and reads the one pixel at (15, 7), the far corner of
    // the 16 x 8 plate, so a fill that stops short of the edge is noticed.
    const auto pixel = [&] {
        EXPECT_EQ(buffer.GetCellRect(object->Properties().cellId, &texture, &cells), S_OK);
        return TexturePixels(*texture->GetSourceTexture(), RECT{cells.left + 15, cells.top + 7, cells.left + 16,
                                                                cells.top + 8})[0];
    };
    draw();
    const Rgba painted = pixel();
    EXPECT_EQ(painted.r, 255);
    EXPECT_EQ(painted.g, 0);
    EXPECT_EQ(painted.a, 255);
    // Painted over, then re-rendered: the colour comes back.
    GsFillTextureRect(texture->GetSourceTexture(), RGB(0, 255, 0), 255, &cells);
    // Apart from the green paint, the tag is the one thing changed between the two draws, so it is
    // what makes the object render its plate again.
    object->SetTag(1);
    draw();
    EXPECT_EQ(pixel().r, 255);

    char text[80];
    filter->Describe(text, sizeof text);
    EXPECT_STREQ(text, "Opacity=128, Blend=Add, R=255, G=0, B=0");
    // A blend of 21 has no name but is still accepted: only the text says "unknown". The record
    // length is strict, as the 7 and 9 byte calls show.
    const BYTE unknown[8] = {0, 0, 21, 0, 1, 2, 3, 0};
    ASSERT_TRUE(filter->SetParameters(unknown, 8));
    filter->Describe(text, sizeof text);
    EXPECT_STREQ(text, "Opacity=0, Blend=unknown, R=1, G=2, B=3");
    EXPECT_FALSE(filter->SetParameters(unknown, 7));
    EXPECT_FALSE(filter->SetParameters(unknown, 9));
    EXPECT_FALSE(filter->SetParameters(nullptr, 8));
    EXPECT_EQ(filter->GetRecordSize(), 25u);
}

TEST_F(AdvObjectTest, ShakeLobesAlternateAndShowTheirPeak)
{
    CObject* const object = manager.CreateObject(12, 0, 0, "shaken");
    ASSERT_NE(object, nullptr);
    SShakeParams params;
    params.mode = 0;
    params.rangeX = 10;
    params.rangeY = -4;
    // One lobe lasts half the time, so 100 here, and cycle counts lobes: four of them end the
    // shake at 400.
    params.time = 200;
    params.cycle = 4;
    params.options = TEMP_MOTION_FINISH_AT_END;
    auto* const shake = AttachModule<CModule_TempMotion_Shake>(manager, *object, 'i', params, 32);
    EXPECT_EQ(shake->GetRecordSize(), 47u);
    // Mode 0 moves in straight lines: 25 into a lobe of 100 gives half the range, 50 the full 10,
    // 75 half again. At 125 and 150 the second lobe repeats this with the sign turned, giving -5
    // and -10.
    const struct {
        DWORD step;
        LONG x;
    } steps[] = {{25, 5}, {25, 10}, {25, 5}, {50, -5}, {25, -10}};
    for (const auto& s : steps) {
        ASSERT_EQ(object->Update(s.step), S_FALSE);
        EXPECT_EQ(object->GetModuleOffset().x, s.x);
    }
    // The range of -4 in a negative lobe comes out as +4.
    EXPECT_EQ(object->GetModuleOffset().y, 4);
    // A step is pulled back to each lobe's middle; the fourth lobe ends the cycle and the module goes.
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(object->Update(50), S_FALSE);
        ASSERT_NE(object->FindModule(1), nullptr) << i;
    }
    ASSERT_EQ(object->Update(50), S_FALSE);
    EXPECT_EQ(object->FindModule(1), nullptr);

    // A jump from 40 to 70 shows the peak; the sine starts with a negative lobe.
    CModule_TempMotion_Shake jump;
    // This module has no owner object, so Step and Output are called directly.
    params.cycle = CModule_TempMotion_Shake::kEndless;
    ASSERT_TRUE(jump.SetParameters(&params, 32));
    ASSERT_EQ(jump.Start(), S_OK);
    EXPECT_TRUE(jump.Step(40));
    EXPECT_TRUE(jump.Step(30));
    // The steps would carry the time from 40 to 70, past the middle at 50, so it stops at 50 and
    // the full range of 10 is seen.
    EXPECT_EQ(jump.Output().x, 10);
    EXPECT_TRUE(jump.IsRunning());
    params.mode = 1;
    ASSERT_TRUE(jump.SetParameters(&params, 32));
    ASSERT_EQ(jump.Start(), S_OK);
    // Start has set the time back to 0. A quarter of a lobe on the sine is 10 * sin(45°) = 7.07,
    // negative in the first lobe and cut to -7.
    jump.Step(25);
    EXPECT_EQ(jump.Output().x, -7);
    char text[128];
    jump.Describe(text, sizeof text);
    EXPECT_STREQ(text, "Option=0x20000000, Mode=1, Interval=0, RangeX=10, RangeY=-4, Time=200, Cycle=infinity, +Half=no");
}

TEST_F(AdvObjectTest, RefusedShakesAndVibratesMoveNothing)
{
    CObject* const object = manager.CreateObject(13, 0, 0, "still");
    ASSERT_NE(object, nullptr);
    SShakeParams shake;
    shake.rangeX = 10;
    shake.time = 1;  // a lobe of 0
    shake.cycle = 3;
    // SetParameters and Start still succeed for these values, as AttachModule checks; the refusal
    // shows only in the object staying where it is.
    AttachModule<CModule_TempMotion_Shake>(manager, *object, 'i', shake, 32, 1);
    shake.time = 200;
    shake.mode = 2;
    AttachModule<CModule_TempMotion_Shake>(manager, *object, 'i', shake, 32, 2);
    SVibrateParams vibrate;
    vibrate.time = 100;
    vibrate.interval = 10;
    vibrate.begin[0] = 50;
    AttachModule<CModule_TempMotion_Vibrate>(manager, *object, 'h', vibrate, 56, 3);  // speed 0
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(object->Update(40), S_FALSE);
        // The three modules sit on one object under different ids, so an offset of 0 and a scale
        // of 100, meaning unscaled, covers them together.
        EXPECT_EQ(object->GetModuleOffset().x, 0);
        EXPECT_EQ(object->GetModuleScale().x, 100);
    }
    EXPECT_FALSE(object->FindModule(3)->SetParameters(&vibrate, 52));
}

TEST_F(AdvObjectTest, VibrateWalksTheNoiseAtTheSlidingRange)
{
    // Every noise byte at -128: every target is -65536, a whole negative range.
    static BYTE saved[RANDOM_TABLE_SIZE];
    // The noise table is global, so its bytes are kept here and copied back in the last statement
    // of the test.
    std::memcpy(saved, g_RandomTable, sizeof saved);
    std::fill(std::begin(g_RandomTable), std::end(g_RandomTable), BYTE(0x80));

    CObject* const object = manager.CreateObject(14, 0, 0, "trembling");
    ASSERT_NE(object, nullptr);
    SVibrateParams params;
    params.options = VIBRATE_UNIFORM_SCALE | TEMP_MOTION_FINISH_AT_END;
    params.time = 100;
    params.interval = 20;
    params.speed = 125;
    // Slot 0 is the x offset, slot 3 the vertical scale and slot 4 the rotation, as the checks
    // below show. Each range slides from begin to end over the time of 100.
    const LONG begin[5] = {10, 0, 0, 100, 0};
    const LONG end[5] = {30, 0, 0, 100, 900};
    std::copy(begin, begin + 5, params.begin);
    std::copy(end, end + 5, params.end);
    auto* const vibrate = AttachModule<CModule_TempMotion_Vibrate>(manager, *object, 'h', params, 56);

    ASSERT_EQ(object->Update(20), S_FALSE);
    EXPECT_EQ(vibrate->Segment(), 1u);  // one whole segment per interval
    EXPECT_EQ(vibrate->Phase(), 0u);
    // The fraction is in 256ths: 20 * 256 / 100 = 51, so the range is 10 + 20 * 51 / 256 = 13.98
    // in 16.16 fixed point. Times -1 and rounded down, this gives the -14 below.
    EXPECT_EQ(vibrate->Range(0), 10 * 65536 + ((20LL * 65536 * (20 * 256 / 100)) >> 8));  // a fifth of 10..30
    EXPECT_EQ(object->GetModuleOffset().x, -14);
    EXPECT_EQ(object->GetModuleScale().y, 50);  // f = -100 halves
    EXPECT_EQ(object->GetModuleScale().x, 50);  // and the vertical scale serves both
    // 900 * 51 / 256 = 179.3, and its negative also rounds down, to -180 and not to -179.
    EXPECT_EQ(object->GetModuleRotation(), -180);
    // 20 + 79 = 99, one short of the time, so the module must still be there.
    ASSERT_EQ(object->Update(79), S_FALSE);
    EXPECT_NE(object->FindModule(1), nullptr);
    ASSERT_EQ(object->Update(1), S_FALSE);
    // The last offset, at the full end range of 30, stays on the object although the same update
    // removed the module.
    EXPECT_EQ(object->GetModuleOffset().x, -30);
    EXPECT_EQ(object->FindModule(1), nullptr);  // the time is over

    std::memcpy(g_RandomTable, saved, sizeof saved);
}
