/*
 * Checks how CImageBuffer hands out blocks of cells from a row of textures: rounding to whole
 * columns, the limits of grid and ids, moving a block to make room, restoring a recorded place,
 * and giving up video textures for a time. Each test creates its own buffer on the device that the
 * fixture sets up behind g_Graphics.
 */
#include "Common/AdvObject/AdvImageBuffer.h"

#include <gtest/gtest.h>

#include <vector>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/GsCopy.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/main.h"
#include "Lib/app/GameResult.h"
#include "support/GraphicsTestDevice.h"
#include "support/ReportRecorder.h"

using AdvObject::CImageBuffer;
using AdvObject::SCellPosition;

namespace {

class AdvImageBufferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here keeps the test body from running without a device.
        ASSERT_EQ(device.Create(), D3D_OK);
        SetMainThreadId(GetCurrentThreadId());
    }

    // Reads one pixel from the image's system texture, not from its video texture. The lock is
    // checked with EXPECT because ASSERT cannot be used in a function that returns a value;
    // without bits the result is 0.
    DWORD PixelAt(const CImageBuffer& buffer, UINT image, LONG x, LONG y) const
    {
        CSTexture* const texture = buffer.Image(image)->System();
        const RECT rect{x, y, x + 1, y + 1};
        void* bits = nullptr;
        INT pitch = 0;
        EXPECT_EQ(texture->LockRect(0, &rect, D3DLOCK_READONLY, &bits, &pitch), S_OK);
        const DWORD value = bits ? *static_cast<const DWORD*>(bits) : 0;
        texture->UnlockRect(0);
        return value;
    }

    GraphicsTestDevice device{GraphicsTestOptions{.width = 64, .height = 64}, &g_Graphics};
    ReportRecorder reports;
};

}  // namespace

TEST_F(AdvImageBufferTest, PicturesTakeBlocksSpanningBothRows)
{
    CImageBuffer buffer;
    ASSERT_EQ(buffer.Create(&g_Graphics, 512, 2, 2), S_OK);
    EXPECT_EQ(buffer.Image(0)->Video()->GetEdge(), 1024u);
    EXPECT_EQ(buffer.Image(0)->Video()->GetSourceTexture(), buffer.Image(0)->System());
    // 2 columns, 2 rows and 2 textures make 8 cells.
    EXPECT_EQ(buffer.TotalCells(), 8u);
    // Width is rounded up to whole 512-pixel columns and height always to both rows. So 300 x 300
    // gets 512 x 1024, 513 pixels need two columns, and an empty size still takes one column. One
    // pixel more than 1024 either way is refused.
    const struct {
        UINT width, height;
        HRESULT expected;
        RECT rect;
    } cases[] = {
        {300, 300, S_OK, {0, 0, 512, 1024}},
        {600, 300, S_OK, {0, 0, 1024, 1024}},
        {513, 1024, S_OK, {0, 0, 1024, 1024}},
        {0, 0, S_OK, {0, 0, 512, 1024}},
        {1025, 10, E_INVALIDARG, {}},
        {10, 1025, E_INVALIDARG, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        SCellPosition position{};
        WORD id = CImageBuffer::kNoCells;
        ASSERT_EQ(buffer.AllocCells(c.width, c.height, &position, &id), c.expected);
        // A refused request has no block to look up or free.
        if (FAILED(c.expected))
            continue;
        CVTexture* texture = nullptr;
        RECT rect{};
        ASSERT_EQ(buffer.GetCellRect(id, &texture, &rect), S_OK);
        EXPECT_EQ(texture, buffer.Image(0)->Video());
        EXPECT_EQ(rect.right - rect.left, c.rect.right - c.rect.left);
        EXPECT_EQ(rect.bottom, 1024);
        // Freeing in each round leaves the buffer empty for the next case, which is why every
        // block is expected in texture 0.
        EXPECT_EQ(buffer.FreeCells(id), S_OK);
    }
    // Freeing the "no cells" id counts as success, while an id that was never given out yields
    // S_FALSE, and looking it up is an error.
    EXPECT_EQ(buffer.FreeCells(CImageBuffer::kNoCells), S_OK);
    EXPECT_EQ(buffer.FreeCells(42), S_FALSE);
    CVTexture* texture = nullptr;
    RECT rect{};
    EXPECT_EQ(buffer.GetCellRect(42, &texture, &rect), E_NOT_FOUND);
}

TEST_F(AdvImageBufferTest, ArgumentsOutsideTheSupportedGridAreRefused)
{
    CImageBuffer buffer;
    // Refused in turn: 3 columns, 11 columns, 101 textures and a cell edge of 0. A refused call
    // leaves the buffer without cells, and the same object can still be created properly
    // afterwards.
    EXPECT_EQ(buffer.Create(&g_Graphics, 512, 3, 2), E_INVALIDARG);
    EXPECT_EQ(buffer.TotalCells(), 0u);
    EXPECT_EQ(buffer.Create(&g_Graphics, 512, 11, 2), E_INVALIDARG);
    EXPECT_EQ(buffer.Create(&g_Graphics, 512, 2, 101), E_INVALIDARG);
    EXPECT_EQ(buffer.Create(&g_Graphics, 0, 2, 2), E_INVALIDARG);
    SCellPosition position{};
    WORD id = 0;
    ASSERT_EQ(buffer.Create(&g_Graphics, 4, 2, 1), S_OK);
    EXPECT_EQ(buffer.AllocCells(4, 4, nullptr, &id), E_INVALIDARG);
    EXPECT_EQ(buffer.AllocCells(4, 4, &position, nullptr), E_INVALIDARG);
}

TEST_F(AdvImageBufferTest, TheHundredAndFirstBlockFailsWhileCellsAreFree)
{
    // 51 textures of two 1-pixel columns hold 102 blocks, but ids run out at 100.
    CImageBuffer buffer;
    ASSERT_EQ(buffer.Create(&g_Graphics, 1, 2, 51), S_OK);
    std::vector<SCellPosition> positions(101);
    WORD id = 0;
    for (UINT i = 0; i < 100; ++i)
        ASSERT_EQ(buffer.AllocCells(1, 1, &positions[i], &id), S_OK) << i;
    // Ids count up from 0, so the hundredth block has id 99. With two blocks per texture it lies
    // in texture 99 / 2 = 49.
    EXPECT_EQ(id, 99);
    EXPECT_EQ(positions[99].image, 49u);
    EXPECT_EQ(buffer.AllocCells(1, 1, &positions[100], &id), E_NO_MORE_ITEMS);
    // A freed id is handed out again.
    ASSERT_EQ(buffer.FreeCells(7), S_OK);
    // Id 7 is the only one free at this point, so it must come back.
    ASSERT_EQ(buffer.AllocCells(1, 1, &positions[100], &id), S_OK);
    EXPECT_EQ(id, 7);
}

TEST_F(AdvImageBufferTest, TwoColumnRequestMovesOneSingleColumnBlockIntoAnEarlierTexture)
{
    CImageBuffer buffer;
    ASSERT_EQ(buffer.Create(&g_Graphics, 4, 2, 2), S_OK);
    SCellPosition a{}, b{}, c{}, wide{};
    WORD idA = 0, idB = 0, idC = 0, idWide = 0;
    // Each block is one column wide and two rows high: A and B fill texture 0, and C starts
    // texture 1.
    ASSERT_EQ(buffer.AllocCells(4, 8, &a, &idA), S_OK);
    ASSERT_EQ(buffer.AllocCells(4, 8, &b, &idB), S_OK);
    ASSERT_EQ(buffer.AllocCells(4, 8, &c, &idC), S_OK);
    EXPECT_EQ(c.image, 1u);
    EXPECT_EQ(c.column, 0);
    // C's pixels in texture 1.
    ASSERT_EQ(GsFillTextureRect(buffer.Image(1)->System(), RGB(10, 20, 30), 255, nullptr), S_OK);
    ASSERT_EQ(buffer.FreeCells(idA), S_OK);

    // Only single columns are free, one in each texture: C moves to texture 0.
    ASSERT_EQ(buffer.AllocCells(8, 8, &wide, &idWide), S_OK);
    // With A gone, column 0 of texture 0 and column 1 of texture 1 are free. Moving C into A's old
    // place empties texture 1 for the wide block.
    EXPECT_EQ(wide.image, 1u);
    EXPECT_EQ(wide.column, 0);
    // C's position changed although `c` was not passed again: the buffer writes through the
    // pointer it got at allocation. A position must therefore live as long as its block.
    EXPECT_EQ(c.image, 0u);
    EXPECT_EQ(c.column, 0);
    EXPECT_EQ(c.row, 0);
    CVTexture* texture = nullptr;
    RECT rect{};
    // The id stays valid across the move and now leads to the new place.
    ASSERT_EQ(buffer.GetCellRect(idC, &texture, &rect), S_OK);
    EXPECT_EQ(texture, buffer.Image(0)->Video());
    EXPECT_EQ(rect.left, 0);
    // Row 6 lies in the lower of the two 4-pixel rows, so this shows that the copy covered both.
    // The mask drops alpha; 10, 20, 30 are 0A, 14, 1E in hex.
    EXPECT_EQ(PixelAt(buffer, 0, 1, 6) & 0xFFFFFF, 0x0A141Eu);

    // With every column taken nothing more fits.
    SCellPosition more{};
    WORD idMore = 0;
    // Texture 0 holds C and B, and texture 1 the wide block.
    EXPECT_EQ(buffer.AllocCells(4, 4, &more, &idMore), E_NO_MORE_ITEMS);
    (void)idB;
}

TEST_F(AdvImageBufferTest, BlocksGoBackToTheirRecordedPlace)
{
    CImageBuffer buffer;
    ASSERT_EQ(buffer.Create(&g_Graphics, 4, 2, 2), S_OK);
    // Texture 1, column 1, row 0: with 4-pixel cells the left edge is 4.
    SCellPosition position{1, 1, 0};
    WORD id = 0;
    ASSERT_EQ(buffer.AllocCellsAt(4, 4, &position, &id), S_OK);
    CVTexture* texture = nullptr;
    RECT rect{};
    ASSERT_EQ(buffer.GetCellRect(id, &texture, &rect), S_OK);
    EXPECT_EQ(texture, buffer.Image(1)->Video());
    EXPECT_EQ(rect.left, 4);
    SCellPosition taken = position;
    WORD other = 0;
    // A place in use is refused; the block is not put elsewhere.
    EXPECT_EQ(buffer.AllocCellsAt(4, 4, &taken, &other), E_OBJECT_EXISTS);
    // With two textures the highest valid index is 1.
    SCellPosition outside{2, 0, 0};
    EXPECT_EQ(buffer.AllocCellsAt(4, 4, &outside, &other), E_INVALIDARG);
}

TEST_F(AdvImageBufferTest, SuspendReleasesTheVideoTexturesUntilResumed)
{
    CImageBuffer buffer;
    ASSERT_EQ(buffer.Create(&g_Graphics, 4, 2, 2), S_OK);
    ASSERT_EQ(buffer.SuspendTextures(), S_OK);
    // The video textures are checked only after the pending releases have been flushed.
    ASSERT_EQ(g_Graphics.FlushTempReleases(), S_OK);
    EXPECT_TRUE(buffer.Image(0)->Video()->IsTempReleased());
    EXPECT_TRUE(buffer.Image(1)->Video()->IsTempReleased());
    ASSERT_EQ(buffer.ResumeTextures(), S_OK);
    EXPECT_FALSE(buffer.Image(1)->Video()->IsTempReleased());
    // Resuming must bring back a usable texture, not just clear the released mark.
    EXPECT_NE(buffer.Image(1)->Video()->GetTexture(), nullptr);
}
