/*
 * Checks movable global memory blocks and the clipboard that takes them over. Text goes into a
 * block, the block is handed over while the clipboard is open, and the text is then read back both
 * as raw bytes and as the host's UTF-8. Ownership is the main rule: a block that is accepted
 * belongs to the clipboard, while a refused one stays with the caller, who must free it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Platform/Kernel/GlobalMemory.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Window/Clipboard.h"

namespace {

// When size exceeds the text, the zero fill supplies the terminator; when it does not, the copy is
// cut to size and has none.
HGLOBAL TextBlock(const std::string& text, SIZE_T size)
{
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    char* const bytes = static_cast<char*>(GlobalLock(memory));
    std::memcpy(bytes, text.data(), std::min<size_t>(text.size(), size));
    GlobalUnlock(memory);
    return memory;
}

TEST(GlobalMemoryTest, BlocksAreZeroFilledLockedByCountAndGoneOnceFreed)
{
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(GlobalSize(memory), 16u);
    auto* const bytes = static_cast<BYTE*>(GlobalLock(memory));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::count(bytes, bytes + 16, 0), 16);
    EXPECT_EQ(GlobalLock(memory), bytes);
    EXPECT_TRUE(GlobalUnlock(memory));
    // The block was locked twice, so the first unlock leaves it locked and returns true. The
    // second returns false although it worked, and only a last error of 0 tells that from a
    // failure, hence the 5 set beforehand.
    SetLastError(5);
    EXPECT_FALSE(GlobalUnlock(memory));
    EXPECT_EQ(GetLastError(), 0u);

    EXPECT_EQ(GlobalFree(memory), nullptr);
    EXPECT_EQ(GlobalLock(memory), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // GlobalFree gives null on success and the handle itself on failure, as here on a second free.
    EXPECT_EQ(GlobalFree(memory), memory);
    EXPECT_EQ(GlobalSize(memory), 0u);
}

TEST(ClipboardTest, TextRoundTripsItsBytesAndReachesTheHostAsUtf8)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr)) << "open already";
    EXPECT_TRUE(EmptyClipboard());
    const std::string text = "能力\t\"有\"\tCOPY=1";
    const HGLOBAL memory = TextBlock(text, 64);
    EXPECT_EQ(SetClipboardData(CF_TEXT, memory), memory);
    EXPECT_EQ(GlobalSize(memory), 0u) << "the clipboard owns and frees the block";
    EXPECT_TRUE(CloseClipboard());

    EXPECT_EQ(ClipboardTextBytes(), text);
    EXPECT_EQ(HostClipboardText(), reinterpret_cast<const char*>(u8"能力\t\"有\"\tCOPY=1"));

    // A block without a terminator gives its bytes up to its end.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_NE(SetClipboardData(CF_TEXT, TextBlock("abcdef", 3)), nullptr);
    CloseClipboard();
    EXPECT_EQ(ClipboardTextBytes(), "abc");
}

TEST(ClipboardTest, RefusalsLeaveTheBlockToTheCaller)
{
    const HGLOBAL memory = TextBlock("x", 4);
    EXPECT_EQ(SetClipboardData(CF_TEXT, memory), nullptr) << "not open";
    EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_FALSE(CloseClipboard());
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(SetClipboardData(2, memory), nullptr) << "not text";
    // The size is still 4, so neither refusal freed the block, and the test frees it at the end.
    EXPECT_EQ(GlobalSize(memory), 4u);
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(ClipboardTextBytes(), "");
    CloseClipboard();
    EXPECT_EQ(GlobalFree(memory), nullptr);
}

}  // namespace
