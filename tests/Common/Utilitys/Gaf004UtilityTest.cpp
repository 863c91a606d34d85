#include <gtest/gtest.h>

#include <string>

#include "Common/Utilitys/Gaf004Utility.h"
#include "Lib/user/gaf004/GafKey.h"

namespace {

TEST(Gaf004UtilityTest, ResultCodesAsHResults)
{
    const struct {
        GafResult code;
        DWORD hr;
    } cases[] = {
        {0, 0},           {1, 0x80004005},  {2, 0x8007000E},  {4, 0x80070057},  {5, 0x8007000D},
        {6, 0x8007006E},  {7, 0x8007049C},  {9, 0x8007049C},  {10, 0x8007001E}, {11, 0x8007001D},
        {16, 0x80040203}, {17, 0x8007049C}, {18, 0x80004005}, {19, 0x8007049C}, {20, 0x800704C7},
        {21, 0x80070019}, {24, 0x8007049C}, {26, 0x8007049C}, {28, 0x80004005}, {31, 0x8007049C},
        {33, 0x80004005}, {34, 0x8007049C}, {37, 0x80004005}, {38, 0x80004001}, {39, 0x80070005},
        {40, 0x80070020}, {41, 0x80070002}, {42, 0x80070003}, {43, 0x80004005}, {static_cast<GafResult>(-1), 0x80004005},
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<DWORD>(GafResultToHResult(c.code)), c.hr) << c.code;
}

TEST(Gaf004UtilityTest, OnlyTheTwoOwnerTagsExactly)
{
    EXPECT_TRUE(IsGafOwnerTagAccepted(GAF_OWNER_TAG_EDITION));
    EXPECT_TRUE(IsGafOwnerTagAccepted(GAF_OWNER_TAG_SHARED));
    std::string changed = GAF_OWNER_TAG_EDITION;
    changed[1] = static_cast<char>(changed[1] ^ 0x20);  // one letter in the other case
    EXPECT_FALSE(IsGafOwnerTagAccepted(changed.c_str()));
    EXPECT_FALSE(IsGafOwnerTagAccepted((std::string(GAF_OWNER_TAG_SHARED) + "X").c_str()));
    EXPECT_FALSE(IsGafOwnerTagAccepted(""));
    EXPECT_FALSE(IsGafOwnerTagAccepted(nullptr));
}

}  // namespace
