/*
 * Checks how the player runs a time line, takes and returns elements of the shared pools, finds
 * its files and loads pictures. The fixture's player opens compositions written by the test; each
 * update runs one frame, unless paused, and the effects are read from the player's counters, from
 * g_EsoShared and from the collected error reports. The object, texture and sound pools belong to
 * all players together and live until the last one is gone, so several tests compare counts before
 * and after instead of expecting fixed totals. Picture tests use an archive with three good files
 * and a damaged one.
 */
#include "Game/battlepart/EsoPlay.h"

#include <gtest/gtest.h>

#include "Lib/app/ThreadWorker.h"
#include "support/EsoPlayerTest.h"

namespace {

using namespace EsoCommands;

// Covers the time line, the pools and the opening of files; no pictures are needed for these.
class EsoTimelineTest : public EsoPlayerTest {
protected:
    void ExpectRoot(const D3DXVECTOR3& position, const D3DXVECTOR3& scale) const
    {
        const CTest3DMatrix& root = player->GetRoot()->Matrix();
        // Exact comparison is enough because these numbers are stored as given and not calculated.
        EXPECT_EQ(root.GetPosition().x, position.x);
        EXPECT_EQ(root.GetPosition().z, position.z);
        EXPECT_EQ(root.GetScale().y, scale.y);
        EXPECT_EQ(player->GetRoot()->Parent(), g_EsoShared.root);
    }
};

TEST_F(EsoTimelineTest, CompositionEndsAtItsLengthAndTheLastStepRunsNothing)
{
    // 2 s at 30 fps; the alpha runs on every frame up to 2 s.
    Play({EsoComposition("main", {ObjectSetup(0, 0, 0, EsoSetup()), Visibility(0, 0, 0, true),
                                  ScalarKeys(7, 0, 0, 2, 0, 60)})});
    EXPECT_EQ(player->GetAnchorObjectIndex(), player->GetRootIndex());
    // Frames 0 to 59 return false. The 61st update finds the end at 2 x 30 = 60 and returns true.
    for (int frame = 0; frame < 60; ++frame)
        ASSERT_FALSE(player->Update()) << frame;
    EXPECT_EQ(player->GetFrameRate(), 30u);
    EXPECT_EQ(player->GetSingleFile().frameCounter, 60u);
    CTest3DObject* const object = Object(0);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(player->GetAnchorObjectIndex(), object->GetPoolIndex());  // the last object made visible
    EXPECT_TRUE(object->IsVisible());
    // Frame 60 ends the composition: the alpha stays at frame 59's and the entry is hidden.
    EXPECT_TRUE(player->Update());
    EXPECT_TRUE(player->IsAllDone());
    EXPECT_FALSE(object->IsVisible());
    // The counter goes back to 0 at the end, so it cannot be used to tell an ended composition
    // from one that has not started. IsAllDone does that.
    EXPECT_EQ(player->GetSingleFile().frameCounter, 0u);
    const int placed = ObjectsInUse();
    player->Update();  // an ended composition makes no new objects
    EXPECT_EQ(ObjectsInUse(), placed);
}

TEST_F(EsoTimelineTest, FrameRateComesOnceFromTheFirstSetUp)
{
    // Fractions are cut off, so 29.97 gives 29. Zero and negative rates fall back to 30 with one
    // report.
    const struct {
        float rate;
        DWORD expected;
        size_t reports;
    } cases[] = {{25, 25, 0}, {29.97f, 29, 0}, {0, 30, 1}, {-5, 30, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        // A new player is needed for each row, since a rate is taken once per player. The
        // fixture's own player keeps the shared pools alive when this one goes.
        CEsoPlayer other;
        other.Startup();
        // A command before the set-up holds other words where the rate would be.
        StoreEso({EsoComposition("main", {ScalarKeys(7, 0, 0, 1, 100, 100), ObjectSetup(0, 0, 0, EsoSetup(0, 0, c.rate)),
                                          ObjectSetup(1, 0, 0, EsoSetup(0, 0, 60))})});
        ASSERT_EQ(other.Open("fx.eso", "main"), 0);
        const size_t before = reports.Count("error : frame rate");
        other.Update();
        // Object 1 asks for 60 in the same composition, and that must not replace the rate from
        // the first set-up.
        EXPECT_EQ(other.GetFrameRate(), c.expected);
        // Reports pile up over the rows, so the difference is compared and not the total.
        EXPECT_EQ(reports.Count("error : frame rate") - before, c.reports);
    }
}

TEST_F(EsoTimelineTest, PauseAdvancesOneFramePerStepRequest)
{
    Play({EsoComposition("main", {ObjectSetup(0, 0, 0, EsoSetup())})});
    StepThrough(2);
    EXPECT_TRUE(player->TogglePause());
    // The return value is 1 just for a requested step. It is 0 both when a pause holds the frame
    // and when the time line runs normally, so the counter is what shows movement.
    EXPECT_EQ(player->AdvanceTimeline(), 0);
    EXPECT_EQ(player->GetSingleFile().frameCounter, 3u);
    player->RequestStep();
    EXPECT_EQ(player->AdvanceTimeline(), 1);
    EXPECT_EQ(player->GetSingleFile().frameCounter, 4u);
    // A request is used up by one step, and the pause holds again.
    EXPECT_EQ(player->AdvanceTimeline(), 0);
    EXPECT_EQ(player->GetSingleFile().frameCounter, 4u);
    EXPECT_FALSE(player->TogglePause());
    EXPECT_EQ(player->AdvanceTimeline(), 0);
    EXPECT_EQ(player->GetSingleFile().frameCounter, 5u);
}

TEST_F(EsoTimelineTest, JumpsRestartOrCatchUpTheCommandsThatPlace)
{
    // Object 0 moves from 0.5 s to 1 s; object 1's scale would change then too.
    Play({EsoComposition("main",
                         {ObjectSetup(0, 0, 0, EsoSetup()), ObjectSetup(1, 0, 0, EsoSetup()),
                          VectorKeys(3, 0, 0.5f, 1, {0, 0, 0}, {500, 100, 7}),
                          VectorKeys(5, 1, 0.5f, 1, {100, 100, 100}, {300, 300, 300})},
                         3)});
    StepThrough(4);
    // Frame 45 lies beyond both commands, which cover frames 15 to 30. A plain jump would skip
    // them, so the player has to apply the moves it passed.
    player->JumpToMarker(45);
    player->Update();
    EXPECT_EQ(player->GetSection(), 45);
    const D3DXVECTOR3 at = Object(0)->Matrix().GetPosition();
    // The end key (500, 100, 7) becomes 500 - 400 = 100 and 300 - 100 = 200.
    EXPECT_FLOAT_EQ(at.x, 100);  // where frame 30 left it
    EXPECT_FLOAT_EQ(at.y, 200);
    EXPECT_FLOAT_EQ(at.z, 7);
    // Caught up, it would be 3.
    EXPECT_FLOAT_EQ(Object(1)->Matrix().GetScale().x, 1);  // scales are not caught up

    player->JumpToMarker(0);
    EXPECT_EQ(player->GetSection(), 0);
    EXPECT_EQ(player->GetFrame(), 0u);
    player->Update();
    EXPECT_EQ(player->GetSingleFile().frameCounter, 1u);
    // Jumping back does not put objects back where they began, so x still has the value from
    // before the jump.
    EXPECT_FLOAT_EQ(Object(0)->Matrix().GetPosition().x, 100);  // frame 0 runs nothing of the move
}

TEST_F(EsoTimelineTest, ResetAndRewindReturnEveryObjectToThePool)
{
    const int idle = ObjectsInUse();  // the global root and the player's root
    EXPECT_EQ(idle, 2);
    // Flag 0x01 adds a shadow to this reference, and flag 0x04 on object 1 adds followers.
    // Together they put objects of several kinds in use, all of which the reset must return.
    EsoSetupSource reference = EsoSetup(ESO_KIND_COMPOSITION, 0x01);
    reference.compositionName = "sub";
    reference.referenceEnd = 1;
    Play({EsoComposition("main", {ObjectSetup(0, 0, 0, reference), ObjectSetup(1, 0, 0, EsoSetup(0, 0x04))}),
          EsoComposition("sub", {ObjectSetup(0, 0, 0, EsoSetup()), ObjectSetup(1, 0, 0, EsoSetup())})});
    player->SetVariant(1);  // after the open, which clears it
    StepThrough(3);
    ASSERT_EQ(player->GetInstanceCount(0), 1);
    EXPECT_NE(Object(0, 1), nullptr);
    EXPECT_NE(player->GetFollower(4), -1);
    EXPECT_GT(ObjectsInUse(), 10);  // objects, placement, shadow, followers and the instance's objects
    player->ResetObjects();
    EXPECT_EQ(ObjectsInUse(), idle);
    // The id map is emptied with the pool. An entry left behind would point to an element that
    // could be handed out again.
    EXPECT_EQ(Object(0), nullptr);
    EXPECT_EQ(player->GetInstanceCount(0), 0);

    player->SetPosition(5, 6, 7);
    player->SetScale(2, 2, 2);
    // Position and scale are set before the rewind, which must keep them on the root: they place
    // the whole effect and are not part of its time line.
    player->Rewind();
    ExpectRoot({5, 6, 7}, {2, 2, 2});
    player->Update();
    EXPECT_EQ(player->GetSingleFile().frameCounter, 1u);
    // Rewinding leaves no objects behind; the first update runs the set-ups of frame 0 again and
    // links them under a placement.
    ASSERT_NE(Object(0), nullptr);
    EXPECT_EQ(Object(0)->Parent(), &g_EsoShared.objects[player->GetPlacement(0).objectA]);
}

TEST_F(EsoTimelineTest, IdsAndInstancesBeyondTheMapActOnNoObject)
{
    // Ids run from 0 to 999. The first two commands use the nearest ids outside that range, and
    // the third moves an object that cannot exist.
    std::vector<EsoSourceCommand> commands = {ObjectSetup(1000, 0, 0, EsoSetup()), ObjectSetup(-1, 0, 0, EsoSetup()),
                                              VectorKeys(3, -2, 0, 0, {1, 1, 1}, {1, 1, 1})};
    EsoSetupSource reference = EsoSetup(ESO_KIND_COMPOSITION);
    reference.compositionName = "sub";
    // Block 0 of the map holds the composition's own objects and blocks 1 to 30 hold instances. A
    // 31st reference gets its holder but no instance.
    for (int id = 0; id < 31; ++id)
        commands.push_back(ObjectSetup(id, 0, 0, reference));
    Play({EsoComposition("main", commands), EsoComposition("sub", {ObjectSetup(999, 0, 0, EsoSetup())})});
    const int idle = ObjectsInUse();
    player->Update();
    EXPECT_GE(reports.Count("error"), 2u);
    EXPECT_EQ(player->GetInstanceCount(0), 30);  // instance blocks 1 to 30
    EXPECT_EQ(player->GetInstance(0, 29).number, 30);
    // This is the last id of the last block, the far corner of the map.
    EXPECT_NE(Object(999, 30), nullptr);
    // 31 holders, 30 instance objects and the two placement objects.
    EXPECT_EQ(ObjectsInUse(), idle + 31 + 30 + 2);
}

TEST_F(EsoTimelineTest, FullPoolsReportAndGiveNoObject)
{
    Play({EsoComposition("main", {ObjectSetup(0, 0, 0, EsoSetup()), VectorKeys(3, 0, 0, 1, {1, 1, 1}, {2, 2, 2})})});
    int taken = 0;
    while (player->GetNewObject() >= 0)
        ++taken;
    // Two objects were in use before the loop, the global root and the player's root.
    EXPECT_EQ(taken, ESO_OBJECT_POOL_SIZE - 2);
    // One report means that the single failing call, the one that ended the loop, reported it.
    EXPECT_EQ(reports.Count("オブジェクト確保できません。最大を超えました。"), 1u);
    player->UnUseObject(nullptr);
    EXPECT_EQ(reports.Count("開放オブジェクトがＮＵＬＬです。"), 1u);
    // Set-up and move both run with no object to be had, and must pass over it quietly.
    StepThrough(2);
    EXPECT_EQ(Object(0), nullptr);

    // The pool is filled by hand, which avoids loading that many pictures. The count is set along
    // with the marks so that the two agree.
    for (int i = g_EsoShared.textureCount; i < ESO_TEXTURE_POOL_SIZE; ++i)
        g_EsoShared.textures[i].SetInUse(true);
    g_EsoShared.textureCount = ESO_TEXTURE_POOL_SIZE;
    EXPECT_EQ(player->LoadTexture("a.png", player->GetPlayerId(), nullptr), -1);
    EXPECT_EQ(reports.Count("テクスチャー確保できません。最大を超えました。"), 1u);
    // The pool size is the first index past the end.
    EXPECT_EQ(GetEsoTexture(ESO_TEXTURE_POOL_SIZE), nullptr);
    EXPECT_EQ(reports.Count("テクスチャインデックスが最大より大きいです。"), 1u);
}

TEST_F(EsoTimelineTest, MissingFileIsReportedAndTheLastPlayerFreesThePools)
{
    EXPECT_EQ(player->Open("none.eso", "main"), -1);
    EXPECT_EQ(reports.Count("ＥＳＯファイルが存在しません。"), 1u);
    // The file is looked up in the effect folder and then in the archive named after it.
    EsoSourceFile archived;
    archived.compositions = {EsoComposition("main", {})};
    BuildZpak({{"fx.eso", BuildEso(archived)}}).main.Write(data.Host("Info10.zpak"));
    EXPECT_EQ(player->Open("fx.eso", "main"), 0);

    auto second = std::make_unique<CEsoPlayer>();
    second->Startup();
    // The second player gets a file of its own name, so that the one in the effect folder does not
    // stand in for the archived fx.eso opened before.
    StoreEso({EsoComposition("main", {ObjectSetup(0, 0, 0, EsoSetup())})}, "two.eso");
    ASSERT_EQ(second->Open("two.eso", "main"), 0);
    second->Update();
    const int withBoth = ObjectsInUse();
    EXPECT_NE(second->GetPlayerId(), player->GetPlayerId());
    second.reset();
    ASSERT_NE(g_EsoShared.objects, nullptr);
    // The first player's objects stay. Losing one player returns just what that player took.
    EXPECT_EQ(ObjectsInUse(), withBoth - 4);  // its root, placement objects and object
    // This is the last player, so the pools themselves go with it.
    player.reset();
    EXPECT_EQ(g_EsoShared.objects, nullptr);
    EXPECT_FALSE(g_EsoShared.initialised);
}

TEST_F(EsoTimelineTest, NamesThatCouldLeaveTheEffectFolderAreRefused)
{
    // Each refused name would reach one of these readable files.
    EsoSourceFile outside;
    outside.compositions = {EsoComposition("main", {})};
    for (const std::string name : {"out.eso", "Info10/out.eso", "Info10/C:out.eso"}) {
        data.WriteFile(name, std::string());
        data.WriteBytes(name, BuildEso(outside));
    }
    // Opening the plain name first shows that the file can be read, so the failures below come
    // from the form of the name.
    ASSERT_EQ(player->Open("out.eso", "main"), 0);
    for (const char* const name : {"..\\out.eso", "../out.eso", "\\out.eso", "C:out.eso"})
        EXPECT_EQ(player->Open(name, "main"), -1) << name;
    // A refused name gives the same report as a missing file, once for each of the four names.
    EXPECT_EQ(reports.Count("ＥＳＯファイルが存在しません。"), 4u);
}

// ---- pictures ----

class EsoPictureTest : public EsoPlayerTest {
protected:
    void SetUp() override
    {
        EsoPlayerTest::SetUp();
        // The sides are chosen for the rounding to a power of two: the longer side of 300 needs
        // 512, while 16 and 64 fit as they are. The last entry is 40 bytes that are no PNG.
        StorePictureArchive({{"a.png", EncodePng(SolidTestPng(300, 100, 255, 0, 0))},
                             {"b.png", EncodePng(SolidTestPng(16, 16, 0, 255, 0))},
                             {"c.png", EncodePng(SolidTestPng(64, 32, 0, 0, 255))},
                             {"bad.png", std::vector<BYTE>(40, 0x5A)}});
    }
};

TEST_F(EsoPictureTest, PlayersShareElementsAndReleaseOnlyTheirOwn)
{
    CEsoPlayer other;
    other.Startup();
    // The first player to load a picture becomes its owner.
    const int a = player->LoadTexture("a.png", player->GetPlayerId(), nullptr);
    ASSERT_GE(a, 0);
    // A second player asking for the same name gets the same element, and the owner does not
    // change.
    EXPECT_EQ(other.LoadTexture("a.png", other.GetPlayerId(), nullptr), a);
    const int b = other.LoadTexture("b.png", other.GetPlayerId(), nullptr);
    ASSERT_GE(b, 0);
    EXPECT_EQ(GetEsoTexture(a)->GetPowerOfTwo(), 512u);
    EXPECT_EQ(GetEsoTexture(a)->GetOwner(), player->GetPlayerId());
    player->ReleaseTextures();
    // Ownership alone decides here, not use: the element goes although the other player asked for
    // it too. The picture loaded by the other player stays.
    EXPECT_FALSE(GetEsoTexture(a)->IsInUse());
    EXPECT_TRUE(GetEsoTexture(b)->IsInUse());
    EXPECT_EQ(player->LoadTexture("c.png", -1, nullptr), a);  // the freed element is taken again
}

TEST_F(EsoPictureTest, DamagedPictureIsReportedAndItsObjectDrawsNothing)
{
    Play({EsoComposition("main", {ObjectSetup(0, 0, 0, EsoSetup()), Name(2, 0, 0, 0, "bad"),
                                  ObjectSetup(1, 0, 0, EsoSetup()), Name(2, 1, 0, 0, "b")})});
    player->Update();
    EXPECT_EQ(reports.Count("テクスチャのロードに失敗しました。\n FileName = bad.png \n"), 1u);
    // The index -1 stands for no picture. The failure is confined to this object, and the commands
    // after it still run, as object 1 shows.
    EXPECT_EQ(Object(0)->GetTextureIndex(), -1);
    EXPECT_EQ(Object(0)->GetDeviceTexture(), nullptr);
    ASSERT_NE(Object(1)->GetDeviceTexture(), nullptr);
    // The width comes from the picture that was loaded.
    EXPECT_EQ(Object(1)->GetWidth(), 16);
}

TEST_F(EsoPictureTest, AsynchronousLoadFillsTheDeferredPictures)
{
    EsoSetupSource reference = EsoSetup(ESO_KIND_COMPOSITION);
    reference.compositionName = "sub";
    // Picture "a" is named in both compositions, and "sub" is referenced twice, so a list without
    // duplicates has three entries. Picture "b" is named at 1 s and must be listed as well, since
    // loading looks ahead over the whole composition.
    Play({EsoComposition("main", {ObjectSetup(0, 0, 0, EsoSetup()), Name(2, 0, 0, 0, "a"), Name(2, 0, 1, 1, "b"),
                                  ObjectSetup(1, 0, 0, reference), ObjectSetup(2, 0, 0, reference)}),
          EsoComposition("sub", {ObjectSetup(0, 0, 0, EsoSetup()), Name(2, 0, 0, 0, "c"), Name(2, 0, 0, 0, "a")})});
    DWORD job = 0;
    ASSERT_EQ(player->LoadTexturesAsync(&job, false), S_OK);
    // A job number of -1 would mean that no job was started.
    ASSERT_NE(job, static_cast<DWORD>(-1));
    ASSERT_EQ(player->GetLoadedTextures().size(), 3u);  // a, b and c once each
    for (const int index : player->GetLoadedTextures())
        EXPECT_EQ(GetEsoTexture(index)->GetPowerOfTwo(), 0u);
    ASSERT_EQ(g_ThreadWorker.WaitJob(job), TWR_OK);
    // Waiting ends the worker's part; the poll is how the player reports the job as finished.
    EXPECT_EQ(player->PollTextureJob(job), S_OK);
    // The list follows the order in which the pictures are first met: a, b, c.
    const UINT sides[] = {512, 16, 64};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(GetEsoTexture(player->GetLoadedTextures()[i])->GetPowerOfTwo(), sides[i]) << i;
    // The commands then put the loaded pictures on the device.
    player->Update();
    ASSERT_NE(Object(0)->GetDeviceTexture(), nullptr);
    EXPECT_EQ(Object(0)->GetTextureIndex(), player->GetLoadedTextures()[0]);

    // A cancel releases every picture listed so far.
    DWORD second = 0;
    // The pictures of the first job are released so that the second has something to load.
    player->ReleaseTextures();
    ASSERT_EQ(player->LoadTexturesAsync(&second, true), S_OK);
    // Copied first, so that the check below does not depend on what the cancel leaves in the
    // player's own list.
    const std::vector<int> listed = player->GetLoadedTextures();
    EXPECT_EQ(player->CancelTextureLoad(second), 6);
    for (const int index : listed)
        EXPECT_FALSE(g_EsoShared.textures[index].IsInUse()) << index;
}

}  // namespace
