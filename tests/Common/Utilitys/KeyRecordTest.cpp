/*
 * Covers two helpers for key records, whose value pointer refers to memory outside the record.
 * CopyKeyRecord copies the plain fields and the value bytes but keeps the destination's own
 * buffer, and NearestKeyValue picks one of two neighbouring values.
 */
#include <gtest/gtest.h>

#include <array>

#include "Common/Utilitys/KeyRecord.h"

namespace {

TEST(KeyRecord, CopyFillsTheDestinationsOwnBuffer)
{
    std::array<BYTE, 6> sourceValue = {1, 2, 3, 4, 5, 6};
    std::array<BYTE, 6> buffer = {};
    const int sequence = 0;
    const KeyRecord source{7, &sequence, 100, 400, 0xBEEF, sourceValue.data()};
    KeyRecord destination{0, nullptr, 0, 0, 0, buffer.data()};
    // Five of the six bytes are copied, so the last one in the buffer must stay 0.
    CopyKeyRecord(source, destination, 5);
    EXPECT_EQ(destination.index, 7u);
    EXPECT_EQ(destination.sequence, &sequence);
    EXPECT_EQ(destination.length, 100);
    EXPECT_EQ(destination.start, 400);
    EXPECT_EQ(destination.word, 0xBEEF);
    EXPECT_EQ(destination.value, buffer.data());
    EXPECT_EQ(buffer, (std::array<BYTE, 6>{1, 2, 3, 4, 5, 0}));
}

TEST(KeyRecord, NearestValueSwitchesAfterTheMiddle)
{
    int earlier = 10;
    int later = 20;
    const KeyRecord keys[2] = {{0, nullptr, 0, 0, 0, &earlier}, {1, nullptr, 0, 0, 0, &later}};
    // The position runs from 0 at the first key to 0xFFFF at the second. 0x7FFF is the last one
    // that gives the earlier value.
    for (const auto& [position, expected] : {std::pair<WORD, int>{0, 10}, {0x7FFF, 10}, {0x8000, 20}, {0xFFFF, 20}}) {
        int value = 0;
        EXPECT_TRUE(NearestKeyValue(&value, keys, position, sizeof value));
        EXPECT_EQ(value, expected) << position;
    }
    EXPECT_FALSE(NearestKeyValue(&earlier, nullptr, 0, sizeof earlier));
}

}  // namespace
