/*
 * Checks the text helpers that count characters, work out the automatic page wait and put names in
 * place of placeholders. ReplacePlaceholders is tested with fixed names and small buffers,
 * ExpandNamePlaceholders with the player names held in the global save, which has to be
 * initialised first. The expected lengths rest on two bytes for each Japanese character.
 */
#include "Common/TextControl/Utility_Text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Common/SaveControl/GlobalSave.h"
#include "Common/SaveControl/SystemInf.h"
#include "support/ReportRecorder.h"

namespace {

constexpr char kFamily[] = "●●●";
constexpr char kGiven[] = "■■■";

TEST(CountMbcsChars, CountsCharactersStartedWithinTheBytes)
{
    // A character counts once its first byte lies within n: with 5 bytes the third one, starting
    // at offset 4, is included, with 4 it is not. A zero byte ends the count early; null and
    // negative n give 0.
    const struct {
        const char* text;
        int n;
        int count;
    } cases[] = {
        {kFamily, 6, 3}, {kFamily, 5, 3}, {kFamily, 4, 2}, {"ab\0cd", 5, 2}, {"a●b", 4, 3}, {"abc", 0, 0},
        {"abc", -1, 0},  {nullptr, 3, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CountMbcsChars(c.text, c.n), c.count) << (c.text ? c.text : "null") << " " << c.n;
}

TEST(CalcAutoPageWait, CharactersTimesTheirWaitPlusTheBase)
{
    g_SystemInf.SetPageWaitPerChar(50);
    g_SystemInf.SetPageWait(1000);
    // 20 * 50 + 1000 = 2000.
    EXPECT_EQ(CalcAutoPageWait(20), 2000u);
    EXPECT_EQ(CalcAutoPageWait(0), 1000u);
}

std::string Replaced(const std::string& text, size_t size, const char* family, const char* given)
{
    const STextReplacePair pairs[] = {{kFamily, family}, {kGiven, given}};
    // The filler shows whether anything was written: with size 1 the output stays untouched, and
    // all 1 + 8 = 9 marks come back.
    std::string output(size + 8, '#');
    ReplacePlaceholders(output.data(), size, text.c_str(), pairs, 2);
    return output.substr(0, output.find('\0'));
}

TEST(ReplacePlaceholders, ReplacesInTextOrderAndCutsOnCharacterBoundaries)
{
    const std::string family = kFamily;
    const std::string given = kGiven;
    // The size includes the terminator, and no character is split. With 5 bytes, "ab" leaves room
    // for one two-byte character; "abc" leaves a single byte, which stays unused.
    const struct {
        std::string text;
        size_t size;
        std::string expected;
    } cases[] = {
        {family + "の" + given, 64, "星野の太郎"},
        {given + "と" + family, 64, "太郎と星野"},
        {"plain text", 64, "plain text"},
        {"", 64, ""},
        // A placeholder byte pair across a character boundary does not match.
        {"\x81" + family, 64, "\x81" + family},
        {family + "abc", 6, "星野a"},
        {"ab" + family, 5, "ab星"},
        {"abc" + family, 5, "abc"},
        {"星野", 4, "星"},
        {"x", 1, std::string(9, '#')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Replaced(c.text, c.size, "星野", "太郎"), c.expected) << c.text << " " << c.size;
}

TEST(ExpandNamePlaceholders, PutsInTheStoredNamesAndKeeps1024Bytes)
{
    InitGlobalSave();
    char family[PLAYER_NAME_SIZE] = {};
    char given[PLAYER_NAME_SIZE] = {};
    GetPlayerFamilyName(family, false);
    GetPlayerGivenName(given, false);

    char output[TEXT_EXPANDED_LINE_SIZE];
    const std::string line = std::string(kFamily) + "x" + kGiven;
    ExpandNamePlaceholders(output, line.c_str(), static_cast<int>(line.size()));
    EXPECT_EQ(std::string(output), std::string(family) + "x" + given);

    std::string wide;
    while (wide.size() < 2000)
        wide += "星";
    ExpandNamePlaceholders(output, wide.c_str(), static_cast<int>(wide.size()));
    // 1024 bytes are 512 whole characters, so the cut falls on a boundary.
    EXPECT_EQ(std::string(output), wide.substr(0, 1024));

    ExpandNamePlaceholders(output, line.c_str(), 0);
    EXPECT_STREQ(output, "");

    const ReportRecorder reports;
    // Refused calls must leave the output as it was, whereas the length 0 above empties it.
    std::strcpy(output, "kept");
    ExpandNamePlaceholders(output, nullptr, 3);
    ExpandNamePlaceholders(output, line.c_str(), -1);
    ExpandNamePlaceholders(nullptr, line.c_str(), 3);
    EXPECT_STREQ(output, "kept");
    EXPECT_EQ(reports.Count("error"), 3u);
}

}  // namespace
