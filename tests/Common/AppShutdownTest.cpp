/*
 * Closes the main window while chosen file writes are made to fail, and checks what the shutdown
 * asks, writes and logs. Each case sets up write faults and a list of answers; the message box
 * hook hands those answers to the retry questions and records their text. The close message is
 * injected and pumped, so the whole shutdown runs inside the test. Afterwards the questions, the
 * files in the save folder and the order of the log records are compared with the case.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "Common/GameConstString.h"
#include "Common/SaveControl/SaveFileReplace.h"
#include "Common/UserInterface/UIFControl.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/KernelFaults.h"
#include "fixtures/LogReader.h"
#include "support/MainWindowTest.h"

namespace {

struct ShutdownCase {
    const char* name;
    int settingsFaults;  // failed writes of the settings file in a row
    int globalFaults;
    std::vector<int> answers;  // to the retry questions, in order
    std::vector<UINT> questions;  // the rows asked, in order
    bool settingsSaved;
    bool globalSaved;
};

// GoogleTest finds this by argument lookup and prints the name where it would otherwise dump the
// struct's bytes.
void PrintTo(const ShutdownCase& c, std::ostream* out)
{
    *out << c.name;
}

class AppShutdownTest : public MainWindowTest, public ::testing::WithParamInterface<ShutdownCase> {
protected:
    void SetUp() override
    {
        // The base comes first because the log is opened in its save folder.
        MainWindowTest::SetUp();
        InitLog();
        ASSERT_TRUE(OpenLog(saveFolder.Game("test.log").c_str()));
        // Answers are used up from the front. When none are left the answer is no, so an
        // unexpected question ends the retries and doesn't repeat forever.
        SetMessageBoxHook([this](const MessageBoxRequest& request) {
            boxes.push_back(request.text);
            if (answers.empty())
                return IDNO;
            const int answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        });
    }
    void TearDown() override
    {
        // A fault that was never used up would otherwise strike a later write to the same path.
        KernelClearFaults();
        // The test body ends the log itself before reading it; this call covers a test that
        // stopped earlier.
        EndLog();
        MainWindowTest::TearDown();
    }

    // Every write of the file's temporary copy fails after a few bytes, `count` times in a row.
    void FailWrites(const char* fileName, int count) const
    {
        // The faults are tied to the temporary name, since that is the file the data is first
        // written to. Each call adds one failure, so the write after the last fault succeeds.
        const std::string temporary = saveFolder.Game(fileName) + SAVE_TEMPORARY_SUFFIX;
        for (int n = 0; n < count; ++n)
            KernelFailWritesAfter(temporary.c_str(), 8, ERROR_DISK_FULL);
    }

    // The number of the first record that holds the text, or the record count.
    static size_t FirstRecord(const std::vector<LogRecord>& records, const std::string& text)
    {
        for (size_t i = 0; i < records.size(); ++i)
            if (records[i].text.find(text) != std::string::npos)
                return i;
        // An index past the end means not found, which the caller rules out with ASSERT_LT before
        // using it.
        return records.size();
    }

    std::vector<int> answers;
};

TEST_P(AppShutdownTest, FailedWritesAreRetriedWhileTheAnswerIsYes)
{
    const ShutdownCase& c = GetParam();
    const char* const settings = GetGameConstString(GCS_SETTINGS_FILE);
    const char* const global = GetGameConstString(GCS_GLOBAL_SAVE_FILE);
    FailWrites(settings, c.settingsFaults);
    FailWrites(global, c.globalFaults);
    // The hook reads this member when a box appears, so it may be filled after SetUp but must be
    // filled before the close is pumped.
    answers = c.answers;
    ASSERT_TRUE(g_UIControl.InitRoot());

    InjectClose(g_MainWindow);
    PumpMessages();
    EXPECT_FALSE(IsWindow(g_MainWindow));
    EXPECT_EQ(g_UIControl.RootItem(), nullptr);
    MSG quit{};
    // PM_NOREMOVE only looks at the quit message and leaves it in the queue.
    EXPECT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));

    std::vector<std::string> asked;
    for (const UINT row : c.questions)
        asked.push_back(GetGameConstString(row));
    // Compares number, order and wording at once. Settings come before the global save, and the
    // second file is tried even after the first was given up.
    EXPECT_EQ(boxes, asked);
    EXPECT_EQ(std::filesystem::exists(saveFolder.Host(settings)), c.settingsSaved);
    EXPECT_EQ(std::filesystem::exists(saveFolder.Host(global)), c.globalSaved);
    // A failed write leaves no temporary copy behind.
    EXPECT_FALSE(std::filesystem::exists(saveFolder.Host(std::string(settings) + SAVE_TEMPORARY_SUFFIX)));
    EXPECT_FALSE(std::filesystem::exists(saveFolder.Host(std::string(global) + SAVE_TEMPORARY_SUFFIX)));

    // The worker is stopped before the first write, whose failure is reported after it.
    EndLog();
    const std::vector<LogRecord> records = ReadLogFile(saveFolder.Host("test.log")).records;
    const size_t stopped = FirstRecord(records, "worker thread stopped.");
    ASSERT_LT(stopped, records.size());
    // ERROR_DISK_FULL is 112, or 0x70, and as an HRESULT it reads 0x80070070. That text marks the
    // records of the injected failures.
    size_t failures = 0;
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].text.find("hr=0x80070070") != std::string::npos) {
            EXPECT_GT(i, stopped);
            ++failures;
        }
    // A lower bound, because one failed write may leave more than one record.
    EXPECT_GE(failures, static_cast<size_t>(c.settingsFaults + c.globalFaults));
}

// The faults and the questions match in number in each row, since a failed write leads to one
// question. Yes leads to another try and no leaves the file unwritten: two global faults answered
// yes, then no, end without the file. The names become part of the test names, so they must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Writes, AppShutdownTest,
    ::testing::Values(ShutdownCase{"BothWritten", 0, 0, {}, {}, true, true},
                      ShutdownCase{"SettingsRetriedTwice",
                                   2,
                                   0,
                                   {IDYES, IDYES},
                                   {GCS_SETTINGS_WRITE_RETRY, GCS_SETTINGS_WRITE_RETRY},
                                   true,
                                   true},
                      ShutdownCase{"SettingsGivenUpGlobalRetried",
                                   1,
                                   1,
                                   {IDNO, IDYES},
                                   {GCS_SETTINGS_WRITE_RETRY, GCS_GLOBAL_SAVE_WRITE_RETRY},
                                   false,
                                   true},
                      ShutdownCase{"GlobalGivenUpAfterARetry",
                                   0,
                                   2,
                                   {IDYES, IDNO},
                                   {GCS_GLOBAL_SAVE_WRITE_RETRY, GCS_GLOBAL_SAVE_WRITE_RETRY},
                                   true,
                                   false}),
    [](const ::testing::TestParamInfo<ShutdownCase>& info) { return std::string(info.param.name); });

}  // namespace
