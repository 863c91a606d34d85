#pragma once
// Save blocks written through a file object: a 4-byte tag and a record's fields,
// each a byte or a 32-bit integer or float kept as its bits, little-endian
// through a running CRC-16, then the CRC high byte first. The reader requires
// the tag and a zero residue over the whole block.

#include <span>

#include "Platform/Win32Types.h"

class IRFile;
class IRWFile;

constexpr DWORD SAVE_BLOCK_TAG_SIZE = 4;

struct SaveBlockField {
    void* address;
    UINT width;
};

template <class T>
SaveBlockField BlockField(const T& field)
{
    static_assert(sizeof(T) == 1 || sizeof(T) == 4);
    return SaveBlockField{const_cast<T*>(&field), sizeof(T)};
}

// A failed transfer is reported and answered.
HRESULT WriteSaveBlock(IRWFile* file, const char* tag, std::span<const SaveBlockField> fields);
// A tag or CRC that does not check is reported and gives 0x8007049C; the fields may then be partly
// overwritten.
HRESULT ReadSaveBlock(IRFile* file, const char* tag, std::span<const SaveBlockField> fields);
