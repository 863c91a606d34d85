#include "Common/RandomTable.h"

#include "Platform/Kernel/Kernel.h"

BYTE g_RandomTable[RANDOM_TABLE_SIZE];

namespace {

// Filled while the process starts, before start-up seeds the generator.
const bool g_randomTableFilled = [] {
    for (BYTE& value : g_RandomTable)
        value = static_cast<BYTE>(CrtRand());
    return true;
}();

}  // namespace
