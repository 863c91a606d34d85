/*
 * Checks the generated key table in two ways. One test compares it byte for byte with the part of
 * the README between two marker comments. The other takes the table apart into rows, cells and
 * names, and counts the names against the default assignments it was made from.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Common/GameRes/GameRes.h"
#include "Common/SaveControl/KeyAssignInfo.h"
#include "Platform/Text/Text.h"
#include "tools/keyguide/KeyGuide.h"

namespace {

// The newline belongs to the marker, so the text after it begins with the table's header row.
constexpr char kTableStart[] = "<!-- default keys: printed by key-guide -->\n";
constexpr char kTableEnd[] = "<!-- end of default keys -->";

std::string ReadReadme()
{
    // Binary mode keeps line ends as they are stored. An unreadable file gives an empty string,
    // which then fails the search for the start marker.
    std::ifstream in(HOSHIZUE_SOURCE_DIR "/README.md", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The README's user guide carries the table as the generator prints it, so
// that a change of the default keys cannot leave the guide behind.
TEST(KeyGuideTest, TheReadmeHoldsTheGeneratedTable)
{
    const std::string readme = ReadReadme();
    const size_t start = readme.find(kTableStart);
    ASSERT_NE(start, std::string::npos) << "README.md lacks " << kTableStart;
    const size_t from = start + std::string(kTableStart).size();
    const size_t end = readme.find(kTableEnd, from);
    ASSERT_NE(end, std::string::npos) << "README.md lacks " << kTableEnd;
    EXPECT_EQ(readme.substr(from, end - from), DefaultKeyGuideTable())
        << "print the table anew with build/tools/keyguide/key-guide";
}

// The rows' cells: action, what it does, keyboard, game pad.
std::vector<std::vector<std::string>> Rows(const std::string& table)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(table);
    std::string line;
    // The header and its rule.
    std::getline(lines, line);
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::vector<std::string> cells;
        // Drops the leading "| " and the closing " |", two characters each. An empty cell still
        // counts: "| A | B |  | D |" splits into "A", "B", "" and "D".
        const std::string inner = line.substr(2, line.size() - 4);
        for (size_t at = 0;;) {
            const size_t next = inner.find(" | ", at);
            cells.push_back(inner.substr(at, next - at));
            if (next == std::string::npos)
                break;
            at = next + 3;
        }
        rows.push_back(cells);
    }
    return rows;
}

std::vector<std::string> Names(const std::string& cell)
{
    std::vector<std::string> names;
    // An empty cell gives no names rather than one empty name, which would upset the counts. "A,
    // B" is cut at 1 and goes on at 3.
    for (size_t at = 0; !cell.empty();) {
        const size_t next = cell.find(", ", at);
        names.push_back(cell.substr(at, next - at));
        if (next == std::string::npos)
            break;
        at = next + 2;
    }
    return names;
}

// Every default assignment is named once, the keyboard's and the pads' in their own columns.
TEST(KeyGuideTest, EveryDefaultAssignmentIsNamedInItsColumn)
{
    CKeyAssignInfo defaults;
    ASSERT_TRUE(SetDefaultKeyAssign(&defaults));
    size_t keyboardEntries = 0;
    for (const KeyAssignEntry& entry : defaults)
        keyboardEntries += GetKeyAssignDevice(entry.key.code) == 0;
    size_t keyboardNames = 0;
    size_t padNames = 0;
    std::vector<std::string> decide;
    for (const std::vector<std::string>& row : Rows(DefaultKeyGuideTable())) {
        // Stops here on a wrong cell count, since row[2] and row[3] are read next.
        ASSERT_EQ(row.size(), 4u);
        keyboardNames += Names(row[2]).size();
        for (const std::string& name : Names(row[3])) {
            EXPECT_EQ(name.rfind("GamePad 1 - ", 0), 0u) << name;
            ++padNames;
        }
        if (row[0] == Cp932ToUtf8(GetVirtualButtonName(INPUT_DECIDE)))
            decide = {row[2], row[3]};
    }
    EXPECT_EQ(keyboardNames, keyboardEntries);
    // An assignment left out of the table, for want of a matching action or a name, makes this sum
    // too small.
    EXPECT_EQ(keyboardNames + padNames, defaults.GetCount());
    EXPECT_EQ(decide, (std::vector<std::string>{"Enter", "GamePad 1 - Button 1"}));
}

}  // namespace
