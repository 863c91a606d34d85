#pragma once
// The elements every file of the save folder is built from: the file header,
// the tagged blocks and runs of Lib/app/SaveBlockIo, and sized chunks.

#include "Lib/app/SaveBlockIo.h"
#include "Platform/Win32Types.h"

// "VELK" and the 13-byte product id, no terminator.
struct SaveFileHeader {
    static constexpr DWORD kMagicSize = 4;
    static constexpr DWORD kProductIdSize = 13;
    static constexpr DWORD kSize = kMagicSize + kProductIdSize;
    static constexpr char kMagic[kMagicSize + 1] = "VELK";
};

// The header through the writer's or reader's current CRC.
void WriteSaveFileHeader(CSaveBlockWriter& block);
void ReadSaveFileHeader(CSaveBlockReader& block);

// Tag, 4-byte body size, body and a CRC over all three.
HRESULT WriteSaveChunk(HANDLE file, const char* tag, const void* body, DWORD size);
// A tag or size other than the expected one, or a CRC that does not check, is damage.
HRESULT ReadSaveChunk(HANDLE file, const char* tag, DWORD size, void* body);
