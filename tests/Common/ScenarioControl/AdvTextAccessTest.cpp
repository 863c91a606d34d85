/*
 * Checks that window 0 is the only window with a text state, both when the state is cleared and
 * when the current one is looked up.
 */
#include "Common/ScenarioControl/AdvTextAccess.h"

#include <gtest/gtest.h>

#include "Common/SaveControl/LocalSceneParam.h"
#include "Common/TextControl/AdvTextInfoPack.h"
#include "Lib/app/LittleEndian.h"
#include "fixtures/CrcBytes.h"
#include "support/HandleFile.h"
#include "support/ReportRecorder.h"

namespace {

// The scene's "LSNP" block: tag, caption, name, then its words, the 12th the current window.
constexpr size_t kCurrentWindowOffset = 4 + 36 + 128 + 11 * 4;
// The block's CRC takes the last two of these bytes.
constexpr size_t kSceneBlockSize = 596;

TEST(ClearAdvText, WindowZeroAndAllWindowsResetTheOneState)
{
    // -1 means all windows and works like 0. Windows 1 and 2 are refused with one error each, and
    // the voice id stays at 5.
    for (const int window : {-1, 0, 1, 2}) {
        // Set again on each pass, because clearing a valid window resets it to 0.
        g_AdvTextInfoPack.SetVoiceId(5);
        const ReportRecorder reports;
        ClearAdvText(window);
        EXPECT_EQ(g_AdvTextInfoPack.VoiceId(), window > 0 ? 5u : 0u) << window;
        EXPECT_EQ(reports.Count("error"), window > 0 ? 1u : 0u) << window;
    }
}

TEST(GetCurrentAdvText, OnlyWindowZeroHasAState)
{
    const TempFolder folder;
    g_LocalSceneParam.Reset();
    EXPECT_EQ(GetCurrentAdvText(), &g_AdvTextInfoPack);

    std::vector<BYTE> bytes = SavedBytes(folder, g_LocalSceneParam);
    ASSERT_GT(bytes.size(), kSceneBlockSize);
    // The current window, at offset 212, is changed in the saved bytes. Its CRC then has to be
    // renewed, or the load would fail.
    StoreLe32(bytes.data() + kCurrentWindowOffset, 1);
    PutCrcHighFirst(bytes, 0, kSceneBlockSize - 2);
    ASSERT_EQ(LoadFromBytes(folder, g_LocalSceneParam, bytes), S_OK);
    ASSERT_EQ(g_LocalSceneParam.GetCurrentWindow(), 1u);
    const ReportRecorder reports;
    EXPECT_EQ(GetCurrentAdvText(), nullptr);
    EXPECT_EQ(reports.Count("error"), 1u);
    // The scene parameters are global, so window 1 must not remain current for later tests.
    g_LocalSceneParam.Reset();
}

}  // namespace
