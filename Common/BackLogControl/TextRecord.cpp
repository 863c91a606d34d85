/*
 * Builds, trims, saves and restores the adventure's text history held in g_TextRecord. AddEntry
 * puts a separator and the text's lines, cut up by AddPieces, at the newest end; Append drops old
 * lines from the front by capacity, and Prune clears away what is left of a half-dropped entry.
 * m_uncommitted counts the lines at the newest end that WriteTrecBlock leaves out, until
 * CommitLineAttributes takes them in with the running counters. ReadTrecBlock fills a second
 * record and swaps it in, and has to read the fields in the order they were written.
 */
#include "Common/BackLogControl/TextRecord.h"

#include <algorithm>
#include <new>
#include <vector>

#include "Common/SaveControl/GlobalSave.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SoundControl/Make01_Sound.h"
#include "Common/TextControl/Utility_Text.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"
#include "Lib/app/SaveBlockIo.h"
#include "Platform/Text/Text.h"

CTextRecord g_TextRecord;

namespace {

constexpr char kRecordTag[] = "TREC";
constexpr char kLineTag[] = "TLIN";
constexpr DWORD kFaceOfSetting = 0xFFFFFFFF;
constexpr DWORD kDefaultFace = 2;
constexpr UINT kMinimumCapacity = 4;
constexpr int kPlayVoice = 1;

}  // namespace

const CTextLine* CTextRecord::GetLine(UINT index) const
{
    return index < m_lines.size() ? m_lines[index].get() : nullptr;
}

// Drops at most one line for the one it adds, which is enough while the history stays below its
// capacity: at capacity 4 a fourth line pushes out the oldest and three remain. The front may then
// lie in the middle of an entry, so AddEntry and ReadTrecBlock run Prune afterwards.
void CTextRecord::Append(std::unique_ptr<CTextLine> line)
{
    m_lines.push_back(std::move(line));
    if (m_lines.size() >= m_capacity)
        m_lines.pop_front();
}

// A separator at the front goes as well, so what remains begins with text. Lines leave at the
// oldest end while m_uncommitted counts from the newest, so the count shrinks only when it exceeds
// what is left.
void CTextRecord::Prune()
{
    while (!m_lines.empty() && m_lines.front()->kind != TEXT_LINE_FIRST)
        m_lines.pop_front();
    m_uncommitted = std::min<UINT>(m_uncommitted, GetLineCount());
}

void CTextRecord::SetCapacity(UINT n)
{
    n = std::max(n, kMinimumCapacity);
    while (m_lines.size() > n)
        m_lines.pop_front();
    m_capacity = n;
    m_uncommitted = std::min<UINT>(m_uncommitted, GetLineCount());
}

HRESULT CTextRecord::SetLineLimit(UINT n)
{
    if (n == 0)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_lineLimit = n;
    return S_OK;
}

// Capacity and line limit survive a clear. AddEntry raises the counter before using it, so the
// next entry is number 2.
void CTextRecord::Clear()
{
    m_lines.clear();
    m_entryCounter = 1;
    m_committedEntryCounter = 1;
    m_sourceLines = 0;
    m_committedSourceLines = 0;
    m_uncommitted = 0;
}

// Keeps a copy of the counters for the save, so that one made after further text was added still
// writes the values that belong to its lines.
void CTextRecord::CommitLineAttributes()
{
    m_committedEntryCounter = m_entryCounter;
    m_committedSourceLines = m_sourceLines;
    m_uncommitted = 0;
}

// The first flag is shared by all calls for one entry, so just the entry's opening piece becomes
// TEXT_LINE_FIRST, the mark Prune looks for.
HRESULT CTextRecord::AddPieces(LPCSTR text, DWORD length, DWORD voiceId, WORD entry, DWORD face,
                               const CTextRubyInfoBuffer& ruby, bool* first, UINT* added)
{
    DWORD position = 0;
    // The body runs once even for length 0, so an empty source line still gives a blank history
    // line.
    do {
        const auto piece = static_cast<DWORD>(Cp932HeadLength(text + position, length - position, m_lineLimit));
        if (piece > static_cast<DWORD>(UME_STRING_MAX))
            return ReportError(SRC_LOC, E_INVALIDARG);
        std::unique_ptr<CTextLine> line(new (std::nothrow) CTextLine);
        if (!line)
            return ReportError(SRC_LOC, E_OUTOFMEMORY);
        char expanded[TEXT_EXPANDED_LINE_SIZE];
        // Placeholders are expanded after the cut: the limit applies to the raw text, a stored
        // line can differ in length from its piece, and position moves on by the raw length.
        ExpandNamePlaceholders(expanded, text + position, static_cast<int>(piece));
        if (!line->text.AssignCStr(expanded))
            return ReportError(SRC_LOC, E_FAIL);
        if (const HRESULT hr = line->ruby.Assign(&ruby); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        line->voiceId = voiceId;
        line->kind = *first ? TEXT_LINE_FIRST : TEXT_LINE_FURTHER;
        line->entry = entry;
        line->face = face;
        Append(std::move(line));
        *first = false;
        ++*added;
        position += piece;
    } while (position < length);
    return S_OK;
}

HRESULT CTextRecord::AddEntry(const BYTE* lines, UINT count, DWORD voiceId, DWORD textFace, DWORD nameFace,
                              bool nameLine, const STextHistoryRuby& ruby)
{
    if (!lines && count != 0)
        return ReportError(SRC_LOC, E_INVALIDARG);
    std::unique_ptr<CTextLine> separator(new (std::nothrow) CTextLine);
    if (!separator)
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    // A new CTextLine is already a separator by its default kind, with entry 0.
    Append(std::move(separator));
    ++m_uncommitted;
    // In an empty history this removes the separator just added, so the first entry begins
    // directly with its text.
    Prune();
    // The 16-bit counter goes from 65535 to 1, leaving 0 to the separators.
    if (++m_entryCounter == 0)
        m_entryCounter = 1;
    bool first = true;
    UINT added = 0;
    for (UINT i = 0; i < count; ++i) {
        const DWORD length = LoadLe32(lines);
        const LPCSTR text = reinterpret_cast<LPCSTR>(lines + sizeof(DWORD));
        lines += sizeof(DWORD) + length;
        // The message lines' ruby, moved to line 0; the page's first message line starts at the column base.
        CTextRubyInfoBuffer own;
        const int message = static_cast<int>(i) - (nameLine ? 1 : 0);
        if (ruby.records && message >= 0) {
            for (const STextRubyInfo& record : ruby.records->Records()) {
                if (static_cast<int>(record.textLine) - ruby.lineBase != message)
                    continue;
                // With columnBase 5, page column 7 of the first message line becomes column 2;
                // later lines keep their columns.
                const WORD column = message == 0 ? static_cast<WORD>(record.column - ruby.columnBase) : record.column;
                std::vector<BYTE> bytes(sizeof(DWORD));
                StoreLe32(bytes.data(), static_cast<DWORD>(record.text.size()));
                bytes.insert(bytes.end(), record.text.begin(), record.text.end());
                if (const HRESULT hr = own.AddRuby(record.owner, 0, column, record.baseCount, record.rubyFlags,
                                                   record.baseCount ? bytes.data() : nullptr);
                    FAILED(hr))
                    return ReportErrorHResult(SRC_LOC, hr);
            }
            own.SetAllShown();
        }
        const DWORD face = nameLine && i == 0 ? nameFace : textFace;
        if (const HRESULT hr = AddPieces(text, length, voiceId, m_entryCounter, face, own, &first, &added); FAILED(hr))
            return hr;
    }
    // The new pieces may have pushed out the first line of an older entry, whose remaining lines
    // go here. An entry with as many pieces as the capacity has lost its own first line too, which
    // leaves the history empty.
    Prune();
    m_sourceLines = count;
    // Entries added without a commit in between add up, and stay out of a save together.
    m_uncommitted = std::min<UINT>(m_uncommitted + added, GetLineCount());
    return S_OK;
}

HRESULT CTextRecord::WriteTrecBlock(HANDLE file) const
{
    // With 10 lines of which 3 are uncommitted, the oldest 7 are written.
    const UINT count = GetLineCount() > m_uncommitted ? GetLineCount() - m_uncommitted : 0;
    CSaveBlockWriter block(file);
    block.Begin();
    block.Write(kRecordTag, SAVE_TAG_SIZE);
    block.WriteWord(m_committedEntryCounter);
    block.WriteDword(m_committedSourceLines);
    block.WriteDword(count);
    block.WriteCrc();
    HRESULT hr = block.Result();
    for (UINT i = 0; SUCCEEDED(hr) && i < count; ++i) {
        const CTextLine& line = *m_lines[i];
        block.Write(kLineTag, SAVE_TAG_SIZE);
        block.WriteDword(line.voiceId);
        block.WriteDword(static_cast<DWORD>(line.reserved));
        block.WriteWord(line.kind);
        block.WriteWord(line.entry);
        block.WriteDword(line.face);
        block.WriteDword(static_cast<DWORD>(line.text.Length()));
        // The line's fields have a checksum of their own, so the reader can check the length
        // before it reads the text.
        block.WriteCrc();
        block.Write(line.text.Text(), static_cast<DWORD>(line.text.Length()));
        block.WriteCrc();
        hr = block.Result();
        if (SUCCEEDED(hr))
            hr = line.ruby.WriteBlock(file, nullptr);
    }
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT CTextRecord::ReadTrecBlock(HANDLE file)
{
    CSaveBlockReader block(file);
    WORD counter = 0;
    DWORD sourceLines = 0;
    DWORD count = 0;
    block.Begin();
    block.Expect(kRecordTag, SAVE_TAG_SIZE);
    block.ReadWord(&counter);
    block.ReadDword(&sourceLines);
    block.ReadDword(&count);
    block.CheckCrc();
    if (!block.Ok())
        return block.Result();
    // Read aside: the running history changes only when every line was read.
    CTextRecord read;
    // With the same capacity, Append drops the oldest lines of a save that holds more than this
    // history keeps.
    read.m_capacity = m_capacity;
    for (DWORD i = 0; i < count; ++i) {
        std::unique_ptr<CTextLine> line(new (std::nothrow) CTextLine);
        if (!line)
            return ReportError(SRC_LOC, E_OUTOFMEMORY);
        DWORD reserved = 0;
        DWORD length = 0;
        block.Expect(kLineTag, SAVE_TAG_SIZE);
        block.ReadDword(&line->voiceId);
        block.ReadDword(&reserved);
        block.ReadWord(&line->kind);
        block.ReadWord(&line->entry);
        block.ReadDword(&line->face);
        block.ReadDword(&length);
        block.CheckCrc();
        // The length comes from the file and the buffer below has UME_STRING_MAX bytes, so a
        // longer text must be turned down before the read.
        if (block.Ok() && length >= static_cast<DWORD>(UME_STRING_MAX))
            block.Damage();
        char text[UME_STRING_MAX];
        if (block.Ok())
            block.Read(text, length);
        block.CheckCrc();
        if (!block.Ok())
            return block.Result();
        if (!line->text.Assign(text, static_cast<int>(length)))
            return ReportError(SRC_LOC, E_FAIL);
        line->reserved = static_cast<LONG>(reserved);
        if (const HRESULT hr = line->ruby.ReadBlock(file, nullptr); FAILED(hr))
            return hr;
        read.Append(std::move(line));
    }
    read.Prune();
    // The old lines are freed with the local record. The commit below then marks all restored
    // lines as committed.
    m_lines.swap(read.m_lines);
    m_entryCounter = counter;
    m_sourceLines = sourceLines;
    CommitLineAttributes();
    return S_OK;
}

HRESULT AddTextHistoryLine(const BYTE* lines, UINT count, DWORD voiceId, DWORD textFace, DWORD nameFace,
                           bool nameLine, const STextHistoryRuby& ruby)
{
    const DWORD face = textFace == kFaceOfSetting ? kDefaultFace : textFace;
    const DWORD name = nameFace == kFaceOfSetting ? kDefaultFace : nameFace;
    return g_TextRecord.AddEntry(lines, count, voiceId, face, name, nameLine, ruby);
}

void ClearTextHistory()
{
    g_TextRecord.Clear();
}

HRESULT PlayCharacterVoice(DWORD voiceId)
{
    // Voice id 1200345 is voice 345 of character 12. The character becomes known even when its
    // voice is switched off.
    const DWORD character = voiceId / TEXT_VOICE_CHARACTER_STEP;
    SetCharacterKnown(character);
    if (!g_SystemInf.IsCharacterVoiceEnabled(character))
        return S_FALSE;
    return VoiceCommand(kPlayVoice, static_cast<int>(voiceId % TEXT_VOICE_CHARACTER_STEP), character, false, 0);
}
