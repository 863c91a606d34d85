/*
 * Checks that the menu base picture can be loaded on a worker thread and then uploaded on the main
 * one, and that a missing picture gives a failure code and an error report.
 */
#include "Common/Menu/MenuBase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "support/PictureLoadTest.h"

namespace {

class MenuBaseTest : public PictureLoadTest {
protected:
    void TearDown() override
    {
        // The texture is global, so it is released even if a test stopped halfway, and before the
        // base class tears down.
        GsMenu::ReleaseMenuBase();
        PictureLoadTest::TearDown();
    }

    // As the start-up job runs it: on another thread than the device's.
    static HRESULT LoadOnWorker()
    {
        HRESULT hr = E_FAIL;
        std::thread worker([&hr] { hr = GsMenu::LoadMenuBase(); });
        // The join makes it safe to read hr, which the thread writes by reference.
        worker.join();
        return hr;
    }
};

TEST_F(MenuBaseTest, LoadsOnTheWorkerAndUploadsOnTheMainThread)
{
    std::filesystem::create_directories(data.Host("wnd"));
    data.WriteBytes("wnd/MenuBase.png", EncodePng(MakeTestPng(2, 8, 256, 256, 3)));
    ASSERT_EQ(LoadOnWorker(), S_OK);
    CVTexture* const texture = GsMenu::GetMenuBaseTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetEdge(), GsMenu::MENU_BASE_EDGE);
    EXPECT_EQ(texture->Update(true), S_OK);
    GsMenu::ReleaseMenuBase();
    EXPECT_EQ(GsMenu::GetMenuBaseTexture(), nullptr);
}

TEST_F(MenuBaseTest, MissingPictureFailsWithItsCode)
{
    const HRESULT hr = LoadOnWorker();
    EXPECT_TRUE(FAILED(hr));
    EXPECT_GE(reports.Count("error"), 1u);
}

}  // namespace
