/*
 * Handles code page 932 text and paths byte by byte, with CharLength as the common step wherever a
 * trail byte could be mistaken for an ASCII character. JoinPath feeds the folder and then the
 * relative path through AddPart into one JoinedPath, where TakeRoot may discard what came before
 * and AddSegment resolves dots; the text is built only after both parts are accepted. The number
 * and size helpers stand alone.
 */
#include "Common/Utilitys/StringUtility.h"

#include <cstring>
#include <string>
#include <vector>

#include "Lib/app/Report.h"
#include "Platform/Text/Text.h"

namespace {

// Length in bytes of the character at `text`: 2 for a whole double-byte character.
size_t CharLength(LPCSTR text)
{
    // A lead byte right before the terminator counts as 1, so a scan can't step over the end of
    // the text.
    return IsDBCSLeadByte(static_cast<BYTE>(text[0])) && text[1] != '\0' ? 2 : 1;
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The path gathered so far while joining.
struct JoinedPath {
    bool hasRoot = false;
    std::string root;  // "C:", "\\srv", or "" for the root of the current drive
    std::vector<std::string> segments;
    bool trailingSeparator = false;
};

// Takes the root of `text`, if any, and answers where the segments start;
// npos for a server root without a name.
size_t TakeRoot(LPCSTR text, JoinedPath& path)
{
    size_t start = 0;
    // For "\\srv\data" the scan stops at 5, the root is "\\srv" and the segments start at 6.
    if (text[0] == '\\' && text[1] == '\\') {
        size_t end = 2;
        while (text[end] != '\0' && text[end] != '\\')
            end += CharLength(text + end);
        if (end == 2)
            return std::string::npos;
        path.root.assign(text, end);
        start = text[end] == '\\' ? end + 1 : end;
    } else if (IsAsciiLetter(text[0]) && text[1] == ':' && (text[2] == '\\' || text[2] == '\0')) {
        // "C:\a" starts its segments at 3 and "C:" at 2. "C:a" is not taken as a root and stays an
        // ordinary segment.
        path.root.assign(text, 2);
        start = text[2] == '\\' ? 3 : 2;
    } else if (text[0] == '\\') {
        path.root.clear();
        start = 1;
    } else {
        return 0;
    }
    path.hasRoot = true;
    // Dropping the segments makes a rooted relative path replace the folder. A path without a root
    // returned earlier and keeps both root and segments.
    path.segments.clear();
    return start;
}

bool AddSegment(const std::string& segment, JoinedPath& path)
{
    if (segment == ".")
        return true;
    if (segment == "..") {
        if (path.segments.empty())
            return false;
        path.segments.pop_back();
        return true;
    }
    // Refuses every segment that begins with three dots, "...x" included.
    if (segment.compare(0, 3, "...") == 0)
        return false;
    path.segments.push_back(segment);
    return true;
}

bool AddPart(LPCSTR text, JoinedPath& path)
{
    size_t position = TakeRoot(text, path);
    if (position == std::string::npos)
        return false;
    // Reset for each part, so the last one decides: "a\" joined with "" gives "a".
    path.trailingSeparator = false;
    while (text[position] != '\0') {
        size_t end = position;
        while (text[end] != '\0' && text[end] != '\\')
            end += CharLength(text + end);
        const std::string segment(text + position, end - position);
        if (text[end] == '\0')
            return AddSegment(segment, path);
        // Two backslashes in a row leave an empty segment and fail. A forward slash is no
        // separator here and stays inside its segment.
        if (segment.empty() || !AddSegment(segment, path))
            return false;
        position = end + 1;
        path.trailingSeparator = text[position] == '\0';
    }
    return true;
}

}  // namespace

bool AppendTextRange(LPSTR text, size_t size, LPCSTR begin, LPCSTR end)
{
    if (!text || !begin || end < begin)
        return false;
    const size_t length = strnlen(text, size);
    const size_t added = static_cast<size_t>(end - begin);
    // One byte must remain for the terminator: with size 8 and "abc" present, 4 more bytes fit and
    // 5 do not. A buffer without a terminator gives length equal to size and is refused.
    if (length >= size || size - length <= added)
        return false;
    std::memcpy(text + length, begin, added);
    text[length + added] = '\0';
    return true;
}

void CopyTextCut(LPSTR out, LPCSTR text, size_t limit)
{
    size_t used = 0;
    // With limit 3, a single-byte character and a double-byte one fill 3 bytes; another
    // double-byte one would reach 5 and is left out.
    while (text[used] != '\0' && used + CharLength(text + used) <= limit)
        used += CharLength(text + used);
    std::memcpy(out, text, used);
    out[used] = '\0';
}

void MakeUpperDbcs(LPSTR text)
{
    if (!text)
        return;
    while (*text != '\0') {
        const size_t length = CharLength(text);
        // Trail bytes can have the values of 'a' to 'z', so only characters of length 1 are
        // changed.
        if (length == 1 && *text >= 'a' && *text <= 'z')
            *text = static_cast<char>(*text - 'a' + 'A');
        text += length;
    }
}

bool IsDigitString(LPCSTR text)
{
    if (!text)
        return false;
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9')
            return false;
    }
    return true;
}

bool ParseNumberList(LPCSTR text, UINT count, DWORD* values)
{
    if (!text || (!values && count > 0))
        return false;
    UINT read = 0;
    ULONGLONG value = 0;
    UINT digits = 0;
    bool endsInComma = false;
    for (; *text != '\0'; ++text) {
        const char c = *text;
        // Skipped even between digits, so "1 2" reads as 12.
        if (IsWhiteSpace(c))
            continue;
        if (c >= '0' && c <= '9') {
            value = value * 10 + static_cast<ULONGLONG>(c - '0');
            // Testing after every digit keeps the value far below the 64-bit limit, so the
            // multiplication can't overflow.
            if (++digits > 10 || value > 0xFFFFFFFFull)
                return false;
            endsInComma = false;
        } else if (c == ',') {
            // No digits means a leading or doubled comma; the second test keeps the write inside
            // the array.
            if (digits == 0 || read == count)
                return false;
            values[read++] = static_cast<DWORD>(value);
            value = 0;
            digits = 0;
            endsInComma = true;
        } else {
            return false;
        }
    }
    if (endsInComma)
        return false;
    if (digits > 0) {
        if (read == count)
            return false;
        values[read++] = static_cast<DWORD>(value);
    }
    return read == count;
}

void FormatByteSize(char (&text)[BYTE_SIZE_TEXT_SIZE], ULONGLONG bytes)
{
    static constexpr const char* kUnits[] = {"", "K", "M", "G", "T", "P", "E"};
    size_t unit = 0;
    ULONGLONG remainder = 0;
    while (bytes >= 1024 && unit < 6) {
        // Only the last remainder matters for two decimals: 1536 gives 1 and 512, "1.50K".
        // Rounding can show 1024, as 1048575 gives "1024.00K".
        remainder = bytes % 1024;
        bytes /= 1024;
        ++unit;
    }
    StringCchPrintfA(text, BYTE_SIZE_TEXT_SIZE, "%.2f%s",
                     static_cast<double>(bytes) + static_cast<double>(remainder) / 1024.0, kUnits[unit]);
}

LPCSTR TextOrEmpty(LPCSTR text)
{
    return text ? text : "";
}

LPCSTR GetFileNamePart(LPCSTR path)
{
    if (!path)
        return ReportError(SRC_LOC, nullptr);
    LPCSTR name = path;
    for (LPCSTR c = path; *c != '\0'; c += CharLength(c)) {
        if (IsSeparator(*c))
            name = c + 1;
    }
    return name;
}

LPCSTR FindExtension(LPCSTR path)
{
    if (!path)
        return ReportError(SRC_LOC, nullptr);
    LPCSTR separator = nullptr;
    LPCSTR dot = nullptr;
    LPCSTR c = path;
    for (; *c != '\0'; c += CharLength(c)) {
        if (IsSeparator(*c)) {
            separator = c;
            // A dot in a folder name doesn't count: "a.b\c" yields "\c".
            dot = nullptr;
        } else if (*c == '.') {
            dot = c;
        }
    }
    if (dot)
        return dot;
    return separator ? separator : c;
}

int JoinPath(LPSTR out, size_t size, LPCSTR folder, LPCSTR relative)
{
    if (!out || size == 0)
        return JOIN_PATH_TOO_LONG;
    // The output is emptied before the inputs are read, so neither may share its buffer. It stays
    // empty on failure.
    out[0] = '\0';
    JoinedPath path;
    if (!AddPart(TextOrEmpty(folder), path) || !AddPart(TextOrEmpty(relative), path))
        return JOIN_PATH_INVALID;

    // "C:\data" with "..\img\" drops "data", adds "img" and gives "C:\img\".
    std::string result = path.hasRoot ? path.root + '\\' : std::string();
    for (size_t i = 0; i < path.segments.size(); ++i) {
        if (i > 0)
            result += '\\';
        result += path.segments[i];
    }
    // With no segments left, a root already ends in its backslash, and a rootless result must stay
    // empty rather than turn into a root.
    if (path.trailingSeparator && !path.segments.empty())
        result += '\\';
    if (result.size() + 1 > size)
        return JOIN_PATH_TOO_LONG;
    std::memcpy(out, result.c_str(), result.size() + 1);
    return JOIN_PATH_OK;
}
