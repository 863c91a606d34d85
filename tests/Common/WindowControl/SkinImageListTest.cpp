/*
 * Runs generated pictures through the whole path from an archive file to window textures. The
 * fixture writes PNGs into a container in the test's data directory, opens that container by
 * archive and entry name, and decodes it into one shared image list. The first cases look at the
 * list alone: texture sizes, refused containers, cancelling and missing arguments. The last two
 * attach the loaded list to a set of window textures, so a container has to be stored before it is
 * loaded, and loaded before it is attached.
 */
#include "Common/WindowControl/SkinImageList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Common/Utilitys/ArchiveContent.h"
#include "Common/WindowControl/SkinVTextureList.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "support/PictureLoadTest.h"

using AdvWindow::CSkinImageList;
using AdvWindow::CSkinVTextureList;

namespace {

// Stops the decode once the budget of polls is spent.
BOOL CancelAfter(void* budget)
{
    // The decrement comes before the comparison, so a budget of 10 lets ten polls through (9 down
    // to 0) and the eleventh asks to stop.
    return --*static_cast<int*>(budget) < 0;
}

class SkinImageListTest : public PictureLoadTest {
protected:
    // An image set of pictures of these sizes, as a loose file of "wnd.arc".
    void StoreImageSet(const std::string& name, std::initializer_list<SIZE> sizes,
                       const std::string& ownerTag = GAF_OWNER_TAG_EDITION) const
    {
        GafContainer container;
        container.ownerTag = ownerTag;
        // Seeds restart at 1 for each set and rise by one a picture, so a test can rebuild the
        // expected pixels of picture 0 with seed 1.
        DWORD seed = 1;
        for (const SIZE size : sizes)
            container.pictures.push_back(PngPicture(MakeTestPng(6, 8, UINT(size.cx), UINT(size.cy), seed++)));
        // An existing directory is no error here, which lets one test store several sets.
        std::filesystem::create_directories(data.Host("wnd"));
        data.WriteBytes("wnd/" + name, WriteGafContainer(container, name.c_str()).bytes);
    }

    HRESULT Load(const std::string& name, GafCancelPoll cancel = nullptr, void* argument = nullptr)
    {
        // The content lives only for this call, so the tests read the images after it is gone. A
        // failed open is returned as it is and the list is never asked to load.
        CPartialFile content;
        const HRESULT hr = OpenArchiveContent(&content, "wnd.arc", name.c_str(), nullptr);
        return SUCCEEDED(hr) ? images.LoadContainer(&g_Graphics, nullptr, &content, name.c_str(), cancel, argument)
                             : hr;
    }

    CSkinImageList images;
};

TEST_F(SkinImageListTest, PicturesGetPowerOfTwoTexturesInContainerOrder)
{
    // The longer side decides the edge: 300 rounds up to 512, while 16 is a power of two already
    // and stays.
    StoreImageSet("Window.4ag", {{300, 90}, {16, 16}});
    CSTexture* image = nullptr;
    EXPECT_EQ(images.GetImage(0, &image), E_INVALIDARG);
    ASSERT_EQ(Load("Window.4ag"), S_OK);
    ASSERT_TRUE(images.IsLoaded());
    ASSERT_EQ(images.GetCount(), 2u);
    ASSERT_EQ(images.GetImage(0, &image), S_OK);
    EXPECT_EQ(image->GetEdge(), 512u);
    EXPECT_EQ(image->GetFormat(), D3DFMT_A8R8G8B8);
    // Only the 300 x 90 corner holds the picture, so the rest of the 512 texture is left out of
    // the comparison.
    EXPECT_EQ(TexturePixels(*image, RECT{0, 0, 300, 90}), ExpectedPixels(MakeTestPng(6, 8, 300, 90, 1)));
    ASSERT_EQ(images.GetImage(1, &image), S_OK);
    EXPECT_EQ(image->GetEdge(), 16u);
    EXPECT_EQ(images.GetImage(2, &image), E_INVALIDARG);
    EXPECT_EQ(images.GetImage(0, nullptr), E_INVALIDARG);
}

TEST_F(SkinImageListTest, ContainersOfAnotherOwnerOrWithoutPicturesAreDamaged)
{
    // The first set has a picture but a foreign owner tag, the second the accepted tag but no
    // picture. Each has a single reason to be refused.
    StoreImageSet("Stranger.4ag", {{8, 8}}, "SomeoneElse");
    StoreImageSet("Empty.4ag", {});
    EXPECT_EQ(Load("Stranger.4ag"), E_DAMAGED_DATA);
    EXPECT_EQ(Load("Empty.4ag"), E_DAMAGED_DATA);
    EXPECT_FALSE(images.IsLoaded());
    EXPECT_EQ(images.GetCount(), 0u);
}

TEST_F(SkinImageListTest, ACancelledDecodeLeavesTheListEmpty)
{
    StoreImageSet("Window.4ag", {{300, 90}, {16, 16}});
    // Decoding this set has to take more than ten polls, or the load would finish before the
    // cancel.
    int budget = 10;
    EXPECT_EQ(Load("Window.4ag", CancelAfter, &budget), E_USER_CANCELLED);
    EXPECT_GE(reports.Count("cancel", REPORT_NOTICE), 1u);
    EXPECT_FALSE(images.IsLoaded());
    EXPECT_EQ(images.GetCount(), 0u);
}

TEST_F(SkinImageListTest, AListWithoutAContentOrGraphicsIsRefused)
{
    CPartialFile closed;
    EXPECT_EQ(images.LoadContainer(&g_Graphics, nullptr, &closed, "Window.4ag", nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(images.LoadContainer(nullptr, nullptr, &closed, "Window.4ag", nullptr, nullptr), E_INVALIDARG);
}

TEST_F(SkinImageListTest, WindowTexturesTakeThePicturesOfTheirOwnSize)
{
    StoreImageSet("Window.4ag", {{300, 90}, {100, 20}, {4, 4}});
    ASSERT_EQ(Load("Window.4ag"), S_OK);
    CSkinVTextureList textures;
    // These are the edges the pictures round up to: 300 x 90 gives 512, 100 x 20 gives 128 and 4 x
    // 4 stays 4.
    const UINT sizes[] = {512, 128, 4};
    ASSERT_EQ(textures.Create(&g_Graphics, 3, sizes), S_OK);
    ASSERT_EQ(textures.Attach(&images), S_OK);
    EXPECT_EQ(textures.Upload(true), S_OK);
    CVTexture* texture = nullptr;
    ASSERT_EQ(textures.GetTexture(1, &texture), S_OK);
    CSTexture* picture = nullptr;
    ASSERT_EQ(images.GetImage(1, &picture), S_OK);
    // Comparing pointers shows that the window texture refers to the list's own texture. The image
    // list therefore has to outlive the attachment, which the fixture member does.
    EXPECT_EQ(texture->GetSourceTexture(), picture);
    EXPECT_EQ(texture->GetEdge(), 128u);
    // A failed lookup must leave the pointer alone, because the texture found at index 1 is used
    // again after DetachAll.
    EXPECT_EQ(textures.GetTexture(3, &texture), E_NO_MORE_ITEMS);
    EXPECT_EQ(textures.GetTexture(0, nullptr), E_INVALIDARG);
    EXPECT_EQ(textures.SuspendAll(), S_OK);
    EXPECT_EQ(textures.ResumeAll(), S_OK);
    textures.DetachAll();
    EXPECT_EQ(texture->GetSourceTexture(), nullptr);
}

TEST_F(SkinImageListTest, AttachingRefusesMismatchedOrTooManyPictures)
{
    StoreImageSet("Wide.4ag", {{300, 90}});
    StoreImageSet("Three.4ag", {{8, 8}, {8, 8}, {8, 8}});
    CSkinVTextureList textures;
    const UINT large[] = {1024};
    ASSERT_EQ(textures.Create(&g_Graphics, 1, large), S_OK);
    ASSERT_EQ(Load("Wide.4ag"), S_OK);
    EXPECT_EQ(textures.Attach(&images), E_INVALID_DATA) << "a 512 picture cannot feed a 1024 texture";
    CVTexture* texture = nullptr;
    ASSERT_EQ(textures.GetTexture(0, &texture), S_OK);
    EXPECT_EQ(texture->GetSourceTexture(), nullptr);
    ASSERT_EQ(Load("Three.4ag"), S_OK);
    // An edge of 8 would not fit 1024 either, so the different error code shows that the count,
    // three pictures for one texture, is judged first.
    EXPECT_EQ(textures.Attach(&images), E_INVALIDARG);
    EXPECT_EQ(textures.Attach(nullptr), E_INVALIDARG);

    // A list that was never created reports a missing object, not the end of its items.
    CSkinVTextureList none;
    EXPECT_EQ(none.GetTexture(0, &texture), E_OBJECT_MISSING);
    EXPECT_EQ(none.Create(&g_Graphics, 0, large), E_INVALIDARG);
}

}  // namespace
