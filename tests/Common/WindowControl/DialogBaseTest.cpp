/*
 * Loads the dialog pictures from a container written by the test, uploads them to the device and
 * checks the picture rules of the check box. Loading and uploading are separate steps, and an
 * upload before a successful load answers E_OBJECT_MISSING. The textures are shared through
 * GetDialogTextures, so the fixture releases them after each test to let the next one start empty.
 */
#include "Common/WindowControl/DialogBase.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/WindowControl/MessageDialog.h"
#include "Lib/app/GameResult.h"
#include "fixtures/DialogPictures.h"
#include "fixtures/Gaf004Writer.h"
#include "fixtures/PictureStreams.h"
#include "support/DataFolder.h"
#include "support/GraphicsTestDevice.h"
#include "support/ReportRecorder.h"

namespace {

class DialogBaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(device.Create(), D3D_OK);
        std::filesystem::create_directories(data.Host("wnd"));
    }
    // Runs before the members are destroyed, so the textures are gone while the device still
    // exists.
    void TearDown() override { ReleaseDialogTextures(); }

    DataFolder data;
    GraphicsTestDevice device{GraphicsTestOptions{}, &g_Graphics};
    ReportRecorder reports;
};

TEST_F(DialogBaseTest, ThePicturesLoadOnceAndUploadOnTheMainThread)
{
    EXPECT_EQ(UploadDialogTextures(), E_OBJECT_MISSING) << "before the load";
    data.WriteBytes("wnd/dialog.4ag", WriteDialogPictures());
    ASSERT_EQ(InitMessageDialogSkin(), S_OK);
    CVTexture* const* const textures = GetDialogTextures();
    ASSERT_NE(textures[0], nullptr);
    ASSERT_NE(textures[1], nullptr);
    EXPECT_EQ(textures[0]->GetEdge(), 256u);
    EXPECT_EQ(textures[1]->GetSourceTexture()->GetEdge(), 256u);
    CVTexture* const first = textures[0];
    // A second load succeeds without replacing anything; pointers taken after the first load stay
    // the same.
    EXPECT_EQ(LoadDialogTextures(), S_OK);
    EXPECT_EQ(GetDialogTextures()[0], first) << "loaded once";
    EXPECT_EQ(UploadDialogTextures(), S_OK);
    EXPECT_EQ(MakeDialogCheckPicture().texture, textures[1]);
}

TEST_F(DialogBaseTest, AMissingOrShortContainerFailsWithItsCodeAndKeepsNothing)
{
    EXPECT_EQ(InitMessageDialogSkin(), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    // A readable container with a single valid picture: 256 x 256 x 3 samples of white. The load
    // needs two, so it fails after the first one has been read, which is the case where something
    // could be left behind.
    GafContainer one;
    TestPng white;
    white.width = 256;
    white.height = 256;
    white.colorType = 2;
    white.samples.assign(256 * 256 * 3, 255);
    one.pictures = {GafPlanesPicture(EncodePng(white), GAF_PLANE_PNG)};
    data.WriteBytes("wnd/dialog.4ag", WriteGafContainer(one, "dialog.4ag").bytes);
    EXPECT_TRUE(FAILED(LoadDialogTextures()));
    EXPECT_EQ(GetDialogTextures()[0], nullptr) << "the first picture is released again";
    EXPECT_EQ(UploadDialogTextures(), E_OBJECT_MISSING);
}

// The texture edge is 256, so 256 x 256 just fits and 257 is refused, as are zero and negative
// sizes.
TEST_F(DialogBaseTest, CheckPicturesMustFitTheirTexture)
{
    data.WriteBytes("wnd/dialog.4ag", WriteDialogPictures());
    ASSERT_EQ(LoadDialogTextures(), S_OK);
    CDialogCheckBox box;
    const DialogCheckPicture good = MakeDialogCheckPicture();
    struct Case {
        LONG width, height;
        HRESULT expected;
    };
    for (const Case c : {Case{223, 15, S_OK}, Case{0, 15, E_INVALIDARG}, Case{223, -1, E_INVALIDARG},
                         Case{257, 15, E_INVALIDARG}, Case{256, 256, S_OK}}) {
        // Starts from the good picture each time, so the size is the sole reason for a refusal.
        DialogCheckPicture picture = good;
        picture.width = c.width;
        picture.height = c.height;
        EXPECT_EQ(box.Set(picture), c.expected) << c.width << " x " << c.height;
    }
    // An empty picture is valid and means no box. It follows a successful Set, so it must also
    // remove the box that was there.
    EXPECT_EQ(box.Set(DialogCheckPicture{}), S_OK) << "no picture: no box";
    EXPECT_FALSE(box.IsPresent());
}

}  // namespace
