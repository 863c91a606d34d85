/*
 * Turns a key code into readable text, such as "Ctrl+A" or "GamePad 1 - Button 4".
 * FormatKeyAssignName splits the code into device and key byte and picks the keyboard or the pad
 * path; the other public calls name a bare key or control. Both paths append to the caller's
 * string, which the public calls clear first. On either path a code with no name still yields
 * text, "[@" plus hex digits and "]", together with false.
 */
#include "Common/SaveControl/KeyAssignName.h"

#include <cstdio>

#include "Lib/app/Report.h"
#include "Platform/Window/VirtualKeys.h"

namespace {

struct NameRow {
    DWORD code;
    const char* name;
};

// Letters and digits have no row because AppendKeyName prints them itself. FormatKeyAssignName
// relies on the Ctrl, Shift and Alt rows being present, so these must stay.
constexpr NameRow kKeyNames[] = {
    {KEY_ASSIGN_NO_KEY, "<未設定>"},
    {0x08, "BackSpace"}, {0x09, "Tab"}, {0x0C, "Clear"}, {0x0D, "Enter"}, {0x10, "Shift"}, {0x11, "Ctrl"},
    {0x12, "Alt"}, {0x13, "Pause"}, {0x1B, "Esc"}, {0x1C, "Convert"}, {0x1D, "NonConvert"}, {0x20, "Space"},
    {0x21, "PageUp"}, {0x22, "PageDown"}, {0x23, "End"}, {0x24, "Home"}, {0x25, "Left"}, {0x26, "Up"},
    {0x27, "Right"}, {0x28, "Down"}, {0x2D, "Insert"}, {0x2E, "Delete"}, {0x2F, "Help"}, {0x5D, "Apps"},
    {0x60, "NumPad 0"}, {0x61, "NumPad 1"}, {0x62, "NumPad 2"}, {0x63, "NumPad 3"}, {0x64, "NumPad 4"},
    {0x65, "NumPad 5"}, {0x66, "NumPad 6"}, {0x67, "NumPad 7"}, {0x68, "NumPad 8"}, {0x69, "NumPad 9"},
    {0x6A, "NumPad *"}, {0x6B, "NumPad +"}, {0x6D, "NumPad -"}, {0x6E, "NumPad ."}, {0x6F, "NumPad /"},
    {0x70, "F1"}, {0x71, "F2"}, {0x72, "F3"}, {0x73, "F4"}, {0x74, "F5"}, {0x75, "F6"}, {0x76, "F7"},
    {0x77, "F8"}, {0x78, "F9"}, {0x79, "F10"}, {0x7A, "F11"}, {0x7B, "F12"}, {0x7C, "F13"}, {0x7D, "F14"},
    {0x7E, "F15"}, {0x7F, "F16"}, {0x80, "F17"}, {0x81, "F18"}, {0x82, "F19"}, {0x83, "F20"}, {0x84, "F21"},
    {0x85, "F22"}, {0x86, "F23"}, {0x87, "F24"}, {0x90, "NumLock"}, {0x91, "ScrollLock"}, {0xBA, ":"},
    {0xBB, ";"}, {0xBC, ","}, {0xBD, "-"}, {0xBE, "."}, {0xBF, "/"}, {0xC0, "@"}, {0xDB, "["}, {0xDC, "\\"},
    {0xDD, "]"}, {0xDE, "^"}, {0xE2, "BackSlash"},
};
static_assert(std::size(kKeyNames) == 78);

// The rows cover controls 0 to 31 one by one, while the buttons share the row for control 32 and
// get their number in AppendPadControlName.
constexpr NameRow kPadControlNames[] = {
    {1, "X(-)"}, {0, "X(+)"}, {3, "Y(-)"}, {2, "Y(+)"}, {5, "Z(-)"}, {4, "Z(+)"}, {7, "RX(-)"}, {6, "RX(+)"},
    {9, "RY(-)"}, {8, "RY(+)"}, {11, "RZ(-)"}, {10, "RZ(+)"}, {12, "Slider1(+)"}, {13, "Slider2(+)"},
    {14, "Slider1(-)"}, {15, "Slider2(-)"}, {16, "Pov1 Up"}, {17, "Pov2 Up"}, {18, "Pov3 Up"}, {19, "Pov4 Up"},
    {24, "Pov1 Down"}, {25, "Pov2 Down"}, {26, "Pov3 Down"}, {27, "Pov4 Down"}, {28, "Pov1 Left"},
    {29, "Pov2 Left"}, {30, "Pov3 Left"}, {31, "Pov4 Left"}, {20, "Pov1 Right"}, {21, "Pov2 Right"},
    {22, "Pov3 Right"}, {23, "Pov4 Right"}, {KEY_ASSIGN_FIRST_BUTTON, "Button"},
};
static_assert(std::size(kPadControlNames) == 33);

// Controls 32 to 63 are thus buttons 1 to 32.
constexpr UINT kPadControlCount = 64;

template <size_t N>
const char* FindName(const NameRow (&table)[N], DWORD code)
{
    for (const NameRow& row : table)
        if (row.code == code)
            return row.name;
    return nullptr;
}

// The longest result, eight hex digits plus three characters and the terminator, takes 12 bytes
// and fits the buffer. Code 0x07 gives "[@07]".
void AppendMissing(std::string& text, DWORD code)
{
    char missing[16];
    std::snprintf(missing, sizeof missing, "[@%02x]", static_cast<unsigned>(code));
    text += missing;
}

// Virtual-key codes of digits and letters equal their ASCII codes, so the code itself is the
// character: 0x41 gives "A".
bool IsOwnCharacter(DWORD key)
{
    return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z');
}

bool IsModifierKey(UINT key)
{
    return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU;
}

bool AppendKeyName(std::string& text, DWORD key)
{
    if (IsOwnCharacter(key)) {
        text += static_cast<char>(key);
        return true;
    }
    if (const char* name = FindName(kKeyNames, key)) {
        text += name;
        return true;
    }
    AppendMissing(text, key);
    return false;
}

bool AppendPadControlName(std::string& text, UINT control)
{
    // Buttons must be handled before the plain table lookup, which knows only control 32. Control
    // 35 gives 35 - 31 = 4, so "Button 4".
    if (control >= KEY_ASSIGN_FIRST_BUTTON && control < kPadControlCount) {
        text += FindName(kPadControlNames, KEY_ASSIGN_FIRST_BUTTON);
        text += " " + std::to_string(control - (KEY_ASSIGN_FIRST_BUTTON - 1));
        return true;
    }
    if (const char* name = control < kPadControlCount ? FindName(kPadControlNames, control) : nullptr) {
        text += name;
        return true;
    }
    AppendMissing(text, control);
    return false;
}

}  // namespace

bool FormatKeyAssignName(std::string* text, const KeyAssignKey* key)
{
    if (!text || !key)
        return ReportError(SRC_LOC, false);
    text->clear();
    // Tested before the split, because 0xFFFFFFFF would otherwise read as device 255 and end as
    // "no device".
    if (key->code == KEY_ASSIGN_NO_KEY)
        return AppendKeyName(*text, KEY_ASSIGN_NO_KEY);
    const UINT device = GetKeyAssignDevice(key->code);
    const UINT keyByte = GetKeyAssignKeyByte(key->code);
    if (device == 0) {
        // Without this test, the Ctrl key with its own modifier flag set would read "Ctrl+Ctrl".
        if (!IsModifierKey(keyByte)) {
            if (key->ctrl)
                *text += std::string(FindName(kKeyNames, VK_CONTROL)) + "+";
            if (key->shift)
                *text += std::string(FindName(kKeyNames, VK_SHIFT)) + "+";
            if (key->alt)
                *text += std::string(FindName(kKeyNames, VK_MENU)) + "+";
        }
        return AppendKeyName(*text, keyByte);
    }
    if (device <= KEY_ASSIGN_PAD_COUNT) {
        *text += "GamePad " + std::to_string(device) + " - ";
        return AppendPadControlName(*text, keyByte);
    }
    *text = "no device";
    return false;
}

bool GetKeyName(std::string* text, DWORD virtualKey)
{
    if (!text)
        return ReportError(SRC_LOC, false);
    text->clear();
    return AppendKeyName(*text, virtualKey);
}

// Looks up the raw row: control 33 gives empty text and false here but "Button 2" from
// GetPadControlName, and control 32 gives "Button" without a number.
bool GetPadControlTableName(UINT control, std::string* text)
{
    if (!text)
        return ReportError(SRC_LOC, false);
    const char* name = FindName(kPadControlNames, control);
    *text = name ? name : "";
    return name != nullptr;
}

bool GetPadControlName(UINT control, std::string* text)
{
    if (!text)
        return ReportError(SRC_LOC, false);
    text->clear();
    return AppendPadControlName(*text, control);
}
