#pragma once
// The history of the adventure's texts that the back log shows and the slot
// files keep. An entry is a blank separator and its text's lines cut into
// pieces of at most the line limit; the history holds at most capacity - 1
// lines and always starts with an entry's first line. The entry on screen
// stays uncommitted and is left out of a save.

#include <deque>
#include <memory>

#include "Common/ScenarioControl/UmeString.h"
#include "Common/TextControl/TextRuby.h"
#include "Platform/Win32Types.h"

constexpr WORD TEXT_LINE_FURTHER = 0;
constexpr WORD TEXT_LINE_FIRST = 1;
constexpr WORD TEXT_LINE_SEPARATOR = 2;
// A voice id is the character times this plus the voice number.
constexpr DWORD TEXT_VOICE_CHARACTER_STEP = 100000;

class CTextLine {
public:
    virtual ~CTextLine() = default;

    DWORD voiceId = 0;
    LONG reserved = -1;
    WORD kind = TEXT_LINE_SEPARATOR;
    WORD entry = 0;
    CUmeString text;
    CTextRubyInfoBuffer ruby;  // on line 0
    DWORD face = 0;
};

// The ruby of a text as its command holds it: records in page coordinates,
// the page position where the text starts.
struct STextHistoryRuby {
    const CTextRubyInfoBuffer* records;  // or null
    WORD lineBase;
    WORD columnBase;
};

class CTextRecord {
public:
    CTextRecord() = default;
    virtual ~CTextRecord() = default;
    CTextRecord(const CTextRecord&) = delete;
    CTextRecord& operator=(const CTextRecord&) = delete;

    // The separator and the pieces of one text, its lines the script's
    // {32-bit length, bytes} records back to back; with a name line the first
    // is the speaker's name, drawn in the name face and without ruby.
    HRESULT AddEntry(const BYTE* lines, UINT count, DWORD voiceId, DWORD textFace, DWORD nameFace, bool nameLine,
                     const STextHistoryRuby& ruby);
    void CommitLineAttributes();
    // Below 4 counts as 4; the oldest lines go until at most n remain.
    void SetCapacity(UINT n);
    // 0 is refused.
    HRESULT SetLineLimit(UINT n);
    void Clear();

    // From the oldest (0); null past the end.
    const CTextLine* GetLine(UINT index) const;
    UINT GetLineCount() const { return static_cast<UINT>(m_lines.size()); }
    UINT GetCapacity() const { return m_capacity; }
    UINT GetLineLimit() const { return m_lineLimit; }
    WORD GetEntryCounter() const { return m_entryCounter; }
    UINT GetUncommitted() const { return m_uncommitted; }
    void SetEntryCounter(WORD counter) { m_entryCounter = counter; }

    // "TREC" and a "TLIN" per committed line at the file's position. A failed
    // read leaves the history as it was.
    HRESULT WriteTrecBlock(HANDLE file) const;
    HRESULT ReadTrecBlock(HANDLE file);

private:
    void Append(std::unique_ptr<CTextLine> line);
    void Prune();
    HRESULT AddPieces(LPCSTR text, DWORD length, DWORD voiceId, WORD entry, DWORD face,
                      const CTextRubyInfoBuffer& ruby, bool* first, UINT* added);

    std::deque<std::unique_ptr<CTextLine>> m_lines;
    UINT m_capacity = 4;
    UINT m_lineLimit = 0xFFFFFFFF;
    WORD m_entryCounter = 1;
    UINT m_sourceLines = 0;
    UINT m_uncommitted = 0;
    WORD m_committedEntryCounter = 1;
    UINT m_committedSourceLines = 0;
};

extern CTextRecord g_TextRecord;

// Adds one entry to the global history; faces of -1 mean 2.
HRESULT AddTextHistoryLine(const BYTE* lines, UINT count, DWORD voiceId, DWORD textFace, DWORD nameFace,
                           bool nameLine, const STextHistoryRuby& ruby);
void ClearTextHistory();
// Marks the voice's character known and plays the voice when that
// character's voice is on (its result), else answers 1.
HRESULT PlayCharacterVoice(DWORD voiceId);
