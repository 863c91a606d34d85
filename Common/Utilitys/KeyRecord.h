#pragma once
// One key of a key-frame sequence, or one place of a sequencer's window of
// keys: where it stands in its sequence, its timing and word, and its value
// (the caller's for a sequence's key, a buffer of the value size for a window place).

#include "Platform/Win32Types.h"

struct KeyRecord {
    DWORD index = 0;
    const void* sequence = nullptr;
    LONG length = 0;
    LONG start = 0;
    WORD word = 0;
    void* value = nullptr;
};

// Copies the key's fields and `valueSize` bytes of its value into the
// destination's value buffer; the destination keeps its buffer.
void CopyKeyRecord(const KeyRecord& source, KeyRecord& destination, UINT valueSize);

// The default value function of a key-frame track, over a pair of keys (the
// earlier first): the earlier key's value while the position between them is
// at most 0x7FFF, else the later one's. True unless the pair is missing.
bool NearestKeyValue(void* destination, const KeyRecord* keys, WORD position, UINT valueSize);
