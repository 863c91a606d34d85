/*
 * Writes and checks the chunks of the strategy save and packs the fixed-offset records they carry.
 * A chunk is read in the order it was written, head, body, CRC, and the first mismatch ends the
 * read with a report. Reads go through ReadExactly, which compares the wanted bytes with what the
 * file has left before touching it. CSLGSaveRecord does not check offsets, so its callers must
 * make sure the record covers every field they access.
 */
#include "Game/slgpart/slgctrl/SLGSaveChunk.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "Lib/app/CRC.h"
#include "Lib/app/File.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"

namespace {

constexpr char kWrite[] = "SLGWriteSaveData_Common";
constexpr char kRead[] = "SLGReadSaveData_Common";

// A position at or past the end gives 0, since the unsigned subtraction would otherwise wrap to a
// huge count.
HRESULT BytesLeft(IRFile* const file, ULONGLONG* const left)
{
    ULONGLONG size = 0;
    ULONGLONG position = 0;
    if (const HRESULT hr = file->GetSize(&size); FAILED(hr))
        return hr;
    if (const HRESULT hr = file->GetPosition(&position); FAILED(hr))
        return hr;
    *left = size > position ? size - position : 0;
    return S_OK;
}

HRESULT Failed(const char* format, LPCSTR caller)
{
    return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, format, caller);
}

HRESULT TagDiffers(const BYTE* found, const char* expected, LPCSTR caller)
{
    return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR,
                         "%s - チャンクＩＤが異なっています。\r\n\tFile : %c%c%c%c\r\n\tID   : %c%c%c%c\r\n", caller,
                         found[0], found[1], found[2], found[3], expected[0], expected[1], expected[2], expected[3]);
}

// Reads exactly `count` bytes of what the file has left; a short file reads nothing.
HRESULT ReadExactly(IRFile* const file, void* const buffer, const DWORD count, WORD* const crc)
{
    ULONGLONG left = 0;
    if (FAILED(BytesLeft(file, &left)) || left < count)
        return E_FAIL;
    // An empty body may come with a null buffer, so the file is not called and the CRC stays as it
    // was.
    if (count == 0)
        return S_OK;
    return crc ? file->ReadCrc16(buffer, count, crc) : file->Read(buffer, count);
}

}  // namespace

HRESULT SLGWriteSaveData_Common(const char* const tag, IRWFile* const file, const DWORD size, const void* const body)
{
    // The tag takes bytes 0 to 3 without a terminator and the size bytes 4 to 7, low byte first: a
    // size of 300 is stored as 2C 01 00 00.
    BYTE head[8];
    std::memcpy(head, tag, SLG_CHUNK_TAG_SIZE);
    StoreLe32(head + 4, size);
    if (FAILED(file->Write(head, sizeof head)))
        return Failed("%s - ヘッダの書き込みに失敗しました。", kWrite);
    // For an empty body the CRC stays 0, and the reader starts from 0 as well, so such a chunk
    // still matches.
    WORD crc = 0;
    if (size && FAILED(file->WriteCrc16(body, size, &crc)))
        return Failed("%s - データ本体の書き込みに失敗しました。", kWrite);
    BYTE stored[2];
    StoreLe16(stored, crc);
    if (FAILED(file->Write(stored, sizeof stored)))
        return Failed("%s - ＣＲＣの書き込みに失敗しました。", kWrite);
    return S_OK;
}

HRESULT SLGReadSaveData_Common(const DWORD expectedSize, IRFile* const file, const char* const expectedTag,
                               std::vector<BYTE>* const body)
{
    BYTE head[8];
    if (FAILED(ReadExactly(file, head, sizeof head, nullptr)))
        return Failed("%s - ヘッダの読み込みに失敗しました。", kRead);
    if (std::memcmp(head, expectedTag, SLG_CHUNK_TAG_SIZE) != 0)
        return TagDiffers(head, expectedTag, kRead);
    const DWORD size = LoadLe32(head + 4);
    if (expectedSize && size != expectedSize)
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR,
                             "%s - チャンクサイズが異なっています。\r\n\tFile : %d\r\n\tSize : %d\r\n", kRead,
                             static_cast<int>(size), static_cast<int>(expectedSize));
    // The size a file states is only believed as far as the file reaches.
    ULONGLONG left = 0;
    // Checked before the buffer is allocated, so a damaged size cannot ask for far more memory
    // than the file could fill.
    if (FAILED(BytesLeft(file, &left)) || left < size)
        return Failed("%s - データ本体の読み込みに失敗しました。", kRead);
    // Replaces whatever the vector held. The bytes are in place before the CRC is compared, so the
    // caller may use them only after S_OK.
    body->assign(size, 0);
    WORD crc = 0;
    if (FAILED(ReadExactly(file, body->data(), size, &crc)))
        return Failed("%s - データ本体の読み込みに失敗しました。", kRead);
    BYTE stored[2];
    // The size check above did not include these two bytes, so a file cut off right after the body
    // fails here.
    if (FAILED(ReadExactly(file, stored, sizeof stored, nullptr)))
        return Failed("%s - ＣＲＣの読み込みに失敗しました。", kRead);
    const WORD found = LoadLe16(stored);
    if (found != crc)
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - ＣＲＣが異なります。\r\n\tFile : %d\r\n\tCRC  : %d\r\n",
                             kRead, static_cast<int>(found),
                             static_cast<int>(static_cast<WORD>((crc >> 8) | (crc << 8))));
    return S_OK;
}

HRESULT SLGWriteSaveCount(const char* const tag, IRWFile* const file, const DWORD count, LPCSTR const caller)
{
    BYTE bytes[8];
    std::memcpy(bytes, tag, SLG_CHUNK_TAG_SIZE);
    StoreLe32(bytes + 4, count);
    if (FAILED(file->Write(bytes, sizeof bytes)))
        return Failed("%s - ヘッダの書き込みに失敗しました。", caller);
    return S_OK;
}

HRESULT SLGReadSaveCount(IRFile* const file, const char* const expectedTag, DWORD* const count, LPCSTR const caller)
{
    BYTE bytes[8];
    if (FAILED(ReadExactly(file, bytes, sizeof bytes, nullptr)))
        return Failed("%s - ヘッダの読み込みに失敗しました。", caller);
    if (std::memcmp(bytes, expectedTag, SLG_CHUNK_TAG_SIZE) != 0)
        return TagDiffers(bytes, expectedTag, caller);
    *count = LoadLe32(bytes + 4);
    return S_OK;
}

bool SLGCountFits(IRFile* const file, const DWORD count, const ULONGLONG recordSize)
{
    ULONGLONG left = 0;
    // The product is taken in 64 bits. In 32 bits, 0x80000000 records of 22 bytes would wrap to 0
    // and seem to fit. A count that uses up the rest exactly is accepted.
    return SUCCEEDED(BytesLeft(file, &left)) && static_cast<ULONGLONG>(count) * recordSize <= left;
}

void CSLGSaveRecord::PutDword(const DWORD at, const DWORD value)
{
    StoreLe32(m_bytes.data() + at, value);
}

void CSLGSaveRecord::PutFloat(const DWORD at, const float value)
{
    // Stores the bit pattern and not a converted number, so a value comes back exactly; 1.0f is
    // written as 0x3F800000.
    PutDword(at, std::bit_cast<DWORD>(value));
}

void CSLGSaveRecord::PutFloats(const DWORD at, const float* const values, const int count)
{
    for (int i = 0; i < count; ++i)
        PutFloat(at + 4 * static_cast<DWORD>(i), values[i]);
}

void CSLGSaveRecord::PutText(const DWORD at, const DWORD field, LPCSTR const text)
{
    // Leaves the field untouched, which in a record built by size means zeros.
    if (!text)
        return;
    // Cuts by bytes, which can split a multibyte character. The rest of the field is not cleared
    // here and relies on the record having started as zeros.
    const size_t length = std::min<size_t>(std::strlen(text), field);
    std::memcpy(m_bytes.data() + at, text, length);
}

DWORD CSLGSaveRecord::Dword(const DWORD at) const
{
    return LoadLe32(m_bytes.data() + at);
}

float CSLGSaveRecord::Float(const DWORD at) const
{
    return std::bit_cast<float>(Dword(at));
}

void CSLGSaveRecord::Floats(const DWORD at, float* const values, const int count) const
{
    for (int i = 0; i < count; ++i)
        values[i] = Float(at + 4 * static_cast<DWORD>(i));
}

void CSLGSaveRecord::Text(const DWORD at, const DWORD field, char* const out, const size_t size) const
{
    const BYTE* const begin = m_bytes.data() + at;
    const BYTE* const end = std::find(begin, begin + field, 0);
    // Here size must be at least 1, or size - 1 would wrap. A full field of 64 bytes read into a
    // buffer of 32 gives 31 bytes and a terminator.
    const size_t length = std::min<size_t>(static_cast<size_t>(end - begin), size - 1);
    std::memcpy(out, begin, length);
    std::memset(out + length, 0, size - length);
}

std::string CSLGSaveRecord::Text(const DWORD at, const DWORD field) const
{
    // Without a zero in the field, the whole field becomes the text.
    const BYTE* const begin = m_bytes.data() + at;
    return std::string(reinterpret_cast<const char*>(begin),
                       static_cast<size_t>(std::find(begin, begin + field, 0) - begin));
}
