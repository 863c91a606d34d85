/*
 * Reads a table's header, seeks to one record and hands it to the derived class's ReadRecord, and
 * supplies the field transfers such a class builds its reading and writing from. The transfers
 * share one running CRC over the plain bytes, so a reader must walk the fields in the order the
 * writer did, and compare or store the CRC after the last one. ReadHeader and Load return their
 * own failures, while the transfers throw an HRESULT.
 */
#include "Lib/app/LsBinaryLoader.h"

#include <algorithm>
#include <cstring>

#include "Lib/app/CRC.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/LsBinaryFormat.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/Kernel.h"

namespace {

// Written strings go out in pieces of this many bytes.
constexpr DWORD kStringPiece = 128;

[[noreturn]] void Throw(const SourceLocation& where, HRESULT hr)
{
    ReportError(where);
    throw hr;
}

void Check(const SourceLocation& where, HRESULT hr)
{
    if (FAILED(hr))
        Throw(where, hr);
}

HRESULT ReadHeaderWord(IRFile& file, DWORD* word)
{
    BYTE bytes[4];
    const HRESULT hr = file.Read(bytes, sizeof bytes);
    *word = LoadLe32(bytes);
    return hr;
}

// Closes the window when the scope ends, also when an exception leaves it.
class ScopedClose {
public:
    explicit ScopedClose(CPartialFile& file) : m_file(file) {}
    ~ScopedClose() { m_file.Close(); }
    ScopedClose(const ScopedClose&) = delete;
    ScopedClose& operator=(const ScopedClose&) = delete;

private:
    CPartialFile& m_file;
};

}  // namespace

bool ILsBinaryLoader::CheckTag(DWORD) const
{
    return true;
}

bool ILsBinaryLoader::CheckVersion(DWORD) const
{
    return true;
}

void ILsBinaryLoader::SetDataSize(DWORD)
{
}

HRESULT ILsBinaryLoader::ReadHeader(IRFile& file)
{
    DWORD tag = 0;
    DWORD version = 0;
    BYTE unused[8];
    // The order of the tests is the order of the bytes: 4 for the tag, 4 for the version and 8
    // skipped make the 16 of the header. A failed read and a refused word give the same code.
    if (FAILED(ReadHeaderWord(file, &tag)) || !CheckTag(tag) || FAILED(ReadHeaderWord(file, &version)) ||
        !CheckVersion(version) || FAILED(file.Read(unused, sizeof unused))) {
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    }
    return S_OK;
}

HRESULT ILsBinaryLoader::Load(CPartialFile& file, DWORD index)
{
    const ScopedClose closing(file);
    HRESULT hr = ReadHeader(file);
    if (FAILED(hr))
        return hr;
    ULONGLONG position = 0;
    ULONGLONG size = 0;
    hr = file.GetPosition(&position);
    if (SUCCEEDED(hr))
        hr = file.GetSize(&size);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    const ULONGLONG dataSize = size - position;
    // This has to come before ReadRecord: a table array divides this size by its row size to learn
    // how many rows to read.
    SetDataSize(static_cast<DWORD>(dataSize));

    // Only a record that lies wholly inside the content is read; a loader of record size 0 reads the whole
    // table from its start, which may be empty.
    const ULONGLONG recordSize = GetRecordSize();
    // The product is formed in 64 bits so that a large index cannot wrap back into range. With 100
    // bytes of data and records of 20, index 4 ends at 100 and passes, while index 5 ends at 120
    // and is refused. With record size 0 the offset is 0 for any index.
    const ULONGLONG offset = static_cast<ULONGLONG>(index) * recordSize;
    if ((recordSize != 0 && dataSize == 0) || offset + recordSize > dataSize) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : index=%u, record size=%u, data size=%u", index,
                      static_cast<UINT>(recordSize), static_cast<UINT>(dataSize));
        return E_INVALIDARG;
    }
    // The position is still just behind the header, so a relative seek by the offset lands on the
    // record.
    hr = file.Seek64(static_cast<LONGLONG>(offset), FILE_CURRENT);
    if (FAILED(hr))
        return hr;
    return ReadRecord(file);
}

void ILsBinaryLoader::ReadWithCrc(IRFile& file, void* buffer, DWORD count)
{
    Check(SRC_LOC, file.ReadCrc16(buffer, count, &m_crc));
}

void ILsBinaryLoader::WriteWithCrc(IRWFile& file, const void* buffer, DWORD count)
{
    Check(SRC_LOC, file.WriteCrc16(buffer, count, &m_crc));
}

void ILsBinaryLoader::ReadString(IRFile& file, LPSTR text, DWORD fieldSize)
{
    if (!text || fieldSize == 0)
        Throw(SRC_LOC, E_INVALIDARG);
    BYTE lengthBytes[4];
    ReadWithCrc(file, lengthBytes, sizeof lengthBytes);
    const DWORD length = LoadLe32(lengthBytes);
    // The extra 1 is the terminator, added in 64 bits because a length of 0xFFFFFFFF would
    // otherwise wrap to 0 and pass. A field of 8 bytes takes a length of 7 at most.
    if (static_cast<ULONGLONG>(length) + 1 > fieldSize) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : string length=%u, field=%u", length, fieldSize);
        throw E_DAMAGED_DATA;
    }
    Check(SRC_LOC, file.Read(text, length + 1));
    BYTE* const bytes = reinterpret_cast<BYTE*>(text);
    // The bytes are restored in place before the CRC is taken, since the CRC covers the plain text
    // and not the stored form.
    std::transform(bytes, bytes + length + 1, bytes, LsBinaryFormat::RestoreStringByte);
    Crc16(bytes, length + 1, &m_crc);
    if (text[length] != '\0')
        Throw(SRC_LOC, E_DAMAGED_DATA);
}

void ILsBinaryLoader::WriteString(IRWFile& file, LPCSTR text)
{
    if (!text)
        Throw(SRC_LOC, E_INVALIDARG);
    const DWORD length = static_cast<DWORD>(std::strlen(text));
    BYTE lengthBytes[4];
    StoreLe32(lengthBytes, length);
    WriteWithCrc(file, lengthBytes, sizeof lengthBytes);

    const BYTE* plain = reinterpret_cast<const BYTE*>(text);
    // The count includes the terminator. A text of 300 characters goes out as pieces of 128, 128
    // and 45 bytes, so the rotated copy needs only a small fixed buffer.
    for (DWORD left = length + 1; left > 0;) {
        const DWORD piece = std::min(left, kStringPiece);
        BYTE stored[kStringPiece];
        std::transform(plain, plain + piece, stored, LsBinaryFormat::StoreStringByte);
        Check(SRC_LOC, file.Write(stored, piece));
        // Folding the plain piece, not the stored one, continues the same CRC that ReadString
        // forms in one call.
        Crc16(plain, piece, &m_crc);
        plain += piece;
        left -= piece;
    }
}

bool ILsBinaryLoader::CheckRecordCrc(IRFile& file)
{
    BYTE stored[LsBinaryFormat::kCrcSize];
    Check(SRC_LOC, file.Read(stored, sizeof stored));
    // The CRC is stored high byte first, unlike the little-endian lengths, and is read without
    // folding so that m_crc keeps the value to compare.
    return static_cast<WORD>((stored[0] << 8) | stored[1]) == m_crc;
}

void ILsBinaryLoader::WriteRecordCrc(IRWFile& file)
{
    const BYTE stored[LsBinaryFormat::kCrcSize] = {static_cast<BYTE>(m_crc >> 8), static_cast<BYTE>(m_crc)};
    Check(SRC_LOC, file.Write(stored, sizeof stored));
}
