/*
 * Checks that CrtRand gives a fixed sequence for a seed, stays within 0 and CRT_RAND_MAX, and
 * keeps separate state for each thread.
 */
#include <gtest/gtest.h>
#include <vector>

#include "Platform/Kernel/Kernel.h"

namespace {

std::vector<int> FirstFive()
{
    std::vector<int> values;
    for (int i = 0; i < 5; ++i)
        values.push_back(CrtRand());
    return values;
}

}  // namespace

TEST(CrtRandTest, SequenceFromSeedOne)
{
    CrtSrand(1);
    EXPECT_EQ(FirstFive(), (std::vector<int>{41, 18467, 6334, 26500, 19169}));
    CrtSrand(12345);
    const std::vector<int> seeded = FirstFive();
    CrtSrand(12345);
    EXPECT_EQ(FirstFive(), seeded);
    for (const int value : seeded) {
        EXPECT_GE(value, 0);
        EXPECT_LE(value, CRT_RAND_MAX);
    }
}

TEST(CrtRandTest, EachThreadStartsAtSeedOneWithItsOwnState)
{
    CrtSrand(999);
    // Notes the first number after seed 999 as the one to expect at the end. This uses up a
    // number, so the seed is set again before the thread starts.
    const int mainNext = [] {
        CrtSrand(999);
        return CrtRand();
    }();
    CrtSrand(999);
    const HANDLE thread = CreateThread(
        nullptr, 0, [](LPVOID) -> DWORD { return FirstFive() == std::vector<int>{41, 18467, 6334, 26500, 19169}; },
        nullptr, 0, nullptr);
    WaitForSingleObject(thread, INFINITE);
    DWORD fresh = 0;
    GetExitCodeThread(thread, &fresh);
    CloseHandle(thread);
    EXPECT_EQ(fresh, 1u);
    // The thread drew five numbers meanwhile; with shared state the main thread would no longer be
    // at its first.
    EXPECT_EQ(CrtRand(), mainNext);
}
