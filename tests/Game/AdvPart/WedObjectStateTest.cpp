/*
 * Checks the binary form of a WedObjectState: saving writes one fixed-size block to a file, and
 * loading is expected to accept it again only when it is whole and undamaged. The fixture's two
 * helpers are the halves of that path, one saving a state and handing back the bytes, the other
 * writing given bytes to a file and loading them. Tests alter the bytes between the two and
 * compare states with SameState. A refused load must leave the caller's state untouched.
 */
#include "Game/AdvPart/WedObjectState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "Lib/app/CRC.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "support/ReportRecorder.h"
#include "support/TempFolder.h"

namespace {

WedObjectState Sample()
{
    // Negative, fractional and high-bit values are mixed in so that a lost sign or a wrong width
    // shows up; the array elements not set here keep their defaults.
    WedObjectState state;
    state.bgColour = 0x80112233;
    state.camPosition[0] = -12.5f;
    state.camPosition[2] = 900;
    state.camLookAt[1] = 33;
    state.fieldOfView = 60;
    state.nearPlane = 10;
    state.farPlane = 5000;
    state.fogColour = 0xFF405060;
    state.fogDistanceA = 3000;
    state.fogDistanceB = 1000;
    state.bloomBlur = 8;
    state.bloomPower = 200;
    state.bloomShade = -1;
    state.fadeColour = 0x0000FF;
    state.fadeAlpha = 128;
    return state;
}

bool SameState(const WedObjectState& a, const WedObjectState& b)
{
    // The arrays are compared byte for byte, so even 0.0f and -0.0f would count as different
    // there; the scalars go through ==.
    return a.bgColour == b.bgColour && std::memcmp(a.camPosition, b.camPosition, sizeof a.camPosition) == 0 &&
           std::memcmp(a.camLookAt, b.camLookAt, sizeof a.camLookAt) == 0 && a.fieldOfView == b.fieldOfView &&
           a.nearPlane == b.nearPlane && a.farPlane == b.farPlane && a.fogColour == b.fogColour &&
           a.fogDistanceA == b.fogDistanceA && a.fogDistanceB == b.fogDistanceB && a.bloomBlur == b.bloomBlur &&
           a.bloomPower == b.bloomPower && a.bloomShade == b.bloomShade && a.fadeColour == b.fadeColour &&
           a.fadeAlpha == b.fadeAlpha;
}

class WedObjectStateTest : public ::testing::Test {
protected:
    std::vector<BYTE> Saved(const WedObjectState& state)
    {
        CRWFile file;
        EXPECT_EQ(file.Open(folder.Game("block").c_str(), true, true, true), S_OK);
        EXPECT_EQ(SaveWedObjectState(&file, &state), S_OK);
        file.Close();
        return folder.ReadBytes("block");
    }

    HRESULT Loaded(const std::vector<BYTE>& bytes, WedObjectState* state)
    {
        folder.WriteBytes("in", bytes);
        CRWFile file;
        EXPECT_EQ(file.Open(folder.Game("in").c_str(), true, false, false), S_OK);
        return LoadWedObjectState(&file, state);
    }

    TempFolder folder;
    ReportRecorder reports;
};

TEST_F(WedObjectStateTest, TheBlockHoldsTheFieldsInOrderAndRoundTrips)
{
    const WedObjectState sample = Sample();
    const std::vector<BYTE> bytes = Saved(sample);
    ASSERT_EQ(bytes.size(), WED_OBJECT_STATE_SIZE);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "AdWO");
    EXPECT_EQ(LoadLe32(bytes.data() + 4), 0x80112233u);
    float fov = 0;
    // Word 7 after the tag: one word for the background colour and three each for position and
    // look-at come first, so the offset is 4 + 28 = 32.
    std::memcpy(&fov, bytes.data() + 4 + 7 * 4, 4);
    EXPECT_EQ(fov, 60.0f);
    EXPECT_EQ(LoadLe32(bytes.data() + 4 + 15 * 4), 0xFFFFFFFFu);  // bloom shade -1
    EXPECT_EQ(LoadLe32(bytes.data() + 4 + 16 * 4), 0x0000FFu);
    // Seventeen 4-byte words end at 4 + 17 * 4 = 72, where the fade alpha takes a single byte; the
    // CRC covers those 73 bytes and brings the block to 75.
    EXPECT_EQ(bytes[72], 128);
    const WORD crc = Crc16(bytes.data(), 73, nullptr);
    // The CRC is stored high byte first, unlike the little-endian words before it.
    EXPECT_EQ(bytes[73], crc >> 8);
    EXPECT_EQ(bytes[74], crc & 0xFF);

    WedObjectState loaded;
    ASSERT_EQ(Loaded(bytes, &loaded), S_OK);
    EXPECT_TRUE(SameState(loaded, sample));
}

TEST_F(WedObjectStateTest, ChangedBytesAndCutBlocksAreRefusedAndLeaveTheStateAlone)
{
    const std::vector<BYTE> bytes = Saved(Sample());
    const WedObjectState before;
    std::mt19937 random(66);
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::vector<BYTE> damaged = bytes;
        // The XOR mask lies between 1 and 255, never 0, so the byte is certain to change.
        damaged[i] = static_cast<BYTE>(damaged[i] ^ (1 + random() % 255));
        WedObjectState state;
        EXPECT_EQ(Loaded(damaged, &state), E_DAMAGED_DATA) << "byte " << i;
        EXPECT_TRUE(SameState(state, before)) << "byte " << i;
    }
    for (size_t length = 0; length < bytes.size(); ++length) {
        WedObjectState state;
        EXPECT_EQ(Loaded(std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)),
                         &state),
                  E_END_OF_FILE)
            << "cut at " << length;
    }
    // Random blocks of the right size.
    for (int round = 0; round < 200; ++round) {
        std::vector<BYTE> noise(WED_OBJECT_STATE_SIZE);
        for (BYTE& byte : noise)
            byte = static_cast<BYTE>(random());
        std::memcpy(noise.data(), "AdWO", 4);
        WedObjectState state;
        // Success stays possible because the last two random bytes may happen to match the CRC.
        const HRESULT hr = Loaded(noise, &state);
        EXPECT_TRUE(hr == S_OK || hr == E_DAMAGED_DATA);
    }
    EXPECT_GT(reports.Count("error"), 0u);

    CRWFile file;
    WedObjectState state;
    EXPECT_EQ(SaveWedObjectState(nullptr, &state), E_INVALIDARG);
    EXPECT_EQ(SaveWedObjectState(&file, nullptr), E_INVALIDARG);
    EXPECT_EQ(LoadWedObjectState(nullptr, &state), E_INVALIDARG);
    EXPECT_EQ(LoadWedObjectState(&file, nullptr), E_INVALIDARG);
}

}  // namespace
