/*
 * Writes and reads checksummed blocks on a file handle the caller supplies. The first failure
 * stays in m_result and turns later transfers into no-ops, so a caller can chain calls and test
 * once at the end. WriteCrc and CheckCrc end a block and set the running CRC back to 0 for the
 * next one.
 */
#include "Lib/app/SaveBlockIo.h"

#include <cstring>

#include "Lib/app/CRC.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/Kernel.h"

namespace {

// The product id of the save file header is the longest expected run.
constexpr DWORD kLongestExpected = 13;

// A null or invalid handle makes m_result a failure from construction on, so no transfer is tried
// with it.
HRESULT CheckHandle(HANDLE file)
{
    if (file && file != INVALID_HANDLE_VALUE)
        return S_OK;
    return ReportError(SRC_LOC, E_INVALIDARG);
}

}  // namespace

void StoreBlockCrc(BYTE* out, WORD crc)
{
    out[0] = static_cast<BYTE>(crc >> 8);
    out[1] = static_cast<BYTE>(crc);
}

// out needs SAVE_TAG_SIZE + 6 bytes: the tag, a 4-byte count and the CRC over both.
void StoreBlockHead(BYTE* out, const BYTE tag[SAVE_TAG_SIZE], DWORD count)
{
    std::memcpy(out, tag, SAVE_TAG_SIZE);
    StoreLe32(out + SAVE_TAG_SIZE, count);
    StoreBlockCrc(out + SAVE_TAG_SIZE + 4, Crc16(out, SAVE_TAG_SIZE + 4, nullptr));
}

CSaveBlockWriter::CSaveBlockWriter(HANDLE file) : m_file(file), m_result(CheckHandle(file))
{
}

// Counts bytes into the block's CRC without writing them; m_done stays as it is.
void CSaveBlockWriter::Fold(const void* data, DWORD size)
{
    Crc16(data, size, &m_crc);
}

void CSaveBlockWriter::Write(const void* data, DWORD size)
{
    if (FAILED(m_result))
        return;
    if (!WriteFileCrc(m_file, data, size, &m_crc))
        m_result = FailureFromLastError();
    else
        m_done += size;
}

void CSaveBlockWriter::WriteWord(WORD value)
{
    BYTE bytes[2];
    StoreLe16(bytes, value);
    Write(bytes, sizeof bytes);
}

void CSaveBlockWriter::WriteDword(DWORD value)
{
    BYTE bytes[4];
    StoreLe32(bytes, value);
    Write(bytes, sizeof bytes);
}

void CSaveBlockWriter::WriteCrc()
{
    BYTE bytes[2];
    StoreBlockCrc(bytes, m_crc);
    if (SUCCEEDED(m_result)) {
        // The null CRC pointer keeps the trailer out of the running CRC.
        if (WriteFileCrc(m_file, bytes, sizeof bytes, nullptr))
            m_done += sizeof bytes;
        else
            m_result = FailureFromLastError();
    }
    m_crc = 0;
}

CSaveBlockReader::CSaveBlockReader(HANDLE file) : m_bytes(file), m_result(CheckHandle(file))
{
}

void CSaveBlockReader::Read(void* data, DWORD size)
{
    if (FAILED(m_result))
        return;
    if (!data) {
        m_result = ReportError(SRC_LOC, E_INVALIDARG);
        return;
    }
    const HRESULT hr = m_bytes.Read(data, size, &m_crc);
    if (FAILED(hr))
        m_result = hr;
    else
        m_done += size;
}

void CSaveBlockReader::ReadWord(WORD* value)
{
    BYTE bytes[2] = {};
    Read(bytes, sizeof bytes);
    // After a failed read the caller's value is left untouched.
    if (Ok())
        *value = LoadLe16(bytes);
}

void CSaveBlockReader::ReadDword(DWORD* value)
{
    BYTE bytes[4] = {};
    Read(bytes, sizeof bytes);
    if (Ok())
        *value = LoadLe32(bytes);
}

void CSaveBlockReader::Expect(const void* expected, DWORD size)
{
    BYTE bytes[kLongestExpected];
    if (size > sizeof bytes) {
        m_result = ReportError(SRC_LOC, E_INVALIDARG);
        return;
    }
    Read(bytes, size);
    // Ok comes first because a failed Read may leave bytes unfilled.
    if (Ok() && std::memcmp(bytes, expected, size) != 0)
        Damage();
}

void CSaveBlockReader::CheckCrc()
{
    BYTE bytes[2];
    Read(bytes, sizeof bytes);
    // Read has folded the stored CRC into m_crc as well. Stored high byte first, a matching CRC
    // brings the sum to 0, so anything else means damage.
    if (Ok() && m_crc != 0)
        Damage();
    m_crc = 0;
}

void CSaveBlockReader::Damage()
{
    m_result = ReportError(SRC_LOC, E_DAMAGED_DATA);
}
