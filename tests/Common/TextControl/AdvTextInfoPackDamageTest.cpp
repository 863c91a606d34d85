/*
 * Feeds the fuzz target's stored seeds and then 2000 generated blocks to the reader, and checks
 * that success, damage and early end all occur. BlockMaker builds a block in one byte vector: the
 * head, the page text, eight info blocks, and last the damage. All choices come from one shared
 * generator, so adding or moving a single draw changes every block after it.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "Common/TextControl/AdvTextInfoPack.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "fixtures/CrcBytes.h"
#include "fuzz/FuzzTarget.h"

// Damaged "ATxI" blocks from a fixed seed, fed to the reader under the
// sanitizers: the head and every sub-block carry valid CRCs over random
// fields (counts, text lengths, tags), so the damage reaches the parsers;
// then now and then bytes are flipped or the block is cut.

namespace {

constexpr int kRuns = 2000;

class BlockMaker {
public:
    // Keeps a reference to the generator, which must outlive the maker.
    explicit BlockMaker(std::mt19937& random) : m_random(random) {}

    std::vector<BYTE> Make()
    {
        std::vector<BYTE> bytes;
        Head(bytes);
        Ubts(bytes);
        static constexpr const char* kTags[] = {"RUBY", "RUBY", "HYLK", "HYLK", "FONT", "FONT", "INDT", "CDCl"};
        // One tag in 20 is replaced by RUBX, so that a wrong tag is also met under a valid CRC.
        for (const char* tag : kTags)
            InfoBlock(bytes, Chance(20) ? "RUBX" : tag);
        Damage(bytes);
        return bytes;
    }

private:
    // True about once in oneIn draws; oneIn must not be 0.
    bool Chance(int oneIn) { return m_random() % oneIn == 0; }
    // Half of the values come from a list of limits, such as 1023, 1024 and 1025; the rest are any
    // 32 bits.
    DWORD Value()
    {
        static constexpr DWORD kValues[] = {0, 1, 2, 3, 4, 0xFF, 1023, 1024, 1025, 0xFFFF, 0x7FFFFFFF, 0xFFFFFFFF};
        return Chance(2) ? kValues[m_random() % std::size(kValues)] : static_cast<DWORD>(m_random());
    }
    void Random(std::vector<BYTE>& bytes, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            bytes.push_back(static_cast<BYTE>(m_random()));
    }
    void Head(std::vector<BYTE>& bytes)
    {
        AppendBytes(bytes, "ATxI", 4);
        // The 6 bytes left out are the 4 of the tag and the 2 of the CRC.
        Random(bytes, ADV_TEXT_INFO_HEAD_SIZE - 6);
        AppendCrcHighFirst(bytes, 0);
    }
    void Ubts(std::vector<BYTE>& bytes)
    {
        const size_t start = bytes.size();
        const DWORD records = m_random() % 4;
        std::vector<BYTE> data;
        // The count inside the data and the count in the header below are falsified independently,
        // so they can also contradict each other.
        AppendLe32(data, Chance(8) ? Value() : records);
        for (DWORD i = 0; i < records; ++i) {
            const DWORD length = m_random() % 12;
            AppendLe32(data, Chance(8) ? Value() : length);
            Random(data, length);
        }
        // The header follows the building of the data because it states the data's size. Header
        // and data each get a CRC of their own.
        AppendBytes(bytes, "UBTS", 4);
        AppendLe32(bytes, Chance(8) ? Value() : static_cast<DWORD>(data.size()));
        AppendLe32(bytes, Chance(4) ? Value() : records);
        AppendLe32(bytes, Chance(4) ? Value() : 0);
        AppendCrcHighFirst(bytes, start);
        const size_t body = bytes.size();
        bytes.insert(bytes.end(), data.begin(), data.end());
        AppendCrcHighFirst(bytes, body);
    }
    // A header and records of the tag's fields; texts have random lengths.
    void InfoBlock(std::vector<BYTE>& bytes, const char* tag)
    {
        const size_t start = bytes.size();
        const DWORD records = m_random() % 4;
        AppendBytes(bytes, tag, 4);
        AppendLe32(bytes, Chance(10) ? Value() : records);
        AppendCrcHighFirst(bytes, start);
        // A std::string makes the comparisons below compare characters and not pointers.
        const std::string name = tag;
        const size_t fixed = name == "FONT" ? 20 : name == "CDCl" ? 8 : name == "INDT" ? 4 : name == "HYLK" ? 18 : 12;
        const bool text = name == "HYLK" || name == "RUBY" || name == "RUBX";
        // Writes the true number of records even where the header announces another.
        for (DWORD i = 0; i < records; ++i) {
            const size_t record = bytes.size();
            Random(bytes, fixed);
            if (text) {
                const DWORD length = Chance(6) ? Value() : m_random() % 16;
                AppendLe32(bytes, length);
                // The cap keeps a stated length like 0xFFFFFFFF from filling memory, yet lets
                // texts of 1023 to 1025 bytes be present in full.
                Random(bytes, std::min<DWORD>(length, 1100));
            }
            AppendCrcHighFirst(bytes, record);
        }
    }
    void Damage(std::vector<BYTE>& bytes)
    {
        // Flips one to three single bits after the CRCs were computed. Two flips of the same bit
        // cancel out.
        if (Chance(3))
            for (int i = 0, n = 1 + m_random() % 3; i < n; ++i)
                bytes[m_random() % bytes.size()] ^= static_cast<BYTE>(1u << (m_random() % 8));
        // The cut comes last: it can leave no bytes at all, and the flips above take a remainder
        // by the size.
        if (Chance(5))
            bytes.resize(m_random() % bytes.size());
    }

    std::mt19937& m_random;
};

TEST(AdvTextInfoPackDamage, EveryBlockEndsWithACodeAndDamageReachesTheSubBlocks)
{
    const FuzzTarget* const target = FindFuzzTarget("AdvTextInfo");
    ASSERT_NE(target, nullptr);
    for (const std::vector<BYTE>& seed : target->seeds())
        target->run(seed.data(), seed.size());

    std::mt19937 random(0xA7C1);
    BlockMaker maker(random);
    std::map<HRESULT, int> results;
    for (int run = 0; run < kRuns; ++run) {
        const std::vector<BYTE> bytes = maker.Make();
        const CFuzzFile file(bytes.data(), bytes.size());
        // A new pack for each run, so no result depends on an earlier block.
        CAdvTextInfoPack pack;
        const HRESULT hr = pack.ReadBlock(file.Handle());
        ++results[hr];
        // Only an accepted block goes on to the line computation, which then works on the random
        // texts it holds.
        if (SUCCEEDED(hr))
            pack.UpdateLineInfo();
    }
    // An outcome that did not occur counts as 0 here. The three checks prove that the generator
    // yields both readable blocks and the two kinds of failure.
    EXPECT_GT(results[S_OK], 0);
    EXPECT_GT(results[E_DAMAGED_DATA], 0);
    EXPECT_GT(results[E_END_OF_FILE], 0);
}

}  // namespace
