/*
 * Tests CHandleList, whose handles hold a slot number in the low 12 bits and a generation above
 * them. A slot gets a new generation when it is handed out again, so a handle kept past Free or
 * Reset no longer matches and is refused.
 */
#include <gtest/gtest.h>

#include "Lib/app/Handle.h"

TEST(HandleListTest, HandsOutSlotAndGenerationAndRefusesStaleHandles)
{
    CHandleList list;
    ASSERT_TRUE(list.Init(3));
    const DWORD first = list.Alloc(10);
    // Slot 0 starts with generation 2: 2 << 12 = 0x2000.
    EXPECT_EQ(first, 0x2000u);
    EXPECT_EQ(list.Alloc(11), 0x2001u);
    ASSERT_TRUE(list.Free(first));
    // The freed slot waits until the cursor comes round again.
    EXPECT_EQ(list.Alloc(12), 0x2002u);
    const DWORD again = list.Alloc(13);
    EXPECT_EQ(again, 0x3000u);
    EXPECT_FALSE(list.Free(first));
    EXPECT_FALSE(list.Lookup(first, nullptr));
    DWORD value = 0;
    ASSERT_TRUE(list.Lookup(again, &value));
    EXPECT_EQ(value, 13u);
    EXPECT_EQ(list.Alloc(14), CHandleList::kInvalidHandle);
}

TEST(HandleListTest, RefusesCountsOutsideTheTableAndHandlesOutsideIt)
{
    CHandleList list;
    EXPECT_FALSE(list.Init(0));
    EXPECT_FALSE(list.Init(4096));
    EXPECT_EQ(list.Alloc(0), CHandleList::kInvalidHandle);
    ASSERT_TRUE(list.Init(CHandleList::kMaxCount));
    EXPECT_EQ(list.Alloc(0), 0x2000u);
    // Only slot 0 is taken, with generation 2. So 0x2001 names a free slot, and 0x1000 names the
    // taken slot with the wrong generation.
    for (const DWORD handle : {0u, 0xFFFFFFFFu, 0x2001u, 0x2000u | 4095u, 0x1000u})
        EXPECT_FALSE(list.Free(handle)) << std::hex << handle;
}

TEST(HandleListTest, GenerationWrapsToOneAndNeverMakesZeroOrMinusOne)
{
    CHandleList list;
    ASSERT_TRUE(list.Init(1));
    DWORD handle = 0;
    // With a single slot each Alloc reuses it, so the loop walks the generations up to 0xFFFFE.
    // Generation 0xFFFFF is left out because with slot 0xFFF it would form 0xFFFFFFFF, and
    // generation 0 because with slot 0 it would form 0.
    for (DWORD generation = 2; generation <= 0xFFFFE; ++generation) {
        handle = list.Alloc(0);
        ASSERT_EQ(handle, generation << 12);
        ASSERT_TRUE(list.Free(handle));
    }
    EXPECT_EQ(handle, 0xFFFFE000u);
    EXPECT_EQ(list.Alloc(0), 0x1000u);
    ASSERT_TRUE(list.Free(0x1000u));
    EXPECT_EQ(list.Alloc(0), 0x2000u);
}

TEST(HandleListTest, ResetFreesEverySlotButKeepsGenerations)
{
    CHandleList list;
    ASSERT_TRUE(list.Init(2));
    const DWORD first = list.Alloc(0);
    const DWORD second = list.Alloc(0);
    list.Reset();
    EXPECT_FALSE(list.Free(first));
    EXPECT_FALSE(list.Free(second));
    EXPECT_EQ(list.Alloc(0), 0x3000u);
    EXPECT_EQ(list.Alloc(0), 0x3001u);
    list.Release();
    EXPECT_EQ(list.Alloc(0), CHandleList::kInvalidHandle);
}
