/*
 * Loads one battle message from an archive content and keeps its decoded entries. LoadAt and
 * LoadRandom fill the caller's CCdReader1CRC through ReadContent; LoadFrom then counts the
 * message's records, resolves redirects and has ReadEntry decode the text. The reader's two
 * cursors are shared state: LoadFrom steps the record cursor, and ReadEntry may go on from where
 * the previous entry left the data cursor. Entries are built in a local array and reach the
 * members only when all of them have decoded.
 */
#include "Game/cdreader/BattleWordReader.h"

#include <cstring>
#include <vector>

#include "Common/Utilitys/ArchiveContent.h"
#include "Common/Utilitys/Utility.h"
#include "Lib/app/File.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/Kernel.h"

using namespace BattleWordFormat;

namespace {

// A record is split by three helpers: the kind in bytes 0 and 1, a word in 2 and 3, a 32-bit value
// in 4 to 7. The word is an index number in a redirect and the count of alternatives in a group
// record; the value is a data offset in entries and group records.
WORD Kind(const BYTE* record)
{
    return LoadLe16(record);
}

WORD Word(const BYTE* record)
{
    return LoadLe16(record + 2);
}

DWORD Value(const BYTE* record)
{
    return LoadLe32(record + 4);
}

// Only reports and answers E_FAIL; resetting the message is left to the caller.
HRESULT Refuse(const SourceLocation& where, const char* what)
{
    ReportMessage(where, REPORT_ERROR, "error : %s", what);
    return E_FAIL;
}

// The record an entry's data comes from: through the index from the start
// record, again while the record reached redirects; null for a chain that
// leaves the block or comes back to a record it passed.
const BYTE* FollowRedirects(const CCdReader1CRC& reader, const BYTE* record)
{
    // One flag per record: in a 40-byte block there are five, and the record at offset 24 has flag
    // 3. Each hop sets a new flag, so the chain cannot run longer than the number of records.
    std::vector<bool> visited(reader.RecordSize() / CdRecordFormat::kRecordSize, false);
    visited[static_cast<size_t>(record - reader.Records()) / CdRecordFormat::kRecordSize] = true;
    // The first hop is taken whatever the kind, because the caller comes here with any record that
    // is not kEntry; after that only kRedirect leads on.
    do {
        DWORD offset = 0;
        // IndexOffset must be asked first: its success guarantees an offset inside the block and
        // on a record boundary, which keeps the flag lookup in range.
        if (!reader.IndexOffset(Word(record), &offset) || visited[offset / CdRecordFormat::kRecordSize])
            return nullptr;
        visited[offset / CdRecordFormat::kRecordSize] = true;
        record = reader.Records() + offset;
    } while (Kind(record) == kRedirect);
    return record;
}

}  // namespace

void CBattleWordReader::Reset()
{
    m_start = 0;
    m_end = 0;
    m_entryCount = 0;
    std::memset(m_entries, 0, sizeof m_entries);
}

HRESULT CBattleWordReader::ReadContent(CCdReader1CRC* reader, const char* contentName)
{
    if (!reader || !contentName)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CPartialFile content;
    HRESULT hr = OpenArchiveContent(&content, kArchive, contentName, nullptr);
    if (SUCCEEDED(hr))
        hr = content.Seek64(0, 0);
    if (FAILED(hr))
        return ReportError(SRC_LOC, hr);
    HANDLE handle = INVALID_HANDLE_VALUE;
    hr = DuplicateFileHandle(&content, &handle);
    if (SUCCEEDED(hr))
        hr = reader->Read(handle);
    // The shared reader may already have been refilled by now, so the old message is dropped; a
    // failed open or seek returns before that point.
    if (FAILED(hr)) {
        Reset();
        return ReportError(SRC_LOC, hr);
    }
    return S_OK;
}

HRESULT CBattleWordReader::LoadAt(CCdReader1CRC* reader, const char* contentName, DWORD position)
{
    const HRESULT hr = ReadContent(reader, contentName);
    return FAILED(hr) ? hr : LoadFrom(reader, position);
}

HRESULT CBattleWordReader::LoadRandom(CCdReader1CRC* reader, const char* contentName, DWORD group)
{
    const HRESULT hr = ReadContent(reader, contentName);
    if (FAILED(hr))
        return hr;
    // Without any record there is not even a group 0 to fall back on.
    if (reader->RecordSize() == 0) {
        Reset();
        return Refuse(SRC_LOC, "no group records");
    }
    const DWORD groupCount = reader->RecordSize() / CdRecordFormat::kRecordSize;
    // The count covers all records of the block, so this only keeps the offset inside it. With 10
    // records, group 3 lies at offset 24 and group 12 falls back to offset 0.
    const DWORD groupOffset = group < groupCount ? group * CdRecordFormat::kRecordSize : 0;
    const BYTE* const groupRecord = reader->Records() + groupOffset;
    const DWORD alternatives = Word(groupRecord);
    const ULONGLONG list = Value(groupRecord);
    // The sum is made in 64 bits: a list at 0xFFFFFFFC with two alternatives would wrap to 4 in 32
    // bits and pass. Zero alternatives must be refused as well, since the count is the divisor of
    // the pick.
    if (alternatives == 0 || list + 4ull * alternatives > reader->DataSize()) {
        Reset();
        return Refuse(SRC_LOC, "bad group");
    }
    const DWORD pick = static_cast<DWORD>(CrtRand()) % alternatives;
    const DWORD number = LoadLe32(reader->Data() + list + 4ull * pick);
    DWORD start = groupOffset;
    // A number past the index leaves `start` at the group record; a number inside it whose offset
    // names no record is refused.
    if (number < reader->IndexCount() && !reader->IndexOffset(number, &start)) {
        Reset();
        return Refuse(SRC_LOC, "index entry outside the records");
    }
    return LoadFrom(reader, start);
}

HRESULT CBattleWordReader::LoadFrom(CCdReader1CRC* reader, DWORD position)
{
    reader->SeekRecord(position);
    DWORD count = 0;
    // This pass only counts, with its own offset, so the reader's cursor stays on the first record
    // for the second pass. The limit is checked here, before the fixed array is filled.
    for (DWORD at = reader->RecordOffset();; at += CdRecordFormat::kRecordSize) {
        if (at >= reader->RecordSize()) {
            Reset();
            return Refuse(SRC_LOC, "message without an end");
        }
        if (Kind(reader->Records() + at) == kEnd)
            break;
        if (++count > BATTLE_WORD_ENTRIES) {
            Reset();
            return Refuse(SRC_LOC, "more than three entries");
        }
    }
    BattleWordEntry entries[BATTLE_WORD_ENTRIES] = {};
    for (DWORD i = 0; i < count; ++i) {
        const BYTE* const record = reader->CurrentRecord();
        // A redirect changes only where the data comes from. The cursor stays on the message's own
        // record, so the next step reaches the message's next entry.
        const BYTE* const source = Kind(record) == kEntry ? record : FollowRedirects(*reader, record);
        const HRESULT hr = source ? ReadEntry(reader, source, &entries[i]) : Refuse(SRC_LOC, "bad redirect");
        if (FAILED(hr)) {
            Reset();
            return hr;
        }
        CdReaderNextRecord(reader);
    }
    // Steps over the closing record. A message at 16 with two entries closes at 32 and ends at 40;
    // if the closing record is the block's last, the cursor wraps and the end is 0.
    CdReaderNextRecord(reader);
    m_start = position;
    m_end = reader->RecordOffset();
    m_entryCount = count;
    std::memcpy(m_entries, entries, sizeof m_entries);
    return S_OK;
}

HRESULT CBattleWordReader::ReadEntry(CCdReader1CRC* reader, const BYTE* record, BattleWordEntry* entry)
{
    const DWORD offset = Value(record);
    // kAtDataCursor means going on where the last read stopped. The cursor is null after
    // ReadBlocks, so the first entry has to name an offset.
    if (offset != kAtDataCursor ? !reader->SeekData(offset) : !reader->DataCursor())
        return Refuse(SRC_LOC, "entry data outside the block");
    BYTE head[12];
    if (!reader->ReadData(head, sizeof head))
        return Refuse(SRC_LOC, "entry data outside the block");
    entry->value = LoadLe32(head);
    entry->face = static_cast<int>(LoadLe32(head + 4));
    entry->lineCount = LoadLe32(head + 8);
    if (entry->lineCount > BATTLE_WORD_LINES)
        return Refuse(SRC_LOC, "more than three lines");
    for (DWORD line = 0; line < entry->lineCount; ++line) {
        BYTE stored[4];
        if (!reader->ReadData(stored, sizeof stored))
            return Refuse(SRC_LOC, "line outside the block");
        const LONG length = static_cast<LONG>(LoadLe32(stored) ^ kLengthMask);
        // A word equal to kLengthMask unmasks to 0. Such a line has no text bytes to skip, and the
        // zeroed entry already holds it as an empty string.
        if (length <= 0)
            continue;
        // A line of 44 bytes fills indexes 0 to 43 and leaves index 44, the last one, for the
        // terminator.
        if (length > static_cast<LONG>(BATTLE_WORD_LINE_MAX))
            return Refuse(SRC_LOC, "line longer than 44 bytes");
        char* const text = entry->lines[line];
        if (!reader->ReadData(text, static_cast<DWORD>(length)))
            return Refuse(SRC_LOC, "line outside the block");
        for (LONG i = 0; i < length; ++i)
            text[i] = static_cast<char>(text[i] ^ kTextMask);
        text[length] = '\0';
        entry->lineLengths[line] = static_cast<DWORD>(length) + 1;
    }
    return S_OK;
}
