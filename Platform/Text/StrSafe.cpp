// The strsafe character-count functions the game uses.
#include <cstdarg>
#include <cstdio>

#include "Platform/Text/Text.h"

namespace {

// Zero is refused because the callers go on to write a terminator, which needs room for one
// character.
bool BadCapacity(size_t capacity)
{
    return capacity == 0 || capacity > STRSAFE_MAX_CCH;
}

// Copies into a buffer of `capacity` characters, cutting and terminating what does not fit.
HRESULT CopyBounded(LPSTR output, size_t capacity, LPCSTR source)
{
    size_t i = 0;
    // Needs a capacity of at least 1, and i + 1 < capacity keeps the last place for the
    // terminator. With capacity 4, "abc" stops at its own terminator and succeeds, while "abcd" is
    // stored as "abc" and reported as cut.
    for (; i + 1 < capacity && source[i] != '\0'; ++i)
        output[i] = source[i];
    output[i] = '\0';
    return source[i] == '\0' ? S_OK : STRSAFE_E_INSUFFICIENT_BUFFER;
}

}  // namespace

HRESULT StringCchVPrintfA(LPSTR output, size_t capacity, LPCSTR format, va_list arguments)
{
    if (output == nullptr || format == nullptr || BadCapacity(capacity))
        return STRSAFE_E_INVALID_PARAMETER;
    va_list args;
    // vsnprintf consumes the list it is given, so it gets a copy and the caller's list stays
    // usable.
    va_copy(args, arguments);
    const int length = std::vsnprintf(output, capacity, format, args);
    va_end(args);
    // vsnprintf answers the length of the uncut text, so 4 characters in a capacity of 4 are
    // already a cut. A negative answer is a formatting error and gets the same code.
    if (length < 0 || static_cast<size_t>(length) >= capacity) {
        output[capacity - 1] = '\0';
        return STRSAFE_E_INSUFFICIENT_BUFFER;
    }
    return S_OK;
}

HRESULT StringCchPrintfA(LPSTR output, size_t capacity, LPCSTR format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const HRESULT hr = StringCchVPrintfA(output, capacity, format, arguments);
    va_end(arguments);
    return hr;
}

HRESULT StringCchCopyA(LPSTR output, size_t capacity, LPCSTR source)
{
    if (output == nullptr || BadCapacity(capacity))
        return STRSAFE_E_INVALID_PARAMETER;
    return CopyBounded(output, capacity, source != nullptr ? source : "");
}

HRESULT StringCchCatA(LPSTR output, size_t capacity, LPCSTR source)
{
    if (output == nullptr || BadCapacity(capacity))
        return STRSAFE_E_INVALID_PARAMETER;
    size_t length = 0;
    // Success means length < capacity, so CopyBounded gets at least one place. Appending "fgh" to
    // "abcde" in a capacity of 8 leaves 3 places and gives "abcdefg" with the cut code.
    if (FAILED(StringCchLengthA(output, capacity, &length)))
        return STRSAFE_E_INVALID_PARAMETER;  // no terminator inside the buffer
    return CopyBounded(output + length, capacity - length, source != nullptr ? source : "");
}

HRESULT StringCchLengthA(LPCSTR text, size_t capacity, size_t* length)
{
    if (length != nullptr)
        *length = 0;
    if (text == nullptr || capacity > STRSAFE_MAX_CCH)
        return STRSAFE_E_INVALID_PARAMETER;
    size_t count = 0;
    while (count < capacity && text[count] != '\0')
        ++count;
    // A capacity of 0 also ends here, before any character is read.
    if (count == capacity)
        return STRSAFE_E_INVALID_PARAMETER;  // longer than the capacity allows
    if (length != nullptr)
        *length = count;
    return S_OK;
}
