#include <gtest/gtest.h>

#include "Common/RandomTable.h"
#include "Lib/app/MD5.h"

namespace {

// The table holds the unseeded generator's first 0x40000 low bytes, the same on every run.
TEST(RandomTableTest, HoldsTheUnseededSequence)
{
    CMD5 md5;
    md5.Init();
    md5.Update(g_RandomTable, RANDOM_TABLE_SIZE);
    EXPECT_STREQ(md5.GetHexDigest(), "963359bddcafdcc65fb4c376b411cca7");
    EXPECT_EQ(g_RandomTable[0], 0x29);
    EXPECT_EQ(g_RandomTable[1], 0x23);
}

}  // namespace
