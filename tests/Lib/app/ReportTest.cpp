/*
 * Tests the reporting functions, which format a message, pass it to a sink callback and append it
 * as a record with a CRC to a binary log file. The fixture opens a log in a temporary folder and
 * points both sinks at one recorder, so a test can compare what the sink received with what the
 * file holds. ReadLogFile parses the file again from the host side. The later tests cover the size
 * limit, a failed write and several threads, where the log must keep whole records only.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Lib/app/LogFormat.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/KernelFaults.h"
#include "fixtures/LogReader.h"
#include "support/TempFolder.h"

namespace {

// Guards g_sunk, since a sink runs on the thread that reports. Tests that report from their own
// thread alone read the vector without it.
std::mutex g_sinkMutex;
std::vector<std::pair<UINT, std::string>> g_sunk;

void RecordingSink(UINT level, const char* text)
{
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    g_sunk.emplace_back(level, text);
}

class ReportTest : public ::testing::Test {
protected:
    // The vector is global and still holds the previous test's entries, so it is cleared before
    // the sinks are set.
    void SetUp() override
    {
        InitLog();
        g_sunk.clear();
        SetReportSink(RecordingSink);
        SetPlainReportSink(RecordingSink);
        ASSERT_TRUE(OpenLog(LogGamePath().c_str()));
    }
    // The sinks go first, so nothing is recorded once a test is over. Injected faults are cleared
    // before EndLog, so they cannot disturb the closing of the file or the next test.
    void TearDown() override
    {
        SetReportSink(nullptr);
        SetPlainReportSink(nullptr);
        KernelClearFaults();
        EndLog();
    }
    // The same file under two names: the game path is for the log and the kernel layer, and the
    // host path is for std::filesystem and the reader.
    std::string LogGamePath() const { return folder.Game("HoshizueTrial.log"); }
    LogContents Log() const { return ReadLogFile(folder.Host("HoshizueTrial.log")); }

    TempFolder folder;
};

TEST_F(ReportTest, HeaderAndOneRecordPerReport)
{
    EXPECT_EQ(ReportMessage(SourceLocation{"Lib/app/Sample.cpp", 42}, REPORT_WARNING, "value=%d name=%s", -7, "x"),
              -1);
    const LogContents log = Log();
    ASSERT_TRUE(log.headerValid);
    EXPECT_GE(log.opened.wYear, 2000);
    ASSERT_EQ(log.records.size(), 1u);
    const LogRecord& record = log.records[0];
    // The level sits in the upper 16 bits of the stored word.
    EXPECT_EQ(record.levelWord, REPORT_WARNING << 16);
    EXPECT_EQ(record.file, "Lib/app/Sample.cpp");
    EXPECT_EQ(record.line, 42u);
    EXPECT_EQ(record.threadId, GetCurrentThreadId());
    EXPECT_EQ(record.text, "value=-7 name=x");
    EXPECT_TRUE(log.allCrcValid);
    EXPECT_FALSE(log.trailingGarbage);

    ASSERT_EQ(g_sunk.size(), 1u);
    char expected[256];
    std::snprintf(expected, sizeof expected, "Lib/app/Sample.cpp(42) : [0x%x] : value=-7 name=x\n",
                  GetCurrentThreadId());
    // The sink gets one finished line with place, thread and newline, while the record keeps these
    // as separate fields beside the bare text.
    EXPECT_EQ(g_sunk[0].second, expected);
}

// A caller reports a failed call and then answers its last error.
TEST_F(ReportTest, AReportKeepsTheLastError)
{
    // Writing the log makes system calls of its own that can change the last error, so it is set
    // to a known value first and must survive both kinds of report.
    SetLastError(ERROR_DISK_FULL);
    ReportMessage(SRC_LOC, REPORT_ERROR, "error");
    ReportErrorHResult(SRC_LOC, E_FAIL);
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    // Both records reached the file, so the last error was kept across real writes.
    EXPECT_EQ(Log().records.size(), 2u);
}

TEST_F(ReportTest, TextsAreStoredScrambled)
{
    ReportMessage(SRC_LOC, REPORT_ERROR, "plain words");
    std::ifstream in(folder.Host("HoshizueTrial.log"), std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(raw.find("plain words"), std::string::npos);
    // The scramble is an XOR with one constant, so length and order stay the same and the result
    // can be searched for as one run of bytes.
    std::string scrambled = "plain words";
    for (char& c : scrambled)
        c = static_cast<char>(c ^ LogFormat::kTextScramble);
    EXPECT_NE(raw.find(scrambled), std::string::npos);
}

TEST_F(ReportTest, NoticeReachesSinkOnly)
{
    ReportMessage(SRC_LOC, REPORT_NOTICE, "cancel");
    // A notice is passed on to the sink but leaves no record, even though the log is open.
    EXPECT_TRUE(Log().records.empty());
    ASSERT_EQ(g_sunk.size(), 1u);
    EXPECT_EQ(g_sunk[0].first, REPORT_NOTICE);
}

TEST_F(ReportTest, LongTextIsCutTo1024AndPercentStaysLiteral)
{
    const std::string longText(1500, 'a');
    ReportMessage(SRC_LOC, REPORT_ERROR, "%s", longText.c_str());
    // The argument contains %d itself. It must come out unchanged, which fails if the finished
    // text is used as a format again.
    ReportMessage(SRC_LOC, REPORT_ERROR, "file=%s", "100%d.txt");
    const LogContents log = Log();
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[0].text, std::string(1024, 'a'));
    EXPECT_EQ(log.records[1].text, "file=100%d.txt");
}

TEST_F(ReportTest, HResultPrefixAndErrorName)
{
    // 0x80070002 is the HRESULT form of Win32 error 2, ERROR_FILE_NOT_FOUND, which is the name
    // expected below.
    ReportHResult(static_cast<HRESULT>(0x80070002u), SourceLocation{"f.cpp", 3}, REPORT_ERROR, "open");
    ReportErrorHResult(SourceLocation{"f.cpp", 4}, static_cast<HRESULT>(0x80070002u));
    ASSERT_EQ(g_sunk.size(), 2u);
    EXPECT_NE(g_sunk[0].second.find("] : hr=0x80070002 : open\n"), std::string::npos);
    EXPECT_NE(g_sunk[1].second.find("error : hr=0x80070002 [ERROR_FILE_NOT_FOUND]"), std::string::npos);
}

TEST_F(ReportTest, PlainReportGoesToLogAndPlainSink)
{
    ReportPlain(SourceLocation{"def.cpp", 9}, "line %u : bad token", 12u);
    // Both sinks share one recorder, so a single entry shows that a plain report does not also go
    // to the normal sink. Its line has no place or thread in front, and the newline is added for
    // the sink but not for the record.
    ASSERT_EQ(g_sunk.size(), 1u);
    EXPECT_EQ(g_sunk[0].first, 0u);
    EXPECT_EQ(g_sunk[0].second, "line 12 : bad token\n");
    const LogContents log = Log();
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].text, "line 12 : bad token");
    EXPECT_EQ(log.records[0].levelWord, 0u);
}

TEST_F(ReportTest, SizeLimitStopsAppending)
{
    const auto host = folder.Host("HoshizueTrial.log");
    // The limit is compared with the size before the append. One byte below it a whole record is
    // still written and the file grows past the limit; at the limit the next record is dropped.
    std::filesystem::resize_file(host, LogFormat::kFileSizeLimit - 1);
    WriteLogRecord("f", 1, REPORT_INFO, "last");
    const auto afterOne = std::filesystem::file_size(host);
    EXPECT_GT(afterOne, LogFormat::kFileSizeLimit - 1);

    std::filesystem::resize_file(host, LogFormat::kFileSizeLimit);
    WriteLogRecord("f", 1, REPORT_INFO, "dropped");
    EXPECT_EQ(std::filesystem::file_size(host), LogFormat::kFileSizeLimit);
}

TEST_F(ReportTest, FailedAppendLeavesLogWhole)
{
    ReportMessage(SRC_LOC, REPORT_INFO, "first");
    const auto before = std::filesystem::file_size(folder.Host("HoshizueTrial.log"));
    // The fault hits the second record. What was written of it has to be taken back, because a
    // remainder would lie in front of the third record and break the reading of the file.
    KernelFailWritesAfter(LogGamePath().c_str(), 10, ERROR_DISK_FULL);
    ReportMessage(SRC_LOC, REPORT_INFO, "lost");
    KernelClearFaults();
    EXPECT_EQ(std::filesystem::file_size(folder.Host("HoshizueTrial.log")), before);
    ReportMessage(SRC_LOC, REPORT_INFO, "third");
    const LogContents log = Log();
    ASSERT_EQ(log.records.size(), 2u);
    // The lost record leaves no gap: the third report directly follows the first.
    EXPECT_EQ(log.records[1].text, "third");
    EXPECT_TRUE(log.allCrcValid);
}

TEST_F(ReportTest, ManyThreadsAppendWholeBlocks)
{
    constexpr int kThreads = 8;
    constexpr int kReports = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kReports; ++i)
                ReportMessage(SRC_LOC, REPORT_INFO, "thread %d report %d", t, i);
        });
    for (auto& thread : threads)
        thread.join();
    const LogContents log = Log();
    // 8 threads with 40 reports each make 320 records. A lost append would lower the count, and
    // two mixed ones would break a CRC or leave garbage at the end.
    EXPECT_EQ(log.records.size(), static_cast<size_t>(kThreads * kReports));
    EXPECT_TRUE(log.allCrcValid);
    EXPECT_FALSE(log.trailingGarbage);
}

TEST_F(ReportTest, ReportsOfAnotherThreadDuringTheLogsEndStopAtTheClosedFile)
{
    // Takes the lock because the other thread is adding entries during the count.
    auto sunk = [] {
        std::lock_guard<std::mutex> lock(g_sinkMutex);
        return g_sunk.size();
    };
    std::atomic<bool> stop{false};
    std::thread reporter([&] {
        while (!stop)
            ReportMessage(SRC_LOC, REPORT_INFO, "still running");
    });
    // Waits for 20 reports, so EndLog meets a thread that is in the middle of reporting and not
    // one that has yet to start.
    while (sunk() < 20)
        std::this_thread::yield();
    EndLog();
    // Counted after EndLog has returned. From here on the file may not grow.
    const size_t kept = Log().records.size();
    const size_t ended = sunk();
    // The sink still receives reports after the end. Waiting for 20 more makes sure that some were
    // sent while the file was closed.
    while (sunk() < ended + 20)
        std::this_thread::yield();
    stop = true;
    // The thread must be finished before TearDown takes the sinks away and the folder is removed.
    reporter.join();
    const LogContents log = Log();
    EXPECT_EQ(log.records.size(), kept);
    EXPECT_TRUE(log.allCrcValid);
    EXPECT_FALSE(log.trailingGarbage);
}

// Does not use the fixture, because that opens a log. Here only InitLog has run, so a report has
// no file to go to and must not create one.
TEST(ReportWithoutLog, ReportBeforeOpenWritesNoFile)
{
    TempFolder folder;
    InitLog();
    ReportMessage(SRC_LOC, REPORT_ERROR, "nowhere");
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    EndLog();
}

TEST(EscapePercent, DoublesPercentByCharacters)
{
    // The text grows in place by one byte for each of its four percent signs, so the buffer needs
    // spare room. A pair that is already doubled becomes four.
    char text[64] = "100% 表% done%%";
    EscapePercent(text);
    EXPECT_STREQ(text, "100%% 表%% done%%%%");
}

}  // namespace
