/*
 * Walks a run of chunks header by header and records where each one lies; payloads are reached
 * later through the recorded offsets. The file walk and the memory walk both add entries through
 * Append, which holds the bounds check. FindFirst and FindNext share one cursor, so two
 * interleaved searches disturb each other. The list borrows the file handle, which must stay open
 * for SeekData, and entry pointers last until the next Clear or parse.
 */
#include "Game/sazamiutility/MMChankList.h"

#include <algorithm>
#include <new>

#include "Lib/app/File.h"
#include "Lib/app/LittleEndian.h"
#include "Platform/Kernel/Kernel.h"

namespace {

// Widened before adding, so 0xFFFFFFFF pads to 0x100000000 instead of wrapping to 0; 5 becomes 6.
ULONGLONG Padded(DWORD size)
{
    return static_cast<ULONGLONG>(size) + (size & 1);
}

// ReadFile succeeds with fewer bytes at the end of a file, so the count is compared too.
bool ReadExactly(HANDLE file, void* buffer, DWORD count)
{
    DWORD read = 0;
    return ReadFile(file, buffer, count, &read, nullptr) && read == count;
}

}  // namespace

CMMChankList::~CMMChankList()
{
    CMMChankList::Clear();
}

void CMMChankList::Clear()
{
    m_entries.clear();
    m_cursor = 0;
    m_file = INVALID_HANDLE_VALUE;
    m_base = 0;
}

bool CMMChankList::Append(DWORD tag, DWORD size, ULONGLONG offset, ULONGLONG end)
{
    // Computed in 64 bits: a size near 4 GB must not wrap to a small length.
    if (offset + 8 + static_cast<ULONGLONG>(size) > end)
        return false;
    // Both callers pass an end that fits in 32 bits, so after the check neither the length nor the
    // offset loses bits.
    m_entries.push_back(SChankEntry{tag, size + 8, static_cast<DWORD>(offset)});
    return true;
}

int CMMChankList::ParseFile(HANDLE file, DWORD length)
{
    Clear();
    ULONGLONG base = 0;
    ULONGLONG left = 0;
    if (file == INVALID_HANDLE_VALUE || FAILED(GetHandleFilePosition(file, &base)) ||
        FAILED(GetHandleBytesLeft(file, &left)))
        return -1;
    m_file = file;
    m_base = base;
    // The chunks lie inside the given length and inside the file.
    const ULONGLONG end = std::min<ULONGLONG>(length, left);
    try {
        // Runs to the given length, not to the clipped end, so a file that is too short fails
        // instead of yielding a shortened list. A missing last pad byte is accepted: with length
        // 13 and a payload of 5, the offset becomes 14 and the loop ends.
        for (ULONGLONG offset = 0; offset < length;) {
            BYTE header[8];
            if (offset + 8 > end || !ReadExactly(file, header, sizeof header))
                return -1;
            const DWORD size = LoadLe32(header + 4);
            if (!Append(LoadLe32(header), size, offset, end))
                return -1;
            offset += 8 + Padded(size);
            if (offset < length && FAILED(SetHandleFilePosition(file, base + offset)))
                return -1;
        }
    } catch (const std::bad_alloc&) {
        return -4;
    }
    return 0;
}

const SChankEntry* CMMChankList::FindFirst(DWORD tag)
{
    m_cursor = 0;
    return FindNext(tag);
}

bool CMMChankList::Has(DWORD tag) const
{
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [tag](const SChankEntry& entry) { return entry.tag == tag; });
}

const SChankEntry* CMMChankList::FindNext(DWORD tag)
{
    for (; m_cursor < m_entries.size(); ++m_cursor) {
        // The cursor moves past the match, so the next call goes on behind it.
        if (tag == 0 || m_entries[m_cursor].tag == tag)
            return &m_entries[m_cursor++];
    }
    return nullptr;
}

HANDLE CMMChankList::SeekData(const SChankEntry* entry, DWORD offset)
{
    if (m_file == INVALID_HANDLE_VALUE || !entry ||
        FAILED(SetHandleFilePosition(m_file, m_base + entry->offset + offset)))
        return INVALID_HANDLE_VALUE;
    return m_file;
}

CMMChankCheck::~CMMChankCheck()
{
    CMMChankCheck::Clear();
}

void CMMChankCheck::Clear()
{
    CMMChankList::Clear();
    m_block = nullptr;
    m_length = 0;
    m_owned.clear();
    m_owned.shrink_to_fit();
}

int CMMChankCheck::ParseMemory(const BYTE* block, DWORD length)
{
    Clear();
    if (!block || length == 0)
        return -1;
    m_block = block;
    m_length = length;
    try {
        for (ULONGLONG offset = 0; offset < length;) {
            // The header test comes first and short-circuits, so neither load reads beyond the
            // block.
            if (offset + 8 > length || !Append(LoadLe32(block + offset), LoadLe32(block + offset + 4), offset, length))
                return -1;
            offset += 8 + Padded(LoadLe32(block + offset + 4));
        }
    } catch (const std::bad_alloc&) {
        return -4;
    }
    return 0;
}

int CMMChankCheck::ReadChunk(HANDLE file, DWORD length)
{
    Clear();
    if (length == 0)
        return -1;
    std::vector<BYTE> block;
    try {
        block.resize(length);
    } catch (const std::bad_alloc&) {
        return -4;
    }
    if (file == INVALID_HANDLE_VALUE || !ReadExactly(file, block.data(), length))
        return -2;
    // Parsed while still in the local vector, because ParseMemory begins with Clear, which empties
    // m_owned. The entries hold offsets, so they stay valid after the move.
    const int result = ParseMemory(block.data(), length);
    m_owned = std::move(block);
    m_block = m_owned.data();
    return result;
}

const BYTE* CMMChankCheck::GetData(const SChankEntry* entry) const
{
    if (!entry || !m_block)
        return nullptr;
    return m_block + entry->offset + 8;
}
