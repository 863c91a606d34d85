/*
 * Checks the functions that prepare the system settings and the global save when the file is
 * missing, intact or damaged. kKinds lets each test put both functions through the same steps. The
 * recorder answers the message boxes and keeps them, so a test can tell whether the user was asked
 * and what.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/SaveControl/GlobalSave.h"
#include "Common/SaveControl/KeyAssignInfo.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SaveFilePrompt.h"
#include "Lib/app/GameResult.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempFolder.h"

namespace {

struct Kind {
    const char* file;
    HRESULT (*prepare)(LPCSTR, bool*);
    const char* question;
};

const Kind kKinds[] = {
    {"HoshizueTrialSys.bin", PrepareSystemSettings, "システム設定が壊れています。"},
    {"HoshizueTrial000.bin", PrepareGlobalSave, "グローバルセーブが壊れています。"},
};

class SaveFilePromptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The variables must be created before one can be defined, and both steps come before a
        // global save is prepared.
        ASSERT_EQ(CreateGlobalVariables(20), S_OK);
        ASSERT_EQ(DefineGlobalVariable("clear", 3), S_OK);
    }
    TempFolder save;
};

TEST_F(SaveFilePromptTest, MissingFileIsMadeWithoutAQuestionAndAnIntactOneIsRead)
{
    for (const Kind& kind : kKinds) {
        MessageBoxRecorder boxes;
        // Starts as false, and is true when the second call begins, so both results must have been
        // written by the function.
        bool created = false;
        ASSERT_EQ(kind.prepare(save.Game("").c_str(), &created), S_OK) << kind.file;
        EXPECT_TRUE(created);
        EXPECT_FALSE(save.ReadBytes(kind.file).empty()) << kind.file;

        // This call finds the file made by the first one and reads it without asking.
        ASSERT_EQ(kind.prepare(save.Game("").c_str(), &created), S_OK) << kind.file;
        EXPECT_FALSE(created);
        EXPECT_TRUE(boxes.boxes.empty());
    }
}

TEST_F(SaveFilePromptTest, DamagedFileAsksAndNoEndsWhileYesMakesItAnew)
{
    for (const Kind& kind : kKinds) {
        // Seven bytes are too few for a whole file of either kind.
        const std::vector<BYTE> damaged = {'V', 'E', 'L', 'K', 1, 2, 3};
        save.WriteBytes(kind.file, damaged);
        MessageBoxRecorder boxes;
        // The answers are used in order: the first call is told No and the second Yes.
        boxes.answers = {IDNO, IDYES};
        // Starts as true to show that a cancelled call clears it too.
        bool created = true;
        EXPECT_EQ(kind.prepare(save.Game("").c_str(), &created), E_USER_CANCELLED) << kind.file;
        EXPECT_FALSE(created);
        EXPECT_EQ(save.ReadBytes(kind.file), damaged);
        // Asserted before the first box is read below.
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_TRUE(boxes.Shown(kind.question));
        // The mask leaves only the buttons and the icon to compare, so other flags may be set.
        EXPECT_EQ(boxes.boxes[0].type & (MB_TYPEMASK | MB_ICONMASK), MB_YESNO | MB_ICONINFORMATION);

        EXPECT_EQ(kind.prepare(save.Game("").c_str(), &created), S_OK) << kind.file;
        EXPECT_TRUE(created);
        EXPECT_NE(save.ReadBytes(kind.file), damaged);
    }
}

}  // namespace
