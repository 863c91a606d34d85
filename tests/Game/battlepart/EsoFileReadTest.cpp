/*
 * Builds small ESO effect files in memory, stores them loose or inside an archive in a test data
 * folder, reads them back and checks the parsed record or the result code. The fixture holds one
 * record that successive reads of a test fill again, so a failed read has to leave it empty
 * instead of keeping older compositions. Word replacement depends on two text fields of that
 * record, which must be set before the file is opened. The functions for replacement, token
 * copying and error names are also tested directly, without a file.
 */
#include "Game/battlepart/EsoFileRead.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "fixtures/EsoWriter.h"
#include "fixtures/ZpakWriter.h"
#include "support/DataFolder.h"
#include "support/ReportRecorder.h"

namespace {

using namespace EsoCommands;

// Puts the given commands into a single group; a test that needs several groups fills the source
// composition itself.
EsoSourceComposition Composition(const std::string& name, std::vector<EsoSourceCommand> commands, float length = 2)
{
    EsoSourceComposition composition;
    composition.name = name;
    composition.length = length;
    composition.groups.push_back(std::move(commands));
    return composition;
}

// The index 99 matches no composition in these tests. A reader that resolves the reference
// overwrites it, so finding 99 afterwards means the reference was left alone.
EsoSetupSource SetupOfKind(INT kind, INT flags = 0, const std::string& reference = "")
{
    EsoSetupSource setup;
    setup.kind = kind;
    setup.flags = flags;
    setup.compositionName = reference;
    setup.compositionIndex = 99;
    return setup;
}

// The framework constructs the fixture anew for each test, so folder and record start fresh there,
// but within one test the record carries over from read to read.
class EsoFileReadTest : public ::testing::Test {
protected:
    int ReadLoose(const EsoSourceFile& file, const std::string& composition)
    {
        return ReadLooseBytes(BuildEso(file), composition);
    }
    // Replaces e.eso on every call, so damaged bytes can be fed through the same path as a
    // well-formed file. The null last argument names no particular archive.
    int ReadLooseBytes(const std::vector<BYTE>& bytes, const std::string& composition)
    {
        data.WriteBytes("e.eso", bytes);
        return OpenEsoFile(data.Game("e.eso").c_str(), &record, composition.c_str(), nullptr);
    }
    // The state a failed read must leave: no selection, and no compositions kept from a partial
    // parse or an earlier success.
    void ExpectEmpty() const
    {
        EXPECT_EQ(record.selected, -1);
        EXPECT_TRUE(record.compositions.empty());
    }

    DataFolder data;
    EsoFileData record;
};

TEST_F(EsoFileReadTest, HeaderAndSelectionFailures)
{
    const EsoSourceFile good{{Composition("a", {Marker(-1, 0)})}};
    struct Case {
        const char* what;
        EsoSourceFile file;
        const char* composition;
        int result;
    } cases[] = {
        {"wrong magic", {good.compositions, 0x004F5346}, "a", ESO_READERR_TYPENONE},
        {"header word 3 zero", {good.compositions, ESO_MAGIC, 0}, "a", ESO_READERR_READ},
        {"no such composition", good, "b", ESO_ERROR_NONE_COMP},
        {"no compositions", {{}}, "a", ESO_ERROR_NONE_COMP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadLoose(c.file, c.composition), c.result);
        ExpectEmpty();
    }
    // The same record that went through the failures above now takes a good read. The stored name
    // is the bare file name, without the folder.
    EXPECT_EQ(ReadLoose(good, "a"), ESO_READERR_NONE);
    EXPECT_STREQ(record.name, "e.eso");
    EXPECT_EQ(OpenEsoFile(data.Game("e.eso").c_str(), nullptr, "a", nullptr), ESO_ERROR_PARAM_INVALID);
    // The reader is empty as well, yet the null record decides the result, so the parameter check
    // comes before any reading.
    EsoFileReader reader(nullptr, 0);
    EXPECT_EQ(ReadEsoFile(reader, nullptr, "a"), ESO_ERROR_PARAM_INVALID);
}

TEST_F(EsoFileReadTest, FieldsOfEveryLayoutAndGroupsAreReadInFileOrder)
{
    // Nearly every field gets a value of its own, so a field read from the wrong offset shows up
    // as a mismatch below.
    EsoSetupSource setup = SetupOfKind(3, 0x14);
    setup.frameRate = 60;
    setup.width = 101;
    setup.height = 7;
    setup.alpha = 0.5f;
    setup.red = 0.25f;
    setup.green = 0.75f;
    setup.blue = 0.125f;
    setup.blendBits = 2;
    EsoSourceComposition composition;
    composition.name = "main";
    composition.length = 2.5f;
    composition.width = 640;
    composition.height = 480;
    // Three groups of 3, 2 and 7 commands are flattened into one list of 12: indices 0 to 2, 3 to
    // 4 and 5 to 11. The checks below rely on these positions.
    composition.groups = {
        {ObjectSetup(3, 0, 1, setup), Name(2, 3, 0, 0, "pic"), ScalarKeys(7, 3, 0.5f, 1, 0.25f, 0.75f)},
        {VectorKeys(5, 3, 0, 1, {1, 2, 3}, {4, 5, 6}), CurveKeys(4, 3, 0, 1, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12})},
        {Sound(22, 5, 0, 0, 1.5f, 9), Block(24, 1, 0, 0), Block(31, 1, 0, 0), Block(55, 1, 0, 0),
         Visibility(3, 0, 0, true), Marker(-1, 1), CameraShake(1, 2, 3, 4, 5)},
    };
    ASSERT_EQ(ReadLoose({{composition}}, "main"), ESO_READERR_NONE);
    const EsoComposition* selected = record.Selected();
    ASSERT_NE(selected, nullptr);
    EXPECT_FLOAT_EQ(selected->header.length, 2.5f);
    EXPECT_EQ(selected->header.width, 640);
    EXPECT_EQ(selected->header.height, 480);
    ASSERT_EQ(selected->commands.size(), 12u);
    const std::vector<EsoCommand>& c = selected->commands;
    EXPECT_EQ(c[0].objectId, 3);
    EXPECT_FLOAT_EQ(c[0].end, 1);
    EXPECT_FLOAT_EQ(EsoParamFloat(c[0], ESO_SETUP_FRAME_RATE), 60);
    EXPECT_EQ(EsoParamInt(c[0], ESO_SETUP_WIDTH), 101);
    EXPECT_EQ(EsoParamInt(c[0], ESO_SETUP_HEIGHT), 7);
    EXPECT_EQ(EsoParamInt(c[0], ESO_SETUP_KIND), 3);
    EXPECT_EQ(EsoParamInt(c[0], ESO_SETUP_BLEND_BITS), 2);
    EXPECT_FLOAT_EQ(EsoParamFloat(c[0], ESO_SETUP_ALPHA), 0.5f);
    EXPECT_FLOAT_EQ(EsoParamFloat(c[0], ESO_SETUP_RED), 0.25f);
    EXPECT_FLOAT_EQ(EsoParamFloat(c[0], ESO_SETUP_GREEN), 0.75f);
    EXPECT_FLOAT_EQ(EsoParamFloat(c[0], ESO_SETUP_BLUE), 0.125f);
    EXPECT_EQ(EsoParamInt(c[0], ESO_SETUP_FLAGS), 0x14);
    EXPECT_STREQ(EsoParamText(c[1], 0), "pic");
    EXPECT_FLOAT_EQ(c[2].start, 0.5f);
    EXPECT_FLOAT_EQ(EsoParamFloat(c[2], ESO_SCALAR_KEY_TO), 0.75f);
    // Adding 2 to a key offset reaches the third component: {1, 2, 3} gives 3 and {4, 5, 6} gives
    // 6. The curve command keeps its two handles after the same from and to vectors.
    EXPECT_FLOAT_EQ(EsoParamFloat(c[3], ESO_KEY_FROM + 2), 3);
    EXPECT_FLOAT_EQ(EsoParamFloat(c[3], ESO_VECTOR_KEY_TO + 2), 6);
    EXPECT_FLOAT_EQ(EsoParamFloat(c[4], ESO_VECTOR_KEY_TO), 4);
    EXPECT_FLOAT_EQ(EsoParamFloat(c[4], ESO_CURVE_OUT_HANDLE), 7);
    EXPECT_FLOAT_EQ(EsoParamFloat(c[4], ESO_CURVE_IN_HANDLE + 2), 12);
    EXPECT_EQ(c[5].objectId, 5);
    EXPECT_FLOAT_EQ(EsoParamFloat(c[5], 1), 1.5f);
    // The builders for visibility and marker commands take no type number, so the types 57 and 60
    // are checked here.
    EXPECT_EQ(c[9].type, 57);
    EXPECT_EQ(EsoParamInt(c[9], 1), 1);
    EXPECT_EQ(c[10].type, 60);
    EXPECT_FLOAT_EQ(EsoParamFloat(c[11], 1), 2);
    EXPECT_EQ(EsoParamInt(c[11], 4), 5);
}

// With duplicate names the last one wins. The lengths 1 and 3 tell the two apart, since their
// commands are identical.
TEST_F(EsoFileReadTest, LaterCompositionOfTheSameNameIsSelected)
{
    ASSERT_EQ(ReadLoose({{Composition("a", {Marker(-1, 0)}, 1), Composition("a", {Marker(-1, 0)}, 3)}}, "a"),
              ESO_READERR_NONE);
    EXPECT_EQ(record.selected, 1);
    EXPECT_FLOAT_EQ(record.Selected()->header.length, 3);
}

TEST_F(EsoFileReadTest, CommandsOfUnknownTypeAreReportedAndSkippedWithoutParameters)
{
    // Has to exist before the read so that it catches the reports made during parsing.
    const ReportRecorder reports;
    ASSERT_EQ(ReadLoose({{Composition("a", {Raw(0, 1, 0, 0), Marker(-1, 0), Raw(62, 1, 0, 0), Marker(-1, 1)})}}, "a"),
              ESO_READERR_NONE);
    EXPECT_EQ(reports.Count("不正な命令を読み込みました。 ESO_COMMAND_NONE"), 1u);
    EXPECT_EQ(reports.Count("不正な命令を読み込みました。UnKnown"), 1u);
    const std::vector<EsoCommand>& c = record.Selected()->commands;
    // Unknown commands stay in the list with their type. The marker after each one proves that the
    // reader skipped exactly the unknown command and remained aligned with the file.
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].type, 0);
    EXPECT_EQ(c[1].type, 60);
    EXPECT_EQ(c[2].type, 62);
    EXPECT_EQ(c[3].type, 60);
    EXPECT_FLOAT_EQ(c[3].start, 1);
}

TEST_F(EsoFileReadTest, CommandCountLimitsWhatIsStoredAndGroupsAreReadToTheirEnd)
{
    EsoSourceComposition first = Composition("a", {Marker(-1, 0), Marker(-1, 1), Marker(-1, 2)});
    // The count says 2 while the group holds 3 markers. The third must still be consumed,
    // otherwise composition "b" would be parsed from the middle of "a" and its marker would not
    // start at 5.
    first.commandCount = 2;
    ASSERT_EQ(ReadLoose({{first, Composition("b", {Marker(-1, 5)})}}, "b"), ESO_READERR_NONE);
    ASSERT_EQ(record.compositions.size(), 2u);
    EXPECT_EQ(record.compositions[0].commands.size(), 2u);
    ASSERT_EQ(record.Selected()->commands.size(), 1u);
    EXPECT_FLOAT_EQ(record.Selected()->commands[0].start, 5);
}

TEST_F(EsoFileReadTest, CompositionReferencesResolveOnlyInFilesOfSeveralCompositions)
{
    // A reference needs both the composition kind and a matching name. The second command fails on
    // the name, the third on its kind although its name matches.
    const EsoSourceCommand reference = ObjectSetup(1, 0, 1, SetupOfKind(ESO_KIND_COMPOSITION, 0, "child"));
    const EsoSourceCommand unmatched = ObjectSetup(2, 0, 1, SetupOfKind(ESO_KIND_COMPOSITION, 0, "nobody"));
    const EsoSourceCommand picture = ObjectSetup(3, 0, 1, SetupOfKind(3, 0, "child"));
    ASSERT_EQ(ReadLoose({{Composition("main", {reference, unmatched, picture}), Composition("child", {})}}, "main"),
              ESO_READERR_NONE);
    const std::vector<EsoCommand>& c = record.Selected()->commands;
    EXPECT_EQ(EsoParamInt(c[0], ESO_SETUP_COMPOSITION_INDEX), 1);
    EXPECT_EQ(EsoParamInt(c[1], ESO_SETUP_COMPOSITION_INDEX), 99);
    EXPECT_EQ(EsoParamInt(c[2], ESO_SETUP_COMPOSITION_INDEX), 99);

    // With a single composition no resolving takes place, even though the reference names the very
    // composition it stands in, so 99 survives.
    EsoSourceComposition alone = Composition("child", {reference});
    ASSERT_EQ(ReadLoose({{alone}}, "child"), ESO_READERR_NONE);
    EXPECT_EQ(EsoParamInt(record.Selected()->commands[0], ESO_SETUP_COMPOSITION_INDEX), 99);
}

TEST_F(EsoFileReadTest, MarkerCountsFollowTheFlaggedSetupRuns)
{
    // Run A opens at the first set-up flagged 0x04/0x08 and closes at the next
    // set-up; run B likewise for 0x10. A second flagged set-up opens nothing.
    const EsoSourceComposition composition = Composition(
        "a", {Marker(-1, 0), ObjectSetup(1, 0, 0, SetupOfKind(3, 0x08)), Marker(-1, 0), Marker(-1, 0),
              ObjectSetup(2, 0, 0, SetupOfKind(3, 0x10)), Marker(-1, 0), ObjectSetup(3, 0, 0, SetupOfKind(3, 0x14)),
              Marker(-1, 0), ObjectSetup(4, 0, 0, SetupOfKind(3, 0)), Marker(-1, 0)});
    ASSERT_EQ(ReadLoose({{composition}}, "a"), ESO_READERR_NONE);
    // The first marker precedes any set-up and counts nowhere. Set-up 1 opens run A, which takes
    // two markers; set-up 2 closes A and opens B, which takes one. Set-up 3 closes B and, despite
    // carrying both flags, reopens neither, so the last two markers are not counted.
    EXPECT_EQ(record.markerCountA, 2u);
    EXPECT_EQ(record.markerCountB, 1u);
}

TEST(EsoWordsTest, ReplacementTable)
{
    const std::string longName(200, 'x');
    // Search and replacement words pair up by position, so unequal counts fail with -1, as does a
    // result that does not fit; in both cases the text stays as it was. In Shift-JIS, 0x83 0x41 is
    // one character whose trail byte equals 'A', so only the following single 'A' may be replaced.
    // A full-width blank becomes a plain one even when no search word matches.
    struct Case {
        const char* what;
        std::string text;
        const char* search;
        const char* replacement;
        int result;
        std::string expected;
    } cases[] = {
        {"one word everywhere", "fire_a_fire", "fire", "ice", 0, "ice_a_ice"},
        {"no search words", "fire", "", "ice", 0, "fire"},
        {"pairs in order", "ab_cd", "ab cd", "x yy", 0, "x_yy"},
        {"two search words, one replacement", "ab_cd", "ab cd", "x", -1, "ab_cd"},
        {"full-width blank", "a　b", "zz", "q", 0, "a b"},
        {"trail byte is not a match", "\x83" "A" "A", "A", "B", 0, "\x83" "AB"},
        {"double-byte words", "\x83\x41\x83\x42", "\x83\x42 \x83\x41", "b a", 0, "ab"},
        {"result too long", longName, "x", "yy", -1, longName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The zero fill supplies the terminator, because the copy below takes the characters
        // without one.
        char text[ESO_NAME_SIZE] = {};
        std::memcpy(text, c.text.c_str(), c.text.size());
        EXPECT_EQ(ReplaceEsoWords(text, c.search, c.replacement), c.result);
        EXPECT_EQ(std::string(text), c.expected);
    }
}

TEST(EsoWordsTest, TokenCopyKeepsDoubleByteCharactersWhole)
{
    char token[4];
    const char source[] = "\x83\x20\x41 b";  // a lead byte whose trail byte is a blank
    // The result is the offset of the next token: three bytes plus the separator give 4. The token
    // and its terminator fill the four-byte buffer exactly. The blank at index 1 belongs to a
    // double-byte character and must not end the token.
    EXPECT_EQ(CopyDbcsToken(token, sizeof token, source, 5, ' '), 4);
    EXPECT_STREQ(token, "\x83\x20\x41");
    // Without a separator before the end the result is -1, but the last token is still copied.
    EXPECT_EQ(CopyDbcsToken(token, sizeof token, source + 4, 1, ' '), -1);
    EXPECT_STREQ(token, "b");
}

TEST_F(EsoFileReadTest, ArchiveContentIsRewrittenButALooseFileWinsUnrewritten)
{
    const EsoSourceFile archived{{Composition("a", {Name(2, 1, 0, 0, "fire_01"), Name(25, 1, 0, 0, "se_fire")})}};
    BuildZpak({{"fx.eso", BuildEso(archived)}}).main.Write(data.Host("Info010.zpak"));
    std::strcpy(record.searchWords, "fire");
    std::strcpy(record.replacementWords, "ice");
    // The archive entry is called fx.eso without a folder, so the lookup in the archive goes by
    // the bare name.
    const std::string path = data.Game("HD/fx.eso");
    ASSERT_EQ(OpenEsoFile(path.c_str(), &record, "a", nullptr), ESO_READERR_NONE);
    EXPECT_STREQ(record.name, "fx.eso");
    EXPECT_STREQ(EsoParamText(record.Selected()->commands[0], 0), "ice_01");
    EXPECT_STREQ(EsoParamText(record.Selected()->commands[1], 0), "se_ice");
    // No such archive exists here. The failure also clears what the previous successful read had
    // stored.
    EXPECT_EQ(OpenEsoFile(path.c_str(), &record, "a", "other.zpak"), ESO_READERR_READ);
    ExpectEmpty();

    const EsoSourceFile loose{{Composition("a", {Name(2, 1, 0, 0, "fire_02")})}};
    data.WriteFile("HD/fx.eso", std::string());
    data.WriteBytes("HD/fx.eso", BuildEso(loose));
    // Set again so that the unchanged name below comes from the loose file being exempt, not from
    // a lack of search words. The loose read leaves the search words empty.
    std::strcpy(record.searchWords, "fire");
    std::strcpy(record.replacementWords, "ice");
    ASSERT_EQ(OpenEsoFile(path.c_str(), &record, "a", nullptr), ESO_READERR_NONE);
    EXPECT_STREQ(EsoParamText(record.Selected()->commands[0], 0), "fire_02");
    EXPECT_STREQ(record.searchWords, "");
}

TEST_F(EsoFileReadTest, ArchiveSliceEndsAtItsContent)
{
    // Truncated content followed by another content: the reader stops at the slice end.
    std::vector<BYTE> bytes = BuildEso({{Composition("a", {Marker(-1, 0), Marker(-1, 1)})}});
    bytes.resize(bytes.size() - 2);
    // If the reader ran past the slice, the 64 bytes of the neighbour would stand in for the two
    // missing ones and hide the truncation.
    BuildZpak({{"fx.eso", bytes}, {"next.bin", std::vector<BYTE>(64, 0x3C)}}).main.Write(data.Host("Info010.zpak"));
    EXPECT_EQ(OpenEsoFile(data.Game("fx.eso").c_str(), &record, "a", nullptr), ESO_ERROR_SIZENOMATCH);
    ExpectEmpty();
}

TEST(EsoErrorNameTest, Names)
{
    EXPECT_STREQ(GetEsoErrorName(0), "ESO_READERR_NONE");
    EXPECT_STREQ(GetEsoErrorName(-3), "ESO_READERR_TYPENONE");
    EXPECT_STREQ(GetEsoErrorName(-9), "ESO_ERROR_FILE_BREAK");
    EXPECT_STREQ(GetEsoErrorName(-10), "ESO_ERROR_NONE_COMP");
    // A code outside the table yields a printable text, so callers can put the result straight
    // into a message.
    EXPECT_STREQ(GetEsoErrorName(5), "UNKNOWN");
}

TEST_F(EsoFileReadTest, DamagedFilesEndWithAResultCode)
{
    // The flags and the reference to "b" lead damaged files through marker counting and reference
    // resolving too, not just through the parser.
    EsoSetupSource setup = SetupOfKind(ESO_KIND_COMPOSITION, 0x1C, "b");
    const EsoSourceFile source{{Composition("a", {ObjectSetup(1, 0, 1, setup), Name(2, 1, 0, 0, "pic"), Marker(-1, 0),
                                                  VectorKeys(3, 1, 0, 1, {1, 2, 3}, {4, 5, 6})}),
                                Composition("b", {CameraShake(0, 1, 2, 3, 4)})}};
    const std::vector<BYTE> intact = BuildEso(source);
    std::strcpy(record.searchWords, "p i");
    std::strcpy(record.replacementWords, "q j");
    // Whatever the damage, the code must lie between -10 and 0, and the record must agree with it:
    // empty on failure, with a selection on success. The code is returned for tests that expect a
    // particular one.
    const auto check = [&](const std::vector<BYTE>& bytes) {
        const int result = ReadLooseBytes(bytes, "a");
        EXPECT_GE(result, ESO_ERROR_NONE_COMP);
        EXPECT_LE(result, ESO_READERR_NONE);
        if (result != ESO_READERR_NONE)
            ExpectEmpty();
        else
            EXPECT_NE(record.Selected(), nullptr);
        return result;
    };
    // Truncation inside the preamble, the header or a block fails; at a command's end the rest is simply absent.
    for (size_t size = 0; size < intact.size(); ++size)
        check(std::vector<BYTE>(intact.begin(), intact.begin() + static_cast<long>(size)));
    EXPECT_EQ(check(std::vector<BYTE>(intact.begin(), intact.begin() + 40)), ESO_ERROR_SIZENOMATCH);
    std::vector<BYTE> unterminated = intact;
    // Overwrites 240 bytes from offset 57 to 296 with letters, so a text in that range has no
    // terminating zero and its reading must be bounded by size.
    std::fill_n(unterminated.begin() + 57, 96 + 4 + 16 + 124, BYTE{'a'});
    check(unterminated);
    // The fixed seed gives the same damage on every run, so a failing round can be repeated.
    std::mt19937 random(60);
    for (int round = 0; round < 400; ++round) {
        std::vector<BYTE> bytes = intact;
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < changes; ++i) {
            const size_t at = random() % bytes.size();
            // About a third of the changes write 0xFF, which tends to turn counts and sizes
            // negative or huge; the rest are arbitrary values.
            bytes[at] = random() % 3 == 0 ? 0xFF : static_cast<BYTE>(random());
        }
        check(bytes);
    }
}

}  // namespace
