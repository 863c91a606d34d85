/*
 * Helps with message text in a double-byte code page: it counts characters, works out the
 * automatic page wait and fills in the player's names. ExpandNamePlaceholders gathers the names
 * and leaves the work to ReplacePlaceholders, which takes any list of pairs. Searching and
 * counting step by whole characters, because a byte inside one may look like another character.
 */
#include "Common/TextControl/Utility_Text.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "Common/SaveControl/GlobalSave.h"
#include "Common/SaveControl/SystemInf.h"
#include "Lib/app/Report.h"
#include "Platform/Text/Text.h"

namespace {

constexpr char kFamilyNamePlaceholder[] = "●●●";
constexpr char kGivenNamePlaceholder[] = "■■■";
constexpr size_t kLineLimit = TEXT_EXPANDED_LINE_SIZE - 1;

// Copies at most `room` bytes of [text, text + length) without cutting a
// character; answers the bytes copied.
size_t CopyWhole(char* output, const char* text, const size_t length, const size_t room)
{
    const size_t taken = Cp932HeadLength(text, length, room);
    std::memcpy(output, text, taken);
    return taken;
}

// The first character boundary at or after `from` where the search text starts.
const char* FindOnBoundary(const char* from, const char* search)
{
    const size_t length = std::strlen(search);
    if (length == 0)
        return nullptr;
    // A plain byte search could match the second half of a character: in code page 932 some trail
    // bytes equal a backslash.
    for (const char* at = from; *at != '\0'; at = CharNextA(at))
        if (std::strncmp(at, search, length) == 0)
            return at;
    return nullptr;
}

}  // namespace

int CountMbcsChars(const LPCSTR text, const int n)
{
    if (!text || n < 0)
        return 0;
    int count = 0;
    // The limit n is in bytes and applies to where a character starts, so a double-byte character
    // beginning at the last byte still counts.
    for (const char* at = text; at < text + n && *at != '\0'; at = CharNextA(at))
        ++count;
    return count;
}

DWORD CalcAutoPageWait(const DWORD characters)
{
    // A page without characters still gets the fixed part. With 20 characters, 50 per character
    // and a fixed 1000, the result is 2000.
    return characters * g_SystemInf.GetPageWaitPerChar() + g_SystemInf.GetPageWait();
}

void ExpandNamePlaceholders(const LPSTR output, const LPCSTR text, const int length)
{
    if (!output || !text || length < 0) {
        ReportError(SRC_LOC);
        return;
    }
    char line[TEXT_EXPANDED_LINE_SIZE] = {};
    // The text is copied before the output is written, so both may be the same buffer. The output
    // needs room for TEXT_EXPANDED_LINE_SIZE bytes.
    std::memcpy(line, text, std::min(static_cast<size_t>(length), kLineLimit));
    char familyName[PLAYER_NAME_SIZE] = {};
    char givenName[PLAYER_NAME_SIZE] = {};
    GetPlayerFamilyName(familyName, false);
    GetPlayerGivenName(givenName, false);
    const STextReplacePair pairs[] = {{kFamilyNamePlaceholder, familyName}, {kGivenNamePlaceholder, givenName}};
    ReplacePlaceholders(output, TEXT_EXPANDED_LINE_SIZE, line, pairs, std::size(pairs));
}

void ReplacePlaceholders(LPSTR output, const size_t size, LPCSTR text, const STextReplacePair* const pairs,
                         const size_t count)
{
    if (!output || !text || (count > 0 && !pairs) || size < 2)
        return;
    // One byte is held back for the terminator.
    size_t room = size - 1;
    while (true) {
        const char* found = nullptr;
        const STextReplacePair* pair = nullptr;
        for (size_t i = 0; i < count; ++i) {
            const char* const at = FindOnBoundary(text, pairs[i].search);
            // The earliest match wins, and on a tie the pair listed first. An empty search text
            // never matches, which would otherwise keep the loop from advancing.
            if (at && (!found || at < found)) {
                found = at;
                pair = &pairs[i];
            }
        }
        if (!found) {
            output += CopyWhole(output, text, std::strlen(text), room);
            break;
        }
        const size_t before = CopyWhole(output, text, static_cast<size_t>(found - text), room);
        output += before;
        room -= before;
        const size_t replacementLength = std::strlen(pair->replacement);
        // A replacement that does not fit is cut at a character boundary, and the rest of the text
        // is dropped.
        if (replacementLength > room) {
            output += CopyWhole(output, pair->replacement, replacementLength, room);
            break;
        }
        std::memcpy(output, pair->replacement, replacementLength);
        output += replacementLength;
        room -= replacementLength;
        // The search resumes behind the placeholder, so inserted text is not searched again: with
        // X to Y and Y to Z, "XY" becomes "YZ".
        text = found + std::strlen(pair->search);
    }
    *output = '\0';
}
