/*
 * Checks how the program records and shows its exit error, how an HRESULT becomes an error kind,
 * and what the constant string table returns. The fixture diverts message boxes and report lines
 * into lists in memory, so a test records an error, calls ShowExitError and reads what the user
 * would have seen. The error record and the line list are global, so SetUp empties both before a
 * test body runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/GameConstString.h"
#include "Common/Initial.h"
#include "Lib/app/GameResult.h"
#include "Platform/Window/MessageBox.h"

namespace {

std::vector<std::string> g_sinkLines;

// It gets no context argument, so it can reach the collected lines only through the global list.
void CollectingSink(UINT, const char* text)
{
    g_sinkLines.emplace_back(text);
}

class ExitErrorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLog();
        SetMessageBoxHook([this](const MessageBoxRequest& request) {
            boxes.push_back(request);
            return IDOK;
        });
        // The hook is already in place, so an error left by an earlier test lands in boxes, not on
        // the screen, and is cleared next. The sink comes last, which keeps set-up output out of
        // the lines that tests count.
        ShowExitError(nullptr);  // start from an empty record
        boxes.clear();
        g_sinkLines.clear();
        SetReportSink(CollectingSink);
    }
    void TearDown() override
    {
        SetReportSink(nullptr);
        SetMessageBoxHook(nullptr);
        EndLog();
    }
    std::vector<MessageBoxRequest> boxes;
};

TEST(HResultToExitErrorKind, Table)
{
    // Success codes, S_FALSE (1) included, give kind 0, and failures without a row of their own
    // fall back to 1. The codes are kept unsigned because values from 0x80000000 up would be a
    // narrowing error in a braced HRESULT.
    const struct {
        uint32_t hr;
        UINT kind;
    } cases[] = {
        {0x00000000, 0},  {0x00000001, 0},  {0x80040205, 4},  {0x80040206, 9},  {0x80040207, 10},
        {0x80040208, 6},  {0x80040209, 7},  {0x80070002, 3},  {0x80070003, 3},  {0x80070026, 3},
        {0x8007049C, 3},  {0x80070005, 6},  {0x80070020, 9},  {0x8876017C, 14}, {0x8876086A, 13},
        {0x80004005, 1},  {0x80040202, 1},  {0xFFFFFFFF, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HResultToExitErrorKind(static_cast<HRESULT>(c.hr)), c.kind) << std::hex << c.hr;
}

TEST_F(ExitErrorTest, FirstErrorWinsAndBothAreLogged)
{
    // The return value is the kind that was already on record: 0 for the first call, then the
    // sharing violation's kind for the second, which is logged but not stored.
    EXPECT_EQ(SetExitErrorHr(SRC_LOC, E_SHARING_VIOLATION), 0);
    EXPECT_EQ(SetExitErrorHr(SRC_LOC, E_FAIL), static_cast<int>(EXIT_ERROR_IN_USE_READ));
    int entries = 0;
    for (const std::string& line : g_sinkLines)
        entries += line.find("ExitErrorReprot entry : error=") != std::string::npos;
    EXPECT_EQ(entries, 2);

    ShowExitError(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("[ hr80070020 ]"), std::string::npos);
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONERROR);
    EXPECT_NE(boxes[0].type & MB_SETFOREGROUND, 0u);
    EXPECT_EQ(boxes[0].caption, GetGameConstString(GCS_GAME_TITLE));

    // Showing the error empties the record, so a second call adds no box.
    ShowExitError(nullptr);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(ExitErrorTest, KindWithoutCodeShowsEmptyPrefixAndZeros)
{
    // The result tells whether an error was already recorded. The later general error therefore
    // returns true and leaves the Direct3D text in place.
    EXPECT_FALSE(SetExitError(SRC_LOC, EXIT_ERROR_D3D_INIT, EXIT_ERROR_TYPE_NONE, 0));
    EXPECT_TRUE(SetExitError(SRC_LOC, EXIT_ERROR_GENERAL, EXIT_ERROR_TYPE_NONE, 0));
    ShowExitError(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Direct3D を初期化できませんでした。 [ 00000000 ]\n\nアプリケーションを終了します。");
}

TEST_F(ExitErrorTest, BoxTextIsShiftJis)
{
    SetExitError(SRC_LOC, EXIT_ERROR_GENERAL, EXIT_ERROR_TYPE_GR, 0x2A);
    ShowExitError(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    // "エラーが発生しました。 [ gr0000002a ]\n\nアプリ..."
    const std::string expectedHead =
        "\x83\x47\x83\x89\x81\x5B\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42 [ gr0000002a ]\n\n"
        "\x83\x41\x83\x76\x83\x8A";
    EXPECT_EQ(boxes[0].text.substr(0, expectedHead.size()), expectedHead);
}

TEST_F(ExitErrorTest, SaveFileReadFailureIsSaveDamage)
{
    // Both setters get the same code, and only the wording differs. The ShowExitError between them
    // is needed, or the first error would still hold the record.
    SetExitErrorHrSave(SRC_LOC, E_FILE_NOT_FOUND);
    ShowExitError(nullptr);
    SetExitErrorHr(SRC_LOC, E_FILE_NOT_FOUND);
    ShowExitError(nullptr);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text.rfind("セーブデータが破損している可能性があります。 [ hr80070002 ]", 0), 0u);
    EXPECT_EQ(boxes[1].text.rfind("インストールしたデータが破損している可能性があります。", 0), 0u);
}

TEST_F(ExitErrorTest, MessageBoxFormatCutsAt2047)
{
    const std::string longText(3000, 'x');
    EXPECT_EQ(MessageBoxFormat(nullptr, MB_OK, "caption", "%s", longText.c_str()), IDOK);
    ASSERT_EQ(boxes.size(), 1u);
    // 2047 characters and the terminator make 2048. The cut is not silent: 0x8007007a, the
    // insufficient buffer error, must appear in the report lines.
    EXPECT_EQ(boxes[0].text, std::string(2047, 'x'));
    EXPECT_EQ(boxes[0].caption, "caption");
    bool truncationReported = false;
    for (const std::string& line : g_sinkLines)
        truncationReported |= line.find("hr=0x8007007a") != std::string::npos;
    EXPECT_TRUE(truncationReported);
}

TEST(GameConstString, RowsAreShiftJisConstants)
{
    EXPECT_STREQ(GetGameConstString(GCS_GAME_TITLE),
                 "\x82\xD9\x82\xB5\x82\xCC\x82\xC2\x82\xA6\x81\x69\x91\xCC\x8C\xB1\x94\xC5\x81\x6A");
    EXPECT_STREQ(GetGameConstString(GCS_INSTANCE_KEY),
                 "VelkCorp|HoshizueTrial|{3A7C0E21-6B4D-4F18-9E25-7D0B1C94A6F3}");
    EXPECT_STREQ(GetGameConstString(GCS_SLOT_SAVE_FILE), "HoshizueTrial%03u.bin");
    EXPECT_STREQ(GetGameConstString(3), "");
    EXPECT_STREQ(GetGameConstString(1000), "");
    EXPECT_EQ(std::string(GetGameConstString(GCS_SETTINGS_FILE)).rfind(kProgramName, 0), 0u);
}

}  // namespace
