#include "Common/TextControl/AdvTextInfoPack.h"

#include <gtest/gtest.h>

#include <string>

#include "Lib/app/Report.h"
#include "support/ReportRecorder.h"

namespace {

TEST(AdvTextInfoPack, SkinNameTakesAtMost64BytesAndKeepsTheOldOneOtherwise)
{
    const std::string longest(ADV_TEXT_SKIN_NAME_MAX, 's');
    const std::string tooLong(ADV_TEXT_SKIN_NAME_MAX + 1, 't');
    const struct {
        const char* name;
        HRESULT hr;
        const char* after;
    } cases[] = {
        {"Normal", S_OK, "Normal"},
        {longest.c_str(), S_OK, longest.c_str()},
        {tooLong.c_str(), E_INVALIDARG, longest.c_str()},
        {nullptr, E_INVALIDARG, longest.c_str()},
        {"", S_OK, ""},
    };
    CAdvTextInfoPack pack;
    for (const auto& c : cases) {
        const ReportRecorder reports;
        EXPECT_EQ(pack.SetSkinName(c.name), c.hr) << (c.name ? c.name : "null");
        EXPECT_STREQ(pack.GetSkinName(), c.after);
        EXPECT_EQ(reports.Count("error"), FAILED(c.hr) ? 1u : 0u);
    }
}

TEST(AdvTextInfoPack, ResetEmptiesThePageButKeepsTheSkin)
{
    CAdvTextInfoPack pack;
    ASSERT_EQ(pack.SetSkinName("Sepia"), S_OK);
    pack.Reset();
    EXPECT_STREQ(pack.GetSkinName(), "Sepia");
    EXPECT_EQ(pack.PageFlags(), 0u);
    EXPECT_EQ(pack.VoiceId(), 0u);
    EXPECT_EQ(pack.TextNumber(), 0u);
    EXPECT_EQ(pack.TextColor(), ADV_TEXT_DEFAULT);
    EXPECT_EQ(pack.FontFace(), ADV_TEXT_DEFAULT);
}

}  // namespace
