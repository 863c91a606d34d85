#pragma once
// A test over the game's private fonts whose single-byte face draws box glyphs
// (a cell of 20 pixels at height 20 for a b x y A and the space), with a
// device on a graphics object and one glyph page set.

#include <vector>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/TextControl/Eudc.h"
#include "Common/TextControl/FontTable.h"
#include "Common/TextControl/TextField.h"
#include "Common/TextControl/TextFieldCharRender.h"
#include "fixtures/EudcFontFiles.h"
#include "fixtures/TrueTypeWriter.h"
#include "support/GraphicsTestDevice.h"
#include "support/LoggedFolderTest.h"

constexpr DWORD kBoxFace = EUDC_FACE_SINGLE_BYTE;

class BoxFontTextTest : public LoggedFolderTest {
protected:
    // The device drives this graphics object (the program's for code that uses it).
    explicit BoxFontTextTest(CGraphics* graphics = nullptr) : device({}, graphics) {}

    void SetUp() override
    {
        LoggedFolderTest::SetUp();
        fonts = GamePrivateFonts();
        fonts[0].bytes = BuildBoxFont(g_BuiltInFontTable[4].faceName, {'a', 'b', 'x', 'y', 'A', kBlankCodePoint});
        WriteEudcFontFiles(folder.Path().string(), fonts);
        ASSERT_EQ(LoadEudcDefinitions(folder.Game("").c_str()), S_OK);
        ASSERT_EQ(RegisterFonts(folder.Game("").c_str()), S_OK);
        ASSERT_EQ(device.Create(), S_OK);
        const UINT sizes[] = {256};
        ASSERT_EQ(pages.Create(&device.graphics, 1, sizes), S_OK);
    }
    // A field on the device, in the page set, 400 x 200.
    void AttachField(CTextField& field)
    {
        ASSERT_EQ(field.Init(&device.graphics, nullptr, nullptr, 0), S_OK);
        ASSERT_EQ(pages.AddTextField(&field), S_OK);
        ASSERT_EQ(field.SetSize(400, 200), S_OK);
    }
    void TearDown() override
    {
        pages.Release();
        ReleaseFonts();
        ReleaseEudc();
        LoggedFolderTest::TearDown();
    }

    std::vector<EudcFontFile> fonts;
    GraphicsTestDevice device;
    CTextFieldCharTextureBuffer pages;
};
