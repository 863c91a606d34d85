// The unit information window over units of the unit control and generated
// pictures: its parameters, placement and control calls, and by injected
// input its decisions, swaps, screen requests, paging and cancels, with the
// opener's messages recorded.
#include "Game/PartyInfoWnd/PartyInfoWnd.h"

#include <gtest/gtest.h>

#include <tuple>

#include "Game/slgpart/slgctrl/SLGUnit.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "support/MapWindowTest.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "support/PartyInfoWndPictures.h"

namespace {

// A request as the opener's listener saw it. The characters are copied, so a test can still
// compare them after the sender has got its answer; list stays empty and current 0 for kinds that
// carry no screen call.
struct Heard {
    DWORD kind;
    INT_PTR argument;
    std::vector<IBaseCharaInfo*> list;
    LONG current;
};

class PartyInfoWndTest : public MapWindowTest {
protected:
    void SetUp() override
    {
        MapWindowTest::SetUp();
        for (const ZpakContent& content : PartyInfoWndPictures())
            AddArchiveContent(content.name, content.bytes);
        parent->SetNotifyFunc(Listen);
        // The recorder and the reply are function statics that outlive a test, so each test has to
        // start them afresh.
        Messages().clear();
        Reply() = 1;
        // A cursor left of the middle puts a window that chooses its own side at the right, until
        // a test moves the cursor.
        g_InputPlus.SetMousePos(MAKELPARAM(100, 100));
    }
    void TearDown() override
    {
        MapWindowTest::TearDown();
        // The units go last, so the characters that a window points to still exist while the base
        // tears down.
        g_SLGUnitCtrl.Clear();
    }
    static std::vector<Heard>& Messages()
    {
        static std::vector<Heard> messages;
        return messages;
    }
    // The answer that Listen gives to requests: nonzero takes the request, 0 refuses it.
    static int& Reply()
    {
        static int value = 1;
        return value;
    }
    // The parent takes a plain function, not a member, which is why the record and the reply are
    // reached through statics.
    static int Listen(CTaskInfo*, const UINT message, const LPARAM parameter)
    {
        if (message == TASK_NOTIFY_CHILD_ACTIVE) {
            const auto* const child = reinterpret_cast<const CTaskInfo*>(parameter);
            // Counts only a child that reports itself as no longer active; a report from a child
            // that is still active adds nothing.
            ChildEnds() += child && !child->IsActive() ? 1 : 0;
        }
        if (message != TASK_NOTIFY_REQUEST)
            return 0;
        auto& request = *reinterpret_cast<TaskRequest*>(parameter);
        // The argument is kept as a number too, because a cancel request carries a plain code
        // there instead of a pointer.
        Heard entry{request.kind, reinterpret_cast<INT_PTR>(request.argument), {}, 0};
        if (request.kind == PARTY_WND_REQUEST_SCREEN || request.kind == PARTY_WND_REQUEST_SKILL_PANEL) {
            const auto* const call = static_cast<const CExclScreenCall*>(request.argument);
            entry.list = call->characters;
            entry.current = call->current;
            // Only a taken request gets the success code; after a refusal the sender finds its
            // second field as it left it.
            if (Reply())
                request.second = S_OK;
        }
        Messages().push_back(entry);
        return Reply();
    }

    // Makes a unit and fills positions 0 to members - 1, with serial giving every character of the
    // test a new number.
    CSLGUnit* Unit(const int members, const bool enemy = false)
    {
        CSLGUnit* unit = nullptr;
        EXPECT_EQ(g_SLGUnitCtrl.MakeUnit("u", enemy, nullptr, nullptr, 0, 0, 0, nullptr, nullptr, nullptr, 0, &unit),
                  S_OK);
        for (int i = 0; i < members; ++i) {
            CSLGCharacter* const chara = Chara(static_cast<DWORD>(++serial), 5, 1);
            // Full hit points keep the character from being drawn as fallen, which happens at 0.
            chara->hp = chara->maxHP = 100;
            EXPECT_EQ(unit->SetChara(chara, static_cast<UINT>(i)), S_OK);
        }
        return unit;
    }
    // Null as long as there is no slot or its work cannot be had, so RunToState can poll it from
    // the first frame on.
    CTWork_PartyInfoWnd* Work() const
    {
        CTWork_PartyInfoWnd* work = nullptr;
        return slot && SUCCEEDED(GetPartyInfoWndWork(slot, &work)) ? work : nullptr;
    }
    // Runs at most 50 frames and none if the state is already reached. A failed assertion here
    // leaves only this helper, and the calling test goes on.
    void RunToState(const int state)
    {
        for (int i = 0; i < 50 && (!Work() || Work()->state != state); ++i)
            FrameAfterJobs();
        ASSERT_NE(Work(), nullptr);
        ASSERT_EQ(Work()->state, state);
    }
    void Open(const int state)
    {
        ASSERT_EQ(TMakePartyInfoWnd(&slot, parent, &param, nullptr), S_OK);
        RunToState(state);
    }
    // Mode 0 over a unit of three, taking input.
    void OpenPlayer()
    {
        player = Unit(3);
        ASSERT_EQ(param.AddFirstUnit(player), S_OK);
        // In mode 0 the window first stops in state 25, where it waits for the opener; only the
        // end of that wait lets it go on to state 10, where it takes input.
        Open(25);
        ASSERT_EQ(TCtrlPartyInfoWnd_WaitEnd(slot), S_OK);
        RunToState(10);
    }
    // Opens the choice with this many units of three against one enemy unit of two. This mode
    // reaches state 10 by itself, with no wait to end, and needs the result pointer.
    void OpenChoice(const int units)
    {
        for (int i = 0; i < units; ++i)
            ASSERT_EQ(param.AddFirstUnit(Unit(3)), S_OK);
        ASSERT_EQ(param.AddSecondUnit(Unit(2, true)), S_OK);
        param.mode = PARTY_WND_MODE_CHOOSE;
        param.result = &result;
        Open(10);
    }
    // The window drawn over a white screen; the back buffer.
    std::vector<DWORD> Drawn() const
    {
        // The white ground gives dimmed and see-through parts a known value to be measured
        // against.
        device.Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
        int answer = 0;
        TDrPartyInfoWnd(&answer, slot);
        EXPECT_EQ(answer, 0);
        return device.BackBuffer();
    }
    // The back buffer is 800 pixels wide, so (400, 10) is entry 8400. The top byte is masked off
    // because only the colour is compared.
    static DWORD At(const std::vector<DWORD>& pixels, const LONG x, const LONG y)
    {
        return pixels[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)] & 0xFFFFFF;
    }
    static int Red(const DWORD pixel) { return static_cast<int>(pixel >> 16 & 0xFF); }
    // The unit of one character of these hit points and training, open in mode 0 at the right.
    CSLGCharacter& Passive(const int hp, const int term = 0, const int progress = 0)
    {
        player = Unit(1);
        auto* const chara = static_cast<CSLGCharacter*>(player->GetChara(0));
        chara->hp = hp;
        chara->SetExtra1(term);
        chara->SetExtra0(progress);
        // Starting from new parameters lets one test call this several times; otherwise the units
        // of earlier calls would still be listed.
        param = CPartyInfoWndParam{};
        EXPECT_EQ(param.AddFirstUnit(player), S_OK);
        // Side 2 fixes the panel at the right whatever the cursor does, so tests can read pixels
        // at constant places.
        param.side = 2;
        // The fatal assertions return without a value and so cannot stand in a function that
        // returns a reference.
        EXPECT_EQ(TMakePartyInfoWnd(&slot, parent, &param, nullptr), S_OK);
        RunToState(25);
        return *chara;
    }
    // Sends the root the decide notice of a button directly, without pointer or keys, then runs
    // one frame for the window to act on it. The button must exist in the layout that is open.
    void Decide(const int id)
    {
        Notice(Work()->root, Work()->buttons[static_cast<size_t>(id)].item, GsUIF::NT_DECIDE);
        Frame(33);
    }

    CPartyInfoWndParam param;
    CTaskInfo* slot = nullptr;
    CSLGUnit* player = nullptr;
    int result = -1;
    int serial = 0;
};

TEST_F(PartyInfoWndTest, PartiesNeedACharacterAndTheSingleCharacterIsTheFirstGiven)
{
    CSLGCharacter chara;
    // A character in the fourth place alone makes no party, while one in the third or the first
    // place is enough.
    EXPECT_EQ(param.SetFirstParty(nullptr, nullptr, nullptr, &chara, 1), E_INVALIDARG);
    ASSERT_EQ(param.SetFirstParty(nullptr, nullptr, &chara, nullptr, 1), S_OK);
    EXPECT_EQ(param.firstParty.single, &chara);
    ASSERT_EQ(param.SetSecondParty(&chara, nullptr, nullptr, nullptr, 0, 7), S_OK);
    EXPECT_EQ(param.secondParty.secondSide, 1);
    EXPECT_EQ(param.secondParty.counter, 7);
    EXPECT_EQ(param.AddFirstUnit(nullptr), E_INVALIDARG);
}

TEST_F(PartyInfoWndTest, SevenUnitsAreRefusedAndSixGiveSixTabs)
{
    for (const int mode : {PARTY_WND_MODE_PLAYER, PARTY_WND_MODE_CHOOSE}) {
        CPartyInfoWndParam seven;
        for (int i = 0; i < 7; ++i)
            ASSERT_EQ(seven.AddFirstUnit(Unit(1)), S_OK);
        // The enemy unit and the result pointer are supplied so that the seventh unit is the only
        // reason for the refusal, in either mode.
        ASSERT_EQ(seven.AddSecondUnit(Unit(1, true)), S_OK);
        seven.mode = mode;
        seven.result = &result;
        EXPECT_EQ(TMakePartyInfoWnd(&slot, parent, &seven, nullptr), E_INVALIDARG) << mode;
        EXPECT_EQ(slot, nullptr);
    }
    CPartyInfoWndParam missing;
    missing.mode = PARTY_WND_MODE_CHOOSE;
    ASSERT_EQ(missing.AddFirstUnit(Unit(1)), S_OK);
    ASSERT_EQ(missing.AddSecondUnit(Unit(1, true)), S_OK);
    EXPECT_EQ(TMakePartyInfoWnd(&slot, parent, &missing, nullptr), E_INVALIDARG) << "no result pointer";

    OpenChoice(6);
    // The ids from the first tab up to the one before the first panel are the tabs, and six units
    // need every one of them.
    for (int id = PARTY_WND_FIRST_TAB; id < PARTY_WND_FIRST_PANEL; ++id)
        EXPECT_NE(Work()->buttons[static_cast<size_t>(id)].item, nullptr) << id;
}

TEST_F(PartyInfoWndTest, ThePassivePanelTakesTheSideAwayFromTheCursor)
{
    // The screen is 800 wide, so these two places lie one pixel to either side of its middle: 399
    // sends the panel right and 401 sends it left.
    for (const auto& [x, left] : {std::pair{399, false}, std::pair{401, true}}) {
        g_InputPlus.SetMousePos(MAKELPARAM(x, 300));
        CPartyInfoWndParam passive;
        ASSERT_EQ(passive.AddFirstUnit(Unit(1)), S_OK);
        ASSERT_EQ(TMakePartyInfoWnd(&slot, parent, &passive, nullptr), S_OK);
        EXPECT_EQ(TCtrlPartyInfoWnd_IsOnLeft(slot), left) << x;
        EXPECT_EQ(Work()->firstOrigin.x, left ? PARTY_WND_LEFT_X : PARTY_WND_RIGHT_X);
        EndTask(slot);
        // The slot is cleared by hand so that Work does not look into the ended task; the frame
        // after it lets the end be carried out before the next window is made.
        slot = nullptr;
        Frame(33);
    }
}

TEST_F(PartyInfoWndTest, SurrenderIsCountedOnceAndRestoredOnce)
{
    OpenPlayer();
    ASSERT_EQ(TCtrlPartyInfoWnd_SurrenderRelease(slot), S_OK);
    // The second release must not add to the first. If it did, the single restore below would
    // leave the textures released.
    ASSERT_EQ(TCtrlPartyInfoWnd_SurrenderRelease(slot), S_OK);
    EXPECT_TRUE(Work()->names->IsTempReleased());
    ASSERT_EQ(TCtrlPartyInfoWnd_SurrenderRestore(slot), S_OK);
    for (const CVTexture* texture : {Work()->pictures[0], Work()->pictures[1], Work()->names})
        EXPECT_FALSE(texture->IsTempReleased());
    EXPECT_FALSE(Work()->surrendered);
}

TEST_F(PartyInfoWndTest, AWaitEndsOnlyWhileWaiting)
{
    OpenPlayer();
    // OpenPlayer has already ended the one wait there was, so a further end finds nothing to
    // finish and fails.
    EXPECT_EQ(TCtrlPartyInfoWnd_WaitEnd(slot), E_FAIL);
    EXPECT_FALSE(TCtrlPartyInfoWnd_IsWaiting(slot));
}

TEST_F(PartyInfoWndTest, ACharacterIsSelectedThenShownOrSwapped)
{
    OpenPlayer();
    IBaseCharaInfo* const first = player->GetChara(0);
    IBaseCharaInfo* const second = player->GetChara(1);
    // Character n has button 9 + 2n and its skill panel 10 + 2n: 9 is the first character, 11 the
    // second, and 12 the second one's skills. The first decision only selects and opens the swap
    // state.
    Decide(9);
    RunToState(12);
    EXPECT_TRUE(TCtrlPartyInfoWnd_IsSwapping(slot));
    EXPECT_EQ(Work()->buttons[10].look, PARTY_BUTTON_GREYED);

    // Deciding on the selected character again asks for its status screen instead of a swap, and
    // the window then waits in state 24.
    Decide(9);
    RunToState(24);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].kind, PARTY_WND_REQUEST_SCREEN);
    // The request lists the whole unit in its order, and current is the place of the character in
    // that list.
    EXPECT_EQ(Messages()[0].list, (std::vector<IBaseCharaInfo*>{first, second, player->GetChara(2)}));
    EXPECT_EQ(Messages()[0].current, 0);

    ASSERT_EQ(TCtrlPartyInfoWnd_WaitEnd(slot), S_OK);
    RunToState(10);
    Decide(9);
    RunToState(12);
    // Another character while one is selected swaps the two in the unit itself, not just in the
    // window's display.
    Decide(11);
    RunToState(10);
    EXPECT_EQ(player->GetChara(0), second);
    EXPECT_EQ(player->GetChara(1), first);
    EXPECT_EQ(Work()->slots[0].character, second) << "the texts rebuilt";

    Decide(12);
    RunToState(24);
    EXPECT_EQ(Messages().back().kind, PARTY_WND_REQUEST_SKILL_PANEL);
    EXPECT_EQ(Messages().back().current, 1);
}

TEST_F(PartyInfoWndTest, WithTheOptionACharacterOpensItsStatusAtOnce)
{
    param.options = PARTY_WND_OPTION_STATUS_AT_ONCE;
    OpenPlayer();
    // Button 13 is the third character, (13 - 9) / 2 = 2, and a single decision sends the request
    // without the selecting state between.
    Decide(13);
    RunToState(24);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].kind, PARTY_WND_REQUEST_SCREEN);
    EXPECT_EQ(Messages()[0].current, 2);
}

TEST_F(PartyInfoWndTest, ARefusedScreenIsLoggedAndInputGoesOn)
{
    param.options = PARTY_WND_OPTION_STATUS_AT_ONCE;
    OpenPlayer();
    // The refusal is set only after opening. The request is still sent and recorded, but the
    // window returns to input instead of waiting in state 24 for an opener that never took it.
    Reply() = 0;
    Decide(9);
    RunToState(10);
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(PartyInfoWndTest, TheChoiceStoresTheUnitNumberOrZero)
{
    OpenChoice(2);
    Decide(PARTY_WND_FIRST_TAB + 1);
    RunToState(10);
    EXPECT_EQ(Work()->current, 1);
    Decide(PARTY_WND_DECIDE);
    ASSERT_TRUE(RunUntilEnded(slot));
    // The stored number is the unit's index plus one, so index 1 gives 2 and 0 is left free to
    // mean a cancel.
    EXPECT_EQ(result, 2);

    EndTask(slot);
    slot = nullptr;
    Frame(33);
    // The first window's end has been counted, so the count starts over for the second one.
    ChildEnds() = 0;
    param = CPartyInfoWndParam{};
    OpenChoice(1);
    Decide(PARTY_WND_CANCEL);
    ASSERT_TRUE(RunUntilEnded(slot));
    // The variable held 2 from the first window, so a 0 here has been written by the second.
    EXPECT_EQ(result, 0);
}

TEST_F(PartyInfoWndTest, PagingWrapsAndNeedsTwoUnits)
{
    OpenChoice(1);
    // With a single unit there is nowhere to page to, and the window stays in its input state.
    Press(kPageUp);
    EXPECT_EQ(Work()->state, 10);
    EndTask(slot);
    slot = nullptr;
    Frame(33);
    param = CPartyInfoWndParam{};
    OpenChoice(3);
    Press(kPageUp);
    RunToState(10);
    // A page up from the first of three units, index 0, goes round to the last, index 2.
    EXPECT_EQ(Work()->current, 2);
}

TEST_F(PartyInfoWndTest, ARefusedCancelWaitsForTheOpenerWhenAsked)
{
    param.waitAfterCancel = 1;
    Reply() = 0;
    OpenChoice(1);
    Press(kCancel);
    RunToState(24);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].kind, PARTY_WND_REQUEST_CANCEL);
    EXPECT_EQ(Messages()[0].argument, PARTY_WND_CANCEL_KEYS);
    // One more frame shows that the wait does not run out by itself; the window moves on only when
    // the opener ends it.
    Frame(33);
    EXPECT_EQ(Work()->state, 24);
    ASSERT_EQ(TCtrlPartyInfoWnd_WaitEnd(slot), S_OK);
    RunToState(10);

    // With a button focused the keys' cancel says so; a handled cancel keeps the window.
    Reply() = 1;
    g_SystemInf.SetAutoSelectDefault(true);
    Work()->focus.SetIfUnlocked(PARTY_WND_CANCEL);
    Press(kCancel);
    EXPECT_EQ(Messages().back().argument, PARTY_WND_CANCEL_KEYS_FOCUSED);
    EXPECT_EQ(Work()->state, 10);
}

TEST_F(PartyInfoWndTest, NavigationFollowsTheLayout)
{
    // Three units and an enemy unit are needed for the two panels and the buttons above them that
    // the steps name.
    OpenChoice(3);
    struct Step {
        int id;
        UINT direction;
        // A navigation word holds either a button's id or a special value such as the next
        // sibling, hence a DWORD and not an int.
        DWORD to;
    };
    // Buttons 10 and 17 lead to each other across the two panels, and 4 has 5 on both its sides.
    // Button 14, the third character's skills, leads down to 4 and is reached from it. Button 11
    // keeps the next-sibling word, so it names no button of its own.
    const Step steps[] = {
        {PARTY_WND_DECIDE, GsUIF::NAV_LEFT, PARTY_WND_CANCEL},
        {PARTY_WND_DECIDE, GsUIF::NAV_DOWN, PARTY_WND_FIRST_PANEL},
        {PARTY_WND_DECIDE, GsUIF::NAV_UP, 4},
        {PARTY_WND_CANCEL, GsUIF::NAV_RIGHT, PARTY_WND_DECIDE},
        {4, GsUIF::NAV_LEFT, 5},
        {4, GsUIF::NAV_RIGHT, 5},
        {5, GsUIF::NAV_RIGHT, 4},
        {4, GsUIF::NAV_UP, 14},
        {4, GsUIF::NAV_DOWN, PARTY_WND_DECIDE},
        {PARTY_WND_FIRST_PANEL, GsUIF::NAV_UP, PARTY_WND_DECIDE},
        {14, GsUIF::NAV_DOWN, 4},
        {10, GsUIF::NAV_RIGHT, 17},
        {17, GsUIF::NAV_LEFT, 10},
        {PARTY_WND_SECOND_PANEL, GsUIF::NAV_UP, 21},
        {21, GsUIF::NAV_DOWN, PARTY_WND_SECOND_PANEL},
        {11, GsUIF::NAV_DOWN, GsUIF::NAV_NEXT_SIBLING},
    };
    for (const Step& step : steps) {
        const GsUIF::CItem* const item = Work()->buttons[static_cast<size_t>(step.id)].item;
        ASSERT_NE(item, nullptr) << step.id;
        EXPECT_EQ(item->NavigationWord(step.direction), step.to) << step.id << " " << step.direction;
    }
}

TEST_F(PartyInfoWndTest, AutoSelectPutsTheFocusOnTheDefaultButton)
{
    // The setting has to be on before the window opens, as the focus is placed without any input;
    // in the choice it goes to the cancel button.
    g_SystemInf.SetAutoSelectDefault(true);
    OpenChoice(1);
    EXPECT_EQ(Work()->buttons[PARTY_WND_CANCEL].look, PARTY_BUTTON_FOCUSED);
    EXPECT_EQ(Work()->focus.GetId(), PARTY_WND_CANCEL);
}

TEST_F(PartyInfoWndTest, AFallenCharacterIsGrey)
{
    CSLGCharacter& chara = Passive(100);
    // The face of slot 0 at the panel's right place.
    const LONG faceX = PARTY_WND_RIGHT_X + 87 + 3 + 10;
    const LONG faceY = PARTY_WND_TOP + 38 + 4 + 10;
    const DWORD living = At(Drawn(), faceX, faceY);
    EXPECT_EQ(Red(living), kPartyInfoFace.r);
    chara.hp = 0;
    // The test changes the character behind the window's back, so the window is told to build its
    // contents again before it is drawn.
    ASSERT_EQ(TCtrlPartyInfoWnd_UpdatePartyInfo(slot), S_OK);
    const DWORD fallen = At(Drawn(), faceX, faceY);
    // A fallen face has 128/255 of its red: 200 would become 100. The tolerance of 2 leaves room
    // for rounding in the blend.
    EXPECT_NEAR(Red(fallen), kPartyInfoFace.r * 128 / 255, 2);
}

TEST_F(PartyInfoWndTest, TheTrainingBarShowsTheProgressWithinItsGround)
{
    // Counts the strongly red pixels of one row across 281 pixels. That is wider than a full bar,
    // so a bar running past its ground would raise the count.
    const auto barPixels = [&] {
        const std::vector<DWORD> pixels = Drawn();
        int red = 0;
        for (LONG x = PARTY_WND_RIGHT_X + 87; x < PARTY_WND_RIGHT_X + 87 + 281; ++x)
            red += Red(At(pixels, x, PARTY_WND_TOP + 38 + 20)) > 200 ? 1 : 0;
        return red;
    };
    // A full bar is 134 pixels. Progress 5 of 10 gives 134 * 5 / 10 = 67, 50 of 10 is held at 134,
    // and a term of 0 shows no bar.
    const std::tuple<int, int, int> cases[] = {{0, 0, 0}, {10, 5, 67}, {10, 50, 134}};
    for (const auto& [term, progress, width] : cases) {
        Passive(100, term, progress);
        EXPECT_EQ(barPixels(), width) << term << " " << progress;
        EndTask(slot);
        slot = nullptr;
        Frame(33);
    }
}

TEST_F(PartyInfoWndTest, AnEnemyPanelIsTallerWithItsCountBox)
{
    CSLGUnit* const enemy = Unit(1, true);
    enemy->infoValue = 7;
    ASSERT_EQ(param.AddSecondUnit(enemy), S_OK);
    param.mode = PARTY_WND_MODE_ENEMY;
    // Side 1 fixes the panel at the left, where the pixel of the count box is read.
    param.side = 1;
    Open(25);
    const std::vector<DWORD> pixels = Drawn();
    EXPECT_EQ(Work()->frames[1].GetSize().cy, 396);
    EXPECT_EQ(At(pixels, PARTY_WND_LEFT_X + 267 + 3, PARTY_WND_TOP + 365 + 3), 0x00C800u);
}

TEST_F(PartyInfoWndTest, NamesAndFacesAreUploadedOncePerChange)
{
    Passive(100);
    // Recording starts only when the window is already up, so the uploads of its opening are not
    // counted.
    D3D9KeepTextureUploads(device.Device(), true);
    for (int i = 0; i < 3; ++i)
        Frame(33);
    // One upload sends the whole texture (the device lists each dirty area of it besides).
    const auto uploadsOfNames = [&] {
        size_t count = 0;
        for (const D3D9TextureUpload& upload : D3D9TakeTextureUploads(device.Device()))
            count += upload.texture == Work()->names->GetTexture() && upload.rect.right == 256 &&
                             upload.rect.bottom == 256
                         ? 1
                         : 0;
        return count;
    };
    EXPECT_EQ(uploadsOfNames(), 0u);
    ASSERT_EQ(TCtrlPartyInfoWnd_UpdatePartyInfo(slot), S_OK);
    Frame(33);
    EXPECT_EQ(uploadsOfNames(), 1u);
    D3D9KeepTextureUploads(device.Device(), false);
}

TEST_F(PartyInfoWndTest, TheChoiceDarkensTheScreenAndFocusedButtonsBlink)
{
    OpenChoice(1);
    // The darkening takes a quarter of the white: 255 - 63 = 192, read above the panels.
    EXPECT_NEAR(Red(At(Drawn(), 400, 10)), 255 - 255 / 4, 2);
    ASSERT_TRUE(Work()->control->SetFocus(Work()->buttons[PARTY_WND_FIRST_PANEL].item, false));
    const LONG x = PARTY_WND_LEFT_X + 87 + 140;
    const LONG y = PARTY_WND_TOP + 38 + 30;
    const auto glowAt = [&](const LONG ms) {
        // The blink time is set directly and no frame runs before drawing, so the three readings
        // differ in nothing but that time. The glow repeats after 800 ms and is weaker at 400.
        Work()->blinkMs = ms;
        return Red(At(Drawn(), x, y));
    };
    const int bright = glowAt(0);
    EXPECT_GT(bright, glowAt(400));
    EXPECT_EQ(bright, glowAt(800));
}

TEST(PartyInfoWndColours, HitPointsTakeTheirRowByRatio)
{
    // The rows change at a quarter and at a half: 24 of 100 is still the lowest, 25 to 49 the
    // middle one, and 50 is white. A maximum of 0 takes the lowest row instead of dividing. The
    // colours are COLORREF, with red in the low byte, so 0x4C77FF has full red.
    const std::tuple<int, int, bool, COLORREF> cases[] = {
        {0, 100, true, 0x080447},   {24, 100, false, 0x4C77FF}, {25, 100, false, 0x7DD8F1},
        {49, 100, false, 0x7DD8F1}, {50, 100, false, 0xFFFFFF}, {50, 100, true, 0x808080},
        {5, 0, false, 0x4C77FF},
    };
    for (const auto& [current, maximum, fallen, colour] : cases)
        EXPECT_EQ(PartyInfoRatioColour(current, maximum, fallen), colour) << current << "/" << maximum;
}

}  // namespace
