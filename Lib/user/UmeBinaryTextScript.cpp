/*
 * Builds message records back to back in one buffer and can cut them back to a remembered point.
 * Appending goes through AppendBytes, which lengthens the last record or starts a new one; m_used
 * is the end of the data and m_lastOffset the place of the last length word. ReplaceFromMark and
 * AppendPlainText first return to the mark through RestoreMark, then write the changing part
 * again. Load checks a saved buffer before adopting its mark. The counting functions at the end
 * work on bare record bytes and need no stream.
 */
#include "Lib/user/UmeBinaryTextScript.h"

#include <cstring>
#include <new>

#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"
#include "Lib/app/SaveBlockIo.h"
#include "Platform/Text/Text.h"

namespace {

constexpr char kTag[SAVE_TAG_SIZE + 1] = "UBTS";
constexpr DWORD kCountSize = 4;
constexpr DWORD kLengthSize = 4;
constexpr ULONGLONG kGrowthStep = 256;
constexpr DWORD kCrcSize = 2;

// Control codes: their parameter bytes and displayed characters. A code may
// take its count from its parameters instead.
struct UbtsControlCode {
    BYTE parameterBytes;
    BYTE displayed;
    LONG (*countOf)(const BYTE* parameters);
};

LONG CountOfCode3(const BYTE* parameters)
{
    static constexpr BYTE kCounts[3] = {0, 0, 0};
    // The first parameter byte selects the count; a value of 3 or more is reported and counts as
    // 0.
    if (parameters[0] >= sizeof kCounts)
        return ReportError(SRC_LOC, 0);
    return kCounts[parameters[0]];
}

constexpr DWORD kControlCodeCount = 0x20;
// Codes from 4 up to 0x1F are zero-filled: one byte, nothing displayed. Code 2 takes three
// parameter bytes, so it spans four bytes and counts as one character.
constexpr UbtsControlCode kControlCodes[kControlCodeCount] = {
    {0, 0, nullptr}, {2, 1, nullptr}, {3, 1, nullptr}, {1, 0, CountOfCode3},
};

}  // namespace

CUbtsStream::CUbtsStream() : CUbtsStream(UBTS_DEFAULT_MAX_RECORD_LENGTH)
{
}

CUbtsStream::CUbtsStream(DWORD maxRecordLength) : m_maxRecordLength(maxRecordLength)
{
}

DWORD CUbtsStream::GetRecordCount() const
{
    return m_buffer.empty() ? 0 : LoadLe32(m_buffer.data());
}

DWORD CUbtsStream::RecordLength(DWORD offset) const
{
    return LoadLe32(m_buffer.data() + offset);
}

void CUbtsStream::SetRecordLength(DWORD offset, DWORD length)
{
    StoreLe32(m_buffer.data() + offset, length);
}

void CUbtsStream::SetRecordCount(DWORD count)
{
    StoreLe32(m_buffer.data(), count);
}

DWORD CUbtsStream::RecordOffset(DWORD number) const
{
    DWORD offset = kCountSize;
    // Each step jumps over one record: with lengths 5 and 3, record 2 starts at 4 + 4 + 5 = 13.
    // The number must not exceed the record count, or the walk leaves the records.
    for (DWORD i = 1; i < number; ++i)
        offset += kLengthSize + RecordLength(offset);
    return offset;
}

void CUbtsStream::Clear()
{
    if (!m_buffer.empty())
        SetRecordCount(0);
    // With a buffer, the used size falls back to the 4-byte count word and both offsets point to
    // where the first record will go.
    m_used = m_buffer.empty() ? 0 : kCountSize;
    m_markCount = 0;
    m_markLength = 0;
    m_markOffset = m_used;
    m_lastOffset = m_used;
}

void CUbtsStream::Release()
{
    m_buffer = std::vector<BYTE>();
    Clear();
}

HRESULT CUbtsStream::Reserve(DWORD capacity)
{
    if (capacity < kCountSize || capacity < m_used)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const bool first = m_buffer.empty();
    try {
        m_buffer.resize(capacity);
        m_buffer.shrink_to_fit();
    } catch (const std::bad_alloc&) {
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    }
    // A new buffer needs its count word set up before anything is appended, or the first record
    // would be written over it.
    if (first) {
        SetRecordCount(0);
        m_used = kCountSize;
        m_markOffset = kCountSize;
        m_lastOffset = kCountSize;
    }
    return S_OK;
}

HRESULT CUbtsStream::Grow(DWORD adding)
{
    // Computed in 64 bits so that the sum cannot wrap. The first append also needs the count word:
    // adding 10 bytes gives 14, rounded up to a capacity of 256.
    const ULONGLONG needed = m_buffer.empty() ? ULONGLONG{adding} + kCountSize : ULONGLONG{m_used} + adding;
    if (needed <= m_buffer.size())
        return S_OK;
    const ULONGLONG capacity = (needed + kGrowthStep - 1) / kGrowthStep * kGrowthStep;
    if (capacity > 0xFFFFFFFFu)
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    return Reserve(static_cast<DWORD>(capacity));
}

HRESULT CUbtsStream::AppendBytes(const BYTE* bytes, DWORD length, bool startNewRecord)
{
    const bool newRecord = startNewRecord || GetRecordCount() == 0;
    const ULONGLONG adding = ULONGLONG{length} + (newRecord ? kLengthSize : 0);
    if (adding > 0xFFFFFFFFu || (!newRecord && ULONGLONG{RecordLength(m_lastOffset)} + length > 0xFFFFFFFFu))
        return ReportError(SRC_LOC, E_INVALIDARG);
    const HRESULT hr = Grow(static_cast<DWORD>(adding));
    if (FAILED(hr))
        return hr;
    // Taken after Grow, which may move the buffer. For the same reason the source bytes must not
    // lie in this stream's own buffer.
    BYTE* end = m_buffer.data() + m_used;
    if (newRecord) {
        StoreLe32(end, length);
        end += kLengthSize;
        m_lastOffset = m_used;
        SetRecordCount(GetRecordCount() + 1);
    } else {
        SetRecordLength(m_lastOffset, RecordLength(m_lastOffset) + length);
    }
    if (length)
        std::memcpy(end, bytes, length);
    m_used += static_cast<DWORD>(adding);
    if (RecordLength(m_lastOffset) > m_maxRecordLength)
        return ReportError(SRC_LOC, E_INVALIDARG);
    return S_OK;
}

HRESULT CUbtsStream::Append(const BYTE* record, bool startNewRecord)
{
    if (!record)
        return ReportError(SRC_LOC, E_INVALIDARG);
    return AppendBytes(record + kLengthSize, LoadLe32(record), startNewRecord);
}

HRESULT CUbtsStream::NewRecord()
{
    return AppendBytes(nullptr, 0, true);
}

void CUbtsStream::SaveMark()
{
    m_markCount = GetRecordCount();
    m_markLength = m_markCount ? RecordLength(m_lastOffset) : 0;
    m_markOffset = m_lastOffset;
}

HRESULT CUbtsStream::RestoreMark()
{
    if (m_buffer.empty()) {
        if (m_used == 0 || m_markLength == 0 || m_markCount == 0)
            return S_OK;
        return ReportError(SRC_LOC, E_FAIL);
    }
    SetRecordCount(m_markCount);
    m_lastOffset = m_markOffset;
    if (m_markCount == 0) {
        m_used = kCountSize;
        return S_OK;
    }
    // The marked record may have been lengthened since, so its own length is put back too. A mark
    // on a single record of 5 bytes gives 4 + 4 + 5 = 13 used bytes; what lies beyond is not
    // erased, only overwritten by later appends.
    SetRecordLength(m_markOffset, m_markLength);
    m_used = m_markOffset + kLengthSize + m_markLength;
    return S_OK;
}

HRESULT CUbtsStream::ReplaceFromMark(DWORD count, const BYTE* records)
{
    if (count && !records)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // A count of 0 only cuts back to the mark.
    HRESULT hr = RestoreMark();
    const BYTE* record = records;
    for (DWORD i = 0; i < count && SUCCEEDED(hr); ++i) {
        hr = Append(record, i > 0);
        record += kLengthSize + LoadLe32(record);
    }
    return hr;
}

HRESULT CUbtsStream::AppendPlainText(const char* text)
{
    if (!text)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Up to 1024 bytes are accepted. The check comes before RestoreMark, so a refused text leaves
    // the stream as it was.
    const size_t length = strnlen(text, UBTS_PLAIN_TEXT_LIMIT + 1);
    if (length > UBTS_PLAIN_TEXT_LIMIT)
        return ReportError(SRC_LOC, E_INVALIDARG);
    HRESULT hr = RestoreMark();
    const BYTE* bytes = reinterpret_cast<const BYTE*>(text);
    size_t start = 0;
    size_t i = 0;
    while (i < length && SUCCEEDED(hr)) {
        if (bytes[i] == '\n') {
            hr = AppendBytes(bytes + start, static_cast<DWORD>(i - start), false);
            if (SUCCEEDED(hr))
                hr = NewRecord();
            start = ++i;
        } else {
            i += Cp932CharWidth(bytes[i], length - i);
        }
    }
    // Adds the rest after the last line feed: "ab\ncd" gives "ab" and then "cd", and a text ending
    // in a line feed leaves an empty last record.
    if (SUCCEEDED(hr))
        hr = AppendBytes(bytes + start, static_cast<DWORD>(length - start), false);
    return hr;
}

HRESULT CUbtsStream::Save(HANDLE file) const
{
    CSaveBlockWriter block(file);
    block.Write(kTag, SAVE_TAG_SIZE);
    block.WriteDword(m_used);
    // The mark's offset is not saved; Load works it out from the count.
    block.WriteDword(m_markCount);
    block.WriteDword(m_markLength);
    block.WriteCrc();
    if (m_used) {
        block.Write(m_buffer.data(), m_used);
        block.WriteCrc();
    }
    if (FAILED(block.Result()))
        return ReportErrorHResult(SRC_LOC, block.Result());
    return S_OK;
}

bool CUbtsStream::RecordsTile() const
{
    const DWORD count = GetRecordCount();
    DWORD offset = kCountSize;
    for (DWORD i = 0; i < count; ++i) {
        // Comparing with the space left, rather than adding to offset, keeps a huge length from
        // wrapping. The offset stays at or below m_used, so the subtraction cannot wrap either;
        // Load has already required the first 4 bytes.
        if (m_used - offset < kLengthSize || RecordLength(offset) > m_used - offset - kLengthSize)
            return false;
        offset += kLengthSize + RecordLength(offset);
    }
    return offset == m_used;
}

HRESULT CUbtsStream::Load(HANDLE file)
{
    CSaveBlockReader block(file);
    block.Expect(kTag, SAVE_TAG_SIZE);
    DWORD used = 0;
    DWORD markCount = 0;
    DWORD markLength = 0;
    block.ReadDword(&used);
    block.ReadDword(&markCount);
    block.ReadDword(&markLength);
    block.CheckCrc();
    if (!block.Ok())
        return ReportErrorHResult(SRC_LOC, block.Result());
    if (used == 0) {
        if (markCount || markLength)
            return ReportError(SRC_LOC, E_DAMAGED_DATA);
        Release();
        return S_OK;
    }
    // The buffer is sized from the file only when the file can hold it.
    ULONGLONG left = 0;
    HRESULT hr = GetHandleBytesLeft(file, &left);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    if (used < kCountSize || ULONGLONG{used} + kCrcSize > left)
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    hr = Reserve(used);
    if (FAILED(hr))
        return hr;
    block.Read(m_buffer.data(), used);
    block.CheckCrc();
    if (!block.Ok()) {
        // The read may have overwritten the buffer, so the old records cannot be kept.
        Clear();
        return ReportErrorHResult(SRC_LOC, block.Result());
    }
    m_used = used;
    const DWORD count = GetRecordCount();
    // The order matters: RecordOffset follows length words, so the records must be shown to fit
    // and markCount to be in range before it is called.
    if (!RecordsTile() || (markCount == 0 && markLength != 0) || markCount > count ||
        (markCount && markLength > RecordLength(RecordOffset(markCount)))) {
        Clear();
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    }
    m_markCount = markCount;
    m_markLength = markLength;
    m_markOffset = RecordOffset(markCount);
    // This also gives m_lastOffset its value, which the next append needs.
    return RestoreMark();
}

// Walks whole units: "A", code 1 with its two parameters, and a two-byte character take 1 + 3 + 2
// = 6 bytes and count 3. With n 5 the last character is cut and the result is -1.
LONG CountUbtsChars(const BYTE* bytes, DWORD n)
{
    if (!bytes)
        return 0;
    LONG count = 0;
    DWORD i = 0;
    while (i < n) {
        const BYTE c = bytes[i];
        DWORD size = 1;
        LONG displayed = 1;
        if (c < kControlCodeCount) {
            const UbtsControlCode& code = kControlCodes[c];
            size += code.parameterBytes;
            // Tested before countOf, which reads the parameter bytes.
            if (size > n - i)
                return -1;
            displayed = code.countOf ? code.countOf(bytes + i + 1) : code.displayed;
        } else if (IsDBCSLeadByte(c)) {
            size = 2;
            if (size > n - i)
                return -1;
        }
        count += displayed;
        i += size;
    }
    return count;
}

LONG CountUbtsRecordChars(const BYTE* record)
{
    if (!record)
        return 0;
    return CountUbtsChars(record + kLengthSize, LoadLe32(record));
}
