// The energy-jump window alone: its pictures from a generated "SG000.zpak"
// and "gd.arc", places made in code, keys and mouse through the input layer.
#include "Game/scrpart/EnergyJump.h"

#include <array>
#include <cstring>
#include <string>

#include "Game/scrpart/ExclScreenTask.h"
#include "Game/slgpart/SLGPlaceInfoRes.h"
#include "Game/slgpart/slgctrl/SLGPlace.h"
#include "fixtures/Gaf004Writer.h"
#include "support/ExclScreenTest.h"

namespace {

constexpr POINT kWindow{50, 80};
constexpr int kPlaces = 10;

// Gives each place its own colour, so a sampled pixel tells whose name was drawn. Red falls and
// blue rises by 0x10 per index: 0 gives 0xFFF03020 and 9 gives 0xFF6030B0.
DWORD NameColour(const int i)
{
    return 0xFF000000 | DWORD(0xF0 - 0x10 * i) << 16 | 0x30 << 8 | DWORD(0x20 + 0x10 * i);
}

// Opens the window over a list of pointers into `places` and drives it with injected keys and
// mouse events. `slot` is filled when the window is made and is null again after it has closed,
// which is how the tests see the end.
class EnergyJumpTest : public ExclScreenTest {
protected:
    void SetUp() override
    {
        ExclScreenTest::SetUp();
        BuildExclScreenArchive(ExclTestSharedPictures(), {}).main.Write(data.Host("SG000.zpak"));
        GafContainer names;
        for (int i = 0; i < kPlaces; ++i) {
            GafPicture picture = GafPlanesPicture(FlatPicture(100, 20, NameColour(i)).Png(), GAF_PLANE_PNG);
            // The tag put in front names the picture, for example "J0.png". The place called "J0"
            // finds its picture by that name, so Name() and this loop must use the same pattern.
            picture.chunks.insert(picture.chunks.begin(), GafTextChunk("FTAG", "J" + std::to_string(i) + ".png"));
            names.pictures.push_back(picture);
        }
        BuildZpak({{SLG_PLACE_NAME_PICTURES, WriteGafContainer(names, SLG_PLACE_NAME_PICTURES).bytes}})
            .main.Write(data.Host(SLG_PLACE_PICTURE_ARCHIVE));
        for (int i = 0; i < kPlaces; ++i)
            Name(i, ("J" + std::to_string(i)).c_str());
    }

    void Name(const int i, const char* const name)
    {
        // strncpy fills the remainder with zeros, so a shorter new name leaves nothing of the old
        // one. The last byte is not written here and keeps its initial value.
        std::strncpy(places[static_cast<size_t>(i)].name, name, sizeof places[0].name - 1);
    }
    HRESULT Open(const int count)
    {
        list.Reset();
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(list.Push(&places[static_cast<size_t>(i)]), S_OK);
        // A result left over from an earlier window is simulated here, so a test can see that
        // opening clears it.
        list.result = &places[0];
        return TMakeEnergyJumpWindow(&slot, parent, &list, kWindow.x, kWindow.y, 7806, 7816);
    }
    CEnergyJumpWork* Jump() const { return slot ? ExclWorkOf<CEnergyJumpWork>(slot) : nullptr; }
    bool StepUntil(const CEnergyJumpWork::StateFunction state, const int limit = 100)
    {
        // Unlike a wait that gives up when the task is missing, this one keeps stepping to the
        // limit while no window exists.
        for (int i = 0; i < limit && !(Jump() && Jump()->stateFunction == state); ++i)
            Step();
        return Jump() && Jump()->stateFunction == state;
    }
    void OpenToInput(const int count)
    {
        ASSERT_EQ(Open(count), S_OK);
        ASSERT_TRUE(StepUntil(&CEnergyJumpWork::Input));
        // One further frame runs with the window already in Input before a test sends anything.
        Step();
    }
    // The sound requested in the frame the key went down.
    int Key(const BYTE key)
    {
        // -1 stands for no sound. The value is read before the key is released, so a sound from
        // the release frame is not counted, and the release gets its own frame so that the next
        // call is a new press.
        SystemSoundRequest = -1;
        InjectKey(window.handle, key, true);
        Step();
        const int sound = SystemSoundRequest;
        InjectKey(window.handle, key, false);
        Step();
        return sound;
    }
    // The sound requested in the frame of the click.
    int Click(const int x, const int y, const BYTE button = VK_LBUTTON)
    {
        // The move gets a frame of its own before the reset, because entering a row requests a
        // sound too and would otherwise be taken for the click's.
        InjectMouseMove(window.handle, x, y);
        Step();
        SystemSoundRequest = -1;
        InjectMouseButton(window.handle, button, true, x, y);
        Step();
        const int sound = SystemSoundRequest;
        InjectMouseButton(window.handle, button, false, x, y);
        Step();
        return sound;
    }
    // Rows start at (49, 67) inside the window and are 27 apart. Row 2 gives x = 50 + 49 + 115 =
    // 214 and y = 80 + 67 + 54 + 13 = 214.
    static POINT RowCentre(const int row) { return {kWindow.x + 49 + 115, kWindow.y + 67 + 27 * row + 13}; }
    bool Closes()
    {
        // Closing takes several frames because of the fade, so up to 40 are allowed before it
        // counts as not closed.
        for (int i = 0; i < 40 && slot; ++i)
            Step();
        return slot == nullptr;
    }
    EnergyJumpFocus KeyFocus() const { return Jump()->keyFocus; }

    std::array<CSLGPlace, kPlaces> places{};
    CEnergyJumpPlaceList list;
    CTaskInfo* slot = nullptr;
};

// The four points are the button's corner within the window plus an offset into the button. OK
// comes to (155, 420), Cancel to (271, 420), and the scroll buttons to (281, 390) and (309, 390).
constexpr POINT kOk{kWindow.x + 50 + 55, kWindow.y + 326 + 14};
constexpr POINT kCancel{kWindow.x + 166 + 55, kWindow.y + 326 + 14};
constexpr POINT kScrollUp{kWindow.x + 218 + 13, kWindow.y + 300 + 10};
constexpr POINT kScrollDown{kWindow.x + 246 + 13, kWindow.y + 300 + 10};
using Work = CEnergyJumpWork;

TEST_F(EnergyJumpTest, WithoutCandidatesOnlyCancelActs)
{
    // A null place is refused with an error, and Open resets the list afterwards anyway.
    EXPECT_EQ(list.Push(nullptr), E_INVALIDARG);
    OpenToInput(0);
    EXPECT_EQ(list.result, nullptr) << "the last window's result is cleared";
    EXPECT_EQ(Jump()->visibleRows, 0);
    // With no row to stand on and OK disabled, Cancel is the one place left for the key focus.
    EXPECT_EQ(KeyFocus(), (EnergyJumpFocus{Work::GROUP_BUTTONS, Work::BUTTON_CANCEL}));
    EXPECT_EQ(Key(VK_UP), -1);
    EXPECT_EQ(Key(VK_LEFT), -1) << "OK stays disabled";
    EXPECT_EQ(Click(kOk.x, kOk.y), -1);
    EXPECT_EQ(Jump()->buttons[Work::BUTTON_OK].state, Work::BUTTON_DISABLED);
    EXPECT_EQ(Click(kCancel.x, kCancel.y), TSU_SOUND_REFUSED);
    EXPECT_TRUE(Closes());
    EXPECT_EQ(list.result, nullptr);
}

TEST_F(EnergyJumpTest, NinePlacesScrollOnceAndTheNinthIsChosen)
{
    OpenToInput(9);
    EXPECT_EQ(Jump()->visibleRows, 8);
    // Seven presses go from row 0 to row 7, the last visible one; the eighth moves on to the
    // scroll buttons instead of scrolling the list.
    for (int i = 0; i < 7; ++i)
        Key(VK_DOWN);
    EXPECT_EQ(KeyFocus(), (EnergyJumpFocus{Work::GROUP_LIST, 7}));
    Key(VK_DOWN);
    EXPECT_EQ(KeyFocus(), (EnergyJumpFocus{Work::GROUP_SCROLL, Work::SCROLL_UP}));
    EXPECT_EQ(Key(VK_RETURN), TSU_SOUND_REFUSED) << "already at the top";
    EXPECT_EQ(Jump()->firstEntry, 0);
    Key(VK_RIGHT);
    EXPECT_EQ(Key(VK_RETURN), TSU_SOUND_DECIDED);
    EXPECT_EQ(Jump()->firstEntry, 1);
    // A row shows entry firstEntry + row, here 1 + 7 = 8. With nine places and eight rows,
    // firstEntry cannot go beyond 1.
    EXPECT_EQ(Jump()->rows[7].entry, 8);
    EXPECT_EQ(Key(VK_RETURN), TSU_SOUND_REFUSED) << "one scroll is all there is";
    EXPECT_EQ(Jump()->firstEntry, 1);
    Key(VK_UP);
    EXPECT_EQ(KeyFocus(), (EnergyJumpFocus{Work::GROUP_LIST, 7}));
    // The first Return only presses the row, and the second one chooses it and closes the window.
    EXPECT_EQ(Key(VK_RETURN), TSU_SOUND_DECIDED);
    EXPECT_EQ(Jump()->pressedRow, 7);
    Key(VK_RETURN);
    EXPECT_TRUE(Closes());
    EXPECT_EQ(list.result, &places[8]);
}

TEST_F(EnergyJumpTest, ScrollingByMouseClearsThePressedRow)
{
    OpenToInput(9);
    Click(RowCentre(2).x, RowCentre(2).y);
    EXPECT_EQ(Jump()->pressedRow, 2);
    EXPECT_EQ(Click(kScrollDown.x, kScrollDown.y), TSU_SOUND_DECIDED);
    EXPECT_EQ(Jump()->firstEntry, 1);
    // The pressed row is a position on the screen. After the scroll, row 2 shows entry 3 instead
    // of 2, so keeping it would select a different place; dropping it disables OK again.
    EXPECT_EQ(Jump()->pressedRow, Work::NONE);
    EXPECT_EQ(Jump()->buttons[Work::BUTTON_OK].state, Work::BUTTON_DISABLED);
    EXPECT_EQ(Click(kScrollUp.x, kScrollUp.y), TSU_SOUND_DECIDED);
    EXPECT_EQ(Jump()->firstEntry, 0);
}

TEST_F(EnergyJumpTest, WithEightOrFewerNoScrollReactsAndDownLeavesTheListForTheButtons)
{
    for (const int count : {8, 3}) {
        SCOPED_TRACE(count);
        // Each round closes its window at the end, so the slot is free for this call.
        OpenToInput(count);
        EXPECT_EQ(Click(kScrollDown.x, kScrollDown.y), -1);
        EXPECT_EQ(Jump()->firstEntry, 0);
        Key(VK_UP);  // back to the keys, on the first row
        // For three places the presses go to rows 1 and 2 and then leave the list. Without
        // scrolling the focus skips the scroll buttons.
        for (int i = 0; i < count; ++i)
            Key(VK_DOWN);
        EXPECT_EQ(KeyFocus(), (EnergyJumpFocus{Work::GROUP_BUTTONS, Work::BUTTON_CANCEL})) << "OK is disabled";
        Key(VK_UP);
        EXPECT_EQ(KeyFocus(), (EnergyJumpFocus{Work::GROUP_LIST, count - 1}));
        // Pressing the row enables OK, so the same Down key now lands on OK instead of Cancel.
        Key(VK_RETURN);
        Key(VK_DOWN);
        EXPECT_EQ(KeyFocus(), (EnergyJumpFocus{Work::GROUP_BUTTONS, Work::BUTTON_OK}));
        Key(VK_RIGHT);
        EXPECT_EQ(KeyFocus(), (EnergyJumpFocus{Work::GROUP_BUTTONS, Work::BUTTON_CANCEL}));
        Key(VK_LEFT);
        Key(VK_RETURN);
        EXPECT_TRUE(Closes());
        EXPECT_EQ(list.result, &places[static_cast<size_t>(count - 1)]) << "OK chose the pressed row";
    }
}

TEST_F(EnergyJumpTest, CancelFirstReleasesThePressedRowThenCloses)
{
    OpenToInput(3);
    const POINT row = RowCentre(1);
    // The hover is checked on its own here. Click moves to the same point again, which changes
    // nothing, so its sound is that of the decision.
    InjectMouseMove(window.handle, row.x, row.y);
    SystemSoundRequest = -1;
    Step();
    EXPECT_EQ(SystemSoundRequest, TSU_SOUND_CHANGED);
    EXPECT_EQ(Jump()->hoveredRow, 1);
    EXPECT_EQ(Click(row.x, row.y), TSU_SOUND_DECIDED);
    EXPECT_EQ(Jump()->pressedRow, 1);
    // Escape takes back the pressed row first and the window stays in Input. Only the right click
    // that follows, with no row pressed, closes it.
    EXPECT_EQ(Key(VK_ESCAPE), TSU_SOUND_REFUSED);
    EXPECT_EQ(Jump()->pressedRow, Work::NONE);
    EXPECT_EQ(Jump()->stateFunction, &Work::Input);
    EXPECT_EQ(Click(row.x, row.y, VK_RBUTTON), TSU_SOUND_REFUSED);
    EXPECT_TRUE(Closes());
    EXPECT_EQ(list.result, nullptr);
}

TEST_F(EnergyJumpTest, ARowDecidedTwiceIsChosen)
{
    OpenToInput(3);
    const POINT row = RowCentre(2);
    Click(row.x, row.y);
    // A single click presses the row but chooses nothing yet.
    EXPECT_EQ(Jump()->chosenRow, Work::NONE);
    Click(row.x, row.y);
    EXPECT_TRUE(Closes());
    EXPECT_EQ(list.result, &places[2]);
}

TEST_F(EnergyJumpTest, OKChoosesThePressedRow)
{
    OpenToInput(3);
    Click(RowCentre(1).x, RowCentre(1).y);
    EXPECT_EQ(Jump()->pressedRow, 1);
    EXPECT_EQ(Click(kOk.x, kOk.y), TSU_SOUND_DECIDED);
    EXPECT_TRUE(Closes());
    EXPECT_EQ(list.result, &places[1]);
}

TEST_F(EnergyJumpTest, FastForwardEndsTheFadesAtOnce)
{
    // Both rounds take the same steps, and each expectation compares its condition with `fast`, so
    // it must hold with Control held and must fail without it.
    for (const bool fast : {false, true}) {
        SCOPED_TRACE(fast);
        if (fast)
            InjectKey(window.handle, VK_CONTROL, true);
        ASSERT_EQ(Open(2), S_OK);
        ASSERT_TRUE(StepUntil(&Work::FadeIn));
        Step();
        EXPECT_EQ(Jump()->stateFunction == &Work::Input, fast);
        EXPECT_EQ(Jump()->alpha == 255, fast);
        ASSERT_TRUE(StepUntil(&Work::Input));
        // Key() would run a second frame for the release and so miss the first frame of Closing,
        // which is why the key is injected by hand.
        InjectKey(window.handle, VK_ESCAPE, true);
        Step();
        InjectKey(window.handle, VK_ESCAPE, false);
        ASSERT_EQ(Jump()->stateFunction, &Work::Closing);
        Step();
        // The slot is tested first because the window may already be gone, and Jump() would then
        // return null.
        EXPECT_EQ(slot == nullptr || Jump()->stateFunction == nullptr, fast);
        EXPECT_TRUE(Closes());
        // Control stays down until the window has closed, so the fade out is covered as well as
        // the fade in.
        if (fast)
            InjectKey(window.handle, VK_CONTROL, false);
        Step();
    }
}

TEST_F(EnergyJumpTest, APlaceWithoutANamePictureShowsNoneAndCanBeChosen)
{
    Name(1, "Nowhere");
    OpenToInput(3);
    EXPECT_NE(Jump()->entries[0].texture, nullptr);
    EXPECT_EQ(Jump()->entries[1].texture, nullptr);
    Key(VK_DOWN);
    Key(VK_RETURN);
    const screen_test::Picture frame = Step();
    // The name points lie 50 pixels into a row, inside the name picture. The bar points lie 180
    // pixels in, to the right of it, where only the bar or the background shows.
    const POINT name0{kWindow.x + 49 + 50, kWindow.y + 67 + 10};
    const POINT name1{name0.x, name0.y + 27};
    const POINT bar1{kWindow.x + 49 + 180, name1.y};
    const POINT bar0{bar1.x, name0.y};
    EXPECT_FALSE(screen_test::Picture::Differs(frame.At(name0.x, name0.y), NameColour(0), 8));
    EXPECT_FALSE(screen_test::Picture::Differs(frame.At(name1.x, name1.y), ExclJumpBarColour(1), 8))
        << "no picture over the pressed bar";
    EXPECT_FALSE(screen_test::Picture::Differs(frame.At(bar1.x, bar1.y), ExclJumpBarColour(1), 8));
    EXPECT_FALSE(screen_test::Picture::Differs(frame.At(bar0.x, bar0.y), EXCL_JUMP_BACKGROUND_COLOUR, 8));
    EXPECT_FALSE(screen_test::Picture::Differs(frame.At(kOk.x, kOk.y), ExclJumpButtonColour(0, 0), 8));
    Key(VK_RETURN);
    EXPECT_TRUE(Closes());
    EXPECT_EQ(list.result, &places[1]);
}

TEST_F(EnergyJumpTest, AWindowPictureThatCannotBeOpenedEndsTheRun)
{
    // This replaces the archive from SetUp with one that lacks the window's pictures, so it has to
    // happen before Open.
    BuildZpak({{"only.png", FlatPicture(4, 4, 0xFF000000).Png()}}).main.Write(data.Host("SG000.zpak"));
    ASSERT_EQ(Open(1), S_OK);
    bool stopped = false;
    // Run is called directly because its false return is the result wanted here.
    for (int i = 0; i < 3 && !stopped; ++i)
        stopped = !Controller().Run();
    EXPECT_TRUE(stopped);
    EXPECT_EQ(Jump()->stateFunction, &Work::SetUp);
}

}  // namespace
