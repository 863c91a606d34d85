/*
 * Turns a message index and a game object's name into the text of the information line. The two
 * formatters check their arguments and pick the name, NameOf gives it a sure terminator, and
 * FormatRow fills in the row and fits it to the caller's buffer. FormatRow does not check the
 * index itself, so its callers must.
 */
#include "Game/slgpart/SLGInfoMessages.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Game/datachara/Architect.h"
#include "Game/slgpart/slgctrl/SLGCharacter.h"
#include "Game/slgpart/slgctrl/SLGPlace.h"
#include "Platform/Text/Text.h"

namespace {

constexpr LPCSTR kFormats[SLG_INFO_MESSAGES] = {
    "[%s] の行動開始",
    "移動先の拠点を選択してください",
    "[%s] 行軍中",
    "[%s] は待機しました",
    "[%s] の行動完了",
    "[%s] に到着しました",
    "[%s] を占拠しました",
    "[%s] を占拠されました",
    "[%s Lv.%d] の作成が完了しました。",
    "[%s Lv.%d] を撤去しました。",
    "[%s] の訓練が完了しました",
    "%s",
};

// A name of a fixed record field, which need not end in a terminator.
struct FieldName {
    char text[SLG_NAME_SIZE + 1];
};

template <size_t N>
FieldName NameOf(const char (&field)[N])
{
    // FieldName is one byte longer than the longest field allowed here and starts zeroed, so a
    // name that fills its field still ends in a terminator.
    static_assert(N <= SLG_NAME_SIZE);
    FieldName name{};
    std::memcpy(name.text, field, strnlen(field, N));
    return name;
}

bool ValidIndex(const int index)
{
    return index >= 0 && index < SLG_INFO_MESSAGES;
}

// Row 1 has no name to take; a text too long for the buffer is cut between characters.
HRESULT FormatRow(LPSTR const buffer, const size_t size, const int index, const FieldName& name, const int level = 0)
{
    if (size == 0)
        return E_INVALIDARG;
    // The first pass only measures. Name and level are passed for all rows; a format that uses
    // fewer arguments ignores the rest.
    const int length = std::snprintf(nullptr, 0, kFormats[index], name.text, level);
    if (length < 0)
        return E_FAIL;
    std::string text(static_cast<size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, kFormats[index], name.text, level);
    // One byte is held back for the terminator. With size 7, a bracket followed by two-byte
    // characters keeps 5 bytes, as 6 would split the third character.
    const size_t kept = Cp932HeadLength(text.c_str(), text.size(), size - 1);
    std::memcpy(buffer, text.c_str(), kept);
    buffer[kept] = '\0';
    return S_OK;
}

}  // namespace

LPCSTR SLGInfoMessageFormat(const int index)
{
    return ValidIndex(index) ? kFormats[index] : nullptr;
}

HRESULT SLGFormatCharaMessage(LPSTR const buffer, const size_t size, const int index,
                              const CSLGCharacter* const character)
{
    if (!buffer || !character || !ValidIndex(index))
        return E_INVALIDARG;
    return FormatRow(buffer, size, index, NameOf(character->name));
}

HRESULT SLGMakeInfomationStr(LPSTR const buffer, const size_t size, const int index, const CSLGPlace* const place)
{
    if (!buffer || !place || !ValidIndex(index))
        return E_INVALIDARG;
    if (index == SLG_INFO_BUILDING_DONE || index == SLG_INFO_BUILDING_REMOVED) {
        const CBuilding* const building = place->GetBuildingData(0);
        if (!building)
            return E_INVALIDARG;
        int level = 0;
        place->GetBuilding(0, &level, nullptr);
        return FormatRow(buffer, size, index, NameOf(building->name), level);
    }
    // The name in the place's data record is preferred; the place's own serves when there is no
    // record.
    return FormatRow(buffer, size, index, NameOf(place->data ? place->data->name : place->name));
}
