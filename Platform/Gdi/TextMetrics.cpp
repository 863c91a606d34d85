/*
 * Answers metric questions from the FontInstance behind the context's selected font. Each call
 * takes the engine's lock before fetching the font and keeps it until the results are copied out.
 */
#include "Platform/Gdi/TextMetrics.h"

#include <algorithm>
#include <cstring>

#include "Platform/Gdi/FontEngine.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Text/Text.h"

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics)
{
    const auto lock = LockFontEngine();
    const std::shared_ptr<FontInstance> font = SelectedFont(dc);
    if (!font || metrics == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *metrics = font->Metrics();
    return TRUE;
}

int GetTextFaceA(HDC dc, int size, LPSTR faceName)
{
    const auto lock = LockFontEngine();
    const std::shared_ptr<FontInstance> font = SelectedFont(dc);
    if (!font || (faceName != nullptr && size <= 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::string& name = font->FaceName();
    if (faceName == nullptr)
        return static_cast<int>(name.size()) + 1;
    // Cut before a character that does not fit whole.
    size_t length = 0;
    // Walks whole CP932 characters, leaving one byte for the terminator. With size 4 and a name of
    // double-byte characters, length reaches 2, the next step to 4 exceeds 3, and the call answers
    // 3.
    while (length < name.size()) {
        const size_t next = length + (IsDBCSLeadByte(static_cast<BYTE>(name[length])) ? 2 : 1);
        if (next > name.size() || next > static_cast<size_t>(size - 1))
            break;
        length = next;
    }
    std::memcpy(faceName, name.data(), length);
    faceName[length] = '\0';
    return static_cast<int>(length) + 1;
}

BOOL GetCharABCWidthsA(HDC dc, UINT first, UINT last, ABC* widths)
{
    const auto lock = LockFontEngine();
    const std::shared_ptr<FontInstance> font = SelectedFont(dc);
    if (!font || widths == nullptr || last < first) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (UINT code = first; code <= last; ++code) {
        // The array needs last - first + 1 entries. A failure stops here, with the earlier entries
        // already written.
        if (!font->Widths(code, &widths[code - first])) {
            SetLastError(ERROR_CAN_NOT_COMPLETE);
            return FALSE;
        }
        // Leaves before the increment: with last at the largest UINT, code would wrap to 0 and the
        // loop would not end.
        if (code == last)
            break;
    }
    return TRUE;
}
