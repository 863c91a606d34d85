/*
 * Writes values to raw memory and reads them back through a cursor that moves along with a count
 * of the bytes left and a running CRC. The field list functions handle several values in one call
 * and stop at the first that does not fit. The count and the CRC are optional, but a null cursor
 * or buffer makes the call fail.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Common/Utilitys/MemoryCursor.h"
#include "Lib/app/CRC.h"
#include "support/ReportRecorder.h"

namespace {

struct Snapshot {
    DWORD number = 0;
    WORD word = 0;
    char name[6] = {};
};

MemoryField FieldsOf(Snapshot& s, size_t i)
{
    // The sizes are 4, 2 and 6 bytes, so a whole snapshot takes 12.
    const MemoryField fields[] = {{&s.number, sizeof s.number}, {&s.word, sizeof s.word}, {s.name, sizeof s.name}};
    return fields[i];
}

TEST(MemoryCursor, FieldsRoundTripWithTheirCrc)
{
    Snapshot out{0x01020304, 0xBEEF, "abcde"};
    const MemoryField written[] = {FieldsOf(out, 0), FieldsOf(out, 1), FieldsOf(out, 2)};
    BYTE memory[12] = {};
    BYTE* cursor = memory;
    DWORD remaining = sizeof memory;
    WORD writeCrc = 0;
    ASSERT_TRUE(WriteFieldsToMemory(written, 3, &cursor, &remaining, &writeCrc));
    EXPECT_EQ(cursor, memory + 12);
    EXPECT_EQ(remaining, 0u);
    // The CRC carried from field to field equals the one taken over all 12 bytes at once.
    EXPECT_EQ(writeCrc, Crc16(memory, sizeof memory, nullptr));

    Snapshot in;
    const MemoryField read[] = {FieldsOf(in, 0), FieldsOf(in, 1), FieldsOf(in, 2)};
    const BYTE* readCursor = memory;
    remaining = sizeof memory;
    WORD readCrc = 0;
    ASSERT_TRUE(ReadFieldsFromMemory(read, 3, &readCursor, &remaining, &readCrc));
    EXPECT_EQ(in.number, out.number);
    EXPECT_EQ(in.word, out.word);
    EXPECT_STREQ(in.name, "abcde");
    EXPECT_EQ(readCrc, writeCrc);
}

TEST(MemoryCursor, TooFewBytesLeftStopsBeforeTheField)
{
    Snapshot out{7, 8, "xy"};
    const MemoryField fields[] = {FieldsOf(out, 0), FieldsOf(out, 1), FieldsOf(out, 2)};
    BYTE memory[12] = {};
    BYTE* cursor = memory;
    DWORD remaining = 9;  // room for the number and the word only
    EXPECT_FALSE(WriteFieldsToMemory(fields, 3, &cursor, &remaining, nullptr));
    // The number and the word take 6 of the 9 bytes. The name needs 6 but only 3 are left, so the
    // fields already written stay and the cursor stops behind them.
    EXPECT_EQ(cursor, memory + 6);
    EXPECT_EQ(remaining, 3u);
    EXPECT_EQ(memory[6], 0);

    // Without a count nothing limits the copy.
    cursor = memory;
    EXPECT_TRUE(WriteToMemory(&cursor, nullptr, &out.number, sizeof out.number, nullptr));

    // Made after the refused write, so the one error counted below is the read's.
    const ReportRecorder reports;
    const BYTE* readCursor = memory;
    DWORD left = 3;
    DWORD number = 0;
    // Four bytes are wanted and three are left: nothing is read, and neither the cursor nor the
    // count moves.
    EXPECT_FALSE(ReadFromMemory(&readCursor, &left, &number, sizeof number, nullptr));
    EXPECT_EQ(readCursor, memory);
    EXPECT_EQ(left, 3u);
    EXPECT_EQ(reports.Count("error"), 1u);
}

TEST(MemoryCursor, NullCursorOrBufferFails)
{
    BYTE memory[4];
    BYTE* cursor = memory;
    BYTE* nullCursor = nullptr;
    const BYTE* readCursor = memory;
    DWORD value = 0;
    EXPECT_FALSE(WriteToMemory(nullptr, nullptr, &value, 4, nullptr));
    EXPECT_FALSE(WriteToMemory(&nullCursor, nullptr, &value, 4, nullptr));
    EXPECT_FALSE(WriteToMemory(&cursor, nullptr, nullptr, 4, nullptr));
    EXPECT_FALSE(ReadFromMemory(&readCursor, nullptr, nullptr, 4, nullptr));
    // The failed calls must not have advanced the valid cursor.
    EXPECT_EQ(cursor, memory);
}

}  // namespace
