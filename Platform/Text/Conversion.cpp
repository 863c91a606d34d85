// The Win32 conversions between code page 932 or UTF-8 and UTF-16.
#include <algorithm>
#include <string>

#include "Platform/Kernel/Kernel.h"
#include "Platform/Text/Codec.h"
#include "Platform/Text/Text.h"

namespace {

bool IsCp932(UINT codePage)
{
    return codePage == CP_ACP || codePage == CP_SJIS;
}

// Returns 0, the failure result of both conversions, so that callers can return it directly.
int Fail(DWORD error)
{
    SetLastError(error);
    return 0;
}

// Win32 output rules: capacity 0 asks for the size, a short buffer fails.
template <typename Unit>
int Deliver(const std::basic_string<Unit>& result, Unit* output, int capacity)
{
    if (capacity == 0)
        return static_cast<int>(result.size());
    // Checked before copying, so a short buffer is left untouched.
    if (result.size() > static_cast<size_t>(capacity))
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    // No terminator is added; the output has one only if the input range included it.
    std::copy(result.begin(), result.end(), output);
    return static_cast<int>(result.size());
}

bool BadCounts(const void* input, int inputCount, const void* output, int outputCount)
{
    // -1 is the only negative input count accepted, meaning a terminated string. A null output is
    // allowed only with capacity 0, the size query.
    return input == nullptr || inputCount == 0 || inputCount < -1 || outputCount < 0 ||
           (output == nullptr && outputCount > 0);
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR multiByte, int multiByteCount, WCHAR* wide, int wideCount)
{
    if ((!IsCp932(codePage) && codePage != CP_UTF8) || BadCounts(multiByte, multiByteCount, wide, wideCount))
        return Fail(ERROR_INVALID_PARAMETER);
    // With -1 the terminator is counted in, so it is converted too: "ab" gives 3 units. The null
    // check above has to come first, because the length is read from the pointer.
    const std::string_view bytes(multiByte, multiByteCount < 0 ? std::char_traits<char>::length(multiByte) + 1
                                                               : static_cast<size_t>(multiByteCount));
    return Deliver(EncodeUtf16(IsCp932(codePage) ? DecodeCp932(bytes) : DecodeUtf8(bytes)), wide, wideCount);
}

int WideCharToMultiByte(UINT codePage, DWORD, const WCHAR* wide, int wideCount, LPSTR multiByte,
                        int multiByteCount, LPCSTR defaultChar, BOOL* usedDefaultChar)
{
    const bool utf8 = codePage == CP_UTF8;
    // UTF-8 can hold every code point DecodeUtf16 yields, so a default character has no use there
    // and asking for one is an error.
    if ((!IsCp932(codePage) && !utf8) || BadCounts(wide, wideCount, multiByte, multiByteCount) ||
        (utf8 && (defaultChar != nullptr || usedDefaultChar != nullptr)))
        return Fail(ERROR_INVALID_PARAMETER);
    const std::u16string_view units(wide, wideCount < 0 ? std::char_traits<char16_t>::length(wide) + 1
                                                        : static_cast<size_t>(wideCount));
    const std::u32string text = DecodeUtf16(units);
    if (utf8)
        return Deliver(EncodeUtf8(text), multiByte, multiByteCount);
    // Only the first character of a given default stands in.
    const std::string_view replacement =
        defaultChar != nullptr ? std::string_view(defaultChar, CharNextA(defaultChar) - defaultChar) : "?";
    // An empty default string gives an empty replacement, which drops the characters that do not
    // fit.
    bool used = false;
    const int result = Deliver(EncodeCp932(text, replacement, &used), multiByte, multiByteCount);
    // Set even when Deliver only reported the size or failed, as the whole text has been encoded
    // by then.
    if (usedDefaultChar != nullptr)
        *usedDefaultChar = used ? TRUE : FALSE;
    return result;
}
