#include "Common/SaveControl/SaveMode.h"

#include <gtest/gtest.h>

#include "Lib/app/GameResult.h"
#include "support/TaskTreeTest.h"

namespace {

class SaveModeTest : public TaskTreeTest {
protected:
    void TearDown() override
    {
        SetLoadScreenAnswer({});
        SetSaveScreenAnswer({});
        TaskTreeTest::TearDown();
    }
};

TEST_F(SaveModeTest, TheLoadRequestIsRefusedWithoutAResultOrWhileARootIsPending)
{
    EXPECT_EQ(TMakeLoadInter(nullptr, nullptr, false), E_INVALIDARG);
    int result = 9;
    CTaskInfo* pending = MakeLooseTask("pending", 0, 0);
    PushRootTask(pending);
    EXPECT_EQ(TMakeLoadInter(nullptr, &result, false), E_ROOT_PENDING);
    EXPECT_EQ(result, 9);
}

TEST_F(SaveModeTest, TheStandInAnswersInItsFirstFrameAndTheTreeResumes)
{
    MakeTask("title", 1, 1);
    RunFrames();
    struct Case {
        bool installed;
        bool byMouse;
        int expected;
    };
    for (const Case c : {Case{false, true, -1}, Case{true, true, 12}, Case{true, false, -1}}) {
        bool asked = false;
        if (c.installed)
            SetLoadScreenAnswer([&asked](bool byMouse) {
                asked = true;
                return byMouse ? 12 : -1;
            });
        int result = 3;
        CTaskInfo* slot = nullptr;
        ASSERT_EQ(TMakeLoadInter(&slot, &result, c.byMouse), S_OK);
        EXPECT_EQ(result, -1);
        EXPECT_EQ(RunFrames(2), (std::vector<std::string>{"move title", "draw title"}));
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(asked, c.installed);
        EXPECT_EQ(slot, nullptr);
        EXPECT_EQ(RunFrames(), (std::vector<std::string>{"move title", "draw title"}));
    }
}

TEST_F(SaveModeTest, TheSaveStandInTellsHowItWasOpenedAndClosesInItsFirstFrame)
{
    MakeTask("adventure", 1, 1);
    RunFrames();
    std::vector<bool> opened;
    SetSaveScreenAnswer([&opened](bool byMouse) { opened.push_back(byMouse); });
    for (const bool byMouse : {true, false}) {
        CTaskInfo* slot = nullptr;
        ASSERT_EQ(TMakeSaveInter(&slot, byMouse, false), S_OK);
        EXPECT_EQ(TMakeSaveInter(nullptr, byMouse, false), E_ROOT_PENDING);
        EXPECT_EQ(RunFrames(2), (std::vector<std::string>{"move adventure", "draw adventure"}));
        EXPECT_EQ(slot, nullptr);
        EXPECT_EQ(RunFrames(), (std::vector<std::string>{"move adventure", "draw adventure"}));
    }
    EXPECT_EQ(opened, (std::vector<bool>{true, false}));
}

}  // namespace
