#pragma once
// The form "Radio": two or more option rectangles of which one can be
// chosen. The parent hears the highlight, the press and the choice (event 9,
// codes 21 to 26) and draws the options from them.

#include "Common/UserInterface/UIFItem.h"

namespace GsUIF {

constexpr DWORD RADIO_KEYS_UP_DOWN = 0x1;
constexpr DWORD RADIO_KEYS_LEFT_RIGHT = 0x2;
constexpr DWORD RADIO_WHEEL = 0x4;
constexpr DWORD RADIO_HIT_OPTIONS = 0x10;

constexpr DWORD RADIO_OPTION_DISABLED = 0x1;

struct RadioOption {
    DWORD flags;
    SHORT x;  // relative to the item's screen position
    SHORT y;
    SHORT width;
    SHORT height;
};

struct RadioCreateInfo {
    DWORD options;
    WORD count;  // at least 2
    const RadioOption* list;
};

DWORD RadioProc(CItem* item, UINT event, void* parameter, void* userData);

// The option count of a radio item; 0 for another item.
UINT GetRadioOptionCount(const CItem* item);
// The chosen option, -1 while none is.
int GetRadioSelection(const CItem* item);
// An option not below the count is refused ("error").
bool SetRadioSelection(CItem* item, int option);

}  // namespace GsUIF
