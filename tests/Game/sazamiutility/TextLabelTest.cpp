/*
 * Drives a text label on a D3D9 test device and checks how alpha is clamped, when characters are
 * laid out again, where a long text is cut and when the label refuses calls. The fixture registers
 * the fonts, creates the device and then sets up the label with one page size of 256, in that
 * order. The tests change the label through SetTextLabelText and UpdateTextLabel, then read its
 * fields or the draw calls the device recorded.
 */
#include "Game/sazamiutility/TextLabel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Common/TextControl/FontTable.h"
#include "Common/TextControl/TextFieldChar.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "support/DataFolder.h"
#include "support/GraphicsTestDevice.h"

namespace {

class TextLabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Four built-in rows are followed by a row whose id is FACE_ID_END, which closes the
        // table.
        SFontTableEntry rows[5] = {g_BuiltInFontTable[0], g_BuiltInFontTable[1], g_BuiltInFontTable[2],
                                   g_BuiltInFontTable[3], {FACE_ID_END, {}, {}, 0, 0}};
        ASSERT_EQ(RegisterFontRows(data.Game("").c_str(), rows), S_OK);
        ASSERT_EQ(device.Create(), D3D_OK);
        const UINT sizes[] = {256};
        ASSERT_EQ(SetupTextLabel(label, &device.graphics, 1, sizes), S_OK);
    }
    void TearDown() override
    {
        ReleaseTextLabel(label);
        ReleaseFonts();
    }
    // The highest and lowest vertex alpha the label's draw sent.
    std::pair<DWORD, DWORD> DrawnAlphas(int alpha)
    {
        // Recording is on only around the update, so the calls taken below come from the label.
        // The null text keeps the one set earlier.
        IDirect3DDevice9* const d3d = device.Device();
        d3d->BeginScene();
        D3D9RecordCalls(d3d, true);
        EXPECT_EQ(UpdateTextLabel(label, {10, 20, nullptr, alpha, 0xFFFFFF}), S_OK);
        D3D9RecordCalls(d3d, false);
        d3d->EndScene();
        // The start values are reversed so that the first vertex replaces both; without a matching
        // draw the pair stays {0, 255}.
        DWORD highest = 0;
        DWORD lowest = 255;
        for (const D3D9Call& call : D3D9TakeRecordedCalls(d3d)) {
            if (call.kind != D3D9CallKind::Draw || call.stride != sizeof(GsSpriteVertex))
                continue;
            // The condition stops before an incomplete vertex at the end of the buffer.
            for (size_t at = 0; at + sizeof(GsSpriteVertex) <= call.vertices.size(); at += sizeof(GsSpriteVertex)) {
                GsSpriteVertex vertex;
                // The recorded bytes need not be aligned for a vertex, so each one is copied out
                // rather than cast.
                std::memcpy(&vertex, call.vertices.data() + at, sizeof vertex);
                highest = std::max(highest, vertex.diffuse >> 24);
                lowest = std::min(lowest, vertex.diffuse >> 24);
            }
        }
        return {highest, lowest};
    }

    DataFolder data;
    GraphicsTestDevice device;
    TextLabel label;
};

TEST_F(TextLabelTest, TheAlphaIsClampedToAByte)
{
    ASSERT_EQ(SetTextLabelText(label, "AB"), S_OK);
    // Merely cutting the value to a byte would turn 300 into 44 and -5 into 251, so 255 and 0
    // prove a clamp.
    EXPECT_EQ(DrawnAlphas(300).first, 255u);
    EXPECT_EQ(DrawnAlphas(-5).first, 0u);
    EXPECT_EQ(label.field.GetX(), 10);
}

TEST_F(TextLabelTest, OnlyANewTextOrColourIsLaidOutAgain)
{
    ASSERT_EQ(SetTextLabelText(label, "AB"), S_OK);
    // A mark on the laid-out character survives only while the text is not laid out again.
    constexpr DWORD kMark = 0x123456;
    label.field.GetChars().at(0)->baseColour = kMark;
    ASSERT_EQ(UpdateTextLabel(label, {0, 0, "AB", 255, 0xFFFFFF}), S_OK);
    EXPECT_EQ(label.field.GetChars().at(0)->baseColour, kMark);
    // A null text with a new colour still lays out the old text, which replaces the mark with
    // 0x0000FF.
    ASSERT_EQ(UpdateTextLabel(label, {0, 0, nullptr, 255, 0x0000FF}), S_OK);
    EXPECT_EQ(label.field.GetChars().at(0)->baseColour, 0x0000FFu);
    EXPECT_EQ(label.settings.attribute.colour, 0x0000FFu);
    ASSERT_EQ(UpdateTextLabel(label, {0, 0, "ABC", 255, 0x0000FF}), S_OK);
    EXPECT_EQ(label.field.GetChars().size(), 3u);
}

TEST_F(TextLabelTest, ALongTextIsCutOnACharacterBoundary)
{
    ASSERT_EQ(SetTextLabelText(label, std::string(600, 'a').c_str()), S_OK);
    EXPECT_EQ(std::strlen(label.text), 511u);
    // A double-byte character across the last byte is left out whole.
    ASSERT_EQ(SetTextLabelText(label, (std::string(510, 'a') + "\x82\xa0").c_str()), S_OK);
    // 510 + 2 bytes would pass the limit of 511, and filling byte 511 would keep a lead byte
    // without its second half.
    EXPECT_EQ(std::strlen(label.text), 510u);
}

TEST_F(TextLabelTest, WithoutItsOwnPagesOrSetUpTheLabelRefuses)
{
    TextLabel shared;
    // A page count of 0 returns E_FAIL but still marks the label as shared, and the two calls
    // below are then refused.
    EXPECT_EQ(SetupTextLabel(shared, &device.graphics, 0, nullptr), E_FAIL);
    EXPECT_TRUE(shared.sharedBuffer);
    EXPECT_EQ(SetTextLabelText(shared, "A"), E_FAIL);
    EXPECT_EQ(UpdateTextLabel(shared, {0, 0, "A", 255, 0}), E_FAIL);
    // Released, the label can be set up again.
    ReleaseTextLabel(label);
    const UINT sizes[] = {256};
    EXPECT_EQ(SetupTextLabel(label, &device.graphics, 1, sizes), S_OK);
    EXPECT_EQ(SetTextLabelText(label, "A"), S_OK);
}

}  // namespace
