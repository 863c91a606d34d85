/*
 * Loads thousands of randomly changed files and checks that the readers stay within their limits.
 * Two sound images are built once; each round changes a copy of both, writes them out and loads
 * them with new reader objects, so no round depends on what an earlier one loaded. All choices
 * come from one generator, which makes the rounds repeatable but also means that one more or one
 * fewer draw changes everything after it. At the end, enough loads must have succeeded and the
 * number of open descriptors must be what it was at the start.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "Game/cdreader/BattleWordReader.h"
#include "Game/cdreader/CdReader2CRC.h"
#include "Lib/app/File.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/Kernel.h"
#include "fixtures/BattleWordWriter.h"
#include "support/DataFolder.h"
#include "support/OpenDescriptors.h"

// Damaged battle-message and labelled files from a fixed seed: every call
// ends with a code and nothing is read outside the blocks (the sanitizers
// watch).

namespace {

using namespace BattleWordFormat;

// The image holds plain entries, a chain of redirects, an entry at the data cursor and two groups,
// so that random changes can hit each of these paths.
CdDataImage BattleSeed()
{
    BattleWordWriter writer(2);
    const WORD a = writer.Index(writer.Message({{1, {"first", "second"}}, {2, {"x"}}}));
    const DWORD target = writer.Record(kEntry, 0, writer.EntryData({3, {"", "y"}}));
    // Read from the inside out: an index entry for the target, a redirect record to it, then an
    // index entry for that redirect. Using hop therefore takes two steps to reach the target.
    const WORD hop = writer.Index(writer.Record(kRedirect, writer.Index(target), 0));
    const DWORD at = writer.Record(kEntry, 0, writer.EntryData({4, {"z"}}));
    writer.Record(kEntry, 0, kAtDataCursor);
    writer.Record(9, hop, 0);
    writer.Record(kEnd, 0, 0);
    writer.Group(0, {a, writer.Index(at)});
    writer.Group(1, {hop});
    return writer.Build();
}

CdDataImage LabelledSeed()
{
    std::vector<BYTE> records;
    AppendCdRecord(records, 1, 2, 3);
    return BuildCd2({{1, "a"}, {2, "bcd"}}, records, {9, 9});
}

void Mutate(std::mt19937& random, CdDataImage& image)
{
    // Values next to the limits: 7, 8 and 9 surround the 8-byte record, 44 and 45 the longest
    // line, and the last two are the largest signed and unsigned 32-bit numbers, which make
    // careless sums overflow.
    static constexpr DWORD kValues[] = {0, 1, 4, 7, 8, 9, 44, 45, 0xFF, 0xFFFF, 0x7FFFFFFF, 0xFFFFFFFF};
    const size_t changes = 1 + random() % 3;
    for (size_t i = 0; i < changes; ++i) {
        const size_t at = random() % image.bytes.size();
        if (random() % 2) {
            image.bytes[at] ^= static_cast<BYTE>(1u << (random() % 8));
        } else {
            // The value is written low byte first at any offset, aligned or not, and is cut off
            // where the image ends.
            const DWORD value = kValues[random() % std::size(kValues)];
            for (size_t b = 0; b < 4 && at + b < image.bytes.size(); ++b)
                image.bytes[at + b] = static_cast<BYTE>(value >> (8 * b));
        }
    }
    // Three times in four the checksums are made to match again, since otherwise nearly all
    // changes would stop at the CRC and the checks behind it would go untested.
    if (random() % 4 != 0)
        image.Reseal();
    // Cutting comes after resealing, so the sizes in the header no longer fit the file. What
    // remains can be anything from no bytes to one less than before.
    if (random() % 8 == 0)
        image.bytes.resize(random() % image.bytes.size());
}

TEST(CdDataFuzzTest, DamagedFilesEndWithACode)
{
    InitLog();  // reports go nowhere: no log file is open
    DataFolder folder;
    std::filesystem::create_directories(folder.Host("bw"));
    std::mt19937 random(0xB77D);
    const CdDataImage battle = BattleSeed();
    const CdDataImage labelled = LabelledSeed();
    const size_t descriptors = OpenDescriptorCount();
    size_t loaded = 0;
    for (int round = 0; round < 3000; ++round) {
        CdDataImage image = battle;
        Mutate(random, image);
        folder.WriteBytes("bw/bwf.cd", image.bytes);
        CCdReader1CRC file;
        CBattleWordReader words;
        // Positions up to 95 need not be multiples of the record size, and groups 2 and 3 do not
        // exist in the seed image.
        const HRESULT hr = random() % 2 ? words.LoadAt(&file, "bwf.cd", static_cast<DWORD>(random() % 96))
                                        : words.LoadRandom(&file, "bwf.cd", static_cast<DWORD>(random() % 4));
        EXPECT_LE(words.EntryCount(), BATTLE_WORD_ENTRIES);
        if (SUCCEEDED(hr))
            ++loaded;
        else
            EXPECT_EQ(words.EntryCount(), 0u);
        for (DWORD e = 0; e < words.EntryCount(); ++e) {
            EXPECT_LE(words.Entry(e).lineCount, BATTLE_WORD_LINES);
            // Places past lineCount are checked too. The extra one is the byte that a stored
            // length counts beyond the text.
            for (DWORD l = 0; l < BATTLE_WORD_LINES; ++l)
                EXPECT_LE(words.Entry(e).lineLengths[l], BATTLE_WORD_LINE_MAX + 1);
        }

        CdDataImage other = labelled;
        Mutate(random, other);
        folder.WriteBytes("l.cd", other.bytes);
        HANDLE handle = INVALID_HANDLE_VALUE;
        ASSERT_EQ(OpenFileHandle(&handle, folder.Game("l.cd").c_str(), true, false, false), S_OK);
        CCdReader2CRC reader;
        // The test never closes the handle itself, so the descriptor count at the end holds only
        // if the reader does so, for refused files as well.
        if (SUCCEEDED(reader.Read(handle))) {
            for (DWORD e = 0; e < reader.EntryCount(); ++e) {
                const BYTE* const entry = reader.Entries()[e];
                const BYTE* const end = CCdReader2::EntryBytes(entry) + CCdReader2::EntryLength(entry);
                // The entries lie ahead of the records in memory, so an entry ending beyond
                // Records() would have a length that the table does not cover.
                EXPECT_LE(end, reader.Records());
            }
            // One step more than there are records, so the walk passes the wrap to the start at
            // least once.
            for (DWORD r = 0; r <= reader.RecordSize() / 8; ++r)
                CdReaderNextRecord(&reader);
        }
    }
    // Keeps the test from passing emptily: if nearly every file were refused, the checks on loaded
    // entries would hardly run.
    EXPECT_GT(loaded, 20u);
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
}

}  // namespace
