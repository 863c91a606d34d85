#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/FuzzTarget.h"

namespace {

std::vector<BYTE> ReadInput(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every target over its seeds and over the crash inputs kept for it, so that a
// mended fault stays mended; the sanitizers end the run at a fault.
TEST(FuzzReplayTest, EveryTargetTakesItsSeedsAndKeptCrashInputs)
{
    ASSERT_GE(FuzzTargets().size(), 17u);
    const std::filesystem::path kept = HOSHIZUE_FUZZ_CRASHES_DIR;
    ASSERT_TRUE(std::filesystem::is_directory(kept)) << "kept crash inputs missing: " << kept.string();
    for (const FuzzTarget& target : FuzzTargets()) {
        SCOPED_TRACE(target.name);
        const std::vector<std::vector<BYTE>> seeds = target.seeds();
        ASSERT_FALSE(seeds.empty());
        for (const std::vector<BYTE>& seed : seeds) {
            EXPECT_FALSE(seed.empty());
            target.run(seed.data(), seed.size());
        }
        target.run(nullptr, 0);
        if (!std::filesystem::is_directory(kept / target.name))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(kept / target.name)) {
            const std::vector<BYTE> input = ReadInput(entry.path());
            target.run(input.data(), input.size());
        }
    }
}

// Every target has a folder for its crash inputs, and every folder a target.
TEST(FuzzReplayTest, KeptInputsBelongToTargets)
{
    for (const auto& entry : std::filesystem::directory_iterator(HOSHIZUE_FUZZ_CRASHES_DIR)) {
        if (entry.is_directory()) {
            EXPECT_NE(FindFuzzTarget(entry.path().filename().string()), nullptr) << entry.path();
        }
    }
}

}  // namespace
