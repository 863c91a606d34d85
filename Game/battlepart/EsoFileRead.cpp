/*
 * Loads an effect file into compositions, each a list of timed commands with raw parameter bytes.
 * OpenEsoFile finds the data on disk or in an archive and wraps either in an EsoFileReader, which
 * ReadEsoFile walks in order: preamble, header, then compositions with their command groups. Name
 * references are resolved and markers counted only once everything is read, because both need the
 * complete list. Results travel as ESO error codes, and a failed parse leaves no compositions
 * behind. The word replacement works on CP932 text and runs on names while their commands are
 * read.
 */
#include "Game/battlepart/EsoFileRead.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Common/Utilitys/ArchiveContent.h"
#include "Common/Utilitys/StringUtility.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/LsBinaryLoader.h"
#include "Lib/app/OwnedHandle.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Text/Text.h"

namespace {

constexpr LPCSTR DEFAULT_ARCHIVE = "Info010.zpak";

// Where the reader stands inside its slice.
ULONGLONG Position(const EsoFileReader& reader)
{
    return reader.size - reader.bytes.Left();
}

bool BeforeEnd(const EsoFileReader& reader)
{
    return reader.bytes.Left() > 0;
}

// Reads exactly `count` bytes inside the slice.
int ReadBytes(EsoFileReader& reader, void* buffer, DWORD count)
{
    if (!reader.file || reader.file == INVALID_HANDLE_VALUE)
        return ESO_READERR_OPEN;
    const HRESULT hr = reader.bytes.Read(buffer, count);
    // Reaching the end of the slice is reported as a size mismatch and a lack of memory under its
    // own code; other failures count as plain read errors.
    if (hr == E_END_OF_FILE)
        return ESO_ERROR_SIZENOMATCH;
    if (hr == HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_MEMORY) || hr == HRESULT_FROM_WIN32(ERROR_INVALID_USER_BUFFER))
        return ESO_ERROR_READMEMORY;
    return FAILED(hr) ? ESO_READERR_READ : ESO_READERR_NONE;
}

int ReadWords(EsoFileReader& reader, DWORD* words, UINT count)
{
    // Room for eight words, which is the most a caller may ask for; the calls here ask for 1, 4
    // and 6.
    BYTE bytes[4 * 8];
    const int result = ReadBytes(reader, bytes, 4 * count);
    if (result != ESO_READERR_NONE)
        return result;
    for (UINT i = 0; i < count; ++i)
        words[i] = LoadLe32(bytes + 4 * i);
    return ESO_READERR_NONE;
}

float FloatOf(DWORD bits)
{
    float value;
    // Copying the bytes reinterprets the bit pattern without breaking the aliasing rules.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

int ReadCompositionHeader(EsoFileReader& reader, EsoCompositionHeader* header)
{
    BYTE bytes[ESO_COMPOSITION_HEADER_SIZE];
    const int result = ReadBytes(reader, bytes, sizeof bytes);
    if (result != ESO_READERR_NONE)
        return result;
    std::memcpy(header->name, bytes, ESO_COMPOSITION_NAME_SIZE);
    // The name is compared with strcmp later, so it must end inside its field whatever the file
    // holds.
    header->name[ESO_COMPOSITION_NAME_SIZE - 1] = '\0';
    // The fields take 32 bytes after the name, the last one at offset 28, so the header size must
    // cover the name size plus 32.
    const BYTE* field = bytes + ESO_COMPOSITION_NAME_SIZE;
    header->word = LoadLe32(field);
    header->commandCount = LoadLe32(field + 4);
    for (UINT i = 0; i < 3; ++i)
        header->words[i] = LoadLe32(field + 8 + 4 * i);
    header->length = FloatOf(LoadLe32(field + 20));
    header->width = static_cast<INT>(LoadLe32(field + 24));
    header->height = static_cast<INT>(LoadLe32(field + 28));
    return ESO_READERR_NONE;
}

// Composition references are kept by index so that the player can find them.
void ResolveCompositionReferences(EsoFileData& data)
{
    if (data.compositions.size() < 2)
        return;
    for (EsoComposition& composition : data.compositions) {
        for (EsoCommand& command : composition.commands) {
            // Only setup commands that refer to a composition carry a name to look up; the index
            // of others must stay as read.
            if (command.type != 1 || EsoParamInt(command, ESO_SETUP_KIND) != ESO_KIND_COMPOSITION)
                continue;
            LPCSTR const wanted = EsoParamText(command, ESO_SETUP_COMPOSITION_NAME);
            for (size_t i = 0; i < data.compositions.size(); ++i) {
                // The first composition of that name wins. If none matches, the index keeps the
                // value from the file.
                if (std::strcmp(data.compositions[i].header.name, wanted) == 0) {
                    SetEsoParamInt(command, ESO_SETUP_COMPOSITION_INDEX, static_cast<INT>(i));
                    break;
                }
            }
        }
    }
}

int ReadCompositions(EsoFileReader& reader, EsoFileData& data, LPCSTR compositionName, DWORD count)
{
    // A composition needs at least its header: a damaged count cannot ask for more than the slice holds.
    const ULONGLONG left = reader.bytes.Left();
    data.compositions.reserve(static_cast<size_t>(std::min<ULONGLONG>(count, left / ESO_COMPOSITION_HEADER_SIZE)));
    // The slice may end before the count is reached; what was read up to then is kept and counts
    // as success.
    for (DWORD c = 0; c < count && BeforeEnd(reader); ++c) {
        EsoComposition& composition = data.compositions.emplace_back();
        int result = ReadCompositionHeader(reader, &composition.header);
        if (result != ESO_READERR_NONE)
            return result;
        // The test runs for each composition, so among equal names the last one is selected,
        // whereas references resolve to the first.
        if (compositionName && std::strcmp(composition.header.name, compositionName) == 0)
            data.selected = static_cast<int>(data.compositions.size() - 1);
        const DWORD commandCount = composition.header.commandCount;
        const ULONGLONG commandRoom = reader.bytes.Left() / ESO_COMMAND_HEADER_SIZE;
        composition.commands.reserve(static_cast<size_t>(std::min<ULONGLONG>(commandCount, commandRoom)));
        while (composition.commands.size() < commandCount && BeforeEnd(reader)) {
            // The position is taken before the size word, so a group's size includes its own 4
            // bytes. A group at 100 with size 28 ends at 128: after the size word, one type 57
            // command takes 16 bytes of header and 8 of parameters.
            const ULONGLONG groupStart = Position(reader);
            DWORD groupSize = 0;
            result = ReadWords(reader, &groupSize, 1);
            if (result != ESO_READERR_NONE)
                return result;
            // The sum is 64 bits wide, so a huge group size cannot wrap around to a position
            // before the group.
            const ULONGLONG groupEnd = groupStart + groupSize;
            while (Position(reader) < groupEnd && BeforeEnd(reader)) {
                EsoCommand command;
                result = ReadEsoCommand(reader, data, &command);
                if (result != ESO_READERR_NONE)
                    return result;
                // Commands beyond the announced count are still read, which brings the reader to
                // the end of the group, but they are dropped.
                if (composition.commands.size() < commandCount)
                    composition.commands.push_back(command);
            }
        }
    }
    return ESO_READERR_NONE;
}

}  // namespace

// The index counts 4-byte words, so word 3 reads bytes 12 to 15. The range is not checked; callers
// must stay inside the parameter block.
INT EsoParamInt(const EsoCommand& command, UINT word)
{
    return static_cast<INT>(LoadLe32(command.parameters + 4 * word));
}

float EsoParamFloat(const EsoCommand& command, UINT word)
{
    return FloatOf(LoadLe32(command.parameters + 4 * word));
}

void SetEsoParamInt(EsoCommand& command, UINT word, INT value)
{
    StoreLe32(command.parameters + 4 * word, static_cast<DWORD>(value));
}

// The pointer leads into the command's own bytes and is valid only while that command stays in
// place.
LPCSTR EsoParamText(const EsoCommand& command, UINT word)
{
    return reinterpret_cast<LPCSTR>(command.parameters + 4 * word);
}

// Gives the number of parameter bytes that follow a command's header in the file, or -1 for an
// unknown type. ReadEsoCommand advances by exactly this amount, so a wrong entry would shift the
// reading of everything after it.
int EsoParameterSize(int type)
{
    switch (type) {
    case 1:
        return 124;
    case 2:
    case 25:
        return 260;
    case 6: case 7: case 8: case 9: case 15: case 16: case 17: case 19: case 20: case 21:
    case 26: case 27: case 28: case 29: case 44: case 45: case 46: case 48: case 49: case 52:
        return 56;
    case 3: case 5: case 10: case 11: case 13: case 18: case 34: case 36: case 38: case 40:
    case 42: case 47: case 50: case 58:
        return 72;
    case 4: case 12: case 14: case 35: case 37: case 39: case 41: case 43: case 51: case 59:
        return 96;
    case 22:
    case 23:
        return 12;
    case 24:
        return 64;
    case 30: case 31: case 32: case 33:
        return 80;
    case 53: case 54: case 55: case 56:
        return 56;
    case 57:
        return 8;
    case 60:
        return 4;
    case 61:
        return 20;
    default:
        return -1;
    }
}

int ReadEsoCommand(EsoFileReader& reader, const EsoFileData& data, EsoCommand* command)
{
    DWORD header[4];
    int result = ReadWords(reader, header, 4);
    if (result != ESO_READERR_NONE) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "コマンドヘッダーの読み込みに失敗しました");
        return result;
    }
    // Parameter lists differ in length; clearing the whole command first leaves zeros behind the
    // shorter ones.
    std::memset(command, 0, sizeof *command);
    command->objectId = static_cast<INT>(header[0]);
    command->start = FloatOf(header[1]);
    command->type = static_cast<INT>(header[2]);
    command->end = FloatOf(header[3]);
    // Type 0 and unknown types are reported but do not stop the load. No parameter bytes are
    // consumed, so the next read starts right behind this header, and the caller still stores the
    // command with zeroed parameters.
    if (command->type == 0) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "不正な命令を読み込みました。 ESO_COMMAND_NONE");
        return ESO_READERR_NONE;
    }
    const int size = EsoParameterSize(command->type);
    if (size < 0) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "不正な命令を読み込みました。UnKnown");
        return ESO_READERR_NONE;
    }
    result = ReadBytes(reader, command->parameters, static_cast<DWORD>(size));
    if (result != ESO_READERR_NONE)
        return result;
    // These two types begin with a name. It is terminated before the replacement edits it in
    // place, and the name stays as read if the replacement fails.
    if (command->type == 2 || command->type == 25) {
        command->parameters[ESO_NAME_SIZE - 1] = '\0';
        ReplaceEsoWords(reinterpret_cast<LPSTR>(command->parameters), data.searchWords, data.replacementWords);
    }
    return ESO_READERR_NONE;
}

int ReadEsoFile(EsoFileReader& reader, EsoFileData* data, LPCSTR compositionName)
{
    if (!data)
        return ESO_ERROR_PARAM_INVALID;
    // Dropping the old compositions first means that the early returns below leave the data empty
    // too.
    FreeEsoFileData(data);
    // The preamble is read only to move past it; its content is not examined.
    BYTE preamble[ESO_PREAMBLE_SIZE];
    int result = ReadBytes(reader, preamble, sizeof preamble);
    if (result != ESO_READERR_NONE)
        return result;
    DWORD words[6];
    result = ReadWords(reader, words, 6);
    if (result != ESO_READERR_NONE)
        return result;
    const EsoFileHeader header{words[0], {words[1], words[2], words[3], words[4]}, words[5]};
    if (header.magic != ESO_MAGIC)
        return ESO_READERR_TYPENONE;
    if (header.words[2] == 0)
        return ESO_READERR_READ;
    // The vectors grow with counts taken from the file, so a failed allocation is turned into an
    // error code here instead of leaving as an exception.
    try {
        result = ReadCompositions(reader, *data, compositionName, header.compositionCount);
    } catch (const std::bad_alloc&) {
        result = ESO_READERR_MEMORY;
    }
    if (result == ESO_READERR_NONE) {
        ResolveCompositionReferences(*data);
        CountEsoMarkerCommands(data);
        // A file that parses but has no composition of the wanted name counts as a failure and is
        // freed below.
        if (data->selected < 0)
            result = ESO_ERROR_NONE_COMP;
    }
    if (result != ESO_READERR_NONE)
        FreeEsoFileData(data);
    return result;
}

int OpenEsoFile(LPCSTR path, EsoFileData* data, LPCSTR compositionName, LPCSTR archiveName)
{
    if (!data)
        return ESO_ERROR_PARAM_INVALID;
    // The archive is searched by the bare file name, while the disk is tried first with the full
    // path.
    LPCSTR const fileName = GetFileNamePart(path);
    const DWORD attributes = GetFileAttributesA(path);
    int result = ESO_READERR_NONE;
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        *data = EsoFileData{};
        const COwnedHandle file(
            CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.IsValid())
            return ESO_READERR_OPEN;
        ULONGLONG size = 0;
        if (FAILED(GetHandleFileSize(file.Get(), &size)))
            return ESO_READERR_READ;
        EsoFileReader reader(file.Get(), size);
        result = ReadEsoFile(reader, data, compositionName);
    } else {
        FreeEsoFileData(data);
        CArchiveReader content;
        if (FAILED(OpenArchiveContent(&content, archiveName ? archiveName : DEFAULT_ARCHIVE, fileName, nullptr,
                                      ARCHIVE_ACCESS_ARCHIVE)))
            return ESO_READERR_READ;
        ULONGLONG size = 0;
        if (FAILED(content.GetSize64(&size)))
            return ESO_READERR_READ;
        EsoFileReader reader(content.GetHandle(), size);
        // The reader uses the archive's handle, so parsing has to finish before the content is
        // closed.
        result = ReadEsoFile(reader, data, compositionName);
        content.Close();
    }
    // The name is stored even when parsing failed, but not after the early returns above. One that
    // does not fit with its terminator is not stored.
    if (std::strlen(fileName) < sizeof data->name)
        std::strcpy(data->name, fileName);
    return result;
}

LPCSTR GetEsoErrorName(int code)
{
    switch (code) {
    case ESO_READERR_NONE:
        return "ESO_READERR_NONE";
    case ESO_READERR_OPEN:
        return "ESO_READERR_OPEN";
    case ESO_READERR_READ:
        return "ESO_READERR_READ";
    case ESO_READERR_TYPENONE:
        return "ESO_READERR_TYPENONE";
    case ESO_READERR_MEMORY:
        return "ESO_READERR_MEMORY";
    case ESO_ERROR_SIZENOMATCH:
        return "ESO_ERROR_SIZENOMATCH";
    case ESO_ERROR_SEEK_OVER:
        return "ESO_ERROR_SEEK_OVER";
    case ESO_ERROR_READMEMORY:
        return "ESO_ERROR_READMEMORY";
    case ESO_ERROR_PARAM_INVALID:
        return "ESO_ERROR_PARAM_INVALID";
    case ESO_ERROR_FILE_BREAK:
        return "ESO_ERROR_FILE_BREAK";
    case ESO_ERROR_NONE_COMP:
        return "ESO_ERROR_NONE_COMP";
    default:
        return "UNKNOWN";
    }
}

// Counts the type 60 commands that follow the first setup command with a flag of 0x0C (A) or 0x10
// (B), up to the next setup command. For A, a setup with flag 4, two type 60 commands, a setup
// with flag 8 and another type 60 give 2, since the second setup ends the run and cannot start a
// new one. The selection must be made beforehand; without one both counts are 0.
int CountEsoMarkerCommands(EsoFileData* data)
{
    data->markerCountA = 0;
    data->markerCountB = 0;
    const EsoComposition* const composition = data->Selected();
    if (!composition)
        return 0;
    bool seenA = false;
    bool seenB = false;
    bool runA = false;
    bool runB = false;
    for (const EsoCommand& command : composition->commands) {
        if (command.type == 1) {
            const DWORD flags = static_cast<DWORD>(EsoParamInt(command, ESO_SETUP_FLAGS));
            runA = !seenA && (flags & 0x0C) != 0;
            seenA = seenA || runA;
            runB = !seenB && (flags & 0x10) != 0;
            seenB = seenB || runB;
        } else if (command.type == 60) {
            data->markerCountA += runA ? 1 : 0;
            data->markerCountB += runB ? 1 : 0;
        }
    }
    return 0;
}

// The search words and the file name are left alone: ReadEsoFile calls this before reading, and
// ReadEsoCommand still needs the words.
void FreeEsoFileData(EsoFileData* data)
{
    data->compositions.clear();
    data->compositions.shrink_to_fit();
    data->selected = -1;
}

void ReplaceAllText(std::string& text, const std::string& pattern, const std::string& replacement)
{
    // An empty pattern would match at every position and the loop would not end.
    if (pattern.empty())
        return;
    size_t at = 0;
    while (at < text.size()) {
        if (text.compare(at, pattern.size(), pattern) == 0) {
            text.replace(at, pattern.size(), replacement);
            // Going on behind the inserted text keeps it from being searched again: "a" to "aa"
            // turns "aba" into "aabaa" and stops.
            at += replacement.size();
        } else {
            // Stepping by whole characters keeps a match from starting at the second byte of a
            // double-byte character, which can have the value of an ASCII character such as the
            // backslash.
            at += Cp932CharWidth(static_cast<BYTE>(text[at]), text.size() - at);
        }
    }
}

// Copies up to the delimiter and returns the index just behind it. For "ab cd" split at a space
// that is 3 with "ab" copied; for the remaining "cd" it is -1, as no delimiter follows. A full
// destination also gives -1, with the token cut at a character boundary.
int CopyDbcsToken(LPSTR destination, size_t capacity, LPCSTR source, size_t sourceLength, char delimiter)
{
    size_t in = 0;
    size_t out = 0;
    while (in < sourceLength && source[in] != '\0' && source[in] != delimiter) {
        const size_t bytes = Cp932CharWidth(static_cast<BYTE>(source[in]), sourceLength - in);
        // The comparison keeps one byte free for the terminator, so the capacity must be at least
        // 1.
        if (out + bytes >= capacity) {
            destination[out] = '\0';
            return -1;
        }
        std::memcpy(destination + out, source + in, bytes);
        out += bytes;
        in += bytes;
    }
    destination[out] = '\0';
    return in < sourceLength && source[in] == delimiter ? static_cast<int>(in + 1) : -1;
}

int ReplaceEsoWords(LPSTR text, LPCSTR searchWords, LPCSTR replacementWords)
{
    if (!searchWords || searchWords[0] == '\0')
        return 0;
    std::string result(text, strnlen(text, ESO_NAME_SIZE - 1));
    // Full-width spaces in the name become plain ones before the words are looked up.
    ReplaceAllText(result, "　", " ");
    const std::string search = searchWords;
    const std::string replacement = replacementWords ? replacementWords : "";
    // A space in either string switches to word lists, paired by position. Without one, each
    // string is a single word, and an empty replacement deletes the word.
    if (search.find(' ') == std::string::npos && replacement.find(' ') == std::string::npos) {
        ReplaceAllText(result, search, replacement);
    } else {
        const auto split = [](const std::string& words) {
            std::vector<std::string> list;
            char token[ESO_WORDS_SIZE];
            size_t at = 0;
            while (at < words.size()) {
                const int next = CopyDbcsToken(token, sizeof token, words.c_str() + at, words.size() - at, ' ');
                list.emplace_back(token);
                if (next < 0)
                    break;
                at += static_cast<size_t>(next);
            }
            return list;
        };
        const std::vector<std::string> from = split(search);
        const std::vector<std::string> to = split(replacement);
        // Lists of different length cannot be paired; the caller's text stays untouched.
        if (from.size() != to.size())
            return ReportError(SRC_LOC, -1);
        // The pairs run one after another on the same text, so a later pair sees earlier results:
        // "a b" to "b c" turns "a" into "b" and then "c".
        for (size_t i = 0; i < from.size(); ++i)
            ReplaceAllText(result, from[i], to[i]);
    }
    // All work was done on a copy, so a result too long for the name field with its terminator
    // leaves the original text intact.
    if (result.size() >= ESO_NAME_SIZE)
        return ReportError(SRC_LOC, -1);
    std::memcpy(text, result.c_str(), result.size() + 1);
    return 0;
}
