/*
 * Loads an effect control file into a player: archive content becomes a list of control records,
 * and each record of type 4 then gets an entry with its effect file opened. LoadEsoCtrlFile runs
 * the whole path. LoadEsoFileFromCtrl works from the records held by the player, so these must be
 * in place first. Parsing collects records in a local vector that replaces the player's only once
 * it is complete and within the entry limit, while types 2 and 3 also set control values on the
 * player as they are met.
 */
#include "Game/battlepart/StoryExScrRead.h"

#include <cstring>
#include <string>
#include <vector>

#include "Common/AppFolders.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Common/Utilitys/StringUtility.h"
#include "Common/Utilitys/Utility.h"
#include "Game/battlepart/DebugMessageBoxTitled.h"
#include "Game/cdreader/Esoume.h"
#include "Lib/app/File.h"
#include "Lib/app/LittleEndian.h"
#include "Platform/Window/MessageBox.h"

namespace {

// Names and words fill fields of this many bytes with their terminator.
constexpr size_t FIELD_SIZE = 256;
// The sound name runs from byte 16 to the end of the 1056-byte record.
constexpr size_t SOUND_NAME_SIZE = 1056 - 16;
constexpr char FALLBACK_FILE[] = "甲_待機.eso";
constexpr char FALLBACK_COMPOSITION[] = "04_前";

// Reads a record's payload, never past the data block.
class PayloadCursor {
public:
    // A null payload counts as zero bytes left, so reads fail instead of following the pointer.
    PayloadCursor(const BYTE* at, DWORD left) : m_at(at), m_left(at ? left : 0) {}

    // Leaves the value and the cursor alone when fewer than four bytes remain.
    bool Word(DWORD* value)
    {
        if (m_left < 4)
            return false;
        *value = LoadLe32(m_at);
        Skip(4);
        return true;
    }
    // A failed read stores 0, because word starts at 0 and Word does not change it.
    bool Int(int* value)
    {
        DWORD word = 0;
        const bool read = Word(&word);
        *value = static_cast<int>(word);
        return read;
    }
    // A u32 length and that many bytes; false when they are not there or do not fit the field.
    bool Text(std::string* text, size_t field)
    {
        DWORD length = 0;
        // The test against field leaves room for a terminator: a field of 256 takes 255 bytes and
        // refuses 256. When the length is refused, its own four bytes are already consumed, so the
        // caller has to give up on the record.
        if (!Word(&length) || length > m_left || length >= field)
            return false;
        text->assign(reinterpret_cast<const char*>(m_at), length);
        Skip(length);
        return true;
    }

private:
    // Callers check count against m_left beforehand; the unsigned subtraction would otherwise wrap
    // and lift the bound.
    void Skip(DWORD count)
    {
        m_at += count;
        m_left -= count;
    }

    const BYTE* m_at;
    DWORD m_left;
};

// The items of one record as control records; false when the file is damaged.
bool ReadItems(WORD type, PayloadCursor& in, std::vector<EsoControlRecord>& out)
{
    DWORD count = 0;
    if (!in.Word(&count))
        return false;
    for (DWORD i = 0; i < count; ++i) {
        EsoControlRecord r;
        r.type = type;
        bool read = true;
        switch (type) {
        case 4:
            if (!in.Text(&r.fileName, FIELD_SIZE))
                return false;
            // An empty name ends the list early and still counts as success. With a count of 5 and
            // an empty name in the third item, two records are added and the rest of the payload
            // is not read.
            if (r.fileName.empty())
                return true;
            if (!in.Text(&r.compositionName, FIELD_SIZE))
                return false;
            if (r.compositionName.empty())
                return true;
            // The operands run left to right, so their order is the order of the fields in the
            // payload, and the first failure stops the reading.
            read = in.Int(&r.start) && in.Int(&r.position[0]) && in.Int(&r.position[1]) &&
                   in.Int(&r.position[2]) && in.Int(&r.mirror) && in.Text(&r.searchWords, FIELD_SIZE) &&
                   in.Text(&r.replacementWords, FIELD_SIZE);
            // One stored number serves as both start and length for this type.
            r.length = r.start;
            break;
        case 5:
            if (!in.Int(&r.values[0]) || !in.Text(&r.soundName, SOUND_NAME_SIZE))
                return false;
            if (r.soundName.empty())
                return true;
            read = in.Int(&r.start);
            break;
        case 6:
            read = in.Int(&r.values[0]) && in.Int(&r.start);
            break;
        case 7:
            read = in.Int(&r.values[0]);
            // The single number is kept both as the value and as the start.
            r.start = r.values[0];
            break;
        case 8:
            // Here the start comes first and the length last, unlike type 6, where the value
            // precedes the start.
            read = in.Int(&r.start) && in.Int(&r.values[0]) && in.Int(&r.values[1]) && in.Int(&r.values[2]) &&
                   in.Int(&r.values[3]) && in.Int(&r.values[4]) && in.Int(&r.length);
            break;
        case 9:
            read = in.Int(&r.start) && in.Int(&r.values[0]) && in.Int(&r.values[1]) && in.Int(&r.values[2]) &&
                   in.Int(&r.length);
            break;
        case 10:
        case 11:
            read = in.Int(&r.values[0]);
            break;
        case 12:
            read = in.Int(&r.values[0]) && in.Int(&r.start);
            break;
        case 13:
        case 14:
            read = in.Int(&r.start);
            break;
        case 15:
            for (std::string& text : r.texts) {
                // SIZE_MAX lifts the field limit, leaving the bytes that remain in the payload as
                // the bound.
                if (!in.Text(&text, SIZE_MAX))
                    return false;
                // An empty text ends the list and drops the current item, including texts already
                // read into it, since push_back is not reached.
                if (text.empty())
                    return true;
            }
            break;
        default:
            return true;
        }
        if (!read)
            return false;
        out.push_back(std::move(r));
    }
    return true;
}

// The control records of every source record; false when the file is damaged.
bool ReadControlRecords(const CEsoume& reader, CTestESOPlay* player, std::vector<EsoControlRecord>& out)
{
    for (DWORD i = 0; i < reader.RecordCount(); ++i) {
        const WORD type = reader.RecordType(i);
        const WORD value = reader.RecordValue(i);
        if (type == 2 || type == 3) {
            EsoControlRecord r;
            r.type = type;
            r.values[0] = value;
            // These two types carry their number in the record itself and need no payload. The
            // value takes effect at once, before later records are read.
            player->SetControlValue(type == 2 ? 1 : 2, value);
            out.push_back(std::move(r));
            continue;
        }
        // Types outside 4 to 15 are passed over rather than treated as damage, as is a record
        // without a payload.
        if (type <= 3 || type > 15)
            continue;
        DWORD left = 0;
        const BYTE* const payload = reader.RecordPayload(i, &left);
        if (!payload)
            continue;
        PayloadCursor in(payload, left);
        if (!ReadItems(type, in, out))
            return false;
    }
    return true;
}

}  // namespace

int LoadEsoCtrlFile(LPCSTR path, CTestESOPlay* player)
{
    if (!path || !player)
        return ReportError(SRC_LOC, -1);
    player->BeginControlFile();
    CPartialFile content;
    HRESULT hr = OpenArchiveContent(&content, ESO_CONTROL_ARCHIVE, GetFileNamePart(path), nullptr);
    if (FAILED(hr)) {
        ReportError(SRC_LOC, hr);
        // The separate code tells content that could not be opened from the failures further down.
        return -2;
    }
    CEsoume reader;
    HANDLE handle = INVALID_HANDLE_VALUE;
    hr = content.Seek64(0, 0);
    if (SUCCEEDED(hr))
        hr = DuplicateFileHandle(&content, &handle);
    if (SUCCEEDED(hr))
        hr = reader.Read(handle);
    if (FAILED(hr))
        return ReportError(SRC_LOC, -1);
    std::vector<EsoControlRecord> records;
    if (!ReadControlRecords(reader, player, records))
        return ReportError(SRC_LOC, -1);
    int entries = 0;
    for (const EsoControlRecord& record : records)
        entries += record.type == 4 ? 1 : 0;
    // Checked before the player's records are replaced; exactly ESO_ENTRY_MAX entries are still
    // accepted.
    if (entries > ESO_ENTRY_MAX) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : %d effect entries, at most %d", entries, ESO_ENTRY_MAX);
        return -1;
    }
    player->ControlRecords() = std::move(records);
    return LoadEsoFileFromCtrl(player) ? 0 : -1;
}

bool LoadEsoFileFromCtrl(CTestESOPlay* player)
{
    std::vector<EsoControlRecord>& records = player->ControlRecords();
    std::vector<EsoFileData>& entries = player->Entries();
    size_t count = 0;
    for (const EsoControlRecord& record : records)
        count += record.type == 4 ? 1 : 0;
    // Sized once, before the loop takes references into the vector. Entries are numbered among
    // type 4 records alone: for the types 2, 4, 5, 4, the second record gets entry 0 and the
    // fourth entry 1.
    entries.assign(count, EsoFileData{});
    size_t e = 0;
    for (EsoControlRecord& record : records) {
        if (record.type != 4)
            continue;
        EsoFileData& entry = entries[e];
        // Failure ends the loop midway: entries before this one stay filled and later ones keep
        // their initial state.
        if (LoadEsoEntry(record, &entry) != 0)
            return false;
        // A composition that was not found only brings up a message; the entry is kept and loading
        // goes on.
        if (!entry.Selected())
            DebugMessageBoxTitled(SRC_LOC, MB_ICONEXCLAMATION,
                                  "存在しないコンポジション名を指定しています\n ESOCtrl FileName = %s\n Comp = %s\n",
                                  record.fileName.c_str(), record.compositionName.c_str());
        for (int i = 0; i < 3; ++i) {
            entry.position[i] = static_cast<float>(record.position[i]);
            entry.scale[i] = 1;
        }
        entry.mirror = record.mirror != 0 ? 1 : 0;
        entry.startFrame = static_cast<DWORD>(record.start);
        entry.sectionLength = static_cast<DWORD>(record.start);
        entry.frameCounter = 0;
        // Links the control record to its entry by index.
        record.entry = static_cast<int>(e);
        ++e;
    }
    return true;
}

int LoadEsoEntry(const EsoControlRecord& record, EsoFileData* entry)
{
    std::string fileName = record.fileName;
    std::string composition = record.compositionName;
    // Each turn tries to open the current names. Retry repeats them, Ignore switches to the
    // fallback file and composition, and any other answer gives up with -1. The fallback passes
    // through the same attempt, so if it fails too, the question comes up again. The names are
    // local copies, so the record keeps its own.
    for (;;) {
        const std::string path = std::string(GetAppFolder(AppFolder::HdData)) + ESO_CONTROL_EFFECT_FOLDER + fileName;
        std::strncpy(entry->searchWords, record.searchWords.c_str(), sizeof entry->searchWords - 1);
        std::strncpy(entry->replacementWords, record.replacementWords.c_str(), sizeof entry->replacementWords - 1);
        // A name from the control file that could leave the effect folder counts as a file that does not open.
        const int result = IsAcceptedLooseName(fileName.c_str())
                               ? OpenEsoFile(path.c_str(), entry, composition.c_str(), "Info010.zpak")
                               : ESO_READERR_OPEN;
        if (result == ESO_READERR_NONE)
            return 0;
        const int answer = DebugMessageBoxTitled(
            SRC_LOC, MB_ABORTRETRYIGNORE | MB_ICONEXCLAMATION,
            "有効な .ESO が存在しません。\n\nESO: \"%s\"\nComp: \"%s\"\nHD Path: \"%s\"\nESO Path: \"%s\"\nErrorCode: %d(%s)",
            fileName.c_str(), composition.c_str(), GetAppFolder(AppFolder::HdData), ESO_CONTROL_EFFECT_FOLDER, result,
            GetEsoErrorName(result));
        if (answer == IDIGNORE) {
            fileName = FALLBACK_FILE;
            composition = FALLBACK_COMPOSITION;
        } else if (answer != IDRETRY) {
            return -1;
        }
    }
}

int GetEsoCtrlTotalTime(const CTestESOPlay* player)
{
    int total = 0;
    // The variant picks which marker count is used. Each count is halved and cut to a whole number
    // before it is added, so counts of 5 and 7 give 2 + 3 = 5, not 6. Without entries the total is
    // 0.
    for (const EsoFileData& entry : player->Entries())
        total += static_cast<int>((player->GetVariant() == 2 ? entry.markerCountB : entry.markerCountA) / 2);
    return total;
}
