/*
 * Copies keys and chooses between two of them without blending, treating values as raw bytes whose
 * size the caller supplies.
 */
#include "Common/Utilitys/KeyRecord.h"

#include <cstring>

void CopyKeyRecord(const KeyRecord& source, KeyRecord& destination, UINT valueSize)
{
    destination.index = source.index;
    destination.sequence = source.sequence;
    destination.length = source.length;
    destination.start = source.start;
    destination.word = source.word;
    if (valueSize > 0 && source.value && destination.value)
        std::memcpy(destination.value, source.value, valueSize);
}

bool NearestKeyValue(void* destination, const KeyRecord* keys, WORD position, UINT valueSize)
{
    if (!keys)
        return false;
    // Position 0x7FFF still takes keys[0]; 0x8000 is the first to take keys[1].
    const KeyRecord& nearest = position <= 0x7FFF ? keys[0] : keys[1];
    if (valueSize > 0 && destination && nearest.value)
        std::memcpy(destination, nearest.value, valueSize);
    return true;
}
