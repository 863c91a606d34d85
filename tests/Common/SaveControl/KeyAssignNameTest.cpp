/*
 * Checks the text shown for an assigned key, both for a whole assignment with its modifiers and
 * for the separate names of keys and pad controls. A table drives the first test, direct calls the
 * second. The return value tells whether the code has a name; a code without one can still produce
 * text, as in "[@ff]".
 */
#include <gtest/gtest.h>

#include <string>

#include "Common/SaveControl/KeyAssignName.h"

namespace {

struct NameCase {
    // Initialised as code, Shift, Ctrl, Alt: {'A', 1, 1, 0} gives "Ctrl+Shift+A", so the text has
    // another order than the flags. A modifier key shows no prefixes: 0x11 with all three flags
    // set is just "Ctrl".
    KeyAssignKey key;
    const char* text;
    bool named;
};

TEST(KeyAssignNameTest, DisplayTexts)
{
    const NameCase cases[] = {
        {{'A', 1, 1, 0}, "Ctrl+Shift+A", true},
        {{'A', 1, 1, 1}, "Ctrl+Shift+Alt+A", true},
        {{'7', 0, 0, 1}, "Alt+7", true},
        {{0x10, 1, 0, 0}, "Shift", true},
        {{0x11, 1, 1, 1}, "Ctrl", true},
        {{0x0D, 0, 1, 0}, "Ctrl+Enter", true},
        {{0x65, 0, 0, 0}, "NumPad 5", true},
        {{0x87, 0, 0, 0}, "F24", true},
        {{0xDC, 0, 0, 0}, "\\", true},
        {{0xE2, 0, 0, 0}, "BackSlash", true},
        {{KEY_ASSIGN_NO_KEY, 0, 0, 0}, "<未設定>", true},
        {{0xFF, 0, 0, 0}, "[@ff]", false},
        {{0x3A, 1, 0, 0}, "Shift+[@3a]", false},
        {{MakeKeyAssignCode(1, 32), 0, 0, 0}, "GamePad 1 - Button 1", true},
        {{MakeKeyAssignCode(32, 63), 0, 0, 0}, "GamePad 32 - Button 32", true},
        {{MakeKeyAssignCode(2, 28), 0, 1, 0}, "GamePad 2 - Pov1 Left", true},
        {{MakeKeyAssignCode(1, 3), 0, 0, 0}, "GamePad 1 - Y(-)", true},
        {{MakeKeyAssignCode(1, 15), 0, 0, 0}, "GamePad 1 - Slider2(-)", true},
        {{MakeKeyAssignCode(1, 64), 0, 0, 0}, "GamePad 1 - [@40]", false},
        {{MakeKeyAssignCode(33, 1), 0, 0, 0}, "no device", false},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = "old";
        EXPECT_EQ(FormatKeyAssignName(&text, &c.key), c.named);
        EXPECT_EQ(text, c.text);
    }
    const KeyAssignKey key{'A', 0, 0, 0};
    EXPECT_FALSE(FormatKeyAssignName(nullptr, &key));
    std::string text;
    EXPECT_FALSE(FormatKeyAssignName(&text, nullptr));
}

TEST(KeyAssignNameTest, NameHelpers)
{
    std::string text;
    EXPECT_TRUE(GetKeyName(&text, 0x1B));
    EXPECT_EQ(text, "Esc");
    EXPECT_TRUE(GetKeyName(&text, 'Z'));
    EXPECT_EQ(text, "Z");
    EXPECT_TRUE(GetKeyName(&text, 0x61));
    EXPECT_EQ(text, "NumPad 1");
    EXPECT_FALSE(GetKeyName(&text, 0x07));
    EXPECT_EQ(text, "[@07]");
    EXPECT_TRUE(GetPadControlTableName(32, &text));
    EXPECT_EQ(text, "Button");
    EXPECT_FALSE(GetPadControlTableName(33, &text));
    EXPECT_TRUE(GetPadControlName(33, &text));
    // Controls 32 to 63 are buttons counted from 1, so 33 is Button 2, while the table lookup
    // knows 32 and refuses 33.
    EXPECT_EQ(text, "Button 2");
    EXPECT_TRUE(GetPadControlName(23, &text));
    EXPECT_EQ(text, "Pov4 Right");
}

}  // namespace
