/*
 * Tests the loader of a binary list of mosaic areas, from memory and through caller-supplied
 * stream callbacks, and the function that turns an area into a rectangle. A block starts with a
 * magic, a count and a directory of kinds, record offsets and record CRCs, closed by a CRC of its
 * own. The tests build a valid block, damage one spot and expect the matching error code and an
 * empty list. ScriptedStream replaces the memory source where a callback itself has to fail.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>

#include "Lib/app/MosaicArea.h"
#include "fixtures/CrcBytes.h"
#include "fixtures/MosaicAreaWriter.h"

namespace {

const std::vector<MosaicBlockArea> kAreas = {
    {0, {100, 200, 10, 20}},
    {1, {-5, 7, 30, 40}},
    {0, {400, 300, 1, 1}},
};

// Flattens the list to the kind and the four values per area, so one comparison covers order and
// content.
std::vector<LONG> Values(const CMosaicArea& list)
{
    std::vector<LONG> values;
    for (const MosaicAreaEntry& entry : list.Entries()) {
        values.push_back(entry.kind);
        values.insert(values.end(), std::begin(entry.values), std::end(entry.values));
    }
    return values;
}

TEST(CMosaicArea, ReadsTheAreasInDirectoryOrderWhereverTheRecordsLie)
{
    const std::vector<LONG> expected = {0, 100, 200, 10, 20, 1, -5, 7, 30, 40, 0, 400, 300, 1, 1};
    // Both layouts hold the same areas, so the loader has to follow the directory's offsets and
    // must not assume where a record starts.
    for (const MosaicBlockOptions& options : {MosaicBlockOptions{}, MosaicBlockOptions{5, true, false}}) {
        const std::vector<BYTE> block = WriteMosaicBlock(kAreas, options);
        CMosaicArea list;
        ASSERT_EQ(list.LoadFromMemory(block.data(), UINT(block.size())), MOSAIC_OK);
        EXPECT_EQ(Values(list), expected);
    }

    // Magic, count 0 and the CRC of those 8 bytes: a valid empty list, replacing the last one.
    const std::vector<BYTE> empty = WriteMosaicBlock({});
    // 4 bytes of magic, 4 of count and 2 of CRC.
    ASSERT_EQ(empty.size(), 10u);
    const std::vector<BYTE> full = WriteMosaicBlock(kAreas);
    CMosaicArea list;
    ASSERT_EQ(list.LoadFromMemory(full.data(), UINT(full.size())), MOSAIC_OK);
    ASSERT_EQ(list.LoadFromMemory(empty.data(), UINT(empty.size())), MOSAIC_OK);
    EXPECT_TRUE(list.Entries().empty());
}

TEST(CMosaicArea, RefusesDamagedBlocksAndKeepsNothing)
{
    const std::vector<BYTE> valid = WriteMosaicBlock(kAreas);
    // Magic and count take 8 bytes, and each entry adds 1 for the kind, 4 for the offset and 2 for
    // the record's CRC. Three entries end at 29, where the header's CRC follows.
    const size_t headerEnd = 8 + 7 * kAreas.size();
    // Changes a byte of the header and closes it with a matching CRC again.
    const auto header = [&](size_t at, BYTE value) {
        std::vector<BYTE> block = valid;
        block[at] = value;
        PutCrcHighFirst(block, 0, headerEnd);
        return block;
    };
    // Leaves the CRCs as they were, so the changed byte has to be caught by a CRC check. The
    // lambda above repairs the header's CRC to let the block reach the later checks of the values.
    const auto changed = [&](size_t at, BYTE value) {
        std::vector<BYTE> block = valid;
        block[at] = value;
        return block;
    };
    const auto cut = [&](size_t size) { return std::vector<BYTE>(valid.begin(), valid.begin() + ptrdiff_t(size)); };
    // The count is stored low byte first, so 01 04 is 0x0401 = 1025. Nothing follows it, so the
    // count must be refused before the first entry is read; otherwise the answer would be
    // MOSAIC_E_READ.
    const std::vector<BYTE> tooMany = {'M', 'O', 'Z', '0', 0x01, 0x04, 0, 0};
    struct Case {
        const char* name;
        std::vector<BYTE> block;
        int code;
    };
    // The codes separate wrong content, an offset outside the block and a block that ends too
    // soon. Byte 9 + 7 is the low byte of the second entry's offset, after the 8 leading bytes,
    // the first entry of 7 and the second kind.
    const Case cases[] = {
        {"magic", header(3, '1'), MOSAIC_E_MAGIC},
        {"count 1025", tooMany, MOSAIC_E_DAMAGED},
        {"kind 2", header(8, 2), MOSAIC_E_DAMAGED},
        {"header CRC", changed(headerEnd + 1, BYTE(valid[headerEnd + 1] ^ 1)), MOSAIC_E_DAMAGED},
        {"record CRC low byte first", WriteMosaicBlock(kAreas, {0, false, true}), MOSAIC_E_DAMAGED},
        {"record byte", changed(valid.size() - 1, 0x55), MOSAIC_E_DAMAGED},
        {"half width 0", WriteMosaicBlock({{0, {1, 1, 0, 1}}}), MOSAIC_E_DAMAGED},
        {"height below 0", WriteMosaicBlock({{1, {1, 1, 1, -1}}}), MOSAIC_E_DAMAGED},
        {"offset past the end", header(9 + 7, 0xF0), MOSAIC_E_OFFSET},
        {"cut in the magic", cut(3), MOSAIC_E_READ},
        {"cut in the count", cut(6), MOSAIC_E_READ},
        {"cut before a kind", cut(8 + 7), MOSAIC_E_READ},
        {"cut in an offset", cut(8 + 3), MOSAIC_E_READ},
        {"cut in the header CRC", cut(headerEnd + 1), MOSAIC_E_READ},
        {"cut in the last record", cut(valid.size() - 1), MOSAIC_E_READ},
    };
    const std::vector<BYTE> good = WriteMosaicBlock(kAreas);
    for (const Case& c : cases) {
        CMosaicArea list;
        // Fills the list first, so the check for emptiness shows that a failed load also drops the
        // earlier entries.
        ASSERT_EQ(list.LoadFromMemory(good.data(), UINT(good.size())), MOSAIC_OK);
        EXPECT_EQ(list.LoadFromMemory(c.block.data(), UINT(c.block.size())), c.code) << c.name;
        EXPECT_TRUE(list.Entries().empty()) << c.name;
    }

    CMosaicArea list;
    EXPECT_EQ(list.LoadFromMemory(nullptr, 10), MOSAIC_E_ARGUMENT);
    // Start plus size runs past the end of the address space. The range has to be refused before a
    // byte is read, as the address cannot be read.
    EXPECT_EQ(list.LoadFromMemory(reinterpret_cast<const void*>(UINTPTR_MAX), 10), MOSAIC_E_OFFSET);
}

// A stream whose read number `failAt` answers `failure`; counts the position calls.
struct ScriptedStream {
    // Only a reference, so the block must outlive the stream.
    const std::vector<BYTE>& bytes;
    size_t offset = 0;
    int reads = 0;
    // Reads count from 0. -1 lets them all pass, and -2 matches no read either but makes Seek
    // answer the failure.
    int failAt = -1;
    int failure = 0;
    int positions = 0;

    static int Read(void* destination, UINT length, void* user)
    {
        ScriptedStream& s = *static_cast<ScriptedStream*>(user);
        if (s.reads++ == s.failAt)
            return s.failure;
        // Subtracting from the size first avoids adding an offset and a length that could
        // overflow, but it needs an offset that is not past the end.
        if (s.bytes.size() - s.offset < length)
            return MOSAIC_E_READ;
        std::copy_n(s.bytes.begin() + ptrdiff_t(s.offset), length, static_cast<BYTE*>(destination));
        s.offset += length;
        return 0;
    }
    static int Seek(UINT offset, void* user)
    {
        ScriptedStream& s = *static_cast<ScriptedStream*>(user);
        s.offset = offset;
        return s.failAt == -2 ? s.failure : 0;
    }
    static UINT Position(void* user)
    {
        ++static_cast<ScriptedStream*>(user)->positions;
        return 0;
    }
};

TEST(CMosaicArea, PassesOnTheStreamsOwnCodesOfAKindReadAndASeek)
{
    const std::vector<BYTE> block = WriteMosaicBlock(kAreas);
    // Reads 2 and 5 are the kinds of the first two entries, and their code 42 comes back
    // unchanged, as does that of the seek. A failed magic (0) or offset (3) is turned into
    // MOSAIC_E_READ.
    struct Case {
        int failAt;
        int expected;
    };
    // Reads: magic, count, then kind, offset, CRC per entry.
    for (const Case& c : {Case{-1, MOSAIC_OK}, Case{2, 42}, Case{5, 42}, Case{3, MOSAIC_E_READ},
                          Case{0, MOSAIC_E_READ}, Case{-2, 42}}) {
        ScriptedStream stream{block};
        stream.failAt = c.failAt;
        stream.failure = 42;
        CMosaicArea list;
        EXPECT_EQ(list.Load(ScriptedStream::Read, ScriptedStream::Seek, ScriptedStream::Position, &stream),
                  c.expected)
            << c.failAt;
        EXPECT_EQ(stream.positions, 0);
    }
    ScriptedStream stream{block};
    CMosaicArea list;
    // The position callback is required even though the loads above never call it.
    EXPECT_EQ(list.Load(ScriptedStream::Read, ScriptedStream::Seek, nullptr, &stream), MOSAIC_E_ARGUMENT);
    EXPECT_EQ(list.Load(nullptr, ScriptedStream::Seek, ScriptedStream::Position, &stream), MOSAIC_E_ARGUMENT);
    EXPECT_EQ(list.Load(ScriptedStream::Read, nullptr, ScriptedStream::Position, &stream), MOSAIC_E_ARGUMENT);
}

// Kind 0 spans the centre plus and minus the half sizes, 100 - 10 = 90 to 110. Kind 1 adds the
// sizes to its corner, and an unknown kind gives an empty rectangle. Sums outside the range of a
// LONG stop at its limits: 0x7FFFFFF0 + 0x100 becomes 0x7FFFFFFF.
TEST(MosaicAreaRect, ByKind)
{
    const auto equal = [](const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    EXPECT_TRUE(equal(MosaicAreaRect(0, 100, 50, 10, 20), RECT{90, 30, 110, 70}));
    EXPECT_TRUE(equal(MosaicAreaRect(1, 100, 50, 10, 20), RECT{100, 50, 110, 70}));
    EXPECT_TRUE(equal(MosaicAreaRect(2, 100, 50, 10, 20), RECT{0, 0, 0, 0}));
    // Values read from a file do not overflow.
    EXPECT_TRUE(equal(MosaicAreaRect(0, 0x7FFFFFF0, -0x7FFFFFF0, 0x100, 0x100),
                      RECT{0x7FFFFEF0, -0x7FFFFFFF - 1, 0x7FFFFFFF, -0x7FFFFEF0}));
}

}  // namespace
