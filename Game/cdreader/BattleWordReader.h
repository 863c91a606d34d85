#pragma once
// One battle message of up to three speech entries, read from an indexed
// record file "bw%s.cd" of the archive "bw.bin". A message is a run of
// records closed by one of kind 0: kind 1 names an entry's data, any other
// kind redirects through the index (again while the record reached has kind
// 4). Group records, one per group at the start of the block, list the
// alternatives a random pick chooses from.

#include "Game/cdreader/CdReader1CRC.h"

namespace BattleWordFormat {
constexpr char kArchive[] = "bw.bin";
constexpr WORD kEnd = 0;
constexpr WORD kEntry = 1;
constexpr WORD kRedirect = 4;  // reached through a redirect, redirects again
constexpr DWORD kAtDataCursor = 0xFFFFFFFF;
// Stored line lengths are XORed with this word, the text bytes with this byte.
constexpr DWORD kLengthMask = 0x5A3C96E1;
constexpr BYTE kTextMask = 0xB7;
}  // namespace BattleWordFormat

constexpr DWORD BATTLE_WORD_ENTRIES = 3;
constexpr DWORD BATTLE_WORD_LINES = 3;
constexpr DWORD BATTLE_WORD_LINE_MAX = 44;

struct BattleWordEntry {
    DWORD value;  // the speaker's voice id, 0 for none
    int face;     // picture face - 1 of the battle faces; 0 or less for none
    DWORD lineCount;
    DWORD lineLengths[BATTLE_WORD_LINES];  // text length + 1, 0 for an empty line
    char lines[BATTLE_WORD_LINES][BATTLE_WORD_LINE_MAX + 1];
};

class CBattleWordReader {
public:
    CBattleWordReader() { Reset(); }

    // The message at a byte offset of the record block (the first record when
    // the offset names none). A missing content leaves the reader as it was;
    // every other failure resets it.
    HRESULT LoadAt(CCdReader1CRC* reader, const char* contentName, DWORD position);
    // A message of the group picked by the C runtime's generator (group 0 when the group is past the block).
    HRESULT LoadRandom(CCdReader1CRC* reader, const char* contentName, DWORD group);
    void Reset();

    DWORD StartPosition() const { return m_start; }
    DWORD EndPosition() const { return m_end; }
    DWORD EntryCount() const { return m_entryCount; }
    const BattleWordEntry& Entry(DWORD i) const { return m_entries[i]; }

private:
    HRESULT ReadContent(CCdReader1CRC* reader, const char* contentName);
    HRESULT LoadFrom(CCdReader1CRC* reader, DWORD position);
    HRESULT ReadEntry(CCdReader1CRC* reader, const BYTE* record, BattleWordEntry* entry);

    DWORD m_start;
    DWORD m_end;
    DWORD m_entryCount;
    BattleWordEntry m_entries[BATTLE_WORD_ENTRIES];
};
