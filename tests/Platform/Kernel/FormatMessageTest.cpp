/*
 * Checks the texts FormatMessageA gives for system error codes, their returned length, and its
 * failures. SystemText does the lookup for the tests that compare wording; the buffer test calls
 * the function directly.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/Win32Error.h"

namespace {

constexpr DWORD kSystem = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;

// The returned length must leave out the terminator. The buffer starts with a nine-letter word, so
// a call that returns 0 and writes nothing fails the length check.
std::string SystemText(DWORD code)
{
    char text[1024] = "unchanged";
    const DWORD length = FormatMessageA(kSystem, nullptr, code, 0, text, sizeof text, nullptr);
    EXPECT_EQ(length, std::string(text).size());
    return text;
}

TEST(FormatMessageTest, SystemTextsEndInALineBreak)
{
    EXPECT_EQ(SystemText(ERROR_FILE_NOT_FOUND), "The system cannot find the file specified.\r\n");
    EXPECT_EQ(SystemText(ERROR_ACCESS_DENIED), "Access is denied.\r\n");
    EXPECT_EQ(SystemText(0x80070002u), SystemText(ERROR_FILE_NOT_FOUND)) << "the code folded into an HRESULT";
    EXPECT_EQ(SystemText(0x1234), "Unknown error (0x1234).\r\n");
}

TEST(FormatMessageTest, EveryCodeTheFileServicesReportHasItsOwnText)
{
    for (int error = 0; error < 140; ++error) {
        const DWORD code = Win32ErrorFromErrno(error);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(SystemText(code).rfind("Unknown error", 0), std::string::npos) << "errno " << error << ", code " << code;
    }
}

TEST(FormatMessageTest, ATextThatDoesNotFitAndOtherSourcesFail)
{
    char text[8] = "";
    SetLastError(0);
    // The text has 19 characters and needs 20 bytes with its terminator; 8 are too few.
    EXPECT_EQ(FormatMessageA(kSystem, nullptr, ERROR_ACCESS_DENIED, 0, text, sizeof text, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    char room[20] = "";
    EXPECT_EQ(FormatMessageA(kSystem, nullptr, ERROR_ACCESS_DENIED, 0, room, sizeof room, nullptr), 19u)
        << "the text and its terminator fill the buffer exactly";
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_IGNORE_INSERTS, "source", 1, 0, room, sizeof room, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
