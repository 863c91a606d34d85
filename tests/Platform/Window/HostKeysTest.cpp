/*
 * Checks the tables that turn host key codes into Windows virtual keys and characters for the US
 * and Japanese layouts. The tests start from a virtual key, look up the host key at its place in
 * one layout, and map that key forward again in the same or the other layout. The forward result
 * carries a general key, a left or right key where there is one, and the extended flag.
 */
#include <gtest/gtest.h>

#include "Platform/Window/HostKeys.h"
#include "Platform/Window/VirtualKeys.h"

namespace {

BYTE KeyIn(KeyboardLayout layout, int hostKey, bool numLock = true)
{
    return MapHostKey(hostKey, layout, numLock).virtualKey;
}

// The host key at the place of a virtual key of one layout.
int Place(BYTE virtualKey, KeyboardLayout layout)
{
    // The result is 0 when the layout has no place for the key, and the tests below rely on that.
    return HostKeyOfVirtualKey(virtualKey, layout);
}

}  // namespace

TEST(HostKeysTest, TheOemKeysOfAJapaneseKeyboardAreWindowsOwn)
{
    using enum KeyboardLayout;
    // Each Japanese key, and what the same place gives under a US layout.
    struct Case {
        BYTE japanese;
        BYTE us;
    };
    const Case cases[] = {
        {VK_OEM_1, VK_OEM_7},         // : and '
        {VK_OEM_PLUS, VK_OEM_1},      // ; and ;
        {VK_OEM_3, VK_OEM_4},         // @ and [
        {VK_OEM_4, VK_OEM_6},         // [ and ]
        {VK_OEM_6, VK_OEM_5},         // ] and backslash
        {VK_OEM_7, VK_OEM_PLUS},      // ^ and =
        {VK_OEM_MINUS, VK_OEM_MINUS}, {VK_OEM_COMMA, VK_OEM_COMMA}, {VK_OEM_PERIOD, VK_OEM_PERIOD},
        {VK_OEM_2, VK_OEM_2},         {VK_OEM_5, VK_OEM_5},  // yen
        {VK_OEM_102, VK_OEM_102},     // backslash and underscore
        {VK_CONVERT, VK_CONVERT},     {VK_NONCONVERT, VK_NONCONVERT}, {VK_OEM_COPY, VK_OEM_COPY},
        {VK_OEM_AUTO, VK_OEM_3},      // Hankaku/Zenkaku and `
    };
    // One physical key is read under both layouts. VK_OEM_1, for example, is placed at the
    // Japanese colon key, which must give VK_OEM_1 again in Japanese and VK_OEM_7 in US.
    for (const Case& c : cases) {
        const int hostKey = Place(c.japanese, Japanese);
        ASSERT_NE(hostKey, 0) << int{c.japanese};
        EXPECT_EQ(KeyIn(Japanese, hostKey), c.japanese) << int{c.japanese};
        EXPECT_EQ(KeyIn(Us, hostKey), c.us) << int{c.japanese};
    }
    // The round trips above would hold for other distinct values too, so the numbers themselves
    // are pinned here.
    EXPECT_EQ(VK_CONVERT, 0x1C);
    EXPECT_EQ(VK_NONCONVERT, 0x1D);
}

TEST(HostKeysTest, EveryKeyOfBothLayoutsComesBackToItsVirtualKey)
{
    for (const KeyboardLayout layout : {KeyboardLayout::Us, KeyboardLayout::Japanese}) {
        // Keys without a place are skipped, so this count keeps the test from passing on an empty
        // table; at least 115 keys must map.
        int mapped = 0;
        for (int virtualKey = 1; virtualKey < 256; ++virtualKey) {
            const int hostKey = Place(static_cast<BYTE>(virtualKey), layout);
            if (hostKey == 0)
                continue;
            ++mapped;
            const HostKeyMapping mapping = MapHostKey(hostKey, layout, true);
            // A key such as VK_RCONTROL comes back only as the sided key, since its virtual key is
            // the general VK_CONTROL.
            EXPECT_TRUE(mapping.virtualKey == virtualKey || mapping.sidedKey == virtualKey) << virtualKey;
        }
        // Letters, digits, 24 function keys, the keypad and the rest of a 106/109-key board.
        EXPECT_GE(mapped, 26 + 10 + 24 + 15 + 40);
    }
    // A mouse button and two codes with no key behind them must have no place.
    for (const BYTE absent : {VK_LBUTTON, BYTE{0xE8}, BYTE{0x07}})
        EXPECT_EQ(Place(absent, KeyboardLayout::Us), 0);
}

TEST(HostKeysTest, ModifiersKeypadAndExtendedKeys)
{
    using enum KeyboardLayout;
    const HostKeyMapping rightControl = MapHostKey(Place(VK_RCONTROL, Us), Us, true);
    EXPECT_EQ(rightControl.virtualKey, VK_CONTROL);
    EXPECT_EQ(rightControl.sidedKey, VK_RCONTROL);
    EXPECT_TRUE(rightControl.extended);
    // The general Shift has no side, so its place is that of the left one.
    EXPECT_EQ(Place(VK_SHIFT, Us), Place(VK_LSHIFT, Us));
    // Windows gives VK_RETURN to the keypad's Enter as well, with the extended flag set. The place
    // found must therefore be the main Enter.
    EXPECT_FALSE(MapHostKey(Place(VK_RETURN, Us), Us, true).extended);
    EXPECT_TRUE(MapHostKey(Place(VK_UP, Us), Us, true).extended);
    EXPECT_TRUE(MapHostKey(Place(VK_DIVIDE, Us), Us, true).extended);

    // The same host key gives the digit with Num Lock on and VK_CLEAR with it off.
    const int keypadFive = Place(VK_NUMPAD0 + 5, Japanese);
    EXPECT_EQ(KeyIn(Japanese, keypadFive, true), VK_NUMPAD0 + 5);
    EXPECT_EQ(KeyIn(Japanese, keypadFive, false), VK_CLEAR);
    EXPECT_EQ(KeyIn(Us, Place(VK_DECIMAL, Us), false), VK_DELETE);
    // Without Num Lock the keypad's arrows are not the extended cursor keys.
    EXPECT_FALSE(MapHostKey(Place(VK_NUMPAD0 + 8, Us), Us, false).extended);
}

TEST(HostKeysTest, CharactersFollowTheLayout)
{
    using enum KeyboardLayout;
    struct Case {
        BYTE key;
        bool shift;
        char us;
        char japanese;
    };
    // A 0 stands for no character, as for Shift+0 on the Japanese layout and F1 on both.
    const Case cases[] = {
        {'A', false, 'a', 'a'},       {'A', true, 'A', 'A'},         {'2', true, '@', '"'},
        {'0', true, ')', 0},          {VK_OEM_1, false, ';', ':'},   {VK_OEM_7, true, '"', '~'},
        {VK_OEM_3, false, '`', '@'},  {VK_OEM_102, true, '|', '_'},  {VK_NUMPAD0 + 7, false, '7', '7'},
        {VK_RETURN, false, '\r', '\r'}, {VK_F1, false, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CharacterOfVirtualKey(c.key, c.shift, Us), c.us) << int{c.key};
        EXPECT_EQ(CharacterOfVirtualKey(c.key, c.shift, Japanese), c.japanese) << int{c.key};
    }
}
