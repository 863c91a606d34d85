/*
 * Translates between SDL scancodes, Windows virtual keys and typed characters by means of constant
 * tables. MapHostKey and HostKeyOfVirtualKey are the two directions over the same key tables, so a
 * changed row affects both real and injected keys. Letters, digits and function keys are computed
 * from their position in a run; the rest is looked up, first among the keys common to all layouts
 * and then among those of the given one. CharacterOfVirtualKey has character tables of its own,
 * which must agree with the key tables about each OEM key. Apart from HostKeyboardLayout, which
 * asks SDL, nothing here depends on state.
 */
#include "Platform/Window/HostKeys.h"

#include <SDL_keyboard.h>
#include <SDL_scancode.h>

#include <span>

#include "Platform/Window/VirtualKeys.h"

namespace {

// Most rows name only the first two fields; the defaults then mean a key without sides and without
// the extended flag. Where several rows give the same virtual key, their order decides which host
// key the reverse lookup finds.
struct KeyRow {
    SDL_Scancode key;
    BYTE virtualKey;
    BYTE sidedKey = 0;
    bool extended = false;
};

constexpr bool kExtended = true;

// Keys that every layout gives alike. The Japanese keys (Henkan, Muhenkan,
// Katakana/Hiragana) are here too: a Japanese keyboard under a US layout
// still sends them.
constexpr KeyRow kCommonKeys[] = {
    {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_CLEAR, VK_CLEAR},
    {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, 0, kExtended},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT, VK_LSHIFT},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT, VK_RSHIFT},
    {SDL_SCANCODE_LCTRL, VK_CONTROL, VK_LCONTROL},
    {SDL_SCANCODE_RCTRL, VK_CONTROL, VK_RCONTROL, kExtended},
    {SDL_SCANCODE_LALT, VK_MENU, VK_LMENU},
    {SDL_SCANCODE_RALT, VK_MENU, VK_RMENU, kExtended},
    {SDL_SCANCODE_PAUSE, VK_PAUSE},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_INTERNATIONAL4, VK_CONVERT},
    {SDL_SCANCODE_INTERNATIONAL5, VK_NONCONVERT},
    {SDL_SCANCODE_INTERNATIONAL2, VK_OEM_COPY},
    {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR, 0, kExtended},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0, kExtended},
    {SDL_SCANCODE_END, VK_END, 0, kExtended},
    {SDL_SCANCODE_HOME, VK_HOME, 0, kExtended},
    {SDL_SCANCODE_LEFT, VK_LEFT, 0, kExtended},
    {SDL_SCANCODE_UP, VK_UP, 0, kExtended},
    {SDL_SCANCODE_RIGHT, VK_RIGHT, 0, kExtended},
    {SDL_SCANCODE_DOWN, VK_DOWN, 0, kExtended},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0, kExtended},
    {SDL_SCANCODE_INSERT, VK_INSERT, 0, kExtended},
    {SDL_SCANCODE_DELETE, VK_DELETE, 0, kExtended},
    {SDL_SCANCODE_HELP, VK_HELP},
    {SDL_SCANCODE_LGUI, VK_LWIN, 0, kExtended},
    {SDL_SCANCODE_RGUI, VK_RWIN, 0, kExtended},
    {SDL_SCANCODE_APPLICATION, VK_APPS, 0, kExtended},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0, kExtended},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0, kExtended},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
};

// The keypad with Num Lock on, and what the same keys give with it off.
struct KeypadRow {
    SDL_Scancode key;
    BYTE withNumLock;
    BYTE withoutNumLock;
};
constexpr KeypadRow kKeypad[] = {
    {SDL_SCANCODE_KP_0, VK_NUMPAD0, VK_INSERT},      {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1, VK_END},
    {SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2, VK_DOWN},    {SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3, VK_NEXT},
    {SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4, VK_LEFT},    {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5, VK_CLEAR},
    {SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6, VK_RIGHT},   {SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7, VK_HOME},
    {SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8, VK_UP},      {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9, VK_PRIOR},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, VK_DELETE},
};

// The keys whose virtual key depends on the layout: the OEM keys, which
// Windows numbers by the character printed on them.
constexpr KeyRow kUsKeys[] = {
    {SDL_SCANCODE_GRAVE, VK_OEM_3},        {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},  {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},    {SDL_SCANCODE_NONUSHASH, VK_OEM_5},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102}, {SDL_SCANCODE_INTERNATIONAL1, VK_OEM_102},
    {SDL_SCANCODE_INTERNATIONAL3, VK_OEM_5},
};
// The same OEM code can sit on another key than in the US table: VK_OEM_3 is the key left of 1
// there and the one right of P here.
constexpr KeyRow kJapaneseKeys[] = {
    {SDL_SCANCODE_GRAVE, VK_OEM_AUTO},        // Hankaku/Zenkaku
    {SDL_SCANCODE_EQUALS, VK_OEM_7},          // ^
    {SDL_SCANCODE_INTERNATIONAL3, VK_OEM_5},  // yen
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_3},     // @
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_4},    // [
    {SDL_SCANCODE_BACKSLASH, VK_OEM_6},       // ]
    {SDL_SCANCODE_NONUSHASH, VK_OEM_6},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_PLUS},    // ;
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_1},      // :
    {SDL_SCANCODE_INTERNATIONAL1, VK_OEM_102},  // \ and _
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102},
};

std::span<const KeyRow> LayoutKeys(KeyboardLayout layout)
{
    return layout == KeyboardLayout::Japanese ? std::span<const KeyRow>(kJapaneseKeys) : std::span<const KeyRow>(kUsKeys);
}

// Returns the first match, or null when the table does not have the key. The row belongs to a
// constant table, so the pointer stays valid.
const KeyRow* FindRow(std::span<const KeyRow> rows, int hostKey)
{
    for (const KeyRow& row : rows)
        if (row.key == hostKey)
            return &row;
    return nullptr;
}

// One OEM key's characters without and with Shift. The code alone does not settle them: VK_OEM_1
// types a semicolon under the US layout and a colon under the Japanese one.
struct CharacterRow {
    BYTE virtualKey;
    char plain;
    char shifted;
};
constexpr CharacterRow kUsCharacters[] = {
    {VK_OEM_1, ';', ':'},  {VK_OEM_PLUS, '=', '+'},   {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'},
    {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},  {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},
    {VK_OEM_5, '\\', '|'}, {VK_OEM_6, ']', '}'},      {VK_OEM_7, '\'', '"'},    {VK_OEM_102, '\\', '|'},
};
constexpr CharacterRow kJapaneseCharacters[] = {
    {VK_OEM_1, ':', '*'},  {VK_OEM_PLUS, ';', '+'},   {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '='},
    {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},  {VK_OEM_3, '@', '`'},     {VK_OEM_4, '[', '{'},
    {VK_OEM_5, '\\', '|'}, {VK_OEM_6, ']', '}'},      {VK_OEM_7, '^', '~'},     {VK_OEM_102, '\\', '_'},
};
// Indexed by the digit itself, so the character of Shift+0 comes first: Shift+2 takes index 2, '@'
// in this table and a double quote in the Japanese one.
constexpr char kUsShiftedDigits[] = ")!@#$%^&*(";
// Shift+0 types nothing on a Japanese keyboard, hence the leading zero character. It also keeps
// the other digits at their index.
constexpr char kJapaneseShiftedDigits[] = "\0!\"#$%&'()";

}  // namespace

// Looks at what one key currently gives, so SDL's video must be running for the host's real layout
// to show. StartVideoOnce keeps the answer; a layout switched later is not noticed.
KeyboardLayout HostKeyboardLayout()
{
    // Only a Japanese layout puts '@' right of P.
    return SDL_GetKeyFromScancode(SDL_SCANCODE_LEFTBRACKET) == '@' ? KeyboardLayout::Japanese : KeyboardLayout::Us;
}

HostKeyMapping MapHostKey(int hostKey, KeyboardLayout layout, bool numLock)
{
    // Both numberings run from A to Z without a gap, so the distance carries over: the scancode
    // two after SDL_SCANCODE_A gives 'C'.
    if (hostKey >= SDL_SCANCODE_A && hostKey <= SDL_SCANCODE_Z)
        return {static_cast<BYTE>('A' + (hostKey - SDL_SCANCODE_A)), 0, false};
    if (hostKey >= SDL_SCANCODE_1 && hostKey <= SDL_SCANCODE_9)
        return {static_cast<BYTE>('1' + (hostKey - SDL_SCANCODE_1)), 0, false};
    // Apart from the other digits because the scancodes put 0 after 9, while the virtual keys put
    // it before 1.
    if (hostKey == SDL_SCANCODE_0)
        return {'0', 0, false};
    if (hostKey >= SDL_SCANCODE_F1 && hostKey <= SDL_SCANCODE_F12)
        return {static_cast<BYTE>(VK_F1 + (hostKey - SDL_SCANCODE_F1)), 0, false};
    // The scancodes of F13 to F24 are a second run, not joined to F12, but the virtual keys go
    // straight on: F13 is VK_F1 + 12.
    if (hostKey >= SDL_SCANCODE_F13 && hostKey <= SDL_SCANCODE_F24)
        return {static_cast<BYTE>(VK_F1 + 12 + (hostKey - SDL_SCANCODE_F13)), 0, false};
    // The result is never marked extended. That is how a message tells keypad 1 with Num Lock off
    // from the End key: both give VK_END, but only the End key's row has the flag.
    for (const KeypadRow& row : kKeypad)
        if (row.key == hostKey)
            return {numLock ? row.withNumLock : row.withoutNumLock, 0, false};
    const KeyRow* row = FindRow(kCommonKeys, hostKey);
    if (!row)
        row = FindRow(LayoutKeys(layout), hostKey);
    // A key in neither table gives virtual key 0, on which OnKey drops the event.
    if (!row)
        return {0, 0, false};
    return {row->virtualKey, row->sidedKey, row->extended};
}

int HostKeyOfVirtualKey(BYTE virtualKey, KeyboardLayout layout)
{
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return SDL_SCANCODE_A + (virtualKey - 'A');
    if (virtualKey >= '1' && virtualKey <= '9')
        return SDL_SCANCODE_1 + (virtualKey - '1');
    if (virtualKey == '0')
        return SDL_SCANCODE_0;
    if (virtualKey >= VK_F1 && virtualKey < VK_F1 + 12)
        return SDL_SCANCODE_F1 + (virtualKey - VK_F1);
    if (virtualKey >= VK_F1 + 12 && virtualKey <= VK_F24)
        return SDL_SCANCODE_F13 + (virtualKey - VK_F1 - 12);
    // The first row that fits wins, so the order of the tables is part of the result: VK_RETURN
    // finds the main Return key before the keypad's Enter, VK_SHIFT the left Shift, and VK_OEM_5
    // under the US layout the backslash key before its two other rows. VK_RSHIFT matches by its
    // side key.
    for (const std::span<const KeyRow> rows : {std::span<const KeyRow>(kCommonKeys), LayoutKeys(layout)})
        for (const KeyRow& row : rows)
            if (row.sidedKey == virtualKey || row.virtualKey == virtualKey)
                return row.key;
    // Only the Num Lock column is searched; VK_END and the like were found above as keys of their
    // own. The answer holds for Num Lock on: VK_NUMPAD0 + 1 gives SDL_SCANCODE_KP_1, which
    // MapHostKey turns into VK_END when it is off.
    for (const KeypadRow& row : kKeypad)
        if (row.withNumLock == virtualKey)
            return row.key;
    return 0;
}

// Knows only Shift: Caps Lock and Ctrl are for the caller to account for.
char CharacterOfVirtualKey(BYTE virtualKey, bool shift, KeyboardLayout layout)
{
    // Virtual keys of letters are the capitals' codes, so Shift returns them as they are; without
    // it 'A', 65, becomes 65 - 65 + 97, 'a'.
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return static_cast<char>(shift ? virtualKey : virtualKey - 'A' + 'a');
    if (virtualKey >= '0' && virtualKey <= '9') {
        if (!shift)
            return static_cast<char>(virtualKey);
        return (layout == KeyboardLayout::Japanese ? kJapaneseShiftedDigits : kUsShiftedDigits)[virtualKey - '0'];
    }
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9)
        return static_cast<char>('0' + (virtualKey - VK_NUMPAD0));
    // These give the same character with and without Shift, under either layout.
    switch (virtualKey) {
    case VK_SPACE:
        return ' ';
    case VK_RETURN:
        return '\r';
    case VK_BACK:
        return '\b';
    case VK_TAB:
        return '\t';
    case VK_ESCAPE:
        return '\x1B';
    case VK_MULTIPLY:
        return '*';
    case VK_ADD:
        return '+';
    case VK_SUBTRACT:
        return '-';
    case VK_DECIMAL:
        return '.';
    case VK_DIVIDE:
        return '/';
    default:
        break;
    }
    const std::span<const CharacterRow> rows = layout == KeyboardLayout::Japanese
                                                   ? std::span<const CharacterRow>(kJapaneseCharacters)
                                                   : std::span<const CharacterRow>(kUsCharacters);
    for (const CharacterRow& row : rows)
        if (row.virtualKey == virtualKey)
            return shift ? row.shifted : row.plain;
    // Reached by keys that type nothing, such as the arrows and function keys.
    return 0;
}
