/*
 * Builds small compiled scripts in memory, writes them out and checks what the reader makes of
 * them. Loading verifies the header, the three label tables, the code and the data, and a refused
 * load leaves the reader empty. Lookups then go through the sorted entry tables, while a separate
 * cursor bound to the reader steps over records and reads strings. The text form of a script is
 * held to the same bytes as the builder's. Many expectations are offsets into one shared script,
 * so a change to that script moves them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Common/ScenarioControl/CdReader3.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "fixtures/Cd3Source.h"
#include "fixtures/Cd3Writer.h"
#include "support/ReportRecorder.h"
#include "support/ScenarioTaskTest.h"
#include "support/TempFolder.h"

namespace {

using A = Cd3Argument;

// Lays out five records of 8 bytes: command 7 at 0 with its arguments at 8 and 16, command 8 at 24
// and command 9 at 32. The code is thus 40 bytes, and the function and return point name offsets
// 24 and 32.
Cd3Script SmallScript()
{
    Cd3Script script;
    script.Label("start").Command(7, {A::Int(1), A::Str("abc")});
    script.Function("f").Command(8);
    script.ReturnPoint("r").Command(9, {}, 2);
    return script;
}

class CdReader3Test : public ::testing::Test {
protected:
    HRESULT Read(const Cd3Image& image) { return ReadCd3Image(folder, image, &reader); }

    TempFolder folder;
    CCdReader3Factor reader;
    ReportRecorder reports;
};

TEST_F(CdReader3Test, ReadsTheBlocksOfAFile)
{
    ASSERT_EQ(Read(SmallScript().Build()), S_OK);
    EXPECT_EQ(reader.CodeSize(), 5 * Cd3Format::kRecordSize);
    // Three bytes for "abc": the string is stored without a terminator, and its length is kept in
    // the argument record.
    EXPECT_EQ(reader.DataSize(), 3u);
    for (const CdLabelTable table : {CD_LABELS, CD_FUNCTIONS, CD_RETURN_POINTS})
        EXPECT_EQ(reader.EntryCount(table), 1u);
    EXPECT_EQ(FindLabelOffset(reader.Entries(CD_LABELS), 1, "start"), 0);
    EXPECT_EQ(FindLabelOffset(reader.Entries(CD_FUNCTIONS), 1, "f"), 24);
    EXPECT_EQ(FindLabelOffset(reader.Entries(CD_RETURN_POINTS), 1, "r"), 32);
    const CdRecord command(reader.Code());
    EXPECT_EQ(command.Id(), 7);
    EXPECT_EQ(command.ArgumentCount(), 2);
    EXPECT_EQ(CdRecord(reader.Code() + 32).Mode(), 2);
    EXPECT_EQ(CdRecord(reader.Code() + 8).Kind(), 4);
    EXPECT_EQ(CdRecord(reader.Code() + 8).Value(), 1u);
    // The data block stays masked in memory. Code that takes bytes straight from it must unmask
    // them; the cursor's ReadString does so itself.
    EXPECT_EQ(reader.Data()[0], 'a' ^ Cd3Format::kMask);
}

TEST_F(CdReader3Test, AllFourWordsOfACommandAreExposed)
{
    Cd3Command command;
    command.id = 0x1234;
    command.count = 0;
    command.mode = 0xBEEF;
    command.word3 = 0xCAFE;
    Cd3Script script;
    script.Command(command);
    ASSERT_EQ(Read(script.Build()), S_OK);
    const CdRecord record(reader.Code());
    EXPECT_EQ(record.Id(), 0x1234);
    EXPECT_EQ(record.ArgumentCount(), 0);
    EXPECT_EQ(record.Mode(), 0xBEEF);
    EXPECT_EQ(record.Word3(), 0xCAFE);
    // The third word is the low half and the fourth the high half: 0xCAFE << 16 | 0xBEEF.
    EXPECT_EQ(record.Words23(), 0xCAFEBEEFu);
}

TEST_F(CdReader3Test, EmptyTablesCarryTheCrcOfNothing)
{
    Cd3Script script;
    script.Command(1);
    const Cd3Image image = script.Build();
    for (const Cd3Block block : {Cd3Block::Labels, Cd3Block::Functions, Cd3Block::ReturnPoints}) {
        const Cd3Span& span = image.Block(block);
        // A block's length leaves out the two checksum bytes behind it, so for an empty table they
        // sit right at its start, and both are 0.
        EXPECT_EQ(span.length, 0u);
        EXPECT_EQ(image.bytes[span.start], 0);
        EXPECT_EQ(image.bytes[span.start + 1], 0);
    }
    ASSERT_EQ(Read(image), S_OK);
    EXPECT_EQ(reader.EntryCount(CD_LABELS), 0u);
    EXPECT_EQ(FindLabelIndex(reader.Entries(CD_LABELS), 0, "x"), -1);
}

TEST_F(CdReader3Test, EachDamageIsRefusedAndClearsTheReader)
{
    const Cd3Image good = SmallScript().Build();
    // Changes a header field and then seals the header again, so that the checksum matches and the
    // check of the field itself has to refuse the file.
    const auto word = [](DWORD index, DWORD value) {
        return [=](Cd3Image& image) {
            image.PutHeaderWord(index, value);
            image.Seal(Cd3Block::Header);
        };
    };
    // Flips one bit and leaves the checksum stale. The position counts from the block's start, so
    // a position equal to the block's length hits the first checksum byte and length + 1 the
    // second.
    const auto flip = [](Cd3Block block, size_t at) {
        return [=](Cd3Image& image) { image.bytes[image.Block(block).start + at] ^= 0x01; };
    };
    const struct {
        const char* name;
        std::function<void(Cd3Image&)> damage;
    } cases[] = {
        {"magic", word(Cd3Format::kWordMagic, 0x2051444B ^ 0x20)},
        {"version", word(Cd3Format::kWordVersion, 0x00010001)},
        {"header crc", flip(Cd3Block::Header, Cd3Format::kHeaderSize)},
        {"header byte", flip(Cd3Block::Header, 8)},
        {"label crc", flip(Cd3Block::Labels, good.Block(Cd3Block::Labels).length)},
        {"label name", flip(Cd3Block::Labels, 8)},
        {"function crc", flip(Cd3Block::Functions, good.Block(Cd3Block::Functions).length + 1)},
        {"return-point crc", flip(Cd3Block::ReturnPoints, good.Block(Cd3Block::ReturnPoints).length)},
        {"code crc", flip(Cd3Block::Code, 3)},
        {"data crc", flip(Cd3Block::Data, 0)},
        {"code size not whole records", word(Cd3Format::kWordCodeSize, 39)},
        {"code size past the file", word(Cd3Format::kWordCodeSize, 0x7FFFFFF8)},
        {"data size past the file", word(Cd3Format::kWordDataSize, 0xFFFFFFFF)},
        {"sizes summing past 32 bits", word(Cd3Format::kWordLabelSize, 0xFFFFFFF0)},
        {"label count above its size", word(Cd3Format::kWordLabelCount, 2)},
        {"entry name past its table",
         [](Cd3Image& image) {
             // An entry's name begins at byte 8, and the masked name length lies in the four bytes
             // before it. A length of 200 runs past a table that holds only the name "start".
             image.Put32(image.Block(Cd3Block::Labels).start + 4, 200 ^ 0x6D6D6D6D);
             image.Seal(Cd3Block::Labels);
         }},
        {"short file", [](Cd3Image& image) { image.bytes.resize(image.bytes.size() - 1); }},
        {"empty file", [](Cd3Image& image) { image.bytes.clear(); }},
    };
    for (const auto& c : cases) {
        // A good load comes first in each case, so the reader has contents that the failed load
        // must clear.
        ASSERT_EQ(Read(good), S_OK) << c.name;
        Cd3Image image = good;
        c.damage(image);
        const HRESULT hr = Read(image);
        EXPECT_TRUE(hr == E_DAMAGED_DATA || hr == E_END_OF_FILE) << c.name << std::hex << " 0x" << hr;
        EXPECT_FALSE(reader.IsLoaded()) << c.name;
        EXPECT_EQ(reader.Code(), nullptr) << c.name;
        EXPECT_EQ(reader.EntryCount(CD_LABELS), 0u) << c.name;
    }
}

TEST_F(CdReader3Test, LabelsAreFoundByHalvingInCharacterOrder)
{
    // "ｱ" is the single byte 0xB1 and "あ" the pair 0x82 0xA0: as 16-bit values
    // 0xB1 sorts before 0x82A0, which a byte order would turn round.
    const std::vector<std::string> names = {"あ", "ｱ", "B", "a", "ab", "abc", "A", "b", "漢字", "ｱa"};
    Cd3Script script;
    // Each label is followed by one command without arguments, so the label at place i in the list
    // names offset 8 * i.
    for (const std::string& name : names)
        script.Label(name).Command(static_cast<WORD>(script.Offset() / 8));
    ASSERT_EQ(Read(script.Build()), S_OK);
    const BYTE* const* entries = reader.Entries(CD_LABELS);
    const DWORD count = reader.EntryCount(CD_LABELS);
    EXPECT_EQ(FindLabelIndex(entries, count, "A"), 0);
    EXPECT_EQ(FindLabelIndex(entries, count, "B"), 1);
    EXPECT_EQ(FindLabelIndex(entries, count, "a"), 2);
    EXPECT_EQ(FindLabelIndex(entries, count, "ab"), 3);
    EXPECT_EQ(FindLabelIndex(entries, count, "abc"), 4);
    EXPECT_EQ(FindLabelIndex(entries, count, "b"), 5);
    EXPECT_EQ(FindLabelIndex(entries, count, "ｱ"), 6);
    EXPECT_EQ(FindLabelIndex(entries, count, "ｱa"), 7);
    EXPECT_EQ(FindLabelIndex(entries, count, "あ"), 8);
    EXPECT_EQ(FindLabelIndex(entries, count, "漢字"), 9);
    // Indices follow the sorted order but offsets the order of adding: "あ" is entry 8 in the
    // table, yet it was added first and names offset 0.
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(FindLabelOffset(entries, count, names[i].c_str()), static_cast<LONG>(8 * i)) << names[i];
    // Only exact names: no prefix, no longer name, no other case.
    for (const char* missing : {"", "abcd", "AB", "ｱb", "漢", "c"})
        EXPECT_EQ(FindLabelIndex(entries, count, missing), -1) << missing;
}

TEST_F(CdReader3Test, SteppingFromTheLastRecordWrapsToTheFirst)
{
    ASSERT_EQ(Read(SmallScript().Build()), S_OK);
    CCdReader31 cursor;
    cursor.Bind(&reader);
    // A step moves one record, not one whole command: four steps from 0 pass both arguments of
    // command 7 and reach 32. The result is 1 only for the step that wraps.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cursor.NextCommand(), 0);
    EXPECT_EQ(cursor.CodeOffset(), 32u);
    EXPECT_EQ(cursor.LastWord(), 8);
    EXPECT_EQ(cursor.NextCommand(), 1);
    EXPECT_EQ(cursor.CodeOffset(), 0u);
    EXPECT_EQ(cursor.LastWord(), 0);
    EXPECT_EQ(cursor.Current().Id(), 7);
}

TEST_F(CdReader3Test, TheCursorStaysInsideItsBlocks)
{
    ASSERT_EQ(Read(SmallScript().Build()), S_OK);
    CCdReader31 cursor;
    cursor.Bind(&reader);
    EXPECT_TRUE(cursor.SeekCode(32));
    // A refused seek does not keep the old place: the cursor goes from 32 back to 0.
    EXPECT_FALSE(cursor.SeekCode(40));  // the code size itself names no record
    EXPECT_EQ(cursor.CodeOffset(), 0u);
    EXPECT_FALSE(cursor.SeekCode(4));
    char text[8];
    EXPECT_TRUE(cursor.ReadString(text, 2));
    EXPECT_STREQ(text, "ab");
    // Only one byte is left after "ab". The refused read leaves the data cursor at 2.
    EXPECT_FALSE(cursor.ReadString(text, 2));
    EXPECT_EQ(cursor.DataOffset(), 2u);
    // Unlike a code seek, a data seek may stand at the very end, here 3.
    EXPECT_TRUE(cursor.SeekData(3));
    EXPECT_FALSE(cursor.SeekData(4));
    EXPECT_TRUE(cursor.ReadString(text, 0));
    EXPECT_STREQ(text, "");
}

TEST_F(CdReader3Test, TheTextFormCompilesAsTheBuilderDoes)
{
    const Cd3Script compiled = CompileCd3Source(
        "; a comment line\n"
        "*start\n"
        "7 1 \"abc\"   ; two arguments\n"
        "@f\n"
        "8\n"
        "&r\n"
        "9/2\n"
        "\n"
        "12/3/4 #1 v:0x8001 p:2 c:0 s:-7 d:1 r:3 ~\"q\\\"x\" -2147483648 raw:10:11:12\n");
    Cd3Script built = SmallScript();
    Cd3Command last;
    last.id = 12;
    last.mode = 3;
    last.word3 = 4;
    // The stored count is set apart from the arguments: "#1" writes 1 although nine argument
    // records follow, and the builder must be told the same.
    last.count = 1;
    last.arguments = {A::Var(0x8001), A::Param(2), A::CopyParam(0), A::Stored(-7), A::Data(1), A::Record(3),
                      A::NextStr("q\"x"), A::Int(-2147483648), A::Raw(10, 11, 12)};
    built.Command(last);
    EXPECT_EQ(compiled.Build().bytes, built.Build().bytes);

    // 70000 does not fit in 16 bits and 99999999999 not in 32; both must throw rather than be cut
    // down.
    for (const char* bad : {"7 \"open", "7 zz", "7 v:70000", "x", "*", "*a b", "7/70000", "7 q:1", "7 99999999999"})
        EXPECT_THROW(CompileCd3Source(bad), std::invalid_argument) << bad;
}

TEST_F(CdReader3Test, WritingIsNotSupported)
{
    ASSERT_EQ(Read(SmallScript().Build()), S_OK);
    EXPECT_EQ(reader.Write(INVALID_HANDLE_VALUE), E_NOTIMPL);
    // The refused write also unloads the reader, so its contents cannot be used afterwards.
    EXPECT_FALSE(reader.IsLoaded());
}

}  // namespace
