#pragma once
// Chunk lists of the scene files: a chunk is a four-character tag, a 32-bit payload
// size and the payload, padded to an even length. CMMChankList lists the chunks of
// a file from its current position; CMMChankCheck lists those of a memory block,
// borrowed or read from a file into a block of its own.

#include <vector>

#include "Platform/Win32Types.h"

// A tag as the file holds its four characters ("OBJ " with its blank).
constexpr DWORD ChankTag(const char (&tag)[5])
{
    return static_cast<DWORD>(static_cast<BYTE>(tag[0])) | (static_cast<DWORD>(static_cast<BYTE>(tag[1])) << 8) |
           (static_cast<DWORD>(static_cast<BYTE>(tag[2])) << 16) |
           (static_cast<DWORD>(static_cast<BYTE>(tag[3])) << 24);
}

struct SChankEntry {
    DWORD tag;
    // The header and the payload, never the pad byte.
    DWORD length;
    // Of the chunk's header, from the start of the list.
    DWORD offset;

    DWORD PayloadSize() const { return length - 8; }
};

class CMMChankList {
public:
    CMMChankList() = default;
    virtual ~CMMChankList();
    CMMChankList(const CMMChankList&) = delete;
    CMMChankList& operator=(const CMMChankList&) = delete;

    // 0; -1 when a chunk's header or payload runs past `length` or the file; -4 when memory runs out.
    int ParseFile(HANDLE file, DWORD length);
    const SChankEntry* FindFirst(DWORD tag);
    // Whether an entry has the tag; the cursor stays.
    bool Has(DWORD tag) const;
    // The next entry after the last one found with the tag, any tag for 0.
    const SChankEntry* FindNext(DWORD tag);
    // The file positioned `offset` bytes into the entry's chunk (its header included), or
    // INVALID_HANDLE_VALUE without a file or entry.
    HANDLE SeekData(const SChankEntry* entry, DWORD offset);
    virtual void Clear();

    const std::vector<SChankEntry>& Entries() const { return m_entries; }

protected:
    // Appends the chunk at `offset` of `size` payload bytes unless it runs past `end`; false then.
    bool Append(DWORD tag, DWORD size, ULONGLONG offset, ULONGLONG end);

    HANDLE m_file = INVALID_HANDLE_VALUE;
    ULONGLONG m_base = 0;
    std::vector<SChankEntry> m_entries;
    // The entry after the last one found.
    size_t m_cursor = 0;
};

class CMMChankCheck : public CMMChankList {
public:
    ~CMMChankCheck() override;

    // 0; -1 for no block, a length of 0 or a chunk that runs past the block; -4 when memory runs out.
    int ParseMemory(const BYTE* block, DWORD length);
    // Reads `length` bytes from the file's position (a chunk's header) into a block of its own
    // and lists it: the parse's result; -1 for a length of 0, -2 when the read fails, -4 when
    // the block cannot be had.
    int ReadChunk(HANDLE file, DWORD length);
    // The entry's payload, or null without an entry or a block.
    const BYTE* GetData(const SChankEntry* entry) const;
    void Clear() override;

private:
    const BYTE* m_block = nullptr;
    DWORD m_length = 0;
    std::vector<BYTE> m_owned;
};
