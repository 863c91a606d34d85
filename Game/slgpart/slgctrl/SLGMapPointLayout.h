#pragma once
// Where the values of a place lie in its map point's blocks: STAT holds the
// point's own values and links, PRM1 and PRM2 the two value groups. The
// reader of the map and the writers of test maps share these offsets.

#include <cstddef>

namespace SLGMapPointLayout {

// STAT, little-endian. The number is the low half of the point's leading u32 id.
constexpr size_t kNumber = 0;
constexpr size_t kKind = 4;            // u16
constexpr size_t kOwner = 6;           // u16
constexpr size_t kBattleValues = 8;    // 3 x u16
constexpr size_t kFlagSource = 14;     // i16
constexpr size_t kCapacity = 16;       // i32
constexpr size_t kMana = 20;           // i32
constexpr size_t kBaseCost = 24;       // i32
constexpr size_t kBuildings = 28;      // 8 x (u16 number, u16 level)
constexpr size_t kThirds = 60;         // 8 x u32
constexpr size_t kLinks = 92;          // 8 x u16, 0xFFFF ends the list
constexpr size_t kStatSize = 108;

// PRM1 holds the first value group, PRM2 the second, each nine i32 from the start.
constexpr size_t kGroupSize = 36;

}  // namespace SLGMapPointLayout
