/*
 * Checks how font records change the characters of a text field. Two tests resolve size and colour
 * codes on their own; the fixture tests fill a field, collect records with Add and run them over
 * the field with Apply; the last one sends records through a file block and back. Add has to come
 * before Apply and WriteBlock, since both work on the records the buffer already holds.
 */
#include "Common/TextControl/TextFont.h"

#include <gtest/gtest.h>

#include "Common/TextControl/TextFieldChar.h"
#include "Lib/app/GameResult.h"
#include "support/BoxFontTextTest.h"
#include "support/HandleFile.h"
#include "support/ReportRecorder.h"

namespace {

// The small codes count quarters of the base size, rounded down: code 6 on 24 gives 24 * 6 / 4 =
// 48, and code 1 on 30 gives 7.5, cut to 7. Zero, 8 and 0xFFFC are refused.
TEST(TextFontInfoBuffer, SizeCodesScaleTheBaseSize)
{
    const struct {
        WORD code;
        WORD base;
        bool valid;
        WORD size;
    } cases[] = {
        {6, 24, true, 48},  {1, 30, true, 7},     {4, 30, true, 30},     {7, 10, true, 30},
        {TEXT_SIZE_BASE, 24, true, 24}, {TEXT_SIZE_CURRENT, 24, true, 18}, {TEXT_SIZE_KEEP, 24, true, 0},
        {0, 24, false, 0},  {8, 24, false, 0},   {0xFFFC, 24, false, 0},
    };
    for (const auto& c : cases) {
        WORD size = 0;
        EXPECT_EQ(CTextFontInfoBuffer::ResolveSize(c.code, c.base, 18, &size), c.valid) << c.code;
        if (c.valid) {
            // The size is compared for accepted codes alone; nothing is required of the output
            // after a refusal.
            EXPECT_EQ(size, c.size) << c.code;
        }
    }
}

// A code whose top byte is zero is the colour itself. The named codes select no colour, the base
// argument 0x111111 or the current argument 0x222222; other values with a top byte set, such as
// 0x01000000, are refused.
TEST(TextFontInfoBuffer, ColourCodesAreColoursOrReferences)
{
    const struct {
        DWORD code;
        bool valid;
        DWORD colour;
    } cases[] = {
        {0x00FF0000, true, 0x00FF0000},         {0, true, 0},
        {TEXT_COLOUR_KEEP, true, TEXT_NO_COLOUR}, {TEXT_COLOUR_BASE, true, 0x111111},
        {TEXT_COLOUR_CURRENT, true, 0x222222},  {0x01000000, false, 0},
        {0xFF000003, false, 0},
    };
    for (const auto& c : cases) {
        DWORD colour = 0;
        EXPECT_EQ(CTextFontInfoBuffer::ResolveColour(c.code, 0x111111, 0x222222, &colour), c.valid) << c.code;
        if (c.valid) {
            EXPECT_EQ(colour, c.colour) << c.code;
        }
    }
}

class TextFontApplyTest : public BoxFontTextTest {
protected:
    void SetUp() override
    {
        BoxFontTextTest::SetUp();
        AttachField(field);
        STextAppendInfo text{"abx\nyab", kBoxFace, 20, FW_NORMAL, {}, 0};
        // Marks characters that no record has touched; Char(4) is later compared with this value.
        text.attribute.colour = 0x0000FF;
        ASSERT_EQ(field.SetText(&text), S_OK);
    }
    void TearDown() override
    {
        // Released before the base fixture is torn down, because the member itself is destroyed
        // only after TearDown has returned.
        field.Release();
        BoxFontTextTest::TearDown();
    }
    const CTextField::CChar& Char(size_t n) const { return *field.GetChars()[n]; }

    CTextField field;
};

TEST_F(TextFontApplyTest, EveryRecordFromThePositionOnChangesItsCharacters)
{
    CTextFontInfoBuffer buffer;
    const STextFontInfo records[] = {
        {TEXT_FACE_KEEP, 0, 0, 1, 6, TEXT_COLOUR_KEEP, TEXT_COLOUR_KEEP},
        {TEXT_FACE_KEEP, 0, 1, 2, TEXT_SIZE_KEEP, 0x00FF0000, TEXT_COLOUR_KEEP},
        {TEXT_FACE_KEEP, 1, 1, 1, TEXT_SIZE_KEEP, TEXT_COLOUR_CURRENT, TEXT_COLOUR_BASE},
    };
    for (const STextFontInfo& record : records)
        ASSERT_EQ(buffer.Add(&record), S_OK);
    // Base size 24 and current size 20 come before the base and current colours and the base and
    // current shadow colours. The first record therefore gives 24 * 6 / 4 = 48, and the third
    // takes 0x00AA00 with shadow 0x000001.
    ASSERT_EQ(buffer.Apply(&field, 0, 0, 3, 24, 20, 0xFFFFFF, 0x00AA00, 0x000001, 0x000002), S_OK);
    EXPECT_EQ(Char(0).height, 48);
    EXPECT_EQ(Char(1).height, 20);
    EXPECT_EQ(Char(1).baseColour, 0x00FF0000u);
    EXPECT_EQ(Char(2).baseColour, 0x00FF0000u);
    EXPECT_EQ(Char(4).baseColour, 0x0000FFu) << "line 1 column 0 lies before the third record";
    EXPECT_EQ(Char(5).baseColour, 0x00AA00u);
    EXPECT_EQ(Char(5).Attribute().shadowColour, 0x000001u);

    // From (0, 1) on: the first record is passed over.
    STextAppendInfo again{"abx\nyab", kBoxFace, 20, FW_NORMAL, {}, 0};
    // Puts the height back to 20; otherwise Char(0) would still show the 48 of the first Apply.
    ASSERT_EQ(field.SetText(&again), S_OK);
    ASSERT_EQ(buffer.Apply(&field, 0, 1, 3, 24, 20, 0xFFFFFF, 0x00AA00, 0, 0), S_OK);
    EXPECT_EQ(Char(0).height, 20);
    EXPECT_EQ(Char(1).baseColour, 0x00FF0000u);
}

TEST_F(TextFontApplyTest, AnInvalidCodeStopsAtItsRecord)
{
    const ReportRecorder reports;
    CTextFontInfoBuffer buffer;
    const STextFontInfo good{TEXT_FACE_KEEP, 0, 0, 1, TEXT_SIZE_KEEP, 0x00FF00, TEXT_COLOUR_KEEP};
    const STextFontInfo badSize{TEXT_FACE_KEEP, 0, 1, 1, 0, 0x0000FF, TEXT_COLOUR_KEEP};
    const STextFontInfo badColour{TEXT_FACE_KEEP, 0, 2, 1, TEXT_SIZE_KEEP, 0xFF000005, TEXT_COLOUR_KEEP};
    for (const STextFontInfo* record : {&good, &badSize, &badColour})
        ASSERT_EQ(buffer.Add(record), S_OK);
    EXPECT_EQ(buffer.Apply(&field, 0, 0, 3, 24, 20, 0, 0, 0, 0), E_FAIL);
    EXPECT_EQ(Char(0).baseColour, 0x00FF00u) << "the record before the failure stays applied";
    // Starting at column 2 passes over the good record and the bad size, so this failure comes
    // from the colour code.
    EXPECT_EQ(buffer.Apply(&field, 0, 2, 3, 24, 20, 0, 0, 0, 0), E_FAIL);
    EXPECT_EQ(buffer.Apply(nullptr, 0, 0, 3, 24, 20, 0, 0, 0, 0), E_INVALIDARG);
    EXPECT_EQ(buffer.Add(nullptr), E_INVALIDARG);
    EXPECT_EQ(reports.Count("error"), 4u);
}

TEST(TextFontInfoBuffer, EveryRecordIsWrittenAndReadBack)
{
    const TempFolder folder;
    CTextFontInfoBuffer buffer;
    const STextFontInfo first{0x2000000, 1, 2, 3, 6, 0x123456, TEXT_COLOUR_BASE};
    const STextFontInfo second{TEXT_FACE_KEEP, 4, 5, 6, TEXT_SIZE_CURRENT, TEXT_COLOUR_KEEP, 0x654321};
    ASSERT_EQ(buffer.Add(&first), S_OK);
    ASSERT_EQ(buffer.Add(&second), S_OK);
    DWORD written = 0;
    const auto bytes =
        BytesWrittenThrough(folder, [&](HANDLE file) { return buffer.WriteBlock(file, &written); });
    // 10 bytes for the block and 22 for each record make 54.
    ASSERT_EQ(bytes.size(), 10u + 2 * (20 + 2));
    EXPECT_EQ(written, bytes.size());

    CTextFontInfoBuffer read;
    DWORD readBytes = 0;
    ASSERT_EQ(ReadThrough(folder, bytes, [&](HANDLE file) { return read.ReadBlock(file, &readBytes); }), S_OK);
    EXPECT_EQ(readBytes, bytes.size());
    ASSERT_EQ(read.Records().size(), 2u);
    EXPECT_EQ(read.Records()[0].faceId, 0x2000000u);
    EXPECT_EQ(read.Records()[0].shadowColourCode, TEXT_COLOUR_BASE);
    EXPECT_EQ(read.Records()[1].sizeCode, TEXT_SIZE_CURRENT);
    EXPECT_EQ(read.Records()[1].column, 5u);
}

}  // namespace
