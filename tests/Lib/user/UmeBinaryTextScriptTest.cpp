/*
 * Tests a text buffer made of one record count followed by length-prefixed records, and the saved
 * block that carries it. Helpers lay down the expected bytes by hand, so saving and loading are
 * compared with a layout that does not come from the stream's own code. Texts walks the stream's
 * raw data, which makes joined, split or cut records visible as plain strings. A mark, kept as a
 * record count and a length inside the last counted record, links the tests: it goes into the
 * block, and a load cuts the text back to it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/user/UmeBinaryTextScript.h"
#include "fixtures/CrcBytes.h"
#include "support/HandleFile.h"
#include "support/LoggedFolderTest.h"

namespace {

// A record [length][bytes] of a text.
std::vector<BYTE> Record(const std::string& text)
{
    std::vector<BYTE> record;
    AppendLe32(record, static_cast<DWORD>(text.size()));
    AppendBytes(record, text.data(), text.size());
    return record;
}

// The texts of the stream's records, in order.
std::vector<std::string> Texts(const CUbtsStream& stream)
{
    std::vector<std::string> texts;
    // The data pointer is null until the stream has a buffer. Even the record count word is
    // missing then, so the walk must stop before it reads.
    const BYTE* data = stream.GetData();
    if (!data)
        return texts;
    // Skips the 4-byte record count at the head of the buffer. For the texts "helloabc" and "new"
    // the offset goes 4, 16, 23.
    size_t offset = 4;
    for (DWORD i = 0; i < stream.GetRecordCount(); ++i) {
        const DWORD length = LoadLe32(data + offset);
        texts.emplace_back(reinterpret_cast<const char*>(data + offset + 4), length);
        offset += 4 + length;
    }
    // The walk has to end exactly at the used bytes. A count word that disagrees with the stored
    // records fails here even when the texts look right.
    EXPECT_EQ(offset, stream.GetUsedBytes());
    return texts;
}

// The "UBTS" block laid down from its documented layout.
std::vector<BYTE> UbtsBlock(DWORD used, DWORD markCount, DWORD markLength, const std::vector<BYTE>& buffer)
{
    // The tag, three little-endian words and a two-byte CRC make the 18-byte header. Used size and
    // mark come from the caller, so a test can write a header that contradicts its buffer while
    // both CRCs stay correct.
    std::vector<BYTE> block = {'U', 'B', 'T', 'S'};
    AppendLe32(block, used);
    AppendLe32(block, markCount);
    AppendLe32(block, markLength);
    AppendCrcHighFirst(block, 0);
    if (!buffer.empty()) {
        // The buffer has its own CRC, counted from its first byte and not from the start of the
        // block. An empty buffer adds neither bytes nor a CRC.
        const size_t start = block.size();
        AppendBytes(block, buffer.data(), buffer.size());
        AppendCrcHighFirst(block, start);
    }
    return block;
}

// A record count and the records of these texts.
std::vector<BYTE> Buffer(const std::vector<std::string>& texts)
{
    std::vector<BYTE> buffer;
    AppendLe32(buffer, static_cast<DWORD>(texts.size()));
    for (const std::string& text : texts) {
        const std::vector<BYTE> record = Record(text);
        AppendBytes(buffer, record.data(), record.size());
    }
    return buffer;
}

class UbtsStreamTest : public LoggedFolderTest {};
// Counting reports a bad parameter, so the log is open.
class UbtsCharsTest : public LoggedFolderTest {};

TEST_F(UbtsCharsTest, CountsCharactersAndControlCodes)
{
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        DWORD n;
        LONG expected;
    };
    // 0x82 opens a double-byte character, so four bytes give 2, and a prefix ending between the
    // two halves gives -1 instead of a short count. Code 1 with two parameters and code 2 with
    // three count as one character each: {2, 1, 2, 3, 'a'} gives 2. Code 3 takes one parameter and
    // adds nothing, so {3, 2, 'a'} gives 1.
    const Case cases[] = {
        {"single bytes", {'a', 'b', 'c'}, 3, 3},
        {"double-byte characters", {0x82, 0xA0, 0x82, 0xA2}, 4, 2},
        {"cut inside a double-byte character", {0x82, 0xA0}, 1, -1},
        {"code 1 with its two parameters", {0x01, 'x', 'y'}, 3, 1},
        {"code 1 cut in its parameters", {0x01, 'x', 'y'}, 2, -1},
        {"code 2 with three parameters", {0x02, 1, 2, 3, 'a'}, 5, 2},
        {"code 3 counts nothing", {0x03, 2, 'a'}, 3, 1},
        {"code 3 beyond its table", {0x03, 3}, 2, 0},
        {"codes without parameters", {0x00, 0x04, 0x1F, 'a'}, 4, 1},
        {"a prefix of the bytes", {'a', 'b', 'c'}, 2, 2},
        {"nothing", {'a'}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CountUbtsChars(c.bytes.data(), c.n), c.expected);
    }
    EXPECT_EQ(CountUbtsChars(nullptr, 4), 0);
    // The record holds five text bytes: code 1 swallows x and y and counts once, then a and b
    // count once each, which gives 3.
    const std::vector<BYTE> record = Record("\x01xyab");
    EXPECT_EQ(CountUbtsRecordChars(record.data()), 3);
    EXPECT_EQ(CountUbtsRecordChars(nullptr), 0);
}

TEST_F(UbtsStreamTest, AppendsGrowInStepsOf256)
{
    CUbtsStream stream;
    EXPECT_EQ(stream.GetUsedBytes(), 0u);
    // With no record to join, an append that asks for no new record still creates one. The 13 used
    // bytes are 4 for the count, 4 for the length and 5 for "hello".
    ASSERT_EQ(stream.Append(Record("hello").data(), false), S_OK);
    EXPECT_EQ(stream.GetCapacity(), 256u);
    EXPECT_EQ(stream.GetUsedBytes(), 13u);
    // The flag chooses between joining and starting a record: false lengthens "hello" to
    // "helloabc" (4 + 8 bytes), true adds "new" as a record of 4 + 3.
    ASSERT_EQ(stream.Append(Record("abc").data(), false), S_OK);
    ASSERT_EQ(stream.Append(Record("new").data(), true), S_OK);
    EXPECT_EQ(Texts(stream), (std::vector<std::string>{"helloabc", "new"}));
    EXPECT_EQ(stream.GetUsedBytes(), 4u + 12 + 7);

    // 23 used bytes plus 244 make 267, which no longer fits 256, so the capacity moves to the next
    // multiple.
    ASSERT_EQ(stream.Append(Record(std::string(240, 'x')).data(), true), S_OK);
    EXPECT_EQ(stream.GetUsedBytes(), 4u + 12 + 7 + 244);
    EXPECT_EQ(stream.GetCapacity(), 512u);

    EXPECT_EQ(stream.Reserve(3), E_INVALIDARG);
    // An explicit reserve is taken to the byte, without rounding to 256, and can shrink the buffer
    // from 512 to 267. One byte less would cut stored text and is refused.
    EXPECT_EQ(stream.Reserve(stream.GetUsedBytes() - 1), E_INVALIDARG);
    ASSERT_EQ(stream.Reserve(stream.GetUsedBytes()), S_OK);
    EXPECT_EQ(stream.GetCapacity(), stream.GetUsedBytes());
    EXPECT_EQ(stream.Append(nullptr, false), E_INVALIDARG);

    stream.Clear();
    // Clearing keeps the buffer and its count word, so 4 bytes stay in use and the capacity stays
    // 267.
    EXPECT_EQ(stream.GetUsedBytes(), 4u);
    EXPECT_EQ(stream.GetRecordCount(), 0u);
    EXPECT_EQ(stream.GetCapacity(), 4u + 12 + 7 + 244);
}

TEST_F(UbtsStreamTest, TheRecordLimitIsCheckedAfterTheAppend)
{
    CUbtsStream stream(10);
    ASSERT_EQ(stream.Append(Record("0123456789").data(), true), S_OK);
    // The limit concerns the text of one record without its length word: ten bytes pass. The
    // eleventh returns an error, yet it is already stored, so a caller cannot take this failure as
    // "nothing changed".
    EXPECT_EQ(stream.Append(Record("a").data(), false), E_INVALIDARG);
    EXPECT_EQ(Texts(stream), (std::vector<std::string>{"0123456789a"}));
}

TEST_F(UbtsStreamTest, TheMarkKeepsTheFixedPart)
{
    CUbtsStream stream;
    // Restoring before a mark or a buffer exists succeeds and has nothing to cut.
    EXPECT_EQ(stream.RestoreMark(), S_OK);
    ASSERT_EQ(stream.Append(Record("name:").data(), true), S_OK);
    stream.SaveMark();
    // The first line joins the marked record and each line break opens a new one, so the closing
    // break leaves an empty record at the end.
    ASSERT_EQ(stream.AppendPlainText("one\ntwo\n"), S_OK);
    EXPECT_EQ(Texts(stream), (std::vector<std::string>{"name:one", "two", ""}));

    std::vector<BYTE> records = Record("A");
    const std::vector<BYTE> second = Record("B");
    records.insert(records.end(), second.begin(), second.end());
    // The records must lie back to back in memory. The text after the mark goes first, then "A"
    // joins "name:" and "B" becomes a record of its own; the mark itself stays usable for the
    // restore below.
    ASSERT_EQ(stream.ReplaceFromMark(2, records.data()), S_OK);
    EXPECT_EQ(Texts(stream), (std::vector<std::string>{"name:A", "B"}));
    ASSERT_EQ(stream.RestoreMark(), S_OK);
    EXPECT_EQ(Texts(stream), (std::vector<std::string>{"name:"}));

    // A mark at the very start cuts everything.
    stream.Clear();
    stream.SaveMark();
    ASSERT_EQ(stream.AppendPlainText("\x82\xA0\n"), S_OK);
    ASSERT_EQ(stream.NewRecord(), S_OK);
    EXPECT_EQ(Texts(stream), (std::vector<std::string>{"\x82\xA0", "", ""}));
    ASSERT_EQ(stream.RestoreMark(), S_OK);
    EXPECT_EQ(stream.GetUsedBytes(), 4u);
    EXPECT_EQ(stream.GetRecordCount(), 0u);
}

TEST_F(UbtsStreamTest, PlainTextIsLimitedTo1024Bytes)
{
    CUbtsStream stream;
    ASSERT_EQ(stream.AppendPlainText(std::string(1024, 'a').c_str()), S_OK);
    EXPECT_EQ(Texts(stream), std::vector<std::string>{std::string(1024, 'a')});
    // An oversized or null text is refused before anything is added, unlike the record limit, so
    // the stream still holds the first 1024 bytes.
    EXPECT_EQ(stream.AppendPlainText(std::string(1025, 'a').c_str()), E_INVALIDARG);
    EXPECT_EQ(stream.AppendPlainText(nullptr), E_INVALIDARG);
    EXPECT_EQ(Texts(stream), std::vector<std::string>{std::string(1024, 'a')});
}

TEST_F(UbtsStreamTest, SavesItsDocumentedBlock)
{
    // A stream that never received text: the 18-byte header only.
    CUbtsStream empty;
    EXPECT_EQ(SavedBytes(folder, empty), UbtsBlock(0, 0, 0, {}));
    EXPECT_EQ(SavedBytes(folder, empty).size(), 18u);
    CUbtsStream loaded;
    ASSERT_EQ(LoadFromBytes(folder, loaded, SavedBytes(folder, empty)), S_OK);
    EXPECT_EQ(loaded.GetData(), nullptr);
    EXPECT_EQ(loaded.GetUsedBytes(), 0u);

    CUbtsStream stream;
    ASSERT_EQ(stream.AppendPlainText("first\n\x82\xA0second"), S_OK);
    stream.SaveMark();
    // The used bytes are 4 for the count, 4 + 5 for "first" and 4 + 8 for the second text, whose
    // double-byte character takes two bytes. The mark stands at the very end (2 records, 8 bytes
    // into the last), so a load has nothing to cut.
    const std::vector<BYTE> expected = UbtsBlock(4 + 9 + 12, 2, 8, Buffer({"first", "\x82\xA0second"}));
    EXPECT_EQ(SavedBytes(folder, stream), expected);

    ASSERT_EQ(LoadFromBytes(folder, loaded, expected), S_OK);
    EXPECT_EQ(Texts(loaded), (std::vector<std::string>{"first", "\x82\xA0second"}));
    EXPECT_EQ(SavedBytes(folder, loaded), expected);
    // The loaded mark still holds: new text replaces what follows it.
    ASSERT_EQ(loaded.Append(Record("!").data(), false), S_OK);
    ASSERT_EQ(loaded.RestoreMark(), S_OK);
    EXPECT_EQ(SavedBytes(folder, loaded), expected);

    // A block without a buffer leaves a stream that had one without it too.
    ASSERT_EQ(LoadFromBytes(folder, loaded, SavedBytes(folder, empty)), S_OK);
    EXPECT_EQ(loaded.GetData(), nullptr);
    ASSERT_EQ(loaded.AppendPlainText("again"), S_OK);
    EXPECT_EQ(Texts(loaded), std::vector<std::string>{"again"});
}

TEST_F(UbtsStreamTest, ALoadCutsBackToTheSavedMark)
{
    CUbtsStream stream;
    ASSERT_EQ(stream.Append(Record("fixed").data(), true), S_OK);
    stream.SaveMark();
    ASSERT_EQ(stream.AppendPlainText("more\nlines"), S_OK);
    const std::vector<BYTE> saved = SavedBytes(folder, stream);
    // The block itself keeps the full text, 4 + 13 + 9 bytes. Its mark (1 record, 5 bytes) ends
    // after "fixed", and it is the load that drops "more" and "lines".
    EXPECT_EQ(saved, UbtsBlock(4 + 13 + 9, 1, 5, Buffer({"fixedmore", "lines"})));

    CUbtsStream loaded;
    ASSERT_EQ(LoadFromBytes(folder, loaded, saved), S_OK);
    EXPECT_EQ(Texts(loaded), std::vector<std::string>{"fixed"});

    // A stream holding more than the block brings must be cleared first.
    CUbtsStream full;
    ASSERT_EQ(full.Append(Record(std::string(100, 'z')).data(), true), S_OK);
    // This stream uses 4 + 104 = 108 bytes against the block's 26. After Clear it uses 4, and the
    // same block loads.
    EXPECT_EQ(LoadFromBytes(folder, full, saved), E_INVALIDARG);
    full.Clear();
    EXPECT_EQ(LoadFromBytes(folder, full, saved), S_OK);
}

TEST_F(UbtsStreamTest, DamageIsRefused)
{
    const std::vector<BYTE> buffer = Buffer({"ab", "cde"});
    const DWORD used = static_cast<DWORD>(buffer.size());
    // UbtsBlock computes fresh CRCs over these altered buffers, so their cases reach the checks of
    // counts and lengths. The flipped copies of the intact block further down keep the old CRCs
    // and test those instead.
    std::vector<BYTE> extraCount = buffer;
    StoreLe32(extraCount.data(), 3);
    std::vector<BYTE> fewerRecords = buffer;
    StoreLe32(fewerRecords.data(), 1);
    std::vector<BYTE> longRecord = buffer;
    // Offset 4 is the length word of the first record, right after the count.
    StoreLe32(longRecord.data() + 4, 0x7FFFFFF0);
    const std::vector<BYTE> intact = UbtsBlock(used, 2, 3, buffer);
    std::vector<BYTE> flippedTag = intact;
    flippedTag[0] ^= 0x20;
    std::vector<BYTE> flippedHeaderCrc = intact;
    flippedHeaderCrc[17] ^= 0x01;
    std::vector<BYTE> flippedBuffer = intact;
    // Byte 20 lies behind the 18-byte header, in the count word of the buffer.
    flippedBuffer[20] ^= 0x01;

    const ReadCase cases[] = {
        {"intact", intact, S_OK},
        {"tag", flippedTag, E_DAMAGED_DATA},
        {"header CRC", flippedHeaderCrc, E_DAMAGED_DATA},
        {"buffer bit", flippedBuffer, E_DAMAGED_DATA},
        {"used bytes below the count word", UbtsBlock(2, 0, 0, {0, 0}), E_DAMAGED_DATA},
        {"used bytes beyond the file", UbtsBlock(0xFFFFFF00, 0, 0, {}), E_DAMAGED_DATA},
        {"count beyond the records", UbtsBlock(used, 2, 3, extraCount), E_DAMAGED_DATA},
        {"records beyond the count", UbtsBlock(used, 1, 2, fewerRecords), E_DAMAGED_DATA},
        {"record beyond the buffer", UbtsBlock(used, 1, 2, longRecord), E_DAMAGED_DATA},
        {"mark beyond the records", UbtsBlock(used, 3, 0, buffer), E_DAMAGED_DATA},
        {"mark length beyond its record", UbtsBlock(used, 2, 4, buffer), E_DAMAGED_DATA},
        {"mark length without a count", UbtsBlock(used, 0, 1, buffer), E_DAMAGED_DATA},
        {"mark without a buffer", UbtsBlock(0, 1, 0, {}), E_DAMAGED_DATA},
        {"header cut short", std::vector<BYTE>(intact.begin(), intact.begin() + 10), E_END_OF_FILE},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        CUbtsStream stream;
        EXPECT_EQ(LoadFromBytes(folder, stream, c.bytes), c.expected);
        // A refused load must leave no text behind: 0 used bytes without a buffer or 4 with a bare
        // count word.
        if (FAILED(c.expected)) {
            EXPECT_LE(stream.GetUsedBytes(), 4u);
        }
    }
}

}  // namespace
