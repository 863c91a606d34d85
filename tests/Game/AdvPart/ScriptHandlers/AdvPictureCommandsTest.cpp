/*
 * Plays script listings that show, change and remove backgrounds and bust-ups, and checks the
 * resulting objects, reports and screen pixels. The fixture writes small picture sets, and Play
 * compiles a listing with a marker behind it, so reaching the marker proves that the script got
 * past the commands under test. Waits in a listing separate states that a test wants to see one by
 * one. Timed bust-up changes pass through handlers over several frames: load wait, capture, apply,
 * transition wait. The transition slot and the skip flags are shared state that decides whether
 * such a fade runs.
 */
#include "Game/AdvPart/ScriptHandlers/AdvPictureCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Common/AdvObject/AdvObject.h"
#include "Common/EffectControl/Transition/CrossFade.h"
#include "Common/EffectControl/Transition/TransManager.h"
#include "Common/SaveControl/GlobalSave.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/Utilitys/Utility.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "support/AdventureScriptTest.h"

namespace {

using namespace AdvPart;
using AdvObject::CObject;

// Written as 0xRRGGBB, the form in which Screen returns its pixels, so the two can be compared
// directly.
constexpr DWORD kSkyBlue = 0x3080C0;
constexpr DWORD kRed = 0xE02010;
constexpr DWORD kBlue = 0x1020D0;
constexpr POINT kOrigin{50, 200};

// One colour, with a transparent right half when asked.
TestPng Portrait(UINT width, UINT height, DWORD colour, bool transparentRight)
{
    TestPng png = SolidTestPng(width, height, BYTE(colour >> 16), BYTE(colour >> 8), BYTE(colour));
    if (transparentRight) {
        // Clears the alpha byte, the fourth of a pixel's four samples, and leaves the colour. At a
        // width of 100 this covers columns 50 to 99.
        for (UINT y = 0; y < height; ++y)
            for (UINT x = width / 2; x < width; ++x)
                png.samples[(y * width + x) * 4 + 3] = 0;
    }
    return png;
}

// Backgrounds 1 to 7 screen-sized, 1 and 5 sky blue; bust-ups 1 (red, its
// right half transparent) and 2 (blue) of 100 x 200 with their origin at the
// bottom centre, 3 without an origin, 4 too wide. Set 1 of each is damaged:
// background 513's picture stream, bust-up 513's container.
class AdvPictureCommandsTest : public AdventureScriptTest {
protected:
    void SetUp() override
    {
        AdventureScriptTest::SetUp();
        // The cross-fade tests compare captured scenes, so the work texture and the transition
        // manager are set up for every test here.
        ASSERT_EQ(CreateScreenWorkTexture(), S_OK);
        ASSERT_EQ(InitTransManager(), S_FALSE);
        g_SystemInf.SetScreenEffectEnabled(true);
        // The skip request is global and a click during a fade leaves it set, so it is cleared
        // before and after a test.
        SetSkipRequested(false);
    }
    void TearDown() override
    {
        // The base is torn down first, while the manager and the texture still exist; these two
        // then go in the reverse order of their creation.
        AdventureScriptTest::TearDown();
        ReleaseTransManager();
        ReleaseScreenWorkTexture();
        SetSkipRequested(false);
    }

    void InstallData() override
    {
        AdventureTest::InstallData();
        GafContainer backgrounds;
        for (DWORD n = 1; n <= 7; ++n) {
            // The other pictures are greys that differ by number, such as 0x303030 for picture 3.
            const DWORD colour = n == 1 || n == 5 ? kSkyBlue : 0x101010 * n;
            backgrounds.pictures.push_back(
                PngPicture(SolidTestPng(800, 600, BYTE(colour >> 16), BYTE(colour >> 8), BYTE(colour))));
        }
        StoreSet("bg0000.4ag", backgrounds);
        GafContainer damagedBackgrounds;
        // The header and the first chunk's head stay readable; its data does not.
        std::vector<BYTE> stream = EncodePng(MakeTestPng(6, 8, 64, 64, 5));
        // A PNG's signature and header chunk take 33 bytes and the next chunk's head 8, so byte 50
        // lies in the data. The last 20 bytes stay as well, which keeps the end chunk whole.
        for (size_t i = 50; i < stream.size() - 20; ++i)
            stream[i] ^= 0x5A;
        GafPicture damaged;
        damaged.chunks = {GafPlaneChunk("PICT", stream, GafPlaneWord(GAF_PLANE_PNG))};
        damagedBackgrounds.pictures = {damaged};
        // The container itself is sound, so the set opens and the failure comes when the picture
        // is decoded.
        StoreSet("bg0001.4ag", damagedBackgrounds);

        GafContainer bustups;
        bustups.pictures = {PngPicture(Portrait(100, 200, kRed, true), &kOrigin),
                            PngPicture(Portrait(100, 200, kBlue, false), &kOrigin),
                            PngPicture(Portrait(40, 40, kRed, false)),
                            PngPicture(Portrait(1025, 600, kRed, false), &kOrigin)};
        StoreSet("bu0000.4ag", bustups);
        GafContainer damagedBustups = bustups;
        // Here the container is what fails: with a wrong magic the set can't be opened, although
        // its pictures are the good ones.
        damagedBustups.magic = "GAF0";
        StoreSet("bu0001.4ag", damagedBustups);
    }
    void StoreSet(const std::string& name, const GafContainer& container) const
    {
        data.WriteBytes(name, WriteGafContainer(container, name.c_str()).bytes);
    }

    // The listing as "main", then the game started: its first commands have run.
    void Play(const std::string& listing)
    {
        // A failed assertion leaves just this helper and the calling test goes on. The long wait
        // behind the marker keeps the game running while the test makes its checks.
        ASSERT_TRUE(AdventureScriptTest::Play(
            CompileCd3Source("*start\n" + listing + "33 v:1 7\n*end\n102 30000 0\n13 \"end\"\n")));
    }
    // The same for a listing that ends the game.
    bool PlayUntilFailure(const std::string& listing)
    {
        // The marker follows the failing command, so a test can also prove that the script never
        // got there.
        InstallMain("*start\n" + listing + "33 v:1 7\n102 30000 0\n");
        return RunUntilFailure();
    }
    static CObject* Object(DWORD id) { return g_AdvObjectManager.FindObject(id); }
    // Bust-up buffers 1 to 100 are objects 11 to 110, while a background's object has the
    // background's own number.
    static CObject* Bustup(DWORD buffer) { return Object(10 + buffer); }
    // The bit index counts from 0, so picture 5 is bit 4.
    static bool Viewed(UINT n) { return (GetGlobalSaveRecord().cgViewed[n / 32] >> (n % 32)) & 1; }
    // Returns the slot itself and not a copy, so a test can hang a task of its own in it.
    CTaskInfo*& TransitionSlot() { return Adventure()->Effects().transition; }

    // The frame just drawn, 0xRRGGBB per pixel.
    static std::vector<DWORD> Screen()
    {
        std::vector<DWORD> pixels;
        // An ASSERT can't be used in a function that returns a value, so a failed read is recorded
        // and the test goes on.
        EXPECT_EQ(D3D9ReadBackBuffer(g_Graphics.GetDevice(), pixels), D3D_OK);
        // Drops the top byte, which would otherwise break comparisons with the colour constants.
        for (DWORD& pixel : pixels)
            pixel &= 0xFFFFFF;
        return pixels;
    }
    static DWORD At(const std::vector<DWORD>& screen, LONG x, LONG y) { return screen[y * 800 + x]; }
    // Frames until the condition holds, at most `limit`; answers it.
    template <class Condition>
    bool RunUntil(Condition condition, int limit = 60)
    {
        // The condition is tested before a frame is run, so one that already holds costs no frame.
        for (int i = 0; i < limit && !condition(); ++i)
            Frame();
        return condition();
    }
};

TEST_F(AdvPictureCommandsTest, BustupFadeCrossFadesTheOldSceneIntoTheNewOnceThePicturesHaveLoaded)
{
    // Behind the count and the time, a record has six values: flags, buffer, picture, priority, x
    // and y. The second command takes a time of 660, hides buffer 1 and shows picture 2 in buffer
    // 2 at 500, 250.
    Play("97 0 1 0\n151/1 0 1 1 1 10 200 250\n102 200 0\n"
         "151/2 660 0 1 0 0 0 0 1 2 2 20 500 250\n");
    ASSERT_NE(Bustup(1), nullptr);
    // With the worker paused the picture can't finish loading, so the load wait lasts as long as
    // the test needs it, whatever the machine's speed.
    ASSERT_EQ(g_ThreadWorker.Pause(), TWR_OK);
    for (int i = 0; i < 30 && CurrentHandler() != BustupLoadWait; ++i)
        Frame();
    ASSERT_EQ(CurrentHandler(), BustupLoadWait);
    const std::vector<DWORD> before = Screen();
    ASSERT_NE(Bustup(2), nullptr);
    EXPECT_FALSE(Bustup(2)->IsVisible());
    EXPECT_NE(Bustup(2)->PendingJob(), AdvObject::OBJECT_NO_JOB);
    ASSERT_NE(Bustup(1), nullptr) << "hidden only under the fade";
    Frame();
    EXPECT_EQ(TransitionSlot(), nullptr) << "no fade while a picture loads";
    EXPECT_EQ(CurrentHandler(), BustupLoadWait);

    ASSERT_EQ(g_ThreadWorker.Resume(), TWR_OK);
    // Waits for the job itself, so that the next frame is sure to find the picture loaded.
    ASSERT_EQ(g_ThreadWorker.WaitJob(static_cast<DWORD>(Bustup(2)->PendingJob())), TWR_OK);
    Frame();
    ASSERT_NE(TransitionSlot(), nullptr);
    EXPECT_EQ(CurrentHandler(), BustupApply);
    EXPECT_FALSE(Bustup(2)->IsVisible());
    EXPECT_NE(Bustup(1), nullptr);
    // The frame that starts the fade still shows the old scene, which is what gets captured; the
    // objects are switched one frame later.
    EXPECT_EQ(Screen(), before);

    Frame();
    EXPECT_EQ(Bustup(1), nullptr);
    ASSERT_NE(Bustup(2), nullptr);
    EXPECT_TRUE(Bustup(2)->IsVisible());
    EXPECT_EQ(Screen(), before) << "the capture still covers the new scene";

    std::vector<DWORD> half;
    DWORD level = 0;
    for (int i = 0; i < 40 && TransitionSlot(); ++i) {
        Frame();
        CTWork_Trans_CrossFade* fade = nullptr;
        // Takes the first frame at or past the middle of the fade, where both scenes weigh enough
        // for a wrong mix to show. The level is kept with the pixels because frames don't hit 128
        // exactly.
        if (half.empty() && TransitionSlot() && GetTaskWorkAs(TransitionSlot(), &fade) == S_OK &&
            fade->Level() >= 128) {
            level = fade->Level();
            half = Screen();
        }
    }
    ASSERT_EQ(TransitionSlot(), nullptr);
    ASSERT_FALSE(half.empty());
    EXPECT_FALSE(ReachedMarker());
    // The script goes on a little after the transition has gone, so it gets up to three more
    // frames.
    for (int i = 0; i < 3 && !ReachedMarker(); ++i)
        Frame();
    EXPECT_TRUE(ReachedMarker());
    const std::vector<DWORD> after = Screen();
    // The bust-ups over the background: the red half of the old one, the sky through its clear half.
    EXPECT_EQ(At(before, 175, 150), kRed);
    EXPECT_EQ(At(before, 225, 150), kSkyBlue);
    EXPECT_EQ(At(after, 175, 150), kSkyBlue);
    EXPECT_EQ(At(after, 500, 150), kBlue);

    // The old scene's weight falls as the level rises: level 128 gives 128 of 255. The cap is for
    // level 0, which would give 256.
    const int alpha = std::min(255, 256 - static_cast<int>(level));
    int mismatches = 0;
    for (LONG y = 0; y < 600; ++y) {
        for (LONG x = 0; x < 800; ++x) {
            for (int shift = 0; shift < 24; shift += 8) {
                const int a = static_cast<int>((At(before, x, y) >> shift) & 0xFF);
                const int b = static_cast<int>((At(after, x, y) >> shift) & 0xFF);
                const int got = static_cast<int>((At(half, x, y) >> shift) & 0xFF);
                // At weight 128 a red of 224 over 48 gives (224 * 128 + 48 * 127 + 127) / 255 =
                // 136. The 127 rounds to the nearest value, and a difference of 1 is allowed for
                // the device's own rounding.
                if (std::abs(got - (a * alpha + b * (255 - alpha) + 127) / 255) > 1) {
                    ++mismatches;
                    // Leaves the channel loop, so a pixel counts once however many of its channels
                    // differ.
                    break;
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(AdvPictureCommandsTest, BgReplacesEveryBackgroundWithThePictureAndItsOverlay)
{
    // A background 3 first, which bg deletes.
    Play("98 3 1 5 2 0 0\n97 0 5 0\n102 100 0\n97 7 5 0\n102 100 0\n97 40 5 0\n");
    ASSERT_NE(Object(1), nullptr);
    EXPECT_EQ(Object(3), nullptr);
    EXPECT_EQ(Object(2), nullptr);
    // Image ids of backgrounds start at 10000000 for picture 1, so picture 5 ends in 4.
    EXPECT_EQ(Object(1)->GetImageId(), 10000004);
    EXPECT_EQ(Object(1)->Properties().priority, 0u);
    EXPECT_EQ(Object(1)->PendingJob(), AdvObject::OBJECT_NO_JOB) << "loaded at once";
    EXPECT_EQ(Object(1)->PictureSurface().GetWidth(), 800u);
    EXPECT_TRUE(Viewed(4));
    // Picture 2 was shown by the first command without its viewed flag.
    EXPECT_FALSE(Viewed(1));

    ASSERT_TRUE(RunUntil([] { return Object(2) != nullptr; }));
    EXPECT_EQ(Object(2)->GetImageId(), 10000006);
    EXPECT_EQ(Object(2)->Properties().priority, 1u);
    EXPECT_EQ(Object(2)->GetAttributes() & AdvObject::OBJECT_LAYER_MASK, 0u);
    EXPECT_EQ(Object(2)->PictureSurface().GetWidth(), 800u);
    EXPECT_FALSE(Viewed(6)) << "the overlay is not marked";

    ASSERT_TRUE(RunUntil([this] { return ReachedMarker(); }));
    EXPECT_EQ(Object(2), nullptr) << "overlay 40 is ignored";
    ASSERT_NE(Object(1), nullptr);
    EXPECT_EQ(Object(1)->GetImageId(), 10000004);
}

TEST_F(AdvPictureCommandsTest, BgOfAMissingPictureReportsItAndTheScriptGoesOn)
{
    Play("97 0 3 0\n97 0 9 0\n");
    EXPECT_EQ(reports.Count("指定された画像 9 は存在していません。"), 1u);
    // The old background is gone although the new one can't be shown; a failing command 98 leaves
    // it in place instead.
    EXPECT_EQ(Object(1), nullptr);
    EXPECT_TRUE(ReachedMarker());
}

TEST_F(AdvPictureCommandsTest, ADamagedBackgroundSetIsReportedByThePictureLoadAndTheScriptGoesOn)
{
    Play("97 0 513 0\n");
    EXPECT_TRUE(ReachedMarker());
    EXPECT_GE(reports.Count("bg0001.4ag"), 1u);
    ASSERT_NE(Object(1), nullptr);
    // The object exists but has no picture, so its surface is empty.
    EXPECT_EQ(Object(1)->PictureSurface().GetWidth(), 0u);
    Frame();
    EXPECT_EQ(State(), RunningState);
}

struct ScriptErrorCase {
    const char* command;
    const char* message;
};

class AdvBgSetErrorTest : public AdvPictureCommandsTest, public ::testing::WithParamInterface<ScriptErrorCase> {};

TEST_P(AdvBgSetErrorTest, IsReportedAndChangesNothing)
{
    // Background 1 gets picture 3 first, so a wrong command that took partial effect would show in
    // its image, layer or priority.
    Play(std::string("97 0 3 0\n") + GetParam().command + "\n");
    EXPECT_EQ(reports.Count(GetParam().message), 1u);
    EXPECT_TRUE(ReachedMarker());
    ASSERT_NE(Object(1), nullptr);
    EXPECT_EQ(Object(1)->GetImageId(), 10000002);
    EXPECT_EQ(Object(1)->GetAttributes() & AdvObject::OBJECT_LAYER_MASK, 0u);
    EXPECT_EQ(Object(1)->Properties().priority, 0u);
}

// A row has one wrong value, and the others would be accepted: number 0 or 11, layer 255, priority
// 0xFFFFFF, or picture 9, which the set doesn't contain.
INSTANTIATE_TEST_SUITE_P(Arguments, AdvBgSetErrorTest,
                         ::testing::Values(ScriptErrorCase{"98 0 1 0 5 0 0", " bg 番号が不正です。 "},
                                           ScriptErrorCase{"98 11 1 0 5 0 0", " bg 番号が不正です。 "},
                                           ScriptErrorCase{"98 1 255 0 5 0 0", "レイヤー番号が不正です。 "},
                                           ScriptErrorCase{"98 1 1 0xFFFFFF 5 0 0", "描画優先度が不正です。 "},
                                           ScriptErrorCase{"98 1 1 0 9 0 0", "指定された画像 9 が存在しません。"}));

TEST_F(AdvPictureCommandsTest, BgSetCreatesOrDeletesOneBackground)
{
    // The values are number, layer, priority, picture and viewed flag, then one left at 0.
    // Background 5 is created and deleted again to show that picture 0 removes an existing one.
    Play("98 3 2 7 6 1 0\n98 4 1 0 2 0 0\n98 5 1 0 2 0 0\n98 5 1 0 0 0 0\n");
    ASSERT_NE(Object(3), nullptr);
    EXPECT_EQ(Object(3)->GetImageId(), 10000005);
    EXPECT_EQ(Object(3)->Properties().priority, 7u);
    // The layer is stored from 0 in the bits above the lowest four: layer 2 gives 0x10, layer 1
    // gives 0.
    EXPECT_EQ(Object(3)->GetAttributes() & AdvObject::OBJECT_LAYER_MASK, 0x10u);
    EXPECT_EQ(Object(3)->PictureSurface().GetWidth(), 800u);
    EXPECT_TRUE(Viewed(5));
    ASSERT_NE(Object(4), nullptr);
    EXPECT_FALSE(Viewed(1)) << "not marked without the viewed flag";
    EXPECT_EQ(Object(5), nullptr) << "picture 0 deletes";
}

TEST_F(AdvPictureCommandsTest, BgFillMakesAColourPlateAndReportsItsOtherArgumentsButGoesOn)
{
    // The layer and the priority are both wrong, and both get their report: the first error
    // doesn't stop the command, unlike with command 98.
    Play("97 0 3 0\n99 4 255 0xFFFFFF 0x0000FF\n");
    EXPECT_EQ(reports.Count("レイヤー番号が不正です。 "), 1u);
    EXPECT_EQ(reports.Count("描画優先度が不正です。 "), 1u);
    ASSERT_NE(Object(4), nullptr);
    EXPECT_EQ(Object(4)->GetImageId(), 60000000);
    EXPECT_EQ(Object(4)->Properties().size.cx, 800);
    EXPECT_EQ(Object(4)->Properties().size.cy, 600);
    EXPECT_NE(Object(4)->FindModule(0), nullptr);
    EXPECT_TRUE(ReachedMarker());
}

TEST_F(AdvPictureCommandsTest, BgFillZeroDeletesEveryBackground)
{
    // Overlay 7 makes a second object, so the delete has more than one background to remove.
    Play("97 7 3 0\n102 100 0\n99 0 1 0 0\n");
    ASSERT_NE(Object(1), nullptr);
    ASSERT_NE(Object(2), nullptr);
    EXPECT_TRUE(RunUntil([this] { return ReachedMarker(); }));
    EXPECT_EQ(Object(1), nullptr);
    EXPECT_EQ(Object(2), nullptr);
}

TEST_F(AdvPictureCommandsTest, BgFillAboveTenEndsTheGameAfterItsMessage)
{
    // A number above 10 is fatal here, while command 98 just reports it; the code is E_INVALIDARG.
    EXPECT_TRUE(PlayUntilFailure("99 11 1 0 0\n"));
    EXPECT_EQ(reports.Count(" bg 番号が不正です。 "), 1u);
    EXPECT_EQ(reports.Count("type=3, code=0x80070057"), 1u);
    EXPECT_FALSE(ReachedMarker());
}

TEST_F(AdvPictureCommandsTest, ObjectBustupModePlacesBustUpPicturesByTheirOrigin)
{
    // Object 11 gets a picture with an origin, object 12 one without, and object 500 a background
    // picture. The last two commands name id 0 and an object that doesn't exist, and the script
    // must survive both.
    Play("132 2 1 0 0 0 0 0 0 0 255 0xFFFFFF 1\n143 2 1 2 1 0\n"
         "132 2 2 0 0 0 0 0 0 0 255 0xFFFFFF 1\n143 2 2 2 3 0\n"
         "132 0 500 0 0 0 0 0 0 0 255 0xFFFFFF 1\n143 0 500 1 2 0\n"
         "146 2 1\n146 2 2\n146 0 500\n146 2 0\n146 2 9\n");
    EXPECT_TRUE(ReachedMarker());
    constexpr DWORD kInsets = AdvObject::OBJECT_INSET_X | AdvObject::OBJECT_INSET_Y;
    for (const DWORD id : {11u, 12u}) {
        ASSERT_NE(Object(id), nullptr);
        // Object 12 is aligned like object 11 even though its picture has no origin and is
        // reported; index 2 in that report is picture 3 counted from 0.
        EXPECT_EQ(Object(id)->GetAttributes() & AdvObject::OBJECT_ALIGN_MASK, 15u) << id;
        EXPECT_EQ(Object(id)->GetAttributes() & kInsets, kInsets) << id;
    }
    EXPECT_EQ(Object(11)->Properties().anchor.x, kOrigin.x);
    EXPECT_EQ(Object(11)->Properties().anchor.y, kOrigin.y);
    EXPECT_EQ(reports.Count("画像に原点情報が添付されていないようです。: index=2"), 1u);
    EXPECT_EQ(reports.Count("オブジェクト 500( 0, 500 ) の画像はバストアップ用ではありません。"), 1u);
    // A picture that isn't a bust-up is refused, so the object keeps its placement.
    EXPECT_EQ(Object(500)->GetAttributes() & kInsets, 0u);
    EXPECT_EQ(reports.Count("ID に 0 を指定することはできません。"), 1u);
}

TEST_F(AdvPictureCommandsTest, BustupShowsKeepsAndHidesInTheFrameOfTheCommand)
{
    // Flags of 5 are the show bit 1 plus the keep bit 4. With a time of 0 everything happens in
    // the frame that Play has already run.
    Play("151/2 0 1 1 1 10 200 250 1 2 2 20 500 250\n140 2 1 0 100\n151/1 0 5 1 2 30 300 260\n");
    for (const DWORD buffer : {1u, 2u}) {
        ASSERT_NE(Bustup(buffer), nullptr);
        EXPECT_TRUE(Bustup(buffer)->IsVisible());
        EXPECT_EQ(Bustup(buffer)->GetName(), "bustup-" + std::to_string(buffer));
        EXPECT_EQ(Bustup(buffer)->GetAttributes() & AdvObject::OBJECT_ALIGN_MASK, 15u);
        EXPECT_EQ(Bustup(buffer)->Properties().anchor.y, kOrigin.y);
    }
    EXPECT_EQ(Bustup(2)->Properties().priority, 20u);
    EXPECT_EQ(Bustup(2)->GetPosition().x, 500);
    // Kept: the opacity set between; the picture, priority and place are the new ones.
    EXPECT_EQ(Bustup(1)->GetOpacity(), 100);
    EXPECT_EQ(Bustup(1)->GetImageId(), 20000001);
    EXPECT_EQ(Bustup(1)->Properties().priority, 30u);
    EXPECT_EQ(Bustup(1)->GetPosition().x, 300);
    EXPECT_EQ(Bustup(1)->GetPosition().y, 260);
    EXPECT_EQ(Bustup(1)->PictureSurface().GetWidth(), 100u);
}

TEST_F(AdvPictureCommandsTest, BustupWithoutKeepResetsTheStateAndAHiddenRecordDeletes)
{
    // The second command shows buffer 1 again with flags 1, so the opacity of 100 is lost, and its
    // second record has flags 0, which deletes buffer 2.
    Play("151/2 0 1 1 1 10 200 250 1 2 2 20 500 250\n140 2 1 0 100\n102 100 0\n"
         "151/2 0 1 1 1 10 200 250 0 2 0 0 0 0\n");
    ASSERT_TRUE(RunUntil([this] { return ReachedMarker(); }));
    ASSERT_NE(Bustup(1), nullptr);
    EXPECT_EQ(Bustup(1)->GetOpacity(), 255);
    EXPECT_EQ(Bustup(2), nullptr);
}

TEST_F(AdvPictureCommandsTest, BustupClearWithoutATimeDeletesEveryBustupInTheFrameOfTheCommand)
{
    // Buffer 100 is the top of the range, so a clear that stopped one short would leave it behind.
    Play("151/3 0 1 1 1 10 200 250 1 2 2 20 500 250 1 100 1 5 0 0\n102 100 0\n152 0\n");
    ASSERT_NE(Bustup(100), nullptr);
    ASSERT_TRUE(RunUntil([this] { return ReachedMarker(); }));
    for (const DWORD buffer : {1u, 2u, 100u})
        EXPECT_EQ(Bustup(buffer), nullptr) << buffer;
}

TEST_F(AdvPictureCommandsTest, BustupClearWithATimeDeletesUnderTheCapturedFade)
{
    Play("151/1 0 1 1 1 10 200 250\n102 100 0\n152 300\n");
    ASSERT_TRUE(RunUntil([this] { return TransitionSlot() != nullptr; }));
    EXPECT_NE(Bustup(1), nullptr) << "the capture frame still shows it";
    // Nothing has to be loaded for a clear, so it goes from the capture straight to its apply
    // step.
    EXPECT_EQ(CurrentHandler(), BustupClearApply);
    Frame();
    EXPECT_EQ(Bustup(1), nullptr);
    EXPECT_NE(TransitionSlot(), nullptr);
    ASSERT_TRUE(RunUntil([this] { return ReachedMarker(); }));
    EXPECT_EQ(TransitionSlot(), nullptr);
}

enum class FadeBlock { Transition, Fade, SkipMode };

// The report expected for the block; null where the fade is dropped without one.
struct BlockedFadeCase {
    FadeBlock block;
    const char* message;
};

class AdvBustupBlockedFadeTest : public AdvPictureCommandsTest,
                                 public ::testing::WithParamInterface<BlockedFadeCase> {};

TEST_P(AdvBustupBlockedFadeTest, SwitchesAtOnce)
{
    // The clear refuses its fade only for a transition, or in skip mode.
    const bool clears = GetParam().block != FadeBlock::Fade;
    // The wait leaves time to set up the block after Play and before the commands run.
    Play(std::string("151/1 0 1 1 1 10 200 250\n102 100 0\n151/2 500 0 1 0 0 0 0 1 2 2 20 500 250\n") +
         (clears ? "152 500\n" : ""));
    CTaskInfo* busy = nullptr;
    switch (GetParam().block) {
    case FadeBlock::Transition:
        // An idle task registered in the slot is enough to make it count as occupied.
        busy = MakeTask("busy", 0, 0, nullptr, &TransitionSlot());
        break;
    case FadeBlock::Fade:
        busy = MakeTask("busy", 0, 0, nullptr, &Adventure()->Effects().fade);
        break;
    case FadeBlock::SkipMode:
        SkipModeFlag = 1;
        break;
    }
    // Buffer 1 disappears in the very frame in which the command runs; a fade would have kept it
    // for the capture.
    ASSERT_TRUE(RunUntil([] { return Bustup(1) == nullptr; }));
    EXPECT_TRUE(ReachedMarker()) << "in the frame of the command";
    if (clears) {
        EXPECT_EQ(Bustup(2), nullptr);
    } else {
        ASSERT_NE(Bustup(2), nullptr);
        EXPECT_TRUE(Bustup(2)->IsVisible());
    }
    if (GetParam().message) {
        // With a running transition the bust-up command and the clear report once each, which
        // makes two.
        EXPECT_EQ(reports.Count(GetParam().message), clears ? 2u : 1u);
    }
    // The blocking task must still be in its slot, neither replaced nor ended by the refused fade.
    EXPECT_EQ(TransitionSlot(), GetParam().block == FadeBlock::Transition ? busy : nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, AdvBustupBlockedFadeTest,
    ::testing::Values(BlockedFadeCase{FadeBlock::Transition, "既にトランジションが動作中の為、フェードを行いません。"},
                      BlockedFadeCase{FadeBlock::Fade, "既にフェードが動作中の為、フェードを行いません。"},
                      BlockedFadeCase{FadeBlock::SkipMode, nullptr}));

TEST_F(AdvPictureCommandsTest, AClickEndsTheBustupFade)
{
    // A time of 5000 is far longer than the frames run here, so the fade can't end without the
    // click.
    Play("151/1 0 1 1 1 10 200 250\n102 100 0\n151/1 5000 0 1 0 0 0 0\n");
    ASSERT_TRUE(RunUntil([this] { return TransitionSlot() != nullptr; }));
    // The switch to the new scene takes this frame; the click is then given in the wait for the
    // transition.
    Frame();
    EXPECT_EQ(CurrentHandler(), BustupTransitionWait);
    Frame(uif_test::kLeftClick);
    EXPECT_EQ(TransitionSlot(), nullptr);
    EXPECT_TRUE(IsSkipRequested());
    ASSERT_TRUE(RunUntil([this] { return ReachedMarker(); }, 3));
    EXPECT_EQ(Bustup(1), nullptr);
}

struct FatalCase {
    const char* command;
    const char* message;  // null: only "error"
};

class AdvBustupFatalTest : public AdvPictureCommandsTest, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(AdvBustupFatalTest, EndsTheGameAfterItsMessage)
{
    EXPECT_TRUE(PlayUntilFailure(std::string(GetParam().command) + "\n"));
    if (GetParam().message) {
        EXPECT_EQ(reports.Count(GetParam().message), 1u);
    }
    EXPECT_EQ(reports.Count("type=3, code=0x80004005"), 1u);
    EXPECT_FALSE(ReachedMarker());
    // The first record of a two-record row is valid, yet it must leave no bust-up behind either.
    EXPECT_EQ(Bustup(1), nullptr);
}

// The second row's bad buffer is in a record with flags 0, so the range applies to hiding too.
// Width 1025 is one above the limit. The last two rows are one argument short and eleven records
// long, and both give no message of their own.
INSTANTIATE_TEST_SUITE_P(
    Arguments, AdvBustupFatalTest,
    ::testing::Values(
        FatalCase{"151/1 0 1 0 1 10 0 0", "第 1 バストアップのバッファ番号の指定が間違っています。\nバッファ番号は 1 ～ 100 の範囲"},
        FatalCase{"151/2 0 1 1 1 10 0 0 0 101 1 10 0 0", "第 2 バストアップのバッファ番号の指定が間違っています。"},
        FatalCase{"151/1 0 1 1 0 10 0 0", "第 1 バストアップの画像番号の指定が間違っています。"},
        FatalCase{"151/1 0 1 1 9 10 0 0", "第 1 バストアップの画像番号 9 の画像が存在していないか、破損しています。"},
        FatalCase{"151/1 0 1 1 3 10 0 0", "第 1 バストアップの画像番号 3 の画像が存在していないか、破損しています。"},
        FatalCase{"151/1 0 1 1 513 10 0 0", "第 1 バストアップの画像番号 513 の画像が存在していないか、破損しています。"},
        FatalCase{"151/1 0 1 1 4 10 0 0", "第 1 バストアップの画像番号 4 の画像のサイズが 1024 を超えています。\nw=1025, h=600"},
        FatalCase{"151/1 0 1 1 1 10 0", nullptr},
        FatalCase{"151/11 0 1 1 1 10 0 0 1 2 1 10 0 0 1 3 1 10 0 0 1 4 1 10 0 0 1 5 1 10 0 0 1 6 1 10 0 0 "
                  "1 7 1 10 0 0 1 8 1 10 0 0 1 9 1 10 0 0 1 10 1 10 0 0 1 11 1 10 0 0",
                  nullptr}));

TEST_F(AdvPictureCommandsTest, BustupModeIsKeptInTheSceneParameters)
{
    Play("153 2 1\n");
    // Both arguments end up in one field: 2 and 1 are stored together as 0x6.
    EXPECT_EQ(g_LocalSceneParam.GetRecord().bustupMode, 0x6u);
    EXPECT_TRUE(ReachedMarker());
}

}  // namespace
