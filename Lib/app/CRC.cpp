/*
 * Computes a table-driven CRC-16 and ties it to exact-length file transfers, so a block is checked
 * while it is read or written. The free functions report a failure and pass it back as a value,
 * while CCrcBlockIo throws a number that tells which operation failed. The two trailer forms
 * differ in byte order and can't be mixed: ReadCrcTrailer needs the high byte first, CCrcBlockIo
 * stores the low byte first.
 */
#include "Lib/app/CRC.h"

#include <array>

#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/Processor.h"

namespace {

constexpr std::array<WORD, 256> MakeCrcTable()
{
    std::array<WORD, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        // The byte enters at the top because the CRC shifts left. For byte 1, seven shifts give
        // 0x8000; the eighth pushes the top bit out and XORs in 0x1021, so table[1] is 0x1021.
        WORD crc = static_cast<WORD>(byte << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<WORD>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        table[byte] = crc;
    }
    return table;
}

constexpr std::array<WORD, 256> kCrcTable = MakeCrcTable();

}  // namespace

WORD Crc16(const void* data, size_t length, WORD* crc)
{
    // Starting from the stored value lets a block be fed in several pieces with the same result.
    WORD value = crc ? *crc : 0;
    const BYTE* bytes = static_cast<const BYTE*>(data);
    for (size_t i = 0; i < length; ++i)
        value = static_cast<WORD>((value << 8) ^ kCrcTable[((value >> 8) ^ bytes[i]) & 0xFF]);
    if (crc)
        *crc = value;
    return value;
}

bool ReadFileCrc(HANDLE file, void* buffer, DWORD count, WORD* crc)
{
    DWORD read = 0;
    if (!ReadFile(file, buffer, count, &read, nullptr)) {
        ReportErrorHResult(SRC_LOC, HResultFromLastError());
        return false;
    }
    if (read != count) {
        ReportError(SRC_LOC);
        // Set after the report, so that reporting can't replace the code callers turn into an
        // HRESULT.
        SetLastError(ERROR_HANDLE_EOF);
        return false;
    }
    if (crc)
        Crc16(buffer, count, crc);
    return true;
}

bool WriteFileCrc(HANDLE file, const void* buffer, DWORD count, WORD* crc)
{
    DWORD written = 0;
    if (!WriteFile(file, buffer, count, &written, nullptr)) {
        ReportErrorHResult(SRC_LOC, HResultFromLastError());
        return false;
    }
    if (written != count) {
        ReportError(SRC_LOC);
        SetLastError(ERROR_WRITE_FAULT);
        return false;
    }
    if (crc)
        Crc16(buffer, count, crc);
    return true;
}

HRESULT ReadCrcTrailer(HANDLE file, WORD* crc)
{
    BYTE stored[2];
    if (!ReadFileCrc(file, stored, sizeof stored, crc))
        return ReportError(SRC_LOC, FailureFromLastError());
    // Folding in a CRC's own bytes, high byte first, cancels it: 0x1021 followed by 0x10 becomes
    // 0x2100, and then 0x21 makes it 0. Here crc must not be null.
    return *crc == 0 ? S_OK : ReportError(SRC_LOC, E_DAMAGED_DATA);
}

HRESULT ReadCrcTrailer(IRFile& file, WORD* crc)
{
    BYTE stored[2];
    if (const HRESULT hr = file.ReadCrc16(stored, sizeof stored, crc); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return *crc == 0 ? S_OK : ReportError(SRC_LOC, E_DAMAGED_DATA);
}

void CCrcBlockIo::Reset()
{
    // Needed before each new block, since the CRC and the operation numbers otherwise run on.
    m_crc = 0;
    m_counter = 0;
}

void CCrcBlockIo::Read(HANDLE file, void* buffer, DWORD count)
{
    // Counted before the transfer, so the first operation after Reset throws -1 and the second -2.
    const int operation = NextOperation();
    if (!ReadFileCrc(file, buffer, count, &m_crc))
        throw operation;
}

void CCrcBlockIo::Write(HANDLE file, const void* buffer, DWORD count)
{
    const int operation = NextOperation();
    if (!WriteFileCrc(file, buffer, count, &m_crc))
        throw operation;
}

void CCrcBlockIo::StoredCrc(BYTE (&bytes)[2]) const
{
    bytes[0] = static_cast<BYTE>(m_crc);
    bytes[1] = static_cast<BYTE>(m_crc >> 8);
}

void CCrcBlockIo::WriteCrc(HANDLE file)
{
    const int operation = NextOperation();
    BYTE bytes[2];
    StoredCrc(bytes);
    if (!WriteFileCrc(file, bytes, sizeof bytes, nullptr))
        throw operation;
}

void CCrcBlockIo::CheckCrc(HANDLE file)
{
    const int operation = NextOperation();
    BYTE bytes[2];
    // The trailer is read without folding and then compared, because low-byte-first bytes do not
    // in general bring the CRC to 0.
    if (!ReadFileCrc(file, bytes, sizeof bytes, nullptr) || !Matches(bytes))
        throw operation;
}

void CCrcBlockIo::Read(IRFile& file, void* buffer, DWORD count)
{
    const int operation = NextOperation();
    if (FAILED(file.ReadCrc16(buffer, count, &m_crc)))
        throw operation;
}

void CCrcBlockIo::Write(IRWFile& file, const void* buffer, DWORD count)
{
    const int operation = NextOperation();
    if (FAILED(file.WriteCrc16(buffer, count, &m_crc)))
        throw operation;
}

void CCrcBlockIo::WriteCrc(IRWFile& file)
{
    const int operation = NextOperation();
    BYTE bytes[2];
    StoredCrc(bytes);
    if (FAILED(file.Write(bytes, sizeof bytes)))
        throw operation;
}

void CCrcBlockIo::CheckCrc(IRFile& file)
{
    const int operation = NextOperation();
    BYTE bytes[2];
    if (FAILED(file.Read(bytes, sizeof bytes)) || !Matches(bytes))
        throw operation;
}

DWORD g_CpuFeatures = 0;

int ProbeCpuFeatures(DWORD* record)
{
    DWORD words[4];
    // On this path the caller's record stays as it was.
    if (!ReadCpuIdLeaf(1, words))
        return 0;
    // SSE, SSE2 and the two top bits are cleared whatever the processor says.
    constexpr DWORD kCleared = (1u << 25) | (1u << 26) | (1u << 30) | (1u << 31);
    *record = words[3] & ~kCleared;
    return 1;
}
