/*
 * Runs the screen manager as a task and checks how it opens, switches and closes screens. Test and
 * manager communicate through the shared `request`: kind names the wanted screen, status REQUESTED
 * asks for the change and DONE reports that the leaving screen has finished. The manager answers
 * through stateFunction, its task pointers and the `messages` it sends, whose order the tests
 * compare. Since tasks act once per frame, the number of steps between two checks matters.
 */
#include "Game/scrpart/ExclScreenManager.h"

#include <gtest/gtest.h>

#include "Common/Initial.h"
#include "Game/scrpart/TsuPartyEdit.h"
#include "support/ExclScreenTest.h"

namespace {

class ExclScreenManagerTest : public ExclScreenTest {
protected:
    // The screen the manager has open, by its task's name.
    std::string ScreenName()
    {
        CExclScreenManager* const manager = Manager();
        // An empty name covers both a manager that has ended and one with no screen open.
        return manager && manager->screenTask ? manager->screenTask->NameText() : "";
    }
};

TEST_F(ExclScreenManagerTest, AnEmptyListIsTheRunsFatalError)
{
    WriteArchive();
    request.current = 2;
    ASSERT_EQ(Open(), S_OK);
    bool ran = true;
    // Run is called directly because its false return is what marks the fatal end. The number in
    // the expected report is request.current, set to 2 above.
    for (int i = 0; i < 3 && ran; ++i)
        ran = Controller().Run();
    EXPECT_FALSE(ran);
    EXPECT_EQ(reports.Count("CExclScreenManager リクエストエラー\nリクエストしたキャラ2番目のキャラ情報が見つかりません。"),
              1u);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ExclScreenManagerTest, PartyEditOpensWithoutASheet)
{
    MakeCharacters(2);
    WriteArchive();
    request.kind = EXCL_SCREEN_PARTY_EDIT;
    ASSERT_EQ(Open(), S_OK);
    // A task made between frames runs from the next one.
    Steps(2);
    EXPECT_NE(Screen<CTsuPartyEditWork>(), nullptr);
    EXPECT_EQ(Manager()->sheetTask, nullptr);
    EXPECT_EQ(request.openKind, EXCL_SCREEN_PARTY_EDIT);
    EXPECT_EQ(messages, (std::vector<DWORD>{EXCL_MSG_OPENED}));
}

TEST_F(ExclScreenManagerTest, AnIndexPastTheEndShowsTheLastCharacter)
{
    MakeCharacters(2);
    WriteArchive();
    request.current = 5;
    ASSERT_EQ(Open(), S_OK);
    Steps(4);
    ASSERT_NE(Pictures(), nullptr);
    // With two characters, index 5 falls back to the last one, at index 1.
    EXPECT_EQ(Pictures()->character, &characters[1]);
}

TEST_F(ExclScreenManagerTest, ASwitchKeepsTheSheetAndWaitsForTheLeavingScreen)
{
    MakeCharacters(1);
    WriteArchive();
    ASSERT_EQ(Open(), S_OK);
    OpenStatusScreen();
    CTaskInfo* const sheet = Manager()->sheetTask;
    ASSERT_NE(sheet, nullptr);
    request.kind = EXCL_SCREEN_PROFILE;
    request.status = EXCL_STATUS_REQUESTED;
    Steps(3);
    EXPECT_EQ(ScreenName(), "CTsuProfileWork");
    // The same pointer as before means the sheet was kept through the switch, not ended and made
    // again.
    EXPECT_EQ(Manager()->sheetTask, sheet);
    // The new screen is already open at this point, but the manager does not return to Run before
    // the status becomes DONE.
    EXPECT_EQ(Manager()->stateFunction, &CExclScreenManager::WaitSwitch);
    request.status = EXCL_STATUS_DONE;
    Step();
    EXPECT_EQ(Manager()->stateFunction, &CExclScreenManager::Run);
}

TEST_F(ExclScreenManagerTest, ClosingFadesToBlackThenWaitsForTheScreenToFinish)
{
    MakeCharacters(1);
    WriteArchive();
    ASSERT_EQ(Open(), S_OK);
    OpenStatusScreen();
    messages.clear();
    request.kind = EXCL_SCREEN_CLOSE;
    request.status = EXCL_STATUS_REQUESTED;
    // The fade is made in the frame after the manager saw the request; 400 ms are 13 frames of 33.
    Steps(2);
    ASSERT_NE(Manager()->fadeTask, nullptr);
    // Twelve frames of 33 ms are 396 ms, just short of the 400 ms fade, so nothing may have been
    // sent. The next two frames complete it and let the manager react.
    Steps(12);
    EXPECT_TRUE(messages.empty());
    Steps(2);
    EXPECT_EQ(messages, (std::vector<DWORD>{EXCL_MSG_FADE_DONE, EXCL_MSG_SCREENS_GONE}));
    Steps(5);
    EXPECT_EQ(messages.size(), 2u) << "waits for status 2";
    request.status = EXCL_STATUS_DONE;
    Steps(3);
    EXPECT_EQ(messages, (std::vector<DWORD>{EXCL_MSG_FADE_DONE, EXCL_MSG_SCREENS_GONE, EXCL_MSG_RELEASED,
                                            EXCL_MSG_FINISHED}));
    EXPECT_FALSE(IsTaskActive(managerTask));
}

TEST_F(ExclScreenManagerTest, TheBackgroundIsContentFourFadingInOrAtOnceWithFastForward)
{
    MakeCharacters(1);
    WriteArchive();
    const screen_test::Box corner{782, 380, 798, 420};
    ASSERT_EQ(Open(), S_OK);
    Step();
    const screen_test::Picture first = Step();
    // Two frames are at most 66 of 800 ms, about 8 percent, so blue must be below a tenth of 0xA0.
    // The second argument of Mean is the channel's bit shift: 0 for blue and 16 for red.
    EXPECT_LT(first.Mean(corner, 0), 0xA0 / 10) << "800 ms from clear";
    // The first manager has to be gone before the second opens. It was ended long before its fade
    // finished, so the message found below belongs to the second.
    EndTask(managerTask);
    Step();

    InjectKey(window.handle, VK_CONTROL, true);
    ASSERT_EQ(Open(), S_OK);
    Step();
    const screen_test::Picture held = Step();
    EXPECT_NEAR(held.Mean(corner, 16), (EXCL_BACKGROUND_COLOUR >> 16) & 0xFF, 2);
    EXPECT_NEAR(held.Mean(corner, 0), EXCL_BACKGROUND_COLOUR & 0xFF, 2);
    EXPECT_NE(std::find(messages.begin(), messages.end(), EXCL_MSG_FADED_IN), messages.end());
    InjectKey(window.handle, VK_CONTROL, false);
}

}  // namespace
