/*
 * Encodes small animated cursors in memory, reads them back and compares frames, hot spots, play
 * order and rates. Damaged copies must be refused as a whole. The last test goes through real
 * files and the cursor handle calls, where the last error tells a bad file from an absent one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Window/AniCursor.h"
#include "Platform/Window/Cursor.h"
#include "fixtures/AniCursorWriter.h"
#include "support/TempFolder.h"

namespace {

AniCursorImage Image(WORD bits, int hotX, int hotY)
{
    // Three 8-bit pixels make a row of three bytes, which a DIB pads to four, so the width of 3
    // brings row padding into play.
    AniCursorImage image{3, 2, hotX, hotY, bits, {}};
    image.pixels = {0xFFFF0000, 0x00000000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0x00000000};
    if (bits == 32)
        image.pixels[2] = 0x8000FF00;  // true alpha is kept
    return image;
}

TEST(AniCursorTest, ReadsIndexedAndTrueColourFramesWithTheirMasksHotSpotsAndSequence)
{
    // Three steps play two stored frames in the order 1, 0, 1, and the single rate of 6 comes back
    // once for each step, not once for each frame.
    const std::vector<BYTE> file = EncodeAniCursor({Image(8, 1, 0), Image(32, 2, 1)}, {1, 0, 1}, 6);
    AniCursor cursor;
    ASSERT_TRUE(ReadAniCursor(file.data(), file.size(), &cursor));
    ASSERT_EQ(cursor.frames.size(), 2u);
    EXPECT_EQ(cursor.sequence, (std::vector<DWORD>{1, 0, 1}));
    EXPECT_EQ(cursor.rates, (std::vector<DWORD>{6, 6, 6}));

    const AniCursorFrame& indexed = cursor.frames[0];
    EXPECT_EQ(indexed.width, 3);
    EXPECT_EQ(indexed.height, 2);
    EXPECT_EQ(indexed.hotX, 1);
    EXPECT_EQ(indexed.hotY, 0);
    // An indexed colour has no alpha of its own, so the transparent pixels must come back as 0 and
    // the others with alpha 0xFF.
    EXPECT_EQ(indexed.pixels, (std::vector<DWORD>{0xFFFF0000, 0, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0}));

    const AniCursorFrame& alpha = cursor.frames[1];
    EXPECT_EQ(alpha.hotX, 2);
    EXPECT_EQ(alpha.pixels, (std::vector<DWORD>{0xFFFF0000, 0, 0x8000FF00, 0xFF0000FF, 0xFFFFFFFF, 0}));
}

TEST(AniCursorTest, RefusesWhatIsNotAWholeCursor)
{
    const std::vector<BYTE> good = EncodeAniCursor({Image(8, 0, 0)});
    std::vector<BYTE> wrongForm = good;
    // Byte 8 begins the RIFF form type, after the four letters and the four-byte size.
    wrongForm[8] = 'X';
    // Step 1 names a second frame, but the file has only frame 0.
    std::vector<BYTE> badSequence = EncodeAniCursor({Image(8, 0, 0)}, {0, 1});
    std::vector<BYTE> cut(good.begin(), good.end() - 10);
    // The header's frame count says two while the list holds one.
    std::vector<BYTE> countMismatch = good;
    countMismatch[24] = 2;
    for (const std::vector<BYTE>* bytes : {&wrongForm, &badSequence, &cut, &countMismatch}) {
        AniCursor cursor;
        EXPECT_FALSE(ReadAniCursor(bytes->data(), bytes->size(), &cursor));
    }
    AniCursor cursor;
    // The unchanged file still reads, so the refusals above come from the changes made to it.
    EXPECT_TRUE(ReadAniCursor(good.data(), good.size(), &cursor));
}

TEST(AniCursorTest, LoadCursorFromFileMakesACursorOnlyOfAGoodFile)
{
    TempFolder folder;
    folder.WriteBytes("a.ani", EncodeAniCursor({Image(32, 0, 0)}));
    // The file exists and starts correctly but ends after four bytes, so the error is about its
    // data and not its absence.
    folder.WriteBytes("bad.ani", {'R', 'I', 'F', 'F'});
    const HCURSOR cursor = LoadCursorFromFileA(folder.Game("a.ani").c_str());
    ASSERT_NE(cursor, nullptr);
    EXPECT_TRUE(DestroyCursor(cursor));
    EXPECT_EQ(LoadCursorFromFileA(folder.Game("bad.ani").c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
    EXPECT_EQ(LoadCursorFromFileA(folder.Game("none.ani").c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // A stock cursor is shared and not the caller's to destroy, so the call reports failure.
    EXPECT_FALSE(DestroyCursor(LoadCursorA(nullptr, IDC_ARROW)));
}

}  // namespace
