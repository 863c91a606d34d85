/*
 * Writes and checks the file header and the sized chunks of the save files. The header functions
 * work inside a block the caller has begun, while each chunk makes its own writer or reader and so
 * has a CRC of its own.
 */
#include "Common/SaveControl/SaveFileFrame.h"

#include "Common/GameConstString.h"
#include "Lib/app/Report.h"

void WriteSaveFileHeader(CSaveBlockWriter& block)
{
    block.Write(SaveFileHeader::kMagic, SaveFileHeader::kMagicSize);
    block.Write(kProgramName, SaveFileHeader::kProductIdSize);
}

void ReadSaveFileHeader(CSaveBlockReader& block)
{
    block.Expect(SaveFileHeader::kMagic, SaveFileHeader::kMagicSize);
    block.Expect(kProgramName, SaveFileHeader::kProductIdSize);
}

HRESULT WriteSaveChunk(HANDLE file, const char* tag, const void* body, DWORD size)
{
    if (!tag || (!body && size))
        return ReportError(SRC_LOC, E_INVALIDARG);
    CSaveBlockWriter chunk(file);
    chunk.Write(tag, SAVE_TAG_SIZE);
    chunk.WriteDword(size);
    chunk.Write(body, size);
    chunk.WriteCrc();
    return chunk.Result();
}

HRESULT ReadSaveChunk(HANDLE file, const char* tag, DWORD size, void* body)
{
    if (!tag || !body)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CSaveBlockReader chunk(file);
    chunk.Expect(tag, SAVE_TAG_SIZE);
    DWORD stored = 0;
    chunk.ReadDword(&stored);
    // Compared only if the size was really read. The body is read with the caller's size, not the
    // stored one, so a wrong number in the file cannot overrun the buffer.
    if (chunk.Ok() && stored != size)
        chunk.Damage();
    chunk.Read(body, size);
    chunk.CheckCrc();
    return chunk.Result();
}
