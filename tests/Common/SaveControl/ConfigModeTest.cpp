/*
 * Opens the config screen over a running task and checks what its opening callback is told, that a
 * second request is pending, and that the task goes on moving and drawing.
 */
#include "Common/SaveControl/ConfigMode.h"

#include <gtest/gtest.h>

#include "Lib/app/GameResult.h"
#include "support/TaskTreeTest.h"

namespace {

class ConfigModeTest : public TaskTreeTest {
protected:
    void TearDown() override
    {
        // The callback holds a reference to a vector local to the test, so it must go before
        // another test can open the screen.
        SetConfigScreenAnswer({});
        TaskTreeTest::TearDown();
    }
};

TEST_F(ConfigModeTest, TheStandInTellsHowItWasOpenedAndClosesInItsFirstFrame)
{
    MakeTask("adventure", 1, 1);
    RunFrames();
    std::vector<bool> opened;
    SetConfigScreenAnswer([&opened](bool byMouse) { opened.push_back(byMouse); });
    const BYTE mouse = 1;
    const BYTE keys = 0;
    for (const BYTE* const mark : {&mouse, &keys, static_cast<const BYTE*>(nullptr)}) {
        ASSERT_EQ(TMakeConfigInter(mark), S_OK);
        EXPECT_EQ(TMakeConfigInter(mark), E_ROOT_PENDING);
        EXPECT_EQ(RunFrames(2), (std::vector<std::string>{"move adventure", "draw adventure"}));
        EXPECT_EQ(RunFrames(), (std::vector<std::string>{"move adventure", "draw adventure"}));
    }
    EXPECT_EQ(opened, (std::vector<bool>{true, false, false}));
}

}  // namespace
