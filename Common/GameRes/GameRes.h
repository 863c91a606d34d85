#pragma once
// Constant tables of the game's resources: the input actions with their names
// and descriptions, and the cast of speakers the text system knows.

#include "Platform/Win32Types.h"

struct VirtualButtonRow {
    DWORD bit;
    const char* name;
    const char* description;
};

constexpr UINT VIRTUAL_BUTTON_COUNT = 30;
// The 29 action bits, then the row that names "no action" (0xFFFFFFFF).
extern const VirtualButtonRow VirtualButtonTable[VIRTUAL_BUTTON_COUNT];

constexpr DWORD INPUT_ACTION_NONE = 0xFFFFFFFFu;

// The action bits that the screens read by name.
constexpr DWORD INPUT_LEFT_CLICK = 0x1;
constexpr DWORD INPUT_RIGHT_CLICK = 0x2;
constexpr DWORD INPUT_MIDDLE_CLICK = 0x4;
constexpr DWORD INPUT_SELECT_UP = 0x8;
constexpr DWORD INPUT_SELECT_DOWN = 0x10;
constexpr DWORD INPUT_SELECT_LEFT = 0x20;
constexpr DWORD INPUT_SELECT_RIGHT = 0x40;
constexpr DWORD INPUT_DECIDE = 0x80;
constexpr DWORD INPUT_CANCEL = 0x100;
constexpr DWORD INPUT_MENU = 0x200;
constexpr DWORD INPUT_SWITCH_LEFT = 0x400;
constexpr DWORD INPUT_SWITCH_RIGHT = 0x800;
constexpr DWORD INPUT_FAST_FORWARD = 0x1000;
constexpr DWORD INPUT_SKIP_MODE = 0x2000;
constexpr DWORD INPUT_AUTO_MODE = 0x4000;
constexpr DWORD INPUT_HISTORY = 0x8000;
constexpr DWORD INPUT_HIDE_WINDOWS = 0x10000;
constexpr DWORD INPUT_NEXT_GROUP = 0x20000;
constexpr DWORD INPUT_PREVIOUS_GROUP = 0x40000;
constexpr DWORD INPUT_SETTINGS = 0x80000;
constexpr DWORD INPUT_SAVE = 0x100000;
constexpr DWORD INPUT_LOAD = 0x200000;

struct CastRow {
    const char* name;
    BYTE listed;  // shown on the per-character settings pages
    BYTE voice;   // has a voice switch and volume there
    DWORD colour; // default text colour, 0xRRGGBB
};

constexpr UINT CAST_COUNT = 19;
extern const CastRow CastTable[CAST_COUNT];
// Per row: null, or further names of the speaker ending with a null entry.
extern const char* const* const CastAliasTable[CAST_COUNT];

// The row whose bit equals the value exactly; "unknown" when none does.
const char* GetVirtualButtonName(DWORD value);
const char* GetVirtualButtonDescription(DWORD value);

// "unknown" for a row above 18.
const char* GetCastName(UINT row);
// White (0xFFFFFF) with an error report for a row above 18.
DWORD GetCastColour(UINT row);
// False with an error report for a row above 18.
bool GetCastVoiceFlag(UINT row);
bool GetCastListFlag(UINT row);
// The first row whose name or alias equals the name byte for byte; -1 for none or a null name.
int FindCastByName(const char* name);
