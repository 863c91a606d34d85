#pragma once
// Compiled scenario files (".cd3"): a 40-byte header with its CRC, the label,
// function and return-point tables, the code block of 8-byte records and the
// data block of masked strings, each closed by a CRC-16 stored high byte
// first. CCdReader3Factor holds one file in memory; CCdReader31 walks it.

#include <vector>

#include "Lib/app/LittleEndian.h"
#include "Lib/app/WholeFileReader.h"
#include "Platform/Win32Types.h"

namespace Cd3Format {
constexpr char kMagic[4] = {'K', 'D', 'Q', ' '};
constexpr DWORD kVersion = 0x00010000;
constexpr DWORD kHeaderSize = 40;
constexpr DWORD kHeaderWords = 10;
// Header words.
constexpr DWORD kWordMagic = 0;
constexpr DWORD kWordVersion = 1;
constexpr DWORD kWordLabelCount = 2;
constexpr DWORD kWordLabelSize = 3;
constexpr DWORD kWordFunctionCount = 4;
constexpr DWORD kWordFunctionSize = 5;
constexpr DWORD kWordReturnCount = 6;
constexpr DWORD kWordReturnSize = 7;
constexpr DWORD kWordCodeSize = 8;
constexpr DWORD kWordDataSize = 9;
constexpr DWORD kRecordSize = 8;
constexpr DWORD kEntryHeadSize = 8;  // code offset, name length
// A file bigger than this is damage; it keeps every sum of sizes far from overflow.
constexpr ULONGLONG kMaxContentSize = 0x10000000;
// Table name lengths and names, and the strings of the data block, are stored
// XORed with this byte; the same operation restores them.
constexpr BYTE kMask = 0x6D;
}  // namespace Cd3Format

// One of the three name tables of a file: entries of code offset, name
// length and name, ascending in the order of CompareCdLabel.
enum CdLabelTable { CD_LABELS = 0, CD_FUNCTIONS = 1, CD_RETURN_POINTS = 2, CD_TABLE_COUNT = 3 };

// One 8-byte record of the code block. A command record has its id, its
// argument count and two words whose meaning is the command's own (for jumps
// and calls the mode word, then a word not read); `Words23` is the two as one
// 32-bit value. An argument record has its kind, a word and a 32-bit value.
struct CdRecord {
    explicit CdRecord(const BYTE* bytes) : bytes(bytes) {}
    WORD Id() const { return LoadLe16(bytes); }
    WORD ArgumentCount() const { return LoadLe16(bytes + 2); }
    WORD Mode() const { return LoadLe16(bytes + 4); }
    WORD Word3() const { return LoadLe16(bytes + 6); }
    DWORD Words23() const { return LoadLe32(bytes + 4); }
    // Argument records.
    WORD Kind() const { return Id(); }
    WORD Word() const { return ArgumentCount(); }
    DWORD Value() const { return Words23(); }

    const BYTE* bytes;
};

// The order of label names: CP932 characters compared as 16-bit values over
// the shorter length; of two names equal so far, the shorter one is smaller.
// Negative, 0 or positive.
int CompareCdLabel(const BYTE* a, DWORD aLength, const BYTE* b, DWORD bLength);

class CCdReader3Factor : public CWholeFileReader {
public:
    void Clear() override;

    const BYTE* const* Entries(CdLabelTable table) const { return m_entries[table].data(); }
    DWORD EntryCount(CdLabelTable table) const { return static_cast<DWORD>(m_entries[table].size()); }
    const BYTE* Code() const { return m_code; }
    const BYTE* Data() const { return m_data; }
    DWORD CodeSize() const { return m_codeSize; }
    DWORD DataSize() const { return m_dataSize; }

private:
    // Tables, code and data, with names and lengths of the tables unmasked.
    HRESULT ReadContents(HANDLE file) override;

    std::vector<const BYTE*> m_entries[CD_TABLE_COUNT];
    const BYTE* m_code = nullptr;
    const BYTE* m_data = nullptr;
    DWORD m_codeSize = 0;
    DWORD m_dataSize = 0;
};

// Index of the entry with exactly this name, or -1.
LONG FindLabelIndex(const BYTE* const* entries, DWORD count, const char* name);
// The entry's code offset, or -1.
LONG FindLabelOffset(const BYTE* const* entries, DWORD count, const char* name);
// The entry's code offset and name.
DWORD LabelEntryOffset(const BYTE* entry);
DWORD LabelEntryNameLength(const BYTE* entry);
const BYTE* LabelEntryName(const BYTE* entry);

// The cursor over a loaded file's code block and data block.
class CCdReader31 {
public:
    CCdReader31() = default;
    virtual ~CCdReader31() = default;

    // Code cursor on the first record, data cursor on the data start; null unbinds.
    void Bind(const CCdReader3Factor* file);
    const CCdReader3Factor* File() const { return m_file; }
    bool IsBound() const { return m_file && m_code; }

    // 1 when the step wrapped past the end of the code block to its start, else 0.
    int NextCommand()
    {
        if (!IsBound())
            return 0;
        return Step(&m_code, &m_lastWord, m_file->Code(), m_file->Code() + m_file->CodeSize()) ? 1 : 0;
    }
    // Steps over the next n records as n calls of NextCommand do, handing
    // each record and its number to visit(record, i); stops after a visit
    // that answers false, and at a step that wraps past the block's end
    // (setting *wrapped). False when unbound, stopped or wrapped.
    template <class Visit>
    bool StepThrough(DWORD n, Visit&& visit, bool* wrapped)
    {
        if (!IsBound())
            return false;
        // The cursor stays in registers; the members follow each step.
        const BYTE* const start = m_file->Code();
        const BYTE* const end = start + m_file->CodeSize();
        const BYTE* code = m_code;
        WORD lastWord = m_lastWord;
        for (DWORD i = 0; i < n; ++i) {
            *wrapped = Step(&code, &lastWord, start, end);
            m_code = code;
            m_lastWord = lastWord;
            if (*wrapped || !visit(CdRecord(code), i))
                return false;
        }
        return true;
    }
    // The first of the n records after the cursor when n steps reach them
    // without wrapping, else null.
    const BYTE* Ahead(DWORD n) const
    {
        if (!IsBound())
            return nullptr;
        const size_t left = static_cast<size_t>(m_file->Code() + m_file->CodeSize() - m_code);
        if (left <= size_t{Cd3Format::kRecordSize} * n)
            return nullptr;
        return m_code + Cd3Format::kRecordSize;
    }
    // The cursor n records on (n at least 1), as n calls of NextCommand leave
    // it; only where Ahead(n) found the records.
    void Skip(DWORD n)
    {
        m_code += Cd3Format::kRecordSize * n;
        m_lastWord = LoadLe16(m_code - Cd3Format::kRecordSize);
    }
    CdRecord Current() const { return CdRecord(m_code); }
    // Byte offset of the record under the cursor.
    DWORD CodeOffset() const { return IsBound() ? static_cast<DWORD>(m_code - m_file->Code()) : 0; }
    // The code cursor at the offset; false (and the code start) when the offset
    // names no record of the block.
    bool SeekCode(DWORD offset);
    WORD LastWord() const { return m_lastWord; }

    DWORD DataOffset() const;
    // False, moving nothing, when the offset lies past the data block.
    bool SeekData(DWORD offset);
    // Copies n unmasked bytes from the data cursor and a terminator; false,
    // copying nothing, when fewer than n bytes remain.
    bool ReadString(char* buffer, DWORD n);

private:
    // The cursor one record on in the block [start, end), past its end back to
    // its start; the word is the id left, 0 after a wrap. True on the wrap.
    static bool Step(const BYTE** code, WORD* lastWord, const BYTE* start, const BYTE* end)
    {
        *lastWord = LoadLe16(*code);
        *code += Cd3Format::kRecordSize;
        if (*code < end)
            return false;
        *code = start;
        *lastWord = 0;
        return true;
    }

    const CCdReader3Factor* m_file = nullptr;
    const BYTE* m_code = nullptr;
    const BYTE* m_data = nullptr;
    WORD m_lastWord = 0;
};
