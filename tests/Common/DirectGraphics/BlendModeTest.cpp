/*
 * Checks the name lookup for blend modes: twenty table entries, the one mode that has no name, and
 * values past the table, which share a fallback text.
 */
#include <gtest/gtest.h>

#include <string>

#include "Common/DirectGraphics/BlendMode.h"

namespace {

TEST(BlendModeName, NamesTheModesOfTheTable)
{
    const char* const names[] = {"Normal",     "Add",       "Multiply",   "Screen",    "SignedAdd",
                                 "Copy",       "dissolve",  "Subtract",   "Overlay",   "HardLight",
                                 "SoftLight",  "VividLight", "LinearLight", "PinLight", "ColorDodge",
                                 "ColorBurn",  "Darken",    "Lighten",    "Difference", "Exclusion"};
    for (UINT mode = 0; mode < 20; ++mode)
        EXPECT_EQ(std::string(BlendModeName(mode)), names[mode]) << mode;
    // Compared as a pointer, because building a std::string from null is undefined.
    EXPECT_EQ(BlendModeName(BLENDMODE_UNNAMED), nullptr);
    for (UINT mode : {21u, 255u, 0xFFFFFFFFu})
        EXPECT_EQ(std::string(BlendModeName(mode)), "unknown") << mode;
}

}  // namespace
