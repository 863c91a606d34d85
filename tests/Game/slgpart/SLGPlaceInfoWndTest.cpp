// The place information window: its layout by the mouse, its name pictures,
// the construction progress, its button, and one drawn frame.
#include "Game/slgpart/SLGPlaceInfoWnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>

#include "Common/UserInterface/UIFItem.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Game/slgpart/SLGCommonResources.h"
#include "Game/slgpart/SLGPlaceInfoRes.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "fixtures/ExclScreenArchive.h"
#include "support/PlaceWorkTest.h"

namespace {

// Fixture for the window made into one task slot. It prepares the interface root, an archive with
// the name pictures and a map of three bases. Tests make the window with TMakePlaceInfoWnd, often
// again into the same slot, and read its layout and button state directly from the work.
class SLGPlaceInfoWndTest : public PlaceWorkTest {
protected:
    void SetUp() override
    {
        PlaceWorkTest::SetUp();
        ASSERT_TRUE(control.InitRoot());
        // Only P0 and P1 get a name picture. Place P2 is left without one on purpose, for the test
        // of the missing picture.
        BuildZpak({{SLG_PLACE_NAME_PICTURES, NamedPictureSet({"P0.png", "P1.png"}, SLG_PLACE_NAME_PICTURES)},
                   {SLG_OCCUPATION_NAME_PICTURES, NamedPictureSet({"", "", ""}, SLG_OCCUPATION_NAME_PICTURES)}})
            .Write(globals.data.Host(SLG_PLACE_PICTURE_ARCHIVE));
        MapDesc map = MapDesc::WithPlaces(3);
        // Kind 1 makes the points bases, the kind of place that has to have a name picture.
        for (MapPointDesc& point : map.points)
            point.kind = 1;
        ASSERT_EQ(LoadMap(map), S_OK);
    }
    void TearDown() override
    {
        // The window's shared resources are released before the base class takes down the
        // environment they were made in.
        SlgPlaceDarwInfoRelease();
        SLGCommonRelease();
        PlaceWorkTest::TearDown();
    }
    // Null when the slot is empty or holds another kind of work, so a test can ask before or after
    // the window's life.
    CWork_PlaceInfoWnd* Window() const { return slot ? dynamic_cast<CWork_PlaceInfoWnd*>(slot->Work()) : nullptr; }
    // The button's notice to the panel, as the button form sends it.
    void Notice(const DWORD code) const
    {
        // The sender is the window's own button item, so this needs a window that is already made.
        GsUIF::ItemNotifyInfo notice{code, Window()->button.item, 0, 0};
        Window()->panel->SendEvent(GsUIF::EV_NOTIFY, &notice);
    }
    size_t Requested(const DWORD id) const { return static_cast<size_t>(std::count(requests.begin(), requests.end(), id)); }

    CTaskInfo* slot = nullptr;
};

TEST_F(SLGPlaceInfoWndTest, TheMouseSendsTheBarAndThePanelToTheOtherHalves)
{
    // One building makes the panel of place 1 taller. With the mouse in the upper half its top
    // moves up from 343 to 266, while in the lower half both panels start at 108.
    Place(1).buildings[0] = SLGBuildingSlot{3, 1, 0};
    // Mouse x and y, the place, then the bar's y, the panel's x and y.
    const std::tuple<int, int, int, LONG, LONG, LONG> cases[] = {
        {100, 299, 1, 435, 486, 266}, {100, 299, 0, 435, 486, 343}, {500, 300, 1, 43, 4, 108},
        {399, 300, 0, 43, 486, 108},  {400, 0, 0, 435, 4, 343}};
    for (const auto& [x, y, place, barY, panelX, panelY] : cases) {
        // The mouse is read when the window is made. The halves change at exactly x = 400 and y =
        // 300: 399 still puts the panel on the right at 486, and 400 puts it on the left at 4.
        MouseAt(x, y);
        ASSERT_EQ(TMakePlaceInfoWnd(screen, &slot, &Place(place)), S_OK);
        EXPECT_EQ(Window()->barX, 154);
        EXPECT_EQ(Window()->barY, barY) << x << " " << y;
        EXPECT_EQ(Window()->panelX, panelX) << x << " " << y;
        EXPECT_EQ(Window()->panelY, panelY) << x << " " << y;
    }
}

TEST_F(SLGPlaceInfoWndTest, OnlyBasesNeedTheirNamePictureAndAMissingOneFailsTheWindow)
{
    // Kinds 4 and 0 open without a picture although P2 has none; kind 3 on the same place fails,
    // so the kind alone decides whether a picture is required.
    Place(2).data->kind = 4;
    ASSERT_EQ(TMakePlaceInfoWnd(screen, &slot, &Place(2)), S_OK);
    Place(2).data->kind = 0;
    ASSERT_EQ(TMakePlaceInfoWnd(screen, &slot, &Place(2)), S_OK);
    Place(2).data->kind = 3;
    EXPECT_EQ(TMakePlaceInfoWnd(screen, &slot, &Place(2)), E_NOT_FOUND);
    EXPECT_EQ(reports.Count("拠点名の画像がありません。: place=\"P2\""), 1u);
    EXPECT_EQ(TMakePlaceInfoWnd(screen, &slot, nullptr), E_INVALIDARG);
    EXPECT_EQ(IsPlaceKindWithInfo(0) + IsPlaceKindWithInfo(4), 0);
}

TEST_F(SLGPlaceInfoWndTest, APictureNameThatDoesNotFitIsMissing)
{
    CPartialFile file;
    ASSERT_EQ(OpenArchiveContent(&file, SLG_PLACE_PICTURE_ARCHIVE, SLG_PLACE_NAME_PICTURES, nullptr), S_OK);
    // Starts at a value that neither search can return, so an index left unwritten shows up.
    UINT index = 9;
    ASSERT_EQ(FindPlaceNamePicture(&index, "P1", file.GetHandle()), S_OK);
    EXPECT_EQ(index, 1u);
    ASSERT_EQ(FindPlaceNamePicture(&index, "P0", file.GetHandle()), S_OK);
    EXPECT_EQ(index, 0u);
    // A name of 61 letters is too long to be looked up, and the result is the ordinary not-found
    // code.
    EXPECT_EQ(FindPlaceNamePicture(&index, std::string(61, 'P').c_str(), file.GetHandle()), E_NOT_FOUND);
}

TEST_F(SLGPlaceInfoWndTest, TheProgressIsTheWidestShareAndNeverPastTheWholeBar)
{
    CSLGPlace& place = Place(0);
    // With nothing under construction the result is -1, which keeps it apart from a construction
    // that stands at 0.
    EXPECT_EQ(PlaceConstructionRatio(place, 0), -1);
    // Progress, target and the reported part of the step, then the share of 65536.
    const std::tuple<DWORD, DWORD, int, LONG> cases[] = {
        {50, 100, 0, 32768}, {50, 100, 128, 33095}, {99, 100, 25600, 65536}, {5, 0, 0, 0}, {100, 100, 0, 0}};
    // The reported part counts in 256ths of a progress step: 50 of 100 with a part of 128 is 50.5
    // / 100 * 65536 = 33095. A part of 25600 adds 100 steps and would pass the end, so it is held
    // at 65536. A target of 0, which cannot be divided by, and a finished progress both give 0.
    for (const auto& [progress, target, part, ratio] : cases) {
        place.buildings[3].word = 2 | SLG_BUILDING_UNDER_CONSTRUCTION;
        place.constructions[3] = SLGConstruction{progress, target};
        EXPECT_EQ(PlaceConstructionRatio(place, part), ratio) << progress << " " << target << " " << part;
    }
    // Slot 3 still holds its last case, which counts as 0, so the larger share of slot 5 wins: 3 /
    // 4 * 65536 = 49152.
    place.buildings[5].word = 4 | SLG_BUILDING_UNDER_CONSTRUCTION;
    place.constructions[5] = SLGConstruction{3, 4};
    EXPECT_EQ(PlaceConstructionRatio(place, 0), 49152);
}

TEST_F(SLGPlaceInfoWndTest, TheButtonOfTheOwnPlaceReportsOneClickUnlessItIsDisabled)
{
    Place(0).owner = SLG_PLAYER_OWNER;
    // A nonzero first extra word disables the button. It is still created, but a click on it leads
    // to no request.
    Place(0).extraWords[0] = 1;
    ASSERT_EQ(TMakePlaceInfoWnd(screen, &slot, &Place(0)), S_OK);
    ASSERT_NE(Window()->button.item, nullptr);
    EXPECT_EQ(Window()->button.state, SLG_PLACE_BUTTON_DISABLED);
    Notice(GsUIF::NT_CLICKED);
    ASSERT_TRUE(Step());
    EXPECT_EQ(Requested(SLG_REQUEST_PLACE_BUTTON), 0u);

    Place(0).extraWords[0] = 0;
    // The button's state is worked out when the window is made, so the cleared word takes effect
    // by making it again.
    ASSERT_EQ(TMakePlaceInfoWnd(screen, &slot, &Place(0)), S_OK);
    EXPECT_EQ(Window()->button.state, 0);
    Notice(GsUIF::NT_FOCUS_BY_POINTER);
    EXPECT_EQ(Window()->hover, 1);
    Notice(GsUIF::NT_PRESSED);
    EXPECT_EQ(Window()->button.state, 2);
    Notice(GsUIF::NT_CLICKED);
    EXPECT_EQ(Window()->clicked, 1);
    EXPECT_EQ(Window()->leftClick, 1);
    // The click is only noted by the notice and turned into a request by a later frame. Three
    // frames show that it is used up and not sent again.
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_TRUE(Step());
    EXPECT_EQ(Requested(SLG_REQUEST_PLACE_BUTTON), 1u);

    // A place that is not the player's own gets no button, even when the slot held a window with
    // one before.
    ASSERT_EQ(TMakePlaceInfoWnd(screen, &slot, &Place(1)), S_OK);
    EXPECT_EQ(Window()->button.item, nullptr);
}

TEST_F(SLGPlaceInfoWndTest, AFrameDrawsTheBarAndAsksForTheStepOfABuildingUnderConstruction)
{
    // The order matters from here on: both archives are written before the texture load starts,
    // the load is finished before UpdateTexture, and the window's drawing resources are made last,
    // once the shared picture is there.
    BuildExclScreenArchive(ExclTestSharedPictures(), {}).main.Write(globals.data.Host("SG000.zpak"));
    globals.data.WriteBytes("SIt.4ag", NamedPictureSet(std::vector<std::string>(14), "SIt.4ag", 512, 512));
    ASSERT_EQ(SLGCommonTextureStartup(), S_OK);
    HRESULT loading = S_OK;
    // At most 50 polls, so a load that never ends fails at the assertion below instead of blocking
    // the run.
    for (int poll = 0; poll < 50 && !SLGCommonTextures().IsLoadingFinished(&loading); ++poll)
        g_ThreadWorker.WaitJob(0xFFFFFFFFu);
    ASSERT_TRUE(SLGCommonTextures().IsLoadingFinished(&loading)) << std::hex << loading;
    ASSERT_EQ(SLGCommonTextures().UpdateTexture(), S_OK);
    ASSERT_NE(SLGGetCommonTexture(SLG_PLACE_PICTURE), nullptr);
    ASSERT_EQ(SlgPlaceDarwInfoInit(), S_OK);
    ASSERT_TRUE(SlgPlaceDarwInfoMade());
    // The slot is marked as under construction and is 10 of 20 steps along, which makes the frame
    // ask for the part of the current step.
    Place(0).buildings[0] = SLGBuildingSlot{12 | SLG_BUILDING_UNDER_CONSTRUCTION, 14, 0};
    Place(0).constructions[0] = SLGConstruction{10, 20};
    ASSERT_EQ(TMakePlaceInfoWnd(screen, &slot, &Place(0)), S_OK);
    Record();
    ASSERT_TRUE(Step());
    EXPECT_EQ(Requested(SLG_REQUEST_CONSTRUCTION_PART), 1u);
    const std::vector<D3D9Call> calls = Recorded();
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                            [](const D3D9Call& call) { return call.kind == D3D9CallKind::Draw; }));
    SLGKillTask(slot);
    // The kill takes effect in the next step, which empties the slot and sends the release
    // request.
    ASSERT_TRUE(Step());
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(Requested(SLG_REQUEST_WORK_RELEASED), 1u);
}

}  // namespace
