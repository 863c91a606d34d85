/*
 * Reads the fixed header with its CRC, lets ReadBlocks load the three blocks it sizes, and then
 * looks up record offsets in the index at the start of the contents.
 */
#include "Game/cdreader/CdReader1CRC.h"

#include "Lib/app/CRC.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"

using namespace CdRecordFormat;

HRESULT CCdReader1CRC::ReadContents(HANDLE file)
{
    BYTE header[Cd1Format::kHeaderSize];
    WORD crc = 0;
    if (!ReadFileCrc(file, header, sizeof header, &crc))
        return ReportError(SRC_LOC, FailureFromLastError());
    HRESULT hr = ReadCrcTrailer(file, &crc);
    if (FAILED(hr))
        return hr;
    const DWORD indexSize = LoadLe32(header);
    hr = ReadBlocks(file, indexSize, LoadLe32(header + 4), LoadLe32(header + 8));
    if (FAILED(hr))
        return hr;
    // Set only after the blocks are loaded, because IndexOffset bounds its reads by it. An
    // incomplete last entry is not counted: 10 bytes give 2.
    m_indexCount = indexSize / 4;
    return S_OK;
}

void CCdReader1CRC::Clear()
{
    CCdRecordReader::Clear();
    m_indexCount = 0;
}

bool CCdReader1CRC::IndexOffset(DWORD i, DWORD* offset) const
{
    if (i >= m_indexCount)
        return false;
    *offset = LoadLe32(Table() + 4 * i);
    return *offset < RecordSize() && *offset % kRecordSize == 0;
}
