// Stepping through and comparing code page 932 strings.
#include <cstring>
#include <string_view>

#include "Platform/Kernel/Kernel.h"
#include "Platform/Text/MbString.h"
#include "Platform/Text/Text.h"

namespace {

// Width of the character at `p` while scanning a range: a lead byte takes its
// trail along unless the terminator follows it.
size_t CharWidth(const char* p)
{
    return IsDBCSLeadByte(static_cast<BYTE>(p[0])) && p[1] != '\0' ? 2 : 1;
}

std::string_view Bounded(LPCSTR text, int count)
{
    // A count reaching past the terminator is cut there, so the view holds no zero byte.
    return {text, count < 0 ? std::strlen(text) : strnlen(text, static_cast<size_t>(count))};
}

// The byte that orders position i; `trail` carries whether it is a trail byte.
int OrderKey(std::string_view text, size_t i, bool& trail, bool ignoreCase)
{
    auto byte = static_cast<unsigned char>(text[i]);
    const bool isTrail = trail;
    // A trail byte can have the value of a lead byte, so the byte after a lead is not tested as
    // one. Case folding skips it as well: 83 41 and 83 61 stay different characters even when case
    // is ignored.
    trail = !isTrail && Cp932CharWidth(byte, text.size() - i) == 2;
    if (!isTrail && ignoreCase && byte >= 'A' && byte <= 'Z')
        byte = static_cast<unsigned char>(byte - 'A' + 'a');
    return byte;
}

}  // namespace

BOOL IsDBCSLeadByte(BYTE testChar)
{
    return (testChar >= 0x81 && testChar <= 0x9F) || (testChar >= 0xE0 && testChar <= 0xFC);
}

size_t Cp932CharWidth(BYTE first, size_t remaining)
{
    // A lead byte at the very end has no trail to take and counts as a single byte.
    return IsDBCSLeadByte(first) && remaining > 1 ? 2 : 1;
}

size_t Cp932HeadLength(LPCSTR text, size_t length, size_t limit)
{
    size_t end = 0;
    while (end < length) {
        const size_t next = end + Cp932CharWidth(static_cast<BYTE>(text[end]), length - end);
        // Stops before a character that would cross the limit, so a pair is not split: 41 83 41
        // with limit 2 gives 1.
        if (next > limit)
            break;
        end = next;
    }
    return end;
}

LPSTR CharNextA(LPCSTR current)
{
    // Stays on the terminator, so a caller stepping in a loop does not run past the string.
    if (*current == '\0')
        return const_cast<LPSTR>(current);
    return const_cast<LPSTR>(current + CharWidth(current));
}

LPSTR CharPrevA(LPCSTR start, LPCSTR current)
{
    // Lead and trail bytes overlap in value, so the boundary is only known by
    // walking forward from the start.
    const char* p = start;
    while (p < current) {
        const char* next = p + CharWidth(p);
        // This character reaches or covers `current`, so its start is the answer: in 41 83 41 with
        // `current` at offset 3, that is offset 1. When `current` equals `start` the loop is not
        // entered and `start` comes back.
        if (next >= current)
            break;
        p = next;
    }
    return const_cast<LPSTR>(p);
}

int CompareStringA(LCID, DWORD flags, LPCSTR string1, int count1, LPCSTR string2, int count2)
{
    if (string1 == nullptr || string2 == nullptr || count1 < -1 || count2 < -1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::string_view first = Bounded(string1, count1);
    const std::string_view second = Bounded(string2, count2);
    const bool ignoreCase = (flags & NORM_IGNORECASE) != 0;
    bool firstTrail = false;
    bool secondTrail = false;
    for (size_t i = 0;; ++i) {
        if (i == first.size() || i == second.size()) {
            // All bytes so far were equal, so the shorter string sorts first: "ab" is less than
            // "abc".
            if (first.size() == second.size())
                return CSTR_EQUAL;
            return i == first.size() ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
        }
        // Each string keeps its own trail flag, and both must be advanced at every position, in
        // order, for the flags to stay right.
        const int a = OrderKey(first, i, firstTrail, ignoreCase);
        const int b = OrderKey(second, i, secondTrail, ignoreCase);
        if (a != b)
            return a < b ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
    }
}

int _mbscmp(const unsigned char* string1, const unsigned char* string2)
{
    const auto next = [](const unsigned char*& p) {
        const int width = static_cast<int>(CharWidth(reinterpret_cast<const char*>(p)));
        const int value = width == 2 ? (p[0] << 8) | p[1] : p[0];
        p += width;
        return value;
    };
    for (;;) {
        const int a = next(string1);
        const int b = next(string2);
        if (a != b)
            return a < b ? -1 : 1;
        // Both strings end here. If only one had ended, its 0 would have differed above, so
        // neither is read beyond its terminator.
        if (a == 0)
            return 0;
    }
}

int lstrlenA(LPCSTR text)
{
    return text == nullptr ? 0 : static_cast<int>(std::strlen(text));
}

DWORD CharLowerBuffA(LPSTR text, DWORD length)
{
    if (text == nullptr)
        return 0;
    for (DWORD i = 0; i < length; ++i) {
        const auto byte = static_cast<BYTE>(text[i]);
        // Skips the pair whole, since a trail byte may lie in 'A' to 'Z': 83 41 must not become 83
        // 61. The length alone bounds the loop; a zero byte does not end it.
        if (Cp932CharWidth(byte, length - i) == 2)
            ++i;
        else if (byte >= 'A' && byte <= 'Z')
            text[i] = static_cast<char>(byte - 'A' + 'a');
    }
    return length;
}
