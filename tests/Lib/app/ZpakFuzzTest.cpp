/*
 * Copies one of two intact archives in each round, a single file or one split into volumes,
 * damages one of its images, writes it out and opens it by name and by number. The return codes
 * gather in a set, which at the end has to hold success and at least eight different values. One
 * seeded generator makes the choices, so a failing round comes back on the next run.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Lib/app/Report.h"
#include "Lib/app/Zpak.h"
#include "Platform/Kernel/Kernel.h"
#include "fixtures/ZpakWriter.h"
#include "support/OpenDescriptors.h"
#include "support/TempFolder.h"

// Damaged archives from a fixed seed, fed to the reader for a bounded time:
// every call ends with an archive error number, hands out a handle only on
// success and leaves no descriptor open.

namespace {

// The index of each content sets its bytes: number 2 holds 14 bytes of value 2 in volume 2, and
// number 0 is empty.
std::vector<ZpakContent> FuzzContents()
{
    std::vector<ZpakContent> contents;
    for (const char* name : {"a.bin", "B.bin", "c\\d.png", "e", "F_g", "h.txt", "zz"}) {
        ZpakContent content;
        content.name = name;
        content.bytes.assign(contents.size() * 7, static_cast<BYTE>(contents.size()));
        content.volume = static_cast<WORD>(contents.size() % 3);
        contents.push_back(content);
    }
    return contents;
}

// Draws from the caller's generator by reference, so an added or removed draw changes the archives
// of the rounds after it.
class Mutator {
public:
    explicit Mutator(std::mt19937& random) : m_random(random) {}

    size_t Below(size_t limit) { return limit == 0 ? 0 : m_random() % limit; }

    // Changes values inside the file, mostly at the fields of its blocks.
    void ChangeValues(ZpakImage& image)
    {
        const size_t changes = 1 + Below(3);
        for (size_t i = 0; i < changes; ++i) {
            size_t offset = Below(image.bytes.size());
            if (Below(4) != 0 && !image.blocks.empty()) {
                const ZpakBlockSpan& block = image.blocks[Below(image.blocks.size())];
                // The + 2 lets the offset also land on the two bytes behind the block's length.
                offset = block.start + Below(block.length + 2);
            }
            Put(image, offset);
        }
    }

    // Cuts the file short or lengthens it.
    void ChangeLength(ZpakImage& image)
    {
        if (Below(2) == 0)
            image.bytes.resize(Below(image.bytes.size()));
        else
            image.bytes.resize(image.bytes.size() + 1 + Below(64), static_cast<BYTE>(m_random()));
    }

private:
    void Put(ZpakImage& image, size_t offset)
    {
        // Several values sit on both sides of a limit of the reader: 10 and 11 digits, names of
        // 260 and 261 bytes, sizes 0x7FFFFFFF and 0x80000000.
        static constexpr ULONGLONG kValues[] = {0,          1,           2,          10,
                                                11,         260,         261,        0x1001,
                                                0xFFFF,     0x7FFFFFFF,  0x80000000, 0xFFFFFFFF,
                                                0x7FFFFFFFFFFFFFFFull, 0x8000000000000000ull, ~0ull};
        const size_t width = size_t{1} << Below(4);
        // A write that would pass the end is dropped, so a round may leave the image unchanged.
        if (offset + width > image.bytes.size())
            return;
        switch (Below(3)) {
        case 0:
            image.bytes[offset] ^= static_cast<BYTE>(1u << Below(8));
            break;
        case 1:
            image.bytes[offset] = static_cast<BYTE>(m_random());
            break;
        default: {
            const ULONGLONG value = kValues[Below(std::size(kValues))];
            // Lowest byte first: 260 is 0x104, so a width of 2 writes 04 01 and a width of 1 keeps
            // just 04.
            for (size_t b = 0; b < width; ++b)
                image.bytes[offset + b] = static_cast<BYTE>(value >> (8 * b));
        }
        }
    }

    std::mt19937& m_random;
};

void Check(int xr, HANDLE handle, const ZpakContentInfo& info, std::set<int>& seen)
{
    seen.insert(xr);
    EXPECT_GE(xr, 0);
    EXPECT_LE(xr, ZPAK_E_TRUNCATED);
    if (xr != ZPAK_OK) {
        EXPECT_EQ(handle, INVALID_HANDLE_VALUE);
        return;
    }
    EXPECT_LE(info.size, 0x7FFFFFFFu);
    EXPECT_NE(handle, INVALID_HANDLE_VALUE);
    CloseHandle(handle);
}

TEST(ZpakFuzz, DamagedArchivesNeverCrashHangOrLeak)
{
    InitLog();  // reports go nowhere: no log file is open
    TempFolder folder;
    const std::vector<ZpakContent> contents = FuzzContents();
    const ZpakArchive pristine[] = {BuildZpak(contents), BuildSplitZpak(contents, "v", "z", 2)};
    const std::string path = folder.Game("fuzz.zpak");
    std::mt19937 random(0x5A50414Bu);
    Mutator mutator(random);
    std::set<int> seen;
    const size_t descriptors = OpenDescriptorCount();

    for (int round = 0; round < 4000; ++round) {
        ZpakArchive archive = pristine[mutator.Below(2)];
        ZpakImage* image = &archive.main;
        if (!archive.volumes.empty() && mutator.Below(2) == 0) {
            auto volume = archive.volumes.begin();
            std::advance(volume, static_cast<std::ptrdiff_t>(mutator.Below(archive.volumes.size())));
            image = &volume->second;
        }
        mutator.ChangeValues(*image);
        // Sealing again lets damaged values past the CRCs to the checks behind them.
        if (mutator.Below(4) != 0)
            image->Reseal();
        // Comes after the sealing, so that the new length stays as a fault of its own.
        if (mutator.Below(8) == 0)
            mutator.ChangeLength(*image);
        archive.Write(folder.Host("fuzz.zpak"));

        HANDLE handle = INVALID_HANDLE_VALUE;
        ZpakContentInfo info{};
        const std::string& name = contents[mutator.Below(contents.size())].name;
        const int byName = ZpakOpenByName(&handle, path.c_str(), name.c_str(), nullptr, &info);
        Check(byName, handle, info, seen);
        // Check closed the handle of a successful open through its own copy. Without the reset, a
        // refusal below would be compared with that old value.
        handle = INVALID_HANDLE_VALUE;
        // The + 1 lets the first number past the last content be asked for too.
        const DWORD number = static_cast<DWORD>(mutator.Below(contents.size() + 1));
        const int byNumber = ZpakOpenByNumber(&handle, path.c_str(), number, nullptr, &info);
        Check(byNumber, handle, info, seen);
        const int contains = ZpakContains(path.c_str(), "missing");
        EXPECT_NE(contains, ZPAK_OK);
        seen.insert(contains);
        if (HasFailure())
            break;
    }
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
    // The damage reaches past the header: successes and many different refusals.
    EXPECT_TRUE(seen.count(ZPAK_OK));
    EXPECT_GE(seen.size(), 8u);
    EndLog();
}

}  // namespace
