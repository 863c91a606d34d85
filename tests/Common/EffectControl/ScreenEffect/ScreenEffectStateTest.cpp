/*
 * Checks the saved form of four screen effect records: a four-letter tag, the fields, and a CRC at
 * the end. Blocks lists each kind with type-erased save and reload functions, so one loop can test
 * them all. Saved writes a sample and returns its bytes; Reload puts bytes into a file, loads them
 * and can save the result again, so a round trip compares bytes instead of fields.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Common/EffectControl/ScreenEffect/ConcentratedLine.h"
#include "Common/EffectControl/ScreenEffect/ScreenEffectState.h"
#include "Common/EffectControl/ScreenEffect/Shake.h"
#include "Common/EffectControl/ScreenEffect/Smooth.h"
#include "Common/EffectControl/ScreenEffect/Vibrate.h"
#include "Lib/app/CRC.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "support/ReportRecorder.h"
#include "support/TempFolder.h"

namespace {

// The samples mix negative values, fractions and values wider than one byte, so that a lost sign,
// a cut field or a swapped byte order shows in the saved bytes.
const FocusLineParam kFocusLine{3, -100, 200, 2, 6, 200, 0.2f, 1.0f, 4, 40, 158, 0x123456, 255};
const ShakeParam kShake{-10, 7, 200, 0, 1, 1};
const SmoothParam kSmooth{5, -2, 300};
const VibrateParam kVibrate{0x10000, 2, 0x30000, 4, 5, 6, 7, 8, 9, 10, 11, 0xFFFFF, -1};

// One block kind: its writer of the sample record, and a reader that writes
// the loaded record again so that a round trip compares bytes.
struct Block {
    const char* tag;
    DWORD size;
    std::function<HRESULT(IRWFile*)> save;
    std::function<HRESULT(IRFile*, IRWFile*)> reload;
};

// The save function holds the sample by reference, so the sample must outlive the block. The
// constants above do, as they live as long as the program.
template <class Param>
Block MakeBlock(const char* tag, DWORD size, const Param& sample, HRESULT (*save)(IRWFile*, const Param*),
                HRESULT (*load)(IRFile*, Param*))
{
    return Block{tag, size, [&sample, save](IRWFile* file) { return save(file, &sample); },
                 [save, load](IRFile* in, IRWFile* out) {
                     // Starts from zeros, so a field the loader leaves out shows up as a
                     // difference when the record is saved again.
                     Param loaded{};
                     const HRESULT hr = load(in, &loaded);
                     // Without an output file only the loader's result counts; a failed load
                     // writes nothing.
                     return FAILED(hr) || !out ? hr : save(out, &loaded);
                 }};
}

const std::vector<Block>& Blocks()
{
    // The tests pick entries by position, 0 for the focus line and 1 for the shake, so new kinds
    // belong at the end.
    static const std::vector<Block> blocks{
        MakeBlock("FCSL", FOCUS_LINE_STATE_SIZE, kFocusLine, SaveFocusLineState, LoadFocusLineState),
        MakeBlock("SHAK", SHAKE_STATE_SIZE, kShake, SaveShakeState, LoadShakeState),
        MakeBlock("SMTH", SMOOTH_STATE_SIZE, kSmooth, SaveSmoothState, LoadSmoothState),
        MakeBlock("VIBB", VIBRATE_STATE_SIZE, kVibrate, SaveVibrateState, LoadVibrateState),
    };
    return blocks;
}

class ScreenEffectStateTest : public ::testing::Test {
protected:
    std::vector<BYTE> Saved(const Block& block)
    {
        CRWFile file;
        EXPECT_EQ(file.Open(folder.Game("block").c_str(), true, true, true), S_OK);
        EXPECT_EQ(block.save(&file), S_OK);
        // Closed before the bytes are read back, so that everything written has reached the file.
        file.Close();
        return folder.ReadBytes("block");
    }

    // Loads the bytes; on success the record is written again into `again`.
    HRESULT Reload(const Block& block, const std::vector<BYTE>& bytes, std::vector<BYTE>* again = nullptr)
    {
        folder.WriteBytes("in", bytes);
        CRWFile in;
        CRWFile out;
        EXPECT_EQ(in.Open(folder.Game("in").c_str(), true, false, false), S_OK);
        EXPECT_EQ(out.Open(folder.Game("out").c_str(), true, true, true), S_OK);
        const HRESULT hr = block.reload(&in, again ? &out : nullptr);
        out.Close();
        if (again)
            *again = folder.ReadBytes("out");
        return hr;
    }

    TempFolder folder;
    ReportRecorder reports;
};

TEST_F(ScreenEffectStateTest, BlocksHaveTheirSizesAndRoundTrip)
{
    for (const Block& block : Blocks()) {
        const std::vector<BYTE> bytes = Saved(block);
        ASSERT_EQ(bytes.size(), block.size) << block.tag;
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), block.tag);
        // The CRC of everything before it, high byte first.
        const WORD crc = Crc16(bytes.data(), bytes.size() - 2, nullptr);
        EXPECT_EQ(bytes[bytes.size() - 2], crc >> 8) << block.tag;
        EXPECT_EQ(bytes[bytes.size() - 1], crc & 0xFF) << block.tag;
        std::vector<BYTE> again;
        EXPECT_EQ(Reload(block, bytes, &again), S_OK) << block.tag;
        EXPECT_EQ(again, bytes) << block.tag;
    }
}

TEST_F(ScreenEffectStateTest, FieldsAreLittleEndianAtTheirWidths)
{
    const std::vector<BYTE> shake = Saved(Blocks()[1]);
    // Drops the four tag bytes and the two CRC bytes. What is left is five 4-byte fields and one
    // single byte, 21 in all; -10 is stored as F6 FF FF FF.
    const std::vector<BYTE> fields(shake.begin() + 4, shake.end() - 2);
    EXPECT_EQ(fields, (std::vector<BYTE>{0xF6, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0, 200, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1}));

    // The focus line's float and byte fields.
    FocusLineParam loaded{};
    CRWFile file;
    const std::vector<BYTE> focus = Saved(Blocks()[0]);
    folder.WriteBytes("focus", focus);
    ASSERT_EQ(file.Open(folder.Game("focus").c_str(), true, false, false), S_OK);
    ASSERT_EQ(LoadFocusLineState(&file, &loaded), S_OK);
    EXPECT_EQ(loaded.centreX, -100);
    EXPECT_EQ(loaded.lengthMin, 0.2f);
    EXPECT_EQ(loaded.alpha, 158);
    EXPECT_EQ(loaded.colour, 0x123456u);
    EXPECT_EQ(loaded.zoomBlurAlpha, 255);
    // Ten 4-byte fields come first, so alpha lies at offset 40 after the tag. The colour takes 41
    // to 44 without padding, and zoomBlurAlpha follows at 45.
    EXPECT_EQ(focus[4 + 40], 158);
    EXPECT_EQ(focus[4 + 45], 255);
}

TEST_F(ScreenEffectStateTest, DamagedAndCutBlocksAreRefused)
{
    // A fixed seed makes a failure repeatable.
    std::mt19937 random(58);
    for (const Block& block : Blocks()) {
        const std::vector<BYTE> bytes = Saved(block);
        for (size_t i = 0; i < bytes.size(); ++i) {
            std::vector<BYTE> damaged = bytes;
            // The mask is 1 to 255 and never 0, so the byte really changes. One changed byte is an
            // error burst of at most eight bits, which a 16-bit CRC detects wherever it falls, be
            // it in the tag, the fields or the CRC itself.
            damaged[i] = static_cast<BYTE>(damaged[i] ^ (1 + random() % 255));
            EXPECT_EQ(Reload(block, damaged), E_DAMAGED_DATA) << block.tag << " byte " << i;
        }
        // Every shorter length, the empty file included, must be told apart from damage: a cut
        // block gives E_END_OF_FILE, not E_DAMAGED_DATA.
        for (size_t length = 0; length < bytes.size(); ++length) {
            const std::vector<BYTE> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
            EXPECT_EQ(Reload(block, cut), E_END_OF_FILE) << block.tag << " cut at " << length;
        }
    }
}

TEST_F(ScreenEffectStateTest, NullArgumentsAreRefused)
{
    // The file is never opened: the arguments have to be checked before it is used. Each of the
    // four refusals leaves one error report.
    CRWFile file;
    ShakeParam shake{};
    EXPECT_EQ(SaveShakeState(nullptr, &shake), E_INVALIDARG);
    EXPECT_EQ(SaveShakeState(&file, nullptr), E_INVALIDARG);
    EXPECT_EQ(LoadShakeState(nullptr, &shake), E_INVALIDARG);
    EXPECT_EQ(LoadSmoothState(&file, nullptr), E_INVALIDARG);
    EXPECT_EQ(reports.Count("error"), 4u);
}

}  // namespace
