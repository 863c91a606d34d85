// The cockpit's timing lamps, its popup lists with their key-frame tables,
// projection and order, and the role labels.
#include "Game/battlepart/BattleCockpitLamp.h"

#include <gtest/gtest.h>

#include <tuple>

#include "Lib/app/GameResult.h"
#include "Platform/D3D9/D3DX9.h"

namespace {

// The values of an animation after it has run for `ms` in one step.
LampKeyFrame After(UINT table, LONG ms)
{
    CBattleCockpitLampAnimation animation;
    EXPECT_EQ(animation.Build(GetLampKeyFrameTable(table)), S_OK);
    // The whole time is given in a single step, so the result depends on the table alone and not
    // on how the frames divide it.
    animation.Advance(ms);
    return animation.Output();
}

// The lamp takes 250 ms to fade in, stays 2000 ms and takes 250 ms to fade out, then goes idle
// with index -1. Half-way in, 255 * 125 / 250 = 127.5 is cut to 127; half-way out, 255 - 127
// leaves 128.
TEST(BattleCockpitLampTest, TheTimingLampFadesInStaysAndFadesOutOnce)
{
    CBattleCockpitTimingLamp lamp;
    ASSERT_EQ(lamp.Init(0, POINT{0, 80}), S_OK);
    EXPECT_EQ(lamp.Show(-1), E_INVALIDARG);
    ASSERT_EQ(lamp.Show(3), S_OK);
    lamp.Update(125);
    EXPECT_EQ(lamp.Alpha(), 127u);
    lamp.Update(125);
    EXPECT_EQ(lamp.GetState(), CBattleCockpitTimingLamp::Shown);
    EXPECT_EQ(lamp.Alpha(), 255u);
    // 1999 ms and then 1 ms pin the change of state to exactly 2000 ms after the lamp was fully
    // shown.
    lamp.Update(1999);
    EXPECT_EQ(lamp.GetState(), CBattleCockpitTimingLamp::Shown);
    lamp.Update(1);
    EXPECT_EQ(lamp.GetState(), CBattleCockpitTimingLamp::FadingOut);
    lamp.Update(125);
    EXPECT_EQ(lamp.Alpha(), 128u);
    // A second fade-out request does not start the fade again.
    lamp.Hide(true);
    // 125 + 125 ms completes the fade. Had the second request restarted it, the lamp would still
    // be fading here.
    lamp.Update(125);
    EXPECT_EQ(lamp.GetState(), CBattleCockpitTimingLamp::Idle);
    EXPECT_EQ(lamp.Index(), -1);

    ASSERT_EQ(lamp.Show(12), S_OK);
    // 300 ms is past the fade-in, so the lamp is shown. The fade-out then totals 200 + 50 ms in
    // spite of the request between them.
    lamp.Update(300);
    lamp.Hide(true);
    lamp.Update(200);
    lamp.Hide(true);
    lamp.Update(50);
    EXPECT_EQ(lamp.Index(), -1);
    ASSERT_EQ(lamp.Show(2), S_OK);
    // Without the fade the lamp is idle at once, and no update is needed.
    lamp.Hide(false);
    EXPECT_EQ(lamp.Index(), -1);
    EXPECT_EQ(lamp.GetState(), CBattleCockpitTimingLamp::Idle);
}

TEST(BattleCockpitLampTest, TheTablesAtAndBetweenTheirKeys)
{
    // Table, time; then y, x scale and alpha there.
    const std::tuple<UINT, LONG, LONG, LONG, LONG> cases[] = {
        {0, 80, -15, 100, 100},  {0, 160, -30, 100, 100}, {0, 240, -15, 100, 100}, {0, 420, -6, 100, 100},
        {0, 2150, 0, 100, 50},   {1, 500, 0, 100, 50},    {2, 150, 0, 90, 50},     {3, 1150, 0, 140, 50},
        {4, 825, 0, 150, 50},    {5, 100, 0, 100, 50},    {6, 225, 0, 150, 25},
        // The product is shifted, not divided: -50 x 21823 / 65536 floors to -17.
        {7, 333, -17, 100, 66},  {8, 333, 16, 100, 66}};
    // Alpha counts to 100 in these tables, while the lamps count to 255. Table 8 rises where table
    // 7 falls: 50 x 21823 / 65536 is 16.65 and floors to 16, so the two results are not mirror
    // images.
    for (const auto& [table, ms, y, scale, alpha] : cases) {
        const LampKeyFrame out = After(table, ms);
        EXPECT_EQ(out.y, y) << "K" << table << " at " << ms;
        EXPECT_EQ(out.scaleX, scale) << "K" << table << " at " << ms;
        EXPECT_EQ(out.alpha, alpha) << "K" << table << " at " << ms;
    }
}

TEST(BattleCockpitLampTest, EffectPicturesAnimateByTheirKind)
{
    const std::tuple<UINT, UINT> cases[] = {{0, 0},  {1, 2},  {3, 2},  {8, 2},  {10, 2}, {5, 3},  {17, 3},
                                            {37, 3}, {15, 1}, {18, 4}, {38, 4}, {16, 0}, {39, 0}, {43, 0}};
    for (const auto& [picture, kind] : cases)
        EXPECT_EQ(GetEffectAnimationKind(picture), kind) << picture;
    UINT tables[4] = {};
    // The return value tells how many table numbers were written. The buffer is used again below,
    // where two entries count and the third is left over from this call.
    ASSERT_EQ(GetEffectAnimationTables(2, tables), 3u);
    EXPECT_EQ(tables[0], 4u);
    EXPECT_EQ(tables[2], 6u);
    ASSERT_EQ(GetEffectAnimationTables(1, tables), 2u);
    EXPECT_EQ(tables[1], 3u);
}

TEST(BattleCockpitLampTest, NumberPopupsSignRuleDelayCapAndEnd)
{
    CBattleCockpitHitPointLamp lamp;
    // Nothing can be added before Init has handed over the digit tables, and Init insists on both
    // of them.
    EXPECT_EQ(lamp.Add(0, 1, false, D3DXVECTOR3(0, 0, 0), 0, 0, 0), E_INVALIDARG);
    EXPECT_EQ(lamp.Init(kCockpitPopupDigits.data(), nullptr), E_INVALIDARG);
    ASSERT_EQ(lamp.Init(kCockpitPopupDigits.data(), kCockpitPopupNegativeDigits.data()), S_OK);
    // Value, sign flag; negative, magnitude.
    const std::tuple<int, bool, bool, UINT> cases[] = {
        {0, true, true, 0}, {0, false, false, 0}, {-5, false, true, 5}, {5, true, false, 5}, {-7, true, true, 7}};
    // The flag decides the sign of zero alone. Other values keep their own sign: 5 with the flag
    // stays positive and -5 without it stays negative.
    for (const auto& [value, flag, negative, magnitude] : cases) {
        // Clearing makes the unit added next the one at index 0.
        lamp.Clear();
        ASSERT_EQ(lamp.Add(1, value, flag, D3DXVECTOR3(1, 2, 3), 0, 0, 0), S_OK);
        EXPECT_EQ(lamp.Units()[0]->negative, negative) << value << " " << flag;
        EXPECT_EQ(lamp.Units()[0]->magnitude, magnitude) << value << " " << flag;
    }
    EXPECT_EQ(lamp.Add(2, 1, false, D3DXVECTOR3(0, 0, 0), 0, 0, 0), E_INVALIDARG);
    lamp.Clear();
    // A delay of 400000 is capped at 300000. Both numbers have depth 6, so they keep the order in
    // which they were added and the delayed one stays at index 0.
    ASSERT_EQ(lamp.Add(0, 9, false, D3DXVECTOR3(4, 50, 6), 0, 0, 400000), S_OK);
    ASSERT_EQ(lamp.Add(0, 9, false, D3DXVECTOR3(4, 50, 6), 0, 0, 0), S_OK);
    EXPECT_EQ(lamp.Units()[0]->delay, 300000);
    // The height is dropped; the depth is the position's z.
    EXPECT_EQ(lamp.Units()[0]->position.y, 0.0f);
    EXPECT_EQ(lamp.Units()[0]->depth, 6.0f);
    // After 2200 ms both are still there; after 2400 ms the undelayed one has ended and Update has
    // removed it. The other has used the time to count its delay down to 297600.
    for (int i = 0; i < 22; ++i)
        lamp.Update(100);
    EXPECT_EQ(lamp.Units().size(), 2u);
    for (int i = 0; i < 2; ++i)
        lamp.Update(100);
    ASSERT_EQ(lamp.Units().size(), 1u);
    EXPECT_EQ(lamp.Units()[0]->delay, 300000 - 2400);
}

TEST(BattleCockpitLampTest, AnEffectWaitsForItsDelayThenAnimatesAllItsGroups)
{
    CBattleCockpitHitEffectLamp lamp;
    ASSERT_EQ(lamp.Init(kCockpitEffectPictures.data()), S_OK);
    // Pictures are numbered 0 to 43 and sides 0 and 1, so 44 and side 2 are both refused.
    EXPECT_EQ(lamp.AddAt(0, 44, 0, 0, 0.0f, 0), E_INVALIDARG);
    EXPECT_EQ(lamp.AddAt(2, 1, 0, 0, 0.0f, 0), E_INVALIDARG);
    // Picture 1 animates by kind 2, which has three tables, hence three groups.
    ASSERT_EQ(lamp.Add(0, 1, D3DXVECTOR3(0, 0, 0), 0, -21, 800), S_OK);
    const CBattleCockpitHitEffectLampUnit& unit = *lamp.Units()[0];
    EXPECT_EQ(unit.groupCount, 3u);
    // Seven steps make 700 ms of the 800 ms delay, and a scale of 0 keeps the effect unseen until
    // then.
    for (int i = 0; i < 7; ++i) {
        lamp.Update(100);
        EXPECT_EQ(unit.groups[0].Output().scaleX, 0) << i;
    }
    // The eighth step uses up the delay, and the groups already show values in that same step.
    lamp.Update(100);
    EXPECT_EQ(unit.groups[0].Output().scaleX, 100);
    EXPECT_EQ(unit.groups[1].Output().alpha, 50);
}

TEST(BattleCockpitLampTest, ProjectionPlacesThePopupsAndSortsThemLargestDepthFirst)
{
    CBattleCockpitHitEffectLamp lamp;
    ASSERT_EQ(lamp.Init(kCockpitEffectPictures.data()), S_OK);
    // The depth doubles as the picture number, so the list of pictures reads as the order of
    // depths.
    for (const float z : {1.0f, 3.0f, 2.0f})
        ASSERT_EQ(lamp.Add(0, static_cast<UINT>(z), D3DXVECTOR3(10.7f, 20.2f, z), 5, -21, 0), S_OK);
    ASSERT_EQ(lamp.AddAt(1, 0, 300, 400, 2.0f, 0), S_OK);
    std::vector<UINT> order;
    for (const auto& unit : lamp.Units())
        order.push_back(unit->picture);
    // The screen-placed one with an equal key follows the one that came first.
    EXPECT_EQ(order, (std::vector<UINT>{3, 2, 0, 1}));

    // Mirroring z turns the depths 1, 3, 2 into -1, -3, -2. The screen-placed popup is not
    // projected and keeps 2, so it moves to the front and the others reverse.
    D3DXMATRIX flip;
    D3DXMatrixScaling(&flip, 1.0f, 1.0f, -1.0f);
    lamp.Project(flip);
    order.clear();
    for (const auto& unit : lamp.Units())
        order.push_back(unit->picture);
    EXPECT_EQ(order, (std::vector<UINT>{0, 1, 2, 3}));
    // The fraction is dropped from the projected point and the offset added: 10 + 5 = 15 across
    // and 20 - 21 = -1 down.
    EXPECT_EQ(lamp.Units()[1]->screen.x, 15);
    EXPECT_EQ(lamp.Units()[1]->screen.y, -1);
    EXPECT_EQ(lamp.Units()[0]->screen.x, 300);
}

TEST(BattleCockpitLampTest, RoleLabelsAppearStayDisappearAndSortByKey)
{
    CBattleCockpitRoleLamp lamp;
    EXPECT_EQ(lamp.Add(0, 0, 0, 0.0f), E_INVALIDARG);
    ASSERT_EQ(lamp.Init(kCockpitEffectPictures.data()), S_OK);
    EXPECT_EQ(lamp.Add(3, 0, 0, 0.0f), E_INVALIDARG);
    // A label appears for 500 ms, stays 1000 ms and disappears for 500 ms. While it appears its
    // alpha rises to 255 and its stretch falls from 1 to 0.
    ASSERT_EQ(lamp.Add(1, 100, 200, 1.0f), S_OK);
    const CBattleCockpitRoleLampUnit& label = *lamp.Units()[0];
    lamp.Update(250);
    EXPECT_EQ(label.alpha, 127u);
    EXPECT_FLOAT_EQ(label.stretch, 0.5f);
    lamp.Update(250);
    EXPECT_EQ(label.state, CBattleCockpitRoleLampUnit::Shown);
    EXPECT_EQ(label.alpha, 255u);
    EXPECT_FLOAT_EQ(label.stretch, 0.0f);
    lamp.Update(1000);
    EXPECT_EQ(label.state, CBattleCockpitRoleLampUnit::Disappearing);
    lamp.Update(250);
    EXPECT_EQ(label.alpha, 127u);
    lamp.Update(250);
    EXPECT_TRUE(lamp.Units().empty());

    // The keys also give the roles by remainder: 1, 5 and 3 become roles 1, 2 and 0. The list runs
    // from the largest key to the smallest, so role -1 with key 9 comes first.
    for (const float key : {1.0f, 5.0f, 3.0f})
        ASSERT_EQ(lamp.Add(static_cast<int>(key) % 3, 0, 0, key), S_OK);
    ASSERT_EQ(lamp.Add(-1, 0, 0, 9.0f), S_OK);
    EXPECT_EQ(lamp.Units()[0]->role, -1);
    EXPECT_EQ(lamp.Units()[1]->key, 5.0f);
    EXPECT_EQ(lamp.Units()[3]->key, 1.0f);
}

TEST(BattleCockpitLampTest, ClearingWithFadeLetsAppearingAndShownLabelsFadeOut)
{
    CBattleCockpitRoleLamp lamp;
    ASSERT_EQ(lamp.Init(kCockpitEffectPictures.data()), S_OK);
    ASSERT_EQ(lamp.Add(0, 0, 0, 3.0f), S_OK);
    lamp.Update(500);
    ASSERT_EQ(lamp.Units()[0]->state, CBattleCockpitRoleLampUnit::Shown);
    // The falling keys 3, 2, 1 keep the labels in the order they were added, so index 2 below is
    // the last one.
    ASSERT_EQ(lamp.Add(1, 0, 0, 2.0f), S_OK);
    ASSERT_EQ(lamp.Add(2, 0, 0, 1.0f), S_OK);
    lamp.Units()[2]->Disappear();
    lamp.Update(100);
    // The list now holds a shown, an appearing and a disappearing label. Clearing drops the
    // disappearing one at once and starts the fade of the other two.
    lamp.Clear(true);
    ASSERT_EQ(lamp.Units().size(), 2u);
    for (const auto& unit : lamp.Units())
        EXPECT_EQ(unit->state, CBattleCockpitRoleLampUnit::Disappearing);
    // Both labels need the full 500 ms from the clearing, also the one that had appeared for just
    // 100 ms.
    lamp.Update(499);
    EXPECT_EQ(lamp.Units().size(), 2u);
    lamp.Update(1);
    EXPECT_TRUE(lamp.Units().empty());

    ASSERT_EQ(lamp.Add(0, 0, 0, 3.0f), S_OK);
    lamp.Clear(false);
    EXPECT_TRUE(lamp.Units().empty());
}

TEST(BattleCockpitLampTest, DrawingWithoutABatchOrATableIsRefused)
{
    CBattleCockpitHitEffectLamp effects;
    CBattleCockpitRoleLamp roles;
    CBattleCockpitHitPointLamp numbers;
    CGsSprite batch;
    // The sprite batch is a bare object here; the lamps without their tables refuse before it
    // matters.
    EXPECT_EQ(effects.Draw(&batch), E_OBJECT_MISSING);
    EXPECT_EQ(roles.Draw(&batch), E_OBJECT_MISSING);
    EXPECT_EQ(numbers.Draw(&batch), E_OBJECT_MISSING);
    ASSERT_EQ(effects.Init(kCockpitEffectPictures.data()), S_OK);
    EXPECT_EQ(effects.Draw(nullptr), E_INVALIDARG);
}

}  // namespace
