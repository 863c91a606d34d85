/*
 * Checks the plain data behind a window skin: how alignments turn into coordinates, which defaults
 * apply, and which records are accepted. Windows hold sizes, text settings and layers, while the
 * skin holds wait icons and the name placement. Most cases set a valid value, try a bad one and
 * read back, to show that a refused call leaves the stored value alone.
 */
#include "Common/WindowControl/WindowSkinInfo.h"

#include <gtest/gtest.h>

#include "support/ReportRecorder.h"

namespace {

TEST(WindowSkinInfoTest, AlignmentsResolveInsideTheirRange)
{
    // The range 100 to 300 gives the bases 100, 200 and 300 for begin, centre and end, and the
    // offset is added: 200 + 5 = 205, 300 - 10 = 290.
    const struct {
        SkinAlign alignment;
        LONG expected;
    } cases[] = {
        {{SKIN_ALIGN_CENTER, 5}, 205},
        {{SKIN_ALIGN_END, -10}, 290},
        {{SKIN_ALIGN_BEGIN, 0}, 100},
        {{SKIN_ALIGN_CENTER, 0}, 200},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveSkinAlignment(100, 300, c.alignment), c.expected) << c.alignment.kind;
    const ReportRecorder reports;
    // Kind 3 is none of the three alignments. It is reported once and resolved from the beginning,
    // 100 + 7.
    EXPECT_EQ(ResolveSkinAlignment(100, 300, {3, 7}), 107);
    EXPECT_EQ(reports.Count("error"), 1u);
}

TEST(WindowSkinInfoTest, ANewWindowHasNoSizesAndUnitFontSizes)
{
    const AdvWindow::CWindowSkinInfo window;
    EXPECT_EQ(window.GetSkinDefaultSize().cx, 0);
    EXPECT_EQ(window.GetSkinDefaultSize().cy, 0);
    // Cleared first, so the font sizes of 1 must come from the window.
    WindowTextSkin text{};
    ASSERT_EQ(window.GetTextSkin(&text), S_OK);
    EXPECT_EQ(text.textFontSize, 1);
    EXPECT_EQ(text.rubyFontSize, 1);
    EXPECT_EQ(text.fontFace, 0);
}

TEST(WindowSkinInfoTest, SizesWithoutAValueTakeTheirDefaults)
{
    AdvWindow::CWindowSkinInfo window;
    // A null size is a valid request for the default: -1 for the maximum width, 100 for the
    // default height.
    window.SetMaxSize(nullptr);
    EXPECT_EQ(window.GetMaxSize().cx, -1);
    ASSERT_EQ(window.SetDefaultSize(nullptr), S_OK);
    EXPECT_EQ(window.GetSkinDefaultSize().cy, 100);
    const SIZE negative{10, -1};
    EXPECT_EQ(window.SetDefaultSize(&negative), E_INVALIDARG);
    EXPECT_EQ(window.GetSkinDefaultSize().cy, 100);
}

TEST(WindowSkinInfoTest, OnlyVariableAndFixedLayersAreAddedAndCopiesDuplicateThem)
{
    AdvWindow::CWindowSkinInfo window;
    VariableLayerSkin variable{};
    variable.kind = SKIN_LAYER_VARIABLE;
    variable.image = 4;
    FixedLayerSkin fixed{};
    fixed.kind = SKIN_LAYER_FIXED;
    fixed.image.width = 9;
    ASSERT_EQ(window.AddLayer(&variable), S_OK);
    ASSERT_EQ(window.AddLayer(&fixed), S_OK);
    // Everything but the kind is valid, so the kind alone causes the refusal.
    VariableLayerSkin other = variable;
    other.kind = 2;
    const ReportRecorder reports;
    EXPECT_EQ(window.AddLayer(&other), E_INVALIDARG);
    EXPECT_EQ(reports.Count("error"), 1u);
    EXPECT_EQ(window.GetLayerCount(), 2u);

    const AdvWindow::CWindowSkinInfo copy(window);
    ASSERT_EQ(copy.GetLayerCount(), 2u);
    // Different addresses show that the copy has its own layers, so neither window depends on the
    // other's lifetime.
    EXPECT_NE(copy.GetLayer(0), window.GetLayer(0));
    // The kind decides which type a layer may be cast to, so the casts rely on the order in which
    // the layers were added.
    EXPECT_EQ(static_cast<const VariableLayerSkin*>(copy.GetLayer(0))->image, 4);
    EXPECT_EQ(static_cast<const FixedLayerSkin*>(copy.GetLayer(1))->image.width, 9);
    EXPECT_EQ(copy.GetLayer(2), nullptr);
}

TEST(WindowSkinInfoTest, WaitIconsAreCheckedBeforeTheyAreStored)
{
    AdvWindow::CSkinInfo skin;
    WaitIconSkin icon{};
    icon.frameCount = 1;
    icon.interval = 100;
    icon.image.width = 16;
    // Index 6 is the last one accepted, as 7 is refused below. The flag selects a separate record,
    // so the one for false is still empty.
    ASSERT_EQ(skin.SetWaitIcon(6, true, icon), S_OK);
    EXPECT_EQ(skin.GetWaitIcon(6, true)->image.width, 16);
    EXPECT_EQ(skin.GetWaitIcon(6, false)->image.width, 0);

    const ReportRecorder reports;
    // Each function spoils one field of a valid icon, so a refusal can be traced to that field.
    // Lambdas without captures convert to plain function pointers.
    void (*const spoilers[])(WaitIconSkin&) = {
        [](WaitIconSkin& bad) { bad.interval = 0; },     [](WaitIconSkin& bad) { bad.frameCount = 0; },
        [](WaitIconSkin& bad) { bad.blend = 7; },        [](WaitIconSkin& bad) { bad.opacity = 2; },
        [](WaitIconSkin& bad) { bad.image.height = -1; },
    };
    for (const auto spoil : spoilers) {
        // A fresh copy each time keeps the previous fault out of the next try.
        WaitIconSkin bad = icon;
        spoil(bad);
        EXPECT_EQ(skin.SetWaitIcon(0, false, bad), E_INVALIDARG);
    }
    EXPECT_EQ(skin.SetWaitIcon(7, false, icon), E_INVALIDARG);
    EXPECT_EQ(skin.GetWaitIcon(0, false)->interval, 0) << "nothing refused was stored";
}

TEST(WindowSkinInfoTest, NamePlacementKindsAboveEndAreRefused)
{
    AdvWindow::CSkinInfo skin;
    const SkinAlign end{SKIN_ALIGN_END, -4};
    const SkinAlign bad{3, 0};
    // Null skips that direction, so only the horizontal placement is set.
    ASSERT_EQ(skin.SetNamePlacement(&end, nullptr), S_OK);
    // Kind 3 lies just above the end alignment. After the refusal the horizontal offset is still
    // -4 and the vertical kind still the beginning.
    EXPECT_EQ(skin.SetNamePlacement(nullptr, &bad), E_INVALIDARG);
    SkinAlign horizontal{};
    SkinAlign vertical{};
    ASSERT_EQ(skin.GetNamePlacement(&horizontal, &vertical), S_OK);
    EXPECT_EQ(horizontal.offset, -4);
    EXPECT_EQ(vertical.kind, SKIN_ALIGN_BEGIN);
    EXPECT_EQ(skin.GetNamePlacement(nullptr, nullptr), E_INVALIDARG);
}

}  // namespace
