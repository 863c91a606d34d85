/*
 * Loads a compiled scenario file into one buffer, checks it, and looks up labels and reads records
 * in it. ReadContents proves the header's sizes against the bytes present before it allocates,
 * then reads the blocks in file order, each with its CRC. Table entries, code and data are
 * pointers into that buffer, and so are the two cursors of CCdReader31. A bound reader therefore
 * needs its file to stay loaded, and a new Bind after a reload.
 */
#include "Common/ScenarioControl/CdReader3.h"

#include <cstring>
#include <new>

#include "Lib/app/CRC.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"
#include "Platform/Text/Text.h"

namespace {

using namespace Cd3Format;

constexpr DWORD kCrcSize = 2;
// Three name tables, then the code and the data block.
constexpr DWORD kBlockCount = CD_TABLE_COUNT + 2;

HRESULT Damaged(const SourceLocation& where)
{
    return ReportError(where, E_DAMAGED_DATA);
}

HRESULT ReadFailure(const SourceLocation& where)
{
    return ReportError(where, HResultFromLastError());
}

void Unmask(BYTE* bytes, DWORD size)
{
    for (DWORD i = 0; i < size; ++i)
        bytes[i] ^= kMask;
}

// One CP932 character of a name ending at `end`: its 16-bit value and width.
DWORD CharacterAt(const BYTE* at, const BYTE* end, DWORD* width)
{
    *width = static_cast<DWORD>(Cp932CharWidth(at[0], static_cast<size_t>(end - at)));
    // The bytes 0x82 0xA0 give 0x82A0 with width 2; a plain 'A' gives 0x41 with width 1.
    return *width == 2 ? (static_cast<DWORD>(at[0]) << 8) | at[1] : at[0];
}

// Walks `count` entries of a table read into [table, table + size), unmasking
// lengths and names in place and folding the plain form into the CRC.
HRESULT WalkTable(BYTE* table, DWORD size, DWORD count, std::vector<const BYTE*>& entries, WORD* crc)
{
    DWORD at = 0;
    for (DWORD i = 0; i < count; ++i) {
        // at never exceeds size, because the length check below holds each entry inside the table,
        // so the subtraction cannot wrap.
        if (size - at < kEntryHeadSize)
            return Damaged(SRC_LOC);
        BYTE* const entry = table + at;
        Crc16(entry, 4, crc);
        // The CRC covers the plain form, so the length and the name are unmasked before they are
        // folded in; the code offset is stored plain.
        Unmask(entry + 4, 4);
        Crc16(entry + 4, 4, crc);
        const DWORD length = LoadLe32(entry + 4);
        // Compared by subtraction, since adding a damaged length near 0xFFFFFFFF to at would wrap.
        if (length > size - at - kEntryHeadSize)
            return Damaged(SRC_LOC);
        Unmask(entry + kEntryHeadSize, length);
        Crc16(entry + kEntryHeadSize, length, crc);
        entries.push_back(entry);
        at += kEntryHeadSize + length;
    }
    // Bytes left over after the last entry are damage too: count and size must agree exactly.
    return at == size ? S_OK : Damaged(SRC_LOC);
}

}  // namespace

// FindLabelIndex searches by this order, so it must stay the order in which the tables are sorted.
// "ab" against "abc" is equal over 2 bytes, and the shorter length then gives -1.
int CompareCdLabel(const BYTE* a, DWORD aLength, const BYTE* b, DWORD bLength)
{
    const DWORD limit = aLength < bLength ? aLength : bLength;
    const BYTE* const aEnd = a + aLength;
    const BYTE* const bEnd = b + bLength;
    const BYTE* const aStop = a + limit;
    const BYTE* const bStop = b + limit;
    while (a < aStop && b < bStop) {
        DWORD aWidth = 0;
        DWORD bWidth = 0;
        // The width is judged against the name's real end, not the common length, so a two-byte
        // character across that limit is still read whole.
        const DWORD aChar = CharacterAt(a, aEnd, &aWidth);
        const DWORD bChar = CharacterAt(b, bEnd, &bWidth);
        if (aChar != bChar)
            return aChar < bChar ? -1 : 1;
        a += aWidth;
        b += bWidth;
    }
    if (aLength == bLength)
        return 0;
    return aLength < bLength ? -1 : 1;
}

HRESULT CCdReader3Factor::ReadContents(HANDLE file)
{
    WORD crc = 0;
    BYTE header[kHeaderSize];
    if (!ReadFileCrc(file, header, sizeof header, &crc))
        return ReadFailure(SRC_LOC);
    HRESULT hr = ReadCrcTrailer(file, &crc);
    if (FAILED(hr))
        return hr;
    DWORD words[kHeaderWords];
    for (DWORD i = 0; i < kHeaderWords; ++i)
        words[i] = LoadLe32(header + 4 * i);
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0 || words[kWordVersion] != kVersion)
        return Damaged(SRC_LOC);

    const DWORD counts[CD_TABLE_COUNT] = {words[kWordLabelCount], words[kWordFunctionCount],
                                          words[kWordReturnCount]};
    const DWORD sizes[kBlockCount] = {words[kWordLabelSize], words[kWordFunctionSize], words[kWordReturnSize],
                                      words[kWordCodeSize], words[kWordDataSize]};
    // Summed in 64 bits, where five 32-bit sizes cannot overflow.
    ULONGLONG total = 0;
    for (const DWORD size : sizes)
        total += size;
    ULONGLONG left = 0;
    hr = GetHandleBytesLeft(file, &left);
    if (FAILED(hr))
        return ReportError(SRC_LOC, hr);
    // Every block must be present, and the code block must hold whole records.
    if (total > kMaxContentSize || total + kBlockCount * kCrcSize > left)
        return Damaged(SRC_LOC);
    const DWORD codeSize = words[kWordCodeSize];
    // CCdReader31 counts on at least one whole record: its cursor starts on one, and a partial
    // record at the end would be read past the block.
    if (codeSize == 0 || codeSize % kRecordSize != 0)
        return Damaged(SRC_LOC);
    // Each entry needs at least its 8-byte head, so a 24-byte table holds 3 at most. This bounds
    // the reserve below.
    for (DWORD t = 0; t < CD_TABLE_COUNT; ++t)
        if (counts[t] > sizes[t] / kEntryHeadSize)
            return Damaged(SRC_LOC);

    try {
        // Sized once for all blocks, because entries, code and data point into it and a later
        // growth would move it.
        Contents().assign(static_cast<size_t>(total), 0);
        for (DWORD t = 0; t < CD_TABLE_COUNT; ++t)
            m_entries[t].reserve(counts[t]);
    } catch (const std::bad_alloc&) {
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    }

    BYTE* at = Contents().data();
    for (DWORD t = 0; t < CD_TABLE_COUNT; ++t) {
        // Read without a CRC, since WalkTable computes it over the unmasked bytes.
        if (sizes[t] > 0 && !ReadFileCrc(file, at, sizes[t], nullptr))
            return ReadFailure(SRC_LOC);
        crc = 0;
        hr = WalkTable(at, sizes[t], counts[t], m_entries[t], &crc);
        if (SUCCEEDED(hr))
            hr = ReadCrcTrailer(file, &crc);
        if (FAILED(hr))
            return hr;
        at += sizes[t];
    }
    // Code and data are checked as stored. The data strings stay masked in memory until ReadString
    // copies them.
    for (DWORD b = CD_TABLE_COUNT; b < kBlockCount; ++b) {
        crc = 0;
        if (sizes[b] > 0 && !ReadFileCrc(file, at, sizes[b], &crc))
            return ReadFailure(SRC_LOC);
        hr = ReadCrcTrailer(file, &crc);
        if (FAILED(hr))
            return hr;
        at += sizes[b];
    }
    // at now stands behind the data block, the last one. With 100 bytes of tables, 80 of code and
    // 20 of data it is at 200, so code starts at 100 and data at 180.
    m_code = at - sizes[kBlockCount - 1] - codeSize;
    m_data = at - sizes[kBlockCount - 1];
    m_codeSize = codeSize;
    m_dataSize = words[kWordDataSize];
    return S_OK;
}

void CCdReader3Factor::Clear()
{
    CWholeFileReader::Clear();
    // The entries and the code and data pointers lead into the buffer, so they are dropped along
    // with it.
    for (std::vector<const BYTE*>& entries : m_entries)
        entries.clear();
    m_code = nullptr;
    m_data = nullptr;
    m_codeSize = 0;
    m_dataSize = 0;
}

DWORD LabelEntryOffset(const BYTE* entry)
{
    return LoadLe32(entry);
}

DWORD LabelEntryNameLength(const BYTE* entry)
{
    return LoadLe32(entry + 4);
}

const BYTE* LabelEntryName(const BYTE* entry)
{
    return entry + kEntryHeadSize;
}

// Binary search over the sorted entries. The bounds are signed so that high can reach -1 when the
// name sorts before the first entry.
LONG FindLabelIndex(const BYTE* const* entries, DWORD count, const char* name)
{
    if (!entries || !name || count == 0)
        return -1;
    const DWORD keyLength = static_cast<DWORD>(std::strlen(name));
    const BYTE* const key = reinterpret_cast<const BYTE*>(name);
    LONG low = 0;
    LONG high = static_cast<LONG>(count) - 1;
    while (low <= high) {
        const LONG middle = low + (high - low) / 2;
        const BYTE* const entry = entries[middle];
        const int order = CompareCdLabel(LabelEntryName(entry), LabelEntryNameLength(entry), key, keyLength);
        if (order == 0)
            return middle;
        if (order < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return -1;
}

LONG FindLabelOffset(const BYTE* const* entries, DWORD count, const char* name)
{
    const LONG index = FindLabelIndex(entries, count, name);
    return index < 0 ? -1 : static_cast<LONG>(LabelEntryOffset(entries[index]));
}

// A file that is not loaded counts as null, so IsBound is true only with a code block behind it.
void CCdReader31::Bind(const CCdReader3Factor* file)
{
    m_file = file && file->IsLoaded() ? file : nullptr;
    m_code = m_file ? m_file->Code() : nullptr;
    m_data = m_file ? m_file->Data() : nullptr;
    m_lastWord = 0;
}

bool CCdReader31::SeekCode(DWORD offset)
{
    if (!IsBound())
        return false;
    // With 24 bytes of code, 16 names the third record, while 12 is no multiple of 8 and 24 is the
    // end; both of those put the cursor on the first record.
    const bool inside = offset < m_file->CodeSize() && offset % kRecordSize == 0;
    m_code = m_file->Code() + (inside ? offset : 0);
    return inside;
}

DWORD CCdReader31::DataOffset() const
{
    return IsBound() ? static_cast<DWORD>(m_data - m_file->Data()) : 0;
}

bool CCdReader31::SeekData(DWORD offset)
{
    // The end of the block itself is a valid position, from which only a string of length 0 can be
    // read.
    if (!IsBound() || offset > m_file->DataSize())
        return false;
    m_data = m_file->Data() + offset;
    return true;
}

// The buffer needs n + 1 bytes. Only the copy is unmasked, so the same string can be read again
// after a SeekData.
bool CCdReader31::ReadString(char* buffer, DWORD n)
{
    if (!IsBound() || n > m_file->DataSize() - DataOffset())
        return false;
    for (DWORD i = 0; i < n; ++i)
        buffer[i] = static_cast<char>(m_data[i] ^ kMask);
    buffer[n] = '\0';
    m_data += n;
    return true;
}
