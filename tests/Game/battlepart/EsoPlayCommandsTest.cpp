/*
 * Plays small compositions built in memory and checks what their commands leave in the objects,
 * the camera and the player at a chosen frame. The single-object tests go through PlayObject,
 * which sets up object 0, opens the composition and steps the time line; results are then read
 * from Object(0) or from the globals g_EsoCamera and g_EsoShared. Command times are in seconds and
 * become frames through the rate in the set-up, so an expected value belongs to one frame number.
 * Table-driven tests open the composition afresh for each row. Tests of referenced compositions
 * and shadows also store an archive of pictures before playing.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "Game/battlepart/EsoPlay.h"
#include "support/EsoPlayerTest.h"

namespace {

using namespace EsoCommands;
using Vec = std::array<float, 3>;

// Commands from 1 s to 2 s at 10 frames per second run on frames 10 to 20.
constexpr float RATE = 10;

class EsoCommandTest : public EsoPlayerTest {
protected:
    // Object 0 set up at frame 0, the commands, and the time line stepped through `frame`.
    void PlayObject(std::vector<EsoSourceCommand> commands, int frame, INT flags = 0, INT width = 100, INT height = 50)
    {
        // The rate has to be in this set-up because the player takes its frame rate from the first
        // one it meets. At another rate the frame numbers in the tables would fall at other times.
        EsoSetupSource setup = EsoSetup(0, flags, RATE);
        // The size enters the pivot results, which are measured from the object's middle: 100 x 50
        // gives halves of 50 and 25.
        setup.width = width;
        setup.height = height;
        // The set-up goes in front of the caller's commands because it makes the object they act
        // on.
        commands.insert(commands.begin(), ObjectSetup(0, 0, 0, setup));
        // Five seconds are 50 frames at RATE, so frame 20, the last one used with this helper, is
        // well short of the end, where the entry would be hidden.
        Play({EsoComposition("main", commands, 5)});
        StepThrough(frame);
        // A fatal gtest assertion needs a function that returns void, so callers fetch the object
        // again through Object(0).
        ASSERT_NE(Object(0), nullptr);
    }
    static void ExpectVec(const D3DXVECTOR3& actual, const Vec& expected)
    {
        // The tolerance absorbs the float rounding of interpolated keys and of angles converted
        // back to degrees.
        EXPECT_NEAR(actual.x, expected[0], 1e-3);
        EXPECT_NEAR(actual.y, expected[1], 1e-3);
        EXPECT_NEAR(actual.z, expected[2], 1e-3);
    }
};

TEST_F(EsoCommandTest, ObjectKeysAtMidRange)
{
    using Read = std::function<D3DXVECTOR3(CTest3DObject&)>;
    const Read position = [](CTest3DObject& o) { return o.Matrix().GetPosition(); };
    const Read scale = [](CTest3DObject& o) { return o.Matrix().GetScale(); };
    const Read rotation = [](CTest3DObject& o) { return o.Matrix().GetRotation(); };
    const Read pivot = [](CTest3DObject& o) { return o.Matrix().GetPivot(); };
    const Read alpha = [](CTest3DObject& o) {
        // The alpha is the top byte of the colour. It travels in x so that this reader has the
        // same type as the others; y and z stay 0 to match the table.
        return D3DXVECTOR3{static_cast<float>(o.GetInheritedColour() >> 24), 0, 0};
    };
    // At frame 15 the keys are half-way. Canvas positions are turned from a top-left origin with y
    // down to a centred one with y up: (200, 100, 50) gives the midpoint (100, 50, 25), then 100 -
    // 400 = -300 and 300 - 50 = 250, with z kept. With flag 0x40 x and y stay as they are and z is
    // expected to be 1.
    const struct {
        const char* what;
        // Curve keys hold the start, the end and two offsets, each added to its own end to give a
        // control point. From (0, 0) to (100, 0) with offsets (0, 100) the control points are (0,
        // 100) and (100, 100), so the middle is (0 + 0 + 300 + 100) / 8 = 50 and (300 + 300) / 8 =
        // 75. On the canvas that is (-350, 225).
        EsoSourceCommand command;
        int frame;
        INT flags;
        // Rotations about x and z come out with the opposite sign to the command's value, and
        // those about y keep it. Scale and alpha are percentages: 150 reads as 1.5, and half of
        // 255 is cut down to 127.
        Read read;
        // Pivots count from the middle of the 100 x 50 object. The midpoint (10, 5, 2) gives 10 -
        // 50 = -40 and 25 - 5 = 20; in screen space y is not turned over, so it is 5 - 25 = -20,
        // and z is 0.
        Vec expected;
    } cases[] = {
        {"scale at the fifth frame", VectorKeys(5, 0, 1, 2, {100, 100, 100}, {200, 200, 200}), 15, 0, scale,
         {1.5f, 1.5f, 1.5f}},
        {"canvas position", VectorKeys(3, 0, 1, 2, {0, 0, 0}, {200, 100, 50}), 15, 0, position, {-300, 250, 25}},
        {"screen position", VectorKeys(3, 0, 1, 2, {0, 0, 0}, {200, 100, 50}), 15, 0x40, position, {100, 50, 1}},
        {"curve at mid-segment", CurveKeys(4, 0, 1, 2, {0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {0, 100, 0}), 15, 0,
         position, {-350, 225, 0}},
        {"curve end", CurveKeys(4, 0, 1, 2, {0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {0, 100, 0}), 20, 0, position,
         {-300, 300, 0}},
        {"equal start and end take the from-value", VectorKeys(3, 0, 1, 1, {500, 200, 3}, {0, 0, 0}), 10, 0, position,
         {100, 100, 3}},
        {"rotation about z", ScalarKeys(6, 0, 1, 2, 0, 90), 15, 0, rotation, {0, 0, -45}},
        {"rotation about x", ScalarKeys(8, 0, 1, 2, 0, 90), 15, 0, rotation, {-45, 0, 0}},
        {"rotation about y", ScalarKeys(9, 0, 1, 2, 0, 90), 15, 0, rotation, {0, 45, 0}},
        {"alpha", ScalarKeys(7, 0, 1, 2, 100, 0), 15, 0, alpha, {127, 0, 0}},
        {"pivot", VectorKeys(58, 0, 1, 2, {0, 0, 0}, {20, 10, 4}), 15, 0, pivot, {-40, 20, 2}},
        {"screen pivot", VectorKeys(58, 0, 1, 2, {0, 0, 0}, {20, 10, 4}), 15, 0x40, pivot, {-40, -20, 0}},
        {"curve pivot", CurveKeys(59, 0, 1, 2, {0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {0, 100, 0}), 15, 0, pivot,
         {0, -50, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlayObject({c.command}, c.frame, c.flags);
        ExpectVec(c.read(*Object(0)), c.expected);
    }
}

TEST_F(EsoCommandTest, BaseRotationTurnsTheObjectUnderItsOwnRotation)
{
    // Equal times of 0 make the first command run on frame 0 alone, and its 30 degrees must still
    // hold at frame 15.
    PlayObject({ScalarKeys(6, 0, 0, 0, 30, 30), VectorKeys(10, 0, 1, 2, {0, 0, 0}, {20, 40, 60})}, 15);
    // The base rotation does not show in GetRotation, which keeps the object's own angles. Its
    // effect has to be looked for in the world matrix.
    ExpectVec(Object(0)->Matrix().GetRotation(), {0, 0, -30});
    D3DXMATRIX expected;
    // Type 10 is half-way at (10, 20, 30). With the signs turned for x and z this is (-10, 20,
    // -30), and the object's own -30 about z brings the last angle to -60.
    CTest3DMatrix::MakeRotation(&expected, -10, 20, -60);
    const D3DXMATRIX& world = Object(0)->Matrix().GetWorld();
    // The upper 3 x 3 part alone is compared, as it holds the rotation; the fourth row holds the
    // translation.
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(world.m[r][k], expected.m[r][k], 1e-5) << r << k;
}

TEST_F(EsoCommandTest, LaterCommandsOfAFrameWinAndUnplayedTypesChangeNothing)
{
    // Both moves run on frame 10 and write the same position. Types 27, 40, 30 and 23 cover frames
    // 0 to 20, so they are active at the frame where the object is read.
    PlayObject({VectorKeys(3, 0, 1, 1, {100, 100, 0}, {100, 100, 0}), VectorKeys(3, 0, 1, 1, {600, 500, 0}, {0, 0, 0}),
                ScalarKeys(27, 0, 0, 2, 50, 50), VectorKeys(40, 0, 0, 2, {9, 9, 9}, {9, 9, 9}),
                Block(30, 0, 0, 2), Sound(23, 0, 0, 2, 1, 1)},
               12);
    CTest3DObject& object = *Object(0);
    // This is the second move: 600 - 400 = 200 and 300 - 500 = -200. The first would have left
    // (-300, 200).
    ExpectVec(object.Matrix().GetPosition(), {200, -200, 0});
    ExpectVec(object.Matrix().GetScale(), {1, 1, 1});
    ExpectVec(object.Matrix().GetRotation(), {0, 0, 0});
    ExpectVec(object.Matrix().GetPivot(), {0, 0, 0});
    EXPECT_EQ(object.GetInheritedColour(), 0xFFFFFFFFu);
    // No visibility command was given, and a set-up alone does not show the object.
    EXPECT_FALSE(object.IsVisible());
}

TEST_F(EsoCommandTest, CameraCommands)
{
    using Read = std::function<D3DXVECTOR3()>;
    // The camera is a global shared by the players and not part of an object, which is why its
    // commands carry the object id -1.
    const EsoCamera& camera = g_EsoCamera;
    // Target and eye use the same canvas conversion as object positions. The curve command for the
    // target is expected on the straight line between its ends: its offsets of 9 would otherwise
    // move x off the midpoint. The single angles 15, 16 and 17 land in elements 2, 0 and 1, and
    // the one about y changes sign, as does y in the offsets.
    const struct {
        EsoSourceCommand command;
        Read read;
        Vec expected;
    } cases[] = {
        {VectorKeys(11, -1, 1, 2, {0, 0, 0}, {200, 100, 50}), [&] { return camera.target; }, {-300, 250, 25}},
        {CurveKeys(12, -1, 1, 2, {0, 0, 0}, {200, 100, 50}, {9, 9, 9}, {9, 9, 9}), [&] { return camera.target; },
         {-300, 250, 25}},
        {VectorKeys(13, -1, 1, 2, {0, 0, 0}, {200, 100, 50}), [&] { return camera.eye; }, {-300, 250, 25}},
        {ScalarKeys(15, -1, 1, 2, 0, 90), [&] { return D3DXVECTOR3{camera.angles[2], 0, 0}; }, {45, 0, 0}},
        {ScalarKeys(16, -1, 1, 2, 0, 90), [&] { return D3DXVECTOR3{camera.angles[0], 0, 0}; }, {45, 0, 0}},
        {ScalarKeys(17, -1, 1, 2, 0, 90), [&] { return D3DXVECTOR3{camera.angles[1], 0, 0}; }, {-45, 0, 0}},
        {VectorKeys(18, -1, 1, 2, {0, 0, 0}, {20, 40, 60}),
         [&] { return D3DXVECTOR3{camera.angleOffsets[0], camera.angleOffsets[1], camera.angleOffsets[2]}; },
         {10, -20, 30}},
        {ScalarKeys(19, -1, 1, 2, 0, 1000), [&] { return D3DXVECTOR3{camera.zoomReference, 0, 0}; }, {500, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command.type);
        // The camera outlives a composition, so without this reset a value written by one row
        // could still be there in the next.
        ResetEsoCameraDefault();
        PlayObject({c.command}, 15);
        ExpectVec(c.read(), c.expected);
    }
}

TEST_F(EsoCommandTest, ShakeLastsFromItsFrameToItsEndTime)
{
    // The default set-up runs at 30 frames per second, so the shake starts on frame 40 and its end
    // time of 2 s is frame 60.
    Play({EsoComposition("main", {ObjectSetup(0, 0, 0, EsoSetup()), CameraShake(40.0f / 30, 2.0f, 2, 5, 7)}, 3)});
    // Frames 0 to 39 have run here, so the next update is the one that starts the shake.
    StepThrough(39);
    EXPECT_EQ(g_EsoCamera.shake.duration, 0);
    player->Update();
    const EsoCameraShake& shake = g_EsoCamera.shake;
    // Both end frames count: 60 - 40 + 1 = 21.
    EXPECT_EQ(shake.duration, 21);
    EXPECT_EQ(shake.interval, 2);
    EXPECT_EQ(shake.horizontalOffset, 5);
    // The range is twice the offset, which allows a shift from -5 to 5. The depth pair follows the
    // same rule with 7 and 14.
    EXPECT_EQ(shake.horizontalRange, 10);
    EXPECT_EQ(shake.depthOffset, 7);
    EXPECT_EQ(shake.depthRange, 14);
    EXPECT_EQ(shake.counter, 1);  // the player's update stepped it once
}

TEST_F(EsoCommandTest, ColourRectangleSpansHalfItsWidthEachSide)
{
    EsoSetupSource setup = EsoSetup(ESO_KIND_COLOUR_RECTANGLE, 0x80, RATE);
    // Odd sizes show that the half is a whole number: 101 gives 50 and 61 gives 30, not 50.5 and
    // 30.5.
    setup.width = 101;
    setup.height = 61;
    setup.red = 1;
    setup.green = 0.5f;
    setup.blue = 0;
    setup.alpha = 2;  // held at 255
    Play({EsoComposition("main", {ObjectSetup(0, 1, 1, setup)})});
    player->Update();
    CTest3DObject& rectangle = *Object(0);
    const EsoVertex* const quad = rectangle.GetDrawnQuad();
    // In screen space the corners are scaled by 1/400 and 1/300, the halves of an 800 x 600
    // canvas, so x runs from -0.125 to 0.125. Corner 0 is the top left and corner 3 the bottom
    // right.
    EXPECT_FLOAT_EQ(quad[0].x, -50 * 0.0025f);
    EXPECT_FLOAT_EQ(quad[3].x, 50 * 0.0025f);
    EXPECT_FLOAT_EQ(quad[0].y, 30 * 0.0033333334f);
    EXPECT_FLOAT_EQ(quad[3].y, -30 * 0.0033333334f);
    EXPECT_TRUE(rectangle.IsScreenSpace());
    EXPECT_EQ(rectangle.GetTextureMode(), 2);
    EXPECT_EQ(rectangle.GetPass(), 1);
    EXPECT_EQ(rectangle.GetWidth(), 101);
    // Colour parts from 0 to 1 are multiplied by 255 and cut down, so 0.5 becomes 127.
    EXPECT_EQ(rectangle.GetInheritedColour(), D3DCOLOR_ARGB(255, 255, 127, 0));
    EXPECT_TRUE(rectangle.IsEnabled());
}

TEST_F(EsoCommandTest, AnchorsFollowersAndTheFrameEvent)
{
    // Flag 0x04 gives anchor kind 1 with variant 1 and with variant 2, but the event comes with
    // variant 1 alone. Flags 0x08 and 0x10 depend on the variant for the anchor too: 0x08 accepts
    // 4 and not 8, 0x10 accepts 2 and not 1.
    const struct {
        INT flags;
        int variant;
        int kind;
        bool event;
    } cases[] = {
        {0x04, 1, 1, true}, {0x08, 4, 1, true}, {0x08, 8, 0, false}, {0x10, 2, 2, true},
        {0x10, 1, 0, false}, {0x04, 2, 1, false}, {0, 7, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flags << " variant " << c.variant);
        EsoSetupSource setup = EsoSetup(0, c.flags, RATE);
        Play({EsoComposition("main", {ObjectSetup(0, 0, 0, setup), Marker(0, 1),
                                      VectorKeys(3, 0, 1, 1, {500, 100, 0}, {0, 0, 0}), ScalarKeys(6, 0, 1, 1, 30, 30)})});
        // The variant is set after Play because opening a composition clears it.
        player->SetVariant(c.variant);
        // The marker is at 1 s, frame 10. Stopping after frame 9 shows that the flag is not raised
        // early.
        StepThrough(9);
        EXPECT_EQ(Object(0)->GetAnchorKind(), c.kind);
        EXPECT_FALSE(player->GetFrameEventFlag());
        player->Update();
        EXPECT_EQ(player->GetFrameEventFlag(), c.event);
        player->Update();
        EXPECT_FALSE(player->GetFrameEventFlag());  // cleared at every step
        const int follower = player->GetFollower(4);
        EXPECT_EQ(follower >= 0, c.kind != 0);
        if (follower >= 0) {
            CTest3DObject& f = g_EsoShared.objects[follower];
            // A follower repeats its object's converted position and rotation: 500 - 400 = 100,
            // 300 - 100 = 200, and 30 degrees about z as -30.
            ExpectVec(f.Matrix().GetPosition(), {100, 200, 0});
            ExpectVec(f.Matrix().GetRotation(), {0, 0, -30});
            EXPECT_EQ(f.Parent(), &g_EsoShared.objects[player->GetPlacement(0).objectA]);
        }
    }
}

TEST_F(EsoCommandTest, LinkingUnderThePlacementByVariantAndLinkMask)
{
    // An object is linked unless a flag forbids it. Flag 0x20 asks for a variant other than 0,
    // while 0x200, 0x100 and 0x400 ask for bits 1, 2 and 4 of the link mask. Conditions add up:
    // 0x20 with 0x100 fails for variant 0 even though mask 2 fits.
    const struct {
        INT flags;
        int variant, mask;
        bool linked;
    } cases[] = {
        {0, 0, 0, true},          {0x20, 0, 7, false},     {0x20, 1, 0, true},      {0x200, 0, 1, true},
        {0x200, 0, 6, false},     {0x100, 0, 2, true},     {0x400, 0, 4, true},     {0x400, 0, 3, false},
        {0x20 | 0x100, 1, 2, true}, {0x20 | 0x100, 0, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flags << " variant " << c.variant << " mask " << c.mask);
        Play({EsoComposition("main", {ObjectSetup(0, 0, 0, EsoSetup(0, c.flags, RATE))})});
        player->SetVariant(c.variant);
        player->SetLinkMask(c.mask);
        // Variant and mask are set before this update because the set-up command, which decides
        // the link, runs on frame 0.
        player->Update();
        const bool linked = Object(0)->Parent() == &g_EsoShared.objects[player->GetPlacement(0).objectA];
        EXPECT_EQ(linked, c.linked);
    }
}

class EsoInstanceTest : public EsoCommandTest {
protected:
    void SetUp() override
    {
        EsoCommandTest::SetUp();
        // The last three names contain full-width digits and have to match exactly. Their
        // different sizes let a test tell from the width which shadow picture was taken.
        StorePictureArchive({{"a.png", EncodePng(SolidTestPng(32, 32, 255, 0, 0))},
                             {"b.png", EncodePng(SolidTestPng(32, 32, 0, 255, 0))},
                             {"影１.png", EncodePng(SolidTestPng(64, 64, 0, 0, 0))},
                             {"影２.png", EncodePng(SolidTestPng(32, 32, 0, 0, 0))},
                             {"影３.png", EncodePng(SolidTestPng(16, 16, 0, 0, 0))}});
    }
    CTestTexture& Picture(const char* name) const
    {
        // Loading a name that is already in the pool gives back the same element, so this works as
        // a lookup by name and the address can be compared.
        return *GetEsoTexture(player->LoadTexture(name, player->GetPlayerId(), nullptr));
    }
};

TEST_F(EsoInstanceTest, ReferencedCompositionRunsAsAFlipBookOfItsHolder)
{
    // The reference ends at 1 s, which is frame 10 at RATE, although the composition it names is 2
    // s long.
    EsoSetupSource reference = EsoSetup(ESO_KIND_COMPOSITION, 0, RATE);
    reference.compositionName = "sub";
    reference.referenceEnd = 1;
    reference.blendBits = 1;
    Play({EsoComposition("main", {ObjectSetup(0, 0, 0, reference)}),
          EsoComposition("sub",
                         {ObjectSetup(0, 0, 0, EsoSetup(0, 0, RATE)), Name(2, 0, 0, 0, "a"), Visibility(0, 0, 0, true),
                          ObjectSetup(1, 0, 0, EsoSetup(0, 0, RATE)), Name(2, 1, 0, 0, "b"),
                          Visibility(1, 0.5f, 0.5f, true)},
                         2, 200, 100)});
    player->Update();
    ASSERT_EQ(player->GetInstanceCount(0), 1);
    const EsoInstance& instance = player->GetInstance(0, 0);
    EXPECT_EQ(instance.number, 1);
    EXPECT_EQ(instance.endFrame, 10);
    // Compositions count from 0 in file order, so "sub" is 1.
    EXPECT_EQ(instance.composition, 1);
    CTest3DObject& holder = *Object(0);
    // The holder is not drawn itself. It owns the device texture and the size, 200 from "sub",
    // while the instance's objects hang under it and do the drawing.
    EXPECT_TRUE(holder.IsCompositionHolder());
    EXPECT_FALSE(holder.IsVisible());
    EXPECT_FALSE(holder.IsEnabled());
    EXPECT_EQ(holder.GetWidth(), 200);
    ASSERT_NE(holder.GetDeviceTexture(), nullptr);
    for (const int id : {0, 1}) {
        CTest3DObject* const shown = Object(id, 1);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->Parent(), &holder);
        EXPECT_EQ(shown->GetBlendMode(), 2);
        EXPECT_TRUE(shown->IsTextureShared());
        // One device texture serves the whole instance. Showing another object changes the picture
        // behind it, which is what makes it a flip book.
        EXPECT_EQ(shown->GetDeviceTexture(), holder.GetDeviceTexture());
    }
    EXPECT_EQ(holder.GetDeviceTexture()->GetSourceTexture(), &Picture("a.png").Picture());
    // Frame 0 has run already, so this covers frames 1 to 5. Object 1 becomes visible at 0.5 s,
    // frame 5.
    StepThrough(4);
    EXPECT_EQ(holder.GetDeviceTexture()->GetSourceTexture(), &Picture("b.png").Picture());
    EXPECT_TRUE(Object(1, 1)->IsEnabled());
    StepThrough(4);  // frame 10 is the instance's last
    EXPECT_FALSE(Object(1, 1)->IsEnabled());
}

TEST_F(EsoInstanceTest, ShadowsShowTheFirstShadowPictureUnderTheirHolder)
{
    // The current pools are handed back in now that the archive exists, so that the shadow
    // pictures can be loaded from it.
    SetEsoSharedPools(g_EsoShared.objects, g_EsoShared.textures, g_EsoShared.sounds, true);
    for (int i = 0; i < ESO_SHADOW_PICTURES; ++i) {
        ASSERT_GE(g_EsoShared.shadowPictures[i], 0) << i;
        EXPECT_NE(g_EsoShared.shadowTextures[i], nullptr) << i;
        // Shadow pictures carry the owner -1 instead of a player's id, so a player releasing its
        // own textures leaves them in place.
        EXPECT_EQ(GetEsoTexture(g_EsoShared.shadowPictures[i])->GetOwner(), -1);
    }
    // Flag 0x01 asks for a shadow. The move runs on frame 10, the last one stepped.
    PlayObject({Visibility(0, 0, 0, true), VectorKeys(3, 0, 1, 1, {500, 300, 40}, {0, 0, 0})}, 10, 0x01);
    CTest3DObject& holder = *Object(0);
    CTest3DObject* const shadow = holder.GetShadow();
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(holder.GetShadowIndex(), shadow->GetPoolIndex());
    EXPECT_EQ(shadow->GetTextureIndex(), g_EsoShared.shadowPictures[0]);
    EXPECT_EQ(shadow->GetDeviceTexture(), g_EsoShared.shadowTextures[0]);
    EXPECT_TRUE(shadow->IsTextureShared());
    EXPECT_EQ(shadow->GetWidth(), 64);
    EXPECT_EQ(shadow->GetPass(), 1);
    EXPECT_TRUE(shadow->IsVisible());
    // Shadows hang under the placement's second object, whereas linked objects hang under the
    // first.
    EXPECT_EQ(shadow->Parent(), &g_EsoShared.objects[player->GetPlacement(0).objectB]);
    // A quarter turn about x lays the upright picture flat on the ground.
    ExpectVec(shadow->Matrix().GetRotation(), {90, 0, 0});
    ExpectVec(shadow->Matrix().GetPosition(), {100, 0.1f, 40});  // under the holder's world position

    player->ResetObjects();
    // The pointer can still be read because objects are elements of a shared pool; a reset marks
    // them as free and does not delete them.
    EXPECT_FALSE(shadow->IsInUse());
}

}  // namespace
