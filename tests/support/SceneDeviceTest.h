#pragma once
// A headless device with the scenes' state cache attached; after the test the
// device lets go of what the draws bound and the cache of its state block.

#include <gtest/gtest.h>

#include "Game/sazamiutility/D3DStateCache.h"
#include "support/D3D9TestDevice.h"

class SceneDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(device.Result(), D3D_OK);
        ASSERT_EQ(device->GetDeviceCaps(&caps), D3D_OK);
        ASSERT_EQ(AttachStateCache(&caps, device.Get()), D3D_OK);
    }
    void TearDown() override
    {
        UnbindDrawResources(device.Get());
        ReleaseSceneStateBlock();
    }

    D3D9TestDevice device;
    D3DCAPS9 caps{};
};
